// The interception tests by motion simulation, on one motion model set by
// each test, under the server's default parameters.
#include "skills/intercept_util.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/clientparam.h"
#include "foundation/smp_func.h"
#include "simserver/serverparam.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"

namespace {

using V = TVector<float>;
constexpr float kInterceptUtilTol = 1e-3f;

class MotionModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        GT_speed_utils::Initialize();
        saved_desired_ = ClientParam::desired_kickarea;
        ClientParam::desired_kickarea = 0.7f;
        it_.dash_rate = 0.006f;
        it_.speed_max = 1.2f;
        it_.max_dash_effect = 0.6f;
    }
    void TearDown() override { ClientParam::desired_kickarea = saved_desired_; }

    testsupport::Scenario scene_;
    Intercept_util it_;
    float saved_desired_ = 0.0f;
};

TEST_F(MotionModel, ConstructedValues)
{
    const Intercept_util fresh;
    EXPECT_FLOAT_EQ(fresh.collision_radius, 0.455f);
    EXPECT_FLOAT_EQ(fresh.min_dist, 0.0f);
    EXPECT_FALSE(fresh.opponents_far);
    EXPECT_EQ(fresh.crossing_cycles, -1);
    EXPECT_EQ(fresh.opp_cycles, 100);
    EXPECT_FLOAT_EQ(fresh.vel_decay, 0.4f);
    const InterceptionInfo info;
    EXPECT_EQ(info.point, V(0, 0));
    EXPECT_FLOAT_EQ(info.cycles, 1000.0f);
    EXPECT_FALSE(info.close_ball);
}

TEST_F(MotionModel, OneDashStep)
{
    V pp, bp(1, 0), pv, bv(1, 0);
    it_.simulate_one_dash_step(pp, bp, pv, bv, 0.0f, 100.0f);
    EXPECT_NEAR(pp.x, 0.6f, kInterceptUtilTol);
    EXPECT_NEAR(pv.x, 0.24f, kInterceptUtilTol);
    EXPECT_NEAR(bp.x, 2.0f, kInterceptUtilTol);
    EXPECT_NEAR(bv.x, 0.94f, kInterceptUtilTol);
    it_.simulate_one_dash_step(pp, bp, pv, bv, 0.0f, 100.0f);
    EXPECT_NEAR(pp.x, 1.44f, kInterceptUtilTol);
    EXPECT_NEAR(pv.x, 0.336f, kInterceptUtilTol);
    EXPECT_NEAR(pp.y, 0.0f, kInterceptUtilTol);
    // The speed limit holds, along the dash direction.
    it_.dash_rate = 0.02f;
    V p2, b2, v2, w2;
    it_.simulate_one_dash_step(p2, b2, v2, w2, 90.0f, 100.0f);
    EXPECT_NEAR(p2.y, 1.2f, kInterceptUtilTol);
    EXPECT_NEAR(p2.x, 0.0f, kInterceptUtilTol);
}

TEST_F(MotionModel, OneCycleIntercept)
{
    struct Case {
        const char* what;
        V bp;
        V bv;
        bool check;
        bool result;
        float power;
    };
    const Case cases[] = {
        // Running past would hit the ball: stop short.
        {"collision", V(0.5f, 0.3f), V(0, 0), false, true, -22.08f},
        // Neither is near the ball: the one nearer where the ball goes next.
        {"toward the ball's next", V(0.8f, 0.6f), V(-0.5f, 0), false, true, -10.0925f},
        {"full dash, far enough", V(1.5f, 0.5f), V(0, 0), false, true, 100.0f},
        {"behind: backward", V(-1.0f, 0.0f), V(0, 0), false, true, -50.0f},
        {"check only", V(0.5f, 0.3f), V(0, 0), true, true, 200.0f},
        {"too far aside", V(0.3f, 1.2f), V(0, 0), false, false, 200.0f},
        {"too far ahead", V(2.0f, 0.0f), V(0, 0), false, false, 200.0f},
    };
    for (const Case& c : cases) {
        float power = 0.0f;
        EXPECT_EQ(it_.OneCycleIntercept(V(), c.bp, V(), c.bv, 0.0f, power, c.check), c.result)
            << c.what;
        EXPECT_NEAR(power, c.power, 0.01f) << c.what;
    }
    float power = 0.0f;
    ASSERT_TRUE(it_.OneCycleIntercept(V(), V(0.5f, 0.3f), V(), V(), 0.0f, power, true));
    EXPECT_NEAR(it_.min_dist, 0.3f, kInterceptUtilTol);
    // The same ball seen along another dash direction.
    ASSERT_TRUE(
        it_.OneCycleIntercept(V(), V(0.5f, 0.3f).Rotate(90.0f), V(), V(), 90.0f, power, false));
    EXPECT_NEAR(power, -22.08f, 0.01f);
}

