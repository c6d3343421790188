// Real-time scheduling for the programs that stand in for the server and the
// network: the simulator and the relay keep the server's pace on a busy
// machine, above the players' real-time threads.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace sim {

// The processor time, in microseconds, a real-time thread may take without
// sleeping before it is put back at the ordinary priority, and before the
// kernel ends it if that failed. A cycle of the simulator or the relay takes
// a few milliseconds at most and each ends in a wait.
constexpr rlim_t kRealTimeSoftUs = 500000;
constexpr rlim_t kRealTimeHardUs = 2000000;
// The least the soft limit stays under the hard one. The kernel checks the
// hard limit first, at each tick: a thread that reaches the soft limit with
// the hard one as close is ended (SIGKILL) rather than sent SIGXCPU, or before
// its handler has run. Under an inherited hard limit (systemd's LimitRTTIME=,
// limits.conf) that leaves less above kRealTimeSoftUs, the soft limit is set
// this far under it.
constexpr rlim_t kRealTimeMarginUs = 100000;
// The least soft limit the guard runs with, twenty cycles' work and more;
// under a hard limit that leaves less, real-time scheduling is refused.
constexpr rlim_t kRealTimeLeastSoftUs = 100000;

// The word that begins the line of a refused request: a note, not a failure.
constexpr const char* kRealTimeNote = "note: ";

// What a program's loop does around each of its waits for datagrams: before
// (with the wait's bound in milliseconds) and after.
struct WaitHooks {
    std::function<void(int)> before;
    std::function<void()> after;
};

// The priority a program ran at, told by its events: each is a word and what
// follows it, as the program logs it ("priority round-robin 99", "priority
// lowered", ...), with where in the program's run it came (e.g. "cycle 130").
class PriorityRun {
public:
    // The words of the events.
    static constexpr const char* kRaised = "round-robin";  // raised at the start
    static constexpr const char* kOrdinary = "ordinary";   // not raised, and why
    static constexpr const char* kLowered = "lowered";     // put back by the guard
    static constexpr const char* kRaisedAgain = "raised";  // raised again before a wait
    static constexpr const char* kHeld = "held";           // not raised again, and why

    // One event: its line without the word "priority"; false when it is none.
    bool event(const std::string& text, const std::string& where);
    bool known() const { return known_; }
    // "round-robin 99 throughout", "round-robin 99, lowered 2 times from cycle
    // 130, raised again after each", "the ordinary priority: real-time
    // scheduling refused (Operation not permitted)", or "not said"; limits
    // other than the guard's usual ones follow the priority ("round-robin 99
    // (a soft limit of 0.3 s under a hard one of 0.4 s) throughout").
    std::string text() const;

private:
    bool known_ = false;
    bool raised_ = false;
    int priority_ = 0;
    std::string limits_;  // what followed the priority: limits not the usual ones
    std::string why_;     // not raised at the start
    int lowered_ = 0;
    std::string first_lowered_;
    bool ordinary_now_ = false;  // lowered and not raised since
    std::string held_;           // why it was not raised again
};

inline bool PriorityRun::event(const std::string& text, const std::string& where)
{
    const std::size_t space = text.find(' ');
    const std::string word = text.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
    if (word == kRaised) {
        known_ = raised_ = true;
        // A priority as the kernel gives them, 1 to 99; anything else reads 0.
        char* end = nullptr;
        const long p = std::strtol(rest.c_str(), &end, 10);
        priority_ = end != rest.c_str() && p >= 1 && p <= 99 ? static_cast<int>(p) : 0;
        const std::string after(end);
        const std::size_t from = after.find_first_not_of(' ');
        limits_ = from == std::string::npos ? "" : after.substr(from);
    } else if (word == kOrdinary) {
        known_ = true;
        raised_ = false;
        why_ = rest;
    } else if (word == kLowered) {
        if (lowered_++ == 0)
            first_lowered_ = where;
        ordinary_now_ = true;
    } else if (word == kRaisedAgain) {
        ordinary_now_ = false;
        held_.clear();
    } else if (word == kHeld) {
        held_ = rest;
    } else {
        return false;
    }
    return true;
}

inline std::string PriorityRun::text() const
{
    if (!known_)
        return "not said";
    if (!raised_)
        return "the ordinary priority: " + why_;
    std::string t = "round-robin " + std::to_string(priority_);
    if (!limits_.empty())
        t += " " + limits_;
    if (lowered_ == 0)
        return t + " throughout";
    t += ", lowered " + std::to_string(lowered_) + (lowered_ == 1 ? " time" : " times") + " from " +
         first_lowered_;
    if (!ordinary_now_)
        return t + (lowered_ == 1 ? ", raised again after it" : ", raised again after each");
    return t + ", at the ordinary priority at the end" + (held_.empty() ? "" : ": " + held_);
}

