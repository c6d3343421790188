// Danger and openness around a point: how much the visible opponents
// obstruct the play around it, how open it is, and how a point or a
// direction compares in offensive and defensive value with a centre (the
// ball holder's place).
#pragma once

#include "foundation/geometry.h"
#include "foundation/weightedring.h"

// Offensive and defensive value relative to a centre, scaled so that the
// centre rates 0.5 and the best point 10 away among six directions toward
// the opponents' goal rates 1.0.
class FieldRelativity {
public:
    // Stores the centre and its sensitivities, then finds the largest gain
    // and drop around it.
    void SetCenter(const TVector<float>& centre, float offensive, float defensive);

    float Relative_Offensive_Sensitivity(float s) const;
    float Relative_Defensive_Sensitivity(float s) const;
    // The relative values of a field point, and of the point 10 from the
    // centre in direction a.
    float Get_Relative_Offensive_Sensitivity(const TVector<float>& p) const;
    float Get_Relative_Offensive_Sensitivity(float a) const;
    float Get_Relative_Defensive_Sensitivity(const TVector<float>& p) const;
    float Get_Relative_Defensive_Sensitivity(float a) const;

    const TVector<float>& Center() const { return center; }
    float MaxOffensiveGain() const { return max_offensive_gain; }
    float MaxDefensiveDrop() const { return max_defensive_drop; }

protected:
    void Cal_Grad();

    TVector<float> center;
    float center_offensive = 0.0f;
    float center_defensive = 0.0f;
    float max_offensive_gain = 0.001f;
    float max_defensive_drop = 0.001f;
};

// The obstruction ring: sectors pointing the way of the attack count more.
class Offense_obstruct : public WeightedRing {
public:
    float Getscale(float start, float end) const override;

    // The scale by direction x: the cubic through (0, 0.5), (0.17, 0.4),
    // (0.5, 0.15), (1, 0.05) over t = |x| / 180.
    static float Getgenscale(float x);
    // The weight of an opponent at distance d in direction a from the point:
    // 1 at the point, 0.1 at the reach (15 toward the opponents' side, 5
    // away from it), 0 beyond.
    static float Getweight(float d, float a);
    static float GetAngleRange(float d);
};

// The openness ring: every sector by its share of the circle.
class Openextend : public WeightedRing {
public:
    float Getscale(float start, float end) const override;

    // 1 up to distance 1, 0.5 at 6, 0 from 13.5 on.
    static float Getweight(float d);
    static float GetAngleRange(float d);
};

class BHCharacter : public FieldRelativity {
public:
    // The obstruction by the visible opponents around p, and around me.
    float Cal_DefD_Around(const TVector<float>& p);
    float Cal_DefD_Aroundme();
    // The weight of the visible opponents close around p (higher: less
    // open), and around me.
    float Cal_OpenD_Around(const TVector<float>& p);
    float Cal_OpenD_Aroundme();

    // Written by ball handling each time it runs.
    float danger_level = 0.0f;
    Offense_obstruct obstruct;
    Openextend openness;
};
