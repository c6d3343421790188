/*
 * Learns the opponents' formation online. The control thread files each usable play-on cycle into
 * the batch being filled. Once that batch is large enough, a learning thread swaps batches,
 * samples opponent positions against the ball's, tests and retrains one 2-3-2 net per opponent,
 * and reports done. On the control thread's next step, a finished pass that trained any net
 * becomes the formation message of named definitions. The two threads share the filling pointer,
 * the batches under their own locks, and the busy flag and continue and done events; a new pass
 * starts only after the last one has been taken in.
 */
#include "coach/formationlearn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "coach/analyze.h"
#include "coach/log.h"
#include "foundation/smp_func.h"
#include "simserver/clangaction.h"
#include "simserver/clangdef.h"

namespace rcc {

namespace {

// The server's number of play on.
constexpr int LearnPlayOn = 3;

// A cell of a ball coordinate: (v / length + 0.5) x cells, truncated and clamped.
int Cell(float v, double length, int cells)
{
    // Maps a pitch length centred on 0 onto cells: with 105 m and 5 cells, x = 0 gives (0 + 0.5) x
    // 5 = 2.5, which is cell 2, and x = -52.5 gives cell 0.
    const double at = (static_cast<double>(v) / length + 0.5) * cells;
    // Negative values and NaN go to cell 0; values at or past the far edge go to the last cell.
    if (!(at >= 0.0))
        return 0;
    if (at >= cells)
        return cells - 1;
    return static_cast<int>(at);
}

}  // namespace

int random(int n)
{
    const int range = n < 0 ? -n : n;
    if (range == 0)
        return 0;
    // The sign of n is dropped, so random(-4) draws like random(4), taking the draw modulo the
    // range.
    return UniformDraw() % range;
}

FLearner::FLearner() : inputs(2 * MaxSamples), targets(2 * MaxSamples), predicted(2 * MaxSamples)
{
    const int sizes[3] = {2, 3, 2};
    net.Initialize(3, sizes);
    net.SetFunctype(BPN::tansig, 1);
    net.SetFunctype(BPN::tansig, 2);
    net.RandomWeights(-0.5, 0.5);
}

void FLearner::Add_data(float ballx, float bally, float oppx, float oppy)
{
    if (nsamples >= MaxSamples)
        return;
    // Samples sit in pairs, with the ball's (x, y) as input and the opponent's (x, y) as target,
    // so sample i uses slots 2i and 2i + 1.
    const std::size_t at = 2 * static_cast<std::size_t>(nsamples);
    // Dividing by 60 and 40 brings the pitch, up to 52.5 by 34 m from the centre, inside -1 to 1
    // for the tansig units.
    inputs[at] = ballx / XScale;
    inputs[at + 1] = bally / YScale;
    targets[at] = oppx / XScale;
    targets[at + 1] = oppy / YScale;
    ++nsamples;
}

double FLearner::LearningRate(unsigned calls)
{
    // The rate falls by 0.001 per earlier call from 0.01 and stays at 0.001 from 9 earlier calls
    // on: with 3 earlier calls it is 0.007.
    return std::max(0.001, 0.01 - 0.001 * calls);
}

void FLearner::BatchTrain()
{
    if (nsamples == 0)
        return;
    net.SetLearningRate(LearningRate(ntrained));
    net.SetMomentum(0.5);
    net.SetTrainParam(1, 0.01, 0, 20);
    result = net.BatchTrain(static_cast<int>(nsamples), inputs.data(), targets.data(), true);
    ++ntrained;
}

void FLearner::TestTrain()
{
    if (nsamples == 0)
        return;
    net.SimulateNet(static_cast<int>(nsamples), inputs.data(), predicted.data());
    double sumx = 0.0;
    double sumy = 0.0;
    nlarge = 0;
    for (unsigned i = 0; i < nsamples; ++i) {
        // The errors are in net units; multiplied by the scales they are metres, so an x error of
        // 0.6 is 36 m and counts as large.
        const double ex = targets[2 * i] - predicted[2 * i];
        const double ey = targets[2 * i + 1] - predicted[2 * i + 1];
        sumx += ex * ex;
        sumy += ey * ey;
        if (std::fabs(ex) * XScale > LargeXError || std::fabs(ey) * YScale > LargeYError)
            ++nlarge;
    }
    // Root mean square over the samples held; nsamples is not zero here because of the early
    // return.
    errx = std::sqrt(sumx / nsamples);
    erry = std::sqrt(sumy / nsamples);
    errx_m = errx * XScale;
    erry_m = erry * YScale;
}

void BatchData::clear()
{
    for (auto& column : cells) {
        for (auto& cell : column)
            cell.clear();
    }
    for (auto& column : filled)
        std::fill(std::begin(column), std::end(column), false);
    nonempty.clear();
    ncycles = 0;
}

int BatchData::XCell(float x)
{
    return Cell(x, 105.0, XCells);
}

int BatchData::YCell(float y)
{
    return Cell(y, 68.0, YCells);
}

void BatchData::AddCycle(Cycle cycle)
{
    const MatchInf::CycleInf& inf = *cycle;
    // The cycle is filed by the ball's cells, and the history's current length is recorded, so the
    // learning thread reads only cycles stored by then.
    cells[XCell(inf.ball.pos.x)][YCell(inf.ball.pos.y)].push_back(cycle);
    ++ncycles;
    history = cycle.Owner();
    historylength = history->size();
}

void BatchData::AnnaylzeDegree()
{
    nonempty.clear();
    for (int x = 0; x < XCells; ++x) {
        for (int y = 0; y < YCells; ++y) {
            // Cell numbers are x x 3 + y: cell (2, 1) is 7, which SetData splits back with / 3 and
            // % 3.
            filled[x][y] = !cells[x][y].empty();
            if (filled[x][y])
                nonempty.push_back(x * YCells + y);
        }
    }
}

bool BatchData::AllColumnsFilled() const
{
    for (const auto& column : cells) {
        // A column with no cycle in any of its three y cells makes the whole check false.
        if (std::all_of(std::begin(column), std::end(column),
                        [](const std::vector<Cycle>& cell) { return cell.empty(); })) {
            return false;
        }
    }
    return true;
}

// Filling starts with batchB and the learning thread starts at once; the first pass moves filling
// to batchA.
FormationLearn::FormationLearn(const CAnalyze& history) : analyze(history), filling(&batchB)
{
    thread = Threads::StartThread(&FormationLearn::TrainThread, this);
}

FormationLearn::~FormationLearn()
{
    // Stop is raised before continue so that a thread woken from its wait sees Stopping and leaves
    // its loop without a pass.
    stopevent.setEvent();
    continueevent.setEvent();
    if (thread == 0)
        return;
    // The event's own clock: the coach object outlives the program's clock at exit.
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += EndWait;
    // The loop repeats while the wait returns 0 and the thread has not reported its end.
    while (!threadended && endedevent.waitEvent(&deadline) == 0) {
    }
    // A pass ends at the next net once stop is set, so the thread is always waited for:
    // nothing of this object may be freed under it.
    pthread_join(thread, nullptr);
}

void* FormationLearn::TrainThread(void* learner)
{
    static_cast<FormationLearn*>(learner)->Train();
    return nullptr;
}

void FormationLearn::RunCycle()
{
    const Cycle now = WorldModel::cur_inf;
    if (!Isfilterout(now))
        AddData(now);
    // A finished pass is taken in here, on the control thread, and its nets become the message
    // only when it trained any.
    if (doneevent.isSignaled()) {
        doneevent.resetEvent();
        if (newnets)
            PrepareMsg();
        newnets = false;
    }
    // A pass that has reported done is taken in above before the next one may start.
    if (Isdataready() && !busy && !doneevent.isSignaled())
        ContinueTrain();
}

bool FormationLearn::Isfilterout(Cycle cycle) const
{
    if (!MatchInf::matchlog.IsValidInfo(cycle))
        return true;
    const MatchInf::CycleInf& inf = *cycle;
    // Only play on is used, and not its first 20 cycles: after a change at cycle 100, cycles 100
    // to 119 are dropped.
    return inf.playmode != LearnPlayOn ||
           static_cast<long long>(inf.cycle) - analyze.LastModeChange() < ModeSettle;
}

void FormationLearn::AddData(Cycle cycle)
{
    BatchData& batch = *filling.load();
    batch.Lock();
    batch.AddCycle(cycle);
    batch.UnLock();
}

bool FormationLearn::Isdataready()
{
    BatchData& batch = *filling.load();
    batch.Lock();
    const int n = batch.ncycles;
    const bool columns = batch.AllColumnsFilled();
    batch.UnLock();
    // firstpass is true once a pass has run, so 600 cycles are needed before the first pass and
    // 200 after it.
    const int threshold = firstpass ? LaterBatch : FirstBatch;
    if (n < threshold)
        return false;
    // Past twice the threshold, e.g. 1201 cycles before the first pass, the batch goes regardless
    // of its columns; between the two, every x column must hold a cycle.
    if (n > 2 * threshold)
        return true;
    return columns;
}

void FormationLearn::PrepareMsg()
{
    message.clear();
    for (int k = 0; k < Opponents; ++k) {
        std::ostringstream text;
        learners[k].net.PrintSpecial(text);
        // One definition per opponent, named Formation-0 to Formation-10, carrying the printed
        // form of that opponent's net.
        message.push_back(std::make_unique<ruda::clang::DefAct>(
            "Formation-" + std::to_string(k), std::make_unique<ruda::clang::ActNamed>(text.str())));
    }
    msgready = true;
}

void FormationLearn::Said()
{
    msgready = false;
    saymsginf.Count(WorldModel::cur_inf);
}

void FormationLearn::SetData(BatchData& batch, int n, int k)
{
    // A k from 0 to 10 resamples one learner and a negative k resamples all of them; a larger k
    // changes nothing.
    if (k >= Opponents)
        return;
    for (int i = 0; i < Opponents; ++i) {
        if (k < 0 || i == k)
            learners[i].clear();
    }
    if (batch.history == nullptr)
        return;
    const MatchInf::MatchLog::History& history = *batch.history;
    // Any side other than 1 is taken as 0, and the opponents are the other team.
    const int myside = WorldModel::iMySide == 1 ? 1 : 0;
    const int theirs = 1 - myside;
    const float s = WorldModel::Sidepos;

    for (int draw = 0; draw < n; ++draw) {
        if (batch.nonempty.empty()) {
            Log::rec.LogAction("error");
            continue;
        }
        // Each draw picks a non-empty cell with equal chance and then a cycle within it, so sparse
        // areas of the pitch weigh as much as crowded ones.
        const int cell = batch.nonempty[random(static_cast<int>(batch.nonempty.size()))];
        const std::vector<BatchData::Cycle>& cycles =
            batch.cells[cell / BatchData::YCells][cell % BatchData::YCells];
        if (cycles.empty()) {
            Log::rec.LogAction("error");
            continue;
        }
        const std::size_t index = cycles[random(static_cast<int>(cycles.size()))].Index();
        // The drawn cycle and the one ten before it must both be readable; otherwise the draw is
        // logged and lost, so fewer than n samples may result.
        if (index < 10 || !batch.IsReadable(index - 10) || !batch.IsReadable(index)) {
            Log::rec.LogAction("error");
            continue;
        }

        // The first controller of the ball from the drawn cycle on: an opponent that
        // has the ball stands where the ball is, which says nothing of its formation.
        int excluded = -1;
        // Scans forward from the drawn cycle through the readable history up to the first cycle in
        // which the player nearest the ball controls it.
        for (std::size_t at = index; batch.IsReadable(at); ++at) {
            const MatchInf::CycleInf& c = history[at];
            const MatchInf::Player& nearest = c.GetP_c2b(0);
            if (c.IsControlBall(nearest)) {
                const int n_nearest = c.order[0];
                if (MatchInf::GetTeam(n_nearest) == theirs)
                    excluded = n_nearest % 11;
                break;
            }
        }

        const MatchInf::CycleInf& drawn = history[index];
        const TVector<float>& ball = drawn.ball.pos;
        for (int i = 0; i < Opponents; ++i) {
            if ((k >= 0 && i != k) || i == excluded)
                continue;
            const MatchInf::Player& opponent = drawn.teams[theirs].players[i];
            // An opponent that is not in a normal state gives no sample.
            if (!opponent.IsNormal())
                continue;
            learners[i].Add_data(s * ball.x, s * ball.y, s * opponent.pos.x, s * opponent.pos.y);
        }
    }
}

void FormationLearn::Train()
{
    threadended = false;
    for (;;) {
        // Waits until continue is raised; a failed wait ends the waiting, and the loop goes on as
        // if continue had been raised.
        while (!continueevent.isSignaled()) {
            if (continueevent.waitEvent() != 0)
                break;
        }
        busy = true;
        continueevent.resetEvent();
        // The destructor raises stop before continue, so a wake-up for stopping never runs a pass.
        if (Stopping())
            break;
        Pass();
        // Done before busy falls, so that the control thread never starts the next pass
        // before it has taken in this one.
        doneevent.setEvent();
        busy = false;
    }
    busy = false;
    threadended = true;
    endedevent.setEvent();
}

void FormationLearn::Pass()
{
    // The full batch is swapped out first, so that the control thread files new cycles into the
    // cleared other batch while this one is sampled.
    BatchData* const full = filling.load();
    BatchData* const next = full == &batchA ? &batchB : &batchA;
    next->Lock();
    next->clear();
    next->UnLock();
    filling = next;

    full->Lock();
    full->AnnaylzeDegree();
    // Draws as many samples as the batch holds cycles, which Add_data caps at MaxSamples per
    // learner.
    SetData(*full, full->ncycles, -1);
    full->UnLock();

    // From here on the smaller batch size applies.
    firstpass = true;

    // Testing begins once learner 0 has been trained; a net is then skipped only with x error
    // under 15 m, y error under 7 m and at most 9 large errors.
    if (learners[0].ntrained > 0) {
        for (FLearner& learner : learners) {
            if (learner.nsamples == 0)
                continue;
            learner.TestTrain();
            learner.needtrain = !(learner.errx_m < GoodXError && learner.erry_m < GoodYError &&
                                  learner.nlarge <= MaxLargeErrors);
        }
    }

    bool trained = false;
    for (FLearner& learner : learners) {
        // Stop is checked between nets, so destruction waits for at most one training call.
        if (Stopping())
            break;
        if (!learner.needtrain || learner.nsamples == 0)
            continue;
        learner.BatchTrain();
        trained = true;
    }
    // newnets tells RunCycle whether this pass calls for a new message.
    if (trained)
        newnets = true;
    if (passhook)
        passhook();
}

}  // namespace rcc
