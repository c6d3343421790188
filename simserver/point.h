// Coach-language points: places on the pitch (Point) and single coordinates
// measured from the origin, the ball or a player (Pointf).
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/arithop.h"
#include "simserver/clangutil.h"
#include "simserver/player.h"
#include "simserver/vector2d.h"

namespace ruda {
namespace clang {

// Declared ahead because the Visitor aliases inside Pointf name the concrete coordinate classes
// before they are defined below.
class PointfOrigin;
class PointfBall;
class PointfPlayer;

// One coordinate (x or y) of an assembled point.
class Pointf {
public:
    using Visitor = util::Visitor10<PointfOrigin*, PointfBall*, PointfPlayer*>;
    using ConstVisitor =
        util::Visitor10<const PointfOrigin*, const PointfBall*, const PointfPlayer*>;
    class ConstTypeExtractor : public util::TypeExtractor10<const PointfOrigin*, const PointfBall*,
                                                            const PointfPlayer*> {};

    Pointf() = default;
    Pointf(const Pointf&) = default;
    // Copy construction stays so that deepCopy can use it. Assignment is deleted, so a coordinate
    // is only ever duplicated into a new object, never overwritten in place.
    Pointf& operator=(const Pointf&) = delete;
    virtual ~Pointf();

    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    // Each concrete class passes itself to startVisit, so the overload chosen matches its own
    // class. The mutable visitor may change the node; the const one only reads it.
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    // Returns a new, separately owned copy. A tree held through unique_ptr members cannot be
    // copied directly, so it is duplicated through this call.
    virtual std::unique_ptr<Pointf> deepCopy() const = 0;
};

std::ostream& operator<<(std::ostream& out, const Pointf& pointf);

// A number alone: "(ori 5)".
class PointfOrigin : public Pointf {
public:
    // Explicit, so a bare double never becomes a coordinate by implicit conversion.
    explicit PointfOrigin(const double& pointf) : M_pointf(pointf) {}

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Pointf> deepCopy() const override;

    double getpointf() const { return M_pointf; }

private:
    double M_pointf;
};

// The ball's x (xy true) or y coordinate with a number: "(ball y -2.5)".
class PointfBall : public Pointf {
public:
    // The axis flag comes first among the arguments: true selects x and false y, matching the
    // letter print writes.
    PointfBall(const bool& xy, const double& pointf) : M_pointf(pointf), M_xy(xy) {}

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Pointf> deepCopy() const override;

    bool getxy() const { return M_xy; }
    double getpointf() const { return M_pointf; }

private:
    double M_pointf;
    bool M_xy;
};

// A player's x (xy true) or y coordinate with a number: "((pl our 3) x 5)".
class PointfPlayer : public Pointf {
public:
    // The player is stored by value in M_player alongside the axis flag and the number.
    PointfPlayer(const Player& player, const bool& xy, const double& pointf)
        : M_player(player), M_pointf(pointf), M_xy(xy)
    {
    }

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Pointf> deepCopy() const override;

    bool getxy() const { return M_xy; }
    // Returns a copy of the stored player, not a reference to it.
    Player getPlayer() const { return M_player; }
    double getpointf() const { return M_pointf; }

private:
    Player M_player;
    double M_pointf;
    bool M_xy;
};

// Declared ahead for the Point Visitor aliases, which name all six concrete point classes.
class PointSimple;
class PointRel;
class PointBall;
class PointPlayer;
class PointArith;
class PointPointf;

// A place on the pitch.
class Point {
public:
    using Visitor = util::Visitor10<PointSimple*, PointRel*, PointBall*, PointPlayer*, PointArith*,
                                    PointPointf*>;
    using ConstVisitor = util::Visitor10<const PointSimple*, const PointRel*, const PointBall*,
                                         const PointPlayer*, const PointArith*, const PointPointf*>;
    class ConstTypeExtractor
        : public util::TypeExtractor10<const PointSimple*, const PointRel*, const PointBall*,
                                       const PointPlayer*, const PointArith*, const PointPointf*> {
    };

