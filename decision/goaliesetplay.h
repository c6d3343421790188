// The goalie's part in the own set plays. After a catch he may move with
// the ball to a better spot inside the penalty area, forbids passes across
// the goal and backwards, then passes out through ball handling, clears the
// ball or holds it; in the other own set plays he walks to his guard point.
#pragma once

#include "decision/set_play.h"
#include "foundation/geometry.h"

class GoalieSetPlay : public Set_Play {
public:
    static constexpr int kMovePoints = 6;

    GoalieSetPlay();

    // The per-cycle entry; nothing while the ball's position is unknown.
    void going();
    // Sends a move to a better spot directly; true when it tried, whether the
    // move went out or was held back (then it is not counted as made).
    bool ShouldMove();
    // How well the own side controls the area in front of p, 0 to 1; 0 in
    // the own goal area.
    float CalcPoint(const TVector<float>& p) const;
    // The control value of one ring holding that many team-mates and
    // opponents.
    static float GetControl(int mates, int opponents);
    // Whether the pass found this cycle may be played out now.
    bool CanKickOut() const;
    // Plays the chosen pass and marks the ball as kicked; always true.
    bool KickOut();
    // Forbids, for this cycle, the passes backwards and those from my side
    // of the goal across its front toward the other side.
    void SetPassForbidden() const;

    // Whether the best spot is worth a move from where I stand: its value
    // must beat mine by a tenth on the first move, by a fifth later, and it
    // must lie more than 4 away.
    static bool WorthMoving(float native, float best, bool first_move, float distance);

    // Moves still allowed; the situation refills it when the own goalie
    // catches the ball.
    int moves_left = 0;
    // The cycle of the last move sent.
    int last_move_time = -1;
    // The candidate spots, in the order they are tried.
    TVector<float> move_points[kMovePoints];
    // The priority of this cycle's best pass; 0 when there is none.
    float kickout_value = 0.0f;

private:
    // No team-mate is still walking to his place, and no move is fresh.
    bool TeamReady() const;
};
