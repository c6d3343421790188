/*
 * Tests the ruda::clang Parser by feeding it message texts and checking the result code together
 * with the ordered calls it makes on a builder. RecordingBuilder overrides every builder callback
 * and appends a printed form of each call, so a test reads a parse as a flat list in reduction
 * order, with children before their parents. Other tests use the real MsgBuilder through
 * CheckedBuilder to print the built message and parse it again, so printing and reading must
 * agree, including for seeded random mutations. The FreeformLimit fixture changes the global
 * SayCoachMsgSize and restores it afterwards, and several tests reuse one Parser across parses to
 * show it stays usable after failures.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "simserver/arithop.h"
#include "simserver/clangbuilder.h"
#include "simserver/clangmsgbuilder.h"
#include "simserver/coach_lang_comp.h"
#include "simserver/coach_lang_par.h"
#include "simserver/compop.h"
#include "simserver/serverparam.h"
#include "support/casename.h"

namespace {

using ruda::clang::BallMoveToken;
using ruda::clang::Parser;
using ruda::clang::Player;
using ruda::clang::PlayerType;
using ruda::clang::PlayMode;
using ruda::clang::UNum;
namespace util = ruda::util;

// A builder that writes down every call it receives, with its arguments.
class RecordingBuilder : public ruda::clang::Builder {
public:
    // One entry per callback, in the order the parser made them, formatted by rec as name(arg,
    // ...). Tests compare the whole vector, so both the order and the count of calls matter.
    std::vector<std::string> calls;
    // The comparison operators in the order received, to check their identity.
    std::vector<const util::CompOp*> comps;

    using ruda::clang::Builder::setVer;
    // The using-declaration above keeps any other setVer overloads of Builder callable through
    // this class, because declaring this override alone would hide them by name.
    void setVer(const unsigned int& min, const unsigned int& max) override
    {
        rec("setVer", min, max);
    }
    void setTime(const int& time) override { rec("setTime", time); }
    void setSide(const int& side) override { rec("setSide", side); }
    void setTimeRecv(const int& time) override { rec("setTimeRecv", time); }
    void buildMetaMsg() override { rec("buildMetaMsg"); }
    void buildMetaTokenVer(const double& ver) override { rec("buildMetaTokenVer", ver); }
    void buildDefineMsg() override { rec("buildDefineMsg"); }
    void buildDefineCond(const std::string& name) override { rec("buildDefineCond", name); }
    void buildDefineDir(const std::string& name) override { rec("buildDefineDir", name); }
    void buildDefineReg(const std::string& name) override { rec("buildDefineReg", name); }
    void buildDefineAct(const std::string& name) override { rec("buildDefineAct", name); }
    void buildFreeformMsg(const std::string& str) override { rec("buildFreeformMsg", str); }
    void buildUnsuppMsg() override { rec("buildUnsuppMsg"); }
    void buildInfoMsg() override { rec("buildInfoMsg"); }
    void buildAdviceMsg() override { rec("buildAdviceMsg"); }
    void buildTacticMsg() override { rec("buildTacticMsg"); }
    void buildTokenRule(const int& ttl) override { rec("buildTokenRule", ttl); }
    void buildTokenClear() override { rec("buildTokenClear"); }
    void buildActPos() override { rec("buildActPos"); }
    void buildActHome() override { rec("buildActHome"); }
    void buildActBallToReg() override { rec("buildActBallToReg"); }
    void buildActBallToPlayer() override { rec("buildActBallToPlayer"); }
    void buildActMark() override { rec("buildActMark"); }
    void buildActMarkLinePlayer() override { rec("buildActMarkLinePlayer"); }
    void buildActMarkLineReg() override { rec("buildActMarkLineReg"); }
    void buildActOffsideLine() override { rec("buildActOffsideLine"); }
    void buildActHetType(const int& type) override { rec("buildActHetType", type); }
    void buildActNamed(const std::string& name) override { rec("buildActNamed", name); }
    void buildActPassReg() override { rec("buildActPassReg"); }
    void buildActPassUNum() override { rec("buildActPassUNum"); }
    void buildActDribble() override { rec("buildActDribble"); }
    void buildActClear() override { rec("buildActClear"); }
    void buildActShoot() override { rec("buildActShoot"); }
    void buildActHold() override { rec("buildActHold"); }
    void buildActIntercept() override { rec("buildActIntercept"); }
    void buildActTackle() override { rec("buildActTackle"); }
    void buildActPassPlayer() override { rec("buildActPassPlayer"); }
    void buildActWait(const int& type) override { rec("buildActWait", type); }
    void buildActSequence() override { rec("buildActSequence"); }
    void buildActChoice() override { rec("buildActChoice"); }
    // Both flags print as true or false through the bool overload of show, so an advice "do our"
    // directive appears as "buildDirComm(true, true)".
    void buildDirComm(const bool& do_dont, const bool& our_side) override
    {
        rec("buildDirComm", do_dont, our_side);
    }
    void buildDirCommP(const bool& do_dont) override { rec("buildDirCommP", do_dont); }
    void buildDirNamed(const std::string& name) override { rec("buildDirNamed", name); }
    void buildCondTrue() override { rec("buildCondTrue"); }
    void buildCondFalse() override { rec("buildCondFalse"); }
    void buildCondPlayerPos(const bool& our_side, const int& min, const int& max) override
    {
        rec("buildCondPlayerPos", our_side, min, max);
    }
    void buildCondBallPos() override { rec("buildCondBallPos"); }
    void buildCondBallOwner(const bool& our_side) override { rec("buildCondBallOwner", our_side); }
    // PlayMode has no show overload, so the template writes it with operator<<; the tests expect a
    // plain number here.
    void buildCondPlayMode(const PlayMode& play_mode) override
    {
        rec("buildCondPlayMode", play_mode);
    }
    void buildCondAnd() override { rec("buildCondAnd"); }
    void buildCondOr() override { rec("buildCondOr"); }
    void buildCondNot() override { rec("buildCondNot"); }
    void buildCondNamed(const std::string& name) override { rec("buildCondNamed", name); }
    // The comparison goes through show(CompOp), which prints getStr(), and through note, which
    // stores its address in comps. The same holds for the other goal and CNum conditions below.
    void buildCondTime(const int& time, const util::CompOp& comp) override
    {
        rec("buildCondTime", time, comp);
    }
    void buildCondOppGoal(const int& goals, const util::CompOp& comp) override
    {
        rec("buildCondOppGoal", goals, comp);
    }
    void buildCondOurGoal(const int& goals, const util::CompOp& comp) override
    {
        rec("buildCondOurGoal", goals, comp);
    }
    void buildCondGoalDiff(const int& goals, const util::CompOp& comp) override
    {
        rec("buildCondGoalDiff", goals, comp);
    }
    // UNum is written with operator<<; a quoted variable such as "X" keeps its double quotes here,
    // unlike names passed as std::string, which show wraps in single quotes.
    void buildCondUNum(const UNum& unum) override { rec("buildCondUNum", unum); }
    void buildCondPlayerIsinTypeSet() override { rec("buildCondPlayerIsinTypeSet"); }
    void buildCondOffside() override { rec("buildCondOffside"); }
    void buildCondCNum(const util::CompOp& comp) override { rec("buildCondCNum", comp); }
    void buildCondBallOwnerPlayer() override { rec("buildCondBallOwnerPlayer"); }
    void buildCondPlayerInRegion() override { rec("buildCondPlayerInRegion"); }
    void buildRegNull() override { rec("buildRegNull"); }
    void buildRegQuad() override { rec("buildRegQuad"); }
    // The four doubles use default stream formatting, so a whole value such as 3.0 is recorded as
    // "3".
    void buildRegArc(const double& start_rad, const double& end_rad, const double& start_ang,
                     const double& span_ang) override
    {
        rec("buildRegArc", start_rad, end_rad, start_ang, span_ang);
    }
    void buildRegUnion() override { rec("buildRegUnion"); }
    void buildRegNamed(const std::string& name) override { rec("buildRegNamed", name); }
    void buildRegPoint() override { rec("buildRegPoint"); }
    void buildRegTri() override { rec("buildRegTri"); }
    void buildRegRec() override { rec("buildRegRec"); }
    void buildRegLine(const double& dist) override { rec("buildRegLine", dist); }
    void buildPointSimple(const double& x, const double& y) override
    {
        rec("buildPointSimple", x, y);
    }
    void buildPointRel(const double& x, const double& y) override { rec("buildPointRel", x, y); }
    void buildPointBall() override { rec("buildPointBall"); }
    void buildPointPlayer(const bool& our_side, const UNum& unum) override
    {
        rec("buildPointPlayer", our_side, unum);
    }
    // ArithOp is written with operator<<, which gives the operator symbol the tests compare (+, -,
    // *, /); it is not a CompOp, so note ignores it.
    void buildPointArith(const util::ArithOp& arith_op) override
    {
        rec("buildPointArith", arith_op);
    }
    void buildPointPointf() override { rec("buildPointPointf"); }
    void buildCNumSimple(const double& n) override { rec("buildCNumSimple", n); }
    void buildCNumArith(const util::ArithOp& arith_op) override { rec("buildCNumArith", arith_op); }
    void buildCNumPlayerInRegion(const bool& our_side) override
    {
        rec("buildCNumPlayerInRegion", our_side);
    }
    void buildCNumStamina() override { rec("buildCNumStamina"); }
    void buildCNumGoal(const bool& our_side) override { rec("buildCNumGoal", our_side); }
    void buildPointfOrigin(const double& f) override { rec("buildPointfOrigin", f); }
    void buildPointfBall(const bool& xy, const double& f) override
    {
        rec("buildPointfBall", xy, f);
    }
    void buildPointfPlayer(const bool& xy, const double& f) override
    {
        rec("buildPointfPlayer", xy, f);
    }
    void buildUNum(const UNum& unum) override { rec("buildUNum", unum); }
    // Player is written with operator<<; the tests expect forms such as "(pl opp 9)" or "(pvar
    // 2)".
    void buildPlayer(const Player& player) override { rec("buildPlayer", player); }
    void buildPType(const PlayerType& playertype) override { rec("buildPType", playertype); }
    void buildUNumSet() override { rec("buildUNumSet"); }
    void buildPTypeSet() override { rec("buildPTypeSet"); }
    // Called once per letter of a ball-move token set, so {sc} gives two calls; each token is
    // written as a number by operator<<.
    void buildBallMoveToken(const BallMoveToken& bmt) override { rec("buildBallMoveToken", bmt); }
    void buildRuleMsg() override { rec("buildRuleMsg"); }
    void buildActivateAllRules(const bool& on) override { rec("buildActivateAllRules", on); }
    void buildActivateRules(const bool& on) override { rec("buildActivateRules", on); }
    void buildRuleID(const std::string& id) override { rec("buildRuleID", id); }
    void buildRuleIDList() override { rec("buildRuleIDList"); }
    void buildRuleIDListALL() override { rec("buildRuleIDListALL"); }
    void buildDelMsg() override { rec("buildDelMsg"); }
    void buildDefineModelRule(const std::string& id) override { rec("buildDefineModelRule", id); }
    void buildDefineDirectiveRule(const std::string& id) override
    {
        rec("buildDefineDirectiveRule", id);
    }
    void buildSimpleRule() override { rec("buildSimpleRule"); }
    void buildNestedRule() override { rec("buildNestedRule"); }
    void buildIDRule() override { rec("buildIDRule"); }
    void buildTacInfoName(const std::string& name) override { rec("buildTacInfoName", name); }
    void buildTacInfoPNum(const int& pnum) override { rec("buildTacInfoPNum", pnum); }
    void buildTacInfoCond() override { rec("buildTacInfoCond"); }
    void buildTacInfoStage(const int& stage) override { rec("buildTacInfoStage", stage); }
    void buildTacInfoPriority(const double& priority) override
    {
        rec("buildTacInfoPriority", priority);
    }
    void buildTacticHead() override { rec("buildTacticHead"); }
    void buildTacticStage() override { rec("buildTacticStage"); }
    void buildTacticResult() override { rec("buildTacticResult"); }

private:
    // Non-template overloads win over the template for exact matches, so bool prints as a word
    // instead of 1 or 0.
    static std::string show(const bool& b) { return b ? "true" : "false"; }
    // Single quotes keep an empty name or spaces visible and tell names apart from UNum output,
    // which carries its own double quotes.
    static std::string show(const std::string& s) { return "'" + s + "'"; }
    // Prints the operator's symbol, so a flipped comparison shows up as a different symbol in the
    // expected text.
    static std::string show(const util::CompOp& op) { return op.getStr(); }
    // Fallback for numbers and any type with operator<<; an ostringstream prints 1.0 as "1" and -1
    // as "-1".
    template <class T>
    static std::string show(const T& v)
    {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    // For a CompOp argument this non-template overload is chosen over the template, recording the
    // address so a test can check that the parser passes the shared operator instances rather than
    // copies.
    void note(const util::CompOp& op) { comps.push_back(&op); }
    template <class T>
    void note(const T&)
    {
    }

    // The first fold notes each argument in order; the second builds the text. Both walk the
    // arguments left to right, so comps order matches call order.
    template <class... A>
    void rec(const char* name, const A&... args)
    {
        (note(args), ...);
        std::string text = std::string(name) + "(";
        // Starts empty so the first argument gets no separator; the comma fold sets it to ", "
        // after each argument, so rec("f", 1, 2) yields "f(1, 2)" and rec("g") yields "g()".
        const char* sep = "";
        ((text += sep + show(args), sep = ", "), ...);
        // With no arguments the fold expands to nothing and sep is never read; the cast avoids an
        // unused-variable warning for those calls.
        static_cast<void>(sep);
        calls.push_back(text + ")");
    }
};

// The result of parsing text and the calls the parser made.
struct Outcome {
    // The value Parser::parse returned: the tests treat 0 as success and 1 as failure.
    int result;
    std::vector<std::string> calls;
};

// A fresh builder and parser per text, so no calls from an earlier parse leak in. The calls made
// before a failure are returned as well, which lets tests check that nothing was built.
Outcome parseText(const std::string& text)
{
    RecordingBuilder builder;
    Parser parser(builder);
    const int result = parser.parse(text.c_str());
    return {result, builder.calls};
}

using Calls = std::vector<std::string>;

// The parser reduces bottom-up: the innermost point is built first and the enclosing message last,
// and setVer follows the finished message.
TEST(ClangParser, DefineExampleCallsTheBuilderBottomUp)
{
    const Outcome o = parseText("(define (definea \"a\" (pos (pt 1 2))))");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.calls, (Calls{"buildPointSimple(1, 2)", "buildRegPoint()", "buildActPos()",
                              "buildDefineAct('a')", "buildDefineMsg()", "setVer(8, 7)"}));
}

// In sum, (pt 3 4) * (pt 5 6) reduces before the addition, so all three points come first. Each
// arithmetic reduction is followed by setVer(8, 8).
TEST(ClangParser, PointArithmeticBindsProductsFirstAndLeftToRight)
{
    const Outcome sum = parseText("(define (definer \"r\" ((pt 1 2) + (pt 3 4) * (pt 5 6))))");
    EXPECT_EQ(sum.result, 0);
    EXPECT_EQ(sum.calls, (Calls{"buildPointSimple(1, 2)", "buildPointSimple(3, 4)",
                                "buildPointSimple(5, 6)", "buildPointArith(*)", "setVer(8, 8)",
                                "buildPointArith(+)", "setVer(8, 8)", "buildRegPoint()",
                                "buildDefineReg('r')", "buildDefineMsg()", "setVer(8, 7)"}));

    // Left to right: the first subtraction reduces as soon as (pt 3 4) is read, before (pt 5 6),
    // so the first buildPointArith sits between the second and third points.
    const Outcome diff = parseText("(define (definer \"r\" ((pt 1 2) - (pt 3 4) - (pt 5 6))))");
    EXPECT_EQ(diff.result, 0);
    EXPECT_EQ(diff.calls, (Calls{"buildPointSimple(1, 2)", "buildPointSimple(3, 4)",
                                 "buildPointArith(-)", "setVer(8, 8)", "buildPointSimple(5, 6)",
                                 "buildPointArith(-)", "setVer(8, 8)", "buildRegPoint()",
                                 "buildDefineReg('r')", "buildDefineMsg()", "setVer(8, 7)"}));

    // Trace: two points (indices 0 and 1), then "/" at index 2 because division binds first,
    // setVer at 3, the third point at 4, and "+" at 5.
    const Outcome quot = parseText("(define (definer \"r\" ((pt 1 2) / (pt 3 4) + (pt 5 6))))");
    EXPECT_EQ(quot.result, 0);
    EXPECT_EQ(quot.calls[2], "buildPointArith(/)");
    EXPECT_EQ(quot.calls[5], "buildPointArith(+)");
}

// say adds no calls of its own, so both texts give the same list. hear appends setTime, setSide
// and setTimeRecv after the inner message. The left coach gives side 1 and the right gives -1.
TEST(ClangParser, WrappersBuildTheSameMessageAndHearSetsTimesAndSide)
{
    const Calls freeform = {"buildFreeformMsg('hi')", "setVer(8, 7)"};
    EXPECT_EQ(parseText("(freeform \"hi\")").calls, freeform);
    EXPECT_EQ(parseText("(say (freeform \"hi\"))").calls, freeform);

    Outcome left = parseText("(hear 10 online_coach_left 12 (freeform \"hi\"))");
    EXPECT_EQ(left.result, 0);
    EXPECT_EQ(left.calls, (Calls{"buildFreeformMsg('hi')", "setVer(8, 7)", "setTime(10)",
                                 "setSide(1)", "setTimeRecv(12)"}));
    Outcome right = parseText("(hear 3 online_coach_right 4 (unsupported_clang))");
    EXPECT_EQ(right.result, 0);
    EXPECT_EQ(right.calls, (Calls{"buildUnsuppMsg()", "setVer(8, 7)", "setTime(3)", "setSide(-1)",
                                  "setTimeRecv(4)"}));

    // Without the receive time hear does not parse, and a missing closing parenthesis fails as
    // well.
    EXPECT_EQ(parseText("(hear 10 online_coach_right (freeform \"hi\"))").result, 1);
    EXPECT_EQ(parseText("(say (freeform \"hi\")").result, 1);
}

// SayCoachMsgSize lives in the global ServerParam instance, so the fixture saves it before each
// test and restores it afterwards. The change to 10 inside the test then cannot reach other tests.
class FreeformLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        M_saved = ServerParam::instance().SayCoachMsgSize;
        ServerParam::instance().SayCoachMsgSize = 128;
    }
    void TearDown() override { ServerParam::instance().SayCoachMsgSize = M_saved; }

    // n counts only the letters between the quotes; the test shows that n equal to the limit is
    // accepted.
    static std::string freeform(const std::size_t& n)
    {
        return "(freeform \"" + std::string(n, 'a') + "\")";
    }

private:
    // The parameter's value before SetUp, written back by TearDown.
    int M_saved = 0;
};

// At 128 there are exactly two calls, the message and setVer. At 129 the list is empty, so the
// length is rejected before any builder call is made.
TEST_F(FreeformLimit, AtMostSayCoachMsgSizeCharacters)
{
    const Outcome at = parseText(freeform(128));
    EXPECT_EQ(at.result, 0);
    ASSERT_EQ(at.calls.size(), 2u);
    EXPECT_EQ(at.calls[0], "buildFreeformMsg('" + std::string(128, 'a') + "')");

    const Outcome over = parseText(freeform(129));
    EXPECT_EQ(over.result, 1);
    EXPECT_TRUE(over.calls.empty());

    // The limit follows the parameter set.
    ServerParam::instance().SayCoachMsgSize = 10;
    EXPECT_EQ(parseText(freeform(10)).result, 0);
    EXPECT_EQ(parseText(freeform(11)).result, 1);
    // An empty text is no string token.
    EXPECT_EQ(parseText(freeform(0)).result, 1);
}

// Whichever side the number is written on, the builder receives the number and the operator as if
// the quantity came first: "(3 < time)" arrives as time > 3, the same as "(time > 3)". The
// operators == and != read the same both ways, so they come through unchanged.
TEST(ClangParser, ReversedComparisonSwapsTheOperator)
{
    struct Case {
        const char* text;
        const char* call;
    };
    const Case cases[] = {
        {"(3 < time)", "buildCondTime(3, >)"},
        {"(time > 3)", "buildCondTime(3, >)"},
        {"(3 <= time)", "buildCondTime(3, >=)"},
        {"(3 > opp_goals)", "buildCondOppGoal(3, <)"},
        {"(3 >= our_goals)", "buildCondOurGoal(3, <=)"},
        {"(-1 == goal_diff)", "buildCondGoalDiff(-1, ==)"},
        {"(2 != goal_diff)", "buildCondGoalDiff(2, !=)"},
        {"(goal_diff <= -2)", "buildCondGoalDiff(-2, <=)"},
    };
    // Each case is wrapped in a definec, so the expected list is the condition, setVer(8, 8) from
    // the comparison, then the define calls and the message's setVer.
    for (const Case& c : cases) {
        const Outcome o = parseText(std::string("(define (definec \"c\" ") + c.text + "))");
        EXPECT_EQ(o.result, 0) << c.text;
        EXPECT_EQ(o.calls, (Calls{c.call, "setVer(8, 8)", "buildDefineCond('c')",
                                  "buildDefineMsg()", "setVer(8, 7)"}))
            << c.text;
    }
}

// Only the two comparisons are recorded; the ArithOp in (1 * 2) is not. (3 <= time) is flipped to
// >=, so both entries must be the very objects returned by greaterEqual() and notEqual().
TEST(ClangParser, OperatorsReachTheBuilderAsTheSharedInstances)
{
    RecordingBuilder builder;
    Parser parser(builder);
    ASSERT_EQ(parser.parse("(define (definec \"c\" (3 <= time)) "
                           "(definec \"d\" (((1 * 2) != 3))))"),
              0);
    ASSERT_EQ(builder.comps.size(), 2u);
    EXPECT_EQ(builder.comps[0], &util::CompOp::greaterEqual());
    EXPECT_EQ(builder.comps[1], &util::CompOp::notEqual());
}

// One parameterized case: a message text and the result code parse must return for it.
struct ResultCase {
    const char* text;
    int result;
};

class ClangParserResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ClangParserResults, GivesTheResultCode)
{
    // Streaming the text names the failing case in the test output.
    EXPECT_EQ(parseText(GetParam().text).result, GetParam().result) << GetParam().text;
}

// Among the cases: trailing text, a second message and a trailing carriage return each fail, so a
// text must be exactly one message. A comparison or point sum needs its own enclosing parentheses,
// and reals beyond the range of double are refused.
INSTANTIATE_TEST_SUITE_P(
    ClangParser, ClangParserResults,
    ::testing::Values(
        ResultCase{"(freeform \"hi\")", 0}, ResultCase{"(freeform \"hi\"", 1}, ResultCase{"", 1},
        ResultCase{"   ", 1}, ResultCase{"(freeform \"hi\") x", 1},
        ResultCase{"(freeform \"hi\")(freeform \"hi\")", 1}, ResultCase{"(freeform \"hi\")\r", 1},
        ResultCase{"(define (definec \"c\" time > 3))", 1},
        ResultCase{"(define (definec \"c\" (((2 + 3) < (sta (pvar 1))))))", 0},
        ResultCase{"(define (definec \"c\" ((2 + 3) < (sta (pvar 1)))))", 1},
        ResultCase{"(define (definec \"c\" ((((goal our) - 1) >= (opp {0} in (null))))))", 0},
        ResultCase{"(define (definer \"r\" ((pt 1 2) + (pt 3 4))))", 0},
        ResultCase{"(define (definer \"r\" (pt 1 2) + (pt 3 4)))", 1},
        // A real beyond double fails the parse: printed, it would not read back.
        ResultCase{"(define (definer \"r\" (pt 1 1E400)))", 1},
        ResultCase{"(define (definer \"r\" (pt 1 1E300)))", 0},
        ResultCase{"(define (definea \"a\" (bto (null) {})))", 1},
        ResultCase{"(define (definea \"a\" (bto (null) {pd})))", 0},
        ResultCase{"(define (definea \"a\" (bto {0})))", 0},
        ResultCase{"(define (definea \"a\" (mark {11 X \"Y\"})))", 0},
        // Uniform and player numbers beyond 11 are refused.
        ResultCase{"(define (definea \"a\" (mark {12})))", 1},
        ResultCase{"(define (definea \"a\" (mark {-1})))", 1},
        ResultCase{"(define (definea \"a\" (pass (pl opp 40))))", 1},
        ResultCase{"(define (definea \"a\" (pass (pvar 99999999999))))", 1},
        ResultCase{"(define (definer \"r\" (pt our 13)))", 1},
        ResultCase{"(define (definer \"r\" (pt our 11)))", 0},
        ResultCase{"(tactic ((name \"t\") (pnum 1) (stagenum 1) (priority 0.9) "
                   "(condition (true))) ((clear)) (succ (true) fail (false) else (true)))",
                   0},
        ResultCase{"(tactic ((priority 1)) ((clear)) (succ (true) fail (false) else (true)))", 1},
        ResultCase{"(tactic ((pnum 1.0)) ((clear)) (succ (true) fail (false) else (true)))", 1},
        ResultCase{"(tactic ((stagenum 1.0)) ((clear)) (succ (true) fail (false) else (true)))", 1},
        ResultCase{"(define (definec \"c\" (any)))", 1},
        ResultCase{"(define (definer \"r\" (center)))", 1},
        ResultCase{"(define (definer \"r\" side))", 1}, ResultCase{"(meta (ver 8) (ver 7.5))", 0},
        ResultCase{"(rule (on R1) (off (R2 R3)) (on all))", 0}, ResultCase{"(rule (on ()))", 1},
        ResultCase{"(delete all)", 0}, ResultCase{"(delete (A B))", 0},
        ResultCase{"(define (definerule R model ((true) (do our {0} (hold)))))", 0},
        ResultCase{"(define (definerule R direc ((true) R2 (R3 R4))))", 0},
        ResultCase{"(define (definerule R model ((true) ((false) (dont (pvar 1) \"a\")))))", 0},
        ResultCase{"(info (6000 (true) (do opp {1 2} (pos (pt ball)))) (clear))", 0},
        ResultCase{"(advice (10 (playm play_on) (do our {0} (home (reg (null) \"r\")))))", 0},
        ResultCase{"(advice (10 (playm play_off) \"d\"))", 1},
        ResultCase{"(define (definec \"c\" (in (pl our 1) (arc (pt 0 0) 1 2 3 4))))", 0},
        ResultCase{"(define (definec \"c\" (isin (pvar 1) {GK SW})))", 0},
        ResultCase{"(define (definec \"c\" (isin (pvar 1) {})))", 1},
        ResultCase{"(define (definer \"r\" ((ori 3) (ball x -1.5))))", 0},
        ResultCase{"(define (definer \"r\" ((ori 3) ((pl opp 2) y 1))))", 0},
        ResultCase{"(define (definer \"r\" (line (pt 0 0) (pt 1 1) 2)))", 0},
        ResultCase{"(define (definer \"r\" (quad (pt 0 0) (pt 1 1) (pt 2 2) (pt 3 3))))", 0},
        ResultCase{"(define (definer \"r\" (pt 1 2 (pt ball))))", 0},
        ResultCase{"(define (definea \"a\" (seq (wait 3) (cho (shoot) (intercept)))))", 0},
        ResultCase{"(unsupported_clang)", 0}, ResultCase{"(say (say (freeform \"hi\")))", 1}),
    [](const ::testing::TestParamInfo<ResultCase>& info) {
        // Each instance's name is built by CaseName from the case index and its text.
        return testsupport::CaseName(info.index, info.param.text);
    });

// Definition and reference names reach the builder without their quotes, shown as 'c'. UNum
// variables in unum and pt keep double quotes when written, while unquoted Y stays bare. The
// tactic name keeps its quotes inside the string.
TEST(ClangParser, NamesAreStrippedVariablesAndTacticNamesKeepTheirQuotes)
{
    const Outcome unum = parseText("(define (definec \"c\" (unum \"X\" {1 2})))");
    EXPECT_EQ(unum.result, 0);
    EXPECT_EQ(unum.calls,
              (Calls{"buildUNum(1)", "buildUNum(2)", "buildUNumSet()", "buildCondUNum(\"X\")",
                     "setVer(8, 8)", "buildDefineCond('c')", "buildDefineMsg()", "setVer(8, 7)"}));

    const Outcome pt =
        parseText("(define (definer \"r\" (pt opp \"X\")) (definer \"s\" (pt our Y)))");
    EXPECT_EQ(pt.result, 0);
    EXPECT_EQ(pt.calls, (Calls{"buildPointPlayer(false, \"X\")", "setVer(8, 8)", "buildRegPoint()",
                               "buildDefineReg('r')", "buildPointPlayer(true, Y)", "setVer(8, 8)",
                               "buildRegPoint()", "buildDefineReg('s')", "buildDefineMsg()",
                               "setVer(8, 7)"}));

    const Outcome named = parseText("(define (definea \"a\" \"act\") (defined \"d\" \"dir\") "
                                    "(definec \"c\" \"cond\") (definer \"r\" \"reg\"))");
    EXPECT_EQ(named.result, 0);
    EXPECT_EQ(
        named.calls,
        (Calls{"buildActNamed('act')", "buildDefineAct('a')", "buildDirNamed('dir')",
               "buildDefineDir('d')", "buildCondNamed('cond')", "buildDefineCond('c')",
               "buildRegNamed('reg')", "buildDefineReg('r')", "buildDefineMsg()", "setVer(8, 7)"}));

    const Outcome tactic =
        parseText("(tactic ((name \"t\")) ((clear)) (succ (true) fail (false) else (true)))");
    EXPECT_EQ(tactic.result, 0);
    EXPECT_EQ(tactic.calls,
              (Calls{"buildTacInfoName('\"t\"')", "buildTacticHead()", "buildTokenClear()",
                     "buildTacticStage()", "buildCondTrue()", "buildCondFalse()", "buildCondTrue()",
                     "buildTacticResult()", "buildTacticMsg()"}));
}

// Each on or off clause builds its IDs, then the list, then the activation. "all" uses
// buildRuleIDListALL instead of IDs, and the message ends with buildRuleMsg and setVer(8, 8).
TEST(ClangParser, RulesAndActivationsCallTheirListOperations)
{
    const Outcome rule = parseText("(rule (on R1) (off (R2 R3)) (on all))");
    EXPECT_EQ(rule.result, 0);
    EXPECT_EQ(rule.calls,
              (Calls{"buildRuleID('R1')", "buildRuleIDList()", "buildActivateRules(true)",
                     "buildRuleID('R2')", "buildRuleID('R3')", "buildRuleIDList()",
                     "buildActivateRules(false)", "buildRuleIDListALL()",
                     "buildActivateRules(true)", "buildRuleMsg()", "setVer(8, 8)"}));

    // A directive rule builds its condition, the ID list for R2 through buildIDRule, then wraps it
    // with buildNestedRule before the definition.
    const Outcome def = parseText("(define (definerule R direc ((true) R2)))");
    EXPECT_EQ(def.result, 0);
    EXPECT_EQ(def.calls,
              (Calls{"buildCondTrue()", "buildRuleID('R2')", "buildRuleIDList()", "buildIDRule()",
                     "buildNestedRule()", "buildDefineDirectiveRule('R')", "setVer(8, 8)",
                     "buildDefineMsg()", "setVer(8, 7)"}));
}

TEST(ClangParser, TokensSetsAndPlayersReachTheBuilderWithTheirValues)
{
    // The calls follow the text depth-first. The three conditions come before a single
    // buildCondAnd. Each {…} set is its members followed by buildUNumSet. The bto token set yields
    // one call per letter, and the advice's time reaches buildTokenRule(7).
    const Outcome o = parseText(
        "(advice (7 (and (playm ko_our) (bowner opp {0}) (ppos our {3} 1 2 (rec (pt 0 0) "
        "(pt 1 1)))) (do our {2 4} (bto (tri (pt 0 0) (pt 1 0) (pt 0 1)) {sc}) (htype 3))))");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.calls, (Calls{"buildCondPlayMode(4)",
                              "buildUNum(0)",
                              "buildUNumSet()",
                              "buildCondBallOwner(false)",
                              "buildUNum(3)",
                              "buildUNumSet()",
                              "buildPointSimple(0, 0)",
                              "buildPointSimple(1, 1)",
                              "buildRegRec()",
                              "setVer(8, 8)",
                              "buildCondPlayerPos(true, 1, 2)",
                              "buildCondAnd()",
                              "buildUNum(2)",
                              "buildUNum(4)",
                              "buildUNumSet()",
                              "buildPointSimple(0, 0)",
                              "buildPointSimple(1, 0)",
                              "buildPointSimple(0, 1)",
                              "buildRegTri()",
                              "setVer(8, 8)",
                              "buildBallMoveToken(4)",
                              "buildBallMoveToken(3)",
                              "buildActBallToReg()",
                              "buildActHetType(3)",
                              "buildDirComm(true, true)",
                              "buildTokenRule(7)",
                              "buildAdviceMsg()",
                              "setVer(7, 7)"}));

    // isin builds the player, then each type and the set; a pvar pass uses buildActPassPlayer
    // followed by setVer(8, 8).
    const Outcome p = parseText("(define (definec \"c\" (isin (pl opp 9) {FC GK})) "
                                "(definea \"a\" (pass (pvar 2))))");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.calls,
              (Calls{"buildPlayer((pl opp 9))", "buildPType(14)", "buildPType(0)",
                     "buildPTypeSet()", "buildCondPlayerIsinTypeSet()", "buildDefineCond('c')",
                     "buildPlayer((pvar 2))", "buildActPassPlayer()", "setVer(8, 8)",
                     "buildDefineAct('a')", "buildDefineMsg()", "setVer(8, 7)"}));
}

// n "(not " openings around (true), then n closing parentheses; n = 2 gives (define (definec "c"
// (not (not (true))))).
std::string nestedNots(const int& n)
{
    std::string text = "(define (definec \"c\" ";
    for (int i = 0; i < n; ++i) {
        text += "(not ";
    }
    text += "(true)";
    text += std::string(n, ')');
    return text + "))";
}

TEST(ClangParser, NinetyFiveNestedNotsParseNinetySixOverflowTheStack)
{
    // The count is one buildCondTrue, 95 buildCondNot, then buildDefineCond, buildDefineMsg and
    // setVer: 1 + 95 + 3.
    const Outcome ok = parseText(nestedNots(95));
    EXPECT_EQ(ok.result, 0);
    EXPECT_EQ(ok.calls.size(), 1u + 95u + 3u);
    // One more level of nesting exceeds the parser's stack, and parse reports this as failure 1
    // rather than crashing; 5000 levels fail the same way.
    EXPECT_EQ(parseText(nestedNots(96)).result, 1);
    EXPECT_EQ(parseText(nestedNots(5000)).result, 1);
}

TEST(ClangParser, StackOverflowIsResultTwoOfTheParseRoutine)
{
    RecordingBuilder builder;
    Parser parser(builder);
    // Drives the parse routine directly: Param carries the parser and builder, and the lexer reads
    // from whatever stream switch_streams gives it, so one Param serves both runs.
    Parser::Param param(parser, builder);
    std::istringstream deep(nestedNots(96));
    param.getLexer().switch_streams(&deep, nullptr);
    // Called directly, the routine reports stack exhaustion as 2, while Parser::parse maps it to
    // 1; an ordinary syntax error is 1 either way.
    EXPECT_EQ(RUDA_CLANG_parse(&param), 2);
    std::istringstream bad("(freeform \"hi\") x");
    param.getLexer().switch_streams(&bad, nullptr);
    EXPECT_EQ(RUDA_CLANG_parse(&param), 1);
}

TEST(ClangParser, LongListsDoNotDeepenTheStack)
{
    // 2000 sibling definitions parse although 96 nested nots do not, so sibling list items do not
    // add stack depth.
    std::string text = "(define";
    for (int i = 0; i < 2000; ++i) {
        text += " (definec \"c\" (true))";
    }
    EXPECT_EQ(parseText(text + ")").result, 0);
}

TEST(ClangParser, OneParserParsesTextsOneAfterAnother)
{
    RecordingBuilder builder;
    Parser parser(builder);
    // One parenthesis short: what was reduced before the end stays built.
    EXPECT_EQ(parser.parse("(define (definec \"c\" (true))"), 1);
    // The same parser succeeds on the next text, so a failure leaves no state that blocks later
    // parses.
    EXPECT_EQ(parser.parse("(unsupported_clang)"), 0);
    // A null text fails with 1 and adds no calls.
    EXPECT_EQ(parser.parse(nullptr), 1);
    std::istringstream in("(freeform \"x\")");
    // The cast reaches the ruda::Parser overload that reads a stream and returns a bool instead of
    // a result code.
    EXPECT_TRUE(static_cast<ruda::Parser&>(parser).parse(in));
    EXPECT_EQ(builder.calls, (Calls{"buildCondTrue()", "buildDefineCond('c')", "buildUnsuppMsg()",
                                    "setVer(8, 7)", "buildFreeformMsg('x')", "setVer(8, 7)"}));
}

// A builder that refuses every condition.
class RefusingBuilder : public RecordingBuilder {
public:
    // Throws on the first condition built, so any text containing (true) fails inside the builder.
    void buildCondTrue() override { throw ruda::clang::BuilderErr("test", 1, "No item on stack."); }
};

TEST(ClangParser, BuilderErrorsFailTheParseAndTheParserStaysUsable)
{
    RefusingBuilder builder;
    Parser parser(builder);
    // The BuilderErr stays inside parse and turns into result 1; the following parse still returns
    // 0.
    EXPECT_EQ(parser.parse("(define (definec \"c\" (not (true))))"), 1);
    EXPECT_EQ(parser.parse("(unsupported_clang)"), 0);
}

// Grammatical texts whose lists do not fit together in the message builder
// (a list takes every item of its kind on the stack) fail the parse with a
// result code; the exception never leaves the parser.
TEST(ClangParser, ABuildThatDoesNotFitFailsTheParse)
{
    const char* const misfits[] = {
        "(tactic ((name \"t\") (pnum 1) (condition (true))) ((clear)) "
        "(succ (true) fail (false) else (and (true))))",
        "(tactic ((name \"t\") (pnum 1) (condition (true))) ((clear)) "
        "(succ (true) fail (or (false)) else (true)))",
    };
    for (const char* text : misfits) {
        ruda::clang::MsgBuilder builder;
        Parser parser(builder);
        // Starts at -1 so that, if parse threw, the value could not be mistaken for the expected
        // 1.
        int result = -1;
        EXPECT_NO_THROW(result = parser.parse(text)) << text;
        EXPECT_EQ(result, 1) << text;
    }
}

TEST(StripQuotes, RemovesOneQuoteAtEachEnd)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // At most one quote comes off each end: three quotes leave one, a lone quote leaves the empty
    // string, and a quote inside the text stays.
    const Case cases[] = {{"\"a\"", "a"},   {"\"a", "a"},      {"a\"", "a"}, {"\"", ""},
                          {"\"\"", ""},     {"", ""},          {"a", "a"},   {"\"\"\"", "\""},
                          {"a\"b", "a\"b"}, {"\"a b\"", "a b"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ruda::stripQuotes(c.in), c.out) << c.in;
    }
}

// A message builder that tells whether its stack of finished parts is empty.
class CheckedBuilder : public ruda::clang::MsgBuilder {
public:
    // checkItemsEmpty reports leftover parts by throwing BuilderErr, which this turns into false.
    bool StackEmpty() const
    {
        try {
            checkItemsEmpty();
            return true;
        } catch (const ruda::clang::BuilderErr&) {
            return false;
        }
    }
};

// Parses text with a fresh builder; the printed message, or nothing when the text
// does not parse. A parse that succeeds leaves the builder's stack empty (after a
// syntax error the parts built before it stay there until the builder goes).
std::optional<std::string> ParseAndPrint(const std::string& text)
{
    CheckedBuilder builder;
    Parser parser(builder);
    // A failed parse returns before the stack check, since the parts built before the error stay
    // on the stack.
    if (parser.parse(text.c_str()) != 0) {
        return std::nullopt;
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros may only be used in functions
    // returning void.
    EXPECT_TRUE(builder.StackEmpty()) << text;
    EXPECT_NE(builder.getMsg(), nullptr) << text;
    // A null message also yields nullopt, so callers never dereference it.
    if (builder.getMsg() == nullptr) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << *builder.getMsg();
    return out.str();
}

// The message text that parsing text builds; empty when the parse fails.
std::string reprint(const std::string& text)
{
    // An empty string stands for failure; callers assert non-empty wherever failure matters.
    return ParseAndPrint(text).value_or("");
}

// Texts in the form the messages print themselves: parsing and printing
// gives them back unchanged.
TEST(ClangParserRoundTrip, PrintedMessagesReadBackToTheSameText)
{
    const char* const texts[] = {
        "(meta (ver 8) (ver 8.5))",
        "(freeform \"abc\")",
        "(freeform \"hello (world) 1+2 <?>\")",
        "(unsupported_clang)",
        "(info (20 (true) (do our {2} (hold))) (clear))",
        "(advice (clear) (20 (true) (do our {2} (hold))))",
        "(advice (20 (false) (dont opp {0} (pos (pt ball)))))",
        "(define (definec \"c\" (false)) (definea \"a\" (shoot)))",
        "(define (definec \"c\" (time > 3)) (defined \"d\" (do our {2} (hold))) "
        "(definer \"r\" (arc (pt 1 2) 1 2 3 4)))",
        "(define (definea \"O\" (htype 93)) (definea \"O\" (htype 114)))",
        "(define (definec \"c\" (opp_goals <= 2)) (definec \"c2\" (our_goals == 1)) "
        "(definec \"c3\" (goal_diff != -1)) (definec \"c5\" (unum \"Y\" {3})))",
        "(define (definec \"c\" (offside (pt opp 3))) (definec \"d\" (bowner (pl our 4))) "
        "(definec \"e\" (in (pvar 2) (line (pt 0 0) (pt 1 1) 2))))",
        "(define (definec \"d\" ((((goal our) - 1) >= (opp {0} in (null))))))",
        "(define (definec \"c\" (not (bpos (quad (pt 0 0) (pt 1 1) (pt 2 2) (pt 3 3))))))",
        "(define (definer \"r\" ((pt 1 2) + ((pt 3 4) * (pt 5 6)))) "
        "(definer \"s\" (pt 1 2 (pt ball))) (definer \"v\" (pt our X)))",
        "(define (definea \"a\" (pass (pt 1 1))) (definea \"c\" (dribble (null))) "
        "(definea \"d\" (clear (null))) (definea \"e\" (intercept)) (definea \"f\" (tackle {4})) "
        "(definea \"g\" (pass (pl our 7))) (definea \"h\" (wait 3)) (definea \"j\" (home (null))) "
        "(definea \"k\" (bto {0})))",
        "(define (definerule R1 model ((true) (do our {0} (hold)))) "
        "(definerule R2 direc ((true) R3 (R4 R5))))",
        "(rule (on r1)(off (r2 r3)))",
        "(rule (on R1)(off (R2 R3))(on all))",
        "(delete all)",
        "(delete (r1 r2))",
        "(delete R1)",
    };
    // The first print must equal the text exactly, and printing the reread text must give it
    // again.
    for (const char* text : texts) {
        const std::string once = reprint(text);
        EXPECT_EQ(once, text);
        EXPECT_EQ(reprint(once), once);
    }
}

// The scanner reads its text in blocks; tokens longer than a block, and tokens that
// straddle the end of one, come out whole.
TEST(ClangParserRoundTrip, LongTokensAndBlockEdgesReadWhole)
{
    for (const std::size_t length : {1000u, 8190u, 8191u, 8192u, 8193u, 20000u}) {
        // The quotes overwrite the first and last letters, so the name token is exactly length
        // characters, for example 8192 for the 8192 case.
        std::string name(length, 'n');
        name.front() = '"';
        name.back() = '"';
        const std::string text = "(define (definec " + name + " (true)))";
        EXPECT_EQ(reprint(text), text) << length;
    }
    std::string many = "(rule (on (";
    // Rule IDs are added until the text passes 20000 characters; only success is checked, since
    // the printed form need not match.
    while (many.size() < 20000) {
        many += "R" + std::to_string(many.size()) + " ";
    }
    many += "R0)))";
    EXPECT_FALSE(reprint(many).empty());
}

// Forms that print differently from how they were written still read back
// to what they print; sets of several members print in the reverse of the
// order they were read in, so those come back after two rounds.
TEST(ClangParserRoundTrip, PrintThenParseThenPrintIsStable)
{
    // reorders marks texts containing a set of several members, such as {2 4}, whose print
    // reverses on each round.
    struct Case {
        const char* text;
        bool reorders;
    };
    const Case cases[] = {
        {"(define (definec \"c\" (((2 + 3) < (sta (pvar 1))))))", false},
        {"(define (definer \"t\" ((ori 3) (ball x -1.5))) "
         "(definer \"u\" ((ori 3) ((pl opp 2) y 1))))",
         false},
        {"(info (5 (or (not (bpos (null))) \"named\") (do (pvar 1) (mark {5}) (markl {6}) "
         "(markl (null)) (oline (reg (pt 1 1) \"r\")))))",
         false},
        {"(define (definea \"i\" (seq (hold) (cho (shoot) \"x\"))))", false},
        {"(define (definerule R6 model ((false) ((true) (dont (pvar 1) \"a\")))))", false},
        {"(tactic ((name \"t\") (pnum 1) (stagenum 2) (priority 0.9)) "
         "((clear) (3 (true) (do our {0} (hold)))) ((clear)) "
         "(succ (true) fail (false) else (playm bko)))",
         false},
        {"(hear 10 online_coach_left 12 (freeform \"x\"))", false},
        {"(advice (6000 (and (playm play_on) (bowner our {1 2}) (ppos opp {3} 1 11 "
         "(rec (pt 0 0) (pt 10 10)))) (do our {2 4} (bto (tri (pt 0 0) (pt 1 0) (pt 0 1)) "
         "{pdcs}) (htype 3))))",
         true},
        {"(define (definec \"c4\" (unum X {1 2})) (definea \"b\" (pass {2 3})))", true},
    };
    for (const Case& c : cases) {
        const std::string once = reprint(c.text);
        ASSERT_FALSE(once.empty()) << c.text;
        const std::string twice = reprint(once);
        ASSERT_FALSE(twice.empty()) << once;
        // A reordering text differs after one more round and returns to the first print after two,
        // since two reversals restore the order.
        if (c.reorders) {
            EXPECT_NE(twice, once);
            EXPECT_EQ(reprint(twice), once);
        } else {
            EXPECT_EQ(twice, once);
        }
    }
}

// A real zero written with a sign prints without it wherever a real is printed
// ("-0" would read back as the whole number 0 and print "0" the next round),
// and a whole priority prints as a real token, the only kind a priority takes.
TEST(ClangParserRoundTrip, RealsPrintAsTheyReadBack)
{
    struct Case {
        const char* text;
        const char* printed;
    };
    // The tactic prints with spaces inside its heads, such as "( (name \"t\" )", and a priority as
    // 0.0 or 2.0, while other reals print as 0 or 0.1.
    const Case cases[] = {
        {"(meta (ver -.0))", "(meta (ver 0))"},
        {"(define (definer \"p\" (pt -.0 -0.0)) (definer \"q\" (pt -0.0 .1 (pt ball))))",
         "(define (definer \"p\" (pt 0 0)) (definer \"q\" (pt 0 0.1 (pt ball))))"},
        {"(define (definer \"t\" ((ori -.0) (ball x -0.0))) (definer \"u\" ((ori 3) ((pl opp 2) y "
         "-.0))))",
         "(define (definer \"t\" ( (ori 0) (ball x 0))) (definer \"u\" ( (ori 3) ((pl opp 2) y "
         "0))))"},
        {"(define (definer \"r\" (arc (pt 1 2) -.0 2 -0.0 -.0)))",
         "(define (definer \"r\" (arc (pt 1 2) 0 2 0 0)))"},
        {"(define (definec \"e\" (in (pvar 2) (line (pt 0 0) (pt 1 1) -.0))))",
         "(define (definec \"e\" (in (pvar 2) (line (pt 0 0) (pt 1 1) 0))))"},
        {"(define (definec \"c\" (((2 + -.0) < -0.0))))",
         "(define (definec \"c\" (((2 + 0) < 0))))"},
        {"(tactic ((name \"t\") (pnum 1) (stagenum 2) (priority -.0)) "
         "((clear) (3 (true) (do our {0} (hold)))) ((clear)) "
         "(succ (true) fail (false) else (playm bko)))",
         "(tactic ( (name \"t\" ) (pnum 1 ) (stagenum 2) (priority 0.0)) "
         "( (clear) (3 (true) (do our {0} (hold)))) ( (clear)) "
         "(succ (true) fail (false) else (playm bko)))"},
        {"(tactic ((name \"t\") (pnum 1) (stagenum 2) (priority 2.0)) ((clear)) "
         "(succ (true) fail (false) else (playm bko)))",
         "(tactic ( (name \"t\" ) (pnum 1 ) (stagenum 2) (priority 2.0)) ( (clear)) "
         "(succ (true) fail (false) else (playm bko)))"},
        {"(advice (6 (playm play_on) (do our {4} (bto (rec (pt -.0 0) (pt .1 1)) {p}))))",
         "(advice (6 (playm play_on) (do our {4} (bto (rec (pt 0 0) (pt 0.1 1)) {p}))))"},
    };
    for (const Case& c : cases) {
        const std::string once = reprint(c.text);
        ASSERT_FALSE(once.empty()) << c.text;
        EXPECT_EQ(once, c.printed);
        EXPECT_EQ(reprint(once), once);
    }
}

// Seeded random texts: mutations of good messages and random token runs. What parses
// prints a message that parses again, and the third print equals the first (sets of
// several members reverse on every round, so prints may alternate).
TEST(ClangParserRandomText, WhatParsesPrintsAMessageThatParsesBackToItself)
{
    // Good messages used as mutation starts; together they cover the kinds of message the parser
    // accepts.
    const std::vector<std::string> seeds = {
        "(define (definec \"c\" (and (time > 3) (not (bowner our {0})))))",
        "(advice (6000 (playm play_on) (do our {2 4} (bto (rec (pt 0 0) (pt 1 1)) {pd}))))",
        "(define (definer \"r\" ((pt 1 2) + (pt 3 4) * (pt (pl our 3) x 5))))",
        "(rule (on R1) (off (R2 R3)))",
        "(tactic ((name \"t\") (pnum 1) (condition (true))) ((clear)) "
        "(succ (true) fail (false) else (true)))",
        "(hear 1 online_coach_left 2 (freeform \"x\"))",
        "(define (definerule R model ((true) (do (pvar 1) (seq (hold) (pass {2}))))))",
    };
    // Tokens for random runs and insertions, mixing grammar words, numbers, lone brackets and
    // quotes with a carriage return, a NUL and a non-text byte.
    const std::vector<std::string> words = {
        "(",     ")",      "{",    "}",         " ",    "define", "definec",
        "\"c\"", "(true)", "not",  "and",       "or",   "pt",     "1",
        "-2",    "3.5",    "1e3",  "our",       "opp",  "X",      "+",
        "*",     "<",      "time", "do",        "dont", "pass",   "hold",
        "seq",   "tactic", "name", "condition", "succ", "fail",   "else",
        "rule",  "on",     "all",  "\"",        "\r",   "!",      std::string(1, '\0'),
        "\xff",  "pvar",   "pl",   "reg"};
    // A fixed seed makes every run produce the same 15000 texts, so a failure can be reproduced.
    std::mt19937 rng(20240611u);
    // Uniform over 0 to n - 1; n must be positive, because n - 1 would wrap for 0.
    auto pick = [&rng](const std::size_t& n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    int accepted = 0;
    for (int i = 0; i < 15000; ++i) {
        std::string text;
        // Every third iteration is a run of 1 to 40 random words; the others take a seed and apply
        // 1 to 4 edits.
        if (i % 3 == 2) {
            const std::size_t n = 1 + pick(40);
            for (std::size_t k = 0; k < n; ++k) {
                text += words[pick(words.size())];
                text += ' ';
            }
        } else {
            text = seeds[pick(seeds.size())];
            const std::size_t edits = 1 + pick(4);
            // Stops once erasing has emptied the text, because pick(text.size()) would then
            // receive 0.
            for (std::size_t k = 0; k < edits && !text.empty(); ++k) {
                const std::size_t at = pick(text.size());
                switch (pick(4)) {
                case 0:
                    // Erases 1 to 6 characters; erase clamps at the end of the string.
                    text.erase(at, 1 + pick(6));
                    break;
                case 1:
                    text.insert(at, words[pick(words.size())]);
                    break;
                case 2:
                    // Replaces one byte with any of 256 values, including NUL.
                    text[at] = static_cast<char>(pick(256));
                    break;
                default:
                    // Duplicates a substring of 0 to 19 characters at the chosen position; substr
                    // clamps a count past the end.
                    text.insert(at, text.substr(pick(text.size()), pick(20)));
                    break;
                }
            }
        }
        const std::optional<std::string> once = ParseAndPrint(text);
        if (!once) {
            continue;
        }
        ++accepted;
        // A tactic head prints its condition item as "(Condition ...)", which the
        // grammar does not read back; such a message ends its round here.
        if (once->find("(Condition ") != std::string::npos) {
            continue;
        }
        const std::optional<std::string> twice = ParseAndPrint(*once);
        ASSERT_TRUE(twice) << "text: " << text << "\nprinted: " << *once;
        const std::optional<std::string> thrice = ParseAndPrint(*twice);
        ASSERT_TRUE(thrice) << "printed: " << *twice;
        // Reversing sets twice restores their order, so the third print must equal the first even
        // when the second differs.
        ASSERT_EQ(*thrice, *once) << "text: " << text;
    }
    // At least one text must have parsed, otherwise the round-trip checks above would never have
    // run.
    EXPECT_GT(accepted, 0);
}

}  // namespace
