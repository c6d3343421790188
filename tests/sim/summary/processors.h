// The match's own processors over a local match, from the kernel's
// per-processor counters (/proc/stat) read at its start and its end, each
// reading with the monotonic clock it was taken at: how busy they were, the
// time between the readings less each processor's idle time in it (steal
// counted as busy), beside the processor time of the match's own programs (the
// lines "monotonic_us N" and "own_ticks N" of each reading, as the simulator
// writes them with --counters). A failed body-command share names them, so
// that processors full of the match itself, processors full of other work, and
// a fault of the team can be told apart.
//
// The busy columns (user, system, ...) are no measure of it: the kernel
// charges each of its ticks (every 4 ms at 250 Hz) whole to what runs as it
// comes, and the players' bursts of work, shorter than a tick, mostly fall
// between them; a tickless kernel measures a processor's idle time by its
// clock, as the processor goes idle and wakes.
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
        long long sampled = 0;  // the busy columns: user, nice, system, irq, softirq and steal
        long long steal = 0;    // of them: taken by the hypervisor for others
        long long idle = 0;     // idle and iowait
    };
    // One reading: the listed processors' counters, in the list's order, the
    // monotonic clock in microseconds, and the match's own programs' ticks.
    struct Reading {
        std::vector<Counters> counters;
        long long stamp_us = 0;
        long long own_ticks = 0;
    };

    // An affinity list as the kernel writes it ("0-3,6"), in order, each
    // processor once; false for anything else.
    static bool ParseList(const std::string& text, std::vector<int>* list);
    // The reading of the listed processors; false when one is missing, a line
    // is damaged, or the stamp or own_ticks is missing or given twice.
    static bool ReadCounters(std::istream& in, const std::vector<int>& list, Reading* reading);

    // The readings: the affinity list, the readings at the start and the end,
    // and the ticks in a second. False, and nothing known, when one cannot be
    // read or the end's stamp is not after the start's.
    bool read(const std::string& list, std::istream& start, std::istream& end,
              long long ticks_per_second);

    bool known() const { return known_; }
    // The busy share of all of them over the match, in percent: the time
    // between the readings less their idle time.
    double busy_percent() const;
    // The busy share as the busy columns' ticks give it, of those ticks and
    // the idle time, in percent: a share the kernel's sampling lowers.
    double sampled_percent() const;
    // "the match's processors 0,1 near full: 96% busy over the match (0 95%,
    // 1 97%), steal 0%; the match's own programs 3.8 s of the processors'
    // 4.0 s", or nothing when not known.
    std::string text() const;

private:
    // A processor's busy ticks over the match.
    double busy(const Counters& over) const;

    bool known_ = false;
    std::string list_;
    std::vector<int> processors_;
    std::vector<Counters> over_;  // per processor: the end's counters less the start's
    double elapsed_ = 0;          // ticks between the two readings
    long long own_ticks_ = 0;
    long long ticks_per_second_ = 100;
};

}  // namespace sim
