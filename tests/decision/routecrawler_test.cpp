/*
 * Tests RouteCrawler through a subclass that exposes its inner steps and reads back its route
 * list. The fixture puts me at the origin with the ball 0.3 ahead in a Scenario. Consider then
 * refreshes the world's surroundings, starts a crawler cycle and gathers the considered players,
 * in that order. Each test explores single directions, or directions around a player index, and
 * checks each route's entries (who controls which stretch and where it ends) and its speed areas.
 */
#include "decision/routecrawler.h"

#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/clientparam.h"
#include "simserver/serverparam.h"
#include "passscene.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;

// Tolerance shared by the distance and angle checks.
constexpr float kRoutecrawlerEps = 1e-3f;

using passscene::Facing;

// The crawler with its inner steps reachable.
class Crawler : public RouteCrawler {
public:
    using RouteCrawler::getdeliminator;
    // The ray starts at the origin; only getdeliminator's cases rely on it.
    void SetRay(float angle) { ray.SetValues(TVector<float>(0.0f, 0.0f), angle); }
    // Builds a player from a ball-relative vector, deriving its direction and distance from that
    // vector, so callers give only the position.
    void Player(int id, const TVector<float>& rel)
    {
        R_player p;
        p.id = id;
        p.pos = rel;
        p.dir = rel.Angle();
        p.dist = rel.mod();
        AddSortedPlayer(p);
    }
    // Node number to angle, in the order the routes were added.
    std::vector<float> AnglesByNode() const
    {
        // Indexed by node number, so this assumes the nodes are numbered 0 to NumRoutes()-1.
        std::vector<float> angles(NumRoutes());
        for (int n = Routes().ActualHead(); n != -1; n = Routes().Next(n))
            angles[Routes().GetData(n).node] = Routes().GetData(n).angle;
        return angles;
    }
    // Kept in list order, so a test can check that the list runs by falling angle.
    std::vector<float> AnglesDescending() const
    {
        std::vector<float> angles;
        for (int n = Routes().ActualHead(); n != -1; n = Routes().Next(n))
            angles.push_back(Routes().GetData(n).angle);
        return angles;
    }
    // The angle must already have been explored; tests normalise 180 to -180 before the lookup.
    const PassRoute& Route(float angle) { return *FindRoute(angle); }
};

class RouteSearch : public testsupport::SideScene {
protected:
    // Me at the origin facing `body`, the ball just in front of me.
    void Place(float body = 0.0f)
    {
        sc.Me({{0, 0}, {}, body});
        sc.Ball({{0.3f, 0}});
    }
    void Consider()
    {
        // The arounds are refreshed before the cycle is reset so that SetConsideredPlayers reads
        // this scene.
        wm::FieldInfo.SetArounds();
        crawler.ResetCycle(sc.Now());
        crawler.SetConsideredPlayers();
    }

    Scenario sc;
    Crawler crawler;
};

// With the ball at x 0.3 the route ends at 52.5-0.3=52.2 ahead and 52.5+0.3=52.8 behind, and at 34
// sideways.
TEST_P(RouteSearch, AloneEveryRouteIsMineToThePitchEdge)
{
    Place();
    Consider();
    ASSERT_EQ(crawler.NumPlayers(), 1);
    EXPECT_EQ(crawler.GetConsidered(0).id, 3);
    struct Case {
        float angle, edge;
    };
    for (const Case c : {Case{0, 52.2f}, Case{90, 34}, Case{180, 52.8f}, Case{-90, 34}}) {
        ASSERT_TRUE(crawler.ConsiderExplore(c.angle, 5.0f)) << c.angle;
        // Exploring 180 stores the route under -180.
        const PassRoute& r = crawler.Route(NormalizeAngle(c.angle, -180.0f));
        ASSERT_EQ(r.entries.Num_datas(), 1) << c.angle;
        EXPECT_EQ(r.entries.Data(0).index, 0);
        EXPECT_NEAR(r.entries.Data(0).end, c.edge, kRoutecrawlerEps) << c.angle;
        ASSERT_EQ(r.areas.Num_datas(), 1);
        EXPECT_TRUE(r.areas.Data(0).IsMyside());
        EXPECT_EQ(r.areas.Data(0).id, 3);
        EXPECT_EQ(r.areas.Data(0).index, 0);
        EXPECT_FLOAT_EQ(r.areas.Data(0).peak_distance, r.entries.Data(0).end);
    }
}

