/*
 * Tests the coach-language scanner by feeding it text through string streams and comparing the
 * tokens it returns. scan calls lex until it returns 0 or until 1000 tokens have been read. Each
 * token is recorded as its code plus valueOf, which turns what the token stored in a fresh Holder
 * into a type-prefixed string. Builders such as Int, Real, Var and Kw make expected tokens in the
 * same encoding. A parameterized suite checks many short inputs, each with the end token appended.
 * Other tests cover keywords that carry values, shared operator instances, a holder's earlier
 * value being kept or replaced, restarting on a new stream, and a zero byte in the input.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "simserver/coach_lang_par.tab.hpp"
#include "simserver/coach_lang_tok.h"
#include "support/casename.h"

namespace {

using ruda::clang::Holder;
using ruda::util::ArithOp;
using ruda::util::CompOp;

// One scanned token: its code and its value written as text.
struct Tok {
    int code;
    std::string value;

    bool operator==(const Tok& o) const { return code == o.code && value == o.value; }
};

std::ostream& operator<<(std::ostream& out, const Tok& t)
{
    return out << "{" << t.code << ", '" << t.value << "'}";
}

// The value a token left in a holder that was empty before it.
std::string valueOf(const Holder& h)
{
    std::ostringstream out;
    if (h.isTypeOf<int>()) {
        out << "i" << h.get<int>();
    } else if (h.isTypeOf<double>()) {
        out << "r" << h.get<double>();
    } else if (h.isTypeOf<std::string>()) {
        out << "s" << h.get<std::string>();
    } else if (h.isTypeOf<ruda::clang::BallMoveToken>()) {
        out << "m" << h.get<ruda::clang::BallMoveToken>();
    } else if (h.isTypeOf<ruda::clang::PlayMode>()) {
        out << "pm" << h.get<ruda::clang::PlayMode>();
    } else if (h.isTypeOf<bool>()) {
        out << (h.get<bool>() ? "true" : "false");
    } else if (h.isTypeOf<const CompOp*>()) {
        out << "c" << *h.get<const CompOp*>();
    } else if (h.isTypeOf<const ArithOp*>()) {
        out << "a" << *h.get<const ArithOp*>();
    } else if (h.isTypeOf<ruda::clang::PlayerType>()) {
        out << "pt" << h.get<ruda::clang::PlayerType>();
    }
    return out.str();
}

// Every token of text up to and including the end of input.
std::vector<Tok> scan(const std::string& text)
{
    std::istringstream in(text);
    std::ostringstream out;
    RudaCLangLexer lexer;
    // An output stream is attached so that anything the scanner echoes for unmatched input is
    // captured; the check after the loop requires that output to be empty.
    lexer.switch_streams(&in, &out);
    std::vector<Tok> toks;
    // The cap of 1000 stops the loop if the scanner never returns 0.
    for (int i = 0; i < 1000; ++i) {
        // Each token gets a new Holder, so valueOf sees only what that one token stored.
        Holder h;
        const int code = lexer.lex(h);
        toks.push_back({code, valueOf(h)});
        if (code == 0) {
            break;
        }
    }
    EXPECT_TRUE(out.str().empty()) << "the scanner echoed " << out.str();
    return toks;
}

constexpr int kEnd = 0;
const Tok End{kEnd, ""};
const Tok Lp{RUDA_CLANG_LP, ""};
const Tok Rp{RUDA_CLANG_RP, ""};
const Tok Err{RUDA_CLANG_ERROR, ""};
Tok Int(int v)
{
    return {RUDA_CLANG_INT, "i" + std::to_string(v)};
}
Tok Real(const std::string& v)
{
    return {RUDA_CLANG_REAL, "r" + v};
}
Tok Var(const std::string& v)
{
    return {RUDA_CLANG_VAR, "s" + v};
}
Tok Str(const std::string& v)
{
    return {RUDA_CLANG_STR, "s" + v};
}
Tok Kw(int code)
{
    return {code, ""};
}
Tok Xy(bool x)
{
    return {RUDA_CLANG_XY, x ? "true" : "false"};
}
Tok Bmove(int m)
{
    return {RUDA_CLANG_BMOVE_TOKEN, "m" + std::to_string(m)};
}
// The token code comes from the first character only: any character other than + - * gives the
// division code. The value assumes an ArithOp prints as its symbol, so "-" is expected as "a-".
Tok Arith(const char* s)
{
    return {*s == '+'   ? RUDA_CLANG_PLUS
            : *s == '-' ? RUDA_CLANG_MINUS
            : *s == '*' ? RUDA_CLANG_MULT
                        : RUDA_CLANG_DIV,
            std::string("a") + s};
}

struct LexCase {
    const char* text;
    std::vector<Tok> expected;
};

class ClangLexerCases : public ::testing::TestWithParam<LexCase> {};

TEST_P(ClangLexerCases, ScansAsExpected)
{
    // The expected list is copied so End can be appended without changing the test parameter.
    std::vector<Tok> expected = GetParam().expected;
    expected.push_back(End);
    EXPECT_EQ(scan(GetParam().text), expected) << "input: " << GetParam().text;
}

// Some worked cases: "1-2" gives 1 then -2 because the sign joins the number. "5." gives 5 and
// then an error for the lone dot. The eleven-digit numbers clamp to the int limits; the lower
// limit is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
// "sayx" splits into the keyword say plus an x token.
INSTANTIATE_TEST_SUITE_P(
    ClangLexer, ClangLexerCases,
    ::testing::Values(
        LexCase{"(say(freeform \"hi\"))",
                {Lp, Kw(RUDA_CLANG_SAY), Lp, Kw(RUDA_CLANG_FREEFORM), Str("\"hi\""), Rp, Rp}},
        // A keyword is never a variable; a longer word is.
        LexCase{"Condition SAY own_goals condition say our_goals timex",
                {Var("Condition"), Var("SAY"), Var("own_goals"), Kw(RUDA_CLANG_CONDITION),
                 Kw(RUDA_CLANG_SAY), Kw(RUDA_CLANG_OUR_GOALS), Var("timex")}},
        // Words starting with c, d, p or s split after their longest known start.
        LexCase{"sayx", {Kw(RUDA_CLANG_SAY), Xy(true)}},
        LexCase{"pass1", {Kw(RUDA_CLANG_PASS), Int(1)}},
        LexCase{"dza", {Bmove(ruda::clang::Dribble), Var("za")}},
        LexCase{"clear cho", {Kw(RUDA_CLANG_CLEAR), Kw(RUDA_CLANG_CHO)}},
        LexCase{"x y xy", {Xy(true), Xy(false), Var("xy")}},
        LexCase{"p d c s pp",
                {Bmove(ruda::clang::Pass), Bmove(ruda::clang::Dribble), Bmove(ruda::clang::Clear),
                 Bmove(ruda::clang::Score), Bmove(ruda::clang::Pass), Bmove(ruda::clang::Pass)}},
        // Numbers take their sign greedily.
        LexCase{"1-2", {Int(1), Int(-2)}}, LexCase{"--20", {Arith("-"), Int(-20)}},
        LexCase{"-12 - 12", {Int(-12), Arith("-"), Int(12)}},
        LexCase{"+.5 -.5 00.00 007", {Real("0.5"), Real("-0.5"), Real("0"), Int(7)}},
        LexCase{"12abc", {Int(12), Var("abc")}}, LexCase{"1e5", {Real("100000")}},
        LexCase{"1e", {Int(1), Var("e")}}, LexCase{"5.", {Int(5), Err}},
        LexCase{"1.5.5", {Real("1.5"), Real("0.5")}}, LexCase{"1.5E3x", {Real("1500"), Xy(true)}},
        LexCase{"2.5e-1 3E+2", {Real("0.25"), Real("300")}},
        LexCase{"99999999999 -99999999999", {Int(2147483647), Int(-2147483647 - 1)}},
        // A real beyond double is no number: no message carries an infinity.
        LexCase{"1E400 -1e309 1e-400 (pt", {Err, Err, Real("0"), Lp, Kw(RUDA_CLANG_PT)}},
        // Player types are upper case and exact.
        LexCase{"GK GKA gk SC",
                {{RUDA_CLANG_PLAYER_TYPE, "pt0"},
                 Var("GKA"),
                 Var("gk"),
                 {RUDA_CLANG_PLAYER_TYPE, "pt17"}}},
        LexCase{"play_onx", {{RUDA_CLANG_PLAY_MODE, "pm3"}, Xy(true)}},
        LexCase{"bko ag_opp", {{RUDA_CLANG_PLAY_MODE, "pm1"}, {RUDA_CLANG_PLAY_MODE, "pm17"}}},
        LexCase{"a\r", {Var("a"), Err}},
        // A quote inside a word, a tab or an empty pair of quotes is no string.
        LexCase{"\"a'b\"", {Err, Var("a"), Err, Var("b"), Err}},
        LexCase{"\"a\tb\"", {Err, Var("a"), Var("b"), Err}}, LexCase{"\"a b\"", {Str("\"a b\"")}},
        LexCase{"\"\"", {Err, Err}}, LexCase{"\"abc", {Err, Var("abc")}},
        LexCase{"\"(pt -1.5 +2) <x>?/*_\"", {Str("\"(pt -1.5 +2) <x>?/*_\"")}},
        LexCase{"! = # , ; { }", {Err, Err, Err, Err, Err, Kw(RUDA_CLANG_LB), Kw(RUDA_CLANG_RB)}},
        LexCase{"\xc3\xa9", {Err, Err}},
        LexCase{"any center side",
                {Kw(RUDA_CLANG_ANY), Kw(RUDA_CLANG_CENTER), Kw(RUDA_CLANG_SIDE)}},
        LexCase{" \t\n ", {}}),
    [](const ::testing::TestParamInfo<LexCase>& info) {
        // Names each generated test from its index and input text, so a failing case can be found
        // from its name.
        return testsupport::CaseName(info.index, info.param.text);
    });

TEST(ClangLexer, ValuedWords)
{
    const std::vector<Tok> expected = {
        {RUDA_CLANG_COACH_SIDE, "i1"}, {RUDA_CLANG_COACH_SIDE, "i-1"}, {RUDA_CLANG_DO_DONT, "true"},
        {RUDA_CLANG_DO_DONT, "false"}, {RUDA_CLANG_TEAM, "true"},      {RUDA_CLANG_TEAM, "false"},
        {RUDA_CLANG_ON_OFF, "true"},   {RUDA_CLANG_ON_OFF, "false"},   End};
    // The two coach sides carry 1 and -1; do/dont, our/opp and on/off each carry true for their
    // first word and false for the second.
    EXPECT_EQ(scan("online_coach_left online_coach_right do dont our opp on off"), expected);
}

TEST(ClangLexer, OperatorsCarryTheSharedInstances)
{
    std::istringstream in("< <= == != >= > + - * /");
    RudaCLangLexer lexer;
    // No output stream is attached here, so unlike scan this test does not check for echoed text.
    lexer.switch_streams(&in, nullptr);
    const CompOp* comps[] = {&CompOp::less(),     &CompOp::lessEqual(),    &CompOp::equal(),
                             &CompOp::notEqual(), &CompOp::greaterEqual(), &CompOp::greater()};
    const int comp_codes[] = {RUDA_CLANG_LESS,      RUDA_CLANG_LESS_EQUAL,    RUDA_CLANG_EQUAL,
                              RUDA_CLANG_NOT_EQUAL, RUDA_CLANG_GREATER_EQUAL, RUDA_CLANG_GREATER};
    for (int i = 0; i < 6; ++i) {
        Holder h;
        EXPECT_EQ(lexer.lex(h), comp_codes[i]);
        // Pointer equality: each comparison token carries the address of the shared CompOp
        // instance, not a copy of it.
        EXPECT_EQ(h.get<const CompOp*>(), comps[i]);
    }
    const ArithOp* ariths[] = {&ArithOp::plus(), &ArithOp::minus(), &ArithOp::mult(),
                               &ArithOp::div()};
    for (const ArithOp* op : ariths) {
        Holder h;
        // The arithmetic token codes are not checked here; only the operator pointer each token
        // carries is compared.
        lexer.lex(h);
        EXPECT_EQ(h.get<const ArithOp*>(), op);
    }
}

TEST(ClangLexer, TokenWithoutValueLeavesHolderAndValuedTokenReplacesIt)
{
    std::istringstream in("( 7 \"s\"");
    RudaCLangLexer lexer;
    lexer.switch_streams(&in, nullptr);
    // The holder starts out holding 2.5. The LP token must leave that value untouched, and each
    // valued token after it must replace both the held value and its type.
    Holder h = 2.5;
    EXPECT_EQ(lexer.lex(h), RUDA_CLANG_LP);
    EXPECT_DOUBLE_EQ(h.get<double>(), 2.5);
    EXPECT_EQ(lexer.lex(h), RUDA_CLANG_INT);
    EXPECT_EQ(h.get<int>(), 7);
    EXPECT_FALSE(h.isTypeOf<double>());
    EXPECT_EQ(lexer.lex(h), RUDA_CLANG_STR);
    EXPECT_EQ(h.get<std::string>(), "\"s\"");
    EXPECT_FALSE(h.isTypeOf<int>());
}

TEST(ClangLexer, EndOfInputRepeatsAndNewStreamRestarts)
{
    std::istringstream first("say");
    RudaCLangLexer lexer;
    lexer.switch_streams(&first, nullptr);
    Holder h;
    EXPECT_EQ(lexer.lex(h), RUDA_CLANG_SAY);
    // Once input is exhausted, every further call keeps returning 0.
    EXPECT_EQ(lexer.lex(h), 0);
    EXPECT_EQ(lexer.lex(h), 0);
    EXPECT_EQ(lexer.lex(h), 0);

    // A stream switched in half-way through a text starts afresh.
    std::istringstream second("hear meta");
    // The rest of "hear meta" is never scanned: after switching streams, the next token comes from
    // the new stream.
    lexer.switch_streams(&second, nullptr);
    EXPECT_EQ(lexer.lex(h), RUDA_CLANG_HEAR);
    std::istringstream third("info");
    lexer.switch_streams(&third, nullptr);
    EXPECT_EQ(lexer.lex(h), RUDA_CLANG_INFO);
    EXPECT_EQ(lexer.lex(h), 0);
}

TEST(ClangLexer, ZeroByteIsAnErrorTokenAndScanningGoesOn)
{
    // The length 3 is given explicitly because building the string from a C string would stop at
    // the zero byte.
    const std::string text("a\0b", 3);
    const std::vector<Tok> expected = {Var("a"), Err, Var("b"), End};
    EXPECT_EQ(scan(text), expected);
}

}  // namespace
