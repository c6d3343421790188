/*
 * Checks the tactic message and its parts: the head with its info items, the stages of tokens, the
 * succ/fail/else result, and the TacticMsg that holds all three. Each test compares wire text from
 * print, readable text from printPretty, or both, with expected strings. It also checks
 * visitor-based kind detection and deep copies. Shared helpers build one head and one rule token
 * whose printed forms appear in several expectations.
 */
#include "simserver/clangtactic.h"

#include <gtest/gtest.h>

#include "clang2_support.h"
#include "simserver/clangaction.h"
#include "simserver/clangdir.h"
#include "simserver/clangtoken.h"
#include "simserver/cond.h"

using namespace ruda::clang;
using clang2test::pretty;
using clang2test::pvar;
using clang2test::text;
using ruda::util::CompOp;

namespace {

std::unique_ptr<Cond> cond(int time)
{
    // Prints as "(time < N)", which most expected strings below rely on.
    return std::make_unique<CondTime>(time, CompOp::less());
}

std::unique_ptr<TacticHead> doubleAheadHead()
{
    // The head prints name, pnum, Condition, stagenum, priority, the reverse of these add calls.
    // The kind check later expects the condition in third place.
    auto head = std::make_unique<TacticHead>();
    // Added last first, as the builder does.
    head->add(std::make_unique<TacInfoPriority>(0.9));
    head->add(std::make_unique<TacInfoStage>(1));
    head->add(std::make_unique<TacInfoCond>(cond(3000)));
    head->add(std::make_unique<TacInfoPNum>(2));
    head->add(std::make_unique<TacInfoName>("DoubleAhead"));
    return head;
}

Token* passToken(int ttl, int var)
{
    // Prints as "(ttl (true) (do (pvar 1) (pass (pvar var))))".
    auto token = std::make_unique<TokRule>(ttl);
    token->set(std::make_unique<CondBool>(true));
    // The action list holds a raw pointer that goes into the DirCommP constructor.
    std::list<Action*> acts{new ActPassPlayer(pvar(var))};
    token->push_front(std::make_unique<DirCommP>(true, pvar(1), acts));
    // Released so the token can go into the raw-pointer lists that TacticStage's constructor
    // takes; where it stands alone, the caller wraps it in a unique_ptr at once.
    return token.release();
}

TEST(Tactic, HeadAndResultTexts)
{
    const auto head = doubleAheadHead();
    // The spacing is part of the format: "( " opens the list, name and pnum items end with " )",
    // and stagenum has no trailing space.
    EXPECT_EQ(text(*head), "( (name DoubleAhead ) (pnum 2 ) (Condition (time < 3000)) (stagenum 1) "
                           "(priority 0.9))");

    TacticResult result(cond(1), cond(2), cond(3));
    EXPECT_EQ(text(result), "(succ (time < 1) fail (time < 2) else (time < 3))");
    // A default result holds no conditions, and each missing one prints as "(null)".
    EXPECT_EQ(text(TacticResult()), "(succ (null) fail (null) else (null))");

    std::ostringstream out;
    // The stream operators write the same text as print, with nothing between the head and the
    // result.
    out << *head << TacticResult();
    EXPECT_EQ(out.str(), text(*head) + "(succ (null) fail (null) else (null))");
}

TEST(Tactic, HeadItemReadableFormsAndKinds)
{
    // The readable form is the header, a label and the value, ending in a newline.
    EXPECT_EQ(pretty(TacInfoName("X"), "H"), "HTactic Name: X\n");
    EXPECT_EQ(pretty(TacInfoPNum(2), "H"), "HTactic Player Number: 2\n");
    EXPECT_EQ(pretty(TacInfoStage(3), "H"), "HTactic Stage Number: 3\n");
    EXPECT_EQ(pretty(TacInfoPriority(0.5), "H"), "HTactic Priority: 0.5\n");
    EXPECT_EQ(pretty(TacInfoCond(cond(5)), "H"), "HTactic Condition: (time < 5)\n");
    // A condition item built from nullptr still prints, with "(null)" in place of the condition.
    EXPECT_EQ(text(TacInfoCond(nullptr)), "(Condition (null))");

    const auto head = doubleAheadHead();
    std::vector<bool> is_cond;
    for (const TacticInfo* info : head->getinfos()) {
        // After accept, the extractor answers isTypeOf only for the item's concrete type, and get
        // returns it as that type.
        TacticInfo::ConstTypeExtractor kind;
        info->accept(kind);
        is_cond.push_back(kind.isTypeOf<const TacInfoCond*>());
        if (kind.isTypeOf<const TacInfoPNum*>()) {
            EXPECT_EQ(kind.get<const TacInfoPNum*>()->getpnum(), 2);
        }
    }
    // Only the condition item, third in text order, is a TacInfoCond.
    EXPECT_EQ(is_cond, (std::vector<bool>{false, false, true, false, false}));
}

TEST(Tactic, StageReadableForm)
{
    TacticStage empty({});
    // An empty stage prints "()" on the wire, but its readable form still has a "(null)" line
    // under the header.
    EXPECT_EQ(pretty(empty, "H"), "HStages: \nH (null)\n");
    EXPECT_EQ(text(empty), "()");

    TacticStage stage({passToken(10, 2)});
    stage.add(std::make_unique<TokClear>());
    // The clear token added after construction prints first, so add puts a token in front of those
    // already held.
    EXPECT_EQ(text(stage), "( (clear) (10 (true) (do (pvar 1) (pass (pvar 2)))))");
    const std::unique_ptr<Token> token(passToken(10, 2));
    // A clear token's readable form is a fixed "CLEAR token" line; a rule token gives its own
    // readable form under the header plus one space.
    EXPECT_EQ(pretty(stage, "H"), "HStages: \nH CLEAR token\n" + pretty(*token, "H "));
}

TEST(Tactic, MessageTextsAndReadableForm)
{
    TacticMsg msg;
    // A fresh message has an empty head "()" and an all-null result.
    EXPECT_EQ(text(msg), "(tactic () (succ (null) fail (null) else (null)))");

    const auto head = doubleAheadHead();
    msg.sethead(head);
    // The message keeps its own copy; the caller's head stays its own.
    EXPECT_NE(msg.getStages().size(), 1u);
    const auto result = std::make_unique<TacticResult>(cond(1), nullptr, cond(3));
    // Like sethead, setresult takes the caller's unique_ptr by const reference.
    msg.setresult(result);
    msg.push_back(std::make_unique<TacticStage>(std::list<Token*>{passToken(5, 2)}));
    // A null stage is kept and prints as "(null)" on the wire and as "H - (null)" in the readable
    // form.
    msg.push_back(nullptr);

    const std::string head_text = text(*head);
    const std::string result_text = "(succ (time < 1) fail (null) else (time < 3))";
    EXPECT_EQ(text(msg), "(tactic " + head_text +
                             " ( (5 (true) (do (pvar 1) (pass (pvar 2))))) (null) " + result_text +
                             ")");
    // The readable form is "Tactic" under the header, then the head's wire text, each stage's
    // readable form under the header plus " - ", then the result's wire text.
    EXPECT_EQ(pretty(msg, "H"), "HTactic\n" + head_text + "\n" +
                                    pretty(*msg.getStages().front(), "H - ") + "H - (null)\n" +
                                    result_text + "\n");

    std::ostringstream out;
    // Output through the Msg base gives the same text as TacticMsg's own print.
    out << static_cast<const Msg&>(msg);
    EXPECT_EQ(out.str(), text(msg));

    Msg::ConstTypeExtractor kind;
    static_cast<const Msg&>(msg).accept(kind);
    EXPECT_TRUE(kind.isTypeOf<const TacticMsg*>());
    EXPECT_FALSE(kind.isTypeOf<const RuleMsg*>());

    // A missing head or result leaves an empty one.
    msg.sethead(nullptr);
    msg.setresult(nullptr);
    // gethead and getresult return objects that can be printed directly, here the empty head and
    // the all-null result.
    EXPECT_EQ(text(msg.gethead()), "()");
    EXPECT_EQ(text(msg.getresult()), "(succ (null) fail (null) else (null))");
}

TEST(Tactic, CopiesKeepOrderAndOutliveTheOriginal)
{
    auto msg = std::make_unique<TacticMsg>();
    msg->sethead(doubleAheadHead());
    msg->setresult(std::make_unique<TacticResult>(cond(1), cond(2), nullptr));
    msg->push_back(
        std::make_unique<TacticStage>(std::list<Token*>{passToken(1, 2), passToken(2, 3)}));
    msg->push_back(std::make_unique<TacticStage>(std::list<Token*>{new TokClear()}));
    // The send time must survive deepCopy as well as the text.
    msg->setTimeSend(7);
    const std::string expected = text(*msg);
    const TacticStage* first_stage = msg->getStages().front();

    std::unique_ptr<Msg> copy = msg->deepCopy();
    // Plain copies of the head and result are taken here so that, once msg is reset, they show
    // they depend on nothing it owned.
    TacticHead head_copy = msg->gethead();
    TacticResult result_copy = msg->getresult();
    msg.reset();
    EXPECT_EQ(text(*copy), expected);
    EXPECT_EQ(copy->getTimeSend(), 7);
    EXPECT_EQ(text(head_copy), text(*doubleAheadHead()));
    EXPECT_EQ(text(result_copy), "(succ (time < 1) fail (time < 2) else (null))");
    // The copy's first stage is a different object, so deepCopy copies stages rather than sharing
    // their pointers.
    EXPECT_NE(static_cast<const TacticMsg&>(*copy).getStages().front(), first_stage);

    // Assigning a head replaces its items with copies, in order.
    TacticHead assigned({new TacInfoName("old")});
    assigned = head_copy;
    EXPECT_EQ(text(assigned), text(head_copy));
    TacticResult assigned_result;
    assigned_result = result_copy;
    EXPECT_EQ(text(assigned_result), text(result_copy));
    EXPECT_EQ(text(*assigned.deepCopy()), text(head_copy));

    // Mixed rule and clear tokens check that both copy paths keep the token order.
    TacticStage stage({passToken(1, 2), new TokClear(), passToken(3, 4)});
    const std::string stage_text = text(stage);
    EXPECT_EQ(text(*stage.deepCopy()), stage_text);
    EXPECT_EQ(text(TacticStage(stage)), stage_text);
}

}  // namespace
