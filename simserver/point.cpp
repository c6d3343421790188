/*
 * Gives the coach-language coordinate classes (Pointf) and point classes (Point) their text output
 * and their copying. Each concrete class has two forms. The compact print form is what the stream
 * operators write. The printPretty form takes a line header and ends with a newline. Composite
 * points print their children recursively, passing the header down with one more space and writing
 * "(null)" for an absent child. Every deepCopy here builds a new heap object with the class's copy
 * constructor. PointArith and PointPointf copy their children through copyOrNull, so the copy
 * never shares them.
 */
#include "simserver/point.h"

namespace ruda {
namespace clang {

using util::copyOrNull;
using util::printOrNull;

namespace {
// Maps the xy flag to the axis letter: true gives "x" and false gives "y", as in "(ball y -2.5)".
const char* axis(const bool& xy)
{
    return xy ? "x" : "y";
}
}  // namespace

// The destructor is virtual, so a unique_ptr<Pointf> destroys whichever concrete coordinate it
// holds.
Pointf::~Pointf() = default;

// Dispatches to the virtual print, so streaming any coordinate writes the compact form of its
// concrete class.
std::ostream& operator<<(std::ostream& out, const Pointf& pointf)
{
    return pointf.print(out);
}

std::ostream& PointfOrigin::print(std::ostream& out) const
{
    return out << "(ori " << util::printable(M_pointf) << ")";
}

std::ostream& PointfOrigin::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "(Origin " << util::printable(M_pointf) << ")" << std::endl;
}

std::unique_ptr<Pointf> PointfOrigin::deepCopy() const
{
    return std::make_unique<PointfOrigin>(*this);
}

std::ostream& PointfBall::print(std::ostream& out) const
{
    return out << "(ball " << axis(M_xy) << " " << util::printable(M_pointf) << ")";
}

std::ostream& PointfBall::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "(Ball " << axis(M_xy) << " " << util::printable(M_pointf) << ")"
               << std::endl;
}

std::unique_ptr<Pointf> PointfBall::deepCopy() const
{
    return std::make_unique<PointfBall>(*this);
}

// Written as the grammar reads a player's coordinate, so that it parses back.
std::ostream& PointfPlayer::print(std::ostream& out) const
{
    return out << "(" << M_player << " " << axis(M_xy) << " " << util::printable(M_pointf) << ")";
}

std::ostream& PointfPlayer::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "Pointf-Player(" << M_player << " " << axis(M_xy) << " "
               << util::printable(M_pointf) << ")" << std::endl;
}

std::unique_ptr<Pointf> PointfPlayer::deepCopy() const
{
    return std::make_unique<PointfPlayer>(*this);
}

Point::~Point() = default;

std::ostream& operator<<(std::ostream& out, const Point& point)
{
    return point.print(out);
}

std::ostream& PointSimple::print(std::ostream& out) const
{
    // The absolute point's two numbers are written in x, y order inside "(pt ...)".
    return out << "(pt " << util::printable(M_vec.getX()) << " " << util::printable(M_vec.getY())
               << ")";
}

std::ostream& PointSimple::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "Point(" << util::printable(M_vec.getX()) << ", "
               << util::printable(M_vec.getY()) << ")" << std::endl;
}

std::unique_ptr<Point> PointSimple::deepCopy() const
{
    return std::make_unique<PointSimple>(*this);
}

std::ostream& PointRel::print(std::ostream& out) const
{
    // The offset is written first and the origin last, as in "(pt 2 0 (pt ball))". The origin goes
    // through printOrNull because it may be null.
    out << "(pt " << util::printable(M_offset.getVec().getX()) << " "
        << util::printable(M_offset.getVec().getY()) << " ";
    printOrNull(out, getOrigin());
    return out << ")";
}

std::ostream& PointRel::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Point-Relative(" << util::printable(M_offset.getVec().getX()) << ", "
        << util::printable(M_offset.getVec().getY()) << " ";
    // The origin's pretty form is nested one space deeper. It ends with its own newline, so the
    // closing ")" lands on the next line.
    if (getOrigin()) {
        getOrigin()->printPretty(out, line_header + " ");
    } else {
        out << "(null)";
    }
    return out << ")" << std::endl;
}

