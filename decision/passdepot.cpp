/*
 * Builds pass candidates from explored routes. ResetCycle clears routes and candidates each cycle.
 * GeneratePassInfo_Default explores around team-mates, then CalcRecentPassInfos runs CalPassInfos
 * on every route collected as recent. CalPassInfos walks a route's speed areas and, for each run
 * of own areas, samples kick speeds in the window where the team-mate takes the ball first. It
 * checks each speed with GetITInfo, rates it with Composite and keeps it through Store and
 * AddPassInfo. pass turns a chosen candidate into a kick command.
 */
#include "decision/passdepot.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/intercept_util.h"
#include "skills/kick.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace {

// Cycle count meaning the ball is never reached: GetITInfo presets it and rejects results at or
// above it, and candidates start with it until interception fills in real cycles.
constexpr float kNeverCycles = 1000.0f;

// q^n for the ball decay q.
float DecayPow(float q, float n)
{
    return std::pow(q, n);
}

// The first speed that covers, in m cycles, the distance speed q0 covers in
// t; with a ball that never slows down the distance is speed times cycles.
float SameDistanceSpeed(float q0, float t, float m, float q)
{
    // With q at or above 1 the geometric sums below would divide 0 by 0, so the constant-speed
    // distance is used.
    if (q >= 1.0f)
        return q0 * t / m;
    // A speed v covers v(1 - q^n)/(1 - q) in n cycles; equating t and m cycles cancels (1 - q).
    // For q0 = 2, t = 5, m = 6 and q = 0.94 this gives 2 * 0.2661 / 0.3101, about 1.72.
    return q0 * (1.0f - DecayPow(q, t)) / (1.0f - DecayPow(q, m));
}

// How far a ball of that first speed rolls in 100 cycles.
float Reach(float speed, float q)
{
    if (q >= 1.0f)
        return 100.0f * speed;
    // Geometric sum over 100 cycles; speed 2 with q = 0.94 reaches about 2 * 0.998 / 0.06, roughly
    // 33.3.
    return speed * (1.0f - DecayPow(q, 100.0f)) / (1.0f - q);
}

}  // namespace

// Both candidate lists are emptied together, because recent_passinfos holds indices into
// passinfos.
void PassDepot::ResetCycle(int cycle)
{
    RouteCrawler::ResetCycle(cycle);
    passinfos.Reset();
    recent_passinfos.Reset();
}

void PassDepot::SetSituation_Default()
{
    SetConsideredPlayers();
}

void PassDepot::GeneratePassInfo_Default()
{
    // Starts at index 1, so entry 0 of players is never explored; only entries whose id is one of
    // mine are.
    for (int i = 1; i < players.Num_datas(); ++i) {
        if (Player::IsMyPlayer(players.Data(i).id))
            ConsiderExplore(i);
    }
    // Exploring added routes to recent_routes; their candidates are computed now.
    CalcRecentPassInfos();
}

void PassDepot::CalcRecentPassInfos()
{
    // Computing candidates explores neighbours, which adds recent routes.
    for (int i = 0; i < recent_routes.Num_datas(); ++i)
        CalPassInfos(*recent_routes.Data(i));
    // Cleared only after the loop, so no route added meanwhile is dropped unprocessed.
    recent_routes.Reset();
}

int PassDepot::AddPassInfo(const PassInfo& c)
{
    if (passinfos.IsFull())
        return -1;
    // The count before Add is the slot the copy lands in, so the returned index addresses it in
    // passinfos.
    const int index = passinfos.Num_datas();
    passinfos.Add(c);
    recent_passinfos.Add(index);
    return index;
}

bool PassDepot::GetITInfo(PassInfo& c)
{
    // The receiver is looked up by the candidate's player id and set as the interception player
    // before the query.
    Player& receiver = wm::GetPlayer(c.receiver);
    Skill::interception.SetITPlayer(&receiver);
    InterceptionInfo info;
    info.cycles = kNeverCycles;
    // The ball starts at its current position with velocity Polar2Vector(speed, angle).
    Skill::interception.getinterceptioninfo(ball, Polar2Vector(c.speed, c.angle), receiver.pos,
                                            receiver.vel, info);
    // Point and cycles are written into c even when the function then returns false.
    c.receive_point = info.point;
    c.cycles = info.cycles;
    return wm::PitchInfo.WithInField(info.point) && info.cycles >= 0.0f &&
           info.cycles < kNeverCycles;
}

