// The player's commands: the Command value, and their sending through one
// Actions object, which limits them, keeps the last 50 in a ring, finds from
// the sense_body counters which the server did not carry out, and records
// the predicted effects of the commands sent: the ball's acceleration from a
// kick, my own from a dash, the body and neck turns and the stamina used,
// kept for the last 50 cycles, with the rates the server's motion model
// gives for my present state.
#pragma once

#include <sys/time.h>

#include "foundation/containers.h"
#include "foundation/geometry.h"

// The kinds of command; 8, 9, 10 and 14 are not used.
enum CMDType {
    CMD_none = 0,
    CMD_dash = 1,
    CMD_turn = 2,
    CMD_kick = 3,
    CMD_say = 4,
    CMD_turn_neck = 5,
    CMD_catch = 6,
    CMD_move = 7,
    CMD_donothing = 11,
    CMD_stay = 12,
    CMD_attentionto = 13,
    CMD_tackle = 15
};

// One command. Each builder sets the kind and its values and stamps the
// current cycle.
class Command {
public:
    void dash(float power);
    void turn(float moment);
    void kick(float power, float dir);
    // Formats "(say TEXT)" into the command buffer at once.
    void say(const char* text);
    // The angle limited to the server's neck moment range.
    void turn_neck(float angle);
    // A catch; before kick-off nothing at all is set.
    void seize(float dir);
    void move(float x, float y);
    void donothing();
    // A direction the body may turn to for looking; never sent.
    void stay(float dir);
    void Attentionto(int id);
    void Tackle(float power);

    float GetPower() const { return first; }
    float GetAngle() const { return second; }
    CMDType GetCMDType() const { return type; }
    int Cycle() const { return cycle; }
    void Reset() { type = CMD_none; }
    // Made at t, or a move made at cycle -1.
    bool valid(int t) const;

    // Power of a dash, kick or tackle, x of a move, player id of an attention.
    float first = 0.0f;
    // Direction of a kick or catch, moment of a turn, angle of a turn_neck or
    // stay, y of a move.
    float second = 0.0f;
    TVector<float> vector;
    int cycle = 0;
    CMDType type = CMD_none;

private:
    void Stamp(CMDType kind);
};

// How long before the next sense_body's arrival my commands must go out to
// reach the server within its cycle, as the commands that came late tell: the
// way of the sense_body to me and of a command back is longer on a busy
// machine or for a player the server serves late in its cycle.
class LateSends {
public:
    // A command of the cycle before t came late, sent ms before the
    // sense_body of cycle t arrived.
    void Add(int t, float ms);
    // By how many milliseconds before the next sense_body's arrival the
    // commands of cycle t must go out: the second latest of those that came
    // late in the last kMemory cycles (one alone may have been a lost command
    // taken for late), and kSlackMs more; 0 when fewer than two came late.
    float Margin(int t) const;
    static constexpr int kMemory = 200;
    static constexpr float kSlackMs = 1.0f;

private:
    static constexpr int kKept = 8;
    int cycle_[kKept] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float ms_[kKept] = {};
    int next_ = 0;
};

class Actions {
public:
    static constexpr int kEffectCycles = 50;
    static constexpr int kRing = 50;

    // "(init T (version 9.20))", its goalie form, or "(reconnect T N)".
    void send_init_message();
    // "(clang (ver 7 8))": the coach-language versions the player understands.
    void init_clang();

    // Carries out a command by its kind (dash, turn, kick, turn_neck, catch,
    // tackle; any other does nothing). Whether it went out.
    bool execute(const Command& c);
    // Each builds its command, limited, in the ring's next slot and sends it;
    // whether it went out (see send_action).
    bool dash(float power);
    bool turn(float moment);
    bool kick(float power, float dir);
    bool turn_neck(float angle);
    bool seize(float dir);
    bool Tackle(float power);
    bool say(const char* text);
    bool move(float x, float y);
    bool move(const TVector<float>& p) { return move(p.x, p.y); }
    // Nothing when id is the attention target in force.
    bool Attentionto(int id);
    // Formats and sends the command in the ring's next slot, and says whether
    // it went out: one that is not valid now, of a kind that is never sent,
    // of a cycle slot the server already has filled (SlotTaken), or a body
    // command or neck turn of a decision the next cycle overtook
    // (CycleOvertaken) stays unsent, and nothing of it is recorded. One that
    // goes out is recorded by the cycle it lands in (sent_cycle).
    bool send_action();

