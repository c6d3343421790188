/*
 * Wraps a ManualResetEvent: init and destroy both lower the flag, and WaitEvent turns a timespec
 * deadline into a timeval for WaitUntil.
 */
#include "serverlink/event.h"

#include <cerrno>

void Event::init()
{
    ResetEvent();
}

void Event::destroy()
{
    ResetEvent();
}

void Event::SetEvent()
{
    event_.Set();
}

void Event::ResetEvent()
{
    event_.Reset();
}

bool Event::IsSet()
{
    return event_.IsSet();
}

int Event::WaitEvent(const timespec* deadline)
{
    if (deadline == nullptr) {
        event_.Wait();
        return 0;
    }
    // The player's deadlines are read on its clock.
    timeval until{};
    until.tv_sec = deadline->tv_sec;
    // Nanoseconds become microseconds, so 1500999 ns gives 1500 µs and the remainder is dropped.
    until.tv_usec = static_cast<suseconds_t>(deadline->tv_nsec / 1000);
    return event_.WaitUntil(until) ? 0 : ETIMEDOUT;
}
