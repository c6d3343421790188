// Ball handling.
#pragma once

// The direction halfway between a and b on the shorter way round, in
// [-180, 180); a tie between both ways goes to the second candidate, m + 180.
float MidAngle2(float a, float b);

// Ball handling as far as the world model and the decision root read it:
// whether the player has controlled the ball since an earlier cycle, and
// the two steps the decision root calls. Until ball handling is built
// nothing changes the flag but its owner, the ball counts as handled when it
// is kickable, and running the handling only says on the decision log that
// it is not there yet.
class BallHandle {
public:
    bool HasBall() const { return has_ball; }
    // Whether ball handling takes the ball this cycle.
    bool CanHandle() const;
    // Handles the ball; with enroll false it only evaluates.
    void RunHandle(bool enroll);
    // Whether the last decision was a waiting pass; ball handling does not
    // decide one yet.
    bool WaitPassLook() const { return false; }

    bool has_ball = false;
    // The cycle the flag was raised.
    int control_since = -1;
};
