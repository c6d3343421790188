#include "worldmodel/pitch.h"

#include <gtest/gtest.h>

#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

void ExpectAt(const Object& o, float x, float y)
{
    EXPECT_FLOAT_EQ(o.pos.x, x);
    EXPECT_FLOAT_EQ(o.pos.y, y);
}

}  // namespace

TEST(Pitch, RightSideTurnsMarkersAndLinesOnly)
{
    testsupport::Scenario sc(100, 'r');
    const Pitch& p = wm::PitchInfo;
    // Marker 0 sits at (-52.5, 0) for 'l' and at (52.5, 0) here. Marker 19 moves from (-50, -39)
    // to (50, 39).
    ExpectAt(p.markers[0], 52.5f, 0.0f);
    ExpectAt(p.markers[19], 50.0f, 39.0f);
    ExpectAt(p.markers[41], 57.5f, 30.0f);
    ExpectAt(p.markers[54], -57.5f, -30.0f);
    EXPECT_FLOAT_EQ(p.lines[0].global_angle, 90.0f);
    EXPECT_FLOAT_EQ(p.lines[2].global_angle, -180.0f);
    // The rectangles stay in the own frame.
    EXPECT_FLOAT_EQ(p.rects[Pitch::R_MyPenaltyArea].left, -52.5f);
    EXPECT_FLOAT_EQ(p.rects[Pitch::R_MyPenaltyArea].right, -36.0f);
    EXPECT_FLOAT_EQ(p.goals[Pitch::G_MyGoal].x, -52.5f);
    // Marker 55 is never placed.
    ExpectAt(p.markers[55], 0.0f, 0.0f);
    EXPECT_EQ(p.markers[10].objtype, OBJ_Marker);
    EXPECT_EQ(p.lines[3].objtype, OBJ_Line);
}

TEST(Pitch, LeftSideKeepsTheServerPositions)
{
    testsupport::Scenario sc(100, 'l');
    const Pitch& p = wm::PitchInfo;
    ExpectAt(p.markers[0], -52.5f, 0.0f);
    ExpectAt(p.markers[19], -50.0f, -39.0f);
    ExpectAt(p.markers[29], 50.0f, -39.0f);
    ExpectAt(p.markers[35], 0.0f, 39.0f);
    ExpectAt(p.markers[51], 57.5f, 0.0f);
    ExpectAt(p.markers[18], 52.5f, 7.01f);
    EXPECT_FLOAT_EQ(p.lines[0].global_angle, 270.0f);
    EXPECT_FLOAT_EQ(p.lines[3].global_angle, 180.0f);
}

TEST(Pitch, AreasIncludeTheirEdges)
{
    testsupport::Scenario sc;
    const Pitch& p = wm::PitchInfo;
    // Boundaries count as inside: the corner (52.5, 34) is in the field, x = 56 is in the margin
    // field only, and the expanded field ends between 54.5 and 54.6.
    EXPECT_TRUE(p.WithInField(TVector<float>(52.5f, 34.0f)));
    EXPECT_TRUE(p.WithInMarginField(TVector<float>(56.0f, 0.0f)));
    EXPECT_FALSE(p.WithInField(TVector<float>(56.0f, 0.0f)));
    EXPECT_TRUE(p.WithInExpandedField(TVector<float>(54.5f, 0.0f)));
    EXPECT_FALSE(p.WithInExpandedField(TVector<float>(54.6f, 0.0f)));
    // The defence and the middle zone share their edge.
    const TVector<float> edge(-14.9625f, 0.0f);
    EXPECT_TRUE(p.rects[Pitch::R_DefenceZone].IsWithin(edge));
    EXPECT_TRUE(p.rects[Pitch::R_MiddleZone].IsWithin(edge));
    EXPECT_FLOAT_EQ(p.attack_line, 25.2f);
    EXPECT_FLOAT_EQ(p.wing_line, -12.002f);
    EXPECT_FLOAT_EQ(p.rects[21].top, 17.0f);
}
