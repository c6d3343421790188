// Positioning without the ball: the run-to action, the referee's zones,
// the attack-or-defence choice, the defensive runs and their refinements.
#include "decision/positioning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "clang/tacticaction.h"
#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "playerscene.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;
using V = TVector<float>;

constexpr float kPositioningEps = 1e-3f;

class PositioningTest : public testsupport::PlayerScene {
protected:
    void OffsideLine(float x) { wm::FieldInfo.offside_line.Setdata(x, sc.Now()); }

    // Fills the action without the stamina limitation, then runs it.
    void Run(V target, float speed, float tolerance, ActionType type)
    {
        p.action.target = target;
        p.action.speed = speed;
        p.action.tolerance = tolerance;
        p.action.priority = 1.0f;
        p.action.type = type;
        p.action.position();
    }

    Positioning p;
};

// ---- the run-to action ----------------------------------------------------------------

TEST_P(PositioningTest, WithinToleranceAStay)
{
    Me({-10, 0});
    Ready();
    Run({-10.5f, 0}, 1.0f, 1.0f, AT_POSITION_OFFENSE);
    EXPECT_EQ(p.action.command.GetCMDType(), CMD_stay);
    EXPECT_FLOAT_EQ(p.action.command.GetAngle(), 0.0f);
    Run({-10.5f, 0}, 1.0f, 1.0f, AT_POSITION_DEFENSE);
    EXPECT_EQ(p.action.command.GetCMDType(), CMD_stay);
    EXPECT_FLOAT_EQ(p.action.command.GetAngle(), 360.0f);
    EXPECT_EQ(Agent::mediator.NumCommands(), 2);
    EXPECT_EQ(Best().GetActionType(), AT_POSITION_OFFENSE);
}

TEST_P(PositioningTest, SlowRunsOfTheTiredAndOfForwardsAhead)
{
    struct Case {
        const char* role;
        float stamina;
        float speed;
        V target;
        const char* logged;
    };
    // r = (stamina / 4000 - 0.3) / 0.7.
    const Case cases[] = {
        {"DC", 1900, 0.4f, {-20, 5}, "position -20.00 5.00 0.00"},  // strained
        {"CF", 4000, 0.4f, {-20, 5}, "position -20.00 5.00 0.40"},  // ahead, r = 1
        {"CF", 3000, 0.4f, {-20, 5}, "position -20.00 5.00 0.17"},  // ahead, 0.4 r^2
        {"CF", 2400, 0.4f, {-20, 5}, "position -20.00 5.00 0.00"},  // ahead, below 2500
        {"CF", 3000, 0.4f, {0, 5}, "position 0.00 5.00 0.40"},      // behind its target
        {"CF", 3000, 0.5f, {-20, 5}, "position -20.00 5.00 0.50"},  // faster than 0.4
    };
    for (const Case& c : cases) {
        Me({-10, 0}, c.role, c.stamina);
        Ready();
        DecisionLog log;
        Run(c.target, c.speed, 0.5f, AT_POSITION_DEFENSE);
        EXPECT_TRUE(log.Contains(c.logged)) << c.role << " " << c.stamina;
    }
}

TEST_P(PositioningTest, ANeverRecoveringServerGivesNoStrainedSpeed)
{
    Me({-10, 0}, "CF", 3000);
    Ready();
    ServerParam::instance().recover_dthr = 1.0;
    DecisionLog log;
    Run({-20, 5}, 0.4f, 0.5f, AT_POSITION_DEFENSE);
    EXPECT_TRUE(log.Contains("position -20.00 5.00 0.00"));
}

class UrgentOffside : public PositioningTest {
protected:
    void Scene(float body)
    {
        Me({19, 0}, "CF", 4000, body);
        Mate(4, {10, 0}, "LM");
        Ready({10, 0});
        OffsideLine(20);
        FieldState& st = wm::situation.state;
        st.ours = true;
        st.holder = 4;
        st.cycles = 1.0f;
    }
};

TEST_P(UrgentOffside, FacingTheOwnGoalDashesFull)
{
    Scene(180);
    Run({19, 0}, 1.0f, 0.5f, AT_POSITION_OFFSIDE);
    EXPECT_EQ(p.action.command.GetCMDType(), CMD_dash);
    EXPECT_FLOAT_EQ(p.action.command.GetPower(), ServerParam::instance().maxp);
}

