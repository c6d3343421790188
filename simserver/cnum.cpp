/*
 * Prints and deep-copies the coach language's numeric expression nodes. Each node class has three
 * methods: print writes the compact form, printPretty writes one line that starts with
 * line_header, and deepCopy returns a newly owned copy built by that class's copy constructor. The
 * stream operator goes through the virtual print, so it works through a CNum reference to any
 * node. An arithmetic node copies its two operands in turn, so a deep copy of a tree owns a
 * separate copy of every subtree.
 */
#include "simserver/cnum.h"

namespace ruda {
namespace clang {

using util::copyOrNull;
using util::printOrNull;

namespace {
// Gives the side word that the player-in-region and goal nodes print: "our" when the flag is true
// and "opp" when it is false.
const char* side(const bool& our_side)
{
    return our_side ? "our" : "opp";
}
}  // namespace

CNum::~CNum() = default;

// Calls the virtual print, so the output is that of the node's dynamic type, for example "(goal
// opp)".
std::ostream& operator<<(std::ostream& out, const CNum& cnum)
{
    return cnum.print(out);
}

// Constant

std::ostream& CNumSimple::print(std::ostream& out) const
{
    return out << util::printable(M_number);
}

std::ostream& CNumSimple::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << util::printable(M_number) << std::endl;
}

std::unique_ptr<CNum> CNumSimple::deepCopy() const
{
    return std::make_unique<CNumSimple>(*this);
}

// Arithmetic

CNumArith::CNumArith(std::unique_ptr<CNum> left, const util::ArithOp& arith_op,
                     std::unique_ptr<CNum> right)
    : M_cnum{std::move(left), std::move(right)}, M_arith_op(&arith_op), M_idx(0)
{
}

// The operands go through copyOrNull, and the operator pointer is shared with the source node.
// M_idx is not taken from the source but set to 0, as the main constructor also does.
CNumArith::CNumArith(const CNumArith& other)
    : CNum(other), M_cnum{copyOrNull(other.M_cnum[0]), copyOrNull(other.M_cnum[1])},
      M_arith_op(other.M_arith_op), M_idx(0)
{
}

// Both 0 and 1 index M_cnum directly. Any other value, a negative one included, gives null rather
// than reading outside the two-element array. An operand can itself be null.
const CNum* CNumArith::getCNum(const int& i) const
{
    if (i == 0 || i == 1) {
        return M_cnum[i].get();
    }
    return nullptr;
}

std::ostream& CNumArith::print(std::ostream& out) const
{
    return util::printArith(out, M_cnum, M_arith_op);
}

std::ostream& CNumArith::printPretty(std::ostream& out, const std::string& line_header) const
{
    return util::printArithPretty(out, line_header, "CNum-Arith", M_cnum, M_arith_op);
}

std::unique_ptr<CNum> CNumArith::deepCopy() const
{
    return std::make_unique<CNumArith>(*this);
}

// Players in a region

std::ostream& CNumPlayerInRegion::print(std::ostream& out) const
{
    // The compact form puts the side word, the number set and the region inside one pair of
    // parentheses, for example "(opp {0} in REGION)". The region is written through printOrNull.
    out << "(" << side(M_our_side) << " " << HasAUNumSet::getRef() << " in ";
    printOrNull(out, getRegion());
    return out << ")";
}

std::ostream& CNumPlayerInRegion::printPretty(std::ostream& out,
                                              const std::string& line_header) const
{
    out << line_header << "Player In Region(" << side(M_our_side) << HasAUNumSet::getRef() << " ";
    printOrNull(out, getRegion());
    return out << ")" << std::endl;
}

std::unique_ptr<CNum> CNumPlayerInRegion::deepCopy() const
{
    return std::make_unique<CNumPlayerInRegion>(*this);
}

// Stamina

std::ostream& CNumStamina::print(std::ostream& out) const
{
    // The player is written with Player's own stream operator, inside "(sta ... )".
    return out << "(sta " << M_player << " )";
}

std::ostream& CNumStamina::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "Stamina(" << M_player << " )" << std::endl;
}

// The player is held by value, so the copy holds its own Player.
std::unique_ptr<CNum> CNumStamina::deepCopy() const
{
    return std::make_unique<CNumStamina>(*this);
}

// Goals

std::ostream& CNumGoal::print(std::ostream& out) const
{
    return out << "(goal " << side(M_our_side) << ")";
}

std::ostream& CNumGoal::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "(Goal Number of " << side(M_our_side) << ")" << std::endl;
}

std::unique_ptr<CNum> CNumGoal::deepCopy() const
{
    return std::make_unique<CNumGoal>(*this);
}

}  // namespace clang
}  // namespace ruda
