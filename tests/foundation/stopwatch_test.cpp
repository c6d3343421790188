/*
 * Tests the stopwatch against a fake clock that the fixture installs, so every stamp lands at a
 * known time starting from 5000 s. The tests cover channel stamps per cycle, events, the cached
 * arrival time, checked differences, the cycle-to-cycle correction factor, the one-cycle shift and
 * packing a time into one integer. The fixture's members must keep this order, so the clock exists
 * and is installed before the stopwatch is built and outlives it.
 */
#include "foundation/stopwatch.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/clock.h"
#include "support/casename.h"

namespace {

// Builds a timeval from its two fields, with everything else zeroed.
timeval At(long seconds, long microseconds)
{
    timeval t{};
    t.tv_sec = seconds;
    t.tv_usec = microseconds;
    return t;
}

class StopwatchTest : public ::testing::Test {
protected:
    // Stamps channel ch at cycle t with the fake time now and moves on by ms.
    void Stamp(int ch, int t, long advance_ms = 0)
    {
        watch.TimeNow(ch, t);
        clock.AdvanceMs(advance_ms);
    }

    FakeClock clock{5000, 0};
    ScopedClock installed{clock};
    Stopwatch watch;
};

TEST_F(StopwatchTest, MillisecondsBetweenTwoTimes)
{
    // 11.75 s minus 10.5 s is 1250 ms, reversed it is negative, and the last case carries one
    // microsecond across a second boundary to 0.001 ms.
    EXPECT_FLOAT_EQ(watch.MsBetween(At(10, 500000), At(11, 750000)), 1250.0f);
    EXPECT_FLOAT_EQ(watch.MsBetween(At(11, 750000), At(10, 500000)), -1250.0f);
    EXPECT_FLOAT_EQ(watch.MsBetween(At(10, 999999), At(11, 0)), 0.001f);
}

TEST_F(StopwatchTest, ChannelsAndEventsUseTheInstalledClock)
{
    watch.UpdateCycle(7);
    watch.TimeEvent(0);
    clock.AdvanceMs(20);
    watch.Setcachetime();
    clock.AdvanceMs(5);
    watch.IdentifyCachetime(0);  // the arrival, not the filing moment
    Stamp(3, 7, 15);             // 25 ms after the event
    watch.TimeNow(7);

    // Event 0 was stamped at 5000.000 s, channel 0 holds the cached 5000.020, channel 3 holds
    // 5000.025 and channel 7 holds 5000.040, which gives 5, 20 and 20 ms here.
    EXPECT_FLOAT_EQ(watch.MsBetween(0, 3), 5.0f);
    EXPECT_FLOAT_EQ(watch.MsBetween(0, 7), 20.0f);
    EXPECT_FLOAT_EQ(watch.MsFromEvent(0, 0, 7), 20.0f);
    EXPECT_TRUE(watch.IsPrior_E(0, 3, 7));
    clock.AdvanceMs(30);
    // The clock is now at 5000.070 s, 30 ms after channel 7's stamp at this cycle.
    EXPECT_FLOAT_EQ(watch.TimeElapsed(7, 7), 30.0f);
    EXPECT_EQ(watch.GetRawData_Channel(0, 7).tv_sec, watch.GetRawData_Cache().tv_sec);
    EXPECT_EQ(watch.GetRawData_Channel(0, 7).tv_usec, watch.GetRawData_Cache().tv_usec);

    // A later event makes the channel's time earlier than it.
    watch.TimeEvent(0);
    // The event now sits at 5000.070 s, after channel 3's 5000.025 s.
    EXPECT_FALSE(watch.IsPrior_E(0, 3, 7));
}

struct FactorCase {
    long spacing_ms;
    float expected;
};

class CorrectionFactorTest : public StopwatchTest,
                             public ::testing::WithParamInterface<FactorCase> {};

TEST_P(CorrectionFactorTest, LearnsOnlyFromPlausibleSpacings)
{
    // Channel 0 is stamped at cycles 1 and 2, the parameter's milliseconds apart, and the estimate
    // at cycle 2 compares that spacing with a 100 ms step.
    Stamp(0, 1, GetParam().spacing_ms);
    Stamp(0, 2);
    watch.UpdateCycle(2);
    watch.Estimate_correction_factor(100.0f);
    EXPECT_FLOAT_EQ(watch.Get_correction_factor(), GetParam().expected);
}

// With a 100 ms step, 110 ms moves the factor to 1.01 and 90 ms to 0.99, while 0, 50, 150 and 200
// ms leave it at 1.
INSTANTIATE_TEST_SUITE_P(Spacings, CorrectionFactorTest,
                         ::testing::Values(FactorCase{50, 1.0f}, FactorCase{150, 1.0f},
                                           FactorCase{110, 1.01f}, FactorCase{90, 0.99f},
                                           FactorCase{200, 1.0f}, FactorCase{0, 1.0f}),
                         [](const ::testing::TestParamInfo<FactorCase>& info) {
                             // Names each case by its index and its spacing.
                             return testsupport::CaseName(
                                 info.index, std::to_string(info.param.spacing_ms) + " ms");
                         });

TEST_F(StopwatchTest, FactorUsesTheServersCycleLength)
{
    Stamp(0, 1, 120);
    Stamp(0, 2);
    watch.UpdateCycle(2);
    watch.Estimate_correction_factor();  // simulator_step 100 by default
    // A 120 ms spacing against the default step gives 1.02.
    EXPECT_FLOAT_EQ(watch.Get_correction_factor(), 1.02f);
}

TEST_F(StopwatchTest, FactorScalesLaterDifferences)
{
    Stamp(0, 1, 110);
    Stamp(0, 2);
    watch.UpdateCycle(2);
    watch.Estimate_correction_factor(100.0f);
    // With the factor at 1.01, a raw 101 ms is divided down to 100 ms.
    EXPECT_FLOAT_EQ(watch.MsBetween(At(0, 0), At(0, 101000)), 100.0f);
    // A slot never filled leaves the factor alone.
    watch.UpdateCycle(9);
    // Nothing was stamped on channel 0 at cycle 9.
    watch.Estimate_correction_factor(100.0f);
    EXPECT_FLOAT_EQ(watch.Get_correction_factor(), 1.01f);
}

TEST_F(StopwatchTest, CheckedDifferenceNeedsBothChannelsAtTheCycle)
{
    Stamp(0, 3, 12);
    Stamp(4, 3);
    // Channel 4 was stamped 12 ms after channel 0, but channel 5 never was, so the given default
    // comes back.
    EXPECT_FLOAT_EQ(watch.MsCheckBetween(0, 4, 3, -1.0f), 12.0f);
    EXPECT_FLOAT_EQ(watch.MsCheckBetween(0, 5, 3, -1.0f), -1.0f);
    Stamp(0, 7);  // same slot, four cycles later
    // Channel 0's slot now holds cycle 7, so cycle 3 is no longer found for it.
    EXPECT_FLOAT_EQ(watch.MsCheckBetween(0, 4, 3, -1.0f), -1.0f);
    watch.UpdateCycle(3);
    // Without a cycle argument the current cycle, 3, is used, with the same result.
    EXPECT_FLOAT_EQ(watch.MsCheckBetween(0, 4, -1.0f), -1.0f);
}

TEST_F(StopwatchTest, TimeShiftFindsACycleOneEarlier)
{
    Stamp(2, 5, 40);
    Stamp(2, 6);
    const timeval at5 = watch.GetRawData_Channel(2, 5);
    // Each stamp moves back one cycle: cycle 5's time now sits at 4, cycle 6's at 5, and 6 is left
    // empty. The 40 ms between them becomes the span ending at cycle 5.
    watch.TimeShift();
    EXPECT_TRUE(watch.IsDataKnown(2, 4));
    EXPECT_TRUE(watch.IsDataKnown(2, 5));
    EXPECT_FALSE(watch.IsDataKnown(2, 6));
    EXPECT_EQ(watch.GetRawData_Channel(2, 4).tv_sec, at5.tv_sec);
    EXPECT_EQ(watch.GetRawData_Channel(2, 4).tv_usec, at5.tv_usec);
    EXPECT_FLOAT_EQ(watch.MsSpanCycle(2, 5), 40.0f);
}

TEST(UniformTimeTest, SecondsLowMicrosecondsHigh)
{
    // Seconds fill the low 32 bits and microseconds the bits above them.
    EXPECT_EQ(Stopwatch::FormatTime(At(0x12345678, 999999)), (999999LL << 32) | 0x12345678LL);
    EXPECT_EQ(Stopwatch::FormatTime(At(1, 0)), 1LL);
    EXPECT_EQ(Stopwatch::FormatTime(At(0, 1)), 1LL << 32);
}

TEST(StopwatchChannelsTest, OutOfRangeChannelsAndEventsAreIgnored)
{
    Stopwatch watch;
    watch.TimeNow(10, 1);
    watch.TimeNow(-1, 1);
    watch.TimeEvent(1);
    // Channels 10 and -1 are rejected, so their slots stay unknown and read back as zero.
    EXPECT_FALSE(watch.IsDataKnown(10, 1));
    EXPECT_EQ(watch.GetRawData_Channel(10, 1).tv_sec, 0);
    EXPECT_EQ(watch.GetRawData_Event(3).tv_sec, 0);
}

}  // namespace
