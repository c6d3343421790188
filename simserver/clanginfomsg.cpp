/*
 * Implements copying, visitor dispatch and printing for the info message, whose tokens are printed
 * in order by the shared list helpers.
 */
#include "simserver/clanginfomsg.h"

#include "simserver/clangprint.h"
#include "simserver/clangtoken.h"

namespace ruda {
namespace clang {

// Defined here rather than in the header because copying the token list needs the complete Token
// class.
InfoMsg::InfoMsg(const InfoMsg& other) = default;

InfoMsg::~InfoMsg() = default;

std::unique_ptr<Msg> InfoMsg::deepCopy() const
{
    return std::make_unique<InfoMsg>(*this);
}

void InfoMsg::accept(Visitor& v)
{
    v.startVisit(this);
}

void InfoMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& InfoMsg::print(std::ostream& out) const
{
    return printList(out, "(info", get());
}

std::ostream& InfoMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyList(out, line_header, "Info", get(), " - ");
}

}  // namespace clang
}  // namespace ruda
