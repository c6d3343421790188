#include "decision/goalie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/smp_func.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::Scenario;
using V = TVector<float>;

constexpr float kEps = 1e-3f;

// A goalie scene: cycle 100, left side, number 1 playing as goalie, the
// width of a sure catch for the server's defaults, nothing enrolled.
class GoalieScene : public ::testing::Test {
protected:
    GoalieScene() : sc(100, 'l', 1, true)
    {
        ClientParam::safecatch_width = Goalie::SafeCatchWidth();
        goalie = Goalie();
        Agent::mediator.ResetBuffer();
    }
    ~GoalieScene() override { ClientParam::safecatch_width = saved_width; }

    static PrioredCommand Best()
    {
        PrioredCommand best;
        Agent::mediator.Getbestaction(best);
        return best;
    }

    float saved_width = ClientParam::safecatch_width;
    Scenario sc;
    Goalie goalie;
};

float CatchArea()
{
    return static_cast<float>(ServerParam::instance().catch_area_l);
}

// ---- the cascade ---------------------------------------------------------

TEST_F(GoalieScene, BallExactlyAtTheCareLimitsIsFarAndTheGoalieWalksHome)
{
    // x = -12.5 exactly, 30 away exactly (24, 18): neither strict test holds.
    sc.Me({{-36.5f, 0}});
    sc.Ball({{-12.5f, 18.0f}});
    ASSERT_FLOAT_EQ(wm::ball.distance, 30.0f);
    EXPECT_FALSE(goalie.Ifcare());
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_EQ(goalie.Smartgoalie(), 1);
    EXPECT_TRUE(log.Contains("Ball far away"));
    ASSERT_EQ(Agent::mediator.NumCommands(), 1);
    const PrioredCommand best = Best();
    EXPECT_EQ(best.GetActionType(), AT_POSITION_DEFENSE);
    EXPECT_NEAR(best.priority, Mediator::priority_mapping(AT_POSITION_DEFENSE, 5.0f), kEps);
    // A step nearer on either count and the ball concerns him.
    sc.Ball({{-12.6f, 18.0f}});
    EXPECT_TRUE(goalie.Ifcare());
}

TEST_F(GoalieScene, DawdleWalksToTheGuardPointAtTheSlowSpeed)
{
    // Facing the guard point: a dash of the walking speed, the overshoot
    // limit far away.
    sc.Me({{-30.0f, 0}, {}, 180.0f});
    sc.Ball({{20.0f, 0}});
    DecisionLog log(DecisionLog::Channels::All);
    goalie.Dawdle();
    EXPECT_TRUE(log.Contains("target -42.5,0.0"));
    Command want;
    Agent::motion.run(ClientParam::setplay_speed, want);
    const PrioredCommand best = Best();
    ASSERT_EQ(best.GetCMDType(), CMD_dash);
    EXPECT_NEAR(best.first, want.first, kEps);
}

TEST_F(GoalieScene, CatchableBallIsCaughtAtOnceInTheCatchText)
{
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    Skill::action.PreProcess();
    // 0.8 catch areas away, 30 degrees left of a body facing 10.
    sc.Me({{-48.0f, 0}, {}, 10.0f});
    sc.Ball({V(-48.0f, 0) + Polar2Vector(0.8f * CatchArea(), 40.0f)});
    ASSERT_TRUE(wm::ball.catchable());
    EXPECT_EQ(goalie.Smartgoalie(), 1);
    EXPECT_EQ(link.Next(), std::string("(catch 30.00)") + '\0');
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
    EXPECT_TRUE(Agent::mediator.IsViewWidthSet());
}

TEST_F(GoalieScene, NoCatchFlagKicksTheBallInsteadOfCatching)
{
    sc.Me({{-48.0f, 0}});
    sc.Ball({{-47.3f, 0}});
    wm::ball.kickable_flag = true;
    goalie.no_catch = true;
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_EQ(goalie.Smartgoalie(), 1);
    EXPECT_TRUE(log.Contains("Should not catch"));
    EXPECT_TRUE(goalie.no_catch);  // kickable and no opponent near: kept
    EXPECT_EQ(Best().GetCMDType(), CMD_kick);
}

