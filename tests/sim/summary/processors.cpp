/*
 * Works out how busy a set of processors was between two readings of per-processor kernel
 * counters, and how much processor time the match's own programs took in that span. ParseList
 * turns an affinity list into processor numbers. ReadCounters pulls those processors' counters,
 * the microsecond stamp and the own-tick count from one reading. read runs both on the start and
 * end readings and keeps the per-processor differences and the elapsed ticks. busy_percent,
 * sampled_percent and text all work from that stored state, so they mean something only after read
 * returned true; text returns an empty string until then.
 */
#include "summary/processors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

// Processors above this number are no affinity list's.
constexpr int kMostProcessor = 4095;

// A whole number of at most 17 digits, digits only: eight of them add up without overflow.
bool Count(const std::string& text, long long* n)
{
    // Accepting plain digits only also rejects signs, spaces and the empty string, and with at
    // most 17 digits std::stoll cannot throw on range.
    if (text.empty() || text.size() > 17 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *n = std::stoll(text);
    return true;
}

// Formats with no decimals, rounding as printf does; snprintf cuts the text at the buffer's end
// rather than writing past it.
std::string Whole(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
    return buffer;
}

// One decimal, used for seconds: 380 ticks at 100 a second print as 3.8.
std::string Tenths(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// A zero or negative whole gives 0 instead of a division by zero; this is what busy_percent
// returns before a successful read, when elapsed_ is 0.
double Percent(double part, double whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

}  // namespace

bool ProcessorsBusy::ParseList(const std::string& text, std::vector<int>* list)
{
    list->clear();
    std::istringstream in(text);
    std::string range;
    // Each comma-separated piece is one number or first-last. With no dash, substr(0, npos) and
    // the whole piece give the same number, so "6" becomes the range 6 to 6. Example: "0-3,6"
    // yields 0, 1, 2, 3, 6.
    while (std::getline(in, range, ',')) {
        const std::size_t dash = range.find('-');
        long long first = 0, last = 0;
        // An empty piece (",," or a leading comma), a missing bound such as "3-", a reversed range
        // or a processor past kMostProcessor fails the whole list.
        if (!Count(range.substr(0, dash), &first) ||
            !Count(dash == std::string::npos ? range : range.substr(dash + 1), &last) ||
            first > last || last > kMostProcessor)
            return false;
        for (long long p = first; p <= last; ++p) {
            // A processor named twice, even through overlapping ranges such as "0-2,2", fails the
            // list.
            if (std::find(list->begin(), list->end(), static_cast<int>(p)) != list->end())
                return false;
            list->push_back(static_cast<int>(p));
        }
    }
    // getline yields no empty piece after a final comma, so "0-3," would otherwise pass; the
    // last-character check refuses it. An empty text yields no pieces and so an empty list.
    return !list->empty() && text.back() != ',';
}

bool ProcessorsBusy::ReadCounters(std::istream& in, const std::vector<int>& list, Reading* reading)
{
    // Sized and zeroed to the list up front, so each listed processor's line lands at that
    // processor's index in the list, whatever order the lines come in.
    reading->counters.assign(list.size(), Counters{});
    std::vector<bool> found(list.size(), false);
    bool own = false, stamp = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string own_head = "own_ticks ", stamp_head = "monotonic_us ";
        if (line.rfind(own_head, 0) == 0) {
            if (own || !Count(line.substr(own_head.size()), &reading->own_ticks))
                return false;
            own = true;
            continue;
        }
        if (line.rfind(stamp_head, 0) == 0) {
            if (stamp || !Count(line.substr(stamp_head.size()), &reading->stamp_us))
                return false;
            stamp = true;
            continue;
        }
        // Only lines of the form cpuN count: the aggregate "cpu " line fails the digit test and is
        // skipped like any other line.
        if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || line[3] < '0' || line[3] > '9')
            continue;
        std::istringstream fields(line.substr(3));
        std::string number;
        fields >> number;
        long long cpu = 0;
        // A damaged number such as "cpu1x" fails the whole reading, while a processor outside the
        // list is only skipped.
        if (!Count(number, &cpu))
            return false;
        const auto at = std::find(list.begin(), list.end(), cpu);
        if (at == list.end())
            continue;
        // user nice system idle iowait irq softirq steal: the first eight.
        long long v[8] = {};
        std::string word;
        // Fields past the eighth are left unread. If a listed processor appears twice, its later
        // line overwrites the earlier one.
        for (long long& x : v)
            if (!(fields >> word) || !Count(word, &x))
                return false;
        const std::size_t k = static_cast<std::size_t>(at - list.begin());
        Counters& c = reading->counters[k];
        c.steal = v[7];
        c.sampled = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
        c.idle = v[3] + v[4];
        found[k] = true;
    }
    // Every listed processor must have been seen, along with exactly one stamp line and one
    // own_ticks line.
    return own && stamp && std::all_of(found.begin(), found.end(), [](bool f) { return f; });
}

