// The real player program against a loopback fake server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fakeserver.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::FakeServer;
using testsupport::TempDir;

namespace {

// Every wait below is for something the program does; the bound only ends a
// program that hangs, however slow a loaded machine is.
constexpr std::chrono::milliseconds kHung(60000);

std::string WithZero(const std::string& text)
{
    return text + std::string(1, '\0');
}

struct PlayerRun {
    FakeServer server;
    TempDir dir;
    std::unique_ptr<ChildProcess> player;

    void start(std::vector<std::string> extra)
    {
        std::vector<std::string> args = {"-team_name", "T",     "-host",
                                         "127.0.0.1",  "-port", std::to_string(server.port())};
        args.insert(args.end(), extra.begin(), extra.end());
        player = std::make_unique<ChildProcess>(RC_PLAYER_PROGRAM, args, dir.path());
    }

    // The init, the reply, the nine messages and the clang request: the
    // player is ready for its cycles.
    void handshake()
    {
        ASSERT_TRUE(server.receive_on(0, kHung));
        server.send("(init l 3 before_kick_off)");
        send_parameters();
        ASSERT_TRUE(server.receive_starting("(clang", kHung));
    }

    // The nine messages the server sends after its reply, or those of them
    // from the first given up to the count.
    void send_parameters(int count = 9, int first = 0)
    {
        const std::vector<std::string> messages = {
            "(server_param (simulator_step 100)(send_step 150)(sense_body_step 100)"
            "(slow_down_factor 1)(half_time 300))",
            "(player_param (player_types 7))",
            "(player_type (id 0)(player_speed_max 1.2)(stamina_inc_max 45)(player_decay 0.4)"
            "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)"
            "(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6))",
        };
        for (int i = first; i < count; ++i) {
            const std::string& m = i < 3 ? messages[i] : messages[2];
            server.send(m);
        }
    }
};

}  // namespace

TEST(PlayerProgram, HandshakeThenEndsWhenTheServerFallsSilent)
{
    PlayerRun run;
    run.start({});
    auto init = run.server.receive_on(0, kHung);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->bytes, WithZero("(init T (version 9.20))"));
    run.server.send("(init l 3 before_kick_off)");
    run.send_parameters();
    auto clang = run.server.receive(kHung);
    ASSERT_TRUE(clang);
    EXPECT_EQ(clang->bytes, WithZero("(clang (ver 7 8))"));
    EXPECT_EQ(clang->socket, 1);  // it went to the port the reply came from
    // The server's last datagram; a silence of 2 to 4 seconds ends the player. The end
    // is seen when the process has gone, which under the sanitizers on a loaded machine
    // takes a while of its own.
    run.server.send("(ok clang (ver 7 8))");
    const auto silent_from = std::chrono::steady_clock::now();
    constexpr auto kExitAllowance = 1500ms;
    auto status = run.player->wait_exit(kHung);
    ASSERT_TRUE(status) << run.player->out();
    EXPECT_EQ(*status, 0) << run.player->out() << run.player->err();
    const auto silence = std::chrono::steady_clock::now() - silent_from;
    EXPECT_GE(silence, 1900ms);
    EXPECT_LT(silence, 4000ms + kExitAllowance);
    // The closing line as users' scripts read it, and the overtaken decisions on a
    // line of their own.
    EXPECT_NE(run.player->out().find("): wait 0, fail 0\n"), std::string::npos)
        << run.player->out();
    EXPECT_NE(run.player->out().find("): overtaken 0\n"), std::string::npos) << run.player->out();
}

