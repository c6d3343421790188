/*
 * Builds a coach-language message bottom-up on a stack, with the build methods called parts first.
 * Each leaf pushes a node pointer or a value onto M_items, and each compound pops the parts it
 * needs, topmost first, then pushes itself. Each message method pops the rest and passes the
 * message to setMsg, which demands an empty stack. Version ranges reported before the message
 * exists are folded into the builder's own range and copied into the message when it is set. Stack
 * errors throw BuilderErr, and the destructor frees any nodes still on the stack.
 */
#include "simserver/clangmsgbuilder.h"

#include <limits>
#include <list>
#include <utility>

#include "simserver/clangadvicemsg.h"
#include "simserver/clangdefmsg.h"
#include "simserver/clangdelmsg.h"
#include "simserver/clangfreeformmsg.h"
#include "simserver/clanginfomsg.h"
#include "simserver/clangrulemsg.h"
#include "simserver/clangtactic.h"
#include "simserver/clangunsuppmsg.h"

namespace ruda {
namespace clang {

namespace {
// Passed with __LINE__ to each BuilderErr so that the error names where it was thrown.
const char* const SOURCE_NAME = "simserver/clangmsgbuilder";

// A new node of kind Kind made from args, owned under its base kind Base;
// made is set to it so that the caller can finish it.
template <class Base, class Kind, class... Args>
std::unique_ptr<Base> makeNode(Kind*& made, Args&&... args)
{
    // The node is wrapped at once, so made is only a non-owning handle. It stays valid while the
    // returned owner lives and must never be deleted.
    made = new Kind(std::forward<Args>(args)...);
    return std::unique_ptr<Base>(made);
}
}  // namespace

// The node is owned under its base kind from the start: one owning pointer
// type per base kind rather than one per node kind keeps this source small.
template <class Base, class Kind, class... Args>
void MsgBuilder::addNode(Args&&... args)
{
    // The handle is not needed here; the owner goes straight onto the stack.
    Kind* made = nullptr;
    add<Base>(makeNode<Base>(made, std::forward<Args>(args)...));
}

// The range starts inverted at max..0, the empty state that foldVersionRange replaces with the
// first single version; for example, a single 8 gives 8..8.
MsgBuilder::MsgBuilder() : M_min_ver(std::numeric_limits<unsigned int>::max()), M_max_ver(0) {}

MsgBuilder::~MsgBuilder()
{
    // Frees nodes left on the stack, such as the parts already built when a BuilderErr is thrown
    // part-way.
    emptyStack();
}

// ---------------------------------------------------------------------------
// Stack discipline

void MsgBuilder::onNoItems() const
{
    // Each of these three helpers always throws and none returns normally.
    throw BuilderErr(SOURCE_NAME, __LINE__, "No item on stack.");
}

void MsgBuilder::onWrongItem() const
{
    throw BuilderErr(SOURCE_NAME, __LINE__, "Wrong item on stack.");
}

void MsgBuilder::onNotEmpty() const
{
    throw BuilderErr(SOURCE_NAME, __LINE__, "Stack is not empty when it should be.");
}

void MsgBuilder::checkItemsEmpty() const
{
    // Called by setMsg, because a finished message must leave nothing behind.
    if (!M_items.empty()) {
        onNotEmpty();
    }
}

// Emptiness is checked first, so an empty stack reports "No item" rather than "Wrong item".
void MsgBuilder::checkTop(const bool top_is_kind) const
{
    if (M_items.empty()) {
        onNoItems();
    }
    if (!top_is_kind) {
        onWrongItem();
    }
}

void MsgBuilder::pop()
{
    // Only drops the entry; nothing is deleted here, so the caller must already have taken any
    // node it points to.
    M_items.pop_back();
}

void MsgBuilder::push(ItemType item)
{
    M_items.push_back(std::move(item));
}

// Node items are raw pointers under their base kind and are deleted through it. Value items such
// as UNum, Player, RuleID or the sets match no branch and are only cleared.
void MsgBuilder::destroy(ItemType& item)
{
    if (item.isTypeOf<MetaToken*>()) {
        delete item.get<MetaToken*>();
    } else if (item.isTypeOf<Action*>()) {
        delete item.get<Action*>();
    } else if (item.isTypeOf<Dir*>()) {
        delete item.get<Dir*>();
    } else if (item.isTypeOf<Cond*>()) {
        delete item.get<Cond*>();
    } else if (item.isTypeOf<Token*>()) {
        delete item.get<Token*>();
    } else if (item.isTypeOf<Def*>()) {
        delete item.get<Def*>();
    } else if (item.isTypeOf<Region*>()) {
        delete item.get<Region*>();
    } else if (item.isTypeOf<Point*>()) {
        delete item.get<Point*>();
    } else if (item.isTypeOf<Pointf*>()) {
        delete item.get<Pointf*>();
    } else if (item.isTypeOf<CNum*>()) {
        delete item.get<CNum*>();
    } else if (item.isTypeOf<Rule*>()) {
        delete item.get<Rule*>();
    } else if (item.isTypeOf<TacticInfo*>()) {
        delete item.get<TacticInfo*>();
    } else if (item.isTypeOf<TacticHead*>()) {
        delete item.get<TacticHead*>();
    } else if (item.isTypeOf<TacticStage*>()) {
        delete item.get<TacticStage*>();
    } else if (item.isTypeOf<TacticResult*>()) {
        delete item.get<TacticResult*>();
    }
    item.clearAll();
}

void MsgBuilder::emptyStack()
{
    // Works from the top down, destroying each entry before removing it.
    while (!M_items.empty()) {
        destroy(M_items.back());
        M_items.pop_back();
    }
}

void MsgBuilder::setMsg(std::unique_ptr<Msg> msg)
{
    // Any earlier message is replaced and freed by the owner.
    M_msg = std::move(msg);
    // The range is copied to locals first because setVer takes references and folds into M_min_ver
    // and M_max_ver, which the arguments would otherwise alias. Folding the builder's own range
    // into itself leaves it unchanged, so only the new message takes it up.
    const unsigned int lo = M_min_ver;
    const unsigned int hi = M_max_ver;
    setVer(lo, hi);
    // The message is stored before this check, so leftover items throw with the message already
    // set.
    checkItemsEmpty();
}

// ---------------------------------------------------------------------------
// Versions, times and side

void MsgBuilder::setVer(const unsigned int& min, const unsigned int& max)
{
    foldVersionRange(M_min_ver, M_max_ver, min, max);
    // Without a message the range is only kept by the builder, and setMsg applies it later.
    if (M_msg) {
        M_msg->setVer(min, max);
    }
}

void MsgBuilder::setTime(const int& time)
{
    // Unlike the version range, time and side are not kept by the builder, so if they are set
    // before a message exists they are dropped.
    if (M_msg) {
        M_msg->setTimeSend(time);
    }
}

void MsgBuilder::setSide(const int& side)
{
    if (M_msg) {
        M_msg->setSide(side);
    }
}

void MsgBuilder::setTimeRecv(const int& time)
{
    if (M_msg) {
        M_msg->setTimeRecv(time);
    }
}

// ---------------------------------------------------------------------------
// Messages

void MsgBuilder::buildMetaMsg()
{
    MetaMsg* msg = nullptr;
    // The message is made first so that each token taken from the stack can be put at its front as
    // it comes.
    std::unique_ptr<Msg> owner = makeNode<Msg>(msg);
    takeNodes<MetaToken>(
        [msg](std::unique_ptr<MetaToken> token) { msg->push_front(std::move(token)); });
    // Called last, since setMsg throws unless every item has been taken.
    setMsg(std::move(owner));
}

void MsgBuilder::buildMetaTokenVer(const double& ver)
{
    addNode<MetaToken, MetaTokenVer>(ver);
}

void MsgBuilder::buildDefineMsg()
{
    DefineMsg* msg = nullptr;
    std::unique_ptr<Msg> owner = makeNode<Msg>(msg);
    takeNodes<Def>([msg](std::unique_ptr<Def> def) { msg->push_front(std::move(def)); });
    setMsg(std::move(owner));
}

void MsgBuilder::buildFreeformMsg(const std::string& str)
{
    FreeformMsg* msg = nullptr;
    // Takes nothing from the stack, so any item still there makes setMsg throw.
    setMsg(makeNode<Msg>(msg, str));
}

void MsgBuilder::buildInfoMsg()
{
    InfoMsg* msg = nullptr;
    std::unique_ptr<Msg> owner = makeNode<Msg>(msg);
    takeNodes<Token>([msg](std::unique_ptr<Token> token) { msg->push_front(std::move(token)); });
    setMsg(std::move(owner));
}

void MsgBuilder::buildAdviceMsg()
{
    AdviceMsg* msg = nullptr;
    std::unique_ptr<Msg> owner = makeNode<Msg>(msg);
    takeNodes<Token>([msg](std::unique_ptr<Token> token) { msg->push_front(std::move(token)); });
    setMsg(std::move(owner));
}

void MsgBuilder::buildDelMsg()
{
    DelMsg* msg = nullptr;
    std::unique_ptr<Msg> owner = makeNode<Msg>(msg);
    // Either a lone rule ID or a rule-ID list must be on top; see takeRuleIDs.
    msg->set(takeRuleIDs());
    setMsg(std::move(owner));
}

void MsgBuilder::buildUnsuppMsg()
{
    UnsuppMsg* msg = nullptr;
    setMsg(makeNode<Msg>(msg));
}

// ---------------------------------------------------------------------------
// Definitions and tokens

void MsgBuilder::buildDefineCond(const std::string& name)
{
    // The condition on top becomes the named definition's part, and buildDefineMsg later takes the
    // definition as a Def.
    addNode<Def, DefCond>(name, checkAndGetPtrItem<Cond>());
}

void MsgBuilder::buildDefineDir(const std::string& name)
{
    addNode<Def, DefDir>(name, checkAndGetPtrItem<Dir>());
}

void MsgBuilder::buildDefineReg(const std::string& name)
{
    addNode<Def, DefReg>(name, checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildDefineAct(const std::string& name)
{
    addNode<Def, DefAct>(name, checkAndGetPtrItem<Action>());
}

void MsgBuilder::buildTokenRule(const int& ttl)
{
    TokRule* token = nullptr;
    std::unique_ptr<Token> owner = makeNode<Token>(token, ttl);
    // The directives lie above the condition, so they are taken first and the condition is then
    // popped from beneath them.
    takeNodes<Dir>([token](std::unique_ptr<Dir> dir) { token->push_front(std::move(dir)); });
    token->set(checkAndGetPtrItem<Cond>());
    add<Token>(std::move(owner));
}

void MsgBuilder::buildTokenClear()
{
    addNode<Token, TokClear>();
}

// ---------------------------------------------------------------------------
// Actions

void MsgBuilder::buildActPos()
{
    addNode<Action, ActPos>(checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildActHome()
{
    addNode<Action, ActHome>(checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildActBallToReg()
{
    BallMove moves;
    // Ball-move tokens are built after the region, so they are taken off before it.
    takeValues<BallMoveToken>([&moves](const BallMoveToken& token) { moves.addToken(token); });
    addNode<Action, ActBallToReg>(checkAndGetPtrItem<Region>(), moves);
}

void MsgBuilder::buildActBallToPlayer()
{
    // The player set is a value item, not a node.
    addNode<Action, ActBallToPlayer>(checkAndGetItem<UNumSet>());
}

void MsgBuilder::buildActMark()
{
    addNode<Action, ActMark>(checkAndGetItem<UNumSet>());
}

void MsgBuilder::buildActMarkLinePlayer()
{
    addNode<Action, ActMarkLinePlayer>(checkAndGetItem<UNumSet>());
}

void MsgBuilder::buildActMarkLineReg()
{
    addNode<Action, ActMarkLineReg>(checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildActOffsideLine()
{
    addNode<Action, ActOffsidesLine>(checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildActHetType(const int& type)
{
    addNode<Action, ActHetType>(type);
}

void MsgBuilder::buildActNamed(const std::string& name)
{
    addNode<Action, ActNamed>(name);
}

void MsgBuilder::buildActPassReg()
{
    addNode<Action, ActPassReg>(checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildActPassUNum()
{
    addNode<Action, ActPassUNum>(checkAndGetItem<UNumSet>());
}

void MsgBuilder::buildActDribble()
{
    addNode<Action, ActDribble>(checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildActClear()
{
    addNode<Action, ActClear>(checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildActShoot()
{
    addNode<Action, ActShoot>();
}

void MsgBuilder::buildActHold()
{
    addNode<Action, ActHold>();
}

void MsgBuilder::buildActIntercept()
{
    addNode<Action, ActIntercept>();
}

void MsgBuilder::buildActTackle()
{
    addNode<Action, ActTackle>(checkAndGetItem<UNumSet>());
}

void MsgBuilder::buildActPassPlayer()
{
    addNode<Action, ActPassPlayer>(checkAndGetItem<Player>());
}

void MsgBuilder::buildActWait(const int& type)
{
    addNode<Action, ActWait>(type);
}

void MsgBuilder::buildActSequence()
{
    ActSequence* seq = nullptr;
    std::unique_ptr<Action> owner = makeNode<Action>(seq);
    // A sequence and a choice are built the same way; only the node kind differs.
    takeNodes<Action>([seq](std::unique_ptr<Action> act) { seq->push_front(std::move(act)); });
    add<Action>(std::move(owner));
}

void MsgBuilder::buildActChoice()
{
    ActChoice* choice = nullptr;
    std::unique_ptr<Action> owner = makeNode<Action>(choice);
    takeNodes<Action>(
        [choice](std::unique_ptr<Action> act) { choice->push_front(std::move(act)); });
    add<Action>(std::move(owner));
}

// ---------------------------------------------------------------------------
// Directives

void MsgBuilder::buildDirComm(const bool& do_dont, const bool& our_side)
{
    DirComm* dir = nullptr;
    std::unique_ptr<Dir> owner =
        makeNode<Dir>(dir, do_dont, our_side, UNumSet(), std::list<Action*>());
    // The actions sit above the player set, so they are taken first, and add prepends each one.
    takeNodes<Action>([dir](std::unique_ptr<Action> act) { dir->add(std::move(act)); });
    dir->set(checkAndGetItem<UNumSet>());
    add<Dir>(std::move(owner));
}

void MsgBuilder::buildDirCommP(const bool& do_dont)
{
    DirCommP* dir = nullptr;
    std::unique_ptr<Dir> owner = makeNode<Dir>(dir, do_dont, Player(), std::list<Action*>());
    takeNodes<Action>([dir](std::unique_ptr<Action> act) { dir->add(std::move(act)); });
    // The single Player lies under the actions, just as the set does for DirComm.
    dir->set(checkAndGetItem<Player>());
    add<Dir>(std::move(owner));
}

void MsgBuilder::buildDirNamed(const std::string& name)
{
    addNode<Dir, DirNamed>(name);
}

// ---------------------------------------------------------------------------
// Conditions

void MsgBuilder::buildCondTrue()
{
    // True and false share CondBool, set by the argument.
    addNode<Cond, CondBool>(true);
}

void MsgBuilder::buildCondFalse()
{
    addNode<Cond, CondBool>(false);
}

void MsgBuilder::buildCondPlayerPos(const bool& our_side, const int& min, const int& max)
{
    // The region was built after the player set, so it is popped first.
    std::unique_ptr<Region> region = checkAndGetPtrItem<Region>();
    const UNumSet players = checkAndGetItem<UNumSet>();
    addNode<Cond, CondPlayerPos>(our_side, players, min, max, std::move(region));
}

void MsgBuilder::buildCondBallPos()
{
    addNode<Cond, CondBallPos>(checkAndGetPtrItem<Region>());
}

void MsgBuilder::buildCondBallOwner(const bool& our_side)
{
    addNode<Cond, CondBallOwner>(our_side, checkAndGetItem<UNumSet>());
}

void MsgBuilder::buildCondPlayMode(const PlayMode& play_mode)
{
    addNode<Cond, CondPlayMode>(play_mode);
}

void MsgBuilder::buildCondAnd()
{
    CondAnd* cond = nullptr;
    std::unique_ptr<Cond> owner = makeNode<Cond>(cond);
    takeNodes<Cond>([cond](std::unique_ptr<Cond> c) { cond->push_front(std::move(c)); });
    add<Cond>(std::move(owner));
}

void MsgBuilder::buildCondOr()
{
    CondOr* cond = nullptr;
    std::unique_ptr<Cond> owner = makeNode<Cond>(cond);
    takeNodes<Cond>([cond](std::unique_ptr<Cond> c) { cond->push_front(std::move(c)); });
    add<Cond>(std::move(owner));
}

void MsgBuilder::buildCondNot()
{
    // Wraps the one condition on top.
    addNode<Cond, CondNot>(checkAndGetPtrItem<Cond>());
}

void MsgBuilder::buildCondNamed(const std::string& name)
{
    addNode<Cond, CondNamed>(name);
}

void MsgBuilder::buildCondTime(const int& time, const util::CompOp& comp)
{
    addNode<Cond, CondTime>(time, comp);
}

void MsgBuilder::buildCondOppGoal(const int& goals, const util::CompOp& comp)
{
    addNode<Cond, CondOppGoal>(goals, comp);
}

void MsgBuilder::buildCondOurGoal(const int& goals, const util::CompOp& comp)
{
    addNode<Cond, CondOurGoal>(goals, comp);
}

void MsgBuilder::buildCondGoalDiff(const int& goals, const util::CompOp& comp)
{
    addNode<Cond, CondGoalDiff>(goals, comp);
}

void MsgBuilder::buildCondUNum(const UNum& unum)
{
    // The uniform number is an argument; the set comes from the stack.
    addNode<Cond, CondUNum>(unum, checkAndGetItem<UNumSet>());
}

void MsgBuilder::buildCondPlayerIsinTypeSet()
{
    // The type set is on top of the player.
    const PTypeSet types = checkAndGetItem<PTypeSet>();
    const Player player = checkAndGetItem<Player>();
    addNode<Cond, CondPlayerIsinTypeSet>(types, player);
}

void MsgBuilder::buildCondOffside()
{
    addNode<Cond, CondOffside>(checkAndGetPtrItem<Point>());
}

void MsgBuilder::buildCondCNum(const util::CompOp& comp)
{
    // The right operand was pushed last, so it comes off first, and the constructor gets the
    // operands back in source order.
    std::unique_ptr<CNum> second = checkAndGetPtrItem<CNum>();
    std::unique_ptr<CNum> first = checkAndGetPtrItem<CNum>();
    addNode<Cond, CondCNum>(std::move(first), comp, std::move(second));
}

void MsgBuilder::buildCondBallOwnerPlayer()
{
    addNode<Cond, CondBallOwnerPlayer>(checkAndGetItem<Player>());
}

void MsgBuilder::buildCondPlayerInRegion()
{
    std::unique_ptr<Region> region = checkAndGetPtrItem<Region>();
    const Player player = checkAndGetItem<Player>();
    addNode<Cond, CondPlayerInRegion>(std::move(region), player);
}

// ---------------------------------------------------------------------------
// Regions

void MsgBuilder::buildRegNull()
{
    addNode<Region, RegNull>();
}

void MsgBuilder::buildRegQuad()
{
    // Points come off last first, so the top of the stack is the fourth point passed to RegQuad.
    std::unique_ptr<Point> fourth = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> third = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    addNode<Region, RegQuad>(std::move(first), std::move(second), std::move(third),
                             std::move(fourth));
}

void MsgBuilder::buildRegArc(const double& start_rad, const double& end_rad,
                             const double& start_ang, const double& span_ang)
{
    // Only one point comes from the stack; the four numbers are arguments.
    addNode<Region, RegArc>(checkAndGetPtrItem<Point>(), start_rad, end_rad, start_ang, span_ang);
}

void MsgBuilder::buildRegUnion()
{
    RegUnion* reg = nullptr;
    std::unique_ptr<Region> owner = makeNode<Region>(reg);
    // Each region taken is put at the front of the union.
    takeNodes<Region>([reg](std::unique_ptr<Region> r) { reg->push_front(std::move(r)); });
    add<Region>(std::move(owner));
}

void MsgBuilder::buildRegNamed(const std::string& name)
{
    addNode<Region, RegNamed>(name);
}

void MsgBuilder::buildRegPoint()
{
    addNode<Region, RegPoint>(checkAndGetPtrItem<Point>());
}

void MsgBuilder::buildRegTri()
{
    std::unique_ptr<Point> third = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    addNode<Region, RegTri>(std::move(first), std::move(second), std::move(third));
}

void MsgBuilder::buildRegRec()
{
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    addNode<Region, RegRec>(std::move(first), std::move(second));
}

void MsgBuilder::buildRegLine(const double& dist)
{
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    addNode<Region, RegLine>(std::move(first), std::move(second), dist);
}

// ---------------------------------------------------------------------------
// Points

void MsgBuilder::buildPointSimple(const double& x, const double& y)
{
    addNode<Point, PointSimple>(x, y);
}

void MsgBuilder::buildPointRel(const double& x, const double& y)
{
    // Takes one point from the stack alongside the two given numbers.
    addNode<Point, PointRel>(x, y, checkAndGetPtrItem<Point>());
}

void MsgBuilder::buildPointBall()
{
    addNode<Point, PointBall>();
}

void MsgBuilder::buildPointPlayer(const bool& our_side, const UNum& unum)
{
    addNode<Point, PointPlayer>(our_side, unum);
}

void MsgBuilder::buildPointArith(const util::ArithOp& arith_op)
{
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    addNode<Point, PointArith>(std::move(first), std::move(second), arith_op);
}

void MsgBuilder::buildPointPointf()
{
    // The y coordinate was pushed after x, so it is popped first.
    std::unique_ptr<Pointf> y = checkAndGetPtrItem<Pointf>();
    std::unique_ptr<Pointf> x = checkAndGetPtrItem<Pointf>();
    addNode<Point, PointPointf>(std::move(x), std::move(y));
}

// ---------------------------------------------------------------------------
// Numeric expressions

void MsgBuilder::buildCNumSimple(const double& n)
{
    addNode<CNum, CNumSimple>(n);
}

void MsgBuilder::buildCNumArith(const util::ArithOp& arith_op)
{
    std::unique_ptr<CNum> second = checkAndGetPtrItem<CNum>();
    std::unique_ptr<CNum> first = checkAndGetPtrItem<CNum>();
    // Same operand order as buildCondCNum: the second operand comes off first.
    addNode<CNum, CNumArith>(std::move(first), arith_op, std::move(second));
}

void MsgBuilder::buildCNumPlayerInRegion(const bool& our_side)
{
    std::unique_ptr<Region> region = checkAndGetPtrItem<Region>();
    const UNumSet players = checkAndGetItem<UNumSet>();
    // The region is on top with the players below, but the constructor wants the players first.
    addNode<CNum, CNumPlayerInRegion>(players, our_side, std::move(region));
}

void MsgBuilder::buildCNumStamina()
{
    addNode<CNum, CNumStamina>(checkAndGetItem<Player>());
}

void MsgBuilder::buildCNumGoal(const bool& our_side)
{
    addNode<CNum, CNumGoal>(our_side);
}

// ---------------------------------------------------------------------------
// One-axis coordinates

void MsgBuilder::buildPointfOrigin(const double& f)
{
    addNode<Pointf, PointfOrigin>(f);
}

void MsgBuilder::buildPointfBall(const bool& xy, const double& f)
{
    addNode<Pointf, PointfBall>(xy, f);
}

void MsgBuilder::buildPointfPlayer(const bool& xy, const double& f)
{
    // Only the player comes from the stack; xy and f are passed through.
    addNode<Pointf, PointfPlayer>(checkAndGetItem<Player>(), xy, f);
}

// ---------------------------------------------------------------------------
// Player references and their sets

void MsgBuilder::buildUNum(const UNum& unum)
{
    // Plain values go on the stack as they are, and destroy has no branch for them.
    add(unum);
}

void MsgBuilder::buildPlayer(const Player& player)
{
    add(player);
}

void MsgBuilder::buildPType(const PlayerType& playertype)
{
    // The player type is wrapped in PType so that buildPTypeSet can collect it.
    add(PType(playertype));
}

void MsgBuilder::buildUNumSet()
{
    UNumSet set;
    // Each UNum that takeValues hands over is added to one new set, which then replaces them on
    // the stack.
    takeValues<UNum>([&set](const UNum& unum) { set.add(unum); });
    add(set);
}

void MsgBuilder::buildPTypeSet()
{
    PTypeSet set;
    // Works like buildUNumSet, but for player types.
    takeValues<PType>([&set](const PType& type) { set.add(type); });
    add(set);
}

void MsgBuilder::buildBallMoveToken(const BallMoveToken& bmt)
{
    add(bmt);
}

// ---------------------------------------------------------------------------
// Rule messages and rules

void MsgBuilder::buildRuleMsg()
{
    RuleMsg* msg = nullptr;
    std::unique_ptr<Msg> owner = makeNode<Msg>(msg);
    // Each activation is prepended as it is taken, and then the message is set.
    takeValues<ActivateRules>(
        [msg](const ActivateRules& activation) { msg->push_front(activation); });
    setMsg(std::move(owner));
}

void MsgBuilder::buildActivateAllRules(const bool& on)
{
    // An empty ID list here stands for all rules, as in the delete message.
    add(ActivateRules(on, RuleIDList()));
}

RuleIDList MsgBuilder::takeRuleIDs()
{
    // A lone RuleID on top is wrapped in a one-element list; otherwise the top is taken as a
    // RuleIDList through the checked getter.
    if (isItem<RuleID>()) {
        RuleIDList ids;
        ids.push_back(getItem<RuleID>());
        return ids;
    }
    return checkAndGetItem<RuleIDList>();
}

void MsgBuilder::buildActivateRules(const bool& on)
{
    add(ActivateRules(on, takeRuleIDs()));
}

void MsgBuilder::buildRuleID(const std::string& id)
{
    add(RuleID(id));
}

void MsgBuilder::buildRuleIDList()
{
    RuleIDList ids;
    // Each ID is put at the front of the new list as it is taken.
    takeValues<RuleID>([&ids](const RuleID& id) { ids.push_front(id); });
    add(ids);
}

void MsgBuilder::buildRuleIDListALL()
{
    // Pushes the empty list, the form that means all rules.
    add(RuleIDList());
}

void MsgBuilder::buildDefineModelRule(const std::string& id)
{
    // The rule on top is named by id; true marks it a model rule, while buildDefineDirectiveRule
    // passes false.
    addNode<Def, DefRule>(id, checkAndGetPtrItem<Rule>(), true);
}

void MsgBuilder::buildDefineDirectiveRule(const std::string& id)
{
    addNode<Def, DefRule>(id, checkAndGetPtrItem<Rule>(), false);
}

void MsgBuilder::buildSimpleRule()
{
    // SimpleRule needs its condition when it is constructed, but the condition lies below the
    // directives, so the directives are first parked in this local holder.
    util::HasMany<std::unique_ptr<Dir>> dirs;
    takeNodes<Dir>([&dirs](std::unique_ptr<Dir> dir) { dirs.push_front(std::move(dir)); });
    SimpleRule* rule = nullptr;
    std::unique_ptr<Rule> owner =
        makeNode<Rule>(rule, checkAndGetPtrItem<Cond>(), std::list<Dir*>());
    // The parked directives then move into the rule, which was made with an empty list.
    moveAll(dirs, *rule);
    add<Rule>(std::move(owner));
}

void MsgBuilder::buildNestedRule()
{
    util::HasMany<std::unique_ptr<Rule>> rules;
    // The same parking as in buildSimpleRule, here for the nested rules that sit above the
    // condition.
    takeNodes<Rule>([&rules](std::unique_ptr<Rule> rule) { rules.push_front(std::move(rule)); });
    NestedRule* rule = nullptr;
    std::unique_ptr<Rule> owner =
        makeNode<Rule>(rule, checkAndGetPtrItem<Cond>(), std::list<Rule*>());
    moveAll(rules, *rule);
    add<Rule>(std::move(owner));
}

void MsgBuilder::buildIDRule()
{
    // The rule-ID list on top becomes the rule's content.
    addNode<Rule, IDListRule>(checkAndGetItem<RuleIDList>());
}

// ---------------------------------------------------------------------------
// Tactic parts

void MsgBuilder::buildTacticMsg()
{
    TacticMsg* msg = nullptr;
    std::unique_ptr<Msg> owner = makeNode<Msg>(msg);
    // The parts come off in reverse of the order they were built: the result first, then the
    // stages, then the head at the bottom.
    msg->setresult(checkAndGetPtrItem<TacticResult>());
    takeNodes<TacticStage>(
        [msg](std::unique_ptr<TacticStage> stage) { msg->push_front(std::move(stage)); });
    msg->sethead(checkAndGetPtrItem<TacticHead>());
    setMsg(std::move(owner));
}

void MsgBuilder::buildTacInfoName(const std::string& name)
{
    addNode<TacticInfo, TacInfoName>(name);
}

void MsgBuilder::buildTacInfoPNum(const int& pnum)
{
    addNode<TacticInfo, TacInfoPNum>(pnum);
}

void MsgBuilder::buildTacInfoCond()
{
    addNode<TacticInfo, TacInfoCond>(checkAndGetPtrItem<Cond>());
}

void MsgBuilder::buildTacInfoStage(const int& stage)
{
    addNode<TacticInfo, TacInfoStage>(stage);
}

void MsgBuilder::buildTacInfoPriority(const double& priority)
{
    addNode<TacticInfo, TacInfoPriority>(priority);
}

void MsgBuilder::buildTacticHead()
{
    // The head is made directly and pushed under its own kind; each info taken from the stack is
    // added to it.
    auto head = std::make_unique<TacticHead>();
    TacticHead* const made = head.get();
    takeNodes<TacticInfo>([made](std::unique_ptr<TacticInfo> info) { made->add(std::move(info)); });
    add<TacticHead>(std::move(head));
}

void MsgBuilder::buildTacticStage()
{
    // Starts with an empty token list, which add fills from the stack.
    auto stage = std::make_unique<TacticStage>(std::list<Token*>());
    TacticStage* const made = stage.get();
    takeNodes<Token>([made](std::unique_ptr<Token> token) { made->add(std::move(token)); });
    add<TacticStage>(std::move(stage));
}

void MsgBuilder::buildTacticResult()
{
    // Three conditions sit in a row: the top is the otherwise case, and the success case, built
    // first, comes off last.
    std::unique_ptr<Cond> otherwise = checkAndGetPtrItem<Cond>();
    std::unique_ptr<Cond> fail = checkAndGetPtrItem<Cond>();
    std::unique_ptr<Cond> success = checkAndGetPtrItem<Cond>();
    // Pushed under its own type, so base and kind are both TacticResult.
    addNode<TacticResult, TacticResult>(std::move(success), std::move(fail), std::move(otherwise));
}

}  // namespace clang
}  // namespace ruda
