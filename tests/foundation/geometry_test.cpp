#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vector = TVector<float>;

constexpr float kEps = 1e-4f;

void ExpectNear(const Vector& v, const Vector& expected, float eps = kEps) {
  EXPECT_NEAR(v.x, expected.x, eps);
  EXPECT_NEAR(v.y, expected.y, eps);
}

// ---- TVector ------------------------------------------------------------

TEST(TVectorTest, Arithmetic) {
  const Vector p(3.0f, -4.0f);
  const Vector q(1.0f, 2.0f);
  EXPECT_EQ(p + q, Vector(4.0f, -2.0f));
  EXPECT_EQ(p - q, Vector(2.0f, -6.0f));
  EXPECT_EQ(-p, Vector(-3.0f, 4.0f));
  EXPECT_EQ(p * 2.0f, Vector(6.0f, -8.0f));
  EXPECT_EQ(p / 2.0f, Vector(1.5f, -2.0f));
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
  r = 7.0f;
  EXPECT_EQ(r, Vector(7.0f, 7.0f));
  EXPECT_FALSE(Vector(1.0f, 2.0f) == Vector(1.0f, 2.0001f));
  EXPECT_EQ(Vector(), Vector(0.0f, 0.0f));
}

TEST(TVectorTest, LengthsAndDistances) {
  const Vector p(3.0f, -4.0f);
  const Vector q(1.0f, 2.0f);
  EXPECT_EQ(p.mod(), 5.0f);
  EXPECT_EQ(p.mod2(), 25.0f);
  EXPECT_EQ(p.dist(Vector(0.0f, 0.0f)), 5.0f);
  EXPECT_EQ(p.dist2(q), 40.0f);
  EXPECT_EQ(p.disvantor(q), 6.0f);
  EXPECT_EQ(p.dis2vantor(q), 8.0f);
}

TEST(TVectorTest, AnglesAndRotation) {
  EXPECT_EQ(Vector(0.0f, 0.0f).Angle(), 0.0f);
  EXPECT_EQ(Vector(0.0f, 1.0f).Angle(), 90.00004f);
  EXPECT_EQ(Vector(-1.0f, 0.0f).Angle(), 180.00008f);
  EXPECT_NEAR(Vector(1.0f, -1.0f).Angle(), -45.0f, kEps);
  ExpectNear(Vector(1.0f, 0.0f).Rotate(90.0f), Vector(0.0f, 1.0f));
  ExpectNear(Vector(2.0f, 1.0f).Rotate(-90.0f), Vector(1.0f, -2.0f));
  const Vector polar = Vector(0.0f, -2.0f).Rect2Polar();
  EXPECT_EQ(polar.x, 2.0f);
  EXPECT_NEAR(polar.y, -90.0f, kEps);
  ExpectNear(Polar2Vector(2.0f, 60.0f), Vector(1.0f, 1.7320508f));
}

TEST(TVectorTest, NormalizeLeavesTheZeroVector) {
  Vector v(3.0f, 4.0f);
  v.Normalize();
  ExpectNear(v, Vector(0.6f, 0.8f));
  Vector zero(0.0f, 0.0f);
  zero.Normalize();
  EXPECT_EQ(zero, Vector(0.0f, 0.0f));
  Vector tiny(1e-30f, 0.0f);  // squared length underflows to exactly 0
  tiny.Normalize();
  EXPECT_EQ(tiny, Vector(1e-30f, 0.0f));
}

// ---- Line ---------------------------------------------------------------

TEST(LineTest, FromTwoPoints) {
  struct Case {
    Vector p1, p2;
    float a, b, c;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, {2.0f, 1.0f}, 0.5f, -1.0f, 0.0f},
      {{1.0f, 1.0f}, {1.0f, 1.0f}, 0.0f, 0.0f, 0.0f},  // equal points: degenerate
      {{1.0f, 0.0f}, {1.0f, 5.0f}, 1.0f, 0.0f, -1.0f},  // vertical x = 1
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

TEST(LineTest, Intersections) {
  struct Case {
    Line l1, l2;
    Vector expected;
  };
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
  EXPECT_TRUE(Line(1.0f, 0.0f, 0.0f).SameSlope(Line(3.0f, 0.0f, 1.0f)));
  EXPECT_FALSE(Line(1.0f, 0.0f, 0.0f).SameSlope(Line(1.0f, 1.0f, 0.0f)));
  EXPECT_FALSE(Line(1.0f, 1.0f, 0.0f).SameSlope(Line(1.0f, 0.0f, 0.0f)));
}

TEST(LineTest, EvaluationAndDistances) {
  Line l;
  l.LineFromTwoPoints(Vector(0.0f, 0.0f), Vector(1.0f, 0.0f));  // y = 0
  EXPECT_EQ(l.dist(Vector(3.0f, -2.0f)), 2.0f);
  EXPECT_EQ(l.dist2(Vector(3.0f, -2.0f)), 4.0f);
  ExpectNear(l.ProjectPoint(Vector(3.0f, -2.0f)), Vector(3.0f, 0.0f));
  const Line v(1.0f, 0.0f, -1.0f);
  EXPECT_EQ(v.get_y(5.0f), 0.0f);
  EXPECT_EQ(v.get_x(5.0f), 1.0f);
  EXPECT_EQ(Line(0.0f, 1.0f, -2.0f).get_x(1.0f), 0.0f);
  EXPECT_EQ(Line(0.0f, 1.0f, -2.0f).get_y(7.0f), 2.0f);
  Line n(1.0f, 2.0f, 3.0f);
  n.negative();
  EXPECT_EQ(n.a, -1.0f);
  EXPECT_EQ(n.b, -2.0f);
  EXPECT_EQ(n.c, -3.0f);
  const Line perp = l.perpendicular(Vector(2.0f, 5.0f));
  EXPECT_NEAR(perp.eval(Vector(2.0f, 5.0f)), 0.0f, 1e-6f);
  EXPECT_NEAR(perp.eval(Vector(2.0f, -9.0f)), 0.0f, 1e-6f);
}

TEST(LineTest, HalfPlane) {
  struct Case {
    Line line;
    Vector p;
    bool above;
  };
  Line diag;
  diag.LineFromTwoPoints(Vector(0.0f, 0.0f), Vector(2.0f, 2.0f));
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

}  // namespace
