#pragma once

// Plane geometry of the pitch: metres, x toward the opponents' goal, angles
// in degrees from +x toward +y. Everything is single precision and copied by
// value.

#include <cmath>

#include "foundation/containers.h"
#include "foundation/smp_func.h"

template <class T>
class TVector {
public:
    T x;
    T y;

    // Constant expressions: a file's vector constants (goal posts, the
    // unknown position) are set before any static object is constructed,
    // whichever file that object's constructor was compiled in.
    constexpr TVector() : x(0), y(0) {}
    constexpr TVector(T x_, T y_) : x(x_), y(y_) {}

    TVector operator+(const TVector& q) const { return TVector(x + q.x, y + q.y); }
    TVector operator-(const TVector& q) const { return TVector(x - q.x, y - q.y); }
    TVector operator-() const { return TVector(-x, -y); }
    TVector operator*(T s) const { return TVector(x * s, y * s); }
    TVector operator/(T s) const { return TVector(x / s, y / s); }
    // Component-wise product and quotient.
    TVector operator*(const TVector& q) const { return TVector(x * q.x, y * q.y); }
    TVector operator/(const TVector& q) const { return TVector(x / q.x, y / q.y); }

    TVector& operator+=(const TVector& q)
    {
        x += q.x;
        y += q.y;
        return *this;
    }
    TVector& operator-=(const TVector& q)
    {
        x -= q.x;
        y -= q.y;
        return *this;
    }
    TVector& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    TVector& operator/=(T s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Sets both coordinates to s.
    TVector& operator=(T s)
    {
        x = s;
        y = s;
        return *this;
    }
    TVector& operator=(const TVector&) = default;
    TVector(const TVector&) = default;

    bool operator==(const TVector& q) const { return x == q.x && y == q.y; }

    T mod() const { return std::sqrt(mod2()); }
    T mod2() const { return x * x + y * y; }
    T dist(const TVector& q) const { return (*this - q).mod(); }
    T dist2(const TVector& q) const { return (*this - q).mod2(); }
    // Chebyshev distance.
    T disvantor(const TVector& q) const
    {
        const T dx = std::fabs(x - q.x);
        const T dy = std::fabs(y - q.y);
        return dx > dy ? dx : dy;
    }
    // Manhattan distance.
    T dis2vantor(const TVector& q) const { return std::fabs(x - q.x) + std::fabs(y - q.y); }

    // Direction in degrees; 0 for the zero vector.
    T Angle() const { return ATan2(x, y); }
    // Divides the vector by its length; the zero vector stays as it is.
    void Normalize()
    {
        const T m2 = mod2();
        if (m2 == 0)
            return;
        *this /= std::sqrt(m2);
    }
    // Turned counter-clockwise by a degrees.
    TVector Rotate(T a) const
    {
        const T c = Cos(a);
        const T s = Sin(a);
        return TVector(x * c - y * s, x * s + y * c);
    }
    // (length, direction).
    TVector Rect2Polar() const { return TVector(mod(), Angle()); }
};

// The vector of length r in direction a.
TVector<float> Polar2Vector(float r, float a);

// An interval [value - delta, value + delta]: a distance with its error or
// an angle interval (centre and half width in degrees).
class NoiseData {
public:
    float value = 0.0f;
    float delta = 0.0f;

    NoiseData() = default;
    NoiseData(float value_, float delta_) : value(value_), delta(delta_) {}

    float inf() const { return value - delta; }
    float sup() const { return value + delta; }
    bool IsWithin(float x) const { return std::fabs(x - value) <= delta; }
    // Becomes the intersection with other; true when it is not empty (an
    // empty result keeps its negative delta).
    bool Intersect(const NoiseData& other);
    // A uniform draw from the interval.
    float Random() const;
};

// A position or velocity with the bound of its error (heard data).
class NoiseVector : public TVector<float> {
public:
    float delta = 0.0f;

