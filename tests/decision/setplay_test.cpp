#include "decision/setplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "support/fakeserver.h"
#include "support/formationfiles.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::GridPoint;
using testsupport::Scenario;
using V = TVector<float>;

// One slot of the fixture's formation: its role type's name (the letters
// make it a back, a midfielder or a forward), where that role type stands
// whatever the ball, and the kick-off spots expected in both modes.
struct KickOffCase {
    const char* role;
    GridPoint at;
    V we_kick_off;
    V they_kick_off;
};

// Slots 2 to 11.
const KickOffCase kCases[10] = {
    {"DL", {-20, -10}, {-35, -10}, {-35, -10}},
    {"DC", {-5, 0}, {-20, 0}, {-20, 0}},
    // A back that still stands in the other half after stepping back.
    {"DR", {20, 5}, {-1.5f, 5}, {-9.65f, 5}},
    {"ML", {-10, -20}, {-15, -20}, {-18, -20}},
    // A midfielder in the other half: into the centre square's edge, then back 8.
    {"MC", {4, 3}, {-15, 3}, {-17.65f, 3}},
    // The forward at (3, 2).
    {"SC", {3, 2}, {-1.5f, 2}, {-9.65f, 2}},
    {"FL", {-5, -5}, {-5, -5}, {-9.65f, -5}},
    // Outside the centre square only by |y|.
    {"FR", {6, 12}, {-1.5f, 12}, {-1.0f, 12}},
    // On the edges of the square: they stay.
    {"SL", {-9.15f, 0}, {-9.15f, 0}, {-9.15f, 0}},
    {"SR", {0, 9.15f}, {0, 9.15f}, {0, 9.15f}},
};

// The fixture's formation and role types, loaded as the player loads them,
// with me as number 3.
class KickOff : public testsupport::SideScene {
protected:
    void SetUp() override
    {
        std::vector<testsupport::RoleTypeRecord> types;
        testsupport::FormationFile formation;
        for (int s = 0; s < 10; ++s) {
            types.push_back(testsupport::Constant(kCases[s].role, kCases[s].at));
            formation.slots[s].type = kCases[s].role;
        }
        std::memcpy(formation_file_, ClientParam::formation_file, sizeof(formation_file_));
        std::memcpy(type_file_, ClientParam::playertype_file, sizeof(type_file_));
        const std::string types_path = dir_.write("roletypes", testsupport::RoleTypeFile(types));
        const std::string formation_path = dir_.write("formation", formation.Text());
        ASSERT_LT(types_path.size(), sizeof(type_file_));
        ASSERT_LT(formation_path.size(), sizeof(formation_file_));
        std::strcpy(ClientParam::playertype_file, types_path.c_str());
        std::strcpy(ClientParam::formation_file, formation_path.c_str());
        Scenario::ResetWorld(testsupport::kTestSide, 3);
        sc.Cycle(100).PlayMode(1);
    }

    void TearDown() override
    {
        std::memcpy(ClientParam::formation_file, formation_file_, sizeof(formation_file_));
        std::memcpy(ClientParam::playertype_file, type_file_, sizeof(type_file_));
        Scenario::ResetWorld();
    }

    BeforeKickOff& kickoff() { return Agent::setplay.beforekickoff; }

    Scenario sc;

private:
    testsupport::TempDir dir_;
    char formation_file_[ClientParam::kPathSize];
    char type_file_[ClientParam::kPathSize];
};

TEST_P(KickOff, RolesByModeAndKindOfPlayer)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "we kick off" : "they kick off");
        wm::situation.SetKickOffMode(mode);
        wm::situation.ChangeSetPlay(0);
        kickoff().counter = 5;
        kickoff().set_roles();
        EXPECT_TRUE(wm::situation.IsSetPlayState(1));
        EXPECT_EQ(kickoff().counter, 0);
        ASSERT_EQ(kickoff().count, 11);
        for (int n = 1; n <= 11; ++n)
            EXPECT_EQ(kickoff().roles[n - 1].number, n);
        EXPECT_EQ(kickoff().GetSetPlayPos(1), V(-50, 0));
        for (int s = 0; s < 10; ++s) {
            const KickOffCase& c = kCases[s];
            EXPECT_EQ(kickoff().GetSetPlayPos(s + 2), mode == 0 ? c.we_kick_off : c.they_kick_off)
                << c.role;
        }
        // Rebuilt from scratch, not appended.
        kickoff().set_roles();
        EXPECT_EQ(kickoff().count, 11);
    }
    EXPECT_EQ(kickoff().GetMySetPlayPos(), kCases[1].they_kick_off);
    EXPECT_EQ(kickoff().GetSetPlayPos(12), Set_Play::NoPos());
    EXPECT_EQ(kickoff().GetSetPlayPos(0), Set_Play::NoPos());
}

