/*
 * Implements the placeholder message with no parts: deepCopy makes a fresh copy, both accepts hand
 * the visitor this message, and it prints "(unsupported_clang)" flat or as one "Unsupported Clang"
 * line after the header.
 */
#include "simserver/clangunsuppmsg.h"

namespace ruda {
namespace clang {

UnsuppMsg::~UnsuppMsg() = default;

std::unique_ptr<Msg> UnsuppMsg::deepCopy() const
{
    return std::make_unique<UnsuppMsg>(*this);
}

void UnsuppMsg::accept(Visitor& v)
{
    v.startVisit(this);
}

void UnsuppMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& UnsuppMsg::print(std::ostream& out) const
{
    return out << "(unsupported_clang)";
}

std::ostream& UnsuppMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "Unsupported Clang" << std::endl;
}

}  // namespace clang
}  // namespace ruda
