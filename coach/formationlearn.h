#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "coach/matchlog.h"
#include "coach/sendcommand.h"
#include "coach/threads.h"
#include "foundation/bpn.h"
#include "simserver/clangdefmsg.h"

class CAnalyze;

// Online learning of the opponents' formation: one small net per opponent maps the ball's
// position onto where that opponent stands. The nets are trained in a thread of their
// own on cycles of the match history and go to the own players as the formation message.
namespace rcc {

// A pseudo-random integer from 0 to |n| - 1, drawn from the replaceable uniform source;
// 0 for n = 0.
int random(int n);

// One opponent's net and the samples of the current pass.
class FLearner {
public:
    static constexpr unsigned MaxSamples = 1000;
    // Samples are scaled by these into the net's range.
    static constexpr double XScale = 60.0;
    static constexpr double YScale = 40.0;
    // A test sample with a larger error in metres counts as a large error.
    static constexpr double LargeXError = 31.0;
    static constexpr double LargeYError = 13.0;

    // A net of 2, 3 and 2 units, tansig in every layer, weights from -0.5 to 0.5.
    FLearner();

    // Appends a sample while fewer than MaxSamples are held.
    void Add_data(float ballx, float bally, float oppx, float oppy);
    void clear() { nsamples = 0; }
    // One training call on the samples held; nothing without samples.
    void BatchTrain();
    // The errors of the net on the samples held; nothing without samples.
    void TestTrain();

    // The learning rate of the training call after the given number of calls.
    static double LearningRate(unsigned calls);

    unsigned Samples() const { return nsamples; }
    unsigned TrainCalls() const { return ntrained; }
    // The inputs and targets, laid end to end in pairs.
    const std::vector<double>& Inputs() const { return inputs; }
    const std::vector<double>& Targets() const { return targets; }

    BPN net;
    std::vector<double> inputs;
    std::vector<double> targets;
    std::vector<double> predicted;
    unsigned nsamples = 0;
    unsigned ntrained = 0;
    bool needtrain = true;
    BPN::TrainParam result;
    // Root-mean-square errors of the last test, in the net's units and in metres.
    double errx = 0.0;
    double erry = 0.0;
    double errx_m = 0.0;
    double erry_m = 0.0;
    int nlarge = 0;
};

// Cycles of the match history for one pass, filed in 5 x 3 cells of the pitch by the
// ball's position.
class BatchData {
public:
    using Cycle = MatchInf::MatchLog::History::const_iterator;
    static constexpr int XCells = 5;
    static constexpr int YCells = 3;

    void Lock() { mutex.Lock(); }
    void UnLock() { mutex.UnLock(); }
    void clear();
    void AddCycle(Cycle cycle);
    // Marks the cells that hold a cycle and lists their numbers (x cell x 3 + y cell).
    void AnnaylzeDegree();

    // The cells of a ball position.
    static int XCell(float x);
    static int YCell(float y);
    // Whether each x column holds a cycle.
    bool AllColumnsFilled() const;
    // Whether a cycle at this position of the history may be read: a real cycle that was
    // stored before the last one was added. The learning thread reads no further.
    bool IsReadable(std::size_t index) const { return index > 0 && index < historylength; }

    int ncycles = 0;
    std::vector<Cycle> cells[XCells][YCells];
    bool filled[XCells][YCells] = {};
    std::vector<int> nonempty;
    // The length of the history when the last cycle was added.
    std::size_t historylength = 0;
    // The history the cycles come from.
    const MatchInf::MatchLog::History* history = nullptr;

private:
    Threads::ThreadMutex mutex;
};

class FormationLearn {
public:
    using Cycle = MatchInf::MatchLog::History::const_iterator;
    static constexpr int Opponents = 11;
    // Cycles a batch needs before the first pass and after it.
    static constexpr int FirstBatch = 600;
    static constexpr int LaterBatch = 200;
    // Cycles after a play-mode change that are not learnt from.
    static constexpr int ModeSettle = 20;
    // Test errors below which a net is not trained again.
    static constexpr double GoodXError = 15.0;
    static constexpr double GoodYError = 7.0;
    static constexpr int MaxLargeErrors = 9;
    // The longest wait for the learning thread at destruction, in seconds.
    static constexpr int EndWait = 10;

    // history gives the cycle of the last play-mode change. Starts the learning thread.
    explicit FormationLearn(const CAnalyze& history);
    ~FormationLearn();
    FormationLearn(const FormationLearn&) = delete;
    FormationLearn& operator=(const FormationLearn&) = delete;

    // The control thread's step, once per decision.
    void RunCycle();
    bool Isfilterout(Cycle cycle) const;
    void AddData(Cycle cycle);
    bool Isdataready();
    void ContinueTrain() { continueevent.setEvent(); }
    void PrepareMsg();
    // The formation message has been said in the current cycle.
    void Said();
    const CSendCommand::Saymsginf& Getsaymsyinf() const { return saymsginf; }
    bool IsMsgReady() const { return msgready; }
    const ruda::clang::DefineMsg& Msg() const { return message; }

    // Samples n draws of the batch for learner k, or for every learner when k < 0.
    void SetData(BatchData& batch, int n, int k);
    // The learning thread's loop.
    void Train();
    static void* TrainThread(void* learner);

    bool IsBusy() const { return busy; }
    bool IsFirstPassDone() const { return firstpass; }
    bool IsThreadStarted() const { return thread != 0; }
    BatchData& Filling() { return *filling.load(); }

    // Test seam: runs inside every pass, after the training and before the pass is
    // reported done.
    void SetPassHook(std::function<void()> hook) { passhook = std::move(hook); }

    FLearner learners[Opponents];

private:
    // One pass over the full batch.
    void Pass();
    bool Stopping() { return stopevent.isSignaled(); }

    const CAnalyze& analyze;
    BatchData batchA;
    BatchData batchB;
    std::atomic<BatchData*> filling;
    std::atomic<bool> firstpass{false};
    CSendCommand::Saymsginf saymsginf;
    std::atomic<bool> newnets{false};
    std::atomic<bool> busy{false};
    pthread_t thread = 0;
    syn::Event continueevent;
    syn::Event stopevent;
    syn::Event doneevent;
    syn::Event endedevent;
    std::atomic<bool> threadended{false};
    ruda::clang::DefineMsg message;
    std::atomic<bool> msgready{false};
    std::function<void()> passhook;
};

}  // namespace rcc
