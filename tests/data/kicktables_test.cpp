// The four kick-planning tables under data/: whole, and worth having: on a
// fixed set of kick states the planner finds a plan at least as often with
// each table as with the grid order it falls back on, within its budget.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/geometry.h"
#include "skills/kickplanner.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

const std::string kKicktablesRoot = RC_SOURCE_DIR;

// A table's numbers as the planner reads them: how many whitespace-separated
// words there are and how many of them are finite decimals.
struct Count {
    int words = 0;
    int finite = 0;
};

Count CountNumbers(const std::string& path)
{
    Count c;
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
        ++c.words;
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0' && std::isfinite(v))
            ++c.finite;
    }
    return c;
}

// The kick states a table serves: the wanted speeds of its band (the kick
// skill takes table a up to 1.5, b up to 2.0, c up to 2.5, d above), a ball
// anywhere in the kickable area, still or rolling, and the body turned
// toward the kick, across it or away from it. Body drift is 0.
struct Outcome {
    int states = 0;  // those one kick cannot serve
    int plans = 0;
    int max_steps = 0;
    int max_kicks = 0;
};

Outcome Plan(MyOA& oa, int table)
{
    static const float kSpeeds[4][2] = {{1.2f, 1.5f}, {1.8f, 2.0f}, {2.2f, 2.45f}, {2.6f, 2.7f}};
    Outcome o;
    for (const float speed : kSpeeds[table]) {
        for (const float facing : {0.0f, 60.0f, -120.0f, 180.0f}) {
            for (float dist = 0.45f; dist < 1.08f; dist += 0.15f) {
                for (float dir = -172.5f; dir < 180.0f; dir += 22.5f) {
                    for (const V& vel : {V(0, 0), V(0.3f, 0.2f), V(-0.4f, 0)}) {
                        oa.SetInitState(Polar2Vector(dist, dir), vel, V(0, 0), facing);
                        oa.SetDesirevel(Polar2Vector(speed, 0.0f));
                        if (oa.IsTarget())
                            continue;
                        ++o.states;
                        if (oa.FindOptimalway())
                            ++o.plans;
                        o.max_steps = std::max(o.max_steps, oa.Getsearchcounts());
                        o.max_kicks = std::max(o.max_kicks, oa.Getneedkicks());
                    }
                }
            }
        }
    }
    return o;
}

TEST(KickTables, EachHoldsItsFiniteNumbersAndPlansAtLeastAsOftenAsGridOrder)
{
    testsupport::Scenario sc;
    sc.Me({{0, 0}});
    wm::Self.ChangeType(0);
    for (int table = 0; table < 4; ++table) {
        const std::string path =
            kKicktablesRoot + "/data/kick_oa_" + static_cast<char>('a' + table);
        SCOPED_TRACE(path);
        const Count count = CountNumbers(path);
        EXPECT_EQ(count.words, MyOA::kNumbers);
        EXPECT_EQ(count.finite, MyOA::kNumbers);

        MyOA with_table;
        ASSERT_TRUE(with_table.Initvpos(path.c_str()));
        MyOA grid_order;
        grid_order.Initvpos("");
        const Outcome t = Plan(with_table, table);
        const Outcome g = Plan(grid_order, table);
        ::testing::Test::RecordProperty(std::string("plans_") + static_cast<char>('a' + table),
                                        std::to_string(t.plans) + " of " +
                                            std::to_string(t.states) + ", grid order " +
                                            std::to_string(g.plans));
        ASSERT_EQ(t.states, g.states);
        EXPECT_GT(t.states, 100);
        EXPECT_GE(t.plans, g.plans);
        EXPECT_LE(t.max_steps, MyOA::kMaxSteps);
        EXPECT_LE(t.max_kicks, MyOA::kMaxKicks);
    }
}

}  // namespace
