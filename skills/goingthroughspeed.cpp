/*
 * Computes, for a ball kicked from the origin along +x and slowed each cycle by the server's ball
 * decay, how fast it must go to get past a player at p, and where and when a player of given reach
 * and speed can meet it. Spotting speeds invert the ball-distance formula against the player's
 * arrival time at one point of the line. The peak point is a second point that
 * calc_goingthroughspeed also checks when it lies before x. calc_interception_solution returns up
 * to three meetings as (ball distance, cycle) pairs, found by Newton's method with the kick area
 * and max speed that Initialize or set_intercept_param leave in the statics.
 */
#include "skills/goingthroughspeed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/clientparam.h"
#include "foundation/safeint.h"
#include "foundation/smp_func.h"
#include "simserver/serverparam.h"
#include "worldmodel/pitch.h"
#include "worldmodel/worldmodel.h"

namespace {

// Floor for the kick area and speeds, so that no division by them is by zero.
constexpr float kThroughFloatEps = 0.001f;
// The reach and the speed the spotting speed counts for every player.
constexpr float kSpotReach = 0.7f;

// Exact test, because every formula it guards divides by 1 - q, which is zero only at exactly 1.
bool ThroughNoDecay(float q)
{
    return q == 1.0f;
}

}  // namespace

// These are read from ServerParam at static initialization; Initialize reads them again once the
// server values are known.
float GT_speed_utils::kick_area = ClientParam::reliable_kickarea;
float GT_speed_utils::max_speed = static_cast<float>(ServerParam::instance().pspeed_max);
double GT_speed_utils::log_ball_decay = std::log(ServerParam::instance().bdecay);

void GT_speed_utils::Initialize()
{
    kick_area = ClientParam::reliable_kickarea;
    max_speed = static_cast<float>(ServerParam::instance().pspeed_max);
    log_ball_decay = std::log(ServerParam::instance().bdecay);
}

// An area of zero or below becomes 0.001; the speed is stored as given, and the solver floors it
// only where it uses it.
void GT_speed_utils::set_intercept_param(float area, float speed)
{
    kick_area = std::max(area, kThroughFloatEps);
    max_speed = speed;
}

float GT_speed_utils::BallDecay()
{
    return static_cast<float>(ServerParam::instance().bdecay);
}

float GT_speed_utils::ServerSpeed()
{
    return std::max(static_cast<float>(ServerParam::instance().pspeed_max), kThroughFloatEps);
}

// Ball travel after t cycles at start speed v; without decay it is plain v * t.
float GT_speed_utils::BallDistance(float v, float t)
{
    const float q = BallDecay();
    if (ThroughNoDecay(q))
        return v * t;
    return v * (1.0f - Exp(q, t)) / (1.0f - q);
}

// The rate of BallDistance in t, used as its derivative by the Newton steps of the interception
// solver.
float GT_speed_utils::BallDistanceRate(float v, float t)
{
    const float q = BallDecay();
    if (ThroughNoDecay(q))
        return v;
    return static_cast<float>(-Exp(q, t) * v * log_ball_decay / (1.0f - q));
}

// Inverts BallDistance: the start speed that carries the ball exactly x in t cycles, capped at
// infinite_speed; t of zero or below also gives infinite_speed.
float GT_speed_utils::SpeedFor(float x, float t)
{
    const float q = BallDecay();
    if (t <= 0.0f)
        return ClientParam::infinite_speed;
    const float need = ThroughNoDecay(q) ? x / t : (1.0f - q) * x / (1.0f - Exp(q, t));
    return std::min(need, ClientParam::infinite_speed);
}

// A ball slower than the returned speed reaches (x, 0) no sooner than the player does; cycles
// receives the player's arrival time.
float GT_speed_utils::calc_spottingspeed(TVector<float> p, float x, float& cycles, int extra)
{
    const float d = p.dist(TVector<float>(x, 0.0f));
    if (d < kSpotReach) {
        cycles = 0.0f;
        return ClientParam::infinite_speed;
    }
    // Example with a speed of 1 and no decay: p = (10, 3.7) and x = 10 give d = 3.7, cycles = 3 +
    // 1 = 4 and speed 10 / 4 = 2.5.
    cycles = (d - kSpotReach) / ServerSpeed() + static_cast<float>(extra);
    return SpeedFor(x, cycles);
}

float GT_speed_utils::calc_spottingspeed(TVector<float> p, float x, int extra)
{
    float cycles = 0.0f;
    return calc_spottingspeed(p, x, cycles, extra);
}

float GT_speed_utils::calc_goalie_spottingspeed(TVector<float> p, float x)
{
    const float d = p.dist(TVector<float>(x, 0.0f));
    // The 0.01 keeps t above zero, so SpeedFor never returns infinite_speed here even when the
    // goalie is already at the point.
    const float t =
        std::max((d - ClientParam::catcharea_compensation) / ServerSpeed(), 0.0f) + 0.01f;
    return SpeedFor(x, t);
}

