#include "skills/clearball.h"

#include <gtest/gtest.h>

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

class Clearing : public ::testing::Test {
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

TEST_F(Clearing, SearchRangeByMyY)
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

TEST_F(Clearing, OpponentsOnAndNearTheLine)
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

}  // namespace
