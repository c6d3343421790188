// The matching of players seen without a number to the tracked players, on
// scenes of the scenario builder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/clientparam.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;

namespace {

constexpr int kNow = 100;

Sensory& SIdentify()
{
    return Perceptron::sensory;
}

// A tracked player at p, not seen at the current cycle, whose region of
// radius r makes it accept any sighting closer than about r.
PlayerState Tracked(const TVector<float>& p, float r = 20.0f, float conf = 1.0f)
{
    PlayerState s(p);
    s.seen = false;
    s.last_seen = kNow;
    s.active_radius = r;
    s.pos_conf = conf;
    return s;
}

// A sighting of the current cycle at the global position p, seen at dist.
VisualUnkPlayer& Sighting(TimedDataArray<VisualUnkPlayers, 3>& lists, const TVector<float>& p,
                          float dist = 20.0f)
{
    if (!lists.IsDataKnown(kNow)) {
        lists.ValidTime(kNow);
        lists.Data(kNow).Reset();
    }
    VisualUnkPlayer u;
    u.set_polar(dist, 0.0f, kNow);
    u.pos = p;
    lists.Data(kNow).Add(u);
    VisualUnkPlayers& list = lists.Data(kNow);
    return list.Data(list.Num_datas() - 1);
}

// A player listed without a number at p in an earlier cycle: not seen now.
int Listed(Scenario& sc, UnknownPlayerList& list, const TVector<float>& p)
{
    const int id = sc.Unknown(list, Tracked(p));
    Player& u = wm::GetPlayer(id);
    u.seen_history.InvalidTime(kNow);
    u.latest_seen_time = kNow - 1;
    list.RefreshNumPlayers();
    return id;
}

class Identify : public ::testing::Test {
protected:
    void TearDown() override { ClientParam::too_different_distance = 10.0f; }
    Scenario sc{kNow};
};

}  // namespace

TEST_F(Identify, NearestOpponentByChebyshevDistanceBelowTheBound)
{
    struct Case {
        TVector<float> offset;
        bool matched;
    } cases[] = {
        {{9.9f, 0}, true},
        {{10.0f, 0}, false},
        {{0, -9.9f}, true},
        // 9.9 apart on both axes is 14.0 in a straight line: the player refuses.
        {{9.9f, 9.9f}, false},
    };
    for (const Case& c : cases) {
        Scenario fresh(kNow);
        sc.Player(15, Tracked({10, 0}));
        VisualUnkPlayer& s = Sighting(SIdentify().unk_opps, TVector<float>(10, 0) + c.offset);
        SIdentify().IdentifyUnkPlayers(kNow);
        const Player& opp = wm::TheirTeam[3];
        EXPECT_EQ(s.recognised, c.matched) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(opp.IsSeen(kNow), c.matched);
        EXPECT_EQ(wm::UnknownTheirPlayerList.NumUnknownPlayers(), c.matched ? 0 : 1);
        EXPECT_EQ(wm::UnknownTheirPlayerList.NumPlayers(), c.matched ? 0 : 1);
        if (c.matched) {
            EXPECT_FLOAT_EQ(opp.seen_distance(kNow), 20.0f);
        }
    }
}

TEST_F(Identify, TheNearestOfSeveralAndTheFirstOfEquals)
{
    sc.Player(13, Tracked({5, 0}));
    sc.Player(14, Tracked({-5, 0}));
    sc.Player(15, Tracked({3, 0}));
    Sighting(SIdentify().unk_opps, {0, 0});
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_FALSE(wm::TheirTeam[1].IsSeen(kNow));
    EXPECT_FALSE(wm::TheirTeam[2].IsSeen(kNow));
    EXPECT_TRUE(wm::TheirTeam[3].IsSeen(kNow));

    Scenario fresh(kNow);
    sc.Player(13, Tracked({5, 0}));
    sc.Player(14, Tracked({-5, 0}));
    Sighting(SIdentify().unk_opps, {0, 0});
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_TRUE(wm::TheirTeam[1].IsSeen(kNow));
    EXPECT_FALSE(wm::TheirTeam[2].IsSeen(kNow));
}

TEST_F(Identify, ARefusingNumberedPlayerKeepsTheListedOneUntried)
{
    // Opponent 4 at 4 accepts nothing (no region, a near sighting); the
    // listed opponent at 5 would accept it.
    sc.Player(15, Tracked({4, 0}, 0.0f));
    const int listed = Listed(sc, wm::UnknownTheirPlayerList, {-5, 0});
    ASSERT_EQ(listed, 45);
    VisualUnkPlayer& s = Sighting(SIdentify().unk_opps, {0, 0}, 1.0f);
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_FALSE(s.recognised);
    EXPECT_FALSE(wm::GetPlayer(listed).IsSeen(kNow));
    EXPECT_EQ(wm::UnknownTheirPlayerList.NumUnknownPlayers(), 2);

    // Without the numbered one the listed one takes it.
    Scenario fresh(kNow);
    const int again = Listed(sc, wm::UnknownTheirPlayerList, {-5, 0});
    VisualUnkPlayer& t = Sighting(SIdentify().unk_opps, {0, 0}, 1.0f);
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_TRUE(t.recognised);
    EXPECT_TRUE(wm::GetPlayer(again).IsSeen(kNow));
    EXPECT_EQ(wm::UnknownTheirPlayerList.NumUnknownPlayers(), 1);
}

