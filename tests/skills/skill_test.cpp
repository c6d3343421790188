#include "skills/skill.h"

#include <gtest/gtest.h>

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

TEST(Skill, TimeShiftShiftsTheCommandSenderOnly)
{
    Scenario sc(100);
    sc.KickEffect({1, 0}).UsedPower(50.0f);
    // The kick's obstacle record of this cycle, an opponent near.
    sc.Player(14, PlayerState({1.5f, 0}));
    wm::FieldInfo.SetArounds();
    Skill::kick.SetOainf();
    const Kick::Obstacles before = Skill::kick.Oainf();
    ASSERT_EQ(before.count, 1);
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
class Enrolling : public ::testing::Test {
protected:
    Enrolling()
    {
        sc.Me({{-40, 0}});
        wm::Self.ChangeType(0);
        sc.Ball(ObjectState({-39.615f, 0}));
        wm::ball.kickable_flag = true;
        wm::FieldInfo.SetArounds();
        for (float& c : wm::FieldInfo.dir_conf)
            c = 1.0f;
        Agent::mediator.ResetBuffer();
    }

    Scenario sc;
};

TEST_F(Enrolling, EachFormEnrollsItsCommandWithItsTypeAndPriority)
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
        m.ResetBuffer();
        c.enroll();
        ASSERT_EQ(m.NumCommands(), 1) << c.what;
        PrioredCommand best;
        m.Getbestaction(best);
        EXPECT_EQ(best.GetCMDType(), c.cmd) << c.what;
        EXPECT_EQ(best.GetActionType(), c.type) << c.what;
        EXPECT_NEAR(best.priority, Mediator::priority_mapping(c.type, c.priority), 1e-4f) << c.what;
    }
}

TEST_F(Enrolling, AFailedClearingEnrollsNothing)
{
    for (float& c : wm::FieldInfo.dir_conf)
        c = 0.85f;
    EXPECT_FALSE(Skill::clearball.Clear_Ball());
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

TEST_F(Enrolling, TheBestCommandGoesOutInTheCommandText)
{
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    Skill::action.PreProcess();
    wm::Self.attention_target = -1;
    Skill::tackle.DoTackle(80.0f, 1.0f);
    PrioredCommand best;
    Agent::mediator.Getbestaction(best);
    Skill::action.execute(best);
    EXPECT_EQ(link.Next(), std::string("(tackle 80.00)") + '\0');
}

}  // namespace
