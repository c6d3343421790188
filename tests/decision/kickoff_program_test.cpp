// The real player program, started as scripts/run starts it (from the
// repository's root with data/player.conf), before kick-off against a
// loopback fake server: it walks to its kick-off spot by move commands.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fakeserver.h"
#include "support/player/programcycle.h"
#include "support/player/serverlink.h"

using namespace std::chrono_literals;

namespace {

const std::string kKickoffProgramRoot = RC_SOURCE_DIR;
constexpr std::chrono::milliseconds kHung = 30000ms;

class KickOffProgram : public ::testing::TestWithParam<char> {};

// Number 3 on that side, told the play mode (before_kick_off by default), at
// a step of 100 ms.
std::unique_ptr<testsupport::ChildProcess>
StartNumberThree(testsupport::FakeServer& server, char side, const char* mode = "before_kick_off")
{
    return testsupport::StartPlayer(
        server, RC_PLAYER_PROGRAM, kKickoffProgramRoot, {},
        std::string("(init ") + side + " 3 " + mode + ")",
        "(simulator_step 100)(send_step 150)(sense_body_step 100)(slow_down_factor 1)"
        "(half_time 300)");
}

// What the player sends in one cycle up to its body command other than a
// move, or its neck turn when the body's slot is taken (a move went out);
// empty when it sent nothing (the bound only ends a hung player).
std::vector<std::string> CycleUpToItsPlay(testsupport::FakeServer& server)
{
    std::vector<std::string> sent;
    for (;;) {
        const auto d = server.receive(kHung);
        if (!d)
            return {};
        sent.push_back(d->text());
        if (testsupport::IsBodyCommand(d->text()) && d->text().rfind("(move", 0) != 0)
            return sent;
        if (testsupport::IsTurnNeck(d->text()))
            return sent;
    }
}

TEST_P(KickOffProgram, FirstMoveInTheNinthCycleOutOfPlaceThenAtMostEveryEighth)
{
    testsupport::FakeServer server;
    const std::unique_ptr<testsupport::ChildProcess> player = StartNumberThree(server, GetParam());
    ASSERT_TRUE(player) << "the player did not start";

    // Cycles before kick-off: the server's clock stands at 0. The player
    // stands where the server put it, far from its spot, and sees the ball.
    constexpr int kCycles = 30;
    std::vector<int> moved_in;
    std::vector<std::string> moves;
    // The body commands of the cycles with a move.
    std::vector<std::string> beside_moves;
    // The counts are the server's, so each cycle's sense_body differs from the
    // last, as the server's does.
    testsupport::ServerCounts counts;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        server.send(counts.SenseBody(0));
        server.send("(see 0 ((b) 40 0))");
        std::vector<std::string> sent;
        // The player decides once a sense_body; its mediation sends the body
        // command of the cycle before the neck's, so the turn_neck ends the
        // cycle. The next cycle is sent only then: however slow the machine,
        // every cycle is one decision. The bound only ends a hung player.
        for (;;) {
            const auto d = server.receive(kHung);
            ASSERT_TRUE(d) << "nothing sent in cycle " << cycle << "\n" << player->out();
            sent.push_back(d->text());
            if (d->text().rfind("(move", 0) == 0) {
                moved_in.push_back(cycle);
                moves.push_back(d->text());
            }
            if (d->text().rfind("(turn_neck", 0) == 0)
                break;
        }
        if (!moved_in.empty() && moved_in.back() == cycle) {
            for (const std::string& b : testsupport::BodyCommands(sent))
                beside_moves.push_back(b);
        }
        counts.Take(sent);
    }
    player->kill_now();

    // Thirty cycles hold three moves, in cycles 9, 17 and 25, each the one body
    // command of its cycle: no turn for looking beside it.
    EXPECT_EQ(moved_in, (std::vector<int>{9, 17, 25})) << player->out();
    EXPECT_EQ(beside_moves, moves) << testsupport::Join(beside_moves);
    // Every move goes to the same spot in the own half, written with two
    // decimals.
    for (const std::string& m : moves) {
        float x = 0.0f;
        float y = 0.0f;
        char tail = '\0';
        ASSERT_EQ(std::sscanf(m.c_str(), "(move %f %f%c", &x, &y, &tail), 3) << m;
        EXPECT_EQ(tail, ')') << m;
        char expected[64];
        std::snprintf(expected, sizeof(expected), "(move %.2f %.2f)", x, y);
        EXPECT_EQ(m, expected);
        EXPECT_LT(x, 0.0f) << m;
        EXPECT_EQ(m, moves.front());
    }
}

