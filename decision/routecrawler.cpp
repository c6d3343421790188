/*
 * Analyses pass directions from the ball. Players seen are stored relative to the ball, own player
 * first at index 0, with direction and distance; a route at an angle gets a control list along the
 * ray from the ball, holding player indices in ascending order, each with the distance where its
 * stretch of the ray ends, bounded by the perpendicular bisectors between players; the head holds
 * the ray's length to the pitch edge. Routes live in a per-cycle slot; new angles are probed
 * around team-mates, keeping a least gap to held routes and skipping forbidden sectors, and each
 * route seeds its list from its nearer neighbour. The speed areas then record, per team-mate
 * stretch, the speed the ball needs and the opponent bound before it.
 */
#include "decision/routecrawler.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr float kCrawlerHalfLength = 52.5f;
constexpr float kCrawlerHalfWidth = 34.0f;

// Around a team-mate: the offset from his direction and the least gap to
// the routes held, in the order of exploration.
struct Probe {
    float offset;
    float gap;
};
// A mate at direction 20 gives probes 20, 30, 40, 50, 80, 10, 0, -10, -40; the ±60 probes need a
// gap of 15, the rest 5.
constexpr Probe kProbes[] = {{0, 5},   {10, 5},  {20, 5},  {30, 5},  {60, 15},
                             {-10, 5}, {-20, 5}, {-30, 5}, {-60, 15}};

float AngleGap(float a, float b)
{
    // Wrapped absolute difference in 0..180: 170 and -170 give 20.
    return std::fabs(NormalizeAngle(a - b, -180.0f));
}

}  // namespace

// ---- the records ---------------------------------------------------------------

R_player::R_player(int id_, const Player& p, const TVector<float>& ball)
    : id(id_), pos(p.pos - ball), dir(pos.Angle()), dist(pos.mod()), speed_max(p.player_speed_max),
      facing(p.bodyfacing), facing_unsure(p.facing_unsure)
{
}

void T_ContrlSpeedArea::SetMyside(int index_, int id_, float speed_, float end, float cycles_,
                                  float bound_)
{
    // side 1 marks a team-mate stretch, 0 an opponent bound; the peak starts at the stretch end
    // with the stretch's own speed.
    side = 1;
    index = index_;
    id = id_;
    speed = speed_;
    peak_speed = speed_;
    peak_distance = end;
    cycles = cycles_;
    bound = bound_;
}

void T_ContrlSpeedArea::SetOppside(int index_, int id_, float speed_, float distance)
{
    // Speed, cycles and bound are left as they were; only the peak carries the opponent's value.
    side = 0;
    index = index_;
    id = id_;
    peak_speed = speed_;
    peak_distance = distance;
}

void T_ContrlSpeedArea::ConsiderPeak(float speed_, float distance)
{
    // Only a strictly higher speed replaces the peak, so ties keep the earlier distance.
    if (speed_ > peak_speed) {
        peak_speed = speed_;
        peak_distance = distance;
    }
}

void PassRoute::Reset(float angle_)
{
    angle = angle_;
    areas.Reset();
    entries.Reset();
    passinfos.Reset();
    computed = false;
}

// ---- the considered players --------------------------------------------------------

RouteCrawler::RouteCrawler() : routes(&route_slots.Data(0))
{
    // -1 marks ids with no player held; routes point at slot 0 until the first ResetCycle.
    std::fill(std::begin(idmap), std::end(idmap), -1);
    routes->cleanup();
}

void RouteCrawler::InitialBall(const TVector<float>& b)
{
    // Keeps the ball within ±52.4 by ±33.9, so a ball reported off those limits is treated as just
    // inside them.
    ball.x = std::clamp(b.x, -(kCrawlerHalfLength - 0.1f), kCrawlerHalfLength - 0.1f);
    ball.y = std::clamp(b.y, -(kCrawlerHalfWidth - 0.1f), kCrawlerHalfWidth - 0.1f);
    ResetConsiderPlayers();
}

