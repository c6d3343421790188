// The world model's global objects, in namespace wm.
#pragma once

#include "decision/formationset.h"
#include "worldmodel/player.h"
#include "worldmodel/strategy.h"

namespace wm {

constexpr int kPlayerTypes = 7;
constexpr int kTeamSize = 11;

extern Situation situation;
// The server's seven heterogeneous player types, by type id.
extern PlayerType playertypes[kPlayerTypes];
extern Player MyTeam[kTeamSize];
extern Player TheirTeam[kTeamSize];
extern MySelf Self;
extern Player NULLPLAYER;
extern TRoleMap rolemap;
// The formation read from the formation file, over rolemap.
extern tFormation formationset;
// The role types read from the role-type file.
extern tPlayerTypeLibrary playertypelib;

// The player of an id: the own number gives Self, 1 to 11 the team-mates,
// 12 to 22 the opponents; any other id NULLPLAYER.
Player& GetPlayer(int id);
// Sets the model up after the init handshake (nothing to set up yet).
void InitializeObjs();
// Moves every stored time of the model back one cycle.
void TimeShift();

// Reads the role map option: numbers joined by "_", the k-th being the
// formation slot of uniform number k. An empty text keeps the map; a text
// with more than eleven numbers, a number outside 1 to 11 or one number twice
// is reported and the map kept.
void InitRolemap(const char* text);

}  // namespace wm
