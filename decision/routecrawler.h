// The pass-route search: for directions from the ball ("routes") who would
// control the ball where along the ray (the control list), and from that,
// for every first ball speed, who would get the ball first (the speed
// areas). Everything is held in fixed stores and rebuilt every cycle.
#pragma once

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/weightedring.h"
#include "skills/goingthroughspeed.h"

class Player;

// One considered player, his position taken relative to the ball.
struct R_player {
    R_player() = default;
    R_player(int id, const Player& p, const TVector<float>& ball);

    int id = 0;
    TVector<float> pos;
    // Direction (degrees) and distance of pos from the ball.
    float dir = 0.0f;
    float dist = 0.0f;
    float speed_max = 0.0f;
    float facing = 0.0f;
    // The world model does not trust his facing this cycle.
    bool facing_unsure = false;
};

// The first ball speeds at which one player gets the ball on a route: own
// areas are used for passes, opponent areas bound the speeds from below.
struct T_ContrlSpeedArea {
    void SetMyside(int index, int id, float speed, float end, float cycles, float bound);
    void SetOppside(int index, int id, float speed, float distance);
    // Raises the peak to the given speed (and distance) when it is higher.
    void ConsiderPeak(float speed, float distance);
    bool IsMyside() const { return side == 1; }

    // 1 own side, 0 opponent.
    int side = 0;
    int id = 0;
    // The player's control entry on the route.
    int index = 0;
    float speed = 0.0f;
    float cycles = 0.0f;
    float bound = 0.0f;
    // The greatest first speed at which this area's player still gets the
    // ball, and where along the route.
    float peak_speed = 0.0f;
    float peak_distance = 0.0f;
};

// Who controls the ball up to where along a route.
struct ControlEntry {
    // The considered player's index.
    int index = 0;
    // Where along the ray his control ends.
    float end = 0.0f;
};

class PassRoute {
public:
    static constexpr int kMaxAreas = 44;
    static constexpr int kMaxEntries = 44;
    static constexpr int kMaxPassInfos = 40;

    PassRoute() = default;
    PassRoute(const PassRoute&) = default;
    PassRoute& operator=(const PassRoute&) = default;
    virtual ~PassRoute() = default;

    // Sets the angle and empties the areas, the entries and the candidates.
    void Reset(float angle);
    // Appends a candidate index; beyond 40 it is dropped.
    void AddPassInfo(int index) { passinfos.Add(index); }

    bool operator>(const PassRoute& other) const { return angle > other.angle; }

    // Degrees, in [-180, 180).
    float angle = 0.0f;
    // Its node in the route queue.
    int node = -1;
    Index<T_ContrlSpeedArea, kMaxAreas> areas;
    Index<ControlEntry, kMaxEntries> entries;
    Index<int, kMaxPassInfos> passinfos;
    // The candidates of this route were computed.
    bool computed = false;
};

class RouteCrawler : public GT_speed_utils {
public:
    static constexpr int kMaxPlayers = 44;
    static constexpr int kMaxRoutes = 60;
    // Player ids with an entry in the id map.
    static constexpr int kMaxMappedId = 65;
    // Longer than any distance on the pitch.
    static constexpr float kFar = 125.1f;

    using RouteQueue = Ordered_Soft_Queue<PassRoute, kMaxRoutes>;

    RouteCrawler();
    RouteCrawler(const RouteCrawler&) = delete;
    RouteCrawler& operator=(const RouteCrawler&) = delete;
    virtual ~RouteCrawler() = default;

    // The ball, kept 0.1 inside the pitch; empties the considered players.
    virtual void InitialBall(const TVector<float>& ball);
    // The candidates of one route; nothing here.
    virtual void CalPassInfos(PassRoute&) {}

    // The ball of the world model, me first, then the visible players by
    // distance to the ball.
    void SetConsideredPlayers();
    // Ignored when 44 players are held; ids 1 to 65 are mapped to the index.
    void AddSortedPlayer(const R_player& p);
    void ResetConsiderPlayers();

    // The route queue of this cycle becomes current and empty; the recent
    // routes are dropped and the forbidden sectors switched off.
    void ResetCycle(int cycle);
    // Forbids the directions from `from` counter-clockwise to `to`.
    void ForbidSection(float from, float to);
    bool IsForbidden(float angle) const;

    // Explores around the considered team-mate of that index.
    void ConsiderExplore(int index);
    // One route in that direction unless it is forbidden, within gap of a
    // route held, or the store is full.
    bool ConsiderExplore(float angle, float gap);
    // The nearest routes at a smaller (below) and a larger angle (above), at
    // least `least` and at most `most` degrees away; null when none.
    void GetRefNeighbour(const PassRoute& route, PassRoute*& below, PassRoute*& above,
                         float least = 5.0f, float most = 20.0f);

    // Where along the current ray control passes between considered players
    // a and b: their bisector's crossing, 125.1 at most.
    float getdeliminator(int a, int b);

    const TVector<float>& BallPos() const { return ball; }
    int NumPlayers() const { return players.Num_datas(); }
    const R_player& GetConsidered(int index) const { return players.Data(index); }
    // The index of a player id, -1 when the id is not held or not mapped.
    int IndexOf(int id) const;
    int NumRoutes() const { return routes->NumDatas(); }
    RouteQueue& Routes() { return *routes; }
    const RouteQueue& Routes() const { return *routes; }
    // The route with exactly that angle, or null.
    PassRoute* FindRoute(float angle);

protected:
    void Initctrl_list(PassRoute& route, const PassRoute* reference);
    void AddtoCtrlList(int i, int& cursor);
    void GetGT_speedinfo(PassRoute& route);
    void Explore(PassRoute& route, const PassRoute* reference);
    PassRoute* AddRoute(float angle);
    // The bisector of two considered players, the passer (index 0) taken at
    // the ball.
    const Line& Pline(int a, int b);
    TVector<float> BisectorPos(int index) const;
    // His position turned into the frame of the current route.
    TVector<float> InRouteFrame(int index) const;

    TVector<float> ball;
    Index<R_player, kMaxPlayers> players;
    int idmap[kMaxMappedId + 1];
    DoubleLinked_Soft_List<float, kMaxPlayers> ctrl_list;
    Ray ray;
    // Bisectors, stamped with the set of considered players they belong to.
    TimedDataTri2DArray<Line, kMaxPlayers> bisectors;
    int considered_stamp = 0;
    TimedDataArray<RouteQueue, 2> route_slots;
    RouteQueue* routes;
    Index<PassRoute*, kMaxRoutes> recent_routes;
    WeightedRing forbidden;
    bool forbid_on = false;
    int my_number = -1;
};
