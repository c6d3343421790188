// Time arithmetic of the event deadlines on the player's clock.
#pragma once

#include <sys/time.h>

#include <ctime>

// Now, on the player's clock.
timeval ClockNow();
// The absolute deadline ms milliseconds after the moment t.
timespec DeadlineAfter(const timeval& t, long ms);
// Microseconds from now until the deadline (negative when it has passed).
long long MicrosecondsUntil(const timespec& deadline);
