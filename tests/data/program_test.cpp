// The real player, started as scripts/start-team starts it (from the
// repository's root with data/player.conf), against a loopback fake server:
// every file the option file names loads without a word on the console, and
// every one that cannot be read is named there while the player plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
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
    EXPECT_EQ(console.find("cannot"), std::string::npos) << console;
    // The same start with one net's file missing says so: the console is
    // read in full.
    const std::string missing = ConsoleAtStart({"-offsen_weight_file", "data/none"});
    EXPECT_NE(missing.find("load weightfile data/none failed"), std::string::npos) << missing;
}

// The options of data/player.conf that name a file of data/, in its order.
std::vector<std::string> ShippedDataFileOptions()
{
    std::ifstream conf(kProgramRoot + "/data/player.conf");
    std::vector<std::string> options;
    std::string line;
    while (std::getline(conf, line)) {
        std::istringstream words(line);
        std::string name;
        std::string value;
        if (words >> name >> value && name[0] != '#' && value.rfind("data/", 0) == 0)
            options.push_back(name);
    }
    return options;
}

// The console's lines that scripts/match counts as a data file not read.
std::vector<std::string> UnreadDataFileLines(const std::string& console)
{
    std::vector<std::string> lines;
    std::istringstream in(console);
    std::string line;
    while (std::getline(in, line)) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool says_failed = lower.find("failed") != std::string::npos ||
                                 lower.find("cannot") != std::string::npos ||
                                 lower.find("can't") != std::string::npos;
        if (says_failed && line.find("data/") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

TEST(ShippedDataProgram, EveryNamedFileThatCannotBeReadIsNamedOnceAndPlayGoesOn)
{
    // Every data file of the option file, and a second option file, named
    // where nothing is; the pressing priority's net keeps its default path,
    // which nobody names and no file holds.
    const std::vector<std::string> options = ShippedDataFileOptions();
    ASSERT_GE(options.size(), 14u);
    std::vector<std::string> extra = {"-file", "data/missing/player.conf"};
    for (const std::string& option : options) {
        extra.push_back("-" + option);
        extra.push_back("data/missing/" + option);
    }
    // The console is read once a command showed the threads running.
    const std::string console = ConsoleAtStart(extra);
    const std::vector<std::string> unread = UnreadDataFileLines(console);
    std::string all;
    for (const std::string& line : unread)
        all += line + "\n";
    EXPECT_EQ(unread.size(), options.size() + 1) << console;
    std::vector<std::string> named = options;
    named.push_back("player.conf");
    for (const std::string& name : named) {
        const std::string path = "data/missing/" + name;
        const auto lines = std::count_if(unread.begin(), unread.end(), [&path](const auto& l) {
            return l.find(path + " ") != std::string::npos ||
                   l.find(path + ":") != std::string::npos;
        });
        EXPECT_EQ(lines, 1) << path << " in\n" << all;
    }
    EXPECT_EQ(console.find("presspriorityweights"), std::string::npos) << console;
    EXPECT_NE(console.find("data/missing/formation_file (formation_file) cannot be read: no "
                           "formation, every field player's formation point is the centre spot"),
              std::string::npos)
        << console;
}

}  // namespace
