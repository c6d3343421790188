// Coach-language regions: areas of the pitch built from points.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"
#include "simserver/point.h"

namespace ruda {
namespace clang {

// Declared ahead because the Region Visitor aliases name all nine concrete region classes.
class RegNull;
class RegQuad;
class RegArc;
class RegUnion;
class RegNamed;
class RegPoint;
class RegTri;
class RegRec;
class RegLine;

class Region {
public:
    using Visitor = util::Visitor10<RegNull*, RegQuad*, RegArc*, RegUnion*, RegNamed*, RegPoint*,
                                    RegTri*, RegRec*, RegLine*>;
    using ConstVisitor = util::Visitor10<const RegNull*, const RegQuad*, const RegArc*,
                                         const RegUnion*, const RegNamed*, const RegPoint*,
                                         const RegTri*, const RegRec*, const RegLine*>;
    class ConstTypeExtractor
        : public util::TypeExtractor10<const RegNull*, const RegQuad*, const RegArc*,
                                       const RegUnion*, const RegNamed*, const RegPoint*,
                                       const RegTri*, const RegRec*, const RegLine*> {};

    Region() = default;
    Region(const Region&) = default;
    // Assignment is deleted, so regions are duplicated only by copy construction, which every
    // deepCopy uses.
    Region& operator=(const Region&) = delete;
    virtual ~Region();

    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::unique_ptr<Region> deepCopy() const = 0;
};

std::ostream& operator<<(std::ostream& out, const Region& region);

// Declares the five overrides in each concrete region. The accept bodies are inline, so this has
// the concrete class's type and startVisit picks that class's overload. The macro is undefined at
// the end of the header, so it does not reach files that include it.
#define RUDA_CLANG_REGION_OPERATIONS                                                               \
    std::ostream& print(std::ostream& out) const override;                                         \
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;   \
    void accept(Visitor& v) override                                                               \
    {                                                                                              \
        v.startVisit(this);                                                                        \
    }                                                                                              \
    void accept(ConstVisitor& v) const override                                                    \
    {                                                                                              \
        v.startVisit(this);                                                                        \
    }                                                                                              \
    std::unique_ptr<Region> deepCopy() const override;

// The empty region: "(null)".
class RegNull : public Region {
public:
    RegNull() = default;
    RUDA_CLANG_REGION_OPERATIONS
};

// "(quad P P P P)".
class RegQuad : public Region, public util::HasN<std::unique_ptr<Point>, 4u> {
public:
    using Has4Points = util::HasN<std::unique_ptr<Point>, 4u>;

    // Takes ownership of the four corners and stores them at indices 0 to 3 in argument order.
    RegQuad(std::unique_ptr<Point> p0, std::unique_ptr<Point> p1, std::unique_ptr<Point> p2,
            std::unique_ptr<Point> p3);
    RegQuad(const RegQuad&) = default;
    RUDA_CLANG_REGION_OPERATIONS

    // i must be below 4.
    const Point* getPt(unsigned int i) const { return Has4Points::get(i); }
};

// "(arc CENTRE START_RAD END_RAD START_ANG SPAN_ANG)".
class RegArc : public Region, public util::HasA<std::unique_ptr<Point>> {
public:
    using HasAPoint = util::HasA<std::unique_ptr<Point>>;

    // The centre is owned through the HasA holder. The two radii and two angles are stored exactly
    // as given, with no check on their order or range.
    RegArc(std::unique_ptr<Point> center, const double& start_rad, const double& end_rad,
           const double& start_ang, const double& span_ang)
        : HasAPoint(std::move(center)), M_start_rad(start_rad), M_end_rad(end_rad),
          M_start_ang(start_ang), M_span_ang(span_ang)
    {
    }
    RegArc(const RegArc&) = default;
    RUDA_CLANG_REGION_OPERATIONS

    const Point* getCenter() const { return HasAPoint::get(); }
    double getStartRad() const { return M_start_rad; }
    double getEndRad() const { return M_end_rad; }
    double getStartAng() const { return M_start_ang; }
    double getSpanAng() const { return M_span_ang; }

private:
    double M_start_rad;
    double M_end_rad;
    double M_start_ang;
    double M_span_ang;
};

// "(reg R ...)"; filled through push_front / push_back of the list holder.
class RegUnion : public Region, public util::HasMany<std::unique_ptr<Region>> {
public:
    using HasManyRegions = util::HasMany<std::unique_ptr<Region>>;

    // Starts with no subregions; printed empty, it gives "(reg)".
    RegUnion() = default;
    RegUnion(const RegUnion&) = default;
    RUDA_CLANG_REGION_OPERATIONS
};

// A region defined elsewhere, by name: "\"NAME\"".
class RegNamed : public Region {
public:
    // The name is copied in and later printed between double quotes.
    explicit RegNamed(const std::string& name) : M_name(name) {}
    RUDA_CLANG_REGION_OPERATIONS

    const std::string& getName() const { return M_name; }

private:
    std::string M_name;
};

// A single point, written as the point itself.
class RegPoint : public Region {
public:
    // Takes ownership of the point. A null point is allowed, and the print paths handle it.
    explicit RegPoint(std::unique_ptr<Point> point) : M_point(std::move(point)) {}
    // Written out because a unique_ptr member has no copy constructor. It copies the point through
    // copyOrNull, so a null point stays null.
    RegPoint(const RegPoint& other);
    RUDA_CLANG_REGION_OPERATIONS

    const Point* getPoint() const { return M_point.get(); }

private:
    std::unique_ptr<Point> M_point;
};

// "(tri P P P)".
class RegTri : public Region, public util::HasN<std::unique_ptr<Point>, 3u> {
public:
    using Has3Points = util::HasN<std::unique_ptr<Point>, 3u>;

    // Takes ownership of three corners, stored at indices 0 to 2 in argument order.
    RegTri(std::unique_ptr<Point> p0, std::unique_ptr<Point> p1, std::unique_ptr<Point> p2);
    RegTri(const RegTri&) = default;
    RUDA_CLANG_REGION_OPERATIONS

    // i must be below 3.
    const Point* getPt(unsigned int i) const { return Has3Points::get(i); }
};

// "(rec P P)": two opposite corners.
class RegRec : public Region, public util::HasN<std::unique_ptr<Point>, 2u> {
public:
    using Has2Points = util::HasN<std::unique_ptr<Point>, 2u>;

    // Takes ownership of the two corners, stored at indices 0 and 1.
    RegRec(std::unique_ptr<Point> p0, std::unique_ptr<Point> p1);
    RegRec(const RegRec&) = default;
    RUDA_CLANG_REGION_OPERATIONS

    // i must be below 2.
    const Point* getPt(unsigned int i) const { return Has2Points::get(i); }
};

// "(line P P DIST)": the points within a distance of a segment.
class RegLine : public Region {
public:
    // Takes ownership of both ends; the distance is stored as given.
    RegLine(std::unique_ptr<Point> first, std::unique_ptr<Point> second, const double& dist);
    // Written out because a std::array of unique_ptr cannot be copied by default.
    RegLine(const RegLine& other);
    RUDA_CLANG_REGION_OPERATIONS

    // End 0 or 1; null for any other index.
    const Point* getPoint(const int& i) const;
    double getDist() const { return M_dist; }

private:
    // Both ends are owned here. Either may be null, which print and printPretty handle.
    std::array<std::unique_ptr<Point>, 2> M_points;
    double M_dist;
    unsigned int M_idx;
};

#undef RUDA_CLANG_REGION_OPERATIONS

}  // namespace clang
}  // namespace ruda
