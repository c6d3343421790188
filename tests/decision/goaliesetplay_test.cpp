/*
 * Tests the goalie's free-kick routine after a catch. It checks how a spot is valued from the
 * mates and opponents in three distance rings in front of it, when the goalie moves the ball to a
 * better spot and what goes out on the server link, and when he kicks out with a pass and then
 * leaves his own kick uncaught. It also checks which pass directions are forbidden for one cycle,
 * and what a whole cycle of going() chooses. The world model, mediator buffer, ball-handling
 * schemes and goalie flags are all global, so the GoalieFreeKick fixture resets them around each
 * test, and each test then sets only what it needs on top of the shared scene at cycle 100.
 */
#include "decision/goaliesetplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "decision/sim_ballhandle.h"
#include "foundation/clientparam.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::Scenario;
using V = TVector<float>;

// Tolerance for float compares; expected values are sums such as 0.5f * 0.6f + 0.3f + 0.2f, which
// need not round exactly.
constexpr float kGoaliesetplayEps = 1e-4f;

// Drops every scheme of ball handling: those of one cycle are over at the
// next, so a later cycle's update takes them out.
void DropCycleSchemes()
{
    // The real cycle is saved and put back so that steps after this still see the test's own
    // cycle.
    const int saved = wm::situation.CurrentTime;
    // 1 << 20 is 1048576, far past the cycles near 100 used here, so the update sees every
    // scheme's cycle as over.
    wm::situation.CurrentTime = 1 << 20;
    Agent::ballhandle.schemes.Update(0);
    wm::situation.CurrentTime = saved;
}

// Our goalie, number 1, at cycle 100 holding the ball in his free kick
// after a catch: the mode changed at 90, the last sight is of now, no move
// made yet, every direction trusted.
class GoalieFreeKick : public testsupport::SideScene {
protected:
    // The scene is built before the body runs, so the resets below act on a world already at cycle
    // 100.
    GoalieFreeKick() : sc(100, testsupport::kTestSide, 1, true)
    {
        // Schemes, mediator commands and goalie flags survive from earlier tests; they are cleared
        // first. A last catch at -100 is long enough ago that the catch ban in CanKickOut does not
        // apply, while the case at 97 below does block.
        DropCycleSchemes();
        Agent::mediator.ResetBuffer();
        Agent::goalie.no_catch = false;
        Skill::action.last_catch_time = -100;
        gsp.moves_left = ServerParam::instance().goalie_max_moves;
    }
    // Undoes the same global state so the next test, on either side, starts from nothing left
    // over.
    ~GoalieFreeKick() override
    {
        DropCycleSchemes();
        Agent::goalie.no_catch = false;
    }

    // Me at p with the ball in my hands, mode and set-play state as given.
    void Holding(V p, int mode = TeamPlayMode::kOurFreeKick, int state = 2)
    {
        sc.Me({p});
        // The ball lies 0.5 ahead in x, and kickable_flag is set directly rather than derived from
        // that distance.
        sc.Ball({p + V(0.5f, 0.0f)});
        wm::ball.kickable_flag = true;
        Situation& sit = wm::situation;
        sc.PlayMode(mode);
        // The mode began 10 cycles before now; CanKickOut compares this start with when players
        // were last seen.
        sit.LastModeChange = 90;
        sit.GoalieKick = true;
        // The default state 2 is the holding state; KickOut and clearing leave state 3, as the
        // tests below check.
        sit.ChangeSetPlay(state);
        // A sight at 100, the current cycle, is what ShouldMove and CanKickOut need; a sight at 98
        // blocks both.
        sc.Sight(true, 100);
    }

    void Ready()
    {
        // Must come after all players and the ball are placed: CalcPoint and the pass search read
        // what SetArounds builds.
        wm::FieldInfo.SetArounds();
        for (float& c : wm::FieldInfo.dir_conf)
            c = 1.0f;
    }

    // Asks the mediator for the command that won among those queued this cycle.
    static PrioredCommand Best()
    {
        PrioredCommand best;
        Agent::mediator.Getbestaction(best);
        return best;
    }

    Scenario sc;
    GoalieSetPlay gsp;
};

// ---- the value of a spot -------------------------------------------------

