#pragma once

#include <vector>

namespace MatchInf {

// One observation about a player's heterogeneous type.
struct PT_Evidence {
    static constexpr int Decay = 0;
    static constexpr int Dash = 1;
    static constexpr int Kickarea = 2;

    // 0 decay, 1 dash, 2 kick area.
    int kind = Decay;
    // 0 to 10 the left team's players by index, 11 to 21 the right team's.
    int id = 0;
    // For a decay observation: the observed decay.
    float value = 0.0f;
};

// What is believed about one opponent's type: a weight per announced type, the type that
// leads and how sure the leader is.
class PT_inf {
public:
    // An observation counts for a type when it lies this close to the type's decay.
    static constexpr double DecayTolerance = 0.001;
    static constexpr float MaxConfidence = 0.99f;

    // Uniform belief over n types, best type 0, confidence 0.
    void Reset(int n);
    // One observed decay. The belief is walked only over the types that the type table
    // also has, so a table that changed since the reset is never read past.
    void RecDecay(float value);
    // Dash and kick-area observations are accepted and change nothing.
    void RecDash(float) {}
    void RecKickarea(float) {}

    float Getconfidence() const { return confidence; }
    int GetBestType() const { return besttype; }
    const std::vector<float>& Belief() const { return belief; }

private:
    std::vector<float> belief;
    float confidence = 0.0f;
    int besttype = 0;
};

// Recognises the opponents' player types from the evidence that the match history takes
// when it stores a cycle, and answers the type to file for the player.
class PT_Discriminator {
public:
    static constexpr int Opponents = 11;

    // k < 0 all opponents, 0 to 10 opponent k; each with one belief entry per type known
    // now. Any other k changes nothing.
    void Reset(int k);
    // The type that the match history files for the player of the evidence. An own player
    // keeps the type of the current cycle; an opponent takes the best type after the
    // evidence. A player id outside 0 to 21 changes nothing and answers 0.
    int AddEvidence(const PT_Evidence& evidence);
    // Opponent k (0 to 10); any other k gives an empty belief.
    const PT_inf& GetTypeInf(int k) const;

private:
    PT_inf opponents[Opponents];
};

}  // namespace MatchInf