TEST_F(GoalieScene, FreeBallComingNearerWithoutAOneCycleDashWaits)
{
    // Facing out of the area at its edge: a full dash leaves it, so the
    // reach next cycle is the kickable area; the ball 1.9 behind, rolling
    // slowly toward him, stays beyond it.
    sc.Me({{-36.2f, 0}, {}, 0.0f});
    sc.Ball({{-38.1f, 0}, {0.05f, 0}});
    ASSERT_TRUE(wm::ball.catchable());
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_EQ(goalie.Smartgoalie(), 0);
    EXPECT_TRUE(log.Contains("wait but no interception!"));
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

TEST_F(GoalieScene, NoCatchIsKeptOnlyWhileItsThreeConditionsHold)
{
    struct Case {
        const char* what;
        V ball, vel;
        bool kickable;
        bool opponent_near;
        bool kept;
    } cases[] = {
        {"kickable, alone", {-47.3f, 0}, {}, true, false, true},
        {"rolling away fast enough", {-47.0f, 0}, {1.1f, 0}, false, false, true},
        {"rolling away too slowly", {-47.0f, 0}, {1.0f, 0}, false, false, false},
        {"rolling toward the goal", {-47.0f, 0}, {-1.5f, 0}, false, false, false},
        {"beyond the catch area", {-45.5f, 0}, {}, true, false, false},
        {"an opponent within 7", {-47.3f, 0}, {}, true, true, false},
    };
    for (const Case& c : cases) {
        Scenario s(100, 'l', 1, true);
        s.Me({{-48.0f, 0}});
        s.Ball({c.ball, c.vel});
        if (c.opponent_near)
            s.Player(14, {{-42.0f, 0}});
        wm::FieldInfo.SetArounds();
        wm::ball.kickable_flag = c.kickable;
        Agent::mediator.ResetBuffer();
        goalie.no_catch = true;
        goalie.Smartgoalie();
        EXPECT_EQ(goalie.no_catch, c.kept) << c.what;
    }
}

TEST_F(GoalieScene, InTheirSetPlayHeNeitherCatchesNorKicks)
{
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    sc.Me({{-48.0f, 0}});
    sc.Ball({{-47.3f, 0}});
    wm::ball.kickable_flag = true;
    goalie.no_catch = true;
    EXPECT_EQ(goalie.GoalieDefense(), 1);
    EXPECT_FALSE(goalie.no_catch);
    EXPECT_EQ(link.Next(std::chrono::milliseconds(50)), "");
    for (int i = 0; i < Agent::mediator.NumCommands(); ++i) {
        const PrioredCommand best = Best();
        EXPECT_NE(best.GetCMDType(), CMD_kick);
        EXPECT_NE(best.GetActionType(), AT_INTERCEPTION);
    }
}

// ---- run-to --------------------------------------------------------------

TEST_F(GoalieScene, PositioningRunAlreadyThereEnrollsNothing)
{
    sc.Me({{-40.0f, 0}});
    sc.Ball({{-10.0f, 0}});
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_FALSE(goalie.GoalieRunto({-40.0f, 0.5f}, 0, false));
    EXPECT_TRUE(log.Contains("Already reach"));
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

TEST_F(GoalieScene, InterceptionRunDashesWithinTheLateralTolerance)
{
    struct Case {
        const char* what;
        int mode;
        bool safe;
        float width;  // the sure-catch width in force
        CMDType cmd;
    } cases[] = {
        // 10 sin 8 = 1.39: within the catch area 2.0, not within 0.95.
        {"catch run", 1, false, 1.476f, CMD_dash},
        {"kick run", 2, false, 1.476f, CMD_turn},
        {"safe catch run", 1, true, 1.476f, CMD_dash},
        // A landed width of 0 (the root negative) tolerates nothing.
        {"safe catch run, width 0", 1, true, 0.0f, CMD_turn},
    };
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        ClientParam::safecatch_width = c.width;
        sc.Me({{-45.0f, 0}, {}, 0.0f});
        sc.Ball({{-30.0f, 0}});
        EXPECT_TRUE(goalie.GoalieRunto(V(-45.0f, 0) + Polar2Vector(10.0f, 8.0f), c.mode, c.safe))
            << c.what;
        const PrioredCommand best = Best();
        EXPECT_EQ(best.GetCMDType(), c.cmd) << c.what;
        EXPECT_EQ(best.GetActionType(), AT_INTERCEPTION) << c.what;
    }
}

TEST_F(GoalieScene, TargetBehindWithTheBallFarAwayTurnsToRunForwards)
{
    sc.Me({{-20.0f, 0}, {}, 0.0f});
    sc.Ball({{30.0f, 0}});
    wm::situation.MostPromisingPoint = V(30.0f, 0);
    wm::situation.MostPromisingCycles = 100.0f;
    wm::situation.MostPromisingController = 14;
    EXPECT_TRUE(goalie.GoalieRunto({-30.0f, 0}, 0, false));
    const PrioredCommand best = Best();
    ASSERT_EQ(best.GetCMDType(), CMD_turn);
    EXPECT_EQ(best.GetActionType(), AT_POSITION_DEFENSE);
}

TEST_F(GoalieScene, PositioningRunDoesNotOvershootItsTarget)
{
    sc.Me({{-40.0f, 0}, {}, 0.0f});
    sc.Ball({{-22.0f, 0}});
    wm::situation.MostPromisingPoint = V(30.0f, 0);
    wm::situation.MostPromisingCycles = 100.0f;
    EXPECT_TRUE(goalie.GoalieRunto({-38.5f, 0}, 0, 1.0f, false));
    Command want;
    Agent::motion.run((1.0f - wm::Self.player_decay) * 1.5f, want);
    const PrioredCommand best = Best();
    ASSERT_EQ(best.GetCMDType(), CMD_dash);
    EXPECT_NEAR(best.first, want.first, kEps);
}

// ---- facing --------------------------------------------------------------

TEST_F(GoalieScene, FacingPointIsTheDefendPointOrTheMoreSensitiveThreat)
{
    sc.Me({{-48.0f, 0}});
    sc.Ball({{-30.0f, 0}});
    goalie.defend_point = V(-30.0f, 0);
    goalie.defend[1].threat = V(-35.0f, 10.0f);
    goalie.defend_count = 1;
    DecisionLog log(DecisionLog::Channels::All);
    goalie.AdjustFacings();
    EXPECT_TRUE(log.Contains("advise -30.0,0.0"));
    goalie.defend_count = 2;
    const float s0 = wm::FieldInfo.GetDefensiveSensitivity(goalie.defend_point);
    const float s1 = wm::FieldInfo.GetDefensiveSensitivity(goalie.defend[1].threat);
    goalie.AdjustFacings();
    // The second on a tie.
    EXPECT_TRUE(log.Contains(s1 >= s0 ? "advise -35.0,10.0" : "advise -30.0,0.0"));
}

TEST_F(GoalieScene, NarrowAngleFacesAlongTheGoalLineKeepingTheBallInView)
{
    struct Case {
        const char* what;
        V ball;
    } cases[] = {
        {"ball above", {-45.0f, 20.0f}},
    };
    const float neck = static_cast<float>(ServerParam::instance().maxn);
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        sc.Me({{-50.0f, 0}, {}, 0.0f});
        sc.Ball({c.ball});
        goalie.defend_point = V(-45.0f, 20.0f);
        goalie.defend_count = 1;
        ASSERT_TRUE(goalie.BallInNarrowAngle()) << c.what;
        goalie.AdjustFacings();
        const PrioredCommand best = Best();
        ASSERT_EQ(best.GetCMDType(), CMD_turn) << c.what;
        const float after = wm::Self.bodyfacing + best.first;  // at rest: effect = moment
        EXPECT_LE(std::fabs(NormalizeAngle(after - wm::ball.global_angle, -180.0f)), neck + 0.5f)
            << c.what;
    }
    goalie.defend_point = V(-30.0f, 5.0f);
    EXPECT_FALSE(goalie.BallInNarrowAngle());
}