TEST(PlayerProgram, StrangersAreNotHeardAndNeverRedirectTheCommands)
{
    PlayerRun run;
    run.start({});
    run.handshake();
    // The view in force is wide, the player wants normal: a see makes it ask.
    run.server.send("(sense_body 1 (view_mode high wide)(stamina 8000 1)(speed 0 0)"
                    " (head_angle 0)(kick 0)(dash 0)(turn 0)(say 0)(turn_neck 0))");
    run.server.send_from_stranger("(see 1 ((b) 10 0))");
    run.server.send("(see 1 ((b) 10 0))");
    auto view = run.server.receive_starting("(change_view", kHung);
    ASSERT_TRUE(view) << run.player->out();
    EXPECT_EQ(view->bytes, WithZero("(change_view normal high)"));
    EXPECT_EQ(view->socket, 1);
    // Exactly one request: the stranger's see was dropped, not handled.
    EXPECT_FALSE(run.server.receive_starting("(change_view", 300ms));
    run.player->kill_now();
}

// The server takes one view change a cycle and refuses a second. The first
// see asks for the view the player wanted until then; its decision on that see
// (the ball far off) wants another, which the next see of the same cycle does
// not ask for.
TEST(PlayerProgram, OneViewChangeACycleHoweverManySees)
{
    PlayerRun run;
    run.start({});
    run.handshake();
    // Wide in force, normal wanted: the first see asks for normal.
    run.server.send("(sense_body 1 (view_mode high wide)(stamina 8000 1)(speed 0 0)"
                    " (head_angle 0)(kick 0)(dash 0)(turn 0)(say 0)(turn_neck 0))");
    run.server.send("(see 1 ((b) 60 0))");
    auto view = run.server.receive_starting("(change_view", kHung);
    ASSERT_TRUE(view) << run.player->out();
    EXPECT_EQ(view->bytes, WithZero("(change_view normal high)"));
    // The decision of the cycle, with the ball 60 m off, wants a wide view.
    auto decided = run.server.receive(kHung);
    ASSERT_TRUE(decided) << run.player->out();
    EXPECT_NE(decided->bytes.rfind("(change_view", 0), 0u) << decided->bytes;
    run.server.send("(see 1 ((b) 61 0))");
    EXPECT_FALSE(run.server.receive_starting("(change_view", 300ms));
    run.player->kill_now();
}

TEST(PlayerProgram, GoalieWithoutReplyFailsWithinAboutASecond)
{
    PlayerRun run;
    run.start({"-goalie", "on"});
    auto init = run.server.receive_on(0, kHung);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->bytes, WithZero("(init T (version 9.20) (goalie))"));
    const auto from = std::chrono::steady_clock::now();
    auto status = run.player->wait_exit(kHung);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - from, 2000ms);
    EXPECT_NE(run.player->out().find("No response form server!"), std::string::npos)
        << run.player->out();
}

TEST(PlayerProgram, ReconnectRefusedByAnErrorReply)
{
    PlayerRun run;
    run.start({"-reconnect", "5"});
    auto init = run.server.receive_on(0, kHung);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->bytes, WithZero("(reconnect T 5)"));
    run.server.send("(error x)");
    auto status = run.player->wait_exit(kHung);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    EXPECT_NE(run.player->out().find("Didn't get an init message: '(error x)')"), std::string::npos)
        << run.player->out();
}

TEST(PlayerProgram, EightOfTheNineMessagesFailTheStart)
{
    PlayerRun run;
    run.start({});
    ASSERT_TRUE(run.server.receive_on(0, kHung));
    run.server.send("(init r 4 play_on)");
    run.send_parameters(7);
    // The ninth wait begins once the eighth message has been read, so surely
    // after this point: ten silent receive waits of 100 ms, then the start fails.
    const auto before_eighth = std::chrono::steady_clock::now();
    run.send_parameters(8, 7);
    auto status = run.player->wait_exit(kHung);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - before_eighth, 1000ms);
    EXPECT_FALSE(run.server.receive_starting("(clang", 100ms));
}

