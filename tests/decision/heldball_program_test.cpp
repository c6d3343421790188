// The real player program, started as scripts/run starts it (from the
// repository's root with data/player.conf), as a centre back in play on: an
// opponent striker holds the ball still 10 m in front of our goal, goal-side
// of me and of my fellow centre back, both of us level with him 4 to 5 m
// away, against a loopback fake server. I am the nearer: I run to block him
// rather than keep my formation point beside him.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fakeserver.h"
#include "support/player/programcycle.h"
#include "support/player/serverlink.h"

namespace {

const std::string kHeldBallProgramRoot = RC_SOURCE_DIR;

class HeldBallProgram : public ::testing::TestWithParam<char> {};

TEST_P(HeldBallProgram, TheNearestBackRunsToBlockTheHolder)
{
    const char side = GetParam();
    testsupport::FakeServer server;
    const std::unique_ptr<testsupport::ChildProcess> player = testsupport::StartPlayer(
        server, RC_PLAYER_PROGRAM, kHeldBallProgramRoot, {},
        std::string("(init ") + side + " 3 play_on)",
        "(simulator_step 100)(send_step 150)(sense_body_step 100)(slow_down_factor 1)"
        "(half_time 300)");
    ASSERT_TRUE(player) << "the player did not start";
    server.send("(hear 0 referee play_on)");

    // My own frame: I stand at (-41.8, -3.8) facing 140 degrees, toward the
    // goal-side of the striker (their 11) at (-43.3, 0.2), the ball at his
    // feet; my fellow centre back 4 and our goalie in view too.
    const TVector<float> me(-41.81f, -3.8f);
    const TVector<float> ball(-42.54f, 0.03f);
    const std::vector<testsupport::SeenPlayer> seen = {
        {"O", 11, {-43.32f, 0.17f}}, {"T", 4, {-41.79f, 4.45f}}, {"T", 1, {-48.0f, 0.19f}}};
    testsupport::ServerCounts counts;
    std::vector<std::string> body;
    for (int t = 1; t <= 6; ++t) {
        const std::vector<std::string> sent = testsupport::OneCycle(
            server, testsupport::Sight(t, side, me, ball, seen, 140.0f), counts.SenseBody(t));
        ASSERT_FALSE(sent.empty()) << "cycle " << t << "\n" << player->out();
        counts.Take(sent);
        for (const std::string& c : testsupport::BodyCommands(sent))
            body.push_back(c);
    }
    bool ran = false;
    for (const std::string& c : body)
        ran =
            ran || (testsupport::StartsWith(c, "(dash ") && c.find("(dash -") == std::string::npos);
    EXPECT_TRUE(ran) << testsupport::Join(body);
    player->kill_now();
}

INSTANTIATE_TEST_SUITE_P(BothSides, HeldBallProgram, ::testing::Values('l', 'r'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return std::string(info.param == 'l' ? "Left" : "Right");
                         });

}  // namespace
