// The built-in tactics: the table, starting, stepping and the manager's
// cycle, against world states from the scenario builder.
#include "clang/tactic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clang/context.h"
#include "decision/agent.h"
#include "foundation/log.h"
#include "simserver/clangaction.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;
using Lines = std::vector<std::string>;

// One expected row for a built-in tactic: its slot in the manager, whether its text parses, and
// the head values a parse must give.
struct Slot {
    int slot;
    bool parses;
    const char* name;
    int pnum;
    int stagenum;
    double priority;
};

// Rows for slots 1 to 36 in order. Only slots 6, 17, 31 and 32 are listed as failing to parse. The
// names keep their quote marks, because the parsed name is compared with them as they stand.
const Slot kTable[] = {
    {1, true, "\"DoubleAhead\"", 2, 1, 0.9},
    {2, true, "\"DoubleSC\"", 3, 1, 0.9},
    {3, true, "\"LeftSideAttack\"", 2, 2, 0.8},
    {4, true, "\"RightSideAttack\"", 2, 2, 0.8},
    {5, true, "\"AvoidGoalie\"", 1, 1, 0.3},
    {6, false, "\"NoNearPass\"", 2, 1, 0.2},
    {7, true, "\"GoRight\"", 1, 1, 0.6},
    {8, true, "\"GoLeft\"", 1, 1, 0.6},
    {9, true, "\"DefenceCenterLeft\"", 1, 1, 0.7},
    {10, true, "\"DefenceCenterRight\"", 1, 1, 0.7},
    {11, true, "\"GetRidOfDefender\"", 1, 1, 0.6},
    {12, true, "\"GoLeftMiddle-ForBS\"", 1, 1, 0.5},
    {13, true, "\"GoRightMiddle-ForBS\"", 1, 1, 0.5},
    {14, true, "\"LeftWingProtect\"", 1, 1, 0.3},
    {15, true, "\"RightWingProtect\"", 1, 1, 0.3},
    {16, true, "\"RightInPenaltyArea\"", 1, 1, 0.6},
    {17, false, "\"LeftInPenaltyArea\"", 1, 1, 0.6},
    {18, true, "\"RightInPenaltyLine\"", 1, 1, 0.6},
    {19, true, "\"LeftInPenaltyLine\"", 1, 1, 0.6},
    {20, true, "\"CenterDribble\"", 3, 1, 0.6},
    {21, true, "\"LeftThroughPass\"", 2, 1, 0.2},
    {22, true, "\"RightThroughPass\"", 2, 1, 0.2},
    {23, true, "\"LeftTri\"", 3, 1, 0.7},
    {24, true, "\"RightTri\"", 3, 1, 0.7},
    {25, true, "\"LeftDribbleMid\"", 1, 1, 0.1},
    {26, true, "\"RightDribbleMid\"", 1, 1, 0.1},
    {27, true, "\"LeftRibDefence1\"", 1, 1, 0.6},
    {28, true, "\"RightRibDefence1\"", 1, 1, 0.6},
    {29, true, "\"LeftRibDefence2\"", 2, 1, 0.6},
    {30, true, "\"RightRibDefence2\"", 2, 1, 0.6},
    {31, false, "\"LeftDribbleRib\"", 1, 1, 0.3},
    {32, false, "\"RightDribbleRib\"", 1, 1, 0.3},
    {33, true, "\"LeftTouchLine\"", 2, 1, 0.5},
    {34, true, "\"RightTouchLine\"", 2, 1, 0.5},
    {35, true, "\"LeftBar\"", 1, 1, 0.7},
    {36, true, "\"RightBar\"", 1, 1, 0.7},
};

// Checks that every row of the table agrees with the manager, and that the table text lookup is
// bounded.
TEST(TacticTable, EverySlotParsesOrFailsAsListed)
{
    const tTacticManager& m = wm::tacticmanager;
    // The manager's tactics are indexed from 1, so slot numbers double as indices below.
    ASSERT_EQ(m.num_tactics, 36);
    for (const Slot& s : kTable) {
        SCOPED_TRACE(s.slot);
        // Slot k of the table is read as m.tactics[k]. This relies on the 36-entry count asserted
        // just above.
        const tTactic& t = *m.tactics[s.slot];
        EXPECT_EQ(t.enabled, s.parses);
        if (!s.parses) {
            EXPECT_EQ(t.stage_num, 0);
            // A tactic that failed to parse has no stage count and an empty first stage, not a
            // half-filled one.
            EXPECT_FALSE(t.stages[1]);
            continue;
        }
        EXPECT_EQ(t.name, s.name);
        EXPECT_EQ(t.pnum, s.pnum);
        EXPECT_EQ(t.stage_num, s.stagenum);
        // The priority is a double parsed from text, so it is compared with a tolerance rather
        // than bit for bit.
        EXPECT_DOUBLE_EQ(t.priority, s.priority);
        // A fresh parse of the text gives the same head.
        const tTactic again(tTacticManager::BuiltinText(s.slot));
        EXPECT_EQ(again.name, s.name);
    }
    // Slot 5's text contains a tab and is still listed as parsing, so tabs must count as
    // whitespace. Slot 4 has none, so it does not cover this case.
    EXPECT_NE(std::strchr(tTacticManager::BuiltinText(5), '\t'), nullptr);
    EXPECT_EQ(std::strchr(tTacticManager::BuiltinText(4), '\t'), nullptr);
    // Text lookup answers null outside slots 1 to 36.
    EXPECT_EQ(tTacticManager::BuiltinText(0), nullptr);
    EXPECT_EQ(tTacticManager::BuiltinText(37), nullptr);
    // Before any Run the manager points at its default action, whose kind is 0.
    EXPECT_EQ(m.current_action, m.DefaultAction());
    EXPECT_EQ(m.current_action->kind, 0);
}

