// The receive thread's handling of one message and the liveness check.
#include "serverlink/client.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "serverlink/perceptron.h"
#include "worldmodel/worldmodel.h"

namespace {

class Receiving : public ::testing::Test {
protected:
    void SetUp() override
    {
        wm::situation.ClockStopped = false;
        Perceptron::sensory.Initialize();
        ResetEvent(newsenseinfo_event);
        ResetEvent(newsightinfo_event);
        ResetEvent(newsoundinfo_event);
    }
    void TearDown() override { SetUp(); }
    FakeClock clock_;
    ScopedClock use_{clock_};
};

}  // namespace

TEST_F(Receiving, EachKindRaisesItsEvent)
{
    HandleMessage("(sense_body 7000 (view_mode high normal))");
    EXPECT_TRUE(newsenseinfo_event.IsSet());
    EXPECT_FALSE(newsightinfo_event.IsSet());
    HandleMessage("(see 7000 ((b) 10 0))");
    EXPECT_TRUE(newsightinfo_event.IsSet());
    // A hear without a team-mate's message raises nothing.
    HandleMessage("(hear 7000 referee play_on)");
    EXPECT_FALSE(newsoundinfo_event.IsSet());
    // The next cycle's sense_body lowers the see event.
    HandleMessage("(sense_body 7001 (view_mode high normal))");
    EXPECT_FALSE(newsightinfo_event.IsSet());
}

TEST_F(Receiving, RepeatedSenseBodyCountsAsANewCycle)
{
    World::stopwatch.Setcachetime();
    HandleMessage("(sense_body 7100 (view_mode high normal))");
    HandleMessage("(see 7100 ((b) 10 0))");
    ASSERT_TRUE(newsightinfo_event.IsSet());
    // The server repeats it a step later (the same text at once is the
    // network's duplicate).
    clock_.AdvanceMs(100);
    World::stopwatch.Setcachetime();
    HandleMessage("(sense_body 7100 (view_mode high normal))");
    EXPECT_TRUE(wm::situation.ClockStopped);
    EXPECT_FALSE(newsightinfo_event.IsSet());
}

TEST(Liveness, SilenceBetweenTwoChecksEndsThePlayer)
{
    ResetEvent(newsenseinfo_event);
    ServerAlive = 1;
    NoResponseFromServer = 0;
    EXPECT_TRUE(CheckServer());
    NoResponseFromServer = 0;  // a datagram came
    EXPECT_TRUE(CheckServer());
    EXPECT_EQ(ServerAlive.load(), 1);
    EXPECT_FALSE(newsenseinfo_event.IsSet());
    EXPECT_FALSE(CheckServer());  // nothing since the last check
    EXPECT_EQ(ServerAlive.load(), 0);
    EXPECT_TRUE(newsenseinfo_event.IsSet());  // wakes the control thread
    ResetEvent(newsenseinfo_event);
    NoResponseFromServer = 0;
}
