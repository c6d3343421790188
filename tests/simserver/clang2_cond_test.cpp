/*
 * Checks the clang condition tree: the compact text and readable form of each kind, how and, or
 * and not evaluate and short-circuit, the NullErr an absent member raises, deep copies, and type
 * extraction. Evaluation goes through a Cond::Context. The logical kinds combine their members'
 * results, while the other leaf kinds tested here each reach one lookup overload of the context.
 * FixedContext answers those lookups from a fixed match state and counts them, so a test can tell
 * how many members were asked. A condition named boom throws when it is looked up, so any member
 * the short-circuit should skip fails the test if it is evaluated.
 */
#include "simserver/cond.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "clang2_support.h"
#include "simserver/cnum.h"
#include "simserver/point.h"
#include "simserver/region.h"

using namespace ruda::clang;
using clang2test::pretty;
using clang2test::pvar;
using clang2test::rect;
using clang2test::text;
using clang2test::unums;
using ruda::util::CompOp;
using ruda::util::NullErr;

namespace {

// A small fixed picture of the match: time 100, we scored 2, they scored 1,
// play on. The named condition "boom" must never be asked.
class FixedContext : public Cond::Context {
public:
    int time = 100;
    int our_goals = 2;
    int opp_goals = 1;
    PlayMode mode = PlayOn;
    // Mutable so that the const lookups can count; every lookup adds one, the comparisons routed
    // through compare included.
    mutable int lookups = 0;

