#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coach/matchlog.h"
#include "receptiontest.h"
#include "simserver/serverparam.h"

using receptiontest::B;
using receptiontest::P;
using receptiontest::Sight;
using receptiontest::StartUp;

namespace {

TEST(GetPlayMode, ServerModesBecomeTeamRelativeModes)
{
    const struct {
        int mode;
        int left;
        int right;
    } table[] = {
        {1, 0, 0},
        {2, 18, 18},
        {3, 16, 16},
        {4, 1, 2},
        {5, 2, 1},
        {6, 3, 4},
        {7, 4, 3},
        {8, 9, 10},
        {9, 10, 9},
        {10, 5, 6},
        {11, 6, 5},
        {12, 7, 8},
        {13, 8, 7},
        {16, 13, 13},
        {17, 15, 14},
        {18, 14, 15},
        {21, 17, 17},
        {32, 23, 22},
        {33, 22, 23},
        {34, 21, 20},
        {35, 20, 21},
        // Goals, pauses, penalties, fouls, catch faults, indirect free kicks, nonsense.
        {0, 24, 24},
        {14, 24, 24},
        {15, 24, 24},
        {19, 24, 24},
        {20, 24, 24},
        {22, 24, 24},
        {23, 24, 24},
        {24, 24, 24},
        {31, 24, 24},
        {36, 24, 24},
        {39, 24, 24},
        {40, 24, 24},
        {-1, 24, 24},
    };
    for (const auto& row : table) {
        EXPECT_EQ(GetPlayMode(row.mode, true), row.left) << "mode " << row.mode;
        EXPECT_EQ(GetPlayMode(row.mode, false), row.right) << "mode " << row.mode;
    }
}

TEST(TypeHelpers, KickAreaTopSpeedHoldingPowerAndSpurt)
{
    MatchInf::player_type t;
    t.player_speed_max = 1.2;
    t.player_decay = 0.4;
    t.dash_power_rate = 0.006;
    t.effort_max = 1.0;
    t.kickable_margin = 0.7;
    t.player_size = 0.3;
    // ball_size 0.085 and maxpower 100 of the server's defaults.
    EXPECT_NEAR(MatchInf::Getkickarea(t), 1.085f, 1e-6);
    EXPECT_NEAR(MatchInf::Getmaxspeed(t), 1.0f, 1e-6);  // the dash cannot reach 1.2
    EXPECT_NEAR(MatchInf::GetFullSpeedPower(t), 100.0f, 1e-4);
    EXPECT_NEAR(MatchInf::Getspurtdis(t, 3), 0.6f + 0.84f + 0.936f, 1e-5);
    EXPECT_FLOAT_EQ(MatchInf::Getspurtdis(t, 0), 0.0f);

    t.player_speed_max = 0.3;  // now the top speed limits both
    EXPECT_NEAR(MatchInf::Getmaxspeed(t), 0.3f, 1e-6);
    EXPECT_NEAR(MatchInf::GetFullSpeedPower(t), 30.0f, 1e-4);
    EXPECT_NEAR(MatchInf::Getspurtdis(t, 3), 0.6f + 0.84f + 0.9f, 1e-5);

    EXPECT_EQ(MatchInf::GetTeam(0), 0);
    EXPECT_EQ(MatchInf::GetTeam(10), 0);
    EXPECT_EQ(MatchInf::GetTeam(11), 1);
    EXPECT_EQ(MatchInf::GetTeam(21), 1);
    EXPECT_TRUE(MatchInf::IsTeammate(3, 10));
    EXPECT_FALSE(MatchInf::IsTeammate(10, 11));
}

TEST(TypeHelpers, DecaysThatWouldDivideByZeroNeverDivide)
{
    MatchInf::player_type t;
    t.player_speed_max = 1.2;
    t.player_decay = 1.0;  // keeps every speed: no limit from the dash
    t.dash_power_rate = 0.006;
    t.effort_max = 1.0;
    EXPECT_DOUBLE_EQ(MatchInf::TopSpeed(t), 1.2);
    t.dash_power_rate = 0.0;  // a dash that gives no speed
    EXPECT_DOUBLE_EQ(MatchInf::TopSpeed(t), 1.2);
    t.player_decay = 0.4;
    EXPECT_FLOAT_EQ(MatchInf::GetFullSpeedPower(t), 100.0f);  // the most power there is
    t.dash_power_rate = 0.006;
    t.effort_max = 0.0;
    EXPECT_FLOAT_EQ(MatchInf::GetFullSpeedPower(t), 100.0f);
}

class History : public receptiontest::Fixture {};

TEST_F(History, FirstSightIsPositionOneAndOnlyRealCyclesAreValid)
{
    const MatchInf::MatchLog& log = MatchInf::matchlog;
    EXPECT_FALSE(log.IsValidInfo(WorldModel::cur_inf));
    Replay({Sight(7, {B(0, 0)})});
    ASSERT_EQ(log.history.size(), 2u);
    EXPECT_EQ(log.history[1].cycle, 7);
    EXPECT_FALSE(log.IsValidInfo(log.history.begin()));
    EXPECT_TRUE(log.IsValidInfo(log.history.begin() + 1));
    EXPECT_FALSE(log.IsValidInfo(log.history.end()));
    EXPECT_EQ(WorldModel::cur_inf.Index(), 1u);
    EXPECT_TRUE(log.IsValidInfo(WorldModel::cur_inf));
    // An iterator of another history is not a cycle of this one.
    MatchInf::MatchLog other;
    other.AddCycleInf(1);
    EXPECT_FALSE(log.IsValidInfo(other.history.begin() + 1));
}

TEST_F(History, TwoSightsOfOneCycleAreTwoPositions)
{
    // Queued together, as the network source may hand them over.
    Batch({Sight(3, {B(1, 0)}), Sight(3, {B(2, 0)})});
    EXPECT_EQ(agent.ParsedCycles(), 2);
    ASSERT_EQ(Stored(), 2u);
    EXPECT_EQ(At(1).cycle, 3);
    EXPECT_EQ(At(2).cycle, 3);
    EXPECT_EQ(At(2).pre, &At(1));
    EXPECT_EQ(WorldModel::pre_inf.Index(), 0u);
    EXPECT_EQ(WorldModel::cur_inf.Index(), 2u);

    // Replayed from a file, one message per batch; cycle numbers stand in arrival order.
    const std::vector<int> counts =
        Replay({Sight(3, {B(0, 0)}), Sight(3, {B(0, 0)}), Sight(1, {B(0, 0)})});
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 0}));
    ASSERT_EQ(Stored(), 5u);
    EXPECT_EQ(At(5).cycle, 1);
    EXPECT_EQ(WorldModel::cur_inf.Index(), 5u);
}

