// Formation slots and uniform numbers: TRoleMap binds each of the eleven
// formation slots to the uniform number of the player who fills it, both ways.
#pragma once

#include <vector>

class TRoleMap {
public:
    static constexpr int kPlayers = 11;

    // The identity map: uniform number n in slot n.
    TRoleMap();

    // The uniform number in a slot; -1 when the slot is not 1 to 11.
    int Getassign(int slot) const;
    // The slot of a uniform number; -1 when the number is not 1 to 11.
    int Getinside(int number) const;
    bool IsvalidSFnum(int n) const { return n >= 1 && n <= kPlayers; }

    // Rebuilds the map from a list whose k-th entry (k from 1) is the slot of
    // uniform number k; the numbers after the list take the lowest free slots
    // in increasing order. A list of more than eleven entries, or holding a
    // slot outside 1 to 11 or a slot twice, is refused: the map stays as it
    // was and the result is false.
    bool Setmap(const std::vector<int>& slots);

    // Puts a uniform number into a slot; the number that held the slot takes
    // the number's old slot. Numbers or slots outside 1 to 11 change nothing.
    void Forcefix(int number, int slot);

private:
    int assign_[kPlayers + 1];  // slot -> uniform number
    int inside_[kPlayers + 1];  // uniform number -> slot
};
