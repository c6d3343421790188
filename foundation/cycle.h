// Cycle numbers that come from outside: the server, a message file, a game log.
#pragma once

// Far above the last cycle of any match. A cycle number outside 0 .. kMaxCycle
// is not taken: the message that carries it is dropped, so that no cycle
// arithmetic (t + 1, t - last - 1, a loop from one cycle to another) can
// overflow.
constexpr int kMaxCycle = 10000000;

constexpr bool IsServerCycle(long long t)
{
    return t >= 0 && t <= kMaxCycle;
}

// The longest run of cycles without news that an estimate is carried over, one cycle
// at a time: a longer jump is carried as one of this many cycles, from the estimate as
// it stands, so that a jump of millions of cycles costs no more than a jump of fifty.
constexpr int kMaxCarriedCycles = 50;
