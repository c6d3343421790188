#include "decision/goalie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "decision/agent.h"
#include "decision/ballhandle.h"
#include "foundation/clientparam.h"
#include "foundation/smp_func.h"
#include "serverlink/client.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/field.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::Scenario;
using V = TVector<float>;

constexpr float kGoalieEps = 1e-3f;

// A fresh goalie as a cycle of his finds it: the safe-catch line built.
Goalie FreshGoalie()
{
    Goalie g;
    g.safe_catch_line = Line(1.0f, 0.0f, -(ClientParam::safecatch_width - 52.5f));
    return g;
}

// A goalie scene: cycle 100, our team on either side, number 1 playing as
// goalie, the width of a sure catch for the server's defaults, nothing
// enrolled.
class GoalieScene : public testsupport::SideScene {
protected:
    GoalieScene() : sc(100, testsupport::kTestSide, 1, true)
    {
        ClientParam::safecatch_width = Goalie::SafeCatchWidth();
        goalie = FreshGoalie();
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

TEST_P(GoalieScene, BallExactlyAtTheCareLimitsIsFarAndTheGoalieWalksHome)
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
    EXPECT_NEAR(best.priority, Mediator::priority_mapping(AT_POSITION_DEFENSE, 5.0f), kGoalieEps);
    // A step nearer on either count and the ball concerns him.
    sc.Ball({{-12.6f, 18.0f}});
    EXPECT_TRUE(goalie.Ifcare());
}

TEST_P(GoalieScene, DawdleWalksToTheGuardPointAtTheSlowSpeed)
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
    EXPECT_NEAR(best.first, want.first, kGoalieEps);
}

TEST_P(GoalieScene, CatchableBallIsCaughtAtOnceInTheCatchText)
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

