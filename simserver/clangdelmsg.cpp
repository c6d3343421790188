/*
 * Implements copying, visitor dispatch and printing for the delete message, whose content is a
 * single rule-ID list held through HasA.
 */
#include "simserver/clangdelmsg.h"

namespace ruda {
namespace clang {

DelMsg::~DelMsg() = default;

std::unique_ptr<Msg> DelMsg::deepCopy() const
{
    return std::make_unique<DelMsg>(*this);
}

void DelMsg::accept(Visitor& v)
{
    v.startVisit(this);
}

void DelMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& DelMsg::print(std::ostream& out) const
{
    out << "(delete ";
    return getList().print(out) << ')';
}

std::ostream& DelMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Delete" << std::endl;
    // Each listed ID gets the caller's header plus " -" as its own header.
    return getList().printPretty(out, line_header + " -");
}

}  // namespace clang
}  // namespace ruda
