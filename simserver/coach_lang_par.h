// The coach-language parser front end: reads the text of one message and
// has its builder build the message tree.
#pragma once

#include <ios>
#include <istream>

#include "simserver/coach_lang_comp.h"
#include "simserver/coach_lang_tok.h"

namespace ruda {
namespace clang {

class Builder;

class Parser : public ruda::Parser {
public:
    // What the generated parse routine receives as its one argument.
    class Param {
    public:
        Param(Parser& parser, Builder& builder) : M_parser(parser), M_builder(builder) {}

        RudaCLangLexer& getLexer() { return M_lexer; }
        Parser& getParser() { return M_parser; }
        Builder& getBuilder() { return M_builder; }

    private:
        // The scanner's base takes the standard streams as its defaults, and a
        // parser may run during static initialisation (the player's built-in
        // tactics): this makes sure they are constructed before the scanner.
        std::ios_base::Init M_streams;
        RudaCLangLexer M_lexer;
        Parser& M_parser;
        Builder& M_builder;
    };

    // The builder is not owned and must outlive the parser.
    explicit Parser(Builder& builder);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser() override;

    // 0 when text is one whole message, 1 otherwise.
    int parse(const char* text);
    using ruda::Parser::parse;

private:
    bool doParse(std::istream& in) override;

    Param M_param;
};

}  // namespace clang
}  // namespace ruda

// The generated parse routine: 0 on success, 1 on a syntax error or a
// rejected text, 2 when its stack overflows.
int RUDA_CLANG_parse(void* param);

// The parse routine's error hook: the description is not used.
void RUDA_CLANG_error(const char* msg);
int RUDA_CLANG_error(char* msg);
