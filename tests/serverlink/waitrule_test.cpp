// The control thread's waits after a sense_body, against a fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "serverlink/client.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

namespace {

struct Call {
    Event* event;
    long deadline_ms;  // after the start of the scenario
};

class WaitRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServerParam& sp = ServerParam::instance();
        sp.sim_st = 100;
        sp.send_st = 150;
        sp.sb_step = 100;
        wm::situation.ClockStopped = false;
        Perceptron::sensory.Initialize();
        start_ = clock_.Now();
        static int next = 5000;
        base_ = next += 10;
        event0(-500);
    }
    void TearDown() override { wm::situation.ClockStopped = false; }

    void at(long ms) { clock_.Set(AddMicroseconds(start_, ms * 1000LL)); }
    long since_start(const timespec& t) const
    {
        return static_cast<long>((static_cast<long long>(t.tv_sec) - start_.tv_sec) * 1000 +
                                 (t.tv_nsec / 1000 - start_.tv_usec) / 1000);
    }
    // The sense_body of cycle base + k arriving ms after the start.
    void sense(int k, long ms)
    {
        at(ms);
        World::stopwatch.Setcachetime();
        const std::string m =
            "(sense_body " + std::to_string(base_ + k) + " (view_mode high normal))";
        Perceptron::sensory.Parse(m.c_str());
    }
    void see(int k, long ms)
    {
        at(ms);
        World::stopwatch.Setcachetime();
        const std::string m = "(see " + std::to_string(base_ + k) + " ((b) 10 0))";
        Perceptron::sensory.Parse(m.c_str());
    }
    void event0(long ms)
    {
        at(ms);
        World::stopwatch.TimeEvent(0);
    }

    // Runs the waits of cycle base + k with the control thread ms after the
    // start; each wait is recorded, then on_wait runs with its number.
    CycleWait run(int k, long ms, std::function<void(int)> on_wait = nullptr, float aicost = 20.0f,
                  float reserve_ms = 0.0f, float late_ms = 0.0f)
    {
        at(ms);
        return WaitForPerception(
            base_ + k, aicost,
            [&](Event& e, const timespec* d) {
                calls_.push_back({&e, d ? since_start(*d) : -1});
                if (on_wait)
                    on_wait(static_cast<int>(calls_.size()));
                return ETIMEDOUT;
            },
            reserve_ms, late_ms);
    }

    FakeClock clock_;
    ScopedClock use_{clock_};
    timeval start_{};
    int base_ = 0;
    std::vector<Call> calls_;
};

}  // namespace

// With the see of the cycle there, the control thread waits for a team-mate's
// say only: half a step after the sense_body arrived, and never past the
// deadline a quarter of the decision's estimate short of the cycle's end, so
// that the decision ends within the cycle at any step.
TEST_F(WaitRule, SeeOfThisCycleAlreadyThereWaitsForAHearWithinTheCycle)
{
    struct Case {
        int step;
        float aicost;
        long control_at;  // after the sense_body
        long deadline;    // after the sense_body; -1: no wait
    } cases[] = {
        {100, 20, 12, 50},  // the server's default step: 50 ms
        {40, 20, 2, 20},   {20, 20, 2, 10},
        {20, 60, 2, 5},    // 20 - 60 / 4: the deadline of the cycle comes first
        {20, 20, 10, -1},  // the wait's time is gone
        {20, 100, 0, -1},  // no time is left in the cycle at all
    };
    for (const Case& c : cases) {
        calls_.clear();
        SetUp();
        ServerParam::instance().sim_st = c.step;
        sense(1, 0);
        see(1, std::min(c.control_at, 1L));
        const CycleWait w = run(1, c.control_at, nullptr, c.aicost);
        const std::string name = "step " + std::to_string(c.step) + ", aicost " +
                                 std::to_string(c.aicost) + ", at " + std::to_string(c.control_at);
        EXPECT_FALSE(w.chosen) << name;
        EXPECT_EQ(w.sound_wait, c.deadline >= 0) << name;
        if (c.deadline < 0) {
            EXPECT_TRUE(calls_.empty()) << name;
            continue;
        }
        ASSERT_EQ(calls_.size(), 1u) << name;
        EXPECT_EQ(calls_[0].event, &newsoundinfo_event) << name;
        EXPECT_EQ(calls_[0].deadline_ms, c.deadline) << name;
    }
}

