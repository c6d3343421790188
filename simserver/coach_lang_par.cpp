#include "simserver/coach_lang_par.h"

#include "simserver/clangbuilder.h"
#include "simserver/clangutil.h"

#include <iostream>
#include <sstream>

namespace ruda {
namespace clang {

Parser::Parser(Builder& builder) : M_param(*this, builder) {}

Parser::~Parser() = default;

int Parser::parse(const char* text)
{
    std::istringstream in(text != nullptr ? text : "");
    return ruda::Parser::parse(in) ? 0 : 1;
}

bool Parser::doParse(std::istream& in)
{
    M_param.getLexer().switch_streams(&in, &std::cerr);
    // Text from outside can be grammatical and still not fit together in the
    // builder; that is a failed parse, never the end of the program.
    try {
        return RUDA_CLANG_parse(&M_param) == 0;
    } catch (const BuilderErr&) {
        return false;
    } catch (const util::NullErr&) {
        return false;
    }
}

}  // namespace clang
}  // namespace ruda
