// The defensive assignment: the search over pairings, the pairings built
// from the scene, their positions and priorities, and the shipped nets with
// their generator.
#include "decision/df_positioning.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>

#include "clang/tacticaction.h"
#include "foundation/clientparam.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "playerscene.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;
using V = TVector<float>;
using namespace std::chrono_literals;

// Tolerance for priorities and search totals.
constexpr float kDfPositioningEps = 1e-4f;

// A pairing made by hand, as the decision would have added it.
DF_Arrangement Pairing(int defender, int opponent, float priority, int kind)
{
    // Marked valid by hand; KeepsOnlyWhatIsWorthIt shows the store drops a pairing that is not
    // valid.
    DF_Arrangement a;
    a.defender = defender;
    a.opponent = opponent;
    a.priority = priority;
    a.kind = kind;
    a.valid = true;
    return a;
}

DF_Arrangement Mark(int defender, int opponent, float priority)
{
    return Pairing(defender, opponent, priority, DF_Arrangement::Mark);
}

// kFormationOpponent serves as the opponent of every formation point; BestSet shows it in texts
// such as "3--11".
DF_Arrangement Formation(int defender, float priority)
{
    return Pairing(defender, DF_Arrangement::kFormationOpponent, priority,
                   DF_Arrangement::FormationPoint);
}

// The best set as "defender-opponent" texts.
std::set<std::string> BestSet(DF_positioning& df)
{
    // A std::set makes the comparison independent of the order of BestPath.
    std::set<std::string> set;
    for (const int p : df.BestPath()) {
        const DF_Arrangement& a = df.Arrangement(p);
        set.insert(std::to_string(a.defender) + "-" + std::to_string(a.opponent));
    }
    return set;
}

// ---- the search -----------------------------------------------------------------------

class Search : public testsupport::SideScene {
protected:
    Scenario sc{100, testsupport::kTestSide, 2};
    DF_positioning df;
};

TEST_P(Search, TakesTheBestSumNotTheBestFirst)
{
    DecisionLog log(DecisionLog::Channels::All);
    // The possible sets sum as follows: 2-15 with 3's formation point is 0.9 + 0.7 = 1.6; 3-15
    // with 2's formation point is 0.8 + 0.5 = 1.3; both formation points are 1.2. The search must
    // find 1.6.
    df.AddDF_Arrangement(Mark(2, 15, 0.9f));
    df.AddDF_Arrangement(Mark(3, 15, 0.8f));
    df.AddDF_Arrangement(Formation(3, 0.7f));
    df.AddDF_Arrangement(Formation(2, 0.5f));
    ASSERT_TRUE(df.Do_arranging());
    EXPECT_NEAR(df.BestTotal(), 1.6f, kDfPositioningEps);
    EXPECT_EQ(BestSet(df), (std::set<std::string>{"2-15", "3--11"}));
    EXPECT_TRUE(log.Contains("2-15 with 0.90 0"));
    // The assignment returned is the 2-15 pairing from the best set.
    DF_Arrangement* mine = df.GetAssignment();
    EXPECT_TRUE(mine->valid);
    EXPECT_EQ(mine->opponent, 15);
    // Every pairing is available again after the search.
    for (int i = 0; i < df.NumArrangements(); ++i)
        EXPECT_TRUE(df.Arrangement(i).valid) << i;
}

TEST_P(Search, ExclusionRules)
{
    // Two formation points of different defenders go together.
    df.AddDF_Arrangement(Formation(2, 0.6f));
    df.AddDF_Arrangement(Formation(3, 0.5f));
    ASSERT_TRUE(df.Do_arranging());
    EXPECT_NEAR(df.BestTotal(), 1.1f, kDfPositioningEps);

    // Two marks of one opponent never do, however much they would sum to.
    df.ResetBuffer();
    df.AddDF_Arrangement(Mark(2, 15, 0.9f));
    df.AddDF_Arrangement(Mark(3, 15, 0.9f));
    df.AddDF_Arrangement(Formation(2, 0.41f));
    df.AddDF_Arrangement(Formation(3, 0.42f));
    ASSERT_TRUE(df.Do_arranging());
    // Only one mark of 15 fits: 2-15 with 3's 0.42 makes 1.32, beating 3-15 with 2's 0.41 at 1.31.
    EXPECT_NEAR(df.BestTotal(), 0.9f + 0.42f, kDfPositioningEps);
    EXPECT_EQ(BestSet(df), (std::set<std::string>{"2-15", "3--11"}));
}

