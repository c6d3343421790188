// Dribbling: the step that runs with the ball close to the body (a turn, a
// dash after a rolling ball or a short kick ahead), the side at which the
// ball is carried, the tests and kicks that keep it away from opponents,
// holding it, and the decision that enrolls every variant of a cycle with
// the mediator.
//
// Angles are degrees; a ball angle is relative to the dribble direction and
// 360 means that no angle is usable. Every operation but DoDribble fills the
// Command its caller gives and enrolls nothing.
#pragma once

#include "foundation/geometry.h"
#include "serverlink/command.h"

// The plan of one dribble step.
struct DribbleAccount {
    // The command that performs the step.
    Command cmd;
    // Where the ball will be at the start of the next cycle.
    TVector<float> ballpos;
    // Where I expect to have the ball under control again.
    TVector<float> target;
};

class Dribble {
public:
    // ---- the step ----
    // This cycle's step toward global direction dir with the ball kept at
    // ballangle beside the body; false (account and cmd untouched) when no
    // step works.
    bool TwoStepDribble(float dir, float ballangle, float dash_factor, DribbleAccount& account,
                        Command& cmd);
    // The kick ahead before turning for turn_cycles (1 or 2) cycles.
    bool TurnKick(float dir, float ballangle, float dash_factor, DribbleAccount& account,
                  Command& cmd, int turn_cycles);
    // One kick that puts the ball desired_kickarea from my next position in
    // direction dir + ballangle, or as near to it as one kick reaches.
    bool KickAdjust(float dir, float ballangle, float dash_factor, DribbleAccount& account,
                    Command& cmd);
    // Moves a ball target that would hit me out to desired_kickarea.
    void CollisionAvoid(TVector<float>& target);
    // Whether a full dash along facing keeps the ball on the wanted side and
    // within reach.
    bool BallInTrace(float facing, TVector<float> ballpos, TVector<float> ballvel,
                     TVector<float> mypos, TVector<float> myvel, float ballangle, float dash_factor,
                     int cycles);
    // The first of cycles 0 to cycles at which dashing along dir after the
    // freely rolling ball has it under control, or -1.
    int TryIntercept(float dir, TVector<float> ballpos, TVector<float> ballvel,
                     TVector<float> mypos, TVector<float> myvel, float dash_factor, int cycles);
    // The ball's distance from me for a ball angle.
    float GetDribbleRadius(float ballangle) const;

    // ---- the ball's side, the opponents and holding ----
    // The ball angle for dribbling toward dir, or 360.
    float GetBallAngle(float dir, bool dash);
    bool CanDribble(float dir) { return GetBallAngle(dir, true) != 360.0f; }
    // Whether the opponent of player id reaches pos (cycle is not used).
    bool Covered(TVector<float> pos, int id, int cycle, float sensitivity) const;
    // The weight of an opponent at distance d from me, in [0, 1].
    static float DRWeightByDistance(float d);
    // The global direction away from the opponents near me, or 360.
    float AvoidEnemyAngle() const;
    // A kick that puts the ball where the near opponents cannot reach it.
    bool AvoidEnemy(Command& cmd);
    // A dash that blocks the one opponent near me, else AvoidEnemy.
    bool DribbleAvoidEnemy(DribbleAccount& account, Command& cmd);
    // Keeps the ball beside the body; false when it cannot be stopped or
    // when only a small kick close to me came out.
    bool holdball(Command& cmd);

    // ---- the decision ----
    // Plans the long dribble, five steps around dir, the avoiding plan and
    // holds, and enrolls each that works with the mediator, scaled from p.
    void DoDribble(float dir, float p);
};