    // The comma operator counts the lookup and then returns the fixed answer.
    bool lookup(const CondPlayerPos&) const override { return ++lookups, true; }
    bool lookup(const CondBallPos&) const override { return ++lookups, true; }
    // True only when the condition names our side, so bowner our holds and bowner opp does not.
    bool lookup(const CondBallOwner& c) const override { return ++lookups, c.isOurSide(); }
    bool lookup(const CondPlayMode& c) const override
    {
        ++lookups;
        // Compares the condition's text with one built from the current mode; with PlayOn the
        // expected text is "(playm play_on)".
        return text(c) == std::string("(playm ") + CondPlayMode::MODE_STRINGS[mode] + ")";
    }
    bool lookup(const CondNamed& c) const override
    {
        ++lookups;
        // The throw lets a test prove that a member was never evaluated; any other name is true.
        if (text(c) == "\"boom\"") {
            throw std::logic_error("boom was evaluated");
        }
        return true;
    }
    // The context's quantity goes on the left of the condition's operator: CondTime(100, <) asks
    // 100 < 100, which is false.
    bool lookup(const CondTime& c) const override { return compare(c, time); }
    bool lookup(const CondOppGoal& c) const override { return compare(c, opp_goals); }
    bool lookup(const CondOurGoal& c) const override { return compare(c, our_goals); }
    // With 2 goals for and 1 against, the difference is 1.
    bool lookup(const CondGoalDiff& c) const override { return compare(c, our_goals - opp_goals); }
    bool lookup(const CondUNum&) const override { return ++lookups, true; }
    bool lookup(const CondPlayerIsinTypeSet&) const override { return ++lookups, true; }
    bool lookup(const CondOffside&) const override { return ++lookups, false; }
    bool lookup(const CondCNum&) const override { return ++lookups, true; }
    bool lookup(const CondBallOwnerPlayer&) const override { return ++lookups, false; }
    bool lookup(const CondPlayerInRegion&) const override { return ++lookups, true; }

private:
    bool compare(const CondComp<int>& c, int quantity) const
    {
        ++lookups;
        return c.getComp().compare(quantity, c.getValue());
    }
};

std::unique_ptr<Cond> boolean(bool b)
{
    return std::make_unique<CondBool>(b);
}

// A named condition that FixedContext throws on when it is looked up.
std::unique_ptr<Cond> boom()
{
    return std::make_unique<CondNamed>("boom");
}

TEST(Cond, TextsOfEveryKind)
{
    const std::string r = text(*rect(36, -20, 52.5, 20));
    // pt_GK and pt_SW print as {0 1} in the set; the pt_FC used later prints as 14.
    PTypeSet types;
    types.add(pt_GK);
    types.add(pt_SW);
    auto and_cond = std::make_unique<CondAnd>();
    and_cond->push_back(boolean(true));
    and_cond->push_back(std::make_unique<CondBallOwnerPlayer>(pvar(1)));

    struct Case {
        std::unique_ptr<Cond> cond;
        std::string text;
    };
    // Absent parts print as (null); CondBallOwnerPlayer with a default Player prints (null) as
    // well.
    Case cases[] = {
        {boolean(true), "(true)"},
        {boolean(false), "(false)"},
        {std::make_unique<CondPlayerPos>(false, unums({0}), 1, 11, rect(36, -20, 52.5, 20)),
         "(ppos opp {0} 1 11 " + r + ")"},
        {std::make_unique<CondPlayerPos>(true, unums({2, 3}), 0, 1, nullptr),
         "(ppos our {2 3} 0 1 (null))"},
        {std::make_unique<CondBallPos>(nullptr), "(bpos (null))"},
        {std::make_unique<CondBallOwner>(true, unums({0})), "(bowner our {0})"},
        {std::make_unique<CondPlayMode>(PlayOn), "(playm play_on)"},
        {std::make_unique<CondPlayMode>(AfterGoal_Opp), "(playm ag_opp)"},
        {std::move(and_cond), "(and (true) (bowner (pvar 1)))"},
        {std::make_unique<CondAnd>(), "(and)"},
        {std::make_unique<CondOr>(), "(or)"},
        {std::make_unique<CondNot>(boolean(false)), "(not (false))"},
        {std::make_unique<CondNot>(nullptr), "(not (null)\n)"},
        {std::make_unique<CondNamed>("attack"), "\"attack\""},
        {std::make_unique<CondTime>(100, CompOp::less()), "(time < 100)"},
        {std::make_unique<CondTime>(3000, CompOp::greaterEqual()), "(time >= 3000)"},
        {std::make_unique<CondOppGoal>(1, CompOp::equal()), "(opp_goals == 1)"},
        {std::make_unique<CondOurGoal>(2, CompOp::greaterEqual()), "(our_goals >= 2)"},
        {std::make_unique<CondGoalDiff>(-1, CompOp::notEqual()), "(goal_diff != -1)"},
        {std::make_unique<CondUNum>(UNum(std::string("X")), unums({2, 3, 4})), "(unum X {2 3 4})"},
        {std::make_unique<CondPlayerIsinTypeSet>(types, pvar(1)), "(isin (pvar 1) {0 1})"},
        {std::make_unique<CondOffside>(std::make_unique<PointSimple>(1, 2)),
         "(offside " + text(PointSimple(1, 2)) + ")"},
        {std::make_unique<CondOffside>(nullptr), "(offside (null))"},
        {std::make_unique<CondBallOwnerPlayer>(Player()), "(bowner (null))"},
        {std::make_unique<CondPlayerInRegion>(nullptr, pvar(1)), "(in (pvar 1) (null))"},
        {std::make_unique<CondPlayerInRegion>(rect(32, 7, 42, 20), pvar(2)),
         "(in (pvar 2) " + text(*rect(32, 7, 42, 20)) + ")"},
    };
    // Each case must print the same through text and through operator<<.
    for (const Case& c : cases) {
        EXPECT_EQ(text(*c.cond), c.text);
        std::ostringstream out;
        out << *c.cond;
        EXPECT_EQ(out.str(), c.text);
    }
}

// The numeric comparison keeps the double parentheses that the grammar
// reads back, around operands that carry their own.
TEST(Cond, NumericComparisonText)
{
    // Our goals compared with >= against 2; the outer pair of parentheses wraps the pair the
    // operands carry, giving "(((goal our) >= 2))".
    CondCNum goals(std::make_unique<CNumGoal>(true), CompOp::greaterEqual(),
                   std::make_unique<CNumSimple>(2));
    EXPECT_EQ(text(goals), "(((goal our) >= 2))");
    EXPECT_EQ(goals.getOp(), &CompOp::greaterEqual());
    EXPECT_EQ(text(*goals.getCNum(0)), "(goal our)");
    EXPECT_EQ(text(*goals.getCNum(1)), "2");
    // getCNum answers only indices 0 and 1; any other index, negatives included, gives nullptr.
    EXPECT_EQ(goals.getCNum(2), nullptr);
    EXPECT_EQ(goals.getCNum(-1), nullptr);

    CondCNum missing(nullptr, CompOp::less(), nullptr);
    EXPECT_EQ(text(missing), "(((null) < (null)))");
    // The readable form lists both operands under the prefix plus a blank, then the operation
    // line; absent operands show (null).
    EXPECT_EQ(pretty(missing, "H"), "HCNum-Comp\nH (null)\nH (null)\nH operation: <\n");
    EXPECT_EQ(pretty(goals, "H"), "HCNum-Comp\n" + pretty(*goals.getCNum(0), "H ") +
                                      pretty(*goals.getCNum(1), "H ") + "H operation: >=\n");
}

TEST(Cond, ReadableForms)
{
    const std::string H = "H";
    PTypeSet types;
    types.add(pt_FC);
    struct Case {
        std::unique_ptr<Cond> cond;
        std::string pretty;
    };
    // The comparison kinds end without a newline, and the isin form carries no prefix at all.
    Case cases[] = {
        {boolean(true), "Htrue\n"},
        {std::make_unique<CondPlayerPos>(true, unums({2}), 1, 3, nullptr),
         "Hare 1-3 our team {2} in:\nH (null)\n"},
        {std::make_unique<CondPlayerPos>(false, unums({0}), 0, 11, nullptr),
         "Hare 0-11 opponent {0} in:\nH (null)\n"},
        {std::make_unique<CondBallPos>(nullptr), "His ball position at: \nH (null)\n"},
        {std::make_unique<CondBallOwner>(false, unums({9})),
         "His ball controlled by someone in opponent {9}\n"},
        {std::make_unique<CondPlayMode>(KickIn_Our), "His play mode 'ki_our'\n"},
        {std::make_unique<CondNot>(nullptr), "Hnot \nH (null)\n"},
        {std::make_unique<CondNamed>("attack"), "Hcond named \"attack\"\n"},
        {std::make_unique<CondTime>(5, CompOp::greater()), "H(time > 5)"},
        {std::make_unique<CondGoalDiff>(0, CompOp::less()), "H(goal_diff < 0)"},
        {std::make_unique<CondUNum>(UNum(UNum::u7), unums({7})), "H(unum 7 {7})"},
        {std::make_unique<CondPlayerIsinTypeSet>(types, pvar(3)), "((pvar 3) isin {14})"},
        {std::make_unique<CondOffside>(nullptr), "His that point offside at: \nH (null)\n"},
        {std::make_unique<CondBallOwnerPlayer>(pvar(1)), "His ball controlled by (pvar 1)\n"},
        {std::make_unique<CondPlayerInRegion>(nullptr, pvar(1)), "HPlayer: (pvar 1) in H (null)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pretty(*c.cond, H), c.pretty) << text(*c.cond);
    }

    const auto region = rect(0, 0, 1, 1);
    // A present region is written in its own readable form under the prefix plus a blank.
    EXPECT_EQ(pretty(CondBallPos(rect(0, 0, 1, 1)), H),
              "His ball position at: \n" + pretty(*region, "H "));
}

TEST(Cond, NestedReadableForm)
{
    auto inner = std::make_unique<CondAnd>();
    inner->push_back(boolean(true));
    inner->push_back(std::make_unique<CondPlayMode>(PlayOn));
    CondNot cond(std::move(inner));
    EXPECT_EQ(text(cond), "(not (and (true) (playm play_on)))");
    // With an empty prefix each nesting level adds " +": the and sits under not, and its members
    // sit one level deeper.
    EXPECT_EQ(pretty(cond, ""), "not \n +and\n + +true\n + +is play mode 'play_on'\n");

    // A comparison ends without a newline, so the next member continues its line.
    CondOr either;
    either.push_back(std::make_unique<CondTime>(1, CompOp::less()));
    either.push_back(nullptr);
    either.push_back(boolean(false));
    EXPECT_EQ(pretty(either, "H"), "Hor\nH +(time < 1)H +(null)\nH +false\n");
}

TEST(Cond, LogicalEvaluation)
{
    const FixedContext context;

    // An empty and is true and an empty or is false, the values that leave the other members'
    // result unchanged.
    EXPECT_TRUE(CondAnd().eval(context));
    EXPECT_FALSE(CondOr().eval(context));
    EXPECT_TRUE(CondNot(boolean(false)).eval(context));
    // Two negations of true give true.
    EXPECT_TRUE(CondNot(std::make_unique<CondNot>(boolean(true))).eval(context));

    // Short-circuit: the second member would throw if it were evaluated.
    CondAnd and_false;
    and_false.push_back(boolean(false));
    and_false.push_back(boom());
    EXPECT_FALSE(and_false.eval(context));
    CondOr or_true;
    or_true.push_back(boolean(true));
    or_true.push_back(boom());
    EXPECT_TRUE(or_true.eval(context));
    CondAnd and_true;
    and_true.push_back(boolean(true));
    and_true.push_back(boom());
    // Here the first member does not decide, so boom is evaluated and its logic_error passes out
    // of eval.
    EXPECT_THROW(and_true.eval(context), std::logic_error);

    // An absent member after a deciding one is never reached.
    CondAnd false_then_null;
    false_then_null.push_back(boolean(false));
    false_then_null.push_back(nullptr);
    EXPECT_FALSE(false_then_null.eval(context));
}

std::string nullErrText(const Cond& cond)
{
    try {
        // Evaluates with a fresh context and returns the NullErr message, or "no exception" if
        // nothing is thrown; other exceptions pass through.
        cond.eval(FixedContext());
    } catch (const NullErr& e) {
        return e.what();
    }
    return "no exception";
}

bool endsWith(const std::string& s, const std::string& tail)
{
    // The size check comes first so that s.size() - tail.size() cannot wrap round.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Cond, AbsentMembersThrowNullErr)
{
    CondAnd and_null;
    and_null.push_back(nullptr);
    and_null.push_back(boolean(false));
    // Only the end of the message is fixed. The null member comes first, so it is reached before
    // the false member could decide.
    EXPECT_TRUE(endsWith(nullErrText(and_null), ": Null condition in CondAnd\n"))
        << nullErrText(and_null);

    CondOr or_null;
    or_null.push_back(boolean(false));
    or_null.push_back(nullptr);
    // A false member does not decide an or, so evaluation goes on to the null.
    EXPECT_TRUE(endsWith(nullErrText(or_null), ": Null condition in CondOr\n"));

    EXPECT_TRUE(endsWith(nullErrText(CondNot(nullptr)), ": Null condition in CondNot\n"));
}

TEST(Cond, OtherKindsAskTheContext)
{
    FixedContext context;
    // From the fixed state: 100 <= 100 holds, our 2 >= 2 holds, their 1 > 1 does not, and the
    // difference 2 - 1 equals 1.
    EXPECT_TRUE(CondTime(100, CompOp::lessEqual()).eval(context));
    EXPECT_FALSE(CondTime(100, CompOp::less()).eval(context));
    EXPECT_TRUE(CondOurGoal(2, CompOp::greaterEqual()).eval(context));
    EXPECT_FALSE(CondOppGoal(1, CompOp::greater()).eval(context));
    EXPECT_TRUE(CondGoalDiff(1, CompOp::equal()).eval(context));
    EXPECT_TRUE(CondPlayMode(PlayOn).eval(context));
    EXPECT_FALSE(CondPlayMode(AfterGoal_Opp).eval(context));
    // The ball is ours in this context, so only the our side holds.
    EXPECT_TRUE(CondBallOwner(true, unums({0})).eval(context));
    EXPECT_FALSE(CondBallOwner(false, unums({0})).eval(context));
    EXPECT_FALSE(CondOffside(nullptr).eval(context));
    EXPECT_FALSE(CondBallOwnerPlayer(pvar(1)).eval(context));

    // Each of the seven members reaches exactly one lookup, and all answer true. The count of 7
    // therefore shows that the and asked every member, the numeric comparison with absent operands
    // included, which goes to the context without throwing.
    context.lookups = 0;
    CondAnd all;
    all.push_back(std::make_unique<CondPlayerPos>(true, unums({0}), 1, 11, nullptr));
    all.push_back(std::make_unique<CondBallPos>(nullptr));
    all.push_back(std::make_unique<CondUNum>(UNum(UNum::u2), unums({2})));
    all.push_back(std::make_unique<CondPlayerIsinTypeSet>(PTypeSet(), pvar(1)));
    all.push_back(std::make_unique<CondCNum>(nullptr, CompOp::less(), nullptr));
    all.push_back(std::make_unique<CondPlayerInRegion>(nullptr, pvar(1)));
    all.push_back(std::make_unique<CondNamed>("fine"));
    EXPECT_TRUE(all.eval(context));
    EXPECT_EQ(context.lookups, 7);
}

TEST(Cond, DeepCopyOutlivesTheOriginal)
{
    auto original = std::make_unique<CondAnd>();
    original->push_back(boolean(true));
    original->push_back(std::make_unique<CondNot>(std::make_unique<CondBallPos>(rect(0, 0, 5, 5))));
    original->push_back(std::make_unique<CondCNum>(
        std::make_unique<CNumGoal>(false), CompOp::notEqual(), std::make_unique<CNumSimple>(0)));
    original->push_back(std::make_unique<CondTime>(10, CompOp::greater()));
    const std::string expected = text(*original);
    // Taken before the reset, and afterwards only compared as an address.
    const Cond* first = original->getConds().front();

    std::unique_ptr<Cond> copy = original->deepCopy();
    original.reset();
    EXPECT_EQ(text(*copy), expected);

    Cond::ConstTypeExtractor kind;
    static_cast<const Cond&>(*copy).accept(kind);
    ASSERT_TRUE(kind.isTypeOf<const CondAnd*>());
    const auto& conds = kind.get<const CondAnd*>()->getConds();
    ASSERT_EQ(conds.size(), 4u);
    // The copy's first member is a new object.
    EXPECT_NE(conds.front(), first);
    // Operators stay shared.
    Cond::ConstTypeExtractor last;
    conds.back()->accept(last);
    ASSERT_TRUE(last.isTypeOf<const CondTime*>());
    // The copied time condition refers to the same CompOp instance as the original.
    EXPECT_EQ(&last.get<const CondTime*>()->getComp(), &CompOp::greater());

    // Absent parts copy as absent.
    EXPECT_EQ(text(*CondNot(nullptr).deepCopy()), "(not (null)\n)");
    EXPECT_EQ(text(*CondPlayerInRegion(nullptr, pvar(4)).deepCopy()), "(in (pvar 4) (null))");
}

TEST(Cond, TypeExtractorsAndVisitors)
{
    CondTime time(1, CompOp::less());
    // The non-const extractor works on a non-const condition; below, the cast selects the const
    // accept for the ConstTypeExtractor.
    Cond::TypeExtractor kind;
    time.accept(kind);
    EXPECT_TRUE(kind.isTypeOf<CondTime*>());
    EXPECT_FALSE(kind.isTypeOf<CondOppGoal*>());

    CondNot negation(boolean(true));
    Cond::ConstTypeExtractor ckind;
    static_cast<const Cond&>(negation).accept(ckind);
    EXPECT_TRUE(ckind.isTypeOf<const CondNot*>());
    // A not is seen as itself, not as the true member it holds.
    EXPECT_FALSE(ckind.isTypeOf<const CondBool*>());
}

}  // namespace
