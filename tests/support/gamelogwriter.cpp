/*
 * Builds a binary game log in memory and, from a MatchScript, writes a whole simulated match into
 * one. Each record starts with a 16-bit kind; numbers are big-endian, and reals are fixed-point
 * with 16 fraction bits. Match::Run writes the header records and places 22 players; then each
 * cycle writes a show, counts close calls, lets the referee or Decide choose this cycle's kick or
 * call, lets Wander move the players not involved and lets Step apply all accelerations. The
 * player types and decays, the events, the count of close calls and the count of play-mode changes
 * go into the ScriptedMatch. A generator of its own, seeded from the script, makes the same script
 * give the same log.
 */
#include "support/gamelogwriter.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"

namespace testsupport {

namespace {
constexpr char kFiller = '\x5a';
}

std::int32_t ToFixed(double value)
{
    // lround rounds halves away from zero: 1.5 gives 98304 and -0.4 gives -26214 (from -26214.4).
    return static_cast<std::int32_t>(std::lround(value * 65536.0));
}

void GameLogWriter::put16(std::int32_t value)
{
    // Only the low 16 bits are kept, high byte first; -1 becomes the bytes ff ff.
    const auto v = static_cast<std::uint16_t>(value);
    bytes_ += static_cast<char>(v >> 8);
    bytes_ += static_cast<char>(v & 0xff);
}

void GameLogWriter::put32(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    // Big-endian, so 65536 is written as 00 01 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes_ += static_cast<char>((v >> shift) & 0xff);
    }
}

void GameLogWriter::fill(int count)
{
    // Padding is kFiller bytes, not zeros, so the unused fields have a fixed pattern of their own.
    bytes_.append(static_cast<std::size_t>(count), kFiller);
}

GameLogWriter& GameLogWriter::header()
{
    // The header is three letters and one byte, with no kind word before it.
    bytes_ += "ULG";
    bytes_ += '\x03';
    return *this;
}

GameLogWriter& GameLogWriter::show(const LogShow& show)
{
    // A show record: its kind, the four ball values, a 64-byte record per player (two 16-bit
    // values, six 32-bit values, 36 filler bytes), then the time and two filler bytes.
    put16(Show);
    for (std::int32_t v : show.ball)
        put32(v);
    for (const LogPlayer& p : show.player) {
        put16(p.mode);
        put16(p.type);
        put32(p.x);
        put32(p.y);
        put32(p.vx);
        put32(p.vy);
        put32(p.body);
        put32(p.neck);
        fill(36);  // unused tail of the player record
    }
    put16(show.time);
    fill(2);
    return *this;
}

GameLogWriter& GameLogWriter::message(const std::string& text, std::int16_t board)
{
    put16(Message);
    put16(board);
    // The length goes after the board and counts the text's bytes; the text follows with no
    // terminator or padding.
    put16(static_cast<std::int32_t>(text.size()));
    bytes_ += text;
    return *this;
}

GameLogWriter& GameLogWriter::playmode(int mode)
{
    put16(PlayMode);
    // The mode takes a single signed byte after the kind, so -1 is written as ff.
    bytes_ += static_cast<char>(static_cast<signed char>(mode));
    return *this;
}

GameLogWriter& GameLogWriter::teams(const std::string& left, const std::string& right,
                                    std::int16_t score_l, std::int16_t score_r)
{
    put16(Teams);
    // Each name is cut or zero-padded to exactly 16 bytes and followed by its score; "abc" becomes
    // its three letters and thirteen zero bytes.
    for (const auto& [name, score] : {std::pair{left, score_l}, std::pair{right, score_r}}) {
        std::string field = name.substr(0, 16);
        field.resize(16, '\0');
        bytes_ += field;
        put16(score);
    }
    return *this;
}

GameLogWriter& GameLogWriter::playertype(const LogPlayerType& type)
{
    put16(PlayerType);
    put16(type.id);
    // The id is followed by two filler bytes, then the values and a 40-byte filler tail.
    fill(2);
    for (std::int32_t v : type.value)
        put32(v);
    fill(40);
    return *this;
}

GameLogWriter& GameLogWriter::serverparams()
{
    put16(ServerParams);
    // The parameter records carry only filler after their kind; no real parameter values are
    // written.
    fill(396);
    return *this;
}