TEST_F(WaitRule, SeeChosenOnlyWhenPredictedBeforeTheWindowCloses)
{
    // Normal view: a see every 150 ms. The window closes at 100 - 0.75 x 20 = 85.
    struct Case {
        long see_at;  // the last see, of the previous cycle
        bool chosen;
    } cases[] = {
        {30, true},   // next see 80 ms after the sense_body
        {34, true},   // 84
        {35, false},  // 85 is not before 85
        {60, false},  // 110
    };
    for (const Case& c : cases) {
        calls_.clear();
        SetUp();
        sense(1, 0);
        see(1, c.see_at);
        sense(2, 100);
        const CycleWait w = run(2, 102);
        EXPECT_EQ(w.chosen, c.chosen) << c.see_at;
        EXPECT_NEAR(w.predict, 150 - (100 - c.see_at), 1e-3) << c.see_at;
        if (c.chosen) {
            ASSERT_FALSE(calls_.empty());
            EXPECT_EQ(calls_[0].event, &newsightinfo_event);
            // 100 - 20 / 4 - 2 ms already gone: 93 ms left, and the wait ends
            // 95 ms after the sense_body's arrival.
            EXPECT_EQ(w.remaining, 93);
            EXPECT_EQ(calls_[0].deadline_ms, 100 + 95);
        } else {
            ASSERT_EQ(calls_.size(), 1u);
            EXPECT_EQ(calls_[0].event, &newsoundinfo_event);
            EXPECT_EQ(calls_[0].deadline_ms, 150);
        }
    }
}

TEST_F(WaitRule, ViewChangeAfterTheLastSeeCountsFromTheChange)
{
    sense(1, 0);
    see(1, 30);
    event0(60);  // a view change after that see
    sense(2, 100);
    const CycleWait w = run(2, 101);
    EXPECT_NEAR(w.predict, 150 - 40, 1e-3);
    EXPECT_FALSE(w.chosen);
}

// Without a see wait the hear wait's time, 50 ms after the sense_body, is gone
// too.
TEST_F(WaitRule, FiveMillisecondsOrLessLeftMeansNoSeeWait)
{
    struct Case {
        long control_at;  // after the sense_body at 100
        bool waited;
    } cases[] = {{89, true}, {90, false}, {94, false}};
    for (const Case& c : cases) {
        calls_.clear();
        SetUp();
        sense(1, 0);
        see(1, 30);
        sense(2, 100);
        const CycleWait w = run(2, 100 + c.control_at);
        EXPECT_TRUE(w.chosen) << c.control_at;
        EXPECT_EQ(w.waited, c.waited) << c.control_at;
        EXPECT_FALSE(w.sound_wait) << c.control_at;
        EXPECT_EQ(w.remaining, 95 - c.control_at) << c.control_at;
        EXPECT_EQ(calls_.empty(), !c.waited) << c.control_at;
        for (const Call& call : calls_)
            EXPECT_EQ(call.event, &newsightinfo_event) << c.control_at;
    }
}

// However late the control thread woke for the sense_body, the see wait ends
// 95 ms after its arrival (100 - 20 / 4), not as many milliseconds early as it
// woke late; the decision still ends within the cycle.
TEST_F(WaitRule, TheSeeWaitEndsAtTheCyclesDeadlineWhateverTheWakesDelay)
{
    for (long woke : {2L, 30L, 60L, 89L}) {
        calls_.clear();
        SetUp();
        sense(1, 0);
        see(1, 30);
        sense(2, 100);
        // The wait times out at its deadline.
        const CycleWait w = run(2, 100 + woke, [&](int n) { at(calls_[n - 1].deadline_ms); });
        ASSERT_TRUE(w.waited) << woke;
        EXPECT_EQ(w.remaining, 95 - woke) << woke;
        ASSERT_EQ(calls_.size(), 1u) << woke;
        EXPECT_EQ(calls_[0].event, &newsightinfo_event) << woke;
        EXPECT_EQ(calls_[0].deadline_ms, 100 + 95) << woke;
    }
}

