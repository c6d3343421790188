#include "serverlink/command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>

#include "foundation/clientparam.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "foundation/stopwatch.h"
#include "serverlink/client.h"
#include "serverlink/diagnostic.h"
#include "serverlink/netif.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"
#include "worldmodel/playmode.h"

namespace {

constexpr float kProtocolVersion = 9.2f;
// The longest span a sum walks (a match's length).
constexpr int kLongestSum = 6000;

// The kinds the sense_body counts, in the order of Actions::Kind, with the
// words of their reports.
struct KindText {
    Actions::Kind kind;
    CMDType type;
    const char* plural;  // of the message
    const char* logged;  // of the log line
    bool while_running;  // reported only while the clock runs
};
constexpr KindText kKinds[Actions::K_kinds] = {
    {Actions::K_turn, CMD_turn, "turns", "turns", true},
    {Actions::K_dash, CMD_dash, "dashes", "dashs", true},
    {Actions::K_kick, CMD_kick, "kicks", "kicks", true},
    {Actions::K_neck, CMD_turn_neck, "turn_necks", "turn_necks", true},
    {Actions::K_say, CMD_say, "says", "says", false},
    {Actions::K_tackle, CMD_tackle, "tackles", "tackles", false},
    {Actions::K_catch, CMD_catch, "catches", "catches", true},
    {Actions::K_move, CMD_move, "moves", "moves", true},
};

// The kind of a command type that the sense_body counts; null for the others.
const KindText* KindOf(CMDType type)
{
    for (const KindText& k : kKinds) {
        if (k.type == type)
            return &k;
    }
    return nullptr;
}

// Whether the server refuses commands of the kind for reasons I cannot always
// tell: a catch in its ban (as the server counts it), outside the area (as it
// sees me) or outside play on, a move outside the play modes that allow it.
bool RefusedUnseen(Actions::Kind kind)
{
    return kind == Actions::K_catch || kind == Actions::K_move;
}

// The power a body command draws from the stamina; a backward one counts
// the negative-power factor.
float DrawnPower(float power)
{
    const float p = std::fabs(power);
    return power <= 0.0f ? p * ClientParam::negativepower_factor : p;
}

}  // namespace

void Actions::send_init_message()
{
    char* buf = StringBuffer::cmdbuf;
    const std::size_t size = StringBuffer::kSize;
    if (ClientParam::IP_reconnect >= 1)
        std::snprintf(buf, size, "(reconnect %s %d)", Perceptron::MyTeamName,
                      ClientParam::IP_reconnect);
    else if (ClientParam::goalie)
        std::snprintf(buf, size, "(init %s (version %.2f) (goalie))", Perceptron::MyTeamName,
                      kProtocolVersion);
    else
        std::snprintf(buf, size, "(init %s (version %.2f))", Perceptron::MyTeamName,
                      kProtocolVersion);
    Network::send_message(buf, Network::sock);
}

void Actions::init_clang()
{
    std::snprintf(StringBuffer::cmdbuf, StringBuffer::kSize, "(clang (ver %d %d))",
                  ClientParam::clang_min_version, ClientParam::clang_max_version);
    Network::send_message(StringBuffer::cmdbuf, Network::sock);
}

namespace {

// kick_power_rate x (1 - 0.25 |dir| / 180 - 0.25 (dist - sizes) / over) x
// effort; a span over of 0 drops the distance term.
float KickRate(float dir, float dist, float over)
{
    const ServerParam& sp = ServerParam::instance();
    const MySelf& me = wm::Self;
    const float reach = dist - me.player_size - static_cast<float>(sp.bsize);
    const float far = over > 0.0f ? 0.25f * reach / over : 0.0f;
    return static_cast<float>(sp.kprate) *
           (1.0f - 0.25f * std::fabs(NormalizeAngle180(dir)) / 180.0f - far) * me.effort;
}

}  // namespace

float Actions::Kickrate() const
{
    const Ball& ball = wm::ball;
    return KickRateAt(ball.global_angle - wm::Self.bodyfacing, ball.distance);
}

float Actions::KickRateAt(float dir, float dist) const
{
    return KickRate(dir, dist, wm::Self.kickable_margin);
}

float Actions::CalcKickRate(float dir, float dist) const
{
    return KickRate(dir, dist, wm::Self.kickable_area);
}

float Actions::Dashrate() const
{
    return wm::Self.dash_power_rate * wm::Self.effort;
}

float Actions::Turnrate(float speed) const
{
    return 1.0f / (1.0f + wm::Self.inertia_moment * speed);
}