    // What the server carries out once a cycle: one body command (dash, turn,
    // kick, tackle, catch, move), one turn_neck, one say, one attentionto; a
    // second one of a slot in the cycle it refuses. The commands of the slots
    // below kCountedSlots are judged by the sense_body's counts together; the
    // attention's count (the focus's), which not every server gives, only by
    // itself (attention_late_cycle).
    enum class CycleSlot { none, body, neck, say, attention };
    static constexpr int kSlots = 5;
    static constexpr int kCountedSlots = 4;
    static CycleSlot SlotOf(CMDType type);
    static bool IsBody(CMDType type) { return SlotOf(type) == CycleSlot::body; }
    // Whether the server already has the command of the slot of that kind for
    // the cycle a command sent now lands in, as far as the sense_bodies taken
    // tell (CyclesTakenSinceOpened; the send checks the cycle LandingCycle
    // gives, which asks the socket too): one went out for that cycle, a late
    // command of the cycle before stands for it, or, for a body command, a
    // tackle freezes me (the server neither carries out nor counts my body
    // commands then).
    bool SlotTaken(CMDType type) const;
    // The cycle a command sent now lands in: this cycle, or, when the server
    // overtook the decision (CyclesOvertaken, a sense_body waiting first in
    // the socket included), a later one. The send checks the slots for it, and
    // holds back a body command or neck turn that would land later.
    int LandingCycle() const;
    // Whether the server has this cycle's body command already, so that a
    // turn of the body for looking cannot go out.
    bool BodyTaken() const { return SlotTaken(CMD_turn); }

