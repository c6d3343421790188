// The built-in tactics: the table, starting, stepping and the manager's
// cycle, against world states from the scenario builder.
#include "clang/tactic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "decision/agent.h"
#include "clang/context.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::Scenario;

struct Slot {
    int slot;
    bool parses;
    const char* name;
    int pnum;
    int stagenum;
    double priority;
};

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

TEST(TacticTable, EverySlotParsesOrFailsAsListed)
{
    const tTacticManager& m = wm::tacticmanager;
    ASSERT_EQ(m.num_tactics, 36);
    for (const Slot& s : kTable) {
        SCOPED_TRACE(s.slot);
        const tTactic& t = *m.tactics[s.slot];
        EXPECT_EQ(t.enabled, s.parses);
        if (!s.parses) {
            EXPECT_EQ(t.stage_num, 0);
            EXPECT_FALSE(t.stages[1]);
            continue;
        }
        EXPECT_EQ(t.name, s.name);
        EXPECT_EQ(t.pnum, s.pnum);
        EXPECT_EQ(t.stage_num, s.stagenum);
        EXPECT_DOUBLE_EQ(t.priority, s.priority);
        // A fresh parse of the text gives the same head.
        const tTactic again(tTacticManager::BuiltinText(s.slot));
        EXPECT_EQ(again.name, s.name);
    }
    EXPECT_NE(std::strchr(tTacticManager::BuiltinText(5), '\t'), nullptr);
    EXPECT_EQ(std::strchr(tTacticManager::BuiltinText(4), '\t'), nullptr);
    EXPECT_EQ(tTacticManager::BuiltinText(0), nullptr);
    EXPECT_EQ(tTacticManager::BuiltinText(37), nullptr);
    EXPECT_EQ(m.current_action, m.DefaultAction());
    EXPECT_EQ(m.current_action->kind, 0);
}

TEST(TacticRun, OutsidePlayOnNothingRuns)
{
    Scenario sc;
    sc.Me({{0, 0}}).Ball({{0.3f, 0}});
    sc.PlayMode(2);
    tTacticManager& m = wm::tacticmanager;
    EXPECT_EQ(m.Run(), 0);
    EXPECT_EQ(m.running_index, 0);
    EXPECT_EQ(m.current_action, m.DefaultAction());
}

// A world drifting over a hundred cycles: the action is never null and every
// region it names belongs to an enabled tactic.
TEST(TacticRun, WholeRunKeepsAnActionInPlace)
{
    Scenario sc(100, 'l', 9);
    tTacticManager& m = wm::tacticmanager;
    for (int c = 0; c < 120; ++c) {
        const float x = -40.0f + c * 0.8f;
        const float y = (c % 40) - 20.0f;
        sc.Me({{x, y}}).Ball({{x + 0.3f, y}});
        sc.Player(10, {{x + 5, y - 8}}).Player(11, {{x + 5, y + 8}});
        sc.Player(14, {{x + 3, y + 1}});
        sc.PlayMode(c % 50 == 49 ? 2 : 17);
        m.Run();
        ASSERT_NE(m.current_action, nullptr);
        if (m.running_index > 0) {
            EXPECT_TRUE(m.tactics[m.running_index]->enabled);
        }
        sc.NextCycle();
    }
}

// Slot 1 ("DoubleAhead") with its start condition holding but no binding
// that puts the two variables into their regions: every candidate is tried.
TEST(TacticStart, FailedStartTriesEveryCandidate)
{
    Scenario sc(100, 'l', 9);
    sc.Me({{35, 0}}).Ball({{35.3f, 0}});
    sc.Player(10, {{37, -12}}).Player(11, {{37, 12}});
    sc.PlayMode(17);
    wm::FieldInfo.SetArounds();
    wm::situation.JudgeSituation();
    wm::situation.NumMyControllers = 1;
    tTactic& t = *wm::tacticmanager.tactics[1];
    ASSERT_TRUE(rcc::clang::clientcontext.lookup(*t.start_cond));
    const long before = tTacticStage::checks;
    EXPECT_FALSE(t.CheckStart());
    EXPECT_EQ(tTacticStage::checks - before, 18);
}

}  // namespace
