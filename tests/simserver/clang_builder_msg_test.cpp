// Whole messages assembled from the calls a parser makes for their text:
// each recording, replayed on a new builder, gives the message whose printed
// form the message kinds' own tests check.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simserver/clangdefmsg.h"
#include "simserver/clangmsgbuilder.h"
#include "simserver/clangtactic.h"
#include "simserver/compop.h"

namespace {

using namespace ruda::clang;
using ruda::util::CompOp;

using Call = std::function<void(Builder&)>;
using Recording = std::vector<Call>;

// Writes the message through Msg's stream operator, the same form as its print.
std::string text(const Msg& msg)
{
    std::ostringstream out;
    out << msg;
    return out.str();
}

UNum unum(int n)
{
    return UNum(static_cast<UNum::unum_t>(n));
}

// Takes a by value and appends b, so recordings join in order without changing either argument.
Recording operator+(Recording a, const Recording& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// (do our {n} (hold))
Recording holdForClangBuilderMsg(int n)
{
    // The action goes on top of the set, and DirComm takes both. With both flags true the
    // directive prints as "do our".
    return {[n](Builder& b) { b.buildUNum(unum(n)); }, [](Builder& b) { b.buildUNumSet(); },
            [](Builder& b) { b.buildActHold(); }, [](Builder& b) { b.buildDirComm(true, true); }};
}

// (htype code) defined under name
Recording hetType(const char* name, int code)
{
    // The action is pushed first so that DefineAct can take it as the body of the "definea" entry.
    return {[code](Builder& b) { b.buildActHetType(code); },
            [name](Builder& b) { b.buildDefineAct(name); }};
}

std::unique_ptr<Cond> timeBelow(int t)
{
    return std::make_unique<CondTime>(t, CompOp::less());
}

// The calls for
//   (tactic ((name DoubleAhead) (pnum 2) (Condition (time < 3000)) (stagenum 2)
//            (priority 0.9))
//           ((5 (true) (do (pvar 1) (pass (pvar 2))))) ((clear))
//           (succ (time < 1) fail (time < 2) else (time < 3)))
Recording doubleAhead()
{
    // Head items are pushed in text order and TacticHead gathers them. For the token, the
    // condition goes in first so that it sits under the directive, and the pass action takes the
    // top player (u2) while DirCommP takes the one under it (u1). Each TacticStage gathers the
    // tokens above it. The result takes the three conditions as succ, fail, else in push order.
    return {
        [](Builder& b) { b.buildTacInfoName("DoubleAhead"); },
        [](Builder& b) { b.buildTacInfoPNum(2); },
        [](Builder& b) { b.buildCondTime(3000, CompOp::less()); },
        [](Builder& b) { b.buildTacInfoCond(); },
        [](Builder& b) { b.buildTacInfoStage(2); },
        [](Builder& b) { b.buildTacInfoPriority(0.9); },
        [](Builder& b) { b.buildTacticHead(); },
        [](Builder& b) { b.buildCondTrue(); },
        [](Builder& b) { b.buildPlayer(Player(Player::u1)); },
        [](Builder& b) { b.buildPlayer(Player(Player::u2)); },
        [](Builder& b) { b.buildActPassPlayer(); },
        [](Builder& b) { b.buildDirCommP(true); },
        [](Builder& b) { b.buildTokenRule(5); },
        [](Builder& b) { b.buildTacticStage(); },
        [](Builder& b) { b.buildTokenClear(); },
        [](Builder& b) { b.buildTacticStage(); },
        [](Builder& b) { b.buildCondTime(1, CompOp::less()); },
        [](Builder& b) { b.buildCondTime(2, CompOp::less()); },
        [](Builder& b) { b.buildCondTime(3, CompOp::less()); },
        [](Builder& b) { b.buildTacticResult(); },
        [](Builder& b) { b.buildTacticMsg(); },
    };
}

// The same message put together by hand.
std::string doubleAheadText()
{
    TacticMsg msg;
    // The head items are added in reverse text order because add puts each item in front.
    auto head = std::make_unique<TacticHead>();
    head->add(std::make_unique<TacInfoPriority>(0.9));
    head->add(std::make_unique<TacInfoStage>(2));
    head->add(std::make_unique<TacInfoCond>(timeBelow(3000)));
    head->add(std::make_unique<TacInfoPNum>(2));
    head->add(std::make_unique<TacInfoName>("DoubleAhead"));
    msg.sethead(head);

    auto token = std::make_unique<TokRule>(5);
    token->set(std::make_unique<CondBool>(true));
    // The directive starts with an empty action list and gets its pass action through add.
    auto dir = std::make_unique<DirCommP>(true, Player(Player::u1), std::list<Action*>());
    dir->add(std::make_unique<ActPassPlayer>(Player(Player::u2)));
    token->push_front(std::move(dir));
    // Each stage starts empty and gets its one token through add.
    auto first = std::make_unique<TacticStage>(std::list<Token*>());
    first->add(std::move(token));
    msg.push_back(std::move(first));
    auto second = std::make_unique<TacticStage>(std::list<Token*>());
    second->add(std::make_unique<TokClear>());
    msg.push_back(std::move(second));

    msg.setresult(std::make_unique<TacticResult>(timeBelow(1), timeBelow(2), timeBelow(3)));
    // Only the text is returned, so the recording case compares printed forms, not objects.
    return text(msg);
}

// One recording and the wire text its finished message must print; the name labels failures.
struct MessageCase {
    const char* name;
    Recording calls;
    std::string expected;
};

std::vector<MessageCase> messageCases()
{
    // Condition first, then the directive, then TokenRule(20) over both, giving "(20 (true) (do
    // our {2} (hold)))".
    const Recording rule_token = Recording{[](Builder& b) { b.buildCondTrue(); }} +
                                 holdForClangBuilderMsg(2) +
                                 Recording{[](Builder& b) { b.buildTokenRule(20); }};
    return {
        {"unsupported", {[](Builder& b) { b.buildUnsuppMsg(); }}, "(unsupported_clang)"},
        {"meta",
         {[](Builder& b) { b.buildMetaTokenVer(8); }, [](Builder& b) { b.buildMetaMsg(); }},
         "(meta (ver 8))"},
        {"meta of two versions",
         {[](Builder& b) { b.buildMetaTokenVer(8); }, [](Builder& b) { b.buildMetaTokenVer(8.5); },
          [](Builder& b) { b.buildMetaMsg(); }},
         "(meta (ver 8) (ver 8.5))"},
        {"freeform", {[](Builder& b) { b.buildFreeformMsg("abc"); }}, "(freeform \"abc\")"},
        {"info",
         rule_token + Recording{[](Builder& b) { b.buildTokenClear(); },
                                [](Builder& b) { b.buildInfoMsg(); }},
         "(info (20 (true) (do our {2} (hold))) (clear))"},
        {"advice",
         Recording{[](Builder& b) { b.buildTokenClear(); }} + rule_token +
             Recording{[](Builder& b) { b.buildAdviceMsg(); }},
         "(advice (clear) (20 (true) (do our {2} (hold))))"},
        {"define",
         {[](Builder& b) { b.buildCondFalse(); }, [](Builder& b) { b.buildDefineCond("c"); },
          [](Builder& b) { b.buildActShoot(); }, [](Builder& b) { b.buildDefineAct("a"); },
          [](Builder& b) { b.buildDefineMsg(); }},
         "(define (definec \"c\" (false)) (definea \"a\" (shoot)))"},
        {"define of player types",
         hetType("O", 93) + hetType("O", 114) + hetType("I", 12) +
             Recording{[](Builder& b) { b.buildDefineMsg(); }},
         "(define (definea \"O\" (htype 93)) (definea \"O\" (htype 114))"
         " (definea \"I\" (htype 12)))"},
        {"define of a directive, a region and a rule",
         holdForClangBuilderMsg(3) +
             Recording{[](Builder& b) { b.buildDefineDir("d"); },
                       [](Builder& b) { b.buildRegNamed("r0"); },
                       [](Builder& b) { b.buildDefineReg("r"); },
                       [](Builder& b) { b.buildCondTime(100, CompOp::less()); }} +
             holdForClangBuilderMsg(2) +
             Recording{[](Builder& b) { b.buildSimpleRule(); },
                       [](Builder& b) { b.buildDefineDirectiveRule("d1"); },
                       [](Builder& b) { b.buildDefineMsg(); }},
         "(define (defined \"d\" (do our {3} (hold))) (definer \"r\" \"r0\")"
         " (definerule d1 direc ((time < 100) (do our {2} (hold)))))"},
        {"delete all",
         {[](Builder& b) { b.buildRuleIDListALL(); }, [](Builder& b) { b.buildDelMsg(); }},
         "(delete all)"},
        {"delete one",
         {[](Builder& b) { b.buildRuleID("r1"); }, [](Builder& b) { b.buildDelMsg(); }},
         "(delete r1)"},
        {"delete a list",
         {[](Builder& b) { b.buildRuleID("r1"); }, [](Builder& b) { b.buildRuleID("r2"); },
          [](Builder& b) { b.buildRuleIDList(); }, [](Builder& b) { b.buildDelMsg(); }},
         "(delete (r1 r2))"},
        {"rule",
         {[](Builder& b) { b.buildRuleID("r1"); }, [](Builder& b) { b.buildActivateRules(true); },
          [](Builder& b) { b.buildActivateAllRules(false); }, [](Builder& b) { b.buildRuleMsg(); }},
         "(rule (on r1)(off all))"},
        {"tactic", doubleAhead(), doubleAheadText()},
    };
}

TEST(MsgBuilderMessageTest, RecordingsRebuildTheirMessages)
{
    for (const MessageCase& c : messageCases()) {
        // A new builder for each case keeps leftovers from one case out of the next.
        MsgBuilder builder;
        for (const Call& call : c.calls) {
            call(builder);
        }
        // ASSERT stops the whole test at the first case that gives no message, and the streamed
        // name says which one.
        ASSERT_NE(nullptr, builder.getMsg()) << c.name;
        EXPECT_EQ(c.expected, text(*builder.getMsg())) << c.name;
    }
}

TEST(MsgBuilderMessageTest, MessagesNeedTheirMembers)
{
    struct Case {
        const char* name;
        Recording calls;
        const char* error;
    } cases[] = {
        {"meta without tokens", {[](Builder& b) { b.buildMetaMsg(); }}, "No item on stack."},
        {"define over a condition",
         {[](Builder& b) { b.buildCondTrue(); }, [](Builder& b) { b.buildDefineMsg(); }},
         "Wrong item on stack."},
        {"info over a definition",
         {[](Builder& b) { b.buildRegNull(); }, [](Builder& b) { b.buildDefineReg("r"); },
          [](Builder& b) { b.buildInfoMsg(); }},
         "Wrong item on stack."},
        {"delete without identifiers", {[](Builder& b) { b.buildDelMsg(); }}, "No item on stack."},
        {"tactic result over two conditions and a stage",
         {[](Builder& b) { b.buildTokenClear(); }, [](Builder& b) { b.buildTacticStage(); },
          [](Builder& b) { b.buildCondTrue(); }, [](Builder& b) { b.buildCondFalse(); },
          [](Builder& b) { b.buildTacticResult(); }},
         "Wrong item on stack."},
        {"tactic without a head",
         {[](Builder& b) { b.buildTokenClear(); }, [](Builder& b) { b.buildTacticStage(); },
          [](Builder& b) { b.buildCondTrue(); }, [](Builder& b) { b.buildCondFalse(); },
          [](Builder& b) { b.buildCondTrue(); }, [](Builder& b) { b.buildTacticResult(); },
          [](Builder& b) { b.buildTacticMsg(); }},
         "No item on stack."},
        {"tactic without stages",
         {[](Builder& b) { b.buildTacInfoName("t"); }, [](Builder& b) { b.buildTacticHead(); },
          [](Builder& b) { b.buildCondTrue(); }, [](Builder& b) { b.buildCondFalse(); },
          [](Builder& b) { b.buildCondTrue(); }, [](Builder& b) { b.buildTacticResult(); },
          [](Builder& b) { b.buildTacticMsg(); }},
         "Wrong item on stack."},
        {"freeform over a leftover",
         {[](Builder& b) { b.buildTokenClear(); }, [](Builder& b) { b.buildFreeformMsg("x"); }},
         "Stack is not empty when it should be."},
    };
    for (const Case& c : cases) {
        MsgBuilder builder;
        std::string error;
        // A case may throw partway through its recording; the remaining calls are skipped.
        try {
            for (const Call& call : c.calls) {
                call(builder);
            }
        } catch (const BuilderErr& err) {
            error = err.what();
        }
        // Only the tail after ": " is compared, because the front of the text holds the source
        // name and line. A case that throws nothing leaves error empty, and ASSERT_GE then fails.
        const std::string tail = std::string(": ") + c.error;
        ASSERT_GE(error.size(), tail.size()) << c.name;
        EXPECT_EQ(tail, error.substr(error.size() - tail.size())) << c.name;
    }
}

// The player reads its coach's player types back from the define message.
TEST(MsgBuilderMessageTest, DefineMessageHoldsItsDefinitionsInTextOrder)
{
    MsgBuilder builder;
    for (const Call& call : hetType("O", 93) + hetType("I", 12)) {
        call(builder);
    }
    builder.buildDefineMsg();
    // The visitor both checks that the message is a DefineMsg and gives access to it as one, so
    // its definitions can be listed.
    Msg::ConstTypeExtractor kind;
    builder.getMsg()->accept(kind);
    ASSERT_TRUE(kind.isTypeOf<const DefineMsg*>());
    std::vector<std::string> names;
    for (const Def* def : kind.get<const DefineMsg*>()->getTokens()) {
        names.push_back(def->getName());
    }
    // Definitions come back in push order, which is the order of the text.
    EXPECT_EQ((std::vector<std::string>{"O", "I"}), names);
}

}  // namespace
