// What a client is told of the world: sense_body, see and see_global.
#pragma once

#include <string>

#include "core/world.h"

namespace sim {

class Random;

// q(v, s): v rounded to a multiple of s, halves away from zero.
double Quantize(double v, double step);
// A seen distance: q(exp(q(ln d, step)), 0.1).
double SeenDistance(double d, double step);

std::string SenseBodyText(const World& world, const Player& me);

// The see message of one player, drawing the identities of far players from random.
std::string SeeText(const World& world, const Player& me, Random& random);

// The objects of see_global and look: goals, ball and players, left frame.
std::string GlobalObjects(const World& world);

}  // namespace sim
