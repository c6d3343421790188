// The ball: error bounds, the explanations of a surprise, hearings and the
// per-cycle answers, on scenes from the scenario builder.
#include <gtest/gtest.h>

#include <cmath>

#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::DecisionLog;
using testsupport::ObjectState;
using testsupport::Scenario;

// A point inside the gap gives false and resets err from -1 to 0; the two points outside it give
// true, with the exact errors expected.
TEST(BallGaps, PositionError)
{
    float err = -1.0f;
    EXPECT_FALSE(Ball::IsposError({1, 1}, {0.5f, 0.5f}, err));
    EXPECT_FLOAT_EQ(err, 0.0f);
    EXPECT_TRUE(Ball::IsposError({1, 1}, {2, 1}, err));
    EXPECT_NEAR(err, 0.840896f, 1e-6);
    EXPECT_TRUE(Ball::IsposError({1, 1}, {-1, -3}, err));
    EXPECT_NEAR(err, std::sqrt(4.0f / std::sqrt(2.0f)), 1e-6);
}

TEST(BallGaps, FromASight)
{
    Scenario sc(100);
    // The expected gaps below depend on the distance quantisation step, so the test stops if the
    // step is not 0.1.
    ASSERT_DOUBLE_EQ(ServerParam::instance().dist_qstep, 0.1);
    Ball& ball = wm::ball;
    // The ball is seen straight ahead at 10 m in cycle 100.
    ball.set_polar(0.0f, 10.0f, 100);
    ball.update_seengap(100);
    EXPECT_NEAR(ball.pos_gap.Data(100).x, 0.62f, 1e-6);
    EXPECT_NEAR(ball.pos_gap.Data(100).y, 0.370708f, 5e-6);
    EXPECT_EQ(ball.pos_gap_time, 100);
    // A ball at my feet with a change: a finite velocity bound.
    ball.set_polar(0.0f, 0.0f, 101);
    // A zero distance together with change info must still give a velocity gap that is neither
    // infinite nor NaN.
    ball.set_chinfo(0.5f, 3.0f, 101);
    ball.update_seengap(101);
    EXPECT_TRUE(std::isfinite(ball.vel_gap.Data(101).x));
    EXPECT_TRUE(std::isfinite(ball.vel_gap.Data(101).y));
    EXPECT_EQ(ball.vel_gap_time, 101);
}

namespace {

// The ball last observed at P, then a sight at 100 from me at the origin
// facing 0, folded by the ball's update.
void SeenAgain(Scenario& sc, const ObjectState& at_p, int P, float dist, float dir)
{
    // The history is set at P, and the gaps and confidences are forced small and full, so the
    // sight at 100 is judged against a tight prior.
    sc.Ball(at_p, P);
    Ball& ball = wm::ball;
    ball.pos_gap.Setdata(TVector<float>(0.05f, 0.05f), P);
    ball.vel_gap.Setdata(TVector<float>(0.01f, 0.01f), P);
    ball.pos_gap_time = P;
    ball.vel_gap_time = P;
    ball.vel_conf = 1.0f;
    ball.pos_conf = 1.0f;
    // The same order as in a cycle: the sight flag, the polar sighting, Prior_update, then update
    // folds them together.
    sc.Sight(true, 100);
    ball.set_polar(dir, dist, 100);
    ball.Prior_update();
    ball.update(100);
}

}  // namespace

TEST(BallSurprises, FarSightIsOnlyFolded)
{
    Scenario sc(100);
    DecisionLog log(DecisionLog::Channels::All);
    // Last seen at x 30 moving 1 along x, and seen at 35 m two cycles later: the position is
    // taken, but none of the three surprise explanations shows in the log.
    SeenAgain(sc, {{30, 0}, {1, 0}}, 98, 35.0f, 0.0f);
    EXPECT_NEAR(wm::ball.Pos(100).x, 35.0f, 1e-4);
    EXPECT_FALSE(wm::ball.Find_Kick());
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("Posbased vel applied"), std::string::npos) << line;
        EXPECT_EQ(line.find("coll handle"), std::string::npos) << line;
        EXPECT_EQ(line.find("other kick"), std::string::npos) << line;
    }
}