TEST_F(History, UpdateOrdersPlayersByDistanceWithTiesToTheRight)
{
    Replay({"(ok team_names (team l A) (team r B))",
            Sight(1, {B(0, 0), P("A", 5, 3, 0), P("A", 2, 0, 2), P("B", 9, -2, 0),
                      P("B", 1, 0.5f, 0), P("A", 8, 40, 0)})});
    const MatchInf::CycleInf& c = Newest();
    EXPECT_EQ(c.npresent, 5);
    EXPECT_EQ(c.teams[0].npresent, 3);
    EXPECT_EQ(c.teams[1].npresent, 2);
    // Left 2 and right 9 are both 2 m from the ball: the right one comes first.
    const int expected[] = {11 + 0, 11 + 8, 1, 4, 7};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.order[i], expected[i]) << i;
    // Then the absent players, left ones by index first.
    EXPECT_EQ(c.order[5], 0);
    EXPECT_EQ(c.order[21], 11 + 10);
    const int left_order[] = {1, 4, 7, 0, 2, 3, 5, 6, 8, 9, 10};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(c.teams[0].order[i], left_order[i]) << i;

    EXPECT_DOUBLE_EQ(c.teams[0].players[4].dist2ball, 3.0);
    EXPECT_EQ(&c.GetP_c2b(0), &c.teams[1].players[0]);
    EXPECT_EQ(&c.teams[0].GetP_c2b(0), &c.teams[0].players[1]);
    EXPECT_EQ(&c.GetP(13), &c.teams[1].players[2]);
    EXPECT_TRUE(c.GetP(22).IsGhost());
    EXPECT_TRUE(c.GetP(-1).IsGhost());
    // Only right 1 is within its kick area (1.085 m with the default player).
    EXPECT_EQ(c.kickable, (std::vector<int>{11}));
    EXPECT_TRUE(c.IsControlBall(c.teams[1].players[0]));
    EXPECT_FALSE(c.IsControlBall(c.teams[0].players[1]));
    EXPECT_FALSE(c.IsControlBall(c.teams[0].players[0]));  // absent
}

