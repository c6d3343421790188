// Numbers, conditions, actions and tactic heads evaluated against world
// states from the scenario builder.
#include "clang/context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "clangtext.h"
#include "support/fakeserver.h"
#include "support/formationfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using rcc::clang::clientaction;
using rcc::clang::clientcnum;
using rcc::clang::clientcontext;
using rcc::clang::clientplayer;
using rcc::clang::clienttacticinfo;
using testsupport::PlayerState;
using testsupport::Scenario;

// Every evaluator is constant-initialised.
static_assert(std::is_trivially_destructible<rcc::clang::ClientConText>::value, "");
// Each constexpr object compiles only if its type can be constant-initialised, which the static
// head read below relies on.
constexpr rcc::clang::ClientPlayer kPlayerProbe;
constexpr rcc::clang::ClientCNum kCNumProbe;
constexpr rcc::clang::ClientPointf kPointfProbe;
constexpr rcc::clang::ClientPoint kPointProbe;
constexpr rcc::clang::ClientRegion kRegionProbe;
constexpr rcc::clang::ClientConText kContextProbe;
constexpr rcc::clang::ClientTacticInfo kTacticInfoProbe;
constexpr rcc::clang::ClientAction kActionProbe;

// Gives every head item a value, so each field of HeadRead must change from its default.
const char* const kTacticText =
    "(tactic ((name \"Two ahead\") (pnum 2) (condition (and (true) (not (false)))) "
    "(stagenum 3) (priority 0.75)) ((clear)) (succ (true) fail (false) else (false)))";

// The head as the tactic manager reads it while the program's statics are
// constructed: this file's statics are initialised before those of the
// library that holds the evaluators.
struct HeadRead {
    // The -1 and false defaults show an item that was never read.
    std::string name;
    int pnum = -1;
    int stages = -1;
    double priority = -1.0;
    bool has_condition = false;
    bool condition = false;
    bool parsed = false;
};

HeadRead ReadHead(const ruda::clang::TacticMsg& msg)
{
    HeadRead read;
    // parsed marks that the message parsed; ReadHeadText returns a default HeadRead otherwise.
    read.parsed = true;
    const ruda::clang::TacticHead head = msg.gethead();
    for (const ruda::clang::TacticInfo* info : head.getinfos()) {
        ruda::clang::TacticInfo::ConstTypeExtractor t;
        info->accept(t);
        if (t.isTypeOf<const ruda::clang::TacInfoName*>())
            read.name = clienttacticinfo.getValue(*t.get<const ruda::clang::TacInfoName*>());
        if (t.isTypeOf<const ruda::clang::TacInfoPNum*>())
            read.pnum = clienttacticinfo.getValue(*t.get<const ruda::clang::TacInfoPNum*>());
        if (t.isTypeOf<const ruda::clang::TacInfoStage*>())
            read.stages = clienttacticinfo.getValue(*t.get<const ruda::clang::TacInfoStage*>());
        if (t.isTypeOf<const ruda::clang::TacInfoPriority*>())
            read.priority =
                clienttacticinfo.getValue(*t.get<const ruda::clang::TacInfoPriority*>());
        if (t.isTypeOf<const ruda::clang::TacInfoCond*>()) {
            const ruda::clang::Cond* c =
                clienttacticinfo.getValue(*t.get<const ruda::clang::TacInfoCond*>());
            // Presence and value are kept apart, so a null condition is told from one that
            // evaluates false.
            read.has_condition = c != nullptr;
            // A call through the virtual table of an instance that no
            // constructor has touched yet.
            read.condition = c && clientcontext.lookup(*c);
        }
    }
    return read;
}

HeadRead ReadHeadText()
{
    const auto msg = clangtext::Tactic(kTacticText);
    return msg ? ReadHead(*msg) : HeadRead();
}

// Evaluated during static initialisation; the first test checks what it got.
const HeadRead kStaticHead = ReadHeadText();

