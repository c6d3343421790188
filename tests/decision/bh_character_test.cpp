#include "decision/bh_character.h"

#include <gtest/gtest.h>

#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;

constexpr float kBhCharacterEps = 1e-4f;

TEST(Rings, OpennessWeightByDistance)
{
    struct Case {
        float d, w;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 1.0f}, Case{4.0f, 0.7f}, Case{6.0f, 0.5f},
                         Case{9.0f, 0.3f}, Case{13.5f, 0.0f}, Case{30.0f, 0.0f}})
        EXPECT_NEAR(Openextend::Getweight(c.d), c.w, kBhCharacterEps) << c.d;
}

TEST(Rings, ObstructionReachDependsOnDirection)
{
    // Behind the point the reach is 5: just above 0.1 inside, 0 outside.
    const float inside = Offense_obstruct::Getweight(4.9f, 180.0f);
    EXPECT_GT(inside, 0.1f);
    EXPECT_LT(inside, 0.11f);
    EXPECT_FLOAT_EQ(Offense_obstruct::Getweight(5.1f, 180.0f), 0.0f);
    EXPECT_FLOAT_EQ(Offense_obstruct::Getweight(5.1f, -180.0f), 0.0f);
    // Toward the opponents' side the reach is 15.
    EXPECT_GT(Offense_obstruct::Getweight(14.0f, 0.0f), 0.1f);
    EXPECT_FLOAT_EQ(Offense_obstruct::Getweight(15.1f, 0.0f), 0.0f);
    // On the point: full weight; the cubic's middle node at a fifth of the reach.
    EXPECT_NEAR(Offense_obstruct::Getweight(0.0f, 0.0f), 1.0f, kBhCharacterEps);
    EXPECT_NEAR(Offense_obstruct::Getweight(3.0f, 0.0f), 0.1f + 0.9f * 0.9f, kBhCharacterEps);
    EXPECT_NEAR(Offense_obstruct::Getweight(12.0f, 360.0f), 0.1f + 0.9f * 0.1f, kBhCharacterEps);
}

TEST(Rings, GenscaleAtItsNodesAndSymmetric)
{
    struct Case {
        float x, g;
    };
    for (const Case c : {Case{0.0f, 0.5f}, Case{0.17f * 180.0f, 0.4f}, Case{90.0f, 0.15f},
                         Case{180.0f, 0.05f}, Case{-90.0f, 0.15f}, Case{360.0f, 0.5f}})
        EXPECT_NEAR(Offense_obstruct::Getgenscale(c.x), c.g, kBhCharacterEps) << c.x;
}

TEST(Rings, AngleRanges)
{
    struct Case {
        float d, range;
    };
    for (const Case c :
         {Case{0.0f, 150.0f}, Case{0.99f, 150.0f}, Case{1.0f, 150.0f}, Case{3.0f, 120.0f},
          Case{5.0f, 90.0f}, Case{5.01f, 90.0f}, Case{20.0f, 90.0f}}) {
        EXPECT_NEAR(Offense_obstruct::GetAngleRange(c.d), c.range, kBhCharacterEps) << c.d;
        EXPECT_NEAR(Openextend::GetAngleRange(c.d), c.range, kBhCharacterEps) << c.d;
    }
}

class Character : public testsupport::SideScene {
protected:
    void Place()
    {
        sc.Me({{-10, 0}});
        sc.Ball({{-9.5f, 0}});
        wm::ball.their_goal_angle = 0.0f;
    }

    Scenario sc;
    BHCharacter ch;
};

