#include "coach/formationlearn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "coach/analyze.h"
#include "coach/matchlog.h"
#include "coachtest.h"
#include "foundation/smp_func.h"
#include "receptiontest.h"

using namespace std::chrono;
using namespace std::chrono_literals;
using rcc::BatchData;

namespace {

constexpr int PlayOn = 3;

// The history layer with the cycle of the last play-mode change set by the test.
class HistoryFormationlearn : public CAnalyze {
public:
    void SetModeChange(int cycle) { lastmodechange = cycle; }
};

// Puts a uniform source in place for the lifetime of this object.
class UniformSourceGuard {
public:
    explicit UniformSourceGuard(UniformSource source) : previous_(SetUniformSource(source)) {}
    ~UniformSourceGuard() { SetUniformSource(previous_); }

private:
    UniformSource previous_;
};

int AlwaysZero()
{
    return 0;
}

// Waits up to two seconds for a condition.
template <typename Condition>
bool Eventually(Condition condition)
{
    const auto end = steady_clock::now() + 2s;
    while (!condition()) {
        if (steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct Opponent {
    int index;
    TVector<float> pos;
};

class Learning : public ::testing::Test {
public:
    Learning()
    {
        receptiontest::ResetHistory();
        // Ten cycles, so that every later cycle has ten before it.
        for (int i = 1; i <= 10; ++i)
            Store(i, TVector<float>(0, 0));
    }
    ~Learning() override { receptiontest::ResetHistory(); }

    // Stores a cycle: the ball at ball, every opponent (of the coach on the left) at
    // its default place unless given, and the own player 1 at the ball, controlling
    // it, unless own_at_ball is false.
    static BatchData::Cycle Store(int number, TVector<float> ball,
                                  const std::vector<Opponent>& opponents = {},
                                  bool own_at_ball = true, int playmode = PlayOn, int theirs = 1)
    {
        MatchInf::CycleInf& c = MatchInf::matchlog.AddCycleInf(number);
        c.playmode = playmode;
        c.newsegment = true;
        c.ball.pos = ball;
        for (int k = 0; k < 11; ++k) {
            MatchInf::Player& p = c.teams[theirs].players[k];
            p.SetNormal();
            p.pos = TVector<float>(-40.0f + 8.0f * k, 20.0f);
        }
        for (const Opponent& o : opponents)
            c.teams[theirs].players[o.index].pos = o.pos;
        MatchInf::Player& own = c.teams[1 - theirs].players[0];
        own.SetNormal();
        own.pos = own_at_ball ? ball : TVector<float>(ball.x, ball.y + 5.0f);
        c.Update();
        return MatchInf::matchlog.history.end() - 1;
    }

    // A ball position in the x column given.
    static TVector<float> InColumn(int column, int i = 0)
    {
        return TVector<float>(-42.0f + 21.0f * column, -20.0f + static_cast<float>(i % 3) * 20.0f);
    }

    // Stores n cycles, their balls going round the columns given, and adds them.
    static void Feed(rcc::FormationLearn& learn, int n, int columns = 5,
                     const std::vector<Opponent>& opponents = {})
    {
        for (int i = 0; i < n; ++i)
            learn.AddData(Store(100 + i, InColumn(i % columns, i), opponents));
    }

    // Lets the learning thread run one pass and waits until it has ended.
    void RunPass(rcc::FormationLearn& learn)
    {
        const int before = passes;
        learn.ContinueTrain();
        ASSERT_TRUE(Eventually([&] { return passes == before + 1 && !learn.IsBusy(); }));
    }

    std::unique_ptr<rcc::FormationLearn> Learner()
    {
        auto learn = std::make_unique<rcc::FormationLearn>(history);
        learn->SetPassHook([this] { ++passes; });
        return learn;
    }

    HistoryFormationlearn history;
    std::atomic<int> passes{0};
};

TEST(BatchData, CellsOfTheBallsPosition)
{
    struct Case {
        float v;
        int x;
        int y;
    } cases[] = {{52.5f, 4, 2}, {-52.5f, 0, 0}, {0.0f, 2, 1},    {-21.5f, 1, 0},
                 {21.5f, 3, 2}, {200.0f, 4, 2}, {-200.0f, 0, 0}, {NAN, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(BatchData::XCell(c.v), c.x) << c.v;
        EXPECT_EQ(BatchData::YCell(c.v), c.y) << c.v;
    }
    EXPECT_EQ(BatchData::YCell(11.0f), 1);
    EXPECT_EQ(BatchData::YCell(11.5f), 2);
}

// Cycles added in turn, their balls in the first columns given, and the readiness after.
struct FeedStep {
    int cycles;
    int columns;
    bool ready;
};

void ExpectReadiness(rcc::FormationLearn& learn, const std::vector<FeedStep>& steps)
{
    int total = 0;
    for (const FeedStep& step : steps) {
        for (int i = 0; i < step.cycles; ++i, ++total) {
            learn.AddData(
                Learning::Store(100 + total, Learning::InColumn(total % step.columns, total)));
        }
        EXPECT_EQ(learn.Isdataready(), step.ready) << total << " cycles";
    }
}

TEST_F(Learning, FirstBatchNeeds600CyclesAndEveryColumnUpTo1200)
{
    ExpectReadiness(*Learner(), {{599, 5, false}, {1, 5, true}});
    ExpectReadiness(*Learner(), {{600, 4, false}, {600, 4, false}, {1, 4, true}});
}

TEST_F(Learning, LaterBatchesNeed200CyclesAndEveryColumnUpTo400)
{
    auto learn = Learner();
    Feed(*learn, 600);
    RunPass(*learn);
    EXPECT_TRUE(learn->IsFirstPassDone());
    EXPECT_EQ(learn->Filling().ncycles, 0);
    ExpectReadiness(*learn, {{199, 5, false}, {1, 5, true}});
    RunPass(*learn);
    ExpectReadiness(*learn, {{400, 4, false}, {1, 4, true}});
}

TEST_F(Learning, OnlyPlayOnAndNotTheFirst20CyclesAfterAModeChange)
{
    auto learn = Learner();
    history.SetModeChange(100);
    const struct {
        int cycle;
        int playmode;
        bool out;
    } cases[] = {{119, PlayOn, true}, {120, PlayOn, false}, {150, PlayOn, false},
                 {150, 2, true},      {150, 1, true},       {150, 0, true},
                 {101, PlayOn, true}, {90, PlayOn, true}};
    int added = 0;
    for (const auto& c : cases) {
        WorldModel::cur_inf = Store(c.cycle, TVector<float>(0, 0), {}, true, c.playmode);
        EXPECT_EQ(learn->Isfilterout(WorldModel::cur_inf), c.out) << c.cycle << " " << c.playmode;
        learn->RunCycle();
        added += c.out ? 0 : 1;
        EXPECT_EQ(learn->Filling().ncycles, added) << c.cycle;
    }
    // The null cycle is never learnt from.
    WorldModel::cur_inf = MatchInf::matchlog.history.begin();
    EXPECT_TRUE(learn->Isfilterout(WorldModel::cur_inf));
}

TEST_F(Learning, NoLearnerHoldsMoreThan1000Samples)
{
    auto learn = Learner();
    BatchData batch;
    for (int i = 0; i < 1500; ++i)
        batch.AddCycle(Store(100 + i, InColumn(i % 5, i)));
    batch.AnnaylzeDegree();
    EXPECT_EQ(batch.nonempty, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    learn->SetData(batch, batch.ncycles, -1);
    for (const rcc::FLearner& l : learn->learners)
        EXPECT_EQ(l.Samples(), 1000u);
}

TEST_F(Learning, AnOpponentThatControlsTheBallFirstGivesNoSample)
{
    UniformSourceGuard zero(&AlwaysZero);
    auto learn = Learner();
    const TVector<float> ball(10, 5);
    // Nobody has the ball in the drawn cycle; the opponent of index 5 is the first to
    // control it.
    BatchData batch;
    batch.AddCycle(Store(20, ball, {}, false));
    Store(21, ball, {{5, ball}}, false);
    batch.AddCycle(Store(22, ball));
    batch.AnnaylzeDegree();
    learn->SetData(batch, 1, -1);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(learn->learners[k].Samples(), k == 5 ? 0u : 1u) << k;

    // An own player first: every opponent gives its sample.
    BatchData own;
    own.AddCycle(Store(23, ball, {{5, TVector<float>(30, 0)}}));
    own.AnnaylzeDegree();
    learn->SetData(own, 1, -1);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(learn->learners[k].Samples(), 1u) << k;
}

TEST_F(Learning, SamplesAreInTheOwnSidesFrameAndOnlyOfPresentOpponents)
{
    UniformSourceGuard zero(&AlwaysZero);
    WorldModel::SetSide(false);
    auto learn = Learner();
    BatchData batch;
    const BatchData::Cycle drawn =
        Store(20, TVector<float>(12, 6), {{2, TVector<float>(-30, 12)}}, true, PlayOn, 0);
    MatchInf::matchlog.history[drawn.Index()].teams[0].players[7].state = MatchInf::Player::Ghost;
    batch.AddCycle(drawn);
    batch.AnnaylzeDegree();
    learn->SetData(batch, 3, -1);
    const rcc::FLearner& l = learn->learners[2];
    ASSERT_EQ(l.Samples(), 3u);
    EXPECT_DOUBLE_EQ(l.Inputs()[0], -12.0 / 60);
    EXPECT_DOUBLE_EQ(l.Inputs()[1], -6.0 / 40);
    EXPECT_DOUBLE_EQ(l.Targets()[0], 30.0 / 60);
    EXPECT_DOUBLE_EQ(l.Targets()[1], -12.0 / 40);
    EXPECT_EQ(learn->learners[7].Samples(), 0u);

    // One learner only: the others keep what they hold.
    learn->SetData(batch, 1, 4);
    EXPECT_EQ(learn->learners[4].Samples(), 1u);
    EXPECT_EQ(learn->learners[2].Samples(), 3u);
    learn->SetData(batch, 1, 11);  // no such learner
    EXPECT_EQ(learn->learners[2].Samples(), 3u);
}

TEST_F(Learning, ADrawWithoutTenCyclesBeforeItIsAnError)
{
    coachtest::CommandLog log;
    auto learn = Learner();
    BatchData batch;
    batch.AddCycle(MatchInf::matchlog.history.begin() + 5);
    batch.AnnaylzeDegree();
    learn->SetData(batch, 2, -1);
    for (const rcc::FLearner& l : learn->learners)
        EXPECT_EQ(l.Samples(), 0u);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"(t0)error", "(t0)error"}));

    // Cycle 11 has ten cycles before it.
    BatchData enough;
    enough.AddCycle(Store(11, TVector<float>(0, 0)));
    enough.AnnaylzeDegree();
    learn->SetData(enough, 1, -1);
    EXPECT_EQ(learn->learners[0].Samples(), 1u);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(FLearner, LearningRateFallsFromOneHundredthToOneThousandth)
{
    const struct {
        unsigned calls;
        double rate;
    } cases[] = {{0, 0.01},  {1, 0.009},  {5, 0.005}, {8, 0.002},
                 {9, 0.001}, {10, 0.001}, {50, 0.001}};
    for (const auto& c : cases)
        EXPECT_NEAR(rcc::FLearner::LearningRate(c.calls), c.rate, 1e-12) << c.calls;

    rcc::FLearner learner;
    learner.BatchTrain();
    learner.TestTrain();
    EXPECT_EQ(learner.TrainCalls(), 0u);  // nothing to learn from
    for (int i = 0; i < 1001; ++i)
        learner.Add_data(6, 4, 30, 20);
    EXPECT_EQ(learner.Samples(), 1000u);
    learner.BatchTrain();
    learner.BatchTrain();
    EXPECT_EQ(learner.TrainCalls(), 2u);
    learner.clear();
    EXPECT_EQ(learner.Samples(), 0u);
}

// A net of the learner's shape whose every weight is 0: it places every opponent at the
// centre of the pitch.
const char* const kZeroNet = "3_2_3_2_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_tansig_tansig_";

TEST_F(Learning, LaterPassesTrainOnlyTheNetsThatMissTheirMarks)
{
    auto learn = Learner();
    // Opponents 0 to 5 stand at the centre, the others far from it.
    std::vector<Opponent> opponents;
    for (int k = 0; k < 11; ++k)
        opponents.push_back({k, k < 6 ? TVector<float>(0, 0) : TVector<float>(50, 30)});
    Feed(*learn, 600, 5, opponents);
    RunPass(*learn);
    for (const rcc::FLearner& l : learn->learners)
        EXPECT_EQ(l.TrainCalls(), 1u);
    learn->RunCycle();
    EXPECT_TRUE(learn->IsMsgReady());
    learn->Said();

    for (rcc::FLearner& l : learn->learners)
        ASSERT_TRUE(l.net.RestoreNetFromString(kZeroNet));
    Feed(*learn, 200, 5, opponents);
    RunPass(*learn);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(learn->learners[k].TrainCalls(), k < 6 ? 1u : 2u) << k;
        EXPECT_NEAR(learn->learners[k].errx_m, k < 6 ? 0.0 : 50.0, 1e-9) << k;
    }
    learn->RunCycle();
    EXPECT_TRUE(learn->IsMsgReady());
    learn->Said();

    // Every net on its mark: no training, no new message.
    for (int k = 6; k < 11; ++k)
        ASSERT_TRUE(learn->learners[k].net.RestoreNetFromString(kZeroNet));
    for (Opponent& o : opponents)
        o.pos = TVector<float>(0, 0);
    Feed(*learn, 200, 5, opponents);
    RunPass(*learn);
    learn->RunCycle();
    EXPECT_FALSE(learn->IsMsgReady());
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(learn->learners[k].TrainCalls(), k < 6 ? 1u : 2u) << k;
}

// Holds the learning thread inside each pass until the test lets that pass go.
class PassGate {
public:
    void Enter()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++entered_;
        cv_.notify_all();
        cv_.wait_for(lock, 2s, [this] { return released_ >= entered_; });
    }
    bool WaitEntered(int n)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, 2s, [&] { return entered_ >= n; });
    }
    int Entered()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++released_;
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int entered_ = 0;
    int released_ = 0;
};

