// The world model's global objects, in namespace wm, the player ids through
// which every other part reaches a player, and the model's time shift.
#pragma once

#include "clang/tactic.h"
#include "decision/formationset.h"
#include "worldmodel/field.h"
#include "worldmodel/formation.h"
#include "worldmodel/objects.h"
#include "worldmodel/pitch.h"
#include "worldmodel/player.h"
#include "worldmodel/strategy.h"
#include "worldmodel/unknownplayer.h"

namespace wm {

// The server announces its number of heterogeneous player types in
// player_param: seven on the server of protocol version 9, eighteen on the
// servers of today. The table holds at most kMaxPlayerTypes of them.
constexpr int kDefaultPlayerTypes = 7;
constexpr int kMaxPlayerTypes = 32;
constexpr int kTeamSize = 11;

// In the order of construction.
extern Situation situation;
extern Field FieldInfo;
extern Pitch PitchInfo;
// The server's heterogeneous player types, by type id; the first
// PlayerTypeCount() entries are in use.
extern PlayerType playertypes[kMaxPlayerTypes];
extern Ball ball;
extern Player MyTeam[kTeamSize];
extern Player TheirTeam[kTeamSize];
extern MySelf Self;
extern UnknownPlayerList UnknownTheirPlayerList;
extern UnknownPlayerList UnknownMyPlayerList;
extern UnknownPlayerList TeamlessPlayerList;
// What an id that names nobody resolves to; never updated.
extern Player NULLPLAYER;
extern TRoleMap rolemap;
// The formation read from the formation file, over rolemap.
extern tFormation formationset;
// The role types read from the role-type file.
extern tPlayerTypeLibrary playertypelib;
extern tTacticManager tacticmanager;
extern Formation formation;
extern OppFormation oppformation;

// The cycle the model stands at.
inline int Now()
{
    return situation.CurrentTime;
}

// Player ids: the own uniform number names Self; 1 to 11 team-mates, 12 to
// 22 opponents (number + 11), 23 to 44 team-mates and 45 to 66 opponents
// seen without a number (slot (id - 1) mod 11 of their lists), 67 to 77
// players seen without a team. Any other id gives NULLPLAYER, never a null
// reference; an id of 0 or less is logged.
Player& GetPlayer(int id);
// As seen from the own side: Self, team-mates, unknown team-mates and
// players without a team; everything else NULLPLAYER.
Player& MyPlayer(int id);
// As seen from the opponents' side: 1 to 11 and 12 to 22 both name the
// opponents; unknown opponents and players without a team; else NULLPLAYER.
Player& TheirPlayer(int id);
// MyPlayer for the own side letter, TheirPlayer for any other.
Player& GetPlayer(char side, int number);

// The number of player types in use: kDefaultPlayerTypes until the server
// announces its number, then that number (a type id from the server is used
// only below it).
int PlayerTypeCount();
// Takes the server's announced number of types. A number below 1 is reported
// and changes nothing; one above kMaxPlayerTypes is reported and cut to it.
void SetPlayerTypeCount(int announced);

// Sets the model up after the init handshake, once the side and the uniform
// number are known.
void InitializeObjs();
// Moves every stored time of the model back one cycle (the server's clock
// stands still).
void TimeShift();

// Reads the role map option: numbers joined by "_", the k-th being the
// formation slot of uniform number k. An empty text keeps the map; a text
// with more than eleven numbers, a number outside 1 to 11 or one number twice
// is reported and the map kept.
void InitRolemap(const char* text);

}  // namespace wm
