// Fuzz target: the coach-language parser with the message builder on
// arbitrary bytes. Whatever parses is printed and parsed once more.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "simserver/clangmsgbuilder.h"
#include "simserver/clangutil.h"
#include "simserver/coach_lang_par.h"

namespace {

// Parses text; returns the printed message, or an empty text on failure.
std::string parseAndPrint(const std::string& text)
{
    ruda::clang::MsgBuilder builder;
    ruda::clang::Parser parser(builder);
    std::istringstream in(text);
    if (!static_cast<ruda::Parser&>(parser).parse(in) || builder.getMsg() == nullptr) {
        return "";
    }
    std::ostringstream out;
    out << *builder.getMsg();
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string printed =
        parseAndPrint(std::string(reinterpret_cast<const char*>(data), size));
    if (!printed.empty()) {
        parseAndPrint(printed);
    }
    return 0;
}
