// The sending of the player's commands through one Actions object, and the
// predicted effects of the commands sent: the ball's acceleration from a
// kick, my own from a dash, the body and neck turns and the stamina used,
// kept for the last 50 cycles, with the rates the server's motion model
// gives for my present state.
#pragma once

#include "foundation/containers.h"
#include "foundation/geometry.h"

// Until the command set is built, Actions holds the start-up texts, the
// effect records and the operations the world update and the time shift
// call.
class Actions {
public:
    static constexpr int kEffectCycles = 50;

    // "(init T (version 9.20))", its goalie form, or "(reconnect T N)".
    void send_init_message();
    // "(clang (ver 7 8))": the coach-language versions the player understands.
    void init_clang();

    void ActionsInvalidation() {}
    // Whether the command of that kind sent in the last cycle was carried
    // out; until the check is built every one counts as carried out.
    bool Valid(int /*type*/) const { return true; }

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
    int last_catch_time = -5;
    float max_dash_power = 0.0f;
    float min_dash_power = 0.0f;

private:
    static TVector<float> SumVelocity(const TimedDataArray<TVector<float>, kEffectCycles>& effects,
                                      TVector<float> v, int from, int to, float decay, float max);
    static float SumAngles(const TimedDataArray<float, kEffectCycles>& effects, int from, int to);
};