    NoiseVector() = default;
    NoiseVector(const TVector<float>& value, float delta_) : TVector<float>(value), delta(delta_) {}
};

class Ray;

// The line a*x + b*y + c = 0.
class Line {
public:
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;

    Line() = default;
    Line(float a_, float b_, float c_) : a(a_), b(b_), c(c_) {}
    Line(const Ray& ray);  // the line the ray runs along

    // Through both points; the larger of a and b is scaled to +-1 unless the
    // points are within 0.001 of each other.
    void LineFromTwoPoints(const TVector<float>& p1, const TVector<float>& p2);
    void LineFromRay(const Ray& ray);
    void LineFromRay(const TVector<float>& p, float angle);
    // The perpendicular bisector of p1 and p2.
    void LineFrompline(const TVector<float>& p1, const TVector<float>& p2);

    Line perpendicular(const TVector<float>& p) const;
    TVector<float> ProjectPoint(const TVector<float>& p) const;
    float eval(const TVector<float>& p) const { return a * p.x + b * p.y + c; }
    void negative()
    {
        a = -a;
        b = -b;
        c = -c;
    }
    float dist(const TVector<float>& p) const;
    float dist2(const TVector<float>& p) const;
    // 0 when the line is vertical (b exactly 0).
    float get_y(float x) const;
    // 0 when the line is horizontal (a exactly 0).
    float get_x(float y) const;
    bool SameSlope(const Line& other) const;
    // The crossing point; (0, 0) for lines of the same slope.
    TVector<float> intersection(const Line& other) const;
    // Where the ray's line crosses this one; true when that point lies ahead
    // of the ray. Nothing is written for lines of the same slope.
    bool RayIntersection(const Ray& ray, TVector<float>& out) const;
    // Left of a vertical line, otherwise strictly above the line.
    bool HalfPlaneTest(const TVector<float>& p) const;
    // Whether the foot of p lies between a and b.
    bool InBetween(const TVector<float>& p, const TVector<float>& pa,
                   const TVector<float>& pb) const;
    TVector<float> GetClosestPtInBetween(const TVector<float>& p, const TVector<float>& pa,
                                         const TVector<float>& pb) const;
    // Number of crossings with the circle (0, 1 or 2); with 1 only p1 holds a
    // point.
    int CircleIntersect(float r, const TVector<float>& centre, TVector<float>& p1,
                        TVector<float>& p2) const;
};

// The point of the segment [a, b] nearest to p.
TVector<float> GetClosestPtInBetween(TVector<float> p, TVector<float> a, TVector<float> b);

class Ray {
public:
    TVector<float> origin;
    TVector<float> direction;
    float angle;

    Ray();
    Ray(const TVector<float>& o, float angle_);
    Ray(const TVector<float>& o, const TVector<float>& v);

    void SetValues(const TVector<float>& o, float angle_);
    void SetValues(const TVector<float>& o, const TVector<float>& v);

    float Dir() const { return angle; }
    TVector<float> GetPoint(float t) const { return origin + direction * t; }
    void Normalize() { direction.Normalize(); }
    float DistanceFromOrigin(const TVector<float>& p) const { return (p - origin).mod(); }
    // Within 0.001 of the ray's line, on either side of the origin.
    bool OnRay(const TVector<float>& p) const;
    TVector<float> GetClosestPoint(const TVector<float>& p) const;

    static float Allowed_AngleDiff() { return 20.0f; }
    static float Allowed_AngleDiff(const TVector<float>&) { return 20.0f; }
    bool InRightDir(const TVector<float>& p) const;
    bool InRightDir(float a) const;
    bool InOppositeDir(const TVector<float>& p) const;
    bool InOppositeDir(float a) const;
    // Unsigned angle between the ray and the direction to p, in [0, 180].
    float StrechAngle(const TVector<float>& p) const;