bool Holds(const std::string& text)
{
    const auto c = clangtext::Cond(text);
    // A parse failure fails the test, and the function still returns false.
    EXPECT_TRUE(c) << text;
    return c && clientcontext.lookup(*c);
}

double Number(const std::string& text)
{
    const auto n = clangtext::CNum(text);
    EXPECT_TRUE(n) << text;
    // -1000 is returned only after a failed expectation.
    return n ? clientcnum.getValue(*n) : -1000.0;
}

PlayerState Invalid(const TVector<float>& p)
{
    PlayerState s(p);
    // Zero confidence makes pos_valid false, as the assertion below checks.
    s.pos_conf = 0.0f;
    return s;
}

// ---- tactic head -----------------------------------------------------------

TEST(ContextTacticInfo, HeadItemsReadBeforeAnyConstructorRan)
{
    ASSERT_TRUE(kStaticHead.parsed);
    // The name keeps its quotes.
    EXPECT_EQ(kStaticHead.name, "\"Two ahead\"");
    EXPECT_EQ(kStaticHead.pnum, 2);
    EXPECT_EQ(kStaticHead.stages, 3);
    EXPECT_DOUBLE_EQ(kStaticHead.priority, 0.75);
    EXPECT_TRUE(kStaticHead.has_condition);
    EXPECT_TRUE(kStaticHead.condition);
}

// ---- numbers ---------------------------------------------------------------

