/*
 * Tests the world model's Field on scenes built with Scenario: the sorted player tables that
 * SetArounds fills, the offside line and its per-cycle cache, the zones each play mode bars,
 * counts of players in circles and cones, blocking, the direction-danger sectors, and the
 * sensitivity nets loaded from files. Each test builds a fresh Scenario, places me, the ball and
 * players, and queries through field(). Player numbers 1 to 11 are team-mates (MyTeam[n-1]) and 12
 * to 22 are opponents (TheirTeam[n-12]). SetArounds must run before the tables are read.
 */
#include "worldmodel/field.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;

// Every test reaches the field through the world model's single instance.
Field& field()
{
    return wm::FieldInfo;
}

// ---- tables ----------------------------------------------------------------

TEST(FieldTables, SortedByBallByMeAndByDepth)
{
    // Me at the origin and the ball at (10, 0); team-mates 5 and 6, and opponents 14, 15 and 16,
    // spread in front of and behind me.
    Scenario sc;
    sc.Me({{0, 0}});
    sc.Ball({{10, 0}});
    sc.Player(5, {{12, 0}});
    sc.Player(6, {{-5, 0}});
    sc.Player(14, {{30, 0}});
    sc.Player(15, {{9, 0}});
    sc.Player(16, {{-20, 0}});
    field().SetArounds();

    ASSERT_EQ(field().Num_MyVisiblePlayers(), 2);
    ASSERT_EQ(field().Num_TheirVisiblePlayers(), 3);
    EXPECT_EQ(field().Num_VisiblePlayers(), 5);
    // Distances to the ball: 15 is 1 m, 5 is 2 m, 6 is 15 m, 14 is 20 m and 16 is 30 m, which
    // gives the mixed order in both[]; 6 is nearest me among team-mates, and 15 among opponents.
    EXPECT_EQ(field().MyPlayer_Close2Ball(0).id, 5);
    EXPECT_EQ(field().MyPlayer_Close2Me(0).id, 6);
    EXPECT_EQ(field().TheirPlayer_Close2Ball(0).id, 15);
    EXPECT_EQ(field().TheirPlayer_Close2Me(0).id, 15);
    EXPECT_EQ(field().TheirPlayer_InFront(0).id, 14);
    EXPECT_EQ(field().TheirPlayer_InBehind(0).id, 16);
    const int both[] = {15, 5, 6, 14, 16};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(field().GetPlayer_Close2Ball(i).id, both[i]) << i;
    // The nearest to the ball was reported to it.
    EXPECT_EQ(wm::ball.closestplayer(sc.Now()), 15);
}

TEST(FieldTables, ReadsBeyondTheCountGiveNullPlayer)
{
    Scenario sc;
    sc.Player(5, {{12, 0}});
    field().SetArounds();
    // Indices past the count, or negative ones, return the shared NULLPLAYER by address, and
    // unused table entries hold -1.
    EXPECT_EQ(&field().MyPlayer_Close2Ball(1), &wm::NULLPLAYER);
    EXPECT_EQ(&field().MyPlayer_Close2Ball(-1), &wm::NULLPLAYER);
    EXPECT_EQ(&field().TheirPlayer_InFront(0), &wm::NULLPLAYER);
    EXPECT_EQ(&field().GetPlayer_Close2Ball(1), &wm::NULLPLAYER);
    EXPECT_EQ(field().my_close2ball[1], -1);
    EXPECT_EQ(&field().MyPlayer_CtrlOfBall(0), &wm::NULLPLAYER);
    // An index past the opponents gives -1 as a number, not a player.
    EXPECT_EQ(field().TheirPlayerNum_CtrlOfBall(30), -1);
}

TEST(FieldTables, EqualDistancePutsTheOpponentFirst)
{
    Scenario sc;
    sc.Ball({{0, 0}});
    sc.Player(5, {{10, 0}});
    sc.Player(14, {{-10, 0}});
    field().SetArounds();
    // Both players are 10 m from the ball, and opponent 14 is listed before team-mate 5.
    EXPECT_EQ(field().close2ball[0], 14);
    EXPECT_EQ(field().close2ball[1], 5);
}

