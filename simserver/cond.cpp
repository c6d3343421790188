/*
 * Defines the condition nodes of the coach language, each printable in two forms and evaluable
 * against a Cond::Context. print writes the compact parenthesised syntax, which operator<< also
 * produces. printPretty writes indented lines that each start with line_header, and it hands a
 * longer header (the header plus " +" or " ") to nested regions, points, numbers and conditions.
 * The logical kinds combine their children's results, and the lookup macro gives each remaining
 * kind an eval that forwards the node to the Context overload for its own type. Nodes that own
 * regions, points, subconditions or numeric operands copy them through their holders or through
 * copyOrNull.
 */
#include "simserver/cond.h"

#include "simserver/clangprint.h"
#include "simserver/cnum.h"
#include "simserver/point.h"
#include "simserver/region.h"

namespace ruda {
namespace clang {

namespace {

// Side word of the compact syntax, used by print; teamText below gives the longer wording that
// printPretty uses for the same flag.
const char* sideText(const bool& our_side)
{
    return our_side ? "our" : "opp";
}

const char* teamText(const bool& our_side)
{
    return our_side ? "our team" : "opponent";
}

}  // namespace

Cond::Context::~Context() = default;

Cond::~Cond() = default;

std::ostream& operator<<(std::ostream& out, const Cond& cond)
{
    return cond.print(out);
}

// Destructor, copy, the two visits and, for the kinds that the context
// answers, the evaluation by lookup.

#define RUDA_CLANG_COND_LOOKUP(Kind)                                                               \
    RUDA_CLANG_NODE_COMMON(Cond, Kind)                                                             \
    bool Kind::eval(const Context& context) const                                                  \
    {                                                                                              \
        return context.lookup(*this);                                                              \
    }

// CondBool

RUDA_CLANG_NODE_COMMON(Cond, CondBool)

CondBool::CondBool(bool state) : HasABool(state) {}

std::ostream& CondBool::print(std::ostream& out) const
{
    return out << (getState() ? "(true)" : "(false)");
}

std::ostream& CondBool::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << (getState() ? "true" : "false") << std::endl;
}

// A constant leaf: the context is not consulted, so the result is the same in any match state.
bool CondBool::eval(const Context&) const
{
    return getState();
}

// CondPlayerPos

RUDA_CLANG_COND_LOOKUP(CondPlayerPos)

CondPlayerPos::CondPlayerPos(const bool& our_side, const UNumSet& players, const int& min_match,
                             const int& max_match, std::unique_ptr<Region> region)
    : HasAUNumSet(players), HasARegion(std::move(region)), M_our_side(our_side),
      M_min_match(min_match), M_max_match(max_match)
{
}

// Each base is copied through its own copy constructor, so the region is carried over by the
// HasARegion holder; the side flag and both bounds are plain values.
CondPlayerPos::CondPlayerPos(const CondPlayerPos& other)
    : Cond(other), HasAUNumSet(other), HasARegion(other), M_our_side(other.M_our_side),
      M_min_match(other.M_min_match), M_max_match(other.M_max_match)
{
}

std::ostream& CondPlayerPos::print(std::ostream& out) const
{
    // Compact form keeps the bounds in min, max order: for the opponent side with bounds 1 and 3
    // it writes "(ppos opp ", the set, " 1 3 ", the region or printOrNull's null text, and ")".
    out << "(ppos " << sideText(M_our_side) << ' ' << HasAUNumSet::getRef() << ' ' << M_min_match
        << ' ' << M_max_match << ' ';
    return util::printOrNull(out, getRegion()) << ')';
}

std::ostream& CondPlayerPos::printPretty(std::ostream& out, const std::string& line_header) const
{
    // Pretty form reads as a sentence, e.g. "are 1-3 opponent", the set and " in:"; the region
    // follows on its own lines with one blank added to the header.
    out << line_header << "are " << M_min_match << '-' << M_max_match << ' ' << teamText(M_our_side)
        << ' ' << HasAUNumSet::getRef() << " in:" << std::endl;
    return printPrettyOrNull(out, getRegion(), line_header, " ");
}

// CondBallPos

RUDA_CLANG_COND_LOOKUP(CondBallPos)

CondBallPos::CondBallPos(std::unique_ptr<Region> region) : HasARegion(std::move(region)) {}

CondBallPos::CondBallPos(const CondBallPos& other) : Cond(other), HasARegion(other) {}

std::ostream& CondBallPos::print(std::ostream& out) const
{
    // Same layout as the other region-holding kinds: keyword, then the region or the null text,
    // then the closing parenthesis.
    out << "(bpos ";
    return util::printOrNull(out, getRegion()) << ')';
}

std::ostream& CondBallPos::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "is ball position at: " << std::endl;
    return printPrettyOrNull(out, getRegion(), line_header, " ");
}