// ---- texts unlike the table ------------------------------------------------

// A tactic text of one stage whose start and stage conditions always hold
// and whose result never ends it.
std::string OneStage(int pnum, const std::string& directives, int ttl = 5,
                     const std::string& stage_cond = "(true)",
                     const std::string& result = "(succ (false) fail (false) else (false))")
{
    // Example: OneStage(1, "(do (pvar 1)(shoot))", 2) builds the head with pnum 1, then the stage
    // "((2 (true) (do (pvar 1)(shoot))))", then the all-false result, then the closing
    // parenthesis.
    return "(tactic((name \"T\")(pnum " + std::to_string(pnum) +
           ")(condition (true))(stagenum 1)(priority 0.5))((" + std::to_string(ttl) + " " +
           stage_cond + " " + directives + "))" + result + ")";
}

// A hand-written tactic text with a label for the trace, and whether the parser should enable it.
struct Unlike {
    const char* what;
    std::string text;
    bool enabled;
};

// Only the first two cases are well-formed. Together they show that up to five stages are
// accepted, while six, a stagenum that disagrees with the stage count, or any missing head field
// disables the tactic.
TEST(TacticText, TextsUnlikeTheTableAreDisabled)
{
    // One stage that lasts 5 cycles, always holds, and tells variable 1 to hold.
    const std::string stage = "((5 (true) (do (pvar 1)(hold))))";
    const std::string result = "(succ (false) fail (false) else (false))";
    // Every case shares the same never-ending result, so only the head and stages differ.
    auto tactic = [&](const std::string& head, const std::string& stages) {
        return "(tactic(" + head + ")" + stages + result + ")";
    };
    const std::string full = "(name \"T\")(pnum 1)(condition (true))(priority 0.5)";
    // Six identical copies of the stage. The "five stages" case cuts exactly five of them off the
    // front, because each copy has the same length.
    std::string six;
    for (int k = 0; k < 6; ++k)
        six += stage;
    const Unlike cases[] = {
        {"like the table", tactic(full + "(stagenum 1)", stage), true},
        {"five stages", tactic(full + "(stagenum 5)", six.substr(0, 5 * stage.size())), true},
        {"six stages", tactic(full + "(stagenum 6)", six), false},
        {"stagenum above the stages", tactic(full + "(stagenum 2)", stage), false},
        {"stagenum below the stages", tactic(full + "(stagenum 1)", stage + stage), false},
        {"no stagenum", tactic(full, stage), false},
        {"no condition", tactic("(name \"T\")(pnum 1)(stagenum 1)", stage), false},
        {"no pnum", tactic("(name \"T\")(condition (true))(stagenum 1)", stage), false},
        {"clear token first",
         tactic(full + "(stagenum 1)", "((clear)(5 (true) (do (pvar 1)(hold))))"), false},
        {"directive on a set", tactic(full + "(stagenum 1)", "((5 (true) (do our {2} (hold))))"),
         false},
        {"named directive", tactic(full + "(stagenum 1)", "((5 (true) \"dir\"))"), false},
        {"variable 5", tactic(full + "(stagenum 1)", "((5 (true) (do (pvar 5)(hold))))"), false},
        {"named player", tactic(full + "(stagenum 1)", "((5 (true) (do (pl our 3)(hold))))"),
         false},
        {"another message kind", "(define (definec \"x\" (true)))", false},
        {"no message", "(tactic", false},
    };
    // A world with me as number 9 is needed because CheckStart and ContinueRun evaluate conditions
    // against it.
    Scenario sc(100, 'l', 9);
    for (const Unlike& c : cases) {
        SCOPED_TRACE(c.what);
        tTactic t(c.text);
        EXPECT_EQ(t.enabled, c.enabled);
        if (c.enabled) {
            // For the accepted texts, the start and the first step both succeed, and the step
            // hands out the hold directive.
            EXPECT_TRUE(t.CheckStart());
            EXPECT_TRUE(t.ContinueRun());
            EXPECT_EQ(t.action->kind, TA_Hold);
            continue;
        }
        // A disabled tactic keeps no stages at all and refuses both to start and to step.
        EXPECT_EQ(t.stage_num, 0);
        for (const auto& st : t.stages)
            EXPECT_FALSE(st);
        EXPECT_FALSE(t.CheckStart());
        EXPECT_FALSE(t.ContinueRun());
    }
}

// ---- scenes ----------------------------------------------------------------

