#include "foundation/stopwatch.h"

#include "foundation/clock.h"
#include "simserver/serverparam.h"

Stopwatch World::stopwatch;

Stopwatch::Stopwatch() = default;

void Stopwatch::Setcachetime()
{
    cache = GetClock().Now();
}

void Stopwatch::IdentifyCachetime(int ch, int t)
{
    if (IsValidChannel(ch)) {
        channels[ch].Setdata(cache, t);
    }
}

void Stopwatch::TimeNow(int ch, int t)
{
    if (IsValidChannel(ch)) {
        channels[ch].Setdata(GetClock().Now(), t);
    }
}

void Stopwatch::TimeEvent(int e)
{
    if (e >= 0 && e < kEvents) {
        events[e] = GetClock().Now();
    }
}

float Stopwatch::MsBetween(const timeval& a, const timeval& b) const
{
    const float ms = static_cast<float>(static_cast<double>(b.tv_sec - a.tv_sec) * 1000.0 +
                                        static_cast<double>(b.tv_usec - a.tv_usec) * 0.001);
    return ms / factor;
}

float Stopwatch::MsBetween(int ch1, int t1, int ch2, int t2) const
{
    return MsBetween(GetRawData_Channel(ch1, t1), GetRawData_Channel(ch2, t2));
}

float Stopwatch::MsCheckBetween(int ch1, int ch2, int t, float otherwise) const
{
    if (IsDataKnown(ch1, t) && IsDataKnown(ch2, t)) {
        return MsBetween(ch1, t, ch2, t);
    }
    return otherwise;
}

float Stopwatch::MsFromEvent(int e, int ch, int t) const
{
    return MsBetween(GetRawData_Event(e), GetRawData_Channel(ch, t));
}

float Stopwatch::TimeElapsed(int ch, int t) const
{
    return MsBetween(GetRawData_Channel(ch, t), GetClock().Now());
}

timeval Stopwatch::GetRawData_Channel(int ch, int t) const
{
    return IsValidChannel(ch) ? channels[ch].Data(t) : timeval{};
}

timeval Stopwatch::GetRawData_Event(int e) const
{
    return e >= 0 && e < kEvents ? events[e] : timeval{};
}

bool Stopwatch::IsDataKnown(int ch, int t) const
{
    return IsValidChannel(ch) && channels[ch].IsDataKnown(t);
}

UniformTime Stopwatch::FormatTime(const timeval& t)
{
    const std::uint64_t seconds = static_cast<std::uint32_t>(t.tv_sec);
    const std::uint64_t micros = static_cast<std::uint32_t>(t.tv_usec);
    return static_cast<UniformTime>((micros << 32) | seconds);
}

void Stopwatch::Estimate_correction_factor()
{
    Estimate_correction_factor(static_cast<float>(ServerParam::instance().sim_st));
}

void Stopwatch::Estimate_correction_factor(float simulator_step_ms)
{
    if (!(simulator_step_ms > 0.0f)) {
        return;
    }
    const float ratio = MsSpanCycle(0, cycle) * factor / simulator_step_ms;
    if (ratio > 0.5f && ratio < 1.5f) {
        factor = 0.9f * factor + 0.1f * ratio;
    }
}

void Stopwatch::TimeShift()
{
    for (auto& channel : channels) {
        channel.TimeShift();
    }
}
