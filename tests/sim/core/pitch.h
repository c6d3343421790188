// The fixed markers and lines of the pitch, in the left team's frame.
#pragma once

#include <string>
#include <vector>

#include "core/geom.h"

namespace sim {

struct Marker {
    std::string name;  // as seen: "g l", "f c t", ...
    Vec pos;
    bool goal = false;
};

struct Line {
    char letter;       // l, r, t, b
    Vec from, to;      // the segment
    double direction;  // the line's direction in the left frame
};

constexpr double kPitchHalfLength = 52.5;
constexpr double kPitchHalfWidth = 34.0;
constexpr double kPenaltyDepth = 16.5;
constexpr double kPenaltyHalfWidth = 20.16;
constexpr double kGoalAreaHalfWidth = 9.16;

// The 55 markers, goals first.
const std::vector<Marker>& Markers();
// The four lines in the order l, r, t, b.
const std::vector<Line>& Lines();

}  // namespace sim
