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
