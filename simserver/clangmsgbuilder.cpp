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
const char* const SOURCE_NAME = "simserver/clangmsgbuilder";
}  // namespace

MsgBuilder::MsgBuilder() : M_min_ver(std::numeric_limits<unsigned int>::max()), M_max_ver(0) {}

MsgBuilder::~MsgBuilder()
{
    emptyStack();
}

// ---------------------------------------------------------------------------
// Stack discipline

void MsgBuilder::onNoItems() const
{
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
    if (!M_items.empty()) {
        onNotEmpty();
    }
}

void MsgBuilder::destroy(ItemType& item)
{
    if (item.isTypeOf<MetaToken*>()) {
        delete item.get<MetaToken*>();
    } else if (item.isTypeOf<Action*>()) {
        delete item.get<Action*>();
    } else if (item.isTypeOf<Dir*>()) {
        delete item.get<Dir*>();
    } else if (item.isTypeOf<Token*>()) {
        delete item.get<Token*>();
    } else if (item.isTypeOf<Def*>()) {
        delete item.get<Def*>();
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
    } else if (item.isTypeOf<Cond*>()) {
        delete item.get<Cond*>();
    } else if (item.isTypeOf<Region*>()) {
        delete item.get<Region*>();
    } else if (item.isTypeOf<Point*>()) {
        delete item.get<Point*>();
    } else if (item.isTypeOf<Pointf*>()) {
        delete item.get<Pointf*>();
    } else if (item.isTypeOf<CNum*>()) {
        delete item.get<CNum*>();
    }
    item.clearAll();
}

void MsgBuilder::emptyStack()
{
    while (!M_items.empty()) {
        destroy(M_items.back());
        M_items.pop_back();
    }
}

void MsgBuilder::setMsg(std::unique_ptr<Msg> msg)
{
    M_msg = std::move(msg);
    const unsigned int lo = M_min_ver;
    const unsigned int hi = M_max_ver;
    setVer(lo, hi);
    checkItemsEmpty();
}

// ---------------------------------------------------------------------------
// Versions, times and side

void MsgBuilder::setVer(const unsigned int& min, const unsigned int& max)
{
    foldVersionRange(M_min_ver, M_max_ver, min, max);
    if (M_msg) {
        M_msg->setVer(min, max);
    }
}

void MsgBuilder::setTime(const int& time)
{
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
    auto msg = std::make_unique<MetaMsg>();
    takeNodes<MetaToken>(
        [&msg](std::unique_ptr<MetaToken> token) { msg->push_front(std::move(token)); });
    setMsg(std::move(msg));
}

void MsgBuilder::buildMetaTokenVer(const double& ver)
{
    add<MetaToken>(std::make_unique<MetaTokenVer>(ver));
}

void MsgBuilder::buildDefineMsg()
{
    auto msg = std::make_unique<DefineMsg>();
    takeNodes<Def>([&msg](std::unique_ptr<Def> def) { msg->push_front(std::move(def)); });
    setMsg(std::move(msg));
}

void MsgBuilder::buildFreeformMsg(const std::string& str)
{
    setMsg(std::make_unique<FreeformMsg>(str));
}

void MsgBuilder::buildInfoMsg()
{
    auto msg = std::make_unique<InfoMsg>();
    takeNodes<Token>([&msg](std::unique_ptr<Token> token) { msg->push_front(std::move(token)); });
    setMsg(std::move(msg));
}

void MsgBuilder::buildAdviceMsg()
{
    auto msg = std::make_unique<AdviceMsg>();
    takeNodes<Token>([&msg](std::unique_ptr<Token> token) { msg->push_front(std::move(token)); });
    setMsg(std::move(msg));
}

void MsgBuilder::buildDelMsg()
{
    auto msg = std::make_unique<DelMsg>();
    msg->set(takeRuleIDs());
    setMsg(std::move(msg));
}

