// Players, single coordinates, points and regions evaluated against world
// states from the scenario builder.
#include "clang/context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "clangtext.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using rcc::clang::clientplayer;
using rcc::clang::clientpoint;
using rcc::clang::clientpointf;
using rcc::clang::clientregion;
using testsupport::PlayerState;
using testsupport::Scenario;

// Builds a side-and-number player reference from plain ints (true for our side), casting the
// number to the library's player_t.
ruda::clang::Player Pl(bool our, int n)
{
    return ruda::clang::Player(our, static_cast<ruda::clang::Player::player_t>(n));
}

// Builds a player reference from a number alone; the tests use it for the variable players that
// SetVar binds.
ruda::clang::Player PVar(int n)
{
    return ruda::clang::Player(static_cast<ruda::clang::Player::player_t>(n));
}

// Parses and evaluates a single coordinate against the current world state. A parse failure is
// recorded without stopping the test, and -1000 is returned so no empty result is dereferenced.
double Coordinate(const std::string& text)
{
    const auto p = clangtext::Pointf(text);
    EXPECT_TRUE(p) << text;
    return p ? clientpointf.getValue(*p) : -1000.0;
}

// Like Coordinate, but for a whole point; it gives (-1000, -1000) when the text does not parse.
TVector<float> PointValue(const std::string& text)
{
    const auto p = clangtext::Point(text);
    EXPECT_TRUE(p) << text;
    return p ? clientpoint.getPoint(*p) : TVector<float>(-1000, -1000);
}

// The short-circuit makes an unparsable region count as outside after the failure is recorded.
bool Inside(const std::string& region, float x, float y)
{
    const auto r = clangtext::Region(region);
    EXPECT_TRUE(r) << region;
    return r && clientregion.isPointIn(*r, TVector<float>(x, y));
}

// Gives the region's single representative point, or (-1000, -1000) when the text does not parse.
TVector<float> Representative(const std::string& region)
{
    const auto r = clangtext::Region(region);
    EXPECT_TRUE(r) << region;
    return r ? clientregion.GetPoint(*r) : TVector<float>(-1000, -1000);
}

// The point expression is evaluated once into got_, so the parse and evaluation are not repeated
// per axis. The do-while(0) keeps the macro a single statement, as the unbraced for loops further
// down need.
#define EXPECT_POINT(p, ex, ey)                                                                    \
    do {                                                                                           \
        const TVector<float> got_ = (p);                                                           \
        EXPECT_FLOAT_EQ(got_.x, ex);                                                               \
        EXPECT_FLOAT_EQ(got_.y, ey);                                                               \
    } while (0)

// ---- players ---------------------------------------------------------------

TEST(ContextPlayers, OpponentsNumberOneIsTheirGoalieAsAPlayerNotAsAPoint)
{
    Scenario sc(100, 'l', 3);
    // Opponent world ids are 11 plus the uniform number, so id 12 is opponent 1 and id 16 is
    // opponent 5.
    sc.Player(12, {{40, 1}});
    sc.Player(16, {{45, 2}});

    // Their goalie not yet known.
    EXPECT_EQ(&clientplayer.getPlayer(Pl(false, 1)), &wm::NULLPLAYER);
    // An unknown goalie reads -1 here, whereas nobody reads 0 elsewhere.
    EXPECT_EQ(clientplayer.getPlayerNumber(Pl(false, 1)), -1);

    // The goalie's uniform 5 maps to the zero-based slot TheirTeam[4].
    wm::FieldInfo.their_goalie = 5;
    // As a player, "opponent 1" resolves to whoever is recorded as their goalie, not to id 12.
    EXPECT_EQ(&clientplayer.getPlayer(Pl(false, 1)), &wm::TheirTeam[4]);
    EXPECT_EQ(clientplayer.getPlayerNumber(Pl(false, 1)), 5);
    // The point names the opponent numbered 1 whoever keeps their goal.
    EXPECT_POINT(PointValue("(pt opp 1)"), 40.0f, 1.0f);
    EXPECT_POINT(PointValue("(pt opp 5)"), 45.0f, 2.0f);

    // For an opponent, the number returned is the world id: 11 + 5 = 16.
    EXPECT_EQ(&clientplayer.getPlayer(Pl(false, 5)), &wm::TheirTeam[4]);
    EXPECT_EQ(clientplayer.getPlayerNumber(Pl(false, 5)), 16);
    EXPECT_EQ(&clientplayer.getPlayer(Pl(true, 7)), &wm::MyTeam[6]);
    EXPECT_EQ(clientplayer.getPlayerNumber(Pl(true, 7)), 7);
    // Our own number resolves to Self, not to MyTeam[2].
    EXPECT_EQ(&clientplayer.getPlayer(Pl(true, 3)), &wm::Self);
}