float Actions::Turnrate() const
{
    return Turnrate(wm::Self.speed);
}

float Actions::Max_TurnAng() const
{
    return Turnrate() * static_cast<float>(ServerParam::instance().maxm);
}

float Actions::Min_TurnAng() const
{
    return Turnrate() * static_cast<float>(ServerParam::instance().minm);
}

float Actions::Max_KickEffect() const
{
    if (!wm::ball.kickable())
        return 0.0f;
    return Kickrate() * static_cast<float>(ServerParam::instance().maxp);
}

float Actions::Max_DashEffect() const
{
    return Dashrate() * static_cast<float>(ServerParam::instance().maxp);
}

TVector<float> Actions::SummarizeKickeffectPos(int from, int to, float decay) const
{
    TVector<float> sum;
    // A kick of cycle i has moved the ball by (1 - decay^(to - i)) / (1 -
    // decay) of its acceleration by cycle to; (to - i) for a decay of 1.
    for (int i = std::max(from, to - kEffectCycles); i < to; ++i) {
        const TVector<float> k = KickEffect(i);
        if (k.x == 0.0f && k.y == 0.0f)
            continue;
        const float n = static_cast<float>(to - i);
        const float factor = decay == 1.0f ? n : (1.0f - Exp(decay, n)) / (1.0f - decay);
        sum += k * factor;
    }
    return sum;
}

TVector<float> Actions::SumVelocity(const TimedDataArray<TVector<float>, kEffectCycles>& effects,
                                    TVector<float> v, int from, int to, float decay, float max)
{
    for (int i = std::max(from, to - kLongestSum); i < to; ++i) {
        v += effects.ChkData(i);
        MobileObject::LimitLength(v, max);
        v *= decay;
    }
    return v;
}

TVector<float> Actions::SummarizeKickeffectVel(TVector<float> v, int from, int to, float decay,
                                               float max) const
{
    return SumVelocity(kick_effect, v, from, to, decay, max);
}

TVector<float> Actions::SummarizeDasheffectVel(TVector<float> v, int from, int to, float decay,
                                               float max) const
{
    return SumVelocity(dash_effect, v, from, to, decay, max);
}

float Actions::SumAngles(const TimedDataArray<float, kEffectCycles>& effects, int from, int to)
{
    float sum = 0.0f;
    for (int i = std::max(from, to - kEffectCycles); i < to; ++i)
        sum += effects.ChkData(i);
    return NormalizeAngle180(sum);
}

float Actions::SummarizeTurneffect(int from, int to) const
{
    return SumAngles(turn_effect, from, to);
}

float Actions::SummarizeTurnneckeffect(int from, int to) const
{
    return SumAngles(neck_effect, from, to);
}

void Actions::RecordDash(float power)
{
    const int t = wm::Now();
    dash_effect.Setdata(Polar2Vector(Dashrate() * power, wm::Self.bodyfacing), t);
    used_power.Setdata(DrawnPower(power), t);
}

void Actions::RecordKick(float power, float dir)
{
    const int t = wm::Now();
    kick_effect.Setdata(
        Polar2Vector(Kickrate() * power, NormalizeAngle180(dir + wm::Self.bodyfacing)), t);
    used_power.Setdata(DrawnPower(power), t);
}

void Actions::RecordTurn(float moment)
{
    turn_effect.Setdata(moment * Turnrate(), wm::Now());
}

void Actions::RecordTurnNeck(float angle)
{
    neck_effect.Setdata(angle, wm::Now());
}

void Actions::RecordCatch()
{
    catch_ban_before = last_catch_time;
    last_catch_time = wm::Now();
}

bool Actions::cancatch(int t) const
{
    return t - last_catch_time > ServerParam::instance().cban_cycle &&
           wm::situation.PlayMode != TeamPlayMode::kOurGoalKick;
}

void Actions::PreProcess()
{
    const int t = wm::Now();
    kick_effect.Setdata(TVector<float>(0, 0), t);
    dash_effect.Setdata(TVector<float>(0, 0), t);
    turn_effect.Setdata(0.0f, t);
    neck_effect.Setdata(0.0f, t);
    const ServerParam& sp = ServerParam::instance();
    const float spare = wm::Self.stamina - static_cast<float>(sp.effort_dthr * sp.stamina_max);
    max_dash_power = std::max(0.0f, std::min(static_cast<float>(sp.maxp), spare - 1.0f));
    min_dash_power =
        -std::max(0.0f, std::min(std::fabs(static_cast<float>(sp.minp)), (spare - 2.0f) / 2.0f));
    // The late commands carried out in this cycle.
    if (late_cycle == t) {
        if (late[K_turn])
            turn_effect.Setdata(late_effects.turn, t);
        if (late[K_dash])
            dash_effect.Setdata(late_effects.dash, t);
        // A late kick meets the ball where it is now: only its stamina is known.
        if (late[K_dash] || late[K_kick])
            used_power.Setdata(late_effects.power, t);
        if (late[K_neck])
            neck_effect.Setdata(late_effects.neck, t);
    }
}

