// Whether this player goes for the ball, its own plan and the schemes that
// force the interception, on scenario-builder worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/interception.h"
#include "skills/it_scheme_lib.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;
using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;

// Absolute tolerance for the float checks on command priority and plan angles in this file.
constexpr float kInterceptionGoingTol = 1e-3f;

// Every test works on the one shared Skill::interception object, so settings such as
// their_min_cycles and smartit carry over between tests unless a test sets them again.
Interception& IT()
{
    return Skill::interception;
}

// True when CountLines finds at least one line for text; how a line matches is up to CountLines.
bool Has(const std::vector<std::string>& lines, const std::string& text)
{
    return testsupport::CountLines(lines, text) > 0;
}

// Parametrized fixture: RC_ON_BOTH_SIDES at the end instantiates it, so each TEST_P runs once per
// parameter that macro supplies, while the derived fixtures below use TEST_F.
class Going : public testsupport::SideScene {
protected:
    void SetUp() override
    {
        // The speed tables are built before any motion is computed.
        GT_speed_utils::Initialize();
        // Emptied so a command enrolled by an earlier test cannot come back from Best.
        Agent::mediator.ResetBuffer();
        // 0.2 + gap/10 + 1.5 x least/10.
        const std::string path =
            dir_.write("CBweight", testsupport::LinearNetText({{1.0, 1.5}}, {0.2}));
        // The CB net is loaded from a freshly written file; if it fails to load, the test stops
        // here instead of running with whatever weights were loaded before.
        ASSERT_TRUE(IT().CB.Restore(path.c_str()));
    }
    // Cleared again so this test's enrolled commands do not reach the next test.
    void TearDown() override { Agent::mediator.ResetBuffer(); }

    // Me at the origin facing +x, the ball rolling toward me from (8, 0).
    void World()
    {
        sc_.Me(SelfState({0, 0}, {0, 0}, 0.0f));
        sc_.Ball({{8, 0}, {-1.0f, 0}});
        sc_.Sight(true, sc_.Now());
    }
    void Update()
    {
        // Runs before the interception info is computed; call Update after each scenario change
        // and before overwriting any interception fields, since it recomputes them.
        wm::FieldInfo.SetArounds();
        IT().SetInterceptionInfo(true);
    }
    PrioredCommand Best() const
    {
        PrioredCommand best;
        // When nothing was enrolled, the result stays default, with CMD_none, as
        // NeverReachedOrUncertainBall checks.
        Agent::mediator.Getbestaction(best);
        return best;
    }

    Scenario sc_;
    testsupport::TempDir dir_;
};

TEST_P(Going, GoesAndEnrollsTheFirstCommand)
{
    World();
    Update();
    // 1000 is the cycle count for a ball that is never reached, so this makes sure there is a real
    // plan.
    ASSERT_LT(wm::Self.interception.cycles, 1000.0f);
    EXPECT_TRUE(IT().SmartInterception());
    const PrioredCommand best = Best();
    EXPECT_EQ(best.GetActionType(), AT_INTERCEPTION);
    EXPECT_NEAR(best.priority, 1.2f, kInterceptionGoingTol);
    Command expected;
    // The expected command is rebuilt from the same plan, so the enrolled command must be this
    // plan's first command.
    IT().intercept(wm::Self.interception, expected);
    EXPECT_EQ(best.GetCMDType(), expected.GetCMDType());
    EXPECT_FLOAT_EQ(best.GetPower(), expected.GetPower());
    EXPECT_NE(best.GetCMDType(), CMD_none);
}

// The enrolled command leaves through the command layer.
TEST_P(Going, OnTheWire)
{
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    link.BeginCycle();
    sc_.Me(SelfState({0, 0}, {0, 0}, 0.0f));
    sc_.Ball({{3, 0.2f}, {-0.6f, 0}});
    Update();
    ASSERT_TRUE(IT().SmartInterception());
    const PrioredCommand best = Best();
    ASSERT_EQ(best.GetCMDType(), CMD_dash);
    // Sends the command through the action layer to the link.
    Skill::action.execute(best);
    char text[64];
    // The power is clamped to [-100, 100] and printed with two decimals, e.g. 130 would go out as
    // "(dash 100.00)"; the message on the link ends in a NUL byte.
    std::snprintf(text, sizeof text, "(dash %.2f)",
                  std::min(std::max(best.GetPower(), -100.0f), 100.0f));
    EXPECT_EQ(link.Next(), std::string(text) + '\0');
}

