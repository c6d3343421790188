// Small helpers shared by the coach-language node tests.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "simserver/player.h"
#include "simserver/point.h"
#include "simserver/region.h"

namespace clang2test {

// Renders a node's wire form through its print member into a string, so tests can compare nodes by
// their text.
template <class Node>
std::string text(const Node& node)
{
    std::ostringstream out;
    node.print(out);
    return out.str();
}

// Renders the readable form; the header string goes to printPretty unchanged.
template <class Node>
std::string pretty(const Node& node, const std::string& header)
{
    std::ostringstream out;
    node.printPretty(out, header);
    return out.str();
}

// Builds a rectangle region from two corner points and returns it through the base Region pointer.
inline std::unique_ptr<ruda::clang::Region> rect(double x0, double y0, double x1, double y1)
{
    using ruda::clang::PointSimple;
    return std::make_unique<ruda::clang::RegRec>(std::make_unique<PointSimple>(x0, y0),
                                                 std::make_unique<PointSimple>(x1, y1));
}

// Adds each number to a fresh UNumSet in list order, cast to unum_t; an empty list gives an empty
// set.
inline ruda::clang::UNumSet unums(std::initializer_list<int> numbers)
{
    ruda::clang::UNumSet set;
    for (int n : numbers) {
        set.add(ruda::clang::UNum(static_cast<ruda::clang::UNum::unum_t>(n)));
    }
    return set;
}

// Uses the one-argument Player constructor, which prints as "(pvar n)" in the tactic tests.
inline ruda::clang::Player pvar(int n)
{
    return ruda::clang::Player(static_cast<ruda::clang::Player::player_t>(n));
}

// Uses the two-argument constructor, whose first argument picks our side or the opponent's.
inline ruda::clang::Player pl(bool our, int n)
{
    return ruda::clang::Player(our, static_cast<ruda::clang::Player::player_t>(n));
}

}  // namespace clang2test
