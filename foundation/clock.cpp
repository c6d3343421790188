/*
 * Keeps one replaceable clock for the process: GetClock returns the clock installed through an
 * atomic pointer, or the wall clock when none is installed, and ScopedClock installs one for a
 * scope. FakeClock keeps its time under its own mutex, moves only through Set and the Advance
 * calls, and waits in one-millisecond slices of real time. The timeval helpers work in whole
 * microseconds and normalise so that tv_usec stays in 0 .. 999999.
 */
#include "foundation/clock.h"

#include <atomic>
#include <chrono>

namespace {

RealClock real_clock;
// Atomic so that a clock installed on one thread is seen by the others; the release store in
// SetClock pairs with the acquire loads.
std::atomic<Clock*> current_clock{nullptr};

constexpr long long kMicrosPerSecond = 1000000;

}  // namespace

// Loops over single waits so that a spurious wake-up only re-checks done(). After a timeout,
// done() is asked once more, because it may have become true just as the deadline passed.
bool Clock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                      const timeval& deadline, const std::function<bool()>& done) const
{
    while (!done()) {
        if (WaitUntil(cv, lock, deadline) == std::cv_status::timeout) {
            return done();
        }
    }
    return true;
}

timeval RealClock::Now() const
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return now;
}

std::cv_status RealClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                                    const timeval& deadline) const
{
    // gettimeofday and the system clock share their epoch; waiting on the
    // system clock keeps the deadline absolute.
    const auto when = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(deadline.tv_sec) + std::chrono::microseconds(deadline.tv_usec)));
    return cv.wait_until(lock, when);
}

FakeClock::FakeClock(long seconds, long microseconds)
{
    now_.tv_sec = seconds;
    now_.tv_usec = microseconds;
    // Normalises the given parts: (1 s, 1500000 us) becomes (2 s, 500000 us).
    now_ = AddMicroseconds(now_, 0);
}

timeval FakeClock::Now() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return now_;
}

std::cv_status FakeClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                                    const timeval& deadline) const
{
    // A deadline that is already reached returns at once, without releasing the lock.
    if (NotBefore(Now(), deadline)) {
        return std::cv_status::timeout;
    }
    // One slice of real time: a notification that meets the slice's end may
    // be taken by the timed wait, so the caller must look at its condition.
    cv.wait_for(lock, std::chrono::milliseconds(1));
    return NotBefore(Now(), deadline) ? std::cv_status::timeout : std::cv_status::no_timeout;
}

void FakeClock::Set(const timeval& now)
{
    std::lock_guard<std::mutex> guard(mutex_);
    now_ = AddMicroseconds(now, 0);
}

void FakeClock::AdvanceMs(long milliseconds)
{
    AdvanceUs(milliseconds * 1000L);
}

void FakeClock::AdvanceUs(long microseconds)
{
    std::lock_guard<std::mutex> guard(mutex_);
    now_ = AddMicroseconds(now_, microseconds);
}

Clock& GetClock()
{
    Clock* clock = current_clock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : real_clock;
}

void SetClock(Clock* clock)
{
    current_clock.store(clock, std::memory_order_release);
}

// Remembers the clock in force before installing this one, so nested scopes restore in reverse
// order of creation.
ScopedClock::ScopedClock(Clock& clock) : previous_(current_clock.load(std::memory_order_acquire))
{
    SetClock(&clock);
}

ScopedClock::~ScopedClock()
{
    SetClock(previous_);
}

// With a = (1 s, 900000 us) and b = (2 s, 100000 us), the result is 1 * 1000000 - 800000 = 200000.
long long MicrosecondsBetween(const timeval& a, const timeval& b)
{
    return (static_cast<long long>(b.tv_sec) - a.tv_sec) * kMicrosPerSecond +
           (static_cast<long long>(b.tv_usec) - a.tv_usec);
}

timeval AddMicroseconds(const timeval& t, long long microseconds)
{
    long long total =
        static_cast<long long>(t.tv_sec) * kMicrosPerSecond + t.tv_usec + microseconds;
    long long seconds = total / kMicrosPerSecond;
    long long micros = total % kMicrosPerSecond;
    // Integer division rounds toward zero, so a negative total leaves a negative remainder: a
    // total of -1 gives 0 s and -1 us, which this corrects to -1 s and 999999 us.
    if (micros < 0) {
        micros += kMicrosPerSecond;
        --seconds;
    }
    timeval out{};
    out.tv_sec = static_cast<decltype(out.tv_sec)>(seconds);
    out.tv_usec = static_cast<decltype(out.tv_usec)>(micros);
    return out;
}

bool NotBefore(const timeval& a, const timeval& b)
{
    // Equal times count as not before, so a wait whose deadline is exactly now reports a timeout.
    return MicrosecondsBetween(b, a) >= 0;
}