TEST(PlayerProgram, LogsGoIntoTheLogFolderMadeWhenMissing)
{
    namespace fs = std::filesystem;
    for (const bool blocked : {false, true}) {
        PlayerRun run;
        if (blocked) {
            run.dir.write("logfiles", "");
        }
        run.start({"-do_mat", "on"});
        // Blocked or not, the start goes on to its clang request.
        run.handshake();
        // The record is open from the init reply on; its lines wait in its buffer.
        const std::string out = run.player->out();
        EXPECT_EQ(fs::is_regular_file(run.dir.file("logfiles/T_mat_3")), !blocked) << out;
        EXPECT_EQ(out.find("cannot make the log folder logfiles") != std::string::npos, blocked)
            << out;
        run.player->kill_now();
    }
}

TEST(PlayerProgram, UniformNumberOutsideTheTeamFailsTheStart)
{
    PlayerRun run;
    run.start({});
    ASSERT_TRUE(run.server.receive_on(0, kHung));
    run.server.send("(init l 12 before_kick_off)");
    auto status = run.player->wait_exit(kHung);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    EXPECT_NE(run.player->out().find("Didn't get an init message: '(init l 12 before_kick_off)')"),
              std::string::npos)
        << run.player->out();
}

TEST(PlayerProgram, WithoutASightEachCycleTurnsTheBodyAndThenTheNeck)
{
    PlayerRun run;
    run.start({});
    run.handshake();
    // The ball was never seen: the player looks all around, turning the body
    // (no body command of its own) and the neck after it.
    for (int t = 1; t <= 3; ++t) {
        const std::string n = std::to_string(t - 1);
        run.server.send("(sense_body " + std::to_string(t) +
                        " (view_mode high normal)(stamina 8000 1)(speed 0 0)(head_angle 0)"
                        "(kick 0)(dash 0)(turn " +
                        n + ")(say 0)(turn_neck " + n + "))");
        // The team message of the cycle may go out first; it is not a turn.
        auto body = run.server.receive(kHung);
        while (body && body->bytes.rfind("(say ", 0) == 0)
            body = run.server.receive(kHung);
        ASSERT_TRUE(body) << "cycle " << t << run.player->out();
        EXPECT_EQ(body->bytes.rfind("(turn ", 0), 0u) << body->bytes;
        EXPECT_EQ(body->bytes.back(), '\0');
        EXPECT_EQ(body->bytes.find('\0'), body->bytes.size() - 1);
        auto neck = run.server.receive(kHung);
        while (neck && neck->bytes.rfind("(say ", 0) == 0)
            neck = run.server.receive(kHung);
        ASSERT_TRUE(neck) << "cycle " << t;
        EXPECT_EQ(neck->bytes.rfind("(turn_neck ", 0), 0u) << neck->bytes;
        EXPECT_EQ(neck->bytes.find('\0'), neck->bytes.size() - 1);
    }
    run.player->kill_now();
}

// The three logs are named by the player's role number: the one the options give, or else
// the one the server's init reply makes known, so eleven players of a team never share a file.
TEST(PlayerProgram, LogFilesAreNamedByTheRoleNumber)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* number;
    } cases[] = {
        {"from the init reply", {}, "3"},
        {"given on the command line", {"-FNum", "5"}, "5"},
    };
    for (const auto& c : cases) {
        PlayerRun run;
        std::vector<std::string> options = {"-do_mat", "on", "-do_log",  "on",
                                            "-do_rec", "on", "-log_dir", run.dir.path()};
        options.insert(options.end(), c.options.begin(), c.options.end());
        run.start(options);
        run.handshake();
        // The logs are open once the clang request has gone.
        for (const char* kind : {"mat", "log", "rec"}) {
            const std::string stem = run.dir.file(std::string("T_") + kind + "_");
            EXPECT_EQ(access((stem + c.number).c_str(), F_OK), 0) << c.name << " " << kind;
            EXPECT_NE(access((stem + "-1").c_str(), F_OK), 0) << c.name << " " << kind;
        }
        run.player->kill_now();
    }
}
