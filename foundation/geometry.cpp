/*
 * Implements the pitch geometry declared in the header: polar conversion, noisy intervals, lines
 * in a*x + b*y + c = 0 form, rays, rectangles, a cubic fitted through four points, and ring
 * sectors seen from an observer at the origin. Rays, rectangle edges and segment queries are all
 * turned into a Line, through LineThrough or the Line(const Ray&) constructor, and then answered
 * with Line's intersection, projection or SameSlope. RingSector keeps up to three angle intervals
 * in an Index. Each operation that cuts intervals ends with SettleAngles, which invalidates an
 * empty sector and puts the wider of the first two intervals first. Angles are in degrees
 * throughout.
 */
#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>

using Vector = TVector<float>;

Vector Polar2Vector(float r, float a)
{
    return Vector(r * Cos(a), r * Sin(a));
}

namespace {
// Builds the line as a value, so rectangle edges and segment queries can use it in one expression.
Line LineThrough(const Vector& p1, const Vector& p2)
{
    Line l;
    l.LineFromTwoPoints(p1, p2);
    return l;
}
}  // namespace

// ---- NoiseData ----------------------------------------------------------

bool NoiseData::Intersect(const NoiseData& other)
{
    // Example: [1, 3] with [2, 6] gives hi 3 and lo 2, so the result is 2.5 +- 0.5. Disjoint [0,
    // 1] and [2, 3] give delta -0.5 and return false; intervals that only touch give delta 0 and
    // return true.
    const float hi = std::min(sup(), other.sup());
    const float lo = std::max(inf(), other.inf());
    value = (hi + lo) / 2.0f;
    delta = (hi - lo) / 2.0f;
    return delta >= 0.0f;
}

float NoiseData::Random() const
{
    return value + delta * random_1_1();
}

// ---- Line ---------------------------------------------------------------

Line::Line(const Ray& ray)
{
    LineFromRay(ray);
}

void Line::LineFromTwoPoints(const Vector& p1, const Vector& p2)
{
    // (a, b) is normal to p2 - p1. Example: p1 (0, 0), p2 (2, 4) gives a 4, b -2, scaled by 4 to a
    // 1, b -0.5, then c 0.
    a = p2.y - p1.y;
    b = -(p2.x - p1.x);
    const float m = std::max(std::fabs(a), std::fabs(b));
    if (m > 0.001f) {
        a /= m;
        b /= m;
    }
    // c is computed after the scaling, so it matches the scaled a and b and p2 satisfies the
    // equation.
    c = -(a * p2.x + b * p2.y);
}

void Line::LineFromRay(const Ray& ray)
{
    LineFromTwoPoints(ray.origin, ray.origin + ray.direction);
}

void Line::LineFromRay(const Vector& p, float angle)
{
    LineFromRay(Ray(p, angle));
}

void Line::LineFrompline(const Vector& p1, const Vector& p2)
{
    // Points equally far from p1 and p2 satisfy 2(p2 - p1).p + |p1|^2 - |p2|^2 = 0. Example: p1
    // (0, 0), p2 (2, 0) gives 4x - 4 = 0, the line x = 1.
    a = 2.0f * (p2.x - p1.x);
    b = 2.0f * (p2.y - p1.y);
    c = p1.x * p1.x - p2.x * p2.x + p1.y * p1.y - p2.y * p2.y;
}

Line Line::perpendicular(const Vector& p) const
{
    // (b, -a) is this line's direction, so it serves as the new normal; c is chosen so that
    // eval(p) is zero on the new line.
    return Line(b, -a, a * p.y - b * p.x);
}

Vector Line::ProjectPoint(const Vector& p) const
{
    // The foot of p is where the perpendicular through p meets this line.
    return intersection(perpendicular(p));
}

float Line::dist(const Vector& p) const
{
    return std::fabs(eval(p)) / std::sqrt(a * a + b * b);
}