// The decision log's tactic channel, captured from now on.
class TacticLog {
public:
    // Labels log channel 38 as "Tactic" and turns it on. Lines are later fetched by that label.
    TacticLog()
    {
        Log::rec.SetLabel(38, "Tactic");
        Log::rec.SetLogOn(38);
    }
    // Each Take yields only the lines since the previous Take. The per-cycle checks, which expect
    // just "Continue Action", depend on this.
    Lines Take() { return log_.Lines("Tactic"); }

private:
    DecisionLog log_;
};

// Another player's id and position on the field.
struct Placed {
    int id;
    TVector<float> pos;
};

// A world state: me, the ball, other players by id (12 is the opponents'
// goalie when their_goalie is set) and how many players of each side
// control the ball.
struct Scene {
    TVector<float> me;
    TVector<float> ball;
    std::vector<Placed> others;
    // The numbers of own and opposing players said to control the ball. Put writes these over
    // whatever the judged situation found.
    int mine = 0;
    int theirs = 0;
    bool their_goalie = false;
};

// Places the scene and judges it as the decision root does before Run.
void Put(Scenario& sc, const Scene& s)
{
    // Me and the ball go in first, then each other player.
    sc.Me(testsupport::SelfState(s.me)).Ball(testsupport::ObjectState(s.ball));
    for (const Placed& p : s.others) {
        PlayerState ps(p.pos);
        // Only id 12 is flagged as a goalie, and only when the scene asks for one.
        ps.goalie = s.their_goalie && p.id == 12;
        sc.Player(p.id, ps);
    }
    // The surroundings are set before the situation is judged. The controller counts are
    // overwritten afterwards, because judging would otherwise replace them.
    wm::FieldInfo.SetArounds();
    wm::situation.JudgeSituation();
    wm::situation.NumMyControllers = s.mine;
    wm::situation.NumTheirControllers = s.theirs;
    // Also records id 12 as the opponents' goalie in the field info.
    if (s.their_goalie)
        wm::FieldInfo.their_goalie = 12;
}

// Slot 5 ("AvoidGoalie") starts: I hold the ball in front of their goal,
// their goalie close by; slots 1 to 4 cannot start.
Scene AvoidGoalieScene()
{
    // Me at (45, 0) with the ball 0.3 ahead, their goalie 2 m beyond at (47, 0), and one own
    // controller.
    return {{45, 0}, {45.3f, 0}, {{12, {47, 0}}}, 1, 0, true};
}

// Slot 1 ("DoubleAhead") starts with team-mate 10 as variable 1 and me as
// variable 2; neither of us is at the ball, so it does not end at once.
Scene DoubleAheadScene()
{
    // Me at (35, -10) and team-mate 10 at (35, 10): each stands 10 from the ball at (35, 0).
    return {{35, -10}, {35, 0}, {{10, {35, 10}}}, 1, 0, false};
}

// Every test reaches the same global manager through this helper.
tTacticManager& Manager()
{
    return wm::tacticmanager;
}

// In play modes 2, 6 and 11 Run drops the running tactic and falls back to the default action. The
// tactics used here run in mode 17.
TEST(TacticRun, OutsidePlayOnTheDefaultAndTheSearchStartsAgainAtSlotOne)
{
    Scenario sc(100, 'l', 9);
    tTacticManager& m = Manager();
    Put(sc, AvoidGoalieScene());
    // Run answers 1 when a tactic is running after the call, and 0 when the default action stands.
    ASSERT_EQ(m.Run(), 1);
    ASSERT_EQ(m.running_index, 5);
    const tTactic& avoid = *m.tactics[5];
    // Kept so the later checks can show that the dropped tactic's action object is left untouched.
    const tTacticAction* const handed = avoid.action.get();

    for (const int mode : {2, 6, 11}) {
        SCOPED_TRACE(mode);
        sc.NextCycle().PlayMode(mode);
        EXPECT_EQ(m.Run(), 0);
        EXPECT_EQ(m.running_index, 0);
        EXPECT_EQ(m.current_action, m.DefaultAction());
        EXPECT_EQ(m.current_action->kind, TA_None);
        // Dropped as it was.
        EXPECT_EQ(avoid.stage_cycles, 1);
        EXPECT_EQ(avoid.action.get(), handed);
    }

    // Slot 5 could go on, but the search starts again and slot 1 wins.
    sc.NextCycle().PlayMode(17);
    // Slot 5 was dropped above, so this cycle searches from slot 1 again, and slot 1's start holds
    // in this scene.
    Put(sc, DoubleAheadScene());
    // Created only now, so it captures this cycle's lines alone.
    TacticLog log;
    EXPECT_EQ(m.Run(), 1);
    EXPECT_EQ(m.running_index, 1);
    const tTactic& ahead = *m.tactics[1];
    // my_pvar is the variable bound to me; pvar_unum maps each variable to a uniform number.
    EXPECT_EQ(ahead.my_pvar, 2);
    EXPECT_EQ(ahead.pvar_unum[1], 10);
    EXPECT_EQ(ahead.pvar_unum[2], 9);
    EXPECT_EQ(m.current_action, ahead.action.get());
    EXPECT_EQ(m.current_action->kind, TA_Position);
    // The position target that slot 1's first stage gives variable 2 in this scene.
    EXPECT_FLOAT_EQ(m.current_action->target_point.x, 45);
    EXPECT_FLOAT_EQ(m.current_action->target_point.y, -7);
    // The log order is: tactic name, stage, one line per binding in variable order, then "New
    // Action".
    EXPECT_EQ(log.Take(), (Lines{"\"DoubleAhead\"", "Set Stage 1", "Pvar1: No.10", "Pvar2: No.9",
                                 "New Action"}));
}

