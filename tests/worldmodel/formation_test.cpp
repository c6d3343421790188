/*
 * Tests where Formation places team-mates, and how OppFormation takes coach nets. Test nets are
 * written as text into a TempDir and loaded through RestoreOffensiveNet and RestoreDefensiveNet.
 * The fixture places me, the ball and team-mates 2 (a left back with leftness 0.25 and attackness
 * 0.4), 7 and 9 with role names. GetOffensivePoint and GetDefensivePoint apply the offside limit,
 * and the defensive one a back's step toward the ball. The WithoutOffside variants drop the limit,
 * and the defensive one the step too. OppFormation keeps a net per slot and must give a reader on
 * another thread either the old net or the new one.
 */
#include "worldmodel/formation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/fakeserver.h"
#include "support/formationfiles.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::LinearNetText;
using testsupport::PlayerState;
using testsupport::Scenario;

// A two-input, two-output coach net that passes its inputs through; the first OppFormation test
// checks that PassThroughNetText(2, 2) writes the same text.
constexpr const char* kIdentityCoachNet = "2_2_2_0_0_1_0_0_1_purelin_";

// A team-mate state with its role name set, so the formation treats it as a back, midfielder or
// forward.
PlayerState WithRole(const TVector<float>& p, const char* role)
{
    PlayerState s(p);
    s.role = role;
    return s;
}

class FormationPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        sc.Me({{-20, 0}});
        sc.Ball({{0, 0}});
        sc.Player(2, WithRole({-30, -10}, "DL"));
        sc.Player(7, WithRole({0, 0}, "MC"));
        sc.Player(9, WithRole({10, 0}, "SC"));
        // MyTeam[1] is team-mate 2; its leftness and attackness are net inputs, used in the worked
        // values below.
        wm::MyTeam[1].leftness = 0.25f;
        wm::MyTeam[1].attackness = 0.4f;
    }

    void OffensiveNet(const std::string& text)
    {
        ASSERT_TRUE(wm::formation.RestoreOffensiveNet(dir.write("off", text).c_str()));
    }
    void DefensiveNet(const std::string& text)
    {
        ASSERT_TRUE(wm::formation.RestoreDefensiveNet(dir.write("def", text).c_str()));
    }

    // Role types that stand at (50, 0) whatever the ball, in every slot; slot
    // 7 a central midfielder, the others forwards.
    void ForwardFormation()
    {
        // Every role type gives (50, 0) whatever the ball, so a lower x in a test comes from the
        // limits applied on top.
        auto far = [](int, float, float) { return testsupport::GridPoint{50.0f, 0.0f}; };
        testsupport::RoleTypeRecord sc_type{"SC", {50.0f, 0.0f}, far};
        testsupport::RoleTypeRecord mc_type{"MC", {50.0f, 0.0f}, far};
        wm::playertypelib.SetPlayerTypes(
            dir.write("roletypes", testsupport::RoleTypeFile({sc_type, mc_type})).c_str());
        testsupport::FormationFile file;
        for (int s = 0; s < 10; ++s) {
            file.slots[s].type = s == 5 ? "MC" : "SC";
            file.slots[s].base = {50.0f, 0.0f};
        }
        wm::formationset.SetFormation(dir.write("formation", file.Text()).c_str());
    }

    Scenario sc;
    testsupport::TempDir dir;
};