float Line::dist2(const Vector& p) const
{
    // Squared distance without the square root; it needs a and b not both zero.
    const float e = eval(p);
    return e * e / (a * a + b * b);
}

float Line::get_y(float x) const
{
    if (b == 0.0f)
        return 0.0f;
    return (-a * x - c) / b;
}

float Line::get_x(float y) const
{
    if (a == 0.0f)
        return 0.0f;
    return (-b * y - c) / a;
}

bool Line::SameSlope(const Line& other) const
{
    // Two vertical lines (b exactly 0) count as parallel. Otherwise slopes are compared exactly as
    // a/b, with no tolerance.
    if (b == 0.0f && other.b == 0.0f)
        return true;
    if (b == 0.0f || other.b == 0.0f)
        return false;  // a/0 never equals a finite slope
    return a / b == other.a / other.b;
}

Vector Line::intersection(const Line& other) const
{
    if (SameSlope(other))
        return Vector(0.0f, 0.0f);
    // A vertical line fixes x directly, and y is then read from the other line. Example: y = 0 is
    // (0, 1, 0) and x = 2 is (1, 0, -2), which meet at (2, 0).
    if (b == 0.0f) {
        const float x = -c / a;
        return Vector(x, other.get_y(x));
    }
    if (other.b == 0.0f) {
        const float x = -other.c / other.a;
        return Vector(x, get_y(x));
    }
    const float x = (c * other.b - b * other.c) / (other.a * b - a * other.b);
    return Vector(x, get_y(x));
}

bool Line::RayIntersection(const Ray& ray, Vector& out) const
{
    const Line ray_line(ray);
    if (SameSlope(ray_line))
        return false;
    // out is written before the direction check, so a false return can still leave in out the
    // crossing behind the ray. Only parallel lines leave out untouched.
    out = intersection(ray_line);
    return ray.InRightDir(out);
}

bool Line::HalfPlaneTest(const Vector& p) const
{
    // For a vertical line the test is "left of" it, because there is no y to compare against.
    if (b == 0.0f)
        return p.x < -c / a;
    return p.y > get_y(p.x);
}

bool Line::InBetween(const Vector& p, const Vector& pa, const Vector& pb) const
{
    // The foot q lies between the ends when it is no farther than |pa pb| from either end.
    // Example: pa (0, 0), pb (4, 0), p (5, 1) gives q (5, 0), and 25 > 16 gives false.
    const Vector q = ProjectPoint(p);
    const float l = pa.dist2(pb);
    return q.dist2(pa) <= l && q.dist2(pb) <= l;
}

Vector Line::GetClosestPtInBetween(const Vector& p, const Vector& pa, const Vector& pb) const
{
    if (InBetween(p, pa, pb))
        return ProjectPoint(p);
    // When the foot falls outside the segment, the nearer end is the closest point.
    return p.dist(pa) < p.dist(pb) ? pa : pb;
}

int Line::CircleIntersect(float r, const Vector& centre, Vector& p1, Vector& p2) const
{
    p1 = Vector(0.0f, 0.0f);
    p2 = Vector(0.0f, 0.0f);
    const float qx = centre.x;
    const float qy = centre.y;
    // Substituting x = -(m*y + k) + qx into the circle equation gives (m^2 + 1)y^2 + 2(m*k - qy)y
    // + k^2 + qy^2 - r^2 = 0. This branch is taken only when |a| > 0.001, to avoid dividing by a
    // near-zero a.
    if (std::fabs(a) > 0.001f) {
        const float m = b / a;
        const float k = c / a + qx;
        const int n = QuadraticFormula(m * m + 1.0f, 2.0f * (m * k - qy), k * k + qy * qy - r * r,
                                       p1.y, p2.y);
        p1.x = -(b * p1.y + c) / a;
        p2.x = -(b * p2.y + c) / a;
        return n;
    }
    // Otherwise the line is treated as horizontal, y = -c/b, and the quadratic is solved for x
    // instead, with y - qy equal to -k.
    const float y = -c / b;
    const float k = c / b + qy;
    const int n = QuadraticFormula(1.0f, -2.0f * qx, k * k + qx * qx - r * r, p1.x, p2.x);
    p1.y = y;
    p2.y = y;
    return n;
}

