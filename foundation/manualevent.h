// A manual-reset event: a raised flag stays raised until it is lowered, and
// waiting never lowers it.
#pragma once

#include <sys/time.h>

#include <ctime>

#include <condition_variable>
#include <mutex>

class ManualResetEvent {
public:
    ManualResetEvent() = default;
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    // Raises the flag and wakes every waiter.
    void Set();
    void Reset();
    bool IsSet() const;

    // Returns once the flag is raised (at once while it is).
    void Wait();
    // The same, but gives up when the installed clock (foundation/clock.h)
    // reaches deadline; whether the flag was raised.
    bool WaitUntil(const timeval& deadline);
    // The same with an absolute deadline on the system's real-time clock,
    // whatever clock is installed: for waits that may happen while the
    // program's objects are being torn down.
    bool WaitUntil(const timespec& deadline);

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    bool flag_ = false;
};
