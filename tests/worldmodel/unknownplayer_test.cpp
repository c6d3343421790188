/*
 * Tests the lists of players seen without a number: the ids they get through wm::GetPlayer, the
 * limit of 11 members, what update keeps or clears, and the log line. The opponent list maps slot
 * i to id 45 + i, and the first member of the own list is id 23. Unused slots and cleared ids
 * resolve to wm::NULLPLAYER. Members come in through Scenario::Unknown or EnList. update(cycle)
 * drops members by confidence, by the view cone, when they are near an updated numbered player, or
 * when the clock is stopped.
 */
#include "worldmodel/unknownplayer.h"

#include <gtest/gtest.h>

#include "foundation/clientparam.h"
#include "serverlink/parsevisual.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::PlayerState;
using testsupport::Scenario;

TEST(UnknownPlayers, TwelfthSightingIsDropped)
{
    Scenario sc(100);
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    for (int i = 0; i < 11; ++i) {
        const int id = sc.Unknown(wm::UnknownTheirPlayerList, {{5.0f + i, 10.0f}});
        EXPECT_EQ(id, 45 + i);
        EXPECT_EQ(&wm::GetPlayer(id), &wm::UnknownTheirPlayerList.GetPlayer(i));
    }
    EXPECT_FALSE(log.Contains("num_unk_players reach limts"));
    // The twelfth sighting gets id 0 and logs the limit; the count stays at 11.
    EXPECT_EQ(sc.Unknown(wm::UnknownTheirPlayerList, {{30, 10}}), 0);
    EXPECT_TRUE(log.Contains("num_unk_players reach limts"));
    EXPECT_EQ(wm::UnknownTheirPlayerList.NumUnknownPlayers(), 11);
}

TEST(UnknownPlayers, SightingIsFoldedWhenListed)
{
    Scenario sc(100);
    sc.Me({{-10, 5}, {}, 90});
    VisualUnkPlayer u;
    u.set_polar(10.0f, 0.0f, 100);
    u.update();
    // Distance 10 at angle 0, relative to a facing of 90 from (-10, 5), gives (-10, 15).
    EXPECT_NEAR(u.pos.x, -10.0f, 1e-4);
    EXPECT_NEAR(u.pos.y, 15.0f, 1e-4);
    wm::UnknownMyPlayerList.EnList(u);
    const Player& p = wm::GetPlayer(23);
    EXPECT_NEAR(p.Pos(100).y, 15.0f, 1e-4);
    EXPECT_EQ(p.side, PS_MySide);
    // A member of the own list takes my side but keeps id -1.
    EXPECT_EQ(p.id, -1);
}

TEST(UnknownPlayers, UnusedSlotsNameNobody)
{
    Scenario sc(100);
    UnknownPlayerList& list = wm::UnknownTheirPlayerList;
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(&list.GetPlayer(i), &wm::NULLPLAYER);
    sc.Unknown(list, {{10, 0}});
    sc.Unknown(list, {{12, 0}});
    list.update_end();
    // Only slots 0 and 1 are filled, so index 2 and the negative index are both invalid.
    EXPECT_TRUE(list.IsIdxValid(1));
    EXPECT_FALSE(list.IsIdxValid(2));
    EXPECT_FALSE(list.IsIdxValid(-1));
    for (int i = 2; i < 11; ++i)
        EXPECT_EQ(&list.GetPlayer(i), &wm::NULLPLAYER) << i;
    EXPECT_EQ(&wm::GetPlayer(47), &wm::NULLPLAYER);

    list.clear();
    // Nothing points at the deleted players.
    EXPECT_EQ(&wm::GetPlayer(45), &wm::NULLPLAYER);
    EXPECT_EQ(&wm::GetPlayer(56), &wm::NULLPLAYER);
    // A cleared id reads NULLPLAYER's fields, so its x is 0.
    EXPECT_FLOAT_EQ(wm::GetPlayer(45).pos.x, 0.0f);
    EXPECT_EQ(list.NumUnknownPlayers(), 0);
    EXPECT_EQ(list.NumPlayers(), 0);
}

namespace {

// Whether a list member survives the list's update, given the scene.
struct ClearCase {
    const char* what;
    UnknownPlayerList* list;
    PlayerState member;
    bool see;
    bool kept;
};

// A member last seen at 90; conf is its position confidence and updated marks it as seen.
PlayerState Member(TVector<float> pos, float conf, bool updated)
{
    PlayerState s;
    s.pos = pos;
    s.pos_conf = conf;
    s.seen = updated;
    s.last_seen = 90;
    return s;
}

}  // namespace

