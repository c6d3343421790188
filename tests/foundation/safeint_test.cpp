#include "foundation/safeint.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// Each case runs under the test build's float-cast-overflow check: a plain
// cast of any of the outside values stops the test.
TEST(SafeToInt, OutsideValuesWithIntsLimits)
{
    struct Case {
        double x;
        int if_nan;
        int expected;
    };
    const Case cases[] = {
        {kNaN, 1000, 1000},
        {-kNaN, -1, -1},
        {kInf, 0, kMax},
        {-kInf, 0, kMin},
        {1e10, 0, kMax},
        {-1e10, 0, kMin},
        {2147483647.0, 0, kMax},
        {2147483647.5, 0, kMax},
        {-2147483648.0, 0, kMin},
        {-2147483648.9, 0, kMin},
        {2147483646.9, 0, 2147483646},
        {3.9, 0, 3},
        {-3.9, 0, -3},
        {-0.5, 7, 0},
        {0.0, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeToInt(c.x, c.if_nan), c.expected) << c.x;
    }
}

TEST(SafeToInt, FloatArgumentsAndNarrowerLimits)
{
    struct Case {
        double x;
        int expected;
    };
    // Limits 0 and 1000, NaN 1000: a cycle count that must stay small enough
    // to be added to.
    const Case cases[] = {
        {kNaN, 1000},   {kInf, 1000}, {-kInf, 0}, {1e10, 1000}, {999.99, 999},
        {1000.5, 1000}, {-0.1, 0},    {-5.0, 0},  {12.7, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeToInt(c.x, 1000, 0, 1000), c.expected) << c.x;
    }
    EXPECT_EQ(SafeToInt(std::numeric_limits<float>::quiet_NaN(), -3), -3);
    EXPECT_EQ(SafeToInt(std::numeric_limits<float>::infinity(), 0), kMax);
    EXPECT_EQ(SafeToInt(3e9f, 0), kMax);
    EXPECT_EQ(SafeToInt(-3e9f, 0), kMin);
}

}  // namespace
