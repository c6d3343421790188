// The relay program: clients talk to it as to the simulator; it loses and
// duplicates the simulator's datagrams, and the clients', under a seed.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "programword.h"
#include "realtime.h"
#include "relay/udprelay.h"

namespace {

sim::UdpRelay* running = nullptr;

void OnSignal(int)
{
    if (running != nullptr)
        running->stop();
}

void Usage()
{
    std::fputs("usage: simrelay --to PORT [--port P] [--loss F] [--duplicate F]\n"
               "                [--client-loss F] [--client-duplicate F] [--seed N]\n"
               "                [--idle-exit MS] [--realtime on|off]\n"
               "Shares F from 0 to 1: --loss and --duplicate of the simulator's datagrams,\n"
               "--client-loss and --client-duplicate of the clients'. The port in use is\n"
               "printed as \"relay port P\"; the counts each way when it ends. It ends on\n"
               "a signal, or after MS of silence once traffic began (default 3000; 0: never).\n"
               "It asks for real-time scheduling above the players' threads (--realtime on,\n"
               "the default); refused, it says so in a line \"simrelay: note: ...\" and runs on.\n"
               "As it ends it prints the priority as it ran: \"relay priority TEXT\".\n",
               stderr);
}

bool ToShare(const char* text, double* out)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0.0 && v <= 1.0))
        return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    sim::RelayOptions options;
    long idle = 3000;
    bool realtime = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        bool ok = v != nullptr;
        if (a == "--to" && ok && (ok = sim::ToLong(v, 1, 65535, &n)))
            options.server_port = static_cast<std::uint16_t>(n);
        else if (a == "--port" && ok && (ok = sim::ToLong(v, 0, 65535, &n)))
            options.port = static_cast<std::uint16_t>(n);
        else if (a == "--seed" && ok && (ok = sim::ToLong(v, 0, 4294967295L, &n)))
            options.seed = static_cast<std::uint32_t>(n);
        else if (a == "--idle-exit" && ok && (ok = sim::ToLong(v, 0, 3600000, &n)))
            idle = n;
        else if (a == "--realtime" && ok &&
                 (ok = std::strcmp(v, "on") == 0 || std::strcmp(v, "off") == 0))
            realtime = std::strcmp(v, "on") == 0;
        else if (a == "--loss" && ok)
            ok = ToShare(v, &options.to_clients.loss);
        else if (a == "--duplicate" && ok)
            ok = ToShare(v, &options.to_clients.duplicate);
        else if (a == "--client-loss" && ok)
            ok = ToShare(v, &options.to_server.loss);
        else if (a == "--client-duplicate" && ok)
            ok = ToShare(v, &options.to_server.duplicate);
        else
            ok = false;
        if (!ok) {
            Usage();
            return 2;
        }
        ++i;
    }
    const auto over = [](const sim::Shares& s) { return s.loss + s.duplicate > 1.0; };
    if (options.server_port == 0 || over(options.to_clients) || over(options.to_server)) {
        Usage();
        return 2;
    }
    sim::RealTime guard("simrelay", realtime);
    try {
        sim::UdpRelay relay(options);
        // The priority as it ran: each change with the time since the start.
        const auto start = std::chrono::steady_clock::now();
        sim::PriorityRun run;
        run.event(guard.start(), "");
        const auto tell = [&](const std::string& event) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            run.event(event, std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) +
                                 " s after its start");
        };
        relay.set_wait_hooks(
            {[&](int wait_ms) { guard.before_wait(wait_ms, tell); }, [&] { guard.after_wait(); }});
        running = &relay;
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
        std::printf("relay port %u\n", static_cast<unsigned>(relay.port()));
        std::fflush(stdout);
        relay.run(static_cast<int>(idle));
        running = nullptr;
        const sim::RelayCounts c = relay.counts();
        const auto print = [](const char* way, const sim::DirectionCounts& d) {
            std::printf("relay %s passed %ld lost %ld duplicated %ld\n", way, d.passed, d.lost,
                        d.duplicated);
        };
        print("to_server", c.to_server);
        print("to_clients", c.to_clients);
        std::printf("relay refused %ld\n", c.refused);
        std::printf("relay priority %s\n", run.text().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