TEST_P(UrgentOffside, ThePredictionDecidesTheDashWay)
{
    DecisionLog log;
    Scene(150);  // toward the own goal, off by 30
    Run({19, 0}, 1.0f, 0.5f, AT_POSITION_OFFSIDE);
    EXPECT_EQ(p.action.command.GetCMDType(), CMD_dash);
    EXPECT_FLOAT_EQ(p.action.command.GetPower(), ServerParam::instance().maxp);
    EXPECT_TRUE(log.Contains("urgent offside"));

    Scene(10);  // toward their goal: backwards
    Run({19, 0}, 1.0f, 0.5f, AT_POSITION_OFFSIDE);
    EXPECT_EQ(p.action.command.GetCMDType(), CMD_dash);
    EXPECT_FLOAT_EQ(p.action.command.GetPower(), -ServerParam::instance().maxp);
    EXPECT_TRUE(log.Contains("urgent offside dash back"));

    // Without a team-mate getting the ball at once the run stays.
    Scene(10);
    wm::situation.state.cycles = 5.0f;
    Run({19, 0}, 1.0f, 0.5f, AT_POSITION_OFFSIDE);
    EXPECT_FALSE(p.action.command.GetCMDType() == CMD_dash && p.action.command.GetPower() < 0.0f);
}

TEST_P(PositioningTest, TacticPointIsCutAtTheOffsideLine)
{
    Me({-10, 0});
    Ready();
    OffsideLine(12);
    tTacticAction go;
    go.kind = TA_Position;
    go.target_point = V(25, 10);
    wm::tacticmanager.current_action = &go;
    p.action.SetPositioningInfo({-20, 0}, 0.5f, 1.0f, 0.8f, AT_POSITION_OFFENSE, 1);
    EXPECT_FLOAT_EQ(p.action.target.x, 12.0f);
    EXPECT_FLOAT_EQ(p.action.target.y, 10.0f);
    // In their penalty area the run is at full speed.
    OffsideLine(50);
    go.target_point = V(45, 0);
    p.action.SetPositioningInfo({-20, 0}, 0.5f, 1.0f, 0.8f, AT_POSITION_OFFENSE, 1);
    EXPECT_FLOAT_EQ(p.action.speed, 1.0f);
}

// ---- the referee's zones --------------------------------------------------------------

class Zones : public PositioningTest {
protected:
    bool Adjust(int mode, V me, V ball, V& target)
    {
        Me(me);
        sc.PlayMode(mode);
        Ready(ball, 2);
        return p.action.InvalidZoneAdjust(target);
    }
};

TEST_P(Zones, TheirKickInAndGoalKick)
{
    V t(0, 15);  // 5 m from the ball at (0, 10), on the bearing 90 from it
    ASSERT_TRUE(Adjust(5, {-20, 15}, {0, 10}, t));
    EXPECT_NEAR(t.x, 0.0f, kPositioningEps);
    EXPECT_NEAR(t.y, 10.0f + 9.65f, kPositioningEps);
    V g(40, 5);
    ASSERT_TRUE(Adjust(9, {-20, 0}, {47, 5}, g));
    EXPECT_NEAR(g.x, 35.0f, kPositioningEps);
    EXPECT_NEAR(g.y, 5.0f, kPositioningEps);
    // Outside the zone nothing moves.
    V far(-30, 0);
    ASSERT_TRUE(Adjust(5, {-20, 15}, {0, 10}, far));
    EXPECT_EQ(far, V(-30, 0));
}

TEST_P(Zones, FreeKicksAndCorners)
{
    const V ball(0, 0);
    for (const int mode : {7, 11, 16}) {
        // Not between me and the target: along the target's bearing.
        V t(-3, 4);
        ASSERT_TRUE(Adjust(mode, {-20, 4}, ball, t)) << mode;
        EXPECT_NEAR(t.x, -3.0f / 5 * 9.65f, kPositioningEps) << mode;
        EXPECT_NEAR(t.y, 4.0f / 5 * 9.65f, kPositioningEps) << mode;
        // Between, 3 below the line: along the bearing of the foot of the
        // perpendicular; after our offside no further than ball.x - 1.
        V b(5, 3);
        ASSERT_TRUE(Adjust(mode, {-10, 3}, ball, b)) << mode;
        EXPECT_NEAR(b.x, mode == 16 ? -1.0f : 0.0f, kPositioningEps) << mode;
        EXPECT_NEAR(b.y, 9.65f, kPositioningEps) << mode;
    }
    // After our offside every target stays behind ball.x - 1.
    V ahead(4, 0);
    ASSERT_TRUE(Adjust(16, {-20, 0}, ball, ahead));
    EXPECT_LE(ahead.x, -1.0f);
    // Catch fault and back pass forbid no zone of their own.
    for (const int mode : {24, 26}) {
        V t(2, 2);
        ASSERT_TRUE(Adjust(mode, {-20, 0}, ball, t)) << mode;
        EXPECT_EQ(t, V(2, 2));
    }
}