TEST_P(Search, FirstBlockCountsMore)
{
    df.AddDF_Arrangement(Formation(3, 0.5f));
    // The block ends up first in the store, and its 0.8 is raised by a tenth to 0.88; with the
    // formation point's 0.5 the total is 1.38.
    df.AddDF_Arrangement(Pairing(2, 15, 0.8f, DF_Arrangement::Block));
    ASSERT_TRUE(df.Do_arranging());
    EXPECT_NEAR(df.Arrangement(0).priority, 0.88f, kDfPositioningEps);
    EXPECT_NEAR(df.BestTotal(), 1.38f, kDfPositioningEps);
    // Only the first place: a block further down keeps its priority.
    df.ResetBuffer();
    df.AddDF_Arrangement(Formation(3, 0.9f));
    df.AddDF_Arrangement(Pairing(2, 15, 0.8f, DF_Arrangement::Block));
    ASSERT_TRUE(df.Do_arranging());
    EXPECT_NEAR(df.BestTotal(), 1.7f, kDfPositioningEps);
}

TEST_P(Search, NothingWorthAnythingIsNoSolution)
{
    DecisionLog log(DecisionLog::Channels::All);
    // Blocks are kept whatever their priority.
    df.AddDF_Arrangement(Pairing(2, 15, 0.0f, DF_Arrangement::Block));
    df.AddDF_Arrangement(Pairing(3, 16, 0.0f, DF_Arrangement::Block));
    ASSERT_EQ(df.NumArrangements(), 2);
    // Both blocks sum to 0, so the search reports failure and logs "no solution!".
    EXPECT_FALSE(df.Do_arranging());
    EXPECT_TRUE(log.Contains("no solution!"));
}

TEST_P(Search, WithoutAPairingOfMineAnInvalidCopyOfTheFirstPlace)
{
    // Both pairings belong to defender 3, so none is mine; GetAssignment returns a copy of the
    // top-ranked 3-15 mark with valid set to false.
    df.AddDF_Arrangement(Mark(3, 15, 0.9f));
    df.AddDF_Arrangement(Formation(3, 0.5f));
    ASSERT_TRUE(df.Do_arranging());
    DF_Arrangement* mine = df.GetAssignment();
    EXPECT_FALSE(mine->valid);
    EXPECT_EQ(mine->defender, 3);
    EXPECT_EQ(mine->opponent, 15);
    // The place itself stays as it was.
    EXPECT_TRUE(df.Arrangement(0).valid);
    // A separate object, so writes through the returned pointer do not reach the stored pairing.
    EXPECT_NE(mine, &df.Arrangement(0));
}

TEST_P(Search, KeepsOnlyWhatIsWorthIt)
{
    // 0.39 is not stored while 0.4 is, and an invalid pairing is dropped even at 0.9; a block at
    // 0.1 is kept all the same.
    df.AddDF_Arrangement(Mark(2, 15, 0.39f));
    df.AddDF_Arrangement(Formation(2, 0.39f));
    DF_Arrangement invalid = Mark(2, 16, 0.9f);
    invalid.valid = false;
    df.AddDF_Arrangement(invalid);
    EXPECT_EQ(df.NumArrangements(), 0);
    df.AddDF_Arrangement(Mark(2, 15, 0.4f));
    df.AddDF_Arrangement(Pairing(2, 15, 0.1f, DF_Arrangement::Block));
    EXPECT_EQ(df.NumArrangements(), 2);
    // 120 more pairings fill the store up to kMaxArrangements and no further.
    for (int i = 0; i < 120; ++i)
        df.AddDF_Arrangement(Mark(2, 15, 0.5f));
    EXPECT_EQ(df.NumArrangements(), DF_positioning::kMaxArrangements);
}

// ---- the holder nobody blocks ---------------------------------------------------------

// Opponent 22 holds the ball in my penalty area, goal-side of me (number 3)
// and of team-mate 4, who both stand level with him 4 to 5 m away; by
// default the best set gives both their formation points.
struct HolderCase {
    const char* what;
    V holder;
    V mate;
    // When false, opponent 22 is written as the ball controller; when true, the controller is -1.
    bool free;
    int mode;
    float mate_block;  // team-mate 4's block of the holder
    bool my_mark;      // a mark of opponent 21 outweighs my formation point
    bool my_block;     // my block of the holder was added
    bool chase;        // I get my block of the holder
};

