/*
 * Checks CompOp's shared operator objects. Each operator is a single instance, reached by its name
 * or by instance(); swap mirrors the operand order; getStr and operator<< give its symbol; and
 * compare gives the usual results, NaN included. The pointer taken during static initialisation
 * must equal the one taken inside a test, so the instance already exists before main runs. The
 * cases hold references to these shared instances and compare their addresses.
 */
#include "simserver/compop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using ruda::util::CompOp;

namespace {

// Taken during static initialisation, before main, as the player's built-in
// tactics do when they are parsed.
const CompOp* const early_greater = &CompOp::greater();

// Pairs an operator with the one that gives the same result when the operands are reversed, plus
// the expected symbol.
struct SwapCase {
    const CompOp& op;
    const CompOp& swapped;
    const char* text;
};

TEST(CompOp, SharedInstancesAndTexts)
{
    EXPECT_EQ(early_greater, &CompOp::greater());
    EXPECT_EQ(&CompOp::instance(CompOp::L), &CompOp::less());
    EXPECT_EQ(&CompOp::less(), &CompOp::less());
    EXPECT_NE(&CompOp::less(), &CompOp::lessEqual());

    const SwapCase cases[] = {
        {CompOp::less(), CompOp::greater(), "<"},
        {CompOp::lessEqual(), CompOp::greaterEqual(), "<="},
        {CompOp::equal(), CompOp::equal(), "=="},
        {CompOp::notEqual(), CompOp::notEqual(), "!="},
        {CompOp::greaterEqual(), CompOp::lessEqual(), ">="},
        {CompOp::greater(), CompOp::less(), ">"},
    };
    for (const SwapCase& c : cases) {
        EXPECT_EQ(&c.op.swap(), &c.swapped) << c.text;
        // Swapping twice must return the same instance.
        EXPECT_EQ(&c.op.swap().swap(), &c.op) << c.text;
        EXPECT_STREQ(c.op.getStr(), c.text);
        std::ostringstream out;
        out << c.op;
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(CompOp, CompareTable)
{
    struct Row {
        const CompOp& op;
        // For less the row reads true, false, false: 1 < 2, 2 < 2, 3 < 2.
        bool lt, eq, gt;  // results for 1 op 2, 2 op 2, 3 op 2
    };
    const Row rows[] = {
        {CompOp::less(), true, false, false},        {CompOp::lessEqual(), true, true, false},
        {CompOp::equal(), false, true, false},       {CompOp::notEqual(), true, false, true},
        {CompOp::greaterEqual(), false, true, true}, {CompOp::greater(), false, false, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.op.compare(1.0, 2.0), r.lt) << r.op.getStr();
        EXPECT_EQ(r.op.compare(2.0, 2.0), r.eq) << r.op.getStr();
        EXPECT_EQ(r.op.compare(3.0, 2.0), r.gt) << r.op.getStr();
        // Mixed argument types compare as the language does.
        EXPECT_EQ(r.op.compare(1, 2.0), r.lt) << r.op.getStr();
    }
}

TEST(CompOp, NaNIsOnlyUnequal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Every comparison with NaN is false except !=, which is true, as IEEE doubles compare.
    EXPECT_TRUE(CompOp::notEqual().compare(nan, nan));
    EXPECT_TRUE(CompOp::notEqual().compare(nan, 1.0));
    const CompOp* others[] = {&CompOp::less(), &CompOp::lessEqual(), &CompOp::equal(),
                              &CompOp::greaterEqual(), &CompOp::greater()};
    for (const CompOp* op : others) {
        EXPECT_FALSE(op->compare(nan, nan)) << op->getStr();
        EXPECT_FALSE(op->compare(nan, 1.0)) << op->getStr();
        EXPECT_FALSE(op->compare(1.0, nan)) << op->getStr();
    }
}

}  // namespace
