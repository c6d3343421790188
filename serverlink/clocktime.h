// Absolute deadlines of the event waits, on the player's clock.
#pragma once

#include <sys/time.h>

#include <ctime>

// Now, on the player's clock.
timeval ClockNow();
// The absolute deadline ms milliseconds after the moment t: its seconds, and
// its microseconds plus the milliseconds, carried so that the nanoseconds
// stay below one second.
timespec DeadlineAfter(const timeval& t, long ms);