GameLogWriter& GameLogWriter::playerparams()
{
    put16(PlayerParams);
    fill(132);
    return *this;
}

GameLogWriter& GameLogWriter::kind(std::int16_t kind)
{
    // Writes a kind word alone, with no body.
    put16(kind);
    return *this;
}

GameLogWriter& GameLogWriter::raw(const std::string& bytes)
{
    // Bytes are appended unchanged, with nothing added.
    bytes_ += bytes;
    return *this;
}

namespace {

using V = TVector<double>;

// The ball keeps this share of its speed from one cycle to the next.
constexpr double BallDecay = 0.94;
// Kickable margin 0.7, player size 0.3 and ball size 0.085 of every type written here.
constexpr double KickArea = 1.085;
// A player whom the script does not involve stays at least this far from the ball.
constexpr double CloseCall = 2.0;
// Seven player types are written and handed out to the players.
constexpr int Types = 7;
// Event kinds stored in out.events; a Dribble covers a run of kicks, a Pass a kick that reached a
// team-mate, a FailDribble the kick that gave the ball to an opponent.
constexpr int Dribble = 4;
constexpr int Pass = 5;
constexpr int FailDribble = 6;

// Play modes of the game log.
constexpr int BeforeKickOff = 1;
constexpr int PlayOn = 3;
constexpr int KickOffLeft = 4;
constexpr int FreeKickLeft = 8;

// The inverse of ToFixed; decays go through it so the simulation uses exactly the value the log
// holds.
double FromFixed(std::int32_t fixed)
{
    return fixed / 65536.0;
}

V Unit(const V& v)
{
    // A zero vector gets the direction (1, 0) rather than a division by zero.
    const double m = v.mod();
    return m > 0.0 ? v / m : V(1.0, 0.0);
}

// A small generator of its own, so that the match is the same wherever it is written.
class Random {
public:
    // The seed is scrambled by a multiplication; seed 0 starts at state 1.
    explicit Random(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
    double Uniform()
    {
        // A linear congruential step that wraps modulo 2^32; the top 24 bits over 2^24 give a
        // value in [0, 1), so state 0xffffffff gives 16777215 / 16777216.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
    double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // min keeps the result below n; Below(22) gives 0 to 21.
    int Below(int n) { return std::min(n - 1, static_cast<int>(Uniform() * n)); }

private:
    std::uint32_t state;
};

// A player: position, velocity and decay, his place in the team's shape, where he is heading and
// how many cycles until he picks a new target.
struct Mover {
    V pos;
    V vel;
    double decay = 0.4;
    V home;
    V target;
    int retarget = 0;
};

// Where a player who does not dash is n cycles later.
V Coast(const Mover& m, int n)
{
    // The sum of the geometric series of a decaying velocity: velocity 1, decay 0.4 and n = 2 give
    // 1 × (1 - 0.16) / 0.6 = 1.4 = 1 + 0.4.
    return m.pos + m.vel * ((1.0 - std::pow(m.decay, n)) / (1.0 - m.decay));
}

// How far a ball kicked to speed s rolls in n cycles.
double Rolled(double s, int n)
{
    // Speed 2 rolls 2 in one cycle and 2 × (1 - 0.8836) / 0.06 = 3.88 in two, that is 2 + 1.88.
    return s * (1.0 - std::pow(BallDecay, n)) / (1.0 - BallDecay);
}

// The simulated match: at any time one phase decides who may be near the ball and which kick is
// due next.
class Match {
public:
    Match(const MatchScript& script, ScriptedMatch& out)
        : script(script), out(out), random(script.seed)
    {
    }

    void Run();

private:
    // Hold: holder keeps the ball until the cycle until. Travel: the ball rolls to receiver and
    // arrives at arrival. Dribbling: dribbler kicks every other cycle. Restart: after a referee's
    // call, until restartend.
    enum Phase { Hold, Travel, Dribbling, Restart };
    enum DribbleEnd { ToPass, ToLose };

    // A chosen pass: the receiver, the cycles the ball needs to reach him and the kick's velocity.
    struct PassPlan {
        int receiver = -1;
        int cycles = 0;
        V velocity;
    };

    void WriteHeader();
    void PlaceTeams();
    void WriteShow(int t);
    void CountCloseCalls(int t);
    bool Involved(int id, int t) const;
    void Decide(int t);
    void Wander(int t);
    void Step();

    bool FindPass(int passer, bool to_opponent, bool moving, PassPlan& plan);
    bool Clear(const V& from, const V& velocity, int cycles, int a, int b) const;
    void KickPass(int t, int passer, const PassPlan& plan, bool is_pass);
    void DribbleKick(int t);
    void StartDribble(int t);
    void StartHolding(int t, int holder, int cycles);
    void Referee(int mode);

    // Ids 0 to 10 are the left team and 11 to 21 the right; Attack is the x direction each team
    // plays toward.
    int Team(int id) const { return id / 11; }
    double Attack(int id) const { return Team(id) == 0 ? 1.0 : -1.0; }

    const MatchScript& script;
    ScriptedMatch& out;
    Random random;
    Mover players[22];
    V ball;
    V ballvel;
    // Accelerations of this cycle's actions.
    V ballacc;
    V acc[22];
    bool acts[22] = {};
    // Starts at -100 for everyone, so nobody counts as a recent kicker at kick-off.
    int lastkick[22] = {};

    Phase phase = Hold;
    // Left player 9 holds the ball first; PlaceTeams puts him beside the centre spot.
    int holder = 9;
    int until = 0;
    // The pass under way.
    int passer = -1;
    int receiver = -1;
    int arrival = 0;
    int passkick = 0;
    bool is_pass = false;
    // The dribble under way, and one that ends in a pass under way.
    int dribbler = -1;
    int dribblestart = 0;
    int dribblekicks = 0;
    int dribblewanted = 0;
    int nextkick = 0;
    DribbleEnd dribbleend = ToPass;
    int taker = -1;
    V dribbledir;
    bool dribblepass = false;
    bool dribblelost = false;
    int dribbleend_cycle = 0;
    // The ball placed by the referee with the step into the next cycle.
    bool placed = false;
    V placedat;
    // The next referee's call and the end of a restart.
    int nextcall = 1500;
    int restartend = 0;
};

void Match::WriteHeader()
{
    GameLogWriter& log = out.log;
    log.header().serverparams().playerparams();
    for (int i = 0; i < Types; ++i) {
        LogPlayerType type;
        type.id = static_cast<std::int16_t>(i);
        // Only the third value differs between types, 0.40 for type 0 up to 0.58 for type 6; it is
        // the one used below as the players' decay.
        const double values[11] = {1.2, 45, 0.40 + 0.03 * i, 5, 0.006, 0.3, 0.7, 0, 0, 1, 0.6};
        for (int v = 0; v < 11; ++v)
            type.value[v] = ToFixed(values[v]);
        // The decay is read back from its fixed-point form: 0.43 is written as 28180 and comes
        // back as about 0.429993.
        out.decays[i] = FromFixed(type.value[2]);
        log.playertype(type);
    }
    // Only the names are given, so the scores are those of the declaration's defaults.
    log.teams(script.left, script.right);
    log.playmode(BeforeKickOff);
}

void Match::PlaceTeams()
{
    const V homes[11] = {{-50, 0},  {-36, -20}, {-38, -7}, {-38, 7},  {-36, 20}, {-20, -22},
                         {-22, -8}, {-22, 8},   {-20, 22}, {-6, -12}, {-9, 10}};
    for (int id = 0; id < 22; ++id) {
        Mover& m = players[id];
        const V home = homes[id % 11];
        // The right team is the left team's shape turned through the centre: (-36, -20) becomes
        // (36, 20) for id 15.
        m.home = Team(id) == 0 ? home : V(-home.x, -home.y);
        m.pos = m.home;
        m.target = m.home;
        // Staggered first retargets, 0 to 39 cycles, keep the players from turning all in the same
        // cycle.
        m.retarget = random.Below(40);
        // Types are spread over the ids: id 0 gets type 0, id 1 type 3, id 11 type 6 ((33 + 1) %
        // 7) and id 12 type 2.
        out.types[id] = (id * 3 + id / 11) % Types;
        m.decay = out.decays[out.types[id]];
        lastkick[id] = -100;
    }
    // The kick-off: left 10 beside the ball on the centre spot.
    players[9].pos = V(-0.4, 0);
    players[9].home = V(-0.4, 0);
    ball = V(0, 0);
}

void Match::WriteShow(int t)
{
    LogShow show;
    // A show holds the state at the start of cycle t, before this cycle's kicks and moves; body
    // and neck are not set here.
    show.time = static_cast<std::int16_t>(t);
    show.ball[0] = ToFixed(ball.x);
    show.ball[1] = ToFixed(ball.y);
    show.ball[2] = ToFixed(ballvel.x);
    show.ball[3] = ToFixed(ballvel.y);
    for (int id = 0; id < 22; ++id) {
        LogPlayer& p = show.player[id];
        // Every player is written with mode 1.
        p.mode = 1;
        p.type = static_cast<std::int16_t>(out.types[id]);
        p.x = ToFixed(players[id].pos.x);
        p.y = ToFixed(players[id].pos.y);
        p.vx = ToFixed(players[id].vel.x);
        p.vy = ToFixed(players[id].vel.y);
    }
    out.log.show(show);
}

// The player entitled to be near the ball in the present phase; the cycle argument is not used.
bool Match::Involved(int id, int) const
{
    switch (phase) {
    case Hold:
    case Restart:
        return id == holder;
    case Travel:
        return id == receiver;
    case Dribbling:
        return id == dribbler || (dribbleend == ToLose && id == taker);
    }
    return false;
}

void Match::CountCloseCalls(int t)
{
    for (int id = 0; id < 22; ++id) {
        // A kicker is left behind by the ball within a few cycles.
        if (t - lastkick[id] <= 6)
            continue;
        // At most one close call is counted per cycle, however many players stand near the ball.
        if (!Involved(id, t) && players[id].pos.dist(ball) < CloseCall) {
            ++out.closecalls;
            return;
        }
    }
}

// Follows the ball for cycles + 2 cycles; from the arrival cycle on it stays where it arrives. Any
// player other than a and b within 4.5 m of it, where he stands now or where he coasts to, makes
// the path not clear.
bool Match::Clear(const V& from, const V& velocity, int cycles, int a, int b) const
{
    const double speed = velocity.mod();
    const V dir = Unit(velocity);
    for (int k = 1; k <= cycles + 2; ++k) {
        const V at = from + dir * Rolled(speed, std::min(k, cycles));
        for (int id = 0; id < 22; ++id) {
            if (id == a || id == b)
                continue;
            if (Coast(players[id], k).dist(at) < 4.5 || players[id].pos.dist(at) < 4.5)
                return false;
        }
    }
    return true;
}

bool Match::FindPass(int from, bool to_opponent, bool moving, PassPlan& plan)
{
    // A random first id keeps low ids from being chosen first every time.
    const int first = random.Below(22);
    for (int i = 0; i < 22; ++i) {
        const int r = (first + i) % 22;
        // Skips players of the wrong team: team-mates when to_opponent is true, opponents when it
        // is false.
        if (r == from || (Team(r) == Team(from)) == to_opponent)
            continue;
        const Mover& m = players[r];
        const double distance = m.pos.dist(ball);
        // Only a receiver 6 to 20 m from the ball and moving no faster than 1 per cycle is
        // considered.
        if (distance < 6.0 || distance > 20.0 || m.vel.mod() > 1.0)
            continue;
        // Tries arrival times of 3 to 14 cycles, aiming 0.4 m from where the receiver coasts to,
        // on the ball's side. For 10 m in 5 cycles the speed is 10 × 0.06 / (1 - 0.94^5) ≈ 2.255,
        // and its last cycle's speed is 2.255 × 0.94^4 ≈ 1.76.
        for (int n = 3; n <= 14; ++n) {
            const V there = Coast(m, n);
            const V aim = there + Unit(ball - there) * 0.4;
            const double reach = aim.dist(ball);
            const double speed = reach * (1.0 - BallDecay) / (1.0 - std::pow(BallDecay, n));
            // Too fast for this arrival time; a longer time needs less speed.
            if (speed > 2.6)
                continue;
            // Too slow on arrival; longer times would only be slower.
            if (speed * std::pow(BallDecay, n - 1) < 1.4)
                break;
            const V velocity = Unit(aim - ball) * speed;
            // The kicker, who does not dash in the cycle of his kick, is left behind.
            if (moving && (ball + velocity).dist(Coast(players[from], 1)) < 1.4)
                break;
            // A blocked path ends the search for this receiver; the next receiver is tried.
            if (!Clear(ball, velocity, n, from, r))
                break;
            plan.receiver = r;
            plan.cycles = n;
            plan.velocity = velocity;
            return true;
        }
    }
    return false;
}

void Match::KickPass(int t, int from, const PassPlan& plan, bool pass)
{
    // Step adds ballacc to ballvel, so the ball leaves with exactly the planned velocity whatever
    // it had before.
    ballacc = plan.velocity - ballvel;
    acts[from] = true;
    lastkick[from] = t;
    passer = from;
    receiver = plan.receiver;
    arrival = t + plan.cycles;
    passkick = t;
    is_pass = pass;
    phase = Travel;
}

void Match::StartHolding(int t, int id, int cycles)
{
    phase = Hold;
    holder = id;
    until = t + cycles;
}

void Match::StartDribble(int t)
{
    dribbler = holder;
    dribblestart = t;
    dribblekicks = 0;
    // Two to four kicks come before the dribbler looks for a pass.
    dribblewanted = 2 + random.Below(3);
    nextkick = t;
    dribbleend = ToPass;
    // Toward the attacked goal with a random sideways part and a pull toward y = 0: at y = 30 it
    // adds -0.5 to the sideways part.
    dribbledir = Unit(V(Attack(dribbler), random.Between(-0.6, 0.6) - ball.y / 60.0));
    // In 40% of dribbles the dribbler heads for an opponent who takes the ball from him.
    if (random.Uniform() < 0.4) {
        // Toward an opponent who stands and takes the ball.
        for (int i = 0; i < 22; ++i) {
            // Each try draws a fresh random offset.
            const int o = (i + random.Below(22)) % 22;
            if (Team(o) == Team(dribbler))
                continue;
            // The opponent's spot after 40 cycles of coasting must lie 6 to 14 m from the ball.
            const V rest = Coast(players[o], 40);
            const double distance = rest.dist(ball);
            if (distance < 6.0 || distance > 14.0)
                continue;
            // Nobody else near the way.
            bool clear = true;
            const V dir = Unit(rest - ball);
            for (int id = 0; id < 22 && clear; ++id) {
                if (id == dribbler || id == o)
                    continue;
                // The way to him is sampled every 0.5 m, up to 1 m past him, against every other
                // player's present position.
                for (double s = 0.0; s <= distance + 1.0 && clear; s += 0.5)
                    clear = players[id].pos.dist(ball + dir * s) > 4.5;
            }
            if (!clear)
                continue;
            dribbleend = ToLose;
            taker = o;
            dribbledir = dir;
            break;
        }
    }
    phase = Dribbling;
    DribbleKick(t);
}

void Match::DribbleKick(int t)
{
    Mover& p = players[dribbler];
    // Once two kicks are made and the taker is within 4 m, the ball is played 0.5 m short of him,
    // reaching that point in one cycle; it is handled as a Travel that is no pass, and the events
    // are written when it arrives.
    if (dribbleend == ToLose) {
        const V there = Coast(players[taker], 1);
        const double distance = there.dist(ball);
        if (dribblekicks >= 2 && distance <= 4.0) {
            const V w = Unit(there - ball) * (distance - 0.5);
            ballacc = w - ballvel;
            acts[dribbler] = true;
            lastkick[dribbler] = t;
            dribblelost = true;
            dribbleend_cycle = t;
            passer = dribbler;
            receiver = taker;
            arrival = t + 1;
            is_pass = false;
            phase = Travel;
            return;
        }
        // Until then the dribble steers at the taker.
        dribbledir = Unit(there - p.pos);
    } else if (dribblekicks >= dribblewanted) {
        PassPlan plan;
        if (FindPass(dribbler, false, true, plan)) {
            dribblepass = true;
            dribbleend_cycle = t;
            KickPass(t, dribbler, plan, true);
            return;
        }
        // Back toward the middle when no team-mate is free for long.
        if (dribblekicks >= 10)
            dribbledir = Unit(V(0, 0) - ball);
    }
    // Kick the ball ahead so that it is half a metre in front of the dribbler after his
    // dash of the next cycle.
    const double dash = 0.8;
    // The dribbler does not dash in this cycle and dashes 0.8 in the next, so two cycles from now
    // he is at pos + vel × (1 + decay) + dir × 0.8.
    const V player_then = p.pos + p.vel * (1.0 + p.decay) + dribbledir * dash;
    // A kick of velocity w takes the ball w + 0.94 w = 1.94 w in two cycles, hence the division.
    const V w = (player_then + dribbledir * 0.5 - ball) / (1.0 + BallDecay);
    ballacc = w - ballvel;
    acts[dribbler] = true;
    lastkick[dribbler] = t;
    ++dribblekicks;
    // The next kick comes two cycles later; Wander gives the dribbler his dash in the cycle
    // between.
    nextkick = t + 2;
}

void Match::Referee(int mode)
{
    out.log.playmode(mode);
    // Every play mode written by the simulation is counted, kick-off and play on included.
    ++out.playmode_changes;
}

void Match::Decide(int t)
{
    // A referee's call: a free kick to the other side, the ball placed beside one of them.
    const bool call_due = t >= nextcall && t + 20 < script.cycles;
    // A dribble is interrupted only at a kick cycle after two kicks, and a hold only once the call
    // is 300 cycles overdue.
    const bool in_dribble = phase == Dribbling && t == nextkick && dribblekicks >= 2;
    const bool in_hold = phase == Hold && t >= nextcall + 300;
    if (call_due && (in_dribble || in_hold)) {
        const int side = phase == Dribbling ? Team(dribbler) : Team(holder);
        if (in_dribble)
            out.events.push_back({Dribble, dribbler, -1, dribblestart, t});
        int best = -1;
        double best_room = 0.0;
        // The free kick goes to the opponent whose coasted spot after 40 cycles is farthest from
        // every other player's present position.
        for (int o = 0; o < 22; ++o) {
            if (Team(o) == side)
                continue;
            const V rest = Coast(players[o], 40);
            double room = 1e9;
            for (int id = 0; id < 22; ++id) {
                if (id != o)
                    room = std::min(room, players[id].pos.dist(rest));
            }
            if (room > best_room) {
                best_room = room;
                best = o;
            }
        }
        // Side 0 gives mode 9 and side 1 gives mode 8 (FreeKickLeft).
        Referee(FreeKickLeft + (1 - side));
        phase = Restart;
        holder = best;
        restartend = t + 6;
        nextcall += 1500;
        placed = true;
        // The ball goes 0.4 m ahead of the taker's spot in his attacking direction; Step puts it
        // there after this cycle's move.
        placedat = Coast(players[best], 40) + V(Attack(best) * 0.4, 0);
        return;
    }

    switch (phase) {
    case Restart:
        // After six cycles play goes on, and the taker holds the ball for 5 to 8 cycles.
        if (t == restartend) {
            Referee(PlayOn);
            StartHolding(t, holder, 5 + random.Below(4));
        }
        break;
    case Hold: {
        if (t < until)
            break;
        // Below 0.3 a dribble starts; from 0.3 to 0.9 a pass to a team-mate is sought, above 0.9 a
        // kick to an opponent, which is not recorded as a Pass. With no receiver the holder tries
        // again two cycles later.
        const double roll = random.Uniform();
        PassPlan plan;
        if (roll < 0.3) {
            StartDribble(t);
        } else if (FindPass(holder, roll > 0.9, false, plan)) {
            KickPass(t, holder, plan, roll <= 0.9);
        } else {
            until = t + 2;
        }
        break;
    }
    case Travel:
        if (t == arrival) {
            // The receiver stops the ball at his feet.
            ballacc = V(0, 0) - ballvel;
            acts[receiver] = true;
            lastkick[receiver] = t;
            // A dribble that ended in a pass or a loss is recorded only now, when its ball
            // arrives; the loss adds a FailDribble from the losing kick to this cycle.
            if (dribblepass || dribblelost)
                out.events.push_back({Dribble, passer, -1, dribblestart, dribbleend_cycle});
            if (dribblelost)
                out.events.push_back({FailDribble, passer, receiver, dribbleend_cycle, t});
            dribblepass = false;
            dribblelost = false;
            if (is_pass)
                out.events.push_back({Pass, passer, receiver, passkick, t});
            StartHolding(t, receiver, 5 + random.Below(6));
        }
        break;
    case Dribbling:
        if (t == nextkick)
            DribbleKick(t);
        break;
    }
}

void Match::Wander(int t)
{
    // Where the ball will be: rolling freely, or carried on by the dribbler.
    V path[24];
    int points = 0;
    V at = ball;
    // This cycle's kick is included, so players already avoid a ball that is only now kicked.
    V v = ballvel + ballacc;
    for (int k = 0; k < 16; ++k) {
        path[points++] = at;
        at += v;
        v *= BallDecay;
    }
    if (phase == Dribbling) {
        for (int k = 1; k <= 8; ++k)
            path[points++] = ball + dribbledir * (1.5 * k);
    }
    for (int id = 0; id < 22; ++id) {
        Mover& m = players[id];
        acc[id] = V(0, 0);
        // Players who kick this cycle or are involved in the next do not wander; they coast.
        if (acts[id] || Involved(id, t + 1))
            continue;
        if (--m.retarget <= 0) {
            // The teams gather around the ball, each keeping its shape.
            m.target = ball + m.home * 0.6 + V(random.Between(-5, 5), random.Between(-5, 5));
            m.target.x = std::clamp(m.target.x, -50.0, 50.0);
            m.target.y = std::clamp(m.target.y, -32.0, 32.0);
            m.retarget = 15 + random.Below(15);
        }
        V nearest = path[0];
        for (int k = 1; k < points; ++k) {
            if (path[k].dist(m.pos) < nearest.dist(m.pos))
                nearest = path[k];
        }
        // Within 7 m of any predicted ball point a player runs away from it at 0.8; otherwise he
        // heads for his target at 0.45 while farther than 1.5 m from it.
        if (nearest.dist(m.pos) < 7.0) {
            acc[id] = Unit(m.pos - nearest) * 0.8;
        } else if (m.target.dist(m.pos) > 1.5) {
            acc[id] = Unit(m.target - m.pos) * 0.45;
        }
        // At most 1.9 m a cycle.
        const V move = m.vel + acc[id];
        // Velocity (1.5, 0) with acceleration (0.8, 0) would move 2.3, so the acceleration is cut
        // to (0.4, 0).
        if (move.mod() > 1.9)
            acc[id] = Unit(move) * 1.9 - m.vel;
    }
    // The dribbler dashes between his kicks; everyone else involved coasts.
    if (phase == Dribbling && !acts[dribbler] && t + 1 == nextkick)
        acc[dribbler] = dribbledir * 0.8;
}

void Match::Step()
{
    // The ball moves with its new velocity and then decays, the same order as for the players
    // below.
    ballvel += ballacc;
    ball += ballvel;
    ballvel *= BallDecay;
    ballacc = V(0, 0);
    // The referee's placement overrides this cycle's ball move and stops the ball.
    if (placed) {
        ball = placedat;
        ballvel = V(0, 0);
        placed = false;
    }
    for (int id = 0; id < 22; ++id) {
        Mover& m = players[id];
        m.vel += acc[id];
        m.pos += m.vel;
        m.vel *= m.decay;
        // Actions hold for one cycle only.
        acts[id] = false;
    }
}

void Match::Run()
{
    WriteHeader();
    PlaceTeams();
    // Player 9 holds until cycle 6; cycle 1 brings the kick-off call and cycle 3 play on, and
    // Decide runs in every other cycle.
    phase = Hold;
    holder = 9;
    until = 6;
    for (int t = 1; t <= script.cycles; ++t) {
        WriteShow(t);
        CountCloseCalls(t);
        if (t == 1) {
            Referee(KickOffLeft);
        } else if (t == 3) {
            Referee(PlayOn);
        } else {
            Decide(t);
        }
        Wander(t);
        Step();
    }
}

}  // namespace

ScriptedMatch WriteScriptedMatch(const MatchScript& script)
{
    ScriptedMatch out;
    // The Match lives only for this call and writes everything into out.
    Match(script, out).Run();
    return out;
}

}  // namespace testsupport
