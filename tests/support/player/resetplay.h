// Returns the state of play to its state after construction: the world model,
// the perception, the commands, the set plays and the mediation; not what the
// start-up loads from the data files (role map, formation, role types,
// tactics, the kick planners' tables, the nets). Scenario::ResetWorld begins
// with it; the player's fuzz target starts every input with it.
#pragma once

namespace testsupport {

void ResetPlay(char side);

}  // namespace testsupport