TEST(ContextPlayers, VariablesNameTheBoundTeamMates)
{
    Scenario sc(100, 'l', 3);
    // Unbound.
    EXPECT_EQ(&clientplayer.getPlayer(PVar(1)), &wm::NULLPLAYER);
    // An unbound variable names nobody and reads number 0.
    EXPECT_EQ(clientplayer.getPlayerNumber(PVar(1)), 0);

    // SetVar(variable, uniform). Variable 1 bound to our own number 3 then resolves to Self.
    clientplayer.SetVar(1, 3);
    clientplayer.SetVar(2, 7);
    EXPECT_EQ(&clientplayer.getPlayer(PVar(1)), &wm::Self);
    EXPECT_EQ(&clientplayer.getPlayer(PVar(2)), &wm::MyTeam[6]);
    EXPECT_EQ(clientplayer.getPlayerNumber(PVar(2)), 7);
    // Binding a variable to 0 unbinds it.
    clientplayer.SetVar(2, 0);
    EXPECT_EQ(&clientplayer.getPlayer(PVar(2)), &wm::NULLPLAYER);
}

TEST(ContextPlayers, NumbersWithoutASlotOrOutsideTheTeamNameNobody)
{
    Scenario sc(100, 'l', 3);
    // Every slot is bound first, so nobody in the checks below cannot come from an unbound slot.
    for (int v = 0; v < rcc::clang::ClientPlayer::kVariables; ++v)
        clientplayer.SetVar(v, 4);
    // Variables 10 and 11 parse but have no slot; writing them is dropped.
    clientplayer.SetVar(10, 5);
    // A negative variable is ignored in the same way.
    clientplayer.SetVar(-1, 5);
    for (const char* text : {"(bowner (pvar 10))", "(bowner (pvar 11))"}) {
        // The players come from parsed conditions, so they carry exactly what the parser makes of
        // pvar 10 and 11.
        const auto c = clangtext::Cond(text);
        ASSERT_TRUE(c) << text;
        // The extractor visitor records the node on accept, and get<> reads it back as a
        // ball-owner condition to reach its player.
        ruda::clang::Cond::ConstTypeExtractor t;
        c->accept(t);
        const ruda::clang::Player p = t.get<const ruda::clang::CondBallOwnerPlayer*>()->getPlayer();
        EXPECT_EQ(&clientplayer.getPlayer(p), &wm::NULLPLAYER) << text;
        EXPECT_EQ(clientplayer.getPlayerNumber(p), 0) << text;
    }
    // Slot 9 exists and still holds the 4 written by the loop.
    EXPECT_EQ(clientplayer.getPlayerNumber(PVar(9)), 4);
    // Number 0 of either side is nobody (for the opponents it would be id 11,
    // a team-mate).
    sc.Player(11, {{-5, 5}});
    EXPECT_EQ(&clientplayer.getPlayer(Pl(false, 0)), &wm::NULLPLAYER);
    EXPECT_EQ(&clientplayer.getPlayer(Pl(true, 0)), &wm::NULLPLAYER);
    EXPECT_EQ(clientplayer.getPlayerNumber(Pl(false, 0)), 0);
    // A point naming nobody takes NULLPLAYER's position rather than failing.
    EXPECT_POINT(PointValue("(pt opp 0)"), wm::NULLPLAYER.pos.x, wm::NULLPLAYER.pos.y);
}

