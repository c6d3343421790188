/*
 * Answers whether, when and with which first command one player reaches a moving ball. Near balls
 * are handled by stepping the server's dash, speed limit and decay cycle by cycle. Far balls use
 * the closed-form race of GT_speed_utils in a frame where the ball runs along +x.
 * getcloseballinterceptioninfo tries a forward dash of up to 5 cycles, then a backward one of up
 * to 3, then a turn followed by dashes. The shared min_dist carries the closest pass from each
 * OneCycleIntercept call to its caller, so every later call overwrites it. opponents_far enables
 * extra refinements, and crossing_cycles receives the late-crossing codes.
 */
#include "skills/intercept_util.h"

#include <algorithm>
#include <cmath>

#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/safeint.h"
#include "foundation/smp_func.h"
#include "simserver/serverparam.h"

namespace {

using V = TVector<float>;

// Floor for the divisors speed_max and the dash effect, so that a zero setting cannot divide by
// zero.
constexpr float kInterceptFloatEps = 0.001f;

// The crossing of the two rays' lines (the origin when they are parallel),
// and whether it lies ahead of both.
bool Crossing(const Ray& a, const Ray& b, V& p)
{
    // Cleared before the call because callers measure distances to p even when the result is
    // false, as OnlyDashIntercept does before it tests ahead.
    p = V(0.0f, 0.0f);
    return a.intersection(b, p);
}

}  // namespace

float Intercept_util::MaxPower()
{
    return static_cast<float>(ServerParam::instance().maxp);
}

float Intercept_util::DashEffect() const
{
    return std::max(max_dash_effect, kInterceptFloatEps);
}

V Intercept_util::BallAfter(const V& bp, const V& bv, int r)
{
    const float q = BallDecay();
    // k is the sum of q^j for j below r. For example, q = 0.94 and r = 2 give (1 - 0.8836) / 0.06
    // = 1.94 = 1 + 0.94.
    const float k =
        q == 1.0f ? static_cast<float>(r) : (1.0f - Exp(q, static_cast<float>(r))) / (1.0f - q);
    return bp + bv * k;
}

void Intercept_util::InfCycleProcess(float& cycles)
{
    if (std::fabs(cycles) > IT_never || cycles < 0.0f)
        cycles = IT_never;
}

void Intercept_util::simulate_one_dash_step(V& pp, V& bp, V& pv, V& bv, float dir,
                                            float power) const
{
    // The steps run in the order acceleration, speed clamp, move, decay, so a dash of power 100
    // with dash_rate 0.01 adds 1.0 before the clamp to speed_max applies.
    pv += V(power * Cos(dir), power * Sin(dir)) * dash_rate;
    if (pv.mod2() > speed_max * speed_max) {
        pv.Normalize();
        pv *= speed_max;
    }
    pp += pv;
    bp += bv;
    pv *= vel_decay;
    bv *= BallDecay();
}

