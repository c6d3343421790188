#include "decision/ballhandle.h"

#include "foundation/smp_func.h"

float MidAngle2(float a, float b)
{
    const float m = (a + b) / 2.0f;
    if (AngleDifference(m + 180.0f, a) > AngleDifference(m, a)) {
        return NormalizeAngle(m, -180.0f);
    }
    return NormalizeAngle(m + 180.0f, -180.0f);
}
