/*
 * Gives the coach-language region classes their text output and their copying. Every region has
 * two forms: a compact print form, used by the stream operator, and an indented printPretty form
 * that takes a line header. Regions built from points or subregions print each child recursively
 * and mark a missing one. Two local helpers hold the loops shared by the triangle, rectangle and
 * quadrangle, which reach their corners through getPt. Every deepCopy builds a new heap object
 * with the copy constructor. RegPoint and RegLine copy their points through copyOrNull; the other
 * classes use implicit or defaulted copy constructors.
 */
#include "simserver/region.h"

namespace ruda {
namespace clang {

using util::copyOrNull;
using util::printOrNull;

namespace {
// " P" for every point, " (null)" for an absent one.
template <class Holder>
std::ostream& printPoints(std::ostream& out, const Holder& holder, unsigned int n)
{
    // Each point is preceded by a space, so a triangle prints "(tri", then " P P P", then ")".
    // getPt is not range-checked here, so n must not exceed the holder's corner count.
    for (unsigned int i = 0; i < n; ++i) {
        out << " ";
        printOrNull(out, holder.getPt(i));
    }
    return out;
}

template <class Holder>
std::ostream& prettyPoints(std::ostream& out, const Holder& holder, unsigned int n,
                           const std::string& line_header)
{
    // The points stay on one line after the title. Each is nested one space deeper and followed by
    // a space, and a single newline ends the group.
    for (unsigned int i = 0; i < n; ++i) {
        if (const Point* p = holder.getPt(i)) {
            p->printPretty(out, line_header + " ");
            out << " ";
        } else {
            out << "(null) ";
        }
    }
    return out << std::endl;
}
}  // namespace

// The destructor is virtual, so a unique_ptr<Region> in a union or elsewhere destroys the concrete
// region it holds.
Region::~Region() = default;

std::ostream& operator<<(std::ostream& out, const Region& region)
{
    return region.print(out);
}

// Empty region

std::ostream& RegNull::print(std::ostream& out) const
{
    return out << "(null)";
}

std::ostream& RegNull::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "null region" << std::endl;
}

std::unique_ptr<Region> RegNull::deepCopy() const
{
    return std::make_unique<RegNull>(*this);
}

// Quadrangle

RegQuad::RegQuad(std::unique_ptr<Point> p0, std::unique_ptr<Point> p1, std::unique_ptr<Point> p2,
                 std::unique_ptr<Point> p3)
{
    // The corners are set through the holder in argument order, so getPt(0) to getPt(3) return
    // them as they were passed.
    Has4Points::set(std::move(p0), 0);
    Has4Points::set(std::move(p1), 1);
    Has4Points::set(std::move(p2), 2);
    Has4Points::set(std::move(p3), 3);
}

std::ostream& RegQuad::print(std::ostream& out) const
{
    out << "(quad";
    printPoints(out, *this, 4);
    return out << ")";
}

std::ostream& RegQuad::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Quadrangle: ";
    return prettyPoints(out, *this, 4, line_header);
}

std::unique_ptr<Region> RegQuad::deepCopy() const
{
    return std::make_unique<RegQuad>(*this);
}

// Arc

std::ostream& RegArc::print(std::ostream& out) const
{
    out << "(arc ";
    printOrNull(out, getCenter());
    // The centre comes first, then the start and end radius, then the start and span angle, which
    // is the order the constructor takes them.
    return out << " " << util::printable(M_start_rad) << " " << util::printable(M_end_rad) << " "
               << util::printable(M_start_ang) << " " << util::printable(M_span_ang) << ")";
}

std::ostream& RegArc::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Arc: "
        << "center=";
    if (getCenter()) {
        getCenter()->printPretty(out, line_header + " ");
    } else {
        out << "(null)";
    }
    return out << "\tradius=" << util::printable(M_start_rad) << " to "
               << util::printable(M_end_rad) << "\tangle=" << util::printable(M_start_ang)
               << " for " << util::printable(M_span_ang) << std::endl;
}

std::unique_ptr<Region> RegArc::deepCopy() const
{
    return std::make_unique<RegArc>(*this);
}

// Union

std::ostream& RegUnion::print(std::ostream& out) const
{
    out << "(reg";
    // Subregions are written in list order, each after a space. A null entry goes through
    // printOrNull, and an empty list gives "(reg)".
    for (const Region* r : HasManyRegions::get()) {
        out << " ";
        printOrNull(out, r);
    }
    return out << ")";
}

