// Ball handling.
#pragma once

// The direction halfway between a and b on the shorter way round, in
// [-180, 180); a tie between both ways goes to the second candidate, m + 180.
float MidAngle2(float a, float b);

// Ball handling as far as the world model reads it: whether the player has
// controlled the ball since an earlier cycle. Until ball handling is built
// nothing changes the flag but its owner.
class BallHandle {
public:
    bool HasBall() const { return has_ball; }

    bool has_ball = false;
    // The cycle the flag was raised.
    int control_since = -1;
};
