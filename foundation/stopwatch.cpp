/*
 * Implements the stopwatch's members over one mutex. Writers read the clock before taking the
 * lock, so waiting for the lock does not delay the stamp, and then file the time on a channel's
 * per-cycle store, in the cache or in an event slot. Each public reader takes the lock once and
 * then calls the private Between, Channel and Known, which never lock, so no call locks twice.
 * Writers ignore channel numbers outside 0..9 and event numbers other than 0, and readers read
 * them as a zero timeval.
 */
#include "foundation/stopwatch.h"

#include "foundation/clock.h"
#include "simserver/serverparam.h"

// The single process-wide instance declared in World.
Stopwatch World::stopwatch;

Stopwatch::Stopwatch() = default;

namespace {

using Lock = std::lock_guard<std::mutex>;

}  // namespace

void Stopwatch::UpdateCycle(int t)
{
    const Lock lock(mutex_);
    cycle = t;
}

int Stopwatch::Cycle() const
{
    const Lock lock(mutex_);
    return cycle;
}

void Stopwatch::Setcachetime()
{
    const timeval now = GetClock().Now();
    const Lock lock(mutex_);
    cache = now;
}

void Stopwatch::IdentifyCachetime(int ch, int t)
{
    const Lock lock(mutex_);
    if (IsValidChannel(ch)) {
        // Files the time taken by the last Setcachetime; before any such call, cache is the zero
        // timeval.
        channels[ch].Setdata(cache, t);
    }
}

void Stopwatch::IdentifyCachetime(int ch)
{
    const Lock lock(mutex_);
    if (IsValidChannel(ch)) {
        // The cycle filed under is the one last passed to UpdateCycle.
        channels[ch].Setdata(cache, cycle);
    }
}

void Stopwatch::TimeNow(int ch, int t)
{
    const timeval now = GetClock().Now();
    const Lock lock(mutex_);
    if (IsValidChannel(ch)) {
        channels[ch].Setdata(now, t);
    }
}

void Stopwatch::TimeNow(int ch)
{
    const timeval now = GetClock().Now();
    const Lock lock(mutex_);
    if (IsValidChannel(ch)) {
        channels[ch].Setdata(now, cycle);
    }
}

void Stopwatch::TimeEvent(int e)
{
    const timeval now = GetClock().Now();
    const Lock lock(mutex_);
    if (e >= 0 && e < kEvents) {
        events[e] = now;
    }
}

float Stopwatch::Between(const timeval& a, const timeval& b) const
{
    // Seconds and microseconds are subtracted separately and summed in double, so a negative
    // microsecond difference is absorbed: a = 10 s 900000 us and b = 11 s 100000 us give 1000 -
    // 800 = 200 ms. Dividing by factor 1.1 turns those 200 local ms into about 181.8.
    const float ms = static_cast<float>(static_cast<double>(b.tv_sec - a.tv_sec) * 1000.0 +
                                        static_cast<double>(b.tv_usec - a.tv_usec) * 0.001);
    return ms / factor;
}

timeval Stopwatch::Channel(int ch, int t) const
{
    return IsValidChannel(ch) ? channels[ch].Data(t) : timeval{};
}

bool Stopwatch::Known(int ch, int t) const
{
    return IsValidChannel(ch) && channels[ch].IsDataKnown(t);
}

float Stopwatch::MsBetween(const timeval& a, const timeval& b) const
{
    const Lock lock(mutex_);
    return Between(a, b);
}

float Stopwatch::MsBetween(int ch1, int t1, int ch2, int t2) const
{
    const Lock lock(mutex_);
    // Both channel reads and the difference happen under one lock, so no writer can change either
    // mark between them.
    return Between(Channel(ch1, t1), Channel(ch2, t2));
}

float Stopwatch::MsBetween(int ch1, int ch2) const
{
    const Lock lock(mutex_);
    return Between(Channel(ch1, cycle), Channel(ch2, cycle));
}

float Stopwatch::MsCheckBetween(int ch1, int ch2, int t, float otherwise) const
{
    const Lock lock(mutex_);
    // Unless both channels hold cycle t, the caller's fallback is returned instead of a span
    // between times not filed for t.
    if (Known(ch1, t) && Known(ch2, t)) {
        return Between(Channel(ch1, t), Channel(ch2, t));
    }
    return otherwise;
}

float Stopwatch::MsCheckBetween(int ch1, int ch2, float otherwise) const
{
    const Lock lock(mutex_);
    if (Known(ch1, cycle) && Known(ch2, cycle)) {
        return Between(Channel(ch1, cycle), Channel(ch2, cycle));
    }
    return otherwise;
}

float Stopwatch::MsFromEvent(int e, int ch, int t) const
{
    const Lock lock(mutex_);
    // Positive when the channel's mark is later than the event, which is what IsPrior_E tests; an
    // out-of-range event is measured from the zero timeval.
    const timeval event = e >= 0 && e < kEvents ? events[e] : timeval{};
    return Between(event, Channel(ch, t));
}

float Stopwatch::TimeElapsed(int ch, int t) const
{
    const timeval now = GetClock().Now();
    const Lock lock(mutex_);
    return Between(Channel(ch, t), now);
}

timeval Stopwatch::GetRawData_Channel(int ch, int t) const
{
    const Lock lock(mutex_);
    return Channel(ch, t);
}

timeval Stopwatch::GetRawData_Cache() const
{
    const Lock lock(mutex_);
    return cache;
}

timeval Stopwatch::GetRawData_Event(int e) const
{
    const Lock lock(mutex_);
    return e >= 0 && e < kEvents ? events[e] : timeval{};
}

bool Stopwatch::IsDataKnown(int ch, int t) const
{
    const Lock lock(mutex_);
    return Known(ch, t);
}

float Stopwatch::Get_correction_factor() const
{
    const Lock lock(mutex_);
    return factor;
}

UniformTime Stopwatch::FormatTime(const timeval& t)
{
    // Each half is cut to 32 bits first: tv_sec 5 and tv_usec 250000 give 250000 * 2^32 + 5.
    const std::uint64_t seconds = static_cast<std::uint32_t>(t.tv_sec);
    const std::uint64_t micros = static_cast<std::uint32_t>(t.tv_usec);
    return static_cast<UniformTime>((micros << 32) | seconds);
}

void Stopwatch::Estimate_correction_factor()
{
    // Uses the server parameter sim_st as the step length in milliseconds.
    Estimate_correction_factor(static_cast<float>(ServerParam::instance().sim_st));
}

void Stopwatch::Estimate_correction_factor(float simulator_step_ms)
{
    // The negated comparison also rejects NaN, so a zero, negative or NaN step changes nothing.
    if (!(simulator_step_ms > 0.0f)) {
        return;
    }
    const Lock lock(mutex_);
    // Multiplying by factor undoes Between's correction, which leaves the raw local spacing of the
    // last two channel-0 marks over the step: 110 ms over a 100 ms step gives 1.1.
    const float ratio =
        Between(Channel(0, cycle - 1), Channel(0, cycle)) * factor / simulator_step_ms;
    // Ratios outside (0.5, 1.5), such as about 2 from a gap of two cycles, are ignored. An
    // accepted ratio moves factor a tenth of the way towards it: 1.0 with ratio 1.1 becomes 1.01.
    if (ratio > 0.5f && ratio < 1.5f) {
        factor = 0.9f * factor + 0.1f * ratio;
    }
}

void Stopwatch::TimeShift()
{
    const Lock lock(mutex_);
    // Only the channels shift; the cache and the event marks keep their times.
    for (auto& channel : channels) {
        channel.TimeShift();
    }
}
