/*
 * Measures the room around a point from the visible opponents and compares field points with a
 * centre. FieldRelativity stores the centre's offensive and defensive sensitivities and, from six
 * probes 10 away, the largest gain and drop that the relative values are scaled by. BHCharacter's
 * two weighted rings are cleared and refilled by every Cal_ call, around me or around any point,
 * through one shared loop. Only the returned total survives a later call for another point.
 */
#include "decision/bh_character.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "worldmodel/worldmodel.h"

namespace {

// The cubic through four nodes (xs distinct), in Lagrange form.
float Lagrange4(const float (&xs)[4], const float (&ys)[4], float x)
{
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // Each term is ys[i] times the basis that is 1 at xs[i] and 0 at the other three nodes.
        float term = ys[i];
        for (int j = 0; j < 4; ++j) {
            if (j != i)
                term *= (x - xs[j]) / (xs[i] - xs[j]);
        }
        sum += term;
    }
    return sum;
}

// The arc width an opponent at distance d covers, in both rings.
float RingAngleRange(float d)
{
    // Linear between the ends: 150 within 1, 90 beyond 5, 120 at 3.
    if (d > 5.0f)
        return 90.0f;
    if (d < 1.0f)
        return 150.0f;
    return 150.0f - 15.0f * (d - 1.0f);
}

TVector<float> TenAway(const TVector<float>& centre, float a)
{
    return centre + Polar2Vector(10.0f, a);
}

// One ring rebuilt from every visible opponent in order of distance to me;
// at(opp, d, a) gives his distance and direction from the point.
template <class Ring, class Weight, class Place>
float BuildRing(Ring& ring, Weight weight, Place at)
{
    ring.Reset();
    // Every opponent is inserted, even at weight 0; only weights above 0.01 are logged.
    for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i) {
        const Player& opp = wm::FieldInfo.TheirPlayer_Close2Me(i);
        float d = 0.0f;
        float a = 0.0f;
        at(opp, d, a);
        const float w = weight(d, a);
        ring.Insert(a, Ring::GetAngleRange(d), w);
        if (w > 0.01f)
            Log::rec.LogAction(24, "%d A%.0f, D%.1f, %.2f", opp.id, a, d, w);
    }
    return ring.GetTotalWeight();
}

void AroundPoint(const TVector<float>& p, const Player& opp, float& d, float& a)
{
    const TVector<float> v = opp.pos - p;
    d = v.mod();
    a = v.Angle();
}

void AroundMe(const Player& opp, float& d, float& a)
{
    // Around me, the opponent's stored distance and global angle are used rather than recomputed
    // from positions.
    d = opp.distance;
    a = opp.global_angle;
}

}  // namespace

// ---- FieldRelativity ---------------------------------------------------------

void FieldRelativity::SetCenter(const TVector<float>& centre, float offensive, float defensive)
{
    center = centre;
    center_offensive = offensive;
    center_defensive = defensive;
    Cal_Grad();
}

void FieldRelativity::Cal_Grad()
{
    // Both maxima start at 0.001 so the scaling never divides by zero. When no probe beats the
    // centre they stay there, and small differences become very large relative values.
    max_offensive_gain = 0.001f;
    max_defensive_drop = 0.001f;
    const float goal = wm::ball.TheirGoalAngle();
    // The probes lie 10 away at goal direction -90 to +60 in steps of 30.
    for (int k = -3; k <= 2; ++k) {
        const TVector<float> q = TenAway(center, goal + 30.0f * k);
        max_offensive_gain = std::max(max_offensive_gain,
                                      wm::FieldInfo.GetOffensiveSensitivity(q) - center_offensive);
        max_defensive_drop = std::max(max_defensive_drop,
                                      center_defensive - wm::FieldInfo.GetDefensiveSensitivity(q));
    }
}

float FieldRelativity::Relative_Offensive_Sensitivity(float s) const
{
    // Centre 0.4, largest gain 0.2: s 0.6 gives 1.0 and s 0.3 gives 0.25; nothing clamps the
    // result to 0..1.
    return (s - center_offensive) * 0.5f / max_offensive_gain + 0.5f;
}

