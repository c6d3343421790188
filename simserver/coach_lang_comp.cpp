/*
 * Removes at most one double quote from each end of a string.
 */
#include "simserver/coach_lang_comp.h"

namespace ruda {

std::string stripQuotes(std::string s)
{
    if (!s.empty() && s.front() == '"') {
        s.erase(0, 1);
    }
    // Checking for empty again matters here. For the input "\"", the first erase leaves an empty
    // string, and back() must not be called on it.
    if (!s.empty() && s.back() == '"') {
        s.pop_back();
    }
    return s;
}

}  // namespace ruda
