/*
 * Connects the code under test to a fake server over loopback, and sets up the player's per-cycle
 * command state for tests. ServerLink opens a socket to its own FakeServer's port, puts it into
 * the global Network::sock, and puts the previous pointer back in its destructor; Next reads the
 * fake server's next datagram. BeginCycle, FreeCycleSlots and LateTurn reset or preset the cycle
 * bookkeeping of Skill::action before the code under test sends. StartPlayer launches the real
 * player as a child process and answers its init with SendPlayerHandshake. It starts the player
 * again, within one shared time bound, when the player quit for lack of a reply.
 */
#include "support/player/serverlink.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace testsupport {

namespace {

// The bound covers every restart attempt in StartPlayer together, not each attempt.
constexpr std::chrono::milliseconds kPlayerStartBound(60000);

}  // namespace

// Members are built in declaration order, so server_ exists and has its port before sock_ connects
// to it; saved_ keeps whatever Network::sock held before.
ServerLink::ServerLink()
    : sock_(Network::init_connection("127.0.0.1", server_.port())), saved_(Network::sock)
{
    // A failed connection leaves Network::sock untouched, so connected() is false and the previous
    // socket stays in use.
    if (sock_)
        Network::sock = sock_.get();
}

ServerLink::~ServerLink()
{
    // This runs even when the connection failed; in that case it writes back the value that was
    // never replaced.
    Network::sock = saved_;
}

void ServerLink::BeginCycle()
{
    // The slots are cleared first, so PreProcess runs on a cycle in which nothing counts as sent.
    FreeCycleSlots();
    Skill::action.PreProcess();
    wm::Self.attention_target = -1;
}

void LateTurn(float effect)
{
    Actions& a = Skill::action;
    // The current cycle is marked as holding a late command, the turn is flagged as that command
    // with its effect, and only then does PreProcess fold it in.
    a.late_cycle = wm::Now();
    a.late[Actions::K_turn] = true;
    a.late_effects.turn = effect;
    a.PreProcess();
}

void FreeCycleSlots()
{
    Actions& a = Skill::action;
    // Every sent_cycle entry and late_cycle become -1, so no slot records a cycle in which it was
    // sent.
    std::fill(std::begin(a.sent_cycle), std::end(a.sent_cycle), -1);
    a.late_cycle = -1;
}

std::string ServerLink::Next(std::chrono::milliseconds timeout)
{
    auto d = server_.receive(timeout);
    // Empty when receive gives nothing within the timeout.
    return d ? d->bytes : std::string();
}

void SendPlayerHandshake(FakeServer& server, const std::string& init,
                         const std::string& server_params)
{
    server.send(init);
    // The caller's text is wrapped here, so it must come without the outer "(server_param ...)".
    server.send("(server_param " + server_params + ")");
    server.send("(player_param (player_types 7))");
    // Seven identical types, ids 0 to 6, matching the count announced in player_param just before.
    for (int i = 0; i < 7; ++i) {
        server.send("(player_type (id " + std::to_string(i) +
                    ")(player_speed_max 1.2)(stamina_inc_max 45)(player_decay 0.4)"
                    "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)"
                    "(kickable_margin 0.7)(kick_rand 0)(extra_stamina 0)(effort_max 1)"
                    "(effort_min 0.6))");
    }
}

std::unique_ptr<ChildProcess> StartPlayer(FakeServer& server, const std::string& program,
                                          const std::string& workdir,
                                          const std::vector<std::string>& extra,
                                          const std::string& init, const std::string& server_params)
{
    // The standard options come first and the caller's extra options are appended after them.
    std::vector<std::string> args = {
        "-file", "data/player.conf", "-team_name", "T",
        "-host", "127.0.0.1",        "-port",      std::to_string(server.port())};
    args.insert(args.end(), extra.begin(), extra.end());
    // Every wait is for the player; the bound only ends one that never starts.
    using Clock = std::chrono::steady_clock;
    // One deadline is shared by all attempts; left() gives the remaining milliseconds, and every
    // wait uses that as its timeout.
    const Clock::time_point give_up = Clock::now() + kPlayerStartBound;
    const auto left = [&give_up] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
    };
    while (left().count() > 0) {
        // Each attempt starts a fresh process; the previous attempt's object went out of scope at
        // the end of the last iteration.
        auto player = std::make_unique<ChildProcess>(program, args, workdir);
        // If nothing arrives before the deadline, the result is null with no further attempt.
        if (!server.receive_on(0, left()))
            return nullptr;
        SendPlayerHandshake(server, init, server_params);
        // Asked in slices, so that a player that gave up is seen at once.
        while (left().count() > 0 && !player->wait_exit(std::chrono::milliseconds(0))) {
            // Polls 200 ms at a time for a message beginning with "(clang"; between polls,
            // wait_exit(0) notices a player that has already exited.
            if (server.receive_starting("(clang", std::chrono::milliseconds(200)))
                return player;
        }
        // Only a player that has exited and printed that no-response text, matched exactly as
        // written, is started again; one still running at the deadline, or one that exited for
        // another reason, gives null.
        if (player->running() ||
            player->out().find("No response form server!") == std::string::npos)
            return nullptr;
    }
    return nullptr;
}

}  // namespace testsupport
