// The movement skills on scenes from the scenario builder: when go_to turns
// and when it dashes, the detours of circumambulate, the limits of the body
// and neck turns, run's dash power, and what the enrolling forms enroll.
#include "skills/motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/smp_func.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::PlayerState;
using testsupport::Scenario;

namespace {

constexpr float kMotionEps = 1e-3f;

const Behaviors& motion()
{
    return Agent::motion;
}

// The walking direction a dash or turn command of go_to heads for: the body
// after the turn.
float Heading(const Command& c)
{
    const float body = wm::Self.bodyfacing;
    return c.GetCMDType() == CMD_turn
               ? NormalizeAngle(body + c.GetAngle() * Skill::action.Turnrate(), -180.0f)
               : body;
}

}  // namespace

class MotionGoTo : public testsupport::SideScene {};

TEST_P(MotionGoTo, DashesWithinTheThresholdAndTurnsBeyondIt)
{
    Scenario sc;
    struct Case {
        float dist;
        float body;
        CMDType expected;
    } cases[] = {
        // 15 - 8 e^-2 = 13.9 at 10 m, 15 - 8 e^-0.2 = 8.45 at 1 m.
        {10.0f, 10.0f, CMD_dash}, {10.0f, 14.5f, CMD_turn},  {1.0f, 10.0f, CMD_turn},
        {1.0f, 8.0f, CMD_dash},   {10.0f, -13.5f, CMD_dash},
    };
    for (const Case& c : cases) {
        sc.Me({{0, 0}, {}, c.body});
        Command cmd;
        ASSERT_TRUE(motion().go_to({c.dist, 0}, 1.0f, cmd)) << c.dist << " " << c.body;
        EXPECT_EQ(cmd.GetCMDType(), c.expected) << c.dist << " " << c.body;
        if (c.expected == CMD_turn) {
            // The turn's effect points the body at the target.
            EXPECT_NEAR(cmd.GetAngle() * Skill::action.Turnrate(), -c.body, kMotionEps);
        }
    }
}

