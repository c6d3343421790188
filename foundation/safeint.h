#pragma once

// The conversion of a real to int for values that numbers from outside reach
// (a cycle count from a seen speed, a server parameter, a ratio of two of
// them): a plain static_cast of a NaN, an infinity or a value beyond int is
// undefined. SafeToInt truncates toward zero as the cast does, gives if_nan
// for a NaN, and lowest or highest for a value at or beyond them (the
// infinities included); by default they are int's own limits.

#include <cmath>
#include <limits>

inline int SafeToInt(double x, int if_nan, int lowest = std::numeric_limits<int>::min(),
                     int highest = std::numeric_limits<int>::max())
{
    if (std::isnan(x))
        return if_nan;
    if (x <= static_cast<double>(lowest))
        return lowest;
    if (x >= static_cast<double>(highest))
        return highest;
    return static_cast<int>(x);
}
