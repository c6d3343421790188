// The side our team plays on, as the scene tests take it: the scenario
// builder's fixture over the side, and the own frame the world model keeps
// for a team on the right. (The world update's test localises a player on
// either side from the server's sight of the mirrored scene.)
#include <gtest/gtest.h>

#include "serverlink/perceptron.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;
using testsupport::Side;

class SideOfTheScene : public testsupport::SideScene {
protected:
    static bool Right() { return side() == Side::Right; }
};

TEST_P(SideOfTheScene, TheBuilderTakesTheSideOfTheTest)
{
    Scenario sc;
    EXPECT_EQ(wm::situation.MySide, Right() ? 'r' : 'l');
    EXPECT_EQ(wm::situation.TheirSide, Right() ? 'l' : 'r');
    // The goals' markers as the init reply sets them: (g l) is ours on the left.
    EXPECT_EQ(Perceptron::sensory.MyGoalMarker, Right() ? 1 : 0);
    EXPECT_EQ(Perceptron::sensory.TheirGoalMarker, Right() ? 0 : 1);
    // The named places stay in the own frame; the markers the server names
    // turn with the side: (g l) and (f p r c).
    EXPECT_FLOAT_EQ(wm::PitchInfo.goals[Pitch::G_TheirGoal].x, 52.5f);
    EXPECT_FLOAT_EQ(wm::PitchInfo.markers[0].pos.x, Right() ? 52.5f : -52.5f);
    EXPECT_FLOAT_EQ(wm::PitchInfo.markers[13].pos.x, Right() ? -36.0f : 36.0f);
    // A nested scene, or a reset, keeps the side; an explicit letter wins.
    {
        Scenario inner(50, 'l');
        EXPECT_EQ(wm::situation.MySide, 'l');
    }
    EXPECT_EQ(wm::situation.MySide, Right() ? 'r' : 'l');
    Scenario::ResetWorld();
    EXPECT_EQ(wm::situation.MySide, Right() ? 'r' : 'l');
}

RC_ON_BOTH_SIDES(SideOfTheScene);

// A test of a side fixture written with TEST_F has no side parameter: it
// plays on the left, as every test did before the fixture had one.
class SideOfTheSceneWithoutParameter : public SideOfTheScene {};

TEST_F(SideOfTheSceneWithoutParameter, PlaysOnTheLeft)
{
    EXPECT_EQ(testsupport::TestSide(), Side::Left);
    Scenario sc;
    EXPECT_EQ(wm::situation.MySide, 'l');
}

TEST(SideNames, AreReadable)
{
    EXPECT_STREQ(testsupport::SideName(Side::Left), "Left");
    EXPECT_STREQ(testsupport::SideName(Side::Right), "Right");
    EXPECT_EQ(testsupport::SideLetter(Side::Right), 'r');
    EXPECT_EQ(::testing::PrintToString(Side::Right), "Right");
}

}  // namespace
