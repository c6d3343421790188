/*
 * Tests the coach's synchronisation event, the file source that replays recorded message files and
 * the watchdog that judges whether the server is alive. The event is checked on one thread and
 * also with a second thread raising its flag. The FileSource fixture points the global coach
 * parameters at a temporary file, initializes a fresh source and drains every batch it yields. The
 * watchdog tests set the shared ServerAlive and NoResponseFromServer flags directly, and a
 * NetSource then reports on them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "coach/filesource.h"
#include "coach/netsource.h"
#include "coach/threads.h"
#include "coachtest.h"
#include "support/fakeserver.h"

using coachtest::Batch;
using coachtest::DrainBatches;

namespace {

// Builds an absolute CLOCK_REALTIME deadline and carries whole seconds out of the nanoseconds, so
// tv_nsec stays below 10^9. For example, 999,000,000 ns plus 30 ms gives 1,029,000,000, which
// becomes one more second and 29,000,000 ns.
timespec DeadlineIn(std::chrono::milliseconds ms)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ns = now.tv_nsec + static_cast<long long>(ms.count()) * 1000000LL;
    now.tv_sec += static_cast<time_t>(ns / 1000000000LL);
    now.tv_nsec = static_cast<long>(ns % 1000000000LL);
    return now;
}

TEST(SynEvent, RaisedFlagReturnsAtOnceAndStaysRaisedUntilReset)
{
    syn::Event event;
    EXPECT_FALSE(event.isSignaled());
    event.setEvent();
    EXPECT_TRUE(event.isSignaled());
    EXPECT_EQ(event.waitEvent(), 0);
    EXPECT_EQ(event.waitEvent(), 0);  // waiting does not lower the flag
    EXPECT_TRUE(event.isSignaled());
    event.resetEvent();
    EXPECT_FALSE(event.isSignaled());
}

TEST(SynEvent, WaitWithDeadlineTimesOutWhenNobodySets)
{
    syn::Event event;
    const timespec deadline = DeadlineIn(std::chrono::milliseconds(30));
    EXPECT_EQ(event.waitEvent(&deadline), ETIMEDOUT);
}

TEST(SynEvent, SetFromAnotherThreadWakesTheWaiter)
{
    syn::Event event;
    std::thread setter([&event] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.setEvent();
    });
    const timespec deadline = DeadlineIn(std::chrono::milliseconds(1500));
    int result = event.waitEvent(&deadline);
    // A wake-up without the flag may happen; the flag must be seen soon after.
    if (result == 0 && !event.isSignaled())
        result = event.waitEvent(&deadline);
    setter.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(event.isSignaled());
}

TEST(SynEvent, DestroyedEventRefusesToWait)
{
    syn::Event event;
    event.destroy();
    // After destroy the event neither waits nor takes the flag. A later init makes it usable
    // again, starting unflagged.
    EXPECT_EQ(event.waitEvent(), -1);
    event.setEvent();  // ignored
    EXPECT_FALSE(event.isSignaled());
    event.init();
    EXPECT_FALSE(event.isSignaled());
    event.setEvent();
    EXPECT_EQ(event.waitEvent(), 0);
}

class FileSourceTest : public ::testing::Test {
protected:
    coachtest::KeepCoachParam keep;
    testsupport::TempDir dir;

    std::vector<Batch> Replay(const std::string& content)
    {
        // Each Replay writes the content to the option's file, so a new source reads exactly that
        // content.
        CoachParam::instance().mat_file_name = dir.write("m.mat", content);
        FileSource source;
        EXPECT_TRUE(source.Initialize());
        return DrainBatches(source);
    }
};

TEST_F(FileSourceTest, OneLinePerBatchThenOneEmptyBatchAndTheEnd)
{
    // Each line is its own batch and keeps its newline, and the last line has none because the
    // file ends without one. A single empty batch then marks the end.
    const std::vector<Batch> expected = {{"a\n"}, {"b\n"}, {"c"}, {}};
    EXPECT_EQ(Replay("a\nb\nc"), expected);
}

TEST_F(FileSourceTest, EmptyFileGivesOneEmptyBatch)
{
    const std::vector<Batch> expected = {{}};
    EXPECT_EQ(Replay(""), expected);
}

TEST_F(FileSourceTest, LongLineIsReadInBoundedPieces)
{
    const std::string line(9000, 'x');
    const std::vector<Batch> batches = Replay(line + "\n");
    ASSERT_EQ(batches.size(), 3u);
    ASSERT_EQ(batches[0].size(), 1u);
    // The line comes in a piece of 8095 characters, then the remaining 905 with the newline, then
    // the empty end batch.
    EXPECT_EQ(batches[0][0], std::string(8095, 'x'));
    EXPECT_EQ(batches[1][0], std::string(9000 - 8095, 'x') + "\n");
    EXPECT_TRUE(batches[2].empty());
}

TEST_F(FileSourceTest, MissingFileOrSecondOpenFails)
{
    FileSource source;
    CoachParam::instance().mat_file_name = dir.file("missing.mat");
    EXPECT_FALSE(source.Initialize());
    // A source whose open failed yields -1 instead of data. A later Initialize can still open a
    // file, but a second Initialize on an open source fails.
    EXPECT_EQ(source.LoopGetData(), -1);
    CoachParam::instance().mat_file_name = dir.write("m.mat", "x\n");
    EXPECT_TRUE(source.Initialize());
    EXPECT_FALSE(source.Initialize());
    EXPECT_EQ(source.GetSourceType(), MatchSource::FileType);
}

TEST(Watchdog, PeriodIsTheStepInWholeSeconds)
{
    const struct {
        int step;
        int period;
    } cases[] = {{100, 1}, {199, 1}, {250, 2}, {1000, 10}, {99, 1},
                 {50, 1},  {1, 1},   {0, 1},   {-300, 1}};
    for (const auto& c : cases) {
        // The cases agree with the step divided by 100 and truncated, raised to at least 1. So 250
        // gives 2, while 99, 0 and -300 all give 1.
        EXPECT_EQ(WatchdogPeriod(c.step), c.period) << "step " << c.step;
    }
}

TEST(Watchdog, SecondSilentPeriodDeclaresTheServerDead)
{
    ServerAlive = true;
    NoResponseFromServer = false;
    // A tick on a clear flag raises NoResponseFromServer. A tick that finds the flag still raised
    // declares the server dead, so only two periods in a row without a datagram end it.
    WatchdogTick();
    EXPECT_TRUE(ServerAlive);
    EXPECT_TRUE(NoResponseFromServer);
    NoResponseFromServer = false;  // a datagram came
    WatchdogTick();
    EXPECT_TRUE(ServerAlive);
    WatchdogTick();
    EXPECT_FALSE(ServerAlive);
    NetSource source;
    // With ServerAlive lowered, even a freshly made NetSource reports itself finished.
    EXPECT_TRUE(source.Isfinished());
    EXPECT_EQ(source.GetSourceType(), MatchSource::NetType);
}

}  // namespace