TEST(ContextNumbers, ArithmeticStaminaAndGoals)
{
    Scenario sc;
    // Scores set after the Scenario, so (goal opp) reads 3 and (goal our) reads 2.
    wm::situation.OurScore = 2;
    wm::situation.TheirScore = 3;
    struct Case {
        const char* text;
        double want;
    };
    // Opponent 7 and player variable 1 both read 4000 stamina in this scenario.
    const Case cases[] = {
        {"2.5", 2.5},        {"((2 + 3) * 4)", 20.0},      {"(7 - 2)", 5.0},
        {"(7 / 2)", 3.5},    {"(sta (pl opp 7))", 4000.0}, {"(sta (pvar 1))", 4000.0},
        {"(goal opp)", 3.0}, {"(goal our)", 2.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Number(c.text), c.want) << c.text;
    // Division by zero yields infinity, not a failure.
    EXPECT_TRUE(std::isinf(Number("(1 / 0)")));
    EXPECT_TRUE(Holds("((((2 + 3) * 4) == 20))"));
    EXPECT_FALSE(Holds("((((2 + 3) * 4) < 20))"));
    EXPECT_TRUE(Holds("(((goal opp) > (goal our)))"));
}

// ---- players in regions ----------------------------------------------------

const char* const kBox = "(rec (pt 20 20) (pt 30 30))";

TEST(ContextCounting, WholeSideCountsValidPlayersNamedOnesAlways)
{
    Scenario sc(100, 'l', 2);
    sc.Player(5, Invalid({25, 25}));
    ASSERT_FALSE(wm::MyTeam[4].pos_valid());
    const std::string box = kBox;
    // {0}, the whole side, skips the invalid player 5, so a count of 0..0 holds; naming 5 counts
    // it anyway.
    EXPECT_TRUE(Holds("(ppos our {0} 0 0 " + box + ")"));
    EXPECT_TRUE(Holds("(ppos our {5} 1 1 " + box + ")"));
    EXPECT_DOUBLE_EQ(Number("(our {0} in " + box + ")"), 0.0);
    EXPECT_DOUBLE_EQ(Number("(our {5} in " + box + ")"), 1.0);

    sc.Player(6, {{22, 28}});
    // Player 6 is valid inside the box, so the whole side now counts 1.
    EXPECT_TRUE(Holds("(ppos our {0} 1 1 " + box + ")"));
    EXPECT_FALSE(Holds("(ppos our {0} 2 5 " + box + ")"));
    // Named twice, counted twice.
    EXPECT_DOUBLE_EQ(Number("(our {5 6 6} in " + box + ")"), 3.0);
}

TEST(ContextCounting, SetsAreWalkedInStoredOrder)
{
    Scenario sc(100, 'l', 2);
    sc.Player(3, {{25, 25}});
    const std::string box = kBox;
    // The set is stored in the reverse of its text: {0 3} is walked as 3,
    // then the whole side, {3 0} as the whole side alone.
    const auto c = clangtext::Cond("(ppos our {0 3} 0 11 " + box + ")");
    ASSERT_TRUE(c);
    ruda::clang::Cond::ConstTypeExtractor t;
    c->accept(t);
    const ruda::clang::UNumSet set = t.get<const ruda::clang::CondPlayerPos*>()->getPlayerSet();
    // The first stored entry is 3, the last one written.
    ASSERT_EQ(set.begin()->getUNum(), 3);

    // {0 3} counts 3 (1), then the whole side (1 more), giving 2.
    EXPECT_DOUBLE_EQ(Number("(our {0 3} in " + box + ")"), 2.0);
    EXPECT_DOUBLE_EQ(Number("(our {3 0} in " + box + ")"), 1.0);
    EXPECT_TRUE(Holds("(ppos our {0 3} 2 2 " + box + ")"));
    EXPECT_TRUE(Holds("(ppos our {3 0} 1 1 " + box + ")"));
}

TEST(ContextCounting, OpponentsNumberOneIsTheirGoalie)
{
    Scenario sc;
    const std::string box = "(rec (pt 40 -5) (pt 52 5))";
    // Ids above 11 are opponents, 11 plus their number: 12 is opponent 1 and 15 is opponent 4.
    sc.Player(12, {{45, 0}});
    sc.Player(15, {{50, 0}});
    // Not yet known: nobody, who stands at the origin.
    EXPECT_FALSE(Holds("(ppos opp {1} 1 1 " + box + ")"));
    EXPECT_TRUE(Holds("(ppos opp {1} 1 1 (rec (pt -1 -1) (pt 1 1)))"));
    // With their_goalie 4, opponent 1 is read as id 15, standing at (50, 0) inside the box.
    wm::FieldInfo.their_goalie = 4;
    EXPECT_TRUE(Holds("(ppos opp {1} 1 1 " + box + ")"));
    sc.Player(15, {{0, 30}});
    // Opponent 4 moved out; {0} still counts id 12 at (45, 0), so 0 for {1} and 1 for {0}.
    EXPECT_FALSE(Holds("(ppos opp {1} 1 1 " + box + ")"));
    EXPECT_DOUBLE_EQ(Number("(opp {1} in " + box + ")"), 0.0);
    EXPECT_DOUBLE_EQ(Number("(opp {0} in " + box + ")"), 1.0);
}

TEST(ContextCounting, AVariableEntryCountsNobody)
{
    Scenario sc;
    const std::string box = kBox;
    // Read as written it would count opponent 1 (id 12) for our side.
    sc.Player(12, {{25, 25}});
    sc.Player(1, {{25, 25}});
    // Bob is a variable, so no one is counted and 0..0 holds.
    EXPECT_TRUE(Holds("(ppos our {Bob} 0 0 " + box + ")"));
    EXPECT_DOUBLE_EQ(Number("(our {Bob} in " + box + ")"), 0.0);
    EXPECT_DOUBLE_EQ(Number("(opp {\"Bob\"} in " + box + ")"), 0.0);
    // A hand-built empty set counts nobody.
    const ruda::clang::CondPlayerPos empty(true, ruda::clang::UNumSet(), 1, 11,
                                           clangtext::Region(kBox));
    // An empty set never holds, even for a lower bound of 1.
    EXPECT_FALSE(clientcontext.lookup(empty));
}

// ---- ball owner -------------------------------------------------------------

TEST(ContextBallOwner, WholeSideVariableAndNumbers)
{
    struct Case {
        const char* text;
        bool holds;
    };
    struct State {
        const char* what;
        bool kickable;
        int mine;
        int theirs;
        int controller;
        std::vector<Case> cases;
    };
    const State states[] = {
        {"only the ball kickable for me",
         true,
         0,
         0,
         -1,
         {{"(bowner our {0})", true},
          {"(bowner our {Bob})", false},
          {"(bowner opp {0})", false},
          {"(bowner opp {Bob})", true}}},
        {"nobody has the ball",
         false,
         0,
         0,
         -1,
         {{"(bowner our {0})", false}, {"(bowner our {Bob})", true}, {"(bowner opp {0})", false}}},
        {"opponent 5 controls",
         false,
         0,
         1,
         16,
         {{"(bowner opp {0})", true},
          {"(bowner opp {Bob})", false},
          {"(bowner opp {5})", true},
          {"(bowner opp {4 5})", true},
          {"(bowner opp {4})", false},
          {"(bowner our {5})", false},
          // The first entry 0 or variable decides: {5 Bob} is walked Bob
          // first.
          {"(bowner opp {5 Bob})", false},
          {"(bowner opp {Bob 5})", true}}},
        {"team-mate 5 controls",
         false,
         1,
         0,
         5,
         {{"(bowner our {0})", true}, {"(bowner our {5})", true}, {"(bowner opp {5})", false}}},
    };
    for (const State& state : states) {
        Scenario sc;
        // Each state is written after a fresh Scenario, so nothing carries over from the one
        // before.
        wm::ball.kickable_flag = state.kickable;
        wm::situation.NumMyControllers = state.mine;
        wm::situation.NumTheirControllers = state.theirs;
        // Controller 16 is opponent 5 by the id offset; 5 is team-mate 5.
        wm::situation.BallController = state.controller;
        for (const Case& c : state.cases)
            EXPECT_EQ(Holds(c.text), c.holds) << state.what << ": " << c.text;
        // A set without entries.
        const ruda::clang::CondBallOwner empty(true, ruda::clang::UNumSet());
        EXPECT_FALSE(clientcontext.lookup(empty)) << state.what;
    }
}

TEST(ContextBallOwner, PlayerWithinItsKickableArea)
{
    Scenario sc(100, 'l', 3);
    sc.Player(5, {{10, 10}});
    const float reach = wm::MyTeam[4].kickable_area;
    ASSERT_GT(reach, 0.5f);
    // The ball sits 0.01 inside player 5's kickable area, and later 0.01 outside.
    sc.Ball({{10.0f + reach - 0.01f, 10}});
    EXPECT_TRUE(Holds("(bowner (pl our 5))"));
    // Binds variable 2 to player 5.
    clientplayer.SetVar(2, 5);
    EXPECT_TRUE(Holds("(bowner (pvar 2))"));
    sc.Ball({{10.0f + reach + 0.01f, 10}});
    EXPECT_FALSE(Holds("(bowner (pl our 5))"));
}

// ---- the other condition kinds --------------------------------------------------

TEST(ContextConditions, AlwaysFalseKinds)
{
    Scenario sc;
    for (const char* text : {"(playm play_on)", "(time > 0)", "(time < 100000)", "(opp_goals == 0)",
                             "(our_goals == 0)", "(goal_diff == 0)", "(unum Bob {0})", "\"named\""})
        EXPECT_FALSE(Holds(text)) << text;
    // Negating an always-false condition holds.
    EXPECT_TRUE(Holds("(not (playm play_on))"));
}

TEST(ContextConditions, OffsideIsBeyondTheLine)
{
    Scenario sc;
    sc.Ball({{0, 0}});
    sc.Player(14, {{40, 5}});
    // The offside line is opponent 14's x; only points strictly beyond it are offside.
    ASSERT_FLOAT_EQ(wm::FieldInfo.GetOffsideLine(), 40.0f);
    EXPECT_FALSE(Holds("(offside (pt 40 0))"));
    EXPECT_TRUE(Holds("(offside (pt 40.1 0))"));
    sc.NextCycle();
    sc.Player(14, {{39.9f, 5}});
    ASSERT_FLOAT_EQ(wm::FieldInfo.GetOffsideLine(), 39.9f);
    EXPECT_TRUE(Holds("(offside (pt 40 0))"));
}

TEST(ContextConditions, BallAndPlayerInRegion)
{
    Scenario sc(100, 'l', 3);
    sc.Ball({{25, 25}});
    // Id 18 is opponent 7.
    sc.Player(18, {{21, 29}});
    EXPECT_TRUE(Holds(std::string("(bpos ") + kBox + ")"));
    EXPECT_TRUE(Holds(std::string("(in (pl opp 7) ") + kBox + ")"));
    EXPECT_FALSE(Holds(std::string("(in (pl opp 6) ") + kBox + ")"));
    // A null region contains nothing.
    EXPECT_FALSE(Holds("(bpos (null))"));
}

TEST(ContextConditions, RoleTypeOfThePlayersFormationSlot)
{
    Scenario sc(100, 'l', 3);
    testsupport::TempDir dir;
    // Role types T0 to T4 take the library indices 0 to 4; slot 5 (uniform
    // number 5) has T3, the index of the coach language's DL.
    std::vector<testsupport::RoleTypeRecord> types;
    for (int k = 0; k < 5; ++k)
        types.push_back({"T" + std::to_string(k), {0.0f, 0.0f}});
    wm::playertypelib.SetPlayerTypes(
        dir.write("roletypes", testsupport::RoleTypeFile(types)).c_str());
    testsupport::FormationFile file;
    for (auto& slot : file.slots)
        slot.type = "T1";
    file.slots[3].type = "T3";
    wm::formationset.SetFormation(dir.write("formation", file.Text()).c_str());
    ASSERT_NE(wm::formationset.GetPlayerType(5), nullptr);
    // The formation file gives uniform 5 the type with index 3.
    ASSERT_EQ(wm::formationset.GetPlayerType(5)->index, 3);

    EXPECT_TRUE(Holds("(isin (pl our 5) {DL})"));
    EXPECT_FALSE(Holds("(isin (pl our 5) {SC})"));
    // Walked in stored order: {GK DL} is DL first, {DL GK} ends at GK.
    EXPECT_TRUE(Holds("(isin (pl our 5) {GK DL})"));
    EXPECT_FALSE(Holds("(isin (pl our 5) {DL GK})"));
    EXPECT_TRUE(Holds("(isin (pl our 4) {SC SW})"));
    clientplayer.SetVar(1, 5);
    EXPECT_TRUE(Holds("(isin (pvar 1) {DL})"));
    // No role type: opponents and nobody.
    EXPECT_FALSE(Holds("(isin (pl opp 5) {DL})"));
    // Variable 2 is unbound here, so there is no player and no type.
    EXPECT_FALSE(Holds("(isin (pvar 2) {DL})"));
}

TEST(ContextConditions, ConjunctionsDisjunctionsAndMissingChildren)
{
    Scenario sc;
    EXPECT_TRUE(Holds("(and (true) (not (false)))"));
    EXPECT_FALSE(Holds("(and (true) (false))"));
    EXPECT_TRUE(Holds("(or (false) (true))"));
    EXPECT_FALSE(Holds("(or (false) (false))"));

    using namespace ruda::clang;
    const CondAnd no_and;
    const CondOr no_or;
    // With no children, and holds while or does not.
    EXPECT_TRUE(clientcontext.lookup(no_and));
    EXPECT_FALSE(clientcontext.lookup(no_or));

    CondAnd and_gap;
    and_gap.push_back(std::make_unique<CondBool>(true));
    and_gap.push_back(nullptr);
    // A null child makes the result false, whatever the other children give.
    EXPECT_FALSE(clientcontext.lookup(and_gap));
    CondOr or_gap;
    or_gap.push_back(nullptr);
    or_gap.push_back(std::make_unique<CondBool>(true));
    EXPECT_FALSE(clientcontext.lookup(or_gap));
    const CondNot not_gap(nullptr);
    EXPECT_FALSE(clientcontext.lookup(not_gap));
    const CondOffside offside_gap(nullptr);
    EXPECT_FALSE(clientcontext.lookup(offside_gap));
    const CondCNum cnum_gap(std::make_unique<CNumSimple>(1), ruda::util::CompOp::equal(), nullptr);
    EXPECT_FALSE(clientcontext.lookup(cnum_gap));
    const CNumArith arith_gap(nullptr, ruda::util::ArithOp::plus(),
                              std::make_unique<CNumSimple>(1));
    // A missing side makes the arithmetic value 0.
    EXPECT_DOUBLE_EQ(clientcnum.getValue(arith_gap), 0.0);
    const CondBallPos bpos_gap(nullptr);
    EXPECT_FALSE(clientcontext.lookup(bpos_gap));
}

// ---- actions -----------------------------------------------------------------

std::unique_ptr<tTacticAction> Act(const std::unique_ptr<ruda::clang::Action>& a)
{
    EXPECT_TRUE(a);
    // Null when the text did not parse.
    return a ? clientaction.doAction(*a) : nullptr;
}

const ruda::clang::Region* RegionOf(const ruda::clang::Action& a)
{
    ruda::clang::Action::ConstTypeExtractor t;
    a.accept(t);
    if (t.isTypeOf<const ruda::clang::ActPos*>())
        return t.get<const ruda::clang::ActPos*>()->getRegion();
    if (t.isTypeOf<const ruda::clang::ActDribble*>())
        return t.get<const ruda::clang::ActDribble*>()->getRegion();
    if (t.isTypeOf<const ruda::clang::ActPassReg*>())
        return t.get<const ruda::clang::ActPassReg*>()->getRegion();
    return nullptr;
}

TEST(ContextActions, RegionActionsCarryTheirRegionAndPoint)
{
    Scenario sc;
    const auto pos = clangtext::Action("(pos (rec (pt 35 -13) (pt 45 -7)))");
    const auto a = Act(pos);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, TA_Position);
    // The target point is the rectangle's centre, (40, -10).
    EXPECT_FLOAT_EQ(a->target_point.x, 40.0f);
    EXPECT_FLOAT_EQ(a->target_point.y, -10.0f);
    // The action points into the parsed node, so pos must outlive a.
    EXPECT_EQ(a->target_region, RegionOf(*pos));
    EXPECT_EQ(a->target_player, 0);

    const auto dribble = clangtext::Action("(dribble (tri (pt 0 0) (pt 6 0) (pt 0 3)))");
    const auto d = Act(dribble);
    EXPECT_EQ(d->kind, TA_Dribble);
    // The triangle's centroid: ((0 + 6 + 0) / 3, (0 + 0 + 3) / 3) = (2, 1).
    EXPECT_FLOAT_EQ(d->target_point.x, 2.0f);
    EXPECT_FLOAT_EQ(d->target_point.y, 1.0f);
    EXPECT_EQ(d->target_region, RegionOf(*dribble));

    // Ball handling tests pass points against the region itself.
    const auto pass = clangtext::Action("(pass (rec (pt 10 -5) (pt 20 5)))");
    const auto p = Act(pass);
    EXPECT_EQ(p->kind, TA_PassRegion);
    EXPECT_EQ(p->target_region, RegionOf(*pass));
    EXPECT_FLOAT_EQ(p->target_point.x, 0.0f);
    EXPECT_FLOAT_EQ(p->target_point.y, 0.0f);
    ASSERT_NE(p->target_region, nullptr);
    // (15, 0) lies inside the rectangle spanning x 10..20 and y -5..5.
    EXPECT_TRUE(rcc::clang::clientregion.isPointIn(*p->target_region, TVector<float>(15, 0)));

    // A region action without its region asks nothing.
    const ruda::clang::ActPos no_region(nullptr);
    const auto none = clientaction.doAction(no_region);
    EXPECT_EQ(none->kind, TA_None);
    EXPECT_EQ(none->target_region, nullptr);
}