Vector GetClosestPtInBetween(Vector p, Vector a, Vector b)
{
    return LineThrough(a, b).GetClosestPtInBetween(p, a, b);
}

// ---- Ray ----------------------------------------------------------------

Ray::Ray() : origin(0.0f, 0.0f), direction(1.0f, 0.0f), angle(0.0f) {}

Ray::Ray(const Vector& o, float angle_)
{
    SetValues(o, angle_);
}

Ray::Ray(const Vector& o, const Vector& v)
{
    SetValues(o, v);
}

void Ray::SetValues(const Vector& o, float angle_)
{
    origin = o;
    // A direction built from an angle always has unit length, so ray parameters equal distances.
    direction = Polar2Vector(1.0f, angle_);
    angle = angle_;
}

void Ray::SetValues(const Vector& o, const Vector& v)
{
    origin = o;
    direction = v;
    // The direction is normalized first, so its angle is read from a unit vector. A zero v leaves
    // a zero direction with angle 0.
    direction.Normalize();
    angle = direction.Angle();
}

bool Ray::OnRay(const Vector& p) const
{
    const Vector d = p - origin;
    // |d|*sin(angle difference) is the perpendicular distance to the ray's line, so points behind
    // the origin also pass.
    return std::fabs(d.mod() * Sin(d.Angle() - angle)) < 0.001f;
}

Vector Ray::GetClosestPoint(const Vector& p) const
{
    const Vector q = Line(*this).ProjectPoint(p);
    return OnRay(q) ? q : origin;
}

bool Ray::InRightDir(const Vector& p) const
{
    return InRightDir((p - origin).Angle());
}

bool Ray::InRightDir(float a) const
{
    // The signed difference is normalized before taking its size. Example: ray angle 170 and a =
    // -175 give -345, normalized to 15, which is within the 20-degree allowance.
    return std::fabs(NormalizeAngle(a - angle, -180.0f)) < Allowed_AngleDiff();
}

bool Ray::InOppositeDir(const Vector& p) const
{
    return InOppositeDir((p - origin).Angle());
}

bool Ray::InOppositeDir(float a) const
{
    // Adding 180 turns the test for the opposite direction into the same 20-degree check.
    return std::fabs(NormalizeAngle(a - angle + 180.0f, -180.0f)) < Allowed_AngleDiff();
}

float Ray::StrechAngle(const Vector& p) const
{
    return std::fabs(NormalizeAngle((p - origin).Angle() - angle, -180.0f));
}

float Ray::intersection(const Line& line) const
{
    // Solves a(ox + t*dx) + b(oy + t*dy) + c = 0 for t. With a unit direction, t is the signed
    // distance along the ray.
    return (-line.c - line.a * origin.x - line.b * origin.y) /
           (line.a * direction.x + line.b * direction.y);
}

bool Ray::intersection(const Line& line, Vector& out) const
{
    return line.RayIntersection(*this, out);
}

bool Ray::intersection(const Ray& other, Vector& out) const
{
    const Line mine(*this);
    const Line theirs(other);
    if (mine.SameSlope(theirs))
        return false;
    out = mine.intersection(theirs);
    // A crossing is kept only when it lies ahead of both rays; the same 20-degree test tells ahead
    // from behind.
    return InRightDir(out) && other.InRightDir(out);
}