// ---- interception --------------------------------------------------------

TEST_F(GoalieScene, StillBallAheadGivesOneCandidate)
{
    sc.Me({{-48.0f, 0}, {}, 0.0f});
    sc.Ball({{-45.0f, 0}});
    ASSERT_TRUE(goalie.GetInterceptionInfo(wm::ball.pos, wm::ball.vel, wm::Self.pos, wm::Self.vel,
                                           wm::Self.bodyfacing));
    ASSERT_EQ(goalie.pit_count, 1);
    EXPECT_NEAR(goalie.pit[0].cy, 3.0f / wm::Self.player_speed_max, kEps);
    EXPECT_EQ(goalie.pit[0].wt, 0.0f);
}

TEST_F(GoalieScene, CandidateListHoldsSixty)
{
    for (int i = 0; i < 61; ++i) {
        PassiveITInfo p;
        p.cy = static_cast<float>(i);
        goalie.AddPITinfo(p);
    }
    EXPECT_EQ(goalie.pit_count, Goalie::kMaxPit);
    EXPECT_EQ(goalie.pit[Goalie::kMaxPit - 1].cy, 59.0f);
}

TEST_F(GoalieScene, ShotRecognitionRefusesPathsThatMissTheGoal)
{
    struct Case {
        const char* what;
        V ball, vel;
        const char* log;
        bool shot;
    } cases[] = {
        {"behind the goal line", {-53.0f, 0}, {-1.0f, 0}, "No inters", false},
        {"wide of the goal", {-40.0f, 0}, {-2.0f, 2.0f}, "OUT  -52.5 12.5", false},
        {"on target, hard", {-40.0f, 0}, {-2.5f, 0}, nullptr, true},
        {"on target, too slow", {-30.0f, 0}, {-0.5f, 0}, nullptr, false},
    };
    for (const Case& c : cases) {
        sc.Me({{-48.0f, 0}});
        sc.Ball({c.ball, c.vel});
        wm::situation.BallFree = true;
        DecisionLog log(DecisionLog::Channels::All);
        goalie.safe_catch_line = Line(1.0f, 0.0f, -(ClientParam::safecatch_width - 52.5f));
        EXPECT_EQ(goalie.IsShoot(), c.shot) << c.what;
        if (c.log)
            EXPECT_TRUE(log.Contains(c.log)) << c.what;
    }
}

