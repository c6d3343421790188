// Real-time scheduling for the programs that stand in for the server and the
// network: the simulator and the relay keep the server's pace on a busy
// machine, above the players' real-time threads.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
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
    // scheduling refused (Operation not permitted)", or "not said".
    std::string text() const;

private:
    bool known_ = false;
    bool raised_ = false;
    int priority_ = 0;
    std::string why_;  // not raised at the start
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

// SIGXCPU, sent when a real-time thread ran past the soft limit without
// sleeping; the kernel hands it to that thread, which is running. It puts the
// thread back at the ordinary priority and writes nothing.
inline void LowerThisThread(int)
{
    const int saved = errno;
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
// sleep, and never while the soft limit is at or above the hard one (the
// kernel would end it there); the soft limit goes back to half a second only
// after a wait in which it slept at real-time priority (its voluntary context
// switches grew), when the kernel has begun its count anew. The limit and the
// signal are the process's: each thread that asks has its own guard.
class RealTime {
public:
    // Asks for it (when asked is false, for nothing). A refusal (no privilege, a
    // limit) is said once on standard error, as a note headed by the program's
    // name, and the program runs on at the ordinary priority.
    RealTime(const char* program, bool asked);

    bool granted() const { return granted_; }
    // The event of the start: "round-robin 99", or "ordinary" and why.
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
    bool lowered_ = false;        // at the ordinary priority since the guard acted
    bool held_ = false;           // "held" told for the current lowering
    bool reset_pending_ = false;  // the soft limit to be set back after a real-time sleep
    long switches_ = 0;           // voluntary context switches before the wait
};

inline long VoluntarySwitches()
{
    rusage usage{};
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_nvcsw : 0;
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
    struct sigaction action {};
    action.sa_handler = detail::LowerThisThread;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXCPU, &action, nullptr);
    rlimit guard{kRealTimeSoftUs, kRealTimeHardUs};
    rlimit now{};
    if (getrlimit(RLIMIT_RTTIME, &now) == 0 && now.rlim_max != RLIM_INFINITY) {
        guard.rlim_max = std::min(guard.rlim_max, now.rlim_max);
        guard.rlim_cur = std::min(guard.rlim_cur, guard.rlim_max);
    }
    std::string why;
    if (setrlimit(RLIMIT_RTTIME, &guard) != 0) {
        why = std::string("no limit on real-time processor time (") + std::strerror(errno) + ")";
    } else {
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_RR);
        if (sched_setscheduler(0, SCHED_RR, &param) == 0) {
            granted_ = true;
            start_ = std::string(PriorityRun::kRaised) + " " + std::to_string(param.sched_priority);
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
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) {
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
    limit.rlim_cur = std::min(kRealTimeSoftUs, limit.rlim_max);
    if (setrlimit(RLIMIT_RTTIME, &limit) == 0)
        reset_pending_ = false;
}

}  // namespace sim
