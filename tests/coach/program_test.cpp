#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fakeserver.h"
#include "support/gamelogwriter.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::FakeServer;
using testsupport::GameLogWriter;
using testsupport::TempDir;

namespace {

// Every wait below is for something the program does; the bound only ends a
// program that hangs, however slow a loaded machine is.
constexpr std::chrono::milliseconds kHung(60000);

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(CoachProgram, WithoutItsSourceFileItFailsNamingOnlyAFileItWasTold)
{
    const struct {
        std::vector<std::string> args;
        const char* said;  // the whole console
    } cases[] = {
        {{}, ""},
        {{"-do_offclient", "1"}, ""},
        {{"-log_file_name", "data/game.rcg"},
         "game log data/game.rcg cannot be read: nothing to replay, the coach ends\n"},
        {{"-do_offclient", "1", "-mat_file_name", "data/game.mat"},
         "message file data/game.mat cannot be read: nothing to replay, the coach ends\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ChildProcess coach(RC_COACH_PROGRAM, c.args, dir.path());
        EXPECT_EQ(coach.wait_exit(kHung), 1) << c.said;
        EXPECT_EQ(coach.out(), c.said);
    }
}

TEST(CoachProgram, MissingKeyFileIsCreated)
{
    TempDir dir;
    ChildProcess coach(RC_COACH_PROGRAM, {"-file", "n.conf"}, dir.path());
    EXPECT_EQ(coach.wait_exit(kHung), 1);
    EXPECT_EQ(dir.read("n.conf"), "# Configurations for coach\n# to do\n");
    EXPECT_EQ(coach.out(), "created config file, n.conf\n");
}

TEST(CoachProgram, ReplaysAGameLogAndRecordsWhatItReceived)
{
    TempDir dir;
    testsupport::LogShow show;
    show.time = 1;
    GameLogWriter log;
    log.header().teams("Other", "Coach").playmode(1).show(show).playmode(3).kind(99).playmode(2);
    dir.write("coach.log", log.bytes());
    ChildProcess coach(RC_COACH_PROGRAM, {"-do_mat_log", "on", "-mat_file_name", "rec.mat"},
                       dir.path());
    EXPECT_EQ(coach.wait_exit(kHung), 0);
    const std::vector<std::string> record = Lines(dir.read("rec.mat"));
    // The referee's lines end in a newline of their own, so an empty line follows them.
    ASSERT_EQ(record.size(), 7u) << dir.read("rec.mat");
    EXPECT_EQ(record[0], "(ok team_names (team l Other) (team r Coach))");
    EXPECT_EQ(record[1], "(init r ok)");
    EXPECT_EQ(record[2], "(hear 0 referee before_kick_off)");
    EXPECT_EQ(record[3], "");
    EXPECT_EQ(record[4].rfind("(see_global 1 ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0) "
                              "((p \"Other\" 1 goalie) 0 0 0 0 0 0)",
                              0),
              0u);
    EXPECT_EQ(record[5], "(hear 1 referee play_on)");
    EXPECT_EQ(record[6], "");

    // The record replays as a message file, which is then not written again.
    ChildProcess replay(RC_COACH_PROGRAM,
                        {"-do_offclient", "1", "-mat_file_name", "rec.mat", "-do_mat_log", "on"},
                        dir.path());
    EXPECT_EQ(replay.wait_exit(kHung), 0);
    EXPECT_EQ(Lines(dir.read("rec.mat")).size(), 7u);
}

TEST(CoachProgram, AFileThatIsNoVersionThreeGameLogFailsTheStartWithTheFileNamed)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"version 5 text", "ULG5\n(show 1 ((b) 0 0 0 0))\n", "version 5"},
        {"version 4 text", "ULG4\n(show 1 ((b) 0 0 0 0))\n", "version 4"},
        {"version 2 binary", std::string("ULG\x02", 4) + std::string(40, '\0'), "version 2"},
        {"no header", "(show 1 ((b) 0 0 0 0))\n", "no game log header"},
        {"empty", "", "it is empty"},
        {"two bytes", "UL", "it ends after 2 bytes"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("game.rcg", c.bytes);
        ChildProcess coach(RC_COACH_PROGRAM, {"-log_file_name", "game.rcg"}, dir.path());
        EXPECT_EQ(coach.wait_exit(5000ms), 1) << c.name;
        const std::string out = coach.out();
        EXPECT_NE(out.find("game.rcg"), std::string::npos) << c.name << ": " << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.name << ": " << out;
        EXPECT_NE(out.find("version 3"), std::string::npos) << c.name << ": " << out;
    }
    // The header alone is a match in which nothing happened.
    TempDir dir;
    dir.write("game.rcg", GameLogWriter().header().bytes());
    ChildProcess coach(RC_COACH_PROGRAM, {"-log_file_name", "game.rcg"}, dir.path());
    EXPECT_EQ(coach.wait_exit(kHung), 0);
    EXPECT_EQ(coach.out(), "");
}