void RouteCrawler::ResetConsiderPlayers()
{
    players.Reset();
    std::fill(std::begin(idmap), std::end(idmap), -1);
    // Bisectors of the players held before no longer apply.
    ++considered_stamp;
}

void RouteCrawler::SetConsideredPlayers()
{
    InitialBall(wm::ball.pos);
    my_number = Agent::MyNumber;
    // The own player is index 0; BisectorPos places that index at the ball.
    AddSortedPlayer(R_player(my_number, wm::Self, ball));
    // The table's ids: players seen without a number carry theirs only there.
    for (int i = 0; i < wm::FieldInfo.Num_VisiblePlayers(); ++i) {
        const int id = wm::FieldInfo.close2ball[i];
        AddSortedPlayer(R_player(id, wm::GetPlayer(id), ball));
    }
}

void RouteCrawler::AddSortedPlayer(const R_player& p)
{
    if (players.IsFull())
        return;
    // A later entry with the same id overwrites the map, so IndexOf gives the last one added.
    if (p.id >= 1 && p.id <= kMaxMappedId)
        idmap[p.id] = players.Num_datas();
    players.Add(p);
}

int RouteCrawler::IndexOf(int id) const
{
    return id >= 1 && id <= kMaxMappedId ? idmap[id] : -1;
}

// ---- routes ----------------------------------------------------------------------------

void RouteCrawler::ResetCycle(int cycle)
{
    // This cycle's routes use the cycle's slot, emptied even if it held routes of an older cycle.
    routes = &route_slots.Data(cycle);
    routes->cleanup();
    route_slots.ValidTime(cycle);
    recent_routes.Reset();
    forbid_on = false;
}

void RouteCrawler::ForbidSection(float from, float to)
{
    // The first forbidden section of a cycle clears those of earlier cycles.
    if (!forbid_on) {
        forbidden.Reset();
        forbid_on = true;
    }
    forbidden.InsertSection(from, to, 1.0f);
}

bool RouteCrawler::IsForbidden(float angle) const
{
    if (!forbid_on)
        return false;
    const SectorDelimiter* s = forbidden.Findunit(NormalizeAngle(angle, -180.0f));
    // Sections are inserted with weight 1, so any covering section forbids the angle.
    return s != nullptr && s->weight > 0.5f;
}

PassRoute* RouteCrawler::FindRoute(float angle)
{
    for (int n = routes->ActualHead(); n != -1; n = routes->Next(n)) {
        // Exact float equality: only a route added with the very same normalised angle is found.
        if (routes->GetData(n).angle == angle)
            return &routes->GetData(n);
    }
    return nullptr;
}

void RouteCrawler::ConsiderExplore(int index)
{
    if (index < 0 || index >= players.Num_datas())
        return;
    const float d = players.Data(index).dir;
    for (const Probe& p : kProbes)
        ConsiderExplore(NormalizeAngle(d + p.offset, -180.0f), p.gap);
}

bool RouteCrawler::ConsiderExplore(float angle, float gap)
{
    if (IsForbidden(angle))
        return false;
    const float a = NormalizeAngle(angle, -180.0f);
    const PassRoute* reference = nullptr;
    if (!routes->IsEmpty()) {
        // Above: the smallest angle not below a; past every route the ring
        // wraps to the smallest of all. Below: the next in descending order.
        int above = -1;
        for (int n = routes->ActualHead(); n != -1; n = routes->Next(n)) {
            if (routes->GetData(n).angle >= a)
                above = n;
        }
        if (above == -1)
            above = routes->Tail();
        const int below = routes->CircularNext(above);
        // Routes at 40 and 10, probe 25 with gap 5: both gaps are 15, so it is accepted with the
        // route at 40 as reference, since ties favour above.
        const float up = AngleGap(routes->GetData(above).angle, a);
        const float down = AngleGap(routes->GetData(below).angle, a);
        if (up < gap || down < gap)
            return false;
        reference = &routes->GetData(down < up ? below : above);
    }
    if (routes->IsFull())
        return false;
    PassRoute* route = AddRoute(a);
    if (route == nullptr)
        return false;
    Explore(*route, reference);
    return true;
}

