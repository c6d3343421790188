// The real programs against the simulator program, bounded to a few seconds.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fakeserver.h"
#include "udpclient.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::TempDir;

namespace {

// Every wait of these tests is for an event (a line of the simulator's log, a
// reply, a program's end); this bound only ends one that never comes, however
// slow a loaded machine is.
constexpr std::chrono::milliseconds kHung = 60000ms;

struct LogLine {
    int step = 0;
    int time = 0;
    std::string what;
};

std::vector<LogLine> ReadLog(const std::string& text)
{
    std::vector<LogLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        LogLine l;
        fields >> l.step >> l.time;
        std::getline(fields >> std::ws, l.what);
        lines.push_back(l);
    }
    return lines;
}

bool Has(const std::vector<LogLine>& log, const std::string& part)
{
    for (const LogLine& l : log)
        if (l.what.find(part) != std::string::npos)
            return true;
    return false;
}

// Every body command after the first of a client in one cycle is logged as not carried out.
void ExpectOneBodyCommandPerCycle(const std::vector<LogLine>& log)
{
    static const char* kBody[] = {"(dash ", "(turn ", "(kick ", "(catch ", "(move ", "(tackle "};
    std::map<std::pair<int, std::string>, int> seen;
    for (const LogLine& l : log) {
        if (l.what.rfind("recv ", 0) != 0)
            continue;
        const std::size_t open = l.what.find('(');
        if (open == std::string::npos)
            continue;
        const std::string who = l.what.substr(5, open - 6);
        const std::string cmd = l.what.substr(open);
        bool body = false;
        for (const char* b : kBody)
            body = body || cmd.rfind(b, 0) == 0;
        if (!body || ++seen[{l.step, who}] == 1)
            continue;
        const std::string expected = "not_carried_out " + who + " " + cmd + ":";
        bool found = false;
        for (const LogLine& m : log)
            found = found || (m.step == l.step && m.what.rfind(expected, 0) == 0);
        EXPECT_TRUE(found) << l.step << " " << l.what;
    }
}

class SimProgram {
public:
    explicit SimProgram(const std::vector<std::string>& extra)
    {
        std::vector<std::string> args = {"--port",         "0",
                                         "--trainer-port", "0",
                                         "--coach-port",   "0",
                                         "--step",         "20",
                                         "--half-cycles",  "50",
                                         "--seed",         "3",
                                         "--log",          dir.file("sim.log")};
        args.insert(args.end(), extra.begin(), extra.end());
        process = std::make_unique<ChildProcess>(RC_SIM_PROGRAM, args, dir.path());
        // The bound only ends a simulator that never starts.
        const auto end = std::chrono::steady_clock::now() + kHung;
        while (ports.empty() && std::chrono::steady_clock::now() < end && process->running()) {
            const std::string out = process->out();
            const auto at = out.find("sim ports ");
            if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
                std::istringstream in(out.substr(at + 10));
                int p = 0;
                while (in >> p)
                    ports.push_back(std::to_string(p));
            } else {
                std::this_thread::sleep_for(10ms);
            }
        }
    }
    std::vector<LogLine> log() const { return ReadLog(dir.read("sim.log")); }
    // Waits (bounded) until the log shows part.
    bool wait_for(const std::string& part, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!Has(log(), part)) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // The trainer's command and its reply (other messages skipped).
    std::string ask(const std::string& command)
    {
        if (trainer_port == 0) {
            trainer.send(static_cast<std::uint16_t>(std::stoi(ports.at(1))),
                         "(init (version 7.00))");
            const auto hello = trainer.receive(static_cast<int>(kHung.count()));
            if (!hello)
                return "";
            trainer_port = hello->from;
        }
        trainer.send(trainer_port, command);
        for (int i = 0; i < 100; ++i) {
            const auto reply = trainer.receive(static_cast<int>(kHung.count()));
            if (!reply)
                return "";
            if (reply->text.rfind("(ok", 0) == 0 || reply->text.rfind("(error", 0) == 0)
                return reply->text;
        }
        return "";
    }
    // The trainer's kick-off, once everybody is there.
    void start() { ASSERT_EQ(ask("(start)"), "(ok start)"); }

    simtest::UdpClient trainer;
    std::uint16_t trainer_port = 0;

    TempDir dir;
    std::unique_ptr<ChildProcess> process;
    std::vector<std::string> ports;  // player, trainer, coach
};