TEST(CoachProgram, MessageFileSourceNeedsItsFile)
{
    TempDir dir;
    ChildProcess missing(RC_COACH_PROGRAM, {"-do_offclient", "1"}, dir.path());
    EXPECT_EQ(missing.wait_exit(kHung), 1);
    dir.write("coach.mat", "(see_global 1)\n(hear 1 referee play_on)");
    ChildProcess present(RC_COACH_PROGRAM, {"-do_offclient", "1"}, dir.path());
    EXPECT_EQ(present.wait_exit(kHung), 0);
}

class CoachOnline : public ::testing::Test {
protected:
    FakeServer server;
    TempDir dir;

    std::vector<std::string> Args(std::vector<std::string> more) const
    {
        std::vector<std::string> args = {"-do_offclient", "7",     "-host",
                                         "127.0.0.1",     "-port", std::to_string(server.port())};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

TEST_F(CoachOnline, OnlineCoachInitThenEndsWhenTheServerFallsSilent)
{
    ChildProcess coach(RC_COACH_PROGRAM,
                       Args({"-team_name", "Alpha", "-do_act_log", "on", "-do_mat_log", "on"}),
                       dir.path());
    const auto init = server.receive_on(0, kHung);
    ASSERT_TRUE(init) << coach.out() << coach.err();
    EXPECT_EQ(init->bytes, std::string("(init Alpha(version 7.00))\0", 27));
    server.send("(init l ok)", 1);
    const auto silent_from = std::chrono::steady_clock::now();
    server.send_from_stranger("(from a stranger)");
    // Silent from now on: the second silent watchdog period of one second ends the
    // coach, one to two seconds after the server's last datagram. The end is seen when
    // the process has gone, which on a loaded machine takes a while of its own.
    constexpr auto kExitAllowance = 1500ms;
    EXPECT_EQ(coach.wait_exit(kHung), 0);
    const auto silence = std::chrono::steady_clock::now() - silent_from;
    EXPECT_GE(silence, 900ms);
    EXPECT_LT(silence, 2000ms + kExitAllowance);
    EXPECT_FALSE(server.receive(100ms));
    EXPECT_EQ(coach.out(), "connect ok\nt0\tSend:(init Alpha(version 7.00))\n");
    EXPECT_EQ(dir.read("coach.act"), "(t0)(init Alpha(version 7.00))\n");
    EXPECT_EQ(dir.read("coach.mat"), "(init l ok)\n");
}

// A server whose step gives no whole second (a step under 100 ms, or a broken
// server_param): the watchdog still runs at one second, and the coach ends by itself
// once the server has fallen silent, as at the default step.
TEST_F(CoachOnline, EndsByItselfAtAStepOfNoWholeSecond)
{
    // The step the coach keeps: one of 0 or less is not taken.
    const struct {
        const char* step;
        const char* kept;
    } cases[] = {{"20", "20"}, {"99", "99"}, {"0", "100"}, {"-300", "100"}};
    for (const auto& c : cases) {
        const std::string step = c.step;
        SCOPED_TRACE(step);
        ChildProcess coach(RC_COACH_PROGRAM, Args({"-team_name", "Alpha", "-do_mat_log", "on"}),
                           dir.path());
        ASSERT_TRUE(server.receive_on(0, kHung)) << coach.out() << coach.err();
        server.send("(init l ok)", 1);
        server.send("(server_param (simulator_step " + step + "))", 1);
        EXPECT_EQ(coach.wait_exit(kHung), 0) << coach.out() << coach.err();
        // The parameters were taken before the end: the period came from them.
        EXPECT_NE(dir.read("coach.mat").find("(simulator_step " + step + ")"), std::string::npos);
        // It says the period it ran at, with the step it kept.
        EXPECT_NE(coach.out().find(std::string("\nwatchdog period 1 s (simulator_step ") + c.kept +
                                   "): "),
                  std::string::npos)
            << coach.out();
    }
}

// The coach says its watchdog's period once the server's parameters have set it, and
// again only when they change it, written out at once: a script that waits for the
// coach's end reads it while the coach runs.
TEST_F(CoachOnline, SaysItsWatchdogPeriodOnceTheServerSetsIt)
{
    ChildProcess coach(RC_COACH_PROGRAM, Args({"-team_name", "Alpha"}), dir.path());
    ASSERT_TRUE(server.receive_on(0, kHung)) << coach.out() << coach.err();
    server.send("(init l ok)", 1);
    const std::string said_at_250 =
        "watchdog period 2 s (simulator_step 250): two periods without a datagram end the "
        "coach\n";
    const std::string said_at_100 =
        "watchdog period 1 s (simulator_step 100): two periods without a datagram end the "
        "coach\n";
    const std::string start = "connect ok\nt0\tSend:(init Alpha(version 7.00))\n";
    // The server keeps sending its parameters, so the coach runs while its output is read.
    const auto says = [&](const std::string& step, const std::string& expected) {
        const auto until = std::chrono::steady_clock::now() + kHung;
        while (coach.out() != expected && std::chrono::steady_clock::now() < until) {
            server.send("(server_param (simulator_step " + step + "))", 1);
            std::this_thread::sleep_for(100ms);
        }
        return coach.out() == expected;
    };
    ASSERT_TRUE(says("250", start + said_at_250)) << coach.out() << coach.err();
    EXPECT_FALSE(coach.wait_exit(0ms));
    ASSERT_TRUE(says("100", start + said_at_250 + said_at_100)) << coach.out() << coach.err();
    EXPECT_FALSE(coach.wait_exit(0ms));
    // The same parameters again say nothing more.
    for (int i = 0; i < 5; ++i) {
        server.send("(server_param (simulator_step 100))", 1);
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(coach.wait_exit(kHung), 0);
    EXPECT_EQ(coach.out(), start + said_at_250 + said_at_100);
}

TEST_F(CoachOnline, TrainerInitThenStart)
{
    // The watchdog is armed after the start command went out, and the start is
    // surely later than this point; when this test hears the command is up to
    // the machine's load, so the wait is counted from here.
    const auto launched = std::chrono::steady_clock::now();
    ChildProcess coach(RC_COACH_PROGRAM, Args({"-training", "on", "-CoachVersion", "9.1"}),
                       dir.path());
    const auto init = server.receive_on(0, kHung);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->text(), "(init (version 9.10))");
    const auto start = server.receive_on(0, kHung);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->bytes, std::string("(start)\0", 8));
    // No reply: the first silent period of one second marks the server silent, the
    // second declares it dead, so the trainer lives at least two seconds.
    EXPECT_EQ(coach.wait_exit(kHung), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - launched, 2000ms);
}

TEST_F(CoachOnline, KeysFromTheCommandLineAreReported)
{
    ChildProcess coach(RC_COACH_PROGRAM, Args({"-eavesdrop", "0"}), dir.path());
    const auto init = server.receive_on(0, kHung);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->text(), "(init Coach(version 7.00))");
    EXPECT_EQ(coach.wait_exit(kHung), 0);
    EXPECT_NE(coach.err().find("`0' for command line option `eavesdrop'"), std::string::npos)
        << coach.err();
}

