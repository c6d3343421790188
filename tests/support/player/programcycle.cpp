/*
 * Builds the messages a test feeds the real player through the fake server, and reads back the
 * commands it sends. Sight places the listed markers from a freshly initialised pitch, then the
 * ball and the given players, through Synthesise, and keeps only what lies within 45 degrees of
 * the head. ServerCounts adds up, cycle by cycle, the commands that Take is given, so its
 * SenseBody reports what the server would have carried out. OneCycle sends one cycle's sight and
 * sense_body and collects the replies until the chosen last command arrives or the wait runs out.
 */
#include "support/player/programcycle.h"

#include <cmath>
#include <cstdio>

#include "simserver/serverparam.h"
#include "support/player/scenario.h"
#include "worldmodel/pitch.h"
#include "worldmodel/worldmodel.h"

namespace testsupport {

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind starting at position 0 can only match at the start, so nothing past the beginning is
    // searched; an empty prefix matches any text.
    return text.rfind(prefix, 0) == 0;
}

std::string Join(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += t + "\n";
    return out;
}

namespace {

struct Marker {
    const char* name;
    int index;  // in the player's pitch
};

// Enough of the markers that every place on the pitch sees several ahead.
constexpr Marker kMarkers[] = {
    {"(g l)", 0},       {"(g r)", 1},       {"(f c)", 2},       {"(f c t)", 3},
    {"(f c b)", 4},     {"(f l t)", 5},     {"(f l b)", 6},     {"(f r t)", 7},
    {"(f r b)", 8},     {"(f p l t)", 9},   {"(f p l c)", 10},  {"(f p l b)", 11},
    {"(f p r t)", 12},  {"(f p r c)", 13},  {"(f p r b)", 14},  {"(f g l t)", 15},
    {"(f g l b)", 16},  {"(f g r t)", 17},  {"(f g r b)", 18},  {"(f t 0)", 24},
    {"(f b 0)", 35},    {"(f l t 20)", 42}, {"(f l t 10)", 43}, {"(f l 0)", 44},
    {"(f l b 10)", 45}, {"(f l b 20)", 46}, {"(f r t 20)", 49}, {"(f r t 10)", 50},
    {"(f r 0)", 51},    {"(f r b 10)", 52}, {"(f r b 20)", 53},
};

// Within the normal view width of the head.
bool InView(const Sighting& s)
{
    // Strictly below 45, so an object at exactly 45 degrees either way is left out; Synthesise has
    // already rounded the direction to a whole degree.
    return std::fabs(s.direction) < 45.0f;
}

}  // namespace

std::string Sight(int cycle, char side, const TVector<float>& me, const TVector<float>& ball,
                  const std::vector<SeenPlayer>& players, float facing)
{
    // The markers' places as the player's own pitch has them on that side.
    Pitch pitch;
    // Initialised for the right side when side is 'r', so the marker places agree with the own
    // frame the player keeps on that side.
    pitch.Initialize(side == 'r');
    // Markers are quantised with land_qstep, the ball and the players with dist_qstep.
    const double land = ServerParam::instance().land_qstep;
    const double dist = ServerParam::instance().dist_qstep;
    std::string text = "(see " + std::to_string(cycle) + " ";
    char item[96];
    for (const Marker& m : kMarkers) {
        const Sighting s = Synthesise(me, facing, pitch.markers[m.index].pos, land);
        if (!InView(s))
            continue;
        std::snprintf(item, sizeof(item), "(%s %.1f %.0f)", m.name, s.distance, s.direction);
        text += item;
    }
    const Sighting b = Synthesise(me, facing, ball, dist);
    if (InView(b)) {
        // Unlike the markers, the ball and the players carry extra zero fields after the distance
        // and the direction.
        std::snprintf(item, sizeof(item), "((b) %.1f %.0f 0 0)", b.distance, b.direction);
        text += item;
    }
    for (const SeenPlayer& p : players) {
        const Sighting s = Synthesise(me, facing, p.pos, dist);
        if (!InView(s))
            continue;
        std::snprintf(item, sizeof(item), "((p \"%s\" %d) %.1f %.0f 0 0 0 0)", p.team, p.number,
                      s.distance, s.direction);
        text += item;
    }
    // Closes the "(see" opened above.
    return text + ")";
}

std::string SenseBody(int t, int kicks, int dashes, int turns, int says, int necks)
{
    char text[256];
    // The stamina, effort, speed and head angle are fixed, so the text always describes a player
    // standing still.
    std::snprintf(text, sizeof(text),
                  "(sense_body %d (view_mode high normal) (stamina 8000 1) (speed 0 0)"
                  " (head_angle 0) (kick %d) (dash %d) (turn %d) (say %d) (turn_neck %d))",
                  t, kicks, dashes, turns, says, necks);
    return text;
}

void ServerCounts::Take(const std::vector<std::string>& cycle, bool frozen)
{
    // The body flag starts true in a frozen cycle, so no body command is counted in it. Each flag
    // lets only the first command of its kind count per cycle: for ["(dash 100)", "(turn 30)",
    // "(turn_neck 10)"], dashes_ and necks_ each rise by one and turns_ stays the same.
    bool body = frozen, neck = false, say = false;
    for (const std::string& c : cycle) {
        if (IsBodyCommand(c)) {
            if (!body) {
                // A bool adds 0 or 1. A body command that is none of kick, dash or turn still uses
                // up the cycle's one body slot without raising a counter.
                kicks_ += StartsWith(c, "(kick ");
                dashes_ += StartsWith(c, "(dash ");
                turns_ += StartsWith(c, "(turn ");
            }
            body = true;
        } else if (IsTurnNeck(c)) {
            necks_ += !neck;
            neck = true;
        } else if (StartsWith(c, "(say ")) {
            says_ += !say;
            say = true;
        }
    }
}

std::string ServerCounts::SenseBody(int t, int tackle_expires) const
{
    std::string text = testsupport::SenseBody(t, kicks_, dashes_, turns_, says_, necks_);
    if (tackle_expires > 0) {
        // Drops the sense_body's final ')' so the tackle group goes inside it; the appended text
        // restores that parenthesis. With expires 3 the text ends "(turn_neck 0) (tackle (expires
        // 3) (count 1)))".
        text.pop_back();
        text += " (tackle (expires " + std::to_string(tackle_expires) + ") (count 1)))";
    }
    return text;
}

bool IsTurnNeck(const std::string& text)
{
    return StartsWith(text, "(turn_neck ");
}

std::vector<std::string> OneCycle(FakeServer& server, const std::string& see,
                                  const std::string& sense,
                                  const std::function<bool(const std::string&)>& last,
                                  std::chrono::milliseconds timeout)
{
    // An empty see means no sight this cycle; the sense_body is always sent.
    if (!see.empty())
        server.send(see);
    server.send(sense);
    std::vector<std::string> sent;
    for (;;) {
        // Each receive gets the whole timeout, so one cycle can wait longer than that in total.
        // When nothing arrives in time, everything collected so far is returned.
        auto d = server.receive(timeout);
        if (!d)
            break;
        sent.push_back(d->text());
        // The datagram for which last holds is kept as the final entry.
        if (last(sent.back()))
            break;
    }
    return sent;
}

std::vector<std::string> BodyCommands(const std::vector<std::string>& sent)
{
    std::vector<std::string> body;
    for (const std::string& text : sent)
        if (IsBodyCommand(text))
            body.push_back(text);
    return body;
}

}  // namespace testsupport
