// The interception decision on scenario-builder worlds: the motion models
// loaded from the world model, the control net, everybody's cycles and the
// next controller.
#include "skills/interception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;

// One tolerance for every near-comparison in this file: motion-model values and net outputs must
// agree to a thousandth.
constexpr float kInterceptionTol = 1e-3f;

// True when the support counter finds at least one line for text among the captured log lines.
bool HasInterception(const std::vector<std::string>& lines, const std::string& text)
{
    return testsupport::CountLines(lines, text) > 0;
}

// Every test and fixture works on this one shared Skill::interception object, so a loaded net, the
// control lists and the motion model stay in place until a later call overwrites them.
Interception& ITInterception()
{
    return Skill::interception;
}

// A control net of one purelin unit: 0.2 + 1.0 x gap/10 + 1.5 x least/10.
void LoadControlNet(const testsupport::TempDir& dir)
{
    // The net is one unit with weights 1.0 and 1.5 and bias 0.2. For example, inputs 0.3 and 0.3
    // give 0.2 + 0.3 + 0.45 = 0.95, and inputs 0 and 0.3 give 0.65.
    const std::string path = dir.write("CBweight", testsupport::LinearNetText({{1.0, 1.5}}, {0.2}));
    // ASSERT_TRUE inside a void helper returns from the helper only, so the calling test keeps
    // running even if Restore fails.
    ASSERT_TRUE(ITInterception().CB.Restore(path.c_str()));
}

// gtest builds a new fixture for each test, so the scenario and the temporary directory are fresh
// each time; RC_ON_BOTH_SIDES at the end runs every test for both sides.
class InterceptionTest : public testsupport::SideScene {
protected:
    void SetUp() override { GT_speed_utils::Initialize(); }

    Scenario sc_;
    testsupport::TempDir dir_;
};

TEST_P(InterceptionTest, TrackedPlayersMotionModel)
{
    // kickable_area is player_size + kickable_margin + 0.085, and collision_radius is player_size
    // + 0.155. The second block checks this: 0.4 + 0.86 + 0.085 = 1.345 and 0.4 + 0.155 = 0.555.
    Player& mate = wm::MyTeam[4];
    ITInterception().SetITPlayer(&mate);
    EXPECT_NEAR(ITInterception().dash_rate, mate.dash_power_rate * mate.effort_max,
                kInterceptionTol);
    EXPECT_NEAR(ITInterception().kickable_area, 1.085f, kInterceptionTol);
    EXPECT_NEAR(ITInterception().reliable_area, 1.0f, kInterceptionTol);
    EXPECT_NEAR(ITInterception().max_dash_effect,
                100.0f * ITInterception().dash_rate * mate.effort_max, kInterceptionTol);
    EXPECT_FLOAT_EQ(ITInterception().max_dash_power, 100.0f);
    EXPECT_FLOAT_EQ(ITInterception().speed_max, mate.player_speed_max);
    EXPECT_NEAR(ITInterception().collision_radius, 0.455f, kInterceptionTol);

    // A bigger type: its reach truncated to a tenth, its collision radius.
    mate.player_size = 0.4f;
    mate.kickable_margin = 0.86f;
    mate.effort_max = 0.8f;
    ITInterception().SetITPlayer(&mate);
    // reliable_area is the kickable area truncated to a tenth, so 1.345 becomes 1.3 and 1.085
    // becomes 1.0.
    EXPECT_NEAR(ITInterception().kickable_area, 1.345f, kInterceptionTol);
    EXPECT_NEAR(ITInterception().reliable_area, 1.3f, kInterceptionTol);
    // dash_rate already contains effort_max, so max_dash_effect counts it twice: 100 x
    // dash_power_rate x 0.8 x 0.8.
    EXPECT_NEAR(ITInterception().max_dash_effect, 100.0f * mate.dash_power_rate * 0.8f * 0.8f,
                kInterceptionTol);
    EXPECT_NEAR(ITInterception().collision_radius, 0.555f, kInterceptionTol);

    // A goalie reaches as far as it catches.
    Player& keeper = wm::TheirTeam[0];
    // With is_goalie set, both areas are 2.0 whatever the player's size or margin.
    keeper.is_goalie = true;
    ITInterception().SetITPlayer(&keeper);
    EXPECT_FLOAT_EQ(ITInterception().kickable_area, 2.0f);
    EXPECT_FLOAT_EQ(ITInterception().reliable_area, 2.0f);

    const float before = ITInterception().dash_rate;
    // A null player leaves the loaded model as it was; the unchanged dash_rate shows this.
    ITInterception().SetITPlayer(nullptr);
    EXPECT_FLOAT_EQ(ITInterception().dash_rate, before);
}