TEST_F(MotionModel, CollisionAdjust)
{
    EXPECT_NEAR(it_.TwoCycleAvoidEnemy_Adjust(V(), V(0.3f, 0.1f), V(), V(), 0.0f),
                (0.3f - std::sqrt(0.49f - 0.01f)) / (1.4f * 0.006f), 0.01f);
    EXPECT_FLOAT_EQ(it_.TwoCycleAvoidEnemy_Adjust(V(), V(0.5f, 0.1f), V(), V(), 0.0f), 0.0f);
}

TEST_F(MotionModel, DashOnly)
{
    float power = 0.0f;
    EXPECT_EQ(it_.OnlyDashIntercept(0, V(), V(0.5f, 0.3f), V(), V(), 0.0f, power, false), -1);
    EXPECT_EQ(it_.OnlyDashIntercept(3, V(), V(0.5f, 0.3f), V(), V(), 0.0f, power, false), 1);

    // A ball crossing the dash line 2 ahead: met within a few cycles.
    const int r =
        it_.OnlyDashIntercept(5, V(), V(-3.0f, 2.0f), V(), V(1.0f, 0), 90.0f, power, false);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 5);
    EXPECT_LE(std::fabs(power), 100.0f);

    // The ball gets to the crossing point only in the sixth cycle.
    const V bp(-5.9f, 5.0f);
    const V bv(1.0f, 0.0f);
    it_.opponents_far = true;
    EXPECT_EQ(it_.OnlyDashIntercept(5, V(), bp, V(), bv, 90.0f, power, false), -2);
    EXPECT_EQ(it_.OnlyDashIntercept(5, V(), bp, V(), bv, 90.0f, power, true), -1);
    it_.opponents_far = false;
    EXPECT_EQ(it_.OnlyDashIntercept(5, V(), bp, V(), bv, 90.0f, power, false), -1);

    it_.opponents_far = true;
    InterceptionInfo info;
    it_.getcloseballinterceptioninfo(V(), bp, V(), bv, 90.0f, info, false);
    EXPECT_EQ(it_.crossing_cycles, 6);
    // A check resets the opponents' distance and keeps the crossing.
    it_.getcloseballinterceptioninfo(V(), bp, V(), bv, 90.0f, info, true);
    EXPECT_FALSE(it_.opponents_far);
}

TEST_F(MotionModel, CloseBallPlans)
{
    // Straight ahead, coming closer: a forward dash plan.
    InterceptionInfo info;
    ASSERT_TRUE(
        it_.getcloseballinterceptioninfo(V(), V(2.0f, 0.3f), V(), V(-0.5f, 0), 0.0f, info, false));
    EXPECT_TRUE(info.close_ball);
    EXPECT_FLOAT_EQ(info.angle, IT_dash_angle);
    EXPECT_GE(info.cycles, 1.0f);
    EXPECT_LE(info.cycles, 5.0f);
    EXPECT_GT(info.power, 0.0f);

    // Behind: a backward dash.
    InterceptionInfo back;
    ASSERT_TRUE(it_.getcloseballinterceptioninfo(V(), V(-1.0f, 0.0f), V(), V(), 0.0f, back, false));
    EXPECT_FLOAT_EQ(back.angle, IT_dash_angle);
    EXPECT_LT(back.power, 0.0f);
    EXPECT_FLOAT_EQ(back.cycles, 1.0f);

    // Aside and out of a dash's reach: turn, then dash.
    InterceptionInfo turn;
    ASSERT_TRUE(it_.getcloseballinterceptioninfo(V(), V(0.0f, 2.0f), V(), V(), 0.0f, turn, false));
    EXPECT_TRUE(turn.close_ball);
    EXPECT_NEAR(turn.angle, 90.0f, 1.0f);
    EXPECT_GE(turn.cycles, 2.0f);
    EXPECT_EQ(turn.point, V(0.0f, 2.0f));
}

