/*
 * Implements the message base: its initial state, the rule that folds version ranges together, and
 * the test of whether a receiver supports the message.
 */
#include "simserver/clangmsg.h"

#include <limits>

namespace ruda {
namespace clang {

// Times start at -1 and the range at max..0, the inverted state that the fold treats as empty.
Msg::Msg()
    : M_time_recv(-1), M_min_ver(std::numeric_limits<unsigned int>::max()), M_max_ver(0),
      M_time_send(-1), M_side(0)
{
}

Msg::~Msg() = default;

void foldVersionRange(unsigned int& lo, unsigned int& hi, const unsigned int& min,
                      const unsigned int& max)
{
    // Example from the empty start: a single 8 gives 8..8, and a following single 7 gives 7..8.
    if (min == max) {
        const unsigned int v = min;
        if (v < hi) {
            lo = v;
        } else if (v > lo) {
            hi = v;
        } else if (hi < lo) {
            // Empty or an either-pair: becomes this one version.
            lo = v;
            hi = v;
        }
        return;
    }
    if (min < lo) {
        lo = min;
    }
    if (max > hi) {
        hi = max;
    }
    if (min > max && hi < lo && min > hi && max < lo) {
        lo = min;
        hi = max;
    }
}

void Msg::setVer(const unsigned int& min, const unsigned int& max)
{
    foldVersionRange(M_min_ver, M_max_ver, min, max);
}

bool Msg::isSupported(const unsigned int& min, const unsigned int& max) const
{
    const unsigned int lo = M_min_ver;
    const unsigned int hi = M_max_ver;
    // With a range of 7..9 a receiver must cover all of it, so 7..10 passes and 8..10 fails.
    if (lo < hi) {
        return min <= lo && max >= hi;
    }
    return (min <= hi && max >= hi) || (min <= lo && max >= lo);
}

std::ostream& operator<<(std::ostream& out, const Msg& msg)
{
    return msg.print(out);
}

}  // namespace clang
}  // namespace ruda
