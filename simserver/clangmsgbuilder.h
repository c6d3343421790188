// The builder that turns the parser's operations into one coach-language
// message tree. Finished parts wait on a stack of items until the operation
// of the construct that holds them takes them; a message operation takes what
// is left, makes the message and keeps it for the caller.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "simserver/ballmove.h"
#include "simserver/clangaction.h"
#include "simserver/clangbuilder.h"
#include "simserver/clangdef.h"
#include "simserver/clangdir.h"
#include "simserver/clangmetamsg.h"
#include "simserver/clangmsg.h"
#include "simserver/clangtactic.h"
#include "simserver/clangtoken.h"
#include "simserver/clangutil.h"
#include "simserver/cnum.h"
#include "simserver/cond.h"
#include "simserver/player.h"
#include "simserver/point.h"
#include "simserver/region.h"
#include "simserver/rule.h"

namespace ruda {
namespace clang {

class MsgBuilder : public Builder {
public:
    // One rule identifier on the stack.
    using RuleID = std::string;

    MsgBuilder();
    MsgBuilder(const MsgBuilder&) = delete;
    MsgBuilder& operator=(const MsgBuilder&) = delete;
    ~MsgBuilder() override;

    // The message built last, still owned by the builder; null before any.
    Msg* getMsg() { return M_msg.get(); }
    const Msg* getMsg() const { return M_msg.get(); }

    using Builder::setVer;
    void setVer(const unsigned int& min, const unsigned int& max) override;
    void setTime(const int& time) override;
    void setSide(const int& side) override;
    void setTimeRecv(const int& time) override;

    void buildMetaMsg() override;
    void buildMetaTokenVer(const double& ver) override;

    void buildDefineMsg() override;
    void buildDefineCond(const std::string& name) override;
    void buildDefineDir(const std::string& name) override;
    void buildDefineReg(const std::string& name) override;
    void buildDefineAct(const std::string& name) override;

    void buildFreeformMsg(const std::string& str) override;
    void buildUnsuppMsg() override;
    void buildInfoMsg() override;
    void buildAdviceMsg() override;
    void buildTacticMsg() override;

    void buildTokenRule(const int& ttl) override;
    void buildTokenClear() override;

    void buildActPos() override;
    void buildActHome() override;
    void buildActBallToReg() override;
    void buildActBallToPlayer() override;
    void buildActMark() override;
    void buildActMarkLinePlayer() override;
    void buildActMarkLineReg() override;
    void buildActOffsideLine() override;
    void buildActHetType(const int& type) override;
    void buildActNamed(const std::string& name) override;
    void buildActPassReg() override;
    void buildActPassUNum() override;
    void buildActDribble() override;
    void buildActClear() override;
    void buildActShoot() override;
    void buildActHold() override;
    void buildActIntercept() override;
    void buildActTackle() override;
    void buildActPassPlayer() override;
    void buildActWait(const int& type) override;
    void buildActSequence() override;
    void buildActChoice() override;

    void buildDirComm(const bool& do_dont, const bool& our_side) override;
    void buildDirCommP(const bool& do_dont) override;
    void buildDirNamed(const std::string& name) override;

    void buildCondTrue() override;
    void buildCondFalse() override;
    void buildCondPlayerPos(const bool& our_side, const int& min, const int& max) override;
    void buildCondBallPos() override;
    void buildCondBallOwner(const bool& our_side) override;
    void buildCondPlayMode(const PlayMode& play_mode) override;
    void buildCondAnd() override;
    void buildCondOr() override;
    void buildCondNot() override;
    void buildCondNamed(const std::string& name) override;
    void buildCondTime(const int& time, const util::CompOp& comp) override;
    void buildCondOppGoal(const int& goals, const util::CompOp& comp) override;
    void buildCondOurGoal(const int& goals, const util::CompOp& comp) override;
    void buildCondGoalDiff(const int& goals, const util::CompOp& comp) override;
    void buildCondUNum(const UNum& unum) override;
    void buildCondPlayerIsinTypeSet() override;
    void buildCondOffside() override;
    void buildCondCNum(const util::CompOp& comp) override;
    void buildCondBallOwnerPlayer() override;
    void buildCondPlayerInRegion() override;

    void buildRegNull() override;
    void buildRegQuad() override;
    void buildRegArc(const double& start_rad, const double& end_rad, const double& start_ang,
                     const double& span_ang) override;
    void buildRegUnion() override;
    void buildRegNamed(const std::string& name) override;
    void buildRegPoint() override;
    void buildRegTri() override;
    void buildRegRec() override;
    void buildRegLine(const double& dist) override;

    void buildPointSimple(const double& x, const double& y) override;
    void buildPointRel(const double& x, const double& y) override;
    void buildPointBall() override;
    void buildPointPlayer(const bool& our_side, const UNum& unum) override;
    void buildPointArith(const util::ArithOp& arith_op) override;
    void buildPointPointf() override;

    void buildCNumSimple(const double& n) override;
    void buildCNumArith(const util::ArithOp& arith_op) override;
    void buildCNumPlayerInRegion(const bool& our_side) override;
    void buildCNumStamina() override;
    void buildCNumGoal(const bool& our_side) override;

    void buildPointfOrigin(const double& f) override;
    void buildPointfBall(const bool& xy, const double& f) override;
    void buildPointfPlayer(const bool& xy, const double& f) override;

