// The basic movement skills: going to a point (straight, or stepping around
// the players and the ball nearby), turning the body to a direction or a
// point, turning the neck, dashing to a speed and standing still. Every
// operation fills the command given; the enrolling forms build their own
// command and enroll it with the mediator. No state.
#pragma once

#include "foundation/geometry.h"
#include "serverlink/command.h"

class Behaviors {
public:
    // A dash toward target at speed (negative: backwards), or the turn that
    // must come first. False, with the command reset, when the target is off
    // the margin field or within goto_allowed_error of where I will be next
    // cycle.
    bool go_to(const TVector<float>& target, float speed, Command& cmd) const;
    // As go_to, with the walking direction turned away from a team-mate or
    // an opponent standing in the way, and toward the ball's side when the
    // ball is in the way.
    bool circumambulate(const TVector<float>& target, float speed, Command& cmd) const;
    bool smartgoto(const TVector<float>& target, float speed, Command& cmd) const;
    // Enrolled as AT_SMART_GOTO with priority 1.0.
    bool smartgoto(const TVector<float>& target, float speed) const;

    // A turn of the body to the global direction (or toward the point);
    // returns the turn relative to the body, clamped to what one turn can do.
    float turn_to(float angle, Command& cmd) const;
    float turn_to(const TVector<float>& point, Command& cmd) const;
    // Enrolled as AT_OTHER with priority 1.0.
    float turn_to(const TVector<float>& point) const;
    float turn_to(float angle) const;
    // A turn whose effect is rel degrees relative to the body, as far as the
    // moment range allows.
    bool smartturn(float rel, Command& cmd) const;
    // A neck turn that points the head toward the global direction angle for
    // a body facing bodyfacing, within the neck's angle and moment ranges;
    // returns the moment.
    float turn_neck_to(float angle, float bodyfacing, Command& cmd) const;

    // A dash toward speed along the body.
    bool run(float speed, Command& cmd) const;
    // Enrolled as AT_OTHER with priority 1.0.
    bool run(float speed) const;
    // Standing still with no preferred body direction (360).
    bool stay(Command& cmd) const;
};
