/*
 * Initialize fills the Pitch with fixed geometry in the own frame, derived from the half length
 * and half width, a client out-of-pitch error and the server's catch area. It sets the named
 * rectangles, goal points and boundary lines, places the 55 marker objects and sets the four line
 * directions, passing the side flag so each record can be turned. TimeShift later moves the seen
 * records of every marker and line back one cycle, and the sight parser fills those records.
 */
#include "worldmodel/pitch.h"

#include "foundation/clientparam.h"
#include "simserver/serverparam.h"

namespace {

struct MarkerPlace {
    float x;
    float y;
};

// Markers 0 to 18 for the left side.
constexpr MarkerPlace kNamedMarkers[19] = {
    {-52.5f, 0.0f},   {52.5f, 0.0f},    {0.0f, 0.0f},     {0.0f, -34.0f}, {0.0f, 34.0f},
    {-52.5f, -34.0f}, {-52.5f, 34.0f},  {52.5f, -34.0f},  {52.5f, 34.0f}, {-36.0f, -20.16f},
    {-36.0f, 0.0f},   {-36.0f, 20.16f}, {36.0f, -20.16f}, {36.0f, 0.0f},  {36.0f, 20.16f},
    {-52.5f, -7.01f}, {-52.5f, 7.01f},  {52.5f, -7.01f},  {52.5f, 7.01f},
};

// The global directions of lines 0 to 3 for the left side.
constexpr float kLineDirections[4] = {270.0f, 90.0f, 0.0f, 180.0f};

}  // namespace

void Pitch::Initialize(bool right)
{
    diagonal = 125.1f;
    half_length = 52.5f;
    half_width = 34.0f;
    // Worked numbers: attack_line 52.5 × 0.48 = 25.2, defence_line −14.9625 and wing_line −34 ×
    // 0.353 = −12.002. The mirrored wing line, 12.002, bounds the middle band.
    attack_line = half_length * 0.48f;
    defence_line = -half_length * 0.285f;
    wing_line = -half_width * 0.353f;
    wing_line_mirrored = -wing_line;
    marker_margin = 5.0f;

    const float L = half_length;
    const float W = half_width;
    const float e = ClientParam::out_of_pitch_error;
    const float d = defence_line;
    const float a = attack_line;
    const float w = wing_line_mirrored;
    const float catch_half = static_cast<float>(ServerParam::instance().catch_area_l) / 2.0f;
    // Flags stand marker_margin beyond the lines: outer_x 57.5, outer_y 39. The margin pitch
    // rectangle uses the same bounds.
    const float outer_x = L + marker_margin;
    const float outer_y = W + marker_margin;
    // The order must match the RectIndex numbers; each entry gives an x range and then a y range.
    // Entries 9 to 17 split the defence, middle and attack zones into three bands across the wing
    // lines. The last two widen and shrink the pitch by the out-of-pitch error.
    const Rect table[kRects] = {
        Rect(-L, L, -W, W),
        Rect(-outer_x, outer_x, -outer_y, outer_y),
        Rect(-L, L, -W, 0),
        Rect(-L, L, 0, W),
        Rect(0, L, -W, W),
        Rect(-L, 0, -W, W),
        Rect(-L, d, -W, W),
        Rect(a, L, -W, W),
        Rect(d, a, -W, W),
        Rect(-L, d, -W, -w),
        Rect(-L, d, -w, w),
        Rect(-L, d, w, W),
        Rect(d, a, -W, -w),
        Rect(d, a, -w, w),
        Rect(d, a, w, W),
        Rect(a, L, -W, -w),
        Rect(a, L, -w, w),
        Rect(a, L, w, W),
        Rect(-L, -36.0f, -20.16f, 20.16f),
        Rect(36.0f, L, -20.16f, 20.16f),
        Rect(41.5f, L, -14.66f, 14.66f),
        Rect(-L, -36.0f, W / 2.0f, 20.16f),
        Rect(-L, -36.0f, -20.16f, -W / 2.0f),
        Rect(-L, -47.0f, -9.16f, 9.16f),
        Rect(47.0f, L, -9.16f, 9.16f),
        Rect(-L, -47.0f - catch_half, -9.16f, 9.16f),
        Rect(-L - e, L + e, -W - e, W + e),
        Rect(-L + e, L - e, -W + e, W - e),
    };
    for (int i = 0; i < kRects; ++i)
        rects[i] = table[i];

    goals[G_MyGoal] = TVector<float>(-L, 0.0f);
    goals[G_MyGoalTop] = TVector<float>(-L, -7.01f);
    goals[G_MyGoalBottom] = TVector<float>(-L, 7.01f);
    goals[G_TheirGoal] = TVector<float>(L, 0.0f);
    goals[G_TheirGoalTop] = TVector<float>(L, -7.01f);
    goals[G_TheirGoalBottom] = TVector<float>(L, 7.01f);
    // Each boundary line runs through two points one unit apart on it.
    boundaries[B_MyGoalLine].LineFromTwoPoints(TVector<float>(-L, 1), TVector<float>(-L, 0));
    boundaries[B_TheirGoalLine].LineFromTwoPoints(TVector<float>(L, 1), TVector<float>(L, 0));
    boundaries[B_TopLine].LineFromTwoPoints(TVector<float>(1, -W), TVector<float>(0, -W));
    boundaries[B_BottomLine].LineFromTwoPoints(TVector<float>(1, W), TVector<float>(0, W));

    for (int m = 0; m < 19; ++m)
        markers[m].set_pos(kNamedMarkers[m].x, kNamedMarkers[m].y, right);
    // Eleven flags beyond each side line, seven beyond each goal line.
    for (int k = 0; k < 11; ++k) {
        // k = 0 to 10 gives x = −50, −40, …, 50, so markers 19 to 29 sit on the negative-y side
        // and 30 to 40 on the positive-y side.
        const float x = -50.0f + 10.0f * static_cast<float>(k);
        markers[19 + k].set_pos(x, -outer_y, right);
        markers[30 + k].set_pos(x, outer_y, right);
    }
    for (int k = 0; k < 7; ++k) {
        // k = 0 to 6 gives y = −30 to 30, so markers 41 to 47 sit beyond the own goal line and 48
        // to 54 beyond the other; index 55 gets no position.
        const float y = -30.0f + 10.0f * static_cast<float>(k);
        markers[41 + k].set_pos(-outer_x, y, right);
        markers[48 + k].set_pos(outer_x, y, right);
    }
    // The type is set on all 56 records, including the unplaced index 55.
    for (Object& m : markers)
        m.set_objtype(OBJ_Marker);
    for (int l = 0; l < kNoLine; ++l)
        lines[l].set_global_angle(kLineDirections[l], right);
    for (Object& l : lines)
        l.set_objtype(OBJ_Line);
}

void Pitch::TimeShift()
{
    for (Object& m : markers)
        m.TimeShift();
    for (Object& l : lines)
        l.TimeShift();
}