bool Intercept_util::OneCycleIntercept(V pp, V bp, V pv, V bv, float dir, float& power, bool check)
{
    const float maxpower = MaxPower();
    const float D = ClientParam::desired_kickarea;
    const float effect = max_dash_effect;
    // The sentinel 2 * maxpower survives only when no branch chose a power, and it is tested below
    // to report failure.
    power = 2.0f * maxpower;
    // rel is the ball's next position relative to the player's drifted position, in a frame whose
    // x axis is the dash line, so a dash can shift the player only along x, by at most effect.
    const V rel = ((bp + bv) - (pp + pv)).Rotate(-dir);
    const float R = check ? reliable_area : kickable_area;
    const float ax = std::fabs(rel.x);
    const float ay = std::fabs(rel.y);
    // A lateral gap beyond the reach cannot be closed by dashing along x, and neither can a total
    // gap beyond reach plus effect.
    if (ay > R || rel.mod2() > (R + effect) * (R + effect))
        return false;
    // A dash rate of 0 moves nobody: no power can be found then.
    const bool can_dash = dash_rate > 0.0f;

    // The dash can put the player level with the ball, so the closest pass is ay.
    if (ax < effect) {
        min_dist = ay;
        if (check)
            return true;
        if (!can_dash)
            return false;
        // When the lateral gap alone is at least D, the player dashes right up level with the
        // ball: ax = 0.3 with dash_rate 0.006 gives power 50.
        if (ay >= D) {
            power = ax / dash_rate;
        } else {
            // The two points on the dash line at distance D from the ball are ax ± h, limited to
            // what one dash can reach.
            const float h = std::sqrt(D * D - ay * ay);
            float x1 = ax - h;
            pose_limitation(x1, -effect, effect);
            const float x2 = std::min(ax + h, effect);
            const float d1 = std::sqrt(ay * ay + (x1 - ax) * (x1 - ax));
            const float d2 = std::sqrt(ay * ay + (x2 - ax) * (x2 - ax));
            float chosen = x1;
            // When a candidate comes within collision_radius of the ball, the farther candidate is
            // taken, since d2 < d1 picks x1.
            if (d1 < collision_radius || d2 < collision_radius) {
                chosen = d2 < d1 ? x1 : x2;
            } else {
                // Nearer to the ball one cycle later; the displacements run
                // toward the ball's side of the dash line.
                const V later = rel + bv.Rotate(-dir);
                const float side = rel.x < 0.0f ? -1.0f : 1.0f;
                const float e1 = later.dist(V(side * x1, 0.0f));
                const float e2 = later.dist(V(side * x2, 0.0f));
                chosen = e2 < e1 ? x2 : x1;
            }
            power = chosen / dash_rate;
        }
    } else {
        // Beyond one dash's reach, the best dash stops effect short, leaving the distance d.
        const float d = std::sqrt(ay * ay + (ax - effect) * (ax - effect));
        min_dist = d;
        if (d < R) {
            if (check)
                return true;
            if (!can_dash)
                return false;
            // Power that stops at distance D from the ball, no lower than -maxpower; d < D implies
            // ay < D, so the root is real.
            if (d >= D)
                power = maxpower;
            else
                power = std::max((ax - std::sqrt(D * D - ay * ay)) / dash_rate, -maxpower);
        }
        if (check)
            Log::rec.LogAction(14, "maxdasheffect %.2f min_dist %.2f", effect, d);
    }
    if (power == 2.0f * maxpower)
        return false;
    // The magnitudes were worked out on |rel.x|, so a ball behind the player along dir turns the
    // dash backward.
    if (rel.x < 0.0f)
        power = -power;
    return true;
}

float Intercept_util::TwoCycleAvoidEnemy_Adjust(V pp, V bp, V pv, V bv, float dir) const
{
    // Acts only when the drifted positions are within collision_radius of each other.
    V d = (bp + bv) - (pp + pv);
    if (d.mod2() >= collision_radius * collision_radius || dash_rate <= 0.0f)
        return 0.0f;
    d = d.Rotate(-dir);
    const float D = ClientParam::desired_kickarea;
    // The excess along x, spread over 1 + vel_decay because a dash's velocity moves the player
    // this cycle and, decayed, the next. For a D of 0.5 and d = (0.3, 0.3), the root is 0.4,
    // giving (0.3 - 0.4) / (1.4 * dash_rate), which is a backing off.
    const float adjust =
        (d.x - std::sqrt(std::max(D * D - d.y * d.y, 0.0f))) / ((vel_decay + 1.0f) * dash_rate);
    Log::rec.LogAction(14, " two cycle adjust %.2f pow %.2f", d.x, adjust);
    return adjust;
}

