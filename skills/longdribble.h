// The long dribble: kick the ball several metres ahead, or run onto a ball
// that rolls already, and meet it again some cycles later. A grid of
// candidates (36 directions by a range of dribble times) is made, each
// candidate's security is lowered for every opponent that could get the
// ball first, and the best mix of security and offence is chosen.
//
// Angles are global directions in degrees; times are cycles.
#pragma once

#include "foundation/geometry.h"

class Player;

// Whether the direction from me to target lies within threshold degrees of
// the direction from me to the running tactic action's target point, on
// either side.
bool TacticDirectionHolds(const TVector<float>& target, float threshold);

// One candidate: dribble toward angle and have the ball again at target
// after time cycles.
struct LongDribblePoint {
    float angle = 0.0f;
    int time = 0;
    TVector<float> target;
    bool valid = false;
    // true: the ball is kicked this cycle; false: I run onto it as it rolls.
    bool kick = false;
    // Body turns before the dashes.
    int turn_cycles = 0;
    // The change of ball velocity of this cycle's kick; (0, 0) without one.
    TVector<float> kick_accel;
    // 1.0 or 0.5, lowered for the opponents; 0 for an invalid point.
    float security = 0.0f;
    // What the candidate gains toward the opponents' goal.
    float offence = 0.0f;
    // The ball's position and velocity next cycle.
    TVector<float> ball_pos;
    TVector<float> ball_vel;

    // Fills every field for direction index d (0 to 35, 10 degrees apart
    // from the direction of the opponents' goal) and dribble time t.
    void MakeLongDribblePoint(int d, int t);

private:
    void Invalidate()
    {
        valid = false;
        security = 0.0f;
    }
};

// One motion hypothesis of one opponent.
struct OppInfo {
    TVector<float> pos;
    float facing = 0.0f;
    TVector<float> vel;
    // Player id (12 to 22 for the opponents with uniform numbers).
    int id = 0;
    // Cycles taken off its interception time when its position is old.
    int delay = 0;
    bool is_goalie = false;

    // Position, body facing, velocity, id and goalie flag of a tracked
    // opponent; delay stays.
    void SetOppInfo(const Player& p);
};

class LongDribble {
public:
    static constexpr int kDirs = 36;
    static constexpr int kTimes = 15;
    static constexpr int kRows = 12;
    static constexpr int kHypotheses = 3;

    // The time bounds by tactic, role and the ball's place.
    LongDribble();

    // Makes and rates the grid; the chosen point, or one with valid false.
    LongDribblePoint FindBest();
    // The weights of the three motion hypotheses by opponent row.
    void MakeOppMovement();
    // Makes every grid point and lowers its security for the opponents.
    void MakeLongDribble();
    // The choice among the grid as it stands: the best qualifying point of
    // security and offence, or one with valid false.
    LongDribblePoint ChooseBest() const;
    // The chance, 0 to 1, that the opponent of h gets the ball first.
    float OppCanGetBall(LongDribblePoint& point, OppInfo& h);

    // The chance for an opponent needing cycles to the ball of a point of
    // dribble time time.
    static float ChanceByCycles(float cycles, int time);
    // The movement-table row of a player id: its uniform number, row 0 for
    // an opponent without one.
    static int MovementRow(int id);

    int LeastTime() const { return least_; }
    int GreatestTime() const { return greatest_; }
    LongDribblePoint& Point(int d, int t) { return grid_[d][t]; }
    const float* MovementWeights(int row) const { return movement_[row]; }

private:
    // The reach of a point for the nearness tests of opponents.
    static float Reach(const LongDribblePoint& point, const TVector<float>& next, bool turn_term);

    LongDribblePoint grid_[kDirs][kTimes];
    int least_ = 4;
    int greatest_ = 12;
    float movement_[kRows][kHypotheses] = {};
};