TEST(SetPlayTable, KeepsAtMostElevenRolesAndFindsTheFirstOfANumber)
{
    Set_Play table;
    for (int k = 0; k < 14; ++k)
        table.AddRole(k % 3 + 1, V(static_cast<float>(k), 0));
    EXPECT_EQ(table.count, 11);
    EXPECT_EQ(table.GetSetPlayPos(2), V(1, 0));
    EXPECT_EQ(table.roles[10].pos, V(10, 0));
    EXPECT_FALSE(table.HasRole(4));
    EXPECT_EQ(table.GetSetPlayPos(4), Set_Play::NoPos());
    table.executor = 3;
    EXPECT_TRUE(table.IsExecutor(3));
    EXPECT_FALSE(table.IsExecutor(2));
}

TEST_P(KickOff, RecentSeenIsASightOfThisOrThePreviousCycle)
{
    for (const auto& [last, recent] :
         std::vector<std::pair<int, bool>>{{100, true}, {99, true}, {98, false}, {-1, false}}) {
        wm::situation.LastSightTime = last;
        EXPECT_EQ(kickoff().RecentSeen(), recent) << last;
    }
}

// Where I stand against my spot (-20, 0), for number 3 the "DC" of the
// fixture when we kick off: whether the move is sent in the ninth call.
struct PlaceCase {
    const char* what;
    V me;
    bool moves;
};

TEST_P(KickOff, MovesOnlyWhenOutOfRangeOfASpotOnThePitch)
{
    // The two neighbouring offsets whose squared distance to the spot falls
    // just below 3 and reaches 3, computed as the player computes it.
    const V spot(-20, 0);
    float at = std::sqrt(3.0f);
    while (V(-20 + at, 0).dist2(spot) < 3.0f)
        at = std::nextafter(at, 2.0f);
    float below = at;
    while (V(-20 + below, 0).dist2(spot) >= 3.0f)
        below = std::nextafter(below, 1.0f);
    ASSERT_LT(at - below, 1e-5f);
    const std::vector<PlaceCase> cases = {
        {"far away", {-40, 10}, true},
        {"squared distance just below 3", {-20 + below, 0}, false},
        {"squared distance 3", {-20 + at, 0}, true},
        {"on the spot", spot, false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ServerLink link;
        ASSERT_TRUE(link.connected());
        kickoff() = BeforeKickOff();
        sc.Me({c.me});
        wm::situation.SetKickOffMode(0);
        wm::situation.ChangeSetPlay(0);
        // Each call in a cycle of its own.
        for (int call = 1; call <= 9; ++call) {
            link.BeginCycle();
            kickoff().going();
        }
        EXPECT_EQ(
            link.Next(c.moves ? std::chrono::milliseconds(500) : std::chrono::milliseconds(50)),
            c.moves ? std::string("(move -20.00 0.00)") + '\0' : std::string());
    }
}

// Out of place all the time: the first move in the ninth call, then one in
// every eighth; each to the spot with two decimals. A move held back (the
// server carries out a late command of the last cycle, as it can in the first
// cycle after half time) is tried again in the next cycle, and the wait counts
// from the move that went out.
TEST_P(KickOff, MovesOnTheNinthCallThenEveryEighth)
{
    const struct {
        int held_back;  // the call whose move is held back, 0 for none
        std::vector<int> moves;
        int wait;  // after the thirtieth call
    } cases[] = {{0, {9, 17, 25}, 6}, {9, {10, 18, 26}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held_back);
        testsupport::ServerLink link;
        ASSERT_TRUE(link.connected());
        kickoff() = BeforeKickOff();
        sc.Me({{-40, 10}});
        wm::situation.SetKickOffMode(1);
        wm::situation.ChangeSetPlay(0);
        std::vector<int> moved;
        for (int call = 1; call <= 30; ++call) {
            link.BeginCycle();
            if (call == c.held_back)
                testsupport::LateTurn(0.0f);
            kickoff().going();
            const bool due = std::find(c.moves.begin(), c.moves.end(), call) != c.moves.end();
            if (!link.Next(std::chrono::milliseconds(due ? 500 : 5)).empty())
                moved.push_back(call);
        }
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(kickoff().move_wait, c.wait);
        const std::vector<testsupport::Datagram>& sent = link.server().record();
        ASSERT_EQ(sent.size(), 3u);
        for (const testsupport::Datagram& d : sent)
            EXPECT_EQ(d.text(), "(move -20.00 0.00)");
        // Still the same spot, rebuilt only after a change of play mode.
        EXPECT_TRUE(wm::situation.IsSetPlayState(1));
    }
}

TEST_P(KickOff, NoMoveToASpotOffThePitchOrWithoutARole)
{
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    sc.Me({{-40, 10}});
    wm::situation.ChangeSetPlay(0);
    kickoff().going();
    // My spot pushed past the goal line, then no role of mine at all.
    kickoff().roles[2].pos = V(-53, 0);
    for (int call = 0; call < 20; ++call)
        kickoff().going();
    EXPECT_EQ(kickoff().move_wait, 1);
    kickoff().count = 2;
    for (int call = 0; call < 20; ++call)
        kickoff().going();
    EXPECT_EQ(link.Next(std::chrono::milliseconds(100)), "");
    EXPECT_EQ(kickoff().move_wait, 1);
}

RC_ON_BOTH_SIDES(KickOff);

}  // namespace