// The catch is the cycle's one body command: the mediation after it turns
// the neck alone. A catch held back (the server carries out a late command
// of the last cycle) goes out in no form and starts no catch ban.
// The catch goes out at once, during the decision, as the cycle's only body
// command; not when a late command of the last cycle holds the body, nor when
// the next cycle's sense_body overtook the decision: it would land in that
// cycle, before its own body command. Held back, it starts no catch ban.
TEST_P(GoalieScene, TheCatchIsTheCyclesOnlyBodyCommand)
{
    enum class Case { Sent, Late, Overtaken };
    // Sent first: the fake server learns the player's port from the catch.
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    for (Case c : {Case::Sent, Case::Late, Case::Overtaken}) {
        SCOPED_TRACE(c == Case::Sent ? "sent" : c == Case::Late ? "held back" : "overtaken");
        link.BeginCycle();
        Skill::action.last_catch_time = -100;
        Agent::mediator.ResetBuffer();
        sc.Me({{-48.0f, 0}, {}, 10.0f});
        sc.Ball({V(-48.0f, 0) + Polar2Vector(0.8f * CatchArea(), 40.0f)});
        if (c == Case::Late)
            testsupport::LateTurn(0.0f);
        OpenControlCycle();
        if (c == Case::Overtaken) {
            link.server().send("(sense_body 101 (view_mode high normal))");
            // Bounded: the datagram is on its way through loopback.
            for (int i = 0; i < 1000 && !CycleOvertaken(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(CycleOvertaken());
        }
        EXPECT_EQ(goalie.Smartgoalie(), 1);
        Agent::mediator.SetViewRange();
        Agent::mediator.enroll(1.0f, 120.0f);
        EXPECT_EQ(Agent::mediator.mediation(), c != Case::Overtaken);
        CloseControlCycles();
        if (c == Case::Sent) {
            EXPECT_EQ(link.Next(), std::string("(catch 30.00)") + '\0');
        }
        // The head, straight ahead, turns by the neck's largest angle toward 120.
        if (c != Case::Overtaken) {
            EXPECT_EQ(link.Next(), std::string("(turn_neck 90.00)") + '\0');
        }
        EXPECT_EQ(link.Next(std::chrono::milliseconds(50)), "");
        EXPECT_EQ(Skill::action.last_catch_time, c == Case::Sent ? 100 : -100);
    }
}

TEST_P(GoalieScene, NoCatchFlagKicksTheBallInsteadOfCatching)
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

TEST_P(GoalieScene, FreeBallComingNearerWithoutAOneCycleDashWaits)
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

TEST_P(GoalieScene, NoCatchIsKeptOnlyWhileItsThreeConditionsHold)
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
        Scenario s(100, testsupport::kTestSide, 1, true);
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

TEST_P(GoalieScene, InTheirSetPlayHeNeitherCatchesNorKicks)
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

TEST_P(GoalieScene, PositioningRunAlreadyThereEnrollsNothing)
{
    sc.Me({{-40.0f, 0}});
    sc.Ball({{-10.0f, 0}});
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_FALSE(goalie.GoalieRunto({-40.0f, 0.5f}, 0, false));
    EXPECT_TRUE(log.Contains("Already reach"));
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

TEST_P(GoalieScene, InterceptionRunDashesWithinTheLateralTolerance)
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

TEST_P(GoalieScene, TargetBehindWithTheBallFarAwayTurnsToRunForwards)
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

TEST_P(GoalieScene, PositioningRunDoesNotOvershootItsTarget)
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
    EXPECT_NEAR(best.first, want.first, kGoalieEps);
}

// ---- facing --------------------------------------------------------------

TEST_P(GoalieScene, FacingPointIsTheDefendPointOrTheMoreSensitiveThreat)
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

TEST_P(GoalieScene, NarrowAngleFacesAlongTheGoalLineKeepingTheBallInView)
{
    // Facing 0 at rest, so a turn's effect is its moment. The defend point
    // beside the goal makes the angle narrow; the ball's y picks +-90.
    struct Case {
        const char* what;
        V me, ball;
        float facing;  // the body direction after the turn
    } cases[] = {
        {"ball above, in view at +90", {-50.0f, 0}, {-45.0f, 20.0f}, 90.0f},
        {"ball below, in view at -90", {-50.0f, 0}, {-45.0f, -20.0f}, -90.0f},
        // The ball at -91.5 degrees though its y is above 0: +90 would lose
        // it; of -1.5 and 178.5 (the ball's direction -+ maxneckang) the
        // second lies nearer to 90.
        {"turn limited by the neck", {-50.0f, 20.0f}, {-50.5f, 0.5f}, 178.5f},
    };
    const float neck = static_cast<float>(ServerParam::instance().maxn);
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        sc.Me({c.me, {}, 0.0f});
        sc.Ball({c.ball});
        Skill::action.PreProcess();
        goalie.defend_point = V(-45.0f, 20.0f);
        goalie.defend_count = 1;
        ASSERT_TRUE(goalie.BallInNarrowAngle()) << c.what;
        goalie.AdjustFacings();
        const PrioredCommand best = Best();
        ASSERT_EQ(best.GetCMDType(), CMD_turn) << c.what;
        // At rest a turn's effect is its moment.
        const float after = NormalizeAngle(wm::Self.bodyfacing + best.second, -180.0f);
        EXPECT_NEAR(NormalizeAngle(after - c.facing, -180.0f), 0.0f, 0.6f) << c.what;
        EXPECT_LE(std::fabs(NormalizeAngle(after - wm::ball.global_angle, -180.0f)), neck + 0.6f)
            << c.what;
    }
    goalie.defend_point = V(-30.0f, 5.0f);
    EXPECT_FALSE(goalie.BallInNarrowAngle());
}

// ---- interception --------------------------------------------------------

TEST_P(GoalieScene, StillBallAheadGivesOneCandidate)
{
    sc.Me({{-48.0f, 0}, {}, 0.0f});
    sc.Ball({{-45.0f, 0}});
    ASSERT_TRUE(goalie.GetInterceptionInfo(wm::ball.pos, wm::ball.vel, wm::Self.pos, wm::Self.vel,
                                           wm::Self.bodyfacing));
    ASSERT_EQ(goalie.pit_count, 1);
    EXPECT_NEAR(goalie.pit[0].cy, 3.0f / wm::Self.player_speed_max, kGoalieEps);
    EXPECT_EQ(goalie.pit[0].wt, 0.0f);
}

TEST_P(GoalieScene, CandidateListHoldsSixty)
{
    for (int i = 0; i < 61; ++i) {
        PassiveITInfo p;
        p.cy = static_cast<float>(i);
        goalie.AddPITinfo(p);
    }
    EXPECT_EQ(goalie.pit_count, Goalie::kMaxPit);
    EXPECT_EQ(goalie.pit[Goalie::kMaxPit - 1].cy, 59.0f);
}

TEST_P(GoalieScene, ShotRecognitionRefusesPathsThatMissTheGoal)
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
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log)) << c.what;
        }
    }
    // Without decay even the slow ball rolls on into the goal.
    ServerParam& sp = ServerParam::instance();
    const double saved = sp.bdecay;
    sp.bdecay = 1.0;
    sc.Ball({{-30.0f, 0}, {-0.5f, 0}});
    EXPECT_TRUE(goalie.IsShoot());
    sp.bdecay = saved;
}