TEST_F(FormationPoints, BackOffensivePointFromTheNet)
{
    // A pass-through net returns the ball as the point: (0, ±10) stays (0, ±10).
    OffensiveNet(testsupport::PassThroughNetText(4, 2));
    const TVector<float> up = wm::formation.GetOffensivePoint({0, 10}, 2);
    EXPECT_FLOAT_EQ(up.x, 0.0f);
    EXPECT_FLOAT_EQ(up.y, 10.0f);
    const TVector<float> down = wm::formation.GetOffensivePoint({0, -10}, 2);
    EXPECT_FLOAT_EQ(down.x, 0.0f);
    EXPECT_FLOAT_EQ(down.y, -10.0f);

    // Output 0 shows the side value and output 1 the y input.
    OffensiveNet(LinearNetText({{0, 0, 0, 1}, {0, 1, 0, 0}}));
    const TVector<float> right = wm::formation.GetOffensivePoint({0, 10}, 2);
    // Ball at y 10, on the right, so the side value is 1 - 0.25 = 0.75 and x is 0.75 × 52.5 =
    // 39.375; at y -10 it is the leftness, 0.25 × 52.5 = 13.125.
    EXPECT_FLOAT_EQ(right.x, 0.75f * 52.5f);
    EXPECT_FLOAT_EQ(right.y, 10.0f);
    const TVector<float> left = wm::formation.GetOffensivePoint({0, -10}, 2);
    EXPECT_FLOAT_EQ(left.x, 0.25f * 52.5f);
    EXPECT_FLOAT_EQ(left.y, -10.0f);
    // The attackness is the third input.
    OffensiveNet(LinearNetText({{0, 0, 1, 0}, {0, 0, 0, 0}}));
    // 0.4 × 52.5 = 21.
    EXPECT_FLOAT_EQ(wm::formation.GetOffensivePoint({0, 10}, 2).x, 0.4f * 52.5f);
}

// A ball on the centre line is read as on the left by both nets, side value
// and sign alike, so the point does not jump to the other side there: a net
// whose second output is the side value puts the left back (leftness 0.25)
// at the same y for the ball at y 0 as just left of it.
TEST_F(FormationPoints, BallOnTheCentreLineCountsAsOnTheLeft)
{
    // Both nets output the side value as their y; with the leftness 0.25 the defensive y is -0.25
    // × 34 = -8.5 at y 0 and just left of it, and the offensive y is 8.5 in both cases.
    DefensiveNet(LinearNetText({{0, 0, 0, 0}, {0, 0, 0, 1}}));
    OffensiveNet(LinearNetText({{0, 0, 0, 0}, {0, 0, 0, 1}}));
    const TVector<float> just_left(-10, -0.01f);
    const TVector<float> centre(-10, 0);
    EXPECT_FLOAT_EQ(wm::formation.GetdposWithoutOffside(centre, 2).y, -0.25f * 34.0f);
    EXPECT_FLOAT_EQ(wm::formation.GetdposWithoutOffside(just_left, 2).y, -0.25f * 34.0f);
    EXPECT_FLOAT_EQ(wm::formation.GetoposWithoutOffside(centre, 2).y, 0.25f * 34.0f);
    EXPECT_FLOAT_EQ(wm::formation.GetoposWithoutOffside(just_left, 2).y, 0.25f * 34.0f);
    // Just right of it the side value is 1 - leftness.
    EXPECT_FLOAT_EQ(wm::formation.GetdposWithoutOffside({-10, 0.01f}, 2).y, 0.75f * 34.0f);
}

TEST_F(FormationPoints, BackDefensiveStepTowardTheBall)
{
    // The net point keeps the ball's x and has y 0, so it lies |y| from the ball.
    DefensiveNet(LinearNetText({{1, 0, 0, 0}, {0, 0, 0, 0}}));
    struct Row {
        float ball_y;
        float y;
    };
    // Each row gives the ball's y and the expected y: 3 m gives 0, 5 and 7 give 0.5, 7.5 and 10
    // give 2, 13.5 and 15 give 4, and 20.5 and beyond give 6, each with the sign of the ball's y.
    const Row rows[] = {{25, 6},    {15, 4},    {10, 2},   {5, 0.5f},   {3, 0},
                        {-25, -6},  {-15, -4},  {-10, -2}, {-5, -0.5f}, {-3, 0},
                        {20.5f, 6}, {13.5f, 4}, {40, 6},   {7, 0.5f},   {7.5f, 2}};
    for (const Row& row : rows) {
        const TVector<float> p = wm::formation.GetDefensivePoint({-10, row.ball_y}, 2);
        EXPECT_FLOAT_EQ(p.x, -10.0f) << row.ball_y;
        EXPECT_FLOAT_EQ(p.y, row.y) << row.ball_y;
    }
    // A central midfielder takes the net point without the step.
    const TVector<float> mid = wm::formation.GetDefensivePoint({-10, 25}, 7);
    EXPECT_FLOAT_EQ(mid.x, -10.0f);
    EXPECT_FLOAT_EQ(mid.y, 0.0f);
    // Without the step also for the point sent to team-mates.
    EXPECT_FLOAT_EQ(wm::formation.GetdposWithoutOffside({-10, 25}, 2).y, 0.0f);
}