// CondBallOwner

RUDA_CLANG_COND_LOOKUP(CondBallOwner)

CondBallOwner::CondBallOwner(const bool& our_side, const UNumSet& players)
    : M_our_side(our_side), M_players(players)
{
}

std::ostream& CondBallOwner::print(std::ostream& out) const
{
    // Prints the side word and the player set, e.g. "(bowner our ", the set and ")".
    return out << "(bowner " << sideText(M_our_side) << ' ' << M_players << ')';
}

std::ostream& CondBallOwner::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "is ball controlled by someone in " << teamText(M_our_side) << ' '
               << M_players << std::endl;
}

// CondPlayMode

const char* const CondPlayMode::MODE_STRINGS[18] = {
    "",       "bko",    "time_over", "play_on", "ko_our", "ko_opp", "ki_our", "ki_opp", "fk_our",
    "fk_opp", "ck_our", "ck_opp",    "gk_our",  "gk_opp", "gc_our", "gc_opp", "ag_our", "ag_opp"};

RUDA_CLANG_COND_LOOKUP(CondPlayMode)

CondPlayMode::CondPlayMode(const PlayMode& play_mode) : M_pm(play_mode) {}

// M_pm indexes MODE_STRINGS directly, so the table must list its texts in the order of the
// PlayMode enumerators: KickIn_Opp has value 7 and prints "(playm ki_opp)".
std::ostream& CondPlayMode::print(std::ostream& out) const
{
    return out << "(playm " << MODE_STRINGS[M_pm] << ')';
}

std::ostream& CondPlayMode::printPretty(std::ostream& out, const std::string& line_header) const
{
    // Pretty form quotes the same keyword, e.g. "is play mode 'ki_opp'".
    return out << line_header << "is play mode '" << MODE_STRINGS[M_pm] << '\'' << std::endl;
}

// CondAnd, CondOr

RUDA_CLANG_NODE_COMMON(Cond, CondAnd)

std::ostream& CondAnd::print(std::ostream& out) const
{
    return printList(out, "(and", getConds());
}

std::ostream& CondAnd::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyList(out, line_header, "and", getConds(), " +");
}

// Short-circuits on the first false child and is true for an empty list. A child is checked for
// null only when it is reached, so children (false, null) give false while (true, null) throws
// NullErr.
bool CondAnd::eval(const Context& context) const
{
    for (const Cond* cond : getConds()) {
        if (!cond) {
            throw util::NullErr("simserver/cond.cpp", __LINE__, "Null condition in CondAnd\n");
        }
        if (!cond->eval(context)) {
            return false;
        }
    }
    return true;
}

RUDA_CLANG_NODE_COMMON(Cond, CondOr)

std::ostream& CondOr::print(std::ostream& out) const
{
    return printList(out, "(or", getConds());
}

std::ostream& CondOr::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyList(out, line_header, "or", getConds(), " +");
}

// Mirror of CondAnd: it stops at the first true child and is false for an empty list, so (true,
// null) gives true and (false, null) throws NullErr.
bool CondOr::eval(const Context& context) const
{
    for (const Cond* cond : getConds()) {
        if (!cond) {
            throw util::NullErr("simserver/cond.cpp", __LINE__, "Null condition in CondOr\n");
        }
        if (cond->eval(context)) {
            return true;
        }
    }
    return false;
}

// CondNot

RUDA_CLANG_NODE_COMMON(Cond, CondNot)

CondNot::CondNot(std::unique_ptr<Cond> cond) : HasACond(std::move(cond)) {}

// The child condition is copied by the HasACond holder rather than shared with other.
CondNot::CondNot(const CondNot& other) : Cond(other), HasACond(other) {}