TEST_P(Zones, KickOffsEnrollAnEmptyCommand)
{
    for (const int mode : {2, 3}) {
        Agent::mediator.ResetBuffer();
        Me({-20, 0});
        sc.PlayMode(mode);
        Ready({0, 0}, 0);
        Run({5, 0}, 1.0f, 0.5f, AT_POSITION_DEFENSE);
        EXPECT_EQ(Agent::mediator.NumCommands(), 1) << mode;
        EXPECT_EQ(p.action.command.GetCMDType(), CMD_none) << mode;
    }
}

// ---- attack or defence ----------------------------------------------------------------

TEST_P(PositioningTest, AttackOrDefence)
{
    struct Case {
        const char* role;
        bool attack_flag;
        float possession;
        int game_state;
        bool attack;
    };
    const Case cases[] = {
        {"DC", false, 1.0f, 3, true},  // own set play
        {"CF", true, 0.0f, 1, true},   // attack flag, not a back
        {"CF", false, 0.1f, 1, true},  // a forward with some possession
        {"CF", false, 0.0f, 1, false}, {"DC", false, 1.0f, 1, false},  // a back without the flag
    };
    for (const Case& c : cases) {
        Me({-10, 0}, c.role);
        Ready({0, 0}, c.game_state);
        wm::situation.Attack = c.attack_flag;
        wm::situation.state.attack = c.possession;
        EXPECT_EQ(p.JudgeAttack(), c.attack) << c.role << " " << c.possession;
    }
}

TEST_P(PositioningTest, ASideBackIsForcedToAttack)
{
    // A back with the attack flag defends where the ball is dangerous (the
    // sensitivity net answers 0.9 everywhere: 1.0 after scaling)...
    testsupport::TempDir dir;
    ASSERT_TRUE(wm::FieldInfo.RestoreDefensiveNet(
        dir.write("df", testsupport::LinearNetText({{0, 0}}, {0.9}) + "\n").c_str()));
    Me({-30, 10}, "DL");
    Mate(4, {-28, 12}, "DL");
    Opponent(15, {-10, 0});
    Ready({-28, 12});
    wm::situation.Attack = true;
    FieldState& st = wm::situation.state;
    st.attack = 1.0f;
    st.holder = 4;
    DecisionLog log(DecisionLog::Channels::All);
    // ...unless a back of its side holds the ball unchallenged.
    EXPECT_TRUE(p.JudgeAttack());
    EXPECT_TRUE(log.Contains("force side backer to attack mode"));
    st.attack = 0.8f;
    EXPECT_FALSE(p.JudgeAttack());
    st.attack = 1.0f;
    wm::Self.SetRole(wm::Self.role_number, "DC");
    EXPECT_FALSE(p.JudgeAttack());
}

// ---- defence --------------------------------------------------------------------------

