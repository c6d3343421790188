/*
 * Implements the define message: copies, visitor dispatch and the two printed forms, with each
 * definition printed by the shared list helpers.
 */
#include "simserver/clangdefmsg.h"

#include "simserver/clangprint.h"
#include "simserver/clangdef.h"

namespace ruda {
namespace clang {

DefineMsg::DefineMsg() = default;

DefineMsg::DefineMsg(const DefineMsg& other) = default;

DefineMsg::~DefineMsg() = default;

std::unique_ptr<Msg> DefineMsg::deepCopy() const
{
    return std::make_unique<DefineMsg>(*this);
}

void DefineMsg::accept(Visitor& v)
{
    v.startVisit(this);
}

void DefineMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& DefineMsg::print(std::ostream& out) const
{
    // Writes "(define" and then each definition through printList; printPrettyList instead gives a
    // "Define" heading with " - " before each definition.
    return printList(out, "(define", get());
}

std::ostream& DefineMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyList(out, line_header, "Define", get(), " - ");
}

}  // namespace clang
}  // namespace ruda