// Six player types that every role ranks 2 > 4 > 5 > 1 > 3 > 0: faster types whose
// stamina at full speed is the default type's.
std::vector<std::string> RankedTypes()
{
    const double speeds[] = {1.0, 1.10, 1.20, 1.05, 1.15, 1.12};
    std::vector<std::string> types;
    for (int id = 0; id < 6; ++id) {
        const double stamina = id == 0 ? 45 : 75 * speeds[id] - 30;
        std::ostringstream s;
        s << "(player_type (id " << id << ")(player_speed_max " << speeds[id]
          << ")(stamina_inc_max " << stamina
          << ")(player_decay 0.4)(inertia_moment 5)(dash_power_rate 0.008)(player_size 0.3)"
             "(kickable_margin 0.7)(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6))";
        types.push_back(s.str());
    }
    return types;
}

// The commands the coach sends after the start-up exchange: the init reply, pt_max 1,
// the six types and the last of them once more.
std::vector<std::string> Opening(FakeServer& server, const std::string& init_reply, std::size_t n)
{
    server.send(init_reply);
    server.send("(player_param (player_types 6)(pt_max 1))");
    const std::vector<std::string> types = RankedTypes();
    for (const std::string& t : types)
        server.send(t);
    server.send(types.back());
    std::vector<std::string> commands;
    while (commands.size() < n) {
        const auto d = server.receive(kHung);
        if (!d)
            break;
        commands.push_back(d->text());
    }
    return commands;
}

