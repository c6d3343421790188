/*
 * Implements the rule message. Its copy constructor copies the activation list, both accepts pass
 * the message itself to the visitor's startVisit, and the flat and readable print forms walk the
 * activations in list order.
 */
#include "simserver/clangrulemsg.h"

namespace ruda {
namespace clang {

RuleMsg::~RuleMsg() = default;

std::unique_ptr<Msg> RuleMsg::deepCopy() const
{
    return std::make_unique<RuleMsg>(*this);
}

void RuleMsg::accept(Visitor& v)
{
    v.startVisit(this);
}

void RuleMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& RuleMsg::print(std::ostream& out) const
{
    out << "(rule ";
    for (const ActivateRules& activation : get()) {
        activation.print(out);
    }
    return out << ')';
}

std::ostream& RuleMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Activation List:" << std::endl;
    // first puts the " Then:" line between activations only, so a single activation gets no such
    // line and an empty list prints the heading alone.
    bool first = true;
    for (const ActivateRules& activation : get()) {
        if (!first) {
            out << line_header << " Then:" << std::endl;
        }
        activation.printPretty(out, line_header + "  -");
        first = false;
    }
    return out;
}

}  // namespace clang
}  // namespace ruda
