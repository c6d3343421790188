/*
 * Implements the freeform message, which holds one text string in its HasA base and prints it
 * between double quotes.
 */
#include "simserver/clangfreeformmsg.h"

namespace ruda {
namespace clang {

FreeformMsg::FreeformMsg(const std::string& text)
    : util::HasA<std::string, util::deepCopyClone>(text)
{
}

FreeformMsg::~FreeformMsg() = default;

std::unique_ptr<Msg> FreeformMsg::deepCopy() const
{
    return std::make_unique<FreeformMsg>(*this);
}

void FreeformMsg::accept(Visitor& v)
{
    v.startVisit(this);
}

void FreeformMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& FreeformMsg::print(std::ostream& out) const
{
    return out << "(freeform \"" << getStr() << "\")";
}

std::ostream& FreeformMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Freeform" << std::endl;
    // The pretty form puts the heading and the quoted text on two lines, with the text indented by
    // two spaces.
    return out << line_header << "  \"" << getStr() << '"' << std::endl;
}

}  // namespace clang
}  // namespace ruda
