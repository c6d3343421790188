#include "foundation/manualevent.h"

#include <chrono>

#include "foundation/clock.h"

void ManualResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        flag_ = true;
    }
    cond_.notify_all();
}

void ManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    flag_ = false;
}

bool ManualResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return flag_;
}

void ManualResetEvent::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    cond_.wait(lock, [this] { return flag_; });
}

bool ManualResetEvent::WaitUntil(const timeval& deadline)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (flag_)
        return true;
    const Clock& clock = GetClock();
    if (NotBefore(clock.Now(), deadline))
        return false;
    // Waits for the flag, not for one wake-up: a wake-up that finds the flag
    // still lowered (spurious, or a fake clock's poll) waits on to the deadline.
    return clock.WaitUntil(cond_, lock, deadline, [this] { return flag_; });
}

bool ManualResetEvent::WaitUntil(const timespec& deadline)
{
    const auto when = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(deadline.tv_sec) + std::chrono::nanoseconds(deadline.tv_nsec)));
    std::unique_lock<std::mutex> lock(mutex_);
    return cond_.wait_until(lock, when, [this] { return flag_; });
}