namespace detail {

// How often the guard's handler lowered the thread it ran in, since that
// thread last looked. Each thread that asked for real-time scheduling reads
// its own.
static_assert(std::atomic<int>::is_always_lock_free);
inline thread_local std::atomic<int> lowered_here{0};

// The soft limit of RLIMIT_CPU (ulimit -St) as the guard started, in
// nanoseconds of the process's user and system time; -1 for none.
static_assert(std::atomic<long long>::is_always_lock_free);
inline std::atomic<long long> processor_limit_ns{-1};

// The process's user and system time, as the kernel measures it against
// RLIMIT_CPU: the profiling clock of the calling process (Linux's clock id
// for it, which clock_getcpuclockid does not give).
constexpr clockid_t kProcessProfClock = -8;

inline bool PastTheProcessorLimit()
{
    const long long limit = processor_limit_ns.load(std::memory_order_relaxed);
    timespec used{};
    return limit >= 0 && clock_gettime(kProcessProfClock, &used) == 0 &&
           static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec >= limit;
}

// SIGXCPU. The kernel sends it for RLIMIT_RTTIME when a real-time thread ran
// past the soft limit without sleeping, to that thread, which is running: the
// handler puts the thread back at the ordinary priority and counts it. It
// sends it too, to any thread of the process, for RLIMIT_CPU, once the
// process's processor time reached that soft limit (not where the soft limit
// stands at the hard one, as `ulimit -t N` sets both: that ends the process
// with SIGKILL). The two come alike, so the handler tells them by that time:
// at or past RLIMIT_CPU's soft limit as the guard started, the signal takes
// its default action, ending the program as without the guard; a soft limit
// set after the start is not seen, and its SIGXCPU lowers the thread as any
// other does. It keeps errno and writes nothing; each call it makes is
// async-signal-safe.
inline void LowerThisThread(int number)
{
    const int saved = errno;
    if (PastTheProcessorLimit()) {
        // Blocked while the handler runs: delivered, at its default, on return.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(number, &dfl, nullptr);
        raise(number);
        errno = saved;
        return;
    }
    const sched_param ordinary{};
    sched_setscheduler(0, SCHED_OTHER, &ordinary);
    lowered_here.fetch_add(1, std::memory_order_relaxed);
    errno = saved;
}

}  // namespace detail

// Round-robin real-time scheduling at the highest priority for the thread
// that makes it, and the guard that keeps it there through the program's run.
// The players' threads ask for one and two below it.
//
// A thread that keeps a processor for half a second without sleeping gets
// SIGXCPU, which puts it back at the ordinary priority at once. The kernel
// then adds a second to the process's soft limit, and counts the thread's
// real-time processor time on from where it was until the thread sleeps while
// real-time. So the thread is raised again only just before a wait that may
// sleep, and never while the soft limit stands less than kRealTimeMarginUs
// under the hard one (the kernel would end it there); the soft limit goes back
// to half a second only after a wait in which it slept at real-time priority
// (its voluntary context switches grew), when the kernel has begun its count
// anew. The soft limit never stands at the hard one: under an inherited hard
// limit of less than 0.6 s the guard's soft limit is kRealTimeMarginUs under
// it (0.3 s under 0.4 s), and under less than 0.2 s it refuses real-time
// scheduling. The limit and the signal are the process's: each thread that
// asks has its own guard.
class RealTime {
public:
    // Asks for it (when asked is false, for nothing). A refusal (no privilege, a
    // limit) is said once on standard error, as a note headed by the program's
    // name, and the program runs on at the ordinary priority.
    RealTime(const char* program, bool asked);

    bool granted() const { return granted_; }
    // The event of the start: "round-robin 99", with the limits where an
    // inherited hard limit changed them from 0.5 s and 2 s ("round-robin 99 (a
    // soft limit of 0.3 s under a hard one of 0.4 s)"), or "ordinary" and why.
    const std::string& start() const { return start_; }

    // Just before a wait of wait_ms: returns the events since the last one,
    // each told to the given function ("lowered" for each lowering the handler
    // made, "raised" when it raises the thread again, "held ..." once when it
    // may not).
    void before_wait(int wait_ms, const std::function<void(const std::string&)>& tell);
    // Just after the wait.
    void after_wait();

private:
    bool granted_ = false;
    std::string start_;
    rlim_t soft_ = kRealTimeSoftUs;  // the soft limit set back after a lowering
    bool lowered_ = false;           // at the ordinary priority since the guard acted
    bool held_ = false;              // "held" told for the current lowering
    bool reset_pending_ = false;     // the soft limit to be set back after a real-time sleep
    long switches_ = 0;              // voluntary context switches before the wait
};