TEST_F(Learning, NothingIsReadOrStartedWhileAPassRuns)
{
    PassGate gate;
    auto learn = std::make_unique<rcc::FormationLearn>(history);
    learn->SetPassHook([&gate] { gate.Enter(); });
    // The control thread's steps see only filtered cycles, so the test decides what the
    // batches hold.
    WorldModel::cur_inf = MatchInf::matchlog.history.begin();

    Feed(*learn, 600);
    learn->RunCycle();
    ASSERT_TRUE(gate.WaitEntered(1));
    EXPECT_TRUE(learn->IsBusy());

    // A full batch waits while the pass runs; nothing is prepared.
    Feed(*learn, 600);
    EXPECT_TRUE(learn->Isdataready());
    learn->RunCycle();
    learn->RunCycle();
    EXPECT_FALSE(learn->IsMsgReady());

    gate.Release();
    ASSERT_TRUE(Eventually([&] { return !learn->IsBusy(); }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(gate.Entered(), 1);  // no second pass was asked for
    EXPECT_FALSE(learn->IsMsgReady());

    // The next step takes the pass in, then starts the next one.
    learn->RunCycle();
    EXPECT_TRUE(learn->IsMsgReady());
    learn->Said();
    ASSERT_TRUE(gate.WaitEntered(2));
    learn->RunCycle();
    EXPECT_FALSE(learn->IsMsgReady());  // prepared once
    gate.Release();
    ASSERT_TRUE(Eventually([&] { return !learn->IsBusy(); }));

    const auto start = steady_clock::now();
    learn.reset();
    EXPECT_LT(steady_clock::now() - start, 900ms);
}

TEST_F(Learning, APassSamplesWhileTheControlThreadAppends)
{
    PassGate gate;
    auto learn = std::make_unique<rcc::FormationLearn>(history);
    learn->SetPassHook([&gate] { gate.Enter(); });
    // Up to the end of the chunks reserved at the start, then a batch of the newest.
    const int reserved = static_cast<int>(MatchInf::MatchLog::ReservedCycles);
    while (MatchInf::matchlog.history.size() < MatchInf::MatchLog::ReservedCycles)
        Store(static_cast<int>(MatchInf::matchlog.history.size()), InColumn(0));
    Feed(*learn, 1300);
    learn->ContinueTrain();
    // The history grows by more chunks while the pass draws from the cycles before.
    for (int i = 0; i < 3000; ++i)
        Store(reserved + 2000 + i, InColumn(i % 5, i));
    ASSERT_TRUE(gate.WaitEntered(1));
    gate.Release();
    ASSERT_TRUE(Eventually([&] { return !learn->IsBusy(); }));
    for (const rcc::FLearner& l : learn->learners)
        EXPECT_EQ(l.Samples(), 1000u);
}

TEST_F(Learning, DestructionEndsTheWaitingThreadAtOnce)
{
    ASSERT_TRUE(Learner()->IsThreadStarted());
    const auto start = steady_clock::now();
    for (int i = 0; i < 5; ++i)
        Learner().reset();
    EXPECT_LT(steady_clock::now() - start, 900ms);
}

}  // namespace