float PassDepot::GetSecurity(const PassRoute& route, float s, float w) const
{
    // A width that is zero, negative or NaN yields 0 and avoids dividing by w.
    if (!(w > 0.0f))
        return 0.0f;
    const int n = route.areas.Num_datas();
    float lo = std::max(0.0f, s - w);
    int k = 0;
    // Areas cover speeds from the previous area's peak up to their own. Those whose peak lies at
    // or below the window's low end are skipped.
    while (k < n && route.areas.Data(k).peak_speed <= lo)
        ++k;
    float share = 0.0f;
    for (; k < n && lo < s + w; ++k) {
        const T_ContrlSpeedArea& area = route.areas.Data(k);
        // An area whose peak lies below the speeds already passed adds nothing.
        if (area.IsMyside())
            share += std::max(0.0f, std::min(s + w, area.peak_speed) - lo) * 0.5f / w;
        lo = std::max(lo, area.peak_speed);
    }
    return share;
}

void PassDepot::LookupNeighbours(PassRoute& route, PassRoute*& below, PassRoute*& above)
{
    // Nothing is explored when both neighbours are already known; this makes repeated calls from
    // the sampling loops cheap.
    if (below != nullptr && above != nullptr)
        return;
    if (below == nullptr)
        ConsiderExplore(route.angle - 10.0f, 5.0f);
    if (above == nullptr)
        ConsiderExplore(route.angle + 10.0f, 5.0f);
    // The neighbours are re-queried with the same parameters CalPassInfos uses, after exploring 10
    // degrees to each missing side.
    GetRefNeighbour(route, below, above, 5.0f, 20.0f);
}

float PassDepot::Composite(const PassRoute* below, const PassRoute* above, float speed, float f1,
                           float f2) const
{
    // A missing neighbour counts as a neutral 0.5.
    const float sb = below != nullptr ? GetSecurity(*below, speed, 0.5f) : 0.5f;
    const float sa = above != nullptr ? GetSecurity(*above, speed, 0.5f) : 0.5f;
    // f2 weighs double, and the result is 1 only when all five terms are 1. For sb 0.4, sa 0.5, f1
    // 1 and f2 0.5 it is 2.9 / 5 = 0.58.
    return (sb + sa + f1 + 2.0f * f2) / 5.0f;
}

void PassDepot::Store(PassRoute& route, PassInfo& c)
{
    const int index = AddPassInfo(c);
    // The route only lists candidates that were actually stored, so a full store adds nothing to
    // it.
    if (index >= 0)
        route.AddPassInfo(index);
}