TEST(GoalieSetPlayControl, RingValueByMatesAndOpponents)
{
    // The expected values fit 1 plus a mate term minus an opponent term, capped at 1. One mate and
    // three opponents give 0.1 + 1 - 0.8 = 0.3, and no mate with one opponent gives 0.4 + 1 - 0.2
    // = 1.2, capped to 1.0.
    struct Case {
        int mates, opponents;
        float value;
    } cases[] = {
        {1, 1, 0.9f},  // 0.1 + 1 - 0.2
        {2, 1, 1.0f},  // 0.3 outweighs 0.2
        {0, 3, 0.6f},  // none weighs as many: 0.4 + 1 - 0.8
        {0, 0, 1.0f}, {5, 0, 1.0f}, {1, 3, 0.3f}, {3, 2, 0.9f}, {2, 2, 0.8f}, {0, 1, 1.0f},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure with the case's counts, since all cases share one test.
        SCOPED_TRACE(testing::Message() << c.mates << " mates, " << c.opponents << " opponents");
        EXPECT_NEAR(GoalieSetPlay::GetControl(c.mates, c.opponents), c.value, kGoaliesetplayEps);
    }
}

TEST_P(GoalieFreeKick, SpotValueWeighsTheThreeRingsInFrontOfIt)
{
    // The value is 0.5, 0.3 and 0.2 times the control of the rings up to 15, 15 to 30 and 30 to 40
    // ahead. For example, three opponents 10 ahead give a first ring of GetControl(0, 3) = 0.6, so
    // 0.3 + 0.3 + 0.2 = 0.8.
    const V p(-40.0f, 0.0f);  // straight out from the goal: the cone faces +x
    struct Case {
        const char* what;
        std::vector<V> opponents;
        std::vector<V> mates;
        float value;
    } cases[] = {
        {"nobody", {}, {}, 1.0f},
        {"three within 15", {{-30, 0}, {-30, 3}, {-30, -3}}, {}, 0.5f * 0.6f + 0.3f + 0.2f},
        {"three within 15, one mate",
         {{-30, 0}, {-30, 3}, {-30, -3}},
         {{-32, 1}},
         0.5f * 0.3f + 0.3f + 0.2f},
        {"three between 15 and 30", {{-20, 0}, {-20, 3}, {-20, -3}}, {}, 0.5f + 0.3f * 0.6f + 0.2f},
        {"two between 30 and 40", {{-5, 0}, {-5, 3}}, {}, 0.5f + 0.3f + 0.2f * 0.9f},
        {"three behind the spot", {{-45, 0}, {-45, 3}, {-45, -3}}, {}, 1.0f},
        {"three beyond 40", {{2, 0}, {2, 3}, {2, -3}}, {}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own scene, so players placed by one case play no part in the next.
        Scenario scene(100, testsupport::kTestSide, 1, true);
        scene.Me({{-50.0f, 20.0f}});
        // Numbers from 12 up are placed as opponents, as TheirPlayer(14) below confirms; numbers
        // from 2 up are team-mates.
        int id = 12;
        for (const V& o : c.opponents)
            scene.Player(id++, {o});
        int n = 2;
        for (const V& m : c.mates)
            scene.Player(n++, {m});
        scene.Ball({{-49.5f, 20.0f}});
        wm::FieldInfo.SetArounds();
        // The opponents at x 2 are 42 ahead, past the 40 limit, and those at x -45 lie behind the
        // spot; both count as nobody.
        EXPECT_NEAR(gsp.CalcPoint(p), c.value, kGoaliesetplayEps);
    }
}

TEST_P(GoalieFreeKick, SpotInTheGoalAreaIsWorthNothing)
{
    Holding({-50.0f, 0.0f});
    Ready();
    // Both (-50, 0) and (-48, 8) lie in the goal area and are worth 0; (-46, 0) lies outside it
    // and, with nobody around, gets the full 1.
    EXPECT_EQ(gsp.CalcPoint({-50.0f, 0.0f}), 0.0f);
    EXPECT_EQ(gsp.CalcPoint({-48.0f, 8.0f}), 0.0f);
    EXPECT_NEAR(gsp.CalcPoint({-46.0f, 0.0f}), 1.0f, kGoaliesetplayEps);
}

// ---- moving with the ball ------------------------------------------------

TEST(GoalieSetPlayMove, BetterSpotMustBeatMineAndLieFarEnough)
{
    // The thresholds are strict: 0.5 times 1.1 is 0.55, so 0.55 fails and 0.56 passes. Likewise
    // 0.5 times 1.2 is 0.6, so 0.6 fails and 0.61 passes, and a distance of exactly 4 fails.
    struct Case {
        float native, best;
        bool first;
        float distance;
        bool worth;
    } cases[] = {
        // The first move needs more than 1.1 times my spot's value.
        {0.5f, 0.56f, true, 5.0f, true},
        {0.5f, 0.55f, true, 5.0f, false},
        // Later moves more than 1.2 times.
        {0.5f, 0.56f, false, 5.0f, false},
        {0.5f, 0.6f, false, 5.0f, false},
        {0.5f, 0.61f, false, 5.0f, true},
        {0.5f, 0.61f, true, 5.0f, true},
        // More than 4 away.
        {0.0f, 1.0f, true, 4.0f, false},
        {0.0f, 1.0f, true, 4.01f, true},
        // Nothing beats a spot of value 0 by being 0 too.
        {0.0f, 0.0f, true, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.native << " -> " << c.best << (c.first ? " first" : "")
                                        << " at " << c.distance);
        EXPECT_EQ(GoalieSetPlay::WorthMoving(c.native, c.best, c.first, c.distance), c.worth);
    }
}

TEST_P(GoalieFreeKick, FirstFreeKickCycleMovesTheBallToTheBestSpotOnTheWire)
{
    // A live link is needed because a move is sent straight to the server, not queued in the
    // mediator.
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    link.BeginCycle();
    // In the goal area my spot is worth 0; the free spots are worth 1 and
    // the first of them is taken.
    Holding({-51.0f, 0.0f});
    Ready();
    DecisionLog log(DecisionLog::Channels::All);
    gsp.going();
    // The command goes out as text ending in a NUL byte; (-47, -15) is move_points[0], the first
    // of several spots worth 1.
    EXPECT_EQ(link.Next(std::chrono::milliseconds(1000)),
              std::string("(move -47.00 -15.00)") + '\0');
    // One move is spent, and its cycle is recorded; ShouldMove uses that cycle to wait for a newer
    // sight.
    EXPECT_EQ(gsp.moves_left, ServerParam::instance().goalie_max_moves - 1);
    EXPECT_EQ(gsp.last_move_time, 100);
    const std::vector<std::string> lines = log.Lines();
    // The log shows the goalie's own spot scored once, each of the kMovePoints candidates scored
    // once, and a single move.
    EXPECT_EQ(
        testsupport::CountLines(lines, "(GSP)native (-51.000000 0.000000) calcvalue 0.000000"), 1);
    EXPECT_EQ(testsupport::CountLines(lines, "(GSP)point ("), GoalieSetPlay::kMovePoints);
    EXPECT_EQ(testsupport::CountLines(lines, "(GSP)Move 1 to (-47.000000 -15.000000) "), 1);
    // The move went directly: nothing waits in the mediator, no kick out.
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
    EXPECT_TRUE(wm::situation.IsSetPlayState(2));
    EXPECT_FALSE(Agent::goalie.no_catch);
    // Until a sight later than the move, no second one.
    EXPECT_FALSE(gsp.ShouldMove());
}

// A move held back (the server carries out a late command of the last cycle)
// is not spent and nothing else is tried in its place; the next cycle makes it.
TEST_P(GoalieFreeKick, AHeldBackMoveIsNotSpent)
{
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    link.BeginCycle();
    Holding({-51.0f, 0.0f});
    Ready();
    // LateTurn makes the server still hold a command from last cycle.
    testsupport::LateTurn(0.0f);
    const int moves = ServerParam::instance().goalie_max_moves;
    gsp.going();
    // Nothing is sent within 100 ms, and neither the move count nor last_move_time changes.
    EXPECT_EQ(link.Next(std::chrono::milliseconds(100)), "");
    EXPECT_EQ(gsp.moves_left, moves);
    EXPECT_EQ(gsp.last_move_time, -1);
    EXPECT_TRUE(wm::situation.IsSetPlayState(2));
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
    // On a fresh cycle, with the same world, the same spot is chosen and the move now goes out.
    link.BeginCycle();
    gsp.going();
    EXPECT_EQ(link.Next(std::chrono::milliseconds(1000)),
              std::string("(move -47.00 -15.00)") + '\0');
    EXPECT_EQ(gsp.moves_left, moves - 1);
    EXPECT_EQ(gsp.last_move_time, 100);
}

TEST_P(GoalieFreeKick, CrowdedSideMakesTheOtherSideTheSpot)
{
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    link.BeginCycle();
    Holding({-51.0f, 0.0f});
    // Three opponents in front of the first spot lower it; the second is
    // the first of the best.
    sc.Player(12, {{-44.0f, -23.0f}});
    sc.Player(13, {{-45.0f, -24.0f}});
    sc.Player(14, {{-43.0f, -22.0f}});
    Ready();
    ASSERT_LT(gsp.CalcPoint(gsp.move_points[0]), 1.0f);
    // ShouldMove alone both decides and sends the move; going() is not called here.
    EXPECT_TRUE(gsp.ShouldMove());
    EXPECT_EQ(link.Next(std::chrono::milliseconds(1000)),
              std::string("(move -47.00 15.00)") + '\0');
}

TEST_P(GoalieFreeKick, MoveIsBlockedByItsConditions)
{
    struct Case {
        const char* what;
        float kickout_value;
        int mode;
        int moves_left;
        int last_sight;
        int last_move;
        bool moves;
    } cases[] = {
        {"all hold", 0.7f, TeamPlayMode::kOurFreeKick, 2, 100, -1, true},
        {"a good pass", 0.71f, TeamPlayMode::kOurFreeKick, 2, 100, -1, false},
        {"a goal kick", 0.0f, TeamPlayMode::kOurGoalKick, 2, 100, -1, false},
        {"no move left", 0.0f, TeamPlayMode::kOurFreeKick, 0, 100, -1, false},
        {"no recent sight", 0.0f, TeamPlayMode::kOurFreeKick, 2, 98, -1, false},
        {"no sight since the move", 0.0f, TeamPlayMode::kOurFreeKick, 1, 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Holding sets the sight back to 100, so the case's sight time is set after it.
        Holding({-51.0f, 0.0f}, c.mode);
        sc.Sight(true, c.last_sight);
        Ready();
        gsp.kickout_value = c.kickout_value;
        gsp.moves_left = c.moves_left;
        gsp.last_move_time = c.last_move;
        EXPECT_EQ(gsp.ShouldMove(), c.moves);
        // ShouldMove spends a move exactly when it returns true, and leaves the count alone when
        // it refuses.
        EXPECT_EQ(gsp.moves_left, c.moves ? c.moves_left - 1 : c.moves_left);
    }
}

// ---- kicking out -----------------------------------------------------------

TEST_P(GoalieFreeKick, KickOutWaitsForAFreshPictureAPassAndTheCatchBan)
{
    struct Case {
        const char* what;
        int start;          // the mode's change
        int state;          // the set-play state
        int opponent_seen;  // when opponent 14 was last seen
        int last_sight;
        int last_move;
        int mode;
        int last_catch;
        float kickout_value;
        bool kicks;
    } cases[] = {
        {"all hold", 90, 2, 100, 100, -1, TeamPlayMode::kOurFreeKick, -100, 0.5f, true},
        {"the pass too weak", 90, 2, 100, 100, -1, TeamPlayMode::kOurFreeKick, -100, 0.2f, false},
        {"the pass just enough", 90, 2, 100, 100, -1, TeamPlayMode::kOurFreeKick, -100, 0.21f,
         true},
        // The picture is old while someone was last seen before the start;
        // more than 5 cycles into the set play that no longer matters.
        {"old picture early", 97, 2, 95, 100, -1, TeamPlayMode::kOurFreeKick, -100, 0.5f, false},
        {"old picture, kicked", 97, 3, 95, 100, -1, TeamPlayMode::kOurFreeKick, -100, 0.5f, true},
        {"old picture late", 94, 2, 93, 100, -1, TeamPlayMode::kOurFreeKick, -100, 0.5f, true},
        {"fresh picture early", 97, 2, 98, 100, -1, TeamPlayMode::kOurFreeKick, -100, 0.5f, true},
        {"no recent sight", 90, 2, 98, 98, -1, TeamPlayMode::kOurFreeKick, -100, 0.5f, false},
        {"no recent sight, kicked", 90, 3, 98, 98, -1, TeamPlayMode::kOurFreeKick, -100, 0.5f,
         true},
        {"no sight since the move", 90, 2, 100, 100, 100, TeamPlayMode::kOurFreeKick, -100, 0.5f,
         false},
        {"catch banned", 90, 2, 100, 100, -1, TeamPlayMode::kOurFreeKick, 97, 0.5f, false},
        {"catch banned, goal kick", 90, 2, 100, 100, -1, TeamPlayMode::kOurGoalKick, 97, 0.5f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holding({-45.0f, 0.0f}, c.mode, c.state);
        // Opponent 14 is unseen now, with a last sighting given per case. A sighting before the
        // mode's start counts as an old picture only in the first 5 cycles of the set play: a
        // start at 97 is 3 cycles ago, while a start at 94 is 6.
        testsupport::PlayerState opp({-30.0f, 5.0f});
        opp.seen = false;
        opp.last_seen = c.opponent_seen;
        sc.Player(14, opp, c.opponent_seen);
        sc.Sight(true, c.last_sight);
        wm::situation.LastModeChange = c.start;
        Skill::action.last_catch_time = c.last_catch;
        gsp.last_move_time = c.last_move;
        gsp.kickout_value = c.kickout_value;
        // Guards the setup: the opponent's last-seen time must be the case's own, or the case
        // tests nothing.
        ASSERT_EQ(wm::TheirPlayer(14).Last_seen_time(), c.opponent_seen);
        EXPECT_EQ(gsp.CanKickOut(), c.kicks);
    }
}

TEST_P(GoalieFreeKick, KickOutPassesAndTheGoalieDoesNotCatchHisOwnKick)
{
    Holding({-45.0f, 0.0f});
    Ready();
    BHpass& pass = Agent::ballhandle.pass;
    pass.chosen_pass.receiver = 5;
    pass.chosen_pass.angle = 30.0f;
    pass.chosen_pass.speed = 2.0f;
    // KickOut queues the chosen pass as a kick at the priority AT_PASS maps to at 1.0. It records
    // the cycle in pass_out and sets no_catch so the goalie does not grab his own pass, and it
    // ends in set-play state 3.
    EXPECT_TRUE(gsp.KickOut());
    const PrioredCommand best = Best();
    EXPECT_EQ(best.GetActionType(), AT_PASS);
    EXPECT_EQ(best.GetCMDType(), CMD_kick);
    EXPECT_NEAR(best.priority, Mediator::priority_mapping(AT_PASS, 1.0f), kGoaliesetplayEps);
    EXPECT_EQ(Agent::mediator.pass_out.time, 100);
    EXPECT_TRUE(Agent::goalie.no_catch);
    EXPECT_TRUE(wm::situation.IsSetPlayState(3));

    // Next cycle in play on the ball rolls away within his catch area; with
    // nobody within 7 of it he lets it go, with an opponent there he catches.
    struct Case {
        const char* what;
        bool opponent;
        bool catches;
    } cases[] = {{"nobody near", false, false}, {"an opponent within 7", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // no_catch is set again for each case because the first case may leave it cleared.
        Agent::goalie.no_catch = true;
        Agent::mediator.ResetBuffer();
        sc.Cycle(101).PlayMode(TeamPlayMode::kPlayOn);
        sc.Me({{-45.0f, 0.0f}});
        if (c.opponent)
            sc.Player(15, {{-39.0f, 0.0f}});
        sc.Ball({{-44.0f, 0.0f}, {1.5f, 0.0f}});
        wm::ball.kickable_flag = false;
        wm::FieldInfo.SetArounds();
        // Guards the setup: the ball must be catchable, or the absence of a catch would prove
        // nothing.
        ASSERT_TRUE(wm::ball.catchable());
        DecisionLog log(DecisionLog::Channels::All);
        Agent::goalie.Smartgoalie();
        EXPECT_EQ(log.Contains("Should not catch"), !c.catches);
        EXPECT_EQ(Agent::goalie.no_catch, !c.catches);
    }
}

// ---- steering the pass search ----------------------------------------------

struct Range {
    // The ends of a forbidden pass range, as the pass task stores them.
    float from, to;
};

// The forbidden ranges held for cycle now, and the switches, by priority.
std::vector<Range> ForbiddenRanges(int now, const CS_ModuleSwitch** switches)
{
    const int saved = wm::situation.CurrentTime;
    // Updating at cycle now drops schemes meant for other cycles, so a call for 101 shows whether
    // cycle-100 schemes lapse.
    wm::situation.CurrentTime = now;
    SchemeManager& schemes = Agent::ballhandle.schemes;
    schemes.Update(now);
    std::vector<Range> ranges;
    schemes.active.Rewind();
    while (!schemes.active.IsEnd()) {
        const auto* s = dynamic_cast<const ControlScheme*>(schemes.active.RetrElement());
        if (s == nullptr)
            continue;
        if (const CS_Pass_Task* t = s->PassTask()) {
            // Pass-range tasks are expected at priority 0.99, and module switches at 1.0, so the
            // switches outrank the ranges.
            EXPECT_NEAR(s->priority, 0.99f, kGoaliesetplayEps);
            ranges.push_back({t->from, t->to});
        }
        if (switches != nullptr && s->Switches() != nullptr) {
            EXPECT_NEAR(s->priority, 1.0f, kGoaliesetplayEps);
            *switches = s->Switches();
        }
    }
    wm::situation.CurrentTime = saved;
    return ranges;
}

TEST_P(GoalieFreeKick, PassesBackAndAcrossTheGoalAreForbiddenForThisCycle)
{
    struct Case {
        float y;
        Range second;
    } cases[] = {{-5.0f, {-5.0f, 90.0f}}, {5.0f, {-90.0f, 5.0f}}, {0.0f, {-90.0f, 5.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y);
        DropCycleSchemes();
        Holding({-45.0f, c.y});
        gsp.SetPassForbidden();
        const std::vector<Range> ranges = ForbiddenRanges(100, nullptr);
        ASSERT_EQ(ranges.size(), 2u);
        // Equal priorities: either order.
        const bool back_first = ranges[0].from == 90.0f;
        const Range& back = ranges[back_first ? 0 : 1];
        const Range& side = ranges[back_first ? 1 : 0];
        EXPECT_EQ(back.from, 90.0f);
        EXPECT_EQ(back.to, -90.0f);
        EXPECT_EQ(side.from, c.second.from);
        EXPECT_EQ(side.to, c.second.to);
        // The ranges hold for cycle 100 only; at 101 none is left.
        EXPECT_TRUE(ForbiddenRanges(101, nullptr).empty());
    }
}

TEST_P(GoalieFreeKick, HoldingTheBallRunsOnlyThePassModule)
{
    Holding({-45.0f, -5.0f});
    // With no moves left going() cannot move the ball, so it goes straight to steering the pass
    // search.
    gsp.moves_left = 0;
    Ready();
    gsp.going();
    const CS_ModuleSwitch* switches = nullptr;
    EXPECT_EQ(ForbiddenRanges(100, &switches).size(), 2u);
    ASSERT_NE(switches, nullptr);
    EXPECT_TRUE(switches->pass_enabled);
    EXPECT_FALSE(switches->dribble_enabled);
    EXPECT_FALSE(switches->shoot_enabled);
    EXPECT_FALSE(Agent::ballhandle.shoot.IsEnable());
    EXPECT_FALSE(Agent::ballhandle.dribble.IsEnable());
    // No pass was found: nothing to kick out.
    EXPECT_EQ(gsp.kickout_value, 0.0f);
}

// ---- the cycle -----------------------------------------------------------

TEST_P(GoalieFreeKick, WithoutACatchHeHoldsTheSetPlayAndWalksToHisGuardPoint)
{
    // Without a catch (GoalieKick false) going() puts the set play in state 2 and walks to the
    // guard point (-42.5, 0), here with a dash.
    sc.Me({{-30.0f, 0.0f}, {}, 180.0f});
    sc.Ball({{0.0f, 0.0f}});
    sc.PlayMode(4);  // our kick-in
    wm::situation.GoalieKick = false;
    wm::situation.ChangeSetPlay(0);
    DecisionLog log(DecisionLog::Channels::All);
    gsp.going();
    EXPECT_TRUE(wm::situation.IsSetPlayState(2));
    EXPECT_TRUE(log.Contains("target -42.5,0.0"));
    EXPECT_EQ(Best().GetCMDType(), CMD_dash);
}

TEST_P(GoalieFreeKick, UnknownBallDoesNothing)
{
    Holding({-45.0f, 0.0f});
    // With a position confidence of 0 the ball counts as unknown: the state stays 0 and no command
    // is queued.
    wm::ball.pos_conf = 0.0f;
    wm::situation.ChangeSetPlay(0);
    gsp.going();
    EXPECT_TRUE(wm::situation.IsSetPlayState(0));
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

TEST_P(GoalieFreeKick, BallOutOfReachIsWalkedToBeforeTheKickAndChasedAfter)
{
    struct Case {
        const char* what;
        int state;
        int next_state;
        ActionType type;
    } cases[] = {
        {"before the kick", 0, 1, AT_SMART_GOTO},
        {"after the kick", 3, 3, AT_INTERCEPTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Agent::mediator.ResetBuffer();
        Holding({-45.0f, 0.0f}, TeamPlayMode::kOurFreeKick, c.state);
        // A ball at (-40, 3) is out of reach. Before the kick, state 0 becomes 1 and the goalie
        // walks to it; after the kick, state 3 stays and he intercepts.
        sc.Ball({{-40.0f, 3.0f}});
        wm::ball.kickable_flag = false;
        Ready();
        // Who gets the free ball, as the cycle's situation finds it.
        wm::situation.JudgeSituation();
        gsp.going();
        EXPECT_TRUE(wm::situation.IsSetPlayState(c.next_state));
        EXPECT_EQ(Best().GetActionType(), c.type);
    }
}

TEST_P(GoalieFreeKick, NoMoveAndNoPassClearsOnceTheTeamStandsStill)
{
    struct Case {
        const char* what;
        int last_move;
        // A move 5 cycles ago blocks clearing and 6 ago allows it. A mate who came 3.0 blocks,
        // while 1.9 does not. Once 100 minus the start reaches drop_time, walking mates no longer
        // block.
        float mate_walked;  // how far team-mate 4 came in the last 11 cycles
        int start;
        bool clears;
    } cases[] = {
        {"all placed", -1, 0.0f, 90, true},
        {"a move 5 cycles ago", 95, 0.0f, 90, false},
        {"a move 6 cycles ago", 94, 0.0f, 90, true},
        {"a mate still walking", -1, 3.0f, 90, false},
        {"a mate within his radius and 2", -1, 1.9f, 90, true},
        // Near the drop the walkers are not waited for.
        {"a mate walking, the drop near", -1, 3.0f, 100 - ServerParam::instance().drop_time, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Agent::mediator.ResetBuffer();
        Agent::goalie.no_catch = false;
        Holding({-45.0f, 0.0f});
        wm::situation.LastModeChange = c.start;
        // Placing mate 4 at cycle 89 and again now lets the world model see how far he came over
        // those 11 cycles.
        sc.Player(4, {{-30.0f - c.mate_walked, 10.0f}}, 89);
        sc.Player(4, {{-30.0f, 10.0f}});
        gsp.moves_left = 0;
        gsp.last_move_time = c.last_move;
        Ready();
        gsp.going();
        const PrioredCommand best = Best();
        EXPECT_EQ(best.GetActionType() == AT_CLEAR_BALL, c.clears);
        // Clearing, like KickOut, sets no_catch and state 3; when it does not clear, nothing at
        // all is queued.
        EXPECT_EQ(Agent::goalie.no_catch, c.clears);
        EXPECT_EQ(wm::situation.IsSetPlayState(3), c.clears);
        if (!c.clears) {
            EXPECT_EQ(Agent::mediator.NumCommands(), 0);
        }
    }
}

// Instantiates the parameterized GoalieFreeKick tests, which do not run without it.
RC_ON_BOTH_SIDES(GoalieFreeKick);

}  // namespace
