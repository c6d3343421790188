/*
 * Builds NullErr's message text and the text of real tokens.
 */
#include "simserver/clangutil.h"

#include <sstream>

namespace ruda {
namespace util {

NullErr::NullErr(const char* file, const int& line, const char* msg)
    : M_msg(std::string(file ? file : "") + ": " + std::to_string(line) + ": " + (msg ? msg : ""))
{
}

NullErr::~NullErr() = default;

const char* NullErr::what() const noexcept
{
    return M_msg.c_str();
}

std::string realToken(double value)
{
    std::ostringstream text;
    text << printable(value);
    std::string shown = text.str();
    // ".0" is added only when there is no point or exponent: 3.0 prints "3" and becomes "3.0",
    // while 2.5 and 1e+20 stay unchanged.
    if (shown.find_first_of(".eE") == std::string::npos) {
        shown += ".0";
    }
    return shown;
}

}  // namespace util
}  // namespace ruda