TEST(ContextPlayers, PointOfANamedVariableIsNobodysPosition)
{
    Scenario sc(100, 'l', 3);
    // Read as written, our variable (number 12) would be opponent 1.
    sc.Player(12, {{40, 1}});
    // Team-mate 1 is placed too, so a misread to our player 1 would also be caught.
    sc.Player(1, {{-50, 0}});
    for (const char* text : {"(pt our Bob)", "(pt opp \"Bob\")"})
        EXPECT_POINT(PointValue(text), wm::NULLPLAYER.pos.x, wm::NULLPLAYER.pos.y);
}

// ---- single coordinates --------------------------------------------------------

TEST(ContextCoordinates, BallMarkerNegatesWithinTolerance)
{
    Scenario sc;
    sc.Ball({{7.5f, -3.0f}});
    struct Case {
        const char* text;
        double want;
    };
    // Markers of -0.1, -0.1005 and -0.0995 all negate: 7.5 becomes -7.5. Values of -0.102 and -0.2
    // lie outside that tolerance and act as offsets, e.g. 7.5 - 0.2. On y, -0.1 turns -3 into 3,
    // and 2 gives -3 + 2 = -1.
    const Case cases[] = {
        {"(ball x -0.1)", -7.5},
        {"(ball x -0.1005)", -7.5},
        {"(ball x -0.0995)", -7.5},
        {"(ball x -0.2)", 7.5 - 0.2},
        {"(ball x -0.102)", 7.5 - 0.102},
        {"(ball y -0.1)", 3.0},
        {"(ball y 2)", -1.0},
        {"(ori 5.5)", 5.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Coordinate(c.text), c.want) << c.text;
}

TEST(ContextCoordinates, PlayerCoordinatesAndMarkers)
{
    Scenario sc(100, 'l', 3);
    sc.Player(7, {{10, -4}});
    sc.Player(16, {{20, 6}});
    // Variable 1 is team-mate 7 at (10, -4). The x marker gives -10, and the y offset 1.5 gives -4
    // + 1.5 = -2.5.
    clientplayer.SetVar(1, 7);
    EXPECT_DOUBLE_EQ(Coordinate("((pvar 1) x -0.1)"), -10.0);
    EXPECT_DOUBLE_EQ(Coordinate("((pvar 1) y 1.5)"), -2.5);
    EXPECT_DOUBLE_EQ(Coordinate("((pl our 7) x 2)"), 12.0);
    // The offensive marker on an opponent gives its own coordinate.
    EXPECT_DOUBLE_EQ(Coordinate("((pl opp 5) x 0.1)"), 20.0);
    EXPECT_DOUBLE_EQ(Coordinate("((pl opp 5) y 0.1)"), 6.0);
    wm::FieldInfo.their_goalie = 5;
    // With the goalie set to 5, "opp 1" resolves to the same player as opp 5, so it also gives 20.
    EXPECT_DOUBLE_EQ(Coordinate("((pl opp 1) x 0.1)"), 20.0);
}

TEST(ContextCoordinates, OffensiveMarkerKeepsBehindTheOffsideLine)
{
    Scenario sc(100, 'l', 3);
    // The offensive net is loaded from a file path, so it is written into a temporary directory
    // first.
    testsupport::TempDir dir;
    sc.Me({{-20, 0}});
    sc.Ball({{0, 0}});
    PlayerState back({-30, -10});
    // The role string is set before the player is placed.
    back.role = "DL";
    sc.Player(2, back);
    // Opponent 3 holds the offside line at 30.
    sc.Player(14, {{30, 5}});
    // The back's offensive point stands at (42, 6.8) whatever the ball.
    const std::string net = testsupport::LinearNetText({{0, 0, 0, 0}, {0, 0, 0, 0}}, {0.8, 0.2});
    // A load failure stops the test, since every check below depends on the net.
    ASSERT_TRUE(wm::formation.RestoreOffensiveNet(dir.write("off", net).c_str()));
    clientplayer.SetVar(1, 2);

    ASSERT_FLOAT_EQ(wm::FieldInfo.GetOffsideLine(), 30.0f);
    // The point's x of 42 lies past the line at 30, so it is clamped to the line less 0.3, giving
    // 29.7.
    EXPECT_FLOAT_EQ(static_cast<float>(Coordinate("((pvar 1) x 0.1)")), 30.0f - 0.3f);
    // The clamp acts on x only; y stays 6.8.
    EXPECT_FLOAT_EQ(static_cast<float>(Coordinate("((pvar 1) y 0.1)")), 6.8f);
    // The positive marker 0.1005 falls within the same tolerance as 0.1.
    EXPECT_FLOAT_EQ(static_cast<float>(Coordinate("((pl our 2) x 0.1005)")), 30.0f - 0.3f);

    // With the line beyond the point the point is kept.
    sc.NextCycle();
    sc.Player(14, {{45, 5}});
    ASSERT_FLOAT_EQ(wm::FieldInfo.GetOffsideLine(), 45.0f);
    // With the line at 45, beyond 42, no clamp applies.
    EXPECT_FLOAT_EQ(static_cast<float>(Coordinate("((pvar 1) x 0.1)")), 42.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Coordinate("((pvar 1) y 0.1)")), 6.8f);
}