int Ray::CircleIntersect(float r, const Vector& centre, Vector& p1, Vector& p2) const
{
    const float ox = origin.x - centre.x;
    const float oy = origin.y - centre.y;
    // With t as the unknown, |origin + t*direction - centre|^2 = r^2 has these coefficients; aa is
    // 1 for a unit direction.
    const float aa = direction.x * direction.x + direction.y * direction.y;
    const float bb = 2.0f * (ox * direction.x + oy * direction.y);
    const float k = ox * ox + oy * oy - r * r;
    const float d = bb * bb - 4.0f * aa * k;
    if (d < 0.0f)
        return 0;
    const float s = std::sqrt(d);
    float t1 = (s - bb) / (2.0f * aa);
    float t2 = (-bb - s) / (2.0f * aa);
    // After the swap t1 is the nearer root. Example: origin (0, 0), direction (1, 0), centre (5,
    // 0), r 1 gives t 4 and 6, so the points are (4, 0) and (6, 0).
    if (t1 > t2)
        std::swap(t1, t2);
    if (t1 > 0.0f) {
        p1 = GetPoint(t1);
        p2 = GetPoint(t2);
        return 2;
    }
    // Only the far root is ahead, which means the origin is inside the circle. Example: origin at
    // the centre with r 1 gives t -1 and 1, and a single point at distance 1.
    if (t2 > 0.0f) {
        p1 = GetPoint(t2);
        p2 = p1;
        return 1;
    }
    return 0;
}

// ---- Rect ---------------------------------------------------------------

Rect::Rect(float x1, float x2, float y1, float y2)
    : left(std::min(x1, x2)), right(std::max(x1, x2)), top(std::min(y1, y2)),
      bottom(std::max(y1, y2))
{
}

Rect::Rect(const Vector& centre, const Vector& size)
{
    // Taking the absolute value lets a negative size give the same rectangle as a positive one.
    const float hw = std::fabs(size.x) / 2.0f;
    const float hh = std::fabs(size.y) / 2.0f;
    left = centre.x - hw;
    right = centre.x + hw;
    top = centre.y - hh;
    bottom = centre.y + hh;
}

Line Rect::LeftEdge() const
{
    return LineThrough(TopLeftCorner(), BottomLeftCorner());
}

Line Rect::RightEdge() const
{
    return LineThrough(TopRightCorner(), BottomRightCorner());
}

Line Rect::TopEdge() const
{
    return LineThrough(TopLeftCorner(), TopRightCorner());
}

Line Rect::BottomEdge() const
{
    return LineThrough(BottomLeftCorner(), BottomRightCorner());
}

float Rect::Dist2Side(const Vector& p) const
{
    // The distances are to the infinite edge lines, not to the edge segments, so a point outside
    // can still score small when it is level with an edge.
    return std::min(std::min(std::fabs(p.y - bottom), std::fabs(p.y - top)),
                    std::min(std::fabs(p.x - right), std::fabs(p.x - left)));
}

bool Rect::RayIntersection(const Ray& ray, Vector& out) const
{
    float best = -1.0f;
    Vector kept(0.0f, 0.0f);
    // The order matters: the first two entries are the vertical edges, and the loop relies on this
    // for its span check.
    const Line edges[4] = {LeftEdge(), RightEdge(), TopEdge(), BottomEdge()};
    for (int i = 0; i < 4; ++i) {
        Vector q;
        if (!ray.intersection(edges[i], q))
            continue;
        const bool vertical_edge = i < 2;
        // The crossing counts only when it lies within the edge's extent, inclusive at the
        // corners.
        const bool on_edge =
            vertical_edge ? (top <= q.y && q.y <= bottom) : (left <= q.x && q.x <= right);
        if (!on_edge)
            continue;
        const float d = ray.DistanceFromOrigin(q);
        // -1 marks that no hit has been found yet; after that, the hit nearest the origin wins.
        if (best == -1.0f || d < best) {
            best = d;
            kept = q;
        }
    }
    out = best != -1.0f ? kept : Vector(0.0f, 0.0f);
    return best != -1.0f;
}

// ---- The3rdCurve --------------------------------------------------------