std::unique_ptr<ChildProcess> Player(const SimProgram& sim, const TempDir& dir, bool goalie)
{
    std::vector<std::string> args = {"-team_name", "T",     "-host",
                                     "127.0.0.1",  "-port", sim.ports.at(0)};
    if (goalie) {
        args.push_back("-goalie");
        args.push_back("on");
    }
    return std::make_unique<ChildProcess>(RC_PLAYER_PROGRAM, args, dir.path());
}

// The uniform numbers of the left team's players whose clang answer the simulator has.
std::vector<int> Asked(const std::vector<LogLine>& log)
{
    std::vector<int> numbers;
    for (const LogLine& l : log) {
        int n = 0;
        char rest[8] = {};
        if (std::sscanf(l.what.c_str(), "recv l %d (clan%7s", &n, rest) == 2)
            numbers.push_back(n);
    }
    return numbers;
}

struct Joined {
    std::unique_ptr<ChildProcess> process;
    int number = 0;  // 0: none joined
};

// Starts a player and waits (bounded) until the simulator has the clang answer of one more
// player. The player waits one second for the reply to its init; one that gave up because a
// starved machine answered later is started again, as often as it takes until the bound for
// a hung test. The simulator may have given the late try a number already, so the one that
// joins tells its own.
Joined JoinPlayer(SimProgram& sim, const TempDir& dir, bool goalie)
{
    Joined j;
    const auto give_up = std::chrono::steady_clock::now() + kHung;
    while (std::chrono::steady_clock::now() < give_up) {
        const std::size_t before = Asked(sim.log()).size();
        j.process = Player(sim, dir, goalie);
        const auto end = give_up;
        for (;;) {
            const std::vector<int> asked = Asked(sim.log());
            if (asked.size() > before) {
                j.number = asked.back();
                return j;
            }
            if (std::chrono::steady_clock::now() > end || j.process->wait_exit(0ms))
                break;
            std::this_thread::sleep_for(10ms);
        }
        if (j.process->running() ||
            j.process->out().find("No response form server!") == std::string::npos)
            return j;
    }
    return j;
}

}  // namespace

TEST(Smoke, OnePlayerFollowsAMatch)
{
    SimProgram sim({"--kick-off-wait", "10", "--game-over-wait", "20"});
    ASSERT_EQ(sim.ports.size(), 3u) << sim.process->err();
    TempDir dir;
    Joined joined = JoinPlayer(sim, dir, false);
    ASSERT_GT(joined.number, 0) << joined.process->out();
    const auto& player = joined.process;
    const std::string me = "l " + std::to_string(joined.number);
    sim.start();
    const auto sim_status = sim.process->wait_exit(kHung);
    ASSERT_TRUE(sim_status) << sim.dir.read("sim.log");
    EXPECT_EQ(*sim_status, 0) << sim.process->err();
    const auto log = sim.log();
    EXPECT_TRUE(Has(log, "connect " + me + " \"T\" version 9.2"));
    EXPECT_TRUE(Has(log, "recv " + me + " (clang (ver 7 8))"));
    EXPECT_TRUE(Has(log, "referee kick_off_l"));
    EXPECT_TRUE(Has(log, "referee time_over"));
    EXPECT_FALSE(Has(log, "error " + me)) << sim.dir.read("sim.log");
    ExpectOneBodyCommandPerCycle(log);
    const auto status = player->wait_exit(kHung);
    ASSERT_TRUE(status) << player->out();
    EXPECT_EQ(*status, 0) << player->out() << player->err();
}