// Whether an opponent touches the shot before the goal line: the first
// opponent's cycles count, not those of whoever is first to the ball.
TEST_F(GoalieScene, OpponentBeforeTheGoalLineCountsTheFirstOpponentsCycles)
{
    struct Case {
        const char* what;
        V vel;
        float opponent;  // < 0: no opponent listed
        float mate;      // < 0: no team-mate listed
        bool touches;
    } cases[] = {
        {"an opponent in 3, the shot needs 6", {-2.5f, 0}, 3.0f, -1.0f, true},
        {"an opponent in 20, a team-mate first in 1", {-2.5f, 0}, 20.0f, 1.0f, false},
        {"an opponent in 3, a team-mate first in 1", {-2.5f, 0}, 3.0f, 1.0f, true},
        {"no opponent, a team-mate first in 1", {-2.5f, 0}, -1.0f, 1.0f, false},
        {"the path misses the goal line", {2.5f, 0}, 20.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        Scenario s(100, 'l', 1, true);
        s.Me({{-48.0f, 0}});
        s.Ball({{-40.0f, 0}, c.vel});
        s.Player(14, {{-30.0f, 10.0f}});
        s.Player(5, {{-38.0f, 0}});
        wm::FieldInfo.SetArounds();
        Interception& it = Skill::interception;
        it.num_their_ctrl = 0;
        it.num_my_ctrl = 0;
        if (c.opponent >= 0.0f) {
            wm::GetPlayer(14).interception.cycles = c.opponent;
            it.their_ctrl_list[0] = 14;
            it.num_their_ctrl = 1;
        }
        if (c.mate >= 0.0f) {
            wm::GetPlayer(5).interception.cycles = c.mate;
            it.my_ctrl_list[0] = 5;
            it.num_my_ctrl = 1;
        }
        wm::situation.BallFree = true;
        it.ChooseController();
        EXPECT_EQ(goalie.IfOppkickmore(), c.touches) << c.what;
        it.num_their_ctrl = 0;
        it.num_my_ctrl = 0;
    }
}

// ---- ball motion ---------------------------------------------------------

TEST_P(GoalieScene, BallMotionHelpersHoldWithAndWithoutDecay)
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

// ---- interception, continued ---------------------------------------------

bool Has(const std::vector<std::string>& lines, const std::string& text)
{
    return testsupport::CountLines(lines, text) > 0;
}

PassiveITInfo CandidateGoalie(float cy, V at, float wt = 0.0f, float sp = 1.0f)
{
    PassiveITInfo p;
    p.cy = cy;
    p.at = at;
    p.wt = wt;
    p.sp = sp;
    return p;
}

TEST_P(GoalieScene, OneDashPutsTheBallAtTheDesiredDistance)
{
    // The ball next cycle at R = (0.3, 0.5) in the body frame, dk 0.7: the
    // dash lengths 0.3 - 0.49 = -0.19 and 0.79, the second capped at the
    // largest dash effect; the ball's motion after that picks one.
    const float saved_dk = ClientParam::desired_kickarea;
    ClientParam::desired_kickarea = 0.7f;
    const float m = Skill::action.Max_DashEffect();
    ASSERT_LT(m, 0.79f);
    struct Case {
        const char* what;
        V ball_vel;
        float length;
    } cases[] = {
        {"ball still: the far length, capped", {0, 0}, m},
        {"ball coming back: the short length", {-0.5f, 0}, -0.19f},
    };
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        sc.Me({{-45.0f, 0}, {}, 0.0f});
        // Placed so that its next position is (-44.7, 0.5).
        sc.Ball({V(-44.7f, 0.5f) - c.ball_vel, c.ball_vel});
        DecisionLog log(DecisionLog::Channels::All);
        ASSERT_TRUE(goalie.OneCycleIT()) << c.what;
        EXPECT_TRUE(log.Contains("One cyc IT2")) << c.what;
        const PrioredCommand best = Best();
        ASSERT_EQ(best.GetCMDType(), CMD_dash) << c.what;
        EXPECT_EQ(best.GetActionType(), AT_INTERCEPTION) << c.what;
        EXPECT_NEAR(best.first * Skill::action.Dashrate(), c.length, 2e-3f) << c.what;
    }
    ClientParam::desired_kickarea = saved_dk;
}

