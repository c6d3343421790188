// The player's evaluation of coach-language trees against its own world
// model: players and player variables, single coordinates, points, regions,
// numbers, conditions, actions and the items of a tactic head. Each
// evaluator has one global instance and reaches the others only through
// theirs.
//
// Every position read comes from the world model, in the player's own-side
// frame (own goal at negative x); coach-language coordinates are read in the
// same frame and nothing is mirrored. A node of a kind that an evaluator
// does not handle, or a node with a missing part, gives the neutral result
// of its family: 0, the point (0, 0), false or an action of kind 0.
//
// The tactic manager reads its built-in tactics' heads during static
// initialisation, possibly before this file's globals would be constructed.
// So every evaluator has a constexpr constructor (its instance is
// initialised before any code runs) and holds no state that construction
// would have to set up; the player-variable slots start at 0.
#pragma once

#include <memory>
#include <string>

#include "clang/tacticaction.h"
#include "foundation/geometry.h"

class Player;

namespace ruda {
namespace clang {
class Player;
class Pointf;
class PointfOrigin;
class PointfBall;
class PointfPlayer;
class Point;
class PointSimple;
class PointRel;
class PointBall;
class PointPlayer;
class PointPointf;
class PointArith;
class Region;
class RegNull;
class RegQuad;
class RegArc;
class RegUnion;
class RegPoint;
class RegTri;
class RegRec;
class RegLine;
class CNum;
class CNumSimple;
class CNumArith;
class CNumPlayerInRegion;
class CNumStamina;
class CNumGoal;
class Cond;
class CondBool;
class CondPlayerPos;
class CondBallPos;
class CondBallOwner;
class CondPlayMode;
class CondNamed;
class CondTime;
class CondOppGoal;
class CondOurGoal;
class CondGoalDiff;
class CondUNum;
class CondCNum;
class CondOffside;
class CondBallOwnerPlayer;
class CondPlayerInRegion;
class CondPlayerIsinTypeSet;
class CondAnd;
class CondOr;
class CondNot;
class Action;
class ActDribble;
class ActHold;
class ActPassPlayer;
class ActPassReg;
class ActPassUNum;
class ActPos;
class ActShoot;
class ActTackle;
class ActMark;
class TacInfoCond;
class TacInfoName;
class TacInfoPNum;
class TacInfoPriority;
class TacInfoStage;
}  // namespace clang
}  // namespace ruda

namespace rcc {
namespace clang {

// Players and the player variables bound by the running tactic.
class ClientPlayer {
public:
    // Player variables 0 to 9 have a slot each.
    static constexpr int kVariables = 10;

    constexpr ClientPlayer() : slots_{} {}

    // Variable var stands for the team-mate with that uniform number from
    // now on. A variable without a slot is dropped with a log line.
    void SetVar(int var, int unum);

    // The world-model player: a variable's team-mate (the own number gives
    // wm::Self), the opponents' goalie for their number 1, else the player of
    // that side and number. Nobody (an unbound variable or one without a
    // slot, the unknown goalie, a number outside 1 to 11) is wm::NULLPLAYER.
    virtual ::Player& getPlayer(const ruda::clang::Player& p) const;
    // The same cases as numbers: the variable's uniform number, the
    // opponents' goalie number, n for our side and n + 11 for theirs; 0 for a
    // variable without a slot or a number outside 1 to 11.
    int getPlayerNumber(const ruda::clang::Player& p) const;

private:
    int slots_[kVariables];
};

// Single coordinates of an assembled point.
class ClientPointf {
public:
    constexpr ClientPointf() = default;

    virtual double getValue(const ruda::clang::Pointf& p) const;
    virtual double getValue(const ruda::clang::PointfOrigin& p) const;
    // A number within 0.001 of -0.1 negates the ball's coordinate; any other
    // is added to it.
    virtual double getValue(const ruda::clang::PointfBall& p) const;
    // -0.1 negates the player's coordinate; +0.1 takes the coordinate of a
    // team-mate's offensive formation point (x kept 0.3 behind the offside
    // line), an opponent's own coordinate; any other number is added.
    virtual double getValue(const ruda::clang::PointfPlayer& p) const;
};

class ClientPoint {
public:
    constexpr ClientPoint() = default;

