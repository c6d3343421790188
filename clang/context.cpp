/*
 * Evaluates the coach-language tree of ruda::clang against the player's world model, turning its
 * players, coordinates, points, regions, numbers, conditions, actions and tactic heads into world
 * positions, counts, truths and owned tTacticAction objects. Each Client object has a general
 * entry that hands the node to Dispatch, which finds its kind and calls that kind's overload, and
 * an unknown kind gets a neutral result. The objects call one another through the globals below:
 * conditions use clientcnum, clientplayer and clientregion, regions use clientpoint, and points
 * use clientpointf. The only state kept between calls is clientplayer's variable slots, filled by
 * SetVar; everything else is read fresh from wm on each call.
 */
#include "clang/context.h"

#include <cmath>
#include <utility>

#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "simserver/arithop.h"
#include "simserver/clangaction.h"
#include "simserver/clangtactic.h"
#include "simserver/cnum.h"
#include "simserver/compop.h"
#include "simserver/cond.h"
#include "simserver/player.h"
#include "simserver/point.h"
#include "simserver/region.h"
#include "worldmodel/worldmodel.h"

namespace rcc {
namespace clang {

// Constant-initialised (constexpr constructors), in the order of
// construction.
ClientPlayer clientplayer;
// clientplayer's variable slots are the only state these objects keep; the rest hold nothing and
// read the world model when they are called.
ClientCNum clientcnum;
ClientPointf clientpointf;
ClientPoint clientpoint;
ClientRegion clientregion;
ClientConText clientcontext;
ClientTacticInfo clienttacticinfo;
ClientAction clientaction;

namespace {

namespace cl = ruda::clang;

// The log channel that SetVar writes its refusal to.
constexpr int kContextTacticChannel = 38;

// Lets the node tell its kind to the family's type extractor and calls f
// with the node as the first of the kinds listed that it is; the neutral
// result when it is none of them.
template <class Extractor, class... Kinds, class Node, class F, class R>
R Dispatch(const Node& node, const F& f, R neutral)
{
    // The extractor learns the node's kind from the node's own accept call; get is used only after
    // isTypeOf has held.
    Extractor t;
    node.accept(t);
    // result keeps neutral unless a kind matches. The || fold stops at the first kind whose test
    // holds. The comma makes each assignment count as true whatever f returned, so a condition
    // that evaluates to false still ends the walk, and later kinds are never tried.
    R result = std::move(neutral);
    (void)((t.template isTypeOf<const Kinds*>() &&
            (result = f(*t.template get<const Kinds*>()), true)) ||
           ...);
    return result;
}

// Uniform numbers of one side run from 1 to wm::kTeamSize. Zero (all players) and larger values
// fall outside.
bool IsUniformNumber(int n)
{
    return n >= 1 && n <= wm::kTeamSize;
}

// The player of a side by uniform number (1 to 11), else nobody.
::Player& SidePlayer(bool our_side, int n)
{
    if (!IsUniformNumber(n))
        return wm::NULLPLAYER;
    // Opponents are stored after our team. With a team of 11, their number 3 is world index 14,
    // and our 3 stays 3.
    return wm::GetPlayer(our_side ? n : n + wm::kTeamSize);
}

// The point of an optional part; (0, 0) when it is missing.
TVector<float> PointOf(const cl::Point* p)
{
    return p ? clientpoint.getPoint(*p) : TVector<float>();
}

bool Contains(const cl::Region* r, const TVector<float>& q)
{
    // A missing region contains nothing.
    return r && clientregion.isPointIn(*r, q);
}

// How many players of the set stand in the region, the entries taken in
// their stored order. An entry 0 ends the walk and counts every player of
// the side with a valid position; the opponents' number 1 is their goalie;
// an entry that names a variable (or any number beyond 11) counts nobody.
// Players named by number are counted whatever their validity.
int CountInRegion(bool our_side, const cl::UNumSet& set, const cl::Region& region)
{
    int count = 0;
    for (const cl::UNum& entry : set) {
        const int n = entry.getUNum();
        if (n == 0) {
            for (int i = 1; i <= wm::kTeamSize; ++i) {
                const ::Player& p = SidePlayer(our_side, i);
                // Both tests must hold: inside the region and with a valid position.
                if (clientregion.isPointIn(region, p.pos) && p.pos_valid())
                    ++count;
            }
            // Entries after a 0 are ignored, so a set {0, 3} counts each player once rather than
            // counting number 3 again.
            break;
        }
        if (!IsUniformNumber(n))
            continue;
        // Their number 1 goes through clientplayer, which maps it to FieldInfo.their_goalie
        // instead of the opponent stored at index 12.
        const ::Player& p = !our_side && n == 1
                                ? clientplayer.getPlayer(cl::Player(false, cl::Player::u1))
                                : SidePlayer(our_side, n);
        if (clientregion.isPointIn(region, p.pos))
            ++count;
    }
    return count;
}

template <class Number>
Number Combine(const ruda::util::ArithOp* op, Number a, Number b, Number none)
{
    // Operators are told apart by the address of ArithOp's shared instances. Any other op, null
    // included, gives none.
    if (op == &ruda::util::ArithOp::plus())
        return a + b;
    if (op == &ruda::util::ArithOp::minus())
        return a - b;
    if (op == &ruda::util::ArithOp::mult())
        return a * b;
    if (op == &ruda::util::ArithOp::div())
        return a / b;
    return none;
}

// Corners of a region with n of them; false when one is missing.
template <class R, int N>
bool Corners(const R& r, TVector<float> (&p)[N])
{
    // N comes from the array size: 4 corners for a quad, 3 for a triangle, 2 for a rectangle. The
    // first missing corner ends the walk with false.
    for (int i = 0; i < N; ++i) {
        const cl::Point* corner = r.getPt(static_cast<unsigned int>(i));
        if (!corner)
            return false;
        p[i] = clientpoint.getPoint(*corner);
    }
    return true;
}

// The sign of eval on this line tells on which side of a–b a point lies. The tests below depend on
// it.
Line LineThrough(const TVector<float>& a, const TVector<float>& b)
{
    Line l;
    l.LineFromTwoPoints(a, b);
    return l;
}

// P1 and P3 lie on different sides of the line through P0 and P2.
bool InBoundaryOrder(const TVector<float> (&p)[4])
{
    const Line d = LineThrough(p[0], p[2]);
    // For the square (0,0), (1,0), (1,1), (0,1), the diagonal runs (0,0)–(1,1) and puts (1,0) and
    // (0,1) on opposite sides: true. Given in the order (0,0), (1,1), (1,0), (0,1), the line
    // (0,0)–(1,0) has both (1,1) and (0,1) on one side: false.
    return d.HalfPlaneTest(p[1]) != d.HalfPlaneTest(p[3]);
}

std::unique_ptr<tTacticAction> NewAction(int kind = TA_None)
{
    // With no kind given, the action is TA_None.
    auto a = std::make_unique<tTacticAction>();
    a->kind = kind;
    return a;
}

// An action into a region with the region's representative point; kind 0
// without a region.
std::unique_ptr<tTacticAction> RegionAction(int kind, const cl::Region* region, bool with_point)
{
    // Without a region the result is a TA_None action, not the kind asked for.
    if (!region)
        return NewAction();
    auto a = NewAction(kind);
    a->target_region = region;
    // Only dribble and position ask for the point; a pass into a region leaves target_point at its
    // default.
    if (with_point)
        a->target_point = clientregion.GetPoint(*region);
    return a;
}

}  // namespace

// ---- players ---------------------------------------------------------------

void ClientPlayer::SetVar(int var, int unum)
{
    // A variable out of range is logged and ignored, and no slot changes.
    if (var < 0 || var >= kVariables) {
        Log::rec.LogAction(kContextTacticChannel, "player variable %d has no slot", var);
        return;
    }
    // A slot holding 0 is unbound: getPlayer answers nobody for it and getPlayerNumber answers 0.
    slots_[var] = unum;
}

::Player& ClientPlayer::getPlayer(const ruda::clang::Player& p) const
{
    const int n = p.getPlayer();
    if (p.isVar()) {
        // An unbound or out-of-range variable resolves to nobody.
        if (n < 0 || n >= kVariables || slots_[n] == 0)
            return wm::NULLPLAYER;
        // Variable slots resolve among our own team only.
        return wm::MyPlayer(slots_[n]);
    }
    // Their number 1 is whoever FieldInfo.their_goalie names, whatever number that player wears.
    if (p.isTheirSide() && n == 1)
        return wm::TheirPlayer(wm::FieldInfo.their_goalie);
    return SidePlayer(p.isOurSide(), n);
}

int ClientPlayer::getPlayerNumber(const ruda::clang::Player& p) const
{
    const int n = p.getPlayer();
    // A variable gives its slot's raw value, 0 when out of range or unbound.
    if (p.isVar())
        return n >= 0 && n < kVariables ? slots_[n] : 0;
    // Their number 1 returns their_goalie as it is stored.
    if (p.isTheirSide() && n == 1)
        return wm::FieldInfo.their_goalie;
    if (!IsUniformNumber(n))
        return 0;
    // Ours stay 1 to 11; theirs are offset to 12 to 22 as in SidePlayer, and anything else gives
    // 0.
    return p.isOurSide() ? n : n + wm::kTeamSize;
}

// ---- single coordinates ------------------------------------------------------

namespace {

bool IsMarker(double n, double marker)
{
    // The tolerance lets a marker parsed as a float still match, for example -0.1f against -0.1.
    return std::fabs(n - marker) < 0.001f;
}

}  // namespace

double ClientPointf::getValue(const ruda::clang::Pointf& p) const
{
    // An unknown kind of coordinate evaluates to 0.
    return Dispatch<cl::Pointf::ConstTypeExtractor, cl::PointfOrigin, cl::PointfBall,
                    cl::PointfPlayer>(
        p, [this](const auto& k) -> double { return getValue(k); }, 0.0);
}

double ClientPointf::getValue(const ruda::clang::PointfOrigin& p) const
{
    return p.getpointf();
}

double ClientPointf::getValue(const ruda::clang::PointfBall& p) const
{
    // getxy true picks x, false picks y.
    const float c = p.getxy() ? wm::ball.pos.x : wm::ball.pos.y;
    const double n = p.getpointf();
    // The -0.1 marker negates the coordinate instead of adding to it. With the ball at x 12, the
    // marker gives -12 and an offset of 2 gives 14.
    if (IsMarker(n, -0.1))
        return -c;
    return c + n;
}

double ClientPointf::getValue(const ruda::clang::PointfPlayer& p) const
{
    const cl::Player who = p.getPlayer();
    const ::Player& player = clientplayer.getPlayer(who);
    const float c = p.getxy() ? player.pos.x : player.pos.y;
    const double n = p.getpointf();
    if (IsMarker(n, -0.1))
        return -c;
    if (IsMarker(n, 0.1)) {
        // The formation knows team-mates only: an opponent, or nobody,
        // keeps its own coordinate.
        const int number = clientplayer.getPlayerNumber(who);
        if (!who.isOurSide() || !IsUniformNumber(number))
            return c;
        // The team-mate's offensive formation point for where the ball will next be controlled.
        TVector<float> point =
            wm::formation.GetOffensivePoint(wm::situation.NextControlBallPos(), number);
        const float line = wm::FieldInfo.GetOffsideLine();
        // The point is kept 0.3 behind the offside line. With the line at 30, an x of 33 becomes
        // 29.7; an x of 28 stays 28.
        if (point.x > line)
            point.x = line - 0.3f;
        return p.getxy() ? point.x : point.y;
    }
    return c + n;
}

// ---- points --------------------------------------------------------------

TVector<float> ClientPoint::getPoint(const ruda::clang::Point& p) const
{
    // An unknown kind of point evaluates to (0, 0).
    return Dispatch<cl::Point::ConstTypeExtractor, cl::PointSimple, cl::PointRel, cl::PointBall,
                    cl::PointPlayer, cl::PointPointf, cl::PointArith>(
        p, [this](const auto& k) -> TVector<float> { return getPoint(k); }, TVector<float>());
}

TVector<float> ClientPoint::getPoint(const ruda::clang::PointSimple& p) const
{
    const ruda::geom::Vector2D v = p.getVec();
    return TVector<float>(static_cast<float>(v.getX()), static_cast<float>(v.getY()));
}

TVector<float> ClientPoint::getPoint(const ruda::clang::PointRel& p) const
{
    // Without an origin the point is (0, 0). Otherwise the offset is added to the evaluated
    // origin, recursing through both.
    if (!p.getOrigin())
        return TVector<float>();
    return getPoint(*p.getOrigin()) + getPoint(p.getOffset());
}

TVector<float> ClientPoint::getPoint(const ruda::clang::PointBall& /*p*/) const
{
    return wm::ball.pos;
}

TVector<float> ClientPoint::getPoint(const ruda::clang::PointPlayer& p) const
{
    const cl::UNum unum = p.getUNum();
    // A bindable (variable) number is not resolved here and gives nobody's position.
    if (unum.isBindable())
        return wm::NULLPLAYER.pos;
    // A number outside 1 to 11 gives nobody's position.
    return SidePlayer(p.isOurSide(), unum.getUNum()).pos;
}

TVector<float> ClientPoint::getPoint(const ruda::clang::PointPointf& p) const
{
    // Both coordinates are needed; a missing one gives (0, 0).
    if (!p.getx() || !p.gety())
        return TVector<float>();
    return TVector<float>(static_cast<float>(clientpointf.getValue(*p.getx())),
                          static_cast<float>(clientpointf.getValue(*p.gety())));
}

TVector<float> ClientPoint::getPoint(const ruda::clang::PointArith& p) const
{
    if (!p.getPoint(0) || !p.getPoint(1))
        return TVector<float>();
    // The two points are combined component-wise by Combine, and an unknown operator gives (0, 0).
    return Combine(p.getOp(), getPoint(*p.getPoint(0)), getPoint(*p.getPoint(1)), TVector<float>());
}

// ---- point in region -----------------------------------------------------------

bool ClientRegion::isPointIn(const ruda::clang::Region& r, const TVector<float>& q) const
{
    // An unknown kind of region contains nothing.
    return Dispatch<cl::Region::ConstTypeExtractor, cl::RegNull, cl::RegQuad, cl::RegArc,
                    cl::RegUnion, cl::RegPoint, cl::RegTri, cl::RegRec, cl::RegLine>(
        r, [this, &q](const auto& k) -> bool { return isPointIn(k, q); }, false);
}

bool ClientRegion::isPointIn(const ruda::clang::RegNull& /*r*/, const TVector<float>& /*q*/) const
{
    return false;
}

bool ClientRegion::isPointIn(const ruda::clang::RegQuad& r, const TVector<float>& q) const
{
    TVector<float> p[4];
    if (!Corners(r, p))
        return false;
    // Corners out of boundary order: P0P1 is tried as the diagonal, then
    // P0P3.
    if (!InBoundaryOrder(p)) {
        // The first swap tests the original P0P1 as the diagonal.
        Swap(p[1], p[2]);
        if (!InBoundaryOrder(p)) {
            // The order is restored, then P2 and P3 are swapped, so the original P0P3 becomes the
            // diagonal. If that fails too, the test goes on with this order.
            Swap(p[1], p[2]);
            Swap(p[2], p[3]);
        }
    }
    const Line d = LineThrough(p[0], p[2]);
    // Orients the corners against the diagonal P0P2 so that the edge tests below all require eval
    // ≥ 0.
    if (d.eval(p[3]) < 0.0f)
        Swap(p[1], p[3]);
    // The quad is split along the diagonal into P0P1P2 and P2P3P0. A point on the diagonal itself
    // is tested against the first of the two.
    if (d.eval(q) <= 0.0f)
        return LineThrough(p[0], p[1]).eval(q) >= 0.0f && LineThrough(p[1], p[2]).eval(q) >= 0.0f;
    return LineThrough(p[2], p[3]).eval(q) >= 0.0f && LineThrough(p[3], p[0]).eval(q) >= 0.0f;
}

bool ClientRegion::isPointIn(const ruda::clang::RegArc& r, const TVector<float>& q) const
{
    if (!r.getCenter())
        return false;
    // Only the distance from the centre decides: a point is in when start radius ≤ d ≤ end radius,
    // both bounds included.
    const float d = (q - clientpoint.getPoint(*r.getCenter())).mod();
    return r.getStartRad() <= d && d <= r.getEndRad();
}

bool ClientRegion::isPointIn(const ruda::clang::RegUnion& /*r*/, const TVector<float>& /*q*/) const
{
    return false;
}

bool ClientRegion::isPointIn(const ruda::clang::RegPoint& r, const TVector<float>& q) const
{
    // A point region holds only points whose dis2vantor distance from it is under 0.001.
    return r.getPoint() && q.dis2vantor(clientpoint.getPoint(*r.getPoint())) < 0.001f;
}

bool ClientRegion::isPointIn(const ruda::clang::RegTri& r, const TVector<float>& q) const
{
    TVector<float> p[3];
    if (!Corners(r, p))
        return false;
    Line l[3] = {LineThrough(p[0], p[1]), LineThrough(p[1], p[2]), LineThrough(p[2], p[0])};
    // If P2 lies on the negative side of P0P1, every line is negated, so triangles given in either
    // winding pass the same three eval ≥ 0 tests. Points on an edge count as inside.
    if (l[0].eval(p[2]) < 0.0f) {
        for (Line& each : l)
            each.negative();
    }
    return l[0].eval(q) >= 0.0f && l[1].eval(q) >= 0.0f && l[2].eval(q) >= 0.0f;
}

bool ClientRegion::isPointIn(const ruda::clang::RegRec& r, const TVector<float>& q) const
{
    TVector<float> p[2];
    if (!Corners(r, p))
        return false;
    // The two corners may be any opposite pair in any order, since Min and Max sort them; the
    // bounds are inclusive.
    return Min(p[0].x, p[1].x) <= q.x && q.x <= Max(p[0].x, p[1].x) && Min(p[0].y, p[1].y) <= q.y &&
           q.y <= Max(p[0].y, p[1].y);
}

bool ClientRegion::isPointIn(const ruda::clang::RegLine& /*r*/, const TVector<float>& /*q*/) const
{
    return false;
}

// ---- representative points -----------------------------------------------------

TVector<float> ClientRegion::GetPoint(const ruda::clang::Region& r) const
{
    // An unknown kind of region gives the point (0, 0).
    return Dispatch<cl::Region::ConstTypeExtractor, cl::RegNull, cl::RegQuad, cl::RegArc,
                    cl::RegUnion, cl::RegPoint, cl::RegTri, cl::RegRec, cl::RegLine>(
        r, [this](const auto& k) -> TVector<float> { return GetPoint(k); }, TVector<float>());
}

TVector<float> ClientRegion::GetPoint(const ruda::clang::RegNull& /*r*/) const
{
    return TVector<float>();
}

TVector<float> ClientRegion::GetPoint(const ruda::clang::RegQuad& r) const
{
    TVector<float> p[4];
    if (!Corners(r, p))
        return TVector<float>();
    // The mean of the four corners. Any missing corner gives (0, 0).
    return (p[0] + p[1] + p[2] + p[3]) / 4.0f;
}

TVector<float> ClientRegion::GetPoint(const ruda::clang::RegArc& r) const
{
    if (!r.getCenter())
        return TVector<float>();
    const TVector<float> centre = clientpoint.getPoint(*r.getCenter());
    const double r0 = r.getEndRad();
    // An end radius that is not positive (or is NaN) gives the centre itself.
    if (!(r0 > 0.0))
        return centre;
    // Candidate radii: the outer one, the inner one and the midway one.
    const double radii[3] = {r0, r.getStartRad(), (r0 + r.getStartRad()) / 2.0};
    const TVector<float> goal = wm::PitchInfo.goals[Pitch::G_TheirGoal];
    const float line = wm::FieldInfo.GetOffsideLine();
    const int opponents = wm::FieldInfo.Num_TheirVisiblePlayers();
    // The baseline taken away from every score: the centre's distance to their goal in units of
    // three outer radii.
    const double centre_to_goal = centre.dist(goal) / (3.0 * r0);

    TVector<float> best;
    double best_score = -10.0;
    // 12 directions 30° apart times 3 radii make 36 candidates.
    for (int i = 0; i < 12; ++i) {
        const float angle = 30.0f * static_cast<float>(i);
        for (const double radius : radii) {
            TVector<float> cand(static_cast<float>(centre.x + radius * Cos(angle)),
                                static_cast<float>(centre.y + radius * Sin(angle)));
            // Candidates past the offside line are pulled back onto it.
            if (cand.x > line)
                cand.x = line;
            // With no visible opponents the nearest stays half_length, giving a free-space term of
            // half_length / 5.
            double nearest = wm::PitchInfo.half_length;
            for (int k = 0; k < opponents; ++k) {
                const ::Player& o = wm::FieldInfo.TheirPlayer_Close2Me(k);
                // A goalie counts 1.1 closer than it stands.
                const double d = o.pos.dist(cand) - (o.is_goalie ? 1.1 : 0.0);
                if (d < nearest)
                    nearest = d;
            }
            // Free space in steps of 5, plus the change in distance to goal against the centre in
            // units of 3·r0. With r0 = 5, an opponent 10 away, and the candidate 3 farther from
            // goal than the centre: 2 + 0.2 = 2.2.
            double score = nearest / 5.0 + cand.dist(goal) / (3.0 * r0) - centre_to_goal;
            const double b = cand.dist(wm::ball.pos);
            // Under 10 from the ball the score loses 2% per unit short of 10, so b = 5 gives ×0.9.
            // From 20 on it loses 1% per unit beyond 20, so b = 30 also gives ×0.9. Between 10 and
            // 20 the score is unchanged.
            if (b < 10.0)
                score *= 1.0 - (10.0 - b) * 0.02;
            else if (b >= 20.0)
                score *= 1.0 - (b - 20.0) * 0.01;
            // The strict > keeps the earliest of tied candidates. A candidate must beat -10 to be
            // taken; until one does, best stays (0, 0).
            if (score > best_score) {
                best_score = score;
                best = cand;
            }
        }
    }
    return best;
}

TVector<float> ClientRegion::GetPoint(const ruda::clang::RegUnion& /*r*/) const
{
    return TVector<float>();
}

TVector<float> ClientRegion::GetPoint(const ruda::clang::RegPoint& r) const
{
    return PointOf(r.getPoint());
}

TVector<float> ClientRegion::GetPoint(const ruda::clang::RegTri& r) const
{
    TVector<float> p[3];
    if (!Corners(r, p))
        return TVector<float>();
    return (p[0] + p[1] + p[2]) / 3.0f;
}

TVector<float> ClientRegion::GetPoint(const ruda::clang::RegRec& r) const
{
    TVector<float> p[2];
    if (!Corners(r, p))
        return TVector<float>();
    // The midpoint of the two opposite corners.
    return (p[0] + p[1]) / 2.0f;
}

TVector<float> ClientRegion::GetPoint(const ruda::clang::RegLine& r) const
{
    if (!r.getPoint(0) || !r.getPoint(1))
        return TVector<float>();
    // Both ends are needed; the midpoint of the segment is its point.
    return (clientpoint.getPoint(*r.getPoint(0)) + clientpoint.getPoint(*r.getPoint(1))) / 2.0f;
}

// ---- numbers -----------------------------------------------------------------

double ClientCNum::getValue(const ruda::clang::CNum& n) const
{
    // An unknown kind of number evaluates to 0.
    return Dispatch<cl::CNum::ConstTypeExtractor, cl::CNumSimple, cl::CNumArith,
                    cl::CNumPlayerInRegion, cl::CNumStamina, cl::CNumGoal>(
        n, [this](const auto& k) -> double { return getValue(k); }, 0.0);
}

double ClientCNum::getValue(const ruda::clang::CNumSimple& n) const
{
    return n.getnumber();
}

double ClientCNum::getValue(const ruda::clang::CNumArith& n) const
{
    if (!n.getCNum(0) || !n.getCNum(1))
        return 0.0;
    // Both operands are needed; a missing one, or an unknown operator, gives 0.
    return Combine(n.getOp(), getValue(*n.getCNum(0)), getValue(*n.getCNum(1)), 0.0);
}

int ClientCNum::getValue(const ruda::clang::CNumPlayerInRegion& n) const
{
    if (!n.getRegion())
        return 0;
    // No region gives a count of 0.
    return CountInRegion(n.isOurSide(), n.getPlayerSet(), *n.getRegion());
}

int ClientCNum::getValue(const ruda::clang::CNumStamina& /*n*/) const
{
    // A fixed 4000; no stamina is read from the world model.
    return 4000;
}

int ClientCNum::getValue(const ruda::clang::CNumGoal& n) const
{
    return n.isOurSide() ? wm::situation.OurScore : wm::situation.TheirScore;
}

// ---- conditions ----------------------------------------------------------------

bool ClientConText::lookup(const ruda::clang::Cond& c) const
{
    // An unknown kind of condition is false.
    return Dispatch<cl::Cond::ConstTypeExtractor, cl::CondBool, cl::CondPlayerPos, cl::CondBallPos,
                    cl::CondBallOwner, cl::CondPlayMode, cl::CondNamed, cl::CondTime,
                    cl::CondOppGoal, cl::CondOurGoal, cl::CondGoalDiff, cl::CondUNum, cl::CondCNum,
                    cl::CondOffside, cl::CondBallOwnerPlayer, cl::CondPlayerInRegion,
                    cl::CondPlayerIsinTypeSet, cl::CondAnd, cl::CondOr, cl::CondNot>(
        c, [this](const auto& k) -> bool { return lookup(k); }, false);
}

bool ClientConText::lookup(const ruda::clang::CondBool& c) const
{
    return c.getState();
}

bool ClientConText::lookup(const ruda::clang::CondPlayerPos& c) const
{
    if (!c.getRegion())
        return false;
    const int count = CountInRegion(c.isOurSide(), c.getPlayerSet(), *c.getRegion());
    // Both bounds are inclusive: min 1 and max 3 accept counts 1, 2 and 3.
    return c.getMinMatch() <= count && count <= c.getMaxMatch();
}

bool ClientConText::lookup(const ruda::clang::CondBallPos& c) const
{
    return Contains(c.getRegion(), wm::ball.pos);
}

bool ClientConText::lookup(const ruda::clang::CondBallOwner& c) const
{
    const Situation& s = wm::situation;
    const bool ours = c.isOurSide();
    for (const cl::UNum& entry : c.getPlayerSet()) {
        const int n = entry.getUNum();
        if (n == 0)
            return ours ? s.NumMyControllers > 0 || wm::ball.kickable() : s.NumTheirControllers > 0;
        if (n == cl::UNum::uMax)
            return ours ? s.NumMyControllers == 0 && !wm::ball.kickable()
                        : s.NumTheirControllers == 0;
        // BallController holds a world index, so their number n is compared as n + kTeamSize.
        if (IsUniformNumber(n) && s.BallController == (ours ? n : n + wm::kTeamSize))
            return true;
    }
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondPlayMode& /*c*/) const
{
    // Play-mode conditions and the kinds below up to CondUNum are always false here.
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondNamed& /*c*/) const
{
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondTime& /*c*/) const
{
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondOppGoal& /*c*/) const
{
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondOurGoal& /*c*/) const
{
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondGoalDiff& /*c*/) const
{
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondUNum& /*c*/) const
{
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondCNum& c) const
{
    // Both numbers and the comparison are needed; otherwise the condition is false.
    if (!c.getCNum(0) || !c.getCNum(1) || !c.getOp())
        return false;
    return c.getOp()->compare(clientcnum.getValue(*c.getCNum(0)),
                              clientcnum.getValue(*c.getCNum(1)));
}

bool ClientConText::lookup(const ruda::clang::CondOffside& c) const
{
    // A missing point is false. The x must lie strictly beyond the offside line.
    return c.getPoint() && PointOf(c.getPoint()).x > wm::FieldInfo.GetOffsideLine();
}

bool ClientConText::lookup(const ruda::clang::CondBallOwnerPlayer& c) const
{
    const ::Player& p = clientplayer.getPlayer(c.getPlayer());
    // Within the player's kickable_area, boundary included. Nobody is judged by its own position
    // and area.
    return p.pos.dist(wm::ball.pos) <= p.kickable_area;
}

bool ClientConText::lookup(const ruda::clang::CondPlayerInRegion& c) const
{
    return Contains(c.getRegion(), clientplayer.getPlayer(c.getPlayer()).pos);
}

bool ClientConText::lookup(const ruda::clang::CondPlayerIsinTypeSet& c) const
{
    const tPlayerType* type =
        wm::formationset.GetPlayerType(clientplayer.getPlayer(c.getPlayer()).id);
    for (const cl::PType& each : c.getPTypeSet()) {
        const int k = each.getPlayerType();
        // An entry 0, or a player with no type, ends the walk with false before any later entry is
        // checked.
        if (k == 0 || !type)
            return false;
        if (k == type->index)
            return true;
    }
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondAnd& c) const
{
    for (const cl::Cond* child : c.getConds()) {
        // A missing child makes the conjunction false. An empty list is true.
        if (!child || !lookup(*child))
            return false;
    }
    return true;
}

bool ClientConText::lookup(const ruda::clang::CondOr& c) const
{
    for (const cl::Cond* child : c.getConds()) {
        // A missing child ends the walk with false, even if a later child would hold. An empty
        // list is false.
        if (!child)
            return false;
        if (lookup(*child))
            return true;
    }
    return false;
}

bool ClientConText::lookup(const ruda::clang::CondNot& c) const
{
    // A missing child makes the negation false, not true.
    return c.getCond() && !lookup(*c.getCond());
}

// ---- actions -------------------------------------------------------------------

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::Action& a) const
{
    // An unknown kind of action gives a TA_None action.
    return Dispatch<cl::Action::ConstTypeExtractor, cl::ActDribble, cl::ActHold, cl::ActPassPlayer,
                    cl::ActPassReg, cl::ActPassUNum, cl::ActPos, cl::ActShoot, cl::ActTackle,
                    cl::ActMark>(
        a, [this](const auto& k) -> std::unique_ptr<tTacticAction> { return doAction(k); },
        NewAction());
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActDribble& a) const
{
    return RegionAction(TA_Dribble, a.getRegion(), true);
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActHold& /*a*/) const
{
    return NewAction(TA_Hold);
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActPassPlayer& a) const
{
    auto action = NewAction(TA_PassPlayer);
    const ::Player& to = clientplayer.getPlayer(a.getPlayer());
    // Nobody is recorded as no player.
    if (&to != &wm::NULLPLAYER)
        action->target_player = to.id;
    return action;
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActPassReg& a) const
{
    return RegionAction(TA_PassRegion, a.getRegion(), false);
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActPassUNum& /*a*/) const
{
    // A pass to a number set yields no action kind.
    return NewAction();
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActPos& a) const
{
    return RegionAction(TA_Position, a.getRegion(), true);
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActShoot& /*a*/) const
{
    return NewAction(TA_Shoot);
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActTackle& /*a*/) const
{
    return NewAction(TA_Tackle);
}

std::unique_ptr<tTacticAction> ClientAction::doAction(const ruda::clang::ActMark& /*a*/) const
{
    auto action = NewAction(TA_Mark);
    // The table's id: players seen without a number carry theirs only there.
    if (wm::FieldInfo.Num_TheirVisiblePlayers() >= 1)
        action->target_player = wm::FieldInfo.their_close2ball[0];
    return action;
}

// ---- tactic head -----------------------------------------------------------------

const ruda::clang::Cond* ClientTacticInfo::getValue(const ruda::clang::TacInfoCond& i) const
{
    // The condition and name returned point into i, so they are valid only as long as the tactic
    // tree is.
    return i.getCondition();
}

const std::string& ClientTacticInfo::getValue(const ruda::clang::TacInfoName& i) const
{
    return i.getname();
}

int ClientTacticInfo::getValue(const ruda::clang::TacInfoPNum& i) const
{
    return i.getpnum();
}

double ClientTacticInfo::getValue(const ruda::clang::TacInfoPriority& i) const
{
    return i.getnum();
}

int ClientTacticInfo::getValue(const ruda::clang::TacInfoStage& i) const
{
    return i.getnum();
}

}  // namespace clang
}  // namespace rcc
