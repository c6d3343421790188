#include "decision/bhmodule.h"

#include "foundation/smp_func.h"

float AngleDif(float a, float b)
{
    return AngleDifference(a, b);
}
