/*
 * Keeps the match history as a chunked array of per-cycle snapshots, each linking its ball, its
 * present players and itself to the previous cycle. AddCycleInf appends a cycle that carries over
 * those links and the players' types. Update then works on the positions stored in the cycle: it
 * counts present players, ranks them by distance to the ball, and compares the cycle with the
 * previous one to estimate last cycle's accelerations, feed type evidence and mark kickers. Free
 * functions derive kick area, top speed and dash distances from a player type. WorldModel holds
 * the own side and cursors into the history, and GetPlayMode maps server play-mode numbers to
 * side-relative ones.
 */
#include "coach/matchlog.h"

#include <algorithm>

#include "coach/global.h"
#include "foundation/smp_func.h"
#include "simserver/serverparam.h"

namespace MatchInf {

MatchLog matchlog;
std::vector<player_type> playertypes;
std::string m_pTeamNameL;
std::string m_pTeamNameR;

namespace {

// The server's default player, for a type that has no entry.
player_type MatchLogDefaultType()
{
    // Built from the server's parameters, with effort_max taken from effort_init and no extra
    // stamina.
    const ServerParam& sp = ServerParam::instance();
    player_type t;
    t.player_speed_max = sp.pspeed_max;
    t.stamina_inc_max = sp.stamina_inc;
    t.player_decay = sp.pdecay;
    t.inertia_moment = sp.inertia_moment;
    t.dash_power_rate = sp.dprate;
    t.player_size = sp.psize;
    t.kickable_margin = sp.kmargin;
    t.kick_rand = sp.kick_rand;
    t.extra_stamina = 0.0;
    t.effort_max = sp.effort_init;
    t.effort_min = sp.effort_min;
    return t;
}

}  // namespace

player_type Player::GetType() const
{
    // A type of -1, or any index at or past the number of known types, falls back to the server
    // default.
    if (type >= 0 && static_cast<std::size_t>(type) < playertypes.size()) {
        return playertypes[static_cast<std::size_t>(type)];
    }
    return MatchLogDefaultType();
}

float Player::Getkickarea() const
{
    return MatchInf::Getkickarea(GetType());
}

Team::Team()
{
    // Until the first sort, the order is the players' own indices.
    for (int i = 0; i < 11; ++i)
        order[i] = i;
}

bool Cmp_dist_2_ball::operator()(int a, int b) const
{
    const Player& pa = team.players[a];
    const Player& pb = team.players[b];
    // Present players come before absent ones, absent players are ordered by index, and present
    // players by distance to the ball.
    if (pa.IsNormal() != pb.IsNormal())
        return pa.IsNormal();
    if (!pa.IsNormal())
        return a < b;
    return pa.dist2ball < pb.dist2ball;
}

void Team::SortPlayer2Ball()
{
    // Stable, so that equally distant players keep the order of their numbers.
    std::stable_sort(order, order + 11, Cmp_dist_2_ball{*this});
}

const Player& Team::GetP_c2b(int i) const
{
    // The rank is clamped to 0 to 10, so a rank of 15 gives the tenth entry.
    return players[order[std::clamp(i, 0, 10)]];
}

CycleInf::CycleInf()
{
    for (int i = 0; i < 22; ++i)
        order[i] = i;
}

Player& CycleInf::GetP(int n)
{
    // An out-of-range number gets a shared static player, reset to defaults on each such call, so
    // earlier writes to it do not carry over.
    static Player ghost;
    if (n < 0 || n >= 22) {
        ghost = Player();
        return ghost;
    }
    return teams[n / 11].players[n % 11];
}

const Player& CycleInf::GetP(int n) const
{
    static const Player ghost;
    if (n < 0 || n >= 22)
        return ghost;
    return teams[n / 11].players[n % 11];
}

const Player& CycleInf::GetP_c2b(int i) const
{
    return GetP(order[std::clamp(i, 0, 21)]);
}

bool CycleInf::IsControlBall(const Player& player) const
{
    return player.IsNormal() && player.pos.dist(ball.pos) < player.Getkickarea();
}

bool CycleInf::IsSoleKicker(int n) const
{
    // True only when exactly one kicker was recorded and it is n.
    return kickers.size() == 1 && kickers.front() == n;
}

void CycleInf::Update()
{
    // Counts, kickable players and team orders are rebuilt from scratch on each call.
    kickable.clear();
    npresent = 0;
    for (int t = 0; t < 2; ++t) {
        Team& team = teams[t];
        team.npresent = 0;
        for (int i = 0; i < 11; ++i)
            team.order[i] = i;
        for (int i = 0; i < 11; ++i) {
            Player& p = team.players[i];
            if (!p.IsNormal())
                continue;
            ++team.npresent;
            p.dist2ball = p.pos.dist(ball.pos);
            // Inclusive here, so a player at exactly kick-area distance counts as kickable.
            if (p.Getkickarea() >= p.dist2ball)
                kickable.push_back(t * 11 + i);
        }
        team.SortPlayer2Ball();
        npresent += team.npresent;
    }
    MergeOrder();

    // Comparison needs a previous cycle in the same segment, and it stops when the ball's move
    // cannot be explained by its speed.
    if (pre == nullptr || newsegment)
        return;
    if (!CompareBall())
        return;
    ComparePlayers();
    DetectKick();
}

void CycleInf::MergeOrder()
{
    const Team& left = teams[0];
    const Team& right = teams[1];
    int l = 0;
    int r = 0;
    int k = 0;
    // Merges the two present lists, each already sorted by distance. On equal distances the right
    // team's player goes first, since only a strictly nearer left player wins.
    while (l < left.npresent && r < right.npresent) {
        const Player& a = left.players[left.order[l]];
        const Player& b = right.players[right.order[r]];
        if (b.dist2ball > a.dist2ball) {
            order[k++] = left.order[l++];
        } else {
            order[k++] = 11 + right.order[r++];
        }
    }
    while (l < left.npresent)
        order[k++] = left.order[l++];
    while (r < right.npresent)
        order[k++] = 11 + right.order[r++];
    // The absent players close the order, so that every entry names a player.
    for (int i = left.npresent; i < 11; ++i)
        order[k++] = left.order[i];
    for (int i = right.npresent; i < 11; ++i)
        order[k++] = 11 + right.order[i];
}

bool CycleInf::CompareBall()
{
    Ball* const previous = ball.pre;
    if (previous == nullptr)
        return false;
    // The ball's current velocity divided by the decay is its speed before decay, which should
    // equal its last move. With decay 0.94 and a velocity of (0.94, 0), the estimate is (1, 0); if
    // the previous velocity was (0.5, 0), the previous acceleration is set to (0.5, 0).
    const float decay = static_cast<float>(ServerParam::instance().bdecay);
    // A ball that keeps no speed tells nothing of the kick before.
    if (decay == 0.0f)
        return false;
    const TVector<float> estimate = ball.vel / decay;
    const TVector<float> moved = ball.pos - previous->pos;
    // Caught, or placed by the referee.
    if ((moved - estimate).mod() > 0.1f)
        return false;
    previous->acc = estimate - previous->vel;
    return true;
}

void CycleInf::ComparePlayers()
{
    // Only present players are compared, in ball-distance order. A move over 2 counts as a jump
    // and is skipped. A move over 0.1 feeds the ratio of speed to distance to the type recogniser.
    for (int k = 0; k < npresent; ++k) {
        const int n = order[k];
        Player& p = GetP(n);
        if (p.pre == nullptr)
            continue;
        const TVector<float> moved = p.pos - p.pre->pos;
        const float distance = moved.mod();
        if (distance > 2.0f)
            continue;
        if (distance > 0.1f) {
            PT_Evidence evidence;
            evidence.kind = 0;
            evidence.id = n;
            evidence.value = p.vel.mod() / distance;
            const int answer = matchlog.ptdiscriminator.AddEvidence(evidence);
            // The own players' types are known from the server; only the opponents'
            // are taken from the recogniser.
            if (GetTeam(n) != WorldModel::iMySide && answer >= 0) {
                p.type = static_cast<std::int16_t>(answer);
            }
        }
        // The same decay estimate as for the ball, set only when the move matches it within 0.1.
        const float decay = static_cast<float>(p.GetType().player_decay);
        if (decay == 0.0f)
            continue;
        const TVector<float> estimate = p.vel / decay;
        if ((moved - estimate).mod() <= 0.1f)
            p.pre->acc = estimate - p.pre->vel;
    }
}

void CycleInf::DetectKick()
{
    CycleInf& previous = *pre;
    const Ball& pball = previous.ball;
    const ServerParam& sp = ServerParam::instance();
    const float ball_rand = static_cast<float>(sp.brand);
    const float player_rand = static_cast<float>(sp.prand);
    // Kicks are looked for only when the ball's change exceeds the noise bound of 2 × brand² ×
    // speed².
    if (pball.acc.mod2() <= 2.0f * ball_rand * ball_rand * pball.vel.mod2())
        return;

    // A kicker was kickable and within kick area last cycle, is still present, has body directions
    // whose AngleDifference is under 2, and had an acceleration within the player noise bound plus
    // 0.05. Kickers are recorded on the previous cycle.
    for (const int n : previous.kickable) {
        const Player& before = previous.GetP(n);
        const Player& now = GetP(n);
        if (before.Getkickarea() < before.pos.dist(pball.pos))
            continue;
        if (!now.IsNormal())
            continue;
        if (AngleDifference(static_cast<float>(now.bodydir), static_cast<float>(before.bodydir)) >=
            2.0f) {
            continue;
        }
        if (before.acc.mod2() >= 2.0f * player_rand * player_rand * before.vel.mod2() + 0.05f) {
            continue;
        }
        previous.kickers.push_back(n);
    }
    previous.ballkicked = !previous.kickers.empty();
}

void History::reserve(std::size_t n)
{
    // Rounds up to whole chunks and caps the count at MaxChunks: ChunkSize + 1 cycles need 2
    // chunks.
    const std::size_t needed = std::min((n + ChunkSize - 1) / ChunkSize, MaxChunks);
    while (allocated < needed)
        chunks[allocated++].reserve(ChunkSize);
}

CycleInf& History::push_back(const CycleInf& cycle)
{
    // Once the history is full, each further cycle is copied into the one spare slot, which the
    // next push overwrites; the size stays at Capacity.
    if (count == Capacity) {
        spare = cycle;
        return spare;
    }
    const std::size_t chunk = count / ChunkSize;
    if (chunk == allocated)
        chunks[allocated++].reserve(ChunkSize);
    // A chunk never grows past the room reserved for it, so nothing stored moves.
    chunks[chunk].push_back(cycle);
    ++count;
    return chunks[chunk].back();
}

MatchLog::MatchLog()
{
    // Element 0 is a placeholder cycle, which CycleOrNull falls back to and IsValidInfo rejects.
    history.reserve(ReservedCycles);
    history.push_back(CycleInf());
}

CycleInf& MatchLog::AddCycleInf(int t)
{
    CycleInf cycle;
    cycle.cycle = t;
    // Links are made only when a real cycle exists beyond the placeholder, and only for players
    // present last cycle. Copying the type keeps an opponent's recognised type from cycle to
    // cycle.
    if (history.size() > 1) {
        CycleInf& previous = history.back();
        for (int team = 0; team < 2; ++team) {
            for (int i = 0; i < 11; ++i) {
                Player& before = previous.teams[team].players[i];
                if (!before.IsNormal())
                    continue;
                Player& now = cycle.teams[team].players[i];
                now.pre = &before;
                now.type = before.type;
            }
        }
        cycle.ball.pre = &previous.ball;
        cycle.pre = &previous;
    }
    return history.push_back(cycle);
}

bool MatchLog::IsValidInfo(History::const_iterator it) const
{
    // Valid means the iterator is from this history, is not the placeholder, and is in range.
    return it.Owner() == &history && it.Index() > 0 && it.Index() < history.size();
}

const CycleInf& MatchLog::CycleOrNull(History::const_iterator it) const
{
    if (it.Owner() != &history || it.Index() >= history.size())
        return history[0];
    return *it;
}

float Getkickarea(const player_type& type)
{
    // Kick area is the kickable margin plus the player size plus the ball size.
    return static_cast<float>(type.kickable_margin + type.player_size +
                              ServerParam::instance().bsize);
}

float Getmaxspeed(const player_type& type)
{
    return static_cast<float>(TopSpeed(type));
}

double TopSpeed(const player_type& type)
{
    // A decay of 1 would keep every speed: there is no limit then.
    if (type.player_decay == 1.0)
        return type.player_speed_max;
    const double maxpower = ServerParam::instance().maxp;
    const double reach =
        maxpower * type.dash_power_rate * type.effort_max / (1.0 - type.player_decay);
    return std::min(type.player_speed_max, reach);
}

float GetFullSpeedPower(const player_type& type)
{
    // A dash that gives no speed needs the most power.
    const double gain = type.effort_max * type.dash_power_rate;
    // The power that keeps top speed is top × (1 − decay) / (effort × rate); with the numbers
    // above, 1.0 × 0.6 / 0.006 = 100.
    if (gain == 0.0)
        return static_cast<float>(ServerParam::instance().maxp);
    return static_cast<float>(Getmaxspeed(type) * (1.0 - type.player_decay) / gain);
}

float Getspurtdis(const player_type& type, int n)
{
    const double maxpower = ServerParam::instance().maxp;
    double speed = 0.0;
    double distance = 0.0;
    // Distance after n full-power dashes from rest, with the cap applied after decay. With the
    // numbers above, n = 2 gives 0.6 + 0.84 = 1.44.
    for (int i = 0; i < n; ++i) {
        speed += maxpower * type.dash_power_rate * type.effort_max;
        distance += speed;
        speed *= type.player_decay;
        speed = std::min(speed, type.player_speed_max);
    }
    return static_cast<float>(distance);
}

}  // namespace MatchInf

