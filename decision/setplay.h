// The set plays: the placement before every kick-off, the goalie's free kick,
// the own set plays of the field players, and their holder.
#pragma once

#include "decision/goaliesetplay.h"
#include "decision/newsetplay.h"
#include "decision/set_play.h"
#include "foundation/geometry.h"

// Where each player stands before a kick-off, and the move that takes him
// there.
class BeforeKickOff : public Set_Play {
public:
    // The kick-off roles of all eleven: the defensive strategic positions for
    // the ball at the centre spot, moved back into the own half (and out of
    // the centre circle's square when the opponents kick off).
    void set_roles();
    // The squared distance from me to pos is below 3.
    bool within_range(const TVector<float>& pos) const;
    // Once a cycle before kick-off: the roles after every change of play
    // mode, and a move to my spot once I have been out of place for eight
    // calls, then at most every eighth.
    void going();

    // Calls since the last move.
    int move_wait = 0;
};

class SetPlayInstance {
public:
    BeforeKickOff beforekickoff;
    GoalieSetPlay goaliesetplay;
    Newsetplay newsetplay;
};
