// The operations through which the coach-language parser hands what it
// recognises to a builder, and the error a builder raises when the pieces it
// is given do not fit together.
//
// Calling order every caller keeps and every builder may rely on:
//  - constructs arrive bottom-up: the operations of a construct's parts come
//    first, in text order, then the construct's own operation; the members of
//    a list arrive one by one and the list is reported once, after its last
//    member;
//  - a message's own operation is the last build operation of a parse, and
//    nothing may be left over after it;
//  - setVer may come at any time (right after the construct that needs the
//    versions); setTime, setSide and setTimeRecv come after the message's
//    own operation and are ignored by a builder that holds no message;
//  - one builder serves one parse.
#pragma once

#include <exception>
#include <string>

#include "simserver/ballmove.h"
#include "simserver/cond.h"
#include "simserver/player.h"

namespace ruda {
namespace util {
class ArithOp;
class CompOp;
}  // namespace util

namespace clang {

// Raised by a builder whose item stack does not hold what an operation needs.
// The text is the source name, ": ", the line, ": " and the message.
class BuilderErr : public std::exception {
public:
    BuilderErr(const char* file, const int& line, const char* msg);
    BuilderErr(const BuilderErr& other) = default;
    ~BuilderErr() override;

    const char* what() const noexcept override;

protected:
    std::string M_msg;
};

class Builder {
public:
    virtual ~Builder();

    // Versions, times and side of the message.
    virtual void setVer(const unsigned int& min, const unsigned int& max) = 0;
    virtual void setTime(const int& time) = 0;
    virtual void setSide(const int& side) = 0;
    virtual void setTimeRecv(const int& time) = 0;

    // Meta message.
    virtual void buildMetaMsg() = 0;
    virtual void buildMetaTokenVer(const double& ver) = 0;

    // Define message.
    virtual void buildDefineMsg() = 0;
    virtual void buildDefineCond(const std::string& name) = 0;
    virtual void buildDefineDir(const std::string& name) = 0;
    virtual void buildDefineReg(const std::string& name) = 0;
    virtual void buildDefineAct(const std::string& name) = 0;

    // Other messages.
    virtual void buildFreeformMsg(const std::string& str) = 0;
    virtual void buildUnsuppMsg() = 0;
    virtual void buildInfoMsg() = 0;
    virtual void buildAdviceMsg() = 0;
    virtual void buildTacticMsg() = 0;

    // Tokens.
    virtual void buildTokenRule(const int& ttl) = 0;
    virtual void buildTokenClear() = 0;

    // Actions.
    virtual void buildActPos() = 0;
    virtual void buildActHome() = 0;
    virtual void buildActBallToReg() = 0;
    virtual void buildActBallToPlayer() = 0;
    virtual void buildActMark() = 0;
    virtual void buildActMarkLinePlayer() = 0;
    virtual void buildActMarkLineReg() = 0;
    virtual void buildActOffsideLine() = 0;
    virtual void buildActHetType(const int& type) = 0;
    virtual void buildActNamed(const std::string& name) = 0;
    virtual void buildActPassReg() = 0;
    virtual void buildActPassUNum() = 0;
    virtual void buildActDribble() = 0;
    virtual void buildActClear() = 0;
    virtual void buildActShoot() = 0;
    virtual void buildActHold() = 0;
    virtual void buildActIntercept() = 0;
    virtual void buildActTackle() = 0;
    virtual void buildActPassPlayer() = 0;
    virtual void buildActWait(const int& type) = 0;
    virtual void buildActSequence() = 0;
    virtual void buildActChoice() = 0;

    // Directives.
    virtual void buildDirComm(const bool& do_dont, const bool& our_side) = 0;
    virtual void buildDirCommP(const bool& do_dont) = 0;
    virtual void buildDirNamed(const std::string& name) = 0;