void Actions::TimeShift()
{
    if (late_cycle >= 0)
        --late_cycle;
    if (attention_late_cycle >= 0)
        --attention_late_cycle;
    if (loss_seen >= 0)
        --loss_seen;
    used_power.TimeShift();
    kick_effect.TimeShift();
    dash_effect.TimeShift();
    turn_effect.TimeShift();
    neck_effect.TimeShift();
    --last_catch_time;
    --catch_ban_before;
    for (int& c : sent_cycle) {
        if (c >= 0)
            --c;
    }
}

// ---- the command value ----------------------------------------------------

void Command::Stamp(CMDType kind)
{
    type = kind;
    cycle = wm::Now();
}

void Command::dash(float power)
{
    first = power;
    Stamp(CMD_dash);
}

void Command::turn(float moment)
{
    second = moment;
    Stamp(CMD_turn);
}

void Command::kick(float power, float dir)
{
    first = power;
    second = dir;
    Stamp(CMD_kick);
}

void Command::say(const char* text)
{
    std::snprintf(StringBuffer::cmdbuf, StringBuffer::kSize, "(say %s)",
                  text == nullptr ? "" : text);
    Stamp(CMD_say);
}

void Command::turn_neck(float angle)
{
    const ServerParam& sp = ServerParam::instance();
    pose_limitation(angle, static_cast<float>(sp.minnm), static_cast<float>(sp.maxnm));
    second = angle;
    Stamp(CMD_turn_neck);
}

void Command::seize(float dir)
{
    if (wm::situation.PlayMode == TeamPlayMode::kBeforeKickOff)
        return;
    if (!ClientParam::goalie)
        my_error("Only goalies can catch");
    second = dir;
    Stamp(CMD_catch);
}

void Command::move(float x, float y)
{
    first = x;
    second = y;
    Stamp(CMD_move);
}

void Command::donothing()
{
    Stamp(CMD_donothing);
}

void Command::stay(float dir)
{
    second = dir;
    Stamp(CMD_stay);
}

void Command::Attentionto(int id)
{
    first = static_cast<float>(id);
    Stamp(CMD_attentionto);
}

void Command::Tackle(float power)
{
    first = power;
    Stamp(CMD_tackle);
}

bool Command::valid(int t) const
{
    return (type != CMD_none && cycle == t) || (type == CMD_move && cycle == -1);
}

// ---- sending ------------------------------------------------------------

Command& Actions::NextSlot()
{
    Command& c = ring[CmdIndex(ring_index)];
    c.Reset();
    return c;
}

bool Actions::execute(const Command& c)
{
    switch (c.type) {
    case CMD_dash:
        return dash(c.first);
    case CMD_turn:
        return turn(c.second);
    case CMD_kick:
        return kick(c.first, c.second);
    case CMD_turn_neck:
        return turn_neck(c.second);
    case CMD_catch:
        return seize(c.second);
    case CMD_tackle:
        return Tackle(c.first);
    default:
        return false;
    }
}

bool Actions::dash(float power)
{
    // No faster than the top speed, and within what the stamina allows.
    const MySelf& me = wm::Self;
    const float rate = Dashrate();
    if (rate > 0.0f) {
        const float most = (me.speed_max - me.speed * me.decay) / rate;
        if (power > most)
            power = most;
    }
    pose_limitation(power, min_dash_power, max_dash_power);
    NextSlot().dash(power);
    return send_action();
}

bool Actions::turn(float moment)
{
    const ServerParam& sp = ServerParam::instance();
    pose_limitation(moment, static_cast<float>(sp.minm), static_cast<float>(sp.maxm));
    NextSlot().turn(moment);
    return send_action();
}

bool Actions::kick(float power, float dir)
{
    pose_limitation(power, 0.0f, static_cast<float>(ServerParam::instance().maxp));
    NextSlot().kick(power, NormalizeAngle180(dir));
    return send_action();
}

bool Actions::turn_neck(float angle)
{
    NextSlot().turn_neck(angle);
    return send_action();
}