    // From the sense_body counters, which commands of the last cycle the
    // server did not carry out: reported, their effects cleared. The last
    // command of a slot sent since the last count (of the last cycle, or of a
    // decision that overran it), the only one of its kind the server has not
    // counted, reached the server late: it carries it out in this cycle, so it
    // stands as this cycle's command of its slot, its effect recorded here.
    // Not so when the server cannot have carried it out, nor will: when one
    // sent after it was counted (SentBeforeACountedOne) it came in time and
    // was lost, or refused; a body command of a cycle in which a tackle froze
    // me was refused. Judged by when it went out (MayHaveComeLate, too early
    // to come late) are those that may have been refused or lost, unless two
    // or three commands of their decision are missing, all sent after those
    // of it that were counted, which came late together (that each was lost
    // or refused is far less
    // likely): where commands were lost in the last kLossMemory cycles, every
    // one; a catch or a move, which the server refuses in its ban, outside
    // the area or outside the play modes that allow it, as I cannot always
    // tell. And always a command of a slot that a late one I did not take for
    // late filled in the last cycle (more of its kinds counted than I sent in
    // time), which the server refused as the second of that cycle unless it
    // came late itself. A refused one is not taken for lost. A command
    // recorded for this cycle or a later one (a say of an overtaken decision)
    // is not due yet: neither missing nor lost, it is carried to the count
    // of the cycle it lands in. A catch not counted starts no catch ban; one
    // counted a cycle later than taken starts it in that cycle. The same holds
    // while the clock stands still, each of its steps a cycle.
    void ActionsInvalidation();
    // Whether a command of another slot, sent since the last count after the
    // slot's last command, was counted: then that one reached the server in
    // time too, and was lost or refused. A count below zero is none known.
    bool SentBeforeACountedOne(CycleSlot slot, const int* counted) const;
    // Whether the last command of the slot went out less than the late window
    // (kLateWindowMs) before the sense_body of cycle t arrived, or
    // after it: then it may have reached the server after it had begun cycle
    // t. A sense_body that came arrival_late_ms after its step began moves
    // the window as much earlier, up to kLateReachShare of the step. True when
    // that arrival is not known.
    bool MayHaveComeLate(CycleSlot slot, int t) const;
    // Whether the last command of the slot went out after the sense_body of
    // cycle t arrived.
    bool SentAfterTheSenseBody(CycleSlot slot, int t) const;
    // The milliseconds from the last command of the slot going out to the
    // arrival of the sense_body of cycle t, into ms (below 0: it went out
    // after); false, with ms unset, when that arrival is not known.
    bool SentBeforeTheSenseBody(CycleSlot slot, int t, float& ms) const;
    // How many cycles a command known lost lets the time of sending judge
    // the missing ones: where none is lost, every missing one came late.
    static constexpr int kLossMemory = 100;
    // Whether a command was known lost in the kLossMemory cycles up to t.
    bool LossesSeen(int t) const { return loss_seen >= 0 && t - loss_seen <= kLossMemory; }
    // Whether the server refused the command of that kind sent in the last
    // cycle, the last of its slot, which it did not count: neither lost on
    // the way (no command known lost within kLossMemory) nor come late (it
    // went out before the late window, moved by the sense_body's delay).
    bool SurelyRefused(CMDType type) const;
    // Milliseconds: a missing command sent less than this before the next
    // sense_body arrived (or after it) may have reached the server late; one
    // sent earlier, while commands are being lost, was lost. On loopback a
    // late command goes out within a few milliseconds of the server's step.
    static constexpr float kLateWindowMs = 4.0f;
    // The share of the step by which a held-up sense_body moves the window at
    // most.
    static constexpr float kLateReachShare = 0.25f;
    // Whether a late command of the last cycle stands as the command of the
    // slot of that kind in the cycle a command sent now lands in (as
    // SlotTaken tells it), so that one would be refused by the server.
    bool TakenByALateCommand(CMDType type) const;
    // Whether one of the last five commands is of that kind, made at t.
    bool Commanded(CMDType type, int t) const;
    // Whether the command of that kind sent in the last cycle was carried
    // out (dash, turn, kick, say, turn_neck, tackle, catch, move; false for
    // the others).
    bool Valid(CMDType type) const;
    static int CmdIndex(int i) { return ((i % kRing) + kRing) % kRing; }
    const Command& Slot(int i) const { return ring[CmdIndex(i)]; }
    int RingIndex() const { return ring_index; }

    // Rates and limits for my present state.
    float Kickrate() const;
    // The same rule for a ball at direction dir (relative to my body) and
    // distance dist from me.
    float KickRateAt(float dir, float dist) const;
    // The kick rate of a ball at direction dir (relative to my body) and
    // distance dist; the distance term over the kickable area.
    float CalcKickRate(float dir, float dist) const;
    float Dashrate() const;
    float Turnrate(float speed) const;
    float Turnrate() const;
    float Max_TurnAng() const;
    float Min_TurnAng() const;
    float Max_KickEffect() const;
    float Max_DashEffect() const;
    float MaxDashPower() const { return max_dash_power; }
    float MinDashPower() const { return min_dash_power; }

    // The records of cycle t; zero when none is known.
    TVector<float> KickEffect(int t) const { return kick_effect.ChkData(t); }
    TVector<float> DashEffect(int t) const { return dash_effect.ChkData(t); }
    float TurnEffect(int t) const { return turn_effect.ChkData(t); }
    float TurnNeckEffect(int t) const { return neck_effect.ChkData(t); }
    float UsedPower(int t) const { return used_power.ChkData(t); }
    void ResetKickEffect(int t) { kick_effect.Setdata(TVector<float>(0, 0), t); }

    // Sums over the cycles from `from` to to - 1.
    TVector<float> SummarizeKickeffectPos(int from, int to, float decay) const;
    TVector<float> SummarizeKickeffectVel(TVector<float> v, int from, int to, float decay,
                                          float max) const;
    TVector<float> SummarizeDasheffectVel(TVector<float> v, int from, int to, float decay,
                                          float max) const;
    float SummarizeTurneffect(int from, int to) const;
    float SummarizeTurnneckeffect(int from, int to) const;

