// The real player program, started as scripts/run starts it (from the
// repository's root with data/player.conf), in play on with the ball at its
// feet and one free team-mate ahead, against a loopback fake server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/fakeserver.h"
#include "support/player/programcycle.h"
#include "support/player/serverlink.h"

using namespace std::chrono_literals;
using testsupport::BodyCommands;
using testsupport::Join;
using testsupport::OneCycle;
using testsupport::Sight;
using testsupport::StartsWith;

namespace {

const std::string kBallholderProgramRoot = RC_SOURCE_DIR;

class BallHolderProgram : public ::testing::TestWithParam<char> {};

TEST_P(BallHolderProgram, SendsOneBodyCommandOfBallHandlingInTheCycle)
{
    const char side = GetParam();
    testsupport::FakeServer server;
    const std::unique_ptr<testsupport::ChildProcess> player = testsupport::StartPlayer(
        server, RC_PLAYER_PROGRAM, kBallholderProgramRoot, {},
        std::string("(init ") + side + " 3 play_on)",
        "(simulator_step 100)(send_step 150)(sense_body_step 100)(slow_down_factor 1)"
        "(half_time 300)");
    ASSERT_TRUE(player) << "the player did not start";
    server.send("(hear 0 referee play_on)");

    // I stand at (-10, 0) facing their goal, team-mate 7 free at (0, 5),
    // no opponent in sight. First the ball comes toward me, 3 m ahead; then
    // it lies at my feet.
    const TVector<float> me(-10.0f, 0.0f);
    const TVector<float> mate(0.0f, 5.0f);
    const std::vector<testsupport::SeenPlayer> mates = {{"T", 7, mate}};
    testsupport::ServerCounts counts;
    const std::vector<std::string> before =
        OneCycle(server, Sight(1, side, me, {-7.0f, 0.0f}, mates), counts.SenseBody(1));
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(StartsWith(before.back(), "(turn_neck ")) << Join(before) << player->out();

    counts.Take(before);
    const std::vector<std::string> sent =
        OneCycle(server, Sight(2, side, me, {-9.5f, 0.0f}, mates), counts.SenseBody(2));
    ASSERT_FALSE(sent.empty());
    ASSERT_TRUE(StartsWith(sent.back(), "(turn_neck ")) << Join(sent) << player->out();
    const std::vector<std::string> body = BodyCommands(sent);
    // One command: a kick (the pass, a dribble's kick, the hold) or a
    // dribble's dash or turn, or the turn to look while the ball is held
    // still; never a move, a catch or a tackle.
    ASSERT_EQ(body.size(), 1u) << Join(sent);
    EXPECT_TRUE(StartsWith(body[0], "(kick ") || StartsWith(body[0], "(dash ") ||
                StartsWith(body[0], "(turn "))
        << body[0];
    player->kill_now();
}

INSTANTIATE_TEST_SUITE_P(BothSides, BallHolderProgram, ::testing::Values('l', 'r'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return std::string(info.param == 'l' ? "Left" : "Right");
                         });

}  // namespace