bool Actions::seize(float dir)
{
    NextSlot().seize(NormalizeAngle180(dir));
    return send_action();
}

bool Actions::Tackle(float power)
{
    NextSlot().Tackle(power);
    return send_action();
}

bool Actions::say(const char* text)
{
    NextSlot().say(text);
    return send_action();
}

bool Actions::move(float x, float y)
{
    NextSlot().move(x, y);
    return send_action();
}

bool Actions::Attentionto(int id)
{
    if (id == wm::Self.attention_target)
        return false;
    NextSlot().Attentionto(id);
    return send_action();
}

namespace {

// One more command of a kind sent; the count stops at the top of int.
void CountUp(int& count)
{
    if (count < std::numeric_limits<int>::max())
        ++count;
}

}  // namespace

bool Actions::Format(const Command& c, int t)
{
    char* buf = StringBuffer::cmdbuf;
    const std::size_t size = StringBuffer::kSize;
    LogInfo& log = Log::rec;
    switch (c.type) {
    case CMD_dash: {
        std::snprintf(buf, size, "(dash %.2f)", c.first);
        CountUp(sent[K_dash]);
        RecordDash(c.first);
        const TVector<float> e = DashEffect(t);
        log.LogAction(2, "dasheffect (%.2f %.2f)", e.x, e.y);
        if (ClientParam::do_mat)
            Log::logmat.LogAction(4, "%d %d %d(%.2f,%.2f),%.2f ", 1, c.type, t, e.x, e.y,
                                  UsedPower(t));
        return true;
    }
    case CMD_turn:
        std::snprintf(buf, size, "(turn %.2f)", c.second);
        CountUp(sent[K_turn]);
        RecordTurn(c.second);
        log.LogAction(2, "turneffect %.2f", TurnEffect(t));
        if (ClientParam::do_mat)
            Log::logmat.LogAction(4, "%d %d %d %.2f ", 1, c.type, t, TurnEffect(t));
        return true;
    case CMD_kick: {
        std::snprintf(buf, size, "(kick %.2f %.2f)", c.first, c.second);
        CountUp(sent[K_kick]);
        RecordKick(c.first, c.second);
        const TVector<float> e = KickEffect(t);
        log.LogAction(2, "kickeffect (%.2f %.2f)", e.x, e.y);
        if (ClientParam::do_mat)
            Log::logmat.LogAction(4, "%d %d %d(%.2f,%.2f),%.2f ", 1, c.type, t, e.x, e.y,
                                  UsedPower(t));
        return true;
    }
    case CMD_say:
        // The text is in the buffer already.
        CountUp(sent[K_say]);
        log.LogAction(2, "%s", buf);
        return true;
    case CMD_turn_neck:
        std::snprintf(buf, size, "(turn_neck %.2f)", c.second);
        CountUp(sent[K_neck]);
        RecordTurnNeck(c.second);
        log.LogAction(2, "turnneckeffect %.2f", TurnNeckEffect(t));
        if (ClientParam::do_mat)
            Log::logmat.LogAction(4, "%d %d %d %.2f ", 1, c.type, t, TurnNeckEffect(t));
        return true;
    case CMD_catch:
        std::snprintf(buf, size, "(catch %.2f)", c.second);
        CountUp(sent[K_catch]);
        RecordCatch();
        log.LogAction(2, "catch %.2f", c.second);
        return true;
    case CMD_move:
        std::snprintf(buf, size, "(move %.2f %.2f)", c.first, c.second);
        CountUp(sent[K_move]);
        log.LogAction(2, "move");
        return true;
    case CMD_attentionto: {
        const int id = static_cast<int>(c.first);
        if (id < 1 || id > 2 * wm::kTeamSize) {
            std::snprintf(buf, size, "(attentionto off)");
            log.LogAction(2, "attentionto off");
            return true;
        }
        if (id <= wm::kTeamSize) {
            std::snprintf(buf, size, "(attentionto %s %d)", Perceptron::MyTeamName, id);
        } else {
            // The length is published after the name.
            const int n = Perceptron::TheirTeamNameLen.load(std::memory_order_acquire);
            if (n <= 0) {
                log.LogAction(2, "attentionto %d: the opponents' name is not known", id);
                return false;
            }
            std::snprintf(buf, size, "(attentionto %.*s %d)", n, Perceptron::TheirTeamName,
                          id - wm::kTeamSize);
        }
        log.LogAction(2, "attentionto %d", id);
        return true;
    }
    case CMD_tackle:
        std::snprintf(buf, size, "(tackle %.2f)", c.first);
        CountUp(sent[K_tackle]);
        return true;
    default:
        return false;
    }
}

