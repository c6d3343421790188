// Helpers for driving a Match directly: clients by their init texts, and what
// each was sent.
#pragma once

#include <string>
#include <vector>

#include "core/match.h"

namespace simtest {

// Fixes noise off and seed 7 so that every run of a test with the same calls gives the same
// messages; half_cycles is passed through to Params::ForStep with a step of 100.
inline sim::MatchOptions Options(int half_cycles = 3000)
{
    sim::MatchOptions o;
    o.params = sim::Params::ForStep(100, half_cycles);
    o.params.noise = false;
    o.seed = 7;
    return o;
}

class Harness {
public:
    explicit Harness(const sim::MatchOptions& o = Options()) : match(o) {}

    int player(const std::string& team, bool goalie = false)
    {
        // For player("A", true) the init sent is "(init A (version 9.20) (goalie))"; without
        // goalie the goalie part is left out.
        const auto c = match.connect(sim::InitPort::Player, "(init " + team + " (version 9.20)" +
                                                                (goalie ? " (goalie)" : "") + ")");
        // Collecting at once puts the match's answer to the init into sent before the caller reads
        // it with got().
        collect();
        return c.client;
    }
    int coach(const std::string& team)
    {
        // For coach("A") the text is "(init A(version 7.00))".
        const auto c = match.connect(sim::InitPort::Coach, "(init " + team + "(version 7.00))");
        collect();
        return c.client;
    }
    int trainer()
    {
        const auto c = match.connect(sim::InitPort::Trainer, "(init (version 7.00))");
        collect();
        return c.client;
    }
    void send(int client, const std::string& text)
    {
        match.receive(client, text);
        collect();
    }
    void cycle(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            match.run_cycle();
            collect();
        }
    }
    // Everything a client was sent since the last clear.
    std::vector<std::string> got(int client) const
    {
        // Reads sent in the order it was collected, so the result keeps the order of output across
        // all calls since clear().
        std::vector<std::string> out;
        for (const auto& o : sent)
            if (o.client == client)
                out.push_back(o.text);
        return out;
    }
    // The messages of a client that start with prefix.
    std::vector<std::string> got(int client, const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& t : got(client))
            if (t.rfind(prefix, 0) == 0)
                out.push_back(t);
        return out;
    }
    std::string last(int client, const std::string& prefix) const
    {
        const auto all = got(client, prefix);
        // An empty string when no message of the client starts with prefix.
        return all.empty() ? std::string() : all.back();
    }
    void clear() { sent.clear(); }
    // Takes what the match produced outside the calls above.
    void collect_now() { collect(); }
    sim::Player& body(int client)
    {
        for (auto& p : match.world().players)
            if (p.client == client)
                return p;
        // When no player has that client, the world's first player is returned.
        return match.world().players.front();
    }

    sim::Match match;
    std::vector<sim::Outgoing> sent;

private:
    void collect()
    {
        // Moves each message the match handed over onto the end of sent, keeping its order.
        for (auto& o : match.take_output())
            sent.push_back(std::move(o));
    }
};

}  // namespace simtest