    // Ray parameter where the ray's line meets the line.
    float intersection(const Line& line) const;
    bool intersection(const Line& line, TVector<float>& out) const;
    // True when the lines cross at a point ahead of both rays.
    bool intersection(const Ray& other, TVector<float>& out) const;
    // Crossings ahead of the origin, the nearer first.
    int CircleIntersect(float r, const TVector<float>& centre, TVector<float>& p1,
                        TVector<float>& p2) const;
};

// An axis-aligned rectangle; the top edge is the one of smaller y.
class Rect {
public:
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    Rect() = default;
    Rect(float x1, float x2, float y1, float y2);
    Rect(const TVector<float>& centre, const TVector<float>& size);

    bool IsWithin(const TVector<float>& p) const
    {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    TVector<float> TopLeftCorner() const { return TVector<float>(left, top); }
    TVector<float> TopRightCorner() const { return TVector<float>(right, top); }
    TVector<float> BottomLeftCorner() const { return TVector<float>(left, bottom); }
    TVector<float> BottomRightCorner() const { return TVector<float>(right, bottom); }
    Line LeftEdge() const;
    Line RightEdge() const;
    Line TopEdge() const;
    Line BottomEdge() const;
    // Distance to the nearest edge line.
    float Dist2Side(const TVector<float>& p) const;
    // Where the ray first meets the boundary; (0, 0) and false when it misses.
    bool RayIntersection(const Ray& ray, TVector<float>& out) const;
};

// The cubic a*x^3 + b*x^2 + c*x + d with the bounds of its output range.
class The3rdCurve {
public:
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float inf = 0.0f;
    float sup = 0.0f;

    The3rdCurve() = default;
    The3rdCurve(float a_, float b_, float c_, float d_, float inf_, float sup_)
    {
        SetABCD(a_, b_, c_, d_);
        SetInfSup(inf_, sup_);
    }

    void SetABCD(float a_, float b_, float c_, float d_)
    {
        a = a_;
        b = b_;
        c = c_;
        d = d_;
    }
    void SetInfSup(float inf_, float sup_)
    {
        inf = inf_;
        sup = sup_;
    }
    // The cubic through the four points; false, with nothing changed, when
    // two of the x coincide.
    bool Interpolation(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4);
};

// A polar region seen from an observer at the origin: the points whose
// distance lies in the radius interval and whose direction lies in one of up
// to three angle intervals (centre and half width in degrees). The fields
// mean something only while the sector is valid. After every operation that
// cuts or narrows the intervals the first one is the wider of the first two.
class RingSector {
public:
    bool valid = false;
    NoiseData radius;
    Index<NoiseData, 3> angles;

    RingSector() = default;
    RingSector(const RingSector&) = default;
    // Copies the flag, and radius and angles only from a valid sector.
    RingSector& operator=(const RingSector& other);

    void Set(float r, float dr, float a, float da);
    bool IsValid() const { return valid; }
    void ForceInValid() { valid = false; }

    // Strictly inside the directions of some interval.
    bool IsWithin(float a) const;
    bool IsWithin(float a, float r) const;
    // At or beyond the near edge, inside the directions (edges included).
    bool Isthrough(float a, float r) const;
    bool Isthrough(const TVector<float>& p) const;

    // Distance from the point to the region; 1000 when invalid.
    float Dist(float a, float r) const;
    float Dist(const TVector<float>& p) const;
    TVector<float> GetCenterPos() const;
    float Getmax_x() const;
    float Getmin_x() const;

    // Widens the region for the given time at the given speed.
    void Diffuse(float cycles, float speed);
    void MinusRadius(float low, float high);
    void MinusAngle(const NoiseData& m);
    void Intersect(const NoiseData& r, const NoiseData& m);
    // Re-expresses the region about an observer moved by offset.
    void ShiftCenter(const TVector<float>& offset);

    // The angle interval running counter-clockwise from `from` to `to`.
    static NoiseData CreateAngleSector(float from, float to);

private:
    void RemoveAngle(int i);
    // The absolute direction in [0, 180] held by the sector that comes
    // nearest to toward (0 or 180): toward itself when an interval covers it.
    float NearestAbsDirection(float toward) const;
    // Invalid without intervals; otherwise the wider of the first two first.
    void SettleAngles();
};