TEST(ContextActions, KindsWithoutTargets)
{
    Scenario sc;
    struct Case {
        const char* text;
        int kind;
    };
    // Only shoot, hold and tackle get kinds; the others map to TA_None.
    const Case cases[] = {
        {"(shoot)", TA_Shoot},       {"(hold)", TA_Hold},       {"(tackle {0})", TA_Tackle},
        {"(tackle {5})", TA_Tackle}, {"(pass {2 3})", TA_None}, {"(home (pt 0 0))", TA_None},
        {"(intercept)", TA_None},    {"(wait 3)", TA_None},     {"(clear (pt 0 0))", TA_None},
        {"(bto {1})", TA_None},      {"\"named\"", TA_None},    {"(seq (shoot))", TA_None},
        {"(htype 2)", TA_None},
    };
    for (const Case& c : cases) {
        const auto a = Act(clangtext::Action(c.text));
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->kind, c.kind) << c.text;
        EXPECT_EQ(a->target_player, 0) << c.text;
        EXPECT_EQ(a->target_region, nullptr) << c.text;
        EXPECT_FLOAT_EQ(a->target_point.x, 0.0f) << c.text;
        EXPECT_FLOAT_EQ(a->target_point.y, 0.0f) << c.text;
    }
}

TEST(ContextActions, PassToAPlayerGivesItsId)
{
    Scenario sc(100, 'l', 3);
    clientplayer.SetVar(2, 9);
    EXPECT_EQ(Act(clangtext::Action("(pass (pvar 2))"))->target_player, 9);
    EXPECT_EQ(Act(clangtext::Action("(pass (pl our 7))"))->kind, TA_PassPlayer);
    EXPECT_EQ(Act(clangtext::Action("(pass (pl our 7))"))->target_player, 7);
    // Opponent 4 has id 11 + 4 = 15.
    EXPECT_EQ(Act(clangtext::Action("(pass (pl opp 4))"))->target_player, 15);
    // Nobody is no player.
    const auto nobody = Act(clangtext::Action("(pass (pvar 3))"));
    EXPECT_EQ(nobody->kind, TA_PassPlayer);
    // An unbound variable keeps the kind but gives player 0.
    EXPECT_EQ(nobody->target_player, 0);
}