void PassDepot::CalPassInfos(PassRoute& route)
{
    if (route.computed)
        return;
    // The flag is set before any work, so a repeated call for this route returns at once even if
    // this one stops early.
    route.computed = true;
    const int n = route.areas.Num_datas();
    if (n < 1)
        return;
    const ServerParam& sp = ServerParam::instance();
    const float decay = static_cast<float>(sp.bdecay);
    const float ball_speed_max = static_cast<float>(sp.bspeed_max);
    const float impossible = ClientParam::impossible_speed;
    const auto end_of = [&](int entry) { return route.entries.Data(entry).end; };

    PassRoute* below = nullptr;
    PassRoute* above = nullptr;
    GetRefNeighbour(route, below, above, 5.0f, 20.0f);
    // lo is the top speed an earlier non-own area wins up to, od is where that area's entry ends,
    // and hp is the highest speed already covered by handled own areas, seeded with area 0's peak.
    float lo = 0.0f;
    float hp = route.areas.Data(0).peak_speed;
    float od = 0.0f;

    // Area 0 is never part of a group; it only seeds hp.
    int first = 1;
    while (first < n) {
        while (first < n && !route.areas.Data(first).IsMyside())
            ++first;
        if (first >= n)
            break;
        const int o = first - 1;
        // Only the area right before the group can raise lo, and area 0 never does.
        if (o > 0 && route.areas.Data(o).peak_speed > lo) {
            lo = route.areas.Data(o).peak_speed;
            // Once the losing speeds reach the impossible speed, no later group can have a window.
            if (lo >= impossible)
                break;
            od = end_of(route.areas.Data(o).index);
        }
        int last = first;
        // A group is a maximal run of consecutive own areas.
        while (last + 1 < n && route.areas.Data(last + 1).IsMyside())
            ++last;
        bool last_group = true;
        // True when no own area follows the group; the slower speeds then add 2 and 4 cycles
        // instead of 1 and 2.
        for (int k = last + 1; k < n; ++k)
            last_group = last_group && !route.areas.Data(k).IsMyside();
        const T_ContrlSpeedArea& g = route.areas.Data(last);
        const float t = g.cycles;
        const float q0 = std::min(g.speed, impossible);
        // q1 and q2 reach the last area's distance one or two steps later. With speed 2, t 5 and
        // decay 0.94 they are about 1.72 and 1.51, or 1.51 and lower for the last group.
        const float q1 =
            std::min(SameDistanceSpeed(g.speed, t, t + (last_group ? 2 : 1), decay), impossible);
        const float q2 =
            std::min(SameDistanceSpeed(g.speed, t, t + (last_group ? 4 : 2), decay), impossible);
        const float ed = end_of(g.index);

        for (int k = first; k <= last; ++k) {
            const T_ContrlSpeedArea& a = route.areas.Data(k);
            const int receiver = a.id;
            // The goalie gets no candidates, but his peak still counts as covered.
            if (Field::IsTeamNumber(receiver) && receiver == wm::FieldInfo.my_goalie) {
                hp = std::max(hp, a.peak_speed);
                continue;
            }
            const float cap = std::min(a.peak_speed, ball_speed_max);
            // Forward routes (within 60 degrees) whose group ends beyond 15 are sampled twice as
            // finely.
            const float step = std::fabs(route.angle) < 60.0f && ed > 15.0f ? 0.2f : 0.4f;
            // Sampling starts 0.2 above the speeds an earlier area wins.
            float low = lo + 0.2f;
            if (low > cap)
                continue;
            float high = std::min(cap, q0);
            // The slowest of q2, q1, q0 that still lies above low caps the window. With q0 2, q1
            // 1.72, q2 1.51: low 1.0 gives high 1.51, low 1.6 gives 1.72, and low 1.8 gives 2.
            if (low < q0) {
                if (low < q2)
                    high = std::min(high, q2);
                else if (low < q1)
                    high = std::min(high, q1);
            }
            high = std::min(high, impossible);
            if (low > high)
                continue;
            // The untrimmed low end is what the candidate records as least_speed.
            const float window_low = low;
            // Speeds already covered by earlier areas are skipped. When hp reaches high, only the
            // top half step is sampled; otherwise sampling starts at hp.
            if (hp >= high)
                low = std::max(low, high - step / 2.0f);
            else if (hp > low)
                low = hp;

            // s0 starts where the previous entry ends and grows to the farthest receive distance
            // sampled; the spotting passes below begin 3 beyond it.
            float s0 = a.index > 0 ? end_of(a.index - 1) : 0.0f;
            // The receive point may lie no farther than this entry's end or than high rolls in 100
            // cycles.
            const float se = std::min(end_of(a.index), Reach(high, decay));
            const auto candidate = [&](float speed, float cycles, const TVector<float>& point) {
                PassInfo c(receiver, route.angle, cycles, point, speed);
                c.least_speed = window_low;
                c.greatest_speed = high;
                return c;
            };

            // A window narrower than 0.1 gets one sample at its middle. Otherwise speeds go from
            // low + 0.1 in steps; low 1.0, high 1.5 and step 0.4 give 1.1 and 1.5.
            for (float s = high - low < 0.1f ? (low + high) / 2.0f : low + 0.1f; s <= high;
                 s += step) {
                PassInfo c = candidate(s, kNeverCycles, TVector<float>());
                // Faster kicks are not tried once one speed cannot be intercepted or lands beyond
                // se.
                if (!GetITInfo(c))
                    break;
                const float d = c.receive_point.dist(ball);
                if (d > se)
                    break;
                s0 = std::max(s0, d);
                LookupNeighbours(route, below, above);
                // f1 rises with the margin above the losing speeds (full at 0.4) and the distance
                // past od (full at 3.2). s - lo = 0.2 with d - od = 5 gives 0.5; f2 does the same
                // against the peak and ed.
                const float f1 = std::min({1.0f, (s - lo) / 0.4f, (d - od) / 3.2f});
                const float f2 = std::min({1.0f, (a.peak_speed - s) / 0.5f, (ed - d) / 4.0f});
                c.security_composite = Composite(below, above, s, f1, f2);
                Store(route, c);
            }

            // For routes within 90 degrees, points every 3 along the route between s0 and se are
            // added as passes to a spot.
            if (std::fabs(route.angle) < 90.0f) {
                // The entry's player position, rotated so that x runs along the route direction.
                const TVector<float> rel =
                    players.Data(route.entries.Data(a.index).index).pos.Rotate(-route.angle);
                for (float x = s0 + 3.0f; x < se; x += 3.0f) {
                    float cycles = 0.0f;
                    float s = calc_spottingspeed(rel, x, cycles, 3);
                    // Also rejects a NaN speed.
                    if (!(s > low))
                        continue;
                    s = std::min(s, high);
                    LookupNeighbours(route, below, above);
                    // The spot lies x along the route from the ball, with the cycles reported by
                    // calc_spottingspeed.
                    PassInfo c = candidate(s, cycles, ball + Polar2Vector(x, route.angle));
                    const float f1 = std::min({1.0f, (s - lo) / 0.5f, (x - od) / 4.0f});
                    const float f2 = std::min({1.0f, (a.peak_speed - s) / 0.5f, (ed - x) / 4.0f});
                    c.security_composite = Composite(below, above, s, f1, f2);
                    Store(route, c);
                }
            }
            // The area's capped peak is covered from now on, so later areas start above it.
            hp = std::max(hp, cap);
        }
        first = last + 1;
    }
}