int Intercept_util::Close_to_ball_line_intercept(V pp, V bp, V pv, V bv, float dir, float dist,
                                                 float balldist, float& power, int maxcycles,
                                                 bool check)
{
    (void)balldist;
    const float maxpower = MaxPower();
    float first_power = 0.0f;
    float found_power = 0.0f;
    // The state after the first cycle, for the collision correction.
    V p1 = pp, b1 = bp, v1 = pv, w1 = bv;
    int i = 1;
    bool met = false;
    for (; i <= maxcycles; ++i) {
        // Only the first cycle may compute a power; later meetings are feasibility checks, and the
        // command remains the first cycle's run toward the line.
        if (OneCycleIntercept(pp, bp, pv, bv, dir, found_power, check || i != 1)) {
            met = true;
            break;
        }
        // Power that brings the speed up to the distance still to run, capped at maxpower. For
        // example, dist 0.5, speed 0.2 and dash_rate 0.006 give 50.
        const float step = dash_rate > 0.0f ? (dist - pv.mod()) / dash_rate : maxpower;
        const float p = std::min(maxpower, step);
        const V before = pp;
        simulate_one_dash_step(pp, bp, pv, bv, dir, p);
        dist -= pp.dist(before);
        if (i == 1) {
            first_power = p;
            p1 = pp;
            b1 = bp;
            v1 = pv;
            w1 = bv;
        }
    }
    if (!met)
        return -1;
    // A meeting in the first cycle uses the power OneCycleIntercept found for it.
    if (i == 1) {
        if (!check)
            power = found_power;
        return i;
    }
    if (!check) {
        if (found_power != first_power)
            Log::rec.LogAction(14, "fix dash (o)%.0f (f)%.0f", found_power, first_power);
        power = first_power;
        if (i == 2)
            power += TwoCycleAvoidEnemy_Adjust(p1, b1, v1, w1, dir);
        Log::rec.LogAction(14, "Close to ball line dash pow %.2f %d %.2f", power, i, dist);
    }
    return i;
}

int Intercept_util::OnlyDashIntercept(int n, V pp, V bp, V pv, V bv, float dir, float& power,
                                      bool check)
{
    if (n <= 0)
        return -1;
    const float maxpower = MaxPower();
    if (OneCycleIntercept(pp, bp, pv, bv, dir, power, check)) {
        // With opponents far, a pass wider than 0.9, dir within 30 degrees of 0 and power below
        // the maximum, the code tries a full dash now and keeps it (2 cycles) only if the next
        // cycle passes nearer.
        if (!check && opponents_far && min_dist > 0.9f &&
            std::fabs(NormalizeAngle(dir, -180.0f)) < 30.0f && power < maxpower) {
            const float first_power = power;
            const float first_dist = min_dist;
            V p = pp, b = bp, v = pv, w = bv;
            simulate_one_dash_step(p, b, v, w, dir, maxpower);
            float again = 0.0f;
            if (OneCycleIntercept(p, b, v, w, dir, again, check) && min_dist < first_dist) {
                power = maxpower;
                Log::rec.LogAction("safe dash it");
                return 2;
            }
            // The trial call overwrote both power and min_dist.
            power = first_power;
            min_dist = first_dist;
        }
        return 1;
    }

    const Ray ball_ray(bp, bv);
    const Ray player_ray(pp, dir);
    const float speed = bv.mod();
    const float ball_angle = bv.Angle();
    // The dash line counts as the ball's line when the ball runs along it either way, or when the
    // ball is nearly still (speed below 0.5) and ahead on the dash ray.
    const bool on_line = player_ray.InRightDir(ball_angle) ||
                         player_ray.InOppositeDir(ball_angle) ||
                         (bv.mod2() < 0.25f && player_ray.InRightDir(bp));
    if (!on_line) {
        V P;
        const bool ahead = Crossing(ball_ray, player_ray, P);
        float db = bp.dist(P);
        float dp = pp.dist(P);
        if (dp > static_cast<float>(n) * speed_max + kickable_area)
            return -1;
        // The ball is late at the crossing. With opponents far, a crossing beyond 1.5 and ahead
        // within 90 degrees, arrival within n + 1 or n + 2 cycles returns -2 or -3, which the
        // caller turns into crossing_cycles 6 or 7.
        if (db > BallDistance(speed, static_cast<float>(n)) + kickable_area) {
            if (check || !opponents_far)
                return -1;
            if (dp <= 1.5f)
                return -1;
            if (player_ray.StrechAngle(P) > 90.0f)
                return -1;
            if (db < BallDistance(speed, static_cast<float>(n + 1)) + kickable_area)
                return -2;
            if (db < BallDistance(speed, static_cast<float>(n + 2)) + kickable_area)
                return -3;
        }
        if (!ahead)
            return -1;
        // Whole cycles at top speed before the player is within reach of the crossing: dp 3.2,
        // kickable_area 1.085 and speed_max 1 give floor(2.115) = 2.
        const int m = SafeToInt(
            std::floor((dp - kickable_area) / std::max(speed_max, kInterceptFloatEps)), 0, 0);
        for (int k = 0; k < m; ++k) {
            const V pb = pp;
            const float ball_step = bv.mod();
            simulate_one_dash_step(pp, bp, pv, bv, dir, 100.0f);
            db -= ball_step;
            dp -= pp.dist(pb);
            // The ball has gone past the crossing by more than the reach.
            if (db < -kickable_area)
                return -1;
        }
        const int r =
            Close_to_ball_line_intercept(pp, bp, pv, bv, dir, dp, db, power, 3, check || m != 0);
        if (r == -1)
            return -1;
        if (m >= 1)
            power = max_dash_power;
        return r + m;
    }

    // The ball runs along the dash line.
    if (bv.mod2() > 0.3f) {
        const bool along = player_ray.InRightDir(ball_angle);
        const bool against = player_ray.InOppositeDir(ball_angle);
        if ((along && ball_ray.InRightDir(pp)) || (against && ball_ray.InOppositeDir(pp)))
            return -1;
    }
    V p1 = pp, b1 = bp, v1 = pv, w1 = bv;
    // Starts at 2 because the first cycle was already tested above; each pass simulates a full
    // dash, then tests that cycle.
    int i = 2;
    bool met = false;
    for (; i <= n; ++i) {
        simulate_one_dash_step(pp, bp, pv, bv, dir, 100.0f);
        if (i == 2) {
            p1 = pp;
            b1 = bp;
            v1 = pv;
            w1 = bv;
        }
        float test = 0.0f;
        if (OneCycleIntercept(pp, bp, pv, bv, dir, test, true)) {
            met = true;
            break;
        }
    }
    if (!met)
        return -1;
    if (!check) {
        power = maxpower;
        if (i == 2)
            power += TwoCycleAvoidEnemy_Adjust(p1, b1, v1, w1, dir);
    }
    return i;
}