// A tactic that succeeds on its first step ends within the same Run, and the search carries on to
// later slots.
TEST(TacticRun, SuccessAtTheStartEndsItAndTheSearchGoesOnInTheSameCycle)
{
    Scenario sc(100, 'l', 9);
    tTacticManager& m = Manager();
    // Slot 1 binds me as variable 1; I hold the ball, which is its success.
    // Slot 5 can start too.
    Put(sc, {{39, 7.2f}, {39, 6.9f}, {{10, {37, -12}}, {12, {41, 6.9f}}}, 1, 0, true});
    TacticLog log;
    EXPECT_EQ(m.Run(), 1);
    // Slot 1 starts and then logs SUCC, and slot 5 starts in the same call. The one-variable slot
    // 5 logs no binding lines.
    EXPECT_EQ(log.Take(), (Lines{"\"DoubleAhead\"", "Set Stage 1", "Pvar1: No.9", "Pvar2: No.10",
                                 "SUCC", "\"AvoidGoalie\"", "Set Stage 1", "New Action"}));
    // After its success slot 1 is no longer marked as running.
    EXPECT_FALSE(m.tactics[1]->running);
    EXPECT_EQ(m.running_index, 5);
    EXPECT_EQ(m.current_action, m.tactics[5]->action.get());
}

// The hold ban stays in force for the stage's whole time to live, even after its reason
// disappears.
TEST(TacticRun, AvoidGoalieForbidsHoldingForItsTimeToLive)
{
    Scenario sc(100, 'l', 9);
    tTacticManager& m = Manager();
    Scene scene = AvoidGoalieScene();
    Put(sc, scene);
    TacticLog log;
    ASSERT_EQ(m.Run(), 1);
    EXPECT_EQ(log.Take(), (Lines{"\"AvoidGoalie\"", "Set Stage 1", "New Action"}));
    const tTacticAction* const handed = m.current_action;
    // The negative hold directive shows up as the TA_NoHold kind.
    EXPECT_EQ(handed->kind, TA_NoHold);
    // The test relies on slot 5's stage lasting exactly 3 cycles.
    const int ttl = m.tactics[5]->stages[1]->ttl;
    ASSERT_EQ(ttl, 3);

    // Their goalie leaves: the stage is not asked again while it lasts.
    scene.others = {{12, {30, 30}}};
    // For cycles 2 to 3 only "Continue Action" is logged, with the same action object.
    // stage_cycles counts up to the cycle number.
    for (int cycle = 2; cycle <= ttl; ++cycle) {
        SCOPED_TRACE(cycle);
        sc.NextCycle();
        Put(sc, scene);
        EXPECT_EQ(m.Run(), 1);
        EXPECT_EQ(log.Take(), (Lines{"Continue Action"}));
        EXPECT_EQ(m.current_action, handed);
        EXPECT_EQ(m.tactics[5]->stage_cycles, cycle);
    }
    // On cycle 4 the time to live has run out, so the step ends the tactic. Its start no longer
    // holds, so Run answers 0 and logs nothing.
    sc.NextCycle();
    Put(sc, scene);
    EXPECT_EQ(m.Run(), 0);
    EXPECT_EQ(log.Take(), Lines{});
    EXPECT_EQ(m.running_index, 0);
    EXPECT_EQ(m.current_action, m.DefaultAction());
}

// When a stage expires and its start condition still holds, the same Run restarts the tactic from
// scratch.
TEST(TacticRun, ATacticThatEndsIsACandidateAgainInTheSameCycle)
{
    Scenario sc(100, 'l', 9);
    tTacticManager& m = Manager();
    // Three Runs use up the 3-cycle time to live, so the fourth Run comes one cycle past it.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        Put(sc, AvoidGoalieScene());
        ASSERT_EQ(m.Run(), 1);
        sc.NextCycle();
    }
    // Its time to live is used up, and its start holds again.
    Put(sc, AvoidGoalieScene());
    TacticLog log;
    EXPECT_EQ(m.Run(), 1);
    // A full start log, not "Continue Action": the expired run ended and a fresh one began.
    EXPECT_EQ(log.Take(), (Lines{"\"AvoidGoalie\"", "Set Stage 1", "New Action"}));
    EXPECT_EQ(m.running_index, 5);
    EXPECT_EQ(m.tactics[5]->stage_cycles, 1);
    EXPECT_EQ(m.current_action, m.tactics[5]->action.get());
}

