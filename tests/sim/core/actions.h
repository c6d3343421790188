// The players' commands carried out at the step: dash, turn, turn_neck,
// kick, catch, move and tackle with their models, the arm's and the freeze's
// timers, and stamina at the end of the cycle.
#pragma once

#include <functional>
#include <string>

#include "core/world.h"

namespace sim {

class Random;
class Referee;

class Actions {
public:
    // A command not carried out, with the reason (no reply goes out).
    using Note = std::function<void(const Player&, const std::string& text)>;
    // A command refused with an error reply.
    using Error =
        std::function<void(const Player&, const std::string& reply, const std::string& text)>;

    Actions(World& world, Random& random, Referee& referee, Note note, Error error);

    // The cycle's commands of one player, then its per-cycle state cleared.
    void carry_out(Player& p);
    // Whether a tackle freezes the player in this cycle: none of his body
    // commands is carried out.
    static bool Frozen(const Player& p) { return p.tackle_expires > 0; }
    // Stamina, effort and recovery at the end of a cycle.
    void end_cycle(Player& p) const;
    // Stamina, recovery and effort as at the start of a half.
    void refresh(Player& p) const;

    // The tackle's success probability for the ball at rel (x along the body).
    static double TackleProbability(const Params& params, const Vec& rel);
    // The kick's effective power for a ball dir_diff degrees off the body and
    // dist beyond the player's edge.
    static double KickPower(const Params& params, const PlayerType& type, double power,
                            double dir_diff, double dist);
    // Whether the ball is within the player's kickable area.
    bool kickable(const Player& p) const;
    bool in_own_penalty_area(const Player& p, const Vec& spot) const;

private:
    void dash(Player& p, double power);
    void kick(Player& p, double power, double dir);
    void catch_ball(Player& p, double dir);
    void move(Player& p, double x, double y);
    void tackle(Player& p, double power);
    double with_noise(double argument);

    World& world_;
    Random& random_;
    Referee& referee_;
    Note note_;
    Error error_;
};

}  // namespace sim