PassRoute* RouteCrawler::AddRoute(float angle)
{
    // Slots fill in order; the route remembers its slot as node, which GetRefNeighbour later walks
    // from.
    const int slot = routes->NumDatas();
    if (slot >= kMaxRoutes)
        return nullptr;
    PassRoute& route = routes->GetData(slot);
    route.Reset(angle);
    route.node = slot;
    if (!routes->enqueue(slot))
        return nullptr;
    return &route;
}

void RouteCrawler::Explore(PassRoute& route, const PassRoute* reference)
{
    // The control list is copied into entries as (index, end) pairs in list order; speed areas
    // read only the entries.
    Initctrl_list(route, reference);
    route.entries.Reset();
    for (int n = ctrl_list.ActualHead(); n != -1; n = ctrl_list.Next(n))
        route.entries.Add(ControlEntry{n, ctrl_list.GetData(n)});
    GetGT_speedinfo(route);
    recent_routes.Add(&route);
}

void RouteCrawler::GetRefNeighbour(const PassRoute& route, PassRoute*& below, PassRoute*& above,
                                   float least, float most)
{
    below = nullptr;
    above = nullptr;
    // Fewer than two routes, or a node outside the slots, gives no neighbours.
    if (routes->NumDatas() < 2 || route.node < 0 || route.node >= kMaxRoutes)
        return;
    // Walks the ring one way past routes closer than least; the first at least least away is taken
    // only if within most. Route 30, least 5, most 20: 28 is passed, 45 taken, 60 refused.
    const auto nearest = [&](bool downward) -> PassRoute* {
        int n = route.node;
        for (;;) {
            n = downward ? routes->CircularNext(n) : routes->CircularPrev(n);
            if (n == -1 || n == route.node)
                return nullptr;
            const float gap = AngleGap(routes->GetData(n).angle, route.angle);
            if (gap >= least)
                return gap > most ? nullptr : &routes->GetData(n);
        }
    };
    below = nearest(true);
    above = nearest(false);
}

// ---- the control list ------------------------------------------------------------

TVector<float> RouteCrawler::BisectorPos(int index) const
{
    // Index 0, the own player, counts as standing at the ball.
    return index == 0 ? TVector<float>(0.0f, 0.0f) : players.Data(index).pos;
}

TVector<float> RouteCrawler::InRouteFrame(int index) const
{
    // Rotated so the route runs along +x; x is then the distance along the ray.
    return players.Data(index).pos.Rotate(-ray.Dir());
}

const Line& RouteCrawler::Pline(int a, int b)
{
    TimedData<Line>& cached = bisectors.Element(a, b);
    // Cached per pair until the stamp changes; built with the lower index first, so both orders
    // give the same line.
    if (cached.time != considered_stamp) {
        Line l;
        l.LineFrompline(BisectorPos(std::min(a, b)), BisectorPos(std::max(a, b)));
        cached.Setdata(l, considered_stamp);
    }
    return cached.data;
}

float RouteCrawler::getdeliminator(int a, int b)
{
    const int n = players.Num_datas();
    if (a < 0 || b < 0 || a >= n || b >= n)
        return kFar;
    const TVector<float> pa = BisectorPos(a);
    const TVector<float> pb = BisectorPos(b);
    // Where a and b trade closeness along the ray: a at (5,0), b at (10,0), ray along +x gives
    // 7.5. With no crossing ahead a gets kFar when nearer the ball than b, else 0.
    const bool a_nearer = pa.mod2() < pb.mod2();
    // Players at one point have no bisector, and a ray along the bisector
    // never crosses it: both count as no crossing ahead.
    float t = -1.0f;
    if (a != b && !(pa == pb)) {
        const Line& l = Pline(a, b);
        const float denominator = l.a * ray.direction.x + l.b * ray.direction.y;
        if (std::fabs(denominator) > 1e-6f)
            t = ray.intersection(l);
    }
    if (!(t >= 0.0f))
        return a_nearer ? kFar : 0.0f;
    return std::min(t, kFar);
}