bool ProcessorsBusy::read(const std::string& list, std::istream& start, std::istream& end,
                          long long ticks_per_second)
{
    // Cleared first, so any failure below leaves the object reporting nothing known.
    known_ = false;
    Reading before, after;
    if (!ParseList(list, &processors_) || !ReadCounters(start, processors_, &before) ||
        !ReadCounters(end, processors_, &after) || ticks_per_second <= 0 ||
        after.stamp_us <= before.stamp_us)
        return false;
    // Converts the microsecond gap to clock ticks: 4,000,000 us at 100 ticks a second gives 400
    // ticks. The stamp check above keeps this positive.
    elapsed_ = static_cast<double>(after.stamp_us - before.stamp_us) *
               static_cast<double>(ticks_per_second) / 1e6;
    over_.assign(processors_.size(), Counters{});
    for (std::size_t k = 0; k < processors_.size(); ++k) {
        const Counters& a = before.counters[k];
        const Counters& b = after.counters[k];
        // A counter that went back (iowait may) counts nothing.
        over_[k].sampled = std::max(0LL, b.sampled - a.sampled);
        over_[k].steal = std::max(0LL, b.steal - a.steal);
        over_[k].idle = std::max(0LL, b.idle - a.idle);
    }
    list_ = list;
    // A count that went back (a program not waited for that ended) counts nothing.
    own_ticks_ = std::max(0LL, after.own_ticks - before.own_ticks);
    ticks_per_second_ = ticks_per_second;
    // Set only after every field is filled, so known() never reports a half-updated state.
    known_ = true;
    return true;
}

// Example: 400 elapsed ticks with 20 idle gives 380 busy ticks. Idle past the elapsed time clamps
// to 0.
double ProcessorsBusy::busy(const Counters& c) const
{
    // Each reading's idle time is a whole number of ticks: within the time between them.
    return std::clamp(elapsed_ - static_cast<double>(c.idle), 0.0, elapsed_);
}

double ProcessorsBusy::busy_percent() const
{
    double busy_ticks = 0;
    for (const Counters& c : over_)
        busy_ticks += busy(c);
    // Each processor's busy time is within the elapsed time, but their sum may
    // round a hair past the product: the share never exceeds 100%.
    return std::min(100.0, Percent(busy_ticks, elapsed_ * static_cast<double>(over_.size())));
}

double ProcessorsBusy::sampled_percent() const
{
    // Summed as doubles: thousands of counters of 17 digits would overflow.
    double sampled = 0, idle = 0;
    for (const Counters& c : over_) {
        sampled += static_cast<double>(c.sampled);
        idle += static_cast<double>(c.idle);
    }
    // Example: 300 sampled and 100 idle ticks give 75%; no ticks at all give 0.
    return Percent(sampled, sampled + idle);
}

std::string ProcessorsBusy::text() const
{
    if (!known_)
        return "";
    double steal = 0;
    std::string each;
    // Builds each processor's own share, such as "0 95%", and totals steal across all of them.
    for (std::size_t k = 0; k < over_.size(); ++k) {
        steal += static_cast<double>(over_[k].steal);
        each += (k > 0 ? ", " : "") + std::to_string(processors_[k]) + " " +
                Whole(Percent(busy(over_[k]), elapsed_)) + "%";
    }
    const double total = elapsed_ * static_cast<double>(over_.size());
    const double share = busy_percent();
    // Ticks per second, so dividing by it turns ticks into seconds: 2 processors over 200 ticks at
    // 100 a second are 4.0 s, and 380 own ticks are 3.8 s.
    const double seconds = static_cast<double>(ticks_per_second_);
    // The near-full label compares the unrounded share with kNearFull; only the printed figure is
    // rounded.
    return "the match's processors " + list_ +
           (share >= kNearFull ? " near full: " : " not full: ") + Whole(share) +
           "% busy over the match (" + each + "), steal " +
           Whole(std::min(100.0, Percent(steal, total))) + "%; the match's own programs " +
           Tenths(static_cast<double>(own_ticks_) / seconds) + " s of the processors' " +
           Tenths(total / seconds) + " s";
}

}  // namespace sim
