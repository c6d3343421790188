/*
 * Implements the polar region. Membership tests, distances and x extents read the radius interval
 * and the angle intervals, while Diffuse, MinusRadius, MinusAngle and Intersect widen or cut them
 * in place. The queries and updates return a neutral value or do nothing on an invalid sector. The
 * cutting operations drop an interval by moving the last one into its slot, then call
 * SettleAngles, which makes the sector invalid once no interval is left and keeps the wider of the
 * first two in front, where GetCenterPos and ShiftCenter read it. Every angle passes through
 * NormalizeAngle or AngleDifference, so the +-180 seam needs no special case.
 */
#include "foundation/ringsector.h"

#include <algorithm>
#include <cmath>

using Vector = TVector<float>;

namespace {
// Dist returns this for an invalid sector and starts its search from it, so any real distance
// below it wins.
constexpr float kFar = 1000.0f;
}  // namespace

// From an invalid source only the flag changes; the old radius and angles stay, meaningless while
// valid is false.
RingSector& RingSector::operator=(const RingSector& other) {
  valid = other.valid;
  if (other.valid) {
    radius = other.radius;
    angles = other.angles;
  }
  return *this;
}

// Any earlier intervals are dropped: Set(10, 2, 30, 15) leaves a single interval, covering the
// directions 15 to 45.
void RingSector::Set(float r, float dr, float a, float da) {
  radius = NoiseData(r, dr);
  angles.Reset();
  angles.Add(NoiseData(a, da));
  valid = true;
}

bool RingSector::IsWithin(float a) const {
  if (!valid) return false;
  for (int i = 0; i < angles.Num_datas(); ++i) {
    const NoiseData& s = angles.Data(i);
    // The strict < leaves a direction exactly on an edge outside; Isthrough accepts it with <=.
    if (AngleDifference(s.value, a) < s.delta) return true;
  }
  return false;
}

bool RingSector::IsWithin(float a, float r) const { return IsWithin(a) && radius.IsWithin(r); }

bool RingSector::Isthrough(float a, float r) const {
  // There is no far limit, so any distance from the near edge outward passes.
  if (!valid || radius.inf() > r) return false;
  for (int i = 0; i < angles.Num_datas(); ++i) {
    const NoiseData& s = angles.Data(i);
    if (AngleDifference(s.value, a) <= s.delta) return true;
  }
  return false;
}

bool RingSector::Isthrough(const Vector& p) const { return Isthrough(p.Angle(), p.mod()); }

