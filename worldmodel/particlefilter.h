// Self-localisation by a particle filter over candidate positions: between
// sights the candidates follow my sensed motion with noise; at a sight every
// candidate survives only if the server, standing there, would have reported
// the quantised distance and (within my head-facing error) the rounded
// direction of every marker seen. The estimate is the survivors' mean.
#pragma once

#include <algorithm>

#include "foundation/geometry.h"

// The distance the server reports for a true distance d with the step q
// (land_qstep for markers); a step of 0 or less rounds to 0.1 only.
double calcQuantDist(const double& d, const double& q);
// The half width of the true distances a reported distance d stands for.
double calcQuantDistError(const double& d, const double& q);

// A population of candidate states in insertion order, held in place.
template <class T>
class Filter {
public:
    static constexpr int kCapacity = 256;

    explicit Filter(int n) { SetPopulation(n); }
    virtual ~Filter() = default;

    void SetPopulation(int n) { population = std::clamp(n, 0, kCapacity); }
    int Population() const { return population; }
    int Count() const { return count; }
    const T& Particle(int i) const { return particles[i]; }
    // Appends a candidate; ignored when the filter is full.
    void Add(const T& p)
    {
        if (count < kCapacity)
            particles[count++] = p;
    }

    virtual void Reset() { count = 0; }
    // The mean of the candidates; zero for none.
    virtual const T& GetMeanPoint()
    {
        T sum{};
        for (int i = 0; i < count; ++i)
            sum += particles[i];
        mean = count > 0 ? sum / static_cast<float>(count) : T{};
        return mean;
    }
    // Restores the population, moves the candidates and verifies them.
    virtual bool Step()
    {
        if (!RestorePopulation())
            return false;
        Diffuse();
        return Verificate();
    }
    // Appends copies, taken in order from the first (copies included once
    // reached), until the population is reached; false for none.
    virtual bool RestorePopulation()
    {
        if (count == 0)
            return false;
        for (int i = 0; count < population; ++i)
            particles[count++] = particles[i];
        return true;
    }
    virtual void Diffuse() = 0;
    virtual bool Verificate() = 0;

protected:
    // Keeps the candidates for which keep is true, in order.
    template <class Keep>
    void KeepIf(Keep keep)
    {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if (keep(particles[i]))
                particles[kept++] = particles[i];
        }
        count = kept;
    }

    T particles[kCapacity]{};
    int count = 0;
    int population = 0;
    T mean{};
};

class GlobalPosFilter : public Filter<TVector<float>> {
public:
    // The most markers one sight verifies with.
    static constexpr int MaxUsedMark = 10;

    explicit GlobalPosFilter(int n) : Filter(n) {}

    void Reset() override;
    void Diffuse() override;
    bool Verificate() override;
    // Brings the filter to cycle t.
    void Update(int t);
    void TimeShift() { --filter_time; }

    // Empties the list and seeds it around the nearest marker seen at the
    // filter time; false without markers.
    bool InitialFromClosestMark();
    void VerifyByMark();
    void InitialParticles(const TVector<float>& mark, const NoiseData& dist, const NoiseData& dir);

    // The cycle the particles stand for; -1 when nothing usable is held.
    int filter_time = -1;
    // Verifications that held, that held after a rebuild, and that failed.
    int verified_ok = 0;
    int verified_after_rebuild = 0;
    int verified_awful = 0;
};