bool The3rdCurve::Interpolation(float x1, float y1, float x2, float y2, float x3, float y3,
                                float x4, float y4)
{
    const double x[4] = {x1, x2, x3, x4};
    const double y[4] = {y1, y2, y3, y4};
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (x[i] == x[j])
                return false;
        }
    }
    // Lagrange form: each term y_i / prod(x_i - x_j) times (x - o0)(x - o1)(x - o2) is expanded
    // into cubic coefficients and summed in double precision. Example: (0, 0), (1, 1), (2, 8), (3,
    // 27) give a = 1 and b = c = d = 0.
    double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0;
    for (int i = 0; i < 4; ++i) {
        double o[3];
        double denom = 1.0;
        int n = 0;
        for (int j = 0; j < 4; ++j) {
            if (j == i)
                continue;
            o[n++] = x[j];
            denom *= x[i] - x[j];
        }
        const double w = y[i] / denom;
        sa += w;
        sb -= w * (o[0] + o[1] + o[2]);
        sc += w * (o[0] * o[1] + o[0] * o[2] + o[1] * o[2]);
        sd -= w * (o[0] * o[1] * o[2]);
    }
    SetABCD(static_cast<float>(sa), static_cast<float>(sb), static_cast<float>(sc),
            static_cast<float>(sd));
    return true;
}

// ---- RingSector ---------------------------------------------------------

namespace {
// The distance reported for an invalid sector.
constexpr float kFar = 1000.0f;
}  // namespace

RingSector& RingSector::operator=(const RingSector& other)
{
    // When the source is invalid, only the flag is copied and the old radius and angles stay in
    // place.
    valid = other.valid;
    if (other.valid) {
        radius = other.radius;
        angles = other.angles;
    }
    return *this;
}

void RingSector::Set(float r, float dr, float a, float da)
{
    // Any previous intervals are discarded, leaving exactly one.
    radius = NoiseData(r, dr);
    angles.Reset();
    angles.Add(NoiseData(a, da));
    valid = true;
}

bool RingSector::IsWithin(float a) const
{
    if (!valid)
        return false;
    for (int i = 0; i < angles.Num_datas(); ++i) {
        const NoiseData& s = angles.Data(i);
        // The comparison is strict, so directions on an interval's edge do not count. Isthrough
        // accepts edges.
        if (AngleDifference(s.value, a) < s.delta)
            return true;
    }
    return false;
}

bool RingSector::IsWithin(float a, float r) const
{
    return IsWithin(a) && radius.IsWithin(r);
}

bool RingSector::Isthrough(float a, float r) const
{
    // Only the near edge bounds r here, so points beyond the far radius still pass.
    if (!valid || radius.inf() > r)
        return false;
    for (int i = 0; i < angles.Num_datas(); ++i) {
        const NoiseData& s = angles.Data(i);
        if (AngleDifference(s.value, a) <= s.delta)
            return true;
    }
    return false;
}

bool RingSector::Isthrough(const Vector& p) const
{
    return Isthrough(p.Angle(), p.mod());
}

float RingSector::Dist(float a, float r) const
{
    if (!valid)
        return kFar;
    float best = kFar;
    for (int i = 0; i < angles.Num_datas(); ++i) {
        const NoiseData& s = angles.Data(i);
        // e is how far the direction lies outside the interval; e <= 0 means it lies within the
        // interval's directions.
        const float e = AngleDifference(s.value, a) - s.delta;
        float d;
        if (e <= 0.0f) {
            if (r < radius.inf()) {
                d = radius.inf() - r;
            } else if (r <= radius.sup()) {
                return 0.0f;
            } else {
                d = r - radius.sup();
            }
        } else {
            // The point is rotated so that the nearer edge ray lies along the axis. u is then its
            // reach along that ray and v its perpendicular offset, and d is the distance to that
            // edge's radial segment. Example: radius [10, 20], interval 0 +- 10, point r 10 at 30
            // gives e 20, u 9.40, v 3.42 and d 3.47.
            const float u = r * Cos(e);
            const float v = r * Sin(e);
            if (u < radius.inf()) {
                d = std::sqrt(v * v + (radius.inf() - u) * (radius.inf() - u));
            } else if (u > radius.sup()) {
                d = std::sqrt(v * v + (u - radius.sup()) * (u - radius.sup()));
            } else {
                d = v;
            }
        }
        best = std::min(best, d);
    }
    return best;
}

