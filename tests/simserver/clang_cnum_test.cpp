/*
 * Tests the coach-language number nodes using one shared table of cases. Each case builds a fresh
 * node tree and checks three things: its wire text, its pretty text under a given line prefix, and
 * the single node kind a type extractor reports. Small factory helpers keep the table short and
 * let arithmetic nodes nest other nodes. The same table checks that a deep copy prints and
 * classifies the same after its source tree is destroyed. A last test reads operands, sides,
 * regions and numbers back through the getters and through the non-const extractor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clang_print.h"
#include "simserver/cnum.h"

namespace {

using namespace ruda::clang;
using ruda::util::ArithOp;

std::unique_ptr<CNum> num(double v)
{
    return std::make_unique<CNumSimple>(v);
}

std::unique_ptr<CNum> goal(bool our)
{
    return std::make_unique<CNumGoal>(our);
}

std::unique_ptr<CNum> arith(std::unique_ptr<CNum> l, const ArithOp& op, std::unique_ptr<CNum> r)
{
    return std::make_unique<CNumArith>(std::move(l), op, std::move(r));
}

std::unique_ptr<CNum> stamina(const Player& p)
{
    return std::make_unique<CNumStamina>(p);
}

UNumSet setOf(std::initializer_list<UNum::unum_t> nums)
{
    UNumSet s;
    for (auto n : nums) {
        s.add(n);
    }
    return s;
}

// Kinds are numbered by their position in the list: simple is 0, arith 1, player-in-region 2,
// stamina 3 and goal 4. The result is -1 when no kind matched and -2 when more than one matched,
// so an extractor that answers yes twice cannot pass as a valid kind. For example, a goal node
// yields 4.
int kindOf(const CNum& n)
{
    CNum::ConstTypeExtractor ext;
    n.accept(ext);
    const bool kinds[] = {ext.isTypeOf<const CNumSimple*>(), ext.isTypeOf<const CNumArith*>(),
                          ext.isTypeOf<const CNumPlayerInRegion*>(),
                          ext.isTypeOf<const CNumStamina*>(), ext.isTypeOf<const CNumGoal*>()};
    int found = -1;
    for (int i = 0; i < 5; ++i) {
        if (kinds[i]) {
            if (found >= 0) {
                return -2;
            }
            found = i;
        }
    }
    return found;
}

// Each case holds a label for failure messages, a factory that builds a new tree on every call,
// the expected kindOf index, the wire text, the prefix passed to prettyOf and the full pretty text
// expected for that prefix.
struct CNumCase {
    std::string name;
    std::function<std::unique_ptr<CNum>()> make;
    int kind;
    std::string wire;
    std::string header;
    std::string pretty;
};

const std::vector<CNumCase>& cnumCases()
{
    // The table is built once, and each test builds its own trees through the factories. The
    // expected texts show that every pretty line starts with the prefix, that each nested arith
    // level indents its children by one more space, and that a null operand or null region prints
    // as "(null)" while an empty player set prints as "{}".
    static const std::vector<CNumCase> cases = {
        {"integer", [] { return num(2); }, 0, "2", "H", "H2\n"},
        {"fraction", [] { return num(0.5); }, 0, "0.5", "", "0.5\n"},
        {"million", [] { return num(1e6); }, 0, "1e+06", "", "1e+06\n"},
        {"goal difference", [] { return arith(goal(true), ArithOp::minus(), goal(false)); }, 1,
         "((goal our) - (goal opp))", "",
         "CNum-Arith\n (Goal Number of our)\n (Goal Number of opp)\n operation: -\n"},
        {"goal lead", [] { return arith(goal(true), ArithOp::minus(), num(1)); }, 1,
         "((goal our) - 1)", "", "CNum-Arith\n (Goal Number of our)\n 1\n operation: -\n"},
        {"nested",
         [] {
             return arith(arith(goal(true), ArithOp::minus(), goal(false)), ArithOp::mult(),
                          num(2));
         },
         1, "(((goal our) - (goal opp)) * 2)", "H",
         "HCNum-Arith\nH CNum-Arith\nH  (Goal Number of our)\nH  (Goal Number of opp)\n"
         "H  operation: -\nH 2\nH operation: *\n"},
        {"missing right operand", [] { return arith(goal(true), ArithOp::plus(), nullptr); }, 1,
         "((goal our) + (null))", "H",
         "HCNum-Arith\nH (Goal Number of our)\nH (null)\nH operation: +\n"},
        {"players in the null region",
         [] {
             return std::make_unique<CNumPlayerInRegion>(setOf({UNum::u2, UNum::u3}), true,
                                                         std::make_unique<RegNull>());
         },
         2, "(our {2 3} in (null))", "H", "HPlayer In Region(our{2 3} (null))\n"},
        {"players in a rectangle",
         [] {
             return std::make_unique<CNumPlayerInRegion>(
                 setOf({UNum::uAll}), false,
                 std::make_unique<RegRec>(std::make_unique<PointSimple>(36, -20),
                                          std::make_unique<PointSimple>(52.5, 20)));
         },
         2, "(opp {0} in (rec (pt 36 -20) (pt 52.5 20)))", "",
         "Player In Region(opp{0} (rec (pt 36 -20) (pt 52.5 20)))\n"},
        {"players without region",
         [] { return std::make_unique<CNumPlayerInRegion>(UNumSet(), false, nullptr); }, 2,
         "(opp {} in (null))", "", "Player In Region(opp{} (null))\n"},
        {"opponent's stamina", [] { return stamina(Player(false, Player::u7)); }, 3,
         "(sta (pl opp 7) )", "H", "HStamina((pl opp 7) )\n"},
        {"variable's stamina", [] { return stamina(Player(Player::u1)); }, 3, "(sta (pvar 1) )", "",
         "Stamina((pvar 1) )\n"},
        {"nobody's stamina", [] { return stamina(Player()); }, 3, "(sta (null) )", "",
         "Stamina((null) )\n"},
        {"their goals", [] { return goal(false); }, 4, "(goal opp)", "H",
         "H(Goal Number of opp)\n"},
        {"mixed",
         [] {
             return arith(arith(goal(true), ArithOp::minus(), num(1)), ArithOp::mult(),
                          stamina(Player(Player::u1)));
         },
         1, "(((goal our) - 1) * (sta (pvar 1) ))", "",
         "CNum-Arith\n CNum-Arith\n  (Goal Number of our)\n  1\n  operation: -\n"
         " Stamina((pvar 1) )\n operation: *\n"},
    };
    return cases;
}

TEST(ClangCNum, WireAndPrettyForms)
{
    for (const auto& c : cnumCases()) {
        const auto n = c.make();
        EXPECT_EQ(wireOf(*n), c.wire) << c.name;
        EXPECT_EQ(prettyOf(*n, c.header), c.pretty) << c.name;
        EXPECT_EQ(kindOf(*n), c.kind) << c.name;
    }
}

TEST(ClangCNum, DeepCopyOutlivesTheSource)
{
    for (const auto& c : cnumCases()) {
        std::unique_ptr<CNum> copy;
        {
            const auto n = c.make();
            // The source tree goes out of scope at the closing brace, so the checks below pass
            // only if the copy does not rely on the destroyed tree.
            copy = n->deepCopy();
        }
        EXPECT_EQ(wireOf(*copy), c.wire) << c.name;
        EXPECT_EQ(prettyOf(*copy, c.header), c.pretty) << c.name;
        EXPECT_EQ(kindOf(*copy), c.kind) << c.name;
    }
}

TEST(ClangCNum, Readers)
{
    const CNumArith a(goal(true), ArithOp::div(), num(4));
    // Compares addresses: the node holds a pointer to the shared ArithOp::div() instance.
    EXPECT_EQ(a.getOp(), &ArithOp::div());
    EXPECT_EQ(kindOf(*a.getCNum(0)), 4);
    EXPECT_EQ(kindOf(*a.getCNum(1)), 0);
    // Operand indices outside 0 and 1 give nullptr instead of failing.
    EXPECT_EQ(a.getCNum(2), nullptr);
    EXPECT_EQ(a.getCNum(-1), nullptr);

    const CNumPlayerInRegion in(setOf({UNum::u5}), false, std::make_unique<RegNamed>("box"));
    // The node was built with false, which reads back as their side and not our side.
    EXPECT_TRUE(in.isTheirSide());
    EXPECT_FALSE(in.isOurSide());
    EXPECT_EQ(wireOf(in.getPlayerSet()), "{5}");
    EXPECT_EQ(wireOf(*in.getRegion()), "\"box\"");

    const CNumSimple s(2.5);
    EXPECT_EQ(s.getnumber(), 2.5);
    EXPECT_TRUE(CNumGoal(true).isOurSide());

    // The non-const extractor hands out a node that may be changed.
    CNumSimple mutable_num(1);
    CNum::TypeExtractor ext;
    mutable_num.accept(ext);
    EXPECT_TRUE(ext.isTypeOf<CNumSimple*>());
    // The extractor returns the address of the visited node itself, so changes through it reach
    // mutable_num.
    EXPECT_EQ(ext.get<CNumSimple*>(), &mutable_num);
}

}  // namespace
