/*
 * Tests ManualResetEvent: Set releases every waiter and leaves the flag raised until Reset. A
 * timeval deadline is measured on the clock installed by ScopedClock, here a FakeClock moved by
 * hand, while a timespec deadline follows real time.
 */
#include "foundation/manualevent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/clock.h"

using namespace std::chrono_literals;

TEST(ManualResetEvent, RaisedFlagReleasesEveryWaiterAndStaysRaised)
{
    ManualResetEvent event;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            event.Wait();
            ++released;
        });
    // Gives the waiters time to block; none may pass before Set.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(released.load(), 0);
    event.Set();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 3);
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
}

TEST(ManualResetEvent, DeadlineIsReadOnTheInstalledClock)
{
    FakeClock clock;
    ScopedClock use(clock);
    ManualResetEvent event;
    // The deadline is 50,000 microseconds, 50 ms, past the fake clock's now; AdvanceMs(50) reaches
    // it, so WaitUntil returns false.
    const timeval deadline = AddMicroseconds(clock.Now(), 50000);
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = event.WaitUntil(deadline) ? 1 : 0; });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(result.load(), -1);  // no real time counts, only the clock's
    clock.AdvanceMs(50);
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    event.Set();
    EXPECT_TRUE(event.WaitUntil(deadline));  // a raised flag wins over a passed deadline
}

TEST(ManualResetEvent, RealTimeDeadlineIgnoresTheInstalledClock)
{
    FakeClock clock;  // stands still
    ScopedClock use(clock);
    ManualResetEvent event;
    timespec soon{};
    clock_gettime(CLOCK_REALTIME, &soon);
    // Adds 30 ms and carries into seconds when nanoseconds reach one second.
    soon.tv_nsec += 30 * 1000 * 1000;
    if (soon.tv_nsec >= 1000 * 1000 * 1000) {
        soon.tv_nsec -= 1000 * 1000 * 1000;
        ++soon.tv_sec;
    }
    EXPECT_FALSE(event.WaitUntil(soon));
    event.Set();
    EXPECT_TRUE(event.WaitUntil(soon));
}