TEST(ContextActions, MarkTakesTheOpponentNearestTheBall)
{
    Scenario sc;
    sc.Ball({{0, 0}});
    // The neighbour lists are rebuilt after the world changes, before each mark lookup.
    wm::FieldInfo.SetArounds();
    const auto mark = clangtext::Action("(mark {0})");
    auto a = Act(mark);
    EXPECT_EQ(a->kind, TA_Mark);
    EXPECT_EQ(a->target_player, 0);

    sc.Player(14, {{10, 0}});
    sc.Player(17, {{5, 3}});
    wm::FieldInfo.SetArounds();
    // Id 17 at (5, 3) is about 5.8 from the ball, nearer than id 14 at 10.
    EXPECT_EQ(Act(mark)->target_player, 17);
    // One seen without a number, nearer still.
    const int unknown = sc.Unknown(wm::UnknownTheirPlayerList, PlayerState(TVector<float>(1, 1)));
    ASSERT_NE(unknown, 0);
    wm::FieldInfo.SetArounds();
    // The unnumbered player at (1, 1) is nearer than both numbered ones.
    EXPECT_EQ(Act(mark)->target_player, unknown);
    // The set is not used.
    EXPECT_EQ(Act(clangtext::Action("(mark {4})"))->target_player, unknown);
}

}  // namespace