TEST(BallSurprises, VelocityRebuiltFromTwoPositions)
{
    Scenario sc(100);
    DecisionLog log(DecisionLog::Channels::All);
    // Seen at 98 at 5 m moving 1 along x; at 100 where that puts it.
    SeenAgain(sc, {{5, 0}, {1, 0}}, 98, 5.0f + 1.94f, 0.0f);
    const Ball& ball = wm::ball;
    EXPECT_TRUE(log.Contains("t100, Posbased vel applied"));
    // With a decay of 0.94, the ball travels 1 + 0.94 = 1.94 m over two cycles, and its speed at
    // 100 is 0.94 × 0.94 = 0.8836.
    EXPECT_NEAR(ball.Vel(100).x, 0.8836f, 1e-4);
    EXPECT_NEAR(ball.Vel(100).y, 0.0f, 1e-4);
    // Two cycles apart with a valid velocity: full confidence.
    EXPECT_FLOAT_EQ(ball.vel_conf, 1.0f);
    EXPECT_FALSE(ball.Find_Kick());
}

TEST(BallSurprises, AnotherPlayersKick)
{
    Scenario sc(100);
    // Player 14 is opponent 3 (TheirTeam[2]); Setball_CPlayer records it as the closest player at
    // 99, 0.5 m from the ball.
    sc.Player(14, {{5.5f, 0}}).Ball({{5, 0}}, 99);
    // Opponent 3, of the default type, 0.5 m from the ball at 99.
    wm::ball.Setball_CPlayer(14, TVector<float>(5.5f, 0), 99);
    ASSERT_NEAR(wm::ball.closestrpos(99).x, 0.5f, 1e-6);
    // The opponent's kickable area of 1.085 covers the 0.5 m gap, so its kick can explain the
    // jump.
    ASSERT_NEAR(wm::TheirTeam[2].kickable_area, 1.085f, 1e-6);
    DecisionLog log(DecisionLog::Channels::All);
    // The ball is at rest at 5 m at 99 but seen at 7 m at 100; the log must show the opponent's
    // kick as the explanation.
    SeenAgain(sc, {{5, 0}, {0, 0}}, 99, 7.0f, 0.0f);
    const Ball& ball = wm::ball;
    EXPECT_TRUE(ball.OtherKick(99));
    EXPECT_TRUE(log.Contains("Predict other kick at 99"));
    // 0.9025 is 0.95 × 0.95, the velocity confidence after an explained kick.
    EXPECT_NEAR(ball.vel_conf, 0.9025f, 1e-6);
    EXPECT_TRUE(ball.Find_Kick());
    EXPECT_GT(ball.Vel(100).x, 0.5f);
}

TEST(BallSurprises, RefereePlacement)
{
    Scenario sc(100);
    DecisionLog log(DecisionLog::Channels::All);
    // A jump from 5 m to 15 m in one cycle is logged as the ball being moved, leaving it at rest
    // with full confidence.
    SeenAgain(sc, {{5, 0}, {0.5f, 0}}, 99, 15.0f, 0.0f);
    const Ball& ball = wm::ball;
    EXPECT_TRUE(log.Contains("ball is moved"));
    EXPECT_FLOAT_EQ(ball.Vel(100).mod(), 0.0f);
    EXPECT_FLOAT_EQ(ball.vel_conf, 1.0f);
}

TEST(BallSurprises, MyKickEntersTheEstimate)
{
    Scenario sc(99);
    // A kick effect of 1 along x at 99, on a ball at rest at 0.5 m, puts it at 0.5 + 1 = 1.5 m at
    // 100, with its speed decayed once to ball.decay.
    sc.Ball({{0.5f, 0}}).Cycle(100).KickEffect({1, 0}, 99);
    Ball& ball = wm::ball;
    ball.estimate(100);
    EXPECT_NEAR(ball.Vel(100).x, ball.decay, 1e-6);
    EXPECT_NEAR(ball.Pos(100).x, 1.5f, 1e-5);
}

TEST(BallQueries, KickableOncePerCycle)
{
    // Each case gives whether the ball was in the last sight, the x of its position gap, whether
    // it should be kickable, and the log line expected, if any.
    struct Case {
        bool in_last_sight;
        float radius;
        bool kickable;
        const char* line;
    } cases[] = {
        {true, 0.0f, true, nullptr},
        {false, 2.5f, false, "kick disable for Rs invalid"},
    };
    // A ball at 0.5 m seen in the last sight is kickable; one unseen since 95 with a 2.5 m gap is
    // not, and the log gives the reason.
    for (const Case& c : cases) {
        Scenario sc(100);
        sc.Sight(true, 100);
        ObjectState s({0.5f, 0});
        s.seen = c.in_last_sight;
        s.last_seen = 95;
        sc.Ball(s);
        wm::ball.pos_gap.Setdata(TVector<float>(c.radius, 0), 100);
        DecisionLog log(DecisionLog::Channels::All);
        wm::ball.update_end();
        EXPECT_EQ(wm::ball.kickable(), c.kickable) << c.radius;
        if (c.line != nullptr) {
            EXPECT_TRUE(log.Contains(c.line));
        }
    }
}

