/*
 * Checks two angle helpers in degrees against tables of pairs: MidAngle2 must give the bisector of
 * the smaller arc, always within [-180, 180), and AngleDif the unsigned gap between two
 * directions.
 */
#include "decision/ballhandle.h"
#include "decision/bhmodule.h"

#include <gtest/gtest.h>

namespace {

struct AngleCase {
    float a;
    float b;
    float expected;
};

TEST(MidAngle2Test, BisectorOfTheSmallerArc)
{
    // (0, 180) and (-90, 90) tie between both ways: the formula takes m + 180.
    for (const AngleCase& c :
         {AngleCase{10, 50, 30}, AngleCase{50, 10, 30}, AngleCase{170, -170, -180},
          AngleCase{-170, 170, -180}, AngleCase{350, 10, 0}, AngleCase{-20, 40, 10},
          AngleCase{0, 180, -90}, AngleCase{-90, 90, -180}, AngleCase{100, -100, -180},
          AngleCase{-135, 135, -180}, AngleCase{0, 0, 0}, AngleCase{-180, -180, -180},
          AngleCase{90, 180, 135}, AngleCase{-100, 100, -180}}) {
        const float m = MidAngle2(c.a, c.b);
        EXPECT_NEAR(m, c.expected, 1e-3) << c.a << " " << c.b;
        EXPECT_GE(m, -180.0f);
        EXPECT_LT(m, 180.0f);
    }
}

TEST(AngleDifTest, UnsignedDifferenceOfTwoDirections)
{
    for (const AngleCase& c :
         {AngleCase{10, 350, 20}, AngleCase{350, 10, 20}, AngleCase{0, 180, 180},
          AngleCase{180, 0, 180}, AngleCase{-170, 170, 20}, AngleCase{45, -45, 90},
          AngleCase{720, 0, 0}, AngleCase{30, 30, 0}, AngleCase{-90, 91, 179}}) {
        // The pair 720 and 0 gives 0, so whole turns are wrapped away before the gap is taken, and
        // 0 against 180 gives 180, the largest gap.
        EXPECT_NEAR(AngleDif(c.a, c.b), c.expected, 1e-3) << c.a << " " << c.b;
    }
}

}  // namespace