Actions::CycleSlot Actions::SlotOf(CMDType type)
{
    switch (type) {
    case CMD_dash:
    case CMD_turn:
    case CMD_kick:
    case CMD_tackle:
    case CMD_catch:
    case CMD_move:
        return CycleSlot::body;
    case CMD_turn_neck:
        return CycleSlot::neck;
    case CMD_say:
        return CycleSlot::say;
    case CMD_attentionto:
        return CycleSlot::attention;
    default:
        return CycleSlot::none;
    }
}

int Actions::LandingCycle() const
{
    return wm::Now() + CyclesOvertaken();
}

bool Actions::TakenByALateCommand(CMDType type) const
{
    return TakenByALateCommandIn(type, wm::Now() + CyclesTakenSinceOpened());
}

bool Actions::TakenByALateCommandIn(CMDType type, int cycle) const
{
    const CycleSlot slot = SlotOf(type);
    if (slot == CycleSlot::attention && attention_late_cycle == cycle)
        return true;
    if (late_cycle != cycle || slot == CycleSlot::none)
        return false;
    const int attention = static_cast<int>(CycleSlot::attention);
    for (const KindText& k : kKinds) {
        if (!late[k.kind])
            continue;
        const CycleSlot of = SlotOf(k.type);
        if (of == slot)
            return true;
        // Where no count of attentions tells, the order does: the last cycle's,
        // sent after one of its decision's commands that came late, came late
        // too (they keep their order on the way) and stands for this cycle.
        if (slot == CycleSlot::attention && sent_cycle[attention] == cycle - 1 &&
            sent_order[attention] > sent_order[static_cast<int>(of)])
            return true;
    }
    return false;
}

bool Actions::SlotTaken(CMDType type) const
{
    // Asked often while the decision plans: the socket is left to the send.
    return SlotTakenIn(type, wm::Now() + CyclesTakenSinceOpened());
}

bool Actions::SlotTakenIn(CMDType type, int cycle) const
{
    const CycleSlot slot = SlotOf(type);
    if (slot == CycleSlot::none)
        return false;
    if (sent_cycle[static_cast<int>(slot)] == cycle)
        return true;
    if (slot == CycleSlot::body && wm::Self.tackling)
        return true;
    return TakenByALateCommandIn(type, cycle);
}

bool Actions::send_action()
{
    const int t = wm::Now();
    const Command& c = ring[CmdIndex(ring_index)];
    if (!c.valid(t)) {
        my_error("Is this command valid? CMD_type : %d", static_cast<int>(c.type));
        return false;
    }
    // A decision the next cycle's sense_body overtook sends no body command and
    // no neck turn: they would land in that cycle, before that cycle's own (the
    // neck turn aimed from a body that command would leave). What it sends
    // else, the say and the attention, lands in that cycle and stands as its
    // own.
    const CycleSlot of = SlotOf(c.type);
    // A command of no slot is not checked by its cycle.
    const int lands = of == CycleSlot::none ? t : LandingCycle();
    if ((of == CycleSlot::body || of == CycleSlot::neck) && lands != t) {
        Log::rec.LogAction(2, "command %d held back: the next cycle began",
                           static_cast<int>(c.type));
        return false;
    }
    if (SlotTakenIn(c.type, lands)) {
        const char* why = TakenByALateCommandIn(c.type, lands)
                              ? "the late command of the last cycle stands for it"
                          : sent_cycle[static_cast<int>(SlotOf(c.type))] == lands
                              ? "one of its slot went out for this cycle"
                              : "a tackle freezes me";
        Log::rec.LogAction(2, "command %d held back: %s", static_cast<int>(c.type), why);
        return false;
    }
    if (!Format(c, t))
        return false;
    Network::send_message(StringBuffer::cmdbuf, Network::sock);
    ring_index = CmdIndex(ring_index + 1);
    const CycleSlot slot = SlotOf(c.type);
    if (slot != CycleSlot::none) {
        sent_cycle[static_cast<int>(slot)] = lands;
        sent_type[static_cast<int>(slot)] = c.type;
        sent_at[static_cast<int>(slot)] = GetClock().Now();
        sent_order[static_cast<int>(slot)] = ++sends;
    }
    if (lands != t)
        Log::rec.LogAction(2, "command %d lands in cycle %d", static_cast<int>(c.type), lands);
    return true;
}

