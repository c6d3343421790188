/*
 * Implements copying and printing for the three directive kinds. DirComm keeps polarity and side
 * in two flag slots and the uniform numbers in a set, while DirCommP keeps polarity and one
 * Player. Both print polarity as "do"/"dont" in the compact form and "DO"/"DON'T" in the pretty
 * form, and both print their actions through helpers that write "(null)" for an empty list.
 * DirNamed prints only its quoted name.
 */
#include "simserver/clangdir.h"

#include "simserver/clangaction.h"
#include "simserver/clangprint.h"

namespace ruda {
namespace clang {

namespace {

const char* polarityText(const bool& positive)
{
    return positive ? "do" : "dont";
}

const char* polarityPretty(const bool& positive)
{
    return positive ? "DO" : "DON'T";
}

// The actions back to back, or "(null)" when there are none.
std::ostream& printActions(std::ostream& out, const std::list<Action*>& actions)
{
    if (actions.empty()) {
        return out << "(null)";
    }
    for (const Action* action : actions) {
        // No separator is written here between one action and the next.
        util::printOrNull(out, action);
    }
    return out;
}

std::ostream& printPrettyActions(std::ostream& out, const std::string& line_header,
                                 const std::list<Action*>& actions)
{
    // An empty list still produces one line: the header followed by " (null)".
    if (actions.empty()) {
        return out << line_header << " (null)" << std::endl;
    }
    for (const Action* action : actions) {
        printPrettyOrNull(out, action, line_header, " ");
    }
    return out;
}

}  // namespace

Dir::~Dir() = default;

std::ostream& operator<<(std::ostream& out, const Dir& dir)
{
    return dir.print(out);
}

// DirComm

RUDA_CLANG_NODE_COMMON(Dir, DirComm)

DirComm::DirComm(bool positive, bool our_side, const UNumSet& players,
                 const std::list<Action*>& actions)
    : HasAPlayers(players), HasManyActions(actions)
{
    // isPositive and isOurSide read these two slots back.
    Flags::set(positive, 0);
    Flags::set(our_side, 1);
}

DirComm::DirComm(const DirComm& other)
    : Dir(other), Flags(other), HasAPlayers(other), HasManyActions(other)
{
}

void DirComm::add(std::unique_ptr<Action> action)
{
    // Each call prepends, so of two actions added in turn the second ends up first.
    push_front(std::move(action));
}

std::ostream& DirComm::print(std::ostream& out) const
{
    // For positive true and our_side false this writes "(do opp ", then the players, a space, the
    // actions and ")".
    out << '(' << polarityText(isPositive()) << ' ' << (isOurSide() ? "our" : "opp") << ' '
        << getPlayers() << ' ';
    return printActions(out, getActions()) << ')';
}

std::ostream& DirComm::printPretty(std::ostream& out, const std::string& line_header) const
{
    // The pretty form puts side and players first and the polarity last, ending the heading with
    // ": " and a newline.
    out << line_header << (isOurSide() ? "our team" : "opponent") << ' ' << getPlayers() << ' '
        << polarityPretty(isPositive()) << ": " << std::endl;
    return printPrettyActions(out, line_header, getActions());
}

// DirCommP

RUDA_CLANG_NODE_COMMON(Dir, DirCommP)

DirCommP::DirCommP(bool positive, const Player& player, const std::list<Action*>& actions)
    : HasAPolarity(positive), HasAPlayer(player), HasManyActions(actions)
{
}

DirCommP::DirCommP(const DirCommP& other)
    : Dir(other), HasAPolarity(other), HasAPlayer(other), HasManyActions(other)
{
}

void DirCommP::add(std::unique_ptr<Action> action)
{
    push_front(std::move(action));
}

std::ostream& DirCommP::print(std::ostream& out) const
{
    // HasAPlayer:: is needed because getRef is inherited from both holder bases, so an unqualified
    // call would be ambiguous.
    out << '(' << polarityText(isPositive()) << ' ' << HasAPlayer::getRef() << ' ';
    return printActions(out, getActions()) << ')';
}

std::ostream& DirCommP::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << HasAPlayer::getRef() << ' ' << polarityPretty(isPositive()) << ": "
        << std::endl;
    return printPrettyActions(out, line_header, getActions());
}

// DirNamed

RUDA_CLANG_NODE_COMMON(Dir, DirNamed)

DirNamed::DirNamed(const std::string& name) : M_name(name) {}

std::ostream& DirNamed::print(std::ostream& out) const
{
    return out << '"' << M_name << '"';
}

std::ostream& DirNamed::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "directived named \"" << M_name << '"' << std::endl;
}

}  // namespace clang
}  // namespace ruda
