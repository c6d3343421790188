/*
 * Checks the coach-language point nodes (simple, relative, ball, player, arithmetic and two-part
 * points, plus the one-coordinate Pointf parts) against their wire text, their pretty text under a
 * header, and the kind found by visiting with ConstTypeExtractor. One case table, built once in
 * pointCases, feeds both the direct test and the deep-copy test, so every case is also checked on
 * a copy. The factory helpers move each child into its parent's unique_ptr, so a tree owns its
 * sub-points. The last tests cover accessors, the shared operator object, and numbers following
 * the caller's stream formatting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "clang_print.h"
#include "simserver/point.h"

namespace {

using namespace ruda::clang;
using ruda::util::ArithOp;

std::unique_ptr<Point> ptClangPoint(double x, double y)
{
    return std::make_unique<PointSimple>(x, y);
}

std::unique_ptr<Point> ball()
{
    return std::make_unique<PointBall>();
}

std::unique_ptr<Point> rel(double x, double y, std::unique_ptr<Point> origin)
{
    return std::make_unique<PointRel>(x, y, std::move(origin));
}

// The helper takes operands around the operator, like the written expression, while PointArith
// takes both operands first and the operator last.
std::unique_ptr<Point> arithClangPoint(std::unique_ptr<Point> a, const ArithOp& op,
                                       std::unique_ptr<Point> b)
{
    return std::make_unique<PointArith>(std::move(a), std::move(b), op);
}

std::unique_ptr<Point> assembled(std::unique_ptr<Pointf> x, std::unique_ptr<Pointf> y)
{
    return std::make_unique<PointPointf>(std::move(x), std::move(y));
}

// Which kind the extractor finds, as the position in the family order.
int kindOfClangPoint(const Point& p)
{
    // After accept, the extractor is probed for each of the six point types in the order that
    // PointCase::kind numbers them.
    Point::ConstTypeExtractor ext;
    p.accept(ext);
    const bool kinds[] = {ext.isTypeOf<const PointSimple*>(), ext.isTypeOf<const PointRel*>(),
                          ext.isTypeOf<const PointBall*>(),   ext.isTypeOf<const PointPlayer*>(),
                          ext.isTypeOf<const PointArith*>(),  ext.isTypeOf<const PointPointf*>()};
    // Returns the single matching position, -1 if none matches, and -2 if two do. For example, a
    // PointBall gives 2.
    int found = -1;
    for (int i = 0; i < 6; ++i) {
        if (kinds[i]) {
            if (found >= 0) {
                return -2;  // more than one position set
            }
            found = i;
        }
    }
    return found;
}

struct PointCase {
    std::string name;
    std::function<std::unique_ptr<Point>()> make;
    int kind;
    std::string wire;
    std::string header;
    std::string pretty;
};

const std::vector<PointCase>& pointCases()
{
    // Static, so the table and its lambdas are built once and shared, while make builds a fresh
    // tree on each call. Wire numbers use the stream's default six significant digits, so 1234567
    // becomes 1.23457e+06 and 1e6 becomes 1e+06. Null children print (null) in both forms.
    static const std::vector<PointCase> cases = {
        {"ball", ball, 2, "(pt ball)", "> ", "> Point-Ball\n"},
        {"simple", [] { return ptClangPoint(10, -20.5); }, 0, "(pt 10 -20.5)", "",
         "Point(10, -20.5)\n"},
        {"large and small", [] { return ptClangPoint(1e6, 0.1); }, 0, "(pt 1e+06 0.1)", "H",
         "HPoint(1e+06, 0.1)\n"},
        {"tiny and exact", [] { return ptClangPoint(1e-7, 52.5); }, 0, "(pt 1e-07 52.5)", "",
         "Point(1e-07, 52.5)\n"},
        {"seven digits", [] { return ptClangPoint(1234567, -3); }, 0, "(pt 1.23457e+06 -3)", "",
         "Point(1.23457e+06, -3)\n"},
        {"relative", [] { return rel(2, 0, ball()); }, 1, "(pt 2 0 (pt ball))", "",
         "Point-Relative(2, 0  Point-Ball\n)\n"},
        {"nested relative", [] { return rel(1, 1, rel(2, 2, ball())); }, 1,
         "(pt 1 1 (pt 2 2 (pt ball)))", "",
         "Point-Relative(1, 1  Point-Relative(2, 2   Point-Ball\n)\n)\n"},
        {"relative without origin", [] { return rel(3, 4, nullptr); }, 1, "(pt 3 4 (null))", "H",
         "HPoint-Relative(3, 4 (null))\n"},
        {"opponent", [] { return std::make_unique<PointPlayer>(false, UNum(UNum::u11)); }, 3,
         "(pt opp 11)", "H", "HPoint-Player(opponent 11)\n"},
        {"variable", [] { return std::make_unique<PointPlayer>(true, UNum(std::string("X"))); }, 3,
         "(pt our X)", "", "Point-Player(our team X)\n"},
        {"arith", [] { return arithClangPoint(ptClangPoint(1, 2), ArithOp::plus(), ball()); }, 4,
         "((pt 1 2) + (pt ball))", "", "Point-Arith\n Point(1, 2)\n Point-Ball\n operation: +\n"},
        {"nested arith",
         [] {
             // Minus is outside and div inside. In pretty text each arithmetic child line carries
             // the header plus one more space per level, and each node's operation line comes
             // after its operands.
             return arithClangPoint(ptClangPoint(1, 2), ArithOp::minus(),
                                    arithClangPoint(ptClangPoint(3, 4), ArithOp::div(), ball()));
         },
         4, "((pt 1 2) - ((pt 3 4) / (pt ball)))", "H",
         "HPoint-Arith\nH Point(1, 2)\nH Point-Arith\nH  Point(3, 4)\nH  Point-Ball\n"
         "H  operation: /\nH operation: -\n"},
        {"arith with a missing operand",
         [] { return arithClangPoint(nullptr, ArithOp::mult(), ball()); }, 4,
         "((null) * (pt ball))", "H", "HPoint-Arith\nH (null)\nH Point-Ball\nH operation: *\n"},
        {"assembled",
         [] {
             // PointPointf joins an x part and a y part. Its wire form starts with "( " and its
             // pretty form uses the Point-Relative label.
             return assembled(std::make_unique<PointfOrigin>(1),
                              std::make_unique<PointfBall>(true, 2));
         },
         5, "( (ori 1) (ball x 2))", "", "Point-Relative(  (Origin 1)\n  (Ball x 2)\n)\n"},
        {"assembled with a player",
         [] {
             // The boolean selects x when true and y when false, for the player part as for the
             // ball part.
             return assembled(std::make_unique<PointfPlayer>(Player(true, Player::u3), true, 5),
                              std::make_unique<PointfBall>(false, -2.5));
         },
         5, "( ((pl our 3) x 5) (ball y -2.5))", "H",
         "HPoint-Relative( H Pointf-Player((pl our 3) x 5)\n H (Ball y -2.5)\n)\n"},
        {"assembled without parts", [] { return assembled(nullptr, nullptr); }, 5,
         "( (null) (null))", "", "Point-Relative( (null) (null))\n"},
    };
    return cases;
}

TEST(ClangPoint, WireAndPrettyForms)
{
    for (const auto& c : pointCases()) {
        const auto p = c.make();
        EXPECT_EQ(wireOf(*p), c.wire) << c.name;
        EXPECT_EQ(prettyOf(*p, c.header), c.pretty) << c.name;
        EXPECT_EQ(kindOfClangPoint(*p), c.kind) << c.name;
    }
}

TEST(ClangPoint, DeepCopyOutlivesTheSource)
{
    for (const auto& c : pointCases()) {
        // The copy is declared outside the block so its source is destroyed before the checks.
        // Matching text then shows the copy owns its own children.
        std::unique_ptr<Point> copy;
        {
            const auto p = c.make();
            copy = p->deepCopy();
        }
        EXPECT_EQ(wireOf(*copy), c.wire) << c.name;
        EXPECT_EQ(prettyOf(*copy, c.header), c.pretty) << c.name;
        EXPECT_EQ(kindOfClangPoint(*copy), c.kind) << c.name;
    }
}

TEST(ClangPoint, OneCoordinateParts)
{
    struct Case {
        std::unique_ptr<Pointf> part;
        std::string wire;
        std::string pretty;  // with header "H"
    };
    std::vector<Case> cases;
    // Each part is checked for wire text, pretty text under "H", and the wire text of its deep
    // copy.
    cases.push_back({std::make_unique<PointfOrigin>(5), "(ori 5)", "H(Origin 5)\n"});
    cases.push_back({std::make_unique<PointfBall>(false, 3), "(ball y 3)", "H(Ball y 3)\n"});
    cases.push_back({std::make_unique<PointfBall>(true, 3), "(ball x 3)", "H(Ball x 3)\n"});
    cases.push_back({std::make_unique<PointfPlayer>(Player(Player::u2), false, -1.5),
                     "((pvar 2) y -1.5)", "HPointf-Player((pvar 2) y -1.5)\n"});
    for (const auto& c : cases) {
        EXPECT_EQ(wireOf(*c.part), c.wire);
        EXPECT_EQ(prettyOf(*c.part, "H"), c.pretty);
        const auto copy = c.part->deepCopy();
        EXPECT_EQ(wireOf(*copy), c.wire);
    }
    // cases[1] is the y-coordinate ball part, so getxy on it returns false.
    Pointf::ConstTypeExtractor ext;
    cases[1].part->accept(ext);
    EXPECT_TRUE(ext.isTypeOf<const PointfBall*>());
    EXPECT_FALSE(ext.isTypeOf<const PointfOrigin*>());
    EXPECT_FALSE(ext.get<const PointfBall*>()->getxy());
}

TEST(ClangPoint, Readers)
{
    const PointArith a(ptClangPoint(1, 2), ball(), ArithOp::plus());
    // getOp returns the address of the shared ArithOp::plus() object, so pointers are compared.
    EXPECT_EQ(a.getOp(), &ArithOp::plus());
    EXPECT_EQ(kindOfClangPoint(*a.getPoint(0)), 0);
    EXPECT_EQ(kindOfClangPoint(*a.getPoint(1)), 2);
    // Only indices 0 and 1 name operands. 2 and -1 both give nullptr.
    EXPECT_EQ(a.getPoint(2), nullptr);
    EXPECT_EQ(a.getPoint(-1), nullptr);

    const PointRel r(2, -1, ball());
    EXPECT_EQ(r.getOffset().getVec().getX(), 2);
    EXPECT_EQ(r.getOffset().getVec().getY(), -1);
    ASSERT_NE(r.getOrigin(), nullptr);

    // The copy's operator is the shared one.
    const auto copy = a.deepCopy();
    Point::ConstTypeExtractor ext;
    copy->accept(ext);
    ASSERT_TRUE(ext.isTypeOf<const PointArith*>());
    EXPECT_EQ(ext.get<const PointArith*>()->getOp(), &ArithOp::plus());
    // The copy shares the operator object but holds new operands, so operand addresses differ from
    // the source's.
    EXPECT_NE(ext.get<const PointArith*>()->getPoint(0), a.getPoint(0));
}

TEST(ClangPoint, NumbersFollowTheStreamSettings)
{
    std::ostringstream out;
    // PointRel prints through the caller's stream settings, so 1 shows as 1.00. The precision is
    // still 2 afterwards, so printing leaves it unchanged.
    out << std::fixed << std::setprecision(2);
    PointRel(1, 2.5, ball()).print(out);
    EXPECT_EQ(out.str(), "(pt 1.00 2.50 (pt ball))");
    EXPECT_EQ(out.precision(), 2);
}

}  // namespace
