// Whether a tackle is worth trying now: the server's failure probability of
// a tackle on the ball, and the own conditions on role, field zone, a
// team-mate's support and the direction of the tackle.
#pragma once

#include "foundation/geometry.h"

class Tackle {
public:
    // The failure probability of a tackle by a player at playerpos facing
    // facing (degrees) on a ball at ballpos: the server's rule, exponent 6,
    // cut at 1. A tackle area of zero length or width gives 1 unless the
    // ball lies on it exactly.
    float Tacklefailprob(TVector<float> ballpos, TVector<float> playerpos, float facing) const;
    // The same for the ball and me.
    float Tacklefailprob() const;
    // Whether I should tackle now.
    bool Tackable() const;
    // The same test for forwards.
    bool TackableForward() const;
    // A tackle of that power, enrolled as a tackle with the priority given.
    void DoTackle(float power, float priority) const;
};