TEST_F(Identify, ConfidenceAndTheGoalieException)
{
    struct Case {
        float conf;
        bool goalie;
        bool matched;
    } cases[] = {
        {0.1f, false, false}, {0.1f, true, true}, {0.2f, false, false}, {0.21f, false, true}};
    for (const Case& c : cases) {
        Scenario fresh(kNow);
        PlayerState p = Tracked({10, 0}, 20.0f, c.conf);
        p.goalie = c.goalie;
        sc.Player(12, p);
        wm::TheirTeam[0].is_goalie = c.goalie;
        VisualUnkPlayer& s = Sighting(SIdentify().unk_opps, {12, 0});
        SIdentify().IdentifyUnkPlayers(kNow);
        EXPECT_EQ(s.recognised, c.matched) << c.conf << " " << c.goalie;
    }
    // Team-mates know no goalie exception.
    PlayerState mate = Tracked({10, 0}, 20.0f, 0.1f);
    mate.goalie = true;
    sc.Player(1, mate);
    wm::MyTeam[0].is_goalie = true;
    VisualUnkPlayer& s = Sighting(SIdentify().unk_mates, {12, 0});
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_FALSE(s.recognised);
    EXPECT_EQ(wm::UnknownMyPlayerList.NumUnknownPlayers(), 1);
}

TEST_F(Identify, MyOwnNumberIsNeverACandidate)
{
    // I am number 3; my team-mate slot 3 sits right on the sighting.
    sc.Player(2, Tracked({12, 0}));
    wm::MyTeam[2].pos = TVector<float>(10, 0);
    wm::MyTeam[2].pos_conf = 1.0f;
    VisualUnkPlayer& s = Sighting(SIdentify().unk_mates, {10, 0});
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_TRUE(s.recognised);
    EXPECT_TRUE(wm::MyTeam[1].IsSeen(kNow));
    EXPECT_FALSE(wm::MyTeam[2].IsSeen(kNow));
    EXPECT_FALSE(wm::Self.IsSeen(kNow));
}

TEST_F(Identify, TeamlessSightingsNearAndFar)
{
    const float visible = static_cast<float>(ServerParam::instance().visdist);
    // Beyond the visible distance: nothing changes.
    sc.Me(SelfState({0, 0}));
    sc.Player(14, Tracked({2, 0}));
    VisualUnkPlayer& far = Sighting(SIdentify().unk_teamless, {2, 0}, visible + 0.1f);
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_FALSE(far.recognised);
    EXPECT_FALSE(wm::TheirTeam[2].IsSeen(kNow));
    EXPECT_EQ(wm::TeamlessPlayerList.NumUnknownPlayers(), 0);

    // Within it: the numbered player takes it, with no arm or tackle data.
    Scenario fresh(kNow);
    sc.Me(SelfState({0, 0}));
    sc.Player(14, Tracked({2, 0}));
    VisualUnkPlayer& near = Sighting(SIdentify().unk_teamless, {2.5f, 0}, visible);
    near.arm_tackle_known = false;
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_TRUE(near.recognised);
    EXPECT_TRUE(wm::TheirTeam[2].IsSeen(kNow));
    EXPECT_FALSE(wm::TheirTeam[2].arm_history.IsDataKnown(kNow));

    // Nobody near: a listed unknown team-mate, then a new teamless entry.
    Scenario third(kNow);
    sc.Me(SelfState({0, 0}));
    const int listed = Listed(sc, wm::UnknownMyPlayerList, {2, 0});
    Sighting(SIdentify().unk_teamless, {2, 1}, 2.0f);
    Sighting(SIdentify().unk_teamless, {-30, 20}, 2.0f);
    SIdentify().IdentifyUnkPlayers(kNow);
    EXPECT_TRUE(wm::GetPlayer(listed).IsSeen(kNow));
    EXPECT_EQ(wm::TeamlessPlayerList.NumUnknownPlayers(), 1);
    EXPECT_EQ(wm::TeamlessPlayerList.NumPlayers(), 1);
}

TEST_F(Identify, TheirGoalieAmongTheTeamlessInTheirPenaltyArea)
{
    // The goalie 15 away; the numbered search (bound 16, as raised here so
    // that the goalie itself would agree) skips it for its low confidence.
    ClientParam::too_different_distance = 16.0f;
    struct Case {
        TVector<float> sighting;
        bool matched;
    } cases[] = {{{37, 0}, true}, {{35.9f, 0}, false}};
    for (const Case& c : cases) {
        Scenario fresh(kNow);
        sc.Me(SelfState({c.sighting.x - 2.0f, 0}));
        sc.Player(12, Tracked({52, 0}, 20.0f, 0.1f));
        wm::FieldInfo.their_goalie = 1;
        Sighting(SIdentify().unk_teamless, c.sighting, 2.0f);
        SIdentify().IdentifyUnkPlayers(kNow);
        EXPECT_EQ(wm::TheirTeam[0].IsSeen(kNow), c.matched) << c.sighting.x;
        // The sighting is listed first, and the goalie may still take it.
        EXPECT_EQ(wm::TeamlessPlayerList.NumUnknownPlayers(), 1);
    }
}
