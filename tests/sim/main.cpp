// The test simulator: a match of the documented protocol on loopback.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "core/match.h"
#include "core/simlog.h"
#include "gamelog/gamelogrecorder.h"
#include "machinecounters.h"
#include "programword.h"
#include "realtime.h"
#include "front/clock.h"
#include "front/udpfront.h"

namespace {

// Prints the usage to standard error. main calls it for an unknown word, or for a word of --noise,
// --realtime, --log, --counters or --game-log that has no usable value, and then returns 2.
void Usage()
{
    std::fputs("usage: sim [--port P] [--trainer-port P] [--coach-port P] [--step MS]\n"
               "           [--half-cycles N] [--seed N] [--log FILE] [--log-positions N]\n"
               "           [--auto] [--kick-off-wait N] [--connect-wait N] [--game-over-wait N]\n"
               "           [--noise on|off] [--equal-types] [--cycles N] [--team-size N]\n"
               "           [--game-log FILE] [--types N] [--pt-max N] [--realtime on|off]\n"
               "           [--counters PREFIX] [--wait-coaches]\n"
               "--auto kicks off --kick-off-wait cycles after both teams have --team-size\n"
               "players (with --wait-coaches, and their online coaches), or after\n"
               "--connect-wait cycles with a player.\n"
               "Ports 0 take free ones, and --port 0 free ones for the trainer and the coach\n"
               "too unless they are given, so that several simulators run at once; the ports\n"
               "in use are printed as \"sim ports PLAYER TRAINER COACH\" and named in the\n"
               "server_param the clients are sent.\n"
               "It asks for real-time scheduling above the players' threads (--realtime on,\n"
               "the default); refused, it says so in a line \"sim: note: ...\" and runs on.\n"
               "The log tells the priority as it ran: \"priority round-robin 99\" or\n"
               "\"priority ordinary WHY\" first, then each lowering by the guard and each\n"
               "raise again with its cycle.\n"
               "--counters writes the kernel's per-processor counters, the monotonic clock\n"
               "they were read at and the processor time of its parent's children (the match's\n"
               "programs) to PREFIX.start as the first cycle after the kick-off has gone out\n"
               "and to PREFIX.end as the match ends.\n",
               stderr);
}

}  // namespace

