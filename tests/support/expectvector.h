// GoogleTest checks of plane vectors, coordinate by coordinate.
#pragma once

#include <gtest/gtest.h>

#include "foundation/geometry.h"

namespace testsupport {

inline void ExpectNear(const TVector<float>& got, const TVector<float>& expected, float eps = 1e-3f)
{
    EXPECT_NEAR(got.x, expected.x, eps);
    EXPECT_NEAR(got.y, expected.y, eps);
}

}  // namespace testsupport