int Intercept_util::TurnDashIntercept(int n, V pp, V bp, V pv, V bv, float facing,
                                      InterceptionInfo& info, bool check)
{
    (void)facing;
    (void)check;
    // The first cycle is spent turning, so there is only drift and decay. cp and its companions
    // advance one idle cycle per loop to aim at where the ball will be.
    simulate_one_dash_step(pp, bp, pv, bv, 0.0f, 0.0f);
    V cp = pp, cb = bp, cv = pv, cw = bv;
    bool has_fallback = false;
    InterceptionInfo fallback;
    float fallback_dist = 0.0f;
    const float ball_dir = bv.Angle();
    for (int i = 1; i <= n - 1; ++i) {
        const float a = ((cb + cw) - (cp + cv)).Angle();
        float power = 0.0f;
        const int r = OnlyDashIntercept(n, pp, bp, pv, bv, a, power, true);
        // Rejected when there is no meeting or when it needs more dash cycles than the look-ahead
        // i; a stored fallback is returned instead.
        if (r < 0 || r > i) {
            if (has_fallback) {
                info = fallback;
                min_dist = fallback_dist;
                return static_cast<int>(info.cycles) - 1;
            }
        } else {
            info.close_ball = true;
            info.turn_first = true;
            info.angle = a;
            info.cycles = static_cast<float>(r + 1);
            info.point = BallAfter(bp, bv, r);
            // Accepted at once when opponents are near or the pass is within 0.8.
            if (!opponents_far || min_dist <= 0.8f) {
                if (has_fallback)
                    Log::rec.LogAction("safe close it %.2f-%.2f", min_dist, fallback_dist);
                return r;
            }
            // With a fallback present, the plan with the nearer pass wins; the return value
            // excludes the turn cycle.
            if (has_fallback) {
                if (fallback_dist <= min_dist) {
                    info = fallback;
                    min_dist = fallback_dist;
                } else {
                    Log::rec.LogAction("safe close it %.2f-%.2f", min_dist, fallback_dist);
                }
                return static_cast<int>(info.cycles) - 1;
            }
            // Aims within 40 degrees of the ball's direction are accepted; otherwise the plan is
            // stored and one cycle further is tried.
            if (AngleDifference(a, ball_dir) < 40.0f)
                return r;
            has_fallback = true;
            fallback = info;
            fallback_dist = min_dist;
        }
        simulate_one_dash_step(cp, cb, cv, cw, 0.0f, 0.0f);
    }
    if (has_fallback) {
        info = fallback;
        min_dist = fallback_dist;
        return static_cast<int>(info.cycles) - 1;
    }
    return -1;
}

