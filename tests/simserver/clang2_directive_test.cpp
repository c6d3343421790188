/*
 * Tests for the directive, token and definition types of the ruda::clang namespace. Each case
 * builds objects by hand, renders them with the text and pretty helpers, and compares the result
 * with an exact string, so any change in spacing or wording in an output method breaks these
 * expectations. Deep copies must still print the same after their original is destroyed, and their
 * parts must live at new addresses. Visitor cases check that accept reaches the slot for the
 * concrete kind and does not descend into its parts.
 */
#include "simserver/clangdef.h"
#include "simserver/clangdir.h"
#include "simserver/clangtoken.h"

#include <gtest/gtest.h>

#include "clang2_support.h"
#include "simserver/clangaction.h"
#include "simserver/cond.h"
#include "simserver/region.h"
#include "simserver/rule.h"

using namespace ruda::clang;
using clang2test::pretty;
using clang2test::pvar;
using clang2test::rect;
using clang2test::text;
using clang2test::unums;

namespace {

// Builds an owning list of actions for a directive to take over.
template <class... Acts>
std::list<Action*> actions(std::unique_ptr<Acts>... acts)
{
    // Braced-list elements are evaluated left to right, so actions(hold, shoot) yields hold first,
    // which is also the order the text form prints.
    return {acts.release()...};
}

// Makes a positive, our-side directive for one player with a single hold action; it prints as "(do
// our {n} (hold))", as the token and definition cases show.
std::unique_ptr<Dir> holdFor(int unum)
{
    return std::make_unique<DirComm>(true, true, unums({unum}),
                                     actions(std::make_unique<ActHold>()));
}

TEST(Directive, Texts)
{
    // The two flags choose do or dont and our or opp: (true, true) prints "do our" here, while
    // (false, false) below prints "dont opp".
    DirComm dc(true, true, unums({2, 3}),
               actions(std::make_unique<ActHold>(), std::make_unique<ActShoot>()));
    EXPECT_EQ(text(dc), "(do our {2 3} (hold)(shoot))");
    EXPECT_TRUE(dc.isPositive());
    EXPECT_TRUE(dc.isOurSide());

    DirComm dont(false, false, unums({0}), actions(std::make_unique<ActMark>(unums({9}))));
    EXPECT_EQ(text(dont), "(dont opp {0} (mark {9}))");

    // add puts the action in front; set replaces the players.
    dont.add(std::make_unique<ActIntercept>());
    dont.set(unums({4}));
    EXPECT_EQ(text(dont), "(dont opp {4} (intercept)(mark {9}))");

    // An empty action list still prints "(null)" in both the text and the readable form, not an
    // empty body.
    DirComm none(true, true, unums({5}), {});
    EXPECT_EQ(text(none), "(do our {5} (null))");
    // The readable form puts the prefix before every line, and the header line ends with a space
    // before its newline.
    EXPECT_EQ(pretty(none, "H"), "Hour team {5} DO: \nH (null)\n");

    DirCommP dp(false, pvar(1), actions(std::make_unique<ActIntercept>()));
    EXPECT_EQ(text(dp), "(dont (pvar 1) (intercept))");
    EXPECT_FALSE(dp.isPositive());
    EXPECT_TRUE(dp.getPlayer().isVar());
    // Setting a default-constructed Player is accepted and prints as "(null)".
    dp.set(Player());
    EXPECT_EQ(text(dp), "(dont (null) (intercept))");
    DirCommP dp_none(true, clang2test::pl(false, 3), {});
    EXPECT_EQ(text(dp_none), "(do (pl opp 3) (null))");

    EXPECT_EQ(text(DirNamed("press")), "\"press\"");

    std::ostringstream out;
    // Streaming through the base reference gives the same text as the helper, so operator<<
    // reaches the concrete kind's printer.
    out << static_cast<const Dir&>(dc);
    EXPECT_EQ(out.str(), "(do our {2 3} (hold)(shoot))");
}

TEST(Directive, ReadableForms)
{
    DirComm dc(false, false, unums({2, 3}),
               actions(std::make_unique<ActHold>(), std::make_unique<ActWait>(4)));
    // Each action gets its own prefixed line in list order, and a negative, opponent-side
    // directive reads "opponent ... DON'T:".
    EXPECT_EQ(pretty(dc, "H"), "Hopponent {2 3} DON'T: \nH hold\nH wait for:4\n");
    DirCommP dp(true, pvar(2), actions(std::make_unique<ActShoot>()));
    EXPECT_EQ(pretty(dp, "H"), "H(pvar 2) DO: \nH shoot\n");
    // The expected string must match the output byte for byte, including its wording.
    EXPECT_EQ(pretty(DirNamed("press"), "H"), "Hdirectived named \"press\"\n");
}

TEST(Token, TextsAndReadableForms)
{
    EXPECT_EQ(text(TokClear()), "(clear)");
    EXPECT_EQ(pretty(TokClear(), "H"), "HCLEAR token\n");

    // A rule token with no condition and no directives prints its time-to-live and "(null)" for
    // the condition, and getCond returns nullptr.
    TokRule bare(5);
    EXPECT_EQ(text(bare), "(5 (null))");
    EXPECT_EQ(bare.getCond(), nullptr);

    TokRule rule(20);
    rule.set(std::make_unique<CondBool>(true));
    rule.push_front(holdFor(2));
    EXPECT_EQ(text(rule), "(20 (true) (do our {2} (hold)))");
    // In the readable form, condition lines are marked " +" and directive lines " *", each after
    // the prefix.
    EXPECT_EQ(pretty(rule, ""), "for 20 cycles, if\n +true\nthen\n *our team {2} DO: \n * hold\n");

    TokRule two(0);
    two.set(std::make_unique<CondPlayMode>(PlayOn));
    two.push_front(holdFor(3));
    // push_front puts this directive ahead of the earlier one, so the text lists player 2 before
    // player 3.
    two.push_front(holdFor(2));
    // A null directive is kept and printed as "(null)" at the end.
    two.push_back(nullptr);
    EXPECT_EQ(two.getTTL(), 0);
    EXPECT_EQ(text(two), "(0 (playm play_on) (do our {2} (hold)) (do our {3} (hold)) (null))");
    EXPECT_EQ(pretty(bare, "H"), "Hfor 5 cycles, if\nH +(null)\nHthen\n");
    // Only the last 10 characters are compared: "H *(null)\n" is exactly 10 characters, the line
    // for the null directive.
    EXPECT_EQ(pretty(two, "H").substr(pretty(two, "H").size() - 10), "H *(null)\n");
}

TEST(Token, DeepCopyOutlivesTheOriginal)
{
    auto original = std::make_unique<TokRule>(30);
    original->set(std::make_unique<CondNot>(std::make_unique<CondBallPos>(rect(0, 0, 1, 1))));
    // Pushing 4, 3, 2 to the front leaves the directives in the order 2, 3, 4.
    for (int n : {4, 3, 2}) {
        original->push_front(holdFor(n));
    }
    const std::string expected = text(*original);
    // The address of the first directive is kept to prove below that the copy holds its own
    // directives.
    const Dir* first = original->getDirs().front();
    std::unique_ptr<Token> copy = original->deepCopy();
    // Destroying the original before reading the copy would expose any part the copy only shared.
    original.reset();
    EXPECT_EQ(text(*copy), expected);
    // A find result of 0 means the text starts with the TTL and the negated ball-position
    // condition.
    EXPECT_EQ(expected.find("(30 (not (bpos "), 0u);

    Token::ConstVisitor v;  // a visitor that overrides nothing visits nothing
    copy->accept(v);
    const auto& copied = static_cast<const TokRule&>(*copy);
    ASSERT_EQ(copied.getDirs().size(), 3u);
    // A different address shows the directives were copied, not shared.
    EXPECT_NE(copied.getDirs().front(), first);
}

TEST(Definition, Texts)
{
    DefCond nocond("c", nullptr);
    // With no condition the text has two spaces before "(null)", unlike the single space of the
    // other definition kinds below.
    EXPECT_EQ(text(nocond), "(definec \"c\"  (null))");
    EXPECT_EQ(pretty(nocond, "H"), "HCond \"c\"\nH (null)\n");
    DefCond cond("c", std::make_unique<CondTime>(3, ruda::util::CompOp::greater()));
    EXPECT_EQ(text(cond), "(definec \"c\" (time > 3))");
    // With a condition the readable form ends without a newline, unlike the null case above.
    EXPECT_EQ(pretty(cond, "H"), "HCond \"c\"\nH (time > 3)");

    EXPECT_EQ(text(DefDir("d", nullptr)), "(defined \"d\" (null))");
    EXPECT_EQ(text(DefDir("d", holdFor(2))), "(defined \"d\" (do our {2} (hold)))");
    EXPECT_EQ(pretty(DefDir("d", holdFor(2)), "H"), "HDir \"d\"\nH our team {2} DO: \nH  hold\n");

    EXPECT_EQ(text(DefReg("r", nullptr)), "(definer \"r\" (null))");
    // The region part is built with the same helper, so this line does not depend on how a region
    // prints.
    EXPECT_EQ(text(DefReg("r", rect(0, 0, 1, 1))),
              "(definer \"r\" " + text(*rect(0, 0, 1, 1)) + ")");
    EXPECT_EQ(pretty(DefReg("r", nullptr), "H"), "HRegion \"r\"\nH (null)\n");

    EXPECT_EQ(text(DefAct("a", std::make_unique<ActHetType>(93))), "(definea \"a\" (htype 93))");
    EXPECT_EQ(text(DefAct("a", nullptr)), "(definea \"a\" (null))");
    EXPECT_EQ(pretty(DefAct("a", std::make_unique<ActHold>()), "H"), "HAction \"a\"\nH hold\n");

    RuleIDList ids;
    ids.push_back("r1");
    // The third argument picks "model" (true) or "direc" (false), and the rule name is printed
    // without quotes, unlike the other definition kinds.
    DefRule model("m1", std::make_unique<IDListRule>(ids), true);
    EXPECT_EQ(text(model), "(definerule m1 model r1)");
    EXPECT_EQ(pretty(model, "H"), "HDefine Rule m1- model\nH IDList Rule:\nH  -r1\n");
    DefRule direc("d1", nullptr, false);
    EXPECT_EQ(text(direc), "(definerule d1 direc (null))");
    EXPECT_EQ(pretty(direc, "H"), "HDefine Rule d1- directive\nH (null)\n");
}

TEST(Definition, TypeExtractorAndCopies)
{
    const DefAct act("Formation-0", std::make_unique<ActNamed>("net"));
    // After accept, the extractor holds the visited object as its concrete pointer type: isTypeOf
    // is true only for that type, and get returns it.
    Def::ConstTypeExtractor kind;
    static_cast<const Def&>(act).accept(kind);
    EXPECT_TRUE(kind.isTypeOf<const DefAct*>());
    EXPECT_FALSE(kind.isTypeOf<const DefCond*>());
    EXPECT_FALSE(kind.isTypeOf<const DefDir*>());
    EXPECT_FALSE(kind.isTypeOf<const DefReg*>());
    EXPECT_FALSE(kind.isTypeOf<const DefRule*>());
    EXPECT_EQ(kind.get<const DefAct*>()->getName(), "Formation-0");

    const DefRule rule("x", nullptr, true);
    Def::ConstTypeExtractor rule_kind;
    static_cast<const Def&>(rule).accept(rule_kind);
    EXPECT_TRUE(rule_kind.isTypeOf<const DefRule*>());
    EXPECT_FALSE(rule_kind.isTypeOf<const DefAct*>());

    auto original = std::make_unique<DefAct>("a", std::make_unique<ActPos>(rect(1, 1, 2, 2)));
    const std::string expected = text(*original);
    const Action* held = original->getAction();
    std::unique_ptr<Def> copy = original->deepCopy();
    original.reset();
    EXPECT_EQ(text(*copy), expected);
    // The copied action lives at a new address, so the copy owns its own action.
    EXPECT_NE(static_cast<const DefAct&>(*copy).getAction(), held);
    // A definition whose condition is null copies and prints with the null intact.
    EXPECT_EQ(text(*DefCond("c", nullptr).deepCopy()), "(definec \"c\"  (null))");
}

// Visitors see each kind in its own slot, without descending into parts.
class DirCounter : public Dir::Visitor {
public:
    int comm = 0, commp = 0, named = 0;

private:
    // The overrides are private yet still run, since accept calls them through the base visitor.
    void visit(DirComm*) override { ++comm; }
    void visit(DirCommP*) override { ++commp; }
    void visit(DirNamed*) override { ++named; }
};

class TokenKinds : public Token::ConstVisitor {
public:
    std::string seen;

private:
    void visit(const TokClear*) override { seen += "clear "; }
    void visit(const TokRule*) override { seen += "rule "; }
};

class DefKinds : public Def::Visitor {
public:
    std::string seen;

private:
    void visit(DefCond*) override { seen += "cond "; }
    void visit(DefDir*) override { seen += "dir "; }
    void visit(DefReg*) override { seen += "reg "; }
    void visit(DefAct*) override { seen += "act "; }
    void visit(DefRule*) override { seen += "rule "; }
};

TEST(Directive, VisitorsDispatchByKind)
{
    DirComm dc(true, true, unums({2}), {});
    DirCommP dp(true, pvar(1), {});
    DirNamed dn("x");
    DirCounter dirs;
    // The named directive is visited twice to show each accept call counts once.
    for (Dir* d : std::initializer_list<Dir*>{&dc, &dp, &dn, &dn}) {
        d->accept(dirs);
    }
    EXPECT_EQ(dirs.comm, 1);
    EXPECT_EQ(dirs.commp, 1);
    EXPECT_EQ(dirs.named, 2);

    TokRule rule(1);
    rule.push_front(holdFor(2));
    const TokClear clear;
    TokenKinds tokens;
    // The const cast selects the const accept overload, the one that takes a ConstVisitor.
    static_cast<const Token&>(rule).accept(tokens);
    static_cast<const Token&>(clear).accept(tokens);
    EXPECT_EQ(tokens.seen, "rule clear ");

    DefCond c("c", nullptr);
    DefDir d("d", nullptr);
    DefReg r("r", nullptr);
    DefAct a("a", nullptr);
    DefRule ru("u", nullptr, false);
    DefKinds defs;
    // Visiting in reverse of the declaration order shows that the string follows the call order,
    // not a fixed kind order.
    for (Def* def : std::initializer_list<Def*>{&ru, &a, &r, &d, &c}) {
        def->accept(defs);
    }
    EXPECT_EQ(defs.seen, "rule act reg dir cond ");
}

}  // namespace