// ---- points ----------------------------------------------------------------

TEST(ContextPoints, KindsAndArithmetic)
{
    Scenario sc(100, 'l', 3);
    sc.Ball({{5, -2}});
    sc.Player(6, {{-8, 3}});
    sc.Player(19, {{12, -7}});
    EXPECT_POINT(PointValue("(pt 1.5 -2)"), 1.5f, -2.0f);
    EXPECT_POINT(PointValue("(pt ball)"), 5.0f, -2.0f);
    // A relative point adds its offset to the base: (5, -2) + (2, 1) = (7, -1).
    EXPECT_POINT(PointValue("(pt 2 1 (pt ball))"), 7.0f, -1.0f);
    EXPECT_POINT(PointValue("(pt our 6)"), -8.0f, 3.0f);
    // Opponent 8 is world id 19.
    EXPECT_POINT(PointValue("(pt opp 8)"), 12.0f, -7.0f);
    // Each part keeps its own selector.
    EXPECT_POINT(PointValue("((ball y 0) (ball x 0))"), -2.0f, 5.0f);
    // Team-mate 6's x of -8 plus 1 gives -7; the origin coordinate gives 3.
    EXPECT_POINT(PointValue("(((pl our 6) x 1) (ori 3))"), -7.0f, 3.0f);
    EXPECT_POINT(PointValue("((pt 1 2) + (pt 3 4))"), 4.0f, 6.0f);
    EXPECT_POINT(PointValue("((pt 1 2) - (pt 3 4))"), -2.0f, -2.0f);
    // Arithmetic works per component: (1*3, 2*4) = (3, 8).
    EXPECT_POINT(PointValue("((pt 1 2) * (pt 3 4))"), 3.0f, 8.0f);
    EXPECT_POINT(PointValue("((pt 1 2) / (pt 2 4))"), 0.5f, 0.5f);
    // No check for a zero component.
    const TVector<float> inf = PointValue("((pt 1 -2) / (pt 0 0))");
    EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);
    EXPECT_TRUE(std::isinf(inf.y) && inf.y < 0);
}

// ---- point in region -------------------------------------------------------

struct InCase {
    const char* region;
    float x;
    float y;
    bool inside;
};

