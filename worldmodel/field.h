// The per-cycle summary of the field around the ball and the player. Until
// it is built it answers the sensitivities with 0 and holds no time.
#pragma once

#include "foundation/geometry.h"

class Field {
public:
    virtual ~Field() = default;

    float GetOffensiveSensitivity(const TVector<float>& /*pos*/) const { return 0.0f; }
    float GetDefensiveSensitivity(const TVector<float>& /*pos*/) const { return 0.0f; }
    // The area a shot may be tried from (none yet).
    bool WithInShootableArea(const TVector<float>& /*pos*/) const { return false; }
    void TimeShift() {}
};