std::ostream& RegUnion::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Region Union:" << std::endl;
    // Each child gets "o " appended to the header as a bullet. A null child is written as the
    // header followed by "o (null)".
    for (const Region* r : HasManyRegions::get()) {
        if (r) {
            r->printPretty(out, line_header + "o ");
        } else {
            out << line_header << "o (null)";
        }
    }
    return out;
}

std::unique_ptr<Region> RegUnion::deepCopy() const
{
    return std::make_unique<RegUnion>(*this);
}

// Named region

std::ostream& RegNamed::print(std::ostream& out) const
{
    // The name goes between double quotes exactly as stored.
    return out << "\"" << M_name << "\"";
}

std::ostream& RegNamed::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "region named \"" << M_name << "\"" << std::endl;
}

std::unique_ptr<Region> RegNamed::deepCopy() const
{
    return std::make_unique<RegNamed>(*this);
}

// Point region

RegPoint::RegPoint(const RegPoint& other) : Region(other), M_point(copyOrNull(other.M_point)) {}

std::ostream& RegPoint::print(std::ostream& out) const
{
    // There is no wrapper: a point region prints as its point alone, for example "(pt ball)".
    return printOrNull(out, M_point.get());
}

std::ostream& RegPoint::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "region point" << std::endl;
    if (M_point) {
        // The point is printed under the "region point" line with the same header, not one level
        // deeper.
        return M_point->printPretty(out, line_header);
    }
    return out << line_header << " (null)" << std::endl;
}

std::unique_ptr<Region> RegPoint::deepCopy() const
{
    return std::make_unique<RegPoint>(*this);
}

// Triangle

RegTri::RegTri(std::unique_ptr<Point> p0, std::unique_ptr<Point> p1, std::unique_ptr<Point> p2)
{
    // The corners are stored at indices 0 to 2 in argument order, which is the order getPt returns
    // them.
    Has3Points::set(std::move(p0), 0);
    Has3Points::set(std::move(p1), 1);
    Has3Points::set(std::move(p2), 2);
}

std::ostream& RegTri::print(std::ostream& out) const
{
    out << "(tri";
    printPoints(out, *this, 3);
    return out << ")";
}

std::ostream& RegTri::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Triangle: ";
    return prettyPoints(out, *this, 3, line_header);
}

std::unique_ptr<Region> RegTri::deepCopy() const
{
    return std::make_unique<RegTri>(*this);
}

// Rectangle

RegRec::RegRec(std::unique_ptr<Point> p0, std::unique_ptr<Point> p1)
{
    // The two corners are stored at indices 0 and 1 in argument order.
    Has2Points::set(std::move(p0), 0);
    Has2Points::set(std::move(p1), 1);
}

std::ostream& RegRec::print(std::ostream& out) const
{
    out << "(rec";
    printPoints(out, *this, 2);
    return out << ")";
}

std::ostream& RegRec::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Rectangle: ";
    return prettyPoints(out, *this, 2, line_header);
}

std::unique_ptr<Region> RegRec::deepCopy() const
{
    return std::make_unique<RegRec>(*this);
}

// Line

RegLine::RegLine(std::unique_ptr<Point> first, std::unique_ptr<Point> second, const double& dist)
    : M_points{std::move(first), std::move(second)}, M_dist(dist), M_idx(0)
{
}

// Copies both ends through copyOrNull, keeps the distance, and resets M_idx to 0 rather than
// copying it.
RegLine::RegLine(const RegLine& other)
    : Region(other), M_points{copyOrNull(other.M_points[0]), copyOrNull(other.M_points[1])},
      M_dist(other.M_dist), M_idx(0)
{
}

const Point* RegLine::getPoint(const int& i) const
{
    // Only 0 and 1 index the std::array. Anything else, such as 2, returns null instead of reading
    // past the array.
    if (i == 0 || i == 1) {
        return M_points[i].get();
    }
    return nullptr;
}

std::ostream& RegLine::print(std::ostream& out) const
{
    // The ends come first, each through printOrNull, then the distance, giving "(line P P DIST)".
    out << "(line ";
    printOrNull(out, M_points[0].get()) << " ";
    printOrNull(out, M_points[1].get());
    return out << " " << util::printable(M_dist) << ")";
}

std::ostream& RegLine::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Point-Arith" << std::endl;
    // Each end is nested one space deeper on its own lines. The distance then follows without a
    // closing newline.
    for (const auto& p : M_points) {
        if (p) {
            p->printPretty(out, line_header + " ");
        } else {
            out << line_header << " (null)" << std::endl;
        }
    }
    return out << " " << util::printable(M_dist) << " ";
}

std::unique_ptr<Region> RegLine::deepCopy() const
{
    return std::make_unique<RegLine>(*this);
}

}  // namespace clang
}  // namespace ruda
