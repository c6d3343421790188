/*
 * Exercises Event, a flag that WaitEvent blocks on until it is raised or a timespec deadline
 * passes, and DeadlineAfter, which adds milliseconds to a time to make that deadline. A wait
 * returns 0 once the flag is raised and ETIMEDOUT at the deadline. The deadline is judged by the
 * clock in use, so a FakeClock under ScopedClock decides when a wait ends.
 */
#include "serverlink/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "foundation/clock.h"
#include "serverlink/clocktime.h"

using namespace std::chrono_literals;

TEST(Event, RaisedFlagReturnsAtOnceAndStaysRaised)
{
    Event e;
    e.init();
    SetEvent(e);
    EXPECT_EQ(e.WaitEvent(nullptr), 0);
    EXPECT_EQ(e.WaitEvent(nullptr), 0);  // waiting never lowers the flag
    ResetEvent(e);
    EXPECT_FALSE(e.IsSet());
}

TEST(Event, PassedDeadlineTimesOut)
{
    Event e;
    const timespec past = DeadlineAfter(ClockNow(), -10);
    EXPECT_EQ(e.WaitEvent(&past), ETIMEDOUT);
}

TEST(Event, DeadlineEndsTheWait)
{
    Event e;
    const auto start = std::chrono::steady_clock::now();
    const timespec soon = DeadlineAfter(ClockNow(), 30);
    EXPECT_EQ(e.WaitEvent(&soon), ETIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter)
{
    Event e;
    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        e.SetEvent();
    });
    const timespec later = DeadlineAfter(ClockNow(), 2000);
    EXPECT_EQ(e.WaitEvent(&later), 0);
    setter.join();
    EXPECT_TRUE(e.IsSet());
}

TEST(Event, DeadlineCarriesMicrosecondsIntoSeconds)
{
    // 999500 µs plus 1 ms is 1000500 µs, which carries one second into tv_sec and leaves 500 µs,
    // that is 500000 ns.
    timeval t{10, 999500};
    const timespec d = DeadlineAfter(t, 1);
    EXPECT_EQ(d.tv_sec, 11);
    EXPECT_EQ(d.tv_nsec, 500000);
    const timespec e = DeadlineAfter(timeval{3, 0}, 2500);
    EXPECT_EQ(e.tv_sec, 5);
    EXPECT_EQ(e.tv_nsec, 500000000);
}

TEST(Event, DeadlineOnAFakeClock)
{
    FakeClock clock;
    ScopedClock use(clock);
    Event e;
    const timespec deadline = DeadlineAfter(clock.Now(), 50);
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = e.WaitEvent(&deadline); });
    std::this_thread::sleep_for(20ms);
    // At 49 of the 50 ms the waiter must still be blocked; only the last millisecond reaches the
    // deadline.
    clock.AdvanceMs(49);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(result.load(), -1);  // the fake clock has not reached the deadline
    clock.AdvanceMs(1);
    waiter.join();
    EXPECT_EQ(result, ETIMEDOUT);
}