TEST(ContextRegions, PointInRegionTable)
{
    Scenario sc;
    // Rectangle edges are inclusive, whichever way the corners are given. Arc radii are inclusive
    // too: (0, -2) on the inner radius 2 is in, while (-3.01, -4) lies just past radius 5. The
    // point region takes a 0.0005 offset on one axis but rejects (3.0006, 4.0005), whose offsets
    // are each under 0.001. Named, null, union and line regions never contain a point.
    const InCase cases[] = {
        {"(rec (pt 10 5) (pt 0 -5))", 0, 0, true},
        {"(rec (pt 10 5) (pt 0 -5))", 10, 5, true},
        {"(rec (pt 10 5) (pt 0 -5))", 5, -5, true},
        {"(rec (pt 10 5) (pt 0 -5))", 10.01f, 0, false},
        {"(rec (pt 10 5) (pt 0 -5))", 5, -5.01f, false},
        {"(arc (pt 0 0) 0 5 0 90)", 5, 0, true},
        {"(arc (pt 0 0) 0 5 0 90)", 0, -5, true},
        {"(arc (pt 0 0) 0 5 0 90)", -3, -4, true},
        {"(arc (pt 0 0) 0 5 0 90)", -4, 3, true},
        {"(arc (pt 0 0) 0 5 0 90)", 0, 0, true},
        {"(arc (pt 0 0) 0 5 0 90)", -3.01f, -4, false},
        {"(arc (pt 0 0) 2 5 0 360)", 1, 0, false},
        {"(arc (pt 0 0) 2 5 0 360)", 0, -2, true},
        {"(arc (pt 1 1) 2 5 0 360)", 1, 4, true},
        {"(pt 3 4)", 3, 4, true},
        {"(pt 3 4)", 3.0005f, 4, true},
        {"(pt 3 4)", 3, 3.9995f, true},
        {"(pt 3 4)", 3.0011f, 4, false},
        {"(pt 3 4)", 3.0006f, 4.0005f, false},
        {"(pt 3 4)", 2.9989f, 4, false},
        {"(null)", 0, 0, false},
        {"\"R\"", 0, 0, false},
        {"(reg (rec (pt -1 -1) (pt 1 1)))", 0, 0, false},
        {"(line (pt 0 0) (pt 10 0) 2)", 5, 0, false},
        {"(line (pt 0 0) (pt 10 0) 2)", 0, 0, false},
    };
    for (const InCase& c : cases)
        EXPECT_EQ(Inside(c.region, c.x, c.y), c.inside)
            << c.region << " (" << c.x << ", " << c.y << ")";
}

TEST(ContextRegions, TriangleIsClosedInEveryCornerOrder)
{
    Scenario sc;
    std::array<std::string, 3> corners = {"(pt 0 0)", "(pt 8 0)", "(pt 0 4)"};
    struct Probe {
        float x;
        float y;
        bool inside;
    };
    // (4, 2) lies on the hypotenuse, since 4/8 + 2/4 = 1, and counts as inside. (5, 2) gives 0.625
    // + 0.5, which is past it.
    const Probe probes[] = {
        {0, 0, true},      {8, 0, true},      {0, 4, true},     {4, 0, true},
        {0, 2, true},      {4, 2, true},      {1, 1, true},     {5, 2, false},
        {-0.1f, 1, false}, {1, -0.1f, false}, {8.1f, 0, false}, {0, 4.1f, false},
    };
    // Sorting first lets next_permutation start from the smallest order and visit all six orders.
    std::sort(corners.begin(), corners.end());
    int orders = 0;
    do {
        const std::string tri = "(tri " + corners[0] + " " + corners[1] + " " + corners[2] + ")";
        for (const Probe& p : probes)
            EXPECT_EQ(Inside(tri, p.x, p.y), p.inside) << tri << " (" << p.x << ", " << p.y << ")";
        ++orders;
    } while (std::next_permutation(corners.begin(), corners.end()));
    // The count proves the loop ran through every order.
    EXPECT_EQ(orders, 6);
}

