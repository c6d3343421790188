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
    if (text.empty() || text.size() > 17 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *n = std::stoll(text);
    return true;
}

std::string Whole(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
    return buffer;
}

std::string Tenths(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

double Percent(long long part, long long whole)
{
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

}  // namespace

bool ProcessorsBusy::ParseList(const std::string& text, std::vector<int>* list)
{
    list->clear();
    std::istringstream in(text);
    std::string range;
    while (std::getline(in, range, ',')) {
        const std::size_t dash = range.find('-');
        long long first = 0, last = 0;
        if (!Count(range.substr(0, dash), &first) ||
            !Count(dash == std::string::npos ? range : range.substr(dash + 1), &last) ||
            first > last || last > kMostProcessor)
            return false;
        for (long long p = first; p <= last; ++p) {
            if (std::find(list->begin(), list->end(), static_cast<int>(p)) != list->end())
                return false;
            list->push_back(static_cast<int>(p));
        }
    }
    return !list->empty() && text.back() != ',';
}

bool ProcessorsBusy::ReadCounters(std::istream& in, const std::vector<int>& list,
                                  std::vector<Counters>* counters, long long* own_ticks)
{
    counters->assign(list.size(), Counters{});
    std::vector<bool> found(list.size(), false);
    bool own = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string head = "own_ticks ";
        if (line.rfind(head, 0) == 0) {
            if (own || !Count(line.substr(head.size()), own_ticks))
                return false;
            own = true;
            continue;
        }
        if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || line[3] < '0' || line[3] > '9')
            continue;
        std::istringstream fields(line.substr(3));
        std::string number;
        fields >> number;
        long long cpu = 0;
        if (!Count(number, &cpu))
            return false;
        const auto at = std::find(list.begin(), list.end(), cpu);
        if (at == list.end())
            continue;
        // user nice system idle iowait irq softirq steal: the first eight.
        long long v[8] = {};
        std::string word;
        for (long long& x : v)
            if (!(fields >> word) || !Count(word, &x))
                return false;
        const std::size_t k = static_cast<std::size_t>(at - list.begin());
        Counters& c = (*counters)[k];
        c.steal = v[7];
        c.busy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
        c.total = c.busy + v[3] + v[4];
        found[k] = true;
    }
    return own && std::all_of(found.begin(), found.end(), [](bool f) { return f; });
}

bool ProcessorsBusy::read(const std::string& list, std::istream& start, std::istream& end,
                          long long ticks_per_second)
{
    known_ = false;
    std::vector<Counters> before, after;
    long long own_before = 0, own_after = 0;
    if (!ParseList(list, &processors_) || !ReadCounters(start, processors_, &before, &own_before) ||
        !ReadCounters(end, processors_, &after, &own_after) || ticks_per_second <= 0)
        return false;
    over_.assign(processors_.size(), Counters{});
    for (std::size_t k = 0; k < processors_.size(); ++k) {
        // A counter that went back (iowait may) counts nothing.
        over_[k].busy = std::max(0LL, after[k].busy - before[k].busy);
        over_[k].steal = std::max(0LL, after[k].steal - before[k].steal);
        over_[k].total = std::max(over_[k].busy, after[k].total - before[k].total);
    }
    list_ = list;
    // A count that went back (a program not waited for that ended) counts nothing.
    own_ticks_ = std::max(0LL, own_after - own_before);
    ticks_per_second_ = ticks_per_second;
    known_ = true;
    return true;
}

double ProcessorsBusy::busy_percent() const
{
    long long busy = 0, total = 0;
    for (const Counters& c : over_) {
        busy += c.busy;
        total += c.total;
    }
    return Percent(busy, total);
}

std::string ProcessorsBusy::text() const
{
    if (!known_)
        return "";
    long long steal = 0, total = 0;
    std::string each;
    for (std::size_t k = 0; k < over_.size(); ++k) {
        steal += over_[k].steal;
        total += over_[k].total;
        each += (k > 0 ? ", " : "") + std::to_string(processors_[k]) + " " +
                Whole(Percent(over_[k].busy, over_[k].total)) + "%";
    }
    const double busy = busy_percent();
    const double seconds = static_cast<double>(ticks_per_second_);
    return "the match's processors " + list_ +
           (busy >= kNearFull ? " near full: " : " not full: ") + Whole(busy) +
           "% busy over the match (" + each + "), steal " + Whole(Percent(steal, total)) +
           "%; the match's own programs " + Tenths(static_cast<double>(own_ticks_) / seconds) +
           " s of their " + Tenths(static_cast<double>(total) / seconds) + " s";
}

}  // namespace sim
