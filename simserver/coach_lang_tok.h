// The coach-language scanner: cuts the text of one message into tokens for
// the parser and stores each token's value in the parser's value holder.
#pragma once

#include <string>

// The flex base class is declared by FlexLexer.h once per scanner prefix;
// the generated scanner has already included it when it reaches this header.
#if !defined(yyFlexLexerOnce)
#undef yyFlexLexer
#define yyFlexLexer RudaCLangFlexLexer
#include <FlexLexer.h>
#endif

#include "simserver/arithop.h"
#include "simserver/ballmove.h"
#include "simserver/clangutil.h"
#include "simserver/compop.h"
#include "simserver/cond.h"
#include "simserver/player.h"

namespace ruda {
namespace clang {

// The value of one token (and of one parse-stack entry).
using Holder = util::Tuple10<int, double, std::string, BallMoveToken, PlayMode, bool,
                             const util::CompOp*, const util::ArithOp*, PlayerType>;

}  // namespace clang
}  // namespace ruda

class RudaCLangLexer : public RudaCLangFlexLexer {
public:
    using Holder = ruda::clang::Holder;

    RudaCLangLexer();

    // Reads the next token, storing its value (if it has one) in value.
    // Returns the token code, 0 at the end of the input.
    int lex(Holder& value);

    int yylex() override;

private:
    Holder* M_lexed_val;
};