TEST(UnknownPlayers, WhenAMemberIsCleared)
{
    const ClearCase cases[] = {
        {"updated at confidence 0.1", &wm::UnknownTheirPlayerList, Member({10, 10}, 0.1f, true),
         true, true},
        {"confidence below 0.8", &wm::UnknownTheirPlayerList, Member({-20, -20}, 0.79f, false),
         true, false},
        {"no see since the update", &wm::UnknownTheirPlayerList, Member({30, 0}, 0.9f, false),
         false, true},
        {"unseen in the cone at 30 m", &wm::UnknownTheirPlayerList, Member({30, 0}, 0.9f, false),
         true, false},
        {"unseen in the cone at 45 m", &wm::UnknownTheirPlayerList, Member({45, 0}, 0.9f, false),
         true, true},
        {"teamless in the cone at 45 m", &wm::TeamlessPlayerList, Member({45, 0}, 0.9f, false),
         true, false},
        {"behind me", &wm::UnknownMyPlayerList, Member({-20, -20}, 0.9f, false), true, true},
    };
    for (const ClearCase& c : cases) {
        Scenario sc(100);
        // An updated member stays even at confidence 0.1, and one below 0.8 is cleared. With no
        // see, nothing else is cleared. In the cone, an unseen member goes at 30 m but stays at 45
        // m, except in the teamless list. One behind me stays.
        sc.Sight(c.see, 100);
        sc.Unknown(*c.list, c.member);
        c.list->update(100);
        EXPECT_EQ(c.list->NumUnknownPlayers(), c.kept ? 1 : 0) << c.what;
    }
}

TEST(UnknownPlayers, MemberNearAnUpdatedNumberedPlayerIsCleared)
{
    struct Case {
        UnknownPlayerList* list;
        int numbered;
        bool kept;
    } cases[] = {
        {&wm::TeamlessPlayerList, 5, false},      {&wm::TeamlessPlayerList, 16, false},
        {&wm::UnknownMyPlayerList, 5, false},     {&wm::UnknownMyPlayerList, 16, true},
        {&wm::UnknownTheirPlayerList, 16, false}, {&wm::UnknownTheirPlayerList, 5, true},
    };
    const float saved = ClientParam::different_distance;
    // With different_distance at 1, the numbered player about 0.71 m away counts as the same one.
    // The teamless list yields to either side, the own list only to teammate 5, and their list
    // only to opponent 16.
    ClientParam::different_distance = 1.0f;
    for (const Case& c : cases) {
        Scenario sc(100);
        sc.Sight(true, 100);
        sc.Player(c.numbered, {{-19.5f, -19.5f}});
        sc.Unknown(*c.list, Member({-20, -20}, 0.9f, false));
        c.list->update(100);
        EXPECT_EQ(c.list->NumUnknownPlayers(), c.kept ? 1 : 0) << c.numbered;
    }
    ClientParam::different_distance = saved;
}

TEST(UnknownPlayers, StoppedClockClearsAll)
{
    Scenario sc(100);
    sc.Unknown(wm::UnknownTheirPlayerList, Member({10, 10}, 1.0f, true));
    sc.Unknown(wm::UnknownTheirPlayerList, Member({12, 10}, 1.0f, true));
    wm::situation.ClockStopped = true;
    wm::UnknownTheirPlayerList.update(100);
    // A stopped clock clears even confident, updated members, and their ids go back to NULLPLAYER.
    EXPECT_EQ(wm::UnknownTheirPlayerList.NumUnknownPlayers(), 0);
    EXPECT_EQ(&wm::GetPlayer(45), &wm::NULLPLAYER);
}

TEST(UnknownPlayers, SlotsFollowTheChainAfterAClearing)
{
    Scenario sc(100);
    UnknownPlayerList& list = wm::UnknownTheirPlayerList;
    sc.Sight(true, 100);
    sc.Unknown(list, Member({-20, -20}, 0.9f, false));
    sc.Unknown(list, Member({30, 0}, 0.9f, false));  // in my cone: cleared
    sc.Unknown(list, Member({-20, 20}, 0.9f, false));
    list.update(100);
    ASSERT_EQ(list.NumUnknownPlayers(), 2);
    // The member kept last moves up to id 46 when the one before it is cleared.
    EXPECT_NEAR(wm::GetPlayer(45).pos.y, -20.0f, 1e-4);
    EXPECT_NEAR(wm::GetPlayer(46).pos.y, 20.0f, 1e-4);
    EXPECT_EQ(&wm::GetPlayer(47), &wm::NULLPLAYER);
    // A new member goes behind the last one kept.
    sc.Unknown(list, Member({-30, 0}, 0.9f, false));
    EXPECT_NEAR(wm::GetPlayer(47).pos.x, -30.0f, 1e-4);
}

TEST(UnknownPlayers, LogListStaysWithinItsLine)
{
    Scenario sc(100);
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    for (int i = 0; i < 11; ++i)
        sc.Unknown(wm::UnknownTheirPlayerList, {{-1000.5f - i, -1000.25f}});
    wm::UnknownTheirPlayerList.LogList(nullptr);
    // All 11 positions go on one line behind the Opp label and the count.
    EXPECT_TRUE(log.Contains("Opp 11 pos(-1000.50,-1000.25) pos(-1001.50,-1000.25)"));
    const std::string label(2000, 'x');
    wm::UnknownTheirPlayerList.LogList(label.c_str());
    bool found = false;
    for (const std::string& line : log.Lines()) {
        if (line.find("xxx") != std::string::npos) {
            found = true;
            // With a label of 2000 characters, the logged line is held to 1023 characters.
            EXPECT_LE(line.size(), 1023u);
        }
    }
    EXPECT_TRUE(found);
    wm::UnknownMyPlayerList.LogList(nullptr);
    // An empty own list still logs its label with a count of 0.
    EXPECT_TRUE(log.Contains("Teammate 0"));
}