TEST(BallQueries, CatchableInMyPenaltyArea)
{
    const ServerParam& sp = ServerParam::instance();
    // The front edge of the penalty area at x -36 and its corner (-52.5, 20.16) are catchable; 0.1
    // m further out, a confidence of 0.8, or the ball a full catch-area length away are not.
    const float reach = static_cast<float>(sp.catch_area_l);
    struct Case {
        TVector<float> ball;
        float conf;
        float apart;
        bool catchable;
    } cases[] = {
        {{-36.0f, 0.0f}, 1.0f, 0.5f, true},   {{-52.5f, 20.16f}, 1.0f, 0.5f, true},
        {{-35.9f, 0.0f}, 1.0f, 0.5f, false},  {{-40.0f, 0.0f}, 0.8f, 0.5f, false},
        {{-40.0f, 0.0f}, 1.0f, reach, false},
    };
    for (const Case& c : cases) {
        Scenario sc(100);
        sc.Me({c.ball - TVector<float>(0, c.apart)});
        ObjectState s(c.ball);
        s.pos_conf = c.conf;
        sc.Ball(s);
        EXPECT_EQ(wm::ball.catchable(), c.catchable) << c.ball.x << " " << c.conf;
    }
}

TEST(BallHearing, TakenOrRefused)
{
    {
        // A ball seen this cycle with confidence 0.95 makes the heard position be refused.
        Scenario sc(100);
        ObjectState s({5, 0});
        s.pos_conf = 0.95f;
        sc.Sight(true, 100).Ball(s);
        wm::ball.Parse_HearPos(TimedData<NoiseVector>(NoiseVector({6, 0}, 0.5f), 100));
        EXPECT_FALSE(wm::ball.Isupdate_heard());
    }
    {
        Scenario sc(100);
        // With nothing known, the heard position is taken, counts as a kick, and moves the ball to
        // 6 m.
        wm::ball.Parse_HearPos(TimedData<NoiseVector>(NoiseVector({6, 0}, 0.5f), 100));
        EXPECT_TRUE(wm::ball.Isupdate_heard());
        EXPECT_TRUE(wm::ball.Find_Kick());
        wm::ball.update_heard(100);
        EXPECT_TRUE(wm::ball.heard);
        EXPECT_NEAR(wm::ball.Pos(100).x, 6.0f, 1e-6);
    }
}

TEST(BallHearing, HeardVelocityWithItsAge)
{
    Scenario sc(100);
    Ball& ball = wm::ball;
    // The 2 given with the heard velocity is its age: the update time goes back to 100 - 2 = 98,
    // and the confidence falls to 0.95 per cycle of age, 0.9025.
    ball.Parse_HearPos(TimedData<NoiseVector>(NoiseVector({6, 0}, 0.5f), 100));
    ball.Parse_HearVel(TimedData<NoiseVector>(NoiseVector({1, 0}, 2.0f), 100));
    ball.update_heard(100);
    EXPECT_TRUE(ball.Updated_vel());
    EXPECT_FLOAT_EQ(ball.Vel(100).x, 1.0f);
    EXPECT_NEAR(ball.vel_conf, 0.95f * 0.95f, 1e-6);
    EXPECT_EQ(ball.vel_update_time, 98);
}

TEST(BallQueries, FlagsDownInACycleWithoutASight)
{
    // Flags set by the sight at 99 must all be down again at 100, a cycle with no sight, once
    // update_end has closed 99.
    Scenario sc(99);
    Ball& ball = wm::ball;
    sc.Sight(true, 99);
    ball.set_polar(0.0f, 5.0f, 99);
    ball.set_chinfo(0.1f, 0.0f, 99);
    ball.Prior_update();
    ball.update(99);
    ASSERT_TRUE(ball.Updated_pos());
    ASSERT_TRUE(ball.Updated_vel());
    ball.update_end();
    sc.Cycle(100);
    ball.Prior_update();
    ball.update(100);
    EXPECT_FALSE(ball.Updated_seen());
    EXPECT_FALSE(ball.Updated_pos());
    EXPECT_FALSE(ball.Updated_vel());
}
