#include "serverlink/command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/clientparam.h"
#include "serverlink/netif.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr float kProtocolVersion = 9.2f;
// The own goal kick: no catch.
constexpr int kMyGoalKick = 8;
// The longest span a sum walks (a match's length).
constexpr int kLongestSum = 6000;

int Now()
{
    return wm::situation.CurrentTime;
}

// The power a body command draws from the stamina; a backward one counts
// the negative-power factor.
float DrawnPower(float power)
{
    const float p = std::fabs(power);
    return power <= 0.0f ? p * ClientParam::negativepower_factor : p;
}

float Norm(float a)
{
    return NormalizeAngle(a, -180.0f);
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
    return static_cast<float>(sp.kprate) * (1.0f - 0.25f * std::fabs(Norm(dir)) / 180.0f - far) *
           me.effort;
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
    return Norm(sum);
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
    const int t = Now();
    dash_effect.Setdata(Polar2Vector(Dashrate() * power, wm::Self.bodyfacing), t);
    used_power.Setdata(DrawnPower(power), t);
}

void Actions::RecordKick(float power, float dir)
{
    const int t = Now();
    kick_effect.Setdata(Polar2Vector(Kickrate() * power, Norm(dir + wm::Self.bodyfacing)), t);
    used_power.Setdata(DrawnPower(power), t);
}

void Actions::RecordTurn(float moment)
{
    turn_effect.Setdata(moment * Turnrate(), Now());
}

void Actions::RecordTurnNeck(float angle)
{
    neck_effect.Setdata(angle, Now());
}

void Actions::RecordCatch()
{
    last_catch_time = Now();
}

bool Actions::cancatch(int t) const
{
    return t - last_catch_time > ServerParam::instance().cban_cycle &&
           wm::situation.PlayMode != kMyGoalKick;
}

void Actions::PreProcess()
{
    const int t = Now();
    kick_effect.Setdata(TVector<float>(0, 0), t);
    dash_effect.Setdata(TVector<float>(0, 0), t);
    turn_effect.Setdata(0.0f, t);
    neck_effect.Setdata(0.0f, t);
    const ServerParam& sp = ServerParam::instance();
    const float spare = wm::Self.stamina - static_cast<float>(sp.effort_dthr * sp.stamina_max);
    max_dash_power = std::max(0.0f, std::min(static_cast<float>(sp.maxp), spare - 1.0f));
    min_dash_power =
        -std::max(0.0f, std::min(std::fabs(static_cast<float>(sp.minp)), (spare - 2.0f) / 2.0f));
}

void Actions::TimeShift()
{
    used_power.TimeShift();
    kick_effect.TimeShift();
    dash_effect.TimeShift();
    turn_effect.TimeShift();
    neck_effect.TimeShift();
    --last_catch_time;
}
