// Whether numbers read from a server message are finite: an infinity or a
// NaN (a number too long for a float, say) never enters the world model.
#pragma once

#include <cmath>
#include <initializer_list>

inline bool AllFinite(std::initializer_list<float> values)
{
    for (const float v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}
