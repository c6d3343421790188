#include "decision/formationset.h"

#include "foundation/log.h"

TRoleMap::TRoleMap()
{
    for (int n = 0; n <= kPlayers; ++n) {
        assign_[n] = n;
        inside_[n] = n;
    }
}

int TRoleMap::Getassign(int slot) const
{
    return IsvalidSFnum(slot) ? assign_[slot] : -1;
}

int TRoleMap::Getinside(int number) const
{
    return IsvalidSFnum(number) ? inside_[number] : -1;
}

bool TRoleMap::Setmap(const std::vector<int>& slots)
{
    if (slots.size() > static_cast<std::size_t>(kPlayers)) {
        return false;
    }
    bool taken[kPlayers + 1] = {};
    for (const int slot : slots) {
        if (!IsvalidSFnum(slot) || taken[slot]) {
            return false;
        }
        taken[slot] = true;
    }

    for (int n = 1; n <= kPlayers; ++n) {
        assign_[n] = -1;
        inside_[n] = -1;
    }
    const int listed = static_cast<int>(slots.size());
    for (int k = 1; k <= listed; ++k) {
        inside_[k] = slots[k - 1];
        assign_[slots[k - 1]] = k;
    }
    for (int k = listed + 1; k <= kPlayers; ++k) {
        int free_slot = 1;
        while (free_slot <= kPlayers && assign_[free_slot] != -1) {
            ++free_slot;
        }
        if (free_slot > kPlayers) {
            Log::rec.LogAction("error on assigning role");
            continue;
        }
        inside_[k] = free_slot;
        assign_[free_slot] = k;
    }
    return true;
}

void TRoleMap::Forcefix(int number, int slot)
{
    if (!IsvalidSFnum(number) || !IsvalidSFnum(slot)) {
        return;
    }
    const int old_slot = inside_[number];
    if (old_slot == slot) {
        return;
    }
    const int other = assign_[slot];
    inside_[number] = slot;
    assign_[slot] = number;
    if (IsvalidSFnum(other)) {
        inside_[other] = old_slot;
    }
    if (IsvalidSFnum(old_slot)) {
        assign_[old_slot] = other;
    }
}
