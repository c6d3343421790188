/*
 * Tests MyOA, the kick planner. It lays a grid of ball cells around the body and orders each
 * cell's successor cells by weights read from a file. It then searches for a sequence of kicks
 * that reaches a wanted ball velocity. The tests build weight files with WeightText and read the
 * resulting orders back through getkickpos. A search is driven by Initvpos, SetInitState and
 * SetDesirevel, then IsTarget or FindOptimalway, and the plan is read with Getneedkicks,
 * Getnextpos and Getfirstkick. Each test gets its own MyOA, so weights and disabled cells never
 * carry over from one test to the next.
 */
#include "skills/kickplanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/player/scenario.h"

namespace {

using testsupport::DecisionLog;
using testsupport::Scenario;
using testsupport::TempDir;

// Grid positions and kick effects are compared to a thousandth.
constexpr float kKickplannerEps = 1e-3f;

// A weight file: two leading numbers, then the 120 x 120 weights, with
// weight(from, to) from the function given.
template <class F>
std::string WeightText(F weight, int numbers = MyOA::kNumbers)
{
    // numbers includes the two leading values, so writing stops after numbers - 2 weights. A
    // smaller count cuts the table off partway through a row.
    std::ostringstream out;
    out << "0.5 0.25\n";
    int written = 2;
    for (int from = 0; from < MyOA::kCells && written < numbers; ++from) {
        for (int to = 0; to < MyOA::kCells && written < numbers; ++to, ++written)
            out << weight(from, to) << ' ';
        out << '\n';
    }
    return out.str();
}

std::vector<int> Successors(const MyOA& oa, int cell)
{
    std::vector<int> s;
    // A flat cell index splits into ring cell / kDirs and direction cell % kDirs. The list is read
    // until the first negative entry, or at most kCells + 1 entries.
    const kpos& c = oa.getkickpos(cell / MyOA::kDirs, cell % MyOA::kDirs);
    for (int k = 0; k <= MyOA::kCells && c.successors[k] >= 0; ++k)
        s.push_back(c.successors[k]);
    return s;
}

std::vector<int> GridOrder()
{
    // 0 to kCells - 1 is the order a cell's successors keep when it has no weights.
    std::vector<int> s;
    for (int k = 0; k < MyOA::kCells; ++k)
        s.push_back(k);
    return s;
}

bool InGridOrder(const MyOA& oa)
{
    // Every cell's successors must be in plain grid order.
    for (int c = 0; c < MyOA::kCells; ++c)
        if (Successors(oa, c) != GridOrder())
            return false;
    return true;
}

class KickPlanner : public testsupport::SideScene {
protected:
    KickPlanner() { sc.Me({{0, 0}}); }