bool Intercept_util::getcloseballinterceptioninfo(V pp, V bp, V pv, V bv, float facing,
                                                  InterceptionInfo& info, bool check)
{
    // Check runs skip the far-opponent refinements, and real runs clear the late-crossing code.
    if (check)
        opponents_far = false;
    else
        crossing_cycles = -1;

    // A plan of two dashes that leaves the ball far may do better by turning
    // first; forward needs a clear gain, backward any.
    auto turn_first_trial = [&](float gain) {
        // The dash plan's pass is saved because TurnDashIntercept overwrites min_dist. The turn
        // plan must finish within 3 cycles, be within 2 or ahead of opp_cycles, and pass nearer by
        // more than gain.
        const float dist = min_dist;
        InterceptionInfo alt;
        const int t = TurnDashIntercept(3, pp, bp, pv, bv, facing, alt, false);
        if (t > 0 && alt.cycles <= 3.0f &&
            (alt.cycles <= 2.0f || alt.cycles < static_cast<float>(opp_cycles)) &&
            dist - min_dist > gain) {
            info = alt;
            return dist;
        }
        return -1.0f;
    };
    auto fill_dash = [&](float power, int r) {
        info.close_ball = true;
        info.power = power;
        info.angle = IT_dash_angle;
        info.turn_first = true;
        info.cycles = static_cast<float>(r);
        info.point = BallAfter(bp, bv, r);
    };

    float power = 0.0f;
    const int r = OnlyDashIntercept(5, pp, bp, pv, bv, facing, power, check);
    if (r >= 0) {
        if (r == 2 && min_dist > 0.85f && !check) {
            const float before = turn_first_trial(0.15f);
            if (before >= 0.0f) {
                Log::rec.LogAction("patches applyed---turn dash %.2f, %.2f", before, min_dist);
                return true;
            }
        }
        Log::rec.LogAction(14, "(close_ball) Only dash %.2f", static_cast<float>(r));
        fill_dash(power, r);
        return true;
    }
    if (r <= -2 && !check && opponents_far)
        crossing_cycles = 4 - r;
    // The power is along facing + 180, so it is negated when filled in relative to the body.
    const int r2 = OnlyDashIntercept(3, pp, bp, pv, bv, facing + 180.0f, power, check);
    if (r2 < 0)
        return TurnDashIntercept(5, pp, bp, pv, bv, facing, info, false) != -1;
    if (r2 == 2 && min_dist > 0.85f && !check) {
        if (turn_first_trial(0.0f) >= 0.0f) {
            Log::rec.LogAction("patches applyed---turn dash");
            return true;
        }
    }
    Log::rec.LogAction(14, "(close_ball) backward Only dash %.2f", static_cast<float>(r2));
    fill_dash(-power, r2);
    return true;
}

void Intercept_util::getinterceptioninfo(const V& bp, const V& bv, const V& pp, const V& pv,
                                         InterceptionInfo& info)
{
    // The ball is advanced one cycle and the player by drift, hence cycles + 1 below.
    const V bn = bp + bv;
    const V vn = bv * BallDecay();
    const float a = vn.Angle();
    const V pn = pp + pv;
    const V rel = (pn - bn).Rotate(-a);
    // For a player not already close, the reach shrinks by (1 - effect) / effect: effect 0.6 gives
    // 0.667, leaving 0.418 of 1.085.
    const float m = rel.mod2() < kickable_area ? 0.0f : (1.0f - DashEffect()) / DashEffect();
    set_intercept_param(kickable_area - m, speed_max);
    const V sol = calc_closest_it_cycles(rel, vn.mod());
    info.turn_first = true;
    info.close_ball = false;
    info.power = speed_max;
    // Rounds up unless the fraction is under 0.01: 2.005 gives 2 and 2.02 gives 3.
    float c = std::floor(sol.y + 0.99f);
    InfCycleProcess(c);
    info.point = bn + V(BallDistance(vn.mod(), c), 0.0f).Rotate(a);
    info.cycles = c + 1.0f;
    info.angle = (info.point - pp).Angle();
}

