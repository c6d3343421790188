/*
 * Tests the shared Skill objects, the world model and Agent::mediator. All of these are global
 * state, so each test resets them through a Scenario and ResetBuffer. TimeShift must move the
 * per-cycle records in Skill::action back one cycle and leave the kick's obstacle record and the
 * interception estimate alone. Enrolling checks the command each skill form leaves in the
 * mediator, and both fixtures check the text that Skill::action.execute sends to the server link.
 */
#include "skills/skill.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "decision/agent.h"
#include "serverlink/mediator.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

// Records made at cycle 100 must read back at 99 after the shift, and the slot for 100 must read
// 0.
TEST(Skill, TimeShiftShiftsTheCommandSenderOnly)
{
    Scenario sc(100);
    sc.KickEffect({1, 0}).UsedPower(50.0f);
    // The kick's obstacle record of this cycle, an opponent near.
    sc.Player(14, PlayerState({1.5f, 0}));
    // SetArounds runs after player 14 is placed, so that SetOainf sees that opponent and records a
    // count of 1.
    wm::FieldInfo.SetArounds();
    Skill::kick.SetOainf();
    // Copied by value, so the checks after TimeShift compare against the state before it.
    const Kick::Obstacles before = Skill::kick.Oainf();
    ASSERT_EQ(before.count, 1);
    // A value a reset would not give, so a TimeShift that touched the interception estimate would
    // show.
    Skill::interception.self_cycles = 7.0f;

    Skill::TimeShift();
    EXPECT_FLOAT_EQ(Skill::action.KickEffect(99).x, 1.0f);
    EXPECT_FLOAT_EQ(Skill::action.UsedPower(99), 50.0f);
    EXPECT_FLOAT_EQ(Skill::action.UsedPower(100), 0.0f);
    const Kick::Obstacles& after = Skill::kick.Oainf();
    EXPECT_EQ(after.cycle, before.cycle);
    EXPECT_EQ(after.count, before.count);
    EXPECT_FLOAT_EQ(after.radius[0], before.radius[0]);
    EXPECT_FLOAT_EQ(Skill::interception.self_cycles, 7.0f);
}

// I stand at (-40, 0) facing 0 with a still ball kickable 0.385 ahead and
// full confidence in every direction.
class Enrolling : public testsupport::SideScene {
protected:
    // The ball at x = -39.615 lies 0.385 ahead of me, and kickable_flag is set directly.
    Enrolling()
    {
        sc.Me({{-40, 0}});
        wm::Self.ChangeType(0);
        sc.Ball(ObjectState({-39.615f, 0}));
        wm::ball.kickable_flag = true;
        wm::FieldInfo.SetArounds();
        for (float& c : wm::FieldInfo.dir_conf)
            c = 1.0f;
        // Agent::mediator is one object shared by every test, so its buffer is emptied before each
        // one.
        Agent::mediator.ResetBuffer();
    }

    Scenario sc;
};

TEST_P(Enrolling, EachFormEnrollsItsCommandWithItsTypeAndPriority)
{
    Mediator& m = Agent::mediator;
    struct Case {
        const char* what;
        void (*enroll)();
        CMDType cmd;
        ActionType type;
        float priority;
    } cases[] = {
        {"smartkick", [] { Skill::kick.smartkick(2.0f, 0.0f, KK_EXACT_SPEED); }, CMD_kick, AT_OTHER,
         1.0f},
        {"stopball", [] { Skill::kick.stopball(); }, CMD_kick, AT_OTHER, 1.0f},
        {"tackle", [] { Skill::tackle.DoTackle(80.0f, 0.7f); }, CMD_tackle, AT_TACKLE, 0.7f},
        {"clearing", [] { Skill::clearball.Clear_Ball(); }, CMD_kick, AT_CLEAR_BALL, 1.0f},
    };
    for (const Case& c : cases) {
        // Emptied per case, so NumCommands counts only what the current form enrolled.
        m.ResetBuffer();
        c.enroll();
        ASSERT_EQ(m.NumCommands(), 1) << c.what;
        PrioredCommand best;
        m.Getbestaction(best);
        EXPECT_EQ(best.GetCMDType(), c.cmd) << c.what;
        EXPECT_EQ(best.GetActionType(), c.type) << c.what;
        // The expected priority goes through the same Mediator::priority_mapping with the case's
        // raw priority, for example 0.7 for the tackle, so the check is on the pair passed in.
        EXPECT_NEAR(best.priority, Mediator::priority_mapping(c.type, c.priority), 1e-4f) << c.what;
    }
}