TEST_P(Going, NeverReachedOrUncertainBall)
{
    World();
    Update();
    // Forcing the unreachable value after Update makes SmartInterception decline and log its
    // cycles as 1000.00.
    wm::Self.interception.cycles = 1000.0f;
    // The log only gathers lines written while it exists, so it is created before the call.
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_FALSE(IT().SmartInterception());
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("My Cycles 1000.00"), std::string::npos);
    EXPECT_EQ(Best().GetCMDType(), CMD_none);

    struct Case {
        const char* what;
        float pos_conf;
        float vel_conf;
        bool forgotten;
        bool free;
    };
    // Each case sits just past one limit; the last one sits on both limits and still goes, so 0.75
    // and 0.7 count as sure.
    const Case cases[] = {
        {"position unsure", 0.74f, 1.0f, false, true},
        {"velocity unsure", 1.0f, 0.69f, false, true},
        {"forgotten", 1.0f, 1.0f, true, true},
        {"controlled", 1.0f, 1.0f, false, false},
        {"sure and free", 0.75f, 0.7f, false, true},
    };
    for (const Case& c : cases) {
        Update();
        // Set after Update, so that SmartInterception sees these values and not the recomputed
        // ones.
        wm::ball.pos_conf = c.pos_conf;
        wm::ball.vel_conf = c.vel_conf;
        wm::ball.forgotten = c.forgotten;
        wm::situation.BallFree = c.free;
        EXPECT_EQ(IT().SmartInterception(),
                  c.pos_conf >= 0.75f && c.vel_conf >= 0.7f && !c.forgotten && c.free)
            << c.what;
    }
}

TEST_P(Going, TeamMates)
{
    World();
    // A team-mate right on the ball's path, much faster than I.
    sc_.Player(7, PlayerState({5, 0.3f}));
    Update();
    // Player number 7 is read back as MyTeam[6].
    ASSERT_LT(wm::MyTeam[6].interception.cycles, wm::Self.interception.cycles);
    EXPECT_FALSE(IT().SmartInterception());
    // The same team-mate as the goalie never stops me.
    PlayerState keeper({5, 0.3f});
    keeper.goalie = true;
    sc_.Player(7, keeper);
    Update();
    EXPECT_TRUE(IT().SmartInterception());
}

TEST_P(Going, OpponentGoalieOnlyInsideItsArea)
{
    World();
    PlayerState keeper({6, 0.5f});
    keeper.goalie = true;
    // Number 12 puts an opponent in the scene, read back as TheirTeam[0].
    sc_.Player(12, keeper);
    for (const bool inside : {false, true}) {
        Update();
        Player& g = wm::TheirTeam[0];
        g.interception.cycles = 1.0f;
        g.interception.point = inside ? V(45, 0) : V(30, 0);
        InterceptionInfo& mine = wm::Self.interception;
        mine.cycles = 5.0f;
        mine.close_ball = false;
        DecisionLog log(DecisionLog::Channels::All);
        EXPECT_TRUE(IT().SmartInterception()) << inside;
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(Has(lines, "There is no chance to get ball from 12"), inside);
        EXPECT_EQ(Has(lines, "intercept from goalie 1-5"), inside);
    }
    // A field player taking the ball first stops anybody but a forward.
    PlayerState field({6, 0.5f});
    sc_.Player(12, field);
    // Cleared directly so the opponent is treated as a field player.
    wm::TheirTeam[0].is_goalie = false;
    Update();
    wm::TheirTeam[0].interception.cycles = 1.0f;
    wm::TheirTeam[0].interception.point = V(30, 0);
    wm::Self.interception.cycles = 5.0f;
    wm::Self.interception.close_ball = false;
    // The field player's 1 cycle against my 5 makes SmartInterception decline.
    EXPECT_FALSE(IT().SmartInterception());
}

