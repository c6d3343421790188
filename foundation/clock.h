// The one clock that the stopwatch and every timed wait read. It is the real
// wall clock unless a test installs another, usually a FakeClock.
#pragma once

#include <sys/time.h>

#include <condition_variable>
#include <functional>
#include <mutex>

class Clock {
public:
    virtual ~Clock() = default;

    // The current time, as gettimeofday gives it.
    virtual timeval Now() const = 0;

    // Waits on cv (lock held by the caller) until done() holds or the clock
    // reaches deadline; returns done(). The form to use for a flag guarded by
    // the lock: no notification is lost and no spurious wake-up returns early.
    bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                   const timeval& deadline, const std::function<bool()>& done) const;

    // Waits once on cv (lock held by the caller) until it is notified or the
    // clock reaches deadline. Returns std::cv_status::timeout when the deadline
    // has passed. Like any condition wait it may return early without either
    // (a fake clock returns after at most a millisecond of real time), so the
    // caller re-checks its condition.
    virtual std::cv_status WaitUntil(std::condition_variable& cv,
                                     std::unique_lock<std::mutex>& lock,
                                     const timeval& deadline) const = 0;
};

// The wall clock.
class RealClock : public Clock {
public:
    using Clock::WaitUntil;
    timeval Now() const override;
    std::cv_status WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                             const timeval& deadline) const override;
};

// A clock that moves only when told to. Waits on it notice a move within a
// millisecond of real time.
class FakeClock : public Clock {
public:
    explicit FakeClock(long seconds = 1000, long microseconds = 0);
    using Clock::WaitUntil;

    timeval Now() const override;
    std::cv_status WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                             const timeval& deadline) const override;

    void Set(const timeval& now);
    void AdvanceMs(long milliseconds);
    void AdvanceUs(long microseconds);

private:
    mutable std::mutex mutex_;
    timeval now_;
};

// The clock in use (the real clock unless another was installed).
Clock& GetClock();
// Installs a clock; nullptr goes back to the real clock. The caller keeps the
// clock alive while it is installed.
void SetClock(Clock* clock);

// Installs a clock for the lifetime of this object and restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// Microseconds from a to b (negative when b is earlier).
long long MicrosecondsBetween(const timeval& a, const timeval& b);
// t moved by a number of microseconds, normalised.
timeval AddMicroseconds(const timeval& t, long long microseconds);
// Whether a is at or after b.
bool NotBefore(const timeval& a, const timeval& b);