TEST_P(RouteSearch, MyExtraCycleFromThePlainFacingDifference)
{
    // Facing 179, so the -179.5 direction differs by 358.5 in plain terms.
    Place(179.0f);
    Consider();
    const float psm = static_cast<float>(ServerParam::instance().pspeed_max);
    // The plain difference of -179.5 and 179 is 358.5: an extra cycle,
    // although the directions are 1.5 apart.
    ASSERT_TRUE(crawler.ConsiderExplore(-179.5f, 5.0f));
    const T_ContrlSpeedArea& back = crawler.Route(-179.5f).areas.Data(0);
    // One cycle more than the plain distance formula gives.
    EXPECT_NEAR(back.cycles, (crawler.Route(-179.5f).entries.Data(0).end - 0.7f) / psm + 1,
                kRoutecrawlerEps);
    // 177 differs from 179 by only 2, so no extra cycle is expected.
    ASSERT_TRUE(crawler.ConsiderExplore(177.0f, 2.0f));
    const PassRoute& near = crawler.Route(177.0f);
    EXPECT_NEAR(near.areas.Data(0).cycles, (near.entries.Data(0).end - 0.7f) / psm,
                kRoutecrawlerEps);
}

TEST_P(RouteSearch, DirectionOrderAroundATeamMate)
{
    Place();
    sc.Player(2, {{20.3f, 0}});
    Consider();
    ASSERT_EQ(crawler.NumPlayers(), 2);
    // With the mate 20 ahead of the ball, exploring around index 1 adds 0, then 10, 20, 30 and 60
    // to one side and the same to the other; node numbers follow that order.
    crawler.ConsiderExplore(1);
    const std::vector<float> expected = {0, 10, 20, 30, 60, -10, -20, -30, -60};
    const std::vector<float> by_node = crawler.AnglesByNode();
    ASSERT_EQ(by_node.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(by_node[i], expected[i], kRoutecrawlerEps) << i;
    const std::vector<float> queue = crawler.AnglesDescending();
    for (std::size_t i = 1; i < queue.size(); ++i)
        EXPECT_GT(queue[i - 1], queue[i]);

    // A second team-mate 3 degrees off the first opens no route.
    sc.Player(4, {TVector<float>(0.3f, 0) + Polar2Vector(25, 3)});
    Consider();
    // The second mate's directions all fall within 5 of routes made for the first, so index 2 adds
    // nothing.
    crawler.ConsiderExplore(1);
    const int held = crawler.NumRoutes();
    crawler.ConsiderExplore(2);
    EXPECT_EQ(crawler.NumRoutes(), held);
    // 3 lies closer than the 5 gap to the 0 route and is refused; 5 is exactly the gap and is
    // accepted.
    EXPECT_FALSE(crawler.ConsiderExplore(3.0f, 5.0f));
    EXPECT_TRUE(crawler.ConsiderExplore(5.0f, 5.0f));
}

TEST_P(RouteSearch, ForbiddenSectorsAreNeverExplored)
{
    Place();
    // At about 178.6 degrees from the ball, this mate's directions lie inside the sector forbidden
    // next, so ConsiderExplore(1) adds no route.
    sc.Player(2, {{-20, 0.5f}});  // behind me, inside the wrapping sector
    Consider();
    EXPECT_FALSE(crawler.IsForbidden(0.0f));
    crawler.ForbidSection(90.0f, -90.0f);  // across 180
    // 270 normalises to -90, the sector's end, which still counts as forbidden.
    for (float a : {100.0f, 180.0f, -180.0f, -170.0f, -100.0f, 270.0f})
        EXPECT_TRUE(crawler.IsForbidden(a)) << a;
    crawler.ConsiderExplore(1);
    EXPECT_EQ(crawler.NumRoutes(), 0);
    EXPECT_FALSE(crawler.ConsiderExplore(180.0f, 5.0f));
    EXPECT_TRUE(crawler.ConsiderExplore(0.0f, 5.0f));
    EXPECT_TRUE(crawler.ConsiderExplore(80.0f, 5.0f));

    crawler.ForbidSection(-10.0f, 10.0f);
    EXPECT_TRUE(crawler.IsForbidden(5.0f));
    // Passes whether 30 is taken or refused, as long as a taken direction is not forbidden.
    EXPECT_FALSE(crawler.ConsiderExplore(30.0f, 5.0f) && crawler.IsForbidden(30.0f));
    // A new cycle switches them off.
    crawler.ResetCycle(sc.Now() + 1);
    EXPECT_EQ(crawler.NumRoutes(), 0);
    EXPECT_FALSE(crawler.IsForbidden(180.0f));
    EXPECT_TRUE(crawler.ConsiderExplore(180.0f, 5.0f));
}

TEST_P(RouteSearch, StoresDropWhatDoesNotFit)
{
    Place();
    Consider();
    // 60 directions 3 apart cover -180 to 177 with a gap of 1, filling the route store.
    for (int k = 0; k < 60; ++k)
        ASSERT_TRUE(crawler.ConsiderExplore(-180.0f + 3.0f * k, 1.0f)) << k;
    EXPECT_EQ(crawler.NumRoutes(), 60);
    // 1.5 from both neighbours: only the store refuses it.
    EXPECT_FALSE(crawler.ConsiderExplore(178.5f, 1.0f));
    EXPECT_EQ(crawler.NumRoutes(), 60);

    // After InitialBall only the players added next count: ids 1 to 44 fill indices 0 to 43 and id
    // 45 is dropped.
    crawler.InitialBall({0, 0});
    for (int id = 1; id <= 45; ++id)
        crawler.Player(id, {static_cast<float>(id), 1});
    EXPECT_EQ(crawler.NumPlayers(), 44);
    EXPECT_EQ(crawler.IndexOf(44), 43);
    EXPECT_EQ(crawler.IndexOf(45), -1);
}

TEST_P(RouteSearch, PlayersWithoutSideHaveNoMapEntry)
{
    crawler.InitialBall({0, 0});
    // Every id is held in the list, but only 65 gets an index; 70, 0 and -5 map to -1.
    crawler.Player(65, {1, 1});
    crawler.Player(70, {2, 2});
    crawler.Player(0, {3, 3});
    EXPECT_EQ(crawler.NumPlayers(), 3);
    EXPECT_EQ(crawler.IndexOf(65), 0);
    EXPECT_EQ(crawler.IndexOf(70), -1);
    EXPECT_EQ(crawler.IndexOf(0), -1);
    EXPECT_EQ(crawler.IndexOf(-5), -1);
    EXPECT_EQ(crawler.GetConsidered(1).id, 70);

    // From the world: a player seen without a side is held, unmapped.
    Place();
    // A teamless player gets an id of at least 67, past the mapped range.
    const int id = sc.Unknown(wm::TeamlessPlayerList, {{10, 5}});
    ASSERT_GE(id, 67);
    Consider();
    ASSERT_EQ(crawler.NumPlayers(), 2);
    EXPECT_EQ(crawler.GetConsidered(1).id, id);
    EXPECT_EQ(crawler.IndexOf(id), -1);
}

TEST_P(RouteSearch, BallKeptInsideThePitch)
{
    // The ball is clamped to x within 52.4 and y within 33.9, and a point inside is kept
    // unchanged.
    crawler.InitialBall({60, -40});
    EXPECT_NEAR(crawler.BallPos().x, 52.4f, 1e-5f);
    EXPECT_NEAR(crawler.BallPos().y, -33.9f, 1e-5f);
    crawler.InitialBall({-53, 34});
    EXPECT_NEAR(crawler.BallPos().x, -52.4f, 1e-5f);
    EXPECT_NEAR(crawler.BallPos().y, 33.9f, 1e-5f);
    crawler.InitialBall({10, 5});
    EXPECT_EQ(crawler.BallPos(), TVector<float>(10, 5));
}

TEST_P(RouteSearch, Deliminator)
{
    crawler.InitialBall({0, 0});
    // The passer's point is the ball, not its own position.
    crawler.Player(3, {0.5f, 0});  // 0: the passer, taken at the ball
    crawler.Player(2, {10, 0});    // 1
    crawler.Player(4, {-10, 0});   // 2: behind
    crawler.Player(5, {10, 0});    // 3: on player 1
    crawler.Player(14, {200, 0});  // 4
    crawler.Player(15, {300, 0});  // 5
    crawler.Player(16, {0, 10});   // 6: beside the ray
    crawler.SetRay(0.0f);
    struct Case {
        int a, b;
        float d;
    };
    // For 0 and 1, the bisector of (0,0) and (10,0) crosses the ray at 5. Where nothing crosses
    // ahead, the result is either the full 125.1 or 0, depending on which player comes first.
    for (const Case c : {Case{0, 1, 5}, Case{1, 0, 5}, Case{2, 1, 0},
                         // No crossing ahead: the nearer first gives all,
                         // the farther first nothing.
                         Case{0, 2, 125.1f}, Case{2, 0, 0}, Case{4, 5, 125.1f},
                         // Outside the list.
                         Case{0, 7, 125.1f}, Case{-1, 0, 125.1f}, Case{0, 99, 125.1f},
                         // At one point, and a bisector along the ray.
                         Case{1, 3, 0}, Case{3, 1, 0}, Case{0, 6, 125.1f}, Case{6, 0, 0}}) {
        const float d = crawler.getdeliminator(c.a, c.b);
        // No pair, including players at one point or indices outside the list, may give NaN.
        EXPECT_FALSE(std::isnan(d));
        EXPECT_NEAR(d, c.d, kRoutecrawlerEps) << c.a << "," << c.b;
    }
}

TEST(SpeedArea, ConsiderPeakOnlyRaises)
{
    T_ContrlSpeedArea a;
    // SetMyside sets side to 1, and the peak starts at the given speed and distance.
    a.SetMyside(2, 5, 1.5f, 20.0f, 9.0f, 0.8f);
    EXPECT_EQ(a.side, 1);
    EXPECT_FLOAT_EQ(a.peak_speed, 1.5f);
    EXPECT_FLOAT_EQ(a.peak_distance, 20.0f);
    // A peak is replaced only by a strictly faster speed; an equal speed keeps the old distance,
    // and speed itself stays unchanged.
    a.ConsiderPeak(1.2f, 30.0f);
    EXPECT_FLOAT_EQ(a.peak_speed, 1.5f);
    EXPECT_FLOAT_EQ(a.peak_distance, 20.0f);
    a.ConsiderPeak(1.5f, 30.0f);
    EXPECT_FLOAT_EQ(a.peak_distance, 20.0f);
    a.ConsiderPeak(1.8f, 12.0f);
    EXPECT_FLOAT_EQ(a.peak_speed, 1.8f);
    EXPECT_FLOAT_EQ(a.peak_distance, 12.0f);
    EXPECT_FLOAT_EQ(a.speed, 1.5f);
    // SetOppside overwrites the peak with the opponent's speed.
    a.SetOppside(1, 14, 2.5f, 8.0f);
    EXPECT_FALSE(a.IsMyside());
    EXPECT_FLOAT_EQ(a.peak_speed, 2.5f);
}

TEST_P(RouteSearch, OpponentOnTheWayEndsTheRoute)
{
    Place();
    sc.Player(2, {{20.3f, 0}});
    // Opponent 10 from the ball, facing me, with the mate at 20.
    sc.Player(14, Facing({10.3f, 0}, 180.0f));
    Consider();
    ASSERT_EQ(crawler.NumPlayers(), 3);
    ASSERT_TRUE(crawler.ConsiderExplore(0.0f, 5.0f));
    const PassRoute& r = crawler.Route(0.0f);
    ASSERT_EQ(r.entries.Num_datas(), 3);
    // Stretch ends: the bisector of me and the opponent at 5, of the opponent and the mate at 15,
    // then the pitch edge at 52.2.
    EXPECT_NEAR(r.entries.Data(0).end, 5.0f, kRoutecrawlerEps);
    EXPECT_NEAR(r.entries.Data(1).end, 15.0f, kRoutecrawlerEps);
    EXPECT_NEAR(r.entries.Data(2).end, 52.2f, kRoutecrawlerEps);
    ASSERT_EQ(r.areas.Num_datas(), 2);
    EXPECT_FALSE(r.areas.Data(1).IsMyside());
    EXPECT_EQ(r.areas.Data(1).id, 14);
    // An opponent standing on the line is given at least the impossible speed, so nothing passes
    // him.
    EXPECT_GE(r.areas.Data(1).peak_speed, ClientParam::impossible_speed);

    // Off the line he bounds the team-mate's speeds from below.
    sc.Player(14, Facing({10.3f, 6}, 180.0f));
    Consider();
    ASSERT_TRUE(crawler.ConsiderExplore(0.0f, 5.0f));
    const PassRoute& open = crawler.Route(0.0f);
    ASSERT_EQ(open.areas.Num_datas(), 3);
    const T_ContrlSpeedArea& opp = open.areas.Data(1);
    const T_ContrlSpeedArea& mate = open.areas.Data(2);
    EXPECT_FALSE(opp.IsMyside());
    EXPECT_LT(opp.peak_speed, ClientParam::impossible_speed);
    EXPECT_TRUE(mate.IsMyside());
    EXPECT_EQ(mate.id, 2);
    EXPECT_FLOAT_EQ(mate.bound, opp.peak_speed);
    EXPECT_GT(mate.peak_speed, opp.peak_speed);
}

TEST_P(RouteSearch, ControlListFollowsPlayerIndex)
{
    // A (index 1, nearer the ball) never controls the ray: B (index 2)
    // takes over from me first and A's stretch is dropped.
    Place();
    sc.Player(2, {{6.3f, 6}});
    sc.Player(4, {{9.3f, 0.5f}});
    Consider();
    ASSERT_EQ(crawler.GetConsidered(1).id, 2);
    ASSERT_TRUE(crawler.ConsiderExplore(0.0f, 5.0f));
    const PassRoute& r = crawler.Route(0.0f);
    ASSERT_EQ(r.entries.Num_datas(), 2);
    EXPECT_EQ(r.entries.Data(1).index, 2);
    // Relative to the ball, B is at (9, 0.5), so my stretch ends where x² = (x-9)² + 0.25, giving
    // x = 81.25/18, about 4.51.
    EXPECT_NEAR(r.entries.Data(0).end, (81.0f + 0.25f) / 18.0f, kRoutecrawlerEps);
}

TEST_P(RouteSearch, Neighbours)
{
    Place();
    Consider();
    PassRoute* below = nullptr;
    PassRoute* above = nullptr;
    ASSERT_TRUE(crawler.ConsiderExplore(0.0f, 1.0f));
    // The 5 and 20 are the smallest and largest angular gaps a neighbour may have.
    crawler.GetRefNeighbour(crawler.Route(0.0f), below, above, 5, 20);
    EXPECT_EQ(below, nullptr);
    EXPECT_EQ(above, nullptr);
    for (float a : {3.0f, 10.0f, 30.0f, -170.0f})
        ASSERT_TRUE(crawler.ConsiderExplore(a, 1.0f));
    crawler.GetRefNeighbour(crawler.Route(0.0f), below, above, 5, 20);
    EXPECT_EQ(below, nullptr);  // -170 is 170 away
    ASSERT_NE(above, nullptr);  // 3 is too near, 10 is next
    EXPECT_FLOAT_EQ(above->angle, 10.0f);
    // Wrapping: below 30 comes 10; above 30 wraps to -170, 160 away.
    crawler.GetRefNeighbour(crawler.Route(30.0f), below, above, 5, 20);
    ASSERT_NE(below, nullptr);
    EXPECT_FLOAT_EQ(below->angle, 10.0f);
    EXPECT_EQ(above, nullptr);
    // With a 200 limit the neighbours wrap: 30 lies 160 below and 0 lies 170 above.
    crawler.GetRefNeighbour(crawler.Route(-170.0f), below, above, 5, 200);
    ASSERT_NE(below, nullptr);
    EXPECT_FLOAT_EQ(below->angle, 30.0f);
    ASSERT_NE(above, nullptr);
    EXPECT_FLOAT_EQ(above->angle, 0.0f);
}

// Runs every RouteSearch test once for each side.
RC_ON_BOTH_SIDES(RouteSearch);

}  // namespace
