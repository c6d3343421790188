// The world model's global objects, in namespace wm.
#pragma once

#include "decision/formationset.h"
#include "worldmodel/strategy.h"

namespace wm {

extern Situation situation;
extern TRoleMap rolemap;

// Reads the role map option: numbers joined by "_", the k-th being the
// formation slot of uniform number k. An empty text keeps the map; a text
// with more than eleven numbers, a number outside 1 to 11 or one number twice
// is reported and the map kept.
void InitRolemap(const char* text);

} // namespace wm