float RingSector::Dist(const Vector& p) const
{
    return Dist(p.Angle(), p.mod());
}

Vector RingSector::GetCenterPos() const
{
    if (!valid)
        return Vector(0.0f, 0.0f);
    // The first interval is used because SettleAngles keeps it the wider of the first two.
    return Polar2Vector(radius.value, angles.Data(0).value);
}

float RingSector::NearestAbsDirection(float toward) const
{
    // best starts at the far extreme (180 for toward 0, 0 for toward 180), so any interval end can
    // improve on it.
    float best = 180.0f - toward;
    for (int i = 0; i < angles.Num_datas(); ++i) {
        const NoiseData& s = angles.Data(i);
        const float lo = s.value - s.delta;
        const float hi = s.value + s.delta;
        // toward lies in the interval when its counter-clockwise offset from lo is under the full
        // width 2*delta.
        if (NormalizeAngle(toward - lo, 0.0f) < 2.0f * s.delta)
            return toward;
        for (const float end : {lo, hi}) {
            const float a = std::fabs(NormalizeAngle(end, -180.0f));
            if (std::fabs(a - toward) < std::fabs(best - toward))
                best = a;
        }
    }
    return best;
}

float RingSector::Getmax_x() const
{
    if (!valid)
        return 0.0f;
    const float m = NearestAbsDirection(0.0f);
    // Within 90 degrees cos is positive, so the far radius gives the larger x; beyond 90 the near
    // radius does. Example: radius [10, 20] and m 60 give 20 * 0.5 = 10.
    return m <= 90.0f ? radius.sup() * Cos(m) : radius.inf() * Cos(m);
}

float RingSector::Getmin_x() const
{
    if (!valid)
        return 0.0f;
    const float m = NearestAbsDirection(180.0f);
    // Mirrors Getmax_x: past 90 degrees cos is negative, so the far radius gives the smallest x.
    return m <= 90.0f ? radius.inf() * Cos(m) : radius.sup() * Cos(m);
}

void RingSector::Diffuse(float cycles, float speed)
{
    if (!valid)
        return;
    const float g = cycles * speed;
    // The region never reaches behind the observer.
    radius.delta = std::min(radius.value, radius.delta + g);
    // The growth g is turned into an angle at the centre radius. Example: radius 10 and g 1 widen
    // each interval by about 5.73 degrees.
    const float widen = Rad2Deg(g / radius.value);
    for (int i = 0; i < angles.Num_datas(); ++i)
        angles.Data(i).delta += widen;

    // Intervals that now overlap the first are merged into it.
    for (int i = angles.Num_datas() - 1; i >= 1; --i) {
        // i is always the last interval here, because the loop breaks at the first gap, so
        // RmTail(1) removes exactly the interval that was merged.
        NoiseData& first = angles.Data(0);
        const NoiseData& other = angles.Data(i);
        const float d = AngleDifference(other.value, first.value);
        if (other.delta + first.delta <= d)
            break;
        if (NormalizeAngle(other.value - first.value, -180.0f) > 0.0f) {
            // Example: first 0 +- 10 and other 20 +- 15 overlap (25 > 20), so first becomes 12.5
            // +- 20. Intervals that only touch are not merged.
            first.value =
                NormalizeAngle(first.value + (other.delta - first.delta + d) / 2.0f, -180.0f);
        } else {
            first.value =
                NormalizeAngle(other.value + (first.delta - other.delta + d) / 2.0f, -180.0f);
        }
        first.delta += d / 2.0f;
        angles.RmTail(1);
    }
}

void RingSector::MinusRadius(float low, float high)
{
    if (!valid)
        return;
    // The radius is clamped to [low, high]; an empty overlap invalidates the sector.
    const float hi = std::min(radius.sup(), high);
    const float lo = std::max(radius.inf(), low);
    if (hi < lo) {
        valid = false;
        return;
    }
    radius = NoiseData((hi + lo) / 2.0f, (hi - lo) / 2.0f);
}