TEST_F(FormationPoints, BackDefensiveBallLimitedToThePitch)
{
    DefensiveNet(LinearNetText({{1, 0, 0, 0}, {0, 1, 0, 0}}));
    // The ball at (-60, -40) is held to the pitch at (-52.5, -34), and the net passes it through;
    // the point equals the ball, so there is no step.
    const TVector<float> p = wm::formation.GetDefensivePoint({-60, -40}, 2);
    EXPECT_FLOAT_EQ(p.x, -52.5f);
    EXPECT_FLOAT_EQ(p.y, -34.0f);
}

TEST_F(FormationPoints, OthersStayBehindTheOffsideLine)
{
    ForwardFormation();
    // Opponent 13 at 20 puts the offside line at 20, and forwards are held 1 m behind it, at 19.
    sc.Player(13, {{20, 0}});
    ASSERT_FLOAT_EQ(wm::FieldInfo.GetOffsideLine(), 20.0f);
    EXPECT_FLOAT_EQ(wm::formation.GetOffensivePoint({0, 0}, 9).x, 19.0f);
    EXPECT_FLOAT_EQ(wm::formation.GetDefensivePoint({0, 0}, 9).x, 19.0f);
    EXPECT_FLOAT_EQ(wm::formation.GetOffensivePoint({0, 0}, 7).x, 10.0f);
    // Without the limit the role type's point stands.
    EXPECT_GT(wm::formation.GetoposWithoutOffside({0, 0}, 9).x, 40.0f);
    EXPECT_GT(wm::formation.GetdposWithoutOffside({0, 0}, 9).x, 40.0f);
}

TEST_F(FormationPoints, GeneralPointAndFormationPoint)
{
    OffensiveNet(testsupport::PassThroughNetText(4, 2));
    DefensiveNet(LinearNetText({{1, 0, 0, 0}, {0, 0, 0, 0}}));
    TVector<float> out(7, 7);
    // Numbers 0 and 12 are refused, and out keeps its (7, 7).
    EXPECT_FALSE(wm::formation.GetGeneralPoint({0, 10}, 0, out));
    EXPECT_FALSE(wm::formation.GetGeneralPoint({0, 10}, 12, out));
    EXPECT_EQ(out, TVector<float>(7, 7));
    // The result (10, 5) lies between the offensive net's (10, 10) and the defensive net's (10, 0)
    // for this ball.
    ASSERT_TRUE(wm::formation.GetGeneralPoint({10, 10}, 2, out));
    EXPECT_FLOAT_EQ(out.x, 10.0f);
    EXPECT_FLOAT_EQ(out.y, 5.0f);

    // With the ball not free, GetFormationPoint follows Attack: the offensive point when attacking
    // and the defensive one otherwise, both for the ball at (0, 0).
    wm::situation.BallFree = false;
    wm::situation.Attack = true;
    EXPECT_EQ(wm::formation.GetFormationPoint(wm::MyTeam[1]),
              wm::formation.GetOffensivePoint({0, 0}, 2));
    wm::situation.Attack = false;
    EXPECT_EQ(wm::formation.GetFormationPoint(wm::MyTeam[1]),
              wm::formation.GetDefensivePoint({0, 0}, 2));
}

