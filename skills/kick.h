// The kick: from the ball's state and mine, the kick (power, direction)
// that gives the ball a wanted velocity; carrying the ball around the body
// when one kick is not enough, settling it near the body, and planned
// sequences of kicks that keep clear of opponents and the pitch borders.
// Every form fills a Command given by the caller; smartkick and stopball
// also come in a form that enrolls its own command with the mediator.
//
// Angles are global directions in degrees, speeds ball speeds per cycle.
// A kick command's direction is relative to the body in [-180, 180), its
// power within [minpower, maxpower].
#pragma once

#include <array>

#include "foundation/geometry.h"
#include "skills/kickplanner.h"

class Command;

enum KK_Mode : int {
    // As hard as possible in the direction; the speed is the least wanted.
    KK_MAX_SPEED = 0,
    // The ball gets the speed given.
    KK_EXACT_SPEED = 1
};

// The factor by which turn_ball multiplies its turn angle and the side of
// its tangent path.
enum TurnDir : int { TD_Clockwise = -1, TD_CounterClockwise = 1 };

class Kick {
public:
    static constexpr int kTurnAngles = 19;
    static constexpr int kMaxObstacles = 3;
    static constexpr int kPlanners = 4;

    // What the obstacle-avoiding plan keeps clear of: the pitch borders as
    // offsets from my position, and up to three opponents relative to me
    // (radius -1: surely disabled).
    struct Obstacles {
        int cycle = 0;
        bool all_enabled = false;
        float upper = 0.0f;
        float lower = 0.0f;
        float left = 0.0f;
        float right = 0.0f;
        bool border = false;
        TVector<float> pos[kMaxObstacles];
        float radius[kMaxObstacles] = {};
        int count = 0;
    };

    Kick();

    // One kick toward the velocity (speed, angle); the ball speed it
    // gives, 0 (and an empty command) when the ball is not kickable.
    float smartkick(float speed, float angle, Command& cmd, KK_Mode mode);
    // The same, enrolled as another kick (priority 1).
    float smartkick(float speed, float angle, KK_Mode mode);

    // Carries the ball to radius r around me, turned by td x angle: 1 not
    // kickable (the command untouched), 3 pushed away from the body, 4 the
    // turning kick.
    int turn_ball(TurnDir td, float angle, Command& cmd, float radius, KK_Mode mode);
    // The same, counter-clockwise by a signed angle, at the exact speed.
    int turn_ball(float angle, Command& cmd, float radius, KK_Mode mode);

    // Settles the ball near the body; false when it is not kickable.
    bool stopball(Command& cmd);
    // The same, enrolled as another kick (priority 1).
    bool stopball();

    // One kick, or a turn of the ball that prepares it: 1 not kickable, 4
    // the final kick, 5 a preparing turn, 6 a preparing turn after which one
    // kick reaches the speed.
    int wisekick(float speed, float angle, Command& cmd, KK_Mode mode);

    // A planned sequence clear of obstacles: 4 one kick suffices, 5 the
    // first kick of a plan, 6 the first of a two-kick plan, else what
    // wisekick gives.
    int oakick(float speed, float angle, Command& cmd, KK_Mode mode);

    // (speed, angle) plus my own velocity.
    void CorrectForMyVel(float& speed, float& angle) const;
    // Whether the ball at relpos, moved by (speed, angle), clears my body.
    bool CanKickOut(TVector<float> relpos, float speed, float angle) const;
    // The best turn of a ball lying a degrees off the kick direction.
    float getmaxincangle(float a) const;
    // The speed gained along the kick direction by first turning a ball
    // lying a degrees off it by b degrees toward it.
    float getspeedinc(float a, float b) const;

    // Refreshes the obstacles (at most once a cycle is the caller's rule).
    void SetOainf();
    // Marks the cells of a plan toward angle that the obstacles forbid.
    void Oa_limitpos(float angle);
    void Enablepos(int ring, int dir);
    void Disablepos(int ring, int dir);
    void Enableall();

    // Builds the grids and reads the four weight files, planner a first;
    // which of them loaded.
    std::array<bool, kPlanners> Initvpos(const char* a, const char* b, const char* c,
                                         const char* d);

    const Obstacles& Oainf() const { return oa_; }
    MyOA& planner(int i) { return planners_[i]; }
    const MyOA& planner(int i) const { return planners_[i]; }

private:
    float turn_angles_[kTurnAngles];
    Obstacles oa_;
    MyOA planners_[kPlanners];
};
