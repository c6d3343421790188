// The set plays: a small table of roles (who stands where, and who executes
// the set play), the placement before every kick-off, and their holder.
#pragma once

#include "foundation/geometry.h"

struct Setplay_role {
    int number = 0;  // a uniform number, 1 to 11
    TVector<float> pos;
};

class Set_Play {
public:
    static constexpr int kRoles = 11;

    // Appends a role; a table that holds eleven already keeps what it has.
    void AddRole(int number, const TVector<float>& pos);
    bool IsExecutor(int number) const { return number == executor; }
    // Whether a role of that number is in the table.
    bool HasRole(int number) const;
    // The position of the first role of that number; NoPos() when there is none.
    TVector<float> GetSetPlayPos(int number) const;
    TVector<float> GetMySetPlayPos() const;
    // A sight arrived in this or the previous cycle.
    bool RecentSeen() const;

    static TVector<float> NoPos() { return TVector<float>(-1.0f, -1.0f); }

    int count = 0;
    Setplay_role roles[kRoles];
    int executor = 0;
    int counter = 0;
};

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

// The goalie's free kick after a catch. Until it is built it holds the
// moves still allowed, and its play only says on the decision log (channel
// 18) that it is not there yet.
class GoalieSetPlay {
public:
    void going();

    // Moves still allowed; the situation sets it when the own goalie catches.
    int moves_left = 0;
};

class SetPlayInstance {
public:
    BeforeKickOff beforekickoff;
    GoalieSetPlay goaliesetplay;
};