    void buildUNum(const UNum& unum) override;
    void buildPlayer(const Player& player) override;
    void buildPType(const PlayerType& playertype) override;
    void buildUNumSet() override;
    void buildPTypeSet() override;
    void buildBallMoveToken(const BallMoveToken& bmt) override;

    void buildRuleMsg() override;
    void buildActivateAllRules(const bool& on) override;
    void buildActivateRules(const bool& on) override;
    void buildRuleID(const std::string& id) override;
    void buildRuleIDList() override;
    void buildRuleIDListALL() override;
    void buildDelMsg() override;
    void buildDefineModelRule(const std::string& id) override;
    void buildDefineDirectiveRule(const std::string& id) override;
    void buildSimpleRule() override;
    void buildNestedRule() override;
    void buildIDRule() override;

    void buildTacInfoName(const std::string& name) override;
    void buildTacInfoPNum(const int& pnum) override;
    void buildTacInfoCond() override;
    void buildTacInfoStage(const int& stage) override;
    void buildTacInfoPriority(const double& priority) override;
    void buildTacticHead() override;
    void buildTacticStage() override;
    void buildTacticResult() override;

protected:
    // One finished part waiting on the stack. Node kinds are held as
    // pointers under their base kind and belong to the builder while they
    // wait; value kinds are held as copies.
    using ItemType = util::Tuple30<MetaToken*, Action*, Dir*, Cond*, Token*, Def*, Region*, Point*,
                                   Pointf*, CNum*, UNum, Player, PType, BallMoveToken, UNumSet,
                                   PTypeSet, RuleID, RuleIDList, ActivateRules, Rule*, TacticInfo*,
                                   TacticHead*, TacticStage*, TacticResult*>;

    // Whether the top item is of kind T.
    template <class T>
    bool isItem() const
    {
        return !M_items.empty() && M_items.back().template isTypeOf<T>();
    }

    // The top item's value, popped; raises "No item on stack." or "Wrong
    // item on stack." unless it is of kind T. For a node kind the pointer
    // comes with its ownership.
    template <class T>
    T getItem()
    {
        checkIsItem<T>();
        T value(std::move(M_items.back().template get<T>()));
        pop();
        return value;
    }

    // The top item's node of base kind X, popped; raises as getItem does.
    template <class X>
    std::unique_ptr<X> getPtrItem()
    {
        return std::unique_ptr<X>(getItem<X*>());
    }

    // Raises "No item on stack." or "Wrong item on stack." unless the top
    // item is of kind T.
    template <class T>
    bool checkIsItem() const
    {
        checkTop(isItem<T>());
        return true;
    }

    template <class X>
    std::unique_ptr<X> checkAndGetPtrItem()
    {
        return getPtrItem<X>();
    }

    template <class T>
    T checkAndGetItem()
    {
        return getItem<T>();
    }

    // Pushes a node under its base kind X; the stack takes it over.
    template <class X>
    void add(std::unique_ptr<X> node)
    {
        push(ItemType(node.get()));
        node.release();
    }

    // Pushes a copy of a value.
    template <class T>
    void add(const T& value)
    {
        push(ItemType(value));
    }

    // Makes msg the held message, gives it the version range gathered so
    // far, then raises "Stack is not empty when it should be." when any item
    // is left over.
    void setMsg(std::unique_ptr<Msg> msg);
    void checkItemsEmpty() const;
    // Takes every item off the stack and destroys the nodes among them.
    void emptyStack();

    [[noreturn]] void onNoItems() const;
    [[noreturn]] void onWrongItem() const;
    [[noreturn]] void onNotEmpty() const;

private:
    // Pushes a new node of kind Kind, made from args, under its base kind
    // Base. Only this source makes nodes, so it is defined there.
    template <class Base, class Kind, class... Args>
    void addNode(Args&&... args);

    // Takes every node of base kind X on top (at least one) and hands each
    // to put, top first.
    template <class X, class Put>
    void takeNodes(Put put)
    {
        checkIsItem<X*>();
        while (isItem<X*>()) {
            put(getPtrItem<X>());
        }
    }

    // Takes every value of kind T on top (at least one) and hands each to
    // put, top first.
    template <class T, class Put>
    void takeValues(Put put)
    {
        checkIsItem<T>();
        while (isItem<T>()) {
            put(getItem<T>());
        }
    }

    // A single rule identifier on top as a list of one, otherwise the list
    // on top.
    RuleIDList takeRuleIDs();

    // Moves every node of from, in order, to the end of the list holder to.
    template <class X>
    static void moveAll(util::HasMany<std::unique_ptr<X>>& from,
                        util::HasMany<std::unique_ptr<X>>& to)
    {
        auto& nodes = from.get();
        while (!nodes.empty()) {
            std::unique_ptr<X> node(nodes.front());
            nodes.pop_front();
            to.push_back(std::move(node));
        }
    }

    // Raises "No item on stack." when the stack is empty, otherwise "Wrong
    // item on stack." unless top_is_kind.
    void checkTop(bool top_is_kind) const;
    void pop();
    void push(ItemType item);
    // Deletes the node that item holds, if it holds one, and clears it.
    static void destroy(ItemType& item);

    std::unique_ptr<Msg> M_msg;
    unsigned int M_min_ver;
    unsigned int M_max_ver;
    std::vector<ItemType> M_items;
};

}  // namespace clang
}  // namespace ruda