float FieldRelativity::Relative_Defensive_Sensitivity(float s) const
{
    // Lower defensive sensitivity rates higher: the centre minus s, scaled by the largest drop.
    return (center_defensive - s) * 0.5f / max_defensive_drop + 0.5f;
}

float FieldRelativity::Get_Relative_Offensive_Sensitivity(const TVector<float>& p) const
{
    return Relative_Offensive_Sensitivity(wm::FieldInfo.GetOffensiveSensitivity(p));
}

float FieldRelativity::Get_Relative_Offensive_Sensitivity(float a) const
{
    return Get_Relative_Offensive_Sensitivity(TenAway(center, a));
}

float FieldRelativity::Get_Relative_Defensive_Sensitivity(const TVector<float>& p) const
{
    return Relative_Defensive_Sensitivity(wm::FieldInfo.GetDefensiveSensitivity(p));
}

float FieldRelativity::Get_Relative_Defensive_Sensitivity(float a) const
{
    return Get_Relative_Defensive_Sensitivity(TenAway(center, a));
}

// ---- the rings ---------------------------------------------------------------

float Offense_obstruct::Getgenscale(float x)
{
    static constexpr float ts[4] = {0.0f, 0.17f, 0.5f, 1.0f};
    static constexpr float gs[4] = {0.5f, 0.4f, 0.15f, 0.05f};
    // t is 0 at direction 0 and 1 at the opposite direction, whatever the sign.
    const float t = std::fabs(NormalizeAngle(x, -180.0f)) / 180.0f;
    return Lagrange4(ts, gs, t);
}

float Offense_obstruct::Getscale(float start, float end) const
{
    // The sector is scaled by the curve at its mid direction less half the goal angle, times its
    // share of the circle: a 90 wide sector takes a quarter.
    const float mid = (start + end) / 2.0f;
    const float r = wm::ball.TheirGoalAngle() / 2.0f;
    return Getgenscale(mid - r) * (end - start) / 360.0f;
}

float Offense_obstruct::Getweight(float d, float a)
{
    static constexpr float us[4] = {0.0f, 0.2f, 0.8f, 1.0f};
    static constexpr float ps[4] = {0.0f, 0.1f, 0.9f, 1.0f};
    // The reach shrinks from 15 at direction 0 to 5 at 180. The cubic's nodes are symmetric about
    // (0.5, 0.5), so an opponent halfway to the reach weighs 0.55.
    const float reach = 5.0f + 10.0f * Cos(std::fabs(NormalizeAngle(a, -180.0f)) / 2.0f);
    if (d > reach)
        return 0.0f;
    return 0.1f + 0.9f * (1.0f - Lagrange4(us, ps, d / reach));
}

float Offense_obstruct::GetAngleRange(float d)
{
    return RingAngleRange(d);
}

float Openextend::Getscale(float start, float end) const
{
    return (end - start) / 360.0f;
}

float Openextend::Getweight(float d)
{
    // Distance 3 weighs 0.8 and distance 9 weighs 0.3.
    if (d > 6.0f)
        return std::max(0.0f, 0.5f - (d - 6.0f) * 0.2f / 3.0f);
    return std::min(1.0f, 0.5f + (6.0f - d) * 0.1f);
}

float Openextend::GetAngleRange(float d)
{
    return RingAngleRange(d);
}

// ---- BHCharacter -------------------------------------------------------------

float BHCharacter::Cal_DefD_Around(const TVector<float>& p)
{
    // Offense_obstruct::Getweight is passed as a plain function of distance and direction; the
    // openness lambdas drop the direction.
    return BuildRing(obstruct, &Offense_obstruct::Getweight,
                     [&p](const Player& o, float& d, float& a) { AroundPoint(p, o, d, a); });
}

float BHCharacter::Cal_DefD_Aroundme()
{
    return BuildRing(obstruct, &Offense_obstruct::Getweight, AroundMe);
}

float BHCharacter::Cal_OpenD_Around(const TVector<float>& p)
{
    return BuildRing(
        openness, [](float d, float) { return Openextend::Getweight(d); },
        [&p](const Player& o, float& d, float& a) { AroundPoint(p, o, d, a); });
}

float BHCharacter::Cal_OpenD_Aroundme()
{
    return BuildRing(
        openness, [](float d, float) { return Openextend::Getweight(d); }, AroundMe);
}
