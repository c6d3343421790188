// Movement from one cycle to the next: acceleration and speed clips, noise,
// decay, the goal posts, and the collisions at the cycle's end.
#pragma once

#include <vector>

#include "core/geom.h"
#include "core/world.h"

namespace sim {

class Random;

// The limits one object moves under.
struct Motion {
    double accel_max = 1.0;
    double speed_max = 1.0;
    double decay = 0.4;
    double rand = 0.0;  // velocity noise factor; 0 for none
    double size = 0.3;
};

class Physics {
public:
    Physics(World& world, Random& random) : world_(world), random_(random) {}

    // One cycle of one object: clips, noise, the posts, p += u, v = decay × u, a = 0.
    static void Move(Vec& pos, Vec& vel, Vec& acc, const Motion& m, Random* random);

    // Moves the players in a seeded random order, then the ball (when it is
    // free to move), then separates what overlaps. Returns the players that
    // touched the ball in a collision.
    std::vector<int> step(bool ball_moves);

    Motion ball_motion() const;
    Motion player_motion(const Player& p) const;

private:
    std::vector<int> collide();

    World& world_;
    Random& random_;
};

}  // namespace sim