    TVector<float> getPoint(const ruda::clang::Point& p) const;
    TVector<float> getPoint(const ruda::clang::PointSimple& p) const;
    TVector<float> getPoint(const ruda::clang::PointRel& p) const;
    TVector<float> getPoint(const ruda::clang::PointBall& p) const;
    // The player of that side and uniform number: the opponents' number 1
    // is the opponent with that number, not their goalie. A number that is
    // a variable names nobody here.
    TVector<float> getPoint(const ruda::clang::PointPlayer& p) const;
    TVector<float> getPoint(const ruda::clang::PointPointf& p) const;
    // Component-wise for all four operators.
    TVector<float> getPoint(const ruda::clang::PointArith& p) const;
};

class ClientRegion {
public:
    constexpr ClientRegion() = default;

    // Whether q lies in the region; corners and centres are evaluated
    // afresh at each call. Null, union, line and named regions contain
    // nothing.
    bool isPointIn(const ruda::clang::Region& r, const TVector<float>& q) const;
    bool isPointIn(const ruda::clang::RegNull& r, const TVector<float>& q) const;
    // The closed convex quadrangle; corners out of boundary order are
    // brought into it first.
    bool isPointIn(const ruda::clang::RegQuad& r, const TVector<float>& q) const;
    // The ring between the two radii; the angles are not used.
    bool isPointIn(const ruda::clang::RegArc& r, const TVector<float>& q) const;
    bool isPointIn(const ruda::clang::RegUnion& r, const TVector<float>& q) const;
    // Within a Manhattan distance below 0.001.
    bool isPointIn(const ruda::clang::RegPoint& r, const TVector<float>& q) const;
    // The closed triangle, whatever the order of its corners.
    bool isPointIn(const ruda::clang::RegTri& r, const TVector<float>& q) const;
    bool isPointIn(const ruda::clang::RegRec& r, const TVector<float>& q) const;
    bool isPointIn(const ruda::clang::RegLine& r, const TVector<float>& q) const;

    // The region's representative point: the mean of its corners, the
    // midpoint of a rectangle or a line, the point itself; for an arc the
    // best of 36 candidates around its centre; (0, 0) for the rest.
    TVector<float> GetPoint(const ruda::clang::Region& r) const;
    TVector<float> GetPoint(const ruda::clang::RegNull& r) const;
    TVector<float> GetPoint(const ruda::clang::RegQuad& r) const;
    // Candidates at every 30 degrees on the end, the start and the mean
    // radius, kept behind the offside line, scored by the nearest opponent,
    // the distance from the opponents' goal and from the ball; a tie keeps
    // the earlier. An end radius of 0 or less gives the centre.
    TVector<float> GetPoint(const ruda::clang::RegArc& r) const;
    TVector<float> GetPoint(const ruda::clang::RegUnion& r) const;
    TVector<float> GetPoint(const ruda::clang::RegPoint& r) const;
    TVector<float> GetPoint(const ruda::clang::RegTri& r) const;
    TVector<float> GetPoint(const ruda::clang::RegRec& r) const;
    TVector<float> GetPoint(const ruda::clang::RegLine& r) const;
};

class ClientCNum {
public:
    constexpr ClientCNum() = default;

    virtual double getValue(const ruda::clang::CNum& n) const;
    virtual double getValue(const ruda::clang::CNumSimple& n) const;
    // No check for a zero divisor.
    virtual double getValue(const ruda::clang::CNumArith& n) const;
    // The players of the set that stand in the region.
    virtual int getValue(const ruda::clang::CNumPlayerInRegion& n) const;
    // 4000 for every player.
    virtual int getValue(const ruda::clang::CNumStamina& n) const;
    virtual int getValue(const ruda::clang::CNumGoal& n) const;
};

// Decides conditions. Play modes, times, goals, goal differences, unum
// conditions and named conditions are always false.
class ClientConText {
public:
    constexpr ClientConText() = default;

