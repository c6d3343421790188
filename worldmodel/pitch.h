// The fixed geometry of the pitch in the own frame (own goal at negative x):
// the named rectangles, goal points and boundary lines, and the 55 markers
// and 4 lines the server shows, whose seen records the sight parser fills.
#pragma once

#include "foundation/geometry.h"
#include "worldmodel/objects.h"

// The markers by the server's names (Pitch::markers index); 55 is none.
using MarkerType = int;
// The lines: 0 "l", 1 "r", 2 "t", 3 "b"; 4 is none.
using SideLine = int;

class Pitch {
public:
    static constexpr int kRects = 28;
    static constexpr int kMarkers = 56;
    static constexpr int kLines = 5;
    static constexpr MarkerType kNoMarker = 55;
    static constexpr SideLine kNoLine = 4;

    // The rectangles by index.
    enum RectIndex {
        R_Pitch = 0,
        R_MarginPitch = 1,
        R_TopHalf = 2,
        R_BottomHalf = 3,
        R_TheirHalf = 4,
        R_MyHalf = 5,
        R_DefenceZone = 6,
        R_AttackZone = 7,
        R_MiddleZone = 8,
        R_MyPenaltyArea = 18,
        R_TheirPenaltyArea = 19,
        R_ShootingBox = 20,
        R_MyGoalArea = 23,
        R_MyGoalieBox = 25,
        R_TheirGoalArea = 24,
        R_ExpandedPitch = 26,
        R_InnerPitch = 27
    };
    // The goal points by index.
    enum GoalPoint {
        G_MyGoal = 0,
        G_MyGoalTop = 1,
        G_MyGoalBottom = 2,
        G_TheirGoal = 3,
        G_TheirGoalTop = 4,
        G_TheirGoalBottom = 5
    };
    // The boundary lines by index.
    enum Boundary { B_MyGoalLine = 0, B_TheirGoalLine = 1, B_TopLine = 2, B_BottomLine = 3 };

    virtual ~Pitch() = default;

    // Fills everything; right: the team plays on the right side, and the
    // markers and lines are turned to match what the server shows.
    void Initialize(bool right);

    bool WithInField(const TVector<float>& p) const { return rects[R_Pitch].IsWithin(p); }
    bool WithInMarginField(const TVector<float>& p) const
    {
        return rects[R_MarginPitch].IsWithin(p);
    }
    bool WithInExpandedField(const TVector<float>& p) const
    {
        return rects[R_ExpandedPitch].IsWithin(p);
    }
    static bool IsMarker(int m) { return m >= 0 && m < kNoMarker; }
    static bool IsLine(int l) { return l >= 0 && l < kNoLine; }

    // The seen records of every marker and line move back one cycle.
    void TimeShift();

    Rect rects[kRects];
    TVector<float> goals[6];
    Line boundaries[4];
    Object markers[kMarkers];
    Object lines[kLines];
    float diagonal = 0.0f;
    float half_length = 0.0f;
    float half_width = 0.0f;
    float attack_line = 0.0f;
    float defence_line = 0.0f;
    float wing_line = 0.0f;
    float wing_line_mirrored = 0.0f;
    float marker_margin = 0.0f;
};