// Two cycles around a kick by left 1 (beside the ball, not turning, not dashing); right 1
// is as near but turns, left 2 is as near but dashes.
std::vector<std::string> KickScene(const std::string& between = "", float ball_x = 0.94f,
                                   float ball_vx = 0.8836f)
{
    std::vector<std::string> lines = StartUp('l');
    lines.push_back(Sight(1, {B(0, 0), P("A", 1, 0.5f, 0), P("B", 1, -0.5f, 0), P("A", 2, 0, 0.8f),
                              P("A", 3, 5, 5)}));
    if (!between.empty())
        lines.push_back(between);
    lines.push_back(
        Sight(2, {B(ball_x, 0, ball_vx, 0), P("A", 1, 0.5f, 0), P("B", 1, -0.5f, 0, 0, 0, 10),
                  P("A", 2, 0.3f, 0.8f, 0.12f, 0), P("A", 3, 5, 5)}));
    return lines;
}

TEST_F(History, KickIsFoundOnThePreviousCycleWithItsKicker)
{
    Replay(KickScene());
    ASSERT_EQ(Stored(), 2u);
    const MatchInf::CycleInf& kicked = At(1);
    EXPECT_NEAR(kicked.ball.acc.x, 0.94f, 1e-5);
    EXPECT_NEAR(kicked.ball.acc.y, 0.0f, 1e-6);
    // Left 2 ran 0.3 m as its decay of 0.4 predicts from its velocity: it dashed.
    EXPECT_NEAR(kicked.teams[0].players[1].acc.x, 0.3f, 1e-5);
    EXPECT_EQ(kicked.kickable, (std::vector<int>{0, 1, 11}));
    EXPECT_TRUE(kicked.ballkicked);
    EXPECT_EQ(kicked.kickers, (std::vector<int>{0}));
    EXPECT_TRUE(kicked.IsSoleKicker(0));
    EXPECT_FALSE(kicked.IsSoleKicker(11));
    EXPECT_FALSE(At(2).ballkicked);
}

TEST_F(History, RollingBallIsNoKick)
{
    std::vector<std::string> lines = StartUp('l');
    lines.push_back(Sight(1, {B(0, 0, 1, 0), P("A", 1, 0.5f, 0)}));
    lines.push_back(Sight(2, {B(1, 0, 0.94f, 0), P("A", 1, 0.5f, 0)}));
    Replay(lines);
    EXPECT_NEAR(At(1).ball.acc.x, 0.0f, 1e-6);
    EXPECT_FALSE(At(1).ballkicked);
    EXPECT_TRUE(At(1).kickers.empty());
}

TEST_F(History, DisturbedBallOrNewSegmentGivesNoComparison)
{
    // The ball placed 10 m away: caught or moved by the referee.
    Replay(KickScene("", 10.0f, 0.0f));
    EXPECT_FALSE(At(1).ballkicked);
    EXPECT_FLOAT_EQ(At(1).ball.acc.x, 0.0f);
    EXPECT_FLOAT_EQ(At(1).teams[0].players[1].acc.x, 0.0f);

    // A referee call between the two cycles starts a new segment.
    receptiontest::ResetHistory();
    Replay(KickScene("(hear 1 referee kick_off_l)"));
    ASSERT_EQ(Stored(), 2u);
    EXPECT_TRUE(At(2).newsegment);
    EXPECT_FALSE(At(1).ballkicked);
    EXPECT_FLOAT_EQ(At(1).ball.acc.x, 0.0f);
    EXPECT_FLOAT_EQ(At(1).teams[0].players[1].acc.x, 0.0f);
}

TEST_F(History, ZeroDecaysFromTheServerLeaveTheComparisonsOut)
{
    std::vector<std::string> lines = {
        "(server_param (ball_decay 0))", "(init l ok)", "(player_param (player_types 1)(pt_max 3))",
        receptiontest::PlayerType(0, 0.0), "(ok team_names (team l A) (team r B))"};
    lines.push_back(Sight(1, {B(0, 0), P("A", 1, 5, 0)}));
    lines.push_back(Sight(2, {B(0, 0), P("A", 1, 5, 0)}));
    Replay(lines);
    ServerParam::instance().bdecay = 0.94;
    ASSERT_EQ(Stored(), 2u);
    EXPECT_FLOAT_EQ(At(1).ball.acc.x, 0.0f);
    EXPECT_FLOAT_EQ(At(1).ball.acc.y, 0.0f);
    EXPECT_FLOAT_EQ(At(1).teams[0].players[0].acc.x, 0.0f);
    EXPECT_FLOAT_EQ(At(1).teams[0].players[0].acc.y, 0.0f);
}

