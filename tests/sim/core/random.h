// The one source of randomness of a match, repeatable under its seed.
#pragma once

#include <cstdint>
#include <random>

namespace sim {

class Random {
public:
    explicit Random(std::uint64_t seed) : gen_(seed) {}

    double unit();                         // uniform in [0, 1)
    double uniform(double lo, double hi);  // uniform in [lo, hi]
    int below(int n);                      // uniform in 0 .. n-1; 0 when n < 1
    bool chance(double p) { return unit() < p; }
    double normal(double sigma);  // mean 0

private:
    std::mt19937_64 gen_;
};

}  // namespace sim