std::ostream& CondNot::print(std::ostream& out) const
{
    out << "(not ";
    // A missing child still prints, as a null marker, so an incomplete tree can be shown; eval
    // throws in the same case.
    if (getCond()) {
        getCond()->print(out);
    } else {
        out << "(null)\n";
    }
    return out << ')';
}

std::ostream& CondNot::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "not " << std::endl;
    if (getCond()) {
        // The child is indented by appending " +" to the header, so each further level of nesting
        // adds another " +".
        return getCond()->printPretty(out, line_header + " +");
    }
    return out << line_header << " (null)" << std::endl;
}

bool CondNot::eval(const Context& context) const
{
    // Throws rather than returning a default, so a missing child never turns into true or false.
    if (!getCond()) {
        throw util::NullErr("simserver/cond.cpp", __LINE__, "Null condition in CondNot\n");
    }
    return !getCond()->eval(context);
}

// CondNamed

RUDA_CLANG_COND_LOOKUP(CondNamed)

CondNamed::CondNamed(const std::string& name) : M_name(name) {}

std::ostream& CondNamed::print(std::ostream& out) const
{
    // Only the name is printed, in double quotes; evaluation passes the node to the context, which
    // has to resolve the name.
    return out << '"' << M_name << '"';
}

std::ostream& CondNamed::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "cond named \"" << M_name << '"' << std::endl;
}

// The time and score comparisons

#define RUDA_CLANG_COMP_COND(Kind, keyword)                                                        \
    RUDA_CLANG_COND_LOOKUP(Kind)                                                                   \
    Kind::Kind(const int& value, const util::CompOp& comp) : CondComp<int>(value, comp) {}         \
    std::ostream& Kind::print(std::ostream& out) const                                             \
    {                                                                                              \
        return printComp(out, keyword);                                                            \
    }                                                                                              \
    std::ostream& Kind::printPretty(std::ostream& out, const std::string& line_header) const       \
    {                                                                                              \
        return printComp(out << line_header, keyword);                                             \
    }

// Each line gives one comparison kind a lookup-based eval and a constructor that stores the value
// and operator in CondComp<int>. Its print writes "(keyword op value)" with the keyword given
// here, and its printPretty writes the header followed by the same compact text.
RUDA_CLANG_COMP_COND(CondTime, "time")
RUDA_CLANG_COMP_COND(CondOppGoal, "opp_goals")
RUDA_CLANG_COMP_COND(CondOurGoal, "our_goals")
RUDA_CLANG_COMP_COND(CondGoalDiff, "goal_diff")

#undef RUDA_CLANG_COMP_COND

// CondUNum

RUDA_CLANG_COND_LOOKUP(CondUNum)

CondUNum::CondUNum(const UNum& unum, const UNumSet& set) : M_unum(unum), M_set(set) {}

std::ostream& CondUNum::print(std::ostream& out) const
{
    // The single number comes first, then the set, inside "(unum" and ")".
    return out << "(unum " << M_unum << ' ' << M_set << ')';
}

std::ostream& CondUNum::printPretty(std::ostream& out, const std::string& line_header) const
{
    // The pretty form is the compact form after the header.
    return print(out << line_header);
}

// CondPlayerIsinTypeSet

RUDA_CLANG_COND_LOOKUP(CondPlayerIsinTypeSet)

CondPlayerIsinTypeSet::CondPlayerIsinTypeSet(const PTypeSet& types, const Player& player)
    : HasAPlayer(player), HasAPTypeSet(types)
{
}

std::ostream& CondPlayerIsinTypeSet::print(std::ostream& out) const
{
    // Compact form puts the player first and the type set second.
    return out << "(isin " << HasAPlayer::getRef() << ' ' << HasAPTypeSet::getRef() << ')';
}

std::ostream& CondPlayerIsinTypeSet::printPretty(std::ostream& out, const std::string&) const
{
    return out << '(' << HasAPlayer::getRef() << " isin " << HasAPTypeSet::getRef() << ')';
}

// CondOffside

RUDA_CLANG_COND_LOOKUP(CondOffside)

CondOffside::CondOffside(std::unique_ptr<Point> point) : HasAPoint(std::move(point)) {}

CondOffside::CondOffside(const CondOffside& other) : Cond(other), HasAPoint(other) {}