// A stage's action object lives for exactly ttl steps, and the step after that ends the tactic.
TEST(TacticStep, TheActionStandsForTheTimeToLiveAndTheNextStepEnds)
{
    Scenario sc(100, 'l', 9);
    // With ttl 1 the inner loop is skipped, and the second ContinueRun already answers false.
    for (const int ttl : {1, 2, 7}) {
        SCOPED_TRACE(ttl);
        tTactic t(OneStage(1, "(do (pvar 1)(shoot))", ttl));
        // CheckStart binds the variables. The first ContinueRun makes the action and counts cycle
        // 1.
        ASSERT_TRUE(t.CheckStart());
        ASSERT_TRUE(t.ContinueRun());
        const tTacticAction* const first = t.action.get();
        // Trace for ttl 2: step 2 keeps the same action, and step 3 answers false.
        for (int cycle = 2; cycle <= ttl; ++cycle) {
            EXPECT_TRUE(t.ContinueRun());
            EXPECT_EQ(t.action.get(), first);
        }
        EXPECT_FALSE(t.ContinueRun());
        // A new start hands out a new action.
        ASSERT_TRUE(t.CheckStart());
        EXPECT_EQ(t.stage_cycles, 0);
        EXPECT_TRUE(t.ContinueRun());
        EXPECT_EQ(t.action->kind, TA_Shoot);
    }
}

// A result clause, whether the first step goes on under it, and the log lines that step writes.
struct Ending {
    const char* result;
    bool goes_on;
    Lines lines;
};

TEST(TacticStep, TheResultEndsTheTacticInItsOrder)
{
    // succ is checked before fail, and fail before else. A true else ends the tactic without
    // writing a log line. Only the all-false clause lets the tactic go on.
    const Ending cases[] = {
        {"(succ (false) fail (false) else (false))", true, {}},
        {"(succ (true) fail (false) else (false))", false, {"SUCC"}},
        {"(succ (true) fail (true) else (true))", false, {"SUCC"}},
        {"(succ (false) fail (true) else (false))", false, {"FAIL"}},
        {"(succ (false) fail (true) else (true))", false, {"FAIL"}},
        {"(succ (false) fail (false) else (true))", false, {}},
    };
    Scenario sc(100, 'l', 9);
    for (const Ending& c : cases) {
        SCOPED_TRACE(c.result);
        tTactic t(OneStage(1, "(do (pvar 1)(hold))", 5, "(true)", c.result));
        ASSERT_TRUE(t.CheckStart());
        // Opened after CheckStart, so only the step's own lines are compared.
        TacticLog log;
        EXPECT_EQ(t.ContinueRun(), c.goes_on);
        EXPECT_EQ(log.Take(), c.lines);
    }
}

// Slots 3 and 4: stage 2 wants variable 2 ahead of the ball holder, stage 1
// behind, so the team-mate moves between the start and the first step.
struct SideAttack {
    // The side-attack slot under test, either 3 or 4.
    int slot;
    float side;   // -1 on the left, 1 on the right
    bool i_hold;  // I am variable 1, else variable 2
};

TEST(TacticStage, SideAttackEntersStageTwoAtTheFirstStep)
{
    const SideAttack cases[] = {
        {3, -1, true},
        {3, -1, false},
        {4, 1, true},
        {4, 1, false},
    };
    for (const SideAttack& c : cases) {
        SCOPED_TRACE(c.slot);
        SCOPED_TRACE(c.i_hold);
        // A fresh scenario per case, so earlier cases leave no world state behind.
        Scenario sc(100, 'l', 9);
        // The holder stands at (10, ±25), with the ball 0.3 further along x.
        const TVector<float> holder(10, 25 * c.side);
        const TVector<float> ball(10.3f, 25 * c.side);
        // The partner stands 5 further out than the holder, at 30 times the side. Only its x
        // changes: 8 (behind the holder) at the start, 16 (ahead) at the step.
        auto scene = [&](float partner_x) {
            const TVector<float> partner(partner_x, 30 * c.side);
            Scene s{c.i_hold ? holder : partner, ball, {{10, c.i_hold ? partner : holder}}, 1, 0};
            Put(sc, s);
        };
        tTactic& t = *Manager().tactics[c.slot];
        scene(8);
        TacticLog log;
        ASSERT_TRUE(t.CheckStart());
        EXPECT_EQ(t.my_pvar, c.i_hold ? 1 : 2);
        // Moving the partner ahead makes stage 2 hold at the first step, so the tactic enters it
        // at once.
        scene(16);
        EXPECT_TRUE(t.ContinueRun());
        EXPECT_EQ(t.stage, 2);
        // stage_cycles is 1 after this first step, even though the stage changed from 1 to 2.
        EXPECT_EQ(t.stage_cycles, 1);
        const Lines lines = log.Take();
        // Checked before indexing. The second line shows the start set stage 1.
        ASSERT_GE(lines.size(), 2U);
        EXPECT_EQ(lines[1], "Set Stage 1");
        // The holder is told to pass to number 10. The partner's role has no directive here, so it
        // gets kind TA_None.
        if (c.i_hold) {
            EXPECT_EQ(t.action->kind, TA_PassPlayer);
            EXPECT_EQ(t.action->target_player, 10);
        } else {
            EXPECT_EQ(t.action->kind, TA_None);
        }
    }
}

// Variable 1 is me, the ball holder; the stage directs only the others.
struct NoDirective {
    int slot;
    Scene scene;
};

