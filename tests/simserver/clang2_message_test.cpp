/*
 * Tests the message kinds (meta, freeform, info, advice, define and delete) by printing them in
 * text and readable form and by checking which kind a ConstTypeExtractor reports after accept.
 * Deep copies must keep both their contents and the base fields (send and receive times, side,
 * versions) after the original is gone. One case writes player types as action definitions and
 * then reads them back, with a type extractor at each level: message, definition, action.
 */
#include "simserver/clangadvicemsg.h"
#include "simserver/clangdefmsg.h"
#include "simserver/clangdelmsg.h"
#include "simserver/clangfreeformmsg.h"
#include "simserver/clanginfomsg.h"
#include "simserver/clangmetamsg.h"

#include <gtest/gtest.h>

#include "clang2_support.h"
#include "simserver/clangaction.h"
#include "simserver/clangdef.h"
#include "simserver/clangdir.h"
#include "simserver/clangtoken.h"
#include "simserver/cond.h"

using namespace ruda::clang;
using clang2test::pretty;
using clang2test::text;
using clang2test::unums;

namespace {

// Goes through operator<< on the base Msg, so it checks the stream path rather than the text
// helper.
std::string streamed(const Msg& msg)
{
    std::ostringstream out;
    out << msg;
    return out.str();
}

// Builds a fresh token on each call, so a test can print an independent token of the same shape
// and compare it (see the info case).
std::unique_ptr<Token> holdToken(int ttl)
{
    auto token = std::make_unique<TokRule>(ttl);
    token->set(std::make_unique<CondBool>(true));
    // The raw action goes into the list, and the directive takes it over with the list.
    std::list<Action*> acts{new ActHold()};
    token->push_front(std::make_unique<DirComm>(true, true, unums({2}), acts));
    return token;
}

template <class Kind>
bool isKind(const Msg& msg)
{
    Msg::ConstTypeExtractor kind;
    msg.accept(kind);
    return kind.isTypeOf<const Kind*>();
}

TEST(MetaMsg, TextAndReadableForm)
{
    MetaMsg meta;
    EXPECT_EQ(text(meta), "(meta)");
    meta.push_back(std::make_unique<MetaTokenVer>(8));
    EXPECT_EQ(streamed(meta), "(meta (ver 8))");
    // A whole version prints as "8" and a fractional one as "8.5".
    meta.push_back(std::make_unique<MetaTokenVer>(8.5));
    meta.push_back(nullptr);
    EXPECT_EQ(text(meta), "(meta (ver 8) (ver 8.5) (null))");
    EXPECT_EQ(pretty(meta, "H"), "HMeta\nH - version: 8\nH - version: 8.5\nH - (null)\n");
    EXPECT_TRUE(isKind<MetaMsg>(meta));
    EXPECT_FALSE(isKind<FreeformMsg>(meta));
}

TEST(FreeformMsg, TextAndReadableForm)
{
    FreeformMsg ff("a)x \"q\"");
    EXPECT_EQ(ff.getStr(), "a)x \"q\"");
    // The string is quoted as is: inner quotes and parentheses are not escaped.
    EXPECT_EQ(streamed(ff), "(freeform \"a)x \"q\"\")");
    EXPECT_EQ(pretty(ff, "H"), "HFreeform\nH  \"a)x \"q\"\"\n");
    EXPECT_TRUE(isKind<FreeformMsg>(ff));
    EXPECT_FALSE(isKind<DefineMsg>(ff));
}

TEST(InfoAndAdvice, TextsAndReadableForms)
{
    InfoMsg info;
    info.push_back(holdToken(20));
    info.push_back(std::make_unique<TokClear>());
    EXPECT_EQ(streamed(info), "(info (20 (true) (do our {2} (hold))) (clear))");
    // Each token's readable form is nested under the prefix "H - ", so the expected text is built
    // from the token's own readable form.
    EXPECT_EQ(pretty(info, "H"), "HInfo\n" + pretty(*holdToken(20), "H - ") + "H - CLEAR token\n");

    AdviceMsg advice;
    EXPECT_EQ(text(advice), "(advice)");
    advice.push_back(std::make_unique<TokClear>());
    advice.push_back(nullptr);
    EXPECT_EQ(text(advice), "(advice (clear) (null))");
    EXPECT_EQ(pretty(advice, "H"), "HAdvice\nH - CLEAR token\nH - (null)\n");
    EXPECT_TRUE(isKind<AdviceMsg>(advice));
    EXPECT_TRUE(isKind<InfoMsg>(info));
}

TEST(DefineMsg, EmptyAndMixed)
{
    DefineMsg define;
    EXPECT_EQ(streamed(define), "(define)");
    define.push_back(std::make_unique<DefCond>("c", std::make_unique<CondBool>(false)));
    define.push_back(std::make_unique<DefAct>("a", std::make_unique<ActShoot>()));
    EXPECT_EQ(text(define), "(define (definec \"c\" (false)) (definea \"a\" (shoot)))");
    EXPECT_EQ(pretty(define, "H"),
              "HDefine\nH - Cond \"c\"\nH -  false\nH - Action \"a\"\nH -  shoot\n");
    // clear empties the definitions, so the text goes back to "(define)".
    define.clear();
    EXPECT_EQ(text(define), "(define)");
    EXPECT_TRUE(isKind<DefineMsg>(define));
    EXPECT_FALSE(isKind<FreeformMsg>(define));
}

// The coach announces player types as action definitions: "O" for an
// opponent k with (11 + k) * 8 + type, "I" for an own player with k * 8 + type.
TEST(DefineMsg, PlayerTypeAnnouncement)
{
    DefineMsg define;
    struct Entry {
        const char* name;
        int code;
    };
    for (const Entry& e :
         {Entry{"O", (11 + 0) * 8 + 5}, Entry{"O", (11 + 3) * 8 + 2}, Entry{"I", 1 * 8 + 4}}) {
        auto het = std::make_unique<ActHetType>();
        het->setPlayerType(e.code);
        define.push_back(std::make_unique<DefAct>(e.name, std::move(het)));
    }
    EXPECT_EQ(streamed(define), "(define (definea \"O\" (htype 93)) (definea \"O\" (htype 114))"
                                " (definea \"I\" (htype 12)))");

    // The player reads it back by kind, definition by definition.
    std::unique_ptr<Msg> copy = define.deepCopy();
    Msg::ConstTypeExtractor msg_kind;
    static_cast<const Msg&>(*copy).accept(msg_kind);
    ASSERT_TRUE(msg_kind.isTypeOf<const DefineMsg*>());
    std::vector<int> codes;
    // getTokens yields the definitions in push_back order, which gives the order of the codes.
    for (const Def* def : msg_kind.get<const DefineMsg*>()->getTokens()) {
        Def::ConstTypeExtractor def_kind;
        def->accept(def_kind);
        ASSERT_TRUE(def_kind.isTypeOf<const DefAct*>());
        Action::ConstTypeExtractor act_kind;
        def_kind.get<const DefAct*>()->getAction()->accept(act_kind);
        ASSERT_TRUE(act_kind.isTypeOf<const ActHetType*>());
        codes.push_back(act_kind.get<const ActHetType*>()->getPlayerType());
    }
    EXPECT_EQ(codes, (std::vector<int>{93, 114, 12}));
}

TEST(DelMsg, TextsAndReadableForm)
{
    DelMsg del;
    // With no rule IDs set, the delete message prints "all".
    EXPECT_EQ(streamed(del), "(delete all)");
    EXPECT_EQ(pretty(del, "H"), "HDelete\nH -all\n");
    RuleIDList ids;
    ids.push_back("r1");
    ids.push_back("r2");
    del.set(ids);
    EXPECT_EQ(text(del), "(delete (r1 r2))");
    EXPECT_EQ(pretty(del, "H"), "HDelete\nH -(r1 r2)\n");
    EXPECT_TRUE(isKind<DelMsg>(del));
}

TEST(Messages, DeepCopiesKeepBaseFieldsAndOutliveTheOriginal)
{
    auto advice = std::make_unique<AdviceMsg>();
    advice->push_back(holdToken(7));
    advice->setTimeSend(12);
    advice->setSide(-1);
    advice->setTimeRecv(13);
    advice->setVer(7, 7);
    const std::string expected = text(*advice);
    // The copy is read only after the original is reset, so every base field must have been
    // copied, not shared.
    std::unique_ptr<Msg> copy = advice->deepCopy();
    advice.reset();
    EXPECT_EQ(text(*copy), expected);
    EXPECT_EQ(copy->getTimeSend(), 12);
    EXPECT_EQ(copy->getSide(), -1);
    EXPECT_EQ(copy->getTimeRecv(), 13);
    EXPECT_EQ(copy->getMinVer(), 7u);
    EXPECT_EQ(copy->getMaxVer(), 7u);

    auto ff = std::make_unique<FreeformMsg>("abc");
    std::unique_ptr<Msg> ff_copy = ff->deepCopy();
    ff.reset();
    EXPECT_EQ(text(*ff_copy), "(freeform \"abc\")");
}

}  // namespace
