// The message builder's item stack: what each build operation takes, in which
// order the parts land in the node it makes, and the errors of a stack that
// does not hold what an operation needs.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simserver/arithop.h"
#include "simserver/clangbuilder.h"
#include "simserver/clangmsgbuilder.h"
#include "simserver/clangunsuppmsg.h"
#include "simserver/compop.h"

namespace {

using namespace ruda::clang;
using ruda::util::ArithOp;
using ruda::util::CompOp;

// Same wire-text helper as the tactic tests, for nodes taken off the stack or built by hand.
template <class Node>
std::string textClangBuilder(const Node& node)
{
    std::ostringstream out;
    node.print(out);
    return out.str();
}

std::unique_ptr<Point> pt(double x, double y)
{
    return std::make_unique<PointSimple>(x, y);
}

UNum unumClangBuilder(int n)
{
    return UNum(static_cast<UNum::unum_t>(n));
}

// A builder whose finished inner parts the tests can take off the stack.
class ProbeBuilder : public MsgBuilder {
public:
    // The wire textClangBuilder of the top node of base kind X, which is taken off.
    template <class X>
    std::string takeText()
    {
        // Takes the top item as an owned X, so it is destroyed once printed. A null node gives
        // "(null)". An empty stack or an item of another kind throws BuilderErr.
        std::unique_ptr<X> node = checkAndGetPtrItem<X>();
        return node ? textClangBuilder(*node) : "(null)";
    }

    template <class T>
    T takeValue()
    {
        // Takes a value item of type T off the stack; the item kind tests show it throws "No item"
        // or "Wrong item" the same way.
        return checkAndGetItem<T>();
    }

    template <class T>
    bool topIs() const
    {
        // Looks at the top without taking it, so a failed check leaves the stack as it was.
        return isItem<T>();
    }

    // Empties the stack and destroys every node on it.
    void clear() { emptyStack(); }