TEST_P(Enrolling, AFailedClearingEnrollsNothing)
{
    for (float& c : wm::FieldInfo.dir_conf)
        c = 0.85f;
    // With every direction's confidence at 0.85 instead of 1, Clear_Ball reports failure and must
    // leave the buffer empty.
    EXPECT_FALSE(Skill::clearball.Clear_Ball());
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

TEST_P(Enrolling, TheBestCommandGoesOutInTheCommandText)
{
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    // The cycle is begun before the tackle is enrolled and executed. The received text carries its
    // terminating null character, hence the appended '\0'.
    link.BeginCycle();
    Skill::tackle.DoTackle(80.0f, 1.0f);
    PrioredCommand best;
    Agent::mediator.Getbestaction(best);
    Skill::action.execute(best);
    EXPECT_EQ(link.Next(), std::string("(tackle 80.00)") + '\0');
}

class CommandTexts : public testsupport::SideScene {};

// Each skill's command, carried out, goes out in the command text: me at
// the origin at rest facing 10 degrees (or as a case places me), my default
// type, a fresh cycle per case.
TEST_P(CommandTexts, EachSkillsCommandGoesOutInItsText)
{
    Scenario sc(100);
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    // Each case sets my state, fills a Command and names the exact text. The run powers equal the
    // speed gap over 0.006: (0.2 - 0.3) / 0.006 = -16.67 and (0.2 + 0.3) / 0.006 = 83.33.
    struct Case {
        const char* what;
        testsupport::SelfState me;
        std::function<void(Command&)> make;
        std::string text;
    } cases[] = {
        // Within 15 - 8 e^-2 = 13.917 degrees of a target 10 away: a dash.
        {"go_to 10",
         {{0, 0}, {}, 10.0f},
         [](Command& c) {
             EXPECT_TRUE(Agent::motion.go_to({10, 0}, 1.0f, c));
         },
         "(dash 100.00)"},
        // Beyond 15 - 8 e^-0.2 = 8.450 degrees at 1: a turn.
        {"go_to 1",
         {{0, 0}, {}, 10.0f},
         [](Command& c) {
             EXPECT_TRUE(Agent::motion.go_to({1, 0}, 1.0f, c));
         },
         "(turn -10.00)"},
        {"run ahead",
         {{0, 0}, {0.3f, 0}, 0.0f},
         [](Command& c) { Agent::motion.run(0.2f, c); },
         "(dash -16.67)"},
        {"run drifting back",
         {{0, 0}, {-0.3f, 0}, 0.0f},
         [](Command& c) { Agent::motion.run(0.2f, c); },
         "(dash 83.33)"},
        // At speed 0.5 one turn reaches 180 / (1 + 5 x 0.5) = 51.43 degrees.
        {"turn_to",
         {{0, 0}, {0.5f, 0}, 0.0f},
         [](Command& c) { EXPECT_NEAR(Agent::motion.turn_to(90.0f, c), 180.0f / 3.5f, 1e-3f); },
         "(turn 180.00)"},
        {"turn_neck_to",
         {{0, 0}, {}, 0.0f},
         [](Command& c) { Agent::motion.turn_neck_to(120.0f, 0.0f, c); },
         "(turn_neck 90.00)"},
        {"smartkick",
         {{0, 0}, {}, 0.0f},
         [](Command& c) {
             wm::ball.kickable_flag = true;
             // The expected 74.07 equals the asked speed over 0.027, that is 2 / 0.027.
             EXPECT_NEAR(Skill::kick.smartkick(2.0f, 0.0f, c, KK_EXACT_SPEED), 2.0f, 1e-3f);
         },
         "(kick 74.07 0.00)"},
        {"tackle", {{0, 0}, {}, 0.0f}, [](Command& c) { c.Tackle(80.0f); }, "(tackle 80.00)"},
    };
    // Every case starts a new cycle and re-places me with the ball 0.385 ahead, so each command is
    // sent in a cycle of its own.
    for (Case& c : cases) {
        sc.NextCycle();
        sc.Me(c.me);
        wm::Self.ChangeType(0);
        sc.Ball(ObjectState(c.me.pos + TVector<float>(0.385f, 0)));
        link.BeginCycle();
        Command cmd;
        c.make(cmd);
        Skill::action.execute(cmd);
        EXPECT_EQ(link.Next(), c.text + '\0') << c.what;
    }
}

RC_ON_BOTH_SIDES(Enrolling);

RC_ON_BOTH_SIDES(CommandTexts);

}  // namespace