TEST_P(GoalieScene, RollingBallGivesCandidatesAlongItsPathAndIsIntercepted)
{
    // A slow ball rolling at the goalie from 8 m: candidates on its path in
    // the order of the ball's cycles, and a run to one of them instead of
    // the defence.
    sc.Me({{-48.0f, 0}, {}, 0.0f});
    sc.Ball({{-40.0f, 0}, {-1.0f, 0}});
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_EQ(goalie.Smartgoalie(), 1);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_GT(goalie.pit_count, 0);
    for (int i = 0; i < goalie.pit_count; ++i) {
        EXPECT_NEAR(goalie.pit[i].at.y, 0.0f, kGoalieEps) << i;
        EXPECT_LE(goalie.pit[i].at.x, -40.0f) << i;
        if (i > 0) {
            EXPECT_GE(goalie.pit[i].cy, goalie.pit[i - 1].cy) << i;
        }
    }
    EXPECT_FLOAT_EQ(goalie.my_it_cycles, goalie.pit[0].cy);
    EXPECT_TRUE(Has(lines, "best ")) << "no run to a candidate";
    EXPECT_FALSE(Has(lines, "Def Shoot"));
    EXPECT_FALSE(Has(lines, "Def Pass"));
    EXPECT_EQ(Best().GetActionType(), AT_INTERCEPTION);
}

TEST_P(GoalieScene, ShotTooFastToReachRunsToTheSafeCatchLine)
{
    // A hard shot along y = 0 with the goalie 18 m off its path: every point
    // he could reach in time lies behind the goal line.
    sc.Me({{-45.0f, 18.0f}, {}, 0.0f});
    sc.Ball({{-40.0f, 0}, {-2.7f, 0}});
    wm::situation.BallFree = true;
    EXPECT_FALSE(goalie.GetInterceptionInfo(wm::ball.pos, wm::ball.vel, wm::Self.pos, wm::Self.vel,
                                            wm::Self.bodyfacing));
    EXPECT_EQ(goalie.pit_count, 0);
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_EQ(goalie.Smartgoalie(), 1);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(Has(lines, "num_PIT 0"));
    EXPECT_TRUE(Has(lines, "IS Shoot so Try"));
    char want[32];
    std::snprintf(want, sizeof want, "target %.1f,0.0", ClientParam::safecatch_width - 52.5f);
    EXPECT_TRUE(Has(lines, want));
    EXPECT_FLOAT_EQ(goalie.my_it_cycles, 0.0f);
    EXPECT_EQ(Best().GetActionType(), AT_INTERCEPTION);
}

TEST_P(GoalieScene, TooSlowForTheBallsPathHasNoCandidateOnIt)
{
    // A goalie with a top speed of 1e-9 m a cycle (the parameter messages make
    // none below PlayerType::kSlowestSpeedMax; the search does not count on
    // it), 5 m off a rolling ball's path: he could be on it only some 3e9
    // cycles later, more than an int holds and far beyond any cycle the
    // search tests. It ends at once, with no candidate on the path.
    sc.Me({{-48.0f, 5.0f}, {}, 0.0f});
    sc.Ball({{-40.0f, 0}, {-1.0f, 0}});
    wm::Self.player_speed_max = 1e-9f;
    EXPECT_FALSE(goalie.GetInterceptionInfo(wm::ball.pos, wm::ball.vel, wm::Self.pos, wm::Self.vel,
                                            wm::Self.bodyfacing));
    EXPECT_EQ(goalie.pit_count, 0);
}