TEST_P(InterceptionTest, OwnMotionModel)
{
    sc_.Me(SelfState({0, 0}, {0, 0}, 0.0f));
    wm::Self.player_size = 0.35f;
    // SetSelfIT takes the dash values from Skill::action, not from a player record. Its reliable
    // area is 0.92 x kickable rather than a truncation; with size 0.35 the collision radius is
    // 0.505.
    ITInterception().SetSelfIT();
    EXPECT_FLOAT_EQ(ITInterception().dash_rate, Skill::action.Dashrate());
    EXPECT_FLOAT_EQ(ITInterception().max_dash_effect, Skill::action.Max_DashEffect());
    EXPECT_NEAR(ITInterception().kickable_area, 0.085f + 0.35f + wm::Self.kickable_margin,
                kInterceptionTol);
    EXPECT_NEAR(ITInterception().reliable_area, 0.92f * ITInterception().kickable_area,
                kInterceptionTol);
    EXPECT_NEAR(ITInterception().collision_radius, 0.35f + 0.085f + 0.07f, kInterceptionTol);
    EXPECT_FLOAT_EQ(ITInterception().speed_max, wm::Self.player_speed_max);
}

TEST_P(InterceptionTest, ControlProbability)
{
    // Without a net both finite sides share the ball, said once in the log.
    testsupport::DecisionLog log;
    // Without a net, each finite pair gets 0.5. Two calls must still produce only one log line.
    EXPECT_FLOAT_EQ(ITInterception().calculatecontrol(3.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(ITInterception().calculatecontrol(3.0f, 8.0f), 0.5f);
    EXPECT_EQ(log.Count("CB net not loaded"), 1);

    LoadControlNet(dir_);
    struct Case {
        float my;
        float their;
        float p;
    };
    const Case cases[] = {
        {1000, 5, 0.0f},    {5, 1000, 1.0f},
        {1000, 1000, 0.5f}, {3, 3, 0.65f},  // max(net(0, 0.3), 0.5)
        {3, 6, 0.95f},                      // net(0.3, 0.3)
        {6, 3, 0.05f},                      // the other side is faster
        {0.5f, 0.5f, 0.5f},                 // net(0, 0.05) = 0.275 is raised to 0.5
    };
    // Each failure prints its two cycle counts, so the failing case can be found.
    for (const Case& c : cases)
        EXPECT_NEAR(ITInterception().calculatecontrol(c.my, c.their), c.p, kInterceptionTol)
            << c.my << " " << c.their;

    // A close-ball plan against an opponent counts it 2 cycles slower, a
    // back's against one below 2.5 cycles 1.
    InterceptionInfo mine;
    mine.cycles = 3.0f;
    mine.close_ball = true;
    InterceptionInfo other;
    other.cycles = 3.0f;
    // With the third argument false, the other side's 3 cycles are counted as 5. With true they
    // stay at 3, and the tie gives 0.65.
    EXPECT_NEAR(ITInterception().calculatecontrol(mine, other, false),
                ITInterception().calculatecontrol(3.0f, 5.0f), kInterceptionTol);
    EXPECT_NEAR(ITInterception().calculatecontrol(mine, other, true), 0.65f, kInterceptionTol);
    // As a "DL" back, an other side below 2.5 cycles gets +1 (2 becomes 3), while at 3 it still
    // gets +2.
    wm::Self.SetRole(2, "DL");
    other.cycles = 2.0f;
    EXPECT_NEAR(ITInterception().calculatecontrol(mine, other, false),
                ITInterception().calculatecontrol(3.0f, 3.0f), kInterceptionTol);
    other.cycles = 3.0f;
    EXPECT_NEAR(ITInterception().calculatecontrol(mine, other, false),
                ITInterception().calculatecontrol(3.0f, 5.0f), kInterceptionTol);
    mine.close_ball = false;
    // Without close_ball no cycles are added, even for the back, so the 3 against 3 tie gives
    // 0.65.
    EXPECT_NEAR(ITInterception().calculatecontrol(mine, other, false), 0.65f, kInterceptionTol);
}

// The next controller from the heads of the lists, with the interception
// records placed by hand.
class Controller : public InterceptionTest {
protected:
    // A player at pos whose record meets the ball at point in cycles.
    void Record(Player& p, const V& pos, const V& point, float cycles)
    {
        p.pos = pos;
        p.interception.point = point;
        p.interception.cycles = cycles;
    }
    void Lists(int mate, int opponent)
    {
        // A list counts one entry only for a positive id, but slot 0 is written even when the id
        // is 0.
        ITInterception().num_my_ctrl = mate > 0 ? 1 : 0;
        ITInterception().my_ctrl_list[0] = mate;
        ITInterception().num_their_ctrl = opponent > 0 ? 1 : 0;
        ITInterception().their_ctrl_list[0] = opponent;
    }
    void Cycles(float our, float their, float self)
    {
        // Self cycles go both into the skill and into wm::Self's record, so the two never disagree
        // when ChooseController compares them.
        ITInterception().our_min_cycles = our;
        ITInterception().their_min_cycles = their;
        ITInterception().self_cycles = self;
        wm::Self.interception.cycles = self;
    }
    // ChooseController writes its choice into this shared world situation.
    const Situation& sit() const { return wm::situation; }
};

TEST_P(Controller, NobodyVisibleAndTheBallOutOfReach)
{
    Lists(0, 0);
    Record(wm::Self, V(0, 0), V(30, 0), 1000.0f);
    Cycles(1000.0f, 1000.0f, 1000.0f);
    ITInterception().ChooseController();
    EXPECT_EQ(sit().MostPromisingController, Agent::MyNumber);
    EXPECT_FLOAT_EQ(sit().MostPromisingCycles, 1000.0f);
    EXPECT_EQ(sit().MostPromisingPoint, V(30, 0));
}

TEST_P(Controller, TiesAndDistances)
{
    // Opponent ids start at 12, so TheirTeam[8] is id 20. The distances below are how far each
    // player stands from its own interception point.
    Player& mate = wm::MyTeam[6];    // id 7
    Player& opp = wm::TheirTeam[8];  // id 20
    struct Case {
        const char* what;
        float our, their, self;
        float mate_dist, opp_dist, self_dist;
        int expected;  // 0 me, else a player id
    };
    // The cases show the rules. The fewest cycles wins outright, and a slower me never counts. On
    // equal cycles the one nearest its point wins; an opponent wins a tie in distance against
    // ours, and the mate wins a tie against me.
    const Case cases[] = {
        {"mate and opponent 4, me 6 and nearest, mate nearer", 4, 4, 6, 1, 2, 0.1f, 7},
        {"mate and opponent 4, me 6 and nearest, opponent nearer", 4, 4, 6, 3, 1, 0.1f, 20},
        {"all 4, opponent nearest", 4, 4, 4, 3, 1, 2, 20},
        {"all 4, opponent as near as the nearest of ours", 4, 4, 4, 2, 2, 3, 20},
        {"all 4, mate nearest", 4, 4, 4, 1, 3, 2, 7},
        {"all 4, me nearest", 4, 4, 4, 2, 3, 1, 0},
        {"all 4, mate and me equal and nearer", 4, 4, 4, 1, 3, 1, 7},
        {"opponent alone fastest", 5, 4, 5, 0.1f, 3, 0.1f, 20},
        {"mate alone fastest", 4, 5, 6, 3, 0.1f, 0.1f, 7},
        {"mate and me fastest, me nearer", 4, 5, 4, 3, 1, 2, 0},
        {"me fastest", 5, 5, 4, 1, 1, 3, 0},
    };
    for (const Case& c : cases) {
        // Each iteration rewrites the lists, the records and the cycles, so no case depends on the
        // one before it.
        Lists(7, 20);
        Record(mate, V(0, 0), V(c.mate_dist, 0), c.our);
        Record(opp, V(0, 10), V(0, 10 + c.opp_dist), c.their);
        Record(wm::Self, V(0, -10), V(c.self_dist, -10), c.self);
        Cycles(c.our, c.their, c.self);
        ITInterception().ChooseController();
        // Expected 0 stands for my own number; the chosen player's point and cycles must be copied
        // into the situation.
        const int expected = c.expected == 0 ? Agent::MyNumber : c.expected;
        EXPECT_EQ(sit().MostPromisingController, expected) << c.what;
        const Player& chosen = wm::GetPlayer(expected);
        EXPECT_EQ(sit().MostPromisingPoint, chosen.interception.point) << c.what;
        EXPECT_FLOAT_EQ(sit().MostPromisingCycles, chosen.interception.cycles) << c.what;
    }
}

TEST_P(Controller, FallbacksOfEmptyLists)
{
    // An opponent chosen with nobody listed is the opponent number 1.
    Lists(0, 0);
    // Their 1000 cycles beat our 1001 with both lists empty, so the choice falls to TheirTeam[0],
    // which is id 12.
    Record(wm::TheirTeam[0], V(5, 5), V(6, 5), 3.0f);
    Record(wm::Self, V(0, 0), V(1, 0), 1001.0f);
    Cycles(1001.0f, 1000.0f, 1001.0f);
    ITInterception().ChooseController();
    EXPECT_EQ(sit().MostPromisingController, 12);
    // A number below 12 at the head becomes an opponent id.
    Lists(0, 3);
    ITInterception().num_their_ctrl = 1;
    Cycles(1001.0f, 2.0f, 1001.0f);
    ITInterception().ChooseController();
    EXPECT_EQ(sit().MostPromisingController, 14);
}

// The whole update on a world of the scenario builder.
TEST_P(InterceptionTest, EverybodysCyclesSortedAndTheController)
{
    LoadControlNet(dir_);
    sc_.Me(SelfState({-20, 0}, {0, 0}, 0.0f));
    sc_.Ball({{0, 0}, {1.5f, 0}});
    sc_.Player(7, PlayerState({12, 3}));
    sc_.Player(8, PlayerState({6, -1}));
    sc_.Player(9, PlayerState({-10, 20}));
    sc_.Player(15, PlayerState({20, 6}));
    sc_.Player(16, PlayerState({0, 30}));
    sc_.Sight(true, sc_.Now());
    // The surroundings are rebuilt after everything is placed and before SetInterceptionInfo reads
    // them.
    wm::FieldInfo.SetArounds();
    // Every channel is captured, so the per-player lines can be checked below.
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    ITInterception().SetInterceptionInfo(true);

    // Both lists hold every visible player. Mate 8 at (6, -1) and opponent 15 come first.
    ASSERT_EQ(ITInterception().num_my_ctrl, 3);
    ASSERT_EQ(ITInterception().num_their_ctrl, 2);
    EXPECT_EQ(ITInterception().my_ctrl_list[0], 8);
    EXPECT_EQ(ITInterception().their_ctrl_list[0], 15);
    // The mates' list must be in ascending order of cycles.
    for (int i = 0; i + 1 < ITInterception().num_my_ctrl; ++i)
        EXPECT_LE(wm::GetPlayer(ITInterception().my_ctrl_list[i]).interception.cycles,
                  wm::GetPlayer(ITInterception().my_ctrl_list[i + 1]).interception.cycles);
    // MyTeam[7] is mate 8 and TheirTeam[3] is opponent 15.
    const float mate8 = wm::MyTeam[7].interception.cycles;
    const float opp15 = wm::TheirTeam[3].interception.cycles;
    EXPECT_LT(mate8, opp15);
    EXPECT_FLOAT_EQ(ITInterception().their_min_cycles, opp15);
    EXPECT_FLOAT_EQ(ITInterception().our_min_cycles, std::min(mate8, ITInterception().self_cycles));
    EXPECT_EQ(wm::situation.MostPromisingController, 8);
    EXPECT_FLOAT_EQ(wm::situation.MostPromisingCycles, mate8);
    // BallProbability is the control value of the two team minima, and it is above 0.5 because our
    // side is faster.
    EXPECT_NEAR(wm::situation.BallProbability,
                ITInterception().calculatecontrol(ITInterception().our_min_cycles,
                                                  ITInterception().their_min_cycles),
                kInterceptionTol);
    EXPECT_GT(wm::situation.BallProbability, 0.5f);
    const std::vector<std::string> first = log.Lines();
    EXPECT_TRUE(HasInterception(first, "(r)8,(6.0, -1.0)"));
    EXPECT_TRUE(HasInterception(first, "min_it_cycles, their"));

    // The next cycle, not fresh: a player not seen again counts down, one
    // seen now is estimated again.
    sc_.NextCycle();
    sc_.Sight(true, sc_.Now());
    sc_.Player(15, PlayerState({20, 6}));
    // Clearing updated_pos marks mate 8 as not seen again. A non-fresh update then counts its
    // cycles down by one, not below zero, and logs it with "(e)". Opponent 15, placed again, is
    // estimated afresh and logged with "(n)".
    wm::MyTeam[7].updated_pos = false;
    wm::FieldInfo.SetArounds();
    ITInterception().SetInterceptionInfo(false);
    EXPECT_FLOAT_EQ(wm::MyTeam[7].interception.cycles, std::max(mate8 - 1.0f, 0.0f));
    const std::vector<std::string> second = log.Lines();
    EXPECT_TRUE(HasInterception(second, "(e)8,"));
    EXPECT_TRUE(HasInterception(second, "(n)15,"));
}

TEST_P(InterceptionTest, NoOpponentVisible)
{
    sc_.Me(SelfState({-20, 0}, {0, 0}, 0.0f));
    sc_.Ball({{0, 0}, {1.0f, 0}});
    sc_.Player(8, PlayerState({6, -1}));
    sc_.Sight(true, sc_.Now());
    wm::FieldInfo.SetArounds();
    ITInterception().SetInterceptionInfo(true);
    // With no opponent, their minimum stays at 1000 and our ball probability is 1.
    EXPECT_FLOAT_EQ(ITInterception().their_min_cycles, 1000.0f);
    EXPECT_LT(ITInterception().our_min_cycles, 1000.0f);
    EXPECT_FLOAT_EQ(wm::situation.BallProbability, 1.0f);
    // An empty opponent list reports -1 for its head.
    EXPECT_EQ(wm::FieldInfo.TheirPlayerNum_CtrlOfBall(0), -1);
    EXPECT_EQ(wm::FieldInfo.MyPlayerNum_CtrlOfBall(0), 8);
}

// An opponents' estimate that came out NaN (a motion model broken by a
// parameter) counts as never reaching the ball: my own interception near the
// ball is worked out as with no opponent at all, and the cast of its cycles
// stays defined.
TEST_P(InterceptionTest, OpponentsCyclesNotANumberCountAsNever)
{
    sc_.Me(SelfState({-1.5f, 0.5f}, {0, 0}, 0.0f));
    sc_.Ball({{0, 0}, {0.3f, 0}});
    sc_.Sight(true, sc_.Now());
    InterceptionInfo never;
    InterceptionInfo nan;
    const MySelf& me = wm::Self;
    // The same interception is run twice, first with the opponents' minimum at IT_never and then
    // at NaN; all four result fields must agree.
    ITInterception().their_min_cycles = IT_never;
    ITInterception().smart_self_intercept(wm::ball.pos, wm::ball.vel, me.pos, me.vel, me.bodyfacing,
                                          never);
    ITInterception().their_min_cycles = std::nanf("");
    ITInterception().smart_self_intercept(wm::ball.pos, wm::ball.vel, me.pos, me.vel, me.bodyfacing,
                                          nan);
    // The ball is close to me, so the reference interception is short and the comparison means
    // something.
    ASSERT_LE(never.cycles, 5.0f);
    EXPECT_FLOAT_EQ(nan.cycles, never.cycles);
    EXPECT_FLOAT_EQ(nan.angle, never.angle);
    EXPECT_FLOAT_EQ(nan.point.x, never.point.x);
    EXPECT_FLOAT_EQ(nan.point.y, never.point.y);
}

// Both fixtures run once for each side.
RC_ON_BOTH_SIDES(InterceptionTest);
RC_ON_BOTH_SIDES(Controller);

}  // namespace
