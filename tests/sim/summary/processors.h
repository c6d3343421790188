// The match's own processors over a local match, from the kernel's
// per-processor counters (/proc/stat) read at its start and its end: how busy
// they were, steal counted as busy, beside the processor time of the match's
// own programs (a last line "own_ticks N" of each reading, as the simulator
// writes them with --counters). A failed body-command share names them, so
// that processors full of the match itself, processors full of other work, and
// a fault of the team can be told apart.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace sim {

class ProcessorsBusy {
public:
    // At or above this busy share (in percent) the processors are near full.
    static constexpr int kNearFull = 90;

    // One processor's counters, in clock ticks.
    struct Counters {
        long long busy = 0;   // user, nice, system, irq, softirq and steal
        long long steal = 0;  // of busy: taken by the hypervisor for others
        long long total = 0;  // busy, idle and iowait
    };

    // An affinity list as the kernel writes it ("0-3,6"), in order, each
    // processor once; false for anything else.
    static bool ParseList(const std::string& text, std::vector<int>* list);
    // The counters of the listed processors from a reading, and its own_ticks;
    // false when one is missing or a line is damaged.
    static bool ReadCounters(std::istream& in, const std::vector<int>& list,
                             std::vector<Counters>* counters, long long* own_ticks);

    // The readings: the affinity list, the readings at the start and the end,
    // and the ticks in a second. False, and nothing known, when one cannot be
    // read.
    bool read(const std::string& list, std::istream& start, std::istream& end,
              long long ticks_per_second);

    bool known() const { return known_; }
    // The busy share of all of them over the match, in percent.
    double busy_percent() const;
    // "the match's processors 0,1 near full: 96% busy over the match (0 95%,
    // 1 97%), steal 0%; the match's own programs 3.8 s of their 4.0 s", or
    // nothing when not known.
    std::string text() const;

private:
    bool known_ = false;
    std::string list_;
    std::vector<int> processors_;
    std::vector<Counters> over_;  // per processor: the end's counters less the start's
    long long own_ticks_ = 0;
    long long ticks_per_second_ = 100;
};

}  // namespace sim
