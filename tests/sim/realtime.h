// Real-time scheduling for the programs that stand in for the server and the
// network: the simulator and the relay keep the server's pace on a busy
// machine, above the players' real-time threads.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {

// The processor time, in microseconds, a real-time thread may take without
// sleeping before it is put back at the ordinary priority, and before the
// kernel ends it if that failed. A cycle of the simulator or the relay takes
// a few milliseconds at most and each ends in a wait.
constexpr rlim_t kRealTimeSoftUs = 500000;
constexpr rlim_t kRealTimeHardUs = 2000000;

// The word that begins the line of a refused request: a note, not a failure.
constexpr const char* kRealTimeNote = "note: ";

namespace detail {

// The line the guard writes, made before it is needed: a signal handler only writes it.
inline char guard_line[160];
inline int guard_length = 0;

inline void BackToOrdinary(int)
{
    const sched_param ordinary{};
    sched_setscheduler(0, SCHED_OTHER, &ordinary);
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, guard_line, guard_length);
}

}  // namespace detail

// Asks for round-robin real-time scheduling at the highest priority for the
// calling thread, and so for every thread it starts later. The players' threads
// ask for one and two below it. A refusal (no privilege, a limit) is said once
// on standard error, as a note headed by the program's name, and the program
// runs on at the ordinary priority. True when granted.
inline bool AskRealTime(const char* program)
{
    // The guard first: a thread that would keep a processor gets SIGXCPU, which
    // puts it back at the ordinary priority.
    const int made = std::snprintf(detail::guard_line, sizeof detail::guard_line,
                                   "%s: %skept a processor for half a second: back at the "
                                   "ordinary priority\n",
                                   program, kRealTimeNote);
    detail::guard_length = made < 0 ? 0 : std::min<int>(made, sizeof detail::guard_line - 1);
    struct sigaction action {};
    action.sa_handler = detail::BackToOrdinary;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXCPU, &action, nullptr);
    rlimit guard{kRealTimeSoftUs, kRealTimeHardUs};
    rlimit now{};
    if (getrlimit(RLIMIT_RTTIME, &now) == 0 && now.rlim_max != RLIM_INFINITY) {
        guard.rlim_max = std::min(guard.rlim_max, now.rlim_max);
        guard.rlim_cur = std::min(guard.rlim_cur, guard.rlim_max);
    }
    if (setrlimit(RLIMIT_RTTIME, &guard) != 0) {
        std::fprintf(stderr,
                     "%s: %sno limit on real-time processor time (%s): running at the "
                     "ordinary priority\n",
                     program, kRealTimeNote, std::strerror(errno));
        return false;
    }
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_RR);
    if (sched_setscheduler(0, SCHED_RR, &param) != 0) {
        std::fprintf(stderr,
                     "%s: %sreal-time scheduling refused (%s): running at the ordinary "
                     "priority\n",
                     program, kRealTimeNote, std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace sim