    virtual bool lookup(const ruda::clang::Cond& c) const;
    virtual bool lookup(const ruda::clang::CondBool& c) const;
    // The count of the set's players in the region within the bounds.
    virtual bool lookup(const ruda::clang::CondPlayerPos& c) const;
    virtual bool lookup(const ruda::clang::CondBallPos& c) const;
    // The first entry 0 (someone of the side has the ball), a variable (no
    // one has it) or a number of the ball's controller decides.
    virtual bool lookup(const ruda::clang::CondBallOwner& c) const;
    virtual bool lookup(const ruda::clang::CondPlayMode& c) const;
    virtual bool lookup(const ruda::clang::CondNamed& c) const;
    virtual bool lookup(const ruda::clang::CondTime& c) const;
    virtual bool lookup(const ruda::clang::CondOppGoal& c) const;
    virtual bool lookup(const ruda::clang::CondOurGoal& c) const;
    virtual bool lookup(const ruda::clang::CondGoalDiff& c) const;
    virtual bool lookup(const ruda::clang::CondUNum& c) const;
    virtual bool lookup(const ruda::clang::CondCNum& c) const;
    // The point lies beyond the offside line.
    virtual bool lookup(const ruda::clang::CondOffside& c) const;
    // The ball within the player's kickable area.
    virtual bool lookup(const ruda::clang::CondBallOwnerPlayer& c) const;
    virtual bool lookup(const ruda::clang::CondPlayerInRegion& c) const;
    // The player's role type in the formation is one of the set's; a type 0
    // ends the walk; a player without a role type is in no set.
    virtual bool lookup(const ruda::clang::CondPlayerIsinTypeSet& c) const;
    // A missing child makes a conjunction or disjunction false.
    virtual bool lookup(const ruda::clang::CondAnd& c) const;
    virtual bool lookup(const ruda::clang::CondOr& c) const;
    virtual bool lookup(const ruda::clang::CondNot& c) const;
};

// Turns an action into a new tTacticAction, owned by the caller. Kinds
// other than the nine below give kind 0.
class ClientAction {
public:
    constexpr ClientAction() = default;

    std::unique_ptr<tTacticAction> doAction(const ruda::clang::Action& a) const;
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActDribble& a) const;
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActHold& a) const;
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActPassPlayer& a) const;
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActPassReg& a) const;
    // Asks nothing (kind 0).
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActPassUNum& a) const;
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActPos& a) const;
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActShoot& a) const;
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActTackle& a) const;
    // The opponent nearest the ball, 0 when none is listed.
    std::unique_ptr<tTacticAction> doAction(const ruda::clang::ActMark& a) const;
};

// Reads the items of a tactic head. Works before any constructor has run:
// it holds nothing and has no virtual operations.
class ClientTacticInfo {
public:
    constexpr ClientTacticInfo() = default;

    // The item's condition; null when it has none.
    const ruda::clang::Cond* getValue(const ruda::clang::TacInfoCond& i) const;
    // The name as written, with its double quotes.
    const std::string& getValue(const ruda::clang::TacInfoName& i) const;
    int getValue(const ruda::clang::TacInfoPNum& i) const;
    double getValue(const ruda::clang::TacInfoPriority& i) const;
    int getValue(const ruda::clang::TacInfoStage& i) const;
};

// In the order of construction.
extern ClientPlayer clientplayer;
extern ClientCNum clientcnum;
extern ClientPointf clientpointf;
extern ClientPoint clientpoint;
extern ClientRegion clientregion;
extern ClientConText clientcontext;
extern ClientTacticInfo clienttacticinfo;
extern ClientAction clientaction;

}  // namespace clang
}  // namespace rcc