    // What sending a command records under the current cycle.
    void RecordDash(float power);
    void RecordKick(float power, float dir);
    void RecordTurn(float moment);
    void RecordTurnNeck(float angle);
    void RecordCatch();

    // Whether a catch is allowed at t: the ban after the last catch is over
    // and it is not the own goal kick.
    bool cancatch(int t) const;

    // Opens the records of the current cycle and sets the dash limits.
    void PreProcess();
    void TimeShift();

    TimedDataArray<float, kEffectCycles> used_power;
    TimedDataArray<TVector<float>, kEffectCycles> kick_effect;
    TimedDataArray<TVector<float>, kEffectCycles> dash_effect;
    TimedDataArray<float, kEffectCycles> turn_effect;
    TimedDataArray<float, kEffectCycles> neck_effect;
    Command ring[kRing];
    // By kind, in this order: turn, dash, kick, turn_neck, say, tackle, catch,
    // move.
    enum Kind { K_turn, K_dash, K_kick, K_neck, K_say, K_tackle, K_catch, K_move, K_kinds };
    // Whether the kind's command of the last cycle was carried out.
    bool carried_out[K_kinds] = {};
    // The server's counters as they will be after the commands sent (of a
    // catch or move, those sent since a sense_body that told no count).
    int sent[K_kinds] = {};
    int ring_index = 0;
    int last_catch_time = -5;
    // The ban's start before the last catch went out, in force again when the
    // server did not count that catch (it starts a ban only after one it did).
    int catch_ban_before = -5;
    // The cycle in which the late commands of the cycle before are carried out,
    // by kind, with their effects; -1 when none.
    int late_cycle = -1;
    // The cycle for which the attention of the cycle before stands: the next
    // sense_body's count did not grow, so it came late or was lost (holding
    // back one is cheap, a second one the server refuses); -1 when none.
    int attention_late_cycle = -1;
    // By cycle slot (CycleSlot's order, none unused): the cycle the last
    // command of the slot went out for, the one it lands in (later than the
    // one decided when the server overtook the decision); -1 when none.
    int sent_cycle[kSlots] = {-1, -1, -1, -1, -1};
    // What the late commands tell of how early a decision must send.
    LateSends late_sends;
    // How long after the server's step began the sense_body being folded
    // arrived (ServerSteps), set by the control loop before the fold.
    float arrival_late_ms = 0.0f;
    // By cycle slot: the kind of its last command, when it went out, and its
    // place in the order of all commands sent.
    CMDType sent_type[kSlots] = {CMD_none, CMD_none, CMD_none, CMD_none, CMD_none};
    timeval sent_at[kSlots] = {};
    long sent_order[kSlots] = {};
    long sends = 0;
    // The number of commands sent when the counters were last compared.
    long folded_order = 0;
    bool late[K_kinds] = {};
    // The cycle in which a command was last known lost; -1 when none.
    int loss_seen = -1;
    struct LateEffects {
        float turn = 0.0f;
        TVector<float> dash;
        float power = 0.0f;
        float neck = 0.0f;
    } late_effects;
    float max_dash_power = 0.0f;
    float min_dash_power = 0.0f;

private:
    // SlotTaken and TakenByALateCommand for the server's cycle given.
    bool SlotTakenIn(CMDType type, int cycle) const;
    bool TakenByALateCommandIn(CMDType type, int cycle) const;
    // The slot of the next command, emptied.
    Command& NextSlot();
    // The text of the command c into the command buffer, its count and
    // records; false when nothing is to be sent.
    bool Format(const Command& c, int t);

    static TVector<float> SumVelocity(const TimedDataArray<TVector<float>, kEffectCycles>& effects,
                                      TVector<float> v, int from, int to, float decay, float max);
    static float SumAngles(const TimedDataArray<float, kEffectCycles>& effects, int from, int to);
};
