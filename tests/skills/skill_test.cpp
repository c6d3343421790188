#include "skills/skill.h"

#include <gtest/gtest.h>

#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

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

}  // namespace
