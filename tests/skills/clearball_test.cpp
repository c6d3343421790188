#include "skills/clearball.h"

#include <gtest/gtest.h>

#include "serverlink/command.h"
#include "skills/skill.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;

constexpr float kEps = 1e-3f;

TEST(ClearBall, AngleBetween)
{
    EXPECT_TRUE(Angle_between(10, 350, 20));
    EXPECT_FALSE(Angle_between(20, 350, 20));
    EXPECT_TRUE(Angle_between(350, 350, 20));
    for (float x : {0.0f, 90.0f, 359.0f})
        EXPECT_FALSE(Angle_between(x, 0, 360)) << x;
}

TEST(ClearBall, Usefulness)
{
    EXPECT_NEAR(ClearBall::usefulness(0), 0.8536f, kEps);
    EXPECT_NEAR(ClearBall::usefulness(30), 1.0f, kEps);
    EXPECT_NEAR(ClearBall::usefulness(-30), 1.0f, kEps);
    EXPECT_NEAR(ClearBall::usefulness(90), 0.5f, kEps);
}

class Clearing : public testsupport::SideScene {
protected:
    void Place(float y)
    {
        sc.Me({{-40, y}});
        sc.Ball({{-39.5f, y}});
        wm::FieldInfo.SetArounds();
        for (float& c : wm::FieldInfo.dir_conf)
            c = 1.0f;
    }

    Scenario sc;
    ClearBall clear;
};

TEST_P(Clearing, SearchRangeByMyY)
{
    // No opponents, equal confidences: the first angle at 30 degrees off.
    Place(0.0f);
    EXPECT_FLOAT_EQ(clear.GetClearAngle(), -30.0f);
    Place(7.01f);
    EXPECT_FLOAT_EQ(clear.GetClearAngle(), -30.0f);
    Place(7.02f);
    EXPECT_FLOAT_EQ(clear.GetClearAngle(), 30.0f);
    Place(-7.02f);
    EXPECT_FLOAT_EQ(clear.GetClearAngle(), -30.0f);
    // No confidence anywhere: every score 0, direction 0.
    for (float& c : wm::FieldInfo.dir_conf)
        c = 0.0f;
    EXPECT_FLOAT_EQ(clear.GetClearAngle(), 0.0f);
}

TEST_P(Clearing, OpponentsOnAndNearTheLine)
{
    Place(0.0f);
    sc.Player(14, {{-30, 0}});
    wm::FieldInfo.SetArounds();
    EXPECT_FLOAT_EQ(clear.clearsuccessvalue(0.0f), 0.0f);
    // Seen 26.6 degrees off the line: across over along is 0.5; outside
    // the cone of 30 degrees: 1.
    EXPECT_NEAR(clear.clearsuccessvalue(ATan(0.5f)), 0.5f, kEps);
    EXPECT_FLOAT_EQ(clear.clearsuccessvalue(40.0f), 1.0f);
    // The opponent at (-30, 0) blocks 0 but not -30.
    EXPECT_FLOAT_EQ(clear.GetClearAngle(), -30.0f);
    EXPECT_FLOAT_EQ(clear.clearsuccessvalue(60.0f), 1.0f);
}

// I stand at (-40, 0) facing 0 with the ball at offset, kickable or not,
// the direction confidence conf everywhere.
class ClearingKick : public Clearing {
protected:
    void Ready(TVector<float> offset, float conf, bool kickable = true, bool goalie = false)
    {
        Place(0.0f);
        wm::Self.ChangeType(0);
        wm::Self.is_goalie = goalie;
        sc.Ball({TVector<float>(-40, 0) + offset});
        wm::ball.kickable_flag = kickable;
        for (float& c : wm::FieldInfo.dir_conf)
            c = conf;
        Skill::kick.Initvpos("", "", "", "");
    }

    Command cmd;
};

TEST_F(ClearingKick, TrustedDirectionAndAStrongKick)
{
    // Confidence exactly 0.85 is not enough.
    Ready({0.385f, 0}, 0.85f);
    EXPECT_FALSE(clear.Clear_Ball(cmd));
    Ready({0.385f, 0}, 0.86f);
    ASSERT_TRUE(clear.Clear_Ball(cmd));
    ASSERT_EQ(cmd.GetCMDType(), CMD_kick);
    // The ball's top speed toward -30 degrees: full power.
    EXPECT_NEAR(cmd.GetPower(), 100.0f, kEps);
    EXPECT_NEAR(cmd.GetAngle(), -30.0f, kEps);
    // From behind at the ring's edge the ball leaves slower than 2.0.
    Ready({-1.0f, 0}, 1.0f);
    EXPECT_FALSE(clear.Clear_Ball(cmd));
}

TEST_F(ClearingKick, GoalieClearsOnlyWithAKick)
{
    Ready({0.385f, 0}, 1.0f, true, true);
    EXPECT_TRUE(clear.Clear_Ball(cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_kick);
    // Out of reach the planned kick makes nothing: no clearing.
    Ready({3.0f, 0}, 1.0f, false, true);
    EXPECT_FALSE(clear.Clear_Ball(cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_none);
}

RC_ON_BOTH_SIDES(Clearing);

}  // namespace
