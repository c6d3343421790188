/*
 * Implements construction and printing for the action kinds. Each kind writes a one-line
 * parenthesised form through print and an indented form through printPretty, where each line the
 * kind writes itself starts with the caller's line_header. Families that differ only in keyword
 * and heading are generated by local macros. Kinds holding a region or a list pass it to shared
 * helpers that take an absent child. operator<< routes any Action to its virtual print.
 */
#include "simserver/clangaction.h"

#include "simserver/clangprint.h"
#include "simserver/region.h"

namespace ruda {
namespace clang {

namespace {

// Heading line, then the region's block under the header plus a blank.
std::ostream& printRegionBlock(std::ostream& out, const std::string& line_header,
                               const char* heading, const Region* region)
{
    out << line_header << heading << std::endl;
    return printPrettyOrNull(out, region, line_header, " ");
}

}  // namespace

Action::~Action() = default;

// Dispatches to the virtual print, so streaming a base reference writes the concrete kind's
// compact text.
std::ostream& operator<<(std::ostream& out, const Action& action)
{
    return action.print(out);
}

// Generates the seven region-holding kinds: a constructor that takes ownership of the region, a
// copy constructor copying the Action and HasARegion bases, getRegion reading the owned region
// through HasARegion, print as keyword, region and ')', and printPretty as a heading line followed
// by the region block. The keyword already ends in a blank, so ActPos prints "(pos " followed by
// the region text and ")".
#define RUDA_CLANG_REGION_ACTION(Kind, keyword, heading)                                           \
    RUDA_CLANG_NODE_COMMON(Action, Kind)                                                           \
    Kind::Kind(std::unique_ptr<Region> region) : HasARegion(std::move(region)) {}                  \
    Kind::Kind(const Kind& other) : Action(other), HasARegion(other) {}                            \
    const Region* Kind::getRegion() const                                                          \
    {                                                                                              \
        return HasARegion::get();                                                                  \
    }                                                                                              \
    std::ostream& Kind::print(std::ostream& out) const                                             \
    {                                                                                              \
        out << keyword;                                                                            \
        return util::printOrNull(out, getRegion()) << ')';                                         \
    }                                                                                              \
    std::ostream& Kind::printPretty(std::ostream& out, const std::string& line_header) const       \
    {                                                                                              \
        return printRegionBlock(out, line_header, heading, getRegion());                           \
    }

// "(markl " and "(pass " also appear in ActMarkLinePlayer, ActPassUNum and ActPassPlayer; the
// compact texts then differ only in the argument after the keyword.
RUDA_CLANG_REGION_ACTION(ActPos, "(pos ", "position self at: ")
RUDA_CLANG_REGION_ACTION(ActHome, "(home ", "home position at: ")
RUDA_CLANG_REGION_ACTION(ActMarkLineReg, "(markl ", "mark line to region:")
RUDA_CLANG_REGION_ACTION(ActOffsidesLine, "(oline ", "offsides line at: ")
RUDA_CLANG_REGION_ACTION(ActPassReg, "(pass ", "pass to region:")
RUDA_CLANG_REGION_ACTION(ActDribble, "(dribble ", "dribble to region:")
RUDA_CLANG_REGION_ACTION(ActClear, "(clear ", "clear to region:")

#undef RUDA_CLANG_REGION_ACTION

RUDA_CLANG_NODE_COMMON(Action, ActBallToReg)

ActBallToReg::ActBallToReg(std::unique_ptr<Region> region, const BallMove& bmove)
    : HasARegion(std::move(region)), util::HasA<BallMove, util::deepCopyClone>(bmove)
{
}

// Initialises the Action base and both HasA bases from the matching parts of other, so the region
// and the ball-move set each come from their own base's copy.
ActBallToReg::ActBallToReg(const ActBallToReg& other)
    : Action(other), HasARegion(other), util::HasA<BallMove, util::deepCopyClone>(other)
{
}

const Region* ActBallToReg::getRegion() const
{
    return HasARegion::get();
}

const BallMove& ActBallToReg::getBallMove() const
{
    return util::HasA<BallMove, util::deepCopyClone>::getRef();
}

std::ostream& ActBallToReg::print(std::ostream& out) const
{
    // Same "(bto " keyword as ActBallToPlayer, but a region and a set follow.
    out << "(bto ";
    util::printOrNull(out, getRegion());
    // The blank separates the region from the set; with Pass and Dribble in the set the text ends
    // " {pd})".
    return out << ' ' << getBallMove() << ')';
}

std::ostream& ActBallToReg::printPretty(std::ostream& out, const std::string& line_header) const
{
    // The set is written inline in the heading and the region follows on the next lines; with only
    // Pass set the line reads "ball to: use {p} to go to:".
    out << line_header << "ball to: use " << getBallMove() << " to go to:" << std::endl;
    return printPrettyOrNull(out, getRegion(), line_header, " ");
}

// Generates the four kinds holding a UNumSet member: the set is copied in, and both forms write it
// with UNumSet's own << straight after the keyword or heading, e.g. "(mark " then the set then
// ")".
#define RUDA_CLANG_UNUMS_ACTION(Kind, keyword, heading)                                            \
    RUDA_CLANG_NODE_COMMON(Action, Kind)                                                           \
    Kind::Kind(const UNumSet& players) : M_players(players) {}                                     \
    std::ostream& Kind::print(std::ostream& out) const                                             \
    {                                                                                              \
        return out << keyword << M_players << ')';                                                 \
    }                                                                                              \
    std::ostream& Kind::printPretty(std::ostream& out, const std::string& line_header) const       \
    {                                                                                              \
        return out << line_header << heading << M_players << std::endl;                            \
    }

// ActBallToPlayer shares "(bto " with ActBallToReg; here a uniform-number set follows the keyword
// instead of a region and a ball-move set.
RUDA_CLANG_UNUMS_ACTION(ActBallToPlayer, "(bto ", "ball to players: ")
RUDA_CLANG_UNUMS_ACTION(ActMark, "(mark ", "mark opponent ")
RUDA_CLANG_UNUMS_ACTION(ActMarkLinePlayer, "(markl ", "mark line to opponent ")
RUDA_CLANG_UNUMS_ACTION(ActTackle, "(tackle ", "tackle player(s) ")

#undef RUDA_CLANG_UNUMS_ACTION

RUDA_CLANG_NODE_COMMON(Action, ActHetType)

ActHetType::ActHetType(const int& player_type) : M_player_type(player_type) {}

std::ostream& ActHetType::print(std::ostream& out) const
{
    // Writes the stored number unchanged, e.g. type 3 gives "(htype 3)".
    return out << "(htype " << M_player_type << ')';
}

std::ostream& ActHetType::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "heterogenous type: " << M_player_type << std::endl;
}

RUDA_CLANG_NODE_COMMON(Action, ActNamed)

ActNamed::ActNamed(const std::string& name) : M_name(name) {}

std::ostream& ActNamed::print(std::ostream& out) const
{
    // A named action prints as only its quoted name, with no keyword or parentheses: name foo
    // gives "foo" in double quotes.
    return out << '"' << M_name << '"';
}

std::ostream& ActNamed::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "action named \"" << M_name << '"' << std::endl;
}

