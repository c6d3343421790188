// Self-localisation by a particle filter over candidate positions. Until the
// filter is built it keeps only its population and the cycle it stands for.
#pragma once

class GlobalPosFilter {
public:
    explicit GlobalPosFilter(int population) : population_(population) {}

    void SetPopulation(int n) { population_ = n; }
    int Population() const { return population_; }
    void Reset() { filter_time = -1; }
    void TimeShift() { --filter_time; }

    // The cycle the particles stand for; -1 when nothing usable is held.
    int filter_time = -1;

private:
    int population_;
};