// Where the decision and the way of its commands to the server need more than the
// quarter of the estimate the waits leave (reserve: what the last decisions took and
// the late commands tell), the waits leave that long, up to half the step: on a loaded
// machine or at a short step acting in every cycle comes before waiting. A sense_body
// that reached me after its step began (late) leaves that much less of its cycle.
TEST_F(WaitRule, TheWaitsLeaveWhatTheDecisionAndItsCommandsNeedOfTheCycle)
{
    struct Case {
        int step;
        float late_ms;
        float reserve_ms;
        long see_deadline;    // after the sense_body; -1: no wait at all
        long sound_deadline;  // -1: no wait at all
    } cases[] = {
        {100, 0, 3, 95, 50}, {100, 0, 12, 88, 50}, {100, 0, 80, 50, 50},
        {20, 0, 3, 15, 10},  {20, 0, 8, 12, 10},   {20, 0, 30, 10, 10},
        {100, 6, 0, 89, 50}, {100, 6, 10, 84, 50}, {20, 3, 0, 12, 10},
        {20, 8, 0, 7, 7},    {20, 5, 8, 7, 7},     {40, 45, 0, -1, -1},  // the whole cycle is gone
    };
    for (const Case& c : cases) {
        const std::string name = "step " + std::to_string(c.step) + ", late " +
                                 std::to_string(c.late_ms) + ", reserve " +
                                 std::to_string(c.reserve_ms);
        for (bool see_due : {true, false}) {
            calls_.clear();
            SetUp();
            ServerParam& sp = ServerParam::instance();
            sp.sim_st = c.step;
            sp.send_st = c.step * 3 / 2;
            // The see of cycle 1 is the last: the next is due at once in cycle 3,
            // or came already.
            sense(1, 0);
            see(1, 1);
            sense(2, c.step);
            sense(3, 2 * c.step);
            if (!see_due)
                see(3, 2 * c.step);
            const CycleWait w = run(
                3, 2 * c.step + 1, [&](int n) { at(calls_[n - 1].deadline_ms); }, 20.0f,
                c.reserve_ms, c.late_ms);
            const long expected = see_due ? c.see_deadline : c.sound_deadline;
            if (expected < 0) {
                EXPECT_TRUE(calls_.empty()) << name;
                continue;
            }
            ASSERT_EQ(calls_.size(), 1u) << name << (see_due ? ", see due" : "");
            EXPECT_EQ(calls_[0].event, see_due ? &newsightinfo_event : &newsoundinfo_event) << name;
            EXPECT_EQ(calls_[0].deadline_ms - 2 * c.step, expected) << name;
            EXPECT_EQ(w.waited, see_due) << name;
            EXPECT_EQ(w.ends_ms, expected) << name;
        }
    }
}