TEST_P(Character, NoOpponentNoMeasure)
{
    Place();
    wm::FieldInfo.SetArounds();
    EXPECT_FLOAT_EQ(ch.Cal_DefD_Around({0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(ch.Cal_DefD_Aroundme(), 0.0f);
    EXPECT_FLOAT_EQ(ch.Cal_OpenD_Around({0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(ch.Cal_OpenD_Aroundme(), 0.0f);
}

TEST_P(Character, OneOpponentFillsHisArc)
{
    // Me at the point (0, 0); one opponent 3 to the side (90 degrees), one
    // beyond every reach.
    sc.Me({{0, 0}});
    sc.Ball({{0.5f, 0}});
    wm::ball.their_goal_angle = 0.0f;
    sc.Player(14, {{0, 3}});
    sc.Player(15, {{-20, 0}});
    wm::FieldInfo.SetArounds();
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);

    // Openness: weight 0.8 over an arc of 120 degrees.
    EXPECT_NEAR(ch.Cal_OpenD_Around({0, 0}), 0.8f * 120.0f / 360.0f, kBhCharacterEps);
    EXPECT_EQ(log.Count("14 A90, D3.0, 0.80"), 1);
    EXPECT_NEAR(ch.Cal_OpenD_Aroundme(), 0.8f * 120.0f / 360.0f, kBhCharacterEps);
    EXPECT_EQ(log.Count("14 A90, D3.0, 0.80"), 1);
    EXPECT_FALSE(log.Contains("15 A"));

    // Obstruction: the arc 30 .. 150 has its middle at 90, scaled by G(90).
    const float w = Offense_obstruct::Getweight(3.0f, 90.0f);
    EXPECT_NEAR(ch.Cal_DefD_Around({0, 0}), w * 0.15f / 3.0f, kBhCharacterEps);
    EXPECT_NEAR(ch.Cal_DefD_Aroundme(), w * 0.15f / 3.0f, kBhCharacterEps);

    // The goal's direction shifts the scale by half of it: with the goal at
    // 180 the arc's middle is 0 off.
    wm::ball.their_goal_angle = 180.0f;
    EXPECT_NEAR(ch.Cal_DefD_Around({0, 0}), w * 0.5f / 3.0f, kBhCharacterEps);
}

TEST_P(Character, RingsAreRebuiltOnEveryCall)
{
    Place();
    sc.Player(14, {{0, 3}});
    wm::FieldInfo.SetArounds();
    const float near = ch.Cal_OpenD_Around({0, 0});
    EXPECT_GT(near, 0.0f);
    EXPECT_FLOAT_EQ(ch.Cal_OpenD_Around({30, 30}), 0.0f);
    EXPECT_FLOAT_EQ(ch.Cal_OpenD_Around({0, 0}), near);
}

class Relativity : public testsupport::SideScene {
protected:
    void Centre(const TVector<float>& c)
    {
        sc.Me({c});
        sc.Ball({c});
        wm::ball.their_goal_angle = 0.0f;
        ch.SetCenter(c, wm::FieldInfo.GetOffensiveSensitivity(c),
                     wm::FieldInfo.GetDefensiveSensitivity(c));
    }

    Scenario sc;
    testsupport::TempDir dir;
    BHCharacter ch;
};

TEST_P(Relativity, UnloadedNetsRateEverythingHalf)
{
    Centre({0, 5});
    for (const TVector<float> p : {TVector<float>(0, 5), TVector<float>(40, -20)}) {
        EXPECT_FLOAT_EQ(ch.Get_Relative_Offensive_Sensitivity(p), 0.5f);
        EXPECT_FLOAT_EQ(ch.Get_Relative_Defensive_Sensitivity(p), 0.5f);
    }
    for (float a : {-90.0f, 0.0f, 90.0f, 180.0f}) {
        EXPECT_FLOAT_EQ(ch.Get_Relative_Offensive_Sensitivity(a), 0.5f);
        EXPECT_FLOAT_EQ(ch.Get_Relative_Defensive_Sensitivity(a), 0.5f);
    }
}

TEST_P(Relativity, BestOfSixDirectionsRatesOne)
{
    // Offensive value grows with x, the danger for our goal falls with x.
    ASSERT_TRUE(wm::FieldInfo.RestoreOffensiveNet(
        dir.write("off", testsupport::LinearNetText({{1.0, 0.0}})).c_str()));
    ASSERT_TRUE(wm::FieldInfo.RestoreDefensiveNet(
        dir.write("def", testsupport::LinearNetText({{-1.0, 0.0}})).c_str()));
    Centre({0, 0});
    EXPECT_FLOAT_EQ(ch.Get_Relative_Offensive_Sensitivity(TVector<float>(0, 0)), 0.5f);
    EXPECT_FLOAT_EQ(ch.Get_Relative_Defensive_Sensitivity(TVector<float>(0, 0)), 0.5f);
    EXPECT_NEAR(ch.Get_Relative_Offensive_Sensitivity(0.0f), 1.0f, kBhCharacterEps);
    EXPECT_NEAR(ch.Get_Relative_Defensive_Sensitivity(0.0f), 1.0f, kBhCharacterEps);
    // Backwards: as much below 0.5 as forward lies above it.
    EXPECT_NEAR(ch.Get_Relative_Offensive_Sensitivity(180.0f), 0.0f, kBhCharacterEps);
    EXPECT_NEAR(ch.Get_Relative_Defensive_Sensitivity(180.0f), 0.0f, kBhCharacterEps);
}

TEST_P(Relativity, PlusNinetyIsNotTried)
{
    // The value grows with |y|; from y = 5 the best direction would be +90
    // (|y| 15), but the six directions end at +60 (|y| 13.66).
    ASSERT_TRUE(wm::FieldInfo.RestoreOffensiveNet(
        dir.write("off", testsupport::LinearNetText({{0.0, 1.0}})).c_str()));
    Centre({0, 5});
    EXPECT_NEAR(ch.Get_Relative_Offensive_Sensitivity(60.0f), 1.0f, kBhCharacterEps);
    EXPECT_NEAR(ch.Get_Relative_Offensive_Sensitivity(90.0f), 0.5f + 0.5f * 10.0f / 8.660254f,
                kBhCharacterEps);
}

RC_ON_BOTH_SIDES(Character);
RC_ON_BOTH_SIDES(Relativity);

}  // namespace