// A role that no directive names still gets the tactic's own action, of kind TA_None, not the
// default action. It continues over the following cycle.
TEST(TacticRun, RoleWithoutDirectiveGetsKindZero)
{
    // Each scene is built so that the listed slot is the first to start. The first three have one
    // own controller; the last two have one opposing controller.
    const NoDirective cases[] = {
        {2, {{40, -20}, {40.3f, -20}, {{10, {38, -7}}, {11, {38, 7}}}, 1, 0}},
        {21, {{5, -18}, {5.3f, -18}, {{10, {15, -18}}}, 1, 0}},
        {22, {{5, 18}, {5.3f, 18}, {{10, {15, 18}}}, 1, 0}},
        {29,
         {{-30, -11}, {-28, -15}, {{10, {-30, -19}}, {14, {-30, -12}}, {15, {-30, -20}}}, 0, 1}},
        {30, {{-30, 11}, {-28, 15}, {{10, {-30, 19}}, {14, {-30, 12}}, {15, {-30, 20}}}, 0, 1}},
    };
    for (const NoDirective& c : cases) {
        SCOPED_TRACE(c.slot);
        Scenario sc(100, 'l', 9);
        tTacticManager& m = Manager();
        Put(sc, c.scene);
        EXPECT_EQ(m.Run(), 1);
        ASSERT_EQ(m.running_index, c.slot);
        EXPECT_EQ(m.tactics[c.slot]->my_pvar, 1);
        EXPECT_EQ(m.current_action->kind, TA_None);
        EXPECT_EQ(m.current_action, m.tactics[c.slot]->action.get());
        // Same kind as the default, but a different object: the tactic is still running.
        EXPECT_NE(m.current_action, m.DefaultAction());
        sc.NextCycle();
        Put(sc, c.scene);
        TacticLog log;
        EXPECT_EQ(m.Run(), 1);
        EXPECT_EQ(log.Take(), (Lines{"Continue Action"}));
        EXPECT_EQ(m.current_action->kind, TA_None);
    }
}

// ---- binding ---------------------------------------------------------------

struct Attempt {
    // The label of the tactic tried, my uniform number, and how many stage checks the failed start
    // should cost.
    const char* what;
    int my_number;
    long evaluations;
};

// Start conditions that hold with no binding that passes the first stage:
// slot 1 (two variables), slot 2 (three) and a four-variable text.
TEST(TacticStart, AFailedStartTriesEveryCandidate)
{
    // As number 9: 18 = 2 × 9, 243 = 3 × 81, 2916 = 4 × 729. Each is pnum × 9^(pnum−1), which fits
    // me taking each of the pnum places while every other variable ranges over nine team-mates,
    // repeats allowed. As number 1 nothing is tried.
    const Attempt cases[] = {
        {"two", 9, 18}, {"three", 9, 243}, {"four", 9, 2916},
        {"two", 1, 0},  {"three", 1, 0},   {"four", 1, 0},
    };
    for (const Attempt& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.my_number);
        Scenario sc(100, 'l', c.my_number);
        tTactic* t = nullptr;
        // Four variables and a stage condition that never holds, so every binding fails the first
        // stage.
        tTactic four(OneStage(4, "(do (pvar 1)(hold))", 5, "(false)"));
        const std::string what = c.what;
        if (what == "two") {
            Put(sc, {{35, 0}, {35.3f, 0}, {{10, {37, -12}}, {11, {37, 12}}}, 1, 0});
            t = Manager().tactics[1].get();
        } else if (what == "three") {
            // Nobody at the ball, though the side is said to control it.
            Put(sc, {{30, -30}, {40.3f, -20}, {{10, {38, -7}}, {11, {38, 7}}}, 1, 0});
            t = Manager().tactics[2].get();
        } else {
            t = &four;
        }
        // The start condition itself holds, so every check counted below comes from the binding
        // search.
        ASSERT_TRUE(rcc::clang::clientcontext.lookup(*t->start_cond));
        // checks is a static counter, so only its difference across this call is meaningful.
        const long before = tTacticStage::checks;
        EXPECT_FALSE(t->CheckStart());
        EXPECT_EQ(tTacticStage::checks - before, c.evaluations);
        if (c.my_number == 9) {
            // The variables keep the last candidate: the own number last.
            EXPECT_EQ(t->pvar_unum[t->pnum], 9);
            for (int v = 1; v < t->pnum; ++v)
                EXPECT_EQ(t->pvar_unum[v], 11);
        }
    }
}

// Number 1 starts tactics with a single variable only, and is never bound as another player's
// variable.
TEST(TacticStart, NumberOneStartsOnlyOneVariableTacticsAndIsNoPartner)
{
    // Variable 2 must lie within a full circle of radius 1 about (20, 20).
    const std::string near_point = "(in (pvar 2) (arc (pt 20 20) 0 1 0 360))";
    {
        // I am number 1.
        Scenario sc(100, 'l', 1);
        // Team-mate 5 stands in the circle, yet the two-variable text still fails for me as number
        // 1.
        Put(sc, {{20, 20}, {0, 0}, {{5, {20, 20}}}, 0, 0});
        tTactic one(OneStage(1, "(do (pvar 1)(hold))", 5, "(in (pvar 1) (pt 20 20))"));
        EXPECT_TRUE(one.CheckStart());
        EXPECT_EQ(one.pvar_unum[1], 1);
        tTactic two(OneStage(2, "(do (pvar 1)(hold))", 5, near_point));
        EXPECT_FALSE(two.CheckStart());
    }
    {
        // Team-mate 1 where variable 2 must be: never bound; number 5 is.
        Scenario sc(100, 'l', 9);
        tTactic two(OneStage(2, "(do (pvar 1)(hold))", 5, near_point));
        // Only team-mate 1 is in the circle, so no start. After moving 1 away and putting 5 there,
        // 5 is bound.
        Put(sc, {{-20, 0}, {0, 0}, {{1, {20, 20}}}, 0, 0});
        EXPECT_FALSE(two.CheckStart());
        Put(sc, {{-20, 0}, {0, 0}, {{1, {-30, 0}}, {5, {20, 20}}}, 0, 0});
        TacticLog log;
        EXPECT_TRUE(two.CheckStart());
        EXPECT_EQ(log.Take(), (Lines{"\"T\"", "Set Stage 1", "Pvar1: No.9", "Pvar2: No.5"}));
        EXPECT_EQ(two.my_pvar, 1);
    }
}

