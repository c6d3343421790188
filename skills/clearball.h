// Clearing the ball: the direction in which to kick it away from danger,
// weighing how free each direction is of opponents, how useful its angle is
// and the field's confidence in it.
#pragma once

// Whether a lies in the arc running counter-clockwise from `from` to `to`,
// from included, to excluded; an arc whose ends are equal holds nothing.
bool Angle_between(float a, float from, float to);

class Command;

class ClearBall {
public:
    // Chooses the direction and fills cmd with the clearing kick; false
    // when no direction is trusted enough, the kick is too weak, or (the
    // goalie's planned kick) no kick came of it.
    bool Clear_Ball(Command& cmd) const;
    // The same, enrolled as a clearing (priority 1) when it succeeds.
    bool Clear_Ball() const;
    // The best clearing direction (global degrees); 0 when none scores.
    float GetClearAngle() const;
    static float usefulness(float angle);
    // 1 for a free line; each opponent within the cone about it scales it
    // by its distance from the line over its distance along it.
    float clearsuccessvalue(float angle) const;
};
