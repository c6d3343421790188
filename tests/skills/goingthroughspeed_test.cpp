// The race formulas under the server's default parameters, and with a ball
// that never slows down.
#include "skills/goingthroughspeed.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/clientparam.h"
#include "simserver/serverparam.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;
constexpr float kTol = 1e-3f;

class RaceFormulas : public ::testing::Test {
protected:
    void SetUp() override { GT_speed_utils::Initialize(); }
    void TearDown() override
    {
        ServerParam::instance().setDefaults();
        GT_speed_utils::Initialize();
    }

    testsupport::Scenario scene_;
};

TEST_F(RaceFormulas, SpottingSpeed)
{
    float cycles = -1.0f;
    EXPECT_FLOAT_EQ(GT_speed_utils::calc_spottingspeed(V(0.3f, 0.4f), 0.0f, cycles, 0), 100.0f);
    EXPECT_FLOAT_EQ(cycles, 0.0f);

    EXPECT_NEAR(GT_speed_utils::calc_spottingspeed(V(10.0f, 3.7f), 10.0f, cycles, 0), 4.1865f,
                kTol);
    EXPECT_NEAR(cycles, 2.5f, kTol);
    // A reaction cycle more lets the ball start slower.
    EXPECT_LT(GT_speed_utils::calc_spottingspeed(V(10.0f, 3.7f), 10.0f, 1), 4.1865f);
    EXPECT_NEAR(GT_speed_utils::calc_spottingspeed(V(10.0f, 3.7f), 10.0f, cycles, 1),
                0.06f * 10.0f / (1.0f - std::pow(0.94f, 3.5f)), kTol);
}

TEST_F(RaceFormulas, PeakPointAndGoingThrough)
{
    EXPECT_GE(GT_speed_utils::calc_peakpoint(V(10.0f, 0.3f)), 10.6325f - kTol);
    // A player straight on the line: the iteration stays at the player.
    EXPECT_NEAR(GT_speed_utils::calc_peakpoint(V(10.0f, 0.0f)), 10.7f, kTol);
    // The peak lies beyond the player, near the largest spotting speed.
    const V p(8.0f, 4.0f);
    const float pk = GT_speed_utils::calc_peakpoint(p);
    EXPECT_GT(pk, 8.0f);
    EXPECT_LT(pk, 40.0f);
    const float at_peak = GT_speed_utils::calc_spottingspeed(p, pk, 1);
    EXPECT_GE(at_peak, GT_speed_utils::calc_spottingspeed(p, pk - 5.0f, 1));
    EXPECT_GE(at_peak, GT_speed_utils::calc_spottingspeed(p, pk + 5.0f, 1));
    // Past the peak the going-through speed is the peak's.
    EXPECT_NEAR(GT_speed_utils::calc_goingthroughspeed(p, pk + 10.0f),
                std::max(at_peak, GT_speed_utils::calc_spottingspeed(p, pk + 10.0f, 1)), kTol);

    EXPECT_FLOAT_EQ(GT_speed_utils::calc_peakpoint(V(-3.0f, 1.0f)), 100.0f);
    EXPECT_FLOAT_EQ(GT_speed_utils::calc_goingthroughspeed(V(-3.0f, 1.0f), 20.0f),
                    GT_speed_utils::calc_spottingspeed(V(-3.0f, 1.0f), 20.0f, 1));
    // The goalie's form counts its wider reach: a slower ball is enough to
    // pass a field player than a goalie.
    EXPECT_GT(GT_speed_utils::calc_goalie_goingthroughspeed(p, 20.0f),
              GT_speed_utils::calc_goingthroughspeed(p, 20.0f));
}