class UnblockedHolder : public testsupport::SideScene {
protected:
    // Builds the scene for one case, runs the search, and reports whether UnblockedHolderBlock
    // hands back my block of 22.
    bool Chases(const HolderCase& c)
    {
        sc.Me({{-42.0f, -4.0f}});
        sc.Player(4, {c.mate});
        sc.Player(21, {{-35.0f, -2.0f}});
        sc.Player(22, {c.holder});
        // The ball lies 0.8 in front of the holder.
        sc.Ball({c.holder + V(0.8f, 0.0f)});
        wm::situation.PlayMode = c.mode;
        wm::situation.BallFree = c.free;
        wm::situation.BallController = c.free ? -1 : 22;
        df.ResetBuffer();
        df.AddDF_Arrangement(Formation(3, 0.7f));
        df.AddDF_Arrangement(Formation(4, 0.7f));
        if (c.my_block)
            df.AddDF_Arrangement(Pairing(3, 22, 0.6f, DF_Arrangement::Block));
        df.AddDF_Arrangement(Pairing(4, 22, c.mate_block, DF_Arrangement::Block));
        if (c.my_mark)
            df.AddDF_Arrangement(Mark(3, 21, 0.9f));
        // The search has to succeed before UnblockedHolderBlock is asked.
        EXPECT_TRUE(df.Do_arranging());
        const DF_Arrangement* block = df.UnblockedHolderBlock();
        if (block == nullptr)
            return false;
        EXPECT_EQ(block->defender, 3);
        EXPECT_EQ(block->opponent, 22);
        EXPECT_EQ(block->kind, DF_Arrangement::Block);
        return true;
    }

    Scenario sc{100, testsupport::kTestSide, 3};
    DF_positioning df;
};

TEST_P(UnblockedHolder, TheNearestDefenderOnHisFormationPointBlocksHim)
{
    const V in_area(-43.3f, 0.2f);
    const V beside(-42.0f, 4.5f);
    const int on = TeamPlayMode::kPlayOn;
    const HolderCase cases[] = {
        {"nobody blocks the holder", in_area, beside, false, on, 0.6f, false, true, true},
        {"outside my penalty area",
         {-30.0f, 0.2f},
         {-29.0f, 4.5f},
         false,
         on,
         0.6f,
         false,
         true,
         false},
        {"the ball is free", in_area, beside, true, on, 0.6f, false, true, false},
        {"their free kick", in_area, beside, false, TeamPlayMode::kTheirFreeKick, 0.6f, false, true,
         false},
        {"the team-mate is nearer", in_area, {-43.0f, 2.0f}, false, on, 0.6f, false, true, false},
        {"the team-mate blocks him", in_area, beside, false, on, 0.9f, false, true, false},
        {"I mark another", in_area, beside, false, on, 0.6f, true, true, false},
        {"no block of mine", in_area, beside, false, on, 0.6f, false, false, false},
    };
    // Only the first case chases; each other case changes exactly one of its conditions.
    for (const HolderCase& c : cases)
        EXPECT_EQ(Chases(c), c.chase) << c.what;
}

// ---- pairings of the scene ------------------------------------------------------------

// A scene with nets the test writes: each net answers a constant unless
// the test gives it weights.
class Pairings : public testsupport::PlayerScene {
protected:
    void SetUp() override
    {
        PlayerScene::SetUp();
        // All three nets answer 0.9 unless a test overrides them.
        Nets(0.9, 0.9, 0.9);
        ball = {-10, 0};
    }

    void Nets(double mark, double block, double formation)
    {
        // The mark and block nets are built with three inputs and the formation net with one, all
        // with zero weights, so only the constant counts.
        Restore(df.nets.mark, testsupport::LinearNetText({{0, 0, 0}}, {mark}));
        Restore(df.nets.block, testsupport::LinearNetText({{0, 0, 0}}, {block}));
        Restore(df.nets.formation, testsupport::LinearNetText({{0}}, {formation}));
    }

    void Restore(WeightNet& net, const std::string& text)
    {
        // Each net is written to a file in the temporary directory and restored from it.
        ASSERT_TRUE(net.Restore(dir.write("net", text + "\n").c_str()));
    }

    // Game state 1 by default; the set-play test passes 2.
    void Ready(int game_state = 1) { PlayerScene::Ready(ball, game_state); }

    void Controller(int id)
    {
        wm::situation.BallFree = false;
        wm::situation.BallController = id;
    }