void RouteCrawler::Initctrl_list(PassRoute& route, const PassRoute* reference)
{
    ctrl_list.cleanup();
    ray.SetValues(ball, route.angle);
    TVector<float> edge;
    const float to_edge =
        wm::PitchInfo.rects[Pitch::R_Pitch].RayIntersection(ray, edge) ? ball.dist(edge) : kFar;
    // The ray's length to the pitch edge; the last entry's stretch ends there.
    ctrl_list.GetData(ctrl_list.Head()) = to_edge;
    // From here on positions are relative to the ball.
    ray.SetValues(TVector<float>(0.0f, 0.0f), route.angle);
    ray.Normalize();

    int cursor = ctrl_list.Head();
    // Own player first, then the reference route's players after its first entry, then every
    // player within 90 degrees of the route; the cursor goes back to the head before the last pass
    // because insertion only walks forward.
    AddtoCtrlList(0, cursor);
    if (reference != nullptr) {
        for (int k = 1; k < reference->entries.Num_datas(); ++k)
            AddtoCtrlList(reference->entries.Data(k).index, cursor);
    }
    cursor = ctrl_list.Head();
    for (int i = 0; i < players.Num_datas(); ++i) {
        if (AngleGap(players.Data(i).dir, route.angle) <= 90.0f)
            AddtoCtrlList(i, cursor);
    }
}

void RouteCrawler::AddtoCtrlList(int i, int& cursor)
{
    if (!ctrl_list.IsValid(cursor)) {
        Log::rec.LogAction(31, "bug q not valid");
        return;
    }
    if (i < 0 || i >= players.Num_datas())
        return;
    // Advances the cursor to the last entry with index not above i, keeping the list in ascending
    // index order; an i already listed stops there.
    for (int n = ctrl_list.Next(cursor); n != -1 && n <= i; n = ctrl_list.Next(cursor))
        cursor = n;
    if (cursor == i)
        return;
    int c = cursor;
    float d = 0.0f;
    // When i's boundary with the entry before it lies at or past that entry's end, i is not
    // inserted.
    if (!ctrl_list.IsHead(c)) {
        d = getdeliminator(c, i);
        if (d >= ctrl_list.GetData(c))
            return;
    }
    if (!ctrl_list.Insert(c, i))
        return;
    cursor = i;
    // Backward: the players before i keep the stretch up to their boundary
    // with i, or lose it all.
    bool first = true;
    while (ctrl_list.IsValid(c) && !ctrl_list.IsHead(c)) {
        if (!first)
            d = getdeliminator(c, i);
        first = false;
        const int p = ctrl_list.Prev(c);
        // An entry right after the head keeps its stretch only when d is above 0.
        if ((ctrl_list.IsHead(p) && d > 0.0f) ||
            (!ctrl_list.IsHead(p) && d > ctrl_list.GetData(p))) {
            ctrl_list.GetData(c) = d;
            break;
        }
        ctrl_list.Delete(c);
        c = ctrl_list.Prev(i);
    }
    // Forward: i keeps the ball up to the first later player that keeps a
    // stretch of his own.
    for (int n = ctrl_list.Next(i); n != -1; n = ctrl_list.Next(i)) {
        const float e = getdeliminator(n, i);
        // The boundary must lie ahead of the ball and inside n's stretch; otherwise n is removed
        // and the next later entry is tried.
        if (e < ctrl_list.GetData(n) && e > 0.0f) {
            ctrl_list.GetData(i) = e;
            break;
        }
        ctrl_list.Delete(n);
    }
    // The last entry runs to the pitch edge.
    if (ctrl_list.Next(i) == -1)
        ctrl_list.GetData(i) = ctrl_list.GetData(ctrl_list.Head());
}

// ---- the speed areas -------------------------------------------------------------