TEST(FieldTables, SixteenListedPerSide)
{
    Scenario sc;
    // Eleven opponents and six unknown ones make seventeen candidates for sixteen places; the last
    // unknown one, held as 50, is expected to be left out.
    for (int n = 1; n <= 11; ++n)
        sc.Player(n + 11, {{static_cast<float>(n), 10}});
    int last = 0;
    for (int k = 0; k < 6; ++k)
        last = sc.Unknown(wm::UnknownTheirPlayerList, {{static_cast<float>(-k - 1), -10}});
    ASSERT_EQ(last, 50);  // six unknown opponents are held
    field().SetArounds();
    EXPECT_EQ(field().Num_TheirVisiblePlayers(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(field().their_list[i], 50) << i;
}

TEST(FieldTables, OpponentOneStandsInForAnUnknownGoalie)
{
    Scenario sc;
    field().SetArounds();
    // With no opponent placed, opponent 1 is put at (40, 0).
    EXPECT_EQ(wm::TheirTeam[0].pos, TVector<float>(40, 0));
}

// ---- offside -----------------------------------------------------------------

TEST(OffsideLine, WithoutOpponents)
{
    struct Row {
        float ball_x;
        int game_state;
        float line;
    };
    // Each row gives the ball's x, the game state and the expected line; with no opponents, the
    // line is the ball's x at 10 in state 1, but 0 for a ball at -5 or in state 2.
    const Row rows[] = {{10, 1, 10}, {-5, 1, 0}, {10, 2, 0}};
    for (const Row& row : rows) {
        Scenario sc;
        sc.Ball({{row.ball_x, 0}});
        wm::situation.GameState = row.game_state;
        wm::situation.BallFree = false;
        EXPECT_FLOAT_EQ(field().GetOffsideLine(), row.line) << row.ball_x;
    }
}

TEST(OffsideLine, TheGoalieNeverSetsIt)
{
    {
        Scenario sc;
        sc.Ball({{0, 0}});
        // Opponent 1 at 30 is deeper than opponent 2 at 20, yet the line is 20 and opponent 2 is
        // the last defender, because opponent 1 counts as the goalie.
        sc.Player(12, {{30, 0}});  // opponent 1 stands for the unknown goalie
        sc.Player(13, {{20, 0}});
        EXPECT_FLOAT_EQ(field().GetOffsideLine(), 20.0f);
        EXPECT_EQ(field().LastDefender(), 2);
    }
    {
        Scenario sc;
        sc.Ball({{0, 0}});
        // Setting their_goalie to 5 makes player 16 the goalie, so opponent 1 at 30 now sets the
        // line.
        field().their_goalie = 5;
        sc.Player(16, {{40, 0}});
        sc.Player(12, {{30, 0}});
        EXPECT_FLOAT_EQ(field().GetOffsideLine(), 30.0f);
        EXPECT_EQ(field().LastDefender(), 1);
    }
}

TEST(OffsideLine, CachedPerCycleAndOwnOffside)
{
    Scenario sc;
    sc.Me({{19.5f, 0}});
    sc.Ball({{0, 0}});
    sc.Player(13, {{20, 0}});
    EXPECT_FLOAT_EQ(field().GetOffsideLine(), 20.0f);
    // A defender moved after the first call leaves the line unchanged within the same cycle,
    // because the value is cached per cycle.
    wm::TheirTeam[1].pos = TVector<float>(25, 0);
    EXPECT_FLOAT_EQ(field().GetOffsideLine(), 20.0f);
    EXPECT_TRUE(field().IsOffside());  // 19.5 > 20 - 1
    EXPECT_TRUE(field().Maybeoffside());
}

TEST(OffsideLine, GuessBehindMe)
{
    Scenario sc;
    sc.Me({{20, 0}});
    sc.Ball({{0, 0}});
    PlayerState near({21, 0});
    near.active_radius = 2.0f;
    sc.Player(13, near);
    field().SetArounds();
    EXPECT_EQ(field().GuessOffside(), 13);
    sc.Me({{-1, 0}});
    EXPECT_EQ(field().GuessOffside(), -1);
}

// ---- zones ------------------------------------------------------------------

TEST(InvalidZone, ByPlayMode)
{
    struct Row {
        int mode;
        TVector<float> p;
        bool barred;
    };
    // Each row gives the play mode, a point and whether it is barred; pairs such as 9.15 against
    // 9.149 and 0 against 0.01 pin the exact edges.
    const Row rows[] = {
        {5, {9.15f, 0}, false}, {5, {9.149f, 0}, true},     {7, {0, 9.0f}, true},
        {11, {0, 9.2f}, false}, {2, {0, 5}, false},         {2, {0.01f, 5}, true},
        {3, {-10, 0}, false},   {3, {-1, 0}, true},         {3, {0.01f, 30}, true},
        {9, {40, 0}, true},     {9, {52.5f, 20.16f}, true}, {9, {35, 0}, false},
        {9, {40, 21}, false},   {16, {-1.5f, 20}, false},   {16, {-0.5f, 20}, true},
        {17, {0, 0}, false},
    };
    for (const Row& row : rows) {
        Scenario sc;
        sc.Ball({{0, 0}});
        sc.PlayMode(row.mode);
        EXPECT_EQ(field().IsInvalidZone(row.p), row.barred)
            << "mode " << row.mode << " at (" << row.p.x << ", " << row.p.y << ")";
    }
}

// ---- counts and blocking ---------------------------------------------------------

TEST(FieldCounts, CirclesAndCones)
{
    // Opponents at 3, 5 and 8 m from me; team-mates 5, 6 and 7 around (10, 0), with 7 marked as
    // goalie so that the count without the goalie falls from 3 to 2.
    Scenario sc;
    sc.Me({{0, 0}});
    sc.Player(14, {{3, 0}});
    sc.Player(15, {{0, 5}});
    sc.Player(16, {{-8, 0}});
    sc.Player(5, {{10, 1}});
    sc.Player(6, {{10, -1}});
    sc.Player(7, {{12, 0}});
    wm::MyTeam[6].is_goalie = true;
    field().SetArounds();
    // The circle includes its edge: the opponent at exactly 5 m counts, while at 4.9 m only the
    // one at 3 m does.
    EXPECT_EQ(field().NumOpponentsWithin(5.0f), 2);
    EXPECT_EQ(field().NumOpponentsWithin(4.9f), 1);
    EXPECT_EQ(field().NumOpponentsInCone(90.0f, 10.0f, 20.0f), 1);
    EXPECT_EQ(field().NumOpponentsWithin(5.0f, TVector<float>(0, 0)), 1);
    EXPECT_EQ(field().NumTeammatesWithin(2.5f, TVector<float>(10, 0)), 3);
    EXPECT_EQ(field().NumTeammatesInCone(TVector<float>(0, 0), 0.0f, 20.0f, 20.0f), 3);
    EXPECT_EQ(field().NumNoneGoalieTeammatesInCone(TVector<float>(0, 0), 0.0f, 20.0f, 20.0f), 2);
    EXPECT_EQ(field().NumOpponentsInCone(TVector<float>(0, 0), 180.0f, 9.0f, 10.0f), 1);
}

TEST(FieldCounts, Blocking)
{
    Scenario sc;
    sc.Player(14, {{-40, 0}});
    sc.Player(5, {{-42, 0.5f}});
    field().SetArounds();
    // Team-mate 5 at x -42, nearer -52.5 than opponent 14, blocks it; moved to -38, it no longer
    // does.
    EXPECT_TRUE(field().IsBlocked(14));
    sc.Player(5, {{-38, 0}});
    field().SetArounds();
    EXPECT_FALSE(field().IsBlocked(14));

    sc.Player(6, {{40, 0}});
    sc.Player(7, {{42, 0}});
    field().SetArounds();
    // Team-mate 7 at 42 blocks 6 at 40 until 7 is marked as goalie; player 80 is out of range and
    // gives false.
    EXPECT_TRUE(field().IsBlocked(6));
    wm::MyTeam[6].is_goalie = true;
    EXPECT_FALSE(field().IsBlocked(6));
    EXPECT_FALSE(field().IsBlocked(9));  // not valid
    EXPECT_FALSE(field().IsBlocked(80));
}

// ---- directions ----------------------------------------------------------------

TEST(DirectionDanger, SectorsWrapAndClamp)
{
    Scenario sc;
    DirectionDanger& d = field();
    // Sectors are 7.5° wide, 48 in all: 7.5° is sector 1, -7.5° is sector 47, and 360° wraps to 0.
    d.dir_danger[47] = 3.0f;
    d.dir_danger[0] = 2.0f;
    d.dir_danger[1] = 5.0f;
    d.dir_danger[20] = 9.0f;
    // The second argument is a half-width taken as the largest danger: 2 ± 5 spans sectors 47 and
    // 0 and gives 3; ±180 reaches sector 20 and gives 9, as does 400 clamped; around 180° all
    // sectors are 0.
    EXPECT_FLOAT_EQ(d.DirDanger(2.0f, 5.0f), 3.0f);
    EXPECT_FLOAT_EQ(d.DirDanger(0.0f, 180.0f), 9.0f);
    EXPECT_FLOAT_EQ(d.DirDanger(0.0f, 400.0f), 9.0f);
    EXPECT_FLOAT_EQ(d.DirDanger(180.0f, 1.0f), 0.0f);
    // A direction a hair below 0 may round into either neighbouring sector.
    const int tiny = DirectionDanger::Sector(-1e-6f);
    EXPECT_TRUE(tiny == 47 || tiny == 0) << tiny;
    EXPECT_EQ(DirectionDanger::Sector(360.0f), 0);
    EXPECT_EQ(DirectionDanger::Sector(7.5f), 1);
    EXPECT_EQ(DirectionDanger::Sector(-7.5f), 47);
}

TEST(DirectionDanger, FirstLeastConfidentSector)
{
    Scenario sc;
    DirectionDanger& d = field();
    for (float& c : d.dir_conf)
        c = 0.9f;
    // Two sectors tie at the lowest confidence, and the lower-numbered one, 5, gives 5 × 7.5 =
    // 37.5°.
    d.dir_conf[9] = 0.2f;
    d.dir_conf[5] = 0.2f;
    d.Update_dirconf();
    EXPECT_FLOAT_EQ(d.conf_direction, 5 * 7.5f);
    for (float& c : d.dir_conf)
        c = 1.0f;
    // With every sector equal, sector 0 is taken.
    d.Update_dirconf();
    EXPECT_FLOAT_EQ(d.conf_direction, 0.0f);
}

TEST(DirectionDanger, UnseenOpponentsNearMe)
{
    Scenario sc;
    sc.Me({{0, 0}});
    sc.Player(14, {{10, 0}});
    sc.Player(15, {{-50, 0}});
    // Both opponents have a valid object but a position confidence of 0.5; only the one 10 m ahead
    // goes into unseen_opponents, which raises the danger straight ahead and leaves 90° at 0.
    wm::TheirTeam[2].pos_conf = 0.5f;  // still a valid object, position not valid
    wm::TheirTeam[3].pos_conf = 0.5f;
    field().Update_dirdanger(sc.Now());
    ASSERT_EQ(field().unseen_opponents.Num_datas(), 1);
    EXPECT_EQ(field().unseen_opponents.Data(0), &wm::TheirTeam[2]);
    EXPECT_GT(field().DirDanger(0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(field().DirDanger(90.0f, 10.0f), 0.0f);
}

// ---- nets ----------------------------------------------------------------

class SensitivityNets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same net text is loaded into both nets, and both must load before any test body
        // runs.
        const std::string net = testsupport::LinearNetText({{1.0, 0.0}});
        ASSERT_TRUE(field().RestoreOffensiveNet(dir.write("off", net).c_str()));
        ASSERT_TRUE(field().RestoreDefensiveNet(dir.write("def", net).c_str()));
    }

    Scenario sc;
    testsupport::TempDir dir;
};

TEST_F(SensitivityNets, Offensive)
{
    EXPECT_NEAR(field().GetOffensiveSensitivity({50, 0}), 0.965562f, 1e-6f);
    EXPECT_FLOAT_EQ(field().GetOffensiveSensitivity({50, 0}),
                    field().GetOffensiveSensitivity({44, 0}));
    EXPECT_FLOAT_EQ(field().GetOffensiveSensitivity({50, 15}),
                    field().GetOffensiveSensitivity({47, 15}));
    // At y 21 the expected value is worked out as 0.5 + 0.5 × 1.111 × 50 / 52.5.
    EXPECT_FLOAT_EQ(field().GetOffensiveSensitivity({50, 21}),
                    static_cast<float>(0.5 + 0.5 * 1.111 * (50.0f / 52.5f)));
}

TEST_F(SensitivityNets, Defensive)
{
    EXPECT_FLOAT_EQ(field().GetDefensiveSensitivity({52.5f, 0}), 1.125f);
    EXPECT_FLOAT_EQ(field().GetDefensiveSensitivity({0, 30}), -0.125f);
}

TEST_F(SensitivityNets, OnlyTheirShapeIsAccepted)
{
    const std::string formation = testsupport::PassThroughNetText(4, 2);
    EXPECT_FALSE(field().RestoreOffensiveNet(dir.write("four", formation).c_str()));
    // A four-input net and a missing file are both refused.
    EXPECT_FALSE(field().RestoreDefensiveNet(dir.file("missing").c_str()));
    // The nets loaded before stay.
    EXPECT_FLOAT_EQ(field().GetDefensiveSensitivity({52.5f, 0}), 1.125f);
}

TEST(SensitivityNet, UnloadedGivesZeroAndSaysSoOnce)
{
    Scenario sc;
    DecisionLog log(DecisionLog::Channels::All);
    // With no net loaded, the answers are fixed at 0.5 offensive and -0.125 defensive, and each
    // warning is logged once however often the net is asked.
    EXPECT_FLOAT_EQ(field().GetOffensiveSensitivity({10, 0}), 0.5f);
    EXPECT_FLOAT_EQ(field().GetOffensiveSensitivity({20, 0}), 0.5f);
    EXPECT_FLOAT_EQ(field().GetDefensiveSensitivity({20, 0}), -0.125f);
    int off = 0;
    int def = 0;
    for (const std::string& line : log.Lines()) {
        off += line.find("offensive sensitivity net not loaded") != std::string::npos;
        def += line.find("defensive sensitivity net not loaded") != std::string::npos;
    }
    EXPECT_EQ(off, 1);
    EXPECT_EQ(def, 1);
    EXPECT_EQ(field().net_output[0], 0.0);
}

TEST(FieldInitialize, ShootableAreaAndGoalies)
{
    // With true as the last argument, the field records me, number 4, as my_goalie; with false,
    // my_goalie is 1.
    Scenario sc(100, 'l', 4, true);
    EXPECT_EQ(field().my_goalie, 4);
    EXPECT_FALSE(field().IsValidtheirgoalie());
    EXPECT_TRUE(field().WithInShootableArea({17.5f, -34}));
    EXPECT_FALSE(field().WithInShootableArea({17.4f, 0}));
    Scenario field_player(100, 'l', 4, false);
    EXPECT_EQ(field().my_goalie, 1);
}

}  // namespace
