/*
 * Implements the two token kinds. RUDA_CLANG_NODE_COMMON supplies each kind's destructor, deepCopy
 * and accepts, and each kind writes a flat form and a readable form. A rule token's copy clones
 * its condition and every directive, any of which may be absent.
 */
#include "simserver/clangtoken.h"

#include "simserver/clangdir.h"
#include "simserver/clangprint.h"
#include "simserver/cond.h"

namespace ruda {
namespace clang {

Token::~Token() = default;

std::ostream& operator<<(std::ostream& out, const Token& token)
{
    return token.print(out);
}

// TokClear

RUDA_CLANG_NODE_COMMON(Token, TokClear)

std::ostream& TokClear::print(std::ostream& out) const
{
    return out << "(clear)";
}

std::ostream& TokClear::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "CLEAR token" << std::endl;
}

// TokRule

RUDA_CLANG_NODE_COMMON(Token, TokRule)

TokRule::TokRule(const int& ttl) : HasATTL(ttl) {}

TokRule::TokRule(const TokRule& other)
    : Token(other), HasATTL(other), HasACond(other), HasManyDirs(other)
{
}

void TokRule::set(std::unique_ptr<Cond> cond)
{
    HasACond::set(std::move(cond));
}

std::ostream& TokRule::print(std::ostream& out) const
{
    // The flat form is "(ttl cond dir1 dir2)", with a blank before each directive and "(null)" for
    // an absent condition or directive.
    out << '(' << getTTL() << ' ';
    util::printOrNull(out, getCond());
    for (const Dir* dir : getDirs()) {
        out << ' ';
        util::printOrNull(out, dir);
    }
    return out << ')';
}

std::ostream& TokRule::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "for " << getTTL() << " cycles, if" << std::endl;
    // The condition line gets " +" after the header and directive lines get " *"; an absent part
    // prints as a "(null)" line.
    printPrettyOrNull(out, getCond(), line_header, " +");
    out << line_header << "then" << std::endl;
    for (const Dir* dir : getDirs()) {
        printPrettyOrNull(out, dir, line_header, " *");
    }
    return out;
}

}  // namespace clang
}  // namespace ruda
