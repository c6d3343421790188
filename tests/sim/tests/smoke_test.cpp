// The real programs against the simulator program, bounded to a few seconds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/world.h"
#include "realtime.h"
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
    // Every port a free one; with player_port_only, by --port 0 alone.
    explicit SimProgram(const std::vector<std::string>& extra, bool player_port_only = false)
    {
        std::vector<std::string> args = {"--port",         "0",
                                         "--trainer-port", "0",
                                         "--coach-port",   "0",
                                         "--step",         "20",
                                         "--half-cycles",  "50",
                                         "--seed",         "3",
                                         "--log",          dir.file("sim.log")};
        if (player_port_only)
            args.erase(args.begin() + 2, args.begin() + 6);
        args.insert(args.end(), extra.begin(), extra.end());
        process = std::make_unique<ChildProcess>(RC_SIM_PROGRAM, args, dir.path());
        // The bound only ends a simulator that never starts.
        const auto end = std::chrono::steady_clock::now() + kHung;
        while (ports.empty() && std::chrono::steady_clock::now() < end &&
               !process->wait_exit(0ms)) {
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

// A player of team T; through another port than the simulator's when one is given.
std::unique_ptr<ChildProcess> Player(const SimProgram& sim, const TempDir& dir, bool goalie,
                                     const std::string& port = "")
{
    std::vector<std::string> args = {"-team_name", "T",     "-host",
                                     "127.0.0.1",  "-port", port.empty() ? sim.ports.at(0) : port};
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
Joined JoinPlayer(SimProgram& sim, const TempDir& dir, bool goalie, const std::string& port = "")
{
    Joined j;
    const auto give_up = std::chrono::steady_clock::now() + kHung;
    while (std::chrono::steady_clock::now() < give_up) {
        const std::size_t before = Asked(sim.log()).size();
        j.process = Player(sim, dir, goalie, port);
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

// The simulator's readings of the machine (--counters) come at the kick-off and as the
// match ends, each the kernel's per-processor counters and the processor time of its
// parent's children, the test and the player here.
TEST(Smoke, OnePlayerFollowsAMatch)
{
    TempDir counters;
    SimProgram sim({"--kick-off-wait", "10", "--game-over-wait", "20", "--counters",
                    counters.file("counters")});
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
    long long own[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        const std::string reading = counters.read(k == 0 ? "counters.start" : "counters.end");
        EXPECT_EQ(reading.rfind("cpu ", 0), 0u) << reading;
        EXPECT_NE(reading.find("\ncpu0 "), std::string::npos) << reading;
        const auto at = reading.rfind("\nown_ticks ");
        ASSERT_NE(at, std::string::npos) << reading;
        own[k] = std::stoll(reading.substr(at + 11));
    }
    EXPECT_GE(own[1], own[0]);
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
    // Below a 100 ms step too the coach's watchdog runs, at one second: the coach ends by
    // itself once the simulator has gone silent, as the players do.
    const auto coach_status = coach->wait_exit(kHung);
    ASSERT_TRUE(coach_status) << coach->out();
    EXPECT_EQ(*coach_status, 0) << coach->out() << coach->err();
    EXPECT_EQ(coach->err().find("Sanitizer"), std::string::npos) << coach->err();
    EXPECT_EQ(coach->err().find("runtime error"), std::string::npos) << coach->err();
}

// A current server's announcement: eighteen types, one player at most of each non-default
// type, and the types the server gives before the kick-off to those its coach left alone.
TEST(Smoke, ATeamWithItsCoachOnEighteenTypesAndPtMaxOne)
{
    SimProgram sim(
        {"--kick-off-wait", "10", "--game-over-wait", "20", "--types", "18", "--pt-max", "1",
         // Longer cycles than the other matches here: eleven players and a coach keep a loaded
         // machine's simulator from answering the late ones' init within their one second.
         "--step", "50"});
    ASSERT_EQ(sim.ports.size(), 3u) << sim.process->err();
    TempDir dir;
    std::vector<std::unique_ptr<ChildProcess>> players;
    while (!Has(sim.log(), "connect l 11 ")) {
        ASSERT_LT(players.size(), 11u);
        Joined joined = JoinPlayer(sim, dir, players.empty());
        ASSERT_GT(joined.number, 0) << players.size() << " joined; " << joined.process->out()
                                    << joined.process->err() << sim.dir.read("sim.log");
        players.push_back(std::move(joined.process));
    }
    // The coach comes once the team is complete, so that every number it chooses for is
    // there; its team graphic follows its type changes on the same socket.
    ChildProcess coach(RC_COACH_PROGRAM,
                       {"-do_offclient", "0", "-host", "127.0.0.1", "-port", sim.ports.at(2),
                        "-team_name", "T", "-init_change_player_type", "on", "-init_team_graphic",
                        "on"},
                       dir.path());
    ASSERT_TRUE(sim.wait_for("recv coach l (team_graphic", kHung)) << coach.out();
    sim.start();
    const auto sim_status = sim.process->wait_exit(kHung);
    ASSERT_TRUE(sim_status) << sim.dir.read("sim.log");
    EXPECT_EQ(*sim_status, 0);
    const auto log = sim.log();
    EXPECT_TRUE(Has(log, "recv coach l (change_player_type 9 "));
    EXPECT_FALSE(Has(log, "refused coach l")) << sim.dir.read("sim.log");
    EXPECT_FALSE(Has(log, "error l ")) << sim.dir.read("sim.log");
    EXPECT_FALSE(Has(log, "error coach l")) << sim.dir.read("sim.log");
    // Every field player holds a type of its own before the kick-off, the goalie the default.
    std::map<int, int> type_of;
    bool kicked_off = false;
    for (const LogLine& l : log) {
        kicked_off = kicked_off || l.what == "referee kick_off_l";
        int unum = 0, type = 0;
        if (std::sscanf(l.what.c_str(), "change_player_type l %d %d", &unum, &type) == 2) {
            EXPECT_FALSE(kicked_off) << l.what;
            type_of[unum] = type;
        }
    }
    EXPECT_EQ(type_of.count(1), 0u);
    std::map<int, int> holders;
    for (int unum = 2; unum <= 11; ++unum) {
        ASSERT_EQ(type_of.count(unum), 1u) << unum;
        EXPECT_GT(type_of[unum], 0) << unum;
        EXPECT_LT(type_of[unum], 18) << unum;
        EXPECT_EQ(++holders[type_of[unum]], 1) << "type " << type_of[unum];
    }
    ExpectOneBodyCommandPerCycle(log);
    for (auto& p : players) {
        const auto status = p->wait_exit(kHung);
        ASSERT_TRUE(status) << p->out();
        EXPECT_EQ(*status, 0) << p->out() << p->err();
        // No type the server announced was dropped.
        EXPECT_EQ(p->out().find("dropped"), std::string::npos) << p->out();
    }
    const auto coach_status = coach.wait_exit(kHung);
    ASSERT_TRUE(coach_status) << coach.out();
    EXPECT_EQ(*coach_status, 0) << coach.out() << coach.err();
    EXPECT_EQ(coach.err().find("runtime error"), std::string::npos) << coach.err();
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

// Every datagram of the simulator reaches the player twice through the relay.
// A copy starts no second decision: the cycles with two turn_necks (one per
// decision) or with a body command not carried out because another came
// first stay few, where every cycle of play would have them.
TEST(Smoke, DuplicatedDatagramsStartNoSecondDecision)
{
    SimProgram sim({"--step", "100", "--kick-off-wait", "10", "--game-over-wait", "20"});
    ASSERT_EQ(sim.ports.size(), 3u) << sim.process->err();
    TempDir dir;
    ChildProcess relay(RC_RELAY_PROGRAM,
                       {"--to", sim.ports.at(0), "--duplicate", "1", "--seed", "3"}, dir.path());
    std::string port;
    for (int i = 0; i < 1000 && port.empty(); ++i) {
        const std::string out = relay.out();
        const auto at = out.find("relay port ");
        if (at != std::string::npos && out.find('\n', at) != std::string::npos)
            port = out.substr(at + 11, out.find('\n', at) - at - 11);
        else
            std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(port.empty()) << relay.err();
    Joined joined = JoinPlayer(sim, dir, false, port);
    ASSERT_GT(joined.number, 0) << joined.process->out();
    const std::string me = "l " + std::to_string(joined.number);
    sim.start();
    const auto sim_status = sim.process->wait_exit(kHung);
    ASSERT_TRUE(sim_status) << sim.dir.read("sim.log");
    const auto log = sim.log();
    ASSERT_TRUE(Has(log, "referee time_over"));
    std::map<int, int> necks;
    std::map<int, int> bodies;
    int second_body = 0;
    bool playing = false;
    for (const LogLine& l : log) {
        if (l.what.rfind("referee kick_off_", 0) == 0)
            playing = true;
        if (l.what == "referee time_over")
            playing = false;
        if (!playing)
            continue;
        if (l.what.rfind("recv " + me + " (turn_neck ", 0) == 0)
            ++necks[l.step];
        if (l.what.rfind("recv " + me + " (dash ", 0) == 0 ||
            l.what.rfind("recv " + me + " (turn ", 0) == 0 ||
            l.what.rfind("recv " + me + " (kick ", 0) == 0)
            ++bodies[l.step];
        if (l.what.rfind("not_carried_out " + me + " ", 0) == 0 &&
            l.what.find("a second body command in the cycle") != std::string::npos)
            ++second_body;
    }
    // The cycles with a body command.
    const int play_cycles = static_cast<int>(bodies.size());
    int second_neck = 0;
    for (const auto& [step, n] : necks)
        second_neck += n > 1;
    // The player played: a body command in many cycles.
    ASSERT_GE(play_cycles, 20) << sim.dir.read("sim.log");
    EXPECT_LE(5 * second_neck, play_cycles) << second_neck << " of " << play_cycles;
    EXPECT_LE(5 * second_body, play_cycles) << second_body << " of " << play_cycles;
    const auto status = joined.process->wait_exit(kHung);
    ASSERT_TRUE(status) << joined.process->out();
    EXPECT_EQ(*status, 0) << joined.process->out() << joined.process->err();
    relay.signal(SIGTERM);
    const auto relay_status = relay.wait_exit(kHung);
    ASSERT_TRUE(relay_status);
    EXPECT_EQ(*relay_status, 0) << relay.err();
    EXPECT_NE(relay.out().find("duplicated"), std::string::npos);
}

// The server_param a client is sent at a port, or nothing.
std::string ServerParam(std::uint16_t port, const std::string& init)
{
    simtest::UdpClient client;
    client.send(port, init);
    for (int i = 0; i < 20; ++i) {
        const auto reply = client.receive(static_cast<int>(kHung.count()));
        if (!reply)
            break;
        if (reply->text.rfind("(server_param ", 0) == 0)
            return reply->text;
    }
    return "";
}

// --port 0 alone takes free ports for the trainer and the coach too, so two
// simulators run at once the way the README starts one by hand; each names the
// ports it bound in the server_param its clients are sent, and each answers
// its trainer and its coach at its own ports. A port given stays as given.
TEST(Smoke, TwoSimulatorsOnPortZeroAtOnce)
{
    SimProgram first({}, true);
    SimProgram second({}, true);
    for (SimProgram* sim : {&first, &second}) {
        ASSERT_EQ(sim->ports.size(), 3u) << sim->process->err();
        EXPECT_TRUE(sim->process->running()) << sim->process->err();
    }
    std::set<std::string> seen;
    for (SimProgram* sim : {&first, &second}) {
        for (const std::string& port : sim->ports) {
            EXPECT_NE(port, "0");
            EXPECT_TRUE(seen.insert(port).second) << port;
        }
        const auto port = [&](int k) {
            return static_cast<std::uint16_t>(
                std::stoi(sim->ports.at(static_cast<std::size_t>(k))));
        };
        // The player's and the coach's.
        for (const std::string& param : {ServerParam(port(0), "(init T (version 9.2))"),
                                         ServerParam(port(2), "(init T (version 9.2))")}) {
            EXPECT_NE(param.find("(port " + sim->ports[0] + ")"), std::string::npos) << param;
            EXPECT_NE(param.find("(coach_port " + sim->ports[1] + ")"), std::string::npos);
            EXPECT_NE(param.find("(olcoach_port " + sim->ports[2] + ")"), std::string::npos);
        }
        EXPECT_EQ(sim->ask("(look)").rfind("(ok look ", 0), 0u);
    }
    // One port given: the other two free ones.
    SimProgram given({"--coach-port", first.ports[2]}, true);
    EXPECT_TRUE(given.ports.empty()) << "bound a port in use: " << given.process->out();
    EXPECT_EQ(given.process->wait_exit(kHung), 1);
    EXPECT_NE(given.process->err().find("sim: cannot bind 127.0.0.1:" + first.ports[2]),
              std::string::npos)
        << given.process->err();
}

// The scheduling of a running program's main thread, and its limit on real-time
// processor time as the kernel shows it.
struct Scheduling {
    int policy = -1;
    int priority = -1;
    std::string rttime;  // "soft hard", in microseconds
};

Scheduling SchedulingOf(int pid)
{
    Scheduling s;
    s.policy = sched_getscheduler(pid);
    sched_param param{};
    if (sched_getparam(pid, &param) == 0)
        s.priority = param.sched_priority;
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line)) {
        if (line.rfind("Max realtime timeout", 0) != 0)
            continue;
        std::istringstream fields(line.substr(20));
        std::string soft, hard;
        fields >> soft >> hard;
        s.rttime = soft + " " + hard;
    }
    return s;
}

// The simulator and the relay stand in for a server that keeps its pace: they
// ask for round-robin scheduling at the top priority, above the players'
// threads, with a limit on the processor time such a thread may keep; where
// that is refused, one note says so and the program runs on. Off, they ask for
// nothing.
TEST(SimRealTime, TheSimulatorAndTheRelayRunAboveThePlayersThreadsOrSaySo)
{
    const int top = sched_get_priority_max(SCHED_RR);
    for (const bool raised : {true, false}) {
        SCOPED_TRACE(raised ? "asked" : "--realtime off");
        std::vector<std::string> extra;
        if (!raised)
            extra = {"--realtime", "off"};
        SimProgram sim(extra);
        ASSERT_EQ(sim.ports.size(), 3u) << sim.process->err();
        TempDir dir;
        std::vector<std::string> relay_args = {"--to", sim.ports.at(0), "--idle-exit", "0"};
        relay_args.insert(relay_args.end(), extra.begin(), extra.end());
        ChildProcess relay(RC_RELAY_PROGRAM, relay_args, dir.path());
        for (int i = 0; i < 1000 && relay.out().find("relay port ") == std::string::npos; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_NE(relay.out().find("relay port "), std::string::npos) << relay.err();

        const std::pair<ChildProcess*, std::string> programs[] = {{sim.process.get(), "sim"},
                                                                  {&relay, "simrelay"}};
        bool granted = false;
        for (const auto& [process, name] : programs) {
            SCOPED_TRACE(name);
            const Scheduling s = SchedulingOf(process->pid());
            granted = s.policy == SCHED_RR;
            const std::string note = name + ": note: real-time scheduling refused (";
            if (!raised) {
                EXPECT_EQ(s.policy, SCHED_OTHER);
                EXPECT_EQ(process->err().find(name + ": note: "), std::string::npos)
                    << process->err();
            } else if (s.policy == SCHED_RR) {
                EXPECT_EQ(s.priority, top);
                EXPECT_EQ(s.rttime, "500000 2000000");
                EXPECT_EQ(process->err(), "");
            } else {
                // Without the privilege: one line, and the program goes on.
                EXPECT_EQ(s.policy, SCHED_OTHER);
                EXPECT_EQ(process->err().rfind(note, 0), 0u) << process->err();
                EXPECT_EQ(process->err().find('\n'), process->err().size() - 1);
                EXPECT_TRUE(process->running());
            }
        }
        relay.signal(SIGTERM);
        const auto relay_status = relay.wait_exit(kHung);
        ASSERT_TRUE(relay_status);
        EXPECT_EQ(*relay_status, 0) << relay.err();
        // The priority as it ran, where a match's summary reads it: the simulator's log from
        // its first cycle, the relay's output as it ends.
        const std::string why =
            !raised ? "--realtime off" : "real-time scheduling refused (Operation not permitted)";
        EXPECT_TRUE(Has(sim.log(), granted ? "priority round-robin " + std::to_string(top)
                                           : "priority ordinary " + why))
            << sim.dir.read("sim.log");
        const std::string relay_said =
            granted ? "relay priority round-robin " + std::to_string(top) + " throughout\n"
                    : "relay priority the ordinary priority: " + why + "\n";
        EXPECT_NE(relay.out().find(relay_said), std::string::npos) << relay.out();
    }
}

// The guard at work, in a child process of its own that asks for real-time
// scheduling: each of these tests holds a processor at priority 99 for over
// half a second. The child writes "key value" lines to a pipe; the parent
// reads them once the child has ended. What the child does first (a limit
// it inherits) comes before the guard is made.
struct GuardRun {
    std::map<std::string, std::string> said;
    std::string ended;   // "status N" or "signal N"
    double cpu_s = 0.0;  // the child's user and system time
};

GuardRun InGuardedChild(const std::function<void(sim::RealTime&, std::ostream&)>& body,
                        const std::function<void()>& first = {})
{
    GuardRun run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (first)
            first();
        std::ostringstream out;
        sim::RealTime guard("guardtest", true);
        if (!guard.granted())
            out << "refused " << guard.start().substr(std::strlen(sim::PriorityRun::kOrdinary) + 1)
                << "\n";
        else
            body(guard, out);
        const std::string text = out.str();
        [[maybe_unused]] const ssize_t n = ::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.ended = WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                  : "signal " + std::to_string(WTERMSIG(status));
    run.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        run.said[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return run;
}

// Keeps the processor until the thread is put back at the ordinary priority,
// and tells the thread's processor time it took; a bound ends a guard that
// never acts. Nothing in the loop sets errno: it is read as the loop ends.
void KeepTheProcessor(std::ostream& out, const std::string& key, int* errno_after = nullptr)
{
    timespec start{}, now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    const auto bound = std::chrono::steady_clock::now() + 20s;
    while (sched_getscheduler(0) == SCHED_RR && std::chrono::steady_clock::now() < bound) {
    }
    if (errno_after != nullptr)
        *errno_after = errno;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    const double took = static_cast<double>(now.tv_sec - start.tv_sec) +
                        static_cast<double>(now.tv_nsec - start.tv_nsec) * 1e-9;
    out << key << " " << (sched_getscheduler(0) == SCHED_RR ? "not lowered" : "lowered")
        << " after " << took << " s\n";
}

// The guard's turn around a wait that sleeps 20 ms, as the programs' loops take
// it; what it told, and the thread's policy and limit afterwards.
void AWait(sim::RealTime& guard, std::ostream& out, const std::string& key)
{
    std::string told;
    guard.before_wait(20, [&](const std::string& event) { told += "[" + event + "]"; });
    ::poll(nullptr, 0, 20);
    guard.after_wait();
    rlimit limit{};
    getrlimit(RLIMIT_RTTIME, &limit);
    out << key << "_told " << told << "\n"
        << key << "_policy " << (sched_getscheduler(0) == SCHED_RR ? "round-robin" : "other")
        << "\n"
        << key << "_limit " << limit.rlim_cur << " " << limit.rlim_max << "\n";
}

bool Refused(const GuardRun& run)
{
    return run.said.count("refused") > 0;
}

// Refused for want of the privilege, as where the tests run as another user
// than root without CAP_SYS_NICE; any other refusal is the guard's own.
bool RefusedThePrivilege(const GuardRun& run)
{
    return Refused(run) && run.said.at("refused") == std::string("real-time scheduling refused (") +
                                                         std::strerror(EPERM) + ")";
}

#define SKIP_WITHOUT_THE_PRIVILEGE(run)                                                            \
    if (RefusedThePrivilege(run))                                                                  \
        GTEST_SKIP() << "skipped: real-time scheduling is refused here ("                          \
                     << run.said.at("refused")                                                     \
                     << "); the guard's tests need root or CAP_SYS_NICE";                          \
    ASSERT_FALSE(Refused(run)) << run.said.at("refused")

// A thread that keeps a processor past the soft limit is put back at the
// ordinary priority at half a second; after a wait in which it slept it is
// at round-robin 99 again, and the soft limit, which the kernel raised by a
// second when it sent SIGXCPU, reads half a second again.
TEST(SimRealTime, AThreadThatKeptAProcessorIsRaisedAgainAfterItSlept)
{
    const GuardRun run = InGuardedChild([](sim::RealTime& guard, std::ostream& out) {
        KeepTheProcessor(out, "first");
        rlimit limit{};
        getrlimit(RLIMIT_RTTIME, &limit);
        out << "lowered_limit " << limit.rlim_cur << "\n";
        AWait(guard, out, "wait");
    });
    SKIP_WITHOUT_THE_PRIVILEGE(run);
    EXPECT_EQ(run.ended, "status 0");
    ASSERT_EQ(run.said.count("first"), 1u) << run.ended;
    EXPECT_EQ(run.said.at("first").rfind("lowered after ", 0), 0u) << run.said.at("first");
    EXPECT_EQ(run.said.at("lowered_limit"), "1500000");
    EXPECT_EQ(run.said.at("wait_told"), "[lowered][raised]");
    EXPECT_EQ(run.said.at("wait_policy"), "round-robin");
    EXPECT_EQ(run.said.at("wait_limit"), "500000 2000000");
}

// Raised again, a thread keeps the soft limit the kernel left until a wait in
// which it slept: the kernel counts its real-time time on from where it was
// until it sleeps at real-time priority, and a limit set back before that would
// lower it again at once. So a wait that did not sleep leaves 1.5 s, the next
// one that sleeps sets half a second back. The thread slept once before it kept
// the processor, so that a count of its sleeps not taken just before the wait
// reads as a sleep.
TEST(SimRealTime, TheSoftLimitIsSetBackOnlyAfterAWaitThatSlept)
{
    const GuardRun run = InGuardedChild([](sim::RealTime& guard, std::ostream& out) {
        AWait(guard, out, "start");
        KeepTheProcessor(out, "first");
        std::string told;
        guard.before_wait(20, [&](const std::string& event) { told += "[" + event + "]"; });
        guard.after_wait();
        rlimit limit{};
        getrlimit(RLIMIT_RTTIME, &limit);
        out << "unslept_told " << told << "\n"
            << "unslept_limit " << limit.rlim_cur << "\n";
        AWait(guard, out, "slept");
    });
    SKIP_WITHOUT_THE_PRIVILEGE(run);
    EXPECT_EQ(run.ended, "status 0");
    ASSERT_EQ(run.said.count("first"), 1u) << run.ended;
    EXPECT_EQ(run.said.at("start_told"), "");
    EXPECT_EQ(run.said.at("start_limit"), "500000 2000000");
    EXPECT_EQ(run.said.at("first").rfind("lowered after ", 0), 0u) << run.said.at("first");
    EXPECT_EQ(run.said.at("unslept_told"), "[lowered][raised]");
    EXPECT_EQ(run.said.at("unslept_limit"), "1500000");
    EXPECT_EQ(run.said.at("slept_told"), "");
    EXPECT_EQ(run.said.at("slept_policy"), "round-robin");
    EXPECT_EQ(run.said.at("slept_limit"), "500000 2000000");
}

// A second over-run after the first is lowered at the soft limit of half a
// second again, not at the 1.5 s the kernel left, nor ended by the hard limit
// of 2 s: the kernel raises the soft one by a second once more, to 1.5 s. A
// thread lowered with the soft limit at the hard one is not raised again.
TEST(SimRealTime, ASecondOverRunIsLoweredAtHalfASecondNotKilled)
{
    const GuardRun run = InGuardedChild([](sim::RealTime& guard, std::ostream& out) {
        KeepTheProcessor(out, "first");
        AWait(guard, out, "after_first");
        KeepTheProcessor(out, "second");
        rlimit limit{};
        getrlimit(RLIMIT_RTTIME, &limit);
        out << "second_limit " << limit.rlim_cur << "\n";
        AWait(guard, out, "after_second");
        KeepTheProcessor(out, "third");
        // At the hard limit: the guard keeps the thread at the ordinary priority.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_RTTIME, &limit);
        AWait(guard, out, "held");
        AWait(guard, out, "held_again");
    });
    SKIP_WITHOUT_THE_PRIVILEGE(run);
    EXPECT_EQ(run.ended, "status 0");
    ASSERT_EQ(run.said.count("second"), 1u) << run.ended;
    EXPECT_EQ(run.said.at("after_first_policy"), "round-robin");
    EXPECT_EQ(run.said.at("second").rfind("lowered after ", 0), 0u) << run.said.at("second");
    EXPECT_EQ(run.said.at("second_limit"), "1500000");
    EXPECT_EQ(run.said.at("after_second_told"), "[lowered][raised]");
    EXPECT_EQ(run.said.at("after_second_limit"), "500000 2000000");
    EXPECT_EQ(run.said.at("third").rfind("lowered after ", 0), 0u) << run.said.at("third");
    EXPECT_EQ(run.said.at("held_told"),
              "[lowered][held the limit on real-time processor time at its hard limit]");
    EXPECT_EQ(run.said.at("held_policy"), "other");
    EXPECT_EQ(run.said.at("held_again_told"), "");
    EXPECT_EQ(run.said.at("held_again_policy"), "other");
}

// The handler keeps errno as the interrupted code had it, and writes nothing:
// with standard error a file that refuses every write, errno reads the same
// after the thread was lowered.
TEST(SimRealTime, TheHandlerKeepsErrnoAndWritesNothing)
{
    const GuardRun run = InGuardedChild([](sim::RealTime&, std::ostream& out) {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0 || ::dup2(full, STDERR_FILENO) < 0) {
            out << "no_full_file\n";
            return;
        }
        errno = EDOM;
        int after = 0;
        KeepTheProcessor(out, "first", &after);
        out << "errno " << (after == EDOM ? "EDOM" : std::strerror(after)) << "\n";
    });
    SKIP_WITHOUT_THE_PRIVILEGE(run);
    EXPECT_EQ(run.ended, "status 0");
    ASSERT_EQ(run.said.count("no_full_file"), 0u);
    ASSERT_EQ(run.said.count("first"), 1u) << run.ended;
    EXPECT_EQ(run.said.at("first").rfind("lowered after ", 0), 0u) << run.said.at("first");
    EXPECT_EQ(run.said.at("errno"), "EDOM");
}

// The handler writes nothing: with standard error a file of its own, which
// takes every write, the file is still empty after the thread was lowered.
TEST(SimRealTime, TheHandlerWritesNothingToStandardError)
{
    TempDir dir;
    const std::string path = dir.file("stderr");
    const GuardRun run = InGuardedChild([&](sim::RealTime&, std::ostream& out) {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
            out << "no_file " << std::strerror(errno) << "\n";
            return;
        }
        KeepTheProcessor(out, "first");
    });
    SKIP_WITHOUT_THE_PRIVILEGE(run);
    EXPECT_EQ(run.ended, "status 0");
    ASSERT_EQ(run.said.count("no_file"), 0u) << run.said.at("no_file");
    ASSERT_EQ(run.said.count("first"), 1u) << run.ended;
    EXPECT_EQ(run.said.at("first").rfind("lowered after ", 0), 0u) << run.said.at("first");
    EXPECT_EQ(dir.read("stderr"), "");
}

// Takes CAP_SYS_NICE out of the calling thread's capabilities, so that the
// limits alone govern what it may ask of the scheduler.
bool DropTheNiceCapability()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const __u32 bit = 1u << (CAP_SYS_NICE % 32);
    __user_cap_data_struct& word = data[CAP_SYS_NICE / 32];
    word.effective &= ~bit;
    word.permitted &= ~bit;
    word.inheritable &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

std::string ErrnoName(int e)
{
    return e == EDOM ? "EDOM" : e == EPERM ? "EPERM" : e == 0 ? "0" : std::strerror(e);
}

// The handler keeps errno where its own call fails and sets it: a thread at
// SCHED_IDLE, without CAP_SYS_NICE and with RLIMIT_NICE 0, may not take the
// ordinary policy (EPERM). SIGXCPU comes to it as to any thread of the process,
// here from the thread itself; errno reads as before, the thread stays idle,
// and the guard counts the lowering the handler tried.
TEST(SimRealTime, TheHandlerKeepsErrnoWhereItsCallFails)
{
    const GuardRun run = InGuardedChild([](sim::RealTime& guard, std::ostream& out) {
        const sched_param none{};
        const rlimit no_nice{0, 0};
        if (::sched_setscheduler(0, SCHED_IDLE, &none) != 0 ||
            ::setrlimit(RLIMIT_NICE, &no_nice) != 0 || !DropTheNiceCapability()) {
            out << "no_idle_thread " << std::strerror(errno) << "\n";
            return;
        }
        // The handler's call, made here first: refused, the thread still idle.
        errno = 0;
        const int direct = ::sched_setscheduler(0, SCHED_OTHER, &none) == 0 ? 0 : errno;
        out << "direct " << ErrnoName(direct) << "\n";
        errno = EDOM;
        ::raise(SIGXCPU);
        const int after = errno;
        out << "errno " << ErrnoName(after) << "\n"
            << "policy " << (::sched_getscheduler(0) == SCHED_IDLE ? "idle" : "not idle") << "\n";
        std::string told;
        guard.before_wait(0, [&](const std::string& event) { told += "[" + event + "]"; });
        out << "told " << told << "\n";
    });
    SKIP_WITHOUT_THE_PRIVILEGE(run);
    EXPECT_EQ(run.ended, "status 0");
    ASSERT_EQ(run.said.count("no_idle_thread"), 0u) << run.said.at("no_idle_thread");
    ASSERT_EQ(run.said.count("direct"), 1u) << run.ended;
    ASSERT_EQ(run.said.at("direct"), "EPERM");
    EXPECT_EQ(run.said.at("errno"), "EDOM");
    EXPECT_EQ(run.said.at("policy"), "idle");
    EXPECT_EQ(run.said.at("told"), "[lowered]");
}

// A SIGXCPU of RLIMIT_CPU (ulimit -St), the process's processor time at its
// soft limit, ends the program as it would without the guard, by the
// signal's default action; the one of RLIMIT_RTTIME before it, at half a
// second, lowered the thread. With a soft limit of 1 s, the child ends by
// SIGXCPU once it has used that second, where the guard, taking it for a
// lowering, would let it run on to the 3 s it tells.
TEST(SimRealTime, TheProcessorTimeLimitsSigxcpuEndsTheProgram)
{
    const GuardRun run = InGuardedChild(
        [](sim::RealTime&, std::ostream& out) {
            KeepTheProcessor(out, "first");
            timespec used{};
            const auto bound = std::chrono::steady_clock::now() + 60s;
            do
                clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
            while (used.tv_sec < 3 && std::chrono::steady_clock::now() < bound);
            out << "ran_on " << used.tv_sec << " s\n";
        },
        [] {
            // No core file of the child.
            ::prctl(PR_SET_DUMPABLE, 0);
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            rlimit cpu{};
            ::getrlimit(RLIMIT_CPU, &cpu);
            cpu.rlim_cur = 1;
            ::setrlimit(RLIMIT_CPU, &cpu);
        });
    SKIP_WITHOUT_THE_PRIVILEGE(run);
    EXPECT_EQ(run.ended, "signal " + std::to_string(SIGXCPU));
    EXPECT_EQ(run.said.count("ran_on"), 0u) << run.said.at("ran_on");
    // Not ended by the first SIGXCPU, at half a second.
    EXPECT_GE(run.cpu_s, 0.9);
}

// Under an inherited hard limit that leaves less than a tenth of a second
// above half a second (systemd's LimitRTTIME=, limits.conf), the guard keeps
// its soft limit that far under the hard one, which the kernel checks first
// and answers with SIGKILL: a thread that keeps its processor is lowered there,
// never ended. The start event and the priority as it ran give the limits; at
// 0.6 s and above the soft limit stays at half a second. Under a hard limit
// below 1.6 s the thread is then held at the ordinary priority: the soft limit
// the kernel raised by a second stands past the hard one or, under 1.55 s, a
// twentieth of a second under it, too close to be raised again.
TEST(SimRealTime, UnderAnInheritedHardLimitTheSoftOneStaysATenthOfASecondBelowIt)
{
    const struct {
        rlim_t hard;
        rlim_t soft;
        const char* start;
    } cases[] = {
        {200000, 100000, "round-robin 99 (a soft limit of 0.1 s under a hard one of 0.2 s)"},
        {400000, 300000, "round-robin 99 (a soft limit of 0.3 s under a hard one of 0.4 s)"},
        {500000, 400000, "round-robin 99 (a soft limit of 0.4 s under a hard one of 0.5 s)"},
        {503000, 403000, "round-robin 99 (a soft limit of 0.403 s under a hard one of 0.503 s)"},
        {600000, 500000, "round-robin 99 (a soft limit of 0.5 s under a hard one of 0.6 s)"},
        {1550000, 500000, "round-robin 99 (a soft limit of 0.5 s under a hard one of 1.55 s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hard limit " + std::to_string(c.hard) + " us");
        const GuardRun run = InGuardedChild(
            [](sim::RealTime& guard, std::ostream& out) {
                rlimit limit{};
                getrlimit(RLIMIT_RTTIME, &limit);
                out << "start " << guard.start() << "\n"
                    << "start_limit " << limit.rlim_cur << " " << limit.rlim_max << "\n";
                KeepTheProcessor(out, "first");
                AWait(guard, out, "after");
                sim::PriorityRun priority;
                priority.event(guard.start(), "");
                out << "priority " << priority.text() << "\n";
            },
            [&] {
                const rlimit inherited{c.hard, c.hard};
                setrlimit(RLIMIT_RTTIME, &inherited);
            });
        SKIP_WITHOUT_THE_PRIVILEGE(run);
        EXPECT_EQ(run.ended, "status 0");
        if (run.said.count("first") != 1u) {
            ADD_FAILURE() << "no lowering told: ended by " << run.ended;
            continue;
        }
        EXPECT_EQ(run.said.at("start"), c.start);
        EXPECT_EQ(run.said.at("start_limit"),
                  std::to_string(c.soft) + " " + std::to_string(c.hard));
        EXPECT_EQ(run.said.at("first").rfind("lowered after ", 0), 0u) << run.said.at("first");
        EXPECT_EQ(run.said.at("after_told"),
                  "[lowered][held the limit on real-time processor time at its hard limit]");
        EXPECT_EQ(run.said.at("after_policy"), "other");
        EXPECT_EQ(run.said.at("after_limit"),
                  std::to_string(c.soft + 1000000) + " " + std::to_string(c.hard));
        EXPECT_EQ(run.said.at("priority"), std::string(c.start) + " throughout");
    }
}

// Under a hard limit that leaves no soft limit of a tenth of a second a tenth
// below it, real-time scheduling is refused with that reason, in the start
// event and in one note on standard error, and the program runs at the
// ordinary priority; the reason is not the privilege's, so this case runs as
// any user.
TEST(SimRealTime, UnderTooLowAHardLimitRealTimeSchedulingIsRefusedWithTheReason)
{
    TempDir dir;
    const std::string path = dir.file("stderr");
    const GuardRun run =
        InGuardedChild([](sim::RealTime&, std::ostream& out) { KeepTheProcessor(out, "granted"); },
                       [&] {
                           const int file =
                               ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                           if (file >= 0)
                               ::dup2(file, STDERR_FILENO);
                           const rlimit inherited{199000, 199000};
                           setrlimit(RLIMIT_RTTIME, &inherited);
                       });
    const std::string why = "real-time scheduling refused (the hard limit on real-time processor "
                            "time is 0.199 s, under the 0.2 s the guard needs)";
    EXPECT_EQ(run.ended, "status 0");
    EXPECT_EQ(run.said.count("granted"), 0u) << run.said.at("granted");
    ASSERT_TRUE(Refused(run)) << run.ended;
    EXPECT_FALSE(RefusedThePrivilege(run));
    EXPECT_EQ(run.said.at("refused"), why);
    EXPECT_EQ(dir.read("stderr"),
              "guardtest: note: " + why + ": running at the ordinary priority\n");
    sim::PriorityRun priority;
    priority.event(std::string(sim::PriorityRun::kOrdinary) + " " + run.said.at("refused"), "");
    EXPECT_EQ(priority.text(), "the ordinary priority: " + why);
}

// A match written as a game log replays through the coach: the coach sees every game
// cycle once, with the ball where the simulator's own log has it, and the play modes
// in the simulator's order.
TEST(Smoke, TheGameLogOfAMatchReplaysThroughTheCoach)
{
    TempDir out;
    const std::string game_log = out.file("match.rcg");
    SimProgram sim({"--kick-off-wait", "10", "--game-over-wait", "20", "--log-positions", "1",
                    "--game-log", game_log});
    ASSERT_EQ(sim.ports.size(), 3u) << sim.process->err();
    TempDir dir;
    Joined joined = JoinPlayer(sim, dir, true);
    ASSERT_GT(joined.number, 0) << joined.process->out();
    sim.start();
    const auto sim_status = sim.process->wait_exit(kHung);
    ASSERT_TRUE(sim_status) << sim.dir.read("sim.log");
    ASSERT_EQ(*sim_status, 0) << sim.process->err();
    EXPECT_TRUE(joined.process->wait_exit(kHung));

    // The simulator's view: the ball at the first cycle of each game time, the play modes.
    std::map<int, std::pair<double, double>> ball, goalie;
    std::vector<std::string> modes = {"before_kick_off"};  // the mode it starts in
    for (const LogLine& l : sim.log()) {
        double x = 0, y = 0, gx = 0, gy = 0;
        if (std::sscanf(l.what.c_str(), "pos b %lf %lf; l 1 %lf %lf", &x, &y, &gx, &gy) == 4 &&
            !ball.count(l.time)) {
            ball[l.time] = {x, y};
            goalie[l.time] = {gx, gy};
        }
        const auto mode = l.what.rfind("referee ", 0) == 0 ? l.what.substr(8) : "";
        if (sim::PlayMode::FromName(mode) && modes.back() != mode)
            modes.push_back(mode);
    }
    ASSERT_EQ(ball.rbegin()->first, 100);

    ChildProcess coach(RC_COACH_PROGRAM,
                       {"-log_file_name", game_log, "-do_mat_log", "on", "-mat_file_name",
                        "rec.mat", "-team_name", "T"},
                       out.path());
    ASSERT_EQ(coach.wait_exit(kHung), 0) << coach.err();
    std::istringstream record(out.read("rec.mat"));
    std::string line;
    std::vector<int> times;
    std::vector<std::string> heard;
    while (std::getline(record, line)) {
        int t = 0;
        double x = 0, y = 0;
        char mode[64] = {};
        if (std::sscanf(line.c_str(), "(see_global %d ((g l) -52.5 0) ((g r) 52.5 0) ((b) %lf %lf",
                        &t, &x, &y) == 3) {
            times.push_back(t);
            ASSERT_TRUE(ball.count(t)) << t;
            EXPECT_NEAR(x, ball[t].first, 0.006) << t;
            EXPECT_NEAR(y, ball[t].second, 0.006) << t;
            const std::size_t at = line.find("((p \"T\" 1 goalie) ");
            ASSERT_NE(at, std::string::npos) << line;
            double gx = 0, gy = 0;
            ASSERT_EQ(std::sscanf(line.c_str() + at, "((p \"T\" 1 goalie) %lf %lf", &gx, &gy), 2);
            // At time 0 the goalie may still move; from the kick-off every show is the cycle's.
            if (t > 0) {
                EXPECT_NEAR(gx, goalie[t].first, 0.006) << t;
                EXPECT_NEAR(gy, goalie[t].second, 0.006) << t;
            }
        } else if (std::sscanf(line.c_str(), "(hear %*d referee %63[a-z_0-9])", mode) == 1) {
            heard.push_back(mode);
        }
    }
    std::string seen;
    for (int t : times)
        seen += " " + std::to_string(t);
    ASSERT_EQ(times.size(), 101u) << "times replayed:" << seen;
    for (int t = 0; t <= 100; ++t)
        EXPECT_EQ(times[static_cast<std::size_t>(t)], t);
    EXPECT_EQ(heard, modes);
}
