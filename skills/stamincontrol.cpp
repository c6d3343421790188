/*
 * Limits the speed of a positioning run by factors read from the world model at call time.
 * stmreduce maps my stamina, and attreduce maps the target's distance from the ball, to 0..1
 * through piecewise-linear tables. reducespeed combines them by action type, role, defendness or
 * attackness, offside state and whether play is on.
 */
#include "skills/stamincontrol.h"

#include <cmath>

#include "worldmodel/worldmodel.h"

namespace {

struct Knot {
    float x;
    float y;
};

// Piecewise linear through the knots, constant outside them.
template <int N>
float Piecewise(const Knot (&k)[N], float x)
{
    // The negated test also sends NaN to the first y.
    if (!(x > k[0].x))
        return k[0].y;
    for (int i = 1; i < N; ++i)
        if (x <= k[i].x)
            return k[i - 1].y + (k[i].y - k[i - 1].y) * (x - k[i - 1].x) / (k[i].x - k[i - 1].x);
    return k[N - 1].y;
}

constexpr int kStaminaPlayOn = 1;

}  // namespace

float Stamincontrol::stmreduce(float stamina)
{
    static constexpr Knot knots[] = {
        {1500, 0}, {2000, 0.2f}, {2500, 0.65f}, {3000, 0.9f}, {3500, 1.0f}};
    return Piecewise(knots, stamina);
}

float Stamincontrol::attreduce(float distance, bool offensive)
{
    static constexpr Knot defensive[] = {{15, 1.0f},  {20, 1.0f},  {25, 0.95f},
                                         {30, 0.85f}, {35, 0.75f}, {40, 0.6f}};
    static constexpr Knot attacking[] = {{15, 1.0f}, {20, 0.95f}, {25, 0.85f},
                                         {30, 0.7f}, {35, 0.5f},  {40, 0.35f}};
    return offensive ? Piecewise(attacking, distance) : Piecewise(defensive, distance);
}

float Stamincontrol::reducespeed(TVector<float> target, float speed, ActionType type,
                                 int kind) const
{
    const MySelf& me = wm::Self;
    const float S = stmreduce(me.stamina);
    const float d = target.dist(wm::ball.pos);
    const bool play_on = wm::situation.GameState == kStaminaPlayOn;
    switch (type) {
    case AT_POSITION_DEFENSE:
        if (kind == 1)
            return 0.3f * speed * S;
        if (!play_on)
            return 0.8f * S;
        if (me.IsMidFielder())
            return speed * me.defendness() * std::sqrt(attreduce(d, false) * S);
        if (me.IsForward()) {
            if (wm::FieldInfo.IsOffside())
                return 1.0f;
            if (wm::FieldInfo.Maybeoffside())
                return 0.8f;
            return speed * Max(me.defendness(), 0.4f) * S;
        }
        return speed;
    case AT_POSITION_OFFSIDE:
        return speed;
    case AT_POSITION_OFFENSE:
        // One chain of factors.
        if (!play_on && kind != 2)
            speed *= 0.6f * S;
        speed *= 0.2f + 0.8f * me.attackness();
        if (me.IsBack())
            speed *= S;
        if (me.IsMidFielder())
            speed *= Max(S, attreduce(d, true));
        if (me.IsForward() && speed > 0.4f && target.x < me.pos.x - 3.0f)
            speed = 0.4f;
        return speed;
    default:
        return speed;
    }
}