    // The pairings of the last decision with this defender and opponent.
    int Count(int defender, int opponent, int kind = -1)
    {
        // A kind of -1 matches any kind.
        int n = 0;
        for (int i = 0; i < df.NumArrangements(); ++i) {
            const DF_Arrangement& a = df.Arrangement(i);
            if (a.defender == defender && a.opponent == opponent && (kind < 0 || a.kind == kind))
                ++n;
        }
        return n;
    }

    const DF_Arrangement* Find(int defender, int opponent)
    {
        for (int i = 0; i < df.NumArrangements(); ++i) {
            const DF_Arrangement& a = df.Arrangement(i);
            if (a.defender == defender && a.opponent == opponent)
                return &a;
        }
        return nullptr;
    }

    testsupport::TempDir dir;
    DF_positioning df;
    V ball;
};

TEST_P(Pairings, AForwardMakesNone)
{
    Me({-30, 0}, "CF");
    Opponent(15, {-32, 2});
    Ready();
    // With role CF no pairings are made, and the decision returns false.
    EXPECT_FALSE(df.MakeDefenseDecision());
    EXPECT_EQ(df.NumArrangements(), 0);
}

TEST_P(Pairings, TheKickerInTheirSetPlayAndInPlayOn)
{
    Me({-30, 0});
    Mate(4, {-30, 8});
    Opponent(15, {-25, 2});
    Opponent(16, {-28, 6});
    Controller(15);
    // In game state 2 with 15 in control, nobody is paired with 15, while both defenders mark 16
    // and team-mate 4 also gets his formation point.
    Ready(2);
    ASSERT_TRUE(df.MakeDefenseDecision());
    EXPECT_EQ(Count(3, 15) + Count(4, 15), 0);
    EXPECT_EQ(Count(3, 16, DF_Arrangement::Mark), 1);
    EXPECT_EQ(Count(4, 16, DF_Arrangement::Mark), 1);
    EXPECT_EQ(Count(4, DF_Arrangement::kFormationOpponent), 1);

    // In game state 1 both defenders get a block of 15 and no mark of him.
    wm::situation.GameState = 1;
    ASSERT_TRUE(df.MakeDefenseDecision());
    EXPECT_EQ(Count(3, 15, DF_Arrangement::Block), 1);
    EXPECT_EQ(Count(4, 15, DF_Arrangement::Block), 1);
    EXPECT_EQ(Count(3, 15, DF_Arrangement::Mark), 0);
}

TEST_P(Pairings, TheDefenceAreaIncludesItsEdge)
{
    Me({-30, 0});
    Opponent(15, {-15, 15});
    Opponent(16, {-14.99f, 0});
    Opponent(17, {-30, -15.01f});
    Ready();
    // Building a DF_Arrangement evaluates the pairing at once. The edge counts as inside: 15 at
    // (-15,15) is valid, while -14.99 and -15.01 fall outside.
    EXPECT_TRUE(DF_Arrangement(3, 15, &df.nets).valid);
    EXPECT_FALSE(DF_Arrangement(3, 16, &df.nets).valid);
    EXPECT_FALSE(DF_Arrangement(3, 17, &df.nets).valid);
    // Neither a team-mate as opponent nor an unplaced defender.
    EXPECT_FALSE(DF_Arrangement(3, 4, &df.nets).valid);
    EXPECT_FALSE(DF_Arrangement(5, 15, &df.nets).valid);
}

TEST_P(Pairings, TacticsAddATenth)
{
    Me({-30, 0});
    Opponent(15, {-25, 2});
    Opponent(16, {-28, 6});
    // The block net is set to 0.5 so the tactic's extra tenth shows.
    Nets(0.9, 0.5, 0.9);
    Ready();
    ASSERT_TRUE(df.MakeDefenseDecision());
    EXPECT_EQ(Find(3, 15)->kind, DF_Arrangement::Mark);
    const float own = Find(3, DF_Arrangement::kFormationOpponent)->priority;

    tTacticAction mark;
    mark.kind = TA_Mark;
    mark.target_player = 15;
    // Making 15 the most promising controller turns the pairing with him into a block.
    wm::situation.MostPromisingController = 15;
    wm::tacticmanager.current_action = &mark;
    ASSERT_TRUE(df.MakeDefenseDecision());
    // 15 is now the next controller: a block, with the tenth on top.
    EXPECT_EQ(Find(3, 15)->kind, DF_Arrangement::Block);
    EXPECT_NEAR(Find(3, 15)->priority, 0.5f + 0.1f, kDfPositioningEps);
    // The mark of 16 stays at (0.9 - 0.1) × 1.25 = 1.0.
    EXPECT_NEAR(Find(3, 16)->priority, 1.0f, kDfPositioningEps);

    tTacticAction go;
    go.kind = TA_Position;
    wm::tacticmanager.current_action = &go;
    ASSERT_TRUE(df.MakeDefenseDecision());
    // TA_Position adds a tenth to my formation point.
    EXPECT_NEAR(Find(3, DF_Arrangement::kFormationOpponent)->priority, own + 0.1f,
                kDfPositioningEps);
    // The default action is restored so the global does not point at the local go once it is
    // destroyed.
    wm::tacticmanager.current_action = wm::tacticmanager.DefaultAction();
}

