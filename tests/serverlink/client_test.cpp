// The receive thread's handling of one message and the liveness check.
#include "serverlink/client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "serverlink/netif.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/diagnostics.h"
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
    void TearDown() override { Receiving::SetUp(); }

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

// The sense_body of a new cycle wakes the control thread only once the last
// cycle's see is lowered: woken in between, it would find that see raised and
// decide without waiting for this cycle's. So also when the clock stands.
TEST_F(Receiving, ANewCyclesSenseBodyWakesTheControlThreadWithTheLastSeeLowered)
{
    for (const char* next : {"(sense_body 7051 (view_mode high normal))",
                             "(sense_body 7050 (view_mode high normal))"}) {
        SCOPED_TRACE(next);
        SetUp();
        World::stopwatch.Setcachetime();
        HandleMessage("(sense_body 7050 (view_mode high normal))");
        HandleMessage("(see 7050 ((b) 10 0))");
        ASSERT_TRUE(newsightinfo_event.IsSet());
        clock_.AdvanceMs(100);
        World::stopwatch.Setcachetime();
        int wakes = 0;
        bool see_raised_at_the_wake = true;
        HandleMessage(next, [&](Event& e, bool raised) {
            if (&e == &newsenseinfo_event && raised) {
                ++wakes;
                see_raised_at_the_wake = newsightinfo_event.IsSet();
            }
        });
        EXPECT_EQ(wakes, 1);
        EXPECT_FALSE(see_raised_at_the_wake);
    }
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

// The control thread reads the arrival of the sense_body it opened together with
// its count, and times its decision from it on its own clock. A standing clock's
// next sense_body coming during the decision (held up together with the one
// opened, the two came in a bunch) shifts every stopwatch time back a cycle; it
// changes neither the arrival nor the decision's time. A time that no decision
// takes within its cycle, below zero or longer than the step, is not kept.
TEST_F(Receiving, AStandingClocksShiftDuringTheDecisionChangesNeitherItsArrivalNorItsTime)
{
    ServerParam::instance().sim_st = 100;
    arrive(0, Sense(7350));
    fold();
    arrive(100, "(sense_body 7350 (view_mode high normal) (stamina 3990 1))");
    ASSERT_TRUE(Perceptron::sensory.ClockStanding());
    const timeval came = World::stopwatch.GetRawData_Cache();
    clock_.AdvanceUs(200);
    int t = 0;
    timeval arrival{};
    ResetEvent(newsenseinfo_event);
    OpenControlCycle(&t, &arrival);
    EXPECT_EQ(t, 7350);
    EXPECT_EQ(arrival.tv_sec, came.tv_sec);
    EXPECT_EQ(arrival.tv_usec, came.tv_usec);
    World::stopwatch.UpdateCycle(t);
    DecisionTimer decision(arrival);
    // No wait while the clock stands.
    clock_.AdvanceUs(300);
    decision.WaitsOver(-1);
    arrive(1, "(sense_body 7350 (view_mode high normal) (stamina 3980 1))");
    clock_.AdvanceUs(1500);
    const float took = decision.Over();
    EXPECT_NEAR(took, 2.5f, 1e-3f);

    DecisionTimes times;
    times.Add(took, 100.0f);
    // Each as often as the times kept: kept, they would push the decision's out.
    for (int i = 0; i < 16; ++i) {
        for (float never : {-0.5f, 100.5f, 300.0f})
            times.Add(never, 100.0f);
    }
    EXPECT_NEAR(times.Longest(), 2.5f, 1e-3f);
    times.Add(100.0f, 100.0f);
    EXPECT_FLOAT_EQ(times.Longest(), 100.0f);
    CloseControlCycles();
}

// A decision that overruns leaves the queue to fill. Once full, the oldest
// message that is not a sense_body makes room, with a report, so that the
// sense_body that opens the next fold is taken; the oldest sense_body only
// when nothing else waits, and the folds pass it as if filed.
TEST_F(Receiving, AFullQueueDropsItsOldestMessageButASenseBody)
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
    const std::string report = testsupport::Diagnostics([&] { arrive(1, Sense(7401)); });
    EXPECT_NE(report.find("7401 message queue full: dropped (hear 7400 referee p\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(sensory.LastMsgKind(), MK_SenseBody);
    EXPECT_TRUE(newsenseinfo_event.IsSet());
    EXPECT_EQ(sensory.CurrentCycle(), 7401);
    EXPECT_EQ(sensory.QueuedMessages(), MessageQueue::kCapacity);
    fold();
    EXPECT_EQ(sensory.QueuedMessages(), 0u);
    EXPECT_EQ(wm::situation.CurrentTime, 7401);
    // Only sense_bodies wait: the oldest goes. A fold opened before the last
    // came reaches its boundary all the same.
    for (int i = 0; i < room; ++i)
        arrive(1, Sense(7402 + i));
    const long opened = OpenControlCycle();
    const std::string dropped = testsupport::Diagnostics([&] { arrive(1, Sense(7402 + room)); });
    EXPECT_NE(dropped.find("message queue full: dropped (sense_body 7402 "), std::string::npos)
        << dropped;
    sensory.FileReceived(opened);
    EXPECT_EQ(wm::situation.CurrentTime, 7401 + room);
    EXPECT_EQ(sensory.QueuedMessages(), 1u);
    fold();
    EXPECT_EQ(wm::situation.CurrentTime, 7402 + room);
    CloseControlCycles();
}

// The control thread opens its cycle, and ends its see wait, while the
// receive thread takes the next messages: what it reads of them together is
// published together, once the text waits in the queue. So the cycle opened
// is the one its fold reaches, and a see whose time it has read is filed by
// that fold. A control thread reads and folds while messages pour in.
TEST_F(Receiving, WhatTheControlThreadReadsOfAMessageIsQueuedAlready)
{
    Sensory& sensory = Perceptron::sensory;
    constexpr int kFirst = 20000;
    constexpr int kCycles = 20000;
    std::atomic<bool> done{false};
    std::thread receive([&] {
        for (int t = kFirst; t < kFirst + kCycles; ++t) {
            // Never so far ahead that the full queue drops a see.
            while (sensory.QueuedMessages() > MessageQueue::kCapacity / 2)
                std::this_thread::yield();
            HandleMessage(Sense(t).c_str());
            HandleMessage(("(see " + std::to_string(t) + " ((b) 10 0))").c_str());
        }
        done = true;
    });
    int torn = 0, unfiled = 0;
    while (!done) {
        const int seen = sensory.ReceivedSightTime();
        int t = 0;
        const long opened = OpenControlCycle(&t);
        if (opened > 0 && t != kFirst - 1 + static_cast<int>(opened))
            ++torn;
        sensory.FileReceived(opened);
        if (sensory.LastSightTime() < seen)
            ++unfiled;
    }
    receive.join();
    CloseControlCycles();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(unfiled, 0);
    sensory.FileReceived();
    EXPECT_EQ(wm::situation.CurrentTime, kFirst + kCycles - 1);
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
