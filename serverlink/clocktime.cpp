/*
 * Reads the player's clock and turns a moment plus a span of milliseconds into the absolute
 * timespec deadline that the event waits take.
 */
#include "serverlink/clocktime.h"

#include "foundation/clock.h"

timeval ClockNow()
{
    return GetClock().Now();
}

timespec DeadlineAfter(const timeval& t, long ms)
{
    long long usec = static_cast<long long>(t.tv_usec) + static_cast<long long>(ms) * 1000;
    long long sec = static_cast<long long>(t.tv_sec) + usec / 1000000;
    usec %= 1000000;
    // A negative ms leaves a negative remainder: usec -300000 becomes 700000, with one second
    // borrowed.
    if (usec < 0) {
        usec += 1000000;
        sec -= 1;
    }
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(sec);
    deadline.tv_nsec = static_cast<long>(usec * 1000);
    return deadline;
}
