// The rows of the benchmark table. Every bench program writes its figures to standard
// output as rows "what<TAB>figure<TAB>value<TAB>unit"; scripts/bench gathers the rows of
// all programs into one table. Diagnostics go to standard error.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace bench {

void Row(const std::string& what, const std::string& figure, double value, const std::string& unit);

// A distribution of per-call times in microseconds, over a fixed set of seeded
// scenarios: its p50, p99 and max as three rows.
void Distribution(const std::string& what, std::vector<double> microseconds);

// Gives the program's arguments to Google Benchmark, once: false when it did not take
// one of them (an option misspelt, a value it cannot read), each such named on standard
// error. From then on the program writes no row (Row and Distribution write nothing)
// and its seeded sets shrink as in a smoke run (SetSize). A program that makes a seeded
// set before it runs its cases calls this first and, where it returns false, ends at
// once with status 1, before it makes the set.
bool TakeArguments(int argc, char** argv);

// Runs the Google Benchmark cases registered in the program and writes one row per
// case: the CPU time per call (the wall time for a case that asks for real time), and
// the items per second when the case counts items. The arguments are those
// TakeArguments took, or are taken here when the program did not call it. In a smoke
// run (below) each case runs for a moment only. When a filter (--benchmark_filter)
// leaves none of the cases, the program measured nothing: it writes no row after, and
// Google Benchmark's word that nothing matched is not shown. Where an argument was
// refused the result is 1, no case run: the program then writes no row, and the seeded
// sets it makes after this shrink as in a smoke run, so that it ends soon, failed.
int RunRegistered(int argc, char** argv);

// The size of a seeded set (scenes, sights, cycles of a match) that measures `full`:
// itself, and a hundredth of it (at least 1) in a smoke run or after the program's
// arguments were refused (TakeArguments, RunRegistered); a set sized before the
// arguments were taken keeps its full size. A smoke run is one whose environment sets
// RC_BENCH_SMOKE (the test command runs every program so, to see that it runs; its
// figures say nothing then).
int SetSize(int full);

// How long one call took, in microseconds.
template <class F>
double Micro(F call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto took = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::micro>(took).count();
}

}  // namespace bench