TEST_P(MotionGoTo, BackwardsTurnsTheBackAndDashesWithNegativePower)
{
    Scenario sc;
    // The target behind me: facing away from it already, I back up.
    sc.Me({{0, 0}, {}, 180.0f});
    Command cmd;
    ASSERT_TRUE(motion().go_to({10, 0}, -0.5f, cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
    EXPECT_LT(cmd.GetPower(), 0.0f);
    EXPECT_NEAR(cmd.GetPower(), -0.5f / Skill::action.Dashrate(), 0.01f);
    // Facing it, I turn my back to it.
    sc.Me({{0, 0}, {}, 0.0f});
    ASSERT_TRUE(motion().go_to({10, 0}, -0.5f, cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_turn);
    EXPECT_NEAR(std::fabs(NormalizeAngle(Heading(cmd), -180.0f)), 180.0f, kMotionEps);
}

TEST_P(MotionGoTo, NothingToDoOffTheMarginFieldOrAtTheTarget)
{
    Scenario sc;
    sc.Me({{0, 0}, {0.3f, 0}, 0.0f});
    Command cmd;
    cmd.dash(50);
    EXPECT_FALSE(motion().go_to({80, 0}, 1.0f, cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_none);
    // Where I will be after a cycle without a dash, within 0.2.
    const TVector<float> next = wm::Self.PredictPos(1);
    cmd.dash(50);
    EXPECT_FALSE(motion().go_to(next + TVector<float>(0.15f, 0.1f), 1.0f, cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_none);
    EXPECT_FALSE(motion().circumambulate(next, 1.0f, cmd));
    EXPECT_TRUE(motion().go_to(next + TVector<float>(0.3f, 0.0f), 1.0f, cmd));
}

class MotionRun : public testsupport::SideScene {};

TEST_P(MotionRun, PowerFromTheSpeedWantedAndTheDrift)
{
    Scenario sc;
    const float rate = Skill::action.Dashrate();
    struct Case {
        TVector<float> vel;
        float speed;
        float power;
    } cases[] = {
        // Moving along the body: the missing speed.
        {{0.2f, 0}, 0.5f, 0.3f / rate},
        // Drifting backwards (more than 90 off the body): the drift is added.
        {{-0.1f, 0}, 0.3f, 0.4f / rate},
        {{-0.2f, 0}, -0.5f, -0.3f / rate},
        // Beyond the power range: clamped.
        {{0, 0}, 5.0f, 100.0f},
        {{0.5f, 0}, -5.0f, -100.0f},
    };
    for (const Case& c : cases) {
        sc.Me({{0, 0}, c.vel, 0.0f});
        Command cmd;
        EXPECT_TRUE(motion().run(c.speed, cmd));
        EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
        EXPECT_NEAR(cmd.GetPower(), c.power, 0.01f) << c.vel.x << " " << c.speed;
    }
    // No dash power rate: nothing divides by it.
    wm::Self.dash_power_rate = 0.0f;
    Command cmd;
    motion().run(0.5f, cmd);
    EXPECT_FALSE(std::isnan(cmd.GetPower()));
}

class MotionTurn : public testsupport::SideScene {};

TEST_P(MotionTurn, ClampedToOneTurnAndFilledAsTheMoment)
{
    Scenario sc;
    // Standing: a turn reaches 180; running at 1.0 only 30.
    struct Case {
        float speed;
        float body;
        float dir;
        float rel;
    } cases[] = {
        {0.0f, 0.0f, 90.0f, 90.0f},   {0.0f, 170.0f, -170.0f, 20.0f}, {1.0f, 0.0f, 90.0f, 30.0f},
        {1.0f, 0.0f, -90.0f, -30.0f}, {0.0f, 0.0f, 180.0f, -180.0f},
    };
    for (const Case& c : cases) {
        sc.Me({{0, 0}, {c.speed, 0}, c.body});
        Command cmd;
        cmd.dash(30);
        const float rel = motion().turn_to(c.dir, cmd);
        EXPECT_NEAR(rel, c.rel, 0.01f) << c.dir;
        ASSERT_EQ(cmd.GetCMDType(), CMD_turn);
        EXPECT_NEAR(cmd.GetAngle() * Skill::action.Turnrate(), c.rel, 0.01f);
        EXPECT_LE(std::fabs(cmd.GetAngle()), 180.0f);
    }
    // Toward a point.
    sc.Me({{1, 1}, {}, 0.0f});
    Command cmd;
    EXPECT_NEAR(motion().turn_to(TVector<float>(1, 5), cmd), 90.0f, 0.01f);
    // A relative turn beyond the moment range is cut to it.
    sc.Me({{0, 0}, {1.0f, 0}, 0.0f});
    motion().smartturn(60.0f, cmd);
    EXPECT_NEAR(cmd.GetAngle(), 180.0f, kMotionEps);
    motion().smartturn(-10.0f, cmd);
    EXPECT_NEAR(cmd.GetAngle(), -10.0f / Skill::action.Turnrate(), 0.01f);
}

class MotionNeck : public testsupport::SideScene {};

TEST_P(MotionNeck, NeverPastTheNeckAngleOrItsMoment)
{
    Scenario sc;
    const ServerParam& sp = ServerParam::instance();
    for (float head = -90.0f; head <= 90.0f; head += 45.0f) {
        for (float body = -180.0f; body < 180.0f; body += 30.0f) {
            for (float dir = -180.0f; dir < 180.0f; dir += 15.0f) {
                sc.Me({{0, 0}, {}, 0.0f, head});
                Command cmd;
                const float moment = motion().turn_neck_to(dir, body, cmd);
                ASSERT_EQ(cmd.GetCMDType(), CMD_turn_neck);
                EXPECT_FLOAT_EQ(cmd.GetAngle(), moment);
                EXPECT_GE(moment, sp.minnm);
                EXPECT_LE(moment, sp.maxnm);
                const float neck = head + moment;
                EXPECT_GE(neck, sp.minn - kMotionEps);
                EXPECT_LE(neck, sp.maxn + kMotionEps);
                // Within reach, the head ends up at dir.
                const float wanted = NormalizeAngle(dir - body, -180.0f);
                if (std::fabs(wanted) <= 90.0f) {
                    EXPECT_NEAR(neck, wanted, kMotionEps);
                }
            }
        }
    }
}

class MotionStay : public testsupport::SideScene {};

TEST_P(MotionStay, NoPreferredDirection)
{
    Scenario sc;
    Command cmd;
    EXPECT_TRUE(motion().stay(cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_stay);
    EXPECT_FLOAT_EQ(cmd.GetAngle(), 360.0f);
}

class MotionCircumambulate : public testsupport::SideScene {};

TEST_P(MotionCircumambulate, StepsAroundPlayersAndTowardTheBallsSide)
{
    struct Case {
        const char* what;
        int id;             // a player in the way, 0: none
        TVector<float> at;  // where it (or the ball) stands
        bool ball;
        float heading;
    } cases[] = {
        {"free", 0, {}, false, 0.0f},
        // Above the line of the walk: turned by -45; below: +45.
        {"mate above", 5, {1.0f, 0.2f}, false, -45.0f},
        {"mate below", 5, {1.0f, -0.2f}, false, 45.0f},
        {"opponent above", 16, {1.0f, 0.2f}, false, -45.0f},
        // The ball in the way: toward its side by 30.
        {"ball above", 0, {1.0f, 0.1f}, true, 30.0f},
        {"ball below", 0, {1.0f, -0.1f}, true, -30.0f},
    };
    for (const Case& c : cases) {
        Scenario sc;
        sc.Me({{0, 0}, {}, 0.0f});
        sc.Ball({c.ball ? c.at : TVector<float>(-20, 20)});
        if (c.id != 0)
            sc.Player(c.id, PlayerState(c.at));
        wm::FieldInfo.SetArounds();
        Command cmd;
        ASSERT_TRUE(motion().circumambulate({10, 0}, 1.0f, cmd)) << c.what;
        // A turn of more than 10 - 5 e^-2 = 9.3 is due whenever the walk turns.
        EXPECT_NEAR(Heading(cmd), c.heading, 0.01f) << c.what;
        Command same;
        motion().smartgoto({10, 0}, 1.0f, same);
        EXPECT_EQ(same.GetCMDType(), cmd.GetCMDType()) << c.what;
        EXPECT_FLOAT_EQ(same.GetAngle(), cmd.GetAngle()) << c.what;
    }
    // A player seen poorly is not stepped around.
    Scenario sc;
    sc.Me({{0, 0}, {}, 0.0f});
    PlayerState unsure({1.0f, 0.2f});
    unsure.pos_conf = 0.75f;
    sc.Player(5, unsure);
    wm::FieldInfo.SetArounds();
    Command cmd;
    motion().circumambulate({10, 0}, 1.0f, cmd);
    EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
}

class MotionEnrolling : public testsupport::SideScene {};

TEST_P(MotionEnrolling, TheEnrollingFormsEnrollTheirCommand)
{
    Scenario sc;
    sc.Me({{0, 0}, {}, 0.0f});
    Mediator& m = Agent::mediator;
    PrioredCommand best;
    struct Case {
        const char* what;
        void (*enroll)();
        CMDType cmd;
        ActionType type;
    } cases[] = {
        {"smartgoto",
         [] {
             Agent::motion.smartgoto({10, 10}, 1.0f);
         },
         CMD_turn, AT_SMART_GOTO},
        {"turn_to dir", [] { Agent::motion.turn_to(45.0f); }, CMD_turn, AT_OTHER},
        {"turn_to point", [] { Agent::motion.turn_to(TVector<float>(0, 5)); }, CMD_turn, AT_OTHER},
        {"run", [] { Agent::motion.run(1.0f); }, CMD_dash, AT_OTHER},
    };
    for (const Case& c : cases) {
        m.ResetBuffer();
        c.enroll();
        ASSERT_EQ(m.NumCommands(), 1) << c.what;
        m.Getbestaction(best);
        EXPECT_EQ(best.GetCMDType(), c.cmd) << c.what;
        EXPECT_EQ(best.actiontype, c.type) << c.what;
        EXPECT_NEAR(best.priority, Mediator::priority_mapping(c.type, 1.0f), kMotionEps) << c.what;
    }
}

RC_ON_BOTH_SIDES(MotionGoTo);
RC_ON_BOTH_SIDES(MotionRun);
RC_ON_BOTH_SIDES(MotionTurn);
RC_ON_BOTH_SIDES(MotionNeck);
RC_ON_BOTH_SIDES(MotionStay);
RC_ON_BOTH_SIDES(MotionCircumambulate);
RC_ON_BOTH_SIDES(MotionEnrolling);