// Inside an interval's directions (e <= 0) only the radial gap counts, 0 between inf and sup.
// Outside, the point is turned by the excess e onto the edge ray: u lies along it and v across it.
// Example: interval 0+-10, radius 5 to 10, point at 40 degrees and r 8: e = 30, u ≈ 6.93 lies in
// range, so d = v = 4.
float RingSector::Dist(float a, float r) const {
  if (!valid) return kFar;
  float best = kFar;
  for (int i = 0; i < angles.Num_datas(); ++i) {
    const NoiseData& s = angles.Data(i);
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

float RingSector::Dist(const Vector& p) const { return Dist(p.Angle(), p.mod()); }

Vector RingSector::GetCenterPos() const {
  if (!valid) return Vector(0.0f, 0.0f);
  return Polar2Vector(radius.value, angles.Data(0).value);
}

// m becomes the smallest angle between +x and any interval edge, or 0 when an interval contains
// direction 0. While cos m >= 0 the far radius gives the largest x, and beyond that the near one
// does. Example: 60+-20 with radius 5 to 10 gives m = 40 and 10*cos 40 ≈ 7.66.
float RingSector::Getmax_x() const {
  if (!valid) return 0.0f;
  float m = 180.0f;
  for (int i = 0; i < angles.Num_datas(); ++i) {
    const NoiseData& s = angles.Data(i);
    const float lo = s.value - s.delta;
    const float hi = s.value + s.delta;
    if (NormalizeAngle(0.0f - lo, 0.0f) < 2.0f * s.delta) {
      m = 0.0f;
      break;
    }
    m = std::min(m, std::min(std::fabs(NormalizeAngle(lo, -180.0f)),
                             std::fabs(NormalizeAngle(hi, -180.0f))));
  }
  return m <= 90.0f ? radius.sup() * Cos(m) : radius.inf() * Cos(m);
}

// Mirror of Getmax_x: m is the largest absolute edge angle, or 180 when an interval contains
// direction 180, and the near radius is used while cos m >= 0.
float RingSector::Getmin_x() const {
  if (!valid) return 0.0f;
  float m = 0.0f;
  for (int i = 0; i < angles.Num_datas(); ++i) {
    const NoiseData& s = angles.Data(i);
    const float lo = s.value - s.delta;
    const float hi = s.value + s.delta;
    if (NormalizeAngle(180.0f - lo, 0.0f) < 2.0f * s.delta) {
      m = 180.0f;
      break;
    }
    m = std::max(m, std::max(std::fabs(NormalizeAngle(lo, -180.0f)),
                             std::fabs(NormalizeAngle(hi, -180.0f))));
  }
  return m <= 90.0f ? radius.inf() * Cos(m) : radius.sup() * Cos(m);
}

void RingSector::Diffuse(float cycles, float speed) {
  if (!valid) return;
  const float g = cycles * speed;
  // The region never reaches behind the observer.
  radius.delta = std::min(radius.value, radius.delta + g);
  // The angle that g subtends at the centre radius: g = 2 at radius 20 adds about 5.7 degrees on
  // each side.
  const float widen = Rad2Deg(g / radius.value);
  for (int i = 0; i < angles.Num_datas(); ++i) angles.Data(i).delta += widen;

  // Intervals that now overlap the first are merged into it.
  for (int i = angles.Num_datas() - 1; i >= 1; --i) {
    NoiseData& first = angles.Data(0);
    const NoiseData& other = angles.Data(i);
    const float d = AngleDifference(other.value, first.value);
    // The scan stops at the first interval, counted from the back, that does not reach the first.
    if (other.delta + first.delta <= d) break;
    // Example: first 0+-10 and other 30+-10 give d = 30, a new centre (10 - 10 + 30)/2 = 15 and a
    // width of 10 + 15 = 25.
    if (NormalizeAngle(other.value - first.value, -180.0f) > 0.0f) {
      first.value = NormalizeAngle(first.value + (other.delta - first.delta + d) / 2.0f, -180.0f);
    } else {
      first.value = NormalizeAngle(other.value + (first.delta - other.delta + d) / 2.0f, -180.0f);
    }
    first.delta += d / 2.0f;
    // Since scanning runs from the back, the interval just merged is the last one.
    angles.RmTail(1);
  }
}

// Example: a radius from 8 to 12 cut to [10, 20] becomes centre 11, half width 1.
void RingSector::MinusRadius(float low, float high) {
  if (!valid) return;
  const float hi = std::min(radius.sup(), high);
  const float lo = std::max(radius.inf(), low);
  if (hi < lo) {
    valid = false;
    return;
  }
  radius = NoiseData((hi + lo) / 2.0f, (hi - lo) / 2.0f);
}

void RingSector::MinusAngle(const NoiseData& m) {
  if (!valid) return;
  const float c = m.value;
  const float w = m.delta;
  // Walking backward means RemoveAngle only moves an interval that was already handled, and an
  // interval appended by a split is never visited.
  for (int i = angles.Num_datas() - 1; i >= 0; --i) {
    // A copy, because slot i is overwritten below.
    const NoiseData s = angles.Data(i);
    const float d = AngleDifference(s.value, c);
    if (d >= s.delta + w) continue;  // no overlap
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

void RingSector::Intersect(const NoiseData& r, const NoiseData& m) {
  if (!valid) return;
  // Example: radius 10+-2 against 15+-3 gives 5 <= 5, so they at most touch and the sector ends.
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

void RingSector::ShiftCenter(const Vector& offset) {
  if (!valid || angles.IsEmpty()) return;
  NoiseData& first = angles.Data(0);
  // Only the centre point moves to the new origin; the widths and the other intervals keep their
  // values.
  const Vector p = Polar2Vector(radius.value, first.value) - offset;
  radius.value = p.mod();
  first.value = p.Angle();
}

NoiseData RingSector::CreateAngleSector(float from, float to) {
  // Measured counter-clockwise in [0, 360): from 170 to -170 gives a half width of 10 and a centre
  // of -180.
  const float half = NormalizeAngle(to - from, 0.0f) / 2.0f;
  return NoiseData(NormalizeAngle(from + half, -180.0f), half);
}

void RingSector::RemoveAngle(int i) {
  const int last = angles.Num_datas() - 1;
  // Order is not kept.
  if (i != last) angles.Data(i) = angles.Data(last);
  angles.RmTail(1);
}

void RingSector::SettleAngles() {
  if (angles.IsEmpty()) {
    valid = false;
    return;
  }
  if (angles.Num_datas() >= 2 && angles.Data(0).delta < angles.Data(1).delta) {
    Swap(angles.Data(0), angles.Data(1));
  }
}
