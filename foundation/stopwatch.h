// Wall-clock marks of the events of each server cycle, kept for the last four
// cycles, and their differences in milliseconds of the server's clock.
// The player's receive thread stamps arrivals and the control thread stamps
// and reads its own marks: every member function takes the stopwatch's lock.
#pragma once

#include <sys/time.h>

#include <cstdint>
#include <mutex>

#include "foundation/containers.h"

// The eight bytes of a timeval as one integer: seconds in the low half,
// microseconds in the high half.
using UniformTime = long long;

class Stopwatch {
public:
    static constexpr int kChannels = 10;
    static constexpr int kCycles = 4;
    static constexpr int kEvents = 1;

    Stopwatch();

    void UpdateCycle(int t);
    int Cycle() const;

    // Takes the arrival time of the message being handled.
    void Setcachetime();
    // Files the arrival time on a channel, at cycle t or the current cycle.
    void IdentifyCachetime(int ch, int t);
    void IdentifyCachetime(int ch);
    // Stamps now on a channel, at cycle t or the current cycle.
    void TimeNow(int ch, int t);
    void TimeNow(int ch);
    // Marks event e now.
    void TimeEvent(int e);

    // Corrected milliseconds from a to b.
    float MsBetween(const timeval& a, const timeval& b) const;
    float MsBetween(int ch1, int t1, int ch2, int t2) const;
    float MsBetween(int ch1, int ch2) const;
    float MsSpanCycle(int ch, int t1, int t2) const { return MsBetween(ch, t1, ch, t2); }
    float MsSpanCycle(int ch, int t) const { return MsSpanCycle(ch, t - 1, t); }
    // MsBetween(ch1, t, ch2, t) when both channels hold cycle t, else otherwise.
    float MsCheckBetween(int ch1, int ch2, int t, float otherwise) const;
    float MsCheckBetween(int ch1, int ch2, float otherwise) const;
    float MsFromEvent(int e, int ch, int t) const;
    bool IsPrior_E(int e, int ch, int t) const { return MsFromEvent(e, ch, t) > 0.0f; }
    // From a channel's time at cycle t until now.
    float TimeElapsed(int ch, int t) const;

    timeval GetRawData_Channel(int ch, int t) const;
    timeval GetRawData_Cache() const;
    timeval GetRawData_Event(int e) const;
    // Whether a channel holds a time for cycle t.
    bool IsDataKnown(int ch, int t) const;

    static UniformTime FormatTime(const timeval& t);

    float Get_correction_factor() const;
    // Once a cycle: learns the ratio of local to server time from the spacing
    // of the last two sense_body arrivals (channel 0).
    void Estimate_correction_factor();
    // The same against a given server cycle length in milliseconds.
    void Estimate_correction_factor(float simulator_step_ms);

    // Every channel's data of cycle t answer for cycle t - 1 afterwards.
    void TimeShift();

private:
    static bool IsValidChannel(int ch) { return ch >= 0 && ch < kChannels; }
    // The same as the public ones, with the lock held.
    float Between(const timeval& a, const timeval& b) const;
    timeval Channel(int ch, int t) const;
    bool Known(int ch, int t) const;

    mutable std::mutex mutex_;
    int cycle = 0;
    timeval cache{};
    TimedDataArray<timeval, kCycles> channels[kChannels];
    timeval events[kEvents]{};
    float factor = 1.0f;
};

// The process's one stopwatch.
class World {
public:
    World() = delete;
    static Stopwatch stopwatch;
};
