// The coach's analysis of a whole match, in-process: a scripted 6,000-cycle game log (22
// players in free motion with their types' decays, the ball passed every few cycles,
// dribbles, a few play-mode changes) written by the shared game-log writer, replayed
// through the game-log source, parsed into the match history with its per-batch update,
// the opponents' type recogniser and the dribble and pass recognisers run on every cycle.
// Figures per match: wall time, CPU time, cycles per second, peak resident memory.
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
#include "coach/logfilesource.h"
#include "coach/matchlog.h"
#include "coach/ocparam.h"
#include "coach/seqevent.h"
#include "coach/seqeventlib.h"
#include "support/gamelogwriter.h"
#include "support/report.h"

namespace {

constexpr const char* kWhat = "coach analysis: 6,000-cycle game log";

// The history layer, with the type recogniser reset when the start-up exchange is over,
// as the online coach does.
class Analyst : public CAnalyze {
public:
    void OnInitOk() override { MatchInf::matchlog.ptdiscriminator.Reset(-1); }
};

// One replay of the log; gives the number of events found.
std::size_t Analyse()
{
    // A history of its own; the log's records bring the types, the names and the side.
    MatchInf::matchlog = MatchInf::MatchLog();
    WorldModel::cur_inf = WorldModel::pre_inf = MatchInf::matchlog.history.begin();
    Analyst agent;
    rcc::recg::BE_manager manager;
    manager.RegisterRecognise(std::make_unique<rcc::recg::BE_rec_dribble>());
    manager.RegisterRecognise(std::make_unique<rcc::recg::BE_rec_pass>());
    LogFileSource source;
    if (!source.Initialize())
        return 0;
    std::thread input([&source] { source.LoopGetData(); });
    for (;;) {
        agent.ResetParse();
        if (!source.WaitForData())
            break;
        agent.ParseQueued(source);
        agent.UpdateUnion();
        for (auto it = WorldModel::pre_inf + 1; it.Index() <= WorldModel::cur_inf.Index(); ++it)
            manager.Process(it);
    }
    input.join();
    source.Uninitialize();
    return manager.Events().size();
}

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double wall_per_match = 0.0;
double cpu_per_match = 0.0;

void BM_CoachAnalysis(benchmark::State& state)
{
    double wall = 0.0;
    double cpu = 0.0;
    std::size_t events = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = CpuSeconds();
        events = Analyse();
        benchmark::DoNotOptimize(events);
        cpu += CpuSeconds() - cpu_start;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double matches = static_cast<double>(state.iterations());
    wall_per_match = wall / matches;
    cpu_per_match = cpu / matches;
    state.SetItemsProcessed(state.iterations() * 6000);
    state.counters["events"] = static_cast<double>(events);
}

}  // namespace

BENCHMARK(BM_CoachAnalysis)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    std::string folder =
        (std::filesystem::temp_directory_path() / "coach_analysis_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("coach_analysis: temporary folder");
        return 1;
    }
    testsupport::MatchScript script;
    const std::string log = folder + "/match.rcg";
    {
        std::ofstream out(log, std::ios::binary);
        out << testsupport::WriteScriptedMatch(script).log.bytes();
    }
    CoachParam::instance().log_file_name = log;
    CoachParam::instance().team_name = script.left;

    const int status = bench::RunRegistered(argc, argv);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    bench::Row(kWhat, "wall time", wall_per_match * 1000.0, "ms");
    bench::Row(kWhat, "CPU time", cpu_per_match * 1000.0, "ms");
    if (wall_per_match > 0.0)
        bench::Row(kWhat, "cycles per second", script.cycles / wall_per_match, "1/s");
    bench::Row(kWhat, "peak resident memory", static_cast<double>(usage.ru_maxrss) / 1024.0, "MiB");
    std::filesystem::remove_all(folder);
    return status;
}
