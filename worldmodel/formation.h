// Where players are expected to stand for a ball position: the own
// team-mates' formation points (backs and, in defence, central midfielders
// from two nets, all others from the role-type grids kept behind the
// opponents' offside line), and each opponent's point from the net the own
// coach learned for it.
#pragma once

#include <memory>
#include <mutex>

#include "foundation/bpn.h"
#include "foundation/geometry.h"
#include "worldmodel/worldnet.h"

class Player;

class Formation {
public:
    Formation();

    // The nets from their weight files; false when a file cannot be read or
    // is not of the net's shape (4 inputs, 2 outputs).
    bool RestoreOffensiveNet(const char* path) { return offense_net.Restore(path); }
    bool RestoreDefensiveNet(const char* path) { return defense_net.Restore(path); }
    // Nothing to set up.
    void SetFormation() {}

    // The formation points of the team-mate with that uniform number (the
    // one-argument forms: mine) for a ball position.
    TVector<float> GetOffensivePoint(const TVector<float>& ball, int number);
    TVector<float> GetDefensivePoint(const TVector<float>& ball, int number);
    TVector<float> GetOffensivePoint(const TVector<float>& ball);
    TVector<float> GetDefensivePoint(const TVector<float>& ball);
    // The offensive point while the own side attacks, else the defensive one,
    // for where the ball will next be controlled.
    TVector<float> GetFormationPoint(const Player& p);
    // The points without the offside limit.
    TVector<float> GetoposWithoutOffside(const TVector<float>& ball, int number);
    TVector<float> GetdposWithoutOffside(const TVector<float>& ball, int number);
    // The mean of both points without the offside limit; false for a number
    // outside 1 to 11.
    bool GetGeneralPoint(const TVector<float>& ball, int number, TVector<float>& out);

    // The nets' input and output.
    double input[4] = {0.0, 0.0, 0.0, 0.0};
    double output[2] = {0.0, 0.0};
    WeightNet offense_net;
    WeightNet defense_net;

private:
    TVector<float> BackOffensivePoint(const TVector<float>& ball, const Player& p);
    // The net point of a back or central midfielder, before the step.
    TVector<float> NetDefensivePoint(const TVector<float>& ball, const Player& p);
    // The strategic position of kind, kept behind the offside line.
    TVector<float> LimitedStrategicPoint(int kind, const TVector<float>& ball, int number,
                                         const Player& p);
    void SetInput(float x, float y, const Player& p, const TVector<float>& ball);
};

// The opponents' formation nets from the own coach, one per opponent slot.
// The receive thread restores a net into a spare and swaps it in under the
// lock that every reader takes.
class OppFormation {
public:
    static constexpr int kSlots = 11;

    // Restores slot's net from its one-line text; the slot is valid afterwards
    // only for a net of 2 inputs and 2 outputs. A slot outside 0 to 10 is
    // ignored (false).
    bool InitFormation(int slot, const char* text);
    // The expected position of an opponent (1 to 22) for a ball position;
    // false without a valid net.
    bool GetGeneralPoint(const TVector<float>& ball, int number, TVector<float>& out);

private:
    std::mutex mutex_;
    bool valid_[kSlots] = {};
    std::unique_ptr<BPN> nets_[kSlots];
};
