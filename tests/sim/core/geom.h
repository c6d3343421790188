// Plane geometry of the pitch: vectors and angles in degrees.
#pragma once

#include <algorithm>
#include <cmath>

namespace sim {

constexpr double kPi = 3.14159265358979323846;

inline double Rad(double degrees)
{
    return degrees * kPi / 180.0;
}

inline double Deg(double radians)
{
    return radians * 180.0 / kPi;
}

// v held within [lo, hi].
inline double Clip(double v, double lo, double hi)
{
    return std::min(std::max(v, lo), hi);
}

// An angle in degrees brought into [-180, 180).
inline double NormAngle(double a)
{
    // An infinite or NaN angle comes out as 0.
    if (!std::isfinite(a))
        return 0.0;
    // Shifting by 180 before fmod maps the range to [0, 360). 190 gives fmod(370, 360) = 10, then
    // -170. -190 gives -10, raised to 350, then 170. 180 itself becomes -180.
    a = std::fmod(a + 180.0, 360.0);
    if (a < 0.0)
        a += 360.0;
    return a - 180.0;
}

struct Vec {
    double x = 0.0;
    double y = 0.0;

    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y}; }
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y}; }
    Vec operator*(double k) const { return {x * k, y * k}; }
    Vec& operator+=(const Vec& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    double length() const { return std::hypot(x, y); }
    // Direction in degrees; 0 for the zero vector.
    double dir() const { return (x == 0.0 && y == 0.0) ? 0.0 : Deg(std::atan2(y, x)); }
    double dot(const Vec& o) const { return x * o.x + y * o.y; }
    Vec rotated(double degrees) const
    {
        const double c = std::cos(Rad(degrees));
        const double s = std::sin(Rad(degrees));
        // Positive degrees turn counter-clockwise, from +x towards +y: (1, 0) rotated by 90 is (0,
        // 1) up to rounding.
        return {x * c - y * s, x * s + y * c};
    }
    bool finite() const { return std::isfinite(x) && std::isfinite(y); }
    static Vec Polar(double length, double degrees)
    {
        // Polar(2, 90) gives about (0, 2), and Polar(1, 0) gives (1, 0).
        return {length * std::cos(Rad(degrees)), length * std::sin(Rad(degrees))};
    }
};

}  // namespace sim