int PassDepot::pass(const PassInfo& c, Command& command)
{
    // The command is emptied first so only this kick is in it; the return is the kick skill's
    // code.
    command.Reset();
    return Skill::kick.oakick(c.speed, c.angle, command, KK_EXACT_SPEED);
}

int PassDepot::pass(const PassInfo& c)
{
    Command command;
    const int result = pass(c, command);
    // Enrolled whatever code the kick returned.
    Agent::mediator.enroll(command, AT_PASS, 1.0f);
    return result;
}

void PassDepot::LogPass(float angle)
{
    Log::rec.LogAction(31, "Entered ag %.2f datas %d", angle, NumRoutes());
    PassRoute* route = FindRoute(angle);
    if (route == nullptr)
        return;
    LogRoute(*route);
    // The route's circular neighbours are logged too, each once. With one or two routes they
    // coincide with it or with each other and are skipped.
    const int larger = routes->CircularPrev(route->node);
    const int smaller = routes->CircularNext(route->node);
    if (larger != -1 && larger != route->node)
        LogRoute(routes->GetData(larger));
    if (smaller != -1 && smaller != route->node && smaller != larger)
        LogRoute(routes->GetData(smaller));
}

void PassDepot::LogRoute(const PassRoute& route)
{
    Log::rec.LogAction(31, "proute %.2f", route.angle);
    for (int k = 0; k < route.entries.Num_datas(); ++k) {
        const ControlEntry& e = route.entries.Data(k);
        const int id =
            e.index >= 0 && e.index < players.Num_datas() ? players.Data(e.index).id : -1;
        Log::rec.LogAction(31, "c%d, d%.2f", id, e.end);
    }
    for (int k = 0; k < route.areas.Num_datas(); ++k) {
        const T_ContrlSpeedArea& a = route.areas.Data(k);
        Log::rec.LogAction(31, "Side%d,Sidx%d,p%d,minp%.2f,maxp%.2f", a.side, a.index, a.id,
                           a.bound, a.peak_speed);
    }
}
