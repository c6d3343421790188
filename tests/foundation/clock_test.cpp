/*
 * Checks the clock layer: a process-wide clock reached through GetClock, which reads real time by
 * default and a FakeClock only while a ScopedClock holds it. It also checks timeval helpers and
 * WaitUntil on a condition variable against both clock kinds. A fake deadline passes only when
 * AdvanceUs or AdvanceMs moves the fake clock. So the wait tests pair the waiting thread with a
 * helper thread that either moves the clock or raises a flag.
 */
#include "foundation/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(ClockTest, RealByDefaultFakeWhileInstalled)
{
    FakeClock fake(42, 7);
    {
        ScopedClock installed(fake);
        EXPECT_EQ(GetClock().Now().tv_sec, 42);
        EXPECT_EQ(GetClock().Now().tv_usec, 7);
        // 7 + 999995 us makes 1000002 us, so the excess carries into the seconds: 43 s and 2 us.
        fake.AdvanceUs(999995);
        EXPECT_EQ(GetClock().Now().tv_sec, 43);
        EXPECT_EQ(GetClock().Now().tv_usec, 2);
        // A negative step goes back whole seconds here: 43 s less 2000 ms is 41 s, and the 2 us
        // stay.
        fake.AdvanceMs(-2000);
        EXPECT_EQ(GetClock().Now().tv_sec, 41);
        EXPECT_EQ(GetClock().Now().tv_usec, 2);
    }
    // Once the ScopedClock is destroyed, GetClock is back on real time, which lies far beyond 1e9
    // seconds of the epoch.
    EXPECT_GT(GetClock().Now().tv_sec, 1000000000);
}

TEST(ClockTest, TimevalArithmetic)
{
    const timeval a{10, 900000};
    // 900000 + 250000 us is 1150000 us, which normalises to 11 s and 150000 us.
    const timeval b = AddMicroseconds(a, 250000);
    EXPECT_EQ(b.tv_sec, 11);
    EXPECT_EQ(b.tv_usec, 150000);
    EXPECT_EQ(MicrosecondsBetween(a, b), 250000);
    EXPECT_TRUE(NotBefore(b, a));
    // NotBefore(x, y) holds when x is equal to or later than y, so equal times pass.
    EXPECT_TRUE(NotBefore(a, a));
    EXPECT_FALSE(NotBefore(a, b));
}

// A flag guarded by a mutex and waited for against an installed clock.
struct Flag {
    bool Wait(const Clock& clock, const timeval& deadline)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate form returns the predicate's last value, so false means the deadline was
        // reached with raised still unset.
        return clock.WaitUntil(cv, lock, deadline, [this] { return raised; });
    }
    void Raise()
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            raised = true;
        }
        // Raised is written under the mutex, so the waiter's predicate check cannot miss it
        // between its test and its sleep.
        cv.notify_all();
    }

    std::mutex mutex;
    std::condition_variable cv;
    bool raised = false;
};

TEST(ClockTest, FakeDeadlinePassesOnlyWhenTheClockIsMoved)
{
    FakeClock fake(100, 0);
    Flag flag;
    const timeval deadline = AddMicroseconds(fake.Now(), 50000);
    // Taken before the mover starts: its two sleeps then lie wholly after it,
    // however late this thread runs again.
    const auto start = std::chrono::steady_clock::now();
    std::thread mover([&fake] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // 49 ms leaves the fake clock 1 ms short of the 50 ms deadline, so the wait must go on
        // until the final 1 ms step.
        fake.AdvanceMs(49);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        fake.AdvanceMs(1);
    });
    EXPECT_FALSE(flag.Wait(fake, deadline));
    mover.join();
    // The two sleeps total 25 ms, so an early return would finish sooner; the bound sits 1 ms
    // below that sum.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(24));
    EXPECT_TRUE(NotBefore(fake.Now(), deadline));
}

TEST(ClockTest, WaitEndsWhenTheFlagIsRaised)
{
    FakeClock fake(100, 0);
    RealClock real;
    for (const Clock* clock :
         {static_cast<const Clock*>(&fake), static_cast<const Clock*>(&real)}) {
        for (int round = 0; round < 50; ++round) {
            Flag flag;
            std::thread setter([&flag, round] {
                // Delays run from 0 to 1200 us by round, so the flag is raised sometimes before
                // Wait starts and sometimes during it.
                std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 7)));
                flag.Raise();
            });
            // The 5 s deadline is never reached in practice, so only the raised flag can end each
            // wait with true.
            EXPECT_TRUE(flag.Wait(*clock, AddMicroseconds(clock->Now(), 5000000)));
            setter.join();
        }
    }
}

TEST(ClockTest, SingleWaitOnAFakeClockReturnsWithinASlice)
{
    FakeClock fake(100, 0);
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock<std::mutex> lock(mutex);
    // With no notify and the fake deadline still 1000 us off, a single wait still comes back,
    // reporting no_timeout; callers have to loop.
    EXPECT_EQ(fake.WaitUntil(cv, lock, AddMicroseconds(fake.Now(), 1000)),
              std::cv_status::no_timeout);
    // A deadline equal to the fake Now counts as reached.
    EXPECT_EQ(fake.WaitUntil(cv, lock, fake.Now()), std::cv_status::timeout);
}

TEST(ClockTest, RealDeadlineInThePastTimesOutAtOnce)
{
    RealClock real;
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock<std::mutex> lock(mutex);
    const timeval past = AddMicroseconds(real.Now(), -1000);
    EXPECT_EQ(real.WaitUntil(cv, lock, past), std::cv_status::timeout);
    const auto start = std::chrono::steady_clock::now();
    const timeval soon = AddMicroseconds(real.Now(), 20000);
    // A single wait may return no_timeout before the deadline, so only a timeout result ends the
    // loop.
    while (real.WaitUntil(cv, lock, soon) == std::cv_status::no_timeout) {
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
}

}  // namespace
