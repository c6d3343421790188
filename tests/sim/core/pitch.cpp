/*
 * Builds the pitch's fixed markers and its four boundary lines once, as function-local statics,
 * with the two goal markers flagged and first. Top markers have negative y and bottom ones
 * positive y.
 */
#include "core/pitch.h"

namespace sim {

namespace {

std::vector<Marker> BuildMarkers()
{
    const double X = kPitchHalfLength;
    const double Y = kPitchHalfWidth;
    // The 23 fixed markers; the loops add 20 along the top and bottom and 12 along the sides, 55
    // in all. 7.01 is half of 14.02, and 36 is the half length less kPenaltyDepth.
    std::vector<Marker> m = {
        {"g l", {-X, 0}, true},
        {"g r", {X, 0}, true},
        {"f c", {0, 0}},
        {"f c t", {0, -Y}},
        {"f c b", {0, Y}},
        {"f l t", {-X, -Y}},
        {"f l b", {-X, Y}},
        {"f r t", {X, -Y}},
        {"f r b", {X, Y}},
        {"f g l t", {-X, -7.01}},
        {"f g l b", {-X, 7.01}},
        {"f g r t", {X, -7.01}},
        {"f g r b", {X, 7.01}},
        {"f p l t", {-36, -kPenaltyHalfWidth}},
        {"f p l c", {-36, 0}},
        {"f p l b", {-36, kPenaltyHalfWidth}},
        {"f p r t", {36, -kPenaltyHalfWidth}},
        {"f p r c", {36, 0}},
        {"f p r b", {36, kPenaltyHalfWidth}},
        {"f t 0", {0, -39}},
        {"f b 0", {0, 39}},
        {"f l 0", {-57.5, 0}},
        {"f r 0", {57.5, 0}},
    };
    // The outer markers stand 5 beyond the lines: y ±39 is 34 + 5, and x ±57.5 is 52.5 + 5.
    for (int n = 10; n <= 50; n += 10) {
        const std::string d = std::to_string(n);
        const double v = n;
        m.push_back({"f t l " + d, {-v, -39}});
        m.push_back({"f t r " + d, {v, -39}});
        m.push_back({"f b l " + d, {-v, 39}});
        m.push_back({"f b r " + d, {v, 39}});
    }
    for (int n = 10; n <= 30; n += 10) {
        const std::string d = std::to_string(n);
        const double v = n;
        m.push_back({"f l t " + d, {-57.5, -v}});
        m.push_back({"f l b " + d, {-57.5, v}});
        m.push_back({"f r t " + d, {57.5, -v}});
        m.push_back({"f r b " + d, {57.5, v}});
    }
    return m;
}

}  // namespace

const std::vector<Marker>& Markers()
{
    static const std::vector<Marker> markers = BuildMarkers();
    return markers;
}

const std::vector<Line>& Lines()
{
    const double X = kPitchHalfLength;
    const double Y = kPitchHalfWidth;
    static const std::vector<Line> lines = {
        {'l', {-X, -Y}, {-X, Y}, 270},
        {'r', {X, -Y}, {X, Y}, 90},
        {'t', {-X, -Y}, {X, -Y}, 0},
        {'b', {-X, Y}, {X, Y}, 180},
    };
    return lines;
}

}  // namespace sim
