#include "simserver/clangutil.h"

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

}  // namespace util
}  // namespace ruda
