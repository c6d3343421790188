// Returns the state of play to its state after construction: the world model,
// the perception, the commands, the set plays and the mediation; not what the
// start-up loads from the data files (role map, formation, role types,
// tactics, the kick planners' tables, the nets). Scenario::ResetWorld begins
// with it; the player's fuzz target starts every input with it.
#pragma once

#include <new>

namespace testsupport {

// Destroys a global and constructs it afresh in its place, so that it holds
// exactly what construction before main gave it.
template <class T>
void Reconstruct(T& object)
{
    object.~T();
    ::new (static_cast<void*>(&object)) T();
}

void ResetPlay(char side);

}  // namespace testsupport
