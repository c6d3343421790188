/*
 * Checks the coach-language region nodes (null, quadrangle, arc, union, named, point, triangle,
 * rectangle and line regions) by wire text, pretty text under a header, and the kind found through
 * Region::ConstTypeExtractor. The regionCases table is built once and drives both the direct test
 * and the deep-copy test, so every case, null children included, is also checked on a copy whose
 * source is already destroyed. Helpers assemble unions from moved-in members and build corner
 * points. A final test reads back accessors, index bounds and the union's order after push_front.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clang_print.h"
#include "simserver/region.h"

namespace {

using namespace ruda::clang;

std::unique_ptr<Point> ptClangRegion(double x, double y)
{
    return std::make_unique<PointSimple>(x, y);
}

std::unique_ptr<Point> ballClangRegion()
{
    return std::make_unique<PointBall>();
}

// Moves members into the union in vector order, which leaves the vector holding empty pointers.
std::unique_ptr<Region> unionOf(std::vector<std::unique_ptr<Region>> members)
{
    auto u = std::make_unique<RegUnion>();
    for (auto& m : members) {
        u->push_back(std::move(m));
    }
    return u;
}

// A null b is skipped, so regions(x) gives one element. A union with an explicit null member must
// call push_back directly, as one case does.
std::vector<std::unique_ptr<Region>> regions(std::unique_ptr<Region> a,
                                             std::unique_ptr<Region> b = nullptr)
{
    std::vector<std::unique_ptr<Region>> v;
    v.push_back(std::move(a));
    if (b) {
        v.push_back(std::move(b));
    }
    return v;
}

// Same scheme as for points, over nine region types: the single matching index, -1 for none, -2
// for several. For example, RegLine gives 8.
int kindOfClangRegion(const Region& r)
{
    Region::ConstTypeExtractor ext;
    r.accept(ext);
    const bool kinds[] = {ext.isTypeOf<const RegNull*>(),  ext.isTypeOf<const RegQuad*>(),
                          ext.isTypeOf<const RegArc*>(),   ext.isTypeOf<const RegUnion*>(),
                          ext.isTypeOf<const RegNamed*>(), ext.isTypeOf<const RegPoint*>(),
                          ext.isTypeOf<const RegTri*>(),   ext.isTypeOf<const RegRec*>(),
                          ext.isTypeOf<const RegLine*>()};
    int found = -1;
    for (int i = 0; i < 9; ++i) {
        if (kinds[i]) {
            if (found >= 0) {
                return -2;
            }
            found = i;
        }
    }
    return found;
}

struct RegionCase {
    std::string name;
    std::function<std::unique_ptr<Region>()> make;
    int kind;
    std::string wire;
    std::string header;
    std::string pretty;
};

const std::vector<RegionCase>& regionCases()
{
    // In pretty text a null child gets no header and no newline, so the next text runs on, as in
    // "(null) H Point(0, 10)". Arc values print as given, even radius 5 to 1 and angle 370 for
    // -10.
    static const std::vector<RegionCase> cases = {
        {"null", [] { return std::make_unique<RegNull>(); }, 0, "(null)", "H", "Hnull region\n"},
        {"quad",
         [] {
             // Corners print in constructor order, one per indented line, and the pretty form ends
             // with a line holding one space.
             return std::make_unique<RegQuad>(ptClangRegion(0, 0), ptClangRegion(10, 0),
                                              ptClangRegion(10, 10), ptClangRegion(0, 10));
         },
         1, "(quad (pt 0 0) (pt 10 0) (pt 10 10) (pt 0 10))", "",
         "Quadrangle:  Point(0, 0)\n  Point(10, 0)\n  Point(10, 10)\n  Point(0, 10)\n \n"},
        {"quad with a missing corner",
         [] {
             return std::make_unique<RegQuad>(ptClangRegion(0, 0), ptClangRegion(10, 0), nullptr,
                                              ptClangRegion(0, 10));
         },
         1, "(quad (pt 0 0) (pt 10 0) (null) (pt 0 10))", "H",
         "HQuadrangle: H Point(0, 0)\n H Point(10, 0)\n (null) H Point(0, 10)\n \n"},
        {"arc", [] { return std::make_unique<RegArc>(ptClangRegion(0, 0), 1, 5, 0, 90); }, 2,
         "(arc (pt 0 0) 1 5 0 90)", "",
         "Arc: center= Point(0, 0)\n\tradius=1 to 5\tangle=0 for 90\n"},
        {"arc around the ball",
         [] { return std::make_unique<RegArc>(ballClangRegion(), 0, 10, -90, 180); }, 2,
         "(arc (pt ball) 0 10 -90 180)", "H",
         "HArc: center=H Point-Ball\n\tradius=0 to 10\tangle=-90 for 180\n"},
        {"arc without centre", [] { return std::make_unique<RegArc>(nullptr, 5, 1, 370, -10); }, 2,
         "(arc (null) 5 1 370 -10)", "", "Arc: center=(null)\tradius=5 to 1\tangle=370 for -10\n"},
        {"union",
         [] {
             // Members take the union's header plus "o " as their own. So both lines of a RegPoint
             // start with "o ", and a nested union's members start with "Ho o ".
             return unionOf(regions(std::make_unique<RegNull>(),
                                    std::make_unique<RegPoint>(ballClangRegion())));
         },
         3, "(reg (null) (pt ball))", "",
         "Region Union:\no null region\no region point\no Point-Ball\n"},
        {"nested union",
         [] { return unionOf(regions(unionOf(regions(std::make_unique<RegNamed>("a"))))); }, 3,
         "(reg (reg \"a\"))", "H", "HRegion Union:\nHo Region Union:\nHo o region named \"a\"\n"},
        {"empty union", [] { return std::make_unique<RegUnion>(); }, 3, "(reg)", "H",
         "HRegion Union:\n"},
        {"union with a missing member",
         [] {
             // push_back accepts nullptr. That member prints (null) in wire text and "Ho (null)"
             // with no newline in pretty text.
             auto u = std::make_unique<RegUnion>();
             u->push_back(nullptr);
             u->push_back(std::make_unique<RegNull>());
             return u;
         },
         3, "(reg (null) (null))", "H", "HRegion Union:\nHo (null)Ho null region\n"},
        {"named", [] { return std::make_unique<RegNamed>("left wing"); }, 4, "\"left wing\"", "H",
         "Hregion named \"left wing\"\n"},
        {"point", [] { return std::make_unique<RegPoint>(ballClangRegion()); }, 5, "(pt ball)", "H",
         "Hregion point\nHPoint-Ball\n"},
        {"point without point", [] { return std::make_unique<RegPoint>(nullptr); }, 5, "(null)",
         "H", "Hregion point\nH (null)\n"},
        {"triangle",
         [] {
             return std::make_unique<RegTri>(ptClangRegion(0, 0), ptClangRegion(1, 0),
                                             ballClangRegion());
         },
         6, "(tri (pt 0 0) (pt 1 0) (pt ball))", "",
         "Triangle:  Point(0, 0)\n  Point(1, 0)\n  Point-Ball\n \n"},
        {"rectangle",
         [] { return std::make_unique<RegRec>(ptClangRegion(36, -20), ptClangRegion(52.5, 20)); },
         7, "(rec (pt 36 -20) (pt 52.5 20))", "",
         "Rectangle:  Point(36, -20)\n  Point(52.5, 20)\n \n"},
        {"rectangle with a missing corner",
         [] { return std::make_unique<RegRec>(nullptr, ptClangRegion(1, 1)); }, 7,
         "(rec (null) (pt 1 1))", "", "Rectangle: (null)  Point(1, 1)\n \n"},
        {"line",
         [] { return std::make_unique<RegLine>(ptClangRegion(0, 0), ptClangRegion(20, 0), 5); }, 8,
         "(line (pt 0 0) (pt 20 0) 5)", "H", "HPoint-Arith\nH Point(0, 0)\nH Point(20, 0)\n 5 "},
        {"line with a missing end",
         [] { return std::make_unique<RegLine>(nullptr, ballClangRegion(), 0.5); }, 8,
         "(line (null) (pt ball) 0.5)", "H", "HPoint-Arith\nH (null)\nH Point-Ball\n 0.5 "},
        {"relative corners",
         [] {
             // Corners can be any point kind. A relative corner nests its origin's pretty text
             // inside Point-Relative(...).
             return std::make_unique<RegRec>(
                 std::make_unique<PointRel>(-5, -5, ballClangRegion()),
                 std::make_unique<PointRel>(5, 5, std::make_unique<PointPlayer>(true, UNum::u9)));
         },
         7, "(rec (pt -5 -5 (pt ball)) (pt 5 5 (pt our 9)))", "",
         "Rectangle:  Point-Relative(-5, -5   Point-Ball\n)\n  Point-Relative(5, 5   "
         "Point-Player(our team 9)\n)\n \n"},
    };
    return cases;
}

TEST(ClangRegion, WireAndPrettyForms)
{
    for (const auto& c : regionCases()) {
        const auto r = c.make();
        EXPECT_EQ(wireOf(*r), c.wire) << c.name;
        EXPECT_EQ(prettyOf(*r, c.header), c.pretty) << c.name;
        EXPECT_EQ(kindOfClangRegion(*r), c.kind) << c.name;
    }
}

TEST(ClangRegion, DeepCopyOutlivesTheSource)
{
    for (const auto& c : regionCases()) {
        // The source dies at the end of the block, so the checks below can only pass if the copy
        // owns its children.
        std::unique_ptr<Region> copy;
        {
            const auto r = c.make();
            copy = r->deepCopy();
        }
        EXPECT_EQ(wireOf(*copy), c.wire) << c.name;
        EXPECT_EQ(prettyOf(*copy, c.header), c.pretty) << c.name;
        EXPECT_EQ(kindOfClangRegion(*copy), c.kind) << c.name;
    }
}

TEST(ClangRegion, Readers)
{
    const RegLine line(ptClangRegion(0, 0), ballClangRegion(), 3);
    // A line's getPoint takes only 0 or 1. 2 and -1 give nullptr.
    EXPECT_NE(line.getPoint(0), nullptr);
    EXPECT_NE(line.getPoint(1), nullptr);
    EXPECT_EQ(line.getPoint(2), nullptr);
    EXPECT_EQ(line.getPoint(-1), nullptr);
    EXPECT_EQ(line.getDist(), 3);

    // Arguments are centre, start radius, end radius, start angle and span angle, and the getters
    // read them back in that order.
    const RegArc arc(ballClangRegion(), 1, 2, 3, 4);
    EXPECT_EQ(arc.getStartRad(), 1);
    EXPECT_EQ(arc.getEndRad(), 2);
    EXPECT_EQ(arc.getStartAng(), 3);
    EXPECT_EQ(arc.getSpanAng(), 4);
    EXPECT_EQ(wireOf(*arc.getCenter()), "(pt ball)");

    const RegQuad quad(ptClangRegion(0, 0), ptClangRegion(1, 0), ptClangRegion(2, 0),
                       ptClangRegion(3, 0));
    // getPt is zero-based: index 3 is the quad's fourth corner, and index 2 is the triangle's
    // third.
    EXPECT_EQ(wireOf(*quad.getPt(3)), "(pt 3 0)");
    const RegTri tri(ptClangRegion(0, 0), ptClangRegion(1, 0), ptClangRegion(2, 0));
    EXPECT_EQ(wireOf(*tri.getPt(2)), "(pt 2 0)");

    // The union's list stays in order, front insertion included.
    RegUnion u;
    u.push_back(std::make_unique<RegNamed>("b"));
    // push_front puts "a" ahead of the earlier "b", and the deep copy keeps that order.
    u.push_front(std::make_unique<RegNamed>("a"));
    ASSERT_EQ(u.get().size(), 2u);
    EXPECT_EQ(wireOf(*u.get().front()), "\"a\"");
    const auto copy = u.deepCopy();
    EXPECT_EQ(wireOf(*copy), "(reg \"a\" \"b\")");

    const RegNamed named("x");
    EXPECT_EQ(named.getName(), "x");
    // RegPoint accepts nullptr and getPoint hands it back unchanged.
    const RegPoint point(nullptr);
    EXPECT_EQ(point.getPoint(), nullptr);
}

}  // namespace