// Finds by Newton's method, at most five steps, the root x of g, whose derivative is gp; it
// returns PitchInfo.diagonal when a step is not finite, the last step exceeds 0.05 or x falls to
// zero or below, and 100 when p is not ahead of the origin.
float GT_speed_utils::calc_peakpoint(TVector<float> p)
{
    const double px = p.x;
    const double py = p.y;
    if (px <= 0.0)
        return 100.0f;
    const double q = BallDecay();
    const bool no_decay = ThroughNoDecay(BallDecay());
    double x = px;
    double step = 0.0;
    for (int i = 0; i < 5; ++i) {
        const double d = std::sqrt((x - px) * (x - px) + py * py);
        double g = 0.0;
        double gp = 0.0;
        if (no_decay) {
            // g divided by 1 - q, in the limit of q = 1.
            g = x * (x - px) - d * (d - 1.0);
            gp = (2.0 * x - px) - (d > 0.0 ? (2.0 * d - 1.0) * (x - px) / d : 0.0);
        } else {
            const double e = std::pow(q, 1.0 - d);
            g = (1.0 - q) * x * (x - px) - (e - 1.0) * d;
            gp = (d > 0.0 ? (e * log_ball_decay - (e - 1.0) / d) * (x - px) : 0.0) +
                 (2.0 * x - px) * (1.0 - q);
        }
        step = g == 0.0 ? 0.0 : g / gp;
        if (!std::isfinite(step))
            return wm::PitchInfo.diagonal;
        x -= step;
        if (std::fabs(step) <= 0.05 || x <= 0.0)
            break;
    }
    if (std::fabs(step) > 0.05 || x <= 0.0)
        return wm::PitchInfo.diagonal;
    // The result is never before the far crossing of the 0.7 reach with the line: p = (5, 0.3)
    // gives 5 + sqrt(0.49 - 0.09) ≈ 5.63.
    const float edge =
        std::fabs(p.y) < kSpotReach ? p.x + std::sqrt(kSpotReach * kSpotReach - p.y * p.y) : p.x;
    return std::max(static_cast<float>(x), edge);
}

// The speed the ball needs to pass the player on its way to x, which is the larger of the spotting
// speeds at x and at the peak when the peak lies before x.
float GT_speed_utils::calc_goingthroughspeed(TVector<float> p, float x)
{
    const float pk = calc_peakpoint(p);
    if (pk < x)
        return std::max(calc_spottingspeed(p, x, 1), calc_spottingspeed(p, pk, 1));
    return calc_spottingspeed(p, x, 1);
}

float GT_speed_utils::calc_goalie_goingthroughspeed(TVector<float> p, float x)
{
    const float pk = calc_peakpoint(p);
    if (pk < x)
        return std::max(calc_goalie_spottingspeed(p, x), calc_goalie_spottingspeed(p, pk));
    return calc_goalie_spottingspeed(p, x);
}

// Turns the ray into the ball frame: (r cos a, r sin a) is pos with the ray along +x, and t is
// where the ray crosses line.
float GT_speed_utils::calc_goingthroughspeed(Ray& ray, const TVector<float>& pos, const Line& line)
{
    ray.Normalize();
    const float r = ray.DistanceFromOrigin(pos);
    const float a = ray.StrechAngle(pos);
    const Line carrier(ray);
    // Parallel lines have no crossing; the answer is then 0 or infinite_speed, by which of the two
    // lines lies farther from pos.
    if (line.SameSlope(carrier))
        return carrier.dist2(pos) > line.dist2(pos) ? 0.0f : ClientParam::infinite_speed;
    const float t = ray.intersection(line);
    // A crossing behind the ray's origin gives infinite_speed.
    if (t < 0.0f)
        return ClientParam::infinite_speed;
    return std::min(calc_goingthroughspeed(TVector<float>(r * Cos(a), r * Sin(a)), t),
                    ClientParam::infinite_speed);
}