    Point() = default;
    Point(const Point&) = default;
    // As with Pointf, assignment is deleted and copies are made only by construction, which every
    // deepCopy of a point relies on.
    Point& operator=(const Point&) = delete;
    virtual ~Point();

    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::unique_ptr<Point> deepCopy() const = 0;
};

std::ostream& operator<<(std::ostream& out, const Point& point);

// An absolute point: "(pt 10 -20.5)".
class PointSimple : public Point {
public:
    // The two numbers are kept together as one vector, and getVec hands it back by value.
    PointSimple(const double& x, const double& y) : M_vec(x, y) {}
    PointSimple(const PointSimple&) = default;

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Point> deepCopy() const override;

    geom::Vector2D getVec() const { return M_vec; }

private:
    geom::Vector2D M_vec;
};

// An offset from another point: "(pt 2 0 (pt ball))".
class PointRel : public Point, public util::HasA<std::unique_ptr<Point>> {
public:
    using HasAPoint = util::HasA<std::unique_ptr<Point>>;

    // The origin is owned through the HasA holder and may be null. The offset is kept as a
    // PointSimple, so both of its numbers travel as one value.
    PointRel(const double& x, const double& y, std::unique_ptr<Point> origin)
        : HasAPoint(std::move(origin)), M_offset(x, y)
    {
    }
    // Defaulted, so the origin is copied however the HasA holder copies its unique_ptr.
    PointRel(const PointRel&) = default;

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Point> deepCopy() const override;

    PointSimple getOffset() const { return M_offset; }
    // A non-owning view of the origin. It may be null, and printPretty then writes "(null)".
    const Point* getOrigin() const { return HasAPoint::get(); }

private:
    PointSimple M_offset;
};

// The ball's position: "(pt ball)".
class PointBall : public Point {
public:
    PointBall() = default;

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Point> deepCopy() const override;
};

// A player's position: "(pt opp 9)"; the number may be a variable.
class PointPlayer : public Point {
public:
    // The side flag is true for our team. The number is kept as a UNum and printed as it stands.
    PointPlayer(const bool& our_side, const UNum& unum) : M_our_side(our_side), M_unum(unum) {}

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Point> deepCopy() const override;

    bool isOurSide() const { return M_our_side; }
    UNum getUNum() const { return M_unum; }

private:
    bool M_our_side;
    UNum M_unum;
};

// Two points combined by an arithmetic operator: "((pt ball) + (pt 5 0))".
class PointArith : public Point {
public:
    // Takes ownership of both operands. The operator is taken by reference and only its address is
    // kept.
    PointArith(std::unique_ptr<Point> first, std::unique_ptr<Point> second,
               const util::ArithOp& arith_op);
    PointArith(const PointArith& other);

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Point> deepCopy() const override;

    // Operand 0 or 1; null for any other index.
    const Point* getPoint(const int& i) const;
    // Returns the pointer the constructor stored. Every copy shares it, so the ArithOp must
    // outlive all of them.
    const util::ArithOp* getOp() const { return M_arith_op; }

private:
    // Operands 0 and 1, owned here. getPoint reads them only after checking the index.
    std::array<std::unique_ptr<Point>, 2> M_points;
    const util::ArithOp* M_arith_op;
    unsigned int M_idx;
};

// A point assembled from an x part and a y part: "( (ori 10) (ball y -2))".
class PointPointf : public Point {
public:
    // Takes ownership of the x and y parts. Either may be null, and both print and printPretty
    // allow for that.
    PointPointf(std::unique_ptr<Pointf> x, std::unique_ptr<Pointf> y);
    PointPointf(const PointPointf& other);

    std::ostream& print(std::ostream& out) const override;
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;
    void accept(Visitor& v) override { v.startVisit(this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::unique_ptr<Point> deepCopy() const override;

    // Non-owning views of the two parts; each may be null.
    const Pointf* getx() const { return M_x.get(); }
    const Pointf* gety() const { return M_y.get(); }

private:
    std::unique_ptr<Pointf> M_x;
    std::unique_ptr<Pointf> M_y;
};

}  // namespace clang
}  // namespace ruda