void RouteCrawler::GetGT_speedinfo(PassRoute& route)
{
    route.areas.Reset();
    const int entries = route.entries.Num_datas();
    if (entries < 1 || players.IsEmpty())
        return;
    const float impossible = ClientParam::impossible_speed;
    const auto end_of = [&](int k) { return route.entries.Data(k).end; };
    const auto player_of = [&](int k) -> const R_player& {
        return players.Data(route.entries.Data(k).index);
    };

    const R_player& me = players.Data(0);
    // The extra argument is 0 only when the route and own body facing differ by under 3 degrees.
    const int my_extra = std::fabs(route.angle - me.facing) < 3.0f ? 0 : 1;
    float t0 = 0.0f;
    // The first area is the own player's stretch from the ball to its end, with cycles returned in
    // t0 and no bound.
    const float s0 = calc_spottingspeed(TVector<float>(0.0f, 0.0f), end_of(0), t0, my_extra);
    T_ContrlSpeedArea mine;
    mine.SetMyside(0, me.id, s0, end_of(0), t0, 0.0f);
    route.areas.Add(mine);

    float bound = 0.0f;
    float pending_distance = -1.0f;
    float pending_speed = -1.0f;
    int last_own = 0;
    bool crossing = false;
    // For each later team-mate k, the opponents listed since the previous team-mate set the bound:
    // each measured at its peak point when that lies before k's stretch start, the last also at
    // its stretch end. A peak not yet reached stays pending and raises the bound once a later
    // team-mate's stretch starts beyond it.
    for (int k = 1; k < entries; ++k) {
        const R_player& mate = player_of(k);
        if (!Player::IsMyPlayer(mate.id))
            continue;
        const float start = end_of(k - 1);
        if (start > pending_distance && pending_speed > bound)
            bound = pending_speed;
        int bounding = -1;
        float bounding_distance = 0.0f;
        for (int j = last_own + 1; j < k; ++j) {
            const int index = route.entries.Data(j).index;
            const R_player& opp = players.Data(index);
            // crossing keeps the value from the last opponent examined, and that value also sets
            // k's extra argument below.
            crossing = false;
            if (!opp.facing_unsure) {
                TVector<float> x;
                if (Ray(opp.pos, opp.facing).intersection(ray, x)) {
                    const float along = x.mod();
                    crossing = end_of(j - 1) < along && along < end_of(j);
                }
            }
            const TVector<float> rel = InRouteFrame(index);
            float x = calc_peakpoint(rel);
            float sp = -1.0f;
            if (start > x) {
                sp = calc_spottingspeed(rel, x, crossing ? 0 : 1);
            } else {
                pending_distance = x;
                pending_speed = calc_spottingspeed(rel, x, 1);
            }
            if (j == k - 1) {
                const float e = calc_spottingspeed(rel, end_of(j), 1);
                if (e > sp) {
                    sp = e;
                    x = end_of(j);
                }
            }
            if (sp >= bound) {
                bound = sp;
                bounding = j;
                bounding_distance = x;
                // Once the bound reaches impossible_speed the scan stops and, after the opponent
                // area is recorded, the route ends with no further team-mate areas.
                if (bound >= impossible)
                    break;
            }
        }
        if (bounding >= 0) {
            T_ContrlSpeedArea theirs;
            theirs.SetOppside(bounding, player_of(bounding).id, bound, bounding_distance);
            route.areas.Add(theirs);
        }
        if (bound >= impossible)
            return;
        const int extra = crossing ? 0 : 1;
        const int index = route.entries.Data(k).index;
        const TVector<float> rel = InRouteFrame(index);
        float t = 0.0f;
        const float s = calc_spottingspeed(rel, end_of(k), t, extra);
        T_ContrlSpeedArea area;
        area.SetMyside(k, mate.id, s, end_of(k), t, bound);
        const float x = calc_peakpoint(rel);
        // A peak point inside k's stretch can need more speed than its end; ConsiderPeak keeps the
        // larger.
        if (end_of(k) > x)
            area.ConsiderPeak(calc_spottingspeed(rel, x, extra), x);
        route.areas.Add(area);
        last_own = k;
    }
}
