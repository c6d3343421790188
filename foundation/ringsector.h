#ifndef FOUNDATION_RINGSECTOR_H
#define FOUNDATION_RINGSECTOR_H

#include "foundation/geometry.h"
#include "foundation/index.h"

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
  // Invalid without intervals; otherwise the wider of the first two first.
  void SettleAngles();
};

#endif  // FOUNDATION_RINGSECTOR_H
