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
    return event_.WaitUntil(*deadline) ? 0 : ETIMEDOUT;
}