void MsgBuilder::buildUnsuppMsg()
{
    setMsg(std::make_unique<UnsuppMsg>());
}

// ---------------------------------------------------------------------------
// Definitions and tokens

void MsgBuilder::buildDefineCond(const std::string& name)
{
    add<Def>(std::make_unique<DefCond>(name, checkAndGetPtrItem<Cond>()));
}

void MsgBuilder::buildDefineDir(const std::string& name)
{
    add<Def>(std::make_unique<DefDir>(name, checkAndGetPtrItem<Dir>()));
}

void MsgBuilder::buildDefineReg(const std::string& name)
{
    add<Def>(std::make_unique<DefReg>(name, checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildDefineAct(const std::string& name)
{
    add<Def>(std::make_unique<DefAct>(name, checkAndGetPtrItem<Action>()));
}

void MsgBuilder::buildTokenRule(const int& ttl)
{
    auto token = std::make_unique<TokRule>(ttl);
    takeNodes<Dir>([&token](std::unique_ptr<Dir> dir) { token->push_front(std::move(dir)); });
    token->set(checkAndGetPtrItem<Cond>());
    add<Token>(std::move(token));
}

void MsgBuilder::buildTokenClear()
{
    add<Token>(std::make_unique<TokClear>());
}

// ---------------------------------------------------------------------------
// Actions

void MsgBuilder::buildActPos()
{
    add<Action>(std::make_unique<ActPos>(checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildActHome()
{
    add<Action>(std::make_unique<ActHome>(checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildActBallToReg()
{
    BallMove moves;
    takeValues<BallMoveToken>([&moves](const BallMoveToken& token) { moves.addToken(token); });
    add<Action>(std::make_unique<ActBallToReg>(checkAndGetPtrItem<Region>(), moves));
}

void MsgBuilder::buildActBallToPlayer()
{
    add<Action>(std::make_unique<ActBallToPlayer>(checkAndGetItem<UNumSet>()));
}

void MsgBuilder::buildActMark()
{
    add<Action>(std::make_unique<ActMark>(checkAndGetItem<UNumSet>()));
}

void MsgBuilder::buildActMarkLinePlayer()
{
    add<Action>(std::make_unique<ActMarkLinePlayer>(checkAndGetItem<UNumSet>()));
}

void MsgBuilder::buildActMarkLineReg()
{
    add<Action>(std::make_unique<ActMarkLineReg>(checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildActOffsideLine()
{
    add<Action>(std::make_unique<ActOffsidesLine>(checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildActHetType(const int& type)
{
    add<Action>(std::make_unique<ActHetType>(type));
}

void MsgBuilder::buildActNamed(const std::string& name)
{
    add<Action>(std::make_unique<ActNamed>(name));
}

void MsgBuilder::buildActPassReg()
{
    add<Action>(std::make_unique<ActPassReg>(checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildActPassUNum()
{
    add<Action>(std::make_unique<ActPassUNum>(checkAndGetItem<UNumSet>()));
}

void MsgBuilder::buildActDribble()
{
    add<Action>(std::make_unique<ActDribble>(checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildActClear()
{
    add<Action>(std::make_unique<ActClear>(checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildActShoot()
{
    add<Action>(std::make_unique<ActShoot>());
}

void MsgBuilder::buildActHold()
{
    add<Action>(std::make_unique<ActHold>());
}

void MsgBuilder::buildActIntercept()
{
    add<Action>(std::make_unique<ActIntercept>());
}

void MsgBuilder::buildActTackle()
{
    add<Action>(std::make_unique<ActTackle>(checkAndGetItem<UNumSet>()));
}

void MsgBuilder::buildActPassPlayer()
{
    add<Action>(std::make_unique<ActPassPlayer>(checkAndGetItem<Player>()));
}

void MsgBuilder::buildActWait(const int& type)
{
    add<Action>(std::make_unique<ActWait>(type));
}

void MsgBuilder::buildActSequence()
{
    auto seq = std::make_unique<ActSequence>();
    takeNodes<Action>([&seq](std::unique_ptr<Action> act) { seq->push_front(std::move(act)); });
    add<Action>(std::move(seq));
}

void MsgBuilder::buildActChoice()
{
    auto choice = std::make_unique<ActChoice>();
    takeNodes<Action>(
        [&choice](std::unique_ptr<Action> act) { choice->push_front(std::move(act)); });
    add<Action>(std::move(choice));
}

// ---------------------------------------------------------------------------
// Directives

void MsgBuilder::buildDirComm(const bool& do_dont, const bool& our_side)
{
    auto dir = std::make_unique<DirComm>(do_dont, our_side, UNumSet(), std::list<Action*>());
    takeNodes<Action>([&dir](std::unique_ptr<Action> act) { dir->add(std::move(act)); });
    dir->set(checkAndGetItem<UNumSet>());
    add<Dir>(std::move(dir));
}

void MsgBuilder::buildDirCommP(const bool& do_dont)
{
    auto dir = std::make_unique<DirCommP>(do_dont, Player(), std::list<Action*>());
    takeNodes<Action>([&dir](std::unique_ptr<Action> act) { dir->add(std::move(act)); });
    dir->set(checkAndGetItem<Player>());
    add<Dir>(std::move(dir));
}

void MsgBuilder::buildDirNamed(const std::string& name)
{
    add<Dir>(std::make_unique<DirNamed>(name));
}

// ---------------------------------------------------------------------------
// Conditions

void MsgBuilder::buildCondTrue()
{
    add<Cond>(std::make_unique<CondBool>(true));
}

void MsgBuilder::buildCondFalse()
{
    add<Cond>(std::make_unique<CondBool>(false));
}

void MsgBuilder::buildCondPlayerPos(const bool& our_side, const int& min, const int& max)
{
    std::unique_ptr<Region> region = checkAndGetPtrItem<Region>();
    const UNumSet players = checkAndGetItem<UNumSet>();
    add<Cond>(std::make_unique<CondPlayerPos>(our_side, players, min, max, std::move(region)));
}

void MsgBuilder::buildCondBallPos()
{
    add<Cond>(std::make_unique<CondBallPos>(checkAndGetPtrItem<Region>()));
}

void MsgBuilder::buildCondBallOwner(const bool& our_side)
{
    add<Cond>(std::make_unique<CondBallOwner>(our_side, checkAndGetItem<UNumSet>()));
}

void MsgBuilder::buildCondPlayMode(const PlayMode& play_mode)
{
    add<Cond>(std::make_unique<CondPlayMode>(play_mode));
}

void MsgBuilder::buildCondAnd()
{
    auto cond = std::make_unique<CondAnd>();
    takeNodes<Cond>([&cond](std::unique_ptr<Cond> c) { cond->push_front(std::move(c)); });
    add<Cond>(std::move(cond));
}

void MsgBuilder::buildCondOr()
{
    auto cond = std::make_unique<CondOr>();
    takeNodes<Cond>([&cond](std::unique_ptr<Cond> c) { cond->push_front(std::move(c)); });
    add<Cond>(std::move(cond));
}

void MsgBuilder::buildCondNot()
{
    add<Cond>(std::make_unique<CondNot>(checkAndGetPtrItem<Cond>()));
}

void MsgBuilder::buildCondNamed(const std::string& name)
{
    add<Cond>(std::make_unique<CondNamed>(name));
}

void MsgBuilder::buildCondTime(const int& time, const util::CompOp& comp)
{
    add<Cond>(std::make_unique<CondTime>(time, comp));
}

void MsgBuilder::buildCondOppGoal(const int& goals, const util::CompOp& comp)
{
    add<Cond>(std::make_unique<CondOppGoal>(goals, comp));
}

void MsgBuilder::buildCondOurGoal(const int& goals, const util::CompOp& comp)
{
    add<Cond>(std::make_unique<CondOurGoal>(goals, comp));
}

void MsgBuilder::buildCondGoalDiff(const int& goals, const util::CompOp& comp)
{
    add<Cond>(std::make_unique<CondGoalDiff>(goals, comp));
}

void MsgBuilder::buildCondUNum(const UNum& unum)
{
    add<Cond>(std::make_unique<CondUNum>(unum, checkAndGetItem<UNumSet>()));
}

void MsgBuilder::buildCondPlayerIsinTypeSet()
{
    const PTypeSet types = checkAndGetItem<PTypeSet>();
    const Player player = checkAndGetItem<Player>();
    add<Cond>(std::make_unique<CondPlayerIsinTypeSet>(types, player));
}

void MsgBuilder::buildCondOffside()
{
    add<Cond>(std::make_unique<CondOffside>(checkAndGetPtrItem<Point>()));
}

void MsgBuilder::buildCondCNum(const util::CompOp& comp)
{
    std::unique_ptr<CNum> second = checkAndGetPtrItem<CNum>();
    std::unique_ptr<CNum> first = checkAndGetPtrItem<CNum>();
    add<Cond>(std::make_unique<CondCNum>(std::move(first), comp, std::move(second)));
}

void MsgBuilder::buildCondBallOwnerPlayer()
{
    add<Cond>(std::make_unique<CondBallOwnerPlayer>(checkAndGetItem<Player>()));
}

void MsgBuilder::buildCondPlayerInRegion()
{
    std::unique_ptr<Region> region = checkAndGetPtrItem<Region>();
    const Player player = checkAndGetItem<Player>();
    add<Cond>(std::make_unique<CondPlayerInRegion>(std::move(region), player));
}

// ---------------------------------------------------------------------------
// Regions

void MsgBuilder::buildRegNull()
{
    add<Region>(std::make_unique<RegNull>());
}

void MsgBuilder::buildRegQuad()
{
    std::unique_ptr<Point> fourth = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> third = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    add<Region>(std::make_unique<RegQuad>(std::move(first), std::move(second), std::move(third),
                                          std::move(fourth)));
}

void MsgBuilder::buildRegArc(const double& start_rad, const double& end_rad,
                             const double& start_ang, const double& span_ang)
{
    add<Region>(std::make_unique<RegArc>(checkAndGetPtrItem<Point>(), start_rad, end_rad, start_ang,
                                         span_ang));
}

void MsgBuilder::buildRegUnion()
{
    auto reg = std::make_unique<RegUnion>();
    takeNodes<Region>([&reg](std::unique_ptr<Region> r) { reg->push_front(std::move(r)); });
    add<Region>(std::move(reg));
}

void MsgBuilder::buildRegNamed(const std::string& name)
{
    add<Region>(std::make_unique<RegNamed>(name));
}

void MsgBuilder::buildRegPoint()
{
    add<Region>(std::make_unique<RegPoint>(checkAndGetPtrItem<Point>()));
}

void MsgBuilder::buildRegTri()
{
    std::unique_ptr<Point> third = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    add<Region>(std::make_unique<RegTri>(std::move(first), std::move(second), std::move(third)));
}

void MsgBuilder::buildRegRec()
{
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    add<Region>(std::make_unique<RegRec>(std::move(first), std::move(second)));
}

void MsgBuilder::buildRegLine(const double& dist)
{
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    add<Region>(std::make_unique<RegLine>(std::move(first), std::move(second), dist));
}

// ---------------------------------------------------------------------------
// Points

void MsgBuilder::buildPointSimple(const double& x, const double& y)
{
    add<Point>(std::make_unique<PointSimple>(x, y));
}

void MsgBuilder::buildPointRel(const double& x, const double& y)
{
    add<Point>(std::make_unique<PointRel>(x, y, checkAndGetPtrItem<Point>()));
}

void MsgBuilder::buildPointBall()
{
    add<Point>(std::make_unique<PointBall>());
}

void MsgBuilder::buildPointPlayer(const bool& our_side, const UNum& unum)
{
    add<Point>(std::make_unique<PointPlayer>(our_side, unum));
}

void MsgBuilder::buildPointArith(const util::ArithOp& arith_op)
{
    std::unique_ptr<Point> second = checkAndGetPtrItem<Point>();
    std::unique_ptr<Point> first = checkAndGetPtrItem<Point>();
    add<Point>(std::make_unique<PointArith>(std::move(first), std::move(second), arith_op));
}

void MsgBuilder::buildPointPointf()
{
    std::unique_ptr<Pointf> y = checkAndGetPtrItem<Pointf>();
    std::unique_ptr<Pointf> x = checkAndGetPtrItem<Pointf>();
    add<Point>(std::make_unique<PointPointf>(std::move(x), std::move(y)));
}

// ---------------------------------------------------------------------------
// Numeric expressions

void MsgBuilder::buildCNumSimple(const double& n)
{
    add<CNum>(std::make_unique<CNumSimple>(n));
}

void MsgBuilder::buildCNumArith(const util::ArithOp& arith_op)
{
    std::unique_ptr<CNum> second = checkAndGetPtrItem<CNum>();
    std::unique_ptr<CNum> first = checkAndGetPtrItem<CNum>();
    add<CNum>(std::make_unique<CNumArith>(std::move(first), arith_op, std::move(second)));
}

void MsgBuilder::buildCNumPlayerInRegion(const bool& our_side)
{
    std::unique_ptr<Region> region = checkAndGetPtrItem<Region>();
    const UNumSet players = checkAndGetItem<UNumSet>();
    add<CNum>(std::make_unique<CNumPlayerInRegion>(players, our_side, std::move(region)));
}

void MsgBuilder::buildCNumStamina()
{
    add<CNum>(std::make_unique<CNumStamina>(checkAndGetItem<Player>()));
}

void MsgBuilder::buildCNumGoal(const bool& our_side)
{
    add<CNum>(std::make_unique<CNumGoal>(our_side));
}

// ---------------------------------------------------------------------------
// One-axis coordinates

void MsgBuilder::buildPointfOrigin(const double& f)
{
    add<Pointf>(std::make_unique<PointfOrigin>(f));
}

void MsgBuilder::buildPointfBall(const bool& xy, const double& f)
{
    add<Pointf>(std::make_unique<PointfBall>(xy, f));
}

void MsgBuilder::buildPointfPlayer(const bool& xy, const double& f)
{
    add<Pointf>(std::make_unique<PointfPlayer>(checkAndGetItem<Player>(), xy, f));
}

// ---------------------------------------------------------------------------
// Player references and their sets

void MsgBuilder::buildUNum(const UNum& unum)
{
    add(unum);
}

void MsgBuilder::buildPlayer(const Player& player)
{
    add(player);
}

void MsgBuilder::buildPType(const PlayerType& playertype)
{
    add(PType(playertype));
}

void MsgBuilder::buildUNumSet()
{
    UNumSet set;
    takeValues<UNum>([&set](const UNum& unum) { set.add(unum); });
    add(set);
}

void MsgBuilder::buildPTypeSet()
{
    PTypeSet set;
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
    auto msg = std::make_unique<RuleMsg>();
    takeValues<ActivateRules>(
        [&msg](const ActivateRules& activation) { msg->push_front(activation); });
    setMsg(std::move(msg));
}

void MsgBuilder::buildActivateAllRules(const bool& on)
{
    add(ActivateRules(on, RuleIDList()));
}

RuleIDList MsgBuilder::takeRuleIDs()
{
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
    takeValues<RuleID>([&ids](const RuleID& id) { ids.push_front(id); });
    add(ids);
}

void MsgBuilder::buildRuleIDListALL()
{
    add(RuleIDList());
}

void MsgBuilder::buildDefineModelRule(const std::string& id)
{
    add<Def>(std::make_unique<DefRule>(id, checkAndGetPtrItem<Rule>(), true));
}

void MsgBuilder::buildDefineDirectiveRule(const std::string& id)
{
    add<Def>(std::make_unique<DefRule>(id, checkAndGetPtrItem<Rule>(), false));
}

void MsgBuilder::buildSimpleRule()
{
    util::HasMany<std::unique_ptr<Dir>> dirs;
    takeNodes<Dir>([&dirs](std::unique_ptr<Dir> dir) { dirs.push_front(std::move(dir)); });
    auto rule = std::make_unique<SimpleRule>(checkAndGetPtrItem<Cond>(), std::list<Dir*>());
    moveAll(dirs, *rule);
    add<Rule>(std::move(rule));
}

void MsgBuilder::buildNestedRule()
{
    util::HasMany<std::unique_ptr<Rule>> rules;
    takeNodes<Rule>([&rules](std::unique_ptr<Rule> rule) { rules.push_front(std::move(rule)); });
    auto rule = std::make_unique<NestedRule>(checkAndGetPtrItem<Cond>(), std::list<Rule*>());
    moveAll(rules, *rule);
    add<Rule>(std::move(rule));
}

void MsgBuilder::buildIDRule()
{
    add<Rule>(std::make_unique<IDListRule>(checkAndGetItem<RuleIDList>()));
}

// ---------------------------------------------------------------------------
// Tactic parts

void MsgBuilder::buildTacticMsg()
{
    auto msg = std::make_unique<TacticMsg>();
    msg->setresult(checkAndGetPtrItem<TacticResult>());
    takeNodes<TacticStage>(
        [&msg](std::unique_ptr<TacticStage> stage) { msg->push_front(std::move(stage)); });
    msg->sethead(checkAndGetPtrItem<TacticHead>());
    setMsg(std::move(msg));
}

void MsgBuilder::buildTacInfoName(const std::string& name)
{
    add<TacticInfo>(std::make_unique<TacInfoName>(name));
}

void MsgBuilder::buildTacInfoPNum(const int& pnum)
{
    add<TacticInfo>(std::make_unique<TacInfoPNum>(pnum));
}

void MsgBuilder::buildTacInfoCond()
{
    add<TacticInfo>(std::make_unique<TacInfoCond>(checkAndGetPtrItem<Cond>()));
}

void MsgBuilder::buildTacInfoStage(const int& stage)
{
    add<TacticInfo>(std::make_unique<TacInfoStage>(stage));
}

void MsgBuilder::buildTacInfoPriority(const double& priority)
{
    add<TacticInfo>(std::make_unique<TacInfoPriority>(priority));
}

void MsgBuilder::buildTacticHead()
{
    auto head = std::make_unique<TacticHead>();
    takeNodes<TacticInfo>(
        [&head](std::unique_ptr<TacticInfo> info) { head->add(std::move(info)); });
    add<TacticHead>(std::move(head));
}

void MsgBuilder::buildTacticStage()
{
    auto stage = std::make_unique<TacticStage>(std::list<Token*>());
    takeNodes<Token>([&stage](std::unique_ptr<Token> token) { stage->add(std::move(token)); });
    add<TacticStage>(std::move(stage));
}

void MsgBuilder::buildTacticResult()
{
    std::unique_ptr<Cond> otherwise = checkAndGetPtrItem<Cond>();
    std::unique_ptr<Cond> fail = checkAndGetPtrItem<Cond>();
    std::unique_ptr<Cond> success = checkAndGetPtrItem<Cond>();
    add<TacticResult>(
        std::make_unique<TacticResult>(std::move(success), std::move(fail), std::move(otherwise)));
}

}  // namespace clang
}  // namespace ruda
