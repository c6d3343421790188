/*
 * Writes the coach-language player references as text: each value type has its own stream
 * operator, and the two set types share one helper so both print in the same form.
 */
#include "simserver/player.h"

namespace ruda {
namespace clang {

namespace {
template <class Set>
std::ostream& printSet(std::ostream& out, const Set& set)
{
    out << "{";
    // A blank goes before every entry but the first, so an empty set prints "{}" and entries 3 and
    // 5 print "{3 5}".
    bool first = true;
    for (const auto& entry : set) {
        if (!first) {
            out << " ";
        }
        out << entry;
        first = false;
    }
    return out << "}";
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const UNum& unum)
{
    // The variable name wins, so a UNum built from a name prints that name even though its number
    // stays uMax.
    if (unum.isBindable()) {
        return out << unum.getVar();
    }
    if (unum.isValid()) {
        return out << static_cast<unsigned int>(unum.getUNum());
    }
    return out << "(null)";
}

std::ostream& operator<<(std::ostream& out, const UNumSet& set)
{
    return printSet(out, set);
}

std::ostream& operator<<(std::ostream& out, const Player& player)
{
    if (!player.isValid()) {
        return out << "(null)";
    }
    if (player.isVar()) {
        return out << "(pvar " << static_cast<int>(player.getPlayer()) << ")";
    }
    return out << "(pl " << (player.isOurSide() ? "our" : "opp") << " "
               << static_cast<int>(player.getPlayer()) << ")";
}

std::ostream& operator<<(std::ostream& out, const PType& type)
{
    if (!type.isValid()) {
        return out << "(null)";
    }
    return out << static_cast<int>(type.getPlayerType());
}

std::ostream& operator<<(std::ostream& out, const PTypeSet& set)
{
    return printSet(out, set);
}

}  // namespace clang
}  // namespace ruda
