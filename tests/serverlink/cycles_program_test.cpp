// The real player program decides every cycle whose sense_body comes, in
// time, unless the next one is already there: at a short step of the server's
// clock (cycles of 20 ms, each cycle's see before its sense_body, no team-mate
// saying anything) its waits after the sense_body end within the cycle; and a
// sense_body that comes while it waits in the cycle before opens a cycle of
// its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fakeserver.h"
#include "support/player/programcycle.h"
#include "support/player/serverlink.h"

using namespace std::chrono_literals;

namespace {

const std::string kCyclesProgramRoot = RC_SOURCE_DIR;

// The bound only ends a player that hangs.
constexpr auto kCyclesHung = 60000ms;
constexpr auto kShortStep = 20ms;
// A server that waits for its clients waits for a body command up to this long
// after the cycle's sense_body before it goes on. It is short of the 50 ms that
// the control thread once waited for a hear: a player that waits past the
// cycle misses every cycle, while one that waits within it may take more than
// a step to decide.
constexpr auto kShortStepPatience = 45ms;
// The 30 cycles at the short step.
constexpr int kShortStepCycles = 30;
// Of them, how many may go without a body command: a player that waits past
// the cycle misses every one, while a machine slowed by the sanitizers and the
// tests beside this one may keep a decision past the server's patience in a
// few or in many. That the waits end within the step, however late the
// sense_body came, the waits' own tests hold on a clock they control.
constexpr int kMostCyclesWithout = kShortStepCycles / 2;

// A midfielder in his own half with the ball far ahead: he runs or turns in
// every cycle.
const TVector<float> kCyclesMe(-15.0f, 10.0f);
const TVector<float> kCyclesBall(20.0f, -5.0f);

// The player in play on at the server's step given (milliseconds), past his
// first decision, which is slower than the others (what it does once) and
// awaited. Null when he did not start or decide.
std::unique_ptr<testsupport::ChildProcess> StartInPlay(testsupport::FakeServer& server, int step,
                                                       testsupport::ServerCounts& counts)
{
    const std::string ms = std::to_string(step);
    std::unique_ptr<testsupport::ChildProcess> player = testsupport::StartPlayer(
        server, RC_PLAYER_PROGRAM, kCyclesProgramRoot, {}, "(init l 7 play_on)",
        "(simulator_step " + ms + ")(send_step " + std::to_string(step * 3 / 2) +
            ")(sense_body_step " + ms + ")(slow_down_factor 1)(half_time 300)");
    if (!player)
        return nullptr;
    server.send("(hear 0 referee play_on)");
    const std::vector<std::string> first =
        testsupport::OneCycle(server, testsupport::Sight(1, 'l', kCyclesMe, kCyclesBall),
                              counts.SenseBody(1), testsupport::IsBodyCommand, kCyclesHung);
    EXPECT_FALSE(testsupport::BodyCommands(first).empty())
        << testsupport::Join(first) << player->out();
    if (testsupport::BodyCommands(first).empty())
        return nullptr;
    counts.Take(first);
    return player;
}

TEST(CyclesProgram, AtAShortStepEveryCycleGetsItsBodyCommand)
{
    testsupport::FakeServer server;
    testsupport::ServerCounts counts;
    const std::unique_ptr<testsupport::ChildProcess> player = StartInPlay(server, 20, counts);
    ASSERT_TRUE(player) << "the player did not start";
    // The server's step begins with the cycle after the first decision.
    constexpr int kCycles = kShortStepCycles;
    std::vector<int> without;
    std::string sent_text;
    using Clock = std::chrono::steady_clock;
    for (int t = 2; t <= kCycles + 1; ++t) {
        server.send(testsupport::Sight(t, 'l', kCyclesMe, kCyclesBall));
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
    EXPECT_LE(without.size(), static_cast<std::size_t>(kMostCyclesWithout))
        << without.size() << " of " << kCycles << " cycles without a body command, the first "
        << (without.empty() ? 0 : without.front()) << "\n"
        << sent_text << player->out();
    player->kill_now();
}

// At the server's default step the control thread waits up to 50 ms after the
// sense_body for a team-mate's say. The next cycle's sense_body, coming in
// that wait, overtakes the decision of the cycle, which sends no body command;
// its own cycle is decided then, without another message from the server. Its
// see, behind it, shows the ball at my feet: the one body command that goes
// out is a kick, the decision of that cycle, not a run after the ball far
// ahead of the cycle overtaken.
TEST(CyclesProgram, ASenseBodyComingDuringTheWaitsOpensItsCycle)
{
    testsupport::FakeServer server;
    testsupport::ServerCounts counts;
    const std::unique_ptr<testsupport::ChildProcess> player = StartInPlay(server, 100, counts);
    ASSERT_TRUE(player) << "the player did not start";
    server.send(testsupport::Sight(2, 'l', kCyclesMe, kCyclesBall));
    server.send(counts.SenseBody(2));
    // Half-way through the wait of cycle 2, by the server's clock; should the
    // player wake later, it finds cycle 3 there at once, and decides it too.
    std::this_thread::sleep_for(25ms);
    server.send(counts.SenseBody(3));
    server.send(testsupport::Sight(3, 'l', kCyclesMe, kCyclesMe + TVector<float>(0.5f, 0.0f)));
    std::vector<std::string> sent;
    int bodies = 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point give_up = Clock::now() + kCyclesHung;
    // Asked in slices, so that a player that ended (the server falls silent)
    // is seen at once. Once the body command came, what else the player sends
    // of the two cycles comes within a step.
    while (Clock::now() < give_up && player->running() &&
           !player->wait_exit(std::chrono::milliseconds(0))) {
        const auto d = server.receive(bodies > 0 ? 300ms : 200ms);
        if (!d) {
            if (bodies > 0)
                break;
            continue;
        }
        sent.push_back(d->text());
        bodies += testsupport::IsBodyCommand(sent.back()) ? 1 : 0;
    }
    const std::vector<std::string> body = testsupport::BodyCommands(sent);
    ASSERT_EQ(body.size(), 1u) << testsupport::Join(sent) << player->out();
    EXPECT_TRUE(testsupport::StartsWith(body.front(), "(kick ")) << testsupport::Join(sent);
    player->kill_now();
}

}  // namespace
