// How fast to run to a position: the speed asked for, limited by stamina,
// role, how offensive or defensive I am now, the target's distance from the
// ball and the game state.
#pragma once

#include "foundation/geometry.h"
#include "serverlink/mediator.h"

class Stamincontrol {
public:
    // The limited speed of a run of the given action type; kind is the
    // positioning's sub-kind (1 and 2 change the result).
    float reducespeed(TVector<float> target, float speed, ActionType type, int kind) const;
    // 0 up to stamina 1500, 1 from 3500, piecewise linear between.
    static float stmreduce(float stamina);
    // 1 near the ball, down to 0.6 (0.35 offensive) from 40 away.
    static float attreduce(float distance, bool offensive);
};
