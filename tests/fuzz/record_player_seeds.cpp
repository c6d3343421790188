// Writes the seeds of the player's receive-path fuzz target: what the test
// simulator sends one player of team "A" in a few short matches, one datagram
// per line, from the init reply on (after a line "goalie" for the goalie). The clients of the
// matches follow a fixed script of commands (no player program takes part), so the same build
// writes the same seeds.
//
//     record_player_seeds FOLDER
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/match.h"

namespace {

struct Recording {
    sim::Match match;
    std::vector<sim::Outgoing> sent;  // to every client, in order

    explicit Recording(const sim::MatchOptions& o) : match(o) {}

    int Connect(const std::string& team, bool goalie = false)
    {
        const sim::Connection c =
            match.connect(sim::InitPort::Player,
                          "(init " + team + " (version 9.20)" + (goalie ? " (goalie)" : "") + ")");
        Collect();
        return c.client;
    }
    void Send(int client, const std::string& text)
    {
        match.receive(client, text);
        Collect();
    }
    // Runs to the next cycle end, sees on the way included.
    void Cycle()
    {
        match.run_cycle();
        Collect();
    }
    void Collect()
    {
        for (sim::Outgoing& o : match.take_output())
            sent.push_back(std::move(o));
    }
    // What client was sent, one datagram per line, after the line "goalie" for a goalie.
    bool Write(const std::string& path, int client, bool goalie) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (goalie)
            out << "goalie\n";
        for (const sim::Outgoing& o : sent) {
            if (o.client != client)
                continue;
            std::string text = o.text;
            while (!text.empty() && (text.back() == '\0' || text.back() == '\n'))
                text.pop_back();
            for (char& c : text)
                if (c == '\n')
                    c = ' ';
            out << text << '\n';
        }
        return static_cast<bool>(out);
    }
};

sim::MatchOptions Options(bool noise)
{
    sim::MatchOptions o;
    o.params = sim::Params::ForStep(100, 3000);
    o.params.noise = noise;
    o.params.connect_wait = 2;
    o.params.kick_off_wait = 3;
    o.auto_mode = true;
    o.seed = 11;
    return o;
}

// The commands of the recorded player in cycle t of a script.
using Script = std::function<void(Recording&, int me, int t)>;

struct Seed {
    const char* name;
    bool right;   // the recorded player plays on the right
    bool goalie;  // and is its team's goalie
    bool noise;
    int cycles;
    Script script;
};

// Near the ball at the kick-off: kicks, turns, dashes after it, and looks around.
void NearTheBall(Recording& r, int me, int t)
{
    if (t == 0) {
        r.Send(me, "(move -0.4 0.2)");
        return;
    }
    switch (t % 5) {
    case 0:
        r.Send(me, "(kick 60 " + std::to_string(t * 13 % 90 - 45) + ")");
        break;
    case 1:
        r.Send(me, "(dash 100)");
        break;
    case 2:
        r.Send(me, "(turn " + std::to_string(t * 7 % 60 - 30) + ")");
        break;
    case 3:
        r.Send(me, "(dash 60)");
        break;
    default:
        r.Send(me, "(tackle 80)");
        break;
    }
    r.Send(me, "(turn_neck " + std::to_string(t % 2 == 0 ? 30 : -30) + ")");
    if (t % 7 == 3)
        r.Send(me, "(change_view wide low)");
    if (t % 7 == 5)
        r.Send(me, "(change_view narrow high)");
    if (t % 6 == 2)
        r.Send(me, "(pointto 10 " + std::to_string(t) + ")");
    if (t % 6 == 4)
        r.Send(me, "(attentionto our 2)");
}

// Far from the ball: runs and turns its head, as before a kick-off.
void Wander(Recording& r, int me, int t)
{
    r.Send(me, t % 3 == 0 ? "(turn 45)" : "(dash 80)");
    r.Send(me, "(turn_neck " + std::to_string(t % 4 < 2 ? 45 : -45) + ")");
    if (t == 4)
        r.Send(me, "(change_view normal high)");
}

// The goalie in its area: moves, catches and turns.
void Goalie(Recording& r, int me, int t)
{
    if (t == 0) {
        r.Send(me, "(move -50 0)");
        return;
    }
    r.Send(me, t % 4 == 1 ? "(catch 0)" : (t % 2 == 0 ? "(turn 90)" : "(dash 40)"));
    r.Send(me, "(turn_neck " + std::to_string(t % 3 * 30 - 30) + ")");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_player_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Seed seeds[] = {
        {"kickoff_left", false, false, false, 30, NearTheBall},
        {"kickoff_left_noise", false, false, true, 30, NearTheBall},
        {"wander_right", true, false, true, 25, Wander},
        {"goalie_right", true, true, true, 25, Goalie},
    };
    for (const Seed& s : seeds) {
        Recording r(Options(s.noise));
        // The first team to connect plays on the left.
        const int first = r.Connect(s.right ? "B" : "A", !s.right && s.goalie);
        const int second = r.Connect(s.right ? "A" : "B", s.right && s.goalie);
        const int me = s.right ? second : first;
        const int opponent = s.right ? first : second;
        // A team-mate who talks, so that the recorded player hears a say.
        const int mate = r.Connect("A");
        for (int t = 0; t < s.cycles; ++t) {
            s.script(r, me, t);
            r.Send(opponent, t % 2 == 0 ? "(dash 50)" : "(turn 20)");
            r.Send(mate, t % 3 == 0 ? "(say hello" + std::to_string(t) + ")" : "(dash 30)");
            r.Cycle();
        }
        if (!r.Write(folder + "/" + s.name, me, s.goalie)) {
            std::fprintf(stderr, "record_player_seeds: cannot write %s/%s\n", folder.c_str(),
                         s.name);
            return 1;
        }
    }
    return 0;
}