TEST_P(GoalieScene, CandidatesAreDroppedByTheSidesCycles)
{
    // In the penalty area (x >= -36 is its edge) and outside it.
    const V in(-45.0f, 0);
    const V out(-30.0f, 0);
    struct Case {
        const char* what;
        bool opponent_controls;  // else the ball is free, nobody near
        std::vector<PassiveITInfo> pits;
        int kept;
        const char* log;
    } cases[] = {
        // tc = 3 = mc: later than 3, or than 2.7 outside, goes; the first,
        // later than tc - 2, is run to at once.
        {"opponent controls",
         true,
         {CandidateGoalie(2.0f, in), CandidateGoalie(2.5f, in), CandidateGoalie(2.8f, out),
          CandidateGoalie(3.5f, in)},
         2,
         "My cycle 2.0"},
        // No opponent seen (tc 1000), a team-mate first to the free ball in
        // 10 (mc): our side is sure of it, so every candidate outside the
        // area goes from the end.
        {"ball free, a team-mate first to it",
         false,
         {CandidateGoalie(1.0f, in, 1.0f), CandidateGoalie(5.0f, out, 2.0f),
          CandidateGoalie(6.0f, out, 3.0f)},
         1,
         "best 0 My cycle  1.0"},
    };
    for (const Case& c : cases) {
        Scenario s(100, testsupport::kTestSide, 1, true);
        ClientParam::safecatch_width = Goalie::SafeCatchWidth();
        s.Me({{-48.0f, 0}, {}, 0.0f});
        if (c.opponent_controls) {
            s.Ball({{-20.0f, 0}});
            s.Player(14, {{-20.5f, 0}});
            wm::FieldInfo.SetArounds();
            wm::situation.BallFree = false;
            wm::situation.BallController = 14;
        } else {
            s.Ball({{-20.0f, 0}, {-0.5f, 0}});
            s.Player(5, {{-22.0f, 0}});
            wm::FieldInfo.SetArounds();
            wm::GetPlayer(5).interception.cycles = 10.0f;
            Skill::interception.my_ctrl_list[0] = 5;
            Skill::interception.num_my_ctrl = 1;
        }
        Agent::mediator.ResetBuffer();
        goalie = FreshGoalie();
        for (const PassiveITInfo& p : c.pits)
            goalie.AddPITinfo(p);
        DecisionLog log(DecisionLog::Channels::All);
        EXPECT_TRUE(goalie.GoalieIntercept()) << c.what;
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(goalie.pit_count, c.kept) << c.what;
        EXPECT_TRUE(Has(lines, c.log)) << c.what;
        EXPECT_TRUE(Has(lines, c.opponent_controls ? "Their cycles 3.0" : "Their cycles 1000.0"))
            << c.what;
        EXPECT_EQ(Best().GetActionType(), AT_INTERCEPTION) << c.what;
        Skill::interception.num_my_ctrl = 0;
    }
}

TEST_P(GoalieScene, BestCandidateHasTimeToSpareAndRunsForwards)
{
    const V in(-45.0f, 0);
    struct Case {
        const char* what;
        std::vector<PassiveITInfo> pits;
        const char* log;
    } cases[] = {
        {"the first with time to spare, forwards",
         {CandidateGoalie(1.0f, in, 0.0f), CandidateGoalie(2.0f, in, 1.0f, -1.0f),
          CandidateGoalie(3.0f, in, 2.0f)},
         "best 2 My cycle  3.0"},
        {"only backwards with time to spare",
         {CandidateGoalie(1.0f, in, 0.0f), CandidateGoalie(2.0f, in, 1.0f, -1.0f)},
         "best 1 My cycle  2.0"},
        {"none with time to spare: the first",
         {CandidateGoalie(1.0f, in, 0.0f), CandidateGoalie(2.0f, in, 0.5f)},
         "best 0 My cycle  1.0"},
        // Behind the safe-catch line does not count.
        {"spare only behind the safe-catch line",
         {CandidateGoalie(1.0f, in, 0.0f), CandidateGoalie(2.0f, {-51.5f, 0}, 2.0f)},
         "best 0 My cycle  1.0"},
    };
    for (const Case& c : cases) {
        sc.Me({{-48.0f, 0}, {}, 0.0f});
        sc.Ball({{-20.0f, 0}, {-0.5f, 0}});
        Agent::mediator.ResetBuffer();
        goalie.pit_count = 0;
        for (const PassiveITInfo& p : c.pits)
            goalie.AddPITinfo(p);
        DecisionLog log(DecisionLog::Channels::All);
        EXPECT_TRUE(goalie.GoalieIntercept()) << c.what;
        EXPECT_TRUE(log.Contains(c.log)) << c.what;
    }
}

// ---- shot defence --------------------------------------------------------

// A defensive sensitivity of -1.25 x / 52.5: about 1 near the own goal,
// 0 at the centre line.
void DangerNearOwnGoal(const testsupport::TempDir& dir)
{
    ASSERT_TRUE(wm::FieldInfo.RestoreDefensiveNet(
        dir.write("def", testsupport::LinearNetText({{-1.0, 0.0}}, {0.1})).c_str()));
}