TEST_P(Going, PointOutsideTheEnlargedPitch)
{
    struct Case {
        const char* what;
        V me;
        float ball_speed;
        bool go;
    };
    const Case cases[] = {
        {"near the edge before the ball", V(0, 35), 0.5f, true},
        {"the ball at the edge first", V(0, 20), 1.0f, false},
    };
    for (const Case& c : cases) {
        sc_.Me(SelfState(c.me, {0, 0}, 90.0f));
        sc_.Ball({{0, 30}, {0, c.ball_speed}});
        sc_.Sight(true, sc_.Now());
        Update();
        InterceptionInfo& mine = wm::Self.interception;
        // The plan is overwritten after Update so that both cases share the same point, power and
        // cycles.
        mine.point = V(0, 38);
        mine.power = 1.0f;
        mine.cycles = 3.0f;
        mine.close_ball = false;
        DecisionLog log(DecisionLog::Channels::All);
        EXPECT_EQ(IT().SmartInterception(), c.go) << c.what;
        const std::vector<std::string> lines = log.Lines();
        EXPECT_TRUE(Has(lines, "Out of pitch(0.00,38.00)")) << c.what;
        EXPECT_EQ(Has(lines, "ITPatch:maybe in pitch"), c.go) << c.what;
    }
}

// ---- the own plan ----------------------------------------------------------

class OwnPlan : public Going {
protected:
    // My motion model with the default type, and the opponents' cycles.
    void Model(float their, const SelfState& me = SelfState())
    {
        sc_.Me(me);
        // Loads my motion model; their_min_cycles then stands in for the opponents' best cycles,
        // and smartit off keeps the forward-only path out.
        IT().SetSelfIT();
        IT().their_min_cycles = their;
        IT().smartit = false;
    }
};

TEST_F(OwnPlan, RunOnCappedByTheTurnEstimate)
{
    Model(12.0f);
    // A turn that costs nothing more than running.
    IT().max_dash_effect = IT().speed_max;
    const V mv(0.586806f, -0.972819f);
    const float facing = -43.7344f;
    IT().smart_self_intercept(V(-4.17162f, -8.15997f), V(1.48263f, 0.606757f), V(0, 0), mv, facing,
                              wm::Self.interception);
    float bd = 0.0f;
    InterceptionInfo run;
    // Running along the body line would take 7 cycles, while the plan gives 5, so the turn
    // estimate caps the run-on, and both runs meet at the same point.
    ASSERT_EQ(
        IT().interception_test(IT().ball_ray, IT().my_ray, IT().ball_speed[0], facing, bd, run), 1);
    EXPECT_FLOAT_EQ(run.cycles, 7.0f);
    EXPECT_FLOAT_EQ(wm::Self.interception.cycles, 5.0f);
    EXPECT_FALSE(wm::Self.interception.close_ball);
    EXPECT_EQ(wm::Self.interception.point, run.point);
}

TEST_F(OwnPlan, TurnMore)
{
    const V bp(6.83085f, -6.54639f);
    const V bv(-0.51027f, 1.31104f);
    const V mv(-0.337582f, 0.518824f);
    const float facing = 137.85f;
    Model(12.0f);
    DecisionLog log(DecisionLog::Channels::All);
    InterceptionInfo info;
    IT().smart_self_intercept(bp, bv, V(0, 0), mv, facing, info);
    EXPECT_TRUE(Has(log.Lines(), "turn more"));
    EXPECT_FLOAT_EQ(info.cycles, 6.0f);
    // The cycle count is 6 but the point is ball_pos[7]: with the opponents at 12 the turn is
    // aimed one cycle further along the ball's path.
    EXPECT_EQ(info.point, IT().ball_pos[7]);
    EXPECT_TRUE(info.turn_first);
    EXPECT_NEAR(info.angle, info.point.Angle(), kInterceptionGoingTol);

    // With the opponents close no cycle is added.
    Model(5.0f);
    IT().smart_self_intercept(bp, bv, V(0, 0), mv, facing, info);
    EXPECT_FALSE(Has(log.Lines(), "turn more"));
    // With the opponents at 5 the point is ball_pos at the plan's own cycle count.
    EXPECT_EQ(info.point, IT().ball_pos[static_cast<int>(info.cycles)]);
}

TEST_F(OwnPlan, CloseBall)
{
    Model(12.0f);
    DecisionLog log(DecisionLog::Channels::All);
    InterceptionInfo info;
    // A ball 2.5 ahead rolling back at 0.5 is met within two cycles by a close-ball plan.
    IT().smart_self_intercept(V(2.5f, 0.3f), V(-0.5f, 0), V(0, 0), V(0, 0), 0.0f, info);
    EXPECT_TRUE(info.close_ball);
    EXPECT_LE(info.cycles, 2.0f);
    EXPECT_TRUE(Has(log.Lines(), "close ball it "));
}

