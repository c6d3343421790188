/*
 * Builds the builder error's text once as "file: line: msg", with a null file or msg becoming
 * empty, and defines Builder's destructor.
 */
#include "simserver/clangbuilder.h"

namespace ruda {
namespace clang {

BuilderErr::BuilderErr(const char* file, const int& line, const char* msg)
    : M_msg(std::string(file ? file : "") + ": " + std::to_string(line) + ": " + (msg ? msg : ""))
{
}

BuilderErr::~BuilderErr() = default;

const char* BuilderErr::what() const noexcept
{
    return M_msg.c_str();
}

Builder::~Builder() = default;

}  // namespace clang
}  // namespace ruda