// The ball held by opponent 14 at the ball: the defend point is the ball.
void OpponentOnTheBall(Scenario& s, const V& ball)
{
    s.Ball({ball});
    s.Player(14, {ball + V(0.4f, 0)});
    wm::FieldInfo.SetArounds();
    wm::situation.BallFree = false;
    wm::situation.BallController = 14;
}

TEST_P(GoalieScene, DefendPointAndRay)
{
    struct Case {
        const char* what;
        V ball;
        const char* log;
        float ray;
    } cases[] = {
        {"in front of the goal: along -x", {-30.0f, 0}, "Defend Ray (-30.0 0.0)", 180.0f},
        {"behind the goal line: x raised to it", {-53.5f, 3.0f}, "Defend Ray (-52.5 3.0)", 0.0f},
    };
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        sc.Me({{-48.0f, 0}});
        OpponentOnTheBall(sc, c.ball);
        DecisionLog log(DecisionLog::Channels::All);
        goalie.DefendMove();
        EXPECT_TRUE(log.Contains(c.log)) << c.what;
        EXPECT_EQ(goalie.defend_count, 1) << c.what;
        EXPECT_FLOAT_EQ(goalie.defend_point.x, std::max(c.ball.x, -52.5f)) << c.what;
        EXPECT_FLOAT_EQ(goalie.defend[0].threat.x, goalie.defend_point.x) << c.what;
        if (c.ball.x > -52.5f) {
            EXPECT_NEAR(NormalizeAngle(goalie.defend_ray.Dir() - c.ray, -180.0f), 0.0f, kGoalieEps);
        }
    }
}

TEST_P(GoalieScene, GothroughSpeedOfAShotTheGoalieCovers)
{
    sc.Me({{-48.0f, 0}});
    sc.Ball({{-30.0f, 0}});
    const Line goal(1.0f, 0.0f, 52.5f);
    const float bmax = static_cast<float>(ServerParam::instance().bspeed_max);
    // On the ray, and within the sure-catch width of it.
    for (const V& g : {V(-45.0f, 0), V(-45.0f, 1.4f)})
        EXPECT_FLOAT_EQ(goalie.GetGothroughSpeed(Ray(V(-40.0f, 0), 180.0f), g, goal), bmax + 0.3f);
    // Far to the side, a slow ball gets past him.
    EXPECT_LT(goalie.GetGothroughSpeed(Ray(V(-40.0f, 0), 180.0f), V(-50.0f, 15.0f), goal), bmax);
}

TEST_P(GoalieScene, ShotDefenceOrPassDefenceByThePostShots)
{
    struct Case {
        const char* what;
        V me, ball;
        const char* log;
    } cases[] = {
        // Both post shots pass within his reach.
        {"right in front of the ball", {-38.0f, 0}, {-36.0f, 0}, "Def Pass"},
        {"beside the far post", {-52.0f, 6.0f}, {-36.0f, 0}, "Def Shoot"},
    };
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        sc.Me({c.me, {}, 180.0f});
        OpponentOnTheBall(sc, c.ball);
        EXPECT_EQ(goalie.CheckShootSpeed(c.ball, c.me), std::string(c.log) == "Def Pass") << c.what;
        DecisionLog log(DecisionLog::Channels::All);
        goalie.DefendMove();
        EXPECT_TRUE(log.Contains(c.log)) << c.what;
        EXPECT_GT(Agent::mediator.NumCommands(), 0) << c.what;
    }
}

TEST_P(GoalieScene, ShotDefenceIsSafeWithTimeToSpareElseStrives)
{
    struct Case {
        const char* what;
        float their_cycles;  // the attacker's cycles to the free ball
        const char* log;
    } cases[] = {
        {"attacker 20 cycles away", 20.0f, "Safe Def"},
        {"attacker on the ball", 0.0f, "strive Def"},
    };
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        sc.Me({{-50.0f, 10.0f}, {}, 0.0f});
        sc.Ball({{-40.0f, 0}});
        sc.Player(14, {{-20.0f, 0}});
        wm::FieldInfo.SetArounds();
        wm::situation.BallFree = true;
        wm::situation.MostPromisingController = 14;
        wm::situation.MostPromisingPoint = V(-40.0f, 0);
        wm::situation.MostPromisingCycles = c.their_cycles;
        DecisionLog log(DecisionLog::Channels::All);
        goalie.DefendMove();
        const std::vector<std::string> lines = log.Lines();
        EXPECT_TRUE(Has(lines, "Def Shoot")) << c.what;
        EXPECT_TRUE(Has(lines, c.log)) << c.what;
        EXPECT_FLOAT_EQ(goalie.defend[0].tolerance, c.their_cycles) << c.what;
        EXPECT_EQ(Best().GetActionType(), AT_POSITION_DEFENSE) << c.what;
    }
}