bool Actions::Commanded(CMDType type, int t) const
{
    for (int i = ring_index - 5; i < ring_index; ++i) {
        const Command& c = ring[CmdIndex(i)];
        if (c.type == type && c.cycle == t)
            return true;
    }
    return false;
}

bool Actions::Valid(CMDType type) const
{
    const KindText* k = KindOf(type);
    return k != nullptr && carried_out[k->kind];
}

// The commands of one decision go out back to back and keep their order on
// the way: one sent before a command that came in time came in time too,
// unless it was lost.
bool Actions::SentBeforeACountedOne(CycleSlot slot, const int* counted) const
{
    for (const KindText& k : kKinds) {
        const int other = static_cast<int>(SlotOf(k.type));
        if (other != static_cast<int>(slot) && sent_order[other] > folded_order &&
            sent_type[other] == k.type && counted[k.kind] >= 0 && counted[k.kind] >= sent[k.kind] &&
            sent_order[other] > sent_order[static_cast<int>(slot)])
            return true;
    }
    return false;
}

bool Actions::SentBeforeTheSenseBody(CycleSlot slot, int t, float& ms) const
{
    const Stopwatch& sw = World::stopwatch;
    if (!sw.IsDataKnown(0, t))
        return false;
    ms = sw.MsBetween(sent_at[static_cast<int>(slot)], sw.GetRawData_Channel(0, t));
    return true;
}

bool Actions::SentAfterTheSenseBody(CycleSlot slot, int t) const
{
    float ms = 0.0f;
    return SentBeforeTheSenseBody(slot, t, ms) && ms < 0.0f;
}

void LateSends::Add(int t, float ms)
{
    cycle_[next_] = t;
    ms_[next_] = ms;
    next_ = (next_ + 1) % kKept;
}

float LateSends::Margin(int t) const
{
    float latest = -1.0f, second = -1.0f;
    for (int i = 0; i < kKept; ++i) {
        if (cycle_[i] < 0 || t - cycle_[i] > kMemory || cycle_[i] > t)
            continue;
        if (ms_[i] > latest) {
            second = latest;
            latest = ms_[i];
        } else if (ms_[i] > second) {
            second = ms_[i];
        }
    }
    return second < 0.0f ? 0.0f : second + kSlackMs;
}

// A late command is one the server took after its step: it went out in the
// last milliseconds before the next sense_body, or after it when the
// decision overran. The window is what the way of that sense_body to me and
// of my command to the server take together. Measured in 20 ms cycles with a
// tenth of the datagrams lost both ways, of the lone commands the next
// sense_body had not counted, those sent less than 4 ms before it arrived had
// come late nine times in ten (the rest lost), those sent earlier were lost
// 32 times in 33: a window of 4 ms holds back the next command for few lost
// ones, and lets few late ones be followed by a second, refused one. On a
// busy machine the way takes longer, and more late ones fall outside the
// window: where no command is lost, as on a sound network, none of them is
// taken for lost. A sense_body held up on its way (a busy relay or receive
// thread) arrives later than its step began: the window reaches as much
// further back, up to a quarter step (kLateReachShare). Further, the delay is
// more often the server's own step begun late, before which my commands
// still counted in the cycle before.
bool Actions::MayHaveComeLate(CycleSlot slot, int t) const
{
    float ms = 0.0f;
    const float most = kLateReachShare * static_cast<float>(ServerParam::instance().sim_st);
    const float reach = std::min(std::max(arrival_late_ms, 0.0f), std::max(most, 0.0f));
    return !SentBeforeTheSenseBody(slot, t, ms) || ms < kLateWindowMs + reach;
}