TEST_F(CoachOnline, OpeningCommandsThenOwnTypesThenTheTeamGraphic)
{
    ChildProcess coach(RC_COACH_PROGRAM,
                       Args({"-init_change_player_type", "on", "-init_team_graphic", "on"}),
                       dir.path());
    ASSERT_TRUE(server.receive_on(0, kHung)) << coach.out() << coach.err();
    // With pt_max 1 no type goes to two players, numbers 2 and 4 included.
    const std::vector<std::string> commands = Opening(server, "(init l ok)", 2 + 5 + 256);
    ASSERT_EQ(commands.size(), 2u + 5u + 256u) << coach.out() << coach.err();
    const std::vector<std::string> opening(commands.begin(), commands.begin() + 7);
    EXPECT_EQ(opening,
              (std::vector<std::string>{"(team_names)", "(eye on)", "(change_player_type 9 2)",
                                        "(change_player_type 2 4)", "(change_player_type 4 5)",
                                        "(change_player_type 10 1)", "(change_player_type 11 3)"}));
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 8; ++y) {
            const std::string& c = commands[static_cast<std::size_t>(7 + 8 * x + y)];
            const std::string head =
                "(team_graphic (" + std::to_string(x) + " " + std::to_string(y) + " ";
            ASSERT_EQ(c.rfind(head, 0), 0u) << c;
            ASSERT_EQ(c.substr(c.size() - 2), "))") << c;
            const std::string tile = c.substr(head.size(), c.size() - head.size() - 2);
            EXPECT_EQ(tile.size(), 548u) << x << " " << y;
            EXPECT_EQ(tile.rfind("\"8 8 32 1\" \".\tc None\" ", 0), 0u) << tile;
        }
    }
    // The type sent twice does not start the opening again.
    EXPECT_FALSE(server.receive(300ms));
    EXPECT_EQ(coach.wait_exit(kHung), 0);
}

TEST_F(CoachOnline, TrainerTurnsItsEarOnBeforeItsEye)
{
    ChildProcess coach(RC_COACH_PROGRAM, Args({"-training", "on"}), dir.path());
    ASSERT_TRUE(server.receive_on(0, kHung));
    ASSERT_TRUE(server.receive_on(0, kHung));  // (start)
    const std::vector<std::string> commands = Opening(server, "(init ok)", 3);
    EXPECT_EQ(commands, (std::vector<std::string>{"(team_names)", "(ear on)", "(eye on)"}));
    EXPECT_EQ(coach.wait_exit(kHung), 0);
}

TEST(CoachProgram, UnreachableHostFailsTheStart)
{
    TempDir dir;
    ChildProcess coach(RC_COACH_PROGRAM, {"-do_offclient", "0"}, dir.path());  // empty host
    EXPECT_EQ(coach.wait_exit(kHung), 1);
    EXPECT_EQ(coach.out(), "");
}

}  // namespace