TEST_P(GoalieScene, OutDashUnlessATeamMateCanIntervene)
{
    // Attacker 14 reaches the free ball at (-38, 0) now (0 cycles), coming
    // from -x: the point 2 beyond is (-36, 0) and the radius (0 + 2) / 0.8
    // + 1 = 3.5. The goalie stands on the defend ray.
    struct Case {
        const char* what;
        V mate;
        bool dashes;
    } cases[] = {
        {"team-mate inside the radius", {-36.0f, 3.4f}, false},
        {"team-mate just outside it", {-36.0f, 3.6f}, true},
        {"team-mate far away", {-20.0f, 20.0f}, true},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        Scenario s(100, testsupport::kTestSide, 1, true);
        ClientParam::safecatch_width = Goalie::SafeCatchWidth();
        DangerNearOwnGoal(dir);
        s.Me({{-48.0f, 0}, {}, 90.0f});
        s.Ball({{-38.0f, 0}});
        s.Player(14, {{-38.5f, 0}});
        s.Player(5, {c.mate});
        wm::FieldInfo.SetArounds();
        wm::situation.BallFree = true;
        wm::situation.MostPromisingController = 14;
        wm::situation.MostPromisingPoint = V(-38.0f, 0);
        wm::situation.MostPromisingCycles = 0.0f;
        ASSERT_GE(wm::FieldInfo.GetDefensiveSensitivity({-41.5f, 0}), 0.92f);
        Agent::mediator.ResetBuffer();
        goalie = FreshGoalie();
        DecisionLog log(DecisionLog::Channels::All);
        goalie.DefendMove();
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(Has(lines, "OUT Dashing"), c.dashes) << c.what;
        EXPECT_EQ(Has(lines, "Def Shoot") || Has(lines, "Def Pass"), !c.dashes) << c.what;
        if (c.dashes) {
            // Two thirds of the way to the goalie, on the ray: (-44.7, 0).
            EXPECT_TRUE(Has(lines, "target -44.7,")) << c.what;
        }
    }
}

// ---- pass defence --------------------------------------------------------

// The defence's state after its first steps for a threat at p.
void Threat(Goalie& g, const V& p, float tolerance)
{
    g.defend_point = p;
    g.near_post = p.y < 0.0f ? V(-52.5f, -7.01f) : V(-52.5f, 7.01f);
    g.defend[0] = DefendInfo();
    g.defend[0].threat = p;
    g.defend[0].tolerance = tolerance;
    g.defend_count = 1;
    g.defend_ray.SetValues(
        p, MidAngle2((V(-52.5f, 7.01f) - p).Angle(), (V(-52.5f, -7.01f) - p).Angle()));
}

float ClampWidth()
{
    return (static_cast<float>(ServerParam::instance().bspeed_max) + 14.02f) / 2.0f;
}

TEST_P(GoalieScene, MainGuardOfThePassDefence)
{
    struct Case {
        const char* what;
        V p;
        bool narrow;
        float y;  // the guard's y; 0: not checked
    } cases[] = {
        {"beside the goal: narrow", {-45.0f, 20.0f}, true, 0.0f},
        {"wide angle", {-38.0f, 25.0f}, false, 0.0f},
        // The ray enters the goal-area box at (-48, 8.87): beyond the clamp.
        {"wide angle, guard clamped", {-45.0f, 13.0f}, false, ClampWidth()},
    };
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        sc.Me({{-50.0f, 0}, {}, 0.0f});
        OpponentOnTheBall(sc, c.p);
        Threat(goalie, c.p, 10.0f);
        ASSERT_EQ(goalie.BallInNarrowAngle(), c.narrow) << c.what;
        DecisionLog log(DecisionLog::Channels::All);
        EXPECT_TRUE(goalie.DefendPass()) << c.what;
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(Has(lines, "narrow ang new tol"), c.narrow) << c.what;
        EXPECT_TRUE(Has(lines, "Basic Def at")) << c.what;
        const V guard = goalie.defend[0].guard;
        EXPECT_LE(std::fabs(guard.y), ClampWidth() + kGoalieEps) << c.what;
        EXPECT_GE(guard.x, -52.5f) << c.what;
        if (c.narrow) {
            EXPECT_LE(guard.dist(goalie.near_post), 6.5f + kGoalieEps) << c.what;
        }
        if (c.y != 0.0f) {
            EXPECT_NEAR(guard.y, c.y, kGoalieEps) << c.what;
            EXPECT_NEAR(guard.x, -48.0f, 0.01f) << c.what;
        }
        EXPECT_EQ(goalie.defend_count, 1) << c.what;
    }
}