TEST_F(RaceFormulas, GoingThroughOnARay)
{
    // Parallel to the target line: 0 with the player nearer that line,
    // infinite with the player nearer the ray.
    const Line side_line(0.0f, 1.0f, -10.0f);
    Ray along_x(V(40.0f, 0.0f), V(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(GT_speed_utils::calc_goingthroughspeed(along_x, V(45.0f, 8.0f), side_line),
                    0.0f);
    EXPECT_FLOAT_EQ(GT_speed_utils::calc_goingthroughspeed(along_x, V(45.0f, 1.0f), side_line),
                    100.0f);
    const Line goal_line(1.0f, 0.0f, -52.5f);
    // Away from the target line.
    Ray back(V(40.0f, 0.0f), 180.0f);
    EXPECT_FLOAT_EQ(GT_speed_utils::calc_goingthroughspeed(back, V(45.0f, 1.0f), goal_line),
                    100.0f);
    // Toward it: the point form in the ray's frame.
    Ray shot(V(40.0f, 0.0f), V(3.0f, 0.0f));
    EXPECT_NEAR(GT_speed_utils::calc_goingthroughspeed(shot, V(48.0f, 2.0f), goal_line),
                GT_speed_utils::calc_goingthroughspeed(V(8.0f, 2.0f), 12.5f), kTol);
}

TEST_F(RaceFormulas, InterceptParametersAndClosestIndex)
{
    GT_speed_utils::set_intercept_param(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(GT_speed_utils::kick_area, 0.001f);
    EXPECT_FLOAT_EQ(GT_speed_utils::Player_Intercept_Speed(), 1.0f);
    struct Case {
        unsigned char bits;
        int index;
    };
    for (const Case c : {Case{1, 0}, Case{6, 1}, Case{4, 2}, Case{0, 0}, Case{7, 0}})
        EXPECT_EQ(GT_speed_utils::get_closest_it_index(c.bits), c.index) << int(c.bits);
}

TEST_F(RaceFormulas, BallWithinReachAtOnce)
{
    GT_speed_utils::set_intercept_param(1.0f, 1.0f);
    V sol[3] = {V(9, 9), V(9, 9), V(9, 9)};
    EXPECT_EQ(GT_speed_utils::calc_interception_solution(V(0.5f, 0.3f), 2.0f, sol, true), 1);
    EXPECT_EQ(sol[0], V(0, 0));
    EXPECT_EQ(sol[1], V(9, 9));
    EXPECT_EQ(sol[2], V(9, 9));
    EXPECT_EQ(GT_speed_utils::calc_closest_it_cycles(V(0.5f, 0.3f), 2.0f), V(0, 0));
}

// The solutions are meetings: at their cycles the ball has covered their x,
// which lies on the edge of the player's reach.
TEST_F(RaceFormulas, SolutionsMeetTheReachEdge)
{
    const float R = 1.0f;
    const float S = 1.0f;
    GT_speed_utils::set_intercept_param(R, S);
    auto on_edge = [&](const V& p, float v, const V& s, bool far_edge) {
        EXPECT_NEAR(GT_speed_utils::BallDistance(v, s.y), s.x, 0.2f);
        const float r = R + S * s.y;
        const float half = std::sqrt(std::max(r * r - p.y * p.y, 0.0f));
        EXPECT_NEAR(far_edge ? p.x + half : p.x - half, s.x, 0.2f);
    };

    // Reachable ahead of the ball: all three.
    const V ahead(5.0f, 2.0f);
    V sol[3];
    const unsigned char bits = GT_speed_utils::calc_interception_solution(ahead, 2.5f, sol, false);
    ASSERT_EQ(bits, 7);
    on_edge(ahead, 2.5f, sol[0], false);
    on_edge(ahead, 2.5f, sol[1], true);
    on_edge(ahead, 2.5f, sol[2], true);
    EXPECT_LT(sol[0].y, sol[1].y);
    EXPECT_LT(sol[1].y, sol[2].y);
    // Closest keeps the first meeting only.
    EXPECT_NEAR(GT_speed_utils::calc_closest_it_cycles(ahead, 2.5f).y, sol[0].y, kTol);
    // A slow ball never gets past the far edge of a player further on: the
    // late meeting does not settle and only the first one is there.
    EXPECT_EQ(GT_speed_utils::calc_interception_solution(V(15.0f, 3.0f), 1.5f, sol, false), 1);

    // A fast ball passes a player far aside before he reaches its line: no
    // first meeting, a late one always.
    const V aside(3.0f, 8.0f);
    V late[3];
    const unsigned char b2 = GT_speed_utils::calc_interception_solution(aside, 2.5f, late, false);
    EXPECT_EQ(b2 & 1, 0);
    ASSERT_NE(b2 & 4, 0);
    on_edge(aside, 2.5f, late[2], true);
    const V c = GT_speed_utils::calc_closest_it_cycles(aside, 2.5f);
    EXPECT_EQ(c, (b2 & 2) != 0 ? late[1] : late[2]);
}

// Without decay no formula divides by zero or takes the log of 1.
TEST_F(RaceFormulas, NoDecayLimits)
{
    ServerParam::instance().bdecay = 1.0;
    GT_speed_utils::Initialize();
    EXPECT_FLOAT_EQ(GT_speed_utils::BallDistance(2.0f, 3.0f), 6.0f);
    EXPECT_FLOAT_EQ(GT_speed_utils::BallDistanceRate(2.0f, 3.0f), 2.0f);
    float cycles = 0.0f;
    EXPECT_NEAR(GT_speed_utils::calc_spottingspeed(V(10.0f, 3.7f), 10.0f, cycles, 0), 10.0f / 2.5f,
                kTol);
    const float values[] = {
        GT_speed_utils::calc_goalie_spottingspeed(V(10.0f, 3.0f), 10.0f),
        GT_speed_utils::calc_peakpoint(V(10.0f, 0.3f)),
        GT_speed_utils::calc_peakpoint(V(8.0f, 4.0f)),
        GT_speed_utils::calc_goingthroughspeed(V(8.0f, 4.0f), 30.0f),
        GT_speed_utils::calc_goalie_goingthroughspeed(V(8.0f, 4.0f), 30.0f),
    };
    for (float v : values) {
        EXPECT_TRUE(std::isfinite(v)) << v;
        EXPECT_GE(v, 0.0f);
    }
    GT_speed_utils::set_intercept_param(1.0f, 1.0f);
    for (const V p : {V(5.0f, 2.0f), V(3.0f, 8.0f)}) {
        V sol[3];
        const unsigned char bits = GT_speed_utils::calc_interception_solution(p, 1.5f, sol, false);
        for (int k = 0; k < 3; ++k) {
            if ((bits & (1 << k)) == 0)
                continue;
            EXPECT_TRUE(std::isfinite(sol[k].x) && std::isfinite(sol[k].y)) << k;
        }
    }
}

}  // namespace