TEST_F(OwnPlan, ForwardsLetTheBallRollOn)
{
    for (const float their : {9.0f, 4.0f}) {
        sc_.Me(SelfState({20, 1.5f}, {0, 0}, 0.0f));
        // Number 9 in the role "CF"; with the opponents at 9 the smart path lets the ball roll on,
        // and at 4 it does not.
        wm::Self.SetRole(9, "CF");
        IT().SetSelfIT();
        IT().their_min_cycles = their;
        IT().smartit = true;
        DecisionLog log(DecisionLog::Channels::All);
        InterceptionInfo info;
        IT().smart_self_intercept(V(14, 0), V(2.0f, 0), V(20, 1.5f), V(0, 0), 0.0f, info);
        const bool smart = Has(log.Lines(), "smart it ");
        EXPECT_EQ(smart, their == 9.0f) << their;
        if (smart) {
            EXPECT_TRUE(info.close_ball);
            EXPECT_GE(IT().smart_cycle, 2);
            EXPECT_FLOAT_EQ(info.cycles, static_cast<float>(IT().smart_cycle));
            // The plan is to meet the ball at smart_cycle, at least two cycles ahead.
            EXPECT_EQ(info.point, IT().ball_pos[IT().smart_cycle]);
        }
    }
}

TEST_F(OwnPlan, BallAtRest)
{
    Model(12.0f);
    // Within reach of my next position: stand and let it come.
    IT().prepare_intercept_info(V(0.5f, 0), V(0, 0), V(0, 0), V(0, 0), 0.0f);
    InterceptionInfo info;
    // A ball at rest 0.5 ahead: the plan is to stand, marked by IT_smartstay_angle with power 0,
    // which intercept turns into a stay command.
    EXPECT_EQ(IT().smart_intercept(3, info), 1);
    EXPECT_FLOAT_EQ(info.angle, IT_smartstay_angle);
    EXPECT_FLOAT_EQ(info.power, 0.0f);
    Command cmd;
    EXPECT_EQ(IT().intercept(info, cmd), 0);
    EXPECT_EQ(cmd.GetCMDType(), CMD_stay);
    EXPECT_FLOAT_EQ(cmd.GetAngle(), 0.0f);
    // With 1 as the first argument the plan's angle is 0 rather than the stay marker.
    IT().smart_intercept(1, info);
    EXPECT_FLOAT_EQ(info.angle, 0.0f);

    // Far away the ball does not roll on.
    struct Case {
        float speed;
        float reach;
    };
    // At speeds up to and including 0.1 the ball counts as not rolling, so reach is only the added
    // 0.1.
    for (const Case c : {Case{0.0f, 0.1f}, Case{0.05f, 0.1f}, Case{0.1f, 0.1f}}) {
        IT().prepare_intercept_info(V(10, 0), V(c.speed, 0), V(0, 0), V(0, 0), 0.0f);
        EXPECT_NEAR(IT().reach_dist, c.reach, kInterceptionGoingTol) << c.speed;
    }
    // A rolling ball: its roll until 0.1, plus 0.1.
    IT().prepare_intercept_info(V(10, 0), V(1.0f, 0), V(0, 0), V(0, 0), 0.0f);
    // Speed 1 under the default decay rolls (1 − 0.1) / 0.06 = 15 before dropping to 0.1, so reach
    // is 15.1; edge_dist is 40.5, from x = 10 to x = 50.5.
    EXPECT_NEAR(IT().reach_dist, (1.0f - 0.1f) / 0.06f + 0.1f, 0.01f);
    EXPECT_NEAR(IT().edge_dist, 50.5f - 10.0f, kInterceptionGoingTol);
    // Without decay it rolls to the edge.
    ServerParam::instance().bdecay = 1.0;
    GT_speed_utils::Initialize();
    IT().prepare_intercept_info(V(10, 0), V(1.0f, 0), V(0, 0), V(0, 0), 0.0f);
    EXPECT_NEAR(IT().reach_dist, IT().edge_dist, kInterceptionGoingTol);
    IT().prepare_intercept_info(V(10, 0), V(0.05f, 0), V(0, 0), V(0, 0), 0.0f);
    // A ball below 0.1 must still give a finite reach without decay.
    EXPECT_TRUE(std::isfinite(IT().reach_dist));
    // ServerParam is a shared instance, so decay 1 would carry into later tests without these two
    // lines.
    ServerParam::instance().setDefaults();
    GT_speed_utils::Initialize();
}