std::ostream& CondOffside::print(std::ostream& out) const
{
    // Prints the point, or the null text when none is held.
    out << "(offside ";
    return util::printOrNull(out, getPoint()) << ')';
}

std::ostream& CondOffside::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "is that point offside at: " << std::endl;
    return printPrettyOrNull(out, getPoint(), line_header, " ");
}

// CondCNum

RUDA_CLANG_COND_LOOKUP(CondCNum)

CondCNum::CondCNum(std::unique_ptr<CNum> left, const util::CompOp& comp,
                   std::unique_ptr<CNum> right)
    : M_cnum{std::move(left), std::move(right)}, M_comp_op(&comp), M_idx(0)
{
}

// copyOrNull copies each operand, so a null operand stays null in the copy. Only the operator
// pointer is copied, so both nodes refer to the same CompOp object.
CondCNum::CondCNum(const CondCNum& other)
    : Cond(other), M_cnum{util::copyOrNull(other.M_cnum[0]), util::copyOrNull(other.M_cnum[1])},
      M_comp_op(other.M_comp_op), M_idx(0)
{
}

const CNum* CondCNum::getCNum(const int& i) const
{
    // The index is checked before the two-slot array is touched, so any other int, negative ones
    // included, gives null rather than an out-of-bounds read.
    if (i == 0 || i == 1) {
        return M_cnum[i].get();
    }
    return nullptr;
}

std::ostream& CondCNum::print(std::ostream& out) const
{
    // Writes the comparison in infix form inside two parentheses. With operands a and b and an
    // operator whose getStr is s, it gives "((a s b))"; a null operand or operator prints as a
    // null marker.
    out << "((";
    util::printOrNull(out, M_cnum[0].get()) << ' ';
    if (M_comp_op) {
        out << M_comp_op->getStr();
    } else {
        out << "(null)";
    }
    out << ' ';
    return util::printOrNull(out, M_cnum[1].get()) << "))";
}

std::ostream& CondCNum::printPretty(std::ostream& out, const std::string& line_header) const
{
    // Pretty form lists the left and then the right operand, each indented by one blank, and ends
    // with the operator on its own line.
    out << line_header << "CNum-Comp" << std::endl;
    printPrettyOrNull(out, M_cnum[0].get(), line_header, " ");
    printPrettyOrNull(out, M_cnum[1].get(), line_header, " ");
    if (M_comp_op) {
        return out << line_header << " operation: " << M_comp_op->getStr() << std::endl;
    }
    return out << line_header << " (null)" << std::endl;
}

// CondBallOwnerPlayer

RUDA_CLANG_COND_LOOKUP(CondBallOwnerPlayer)

CondBallOwnerPlayer::CondBallOwnerPlayer(const Player& player) : M_player(player) {}

std::ostream& CondBallOwnerPlayer::print(std::ostream& out) const
{
    // Shares the "bowner" keyword with CondBallOwner but names one player instead of a side and a
    // set.
    return out << "(bowner " << M_player << ')';
}

std::ostream& CondBallOwnerPlayer::printPretty(std::ostream& out,
                                               const std::string& line_header) const
{
    return out << line_header << "is ball controlled by " << M_player << std::endl;
}

// CondPlayerInRegion

RUDA_CLANG_COND_LOOKUP(CondPlayerInRegion)

CondPlayerInRegion::CondPlayerInRegion(std::unique_ptr<Region> region, const Player& player)
    : HasARegion(std::move(region)), M_player(player)
{
}

CondPlayerInRegion::CondPlayerInRegion(const CondPlayerInRegion& other)
    : Cond(other), HasARegion(other), M_player(other.M_player)
{
}

std::ostream& CondPlayerInRegion::print(std::ostream& out) const
{
    // Compact form is "(in ", the player, a blank, the region and ")".
    out << "(in " << M_player << ' ';
    return util::printOrNull(out, getRegion()) << ')';
}

std::ostream& CondPlayerInRegion::printPretty(std::ostream& out,
                                              const std::string& line_header) const
{
    // The player and the start of the region share one line; the region's own lines follow with
    // one blank added to the header.
    out << line_header << "Player: " << M_player << " in ";
    return printPrettyOrNull(out, getRegion(), line_header, " ");
}

#undef RUDA_CLANG_COND_LOOKUP

}  // namespace clang
}  // namespace ruda