TEST(TacticStart, TwoVariablesMayNameOneTeamMate)
{
    Scenario sc(100, 'l', 9);
    // Only team-mate 10 stands in the arc that variables 2 and 3 need.
    Put(sc, {{-20, 0}, {0, 0}, {{10, {20, 20}}, {11, {25, 25}}}, 0, 0});
    // Only variable 2 is directed, so my role as variable 1 gets TA_None.
    tTactic t(OneStage(3, "(do (pvar 2)(hold))", 5,
                       "(and (in (pvar 1) (pt -20 0))(in (pvar 2) (arc (pt 20 20) 0 1 0 360))"
                       "(in (pvar 3) (arc (pt 20 20) 0 1 0 360)))"));
    TacticLog log;
    ASSERT_TRUE(t.CheckStart());
    EXPECT_EQ(log.Take(),
              (Lines{"\"T\"", "Set Stage 1", "Pvar1: No.9", "Pvar2: No.10", "Pvar3: No.10"}));
    EXPECT_EQ(t.my_pvar, 1);
    EXPECT_TRUE(t.ContinueRun());
    EXPECT_EQ(t.action->kind, TA_None);
}

// ---- directives ------------------------------------------------------------

struct Directed {
    // A directive body, the kind expected under "do" and under "dont", and whether the action
    // carries a region.
    const char* action;
    int positive_kind;
    int negative_kind;
    bool region;
};

// "dont" turns the first six rows into their negative kinds. Tackle and mark keep the same kind
// either way, and the last three rows give TA_None.
TEST(TacticStep, NegativeDirectivesForbidKindsOneToSix)
{
    const Directed cases[] = {
        {"(shoot)", TA_Shoot, TA_NoShoot, false},
        {"(pass (pvar 2))", TA_PassPlayer, TA_NoPassPlayer, false},
        {"(pass (rec (pt 0 0) (pt 10 10)))", TA_PassRegion, TA_NoPassRegion, true},
        {"(dribble (rec (pt 0 0) (pt 10 10)))", TA_Dribble, TA_NoDribble, true},
        {"(hold)", TA_Hold, TA_NoHold, false},
        {"(pos (rec (pt 0 0) (pt 10 10)))", TA_Position, TA_NoPosition, true},
        {"(tackle {0})", TA_Tackle, TA_Tackle, false},
        {"(mark {0})", TA_Mark, TA_Mark, false},
        {"(bto {0})", TA_None, TA_None, false},
        {"(pass {2})", TA_None, TA_None, false},
        {"(home (rec (pt 0 0) (pt 10 10)))", TA_None, TA_None, false},
    };
    Scenario sc(100, 'l', 9);
    // Team-mate 10 stands in the circle the stage condition needs, so it becomes variable 2, the
    // pass target.
    Put(sc, {{-20, 0}, {0, 0}, {{10, {20, 20}}}, 0, 0});
    for (const Directed& c : cases) {
        for (const bool positive : {true, false}) {
            SCOPED_TRACE(c.action);
            SCOPED_TRACE(positive);
            const std::string dir =
                std::string(positive ? "(do" : "(dont") + " (pvar 1) " + c.action + ")";
            tTactic t(OneStage(2, dir, 5, "(in (pvar 2) (arc (pt 20 20) 0 1 0 360))"));
            ASSERT_TRUE(t.enabled);
            ASSERT_TRUE(t.CheckStart());
            ASSERT_TRUE(t.ContinueRun());
            EXPECT_EQ(t.action->kind, positive ? c.positive_kind : c.negative_kind);
            // (5, 5) lies inside the rectangle from (0, 0) to (10, 10), so the region was carried
            // over.
            if (c.region) {
                ASSERT_NE(t.action->target_region, nullptr);
                EXPECT_TRUE(rcc::clang::clientregion.isPointIn(*t.action->target_region,
                                                               TVector<float>(5, 5)));
            }
            // This check runs for both "do" and "dont" on the pass-to-player row.
            if (c.positive_kind == TA_PassPlayer) {
                EXPECT_EQ(t.action->target_player, 10);
            }
        }
    }
}

// ---- the decision root -----------------------------------------------------

// Slot 9 ("DefenceCenterLeft") starts without anyone said to hold the ball.
Scene DefenceScene()
{
    // Nobody is said to control the ball, and the ball sits 2 m from id 14.
    return {{-27, -8}, {-20, -5}, {{10, {-27, -2}}, {14, {-18, -5}}}, 0, 0};
}