    bool stackEmpty() const
    {
        // checkItemsEmpty reports a non-empty stack only by throwing, so the throw is turned into
        // false.
        try {
            checkItemsEmpty();
            return true;
        } catch (const BuilderErr&) {
            return false;
        }
    }
};

// The textClangBuilder of the builder error that op raises, or "" when it raises none.
std::string errorOf(const std::function<void()>& op)
{
    // Only BuilderErr is caught, so any other exception still fails the test.
    try {
        op();
    } catch (const BuilderErr& err) {
        const std::string what = err.what();
        const std::size_t pos = what.rfind(": ");
        // Keeps what follows the last ": ". For "simserver/clangmsgbuilder: 42: No item on stack."
        // that is "No item on stack."; text without the separator is returned whole.
        return pos == std::string::npos ? what : what.substr(pos + 2);
    }
    return "";
}

// These three texts are compared with the tails that errorOf returns.
const char* const NO_ITEM = "No item on stack.";
const char* const WRONG_ITEM = "Wrong item on stack.";
const char* const NOT_EMPTY = "Stack is not empty when it should be.";

TEST(BuilderErrTest, TextHoldsSourceLineAndMessage)
{
    const BuilderErr err("simserver/clangmsgbuilder", 42, "No item on stack.");
    // The text is the source, the line and the message, each separated by ": ".
    EXPECT_STREQ("simserver/clangmsgbuilder: 42: No item on stack.", err.what());
    const BuilderErr copy(err);
    EXPECT_STREQ(err.what(), copy.what());
}

TEST(BuilderErrTest, EmptyStackErrorNamesTheBuilderSourceAndALine)
{
    MsgBuilder builder;
    try {
        // Any build that needs an operand fails on a fresh builder; the action used here needs a
        // region.
        builder.buildActPos();
        FAIL() << "no error raised";
    } catch (const BuilderErr& err) {
        const std::string what = err.what();
        const std::string head = "simserver/clangmsgbuilder: ";
        const std::string tail = ": No item on stack.";
        // Requiring the text to be longer than head plus tail keeps the line part non-empty. An
        // empty part would also pass the digit check, because find_first_not_of on an empty string
        // returns npos.
        ASSERT_GT(what.size(), head.size() + tail.size()) << what;
        EXPECT_EQ(head, what.substr(0, head.size()));
        EXPECT_EQ(tail, what.substr(what.size() - tail.size()));
        const std::string line = what.substr(head.size(), what.size() - head.size() - tail.size());
        EXPECT_EQ(std::string::npos, line.find_first_not_of("0123456789")) << what;
    }
}

// --- version range, times, side ------------------------------------------

struct VersionRange {
    unsigned int lo;
    unsigned int hi;
};

// The range a message receives after the given version calls on a new builder.
VersionRange rangeAfter(const std::function<void(Builder&)>& calls)
{
    // The version calls come before any message exists, so this checks that the builder holds them
    // and passes them to the message that buildUnsuppMsg installs.
    MsgBuilder builder;
    calls(builder);
    builder.buildUnsuppMsg();
    return {builder.getMsg()->getMinVer(), builder.getMsg()->getMaxVer()};
}

TEST(MsgBuilderVersionTest, RangeFollowsTheFoldingRule)
{
    // An untouched range is lo = max and hi = 0. A pair (a, b) folds as lo = min(lo, a) and hi =
    // max(hi, b): (8, 7) on a new builder gives {8, 7}, and (5, 10) over {6, 9} gives {5, 10}. A
    // lone 7 over {6, 9} gives {7, 9}, not the {6, 9} that the pair (7, 7) would give.
    const unsigned int none = std::numeric_limits<unsigned int>::max();
    struct Case {
        const char* name;
        std::function<void(Builder&)> calls;
        VersionRange expected;
    } cases[] = {
        {"nothing", [](Builder&) {}, {none, 0}},
        {"one version", [](Builder& b) { b.setVer(8); }, {8, 8}},
        {"then an older one",
         [](Builder& b) {
             b.setVer(8);
             b.setVer(7);
         },
         {7, 8}},
        {"reversed pair", [](Builder& b) { b.setVer(8, 7); }, {8, 7}},
        {"single compares with hi first",
         [](Builder& b) {
             b.setVer(6, 9);
             b.setVer(7);
         },
         {7, 9}},
        {"wider span",
         [](Builder& b) {
             b.setVer(6, 9);
             b.setVer(5, 10);
         },
         {5, 10}},
    };
    for (const Case& c : cases) {
        const VersionRange got = rangeAfter(c.calls);
        EXPECT_EQ(c.expected.lo, got.lo) << c.name;
        EXPECT_EQ(c.expected.hi, got.hi) << c.name;
    }
}

TEST(MsgBuilderVersionTest, SingleVersionFormIsThePair)
{
    // The two forms agree only on a fresh builder; with a range already set they differ, as the
    // case list shows.
    const VersionRange one = rangeAfter([](Builder& b) { b.setVer(7); });
    const VersionRange pair = rangeAfter([](Builder& b) { b.setVer(7, 7); });
    EXPECT_EQ(one.lo, pair.lo);
    EXPECT_EQ(one.hi, pair.hi);
}

TEST(MsgBuilderVersionTest, VersionsAfterTheMessageReachIt)
{
    MsgBuilder builder;
    builder.setVer(8);
    builder.buildUnsuppMsg();
    // A version set after the message exists widens that message's range: 8 then 9 gives {8, 9}.
    builder.setVer(9);
    EXPECT_EQ(8u, builder.getMsg()->getMinVer());
    EXPECT_EQ(9u, builder.getMsg()->getMaxVer());
}

TEST(MsgBuilderTimeTest, TimesAndSideNeedAMessage)
{
    MsgBuilder builder;
    EXPECT_EQ(nullptr, builder.getMsg());
    // With no message these calls change nothing that later reaches one. The message built next
    // shows the defaults -1, 0 and -1.
    builder.setTime(10);
    builder.setSide(1);
    builder.setTimeRecv(11);
    EXPECT_EQ(nullptr, builder.getMsg());

    builder.buildUnsuppMsg();
    ASSERT_NE(nullptr, builder.getMsg());
    EXPECT_EQ(-1, builder.getMsg()->getTimeSend());
    EXPECT_EQ(0, builder.getMsg()->getSide());
    EXPECT_EQ(-1, builder.getMsg()->getTimeRecv());

    // Once a message is installed, each setter writes straight into it, and negative values are
    // kept as given.
    builder.setTime(120);
    builder.setSide(-1);
    builder.setTimeRecv(121);
    EXPECT_EQ(120, builder.getMsg()->getTimeSend());
    EXPECT_EQ(-1, builder.getMsg()->getSide());
    EXPECT_EQ(121, builder.getMsg()->getTimeRecv());
}

// --- stack discipline ------------------------------------------------------

TEST(MsgBuilderStackTest, LeftoverItemFailsTheMessageButInstallsIt)
{
    MsgBuilder builder;
    builder.buildCondTrue();
    builder.buildRegNull();
    // The message is built and installed before the emptiness check throws, so getMsg still
    // returns it.
    EXPECT_EQ(NOT_EMPTY, errorOf([&] { builder.buildUnsuppMsg(); }));
    ASSERT_NE(nullptr, builder.getMsg());
    Msg::ConstTypeExtractor kind;
    builder.getMsg()->accept(kind);
    EXPECT_TRUE(kind.isTypeOf<const UnsuppMsg*>());
    // The leftover nodes go with the builder (the leak checker watches).
}

TEST(MsgBuilderStackTest, LaterMessageReplacesTheEarlierOne)
{
    MsgBuilder builder;
    builder.buildUnsuppMsg();
    const Msg* first = builder.getMsg();
    // The activation goes on the stack while the first message is installed; it does not affect
    // that message.
    builder.buildActivateAllRules(true);
    builder.buildRuleMsg();
    ASSERT_NE(first, builder.getMsg());
    EXPECT_EQ("(rule (on all))", textClangBuilder(*builder.getMsg()));
}

TEST(MsgBuilderStackTest, TokenRuleNeedsDirectivesOverACondition)
{
    MsgBuilder empty;
    // TokenRule first looks for directives and finds nothing.
    EXPECT_EQ(NO_ITEM, errorOf([&] { empty.buildTokenRule(5); }));

    MsgBuilder cond_only;
    cond_only.buildCondTrue();
    // The condition is on top where a directive should be.
    EXPECT_EQ(WRONG_ITEM, errorOf([&] { cond_only.buildTokenRule(5); }));

    // Directives but no condition under them.
    MsgBuilder no_cond;
    no_cond.buildDirNamed("d");
    // The directive is taken, and then nothing is left for the condition under it.
    EXPECT_EQ(NO_ITEM, errorOf([&] { no_cond.buildTokenRule(5); }));
}

TEST(MsgBuilderStackTest, FailedBuildDestroysWhatItTookAndKeepsTheRest)
{
    ProbeBuilder builder;
    builder.buildCondFalse();
    builder.buildPointSimple(1, 2);
    builder.buildRegPoint();
    // The region is taken, then a uniform-number set is missing under it.
    EXPECT_EQ(WRONG_ITEM, errorOf([&] { builder.buildCondPlayerPos(true, 1, 2); }));
    // The failed build took only the region above it, so the condition underneath is still on top.
    ASSERT_TRUE(builder.topIs<Cond*>());
    EXPECT_EQ("(false)", builder.takeText<Cond>());
    // Once the condition is taken the stack is empty, which shows the point and region went with
    // the failed build.
    EXPECT_EQ(NO_ITEM, errorOf([&] { builder.takeText<Cond>(); }));
}

TEST(MsgBuilderStackTest, EmptyingTheStackDestroysEveryNodeKind)
{
    ProbeBuilder builder;
    // One node of each kind the stack can hold is pushed, including composite ones (a rule and a
    // definition), so emptyStack must destroy them all.
    builder.buildActShoot();
    builder.buildCondTrue();
    builder.buildDirNamed("d");
    builder.buildTokenClear();
    builder.buildRegNull();
    builder.buildPointBall();
    builder.buildPointfOrigin(1);
    builder.buildCNumSimple(2);
    builder.buildCondTrue();
    builder.buildDirNamed("d");
    builder.buildSimpleRule();
    builder.buildCondTrue();
    builder.buildDefineCond("c");
    builder.buildUNum(unumClangBuilder(3));
    builder.buildRuleID("r");
    builder.clear();
    // After clear, the action pushed first is no longer there.
    EXPECT_FALSE(builder.topIs<Action*>());
    // Refilled, the builder's destructor destroys the nodes too.
    builder.buildCondTrue();
    builder.buildDirNamed("d");
    builder.buildSimpleRule();
}

// The text of the top value, which must be of kind T, taken off.
template <class T>
std::string takeValueText(ProbeBuilder& builder)
{
    std::ostringstream out;
    // Value items are printed with their stream operator, since they have no print member.
    out << builder.takeValue<T>();
    return out.str();
}

// One kind of part the stack holds: the operations that leave one such part
// on top, how to take it off as that kind (giving its text), and the text.
struct ItemKindCase {
    const char* name;
    std::function<void(ProbeBuilder&)> push;
    std::function<std::string(ProbeBuilder&)> take;
    const char* text;
};

const std::vector<ItemKindCase>& itemKindCases()
{
    // A function-local static builds the list once and returns the same vector on every call. The
    // refusal test depends on this, because it tells cases apart by address.
    static const std::vector<ItemKindCase> cases = {
        {"meta token", [](ProbeBuilder& b) { b.buildMetaTokenVer(8); },
         [](ProbeBuilder& b) { return b.takeText<MetaToken>(); }, "(ver 8)"},
        {"action", [](ProbeBuilder& b) { b.buildActShoot(); },
         [](ProbeBuilder& b) { return b.takeText<Action>(); }, "(shoot)"},
        {"directive", [](ProbeBuilder& b) { b.buildDirNamed("d"); },
         [](ProbeBuilder& b) { return b.takeText<Dir>(); }, "\"d\""},
        {"condition", [](ProbeBuilder& b) { b.buildCondTrue(); },
         [](ProbeBuilder& b) { return b.takeText<Cond>(); }, "(true)"},
        {"token", [](ProbeBuilder& b) { b.buildTokenClear(); },
         [](ProbeBuilder& b) { return b.takeText<Token>(); }, "(clear)"},
        {"definition",
         [](ProbeBuilder& b) {
             b.buildCondFalse();
             b.buildDefineCond("c");
         },
         [](ProbeBuilder& b) { return b.takeText<Def>(); }, "(definec \"c\" (false))"},
        {"region", [](ProbeBuilder& b) { b.buildRegNamed("a"); },
         [](ProbeBuilder& b) { return b.takeText<Region>(); }, "\"a\""},
        {"point", [](ProbeBuilder& b) { b.buildPointSimple(1, 2); },
         [](ProbeBuilder& b) { return b.takeText<Point>(); }, "(pt 1 2)"},
        {"coordinate", [](ProbeBuilder& b) { b.buildPointfBall(true, 3); },
         [](ProbeBuilder& b) { return b.takeText<Pointf>(); }, "(ball x 3)"},
        {"number", [](ProbeBuilder& b) { b.buildCNumSimple(4); },
         [](ProbeBuilder& b) { return b.takeText<CNum>(); }, "4"},
        {"rule",
         [](ProbeBuilder& b) {
             // IDRule over the all-rules list gives a rule that prints as "all".
             b.buildRuleIDListALL();
             b.buildIDRule();
         },
         [](ProbeBuilder& b) { return b.takeText<Rule>(); }, "all"},
        {"tactic info", [](ProbeBuilder& b) { b.buildTacInfoPNum(5); },
         [](ProbeBuilder& b) { return b.takeText<TacticInfo>(); }, "(pnum 5 )"},
        {"tactic head",
         [](ProbeBuilder& b) {
             b.buildTacInfoName("t");
             b.buildTacticHead();
         },
         [](ProbeBuilder& b) { return b.takeText<TacticHead>(); }, "( (name t ))"},
        {"tactic stage",
         [](ProbeBuilder& b) {
             b.buildTokenClear();
             b.buildTacticStage();
         },
         [](ProbeBuilder& b) { return b.takeText<TacticStage>(); }, "( (clear))"},
        {"tactic result",
         [](ProbeBuilder& b) {
             b.buildCondTrue();
             b.buildCondFalse();
             b.buildCondNamed("n");
             b.buildTacticResult();
         },
         [](ProbeBuilder& b) { return b.takeText<TacticResult>(); },
         "(succ (true) fail (false) else \"n\")"},
        {"uniform number", [](ProbeBuilder& b) { b.buildUNum(unumClangBuilder(6)); },
         takeValueText<UNum>, "6"},
        {"player", [](ProbeBuilder& b) { b.buildPlayer(Player(false, Player::u7)); },
         takeValueText<Player>, "(pl opp 7)"},
        {"player type", [](ProbeBuilder& b) { b.buildPType(pt_FC); }, takeValueText<PType>, "14"},
        {"ball move token", [](ProbeBuilder& b) { b.buildBallMoveToken(Dribble); },
         takeValueText<BallMoveToken>, "2"},
        {"uniform number set",
         [](ProbeBuilder& b) {
             b.buildUNum(unumClangBuilder(8));
             b.buildUNumSet();
         },
         takeValueText<UNumSet>, "{8}"},
        {"player type set",
         [](ProbeBuilder& b) {
             b.buildPType(pt_GK);
             b.buildPTypeSet();
         },
         takeValueText<PTypeSet>, "{0}"},
        {"rule identifier", [](ProbeBuilder& b) { b.buildRuleID("r9"); },
         takeValueText<MsgBuilder::RuleID>, "r9"},
        {"rule identifier list",
         [](ProbeBuilder& b) {
             b.buildRuleID("r1");
             b.buildRuleID("r2");
             b.buildRuleIDList();
         },
         takeValueText<RuleIDList>, "(r1 r2)"},
        {"rule activation",
         [](ProbeBuilder& b) {
             b.buildRuleID("r3");
             b.buildActivateRules(false);
         },
         takeValueText<ActivateRules>, "(off r3)"},
    };
    return cases;
}

TEST(MsgBuilderItemTest, EveryKindComesBackOffTheStackAsItWent)
{
    // Each kind must come back with its own text, and taking it must leave the stack empty.
    for (const ItemKindCase& c : itemKindCases()) {
        ProbeBuilder builder;
        c.push(builder);
        EXPECT_EQ(c.text, c.take(builder)) << c.name;
        EXPECT_TRUE(builder.stackEmpty()) << c.name;
    }
}

TEST(MsgBuilderItemTest, EveryKindIsRefusedAsAnyOtherAndStays)
{
    // Each held item is offered to every other kind's take, and each must be refused without
    // losing the item.
    for (const ItemKindCase& held : itemKindCases()) {
        ProbeBuilder builder;
        held.push(builder);
        for (const ItemKindCase& other : itemKindCases()) {
            if (&other != &held) {
                EXPECT_EQ(WRONG_ITEM, errorOf([&] { other.take(builder); }))
                    << held.name << " taken as " << other.name;
            }
        }
        // After all the refusals the held item is still on top with the same text, and a second
        // take finds nothing.
        EXPECT_EQ(held.text, held.take(builder)) << held.name;
        EXPECT_EQ(NO_ITEM, errorOf([&] { held.take(builder); })) << held.name;
    }
}

TEST(MsgBuilderItemTest, ItemsOfEveryKindLeftOverGoWithTheBuilder)
{
    // Each kind once on one stack, under a message that fails for them; the
    // parts go when the stack is emptied or with the builder (the leak checker
    // watches).
    for (const bool empty_first : {false, true}) {
        ProbeBuilder builder;
        for (const ItemKindCase& c : itemKindCases()) {
            c.push(builder);
        }
        // Every kind is left under the message, so the emptiness check fails. The message is still
        // installed, as the leftover test shows.
        EXPECT_EQ(NOT_EMPTY, errorOf([&] { builder.buildUnsuppMsg(); }));
        // With empty_first false, the nodes are destroyed only by the builder's destructor; with
        // it true, clear destroys them first.
        if (empty_first) {
            builder.clear();
            EXPECT_TRUE(builder.stackEmpty());
        }
    }
}

// A list takes every member of its kind on top, so an inner conjunction
// written right after a member of the enclosing disjunction takes that
// member as well. Callers of the parser treat a resulting BuilderErr as a
// failed parse.
TEST(MsgBuilderStackTest, ListTakesEveryMemberOfItsKindOnTop)
{
    ProbeBuilder builder;
    // (or (true) (and (false) (true)))
    builder.buildCondTrue();
    builder.buildCondFalse();
    builder.buildCondTrue();
    // CondAnd takes all three conditions on top, so CondOr finds only the conjunction.
    builder.buildCondAnd();
    builder.buildCondOr();
    EXPECT_EQ("(or (and (true) (false) (true)))", builder.takeText<Cond>());

    // A tactic result whose else condition is a conjunction: the conjunction
    // takes the success and fail conditions, and the result lacks them.
    builder.buildCondTrue();
    builder.buildCondFalse();
    builder.buildCondTrue();
    builder.buildCondTrue();
    // The conjunction takes all four conditions, leaving nothing of the result's three.
    builder.buildCondAnd();
    EXPECT_EQ("(and (true) (false) (true) (true))", builder.takeText<Cond>());
}

// --- order of parts ----------------------------------------------------------

TEST(MsgBuilderOrderTest, UNumSetHoldsTheReverseOfTextOrder)
{
    ProbeBuilder builder;
    builder.buildUNum(unumClangBuilder(2));
    builder.buildUNum(unumClangBuilder(3));
    builder.buildUNum(unumClangBuilder(4));
    builder.buildUNumSet();
    std::vector<int> got;
    // The set lists the last number pushed first, so 2, 3, 4 come back as 4, 3, 2.
    for (const UNum& n : builder.takeValue<UNumSet>()) {
        got.push_back(n.getUNum());
    }
    EXPECT_EQ((std::vector<int>{4, 3, 2}), got);

    builder.buildPType(pt_GK);
    builder.buildPType(pt_FC);
    builder.buildPTypeSet();
    std::vector<int> types;
    for (const PType& t : builder.takeValue<PTypeSet>()) {
        types.push_back(t.getPlayerType());
    }
    // Player type sets follow the same reverse order.
    EXPECT_EQ((std::vector<int>{pt_FC, pt_GK}), types);
}

TEST(MsgBuilderOrderTest, SetsNeedAMember)
{
    MsgBuilder builder;
    // A set needs at least one member on top; an empty stack gives "No item".
    EXPECT_EQ(NO_ITEM, errorOf([&] { builder.buildUNumSet(); }));
    builder.buildPlayer(Player(true, Player::u2));
    // A player is on top where a player type should be.
    EXPECT_EQ(WRONG_ITEM, errorOf([&] { builder.buildPTypeSet(); }));
}

TEST(MsgBuilderOrderTest, OperandsKeepTextOrder)
{
    ProbeBuilder builder;
    builder.buildCNumSimple(1);
    builder.buildCNumSimple(2);
    // The lower item is the left operand, so this is 1 - 2, not 2 - 1.
    builder.buildCNumArith(ArithOp::minus());
    EXPECT_EQ(textClangBuilder(CNumArith(std::make_unique<CNumSimple>(1), ArithOp::minus(),
                                         std::make_unique<CNumSimple>(2))),
              builder.takeText<CNum>());

    builder.buildCNumSimple(1);
    builder.buildCNumSimple(2);
    // The comparison keeps the same order: 1 < 2.
    builder.buildCondCNum(CompOp::less());
    EXPECT_EQ(textClangBuilder(CondCNum(std::make_unique<CNumSimple>(1), CompOp::less(),
                                        std::make_unique<CNumSimple>(2))),
              builder.takeText<Cond>());

    builder.buildPointSimple(1, 2);
    builder.buildPointBall();
    builder.buildPointArith(ArithOp::div());
    // The PointArith constructor takes both points before the operator, unlike CNumArith.
    EXPECT_EQ(textClangBuilder(PointArith(pt(1, 2), std::make_unique<PointBall>(), ArithOp::div())),
              builder.takeText<Point>());

    builder.buildPointfOrigin(3);
    builder.buildPointfBall(false, 4);
    // The lower coordinate becomes the first part of the point.
    builder.buildPointPointf();
    EXPECT_EQ(textClangBuilder(PointPointf(std::make_unique<PointfOrigin>(3),
                                           std::make_unique<PointfBall>(false, 4))),
              builder.takeText<Point>());
}

TEST(MsgBuilderOrderTest, RegionsKeepTheirPointsInTextOrder)
{
    ProbeBuilder builder;
    for (int i = 1; i <= 4; ++i) {
        builder.buildPointSimple(i, -i);
    }
    // Four points pushed in order become the quad's first to fourth points, the lowest one first.
    builder.buildRegQuad();
    EXPECT_EQ(textClangBuilder(RegQuad(pt(1, -1), pt(2, -2), pt(3, -3), pt(4, -4))),
              builder.takeText<Region>());

    for (int i = 1; i <= 3; ++i) {
        builder.buildPointSimple(i, 0);
    }
    builder.buildRegTri();
    EXPECT_EQ(textClangBuilder(RegTri(pt(1, 0), pt(2, 0), pt(3, 0))), builder.takeText<Region>());

    builder.buildPointSimple(0, 0);
    builder.buildPointSimple(10, 5);
    builder.buildRegRec();
    EXPECT_EQ(textClangBuilder(RegRec(pt(0, 0), pt(10, 5))), builder.takeText<Region>());

    builder.buildPointSimple(0, 0);
    builder.buildPointSimple(10, 5);
    builder.buildRegLine(2.5);
    EXPECT_EQ(textClangBuilder(RegLine(pt(0, 0), pt(10, 5), 2.5)), builder.takeText<Region>());

    // Only two points under a triangle.
    builder.buildPointSimple(0, 0);
    builder.buildPointSimple(1, 1);
    // A triangle takes three points, so after two it finds the stack empty.
    EXPECT_EQ(NO_ITEM, errorOf([&] { builder.buildRegTri(); }));
}

TEST(MsgBuilderOrderTest, ListsKeepTextOrder)
{
    ProbeBuilder builder;
    builder.buildCondTrue();
    builder.buildCondFalse();
    builder.buildCondAnd();
    EXPECT_EQ("(and (true) (false))", builder.takeText<Cond>());

    builder.buildActShoot();
    builder.buildActHold();
    builder.buildActIntercept();
    // The sequence takes every action on top and keeps them in push order.
    builder.buildActSequence();
    auto seq = std::make_unique<ActSequence>();
    seq->push_back(std::make_unique<ActShoot>());
    seq->push_back(std::make_unique<ActHold>());
    seq->push_back(std::make_unique<ActIntercept>());
    EXPECT_EQ(textClangBuilder(*seq), builder.takeText<Action>());

    builder.buildRegNull();
    builder.buildRegNamed("a");
    // The union takes both regions, in push order.
    builder.buildRegUnion();
    RegUnion reg;
    reg.push_back(std::make_unique<RegNull>());
    reg.push_back(std::make_unique<RegNamed>("a"));
    EXPECT_EQ(textClangBuilder(reg), builder.takeText<Region>());
}

TEST(MsgBuilderOrderTest, DirectiveHoldsItsActionsInTextOrder)
{
    ProbeBuilder builder;
    builder.buildUNum(unumClangBuilder(2));
    builder.buildUNumSet();
    builder.buildRegNamed("a");
    // Each position action takes the region right under it and leaves the set below.
    builder.buildActPos();
    builder.buildRegNamed("b");
    builder.buildActHome();
    // DirComm takes every action down to the set, in push order, and then the set.
    builder.buildDirComm(true, true);
    EXPECT_EQ("(do our {2} (pos \"a\")(home \"b\"))", builder.takeText<Dir>());

    builder.buildPlayer(Player(Player::u1));
    builder.buildActIntercept();
    // With false as the first flag the directive prints as "dont".
    builder.buildDirCommP(false);
    EXPECT_EQ("(dont (pvar 1) (intercept))", builder.takeText<Dir>());

    // No player set under the actions.
    builder.buildCondTrue();
    builder.buildActShoot();
    // The action is taken, and then the condition stands where the set should be.
    EXPECT_EQ(WRONG_ITEM, errorOf([&] { builder.buildDirComm(true, false); }));
}

TEST(MsgBuilderOrderTest, BallToRegionNeedsTokensOverItsRegion)
{
    ProbeBuilder builder;
    builder.buildRegNull();
    builder.buildBallMoveToken(Pass);
    builder.buildBallMoveToken(Score);
    // The action takes every ball-move token on top, then the region under them.
    builder.buildActBallToReg();
    BallMove moves;
    moves.addToken(Pass);
    moves.addToken(Score);
    EXPECT_EQ(textClangBuilder(ActBallToReg(std::make_unique<RegNull>(), moves)),
              builder.takeText<Action>());

    builder.buildRegNull();
    // Without a token on top the region is the wrong kind.
    EXPECT_EQ(WRONG_ITEM, errorOf([&] { builder.buildActBallToReg(); }));
}

TEST(MsgBuilderOrderTest, ActionsTakeTheKindTheyNeed)
{
    ProbeBuilder builder;
    builder.buildUNum(unumClangBuilder(5));
    builder.buildUNumSet();
    // ActPos needs a region on top, and the set it finds there is left in place.
    EXPECT_EQ(WRONG_ITEM, errorOf([&] { builder.buildActPos(); }));
    // The set stays for an action that takes it.
    builder.buildActTackle();
    EXPECT_EQ("(tackle {5})", builder.takeText<Action>());

    builder.buildPlayer(Player(false, Player::u9));
    builder.buildActPassPlayer();
    EXPECT_EQ("(pass (pl opp 9))", builder.takeText<Action>());
}

TEST(MsgBuilderOrderTest, PlayerConditionsTakeTheirPartsTopFirst)
{
    ProbeBuilder builder;
    builder.buildPlayer(Player(Player::u1));
    builder.buildPType(pt_GK);
    builder.buildPTypeSet();
    // The type set is on top and the player under it.
    builder.buildCondPlayerIsinTypeSet();
    PTypeSet types;
    types.add(PType(pt_GK));
    EXPECT_EQ(textClangBuilder(CondPlayerIsinTypeSet(types, Player(Player::u1))),
              builder.takeText<Cond>());

    builder.buildUNum(unumClangBuilder(0));
    builder.buildUNumSet();
    builder.buildRegNull();
    // The region is on top and the set under it. The flag and the two numbers go straight into the
    // condition, around the set and before the region.
    builder.buildCondPlayerPos(false, 1, 11);
    UNumSet all;
    all.add(unumClangBuilder(0));
    EXPECT_EQ(textClangBuilder(CondPlayerPos(false, all, 1, 11, std::make_unique<RegNull>())),
              builder.takeText<Cond>());

    builder.buildPlayer(Player(Player::u2));
    builder.buildRegNamed("r");
    // The region on top and the player under it are stored in the reverse order of the
    // constructor's arguments.
    builder.buildCondPlayerInRegion();
    EXPECT_EQ(
        textClangBuilder(CondPlayerInRegion(std::make_unique<RegNamed>("r"), Player(Player::u2))),
        builder.takeText<Cond>());
}

// --- rules ---------------------------------------------------------------

TEST(MsgBuilderRuleTest, ActivationsTakeAnIdentifierOrAList)
{
    MsgBuilder builder;
    builder.buildRuleID("r1");
    // One identifier, a list or the all-rules list can be activated; each activation goes on the
    // stack.
    builder.buildActivateRules(true);
    builder.buildRuleID("r2");
    builder.buildRuleID("r3");
    builder.buildRuleIDList();
    builder.buildActivateRules(false);
    builder.buildActivateAllRules(false);
    builder.buildRuleIDListALL();
    builder.buildActivateRules(true);
    // RuleMsg gathers every activation in push order, including the one from ActivateAllRules.
    builder.buildRuleMsg();
    EXPECT_EQ("(rule (on r1)(off (r2 r3))(off all)(on all))", textClangBuilder(*builder.getMsg()));

    MsgBuilder bad;
    bad.buildCondTrue();
    // A condition on top is neither an identifier nor a list.
    EXPECT_EQ(WRONG_ITEM, errorOf([&] { bad.buildActivateRules(true); }));
}

TEST(MsgBuilderRuleTest, RulesTakeTheirConditionUnderTheirMembers)
{
    ProbeBuilder builder;
    builder.buildCondTrue();
    builder.buildUNum(unumClangBuilder(2));
    builder.buildUNumSet();
    builder.buildActHold();
    builder.buildDirComm(true, true);
    builder.buildUNum(unumClangBuilder(3));
    builder.buildUNumSet();
    builder.buildActHold();
    builder.buildDirComm(true, true);
    // SimpleRule takes every directive down to the condition; both directives print in push order
    // after it.
    builder.buildSimpleRule();
    EXPECT_EQ("((true) (do our {2} (hold)) (do our {3} (hold)))", builder.takeText<Rule>());

    builder.buildCondTrue();
    builder.buildCondFalse();
    builder.buildUNum(unumClangBuilder(2));
    builder.buildUNumSet();
    builder.buildActHold();
    builder.buildDirComm(true, true);
    builder.buildSimpleRule();
    // NestedRule takes the inner simple rule and the condition under it, which becomes the outer
    // condition.
    builder.buildNestedRule();
    EXPECT_EQ("((true) ((false) (do our {2} (hold))))", builder.takeText<Rule>());

    builder.buildRuleID("r1");
    builder.buildRuleID("r2");
    builder.buildRuleIDList();
    // IDRule over a list prints as that list.
    builder.buildIDRule();
    EXPECT_EQ("(r1 r2)", builder.takeText<Rule>());

    // Directives with no condition beneath: they are destroyed with the error.
    builder.buildDirNamed("d");
    // The directive is taken, and then no condition is found under it.
    EXPECT_EQ(NO_ITEM, errorOf([&] { builder.buildSimpleRule(); }));
}

TEST(MsgBuilderRuleTest, RuleDefinitions)
{
    ProbeBuilder builder;
    builder.buildRuleID("r1");
    builder.buildRuleIDList();
    builder.buildIDRule();
    // A model rule definition takes the rule on top and prints with "model".
    builder.buildDefineModelRule("m1");
    EXPECT_EQ("(definerule m1 model r1)", builder.takeText<Def>());

    builder.buildCondTrue();
    builder.buildDirNamed("d");
    builder.buildSimpleRule();
    // A directive rule definition takes a simple rule and prints with "direc" and the rule's text.
    builder.buildDefineDirectiveRule("d1");
    EXPECT_EQ("(definerule d1 direc ((true) \"d\"))", builder.takeText<Def>());
}

}  // namespace