// The server's steps from the sense_bodies' arrivals: an arrival later than
// the grid of the earliest ones came that much after its step began; an
// earlier one, or one a quarter step or more later, lays the grid anew; the
// grid follows a server that fell behind for good by itself, slowly.
TEST(ServerSteps, HowLateEachSenseBodyCameAfterItsStepBegan)
{
    const timeval start{1000, 0};
    const auto at = [&](double ms) { return AddMicroseconds(start, std::llround(ms * 1000.0)); };
    const float drift = ServerSteps::kDriftMs;
    struct Arrival {
        double at_ms;
        int steps;
        float late_ms;
    };
    const struct {
        const char* what;
        std::vector<Arrival> arrivals;
    } cases[] = {
        {"on the grid", {{0, 1, 0}, {40, 1, 0}, {80, 1, 0}}},
        {"one late, the next on the grid again", {{0, 1, 0}, {46, 1, 6 - drift}, {80, 1, 0}}},
        {"a lost sense_body between", {{0, 1, 0}, {83, 2, 3 - 2 * drift}, {120, 1, 0}}},
        {"earlier than the grid: the grid moves there",
         {{0, 1, 0}, {38, 1, 0}, {79, 1, 1 - drift}}},
        {"a quarter step later or more: the grid starts anew",
         {{0, 1, 0}, {51, 1, 0}, {92, 1, 1 - drift}}},
        {"late for good: the grid follows",
         {{0, 1, 0}, {42, 1, 2 - drift}, {82, 1, 2 - 2 * drift}, {122, 1, 2 - 3 * drift}}},
        {"too many steps between to count them",
         {{0, 1, 0}, {4007, 100, 2}, {8050, 101, 0}, {8091, 1, 1 - drift}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerSteps steps;
        for (const Arrival& a : c.arrivals)
            EXPECT_NEAR(steps.Arrived(at(a.at_ms), a.steps, 40.0f), a.late_ms, 1e-3) << a.at_ms;
    }
}

// A first wait that ends without this cycle's see, woken early or by a see of
// an earlier cycle that came late, is followed by a second up to the same
// deadline, with the see event lowered (raised, the wait would end at once).
// A see of the next cycle tells that the cycle is overtaken: no second wait.
TEST_F(WaitRule, SecondSeeWaitWhenTheFirstWokeEarlyWithoutTheSee)
{
    enum class Wake { Early, AnEarlierSee, TheNextCyclesSee };
    for (Wake wake : {Wake::Early, Wake::AnEarlierSee, Wake::TheNextCyclesSee}) {
        SCOPED_TRACE(static_cast<int>(wake));
        calls_.clear();
        SetUp();
        ResetEvent(newsightinfo_event);
        sense(1, 0);
        see(1, 30);
        sense(2, 100);
        bool raised_at_second = false;
        // The first wait wakes 40 ms after the sense_body without the see.
        const CycleWait w = run(2, 102, [&](int n) {
            if (n == 2) {
                raised_at_second = newsightinfo_event.IsSet();
                return;
            }
            at(140);
            if (wake == Wake::Early)
                return;
            // As the receive thread has it: published, then raised.
            see(wake == Wake::AnEarlierSee ? 0 : 3, 140);
            SetEvent(newsightinfo_event);
        });
        EXPECT_TRUE(w.waited);
        EXPECT_FALSE(w.sound_wait);
        if (wake == Wake::TheNextCyclesSee) {
            EXPECT_FALSE(w.waited_twice);
            EXPECT_EQ(calls_.size(), 1u);
            continue;
        }
        EXPECT_TRUE(w.waited_twice);
        ASSERT_EQ(calls_.size(), 2u);
        EXPECT_EQ(calls_[1].event, &newsightinfo_event);
        EXPECT_EQ(calls_[1].deadline_ms, 100 + 95);
        EXPECT_FALSE(raised_at_second);
    }
    ResetEvent(newsightinfo_event);
}

TEST_F(WaitRule, NoSecondWaitWhenTheSeeCameOrTheTimeIsUp)
{
    sense(1, 0);
    see(1, 30);
    sense(2, 100);
    CycleWait w = run(2, 102, [&](int) { see(2, 130); });
    EXPECT_TRUE(w.waited);
    EXPECT_FALSE(w.waited_twice);
    EXPECT_EQ(calls_.size(), 1u);

    calls_.clear();
    SetUp();
    sense(1, 0);
    see(1, 30);
    sense(2, 100);
    w = run(2, 102, [&](int) { at(195); });
    EXPECT_FALSE(w.waited_twice);
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(WaitRule, ClockStandingStillSkipsTheHearWait)
{
    sense(1, 0);
    // The server repeats the cycle a step later: its clock stands.
    sense(1, 100);
    see(1, 110);
    const CycleWait w = run(1, 112);
    EXPECT_FALSE(w.sound_wait);
    EXPECT_TRUE(calls_.empty());
}