// The kick_off and play_on calls never reach the player. The clock stands at
// 0, then runs, and the ball is seen rolling away from the centre spot: the
// player takes it for play on, sends no more kick-off moves and goes for the
// ball.
TEST_P(KickOffProgram, WithoutTheKickOffCallsTheStartingClockAndTheRollingBallArePlayOn)
{
    testsupport::FakeServer server;
    const std::unique_ptr<testsupport::ChildProcess> player = StartNumberThree(server, GetParam());
    ASSERT_TRUE(player) << "the player did not start";

    constexpr int kStand = 12;
    constexpr int kCycles = 40;
    std::vector<int> moved_in;
    std::vector<int> dashed_in;
    testsupport::ServerCounts counts;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        const bool running = cycle > kStand;
        const int t = running ? cycle - kStand : 0;
        // The steps of a standing clock come a step apart; however slow the
        // machine, never less than one.
        if (!running)
            std::this_thread::sleep_for(100ms);
        server.send(counts.SenseBody(t));
        // The ball 10 m ahead, still at first, rolling away once the clock has
        // run two cycles.
        server.send("(see " + std::to_string(t) + " ((b) 10 0 " + (t > 2 ? "1.2" : "0") + " 0))");
        const std::vector<std::string> sent = CycleUpToItsPlay(server);
        ASSERT_FALSE(sent.empty()) << "nothing sent in cycle " << cycle << "\n" << player->out();
        for (const std::string& text : sent) {
            if (text.rfind("(move", 0) == 0)
                moved_in.push_back(cycle);
            if (text.rfind("(dash", 0) == 0)
                dashed_in.push_back(cycle);
        }
        counts.Take(sent);
    }
    player->kill_now();

    // The moves of the stand; none once the ball rolls, where they went on
    // every eighth cycle while before kick-off was believed.
    ASSERT_FALSE(moved_in.empty()) << player->out();
    EXPECT_LE(moved_in.back(), kStand + 3) << testsupport::Join({player->out()});
    ASSERT_FALSE(dashed_in.empty()) << player->out();
    EXPECT_GT(dashed_in.front(), kStand);
}

// The mirror: half_time and before_kick_off never reach a player in play
// on. He runs for the ball; once the clock has stood two steps he takes it
// for before kick-off and sends no more dashes, which the server refuses
// then.
TEST_P(KickOffProgram, WithoutTheHalfTimeCallsTheStandingClockEndsThePlay)
{
    testsupport::FakeServer server;
    const std::unique_ptr<testsupport::ChildProcess> player =
        StartNumberThree(server, GetParam(), "play_on");
    ASSERT_TRUE(player) << "the player did not start";

    constexpr int kRun = 10;
    constexpr int kCycles = 24;
    std::vector<int> dashed_in;
    testsupport::ServerCounts counts;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        const bool standing = cycle > kRun;
        const int t = standing ? kRun : cycle;
        if (standing)
            std::this_thread::sleep_for(100ms);
        server.send(counts.SenseBody(t));
        server.send("(see " + std::to_string(t) + " ((b) 10 0 0 0))");
        const std::vector<std::string> sent = CycleUpToItsPlay(server);
        ASSERT_FALSE(sent.empty()) << "nothing sent in cycle " << cycle << "\n" << player->out();
        for (const std::string& text : sent)
            if (text.rfind("(dash", 0) == 0)
                dashed_in.push_back(cycle);
        counts.Take(sent);
    }
    player->kill_now();

    // Dashes in play on; none from the third step of the standing clock on.
    ASSERT_FALSE(dashed_in.empty()) << player->out();
    EXPECT_LE(dashed_in.front(), kRun);
    EXPECT_LE(dashed_in.back(), kRun + 3) << player->out();
}

INSTANTIATE_TEST_SUITE_P(BothSides, KickOffProgram, ::testing::Values('l', 'r'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return std::string(info.param == 'l' ? "Left" : "Right");
                         });

}  // namespace