TEST(ContextRegions, QuadrangleInAnyCornerOrder)
{
    Scenario sc;
    // The square (0, 0) to (10, 10): in boundary order, with (0, 0) to
    // (10, 0) as the given diagonal, and with both (0, 0) to (0, 10) and
    // (0, 0) to (10, 0) given as diagonals.
    const char* quads[] = {
        "(quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))",
        "(quad (pt 0 0) (pt 0 10) (pt 10 10) (pt 10 0))",
        "(quad (pt 0 0) (pt 10 10) (pt 10 0) (pt 0 10))",
        "(quad (pt 0 0) (pt 10 0) (pt 0 10) (pt 10 10))",
    };
    struct Probe {
        float x;
        float y;
        bool inside;
    };
    const Probe probes[] = {
        {5, 5, true},      {1, 9, true},      {9, 1, true},      {0, 0, true},
        {10, 10, true},    {10, 0, true},     {0, 10, true},     {5, 0, true},
        {10.1f, 5, false}, {5, -0.1f, false}, {-0.1f, 5, false}, {5, 10.1f, false},
    };
    // The same probes must hold for each corner order of the square, including the edges and
    // corners.
    for (const char* quad : quads) {
        for (const Probe& p : probes)
            EXPECT_EQ(Inside(quad, p.x, p.y), p.inside)
                << quad << " (" << p.x << ", " << p.y << ")";
    }
    // A convex quadrangle that is no rectangle.
    const char* kite = "(quad (pt 0 0) (pt 6 2) (pt 4 -3) (pt 8 0))";
    EXPECT_TRUE(Inside(kite, 4, 0));
    EXPECT_TRUE(Inside(kite, 7, 0.5f));
    // (3, 2) lies above the edge from (0, 0) to (6, 2), which is only at y = 1 when x = 3.
    EXPECT_FALSE(Inside(kite, 3, 2));
    EXPECT_FALSE(Inside(kite, 8.1f, 0));
}

TEST(ContextRegions, CornersAreEvaluatedAtEachCall)
{
    Scenario sc;
    sc.Ball({{0, 0}});
    // The corners are point expressions relative to the ball, not fixed numbers.
    const auto r = clangtext::Region("(rec (pt -1 -1 (pt ball)) (pt 1 1 (pt ball)))");
    ASSERT_TRUE(r);
    EXPECT_TRUE(clientregion.isPointIn(*r, TVector<float>(0.5f, 0.5f)));
    sc.Ball({{20, 0}});
    // Moving the ball to (20, 0) moves the square to 19..21 on x, because isPointIn re-evaluates
    // the corners.
    EXPECT_FALSE(clientregion.isPointIn(*r, TVector<float>(0.5f, 0.5f)));
    EXPECT_TRUE(clientregion.isPointIn(*r, TVector<float>(20.5f, 0.5f)));
}

// ---- representative points ---------------------------------------------------

TEST(ContextRegions, RepresentativePointsOfTheCorneredKinds)
{
    Scenario sc;
    // For cornered kinds the representative is the corner mean: quad ((0+4+4+0)/4, (0+0+2+2)/4) =
    // (2, 1), triangle (6/3, 3/3) = (2, 1). A line gives its midpoint and ignores the width.
    EXPECT_POINT(Representative("(quad (pt 0 0) (pt 4 0) (pt 4 2) (pt 0 2))"), 2.0f, 1.0f);
    EXPECT_POINT(Representative("(tri (pt 0 0) (pt 6 0) (pt 0 3))"), 2.0f, 1.0f);
    EXPECT_POINT(Representative("(rec (pt 35 -13) (pt 45 -7))"), 40.0f, -10.0f);
    EXPECT_POINT(Representative("(line (pt 0 0) (pt 10 4) 3)"), 5.0f, 2.0f);
    EXPECT_POINT(Representative("(pt 3 4)"), 3.0f, 4.0f);
    // Null, named and union regions all give the origin.
    for (const char* none : {"(null)", "\"R\"", "(reg (pt 3 4) (rec (pt 1 1) (pt 3 3)))"})
        EXPECT_POINT(Representative(none), 0.0f, 0.0f);
}

TEST(ContextRegions, ArcWithoutOpponentsTakesTheCandidateFarthestFromTheirGoal)
{
    Scenario sc;
    // Every candidate 10 to 20 from the ball: no ball factor.
    sc.Ball({{-15, 0}});
    // The opponent count is checked after SetArounds, so it reflects the placed players.
    wm::FieldInfo.SetArounds();
    ASSERT_EQ(wm::FieldInfo.Num_TheirVisiblePlayers(), 0);
    const TVector<float> p = Representative("(arc (pt 0 0) 2 4 0 360)");
    // The winner is the candidate at 180 degrees on the end radius 4.
    EXPECT_FLOAT_EQ(p.x, -4.0f);
    // The sine of 180 degrees in single precision.
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
}