// sol must hold three entries. Bit 1: the earliest meeting, where the near edge of the reach meets
// the ball, or (0, 0) when the ball already lies within the kick area. Bit 4: the late meeting,
// where the far edge catches up. Bit 2: a middle meeting. With closest, sol[0] receives the
// earliest found.
unsigned char GT_speed_utils::calc_interception_solution(const TVector<float>& p, float v,
                                                         TVector<float>* sol, bool closest)
{
    const float R = kick_area;
    const float S = std::max(max_speed, kThroughFloatEps);
    const float px = p.x;
    const float py = p.y;
    const float apy = std::fabs(py);

    // The half-chord of the reach after t cycles on the ball line.
    auto reach = [&](double t) { return static_cast<double>(R) + S * t; };
    auto chord = [&](double t) {
        const double r = reach(t);
        return std::sqrt(std::max(r * r - static_cast<double>(py) * py, 0.0));
    };

    // F holds when the player is ahead of the origin and the reach, growing by S each cycle,
    // touches the line before the ball passes px.
    bool F = false;
    if (px >= 0.0f) {
        const float t0 = (apy - R) / S;
        F = t0 < 0.0f || BallDistance(v, t0) < px;
    }
    // tmin is the time by which the reach extends 0.2 past the line; Newton steps below it are
    // clamped there or end the search.
    const double tmin = std::max(0.0, (static_cast<double>(apy) - R + 0.2) / S);
    double t = tmin + R;
    unsigned char bits = 0;

    if (std::sqrt(px * px + py * py) < R) {
        sol[0] = TVector<float>(0.0f, 0.0f);
        bits |= 1;
    } else if (F) {
        double f = 1.0;
        float bt = 0.0f;
        for (int i = 0; i < 5 && std::fabs(f) > 0.05; ++i) {
            bt = BallDistance(v, static_cast<float>(t));
            const double s = chord(t);
            f = px - s - bt;
            const double fp = -S * reach(t) / s - BallDistanceRate(v, static_cast<float>(t));
            t -= f / fp;
            if (t < tmin)
                t = tmin;
        }
        sol[0] = TVector<float>(bt, static_cast<float>(t));
        bits |= 1;
    }
    // With closest, an early meeting ends the search.
    if (closest && bits != 0)
        return bits;

    // The late meeting: the far edge of the reach catches up with the ball.
    t = std::max(t, 30.0);
    double f = 1.0;
    float bt = 0.0f;
    // Without an early meeting the late one is clamped at tmin rather than dropped, so it gets ten
    // steps.
    const int iterations = F ? 5 : 10;
    for (int i = 0; i < iterations && std::fabs(f) > 0.05; ++i) {
        bt = BallDistance(v, static_cast<float>(t));
        const double s = chord(t);
        f = px + s - bt;
        const double fp = S * reach(t) / s - BallDistanceRate(v, static_cast<float>(t));
        if (fp == 0.0 || !std::isfinite(fp))
            break;
        t -= f / fp;
        if (t < tmin) {
            if (F)
                break;
            t = tmin;
        }
    }
    // With F the late meeting is kept only when it converged.
    if (!F || std::fabs(f) < 0.05) {
        sol[2] = TVector<float>(bt, static_cast<float>(t));
        bits |= 4;
        if (!F) {
            const float pk = calc_peakpoint(p);
            // Without F the middle meeting is tried near the peak point, only if it lies before
            // 20, not behind px and before the late meeting; cycles n and n + 1 are tested for the
            // ball lying within k * S + R.
            if (pk < 20.0f && px <= pk && pk < sol[2].x) {
                const float tp = std::max(1.0f, (p.dist(TVector<float>(pk, 0.0f)) - R) / S);
                // n + 1 must stay an int.
                const int n = SafeToInt(tp, 1, 1, std::numeric_limits<int>::max() - 1);
                for (int k = n; k <= n + 1; ++k) {
                    const float bn = BallDistance(v, static_cast<float>(k));
                    if (p.dist(TVector<float>(bn, 0.0f)) <= static_cast<float>(k) * S + R) {
                        sol[1] = TVector<float>(bn, static_cast<float>(k));
                        bits |= 2;
                        break;
                    }
                }
            }
        } else {
            // The moment the ball leaves the reach, searched from tmin.
            t = tmin;
            f = 1.0;
            // With F the middle meeting is the moment the ball leaves the reach; its Newton step
            // takes the chord's growth as S, and it stops once f is 0.05 or less or t drops below
            // tmin.
            for (int i = 0; i < 5 && f > 0.05; ++i) {
                bt = BallDistance(v, static_cast<float>(t));
                f = px + chord(t) - bt;
                const double fp = S - BallDistanceRate(v, static_cast<float>(t));
                if (fp == 0.0 || !std::isfinite(fp))
                    break;
                t -= f / fp;
                if (t < tmin)
                    break;
            }
            sol[1] = TVector<float>(bt, static_cast<float>(t));
            bits |= 2;
        }
        // Without bit 1, sol[0] gets the middle meeting when one was found, else the late one.
        if (closest)
            sol[0] = (bits & 2) != 0 ? sol[1] : sol[2];
    }
    return bits;
}

// The earliest meeting as (ball distance, cycle).
TVector<float> GT_speed_utils::calc_closest_it_cycles(const TVector<float>& p, float v)
{
    TVector<float> sol[3];
    calc_interception_solution(p, v, sol, true);
    return sol[0];
}

// Index of the earliest meeting flagged in bits, or 0 when none is.
int GT_speed_utils::get_closest_it_index(unsigned char bits)
{
    if ((bits & 1) != 0)
        return 0;
    if ((bits & 2) != 0)
        return 1;
    if ((bits & 4) != 0)
        return 2;
    return 0;
}
