/*
 * Tests how the world model turns player ids into Player objects, which side an id counts for, how
 * InitializeObjs fills the teams, the ball and the pitch, how ChangeType sets the kick areas, and
 * how a repeated sense body shifts stored time stamps. Each test builds a Scenario from a time, a
 * side letter and an own number. The tests share global state through wm, Agent and ClientParam,
 * so a test that changes a flag clears it before it ends.
 */
#include "worldmodel/worldmodel.h"

#include <gtest/gtest.h>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"

using testsupport::Scenario;

TEST(PlayerIds, ResolveWithOwnNumberThree)
{
    Scenario sc(100, 'l', 3);
    // Unknown returns the id it gives the new entry; the first unknown team-mate gets 23, the
    // first id after the 22 uniform numbers.
    const int mate = sc.Unknown(wm::UnknownMyPlayerList, {{10, 0}});
    ASSERT_EQ(mate, 23);
    // The fields are references, so each check compares addresses: a lookup passes only if it
    // returns the very object, not an equal one.
    struct Case {
        Player& got;
        Player& expected;
        const char* what;
    } cases[] = {
        {wm::GetPlayer(3), wm::Self, "own number"},
        {wm::MyPlayer(3), wm::Self, "own number, own side"},
        {wm::GetPlayer(4), wm::MyTeam[3], "team-mate"},
        {wm::TheirPlayer(3), wm::TheirTeam[2], "opponent of the own number"},
        {wm::GetPlayer(14), wm::TheirTeam[2], "opponent id"},
        {wm::MyPlayer(15), wm::NULLPLAYER, "opponent from the own side"},
        {wm::TheirPlayer(4), wm::TheirTeam[3], "number from their side"},
        {wm::TheirPlayer(15), wm::TheirTeam[3], "id from their side"},
        {wm::GetPlayer(23), wm::UnknownMyPlayerList.GetPlayer(0), "unknown team-mate"},
        {wm::GetPlayer(34), wm::UnknownMyPlayerList.GetPlayer(0), "its alias"},
        {wm::GetPlayer(24), wm::NULLPLAYER, "slot not in use"},
        {wm::GetPlayer(78), wm::NULLPLAYER, "beyond the ids"},
        {wm::GetPlayer('l', 3), wm::Self, "own side letter"},
        {wm::GetPlayer('r', 3), wm::TheirTeam[2], "their side letter"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&c.got, &c.expected) << c.what;
    // NULLPLAYER is a real object too, so this shows that id 23 resolves to a slot in use and not
    // to the fallback.
    EXPECT_NE(&wm::GetPlayer(23), &wm::NULLPLAYER);
}

TEST(PlayerIds, OnlyIdsBelowOneAreLogged)
{
    Scenario sc(100, 'l', 3);
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    // Ids past the valid range fall back to NULLPLAYER without a log line; only ids of zero or
    // below are logged, with the id at the end of the text (0, then -5).
    EXPECT_EQ(&wm::GetPlayer(78), &wm::NULLPLAYER);
    EXPECT_EQ(&wm::GetPlayer(1000), &wm::NULLPLAYER);
    EXPECT_EQ(log.Count("why no <= 0"), 0);
    EXPECT_EQ(&wm::GetPlayer(0), &wm::NULLPLAYER);
    EXPECT_EQ(log.Count("why no <= 0 1 0"), 1);
    EXPECT_EQ(&wm::GetPlayer(-5), &wm::NULLPLAYER);
    EXPECT_EQ(log.Count("why no <= 0 1 -5"), 1);
}

TEST(PlayerIds, OwnNumberCountsOnlyOnceKnown)
{
    Scenario sc(100, 'l', 3);
    // With the own number unknown, id 3 is an ordinary team-mate slot rather than Self, and -1
    // matches nothing.
    Agent::MyNumber = -1;
    EXPECT_EQ(&wm::GetPlayer(3), &wm::MyTeam[2]);
    EXPECT_EQ(&wm::GetPlayer(-1), &wm::NULLPLAYER);
}

TEST(PlayerIds, SideTestsCountListSlotsInUse)
{
    Scenario sc(100, 'l', 3);
    // With the lists still empty, ids 34 and 67 belong to neither side, so the side tests look at
    // list slots in use and not at id ranges alone.
    EXPECT_FALSE(Player::IsMyPlayer(34));
    EXPECT_FALSE(Player::IsTheirPlayer(67));
    sc.Unknown(wm::UnknownMyPlayerList, {{10, 0}});
    sc.Unknown(wm::TeamlessPlayerList, {{12, 0}});
    sc.Unknown(wm::UnknownTheirPlayerList, {{14, 0}});
    struct Case {
        int id;
        bool mine;
        bool theirs;
    } cases[] = {
        {1, true, false},   {11, true, false},  {12, false, true},  {22, false, true},
        {23, true, false},  {34, true, false},  {24, false, false}, {45, false, true},
        {56, false, true},  {46, false, false}, {67, false, true},  {68, false, false},
        {78, false, false}, {0, false, false},  {-3, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Player::IsMyPlayer(c.id), c.mine) << c.id;
        EXPECT_EQ(Player::IsTheirPlayer(c.id), c.theirs) << c.id;
    }
    // Uniform numbers end at 22 and valid ids at 77.
    EXPECT_TRUE(Player::IsUniformNo(22));
    EXPECT_FALSE(Player::IsUniformNo(23));
    EXPECT_TRUE(Player::IsValidNo(77));
    EXPECT_FALSE(Player::IsValidNo(78));
}

TEST(InitializeObjs, RightSideWithARoleMap)
{
    Scenario sc(100, 'r', 2);
    // After "2_1_3", MyTeam[0] takes role 2, MyTeam[1] role 1 and MyTeam[2] role 3, while slot 4
    // keeps role 4.
    wm::InitRolemap("2_1_3");
    ClientParam::Number = wm::rolemap.Getinside(2);
    wm::InitializeObjs();
    for (int i = 0; i < wm::kTeamSize; ++i) {
        EXPECT_EQ(wm::MyTeam[i].id, i + 1);
        EXPECT_EQ(wm::MyTeam[i].side, PS_MySide);
        // On the right side the ids stay relative to the own team: 1 to 11 are ours and 12 to 22
        // theirs.
        EXPECT_EQ(wm::TheirTeam[i].id, i + 12);
        EXPECT_EQ(wm::TheirTeam[i].side, PS_TheirSide);
        EXPECT_EQ(wm::TheirTeam[i].objtype, OBJ_Player);
        EXPECT_FLOAT_EQ(wm::MyTeam[i].min_valid_conf, 0.7f);
    }
    EXPECT_EQ(wm::MyTeam[0].role_number, 2);
    EXPECT_EQ(wm::MyTeam[1].role_number, 1);
    EXPECT_EQ(wm::MyTeam[2].role_number, 3);
    EXPECT_EQ(wm::MyTeam[3].role_number, 4);
    EXPECT_EQ(wm::MyTeam[0].role_name, " ");
    EXPECT_FLOAT_EQ(wm::MyTeam[0].attackness, FieldParam::Getattackness(2));
    EXPECT_EQ(wm::Self.id, 2);
    EXPECT_EQ(wm::Self.role_number, 1);
    EXPECT_TRUE(wm::UnknownMyPlayerList.IsMyside());
    EXPECT_TRUE(wm::UnknownTheirPlayerList.IsOppside());
    EXPECT_TRUE(wm::TeamlessPlayerList.IsUnknownside());
    const ServerParam& sp = ServerParam::instance();
    EXPECT_FLOAT_EQ(wm::ball.min_valid_conf, 0.77f);
    EXPECT_FLOAT_EQ(wm::ball.decay, static_cast<float>(sp.bdecay));
    EXPECT_FLOAT_EQ(wm::ball.speed_max, static_cast<float>(sp.bspeed_max));
    EXPECT_EQ(wm::ball.objtype, OBJ_Ball);
    EXPECT_FLOAT_EQ(wm::PitchInfo.markers[0].pos.x, 52.5f);
}

TEST(InitializeObjs, SelfRoleValuesOnlyForTheElevenRoles)
{
    Scenario sc(100, 'l', 3);
    EXPECT_FLOAT_EQ(wm::Self.Role::attackness, FieldParam::Getattackness(3));
    // Role 14 lies outside the eleven roles, so the role values stay at -1 instead of the field
    // parameters.
    Scenario::ResetWorld('l', 3, false, 14);
    EXPECT_EQ(wm::Self.role_number, 14);
    EXPECT_FLOAT_EQ(wm::Self.Role::attackness, -1.0f);
    EXPECT_FLOAT_EQ(wm::Self.Role::creativeness, -1.0f);
}

TEST(InitializeObjs, ChangeTypeSetsTheKickAreas)
{
    Scenario sc;
    // For player type 0 the client kick areas are set to 0.7, 1.0, 0.805 and 0.4, and the speed
    // and decay copy the type's own values.
    wm::Self.ChangeType(0);
    EXPECT_NEAR(ClientParam::desired_kickarea, 0.7f, 1e-6);
    EXPECT_NEAR(ClientParam::reliable_kickarea, 1.0f, 1e-6);
    EXPECT_NEAR(ClientParam::turnball_radius, 0.805f, 1e-6);
    EXPECT_NEAR(ClientParam::turnball_radius_threshold, 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(wm::Self.speed_max, wm::Self.player_speed_max);
    EXPECT_FLOAT_EQ(wm::Self.decay, wm::Self.player_decay);
}

TEST(TimeShift, RepeatedSenseBodyTimeShiftsEveryStampOnce)
{
    Scenario sc(100);
    sc.Player(5, {{10, 0}});
    const int unknown = sc.Unknown(wm::UnknownTheirPlayerList, {{20, 0}});
    wm::PitchInfo.markers[10].set_polar(5.0f, 30.0f, 100);
    wm::TheirTeam[3].set_polar(10.0f, 12.0f, 100);
    wm::MyTeam[4].FullSee(TVector<float>(10, 0), TVector<float>(0, 0), 100);

    // Two sense bodies arrive for the same cycle 100, yet every stored stamp moves back only once,
    // from 100 to 98, and CurrentTime stays 100.
    wm::situation.UpdateTime(false, 100);
    wm::situation.UpdateTime(true, 100);
    wm::situation.UpdateTime(true, 100);
    EXPECT_EQ(wm::situation.CurrentTime, 100);

    const Player& mate = wm::MyTeam[4];
    // The time shift reaches every kind of record: team-mate history, last-seen times of unknown
    // players, marker sightings, the own position and pending sightings.
    EXPECT_TRUE(mate.pos_history.IsDataKnown(98));
    EXPECT_FLOAT_EQ(mate.pos_history.Data(98).x, 10.0f);
    EXPECT_EQ(mate.last_seen_time, 98);
    EXPECT_EQ(wm::GetPlayer(unknown).last_seen_time, 98);
    EXPECT_TRUE(wm::PitchInfo.markers[10].IsSeen(98));
    EXPECT_EQ(wm::PitchInfo.markers[10].seen_time(), 98);
    EXPECT_TRUE(wm::Self.pos_history.IsDataKnown(98));
    EXPECT_FALSE(wm::Self.pos_history.IsDataKnown(100));
    ASSERT_EQ(wm::TheirTeam[3].pending_sights.Num_datas(), 1);
    EXPECT_EQ(wm::TheirTeam[3].pending_sights.Data(0), 98);
    // The fullstate values stay where the server put them.
    EXPECT_TRUE(mate.fs_pos.IsDataKnown(100));
    // Cleared so that the clock state set during this test does not carry into later tests.
    wm::situation.ClockStopped = false;
}
