// The real player program, started as scripts/run starts it (from the
// repository's root with data/player.conf), in play on with the ball at its
// feet against a loopback fake server, in the cycles whose body command the
// server has already: while a tackle freezes the player, and when the last
// cycle's commands reached the server late; and in the cycle after one whose
// body command was lost.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/fakeserver.h"
#include "support/player/programcycle.h"
#include "support/player/serverlink.h"

using testsupport::BodyCommands;
using testsupport::IsBodyCommand;
using testsupport::Join;
using testsupport::OneCycle;
using testsupport::Sight;
using testsupport::StartsWith;

namespace {

const std::string kHeldbackProgramRoot = RC_SOURCE_DIR;

// I stand at (-10, 0) facing their goal with the ball at my feet, team-mate
// 7 free at (0, 5), no opponent in sight.
class HeldBackProgram : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
        player = testsupport::StartPlayer(
            server, RC_PLAYER_PROGRAM, kHeldbackProgramRoot, {},
            std::string("(init ") + GetParam() + " 3 play_on)",
            "(simulator_step 100)(send_step 150)(sense_body_step 100)(slow_down_factor 1)"
            "(half_time 300)");
        ASSERT_TRUE(player) << "the player did not start";
        server.send("(hear 0 referee play_on)");
    }
    void TearDown() override
    {
        if (player)
            player->kill_now();
    }

    // The commands of cycle t, up to its turn_neck, which ends every cycle here.
    std::vector<std::string> Cycle(int t, const std::string& sense)
    {
        const std::vector<std::string> sent = OneCycle(
            server, Sight(t, GetParam(), {-10.0f, 0.0f}, {-9.5f, 0.0f}, {{"T", 7, {0.0f, 5.0f}}}),
            sense);
        EXPECT_FALSE(sent.empty() || !StartsWith(sent.back(), "(turn_neck "))
            << t << "\n"
            << Join(sent) << player->out();
        return sent;
    }

    testsupport::FakeServer server;
    std::unique_ptr<testsupport::ChildProcess> player;
};

// The sense_body tells of a freeze in cycles 1 to 3 (expiring after 3, 2, 1
// more cycles): the player sends no body command there, only the neck, and
// in cycle 4, free again, its body command goes out: the refused commands of
// the freeze were none, and no late one holds it back.
TEST_P(HeldBackProgram, WhileATackleFreezesItNoBodyCommandGoesOut)
{
    testsupport::ServerCounts counts;
    for (int t = 1; t <= 5; ++t) {
        const int expires = t <= 3 ? 4 - t : 0;
        const std::vector<std::string> sent = Cycle(t, counts.SenseBody(t, expires));
        ASSERT_FALSE(sent.empty());
        const std::size_t bodies = BodyCommands(sent).size();
        EXPECT_EQ(bodies, expires > 0 ? 0u : 1u) << t << "\n" << Join(sent);
        counts.Take(sent, expires > 0);
    }
}

// The commands of cycle 1 reached the server late: the sense_body of cycle 2
// has counted none of them, as the server carries them out in cycle 2. So
// cycle 2 sends no body command and no turn_neck, and cycle 3, after the
// count came, sends them again.
TEST_P(HeldBackProgram, LateCommandsStandForTheNextCyclesOnes)
{
    testsupport::ServerCounts counts;
    const std::vector<std::string> first = Cycle(1, counts.SenseBody(1));
    ASSERT_EQ(BodyCommands(first).size(), 1u) << Join(first);
    // Without a turn_neck to end it, the cycle's commands are all that come in a second.
    const std::vector<std::string> second = testsupport::OneCycle(
        server, Sight(2, GetParam(), {-10.0f, 0.0f}, {-9.5f, 0.0f}, {{"T", 7, {0.0f, 5.0f}}}),
        counts.SenseBody(2), [](const std::string&) { return false; }, std::chrono::seconds(1));
    EXPECT_TRUE(BodyCommands(second).empty()) << Join(second);
    for (const std::string& c : second)
        EXPECT_FALSE(testsupport::IsTurnNeck(c)) << Join(second);
    // Carried out in cycle 2: cycle 1's commands in place of cycle 2's.
    counts.Take(first);
    counts.Take(second);
    const std::vector<std::string> third = Cycle(3, counts.SenseBody(3));
    EXPECT_EQ(BodyCommands(third).size(), 1u) << Join(third);
}

// The body command of cycle 1 was lost, the turn_neck sent after it came in
// time: the body command would have come in time too, so the player takes it
// for lost, and cycle 2 sends its body command.
TEST_P(HeldBackProgram, AfterALostBodyCommandTheNextCyclesOneGoesOut)
{
    testsupport::ServerCounts counts;
    const std::vector<std::string> first = Cycle(1, counts.SenseBody(1));
    ASSERT_EQ(BodyCommands(first).size(), 1u) << Join(first);
    std::vector<std::string> arrived;
    for (const std::string& c : first) {
        if (!IsBodyCommand(c))
            arrived.push_back(c);
    }
    counts.Take(arrived);
    const std::vector<std::string> second = Cycle(2, counts.SenseBody(2));
    EXPECT_EQ(BodyCommands(second).size(), 1u) << Join(second);
}

INSTANTIATE_TEST_SUITE_P(BothSides, HeldBackProgram, ::testing::Values('l', 'r'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return std::string(info.param == 'l' ? "Left" : "Right");
                         });

}  // namespace
