#include "decision/bhmodule.h"

#include <cmath>

#include "foundation/smp_func.h"

float AngleDif(float a, float b)
{
    return std::fabs(NormalizeAngle(a - b, -180.0f));
}
