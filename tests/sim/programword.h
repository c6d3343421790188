// A number from a word of a program's command line.
#pragma once

#include <cstdlib>

namespace sim {

// The whole word as a decimal integer from lo to hi into out; false, out
// untouched, for anything else.
inline bool ToLong(const char* text, long lo, long hi, long* out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

}  // namespace sim
