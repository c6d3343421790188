// The coach's analysis of a whole match, in-process: a scripted 6,000-cycle game log (22
// players in free motion with their types' decays, the ball passed every few cycles,
// dribbles, a few play-mode changes) written by the shared game-log writer, replayed
// through the game-log source, parsed into the match history with its per-batch update,
// the opponents' type recogniser and the dribble and pass recognisers run on every cycle.
// Then the same match through the whole coach object, as the control thread runs it:
// after every batch the coach's step (recognisers, type tracking, formation learning in
// its own thread, and the decision with the messages it says).
// Figures per match, for each: wall time, CPU time (all threads), cycles per second; and
// the peak resident memory of the program.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "coach/analyze.h"
#include "coach/client.h"
#include "coach/logfilesource.h"
#include "coach/matchlog.h"
#include "coach/ocparam.h"
#include "coach/seqevent.h"
#include "coach/seqeventlib.h"
#include "coach/trainer.h"
#include "support/gamelogwriter.h"
#include "support/report.h"

namespace {

constexpr const char* kAnalysis = "coach analysis: 6,000-cycle game log";
constexpr const char* kCoach = "coach object: 6,000-cycle game log";

// The history layer, with the type recogniser reset when the start-up exchange is over,
// as the online coach does.
class Analyst : public CAnalyze {
public:
    void OnInitOk() override { MatchInf::matchlog.ptdiscriminator.Reset(-1); }
};

// A history of its own for each replay; the log's records bring the types, the names
// and the side.
void FreshHistory()
{
    MatchInf::matchlog = MatchInf::MatchLog();
    WorldModel::cur_inf = WorldModel::pre_inf = MatchInf::matchlog.history.begin();
}

// Replays the log into the agent batch by batch, as the control thread does, and runs
// after each batch what the caller runs there.
template <typename AfterBatch>
void ReplayLog(CAnalyze& agent, AfterBatch after)
{
    LogFileSource source;
    if (!source.Initialize())
        return;
    std::thread input([&source] { source.LoopGetData(); });
    for (;;) {
        agent.ResetParse();
        if (!source.WaitForData())
            break;
        agent.ParseQueued(source);
        agent.UpdateUnion();
        after();
    }
    input.join();
    source.Uninitialize();
}

// One replay of the log through the recognisers; gives the number of events found.
std::size_t Analyse()
{
    FreshHistory();
    Analyst agent;
    rcc::recg::BE_manager manager;
    manager.RegisterRecognise(std::make_unique<rcc::recg::BE_rec_dribble>());
    manager.RegisterRecognise(std::make_unique<rcc::recg::BE_rec_pass>());
    ReplayLog(agent, [&manager] {
        for (auto it = WorldModel::pre_inf + 1; it.Index() <= WorldModel::cur_inf.Index(); ++it)
            manager.Process(it);
    });
    return manager.Events().size();
}

// One replay of the log through the coach object; gives the number of events found.
std::size_t Coach()
{
    FreshHistory();
    CTrainer coach;
    ReplayLog(coach, [&coach] { coach.DoCoaching(); });
    return coach.EventManager().Events().size();
}

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct PerMatch {
    bool measured = false;  // its case ran (a filter may leave it out)
    double wall = 0.0;
    double cpu = 0.0;
};
PerMatch analysis;
PerMatch coach;
// The cycles of the replayed match.
int match_cycles = 0;

void Measure(benchmark::State& state, std::size_t (*match)(), PerMatch& figures)
{
    double wall = 0.0;
    double cpu = 0.0;
    std::size_t events = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = CpuSeconds();
        events = match();
        benchmark::DoNotOptimize(events);
        cpu += CpuSeconds() - cpu_start;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double matches = static_cast<double>(state.iterations());
    figures.measured = matches > 0;
    figures.wall = wall / matches;
    figures.cpu = cpu / matches;
    state.SetItemsProcessed(state.iterations() * match_cycles);
    state.counters["events"] = static_cast<double>(events);
}

void BM_CoachAnalysis(benchmark::State& state)
{
    Measure(state, Analyse, analysis);
}

void BM_CoachObject(benchmark::State& state)
{
    Measure(state, Coach, coach);
}

// Only a part measured has rows: no figure stands for one that was not.
void Rows(const char* what, const PerMatch& figures, int cycles)
{
    if (!figures.measured)
        return;
    bench::Row(what, "wall time", figures.wall * 1000.0, "ms");
    bench::Row(what, "CPU time", figures.cpu * 1000.0, "ms");
    if (figures.wall > 0.0)
        bench::Row(what, "cycles per second", cycles / figures.wall, "1/s");
}

}  // namespace

BENCHMARK(BM_CoachAnalysis)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CoachObject)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    // Refused arguments end the program before it writes its game log.
    if (!bench::TakeArguments(argc, argv))
        return 1;
    std::string folder =
        (std::filesystem::temp_directory_path() / "coach_analysis_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("coach_analysis: temporary folder");
        return 1;
    }
    testsupport::MatchScript script;
    script.cycles = bench::SetSize(script.cycles);
    match_cycles = script.cycles;
    const std::string log = folder + "/match.rcg";
    {
        std::ofstream out(log, std::ios::binary);
        out << testsupport::WriteScriptedMatch(script).log.bytes();
    }
    CoachParam::instance().log_file_name = log;
    CoachParam::instance().team_name = script.left;
    // The coach's console lines (its opening commands) are not part of the figures.
    std::FILE* const quiet = std::fopen("/dev/null", "w");
    Console::SetOutput(quiet);

    const int status = bench::RunRegistered(argc, argv);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Rows(kAnalysis, analysis, script.cycles);
    Rows(kCoach, coach, script.cycles);
    if (coach.measured)
        bench::Row(kCoach, "peak resident memory", static_cast<double>(usage.ru_maxrss) / 1024.0,
                   "MiB");
    Console::SetOutput(nullptr);
    if (quiet != nullptr)
        std::fclose(quiet);
    std::filesystem::remove_all(folder);
    return status;
}
