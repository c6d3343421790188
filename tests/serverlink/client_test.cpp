// The receive thread's handling of one message and the liveness check.
#include "serverlink/client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "serverlink/netif.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/fakeserver.h"
#include "worldmodel/worldmodel.h"

using namespace std::chrono_literals;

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

    // A message arriving ms after the last, as the receive thread takes it.
    void arrive(long ms, const std::string& text)
    {
        clock_.AdvanceMs(ms);
        World::stopwatch.Setcachetime();
        HandleMessage(text.c_str());
    }
    // The filing of the control thread that woke for the sense_bodies so far.
    void fold()
    {
        ResetEvent(newsenseinfo_event);
        Perceptron::sensory.FileReceived(OpenControlCycle());
    }

    FakeClock clock_;
    ScopedClock use_{clock_};
};

std::string Sense(int t)
{
    return "(sense_body " + std::to_string(t) + " (view_mode high normal) (stamina 4000 1))";
}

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
    EXPECT_TRUE(Perceptron::sensory.ClockStanding());
    EXPECT_FALSE(newsightinfo_event.IsSet());
    // The world model learns of it in the fold.
    EXPECT_FALSE(wm::situation.ClockStopped);
    Perceptron::sensory.FileReceived();
    EXPECT_TRUE(wm::situation.ClockStopped);
}

// The receive thread only queues what the world model learns; the fold files
// it in arrival order, up to the sense_body its cycle woke for.
TEST_F(Receiving, TheFoldFilesInArrivalOrderUpToItsCycle)
{
    Sensory& sensory = Perceptron::sensory;
    sensory.Reset();
    arrive(0, Sense(7200));
    arrive(10, "(see 7200 ((b) 10 0))");
    EXPECT_EQ(sensory.CurrentCycle(), 7200);
    EXPECT_EQ(sensory.ReceivedSightTime(), 7200);
    EXPECT_FALSE(sensory.SeenSinceUpdate());
    fold();
    EXPECT_EQ(wm::situation.CurrentTime, 7200);
    EXPECT_TRUE(sensory.SeenSinceUpdate());
    sensory.Reset();  // as the world update ends
    // During the decision a second see comes, and the next cycle's sense_body.
    arrive(40, "(see 7200 ((b) 9 0))");
    EXPECT_EQ(sensory.QueuedMessages(), 1u);
    EXPECT_FALSE(sensory.SeenSinceUpdate());
    const long decided = OpenControlCycle();
    arrive(50, Sense(7201));
    // A fold of the cycle before files the see, not the sense_body behind it.
    sensory.FileReceived(decided);
    EXPECT_TRUE(sensory.SeenSinceUpdate());
    EXPECT_EQ(wm::situation.CurrentTime, 7200);
    EXPECT_EQ(sensory.QueuedMessages(), 1u);
    fold();
    EXPECT_EQ(wm::situation.CurrentTime, 7201);
    CloseControlCycles();
}

// A standing clock's sense_body shifts every history before the see of its
// cycle is filed: the see before it answers for the cycle before.
TEST_F(Receiving, AStandingClocksShiftComesBeforeTheFilingOfItsCycle)
{
    Sensory& sensory = Perceptron::sensory;
    arrive(0, Sense(7300));
    arrive(10, "(see 7300 ((b) 10 0))");
    fold();
    arrive(90, Sense(7300));
    arrive(10, "(see 7300 ((b) 12 0))");
    // The receive thread's own times have moved at once, the world's not yet.
    EXPECT_TRUE(sensory.ClockStanding());
    EXPECT_EQ(sensory.ReceivedPrevSightTime(), 7299);
    EXPECT_EQ(sensory.ReceivedSightTime(), 7300);
    EXPECT_FALSE(wm::situation.ClockStopped);
    EXPECT_EQ(sensory.LastSightTime(), 7300);
    fold();
    EXPECT_TRUE(wm::situation.ClockStopped);
    EXPECT_EQ(sensory.PrevSightTime(), 7299);
    EXPECT_EQ(sensory.LastSightTime(), 7300);
    EXPECT_TRUE(sensory.SightReceived(7299));
    EXPECT_TRUE(sensory.SightReceived(7300));
    CloseControlCycles();
}

