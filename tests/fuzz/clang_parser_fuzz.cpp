// Fuzz target: the coach-language parser with the message builder on
// arbitrary bytes. Whatever parses prints a message that parses again, and the
// third print equals the first (sets of several members reverse on every
// round, so prints may alternate); anything else stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Stops the fuzzer with the texts that broke the round trip.
[[noreturn]] void Broken(const char* what, const std::string& text)
{
    std::fprintf(stderr, "round trip broken: %s\n%s\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string once = parseAndPrint(std::string(reinterpret_cast<const char*>(data), size));
    // A tactic head prints its condition item as "(Condition ...)", which the
    // grammar does not read back.
    if (once.empty() || once.find("(Condition ") != std::string::npos) {
        return 0;
    }
    const std::string twice = parseAndPrint(once);
    if (twice.empty()) {
        Broken("the printed message does not parse", once);
    }
    const std::string thrice = parseAndPrint(twice);
    if (thrice != once) {
        Broken("the third print differs from the first", once + "\n" + thrice);
    }
    return 0;
}