RUDA_CLANG_NODE_COMMON(Action, ActPassUNum)

ActPassUNum::ActPassUNum(const UNumSet& players) : HasAUNumSet(players) {}

std::ostream& ActPassUNum::print(std::ostream& out) const
{
    // The set comes from the HasAUNumSet base through getRef rather than from a member, unlike the
    // four macro-generated kinds.
    return out << "(pass " << HasAUNumSet::getRef() << ')';
}

std::ostream& ActPassUNum::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "pass to player(s) " << HasAUNumSet::getRef() << std::endl;
}

// Generates the kinds without data: print writes a fixed text such as "(shoot)" and printPretty
// one heading line.
#define RUDA_CLANG_PLAIN_ACTION(Kind, text, heading)                                               \
    RUDA_CLANG_NODE_COMMON(Action, Kind)                                                           \
    std::ostream& Kind::print(std::ostream& out) const                                             \
    {                                                                                              \
        return out << text;                                                                        \
    }                                                                                              \
    std::ostream& Kind::printPretty(std::ostream& out, const std::string& line_header) const       \
    {                                                                                              \
        return out << line_header << heading << std::endl;                                         \
    }

RUDA_CLANG_PLAIN_ACTION(ActShoot, "(shoot)", "shoot")
RUDA_CLANG_PLAIN_ACTION(ActHold, "(hold)", "hold")
RUDA_CLANG_PLAIN_ACTION(ActIntercept, "(intercept)", "intercept")

#undef RUDA_CLANG_PLAIN_ACTION

RUDA_CLANG_NODE_COMMON(Action, ActWait)

ActWait::ActWait(const int& time) : M_time(time) {}

std::ostream& ActWait::print(std::ostream& out) const
{
    // Time 5 prints "(wait 5)"; the pretty heading below has no blank after the colon, giving
    // "wait for:5".
    return out << "(wait " << M_time << ')';
}

std::ostream& ActWait::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "wait for:" << M_time << std::endl;
}

RUDA_CLANG_NODE_COMMON(Action, ActPassPlayer)

ActPassPlayer::ActPassPlayer(const Player& player) : M_Player(player) {}

std::ostream& ActPassPlayer::print(std::ostream& out) const
{
    // The player is written with Player's own <<.
    return out << "(pass " << M_Player << ')';
}

std::ostream& ActPassPlayer::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "passto player(s) " << M_Player << std::endl;
}

RUDA_CLANG_NODE_COMMON(Action, ActSequence)

std::ostream& ActSequence::print(std::ostream& out) const
{
    // The shared list printer gets the opening keyword and the held actions from
    // HasManyActions::get; ActChoice below differs only in "(cho ".
    return printList(out, "(seq ", get());
}

std::ostream& ActSequence::printPretty(std::ostream& out, const std::string& line_header) const
{
    // Same call as the choice's printPretty below; only the heading word differs.
    return printPrettyList(out, line_header, "sequence", get(), " +");
}

RUDA_CLANG_NODE_COMMON(Action, ActChoice)

std::ostream& ActChoice::print(std::ostream& out) const
{
    return printList(out, "(cho ", get());
}

std::ostream& ActChoice::printPretty(std::ostream& out, const std::string& line_header) const
{
    return printPrettyList(out, line_header, "choice", get(), " +");
}

}  // namespace clang
}  // namespace ruda