void RingSector::MinusAngle(const NoiseData& m)
{
    if (!valid)
        return;
    const float c = m.value;
    const float w = m.delta;
    // The loop runs backward, so RemoveAngle's swap and the Add of a split part only touch indices
    // that have already been visited.
    for (int i = angles.Num_datas() - 1; i >= 0; --i) {
        // s is a copy, so the interval's original bounds survive while Data(i) is overwritten
        // after the Add. Example: 0 +- 30 cut by 10 +- 5 becomes -12.5 +- 17.5 and 22.5 +- 7.5.
        const NoiseData s = angles.Data(i);
        const float d = AngleDifference(s.value, c);
        if (d >= s.delta + w)
            continue;  // no overlap
        if (d + s.delta <= w) {
            RemoveAngle(i);  // the interval lies inside the cut
        } else if (d + w <= s.delta) {
            // The cut lies inside the interval, which splits in two; the second
            // part is lost when three intervals are already held.
            angles.Add(CreateAngleSector(c + w, s.value + s.delta));
            angles.Data(i) = CreateAngleSector(s.value - s.delta, c - w);
        } else if (NormalizeAngle(c - s.value, -180.0f) > 0.0f) {
            angles.Data(i) = CreateAngleSector(s.value - s.delta, c - w);
        } else {
            angles.Data(i) = CreateAngleSector(c + w, s.value + s.delta);
        }
    }
    SettleAngles();
}

void RingSector::Intersect(const NoiseData& r, const NoiseData& m)
{
    if (!valid)
        return;
    // Radius intervals that are disjoint, or only touch, empty the whole sector before any angle
    // work is done.
    if (r.delta + radius.delta <= std::fabs(r.value - radius.value)) {
        angles.Reset();
        valid = false;
        return;
    }
    radius.Intersect(r);
    NoiseData cut = m;
    for (int i = angles.Num_datas() - 1; i >= 0; --i) {
        NoiseData& s = angles.Data(i);
        // Both centres are brought onto the same side of the +-180 seam.
        if (cut.value - s.value < -180.0f) {
            cut.value += 360.0f;
        } else if (cut.value - s.value > 180.0f) {
            s.value += 360.0f;
        }
        if (s.Intersect(cut)) {
            s.value = NormalizeAngle(s.value, -180.0f);
        } else {
            RemoveAngle(i);
        }
    }
    SettleAngles();
}

void RingSector::ShiftCenter(const Vector& offset)
{
    if (!valid || angles.IsEmpty())
        return;
    NoiseData& first = angles.Data(0);
    // Only the first interval's centre and the radius centre are moved; the widths and the other
    // intervals are kept unchanged.
    const Vector p = Polar2Vector(radius.value, first.value) - offset;
    radius.value = p.mod();
    first.value = p.Angle();
}

NoiseData RingSector::CreateAngleSector(float from, float to)
{
    // Example: from 170 to -170 spans 20 degrees counter-clockwise, giving centre -180 and half
    // width 10.
    const float half = NormalizeAngle(to - from, 0.0f) / 2.0f;
    return NoiseData(NormalizeAngle(from + half, -180.0f), half);
}

void RingSector::RemoveAngle(int i)
{
    const int last = angles.Num_datas() - 1;
    // The last interval fills the gap, so order is not kept and callers must settle the angles
    // afterwards.
    if (i != last)
        angles.Data(i) = angles.Data(last);
    angles.RmTail(1);
}

void RingSector::SettleAngles()
{
    if (angles.IsEmpty()) {
        valid = false;
        return;
    }
    // Only the first two are compared, so the first interval need not be the widest of all three.
    if (angles.Num_datas() >= 2 && angles.Data(0).delta < angles.Data(1).delta) {
        Swap(angles.Data(0), angles.Data(1));
    }
}
