/*
 * Draws every match value from one seeded 64-bit Mersenne Twister.
 */
#include "core/random.h"

#include <cmath>

namespace sim {

double Random::unit()
{
    // The top 53 bits scaled by 2^-53, so always below 1.
    return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
}

double Random::uniform(double lo, double hi)
{
    return lo + (hi - lo) * unit();
}

int Random::below(int n)
{
    if (n < 1)
        return 0;
    return static_cast<int>(gen_() % static_cast<std::uint64_t>(n));
}

double Random::normal(double sigma)
{
    // 1 − unit lies in (0, 1], so the log never sees 0.
    const double u1 = 1.0 - unit();
    const double u2 = unit();
    return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.14159265358979323846 * u2);
}

}  // namespace sim
