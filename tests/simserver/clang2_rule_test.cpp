/*
 * Tests rule ID lists, the on/off activation entries and the rule message that holds them, plus
 * the simple, nested and ID-list rule kinds. Output is compared with exact text and readable
 * strings. Deep copies of a message or of a nested rule must keep their entries and base fields,
 * and must still print the same after the original is destroyed.
 */
#include "simserver/clangrulemsg.h"
#include "simserver/rule.h"

#include <gtest/gtest.h>

#include "clang2_support.h"
#include "simserver/clangaction.h"
#include "simserver/clangdir.h"
#include "simserver/cond.h"

using namespace ruda::clang;
using clang2test::pretty;
using clang2test::text;
using clang2test::unums;

namespace {

// Copies the names in the given order; an empty list gives the "all" form.
RuleIDList ids(std::initializer_list<const char*> names)
{
    RuleIDList list;
    for (const char* n : names) {
        list.push_back(n);
    }
    return list;
}

// Returns a raw directive that the rule it is placed in takes over.
Dir* holdForClang2Rule(int unum)
{
    std::list<Action*> acts{new ActHold()};
    return new DirComm(true, true, unums({unum}), acts);
}

TEST(RuleIDList, TextsAndPredicates)
{
    // An empty list prints "all" and counts as all(); one ID prints bare and counts as unary();
    // two or more print in parentheses, separated by spaces.
    EXPECT_EQ(text(ids({})), "all");
    EXPECT_TRUE(ids({}).all());
    EXPECT_EQ(text(ids({"r1"})), "r1");
    EXPECT_TRUE(ids({"r1"}).unary());
    EXPECT_EQ(text(ids({"a", "b"})), "(a b)");
    EXPECT_FALSE(ids({"a", "b"}).unary());
    EXPECT_EQ(text(ids({"r1", "r2", "r3"})), "(r1 r2 r3)");
    EXPECT_EQ(pretty(ids({"a", "b"}), "H"), "H(a b)\n");
    std::ostringstream out;
    out << ids({"x"});
    EXPECT_EQ(out.str(), "x");
}

TEST(ActivateRules, TextsAndReadableForms)
{
    EXPECT_EQ(text(ActivateRules(true, ids({}))), "(on all)");
    EXPECT_EQ(text(ActivateRules(false, ids({"r1"}))), "(off r1)");
    EXPECT_EQ(text(ActivateRules(true, ids({"r1", "r2"}))), "(on (r1 r2))");
    EXPECT_EQ(pretty(ActivateRules(false, ids({})), "H"), "HTurn off all rules\n");
    EXPECT_EQ(pretty(ActivateRules(true, ids({"r1"})), "H"), "HTurn on rule r1\n");
    // The readable form changes with the count: "all rules", "rule r1", or "rules:" followed by
    // the parenthesised list on its own line.
    EXPECT_EQ(pretty(ActivateRules(true, ids({"a", "b"})), "H"), "HTurn on rules:\nH  -(a b)\n");

    ActivateRules a(true, ids({"a"}));
    // set replaces the IDs; an empty list makes all() true and leaves the on flag as it was.
    a.set(ids({}));
    EXPECT_TRUE(a.all());
    EXPECT_TRUE(a.on());
}

TEST(RuleMsg, TextsAndReadableForm)
{
    RuleMsg msg;
    // An empty rule message keeps the space after "rule"; entries are then joined with no
    // separator, as "(on r1)(off all)" shows.
    EXPECT_EQ(text(msg), "(rule )");
    msg.push_back(ActivateRules(true, ids({"r1"})));
    msg.push_back(ActivateRules(false, ids({})));
    EXPECT_EQ(text(msg), "(rule (on r1)(off all))");
    std::ostringstream out;
    out << static_cast<const Msg&>(msg);
    EXPECT_EQ(out.str(), "(rule (on r1)(off all))");

    RuleMsg example;
    example.push_back(ActivateRules(true, ids({"r1"})));
    example.push_back(ActivateRules(false, ids({"r2", "r3"})));
    EXPECT_EQ(text(example), "(rule (on r1)(off (r2 r3)))");
    // In the readable form, consecutive entries are separated by a " Then:" line, and each nesting
    // level adds "  -".
    EXPECT_EQ(pretty(example, ""), "Activation List:\n"
                                   "  -Turn on rule r1\n"
                                   " Then:\n"
                                   "  -Turn off rules:\n"
                                   "  -  -(r2 r3)\n");

    // Copies keep the message base fields and the entries.
    example.setTimeSend(42);
    example.setVer(8, 8);
    // The copy must carry the send time and versions set above, not only the entries.
    std::unique_ptr<Msg> copy = example.deepCopy();
    EXPECT_EQ(text(*copy), "(rule (on r1)(off (r2 r3)))");
    EXPECT_EQ(copy->getTimeSend(), 42);
    EXPECT_EQ(copy->getMinVer(), 8u);

    Msg::ConstTypeExtractor kind;
    static_cast<const Msg&>(msg).accept(kind);
    EXPECT_TRUE(kind.isTypeOf<const RuleMsg*>());
    EXPECT_FALSE(kind.isTypeOf<const DelMsg*>());
}

TEST(Rule, TextsAndReadableForms)
{
    SimpleRule simple(std::make_unique<CondBool>(true),
                      {holdForClang2Rule(2), holdForClang2Rule(3)});
    EXPECT_EQ(text(simple), "((true) (do our {2} (hold)) (do our {3} (hold)))");
    EXPECT_EQ(pretty(simple, "H"), "HSimple Rule:\n"
                                   "H if: true\n"
                                   "H -our team {2} DO: \n"
                                   "H - hold\n"
                                   "H -our team {3} DO: \n"
                                   "H - hold\n");

    SimpleRule nocond(nullptr, {holdForClang2Rule(2)});
    EXPECT_EQ(text(nocond), "((null) (do our {2} (hold)))");
    // A null condition prints "if:(null)" with no space, while a present one prints "if: true".
    EXPECT_EQ(pretty(nocond, ""), "Simple Rule:\n if:(null)\n -our team {2} DO: \n - hold\n");

    // The inner rules are raw pointers that the nested rule takes over.
    std::list<Rule*> inner{
        new SimpleRule(std::make_unique<CondBool>(false), {holdForClang2Rule(2)})};
    NestedRule nested(std::make_unique<CondBool>(true), inner);
    EXPECT_EQ(text(nested), "((true) ((false) (do our {2} (hold))))");
    EXPECT_EQ(pretty(nested, ""), "Nested Rule:\n"
                                  " if: true\n"
                                  " -Simple Rule:\n"
                                  " - if: false\n"
                                  " - -our team {2} DO: \n"
                                  " - - hold\n");

    IDListRule all(ids({}));
    EXPECT_EQ(text(all), "all");
    EXPECT_EQ(pretty(all, ""), "IDList Rule:\n -all\n");
    EXPECT_EQ(text(IDListRule(ids({"r1", "r2"}))), "(r1 r2)");
    std::ostringstream out;
    // Streaming through the base Rule reference must match the helper's text for the concrete
    // kind.
    out << static_cast<const Rule&>(nested);
    EXPECT_EQ(out.str(), text(nested));
}

TEST(Rule, DeepCopyOfANestedRuleOutlivesTheOriginal)
{
    std::list<Rule*> inner{
        new SimpleRule(std::make_unique<CondBool>(false), {holdForClang2Rule(2)}),
        new IDListRule(ids({"a", "b"}))};
    auto original = std::make_unique<NestedRule>(
        std::make_unique<CondNot>(std::make_unique<CondBool>(true)), inner);
    const std::string expected = text(*original);
    // The first inner rule's address is kept to show the copy made new inner rules.
    const Rule* first = original->getRules().front();
    std::unique_ptr<Rule> copy = original->deepCopy();
    original.reset();
    EXPECT_EQ(text(*copy), expected);
    const auto& rules = static_cast<const NestedRule&>(*copy).getRules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_NE(rules.front(), first);
    // The copy keeps a non-null condition, so the negated condition was copied along with the
    // inner rules.
    EXPECT_NE(static_cast<const NestedRule&>(*copy).getCond(), nullptr);
}

}  // namespace
