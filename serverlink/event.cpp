#include "serverlink/event.h"

#include <cerrno>

#include "foundation/clock.h"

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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        flag_ = true;
    }
    cond_.notify_one();
}

void Event::ResetEvent()
{
    std::lock_guard<std::mutex> lock(mutex_);
    flag_ = false;
}

bool Event::IsSet()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return flag_;
}

int Event::WaitEvent(const timespec* deadline)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (flag_)
        return 0;
    if (deadline == nullptr) {
        cond_.wait(lock);
        return 0;
    }
    timeval until{};
    until.tv_sec = deadline->tv_sec;
    until.tv_usec = static_cast<suseconds_t>(deadline->tv_nsec / 1000);
    const Clock& clock = GetClock();
    if (NotBefore(clock.Now(), until))
        return ETIMEDOUT;
    // Waits for the flag, not for one wake-up: a wake-up that finds the flag
    // still lowered (spurious, or a fake clock's poll) waits on to the deadline.
    return clock.WaitUntil(cond_, lock, until, [this] { return flag_; }) ? 0 : ETIMEDOUT;
}