TEST_P(PositioningTest, DefenseSpeeds)
{
    Me({-30, 0}, "DC");
    Mate(4, {-30, 8}, "DL");
    Mate(5, {-30, 8}, "ML");
    Opponent(15, {-20, 0});
    Opponent(16, {25, 0});
    Ready({-5, 0});
    const float d = wm::Self.defendness();
    auto arrangement = [](int kind, float priority, int defender, int opponent, V pos) {
        DF_Arrangement a;
        a.kind = kind;
        a.priority = priority;
        a.defender = defender;
        a.opponent = opponent;
        a.position = pos;
        return a;
    };
    struct Case {
        DF_Arrangement a;
        float speed;
    };
    const Case cases[] = {
        {arrangement(DF_Arrangement::Block, 0.7f, 3, 15, {}), 1.0f},
        {arrangement(DF_Arrangement::Block, 0.69f, 3, 15, {}), std::sqrt(d)},
        {arrangement(DF_Arrangement::Mark, 0.85f, 3, 16, {}), 1.0f},
        {arrangement(DF_Arrangement::Mark, 0.5f, 3, 15, {}), 1.0f},  // 15 m from the ball
        {arrangement(DF_Arrangement::Mark, 0.5f, 3, 16, {}), 0.7f},  // 30 m from it
        {arrangement(DF_Arrangement::FormationPoint, 0.5f, 4, -11, {-20, 0}), 0.6f},
        {arrangement(DF_Arrangement::FormationPoint, 0.5f, 4, -11, {-40, 0}), d},
        {arrangement(DF_Arrangement::FormationPoint, 0.5f, 5, -11, {-40, 0}), 1.0f},
        {arrangement(DF_Arrangement::Press, 0.5f, 3, 15, {}), 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(p.GetDefenseSpeed(c.a), c.speed, kPositioningEps)
            << c.a.kind << " " << c.a.priority;
}

TEST_P(PositioningTest, CloseBlockConditions)
{
    struct Case {
        V me;
        V opponent;
        V ball;
        float radius;
        bool close;
    };
    const Case cases[] = {
        {{-40, 0}, {-37, 0}, {-36.5f, 0.2f}, 0.0f, true},
        {{-40, 0}, {-36.4f, 0}, {-36, 0}, 0.0f, false},           // beyond 3.5
        {{-40, 0}, {-37, 0}, {-36.5f, 0.2f}, 0.7f, false},        // moved unseen
        {{-37, 0}, {-37.05f, 0}, {-37, 0.2f}, 0.0f, false},       // not goal-side
        {{-40, 0}, {-37, 0}, {-36.5f, 1.0f}, 0.0f, false},        // ball off the line
        {{-40, 12}, {-37, 12.5f}, {-36.5f, 12.6f}, 0.0f, false},  // line beside the posts
    };
    for (const Case& c : cases) {
        Me(c.me);
        PlayerState o(c.opponent);
        o.active_radius = c.radius;
        sc.Player(15, o);
        wm::GetPlayer(15).active_radius_history.Setdata(c.radius, sc.Now());
        Ready(c.ball);
        DF_Arrangement a;
        a.kind = DF_Arrangement::Block;
        a.opponent = 15;
        a.position = V(-45, 0);
        p.CloseBlock(a);
        if (c.close) {
            EXPECT_NEAR(a.position.dist(c.me), 0.7f, kPositioningEps);
            EXPECT_GT(a.position.x, c.me.x);
        } else {
            EXPECT_EQ(a.position, V(-45, 0)) << c.opponent.x;
        }
    }
}

TEST_P(PositioningTest, ProtectConditions)
{
    // A central back, the ball wide near the own goal, a dangerous opponent
    // in the penalty area between me and the ball.
    auto scene = [&](V me, const char* role, float leftness, V ball, V opp) {
        Me(me, role);
        wm::Self.leftness = leftness;
        Opponent(15, opp, 0.9f);
        Ready(ball);
        DF_Arrangement a;
        a.kind = DF_Arrangement::FormationPoint;
        a.position = V(-45, 5);
        p.Protect(a);
        return a.position;
    };
    EXPECT_EQ(scene({-46, 2}, "DC", 0.6f, {-38, 15}, {-43, 7}), V(-45, 7));
    // Not for a side back, nor on the other side, nor with the ball central.
    EXPECT_EQ(scene({-46, 2}, "DL", 0.6f, {-38, 15}, {-43, 7}), V(-45, 5));
    EXPECT_EQ(scene({-46, 2}, "DC", 0.4f, {-38, 15}, {-43, 7}), V(-45, 5));
    EXPECT_EQ(scene({-46, 2}, "DC", 0.6f, {-38, 5}, {-43, 7}), V(-45, 5));
    // Far up the pitch only when the ball is out wide.
    EXPECT_EQ(scene({-46, 2}, "DC", 0.6f, {-20, 15}, {-43, 7}), V(-45, 5));
    // The opponent too far from my point, or outside the penalty area.
    EXPECT_EQ(scene({-46, 2}, "DC", 0.6f, {-38, 15}, {-38, 12}), V(-45, 5));
    // A team-mate near him already.
    Mate(4, {-43, 8});
    EXPECT_EQ(scene({-46, 2}, "DC", 0.6f, {-38, 15}, {-43, 7}), V(-45, 5));
}

TEST_P(PositioningTest, FallbackKeepsMyXWhenAheadOfMyPoint)
{
    // No opponent near and unloaded nets: no assignment; a midfielder runs to
    // its defensive point, keeping its x when it stands ahead of it. The one
    // opponent far up the pitch keeps me onside.
    for (const float x : {0.0f, -50.0f}) {
        Agent::mediator.ResetBuffer();
        Me({x, 5}, "MC");
        Opponent(13, {30, 30});
        Ready({-10, 0});
        ASSERT_FALSE(wm::FieldInfo.Maybeoffside());
        const V point = wm::formation.GetDefensivePoint(wm::situation.NextControlBallPos());
        const float limit = wm::FieldInfo.GetOffsideLine() - 10.0f;
        p.Defense();
        ASSERT_TRUE(p.assignment.valid);
        EXPECT_EQ(p.assignment.kind, DF_Arrangement::FormationPoint);
        const float expected = x > point.x ? x : std::min(point.x, limit);
        EXPECT_FLOAT_EQ(p.assignment.position.x, expected) << x;
        EXPECT_EQ(Best().GetActionType(), AT_POSITION_DEFENSE);
    }
    // Tired: nothing enrolled.
    Agent::mediator.ResetBuffer();
    Me({0, 5}, "MC", 3400);
    Opponent(13, {30, 30});
    Ready({-10, 0});
    p.Defense();
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

TEST_P(PositioningTest, TheHistoryHoldsTheAssignmentActedUpon)
{
    testsupport::TempDir dir;
    for (WeightNet* net : {&p.nets.mark, &p.nets.block})
        ASSERT_TRUE(net->Restore(
            dir.write("n", testsupport::LinearNetText({{0, 0, 0}}, {0.9}) + "\n").c_str()));
    ASSERT_TRUE(p.nets.formation.Restore(
        dir.write("f", testsupport::LinearNetText({{0}}, {0.5}) + "\n").c_str()));
    Me({-35, 0}, "DC");
    Opponent(15, {-30, 3});
    Ready({-10, 0});
    p.Defense();
    ASSERT_TRUE(wm::Self.pos_valid());
    ASSERT_TRUE(p.history.IsDataKnown(sc.Now()));
    const DF_Arrangement& acted = p.history.Data(sc.Now());
    EXPECT_EQ(acted.opponent, 15);
    EXPECT_EQ(acted.kind, DF_Arrangement::Mark);
    EXPECT_EQ(acted.position, p.assignment.position);
    EXPECT_EQ(Best().GetActionType(), AT_POSITION_MARK);
    // The next cycle's entry is not there yet.
    EXPECT_FALSE(p.history.IsDataKnown(sc.Now() + 1));
}

TEST_P(PositioningTest, ToleranceBeyondThirty)
{
    // The fallback run of a back (a retreat) gets 2.0 only out of play on.
    Me({-10, 0}, "DC");
    sc.PlayMode(10);
    Ready({35, 0}, 2);
    p.Defense();
    EXPECT_FLOAT_EQ(p.action.tolerance, 2.0f);
    sc.PlayMode(17);
    Ready({35, 0}, 1);
    p.Defense();
    EXPECT_FLOAT_EQ(p.action.tolerance, 0.5f);
    // The searched formation point gets it in play on too.
    testsupport::TempDir dir;
    ASSERT_TRUE(p.nets.formation.Restore(
        dir.write("f", testsupport::LinearNetText({{0}}, {0.9}) + "\n").c_str()));
    p.Defense();
    EXPECT_EQ(p.assignment.kind, DF_Arrangement::FormationPoint);
    EXPECT_FLOAT_EQ(p.action.tolerance, 2.0f);
    Ready({25, 0}, 1);
    p.Defense();
    EXPECT_FLOAT_EQ(p.action.tolerance, 0.5f);
}

RC_ON_BOTH_SIDES(PositioningTest);
RC_ON_BOTH_SIDES(UrgentOffside);
RC_ON_BOTH_SIDES(Zones);

}  // namespace
