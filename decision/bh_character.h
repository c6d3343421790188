// Danger and openness around points of the field. Until the ball-handling
// character is built, every point is free of danger.
#pragma once

#include "foundation/geometry.h"

class BHCharacter {
public:
    // The obstruction by opponents around p; 0 with nobody near.
    float Cal_DefD_Around(const TVector<float>& /*p*/) const { return 0.0f; }
};
