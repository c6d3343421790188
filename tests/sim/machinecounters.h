// The machine's counters as a match starts and ends, written by the simulator,
// the one program of a local match that runs above the others and knows when
// its kick-off and its end come: the kernel's per-processor counters
// (/proc/stat), the monotonic clock they were read at, and the processor time
// of the match's programs. The match script starts the simulator and the
// players as its own children, so they are the simulator's parent's children
// (the simulator with them) and those the parent has waited for.
#pragma once

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace sim {

namespace detail {

// The fields of /proc/PID/stat after the process's name: the state is the first.
inline bool StatFields(const std::string& path, std::istringstream* fields)
{
    std::ifstream in(path);
    std::string text;
    if (!std::getline(in, text))
        return false;
    const std::size_t close = text.rfind(") ");
    if (close == std::string::npos)
        return false;
    fields->str(text.substr(close + 2));
    return true;
}

// The sum of two fields of /proc/PID/stat, counted from the state as 1; -1
// when it cannot be read.
inline long long StatSum(const std::string& pid, int first)
{
    std::istringstream fields;
    if (!StatFields("/proc/" + pid + "/stat", &fields))
        return -1;
    std::string word;
    for (int k = 1; k < first && fields >> word; ++k) {
    }
    long long a = 0, b = 0;
    return fields >> a >> b && a >= 0 && b >= 0 ? a + b : -1;
}

}  // namespace detail

// The processor time, in clock ticks, of the parent's children still there and
// of those it has waited for; -1 when it cannot be read.
inline long long OwnTicks()
{
    const std::string parent = std::to_string(getppid());
    // A child waited for between the two reads of the parent counts in neither: read again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const long long waited = detail::StatSum(parent, 14);  // cutime, cstime
        if (waited < 0)
            return -1;
        long long total = waited;
        std::ifstream children("/proc/" + parent + "/task/" + parent + "/children");
        for (std::string pid; children >> pid;)
            total += std::max(0LL, detail::StatSum(pid, 12));  // utime, stime
        if (detail::StatSum(parent, 14) == waited)
            return total;
    }
    return -1;
}

// The monotonic clock in microseconds; -1 when it cannot be read. It is the
// clock a tickless kernel measures a processor's idle and iowait time by
// (/proc/stat's idle columns), so that the time between two readings less a
// processor's idle time in it is the time it was busy. The boot-time clock
// would also count a suspend, in which no processor is idle by that count, as
// busy.
inline long long MonotonicMicroseconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return -1;
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Writes the kernel's per-processor counters, a line "monotonic_us N" (the
// clock as they were read) and a last line "own_ticks N" to path; false when
// they cannot be read or written.
inline bool WriteMachineCounters(const std::string& path)
{
    const long long stamp = MonotonicMicroseconds();
    std::ifstream stat("/proc/stat");
    std::ostringstream text;
    text << stat.rdbuf();
    const long long own = OwnTicks();
    if (stamp < 0 || !stat || text.str().empty() || own < 0)
        return false;
    std::ofstream out(path, std::ios::trunc);
    out << text.str() << "monotonic_us " << stamp << "\n"
        << "own_ticks " << own << "\n";
    return static_cast<bool>(out.flush());
}

// A reading taken off the caller's thread: a thread of its own writes it once
// asked, so that a real-time loop that asks goes on at once. The simulator
// asks once its kick-off cycle's datagrams have gone out, as it goes to wait,
// and the thread reads the thirty-odd files of /proc (a millisecond or more
// with a full match's programs) while the simulator waits and runs on. The
// thread runs at the priority of the thread that made it, the simulator's
// real-time one once it is raised: a peer that does not preempt it, above the
// players, so that the reading is taken at once on processors the players
// fill (at the ordinary priority it waited for the end of a whole match at a
// 2 ms step).
class CountersThread {
public:
    CountersThread() : thread_([this] { run(); }) {}
    ~CountersThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    CountersThread(const CountersThread&) = delete;
    CountersThread& operator=(const CountersThread&) = delete;

    // Asks for the reading into path; returns at once. Only the first ask counts.
    void ask(const std::string& path)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (asked_)
                return;
            asked_ = true;
            path_ = path;
        }
        changed_.notify_all();
    }
    // Waits until the reading asked for has been taken: whether it was written
    // (false when none was asked for).
    bool written()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !asked_ || taken_; });
        return asked_ && written_;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return asked_ || ending_; });
        if (!asked_)
            return;
        const std::string path = path_;
        lock.unlock();
        const bool written = WriteMachineCounters(path);
        lock.lock();
        written_ = written;
        taken_ = true;
        lock.unlock();
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string path_;
    bool asked_ = false;
    bool taken_ = false;
    bool written_ = false;
    bool ending_ = false;
    std::thread thread_;  // the last member: it starts once the others are made
};

}  // namespace sim