TEST_F(History, LinksOfTwelveThousandCyclesStayValid)
{
    std::vector<std::string> lines = {"(ok team_names (team l A) (team r B))"};
    const int cycles = 12000;
    for (int t = 1; t <= cycles; ++t) {
        std::vector<std::string> objects = {B(t * 0.001f, 0), P("A", 1, 1, 1), P("B", 11, -1, -1)};
        // Left 2 is seen every other cycle only.
        if (t % 2 == 0)
            objects.push_back(P("A", 2, 2, 2));
        lines.push_back(Sight(t, objects));
    }
    Replay(lines);
    const MatchInf::MatchLog& log = MatchInf::matchlog;
    ASSERT_EQ(log.history.size(), static_cast<std::size_t>(cycles) + 1);
    EXPECT_EQ(WorldModel::cur_inf.Index(), static_cast<std::size_t>(cycles));
    EXPECT_EQ(WorldModel::cur_inf->cycle, cycles);
    EXPECT_EQ(&*WorldModel::cur_inf, &log.history[cycles]);
    EXPECT_EQ(log.history[1].pre, nullptr);
    int broken = 0;
    for (int i = 2; i <= cycles; ++i) {
        const MatchInf::CycleInf& c = log.history[i];
        const MatchInf::CycleInf& p = log.history[i - 1];
        if (c.cycle != i || c.pre != &p || c.ball.pre != &p.ball)
            ++broken;
        if (c.teams[0].players[0].pre != &p.teams[0].players[0])
            ++broken;
        if (c.teams[1].players[10].pre != &p.teams[1].players[10])
            ++broken;
        // Linked only to a cycle in which it was present.
        const MatchInf::Player* const two = c.teams[0].players[1].pre;
        if (two != (i % 2 == 1 ? &p.teams[0].players[1] : nullptr))
            ++broken;
        if (c.pre->pre != (i > 2 ? &log.history[i - 2] : nullptr))
            ++broken;
    }
    EXPECT_EQ(broken, 0);
}

TEST_F(History, AfterTheStartUpTheCurrentCycleIsTheNewestStored)
{
    Batch({Sight(1, {B(0, 0)}), Sight(2, {B(0, 0)})});
    Batch({Sight(3, {B(0, 0)})});
    EXPECT_EQ(WorldModel::cur_inf.Index(), 3u);
    // The start-up exchange ends inside a batch that also brings a cycle.
    agent.ResetParse();
    agent.ParseUpdate(Sight(4, {B(0, 0)}).c_str());
    WorldModel::Initialize();
    EXPECT_EQ(WorldModel::cur_inf.Index(), 0u);
    agent.UpdateUnion();
    EXPECT_EQ(WorldModel::cur_inf.Index(), 4u);
    EXPECT_EQ(WorldModel::cur_inf->cycle, 4);
    EXPECT_EQ(WorldModel::Field.cycle, 4);
}

TEST_F(History, TypesFollowThePlayerFromCycleToCycle)
{
    std::vector<std::string> lines = StartUp('l');
    lines.push_back("(ok change_player_type 4 1)");
    lines.push_back(Sight(1, {B(0, 0), P("A", 4, 0, 0)}));
    lines.push_back(Sight(2, {B(0, 0), P("A", 4, 0, 0)}));
    lines.push_back(Sight(3, {B(0, 0)}));  // not seen
    lines.push_back(Sight(4, {B(0, 0), P("A", 4, 0, 0)}));
    Replay(lines);
    EXPECT_EQ(At(1).teams[0].players[3].type, 1);
    EXPECT_EQ(At(2).teams[0].players[3].type, 1);
    EXPECT_EQ(At(2).teams[0].players[3].GetType().player_decay, 0.5);
    // A player is linked, and keeps its type, only across cycles in which it was seen.
    EXPECT_EQ(At(4).teams[0].players[3].pre, nullptr);
    EXPECT_EQ(At(4).teams[0].players[3].type, 0);

    // A type without an entry stands for the server's default player.
    MatchInf::Player unknown;
    unknown.type = 9;
    EXPECT_NEAR(unknown.Getkickarea(), 0.7f + 0.3f + 0.085f, 1e-6);
}

}  // namespace
