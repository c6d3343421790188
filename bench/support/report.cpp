#include "support/report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

namespace bench {

namespace {

// The sample at quantile q (0..1) of sorted samples, by the nearest rank.
double Quantile(const std::vector<double>& sorted, double q)
{
    const std::size_t rank = static_cast<std::size_t>(std::ceil(q * sorted.size()));
    return sorted[std::min(sorted.size() - 1, rank > 0 ? rank - 1 : 0)];
}

// Writes each finished case as rows instead of Google Benchmark's own table; its items
// per second are counted on CPU time too.
class RowReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
                continue;
            }
            if (run.iterations <= 0)
                continue;
            // CPU time: on a machine shared with other work the wall clock measures the
            // others too; a case that asks for real time (its work spans threads) gets
            // the wall time.
            const bool real = run.run_name.time_type == "real_time";
            const double seconds = (real ? run.real_accumulated_time : run.cpu_accumulated_time) /
                                   static_cast<double>(run.iterations);
            Row(run.benchmark_name(), real ? "wall time per call" : "CPU time per call",
                seconds * 1e6, "us");
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end())
                Row(run.benchmark_name(), "items per second", items->second.value, "1/s");
        }
    }
};

// Off once a filter has left none of the program's cases, or once its
// arguments were refused: it then measured nothing, and none of its rows is
// written.
bool rows_on = true;

// Set once the program's arguments were given to Google Benchmark (TakeArguments).
bool taken = false;

// Set once they were refused: the seeded sets made after shrink as in a smoke
// run, so that the program soon ends.
bool refused = false;

// The program's name, the last part of its path.
std::string ProgramName(const char* path)
{
    const std::string name = path != nullptr ? path : "";
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool Smoke()
{
    const char* value = std::getenv("RC_BENCH_SMOKE");
    return value != nullptr && std::strcmp(value, "") != 0 && std::strcmp(value, "0") != 0;
}

}  // namespace

void Row(const std::string& what, const std::string& figure, double value, const std::string& unit)
{
    if (!rows_on)
        return;
    std::printf("%s\t%s\t%.6g\t%s\n", what.c_str(), figure.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

void Distribution(const std::string& what, std::vector<double> microseconds)
{
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    Row(what, "p50", Quantile(microseconds, 0.50), "us");
    Row(what, "p99", Quantile(microseconds, 0.99), "us");
    Row(what, "max", microseconds.back(), "us");
}

int SetSize(int full)
{
    return Smoke() || refused ? std::max(1, full / 100) : full;
}

bool TakeArguments(int argc, char** argv)
{
    if (taken)
        return !refused;
    taken = true;
    // A smoke run's minimum time comes first: the program's own arguments still count.
    std::vector<char*> args(argv, argv + argc);
    char brief[] = "--benchmark_min_time=0.001";
    if (Smoke() && !args.empty())
        args.insert(args.begin() + 1, brief);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    // What Google Benchmark did not take (an option it does not know, a value it
    // could not read, any other word) is left after the program's name: each is
    // named, and no case runs.
    if (count > 1) {
        const std::string program = ProgramName(argv[0]);
        for (int i = 1; i < count; ++i)
            std::fprintf(stderr, "%s: Google Benchmark did not take the argument \"%s\"\n",
                         program.c_str(), args[static_cast<std::size_t>(i)]);
        benchmark::Shutdown();
        rows_on = false;
        refused = true;
    }
    return !refused;
}

int RunRegistered(int argc, char** argv)
{
    if (!TakeArguments(argc, argv))
        return 1;
    RowReporter reporter;
    std::ostringstream errors;
    reporter.SetErrorStream(&errors);
    const std::size_t cases = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A filter that matches none of this program's cases is no fault: the
    // program writes no row, and says nothing of it.
    const std::string said = errors.str();
    const bool unmatched = said.rfind("Failed to match any benchmarks", 0) == 0;
    if (!unmatched)
        std::cerr << said;
    if (cases == 0)
        rows_on = false;
    return cases == 0 && !unmatched ? 1 : 0;
}

}  // namespace bench