std::unique_ptr<Point> PointRel::deepCopy() const
{
    return std::make_unique<PointRel>(*this);
}

std::ostream& PointBall::print(std::ostream& out) const
{
    return out << "(pt ball)";
}

std::ostream& PointBall::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "Point-Ball" << std::endl;
}

std::unique_ptr<Point> PointBall::deepCopy() const
{
    return std::make_unique<PointBall>(*this);
}

std::ostream& PointPlayer::print(std::ostream& out) const
{
    // The side flag picks "our" or "opp". The number is streamed as a UNum, whatever that holds.
    return out << "(pt " << (M_our_side ? "our" : "opp") << " " << M_unum << ")";
}

std::ostream& PointPlayer::printPretty(std::ostream& out, const std::string& line_header) const
{
    return out << line_header << "Point-Player(" << (M_our_side ? "our team" : "opponent") << " "
               << M_unum << ")" << std::endl;
}

std::unique_ptr<Point> PointPlayer::deepCopy() const
{
    return std::make_unique<PointPlayer>(*this);
}

// Only the address of the operator is kept, not a copy. So the ArithOp passed in must outlive this
// point and every copy of it. M_idx starts at 0.
PointArith::PointArith(std::unique_ptr<Point> first, std::unique_ptr<Point> second,
                       const util::ArithOp& arith_op)
    : M_points{std::move(first), std::move(second)}, M_arith_op(&arith_op), M_idx(0)
{
}

// Each operand is deep-copied so the copy owns a separate tree, and a null operand stays null. The
// operator pointer is shared, and M_idx is reset to 0 rather than copied.
PointArith::PointArith(const PointArith& other)
    : Point(other), M_points{copyOrNull(other.M_points[0]), copyOrNull(other.M_points[1])},
      M_arith_op(other.M_arith_op), M_idx(0)
{
}

const Point* PointArith::getPoint(const int& i) const
{
    // Only indices 0 and 1 reach the std::array. Any other index, such as 2 or -1, returns null
    // instead of reading past it.
    if (i == 0 || i == 1) {
        return M_points[i].get();
    }
    return nullptr;
}

std::ostream& PointArith::print(std::ostream& out) const
{
    // The layout of the operands around the operator is left entirely to util::printArith.
    return util::printArith(out, M_points, M_arith_op);
}

std::ostream& PointArith::printPretty(std::ostream& out, const std::string& line_header) const
{
    return util::printArithPretty(out, line_header, "Point-Arith", M_points, M_arith_op);
}

std::unique_ptr<Point> PointArith::deepCopy() const
{
    return std::make_unique<PointArith>(*this);
}

PointPointf::PointPointf(std::unique_ptr<Pointf> x, std::unique_ptr<Pointf> y)
    : M_x(std::move(x)), M_y(std::move(y))
{
}

// Both parts are deep-copied through copyOrNull, so a null x or y stays null in the copy.
PointPointf::PointPointf(const PointPointf& other)
    : Point(other), M_x(copyOrNull(other.M_x)), M_y(copyOrNull(other.M_y))
{
}

std::ostream& PointPointf::print(std::ostream& out) const
{
    // A space follows the opening parenthesis, as in "( (ori 10) (ball y -2))".
    out << "( ";
    printOrNull(out, M_x.get()) << " ";
    printOrNull(out, M_y.get());
    return out << ")";
}

std::ostream& PointPointf::printPretty(std::ostream& out, const std::string& line_header) const
{
    out << line_header << "Point-Relative("
        << " ";
    // Each part is nested one space deeper, and a missing part is written as "(null)".
    if (M_x) {
        M_x->printPretty(out, line_header + " ");
    } else {
        out << "(null)";
    }
    out << " ";
    if (M_y) {
        M_y->printPretty(out, line_header + " ");
    } else {
        out << "(null)";
    }
    return out << ")" << std::endl;
}

std::unique_ptr<Point> PointPointf::deepCopy() const
{
    return std::make_unique<PointPointf>(*this);
}

}  // namespace clang
}  // namespace ruda
