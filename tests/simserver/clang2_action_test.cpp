/*
 * Checks the clang action classes: the compact text of each kind, which must be the same through
 * the text helper and through operator<<, its readable form under a prefix, how sequences and
 * choices nest, deep copies, and dispatch by kind. Most tests walk a table of Case entries, each
 * owning an action through unique_ptr beside its expected string. Regions, unum sets and player
 * variables come from the clang2test helpers. The expected strings build a region's own text or
 * readable form with those same helpers, so they do not repeat its format. Absent parts are passed
 * as nullptr and expected as (null).
 */
#include "simserver/clangaction.h"

#include <gtest/gtest.h>

#include "clang2_support.h"

using namespace ruda::clang;
using clang2test::pretty;
using clang2test::rect;
using clang2test::text;
using clang2test::unums;

namespace {

TEST(Action, TextsOfEveryKind)
{
    // The text of the 0,0,10,10 region, spliced into every expected form that contains it.
    const std::string r = text(*rect(0, 0, 10, 10));
    // A ball-move set holding Pass and Dribble prints as {pd}; an empty BallMove prints as {}.
    BallMove pd;
    pd.addToken(Pass);
    pd.addToken(Dribble);

    struct Case {
        std::unique_ptr<Action> action;
        std::string text;
    };
    // ActNamed adds only the outer quotes; the inner quotes of its name are printed as given.
    Case cases[] = {
        {std::make_unique<ActPos>(rect(0, 0, 10, 10)), "(pos " + r + ")"},
        {std::make_unique<ActHome>(rect(0, 0, 10, 10)), "(home " + r + ")"},
        {std::make_unique<ActBallToReg>(rect(0, 0, 10, 10), pd), "(bto " + r + " {pd})"},
        {std::make_unique<ActBallToReg>(rect(0, 0, 10, 10), BallMove()), "(bto " + r + " {})"},
        {std::make_unique<ActBallToPlayer>(unums({2, 3})), "(bto {2 3})"},
        {std::make_unique<ActMark>(unums({7})), "(mark {7})"},
        {std::make_unique<ActMarkLinePlayer>(unums({0})), "(markl {0})"},
        {std::make_unique<ActMarkLineReg>(nullptr), "(markl (null))"},
        {std::make_unique<ActOffsidesLine>(rect(0, 0, 10, 10)), "(oline " + r + ")"},
        {std::make_unique<ActHetType>(93), "(htype 93)"},
        {std::make_unique<ActNamed>("a name with \"blanks\""), "\"a name with \"blanks\"\""},
        {std::make_unique<ActPassReg>(rect(0, 0, 10, 10)), "(pass " + r + ")"},
        {std::make_unique<ActPassUNum>(unums({9, 10, 11})), "(pass {9 10 11})"},
        {std::make_unique<ActDribble>(rect(0, 0, 10, 10)), "(dribble " + r + ")"},
        {std::make_unique<ActClear>(nullptr), "(clear (null))"},
        {std::make_unique<ActShoot>(), "(shoot)"},
        {std::make_unique<ActHold>(), "(hold)"},
        {std::make_unique<ActIntercept>(), "(intercept)"},
        {std::make_unique<ActTackle>(unums({4, 5})), "(tackle {4 5})"},
        {std::make_unique<ActWait>(20), "(wait 20)"},
        {std::make_unique<ActPassPlayer>(clang2test::pvar(2)), "(pass (pvar 2))"},
        {std::make_unique<ActPassPlayer>(clang2test::pl(true, 7)), "(pass (pl our 7))"},
        {std::make_unique<ActPos>(nullptr), "(pos (null))"},
    };
    // Each case is printed twice, through text and through operator<<, and both must give the same
    // string.
    for (const Case& c : cases) {
        EXPECT_EQ(text(*c.action), c.text);
        std::ostringstream out;
        out << *c.action;
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(Action, ReadableFormsOfEveryKind)
{
    const std::string H = "H>";
    // The readable form of an absent region: a line of its own holding the prefix, a blank and
    // (null).
    const std::string nullBlock = H + " (null)\n";
    struct Case {
        std::unique_ptr<Action> action;
        std::string pretty;
    };
    Case cases[] = {
        {std::make_unique<ActPos>(nullptr), H + "position self at: \n" + nullBlock},
        {std::make_unique<ActHome>(nullptr), H + "home position at: \n" + nullBlock},
        {std::make_unique<ActBallToReg>(nullptr, BallMove()),
         H + "ball to: use {} to go to:\n" + nullBlock},
        {std::make_unique<ActBallToPlayer>(unums({2})), H + "ball to players: {2}\n"},
        {std::make_unique<ActMark>(unums({2})), H + "mark opponent {2}\n"},
        {std::make_unique<ActMarkLinePlayer>(unums({2})), H + "mark line to opponent {2}\n"},
        {std::make_unique<ActMarkLineReg>(nullptr), H + "mark line to region:\n" + nullBlock},
        {std::make_unique<ActOffsidesLine>(nullptr), H + "offsides line at: \n" + nullBlock},
        {std::make_unique<ActHetType>(5), H + "heterogenous type: 5\n"},
        {std::make_unique<ActNamed>("n"), H + "action named \"n\"\n"},
        {std::make_unique<ActPassReg>(nullptr), H + "pass to region:\n" + nullBlock},
        {std::make_unique<ActPassUNum>(unums({7, 8})), H + "pass to player(s) {7 8}\n"},
        {std::make_unique<ActDribble>(nullptr), H + "dribble to region:\n" + nullBlock},
        {std::make_unique<ActClear>(nullptr), H + "clear to region:\n" + nullBlock},
        {std::make_unique<ActShoot>(), H + "shoot\n"},
        {std::make_unique<ActHold>(), H + "hold\n"},
        {std::make_unique<ActIntercept>(), H + "intercept\n"},
        {std::make_unique<ActTackle>(unums({3})), H + "tackle player(s) {3}\n"},
        {std::make_unique<ActWait>(20), H + "wait for:20\n"},
        {std::make_unique<ActPassPlayer>(clang2test::pvar(1)), H + "passto player(s) (pvar 1)\n"},
    };
    for (const Case& c : cases) {
        // On failure the message shows the action's compact text, which tells the cases apart.
        EXPECT_EQ(pretty(*c.action, H), c.pretty) << text(*c.action);
    }

    // A present region is written by its own readable form under H and a blank.
    const auto region = rect(1, 2, 3, 4);
    EXPECT_EQ(pretty(ActDribble(rect(1, 2, 3, 4)), H),
              H + "dribble to region:\n" + pretty(*region, H + " "));
}

TEST(Action, SequencesAndChoices)
{
    ActSequence seq;
    // Each element is written as a blank and its text after "(seq ", so an empty sequence is "(seq
    // )" and two elements give the double blank in "(seq  (shoot) (hold))".
    EXPECT_EQ(text(seq), "(seq )");
    seq.push_back(std::make_unique<ActShoot>());
    seq.push_back(std::make_unique<ActHold>());
    EXPECT_EQ(text(seq), "(seq  (shoot) (hold))");

    ActChoice cho;
    cho.push_back(std::make_unique<ActWait>(3));
    cho.push_back(nullptr);
    EXPECT_EQ(text(cho), "(cho  (wait 3) (null))");
    // The readable form puts the kind on the prefix line, then each member under the prefix plus "
    // +"; an absent member shows (null).
    EXPECT_EQ(pretty(cho, "H"), "Hchoice\nH +wait for:3\nH +(null)\n");

    // Inner elements get the prefix twice.
    auto inner = std::make_unique<ActSequence>();
    inner->push_back(std::make_unique<ActIntercept>());
    ActSequence outer;
    outer.push_back(std::make_unique<ActShoot>());
    outer.push_back(std::move(inner));
    EXPECT_EQ(text(outer), "(seq  (shoot) (seq  (intercept)))");
    // The prefix grows by " +" at each level: H, then "H +", then "H + +" for the member of the
    // inner sequence.
    EXPECT_EQ(pretty(outer, "H"), "Hsequence\nH +shoot\nH +sequence\nH + +intercept\n");
}

TEST(Action, DeepCopiesOutliveTheOriginal)
{
    auto original = std::make_unique<ActSequence>();
    original->push_back(std::make_unique<ActDribble>(rect(0, 0, 10, 10)));
    original->push_back(std::make_unique<ActPassUNum>(unums({9})));
    original->push_back(std::make_unique<ActNamed>("x"));
    const std::string expected = text(*original);

    // The copy must print the same after the original is destroyed, and its first element must be
    // a different object; first_original is only compared as an address after the reset.
    std::unique_ptr<Action> copy = original->deepCopy();
    const Action* first_original = original->get().front();
    original.reset();
    EXPECT_EQ(text(*copy), expected);
    const auto& elements = static_cast<const ActSequence&>(*copy).get();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_NE(elements.front(), first_original);

    // A copy of an action without a region still prints (null).
    ActPos empty(nullptr);
    EXPECT_EQ(text(*empty.deepCopy()), "(pos (null))");
}

TEST(Action, TypeExtractorTellsKindsApart)
{
    ActHetType het;
    // A default ActHetType has type 0 until setPlayerType changes it.
    EXPECT_EQ(text(het), "(htype 0)");
    het.setPlayerType(93);
    EXPECT_EQ(text(het), "(htype 93)");
    const ActNamed named("Formation-3");

    const Action& as_het = het;
    // Accepting through a const Action reference fills the extractor with the concrete kind;
    // isTypeOf tests for it and get returns it as that pointer type.
    Action::ConstTypeExtractor het_kind;
    as_het.accept(het_kind);
    EXPECT_TRUE(het_kind.isTypeOf<const ActHetType*>());
    EXPECT_FALSE(het_kind.isTypeOf<const ActNamed*>());
    EXPECT_EQ(het_kind.get<const ActHetType*>()->getPlayerType(), 93);

    const Action& as_named = named;
    Action::ConstTypeExtractor named_kind;
    as_named.accept(named_kind);
    EXPECT_TRUE(named_kind.isTypeOf<const ActNamed*>());
    EXPECT_FALSE(named_kind.isTypeOf<const ActHetType*>());
    EXPECT_EQ(named_kind.get<const ActNamed*>()->getName(), "Formation-3");

    // A sequence is seen as itself, not as its elements.
    ActSequence seq;
    seq.push_back(std::make_unique<ActHetType>(1));
    Action::ConstTypeExtractor seq_kind;
    // The cast selects the const accept, which the ConstTypeExtractor needs.
    static_cast<const Action&>(seq).accept(seq_kind);
    EXPECT_TRUE(seq_kind.isTypeOf<const ActSequence*>());
    EXPECT_FALSE(seq_kind.isTypeOf<const ActHetType*>());
}

// A visitor sees each kind in its own slot.
class CountingVisitor : public Action::Visitor {
public:
    // One counter per overridden kind.
    int pos = 0, wait = 0, choice = 0;

private:
    // Only these three overloads are overridden; being overrides, they are reached through the
    // base's visit even though they are private.
    void visit(ActPos*) override { ++pos; }
    void visit(ActWait*) override { ++wait; }
    void visit(ActChoice*) override { ++choice; }
};

TEST(Action, VisitorDispatchesByKind)
{
    ActPos pos(nullptr);
    ActWait wait(1);
    ActChoice choice;
    choice.push_back(std::make_unique<ActWait>(2));
    CountingVisitor v;
    pos.accept(v);
    wait.accept(v);
    choice.accept(v);
    // The choice counts once and its inner wait does not, so here accept on a choice calls only
    // the visitor's choice slot.
    EXPECT_EQ(v.pos, 1);
    EXPECT_EQ(v.wait, 1);
    EXPECT_EQ(v.choice, 1);
}

}  // namespace
