// A plain pair of coordinates, as the coach language's absolute points hold.
#pragma once

namespace ruda {
namespace geom {

class Vector2D {
public:
    Vector2D() : M_x(0.0), M_y(0.0) {}
    Vector2D(const double& x, const double& y) : M_x(x), M_y(y) {}

    double getX() const { return M_x; }
    double getY() const { return M_y; }

private:
    double M_x;
    double M_y;
};

}  // namespace geom
}  // namespace ruda