// ---- ball motion ---------------------------------------------------------

TEST_F(GoalieScene, BallMotionHelpersHoldWithAndWithoutDecay)
{
    ServerParam& sp = ServerParam::instance();
    const double saved = sp.bdecay;
    sp.bdecay = 0.94;
    // 2.0 decaying by 0.94: 2 + 1.88 = 3.88 after two cycles.
    EXPECT_NEAR(Goalie::ballrollingtime(2.0f, 3.88f), 2.0f, 1e-3f);
    EXPECT_NEAR(Goalie::ballspeedrequired(3.88f, 2.0f), 2.0f, 1e-3f);
    EXPECT_EQ(Goalie::ballrollingtime(0.1f, 1.0f), 1000.0f);
    EXPECT_EQ(Goalie::ballrollingtime(1.0f, 17.0f), 1000.0f);  // beyond 1 / 0.06
    V pos(0, 0), vel(2.0f, 0);
    Goalie::proceedball(pos, vel, 2);
    EXPECT_NEAR(pos.x, 3.88f, 1e-4f);
    EXPECT_NEAR(vel.x, 2.0f * 0.94f * 0.94f, 1e-4f);
    // No decay: the ball rolls on for ever, evenly.
    sp.bdecay = 1.0;
    EXPECT_NEAR(Goalie::ballrollingtime(2.0f, 100.0f), 50.0f, 1e-3f);
    EXPECT_NEAR(Goalie::ballspeedrequired(100.0f, 50.0f), 2.0f, 1e-3f);
    sp.bdecay = saved;
}

TEST(GoalieSafeCatchWidth, IsTheRootOrZeroWhenItWouldBeNegative)
{
    ServerParam& sp = ServerParam::instance();
    const double cal = sp.catch_area_l;
    const double bmax = sp.bspeed_max;
    sp.catch_area_l = 2.0;
    sp.bspeed_max = 2.7;
    EXPECT_NEAR(Goalie::SafeCatchWidth(), std::sqrt(4.0f - 1.35f * 1.35f), 1e-4f);
    sp.catch_area_l = 1.2;
    EXPECT_EQ(Goalie::SafeCatchWidth(), 0.0f);
    sp.catch_area_l = cal;
    sp.bspeed_max = bmax;
}

}  // namespace