void Actions::ActionsInvalidation()
{
    const int T = wm::Now();
    const int last = wm::situation.LastCycle();
    for (const KindText& k : kKinds)
        carried_out[k.kind] = Commanded(k.type, last);
    // The late commands of the last cycle, which are counted by now.
    bool were_late[K_kinds] = {};
    if (late_cycle == last)
        std::copy(std::begin(late), std::end(late), std::begin(were_late));
    late_cycle = -1;
    std::fill(std::begin(late), std::end(late), false);
    Sensory& sensory = Perceptron::sensory;
    if (!sensory.SensedInfKnown(T))
        return;
    const SenseBodyInfo& r = sensory.GetSenseBodyInfo(T);
    // The server carries out one attentionto a cycle and counts it: the last
    // cycle's, not counted by now, reached it after the step (or was lost) and
    // stands for this cycle. Only two counts in a row tell.
    attention_late_cycle = -1;
    const int attention = static_cast<int>(CycleSlot::attention);
    if (sent_cycle[attention] == last && sent_type[attention] == CMD_attentionto && r.focus_count &&
        sensory.SensedInfKnown(last)) {
        const std::optional<int>& before = sensory.GetSenseBodyInfo(last).focus_count;
        if (before && *r.focus_count <= *before) {
            attention_late_cycle = T;
            Log::rec.LogAction(8, "the attentionto of the last cycle comes late");
        }
    }
    // A tackle froze me in the last cycle: the server neither carried out nor
    // counted my body commands there. A cycle is frozen when its sense_body
    // tells of a tackle still to expire; one that tells so now had the last
    // cycle frozen or the tackle in it.
    const bool frozen = r.tackle_expires > 0 || (sensory.SensedInfKnown(last) &&
                                                 sensory.GetSenseBodyInfo(last).tackle_expires > 0);
    int counted[K_kinds];
    counted[K_turn] = r.turn_count;
    counted[K_dash] = r.dash_count;
    counted[K_kick] = r.kick_count;
    counted[K_neck] = r.turn_neck_count;
    counted[K_say] = r.say_count;
    counted[K_tackle] = r.tackle_count;
    // A count below zero is none the server could have made; it counts as none
    // carried out, so that the sent and counted numbers stay comparable.
    for (int& n : counted)
        n = std::max(n, 0);
    // A sense_body that tells no count of catches or moves judges none of them.
    constexpr int kNoCount = -1;
    counted[K_catch] = r.catch_count.value_or(kNoCount);
    counted[K_move] = r.move_count.value_or(kNoCount);
    // The last command of a slot recorded by this cycle or a later one went
    // out from a decision the server had overtaken, and lands there: it is not
    // due before a later count, so it is neither missing nor lost now, and is
    // carried over to the next count. Due are the rest.
    bool not_due[kCountedSlots] = {};
    int due[K_kinds];
    std::copy(std::begin(sent), std::end(sent), std::begin(due));
    for (int slot = 1; slot < kCountedSlots; ++slot) {
        if (sent_cycle[slot] < T || sent_type[slot] == CMD_none)
            continue;
        not_due[slot] = true;
        const KindText* k = KindOf(sent_type[slot]);
        if (k != nullptr && due[k->kind] > 0)
            --due[k->kind];
    }
    // More of a kind counted than sent in time and taken as late: the server
    // carried out in the last cycle a late one I did not take for late, which
    // filled that cycle's slot of its kind. A catch so taken for refused or
    // lost starts the server's ban in that cycle.
    bool filled[kCountedSlots] = {};
    for (const KindText& k : kKinds) {
        if (counted[k.kind] > sent[k.kind]) {
            filled[static_cast<int>(SlotOf(k.type))] = true;
            if (k.kind == K_catch)
                last_catch_time = last;
        }
    }
    // The commands of a decision go out back to back: when two or three of
    // them sent since the last count are missing, and went out after every
    // one of them that was counted, they came late together, the server's
    // step falling before them or between; that each of them was lost is far
    // less likely.
    int missing = 0;
    long first_missing = std::numeric_limits<long>::max(), last_counted = -1;
    for (int slot = 1; slot < kCountedSlots; ++slot) {
        if (sent_order[slot] <= folded_order || not_due[slot])
            continue;
        const KindText* k = KindOf(sent_type[slot]);
        if (k != nullptr && counted[k->kind] >= 0 && counted[k->kind] < due[k->kind]) {
            ++missing;
            first_missing = std::min(first_missing, sent_order[slot]);
        } else {
            last_counted = std::max(last_counted, sent_order[slot]);
        }
    }
    const bool together = missing >= 2 && first_missing > last_counted;
    // A command taken as late that is still missing was lost, unless the server
    // may have refused it. The server counts every command it takes while the
    // clock runs (not so in the steps before the kick-off), so only then is a
    // missing one taken for a lost one.
    const bool running = !wm::situation.ClockStopped;
    for (const KindText& k : kKinds) {
        if (running && were_late[k.kind] && !RefusedUnseen(k.kind) && counted[k.kind] >= 0 &&
            counted[k.kind] < due[k.kind] && !SentAfterTheSenseBody(SlotOf(k.type), T))
            loss_seen = T;
    }
    // The earliest of the late commands, before this sense_body came; -1: none.
    float late_cycle_sent_before = -1.0f;
    for (const KindText& k : kKinds) {
        if (counted[k.kind] < 0 || counted[k.kind] >= due[k.kind])
            continue;
        const int missed = due[k.kind] - counted[k.kind];
        if (!k.while_running || !wm::situation.ClockStopped) {
            my_error("Miss %d %s", missed, k.plural);
            Log::rec.LogAction(8, "%d %s", missed, k.logged);
        }
        carried_out[k.kind] = false;
        // The slot's command sent since the last count, of the last cycle or of
        // a decision that overran it, reached the server after the cycle's end,
        // unless it was lost or refused.
        const CycleSlot slot = SlotOf(k.type);
        // A late one that went out after this sense_body too came when the server
        // was cycles ahead of me: it is still on its way, and stands again.
        const bool pending = !not_due[static_cast<int>(slot)] &&
                             (sent_order[static_cast<int>(slot)] > folded_order ||
                              (were_late[k.kind] && SentAfterTheSenseBody(slot, T)));
        const bool last_of_slot = pending && sent_type[static_cast<int>(slot)] == k.type;
        // It reached the server in time, and the server did not carry it out.
        const bool in_time = last_of_slot && SentBeforeACountedOne(slot, counted);
        const bool filled_slot = filled[static_cast<int>(slot)];
        const bool refusable = RefusedUnseen(k.kind) || filled_slot;
        if (in_time && !refusable && running)
            loss_seen = T;
        const bool losing = LossesSeen(T);
        // Whether the time it went out judges it.
        const bool by_time = filled_slot || (!together && (losing || RefusedUnseen(k.kind)));
        if (missed == 1 && last_of_slot && !in_time && !(frozen && IsBody(k.type)) &&
            (!by_time || MayHaveComeLate(slot, T))) {
            late[k.kind] = true;
            late_cycle = T;
            if (k.kind == K_turn)
                late_effects.turn = TurnEffect(last);
            if (k.kind == K_dash)
                late_effects.dash = DashEffect(last);
            if (k.kind == K_dash || k.kind == K_kick)
                late_effects.power = UsedPower(last);
            if (k.kind == K_neck)
                late_effects.neck = TurnNeckEffect(last);
            // The server's catch ban runs from the cycle it takes the catch in.
            if (k.kind == K_catch)
                last_catch_time = T;
            Log::rec.LogAction(8, "the %s of the last cycle comes late", k.logged);
            // Sent before this sense_body came, it tells how much earlier a
            // decision must send; one sent half a step earlier or more was
            // more likely lost, or a decision overtaken.
            float before = 0.0f;
            if (running && SentBeforeTheSenseBody(slot, T, before) && before >= 0.0f &&
                before < 0.5f * static_cast<float>(ServerParam::instance().sim_st))
                late_cycle_sent_before = std::max(late_cycle_sent_before, before);
        } else if (refusable && last_of_slot) {
            Log::rec.LogAction(8, "the %s of the last cycle was refused", k.logged);
            // The server starts its catch ban only after a catch it counted:
            // the ban in force is the one from before this catch.
            if (k.kind == K_catch)
                last_catch_time = catch_ban_before;
        }
        switch (k.kind) {
        case K_turn:
            turn_effect.Setdata(0.0f, last);
            break;
        case K_dash:
            dash_effect.Setdata(TVector<float>(0, 0), last);
            used_power.Setdata(0.0f, last);
            break;
        case K_kick:
            kick_effect.Setdata(TVector<float>(0, 0), last);
            used_power.Setdata(0.0f, last);
            break;
        case K_neck:
            neck_effect.Setdata(0.0f, last);
            break;
        default:
            break;
        }
    }
    if (late_cycle_sent_before >= 0.0f)
        late_sends.Add(T, late_cycle_sent_before);
    // A late command is counted at the end of this cycle, one not yet due
    // at the end of the cycle it lands in.
    for (int k = 0; k < K_kinds; ++k) {
        const bool carried = due[k] < sent[k] && counted[k] < sent[k];
        sent[k] = std::max(counted[k], 0);
        if (late[k] || carried)
            CountUp(sent[k]);
    }
    folded_order = sends;
}

bool Actions::SurelyRefused(CMDType type) const
{
    const int T = wm::Now();
    const KindText* k = KindOf(type);
    const CycleSlot slot = SlotOf(type);
    if (k == nullptr || slot == CycleSlot::none || !Commanded(type, wm::situation.LastCycle()) ||
        carried_out[k->kind] || late[k->kind] || sent_type[static_cast<int>(slot)] != type)
        return false;
    return !LossesSeen(T) && !MayHaveComeLate(slot, T);
}
