// The coach program replaying the shared game-log writer's scripted 6,000-cycle match
// (22 moving players, the ball passed and dribbled, play-mode changes) as a game log of
// version 3: the wall time from start to exit and the peak resident memory of the coach.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/gamelogwriter.h"
#include "support/report.h"

namespace {

// One run of the coach in dir: its wall time in seconds and its peak resident memory in
// kilobytes; false when it could not run or did not end with status 0.
bool RunCoach(const std::string& dir, double& seconds, long& peak_kb)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execl(RC_COACH_PROGRAM, RC_COACH_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        std::perror("coach_replay: running the coach");
        return false;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak_kb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "coach_replay: the coach ended with status %d\n", status);
        return false;
    }
    return true;
}

}  // namespace

int main()
{
    std::string folder = (std::filesystem::temp_directory_path() / "coach_replay_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("coach_replay: temporary folder");
        return 1;
    }
    const std::string dir = folder;
    {
        std::ofstream out(dir + "/coach.log", std::ios::binary);
        testsupport::MatchScript script;
        script.right = "Coach";  // the coach's own team name: it coaches the right side
        script.cycles = bench::SetSize(script.cycles);
        out << testsupport::WriteScriptedMatch(script).log.bytes();
    }
    // The median of a few runs, so that one run slowed by other work does not count.
    constexpr int kRuns = 5;
    std::vector<double> walls;
    long peak_kb = 0;
    bool ok = true;
    for (int run = 0; run < kRuns && ok; ++run) {
        double seconds = 0;
        long kb = 0;
        ok = RunCoach(dir, seconds, kb);
        walls.push_back(seconds);
        peak_kb = std::max(peak_kb, kb);
    }
    std::remove((dir + "/coach.log").c_str());
    rmdir(dir.c_str());
    if (!ok)
        return 1;
    std::sort(walls.begin(), walls.end());
    const std::string what = "coach replay: 6,000-cycle game log";
    bench::Row(what, "wall time, median of 5 runs", walls[kRuns / 2] * 1000.0, "ms");
    bench::Row(what, "peak resident memory", static_cast<double>(peak_kb) / 1024.0, "MiB");
    return 0;
}
