/*
 * Implements the meta message and its single token kind. MetaTokenVer stores a version as a double
 * in its HasA base, and MetaMsg holds a list of meta tokens that the shared list helpers print
 * under "(meta" or a "Meta" heading.
 */
#include "simserver/clangmetamsg.h"

#include "simserver/clangprint.h"

namespace ruda {
namespace clang {

MetaToken::~MetaToken() = default;

std::ostream& operator<<(std::ostream& out, const MetaToken& token)
{
    return token.print(out);
}

MetaTokenVer::MetaTokenVer(const double& version) : util::HasA<double, util::deepCopyClone>(version)
{
}

MetaTokenVer::~MetaTokenVer() = default;

std::unique_ptr<MetaToken> MetaTokenVer::deepCopy() const
{
    // Copy construction is the whole deep copy, since the only state is the held double.
    return std::make_unique<MetaTokenVer>(*this);
}

void MetaTokenVer::accept(Visitor& v)
{
    v.startVisit(this);
}

void MetaTokenVer::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& MetaTokenVer::print(std::ostream& out) const
{
    // util::printable formats the stored double, and the compact form wraps it as "(ver ...)".
    return out << "(ver " << util::printable(getVer()) << ')';
}

std::ostream& MetaTokenVer::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "version: " << util::printable(getVer()) << std::endl;
}

MetaMsg::~MetaMsg() = default;

std::unique_ptr<Msg> MetaMsg::deepCopy() const
{
    return std::make_unique<MetaMsg>(*this);
}

void MetaMsg::accept(Visitor& v)
{
    v.startVisit(this);
}

void MetaMsg::accept(ConstVisitor& v) const
{
    v.startVisit(this);
}

std::ostream& MetaMsg::print(std::ostream& out) const
{
    return printList(out, "(meta", get());
}

std::ostream& MetaMsg::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyList(out, line_header, "Meta", get(), " - ");
}

}  // namespace clang
}  // namespace ruda
