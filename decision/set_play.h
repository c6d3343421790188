// The base of the set plays: a small table of roles (who stands where) and
// who executes the set play.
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
