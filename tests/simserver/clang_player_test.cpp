/*
 * Checks the coach-language player references (uniform numbers, their sets, players, player types
 * and ball-move sets) by comparing the text that wireOf streams out with expected strings, and
 * also checks their validity and binding queries. Most tests build a list of got/expected pairs
 * and pass it to expectTexts, which reports the index of any failing entry. The last test shows
 * these types are held by value in the parser's Tuple10, so a copy does not see later edits to the
 * original.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clang_print.h"
#include "simserver/ballmove.h"
#include "simserver/clangutil.h"
#include "simserver/player.h"

namespace {

using namespace ruda::clang;

// Every got string is computed while the initializer list is built, so all cases are evaluated
// before any is compared.
struct TextCase {
    std::string got;
    std::string expected;
};

void expectTexts(const std::vector<TextCase>& cases)
{
    // EXPECT_EQ keeps going after a mismatch, and the streamed index names the failing entry, e.g.
    // "case 3".
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    }
}

// Adds entries in the given order and does no deduplication of its own, so any duplicates reach
// UNumSet::add as written.
UNumSet setOfClangPlayer(const std::vector<UNum>& entries)
{
    UNumSet s;
    for (const auto& e : entries) {
        s.add(e);
    }
    return s;
}

TEST(ClangPlayerRefs, UniformNumbers)
{
    // uAll prints as 0 and a variable prints its name. Both uMax and a default UNum print (null).
    expectTexts({
        {wireOf(UNum(UNum::uAll)), "0"},
        {wireOf(UNum(UNum::u11)), "11"},
        {wireOf(UNum(std::string("X"))), "X"},
        {wireOf(UNum(UNum::uMax)), "(null)"},
        {wireOf(UNum()), "(null)"},
    });
    // uAll is valid but not bindable. A variable is the reverse and reports uMax as its number.
    EXPECT_TRUE(UNum(UNum::uAll).isValid());
    EXPECT_FALSE(UNum(UNum::uAll).isBindable());
    const UNum var(std::string("X"));
    EXPECT_FALSE(var.isValid());
    EXPECT_TRUE(var.isBindable());
    EXPECT_EQ(var.getUNum(), UNum::uMax);
    EXPECT_EQ(var.getVar(), "X");
}

TEST(ClangPlayerRefs, UniformNumberSets)
{
    // Duplicates survive, as {3 3 5} shows, and entries print in insertion order separated by
    // single spaces. An empty set prints {}.
    expectTexts({
        {wireOf(setOfClangPlayer({UNum::u3, UNum::u3, UNum::u5})), "{3 3 5}"},
        {wireOf(setOfClangPlayer({UNum::u7, std::string("X")})), "{7 X}"},
        {wireOf(setOfClangPlayer({UNum::uAll})), "{0}"},
        {wireOf(UNumSet()), "{}"},
    });
    UNumSet s = setOfClangPlayer({UNum::u1, UNum::u2});
    s.clear();
    EXPECT_EQ(wireOf(s), "{}");
    // Iteration keeps insertion order.
    s = setOfClangPlayer({UNum::u9, UNum::u4});
    // Adding u9 before u4 means a set sorted by number would fail this check.
    std::vector<UNum::unum_t> order;
    for (const auto& u : s) {
        order.push_back(u.getUNum());
    }
    EXPECT_EQ(order, (std::vector<UNum::unum_t>{UNum::u9, UNum::u4}));
}

TEST(ClangPlayerRefs, Players)
{
    // A variable player prints as pvar, and a fixed one as pl with our or opp. uMax prints (null)
    // even when a side is given.
    expectTexts({
        {wireOf(Player()), "(null)"},
        {wireOf(Player(Player::u2)), "(pvar 2)"},
        {wireOf(Player(false, Player::u3)), "(pl opp 3)"},
        {wireOf(Player(true, Player::u11)), "(pl our 11)"},
        {wireOf(Player(true, Player::uAll)), "(pl our 0)"},
        {wireOf(Player(true, Player::uMax)), "(null)"},
    });
    const Player none;
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.isVar());
    // A default Player counts as their side even though it is invalid, and a variable counts as
    // our side.
    EXPECT_TRUE(none.isTheirSide());
    const Player var(Player::u2);
    EXPECT_TRUE(var.isVar());
    EXPECT_TRUE(var.isOurSide());
    EXPECT_EQ(var.getPlayer(), Player::u2);
    const Player opp(false, Player::u7);
    EXPECT_FALSE(opp.isVar());
    EXPECT_TRUE(opp.isTheirSide());
    EXPECT_TRUE(opp.isValid());
}

TEST(ClangPlayerRefs, PlayerTypes)
{
    PTypeSet two;
    two.add(pt_GK);
    two.add(pt_SC);
    PTypeSet with_none;
    with_none.add(pt_DC);
    // pt_NONE can be a set member and prints (null) in its place after the 2 from pt_DC.
    with_none.add(pt_NONE);
    expectTexts({
        {wireOf(PType(pt_GK)), "0"},
        {wireOf(PType(pt_MR)), "10"},
        {wireOf(PType(pt_SC)), "17"},
        {wireOf(PType(pt_NONE)), "(null)"},
        {wireOf(PTypeSet()), "{}"},
        {wireOf(two), "{0 17}"},
        {wireOf(with_none), "{2 (null)}"},
    });
    EXPECT_FALSE(PType(pt_NONE).isValid());
    EXPECT_TRUE(PType(pt_GK).isValid());
}

// One scripted edit: add true calls addToken, false calls removeToken.
struct MoveStep {
    bool add;
    BallMoveToken token;
};

TEST(ClangPlayerRefs, BallMoveSets)
{
    struct Case {
        std::vector<MoveStep> steps;
        std::string expected;
    };
    // In these cases output follows the order p d c s whatever the insertion order. Repeated adds
    // collapse, BMT_All and BMT_None add nothing, and removing BMT_All or an absent token changes
    // nothing.
    const std::vector<Case> cases = {
        {{}, "{}"},
        {{{true, Pass}, {true, Dribble}}, "{pd}"},
        {{{true, Score}, {true, Clear}, {true, Dribble}, {true, Pass}}, "{pdcs}"},
        {{{true, Pass}, {true, Dribble}, {true, Pass}}, "{pd}"},
        {{{true, Pass}, {true, Dribble}, {false, Dribble}}, "{p}"},
        {{{true, BMT_All}}, "{}"},
        {{{true, BMT_None}}, "{}"},
        {{{true, Clear}, {false, BMT_All}}, "{c}"},
        {{{false, Score}}, "{}"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A fresh BallMove per case keeps one case's edits out of the next.
        BallMove m;
        for (const auto& s : cases[i].steps) {
            if (s.add) {
                m.addToken(s.token);
            } else {
                m.removeToken(s.token);
            }
        }
        EXPECT_EQ(wireOf(m), cases[i].expected) << "case " << i;
    }
}

TEST(ClangPlayerRefs, BallMoveMembership)
{
    BallMove m;
    for (BallMoveToken t : {Pass, Dribble, Clear, Score}) {
        m.addToken(t);
    }
    EXPECT_TRUE(m.isMember(Pass));
    EXPECT_TRUE(m.isMember(Score));
    // Even with all four tokens added, the two marker tokens are not members.
    EXPECT_FALSE(m.isMember(BMT_All));
    EXPECT_FALSE(m.isMember(BMT_None));
    m.clear();
    EXPECT_FALSE(m.isMember(Pass));
    EXPECT_EQ(wireOf(m), "{}");
    EXPECT_STREQ(BallMove::TOKEN_STRINGS[BMT_None], "NONE");
    EXPECT_STREQ(BallMove::TOKEN_STRINGS[BMT_All], "ALL");
}

// The player references ride on the parser's tagged unions by value.
TEST(ClangPlayerRefs, HeldByValueInTuples)
{
    using Item = ruda::util::Tuple10<UNum, UNumSet, Player, PTypeSet, BallMove>;
    // Adding 2 to the original after copying must leave the copy at {1 Y}.
    Item item(setOfClangPlayer({UNum::u1, std::string("Y")}));
    Item copy(item);
    item.get<UNumSet>().add(UNum::u2);
    EXPECT_EQ(wireOf(copy.get<UNumSet>()), "{1 Y}");
    EXPECT_EQ(wireOf(item.get<UNumSet>()), "{1 Y 2}");
    // Assigning a Player switches the active alternative, so the UNumSet check turns false.
    copy = Player(false, Player::u4);
    EXPECT_FALSE(copy.isTypeOf<UNumSet>());
    EXPECT_EQ(wireOf(copy.get<Player>()), "(pl opp 4)");
}

}  // namespace