TEST(FormationNets, OnlyFourToTwoFilesAreAccepted)
{
    Scenario sc;
    testsupport::TempDir dir;
    // A net of the wrong shape and a missing file are both refused, leaving the offensive net
    // unloaded.
    EXPECT_FALSE(
        wm::formation.RestoreOffensiveNet(dir.write("sens", LinearNetText({{1, 0}})).c_str()));
    EXPECT_FALSE(wm::formation.RestoreDefensiveNet(dir.file("missing").c_str()));
    EXPECT_FALSE(wm::formation.offense_net.IsLoaded());
    // An unloaded net answers 0: a back stands at the centre.
    sc.Player(2, WithRole({-30, -10}, "DL"));
    EXPECT_EQ(wm::formation.GetOffensivePoint({20, 10}, 2), TVector<float>(0, 0));
}

// ---- opponents --------------------------------------------------------------

TEST(OppFormationTest, IdentityNetForBothIdsOfAnOpponent)
{
    OppFormation opp;
    EXPECT_EQ(testsupport::PassThroughNetText(2, 2), kIdentityCoachNet);
    ASSERT_TRUE(opp.InitFormation(2, kIdentityCoachNet));
    // Ids 3 and 14 both reach slot 2 (3 - 1 and 14 - 12); id 4 reaches the empty slot 3, and 0 and
    // 25 fall outside both ranges.
    for (int id : {3, 14}) {
        TVector<float> out;
        ASSERT_TRUE(opp.GetGeneralPoint({12, -8}, id, out)) << id;
        EXPECT_FLOAT_EQ(out.x, 12.0f) << id;
        EXPECT_FLOAT_EQ(out.y, -8.0f) << id;
    }
    TVector<float> out;
    EXPECT_FALSE(opp.GetGeneralPoint({12, -8}, 4, out));
    EXPECT_FALSE(opp.GetGeneralPoint({12, -8}, 0, out));
    EXPECT_FALSE(opp.GetGeneralPoint({12, -8}, 25, out));
}

TEST(OppFormationTest, RefusedNetsLeaveTheSlotInvalid)
{
    OppFormation opp;
    TVector<float> out;
    EXPECT_FALSE(opp.GetGeneralPoint({0, 0}, 1, out));
    // Slots 11 and -1 are refused.
    EXPECT_FALSE(opp.InitFormation(11, kIdentityCoachNet));
    EXPECT_FALSE(opp.InitFormation(-1, kIdentityCoachNet));
    for (const char* bad : {"garbage", "", "2_2_2_0_0_1", "2_3_2_0_0_0_1_0_0_0_1_0_purelin_"}) {
        // The slot is loaded again before each bad string, and the refused string also clears it,
        // so id 1 then fails.
        ASSERT_TRUE(opp.InitFormation(0, kIdentityCoachNet));
        EXPECT_FALSE(opp.InitFormation(0, bad)) << bad;
        EXPECT_FALSE(opp.GetGeneralPoint({0, 0}, 1, out)) << bad;
    }
    EXPECT_FALSE(opp.InitFormation(0, nullptr));
}

TEST(OppFormationTest, ReadersSeeTheOldOrTheNewNet)
{
    OppFormation opp;
    const std::string twice = LinearNetText({{2, 0}, {0, 2}});
    ASSERT_TRUE(opp.InitFormation(4, kIdentityCoachNet));
    std::atomic<bool> done{false};
    // The writer alternates a doubling net and the identity net in slot 4, while this thread reads
    // it through id 5.
    std::thread writer([&] {
        for (int k = 0; !done.load(); ++k)
            opp.InitFormation(4, k % 2 == 0 ? twice.c_str() : kIdentityCoachNet);
    });
    int wrong = 0;
    for (int i = 0; i < 10000; ++i) {
        TVector<float> out;
        if (!opp.GetGeneralPoint({12, -8}, 5, out)) {
            ++wrong;
            continue;
        }
        // A read counts as correct only when it matches one whole net, (12, -8) or (24, -16); a
        // failed read or any other value counts as wrong.
        const bool old_net = out == TVector<float>(12, -8);
        const bool new_net = out == TVector<float>(24, -16);
        if (!old_net && !new_net)
            ++wrong;
    }
    done = true;
    writer.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
