// The machine's counters as a match starts and ends, written by the simulator,
// the one program of a local match that runs above the others and knows when
// its kick-off and its end come: the kernel's per-processor counters
// (/proc/stat) and the processor time of the match's programs. The match
// script starts the simulator and the players as its own children, so they
// are the simulator's parent's children (the simulator with them) and those
// the parent has waited for.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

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

// Writes the kernel's per-processor counters and a last line "own_ticks N"
// to path; false when they cannot be read or written.
inline bool WriteMachineCounters(const std::string& path)
{
    std::ifstream stat("/proc/stat");
    std::ostringstream text;
    text << stat.rdbuf();
    const long long own = OwnTicks();
    if (!stat || text.str().empty() || own < 0)
        return false;
    std::ofstream out(path, std::ios::trunc);
    out << text.str() << "own_ticks " << own << "\n";
    return static_cast<bool>(out.flush());
}

}  // namespace sim