inline long VoluntarySwitches()
{
    rusage usage{};
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : 0;
}

// Microseconds as seconds: "0.3", "0.405".
inline std::string RealTimeSeconds(rlim_t us)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(us) / 1e6);
    return text;
}

inline RealTime::RealTime(const char* program, bool asked)
{
    auto ordinary = [&](const std::string& why) {
        start_ = std::string(PriorityRun::kOrdinary) + " " + why;
    };
    if (!asked) {
        ordinary("--realtime off");
        return;
    }
    rlimit cpu{};
    if (getrlimit(RLIMIT_CPU, &cpu) == 0 && cpu.rlim_cur != RLIM_INFINITY &&
        cpu.rlim_cur < static_cast<rlim_t>(1000000000))
        detail::processor_limit_ns.store(static_cast<long long>(cpu.rlim_cur) * 1000000000LL,
                                         std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = detail::LowerThisThread;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXCPU, &action, nullptr);
    rlimit guard{kRealTimeSoftUs, kRealTimeHardUs};
    rlimit now{};
    if (getrlimit(RLIMIT_RTTIME, &now) == 0 && now.rlim_max != RLIM_INFINITY) {
        guard.rlim_max = std::min(guard.rlim_max, now.rlim_max);
        guard.rlim_cur = guard.rlim_max >= kRealTimeMarginUs
                             ? std::min(guard.rlim_cur, guard.rlim_max - kRealTimeMarginUs)
                             : 0;
    }
    std::string why;
    if (guard.rlim_cur < kRealTimeLeastSoftUs) {
        why = "real-time scheduling refused (the hard limit on real-time processor time is " +
              RealTimeSeconds(now.rlim_max) + " s, under the " +
              RealTimeSeconds(kRealTimeLeastSoftUs + kRealTimeMarginUs) + " s the guard needs)";
    } else if (setrlimit(RLIMIT_RTTIME, &guard) != 0) {
        why = std::string("no limit on real-time processor time (") + std::strerror(errno) + ")";
    } else {
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_RR);
        if (sched_setscheduler(0, SCHED_RR, &param) == 0) {
            granted_ = true;
            soft_ = guard.rlim_cur;
            start_ = std::string(PriorityRun::kRaised) + " " + std::to_string(param.sched_priority);
            if (soft_ != kRealTimeSoftUs || guard.rlim_max != kRealTimeHardUs)
                start_ += " (a soft limit of " + RealTimeSeconds(soft_) +
                          " s under a hard one of " + RealTimeSeconds(guard.rlim_max) + " s)";
            return;
        }
        why = std::string("real-time scheduling refused (") + std::strerror(errno) + ")";
    }
    ordinary(why);
    std::fprintf(stderr, "%s: %s%s: running at the ordinary priority\n", program, kRealTimeNote,
                 why.c_str());
}

inline void RealTime::before_wait(int wait_ms, const std::function<void(const std::string&)>& tell)
{
    if (!granted_)
        return;
    for (int n = detail::lowered_here.exchange(0); n > 0; --n) {
        lowered_ = true;
        held_ = false;
        tell(PriorityRun::kLowered);
    }
    // Only after_wait's setting back of the soft limit uses the count, and only
    // with one pending, or with the raise below: most waits, at real-time
    // priority throughout, take no reading.
    if (reset_pending_ || lowered_)
        switches_ = VoluntarySwitches();
    if (!lowered_ || wait_ms <= 0)
        return;
    // The kernel's count goes on from where it stood at the lowering, up to
    // the soft limit it raised by a second: too close to the hard one, the
    // thread stays at the ordinary priority.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0 || limit.rlim_cur >= limit.rlim_max ||
        limit.rlim_max - limit.rlim_cur < kRealTimeMarginUs) {
        if (!held_)
            tell(std::string(PriorityRun::kHeld) +
                 " the limit on real-time processor time at its hard limit");
        held_ = true;
        return;
    }
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_RR);
    if (sched_setscheduler(0, SCHED_RR, &param) != 0) {
        if (!held_)
            tell(std::string(PriorityRun::kHeld) + " real-time scheduling refused (" +
                 std::strerror(errno) + ")");
        held_ = true;
        return;
    }
    lowered_ = false;
    reset_pending_ = true;
    tell(PriorityRun::kRaisedAgain);
}

inline void RealTime::after_wait()
{
    if (!reset_pending_ || VoluntarySwitches() <= switches_ || sched_getscheduler(0) != SCHED_RR)
        return;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return;
    limit.rlim_cur = std::min(soft_, limit.rlim_max);
    if (setrlimit(RLIMIT_RTTIME, &limit) == 0)
        reset_pending_ = false;
}

}  // namespace sim
