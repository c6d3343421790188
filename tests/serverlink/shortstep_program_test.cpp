// The real player program at a short step of the server's clock: the fake
// server plays cycles of 20 ms, each cycle's see before its sense_body, and no
// team-mate says anything. The player's waits after the sense_body end within
// the cycle, so it decides every cycle in time and sends its body command.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/fakeserver.h"
#include "support/player/programcycle.h"
#include "support/player/serverlink.h"

using namespace std::chrono_literals;

namespace {

const std::string kShortStepProgramRoot = RC_SOURCE_DIR;

// The bound only ends a player that hangs.
constexpr auto kShortStepHung = 60000ms;
constexpr auto kShortStep = 20ms;
// A server that waits for its clients waits for a body command up to this long
// after the cycle's sense_body before it goes on. It is short of the 50 ms that
// the control thread once waited for a hear: a player that waits past the
// cycle misses every cycle, while one that waits within it may take more than
// a step to decide.
constexpr auto kShortStepPatience = 45ms;

TEST(ShortStepProgram, EveryCycleGetsItsBodyCommand)
{
    testsupport::FakeServer server;
    const std::unique_ptr<testsupport::ChildProcess> player = testsupport::StartPlayer(
        server, RC_PLAYER_PROGRAM, kShortStepProgramRoot, {}, "(init l 7 play_on)",
        "(simulator_step 20)(send_step 30)(sense_body_step 20)(slow_down_factor 1)"
        "(half_time 300)");
    ASSERT_TRUE(player) << "the player did not start";
    server.send("(hear 0 referee play_on)");

    // A midfielder in his own half with the ball far ahead: he runs or turns
    // in every cycle.
    const TVector<float> me(-15.0f, 10.0f);
    const TVector<float> ball(20.0f, -5.0f);
    testsupport::ServerCounts counts;
    // The first decision, slower than the others (what it does once), is
    // awaited: the server's step begins with the cycle after it.
    const std::vector<std::string> first =
        testsupport::OneCycle(server, testsupport::Sight(1, 'l', me, ball), counts.SenseBody(1),
                              testsupport::IsBodyCommand, kShortStepHung);
    ASSERT_FALSE(testsupport::BodyCommands(first).empty())
        << testsupport::Join(first) << player->out();
    counts.Take(first);
    constexpr int kCycles = 30;
    std::vector<int> without;
    std::string sent_text;
    using Clock = std::chrono::steady_clock;
    for (int t = 2; t <= kCycles + 1; ++t) {
        server.send(testsupport::Sight(t, 'l', me, ball));
        server.send(counts.SenseBody(t));
        const Clock::time_point opened = Clock::now();
        // What came before the next cycle's sense_body goes: the server's step,
        // or longer while it waits for a body command.
        std::vector<std::string> cycle;
        bool body = false;
        for (;;) {
            const auto until = opened + (body ? kShortStep : kShortStepPatience);
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                break;
            const auto d = server.receive(left);
            if (!d)
                break;
            cycle.push_back(d->text());
            body = body || testsupport::IsBodyCommand(cycle.back());
        }
        if (!body)
            without.push_back(t);
        sent_text += "cycle " + std::to_string(t) + ":\n" + testsupport::Join(cycle);
        counts.Take(cycle);
    }
    EXPECT_TRUE(without.empty()) << without.size() << " of " << kCycles
                                 << " cycles without a body command, the first "
                                 << (without.empty() ? 0 : without.front()) << "\n"
                                 << sent_text << player->out();
    player->kill_now();
}

}  // namespace