TEST(Smoke, ATeamWithItsCoach)
{
    SimProgram sim({"--kick-off-wait", "10", "--game-over-wait", "20"});
    ASSERT_EQ(sim.ports.size(), 3u) << sim.process->err();
    TempDir dir;
    // One at a time, each after the last one's handshake, so that a loaded
    // machine does not starve a start-up past the player's one-second wait.
    std::vector<std::unique_ptr<ChildProcess>> players;
    std::unique_ptr<ChildProcess> coach;
    // A late try the simulator numbered but the player gave up holds its number; the team is
    // full once number 11 is given.
    while (!Has(sim.log(), "connect l 11 ")) {
        ASSERT_LT(players.size(), 11u);
        Joined joined = JoinPlayer(sim, dir, players.empty());
        ASSERT_GT(joined.number, 0) << joined.process->out() << joined.process->err();
        players.push_back(std::move(joined.process));
        if (players.size() == 1) {
            coach = std::make_unique<ChildProcess>(
                RC_COACH_PROGRAM,
                std::vector<std::string>{"-do_offclient", "0", "-host", "127.0.0.1", "-port",
                                         sim.ports.at(2), "-team_name", "T"},
                dir.path());
            ASSERT_TRUE(sim.wait_for("connect coach l", kHung)) << coach->out();
        }
    }
    sim.start();
    const auto sim_status = sim.process->wait_exit(kHung);
    ASSERT_TRUE(sim_status) << sim.dir.read("sim.log");
    EXPECT_EQ(*sim_status, 0);
    const auto log = sim.log();
    EXPECT_TRUE(Has(log, "connect l 1 \"T\" goalie"));
    EXPECT_TRUE(Has(log, "connect l 11 \"T\""));
    EXPECT_TRUE(Has(log, "connect coach l \"T\""));
    EXPECT_FALSE(Has(log, "error l ")) << sim.dir.read("sim.log");
    EXPECT_FALSE(Has(log, "error coach l")) << sim.dir.read("sim.log");
    ExpectOneBodyCommandPerCycle(log);
    for (auto& p : players) {
        const auto status = p->wait_exit(kHung);
        ASSERT_TRUE(status) << p->out();
        EXPECT_EQ(*status, 0) << p->out() << p->err();
    }
    // Below a 100 ms step the coach's watchdog is off: it runs until ended.
    EXPECT_TRUE(coach->running());
    EXPECT_FALSE(coach->wait_exit(0ms));
    coach->signal(SIGTERM);
    const auto coach_status = coach->wait_exit(kHung);
    ASSERT_TRUE(coach_status);
    EXPECT_EQ(*coach_status, 128 + SIGTERM);
    EXPECT_EQ(coach->err().find("Sanitizer"), std::string::npos) << coach->err();
    EXPECT_EQ(coach->err().find("runtime error"), std::string::npos) << coach->err();
}

TEST(Smoke, TheTrainerPutsTheBallNextToAPlayer)
{
    SimProgram sim({"--noise", "off", "--kick-off-wait", "10", "--game-over-wait", "20"});
    ASSERT_EQ(sim.ports.size(), 3u) << sim.process->err();
    TempDir dir;
    Joined joined = JoinPlayer(sim, dir, false);
    ASSERT_GT(joined.number, 0) << joined.process->out();
    const auto& player = joined.process;
    const std::string me = "l " + std::to_string(joined.number);
    const std::string look = sim.ask("(look)");
    const std::string key = "((p \"T\" " + std::to_string(joined.number) + ") ";
    const auto at = look.find(key);
    ASSERT_NE(at, std::string::npos) << look;
    std::istringstream values(look.substr(at + key.size()));
    double x = 0, y = 0;
    values >> x >> y;
    std::ostringstream move;
    move << "(move (ball) " << x + 0.5 << " " << y << " 0.00 0 0)";
    EXPECT_EQ(sim.ask(move.str()), "(ok move)");
    std::ostringstream ball;
    ball << "((b) " << x + 0.5 << " " << y << " 0 0)";
    EXPECT_NE(sim.ask("(look)").find(ball.str()), std::string::npos);
    sim.start();
    const auto sim_status = sim.process->wait_exit(kHung);
    ASSERT_TRUE(sim_status);
    EXPECT_EQ(*sim_status, 0);
    EXPECT_FALSE(Has(sim.log(), "error " + me)) << sim.dir.read("sim.log");
    const auto status = player->wait_exit(kHung);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}