TEST_P(GoalieScene, PassDefenceWithoutTimeEnrollsNothing)
{
    // The fastest shot from (-40, 20) reaches the near post in about 7
    // cycles, as the goalie at the centre does: nothing to spare.
    sc.Me({{-50.0f, 0}, {}, 0.0f});
    OpponentOnTheBall(sc, {-40.0f, 20.0f});
    Threat(goalie, {-40.0f, 20.0f}, 0.0f);
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_FALSE(goalie.DefendPass());
    EXPECT_TRUE(log.Contains("No Time For pass def"));
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

TEST_P(GoalieScene, FurtherThreatsOfThePassDefence)
{
    // Opponents 15 to 20 beyond the box, listed by number; each one's
    // sensitivity is set for the cycle.
    struct Case {
        const char* what;
        std::vector<float> sens;  // of 15, 16, ...
        int count;
    } cases[] = {
        {"a first of 0.5 ends the scan", {0.5f, 0.95f}, 1},
        {"a dangerous one is added", {0.95f, 0.5f}, 2},
        {"at most five entries", {0.95f, 0.95f, 0.95f, 0.95f, 0.95f, 0.95f}, 5},
    };
    for (const Case& c : cases) {
        Scenario s(100, testsupport::kTestSide, 1, true);
        ClientParam::safecatch_width = Goalie::SafeCatchWidth();
        s.Me({{-50.0f, 0}, {}, 0.0f});
        s.Ball({{-30.0f, 0}});
        s.Player(14, {{-29.6f, 0}});
        for (std::size_t k = 0; k < c.sens.size(); ++k)
            s.Player(15 + static_cast<int>(k), {{-25.0f, -15.0f + 6.0f * k}});
        wm::FieldInfo.SetArounds();
        for (std::size_t k = 0; k < c.sens.size(); ++k)
            wm::GetPlayer(15 + static_cast<int>(k)).defsensitivity.Setdata(c.sens[k], 100);
        wm::GetPlayer(14).defsensitivity.Setdata(0.95f, 100);
        wm::situation.BallFree = false;
        wm::situation.BallController = 14;
        Agent::mediator.ResetBuffer();
        goalie = FreshGoalie();
        Threat(goalie, {-30.0f, 0}, 10.0f);
        DecisionLog log(DecisionLog::Channels::All);
        goalie.DefendPass();
        EXPECT_EQ(goalie.defend_count, c.count) << c.what;
        EXPECT_EQ(log.Count("Def # "), c.count - 1) << c.what;
    }
}

TEST_P(GoalieScene, ThreatsTooFarFromTheMainGuardLeaveIt)
{
    // One further threat, outside the penalty area, whose guard lies beyond
    // what the two tolerances allow: the goalie runs to the main guard.
    sc.Me({{-50.0f, 0}, {}, 0.0f});
    OpponentOnTheBall(sc, {-36.0f, 0});
    sc.Player(15, {{-42.0f, 11.0f}});
    wm::FieldInfo.SetArounds();
    wm::GetPlayer(14).defsensitivity.Setdata(0.95f, 100);
    wm::GetPlayer(15).defsensitivity.Setdata(0.95f, 100);
    Threat(goalie, {-36.0f, 0}, 1.0f);
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_TRUE(goalie.DefendPass());
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(goalie.defend_count, 2);
    const DefendInfo& main = goalie.defend[0];
    const DefendInfo& other = goalie.defend[1];
    ASSERT_GE(other.guard.dist(main.guard),
              wm::Self.player_speed_max * (other.tolerance + main.tolerance));
    char want[32];
    std::snprintf(want, sizeof want, "target %.1f,%.1f", main.guard.x, main.guard.y);
    EXPECT_TRUE(Has(lines, want));
}

RC_ON_BOTH_SIDES(GoalieScene);

}  // namespace
