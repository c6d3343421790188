// A scripted match written as a game log: 22 players in free motion with the decays of
// their types, the ball passed from player to player every few cycles, dribbles that end
// in a pass, in an opponent's tackle or at a referee's call, misplaced passes, and a few
// play-mode changes. The script records where it placed its passes and dribbles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/gamelogwriter.h"

namespace testsupport {

struct ScriptedEvent {
    // 4 dribble, 5 pass, 6 failed dribble, as the coach's event recognisers number them.
    int kind = 0;
    // Player ids: 0 to 10 the left team by uniform number less one, 11 to 21 the right.
    int player = -1;
    // The receiver of a pass, the opponent who took the ball from a failed dribble.
    int other = -1;
    // Show cycles; the shows are numbered 1, 2, 3, ... without a gap.
    int start = 0;
    int end = 0;
};

struct MatchScript {
    std::string left = "Left";
    std::string right = "Right";
    int cycles = 6000;
    std::uint32_t seed = 1;
};

struct ScriptedMatch {
    GameLogWriter log;
    // The type of every player (0 to 6), left 1 to 11 then right 1 to 11.
    int types[22] = {};
    double decays[7] = {};
    std::vector<ScriptedEvent> events;
    // Cycles in which a player that the script did not involve came near the ball; the
    // script keeps them away, so this stays 0.
    int closecalls = 0;
    int playmode_changes = 0;
};

// Writes the whole match: header, parameters, player types, team names, then one show
// per cycle with the play-mode records between them.
ScriptedMatch WriteScriptedMatch(const MatchScript& script);

}  // namespace testsupport
