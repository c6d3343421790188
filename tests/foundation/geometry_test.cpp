/*
 * Checks the 2D geometry types. TVector<float> gives component arithmetic, lengths, and angles in
 * degrees. Line is stored as a·x + b·y + c = 0 and Ray as an origin with a unit direction; both
 * meet lines, rays and circles. Rect sorts its edges on construction, NoiseData is a value ± delta
 * interval with draws from a swappable uniform source, and The3rdCurve fits a cubic through four
 * points. Exact float equality is used only where the results are exact in float.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// FixedDraw returns this value, so setting it before each Random call fixes the draw.
int g_draw = 0;
int FixedDraw()
{
    return g_draw;
}

using Vector = TVector<float>;

constexpr float kEps = 1e-4f;

void ExpectNear(const Vector& v, const Vector& expected, float eps = kEps)
{
    EXPECT_NEAR(v.x, expected.x, eps);
    EXPECT_NEAR(v.y, expected.y, eps);
}

// ---- TVector ------------------------------------------------------------

TEST(TVectorTest, Arithmetic)
{
    const Vector p(3.0f, -4.0f);
    const Vector q(1.0f, 2.0f);
    EXPECT_EQ(p + q, Vector(4.0f, -2.0f));
    EXPECT_EQ(p - q, Vector(2.0f, -6.0f));
    EXPECT_EQ(-p, Vector(-3.0f, 4.0f));
    EXPECT_EQ(p * 2.0f, Vector(6.0f, -8.0f));
    EXPECT_EQ(p / 2.0f, Vector(1.5f, -2.0f));
    // Vector-by-vector * and / work on each component: (3·1, -4·2) and (3/1, -4/2).
    EXPECT_EQ(p * q, Vector(3.0f, -8.0f));
    EXPECT_EQ(p / q, Vector(3.0f, -2.0f));
    Vector r = p;
    r += q;
    EXPECT_EQ(r, Vector(4.0f, -2.0f));
    r -= q;
    r *= 3.0f;
    EXPECT_EQ(r, Vector(9.0f, -12.0f));
    r /= 3.0f;
    EXPECT_EQ(r, p);
    // Assigning a scalar sets both components.
    r = 7.0f;
    EXPECT_EQ(r, Vector(7.0f, 7.0f));
    // Equality is exact, with no tolerance.
    EXPECT_FALSE(Vector(1.0f, 2.0f) == Vector(1.0f, 2.0001f));
    EXPECT_EQ(Vector(), Vector(0.0f, 0.0f));
}

TEST(TVectorTest, LengthsAndDistances)
{
    const Vector p(3.0f, -4.0f);
    const Vector q(1.0f, 2.0f);
    EXPECT_EQ(p.mod(), 5.0f);
    EXPECT_EQ(p.mod2(), 25.0f);
    EXPECT_EQ(p.dist(Vector(0.0f, 0.0f)), 5.0f);
    // p - q is (2, -6), so dist2 gives 4 + 36 = 40.
    EXPECT_EQ(p.dist2(q), 40.0f);
    // For the same difference, disvantor gives the larger of |2| and |-6|, 6, and dis2vantor gives
    // their sum, 8.
    EXPECT_EQ(p.disvantor(q), 6.0f);
    EXPECT_EQ(p.dis2vantor(q), 8.0f);
}

TEST(TVectorTest, AnglesAndRotation)
{
    // The zero vector has angle 0.
    EXPECT_EQ(Vector(0.0f, 0.0f).Angle(), 0.0f);
    // In float the degree results come out just above 90 and 180, and they are pinned exactly, so
    // any change in how radians become degrees shows here.
    EXPECT_EQ(Vector(0.0f, 1.0f).Angle(), 90.00004f);
    EXPECT_EQ(Vector(-1.0f, 0.0f).Angle(), 180.00008f);
    EXPECT_NEAR(Vector(1.0f, -1.0f).Angle(), -45.0f, kEps);
    // A positive angle turns counter-clockwise: (1,0) turned by 90 becomes (0,1).
    ExpectNear(Vector(1.0f, 0.0f).Rotate(90.0f), Vector(0.0f, 1.0f));
    ExpectNear(Vector(2.0f, 1.0f).Rotate(-90.0f), Vector(1.0f, -2.0f));
    // Rect2Polar returns the length in x and the angle in degrees in y.
    const Vector polar = Vector(0.0f, -2.0f).Rect2Polar();
    EXPECT_EQ(polar.x, 2.0f);
    EXPECT_NEAR(polar.y, -90.0f, kEps);
    // Length 2 at 60 degrees gives (2·cos 60, 2·sin 60) = (1, √3).
    ExpectNear(Polar2Vector(2.0f, 60.0f), Vector(1.0f, 1.7320508f));
}

TEST(TVectorTest, NormalizeLeavesTheZeroVector)
{
    Vector v(3.0f, 4.0f);
    v.Normalize();
    ExpectNear(v, Vector(0.6f, 0.8f));
    Vector zero(0.0f, 0.0f);
    zero.Normalize();
    EXPECT_EQ(zero, Vector(0.0f, 0.0f));
    // Normalize does nothing when the squared length is zero, and 1e-30 squared underflows to 0 in
    // float.
    Vector tiny(1e-30f, 0.0f);  // squared length underflows to exactly 0
    tiny.Normalize();
    EXPECT_EQ(tiny, Vector(1e-30f, 0.0f));
}

// ---- Line ---------------------------------------------------------------

TEST(LineTest, FromTwoPoints)
{
    struct Case {
        Vector p1, p2;
        float a, b, c;
    };
    // Each expected triple satisfies eval(p1) = 0: the first gives 0.5x - y = 0, and the vertical
    // one gives x - 1 = 0.
    const Case cases[] = {
        {{0.0f, 0.0f}, {2.0f, 1.0f}, 0.5f, -1.0f, 0.0f},
        {{1.0f, 1.0f}, {1.0f, 1.0f}, 0.0f, 0.0f, 0.0f},    // equal points: degenerate
        {{1.0f, 0.0f}, {1.0f, 5.0f}, 1.0f, 0.0f, -1.0f},   // vertical x = 1
        {{0.0f, 2.0f}, {-4.0f, 2.0f}, 0.0f, 1.0f, -2.0f},  // horizontal y = 2
        // Points within 0.001 of each other keep the unscaled coefficients.
        {{0.0f, 0.0f}, {0.0005f, 0.0f}, 0.0f, -0.0005f, 0.0f},
    };
    for (const Case& c : cases) {
        Line l;
        l.LineFromTwoPoints(c.p1, c.p2);
        EXPECT_NEAR(l.a, c.a, 1e-6f);
        EXPECT_NEAR(l.b, c.b, 1e-6f);
        EXPECT_NEAR(l.c, c.c, 1e-6f);
        EXPECT_NEAR(l.eval(c.p1), 0.0f, 1e-6f);
    }
}

TEST(LineTest, Intersections)
{
    struct Case {
        Line l1, l2;
        Vector expected;
    };
    // Lines of equal slope, such as two verticals or equal a/b ratios, give the origin as their
    // intersection.
    const Case cases[] = {
        {{1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -3.0f}, {0.0f, 0.0f}},  // two vertical lines
        {{1.0f, 2.0f, 0.0f}, {2.0f, 4.0f, 5.0f}, {0.0f, 0.0f}},    // equal a/b
        {{1.0f, 0.0f, -1.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f}},  // x = 1 with y = x
        {{1.0f, -1.0f, 0.0f}, {1.0f, 0.0f, -1.0f}, {1.0f, 1.0f}},  // y = x with x = 1
        {{0.0f, 1.0f, -2.0f}, {1.0f, -1.0f, 0.0f}, {2.0f, 2.0f}},  // y = 2 with y = x
        {{1.0f, 1.0f, -2.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        ExpectNear(c.l1.intersection(c.l2), c.expected);
    }
    // SameSlope holds here only when both lines are vertical; a vertical line and a slanted one
    // differ in either order.
    EXPECT_TRUE(Line(1.0f, 0.0f, 0.0f).SameSlope(Line(3.0f, 0.0f, 1.0f)));
    EXPECT_FALSE(Line(1.0f, 0.0f, 0.0f).SameSlope(Line(1.0f, 1.0f, 0.0f)));
    EXPECT_FALSE(Line(1.0f, 1.0f, 0.0f).SameSlope(Line(1.0f, 0.0f, 0.0f)));
}

TEST(LineTest, EvaluationAndDistances)
{
    Line l;
    l.LineFromTwoPoints(Vector(0.0f, 0.0f), Vector(1.0f, 0.0f));  // y = 0
    // dist is unsigned: the point (3,-2) lies 2 from y = 0, and dist2 is its square, 4.
    EXPECT_EQ(l.dist(Vector(3.0f, -2.0f)), 2.0f);
    EXPECT_EQ(l.dist2(Vector(3.0f, -2.0f)), 4.0f);
    ExpectNear(l.ProjectPoint(Vector(3.0f, -2.0f)), Vector(3.0f, 0.0f));
    const Line v(1.0f, 0.0f, -1.0f);
    // On the vertical line x = 1, get_y has no solution and returns 0, while get_x returns 1 for
    // any y; y = 2 is the mirror case.
    EXPECT_EQ(v.get_y(5.0f), 0.0f);
    EXPECT_EQ(v.get_x(5.0f), 1.0f);
    EXPECT_EQ(Line(0.0f, 1.0f, -2.0f).get_x(1.0f), 0.0f);
    EXPECT_EQ(Line(0.0f, 1.0f, -2.0f).get_y(7.0f), 2.0f);
    Line n(1.0f, 2.0f, 3.0f);
    n.negative();
    EXPECT_EQ(n.a, -1.0f);
    EXPECT_EQ(n.b, -2.0f);
    EXPECT_EQ(n.c, -3.0f);
    // The perpendicular to y = 0 through (2,5) is x = 2, so it also passes through (2,-9).
    const Line perp = l.perpendicular(Vector(2.0f, 5.0f));
    EXPECT_NEAR(perp.eval(Vector(2.0f, 5.0f)), 0.0f, 1e-6f);
    EXPECT_NEAR(perp.eval(Vector(2.0f, -9.0f)), 0.0f, 1e-6f);
}

TEST(LineTest, HalfPlane)
{
    struct Case {
        Line line;
        Vector p;
        bool above;
    };
    Line diag;
    diag.LineFromTwoPoints(Vector(0.0f, 0.0f), Vector(2.0f, 2.0f));
    // HalfPlaneTest is true strictly above the diagonal, y > x, and strictly left of x = 1; a
    // point on the line gives false.
    const Case cases[] = {
        {diag, {1.0f, 1.0f}, false},  // exactly on the line
        {diag, {1.0f, 1.5f}, true},
        {diag, {1.0f, 0.5f}, false},
        {{1.0f, 0.0f, -1.0f}, {0.5f, 9.0f}, true},  // left of x = 1
        {{1.0f, 0.0f, -1.0f}, {1.0f, 9.0f}, false},
        {{1.0f, 0.0f, -1.0f}, {1.5f, 9.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line.HalfPlaneTest(c.p), c.above) << c.p.x << "," << c.p.y;
    }
}

TEST(LineTest, BisectorAndClosestPoints)
{
    Line bis;
    // The bisector of (0,0) and (4,2) has a and b equal to twice the difference, (8,4), and c = 0
    // - 20 = -20, so it passes through the midpoint (2,1).
    bis.LineFrompline(Vector(0.0f, 0.0f), Vector(4.0f, 2.0f));
    EXPECT_EQ(bis.a, 8.0f);
    EXPECT_EQ(bis.b, 4.0f);
    EXPECT_EQ(bis.c, -20.0f);
    EXPECT_NEAR(bis.eval(Vector(2.0f, 1.0f)), 0.0f, 1e-6f);

    struct Case {
        Vector p, a, b, expected;
        bool between;
    };
    // InBetween holds when the perpendicular foot lies within the segment, ends included. The
    // closest-point helper clamps to the nearer end: for (0,5) on (0,0)-(2,2), the foot (2.5,2.5)
    // is beyond the end, so it gives (2,2).
    const Case cases[] = {
        {{2.0f, 3.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}, {2.0f, 0.0f}, true},
        {{-1.0f, 1.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 0.0f}, false},  // before a
        {{6.0f, -1.0f}, {0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 0.0f}, false},  // beyond b
        {{4.0f, 4.0f}, {0.0f, 0.0f}, {0.0f, 4.0f}, {0.0f, 4.0f}, true},    // the end itself
        {{1.0f, 3.0f}, {0.0f, 0.0f}, {2.0f, 2.0f}, {2.0f, 2.0f}, true},    // foot on the end
        {{0.0f, 5.0f}, {0.0f, 0.0f}, {2.0f, 2.0f}, {2.0f, 2.0f}, false},
    };
    for (const Case& c : cases) {
        Line l;
        l.LineFromTwoPoints(c.a, c.b);
        EXPECT_EQ(l.InBetween(c.p, c.a, c.b), c.between) << c.p.x << "," << c.p.y;
        ExpectNear(GetClosestPtInBetween(c.p, c.a, c.b), c.expected);
    }
}

TEST(LineTest, CircleCrossings)
{
    struct Case {
        Vector p1, p2;  // the line through them
        float r;
        Vector centre;
        int count;
        Vector x1, x2;
    };
    const Case cases[] = {
        // Vertical line x = 1 through a circle of radius 2 about the origin.
        {{1.0f, 0.0f},
         {1.0f, 1.0f},
         2.0f,
         {0.0f, 0.0f},
         2,
         {1.0f, 1.7320508f},
         {1.0f, -1.7320508f}},
        // Horizontal line y = 2 touching the same circle.
        {{0.0f, 2.0f}, {5.0f, 2.0f}, 2.0f, {0.0f, 0.0f}, 1, {0.0f, 2.0f}, {}},
        // Horizontal line y = 1 about a moved centre.
        {{0.0f, 1.0f}, {5.0f, 1.0f}, 1.0f, {3.0f, 1.0f}, 2, {4.0f, 1.0f}, {2.0f, 1.0f}},
        // Diagonal y = x missing a far circle.
        {{0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f, {5.0f, 0.0f}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        Line l;
        l.LineFromTwoPoints(c.p1, c.p2);
        // Both outputs start at (9,9) and are checked only as far as the returned count says they
        // were written.
        Vector x1(9.0f, 9.0f), x2(9.0f, 9.0f);
        // A tangent line yields a count of 1; the vertical line x = 1 cuts radius 2 at y = ±√3.
        const int n = l.CircleIntersect(c.r, c.centre, x1, x2);
        EXPECT_EQ(n, c.count);
        if (n >= 1)
            ExpectNear(x1, c.x1);
        if (n == 2)
            ExpectNear(x2, c.x2);
    }
}

// ---- Ray ----------------------------------------------------------------

TEST(RayTest, Construction)
{
    // A default ray starts at the origin and points along +x.
    const Ray def;
    EXPECT_EQ(def.origin, Vector(0.0f, 0.0f));
    EXPECT_EQ(def.direction, Vector(1.0f, 0.0f));
    EXPECT_EQ(def.Dir(), 0.0f);

    // An angle of 450 is kept as given but points the same way as 90, so three units along it from
    // (1,2) reach (1,5).
    const Ray by_angle(Vector(1.0f, 2.0f), 450.0f);  // stored unchanged
    EXPECT_EQ(by_angle.Dir(), 450.0f);
    ExpectNear(by_angle.direction, Vector(0.0f, 1.0f));
    ExpectNear(by_angle.GetPoint(3.0f), Vector(1.0f, 5.0f), 1e-3f);

    const Ray by_vector(Vector(1.0f, 2.0f), Vector(0.0f, -5.0f));
    ExpectNear(by_vector.direction, Vector(0.0f, -1.0f));
    EXPECT_NEAR(by_vector.Dir(), -90.0f, kEps);

    // A zero direction vector stays zero and reports angle 0.
    const Ray zero(Vector(1.0f, 2.0f), Vector(0.0f, 0.0f));
    EXPECT_EQ(zero.direction, Vector(0.0f, 0.0f));
    EXPECT_EQ(zero.Dir(), 0.0f);

    Ray r;
    r.SetValues(Vector(0.0f, 0.0f), Vector(3.0f, 4.0f));
    ExpectNear(r.direction, Vector(0.6f, 0.8f));
    EXPECT_NEAR(r.DistanceFromOrigin(Vector(3.0f, 4.0f)), 5.0f, kEps);
    r.direction = Vector(2.0f, 0.0f);
    r.Normalize();
    EXPECT_EQ(r.direction, Vector(1.0f, 0.0f));
    // The allowed angle difference is 20 with or without a point.
    EXPECT_EQ(Ray::Allowed_AngleDiff(), 20.0f);
    EXPECT_EQ(Ray::Allowed_AngleDiff(Vector(5.0f, 5.0f)), 20.0f);
}

TEST(RayTest, DirectionTests)
{
    const Ray ray(Vector(0.0f, 0.0f), 0.0f);
    struct Case {
        float a;
        bool right, opposite;
    };
    // InRightDir needs a difference strictly under 20 degrees, after wrapping: 359 counts as -1,
    // and 380 as exactly 20, so it fails. InOppositeDir needs strictly more than 160 degrees.
    const Case cases[] = {
        {20.0f, false, false},  {19.9f, true, false},   {-19.9f, true, false},
        {-20.0f, false, false}, {180.0f, false, true},  {160.1f, false, true},
        {160.0f, false, false}, {380.0f, false, false}, {359.0f, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ray.InRightDir(c.a), c.right) << c.a;
        EXPECT_EQ(ray.InOppositeDir(c.a), c.opposite) << c.a;
    }
    const Ray slanted(Vector(1.0f, 1.0f), 90.0f);
    EXPECT_TRUE(slanted.InRightDir(Vector(1.2f, 5.0f)));
    EXPECT_FALSE(slanted.InRightDir(Vector(5.0f, 2.0f)));
    EXPECT_TRUE(slanted.InOppositeDir(Vector(1.0f, -3.0f)));
    // The angle is measured from the ray's origin: (-3,1) lies at 180 degrees from (1,1), which is
    // 90 away from the ray's 90.
    EXPECT_NEAR(slanted.StrechAngle(Vector(-3.0f, 1.0f)), 90.0f, kEps);
    EXPECT_NEAR(slanted.StrechAngle(Vector(1.0f, -3.0f)), 180.0f, kEps);
}

TEST(RayTest, OnRayAndClosestPoint)
{
    const Ray ray(Vector(1.0f, 1.0f), 0.0f);
    EXPECT_TRUE(ray.OnRay(Vector(5.0f, 1.0f)));
    // OnRay tests the supporting line with a small tolerance, passing 0.0009 off the line but not
    // 0.002, on either side of the origin.
    EXPECT_TRUE(ray.OnRay(Vector(-5.0f, 1.0f)));  // either side of the origin
    EXPECT_TRUE(ray.OnRay(Vector(5.0f, 1.0009f)));
    EXPECT_FALSE(ray.OnRay(Vector(5.0f, 1.002f)));
    ExpectNear(ray.GetClosestPoint(Vector(4.0f, 3.0f)), Vector(4.0f, 1.0f));
}

TEST(RayTest, LineAndRayCrossings)
{
    const Ray ray(Vector(0.0f, 0.0f), 0.0f);
    const Line x3(1.0f, 0.0f, -3.0f);
    // With only a line, intersection returns the distance along the ray to the crossing, here 3.
    EXPECT_NEAR(ray.intersection(x3), 3.0f, kEps);
    Vector out(9.0f, 9.0f);
    EXPECT_TRUE(ray.intersection(x3, out));
    ExpectNear(out, Vector(3.0f, 0.0f));
    const Line xm3(1.0f, 0.0f, 3.0f);  // behind the origin
    // A crossing behind the origin returns false but still writes the point, (-3,0).
    EXPECT_FALSE(ray.intersection(xm3, out));
    ExpectNear(out, Vector(-3.0f, 0.0f));
    out = Vector(9.0f, 9.0f);
    // For a parallel line nothing is written.
    EXPECT_FALSE(ray.intersection(Line(0.0f, 1.0f, -1.0f), out));  // parallel
    EXPECT_EQ(out, Vector(9.0f, 9.0f));

    const Ray up(Vector(2.0f, -2.0f), 90.0f);
    // The upward ray from (2,-2) crosses y = 0 at (2,0), ahead of both origins; the downward one
    // points away, and a parallel ray never meets.
    EXPECT_TRUE(ray.intersection(up, out));
    ExpectNear(out, Vector(2.0f, 0.0f), 1e-3f);
    const Ray down(Vector(2.0f, -2.0f), -90.0f);
    EXPECT_FALSE(ray.intersection(down, out));
    EXPECT_FALSE(ray.intersection(Ray(Vector(0.0f, 1.0f), 0.0f), out));
}

TEST(RayTest, CircleCrossings)
{
    struct Case {
        Vector origin;
        float angle, r;
        Vector centre;
        int count;
        Vector p1, p2;
    };
    const Case cases[] = {
        // From the centre: one crossing, the exit point.
        {{0.0f, 0.0f}, 0.0f, 2.0f, {0.0f, 0.0f}, 1, {2.0f, 0.0f}, {2.0f, 0.0f}},
        // From outside, straight through: the nearer crossing first.
        {{-5.0f, 0.0f}, 0.0f, 1.0f, {0.0f, 0.0f}, 2, {-1.0f, 0.0f}, {1.0f, 0.0f}},
        // Touching ahead of the origin: two equal crossings.
        {{-5.0f, 1.0f}, 0.0f, 1.0f, {0.0f, 0.0f}, 2, {0.0f, 1.0f}, {0.0f, 1.0f}},
        // Aimed past the circle.
        {{-5.0f, 3.0f}, 0.0f, 1.0f, {0.0f, 0.0f}, 0, {}, {}},
        // The circle lies behind the origin.
        {{5.0f, 0.0f}, 0.0f, 1.0f, {0.0f, 0.0f}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        Ray ray;
        if (c.angle == 0.0f) {
            // The direction vector is given directly, so no sine or cosine rounding enters the
            // crossings.
            ray.SetValues(c.origin, Vector(1.0f, 0.0f));  // exact direction
        } else {
            ray.SetValues(c.origin, c.angle);
        }
        Vector p1(9.0f, 9.0f), p2(9.0f, 9.0f);
        const int n = ray.CircleIntersect(c.r, c.centre, p1, p2);
        EXPECT_EQ(n, c.count) << c.origin.x << "," << c.origin.y;
        if (n >= 1) {
            ExpectNear(p1, c.p1);
            ExpectNear(p2, c.p2);
        }
    }
    // Touching: p1 equals p2 exactly.
    const Ray touch(Vector(-5.0f, 1.0f), Vector(1.0f, 0.0f));
    Vector p1, p2;
    ASSERT_EQ(touch.CircleIntersect(1.0f, Vector(0.0f, 0.0f), p1, p2), 2);
    EXPECT_EQ(p1, p2);
}

// ---- Rect ---------------------------------------------------------------

TEST(RectTest, EdgesAreNormalised)
{
    struct Case {
        Rect rect;
        float left, right, top, bottom;
    };
    // Four numbers give two x and two y bounds, sorted: (3,1,5,2) yields left 1, right 3, top 2,
    // bottom 5. Two vectors are a centre and a size whose sign is dropped: centre (1,2) with size
    // (-4,2) spans -1..3 across and 1..3 down.
    const Case cases[] = {
        {Rect(3.0f, 1.0f, 5.0f, 2.0f), 1.0f, 3.0f, 2.0f, 5.0f},
        {Rect(1.0f, 3.0f, 2.0f, 5.0f), 1.0f, 3.0f, 2.0f, 5.0f},
        {Rect(Vector(1.0f, 2.0f), Vector(-4.0f, 2.0f)), -1.0f, 3.0f, 1.0f, 3.0f},
        {Rect(Vector(0.0f, 0.0f), Vector(2.0f, -6.0f)), -1.0f, 1.0f, -3.0f, 3.0f},
        {Rect(), 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.left, c.left);
        EXPECT_EQ(c.rect.right, c.right);
        EXPECT_EQ(c.rect.top, c.top);
        EXPECT_EQ(c.rect.bottom, c.bottom);
    }
}

TEST(RectTest, PointsCornersAndSides)
{
    const Rect r(0.0f, 4.0f, 0.0f, 2.0f);
    struct Case {
        Vector p;
        bool within;
        float side;
    };
    // IsWithin counts the edges as inside. Dist2Side is the distance to the nearest side on either
    // side of it: 0.1 for x = 4.1, and 0.5 for (3.5, 0.8) inside.
    const Case cases[] = {
        {{2.0f, 1.0f}, true, 1.0f},  {{0.0f, 1.0f}, true, 0.0f},   {{4.0f, 2.0f}, true, 0.0f},
        {{4.1f, 1.0f}, false, 0.1f}, {{2.0f, -0.5f}, false, 0.5f}, {{3.5f, 0.8f}, true, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.IsWithin(c.p), c.within) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(r.Dist2Side(c.p), c.side, 1e-6f) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(r.TopLeftCorner(), Vector(0.0f, 0.0f));
    EXPECT_EQ(r.TopRightCorner(), Vector(4.0f, 0.0f));
    EXPECT_EQ(r.BottomLeftCorner(), Vector(0.0f, 2.0f));
    EXPECT_EQ(r.BottomRightCorner(), Vector(4.0f, 2.0f));
    // The edges act as full lines: from (-3,7), x = 0 lies 3 away, x = 4 lies 7, y = 0 lies 7, and
    // y = 2 lies 5.
    EXPECT_NEAR(r.LeftEdge().dist(Vector(-3.0f, 7.0f)), 3.0f, 1e-6f);
    EXPECT_NEAR(r.RightEdge().dist(Vector(-3.0f, 7.0f)), 7.0f, 1e-6f);
    EXPECT_NEAR(r.TopEdge().dist(Vector(-3.0f, 7.0f)), 7.0f, 1e-6f);
    EXPECT_NEAR(r.BottomEdge().dist(Vector(-3.0f, 7.0f)), 5.0f, 1e-6f);
}

TEST(RectTest, RayMeetsTheBoundary)
{
    const Rect r(-2.0f, 2.0f, -1.0f, 1.0f);
    struct Case {
        Vector origin, direction;
        bool hit;
        Vector point;
    };
    // From inside, the ray gives the exit point, and from outside the entry point. A miss returns
    // false and sets the output to (0,0).
    const Case cases[] = {
        {{0.0f, 0.0f}, {1.0f, 0.0f}, true, {2.0f, 0.0f}},    // leaving through the right edge
        {{0.0f, 0.0f}, {0.0f, -1.0f}, true, {0.0f, -1.0f}},  // through the top edge
        {{-5.0f, 0.5f}, {1.0f, 0.0f}, true, {-2.0f, 0.5f}},  // entering from the left
        {{0.0f, 0.0f}, {2.0f, 1.0f}, true, {2.0f, 1.0f}},    // at a corner: two equal edges
        {{-5.0f, 3.0f}, {1.0f, 0.0f}, false, {0.0f, 0.0f}},  // passing by
        {{5.0f, 0.0f}, {1.0f, 0.0f}, false, {0.0f, 0.0f}},   // pointing away
    };
    for (const Case& c : cases) {
        const Ray ray(c.origin, c.direction);
        Vector out(9.0f, 9.0f);
        EXPECT_EQ(r.RayIntersection(ray, out), c.hit) << c.origin.x << "," << c.origin.y;
        ExpectNear(out, c.point);
    }
}

// ---- NoiseData ----------------------------------------------------------

TEST(NoiseDataTest, IntervalsAndIntersection)
{
    const NoiseData def;
    EXPECT_EQ(def.value, 0.0f);
    EXPECT_EQ(def.delta, 0.0f);
    const NoiseData n(5.0f, 2.0f);
    EXPECT_EQ(n.inf(), 3.0f);
    EXPECT_EQ(n.sup(), 7.0f);
    EXPECT_TRUE(n.IsWithin(7.0f));
    EXPECT_TRUE(n.IsWithin(3.0f));
    EXPECT_FALSE(n.IsWithin(7.01f));

    struct Case {
        NoiseData a, b;
        bool nonempty;
        float value, delta;
    };
    // The result is the midpoint and half-width of the overlap: [3,7] ∩ [6,10] = [6,7] gives 6.5 ±
    // 0.5. For [3,7] and [11,13], the bounds 11 and 7 give 9 with delta -2; the call returns
    // false, yet the value is still overwritten.
    const Case cases[] = {
        {{5.0f, 2.0f}, {8.0f, 2.0f}, true, 6.5f, 0.5f},
        {{5.0f, 2.0f}, {5.0f, 1.0f}, true, 5.0f, 1.0f},
        {{5.0f, 2.0f}, {9.0f, 2.0f}, true, 7.0f, 0.0f},     // touching
        {{5.0f, 2.0f}, {12.0f, 1.0f}, false, 9.0f, -2.0f},  // apart: negative delta kept
    };
    for (const Case& c : cases) {
        NoiseData a = c.a;
        EXPECT_EQ(a.Intersect(c.b), c.nonempty);
        EXPECT_EQ(a.value, c.value);
        EXPECT_EQ(a.delta, c.delta);
    }
}

TEST(NoiseDataTest, RandomDrawsFromTheInterval)
{
    // The previous source is saved and put back at the end, so other tests draw as before.
    const UniformSource previous = SetUniformSource(&FixedDraw);
    const NoiseData n(5.0f, 2.0f);
    g_draw = 0;
    // Draws map linearly onto [3,7], with 2^31 as the full width: 1<<30 gives 3 + 4·0.5 = 5, and
    // 3<<29 gives 3 + 4·0.75 = 6.
    EXPECT_EQ(n.Random(), 3.0f);
    g_draw = 1 << 30;
    EXPECT_EQ(n.Random(), 5.0f);
    g_draw = 3 << 29;
    EXPECT_EQ(n.Random(), 6.0f);
    SetUniformSource(previous);
}

// ---- The3rdCurve --------------------------------------------------------

TEST(The3rdCurveTest, InterpolationThroughFourPoints)
{
    // y = 2x^3 - x^2 + 3x - 5
    auto f = [](float x) { return 2 * x * x * x - x * x + 3 * x - 5; };
    The3rdCurve curve;
    // Four points of the cubic ax³ + bx² + cx + d fix it, so the fit recovers 2, -1, 3 and -5.
    ASSERT_TRUE(curve.Interpolation(-1.0f, f(-1.0f), 0.0f, f(0.0f), 1.0f, f(1.0f), 2.5f, f(2.5f)));
    EXPECT_NEAR(curve.a, 2.0f, 1e-5f);
    EXPECT_NEAR(curve.b, -1.0f, 1e-5f);
    EXPECT_NEAR(curve.c, 3.0f, 1e-5f);
    EXPECT_NEAR(curve.d, -5.0f, 1e-5f);

    // The constructor takes a, b, c, d, then the inf and sup of the range.
    const The3rdCurve built(1.0f, 2.0f, 3.0f, 4.0f, -1.0f, 1.0f);
    EXPECT_EQ(built.a, 1.0f);
    EXPECT_EQ(built.d, 4.0f);
    EXPECT_EQ(built.inf, -1.0f);
    EXPECT_EQ(built.sup, 1.0f);
}

TEST(The3rdCurveTest, EqualXLeavesTheCurveUnchanged)
{
    struct Case {
        float x1, x2, x3, x4;
    };
    // Any two equal x values among the four make the fit fail, and the curve keeps its old
    // coefficients.
    const Case cases[] = {
        {1.0f, 1.0f, 2.0f, 3.0f},
        {0.0f, 1.0f, 2.0f, 0.0f},
        {0.0f, 1.0f, 2.0f, 2.0f},
        {0.0f, 5.0f, 1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        The3rdCurve curve(1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 1.0f);
        EXPECT_FALSE(curve.Interpolation(c.x1, 1.0f, c.x2, 2.0f, c.x3, 3.0f, c.x4, 4.0f));
        EXPECT_EQ(curve.a, 1.0f);
        EXPECT_EQ(curve.b, 2.0f);
        EXPECT_EQ(curve.c, 3.0f);
        EXPECT_EQ(curve.d, 4.0f);
    }
}

}  // namespace