TEST(TacticRun, TheDecisionRootRunsTacticsForFieldPlayersOnly)
{
    for (const bool goalie : {false, true}) {
        SCOPED_TRACE(goalie);
        // The fourth argument makes me the goalie, with number 1.
        Scenario sc(100, 'l', goalie ? 1 : 9, goalie);
        Put(sc, DefenceScene());
        TacticLog log;
        // The full decision step. Tactics run inside it only for a field player.
        Agent::behave();
        const Lines lines = log.Take();
        if (goalie) {
            EXPECT_EQ(lines, Lines{});
            EXPECT_EQ(Manager().running_index, 0);
            EXPECT_EQ(Manager().current_action, Manager().DefaultAction());
        } else {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), "\"DefenceCenterLeft\"");
            EXPECT_EQ(Manager().running_index, 9);
            EXPECT_EQ(Manager().current_action->kind, TA_Mark);
        }
    }
}

// ---- a whole run -----------------------------------------------------------

// Every region that an action of an enabled tactic names.
std::set<const ruda::clang::Region*> ActionRegions(const tTacticManager& m)
{
    // Region pointers taken from the parsed tactics, to be compared by identity.
    std::set<const ruda::clang::Region*> regions;
    for (int k = 1; k <= m.num_tactics; ++k) {
        const tTactic& t = *m.tactics[k];
        // Disabled tactics have no stages to visit.
        if (!t.enabled)
            continue;
        for (int s = 1; s <= t.stage_num; ++s) {
            for (const ruda::clang::Action* a : t.stages[s]->actions) {
                // Null action entries are skipped.
                if (!a)
                    continue;
                // The visitor exposes the concrete action type. Only position, dribble and
                // pass-to-region actions carry a region.
                ruda::clang::Action::ConstTypeExtractor x;
                a->accept(x);
                if (x.isTypeOf<const ruda::clang::ActPos*>())
                    regions.insert(x.get<const ruda::clang::ActPos*>()->getRegion());
                else if (x.isTypeOf<const ruda::clang::ActDribble*>())
                    regions.insert(x.get<const ruda::clang::ActDribble*>()->getRegion());
                else if (x.isTypeOf<const ruda::clang::ActPassReg*>())
                    regions.insert(x.get<const ruda::clang::ActPassReg*>()->getRegion());
            }
        }
    }
    return regions;
}

// Over 150 cycles of changing scenes, the current action always belongs to the running enabled
// tactic or is the default.
TEST(TacticRun, AWholeRunAlwaysHasAnActionOfAnEnabledTactic)
{
    Scenario sc(100, 'l', 9);
    tTacticManager& m = Manager();
    // Gathered once, before the run, so every region an action hands out must be one of these
    // exact objects.
    const std::set<const ruda::clang::Region*> regions = ActionRegions(m);
    const std::vector<Scene> script = {
        AvoidGoalieScene(),
        DoubleAheadScene(),
        {{5, -18}, {5.3f, -18}, {{10, {15, -18}}}, 1, 0},
        DefenceScene(),
        {{-30, -11}, {-28, -15}, {{10, {-30, -19}}, {14, {-30, -12}}, {15, {-30, 20}}}, 0, 1},
        {{40, -20}, {40.3f, -20}, {{10, {38, -7}}, {11, {38, 7}}}, 1, 0},
        {{39, 7.2f}, {39, 6.9f}, {{10, {37, -12}}, {12, {41, 6.9f}}}, 1, 0, true},
    };
    std::set<int> started;
    int with_region = 0;
    for (int c = 0; c < 150; ++c) {
        // Each scene stays for 7 cycles: cycles 0 to 6 show scene 0, and cycle 49 returns to it.
        Scene s = script[(c / 7) % script.size()];
        // Everyone drifts a little from cycle to cycle.
        const float drift = static_cast<float>(c % 5) * 0.4f - 0.8f;
        s.me.x += drift;
        s.ball.x += drift;
        for (Placed& p : s.others)
            p.pos.y += drift;
        // Cycles 22, 45, 68 and so on run in mode 6, where tactics are dropped. All other cycles
        // are mode 17.
        sc.PlayMode(c % 23 == 22 ? 6 : 17);
        Put(sc, s);
        m.Run();
        ASSERT_NE(m.current_action, nullptr);
        if (m.running_index > 0) {
            const tTactic& t = *m.tactics[m.running_index];
            EXPECT_TRUE(t.enabled);
            EXPECT_EQ(m.current_action, t.action.get());
            started.insert(m.running_index);
        } else {
            EXPECT_EQ(m.current_action, m.DefaultAction());
        }
        if (m.current_action->target_region) {
            ++with_region;
            EXPECT_EQ(regions.count(m.current_action->target_region), 1U);
        }
        sc.NextCycle();
    }
    // At least four different slots must have started during the run.
    EXPECT_GE(started.size(), 4U);
    EXPECT_GT(with_region, 0);
    // The four slots that fail to parse never start.
    for (const int never : {6, 17, 31, 32})
        EXPECT_EQ(started.count(never), 0U);
}

}  // namespace
