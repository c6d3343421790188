// The control thread's waits after a sense_body, against a fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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
        opened_.reset();
    }
    void TearDown() override
    {
        wm::situation.ClockStopped = false;
        CloseControlCycles();
    }

    void at(long ms) { at_us(ms * 1000LL); }
    void at_us(long long us) { clock_.Set(AddMicroseconds(start_, us)); }
    long since_start(const timespec& t) const
    {
        return static_cast<long>((static_cast<long long>(t.tv_sec) - start_.tv_sec) * 1000 +
                                 (t.tv_nsec / 1000 - start_.tv_usec) / 1000);
    }
    // The sense_body of cycle base + k arriving ms after the start.
    void sense(int k, long ms) { sense_us(k, ms * 1000LL); }
    void sense_us(int k, long long us)
    {
        at_us(us);
        World::stopwatch.Setcachetime();
        const std::string m =
            "(sense_body " + std::to_string(base_ + k) + " (view_mode high normal))";
        Perceptron::sensory.Parse(m.c_str());
    }
    // The server's sense_body of cycle base + k again (another text: no
    // network copy of the last).
    void repeat(int k, long ms)
    {
        at(ms);
        World::stopwatch.Setcachetime();
        const std::string m = "(sense_body " + std::to_string(base_ + k) +
                              " (view_mode high normal) (stamina 3990 1))";
        Perceptron::sensory.Parse(m.c_str());
    }
    void see(int k, long ms) { see_us(k, ms * 1000LL); }
    void see_us(int k, long long us)
    {
        at_us(us);
        World::stopwatch.Setcachetime();
        const std::string m = "(see " + std::to_string(base_ + k) + " ((b) 10 0))";
        Perceptron::sensory.Parse(m.c_str());
    }
    void event0(long ms)
    {
        at(ms);
        World::stopwatch.TimeEvent(0);
    }

    // The control thread opens the cycle of the last sense_body now.
    void open()
    {
        opened_ = OpenedCycle{};
        OpenControlCycle(*opened_);
    }

    // Runs the waits of cycle base + k with the control thread ms after the
    // start, as it opened it then, or before with open(); each wait is
    // recorded, then on_wait runs with its number.
    CycleWait run(int k, long ms, std::function<void(int)> on_wait = nullptr, float aicost = 20.0f,
                  float reserve_ms = 0.0f, float late_ms = 0.0f)
    {
        return run_us(k, ms * 1000LL, std::move(on_wait), aicost, reserve_ms, late_ms);
    }
    CycleWait run_us(int k, long long us, std::function<void(int)> on_wait, float aicost,
                     float reserve_ms, float late_ms)
    {
        at_us(us);
        if (!opened_)
            open();
        const OpenedCycle opened = *opened_;
        opened_.reset();
        EXPECT_EQ(opened.cycle, base_ + k);
        return WaitForPerception(
            opened, aicost,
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
    std::optional<OpenedCycle> opened_;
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

// At a short step the window closes a tenth of the step before the cycle's
// deadline, and with the deadline when the last decisions need more of the
// cycle.
TEST_F(WaitRule, AtATwentyMillisecondStepTheSeeWindowClosesATenthOfTheStepBeforeTheDeadline)
{
    struct Case {
        long see_at;    // the last see, of the previous cycle
        float reserve;  // what the last decisions took
        bool chosen;
    } cases[] = {
        // A see every 30 ms: predicted 10 + see_at ms after the sense_body; the
        // deadline 20 - 20 / 4 = 15, the window closes at 13.
        {0, 0.0f, true},   // 10
        {2, 0.0f, true},   // 12
        {3, 0.0f, false},  // 13 is not before 13
        {8, 0.0f, false},  // 18: after the deadline
        // Decisions of 6 ms: the deadline at 14, the window closes at 12.
        {1, 6.0f, true},
        {2, 6.0f, false},
    };
    for (const Case& c : cases) {
        calls_.clear();
        SetUp();
        ServerParam& sp = ServerParam::instance();
        sp.sim_st = 20;
        sp.send_st = 30;
        sp.sb_step = 20;
        sense(1, 0);
        see(1, c.see_at);
        sense(2, 20);
        const CycleWait w = run(2, 20, nullptr, 20.0f, c.reserve);
        const std::string name =
            "see at " + std::to_string(c.see_at) + ", reserve " + std::to_string(c.reserve);
        EXPECT_NEAR(w.predict, 10 + c.see_at, 1e-3) << name;
        EXPECT_EQ(w.chosen, c.chosen) << name;
        ASSERT_FALSE(calls_.empty()) << name;
        EXPECT_EQ(calls_[0].event, c.chosen ? &newsightinfo_event : &newsoundinfo_event) << name;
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

// A sense_body held up on its way (a busy server, relay or receive thread) came
// that much after its step began, and the server's next step comes on its grid
// all the same. However late it came, up to half a step, the steps laid from
// the arrivals before keep its delay, and every wait it opens, for the see due
// or a team-mate's hear, ends before the server's next step less what the
// decision needs (the reserve: here more than a quarter of its estimate), a
// see wait less than a millisecond before.
TEST_F(WaitRule, TheWaitsOfALateSenseBodyEndBeforeTheServersNextStep)
{
    constexpr float kAicost = 20.0f;
    constexpr float kReserve = 6.0f;
    for (int step : {20, 40, 100}) {
        for (int tenths = 0; tenths <= 5; ++tenths) {
            for (bool see_due : {true, false}) {
                const std::string name = "step " + std::to_string(step) + ", " +
                                         std::to_string(tenths) + " tenths of it late, " +
                                         (see_due ? "the see due" : "the see there");
                SCOPED_TRACE(name);
                calls_.clear();
                SetUp();
                ServerParam& sp = ServerParam::instance();
                sp.sim_st = step;
                sp.send_st = step * 3 / 2;
                // Three sense_bodies on the server's steps, the see of the first the
                // last; the fourth held up.
                const long long step_us = step * 1000LL;
                const long long arrival_us = 3 * step_us + step_us * tenths / 10;
                ServerSteps grid;
                float late = 0.0f;
                for (int k = 1; k <= 4; ++k) {
                    sense_us(k, k < 4 ? (k - 1) * step_us : arrival_us);
                    if (k == 1)
                        see_us(1, 1000);
                    late = grid.Arrived(World::stopwatch.GetRawData_Channel(0, base_ + k), 1,
                                        static_cast<float>(step));
                }
                if (!see_due)
                    see_us(4, arrival_us);
                // The control thread wakes half a millisecond after the arrival; each
                // wait times out at its deadline.
                const CycleWait w = run_us(
                    4, arrival_us + 500, [&](int n) { at(calls_[n - 1].deadline_ms); }, kAicost,
                    kReserve, late);
                const long by =
                    4 * step -
                    static_cast<long>(std::max(kAicost / 4, std::min(kReserve, step / 2.0f)));
                ASSERT_FALSE(calls_.empty());
                for (const Call& call : calls_) {
                    EXPECT_LE(call.deadline_ms, by);
                    if (call.event == &newsightinfo_event) {
                        EXPECT_GE(call.deadline_ms, by - 1);
                    }
                }
                EXPECT_EQ(w.waited, see_due && calls_.front().event == &newsightinfo_event);
            }
        }
    }
}

// The server's steps from the sense_bodies' arrivals: an arrival later than
// the grid of the earliest ones came that much after its step began, and one
// alone leaves the grid where it is; an earlier one moves the grid there, one
// a whole step later or more lays it anew; two in a row that agree on a later
// grid within a millisecond move it there for the arrivals after them (a
// server that fell behind for good, or runs slower than the grid's drift).
TEST(ServerSteps, HowLateEachSenseBodyCameAfterItsStepBegan)
{
    const timeval start{1000, 0};
    const auto at = [&](double ms) { return AddMicroseconds(start, std::llround(ms * 1000.0)); };
    const float drift = ServerSteps::kDriftMs;
    ASSERT_FLOAT_EQ(ServerSteps::kAgreeMs, 1.0f);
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
        {"a quarter step late alone: the grid stays", {{0, 1, 0}, {51, 1, 11 - drift}, {80, 1, 0}}},
        {"half a step late alone: the grid stays", {{0, 1, 0}, {60, 1, 20 - drift}, {80, 1, 0}}},
        {"two late in a row that disagree: the grid stays",
         {{0, 1, 0}, {50, 1, 10 - drift}, {95, 1, 15 - 2 * drift}, {120, 1, 0}}},
        {"two late in a row that agree: the grid moves to the earlier of them",
         {{0, 1, 0}, {50, 1, 10 - drift}, {90.5, 1, 10.5f - 2 * drift}, {130, 1, 0}}},
        {"late for good: the grid follows",
         {{0, 1, 0}, {42, 1, 2 - drift}, {82, 1, 2 - 2 * drift}, {122, 1, 0}}},
        {"a server slower than the grid's drift: followed",
         {{0, 1, 0},
          {40.3, 1, 0.25f},
          {80.6, 1, 0.5f},
          {120.9, 1, 0.5f},
          {161.2, 1, 0.75f},
          {201.5, 1, 0.5f},
          {241.8, 1, 0.75f},
          {282.1, 1, 0.5f},
          {322.4, 1, 0.75f}}},
        {"a whole step late or more: the grid starts anew",
         {{0, 1, 0}, {85, 1, 0}, {125, 1, 0}, {166, 1, 1 - drift}}},
        {"too many steps between to count them",
         {{0, 1, 0}, {4007, 100, 2}, {8050, 101, 0}, {8091, 1, 1 - drift}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerSteps steps;
        for (const Arrival& a : c.arrivals)
            EXPECT_NEAR(steps.Arrived(at(a.at_ms), a.steps, 40.0f), a.late_ms, 2e-3) << a.at_ms;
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

// Every wait of a cycle is timed from the sense_body that the control thread
// opened, as it read it then. A standing clock's repeat of that sense_body
// (held up together with it, or the server's clock stopped) shifts every
// stopwatch time back a cycle; coming after the cycle was opened, before the
// waits or during the first of them, it moves neither the see's prediction
// nor a deadline, and leaves no more time for a second wait.
TEST_F(WaitRule, ARepeatAfterTheCycleWasOpenedMovesNoWait)
{
    struct Case {
        const char* what;
        long repeat_at;  // after the start; the sense_body came at 100
        bool in_wait;    // during the first wait, which then wakes at wake_at
        long wake_at;
        size_t waits;
    } cases[] = {
        {"before the waits", 102, false, 195, 1},
        {"during the first wait, time left", 150, true, 150, 2},
        {"during the first wait, 4 ms left", 190, true, 191, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls_.clear();
        SetUp();
        sense(1, 0);
        see(1, 30);
        sense(2, 100);
        at(101);
        open();
        if (!c.in_wait)
            repeat(2, c.repeat_at);
        const CycleWait w = run(2, 104, [&](int n) {
            if (n == 1 && c.in_wait) {
                repeat(2, c.repeat_at);
                at(c.wake_at);
            } else {
                at(calls_[n - 1].deadline_ms);
            }
        });
        EXPECT_NEAR(w.predict, 150 - 70, 1e-3);
        EXPECT_TRUE(w.chosen);
        EXPECT_EQ(w.remaining, 95 - 4);
        EXPECT_EQ(w.ends_ms, 95);
        EXPECT_EQ(w.waited_twice, c.waits == 2);
        ASSERT_EQ(calls_.size(), c.waits);
        for (const Call& call : calls_) {
            EXPECT_EQ(call.event, &newsightinfo_event);
            EXPECT_EQ(call.deadline_ms, 100 + 95);
        }
    }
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