namespace WorldModel {

// Both cursors start at the placeholder cycle.
MatchInf::MatchLog::History::const_iterator cur_inf(&MatchInf::matchlog.history, 0);
MatchInf::MatchLog::History::const_iterator pre_inf(&MatchInf::matchlog.history, 0);
int iMySide = 0;
float Sidepos = 1.0f;
FieldInf Field;

void SetSide(bool ownSideIsLeft)
{
    // iMySide matches the team index of CycleInf::teams, and Sidepos is the sign that mirrors
    // coordinates for the right side.
    iMySide = ownSideIsLeft ? 0 : 1;
    Sidepos = ownSideIsLeft ? 1.0f : -1.0f;
}

const MatchInf::CycleInf& CurrentCycle()
{
    return MatchInf::matchlog.CycleOrNull(cur_inf);
}

void Initialize()
{
    // The match log is reset before the agent, and the current cursor is then put at the history's
    // start.
    MatchInf::matchlog.Initialization();
    agent.Initialize();
    cur_inf = MatchInf::matchlog.history.begin();
}

}  // namespace WorldModel

int GetPlayMode(int mode, bool ownSideIsLeft)
{
    // Modes of a side: the own side's value first, the opponents' second.
    const auto sided = [ownSideIsLeft](bool left, int own, int theirs) {
        return left == ownSideIsLeft ? own : theirs;
    };
    // Maps server mode numbers to the coach's own numbers, splitting sided modes into own and
    // opponent values; any other mode gives 24. For example, mode 6 gives 3 when the own side is
    // left and 4 otherwise.
    switch (mode) {
    case 1:
        return 0;
    case 2:
        return 18;
    case 3:
        return 16;
    case 4:
        return sided(true, 1, 2);
    case 5:
        return sided(false, 1, 2);
    case 6:
        return sided(true, 3, 4);
    case 7:
        return sided(false, 3, 4);
    case 8:
        return sided(true, 9, 10);
    case 9:
        return sided(false, 9, 10);
    case 10:
        return sided(true, 5, 6);
    case 11:
        return sided(false, 5, 6);
    case 12:
        return sided(true, 7, 8);
    case 13:
        return sided(false, 7, 8);
    case 16:
        return 13;
    case 17:
        return sided(true, 15, 14);
    case 18:
        return sided(false, 15, 14);
    case 21:
        return 17;
    case 32:
        return sided(true, 23, 22);
    case 33:
        return sided(false, 23, 22);
    case 34:
        return sided(true, 21, 20);
    case 35:
        return sided(false, 21, 20);
    default:
        return 24;
    }
}