TEST_F(OwnPlan, FirstCommands)
{
    sc_.Me(SelfState({0, 0}, {0, 0}, 0.0f));
    sc_.Ball({{10, 0}, {0, 0}});
    struct Case {
        const char* what;
        bool close_ball;
        bool turn_first;
        float angle;
        float power;
        int result;
        CMDType type;
    };
    // Close plans return 0 and pick the command by the angle marker; far plans return 2 to dash
    // when 5 off the body and 1 to turn at 40, unless turn_first is off.
    const Case cases[] = {
        {"close dash", true, true, IT_dash_angle, 40.0f, 0, CMD_dash},
        {"close stay", true, true, IT_smartstay_angle, 0.0f, 0, CMD_stay},
        {"close turn", true, true, 90.0f, 0.0f, 0, CMD_turn},
        {"far, facing", false, true, 5.0f, 1.0f, 2, CMD_dash},
        {"far, off the body", false, true, 40.0f, 1.0f, 1, CMD_turn},
        {"far, no turn first", false, false, 40.0f, 1.0f, 2, CMD_dash},
    };
    for (const Case& c : cases) {
        InterceptionInfo info;
        info.close_ball = c.close_ball;
        info.turn_first = c.turn_first;
        info.angle = c.angle;
        info.power = c.power;
        Command cmd;
        EXPECT_EQ(IT().intercept(info, cmd), c.result) << c.what;
        EXPECT_EQ(cmd.GetCMDType(), c.type) << c.what;
    }
}

// ---- schemes ---------------------------------------------------------------

class Schemes : public Going {
protected:
    // The rules themselves decline: an unsure ball.
    bool Decide(int t)
    {
        sc_.Cycle(t);
        // An unsure ball makes the rules decline, so any true comes only from a forced scheme.
        wm::ball.pos_conf = 0.5f;
        return IT().SmartInterception();
    }
};

TEST_F(Schemes, AfterDribbleRunsElevenCycles)
{
    World();
    Update();
    sc_.Cycle(100);
    IT().it_schemes.AddGoing(IT_after_dribble::Generate());
    DecisionLog log(DecisionLog::Channels::All);
    // Added at cycle 100, the scheme keeps forcing through cycle 110, eleven cycles, and is gone
    // at 111.
    for (int t = 100; t <= 110; ++t)
        EXPECT_TRUE(Decide(t)) << t;
    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(Has(lines, "force it after dribble"));
    EXPECT_EQ(Best().GetActionType(), AT_INTERCEPTION);
    EXPECT_FALSE(Decide(111));
}

TEST_F(Schemes, EndingEarly)
{
    World();
    sc_.Player(7, PlayerState({30, 20}));
    Update();
    // Not looked at for a cycle.
    sc_.Cycle(100);
    IT().it_schemes.AddGoing(IT_after_dribble::Generate());
    EXPECT_TRUE(Decide(100));
    // Skipping cycle 101 ends the scheme at 102.
    EXPECT_FALSE(Decide(102));

    // A team-mate needing 4 while I need 7.5.
    IT().it_schemes.AddGoing(IT_after_dribble::Generate());
    EXPECT_TRUE(Decide(102));
    ASSERT_EQ(wm::FieldInfo.MyPlayerNum_CtrlOfBall(0), 7);
    wm::MyTeam[6].interception.cycles = 4.0f;
    wm::Self.interception.cycles = 7.5f;
    // A team-mate who controls the ball and needs 4 cycles against my 7.5 ends it.
    EXPECT_FALSE(Decide(103));

    // Somebody controls the ball.
    wm::Self.interception.cycles = 5.0f;
    IT().it_schemes.AddGoing(IT_after_dribble::Generate());
    EXPECT_TRUE(Decide(103));
    wm::situation.BallFree = false;
    // A ball that is no longer free ends it.
    EXPECT_FALSE(Decide(104));
    wm::situation.BallFree = true;

    // Without a team-mate in sight only time ends it.
    IT().num_my_ctrl = 0;
    wm::Self.interception.cycles = 50.0f;
    IT().it_schemes.AddGoing(IT_after_dribble::Generate());
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_TRUE(Decide(104));
    wm::situation.MostPromisingController = 7;
    EXPECT_TRUE(Decide(105));
    EXPECT_TRUE(Has(log.Lines(), "force it helpful"));
}

// Instantiates Going for both sides.
RC_ON_BOTH_SIDES(Going);

}  // namespace
