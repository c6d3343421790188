// The real player, started as scripts/start-team starts it (from the
// repository's root with data/player.conf), against a loopback fake server:
// every file the option file names loads without a word on the console.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/fakeserver.h"
#include "support/player/serverlink.h"

using namespace std::chrono_literals;

namespace {

const std::string kProgramRoot = RC_SOURCE_DIR;

// The console of a player started on data/player.conf (and extra options),
// read once its threads run: the files are read between the clang request
// and the start of the threads, and the first command of a cycle shows them
// running.
std::string ConsoleAtStart(const std::vector<std::string>& extra)
{
    testsupport::FakeServer server;
    const std::unique_ptr<testsupport::ChildProcess> player = testsupport::StartPlayer(
        server, RC_PLAYER_PROGRAM, kProgramRoot, extra, "(init l 2 before_kick_off)",
        "(simulator_step 100)(send_step 150)(sense_body_step 100)");
    EXPECT_TRUE(player) << "the player did not start";
    if (!player)
        return "";
    std::optional<testsupport::Datagram> reply;
    // A cycle every tenth of a second until the first command; the bound only
    // ends a player that never answers.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reply && std::chrono::steady_clock::now() < give_up) {
        server.send("(sense_body 0 (view_mode high normal)(stamina 8000 1)(speed 0 0)"
                    " (head_angle 0)(kick 0)(dash 0)(turn 0)(say 0)(turn_neck 0))");
        server.send("(see 0 ((b) 20 0))");
        reply = server.receive(100ms);
    }
    EXPECT_TRUE(reply) << player->out();
    player->kill_now();
    return player->out() + player->err();
}

TEST(ShippedDataProgram, ThePlayerLoadsEveryFileSilently)
{
    const std::string console = ConsoleAtStart({});
    EXPECT_EQ(console.find("load weight file"), std::string::npos) << console;
    EXPECT_EQ(console.find("load weightfile"), std::string::npos) << console;
    // The same start with one net's file missing says so: the console is
    // read in full.
    const std::string missing = ConsoleAtStart({"-offsen_weight_file", "data/none"});
    EXPECT_NE(missing.find("load weightfile data/none failed"), std::string::npos) << missing;
}

}  // namespace