TEST(ContextRegions, ArcAvoidsTheOpponentAndATieKeepsTheEarlierCandidate)
{
    Scenario sc;
    sc.Ball({{-15, 0}});
    // Where the best candidate would stand.
    sc.Player(14, {{-3.5f, 0}});
    wm::FieldInfo.SetArounds();
    ASSERT_EQ(wm::FieldInfo.Num_TheirVisiblePlayers(), 1);
    // The offside line is the ball's x or 0: candidates beyond it stand on
    // it. The candidates at 90 and 270 degrees on the end radius then mirror
    // each other about the x axis and score best alike; 90 comes first.
    ASSERT_FLOAT_EQ(wm::FieldInfo.GetOffsideLine(), 0.0f);
    // The opponent at (-3.5, 0) stands beside the best candidate (-4, 0).
    EXPECT_POINT(Representative("(arc (pt 0.5 0) 2 4 0 360)"), 0.0f, 4.0f);
    // With the opponent a little above the axis the lower one wins.
    sc.NextCycle();
    sc.Player(14, {{-3.5f, 0.5f}});
    wm::FieldInfo.SetArounds();
    // With the opponent at y 0.5, the lower candidate (0, -4) lies farther from it.
    EXPECT_POINT(Representative("(arc (pt 0.5 0) 2 4 0 360)"), 0.0f, -4.0f);
}

TEST(ContextRegions, ArcWithoutAnEndRadiusGivesItsCentre)
{
    Scenario sc;
    sc.Ball({{-15, 0}});
    // An end radius of 0 or below leaves no candidates, and the centre is returned.
    EXPECT_POINT(Representative("(arc (pt 3 4) 0 0 0 360)"), 3.0f, 4.0f);
    EXPECT_POINT(Representative("(arc (pt 3 4) 0 -2 0 90)"), 3.0f, 4.0f);
}

// ---- parts missing in hand-built trees ------------------------------------------

TEST(ContextRegions, MissingPartsGiveTheNeutralResult)
{
    Scenario sc;
    using namespace ruda::clang;
    // Regions own their parts through unique_ptr; nullptr leaves a part missing.
    const RegRec rec(nullptr, std::make_unique<PointSimple>(1, 1));
    const RegTri tri(std::make_unique<PointSimple>(0, 0), nullptr,
                     std::make_unique<PointSimple>(0, 1));
    const RegQuad quad(std::make_unique<PointSimple>(0, 0), std::make_unique<PointSimple>(1, 0),
                       nullptr, std::make_unique<PointSimple>(0, 1));
    const RegArc arc(nullptr, 0, 5, 0, 360);
    const RegPoint point(nullptr);
    const RegLine line(std::make_unique<PointSimple>(0, 0), nullptr, 1);
    const Region* regions[] = {&rec, &tri, &quad, &arc, &point, &line};
    for (const Region* r : regions) {
        EXPECT_FALSE(clientregion.isPointIn(*r, TVector<float>(0, 0)));
        // Every region with a missing part is empty and has the origin as its point.
        EXPECT_POINT(clientregion.GetPoint(*r), 0.0f, 0.0f);
    }
    const PointRel rel(1, 1, nullptr);
    const PointArith arith(std::make_unique<PointSimple>(1, 1), nullptr,
                           ruda::util::ArithOp::plus());
    // The y part is missing, so the whole point is (0, 0), not (2, 0).
    const PointPointf pf(std::make_unique<PointfOrigin>(2), nullptr);
    const Point* points[] = {&rel, &arith, &pf};
    for (const Point* p : points)
        EXPECT_POINT(clientpoint.getPoint(*p), 0.0f, 0.0f);
}

}  // namespace