// Reads the options into locals, then builds the match options, the logs and the counters thread.
// It runs the front until the match is over and writes the end's counters. It exits 2 for bad
// words or a log it cannot open, 1 for an exception or a game log that failed, and 0 otherwise.
int main(int argc, char** argv)
{
    sim::Ports ports;
    bool trainer_given = false, coach_given = false;
    // The defaults are a 100 ms step, 3000 cycles a half and seed 1. A value of -1 below means not
    // given, so the field keeps what Params or MatchOptions set.
    long step = 100;
    long half = 3000;
    long seed = 1;
    long end_time = -1;
    long team_size = 11;
    long kick_off_wait = -1, connect_wait = -1, game_over_wait = -1, positions = 0;
    bool auto_mode = false, equal_types = false, noise = true, realtime = true;
    bool wait_coaches = false;
    long types = -1, pt_max = -1;
    std::string log_path, game_log_path, counters_path;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        // Reads the next word v as a whole number from lo to hi and steps i past it. A missing or
        // bad value ends the program with status 2: "--step 0" fails because lo is 1 and prints
        // "sim: bad value for --step".
        auto number = [&](long lo, long hi) {
            if (v == nullptr || !sim::ToLong(v, lo, hi, &n)) {
                std::fprintf(stderr, "sim: bad value for %s\n", a.c_str());
                std::exit(2);
            }
            ++i;
            return n;
        };
        if (a == "--port")
            ports.player = static_cast<std::uint16_t>(number(0, 65535));
        else if (a == "--trainer-port") {
            ports.trainer = static_cast<std::uint16_t>(number(0, 65535));
            // The flag stops a later --port 0 from making this port a free one.
            trainer_given = true;
        } else if (a == "--coach-port") {
            ports.coach = static_cast<std::uint16_t>(number(0, 65535));
            coach_given = true;
        } else if (a == "--step")
            step = number(1, 10000);
        else if (a == "--half-cycles")
            half = number(1, 1000000);
        else if (a == "--cycles")
            end_time = number(1, 10000000);
        else if (a == "--seed")
            seed = number(0, 2147483647);
        else if (a == "--kick-off-wait")
            kick_off_wait = number(0, 1000000);
        else if (a == "--connect-wait")
            connect_wait = number(0, 1000000);
        else if (a == "--game-over-wait")
            game_over_wait = number(0, 1000000);
        else if (a == "--team-size")
            team_size = number(1, 11);
        else if (a == "--log-positions")
            positions = number(0, 1000000);
        else if (a == "--auto")
            auto_mode = true;
        else if (a == "--equal-types")
            equal_types = true;
        else if (a == "--wait-coaches")
            wait_coaches = true;
        else if (a == "--types")
            types = number(1, 100);
        else if (a == "--pt-max")
            pt_max = number(0, 11);
        else if (a == "--noise" && v != nullptr &&
                 (std::strcmp(v, "on") == 0 || std::strcmp(v, "off") == 0)) {
            // Only "on" or "off" gets here. Any other word, or none, falls through to Usage.
            noise = std::strcmp(v, "on") == 0;
            ++i;
        } else if (a == "--realtime" && v != nullptr &&
                   (std::strcmp(v, "on") == 0 || std::strcmp(v, "off") == 0)) {
            realtime = std::strcmp(v, "on") == 0;
            ++i;
        } else if (a == "--log" && v != nullptr) {
            log_path = v;
            ++i;
        } else if (a == "--counters" && v != nullptr) {
            counters_path = v;
            ++i;
        } else if (a == "--game-log" && v != nullptr) {
            game_log_path = v;
            ++i;
        } else {
            Usage();
            return 2;
        }
    }

    // --port 0 alone: free ports for all three, so that simulators run side by side.
    if (ports.player == 0) {
        if (!trainer_given)
            ports.trainer = 0;
        if (!coach_given)
            ports.coach = 0;
    }
    // Made before the counters thread, which runs at the priority of the thread that made it. The
    // thread so takes its reading above the players instead of waiting behind them.
    sim::RealTime guard("sim", realtime);
    // The kick-off's reading is asked for once its cycle's datagrams have gone out, as the
    // loop goes to wait, and taken by a thread of its own at this one's priority while the
    // loop waits and runs on; the end's, once the match is over.
    std::unique_ptr<sim::CountersThread> counters;
    if (!counters_path.empty())
        counters = std::make_unique<sim::CountersThread>();

    sim::MatchOptions options;
    // Params::ForStep sets the step and the half first, so the overrides below win over the values
    // it derives.
    options.params = sim::Params::ForStep(static_cast<int>(step), static_cast<int>(half));
    if (kick_off_wait >= 0)
        options.params.kick_off_wait = static_cast<int>(kick_off_wait);
    if (connect_wait >= 0)
        options.params.connect_wait = static_cast<int>(connect_wait);
    if (game_over_wait >= 0)
        options.params.game_over_wait = static_cast<int>(game_over_wait);
    options.params.noise = noise;
    // A current server's announcement: its number of types, and types given before the
    // kick-off.
    if (types > 0) {
        options.params.player_types = static_cast<int>(types);
        options.assign_types = true;
    }
    if (pt_max >= 0)
        options.params.pt_max = static_cast<int>(pt_max);
    options.seed = static_cast<std::uint64_t>(seed);
    options.equal_types = equal_types;
    options.auto_mode = auto_mode;
    options.log_positions = static_cast<int>(positions);
    options.end_time = static_cast<int>(end_time);
    options.team_size = static_cast<int>(team_size);
    options.wait_coaches = wait_coaches;
    // The stream belongs to main and outlives the match, which gets only the raw pointer.
    std::unique_ptr<std::ofstream> log;
    if (!log_path.empty()) {
        log = std::make_unique<std::ofstream>(log_path, std::ios::trunc);
        if (!*log) {
            std::fprintf(stderr, "sim: cannot write the log\n");
            return 2;
        }
        options.log = log.get();
    }
    std::unique_ptr<std::ofstream> game_log;
    std::unique_ptr<sim::GameLogRecorder> recorder;
    if (!game_log_path.empty()) {
        // Opened as binary so that the recorder's bytes go out unchanged.
        game_log =
            std::make_unique<std::ofstream>(game_log_path, std::ios::binary | std::ios::trunc);
        if (!*game_log) {
            std::fprintf(stderr, "sim: cannot write the game log\n");
            return 2;
        }
        recorder = std::make_unique<sim::GameLogRecorder>(*game_log);
    }
    // Due at the end of the kick-off's cycle, asked for once its datagrams have gone out.
    bool start_due = false, asked = false;
    options.on_cycle = [&](const sim::World& world) {
        if (recorder)
            recorder->cycle(world);
        // The first cycle whose mode has left before_kick_off is the kick-off's. Its datagrams
        // have not gone out yet, so the request waits for the next wait.
        if (counters && !asked && world.mode.mode != sim::Mode::BeforeKickOff)
            start_due = asked = true;
    };
    try {
        sim::SteadyClock steady;
        // One cycle at most per reading: one cycle end at most between two reads of the
        // clients, however late the simulator wakes.
        sim::PacedClock clock(steady, step);
        sim::Match match(options);
        // The announced ports are the ones bound.
        sim::UdpFront front(match, clock, ports);
        // These are the bound ports, so a 0 that was asked for shows as the number the system
        // gave.
        std::printf("sim ports %u %u %u\n", front.ports().player, front.ports().trainer,
                    front.ports().coach);
        // Flushed at once because a script reading this through a pipe would otherwise not see the
        // line until exit.
        std::fflush(stdout);
        // The priority as it ran, in the log with the cycle of each change.
        sim::SimLog priority_log(options.log);
        const auto tell = [&](const std::string& event) {
            priority_log.line(match.world(), "priority " + event);
        };
        // The start event goes in first, so each later "lowered", "raised" or "held" line follows
        // it with its cycle.
        tell(guard.start());
        // Only used when counters exists, because start_due is only set then.
        const std::string start_path = counters_path + ".start";
        front.set_wait_hooks({[&](int wait_ms) {
                                  // The request comes before guard.before_wait. The thread then
                                  // reads /proc during this very wait while the loop sleeps.
                                  if (start_due) {
                                      start_due = false;
                                      counters->ask(start_path);
                                  }
                                  guard.before_wait(wait_ms, tell);
                              },
                              [&] { guard.after_wait(); }});
        front.run();
        // A match over with its kick-off's cycle went to no wait after it.
        if (start_due)
            counters->ask(start_path);
        // written() blocks until the start reading is taken. It is false when none was asked, so a
        // match that never kicked off, or whose start was not written, gets no .end file.
        if (counters && counters->written())
            sim::WriteMachineCounters(counters_path + ".end");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (log)
        log->flush();
    if (game_log) {
        // The stream's state takes in every write the recorder made during the match, so a write
        // that failed at any cycle shows up here.
        game_log->flush();
        if (!*game_log) {
            std::fprintf(stderr, "sim: the game log could not be written\n");
            return 1;
        }
    }
    return 0;
}
