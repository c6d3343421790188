#pragma once

namespace MatchInf {

// One observation about a player's heterogeneous type.
struct PT_Evidence {
    // 0 decay, 1 dash, 2 kick area.
    int kind = 0;
    // 0 to 10 the left team's players by index, 11 to 21 the right team's.
    int id = 0;
    // For a decay observation: the observed decay.
    float value = 0.0f;
};

// Recognises the opponents' player types from what the coach sees.
// It does not weigh the evidence yet: every answer is type 0, as before any reset.
class PT_Discriminator {
public:
    // The type that the match history files for the player of the evidence.
    int AddEvidence(const PT_Evidence&) { return 0; }
};

}  // namespace MatchInf