// An aim point off the ball's motion is kept as the fallback while the
// opponents are far; when no later aim point gives a solution it is
// returned, not -1.
TEST_F(MotionModel, TurnAndDashFallback)
{
    it_.speed_max = 1.0f;
    it_.opponents_far = true;
    const V bp(2.95754f, -1.89737f);
    const V bv(-0.199397f, -0.190929f);
    const V pv(0.0700232f, -0.0013303f);
    InterceptionInfo info;
    const int r = it_.TurnDashIntercept(4, V(), bp, pv, bv, 0.0f, info, false);
    ASSERT_GE(r, 0);
    EXPECT_FLOAT_EQ(info.cycles, static_cast<float>(r + 1));
    EXPECT_TRUE(info.close_ball);
    EXPECT_TRUE(info.turn_first);
    // The aim points after the turn follow the ball cycle by cycle; the
    // first two give nothing in time, the last (50 degrees off the ball's
    // motion) a solution, which the end of the search gives back.
    V p = pv;
    V v = pv * 0.4f;
    V b = bp + bv;
    V w = bv * 0.94f;
    for (int i = 1; i < 3; ++i) {
        p += v;
        v *= 0.4f;
        b += w;
        w *= 0.94f;
    }
    const float last_aim = ((b + w) - (p + v)).Angle();
    EXPECT_NEAR(info.angle, last_aim, kInterceptUtilTol);
    EXPECT_GE(AngleDifference(info.angle, bv.Angle()), 40.0f);
    EXPECT_GT(it_.min_dist, 0.8f);
    // Near opponents take that solution at once.
    it_.opponents_far = false;
    InterceptionInfo safe;
    EXPECT_EQ(it_.TurnDashIntercept(4, V(), bp, pv, bv, 0.0f, safe, false), r);
    EXPECT_NEAR(safe.angle, last_aim, kInterceptUtilTol);
}

TEST_F(MotionModel, InfiniteCycles)
{
    struct Case {
        float in;
        float out;
    };
    for (const Case c : {Case{-3, 1000}, Case{1500, 1000}, Case{12, 12}, Case{-1500, 1000},
                         Case{1000, 1000}, Case{0, 0}}) {
        float v = c.in;
        Intercept_util::InfCycleProcess(v);
        EXPECT_FLOAT_EQ(v, c.out) << c.in;
    }
}

TEST_F(MotionModel, FarBallEstimates)
{
    it_.kickable_area = 1.085f;
    // A ball at rest 5 ahead: the run and the ball's cycle ahead.
    InterceptionInfo plain;
    it_.getinterceptioninfo(V(5.0f, 0), V(), V(), V(), plain);
    EXPECT_FLOAT_EQ(plain.cycles, 5.0f);
    EXPECT_EQ(plain.point, V(5.0f, 0));
    EXPECT_NEAR(plain.angle, 0.0f, kInterceptUtilTol);
    EXPECT_FLOAT_EQ(plain.power, 1.2f);
    EXPECT_TRUE(plain.turn_first);
    EXPECT_FALSE(plain.close_ball);

    // Below 0.1 the running form is the plain one.
    InterceptionInfo slow;
    it_.getinterceptioninfo(V(5.0f, 0), V(), V(), V(0.05f, 0), 0.0f, slow);
    EXPECT_FLOAT_EQ(slow.cycles, plain.cycles);
    EXPECT_EQ(slow.point, plain.point);

    // Already running at it: no added cycle.
    InterceptionInfo running;
    it_.getinterceptioninfo(V(5.0f, 0), V(), V(), V(0.5f, 0), 0.0f, running);
    EXPECT_FLOAT_EQ(running.cycles, 4.0f);
    // Running away from it: the plain form.
    InterceptionInfo away;
    InterceptionInfo away_plain;
    it_.getinterceptioninfo(V(5.0f, 0), V(), V(), V(0.5f, 0), 180.0f, away);
    it_.getinterceptioninfo(V(5.0f, 0), V(), V(), V(0.5f, 0), away_plain);
    EXPECT_FLOAT_EQ(away.cycles, away_plain.cycles);
    EXPECT_EQ(away.point, away_plain.point);
}

TEST_F(MotionModel, RunAlongTheBodyLine)
{
    it_.kickable_area = 1.085f;
    it_.reliable_area = 1.0f;
    Ray me(V(), 0.0f);
    float balldist = 0.0f;
    InterceptionInfo info;
    Ray across(V(10.0f, 10.0f), V(0, -1.0f));
    ASSERT_EQ(it_.interception_test(across, me, 1.0f, 0.0f, balldist, info), 1);
    EXPECT_FLOAT_EQ(info.cycles, 9.0f);
    EXPECT_NEAR(info.point.x, 10.0f, kInterceptUtilTol);
    EXPECT_NEAR(info.point.y, 0.0f, kInterceptUtilTol);
    EXPECT_FALSE(info.close_ball);

    Ray far_off(V(10.0f, 30.0f), V(0, -1.0f));
    EXPECT_EQ(it_.interception_test(far_off, me, 1.0f, 0.0f, balldist, info), 2);
    Ray behind(V(-10.0f, 10.0f), V(0, -1.0f));
    EXPECT_EQ(it_.interception_test(behind, me, 1.0f, 0.0f, balldist, info), 0);
}

}  // namespace