void Intercept_util::getinterceptioninfo(const V& bp, const V& bv, const V& pp, const V& pv,
                                         float facing, InterceptionInfo& info)
{
    if (pv.mod2() >= 0.01f && AngleDifference(pv.Angle(), facing) <= 15.0f) {
        const float a = bv.Angle();
        const V rel = (pp - bp).Rotate(-a);
        // The part of top speed not yet reached, over the dash effect, clamped to [0, 0.7]:
        // speed_max 1, speed 0.8 and effect 0.6 give a negative value, so 0.
        float e = (speed_max - pv.mod() - DashEffect()) / DashEffect();
        pose_limitation(e, 0.0f, 0.7f);
        set_intercept_param(kickable_area - e, speed_max);
        const V sol = calc_closest_it_cycles(rel, bv.mod());
        const float c = std::floor(sol.y + 0.99f);
        const V point = bp + V(BallDistance(bv.mod(), c), 0.0f).Rotate(a);
        const float angle = (point - pp).Angle();
        // The running line must aim within asin(reach / cycles) of the point: 3 cycles with reach
        // 0.9 allow 17.5 degrees.
        const float half = ASin(std::min(kickable_area, 0.9f) /
                                std::max(c, std::max(kickable_area, kInterceptFloatEps)));
        if (AngleDifference(angle, facing) <= half) {
            info.turn_first = true;
            info.close_ball = false;
            info.power = speed_max;
            info.cycles = c;
            info.point = point;
            info.angle = angle;
            return;
        }
    }
    getinterceptioninfo(bp, bv, pp, pv, info);
}

int Intercept_util::interception_test(Ray& ballray, Ray& playerray, float ballspeed, float angle,
                                      float& balldist, InterceptionInfo& info)
{
    V P;
    if (!Crossing(ballray, playerray, P))
        return 0;
    balldist = ballray.origin.dist(P);
    float dp = playerray.origin.dist(P);
    const float phi = std::fabs(NormalizeAngle(ballray.Dir() - playerray.Dir(), -180.0f));
    const float S = std::max(speed_max, kInterceptFloatEps);
    // The player's whole cycles at top speed to the crossing, with the ball advanced by as many
    // cycles.
    float n = std::max(std::floor(dp / S), 0.0f);
    balldist -= BallDistance(ballspeed, n);
    dp -= speed_max * n;
    const float c = Cos(phi);
    const float bd = std::fabs(balldist);
    if (balldist < 0.0f) {
        // Law-of-cosines distance between ball and player after those cycles, with phi the angle
        // between the rays; the sign of the cosine term depends on whether the ball is already
        // past.
        const float gap = std::sqrt(std::max(dp * dp + bd * bd + 2.0f * bd * dp * c, 0.0f));
        if (gap > reliable_area)
            return 0;
    } else {
        const float q = BallDecay();
        const float u = ballspeed * Exp(q, n);
        // Even three more ball cycles plus the reach and one player step fall short of the
        // crossing.
        if ((q * q + q + 1.0f) * u + kickable_area + speed_max < balldist)
            return 2;
        const float gap = std::sqrt(std::max(dp * dp + bd * bd - 2.0f * bd * dp * c, 0.0f));
        // Out of reliable reach, and the ball's next step overshoots the crossing by more than
        // that reach.
        if (gap > reliable_area && balldist - u < -reliable_area)
            return 0;
        // Out of kick reach, so one more cycle is counted.
        if (gap > kickable_area)
            n += 1.0f;
    }
    info.power = speed_max;
    info.point = P;
    info.cycles = n;
    info.angle = angle;
    info.close_ball = false;
    info.turn_first = true;
    return 1;
}