TEST_P(Pairings, LogsEachPairingAdded)
{
    Me({-30, 0});
    Opponent(15, {-25, 2}, 0.5f);
    Ready();
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(df.MakeDefenseDecision());
    const DF_Arrangement& a = *Find(3, 15);
    char line[256];
    // The expected line takes distance, deviation and point from the stored pairing, so only the
    // format, the threat 0.50 and the priority 1.00 are fixed here.
    std::snprintf(line, sizeof line,
                  "Add arrangement defender 3 defendee 15 pos_dist %.2f threat 0.50 deviation "
                  "%.2f point (%.2f %.2f) priority 1.00",
                  a.distance, a.deviation, a.position.x, a.position.y);
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_P(Pairings, SixteenOpponentsAndSixDefendersStayWithinTheStore)
{
    // The mark net prefers short runs, so the priorities differ.
    Restore(df.nets.mark, testsupport::LinearNetText({{0.3, 0, -1}}, {0.8}));
    Me({-30, 0});
    for (int n = 4; n <= 8; ++n)
        Mate(n, {-30.0f + n, -5.0f + n});
    for (int id = 12; id <= 22; ++id)
        Opponent(id, {-35.0f + (id - 12), -6.0f + (id - 12)}, 0.1f * (id - 12) / 2);
    for (int k = 0; k < 5; ++k)
        ASSERT_NE(sc.Unknown(wm::UnknownTheirPlayerList, PlayerState({-25.0f + k, 8.0f})), 0);
    Ready();
    ASSERT_EQ(wm::FieldInfo.Num_TheirVisiblePlayers(), 16);
    ASSERT_EQ(wm::FieldInfo.Num_MyVisiblePlayers(), 5);
    ASSERT_TRUE(df.MakeDefenseDecision());
    // Far more pairings are possible than the store holds, so it stays at kMaxArrangements, and
    // each of the six defenders appears once in the best path.
    EXPECT_EQ(df.NumArrangements(), DF_positioning::kMaxArrangements);
    EXPECT_EQ(df.NumDefenders(), 6);
    EXPECT_EQ(df.BestPath().size(), 6u);
    // One pairing per defender, one defender per opponent.
    std::set<int> defenders;
    std::set<int> opponents;
    for (const int p : df.BestPath()) {
        const DF_Arrangement& a = df.Arrangement(p);
        EXPECT_TRUE(defenders.insert(a.defender).second);
        // Formation points share one opponent id, so only real opponents must be unique.
        if (a.kind != DF_Arrangement::FormationPoint) {
            EXPECT_TRUE(opponents.insert(a.opponent).second);
        }
    }
}

// ---- geometry -------------------------------------------------------------------------

TEST(BlockGeometry, EqualSpeedsMeetWhereTheFormulaSays)
{
    const V G(-52.5f, 0), Q(-30, 0), D(-35, 5);
    const float reach = 1.0f;
    const float L = D.dist(Q);
    const float theta = 135.0f - 180.0f;
    // With L = sqrt(50) ≈ 7.07 and cos(-45°) ≈ 0.707, x = (50 - 1) / (2 × (1 + 5)) ≈ 4.08, so the
    // point is near (-34.08, 0).
    const float x = (L * L - reach * reach) / (2 * (reach + L * std::cos(theta * M_PI / 180)));
    V out;
    ASSERT_TRUE(DF_Arrangement::getsubpoint(G, Q, D, 1.0f, reach, out));
    EXPECT_NEAR(out.x, -30.0f - x, 1e-3);
    EXPECT_NEAR(out.y, 0.0f, 1e-4);
    // Faster than the opponent: sooner on the path.
    V fast;
    ASSERT_TRUE(DF_Arrangement::getsubpoint(G, Q, D, 1.5f, reach, fast));
    // Speed 1.5 against the equal-speed case moves the meeting point toward the opponent.
    EXPECT_GT(fast.x, out.x);
    // A defender behind the opponent never gets there: the midpoint.
    V none;
    EXPECT_FALSE(DF_Arrangement::getsubpoint(G, Q, {-10, 0}, 1.25f, reach, none));
    // (-10,0) fails, and the midpoint of x -52.5 and x -30 is -41.25.
    EXPECT_NEAR(none.x, -41.25f, kDfPositioningEps);
}

class BlockScene : public Pairings {};

TEST_P(BlockScene, WithinReachTakesTheBasicPoint)
{
    Me({-30, 0});
    Ready();
    V out;
    // Team-mate 4's pairing: no turning-free corrections.
    DF_Arrangement a;
    // The point lies at (-21,0), one short of the opponent at (-20,0) toward negative x.
    EXPECT_TRUE(a.getblockpoint(4, {-20, 0}, {-21.5f, 0.5f}, 0, 1.0f, 0.8f, {}, out));
    EXPECT_NEAR(out.x, -21.0f, kDfPositioningEps);
    EXPECT_NEAR(out.y, 0.0f, kDfPositioningEps);
}

TEST_P(BlockScene, AnUnreachableBlockKeepsTheMidpointAndLosesPriority)
{
    Me({-45, 10});
    Mate(4, {-5, 0});
    Opponent(15, {-20, 0}, 0.9f);
    Controller(15);
    Ready();
    DF_Arrangement a(4, 15, &df.nets);
    ASSERT_TRUE(a.valid);
    EXPECT_EQ(a.kind, DF_Arrangement::Block);
    // The midpoint of -21 and the goal line at -52.5.
    EXPECT_NEAR(a.position.x, (-21.0f - 52.5f) / 2, 1e-3);
    // The priority loses sqrt(0.05)/4 ≈ 0.056 for the unreachable block.
    EXPECT_NEAR(a.priority, 1.0f - std::sqrt(0.05f) / 4, 1e-4);
    EXPECT_NEAR(a.block_priority, a.priority, kDfPositioningEps);
    // Below 0.85 of threat nothing is taken off.
    wm::GetPlayer(15).defsensitivity.Setdata(0.8f, sc.Now());
    EXPECT_NEAR(DF_Arrangement(4, 15, &df.nets).priority, 1.0f, 1e-4);
}

TEST_P(BlockScene, DistanceGrowsWhenTheOpponentIsGoalSide)
{
    Me({-45, 30});
    Mate(4, {-30, 0});
    Opponent(15, {-40, 3});
    Opponent(16, {-40, 10});
    Opponent(17, {-20, 3});
    Controller(15);
    Ready();
    struct Case {
        int opponent;
        float w;
    };
    // For 15, goal-side at (-40,3), w = 1.3 + 0.3 × 3/5.5 ≈ 1.46; for 16 at (-40,10), w = 1.6 +
    // 8.4 × 10/20 = 5.8. The distance adds 10/w to the plain distance over 1.2.
    for (const Case c : {Case{15, 1.3f + 0.3f * 3 / 5.5f}, Case{16, 1.6f + 8.4f * 10 / 20}}) {
        wm::situation.BallController = c.opponent;
        const DF_Arrangement a(4, c.opponent, &df.nets);
        const V o = wm::GetPlayer(c.opponent).pos;
        EXPECT_NEAR(a.distance, o.dist({-30, 0}) / 1.2f + 10.0f / c.w, 1e-3) << c.opponent;
    }
    wm::situation.BallController = 17;
    // Opponent 17 at x -20 is not goal-side of team-mate 4 at -30, so only the plain distance over
    // 1.2 remains.
    EXPECT_NEAR(DF_Arrangement(4, 17, &df.nets).distance, V(-20, 3).dist({-30, 0}) / 1.2f, 1e-3);
}

TEST(MarkGeometry, GoalWeightAtItsThresholds)
{
    struct Case {
        float s;
        float k;
    };
    // The weight is 0.2 up to s = 0.05 and rises linearly to just below 0.5 at 0.69. From 0.7 to 1
    // it is s - 0.2, and 1.5 gives 1.0.
    const Case cases[] = {
        {-1.0f, 0.2f}, {0.049f, 0.2f}, {0.05f, 0.2f}, {0.69f, 0.2f + 0.64f * 0.3f / 0.65f},
        {0.7f, 0.5f},  {0.89f, 0.69f}, {0.9f, 0.7f},  {1.0f, 0.8f},
        {1.5f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(DF_Arrangement::MarkGoalWeight(c.s), c.k, 1e-4) << c.s;
}

TEST_P(Pairings, ABacksFormationPointMovesInward)
{
    Me({-30, 0});
    Mate(4, {-30, 8}, "DL");
    Mate(5, {-30, 8}, "ML");
    Ready();
    struct Case {
        float y;
        float back_y;
    };
    // Back 4 (DL) is moved inward: y 10 becomes 8.5 and y 2 becomes 1, while 0 stays. Midfielder 5
    // (ML) keeps his y.
    for (const Case c : {Case{10, 8.5f}, Case{2, 1}, Case{-2, -1}, Case{-10, -8.5f}, Case{0, 0}}) {
        EXPECT_NEAR(DF_Arrangement::adjusted_defensivepoint({-30, c.y}, 4).y, c.back_y,
                    kDfPositioningEps);
        EXPECT_NEAR(DF_Arrangement::adjusted_defensivepoint({-30, c.y}, 5).y, c.y,
                    kDfPositioningEps);
    }
}

TEST_P(Pairings, AMarkStandsBetweenTheOpponentAndTheGoal)
{
    Me({-40, 5});
    Opponent(15, {-30, 5});
    Ready();
    const DF_Arrangement a(3, 15, &df.nets);
    ASSERT_TRUE(a.valid);
    EXPECT_EQ(a.kind, DF_Arrangement::Mark);
    // The mark stands goal-side (x below -30) and within 5 + mark_dist of the opponent.
    EXPECT_LT(a.position.x, -30.0f);
    EXPECT_LT(a.position.dist({-30, 5}), 5.0f + ClientParam::mark_dist);
}

// ---- priorities -----------------------------------------------------------------------

TEST_P(Pairings, FormationPriorityIsDampedAboveTwoThirds)
{
    Me({-30, 0});
    Ready();
    // An output of 0.9 is damped to 0.75, while 0.6 and 0.65, both under two thirds, pass
    // unchanged.
    for (const auto& [out, priority] : {std::pair{0.9, 0.75f}, {0.6, 0.6f}, {0.65, 0.65f}}) {
        Nets(0.9, 0.9, out);
        const DF_Arrangement a(3, DF_Arrangement::kFormationOpponent, &df.nets);
        ASSERT_TRUE(a.valid);
        EXPECT_EQ(a.kind, DF_Arrangement::FormationPoint);
        EXPECT_NEAR(a.priority, priority, 1e-4) << out;
        EXPECT_NEAR(a.formation_priority, priority, 1e-4);
    }
}

TEST_P(Pairings, AMarkFarToTheSideOfTheBallGetsAFifth)
{
    Me({-30, 5});
    Opponent(15, {-30, 12});
    ball = {-10, -25};
    Ready();
    const DF_Arrangement far(3, 15, &df.nets);
    // The point is more than 30 from the ball in y, so only a fifth of the output counts: (0.9/5 -
    // 0.1) × 1.25 = 0.1.
    ASSERT_GT(std::fabs(far.position.y - ball.y), 30.0f);
    EXPECT_NEAR(far.priority, (0.9f / 5 - 0.1f) * 1.25f, 1e-4);
    // A fifth of 0.4 is below the floor of 0.1.
    Nets(0.4, 0.9, 0.9);
    EXPECT_NEAR(DF_Arrangement(3, 15, &df.nets).priority, 0.0f, 1e-4);
    // Near the ball's y the whole output counts.
    Nets(0.9, 0.9, 0.9);
    ball = {-10, 0};
    Ready();
    EXPECT_NEAR(DF_Arrangement(3, 15, &df.nets).priority, 1.0f, 1e-4);
}

TEST_P(Pairings, MarkPriorityForTheVisionHasNoFloor)
{
    Restore(df.nets.mark, testsupport::LinearNetText({{0, 1, 0}}, {0.0}));
    // Output 0 maps to (0 - 0.1) × 1.25 = -0.125 and is not raised to 0, while the other two
    // answers map to 1.125 and 0.125.
    EXPECT_NEAR(df.Getmarkpriority(0.5, 45.0, 0.0), (1.0 - 0.1) * 1.25, 1e-4);
    EXPECT_NEAR(df.Getmarkpriority(0.5, 0.0, 0.0), -0.125, 1e-4);
    Restore(df.nets.mark, testsupport::LinearNetText({{0, 0, 1}}, {0.0}));
    EXPECT_NEAR(df.Getmarkpriority(0.5, 0.0, 9.0), (0.2 - 0.1) * 1.25, 1e-4);
}

TEST(PriorityNets, UnloadedAnswerZeroAndSaySoOnce)
{
    Scenario sc;
    DecisionLog log(DecisionLog::Channels::All);
    DF_PriorityNets nets;
    // Asked twice, the mark net still logs its message only once.
    EXPECT_EQ(nets.Mark(1, 0, 0), 0.0);
    EXPECT_EQ(nets.Mark(1, 0, 0), 0.0);
    EXPECT_EQ(nets.Formation(1), 0.0);
    int mark = 0;
    int formation = 0;
    for (const std::string& line : log.Lines()) {
        mark += line == "marking priority net not loaded, it answers 0";
        formation += line == "formation priority net not loaded, it answers 0";
    }
    EXPECT_EQ(mark, 1);
    EXPECT_EQ(formation, 1);
}

// ---- the shipped nets -----------------------------------------------------------------

TEST(AssignmentNets, ParseInTheirShapesAndRankAsTheyShould)
{
    Scenario sc;
    DF_PriorityNets nets;
    const std::string data = std::string(RC_SOURCE_DIR) + "/data/";
    ASSERT_TRUE(nets.mark.Restore((data + "Mark_weight").c_str()));
    ASSERT_TRUE(nets.block.Restore((data + "Block_weight").c_str()));
    ASSERT_TRUE(nets.formation.Restore((data + "fmpriority").c_str()));
    // A net of another shape is refused.
    WeightNet wrong("wrong", 2, 1);
    EXPECT_FALSE(wrong.Restore((data + "Mark_weight").c_str()));

    // The same (o - 0.1) × 1.25 mapping the priorities use; over the whole grid it must stay
    // within [0, 1].
    auto priority = [](double o) { return (o - 0.1) * 1.25; };
    for (WeightNet* net : {&nets.mark, &nets.block}) {
        double in[3];
        double out[1];
        auto run = [&](double t, double dev, double dist) {
            in[0] = t;
            in[1] = dev;
            in[2] = dist;
            net->Run(in, out);
            return out[0];
        };
        // The grid runs threat from 0 to 1 and deviation and distance from 0 to 0.8, in steps of
        // 0.1.
        for (int a = 0; a <= 10; ++a)
            for (int b = 0; b <= 8; ++b)
                for (int c = 0; c <= 8; ++c) {
                    const double t = a / 10.0, dev = b / 10.0, dist = c / 10.0;
                    const double o = run(t, dev, dist);
                    EXPECT_GE(priority(o), 0.0);
                    EXPECT_LE(priority(o), 1.0);
                }
        // Rising with threat, falling with distance (and deviation), where a
        // pairing is worth keeping: near, and not far from its point.
        for (int a = 0; a < 10; ++a)
            EXPECT_LT(run(a / 10.0, 0.1, 0.1), run((a + 1) / 10.0, 0.1, 0.1)) << a;
        for (int c = 0; c < 8; ++c)
            EXPECT_GT(run(0.8, 0.1, c / 10.0), run(0.8, 0.1, (c + 1) / 10.0)) << c;
        EXPECT_GT(run(0.8, 0.0, 0.1), run(0.8, 0.5, 0.1));
    }
    // The formation output must lie in [0.1, 0.9] and rise strictly as its input goes from 0 to 1.
    double last = -1.0;
    for (int a = 0; a <= 10; ++a) {
        const double s = a / 10.0;
        const double o = nets.Formation(s);
        EXPECT_GE(o, 0.1);
        EXPECT_LE(o, 0.9);
        EXPECT_GT(o, last);
        last = o;
    }
}

// The TEST_P fixtures of this file run only through these instantiations.
RC_ON_BOTH_SIDES(Search);
RC_ON_BOTH_SIDES(UnblockedHolder);
RC_ON_BOTH_SIDES(Pairings);
RC_ON_BOTH_SIDES(BlockScene);

}  // namespace
