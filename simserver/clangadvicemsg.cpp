/*
 * Advice message: it copies itself whole through its copy constructor and accepts visitors as
 * AdviceMsg. It prints its held list with the shared list printers, under "(advice" in compact
 * form and "Advice" in pretty form.
 */
#include "simserver/clangadvicemsg.h"

#include "simserver/clangprint.h"
#include "simserver/clangtoken.h"

namespace ruda {
namespace clang {

AdviceMsg::AdviceMsg(const AdviceMsg& other) = default;

AdviceMsg::~AdviceMsg() = default;

std::unique_ptr<Msg> AdviceMsg::deepCopy() const
{
    return std::make_unique<AdviceMsg>(*this);
}

void AdviceMsg::accept(Visitor& v)
{
    // Passes this with its concrete type, so the visitor's AdviceMsg handler runs.
    v.startVisit(this);
}

void AdviceMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& AdviceMsg::print(std::ostream& out) const
{
    return printList(out, "(advice", get());
}

std::ostream& AdviceMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyList(out, line_header, "Advice", get(), " - ");
}

}  // namespace clang
}  // namespace ruda