// A decision that overruns leaves the queue to fill; once full, the next
// message is dropped and reported, and what was queued is filed intact.
TEST_F(Receiving, AFullQueueDropsTheNextMessage)
{
    Sensory& sensory = Perceptron::sensory;
    arrive(0, Sense(7400));
    fold();
    const int room = static_cast<int>(MessageQueue::kCapacity);
    for (int i = 0; i < room; ++i) {
        arrive(1, "(hear 7400 referee play_on " + std::to_string(i) + ")");
        ASSERT_EQ(sensory.LastMsgKind(), MK_Hear) << i;
    }
    EXPECT_EQ(sensory.QueuedMessages(), MessageQueue::kCapacity);
    arrive(1, Sense(7401));
    EXPECT_EQ(sensory.LastMsgKind(), MK_Other);
    EXPECT_FALSE(newsenseinfo_event.IsSet());
    EXPECT_EQ(sensory.CurrentCycle(), 7400);
    EXPECT_EQ(sensory.QueuedMessages(), MessageQueue::kCapacity);
    fold();
    EXPECT_EQ(sensory.QueuedMessages(), 0u);
    EXPECT_EQ(wm::situation.CurrentTime, 7400);
    // Room again: the next cycle comes through.
    arrive(100, Sense(7401));
    EXPECT_TRUE(newsenseinfo_event.IsSet());
    fold();
    EXPECT_EQ(wm::situation.CurrentTime, 7401);
    CloseControlCycles();
}

namespace {

// The overtaken check against a datagram waiting in the player's real socket.
class Overtaken : public Receiving {
protected:
    void SetUp() override
    {
        Receiving::SetUp();
        ServerParam::instance().sim_st = 100;
        sock_.reset(Network::init_connection("127.0.0.1", server_.port()));
        ASSERT_TRUE(sock_);
        saved_sock_ = Network::sock;
        Network::sock = sock_.get();
        Network::send_message("(init T)", Network::sock);
        ASSERT_TRUE(server_.receive(10s));
    }
    void TearDown() override
    {
        CloseControlCycles();
        Network::sock = saved_sock_;
        Receiving::TearDown();
    }
    // Until the server's datagram waits in the socket (the bound only ends a hung test).
    bool waiting()
    {
        char head[16];
        for (int i = 0; i < 10000; ++i) {
            if (sock_->PeekNext(head, sizeof(head)) >= 0)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    testsupport::FakeServer server_;
    std::unique_ptr<Socket> sock_;
    Socket* saved_sock_ = nullptr;
};

}  // namespace

TEST_F(Overtaken, TheNetworksCopyOfTheSenseBodyTakenIsNoNews)
{
    struct Case {
        const char* what;
        long after_ms;
        int cycle;  // of the sense_body waiting
        bool overtaken;
    } cases[] = {
        {"the same text at once", 2, 7500, false},
        {"the same text 9 ms later", 9, 7500, false},
        {"the same text a step later: the clock stands", 100, 7500, true},
        {"the next cycle's at once", 2, 7501, true},
    };
    int base = 7500;
    for (const Case& c : cases) {
        base += 10;
        arrive(100, Sense(base));
        OpenControlCycle();
        EXPECT_FALSE(CycleOvertaken()) << c.what;
        server_.send(Sense(base + c.cycle - 7500));
        ASSERT_TRUE(waiting()) << c.what;
        clock_.AdvanceMs(c.after_ms);
        EXPECT_EQ(CycleOvertaken(), c.overtaken) << c.what;
        // The receive thread takes it.
        ASSERT_EQ(Network::receive_message(StringBuffer::recvbuf, Network::sock), 1);
        World::stopwatch.Setcachetime();
        HandleMessage(StringBuffer::recvbuf);
        EXPECT_EQ(CycleOvertaken(), c.overtaken) << c.what;
        Perceptron::sensory.FileReceived();
    }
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