    Scenario sc;
    std::unique_ptr<MyOA> oa = std::make_unique<MyOA>();
    TempDir dir;
};

TEST_P(KickPlanner, CellIndicesOfRelativeBallPositions)
{
    // Angles round to 15 degree steps: 7.5 gives 1 and 7.4 gives 0. The values wrap, so 353 gives
    // 0 and -15 gives 23.
    EXPECT_EQ(MyOA::getaglidx(353.0f), 0);
    EXPECT_EQ(MyOA::getaglidx(7.5f), 1);
    EXPECT_EQ(MyOA::getaglidx(7.4f), 0);
    EXPECT_EQ(MyOA::getaglidx(-15.0f), 23);
    // Distances below the first ring give 0, and those beyond the last give 4. Rings are 0.14 wide
    // from 0.385, so 0.735 falls in ring 2.
    EXPECT_EQ(MyOA::getdisidx(0.2f), 0);
    EXPECT_EQ(MyOA::getdisidx(1.2f), 4);
    EXPECT_EQ(MyOA::getdisidx(0.385f + 0.7f * 2.5f / 5.0f), 2);
}

TEST_P(KickPlanner, GridCellsFromTheServerParameters)
{
    // An empty name leaves a grid with no weights.
    oa->Initvpos("");
    const kpos& near = oa->getkickpos(0, 0);
    // Cells sit at ring centres: ring 0 is at 0.385 + 0.07 = 0.455, and ring 4 at direction 6 (90
    // degrees) is at 0.385 + 4.5 x 0.14 = 1.015.
    EXPECT_NEAR(near.pos.x, 0.455f, kKickplannerEps);
    EXPECT_NEAR(near.pos.y, 0.0f, kKickplannerEps);
    const kpos& far = oa->getkickpos(4, 6);
    EXPECT_NEAR(far.pos.x, 0.0f, kKickplannerEps);
    EXPECT_NEAR(far.pos.y, 1.015f, kKickplannerEps);
    EXPECT_EQ(far.ring, 4);
    EXPECT_EQ(far.dir, 6);
    EXPECT_TRUE(far.enabled);
}

TEST_P(KickPlanner, LargestKickEffectByDirectionAndGap)
{
    float ratio = 0.0f;
    // Straight ahead, touching the body: 2.7.
    EXPECT_TRUE(oa->Canreachvel({0.385f, 0}, {0, 0}, 0.0f, {2.7f, 0}, &ratio));
    EXPECT_NEAR(ratio, 1.0f, kKickplannerEps);
    EXPECT_FALSE(oa->Canreachvel({0.385f, 0}, {0, 0}, 0.0f, {2.71f, 0}, nullptr));
    // Behind at the ring's edge: 1.35.
    EXPECT_TRUE(oa->Canreachvel({-1.0849f, 0}, {0, 0}, 0.0f, {0, 1.35f}, &ratio));
    EXPECT_NEAR(ratio, 1.0f, kKickplannerEps);
    EXPECT_FALSE(oa->Canreachvel({-1.0849f, 0}, {0, 0}, 0.0f, {0, 1.36f}, nullptr));
    // The needed acceleration counts the ball's own velocity.
    EXPECT_TRUE(oa->Canreachvel({0.385f, 0}, {1.0f, 0}, 0.0f, {3.7f, 0}, &ratio));
    // Beyond the ring.
    EXPECT_FALSE(oa->Canreachvel({1.09f, 0}, {0, 0}, 0.0f, {0.1f, 0}, nullptr));
    // A move longer than the ball's top speed is never one kick.
    EXPECT_FALSE(oa->Canreachpos({0.385f, 0}, {0, 0}, 0.0f, {3.2f, 0}, nullptr));
    EXPECT_TRUE(oa->Canreachpos({0.385f, 0}, {0, 0}, 0.0f, {1.0f, 0}, nullptr));
}

TEST_P(KickPlanner, SelectionSortMovesTheExchangedEntryBack)
{
    // Only the weight from cell 0 to cell 119 is 1. Selection sort swaps 119 to the front and
    // sends 0 to the back, so cell 0's order is not stable.
    const std::string path =
        dir.write("w", WeightText([](int from, int to) { return from == 0 && to == 119; }));
    ASSERT_TRUE(oa->Initvpos(path.c_str()));
    std::vector<int> expected = {119};
    for (int k = 1; k <= 118; ++k)
        expected.push_back(k);
    expected.push_back(0);
    EXPECT_EQ(Successors(*oa, 0), expected);
    EXPECT_EQ(Successors(*oa, 1), GridOrder());
    EXPECT_FLOAT_EQ(oa->leading[0], 0.5f);
    EXPECT_FLOAT_EQ(oa->leading[1], 0.25f);
    // Weights are stored in sorted order, so cell 0's first weight is the 1 of cell 119.
    EXPECT_FLOAT_EQ(oa->getkickpos(0, 0).weights[0], 1.0f);
}

TEST_P(KickPlanner, HighestWeightsFirstAndNumbersBeyondTheTableIgnored)
{
    // Cell 5 prefers the cells in reverse grid order.
    std::string text = WeightText([](int from, int to) { return from == 5 ? to : 0; });
    // Tokens after a complete table, even garbage, are ignored, and the load succeeds.
    text += " 7 garbage";
    const std::string path = dir.write("w", text);
    ASSERT_TRUE(oa->Initvpos(path.c_str()));
    std::vector<int> reversed;
    for (int k = MyOA::kCells - 1; k >= 0; --k)
        reversed.push_back(k);
    EXPECT_EQ(Successors(*oa, 5), reversed);
}

TEST_P(KickPlanner, UnusableFilesGiveGridOrderAndOneLogLine)
{
    auto prefer = [](int from, int to) { return from == to ? 1 : 0; };
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string full = WeightText(prefer);
    // Each file is unusable in a different way: too short, a non-number, a number with trailing
    // letters, NaN, a value out of float range, or empty. Each must fail, fall back to grid order,
    // zero the weights, and log its path exactly once.
    const Case cases[] = {
        {"short", WeightText(prefer, MyOA::kNumbers - 1)},
        {"garbled", WeightText(prefer, 200) + " x1 " + full},
        {"trailing", WeightText(prefer, 300) + "1.5abc " + full},
        {"nan", WeightText(prefer, 300) + " nan " + full},
        {"infinite", WeightText(prefer, 300) + " 1e99 " + full},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        DecisionLog log;
        const std::string path = dir.write(c.name, c.text);
        EXPECT_FALSE(oa->Initvpos(path.c_str())) << c.name;
        EXPECT_TRUE(InGridOrder(*oa)) << c.name;
        EXPECT_FLOAT_EQ(oa->getkickpos(0, 0).weights[0], 0.0f) << c.name;
        EXPECT_EQ(log.Count(path), 1) << c.name;
    }
    // Missing files and empty names: grid order, nothing logged.
    for (const std::string& name : {dir.file("missing"), std::string()}) {
        DecisionLog log;
        EXPECT_FALSE(oa->Initvpos(name.c_str()));
        EXPECT_TRUE(InGridOrder(*oa));
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_P(KickPlanner, OneKickSufficesAtTheRoot)
{
    oa->Initvpos("");
    // A ball 0.5 ahead can reach 2.0 in one kick, so no kicks are planned and the next position is
    // the zero vector. 2.7 is out of reach from this gap.
    oa->SetInitState({0.5f, 0}, {0, 0}, {0, 0}, 0.0f);
    oa->SetDesirevel({2.0f, 0});
    EXPECT_TRUE(oa->IsTarget());
    EXPECT_EQ(oa->Getneedkicks(), 0);
    EXPECT_EQ(oa->Getnextpos(), TVector<float>());
    oa->SetDesirevel({2.7f, 0});
    EXPECT_FALSE(oa->IsTarget());
}

TEST_P(KickPlanner, WithoutWeightsTheDeepestOpenNodeComesFirst)
{
    oa->Initvpos("");
    // A ball behind the body, a velocity no kick gives.
    oa->SetInitState({-0.6f, 0}, {0, 0}, {0, 0}, 0.0f);
    // No plan reaches 10, so the search uses all kMaxSteps. With no weights it keeps going deeper,
    // to kMaxKicks.
    oa->SetDesirevel({10.0f, 0});
    ASSERT_FALSE(oa->IsTarget());
    EXPECT_FALSE(oa->FindOptimalway());
    EXPECT_EQ(oa->Getsearchcounts(), MyOA::kMaxSteps);
    // Each step went one kick deeper down to the limit of five.
    EXPECT_EQ(oa->Getneedkicks(), MyOA::kMaxKicks);
    // The first kick goes to the first cell in grid order.
    EXPECT_EQ(oa->Getnextpos(), oa->getkickpos(0, 0).pos);
}

TEST_P(KickPlanner, PlanAroundTheBodyToAFullSpeedKick)
{
    oa->Initvpos("");
    // The ball behind: one kick gives at most 1.35 or so; the plan brings
    // the ball in front first.
    oa->SetInitState({-0.6f, 0}, {0, 0}, {0, 0}, 0.0f);
    // From behind, 2.2 needs kicks that bring the ball round first. With zero velocities, the
    // first kick is next minus (-0.6, 0), so x gains 0.6.
    oa->SetDesirevel({2.2f, 0});
    ASSERT_FALSE(oa->IsTarget());
    ASSERT_TRUE(oa->FindOptimalway());
    EXPECT_GE(oa->Getneedkicks(), 1);
    // The first kick takes the ball from where it lies to the next cell.
    const TVector<float> k = oa->Getfirstkick();
    const TVector<float> next = oa->Getnextpos();
    EXPECT_NEAR(k.x, next.x + 0.6f, kKickplannerEps);
    EXPECT_NEAR(k.y, next.y, kKickplannerEps);
}

TEST_P(KickPlanner, RootWithoutReachableSuccessorEndsAfterOneStep)
{
    oa->Initvpos("");
    // With every cell disabled, the root has no successor and the search stops after one step;
    // Enableall turns the cells back on.
    for (int r = 0; r < MyOA::kRings; ++r)
        for (int d = 0; d < MyOA::kDirs; ++d)
            oa->Disable(r, d);
    oa->SetInitState({0.6f, 0}, {0, 0}, {0, 0}, 0.0f);
    oa->SetDesirevel({10.0f, 0});
    EXPECT_FALSE(oa->FindOptimalway());
    EXPECT_EQ(oa->Getsearchcounts(), 1);
    EXPECT_EQ(oa->Getneedkicks(), 0);
    oa->Enableall();
    EXPECT_TRUE(oa->getkickpos(2, 3).enabled);
}

TEST_P(KickPlanner, SearchWithoutStateFails)
{
    // Without SetInitState the search fails, and its results stay at zero.
    EXPECT_FALSE(oa->FindOptimalway());
    EXPECT_EQ(oa->Getneedkicks(), 0);
    EXPECT_EQ(oa->Getnextpos(), TVector<float>());
}

RC_ON_BOTH_SIDES(KickPlanner);

}  // namespace