    // Conditions.
    virtual void buildCondTrue() = 0;
    virtual void buildCondFalse() = 0;
    virtual void buildCondPlayerPos(const bool& our_side, const int& min, const int& max) = 0;
    virtual void buildCondBallPos() = 0;
    virtual void buildCondBallOwner(const bool& our_side) = 0;
    virtual void buildCondPlayMode(const PlayMode& play_mode) = 0;
    virtual void buildCondAnd() = 0;
    virtual void buildCondOr() = 0;
    virtual void buildCondNot() = 0;
    virtual void buildCondNamed(const std::string& name) = 0;
    virtual void buildCondTime(const int& time, const util::CompOp& comp) = 0;
    virtual void buildCondOppGoal(const int& goals, const util::CompOp& comp) = 0;
    virtual void buildCondOurGoal(const int& goals, const util::CompOp& comp) = 0;
    virtual void buildCondGoalDiff(const int& goals, const util::CompOp& comp) = 0;
    virtual void buildCondUNum(const UNum& unum) = 0;
    virtual void buildCondPlayerIsinTypeSet() = 0;
    virtual void buildCondOffside() = 0;
    virtual void buildCondCNum(const util::CompOp& comp) = 0;
    virtual void buildCondBallOwnerPlayer() = 0;
    virtual void buildCondPlayerInRegion() = 0;

    // Regions.
    virtual void buildRegNull() = 0;
    virtual void buildRegQuad() = 0;
    virtual void buildRegArc(const double& start_rad, const double& end_rad,
                             const double& start_ang, const double& span_ang) = 0;
    virtual void buildRegUnion() = 0;
    virtual void buildRegNamed(const std::string& name) = 0;
    virtual void buildRegPoint() = 0;
    virtual void buildRegTri() = 0;
    virtual void buildRegRec() = 0;
    virtual void buildRegLine(const double& dist) = 0;

    // Points.
    virtual void buildPointSimple(const double& x, const double& y) = 0;
    virtual void buildPointRel(const double& x, const double& y) = 0;
    virtual void buildPointBall() = 0;
    virtual void buildPointPlayer(const bool& our_side, const UNum& unum) = 0;
    virtual void buildPointArith(const util::ArithOp& arith_op) = 0;
    virtual void buildPointPointf() = 0;

    // Numeric expressions.
    virtual void buildCNumSimple(const double& n) = 0;
    virtual void buildCNumArith(const util::ArithOp& arith_op) = 0;
    virtual void buildCNumPlayerInRegion(const bool& our_side) = 0;
    virtual void buildCNumStamina() = 0;
    virtual void buildCNumGoal(const bool& our_side) = 0;

    // One-axis coordinates.
    virtual void buildPointfOrigin(const double& f) = 0;
    virtual void buildPointfBall(const bool& xy, const double& f) = 0;
    virtual void buildPointfPlayer(const bool& xy, const double& f) = 0;

    // Player references and their sets.
    virtual void buildUNum(const UNum& unum) = 0;
    virtual void buildPlayer(const Player& player) = 0;
    virtual void buildPType(const PlayerType& playertype) = 0;
    virtual void buildUNumSet() = 0;
    virtual void buildPTypeSet() = 0;
    virtual void buildBallMoveToken(const BallMoveToken& bmt) = 0;

    // Rule messages and rules.
    virtual void buildRuleMsg() = 0;
    virtual void buildActivateAllRules(const bool& on) = 0;
    virtual void buildActivateRules(const bool& on) = 0;
    virtual void buildRuleID(const std::string& id) = 0;
    virtual void buildRuleIDList() = 0;
    virtual void buildRuleIDListALL() = 0;
    virtual void buildDelMsg() = 0;
    virtual void buildDefineModelRule(const std::string& id) = 0;
    virtual void buildDefineDirectiveRule(const std::string& id) = 0;
    virtual void buildSimpleRule() = 0;
    virtual void buildNestedRule() = 0;
    virtual void buildIDRule() = 0;

    // Tactic parts.
    virtual void buildTacInfoName(const std::string& name) = 0;
    virtual void buildTacInfoPNum(const int& pnum) = 0;
    virtual void buildTacInfoCond() = 0;
    virtual void buildTacInfoStage(const int& stage) = 0;
    virtual void buildTacInfoPriority(const double& priority) = 0;
    virtual void buildTacticHead() = 0;
    virtual void buildTacticStage() = 0;
    virtual void buildTacticResult() = 0;

    // A single version: the same as setVer(ver, ver).
    void setVer(const unsigned int& ver) { setVer(ver, ver); }
};

}  // namespace clang
}  // namespace ruda
