// The coach program replaying a 6,000-cycle game log of version 3 (22 moving players, a
// moving ball, play-mode changes), written by the shared game-log writer: the wall time
// from start to exit and the peak resident memory of the coach.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/gamelogwriter.h"
#include "support/report.h"

namespace {

using testsupport::GameLogWriter;
using testsupport::LogShow;
using testsupport::ToFixed;

constexpr int kCycles = 6000;
constexpr double kPi = 3.14159265358979323846;

// A seeded match: players drift around their places, the ball rolls from player to
// player, and the play mode changes every few hundred cycles.
std::string Match()
{
    std::mt19937 rng(6000u);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    GameLogWriter log;
    log.header().serverparams().playerparams().teams("Other", "Coach").playmode(2);
    double px[22], py[22];
    for (int i = 0; i < 22; ++i) {
        px[i] = (i < 11 ? -1 : 1) * (5.0 + 4.0 * (i % 11));
        py[i] = -30.0 + 6.0 * (i % 11);
    }
    double bx = 0, by = 0, bvx = 0, bvy = 0;
    for (int t = 1; t <= kCycles; ++t) {
        if (t % 300 == 0)
            log.playmode(t % 600 == 0 ? 2 : 5 + (t / 300) % 6);
        if (t % 25 == 1) {
            bvx = 2.0 * unit(rng);
            bvy = 1.0 * unit(rng);
        }
        bx = std::fmax(-52.0, std::fmin(52.0, bx + bvx));
        by = std::fmax(-33.0, std::fmin(33.0, by + bvy));
        bvx *= 0.94;
        bvy *= 0.94;
        LogShow show;
        show.time = static_cast<std::int16_t>(t);
        show.ball[0] = ToFixed(bx);
        show.ball[1] = ToFixed(by);
        show.ball[2] = ToFixed(bvx);
        show.ball[3] = ToFixed(bvy);
        for (int i = 0; i < 22; ++i) {
            const double vx = 0.3 * unit(rng);
            const double vy = 0.3 * unit(rng);
            px[i] = std::fmax(-52.0, std::fmin(52.0, px[i] + vx));
            py[i] = std::fmax(-33.0, std::fmin(33.0, py[i] + vy));
            show.player[i].mode = 1;
            show.player[i].x = ToFixed(px[i]);
            show.player[i].y = ToFixed(py[i]);
            show.player[i].vx = ToFixed(vx);
            show.player[i].vy = ToFixed(vy);
            show.player[i].body = ToFixed(std::atan2(vy, vx));
            show.player[i].neck = ToFixed(kPi / 8 * unit(rng));
        }
        log.show(show);
    }
    return log.bytes();
}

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
        out << Match();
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
