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
        fake.AdvanceUs(999995);
        EXPECT_EQ(GetClock().Now().tv_sec, 43);
        EXPECT_EQ(GetClock().Now().tv_usec, 2);
        fake.AdvanceMs(-2000);
        EXPECT_EQ(GetClock().Now().tv_sec, 41);
        EXPECT_EQ(GetClock().Now().tv_usec, 2);
    }
    EXPECT_GT(GetClock().Now().tv_sec, 1000000000);
}

TEST(ClockTest, TimevalArithmetic)
{
    const timeval a{10, 900000};
    const timeval b = AddMicroseconds(a, 250000);
    EXPECT_EQ(b.tv_sec, 11);
    EXPECT_EQ(b.tv_usec, 150000);
    EXPECT_EQ(MicrosecondsBetween(a, b), 250000);
    EXPECT_TRUE(NotBefore(b, a));
    EXPECT_TRUE(NotBefore(a, a));
    EXPECT_FALSE(NotBefore(a, b));
}

TEST(ClockTest, FakeDeadlinePassesOnlyWhenTheClockIsMoved)
{
    FakeClock fake(100, 0);
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock<std::mutex> lock(mutex);
    const timeval deadline = AddMicroseconds(fake.Now(), 50000);

    std::thread mover([&fake] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fake.AdvanceMs(60);
    });
    const auto start = std::chrono::steady_clock::now();
    std::cv_status status = std::cv_status::no_timeout;
    while (status == std::cv_status::no_timeout) {
        status = fake.WaitUntil(cv, lock, deadline);
    }
    mover.join();
    EXPECT_EQ(status, std::cv_status::timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}

TEST(ClockTest, FakeWaitReturnsWhenNotified)
{
    FakeClock fake(100, 0);
    std::mutex mutex;
    std::condition_variable cv;
    bool flag = false;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard<std::mutex> guard(mutex);
        flag = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    const timeval deadline = AddMicroseconds(fake.Now(), 1000);
    while (!flag && fake.WaitUntil(cv, lock, deadline) == std::cv_status::no_timeout) {
    }
    lock.unlock();
    setter.join();
    EXPECT_TRUE(flag);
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
    while (real.WaitUntil(cv, lock, soon) == std::cv_status::no_timeout) {
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
}

} // namespace
