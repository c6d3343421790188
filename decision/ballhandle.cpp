#include "decision/ballhandle.h"

#include <cmath>

#include "foundation/smp_func.h"

float MidAngle2(float a, float b)
{
    const float m = (a + b) / 2.0f;
    if (std::fabs(NormalizeAngle(m + 180.0f - a, -180.0f)) > std::fabs(NormalizeAngle(m - a, -180.0f))) {
        return NormalizeAngle(m, -180.0f);
    }
    return NormalizeAngle(m + 180.0f, -180.0f);
}
