/*
 * Tracks my global position with a particle filter seeded and checked by marker sights. Update
 * either reseeds when the filter is unset or more than four cycles behind, checks the particles
 * against the markers of the current cycle, or advances them one cycle at a time. Seeding places
 * particles around the closest seen marker. Checking drops particles whose quantized distance or
 * rounded direction to a seen marker disagrees with the sight. filter_time, count and particles
 * are shared by all these methods, and count is the number of live particles.
 */
#include "worldmodel/particlefilter.h"

#include <cmath>

#include "foundation/log.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

namespace {

// Rounds half away from zero to a whole number.
double RoundAway(double x)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

double LandStep()
{
    return ServerParam::instance().land_qstep;
}

}  // namespace

// Without a step the distance is only rounded to 0.1. Otherwise its logarithm is rounded to a
// multiple of q first: d = 10, q = 0.1 gives log 2.3026, then 2.3, exp 9.974, and finally 10.0.
double calcQuantDist(const double& d, const double& q)
{
    if (q <= 0.0)
        return 0.1 * RoundAway(d / 0.1);
    const double l = RoundAway(std::log(d + 1e-10) / q) * q;
    return 0.1 * RoundAway(std::exp(l) / 0.1);
}

double calcQuantDistError(const double& d, const double& q)
{
    // The half-width of the quantization error: d = 10, q = 0.1 gives 0.5 + 0.06 = 0.56.
    return d * q / 2.0 + static_cast<double>(0.06f);
}

void GlobalPosFilter::Reset()
{
    Filter::Reset();
    filter_time = -1;
}

void GlobalPosFilter::Update(int t)
{
    const MySelf& me = wm::Self;
    const Sensory& sensory = Perceptron::sensory;
    Log::rec.LogAction(7, "hf_err(%d) %.1f", filter_time, me.HeadfacingErr(filter_time));
    // A stale filter is reseeded only when a sight has arrived since the last update. A failed
    // seed sets filter_time back to -1 so that the next call tries again.
    if (filter_time < 0 || filter_time < t - 4) {
        if (!sensory.SeenSinceUpdate())
            return;
        filter_time = sensory.LastSightTime();
        if (InitialFromClosestMark())
            Verificate();
        else
            filter_time = -1;
    } else if (filter_time == t) {
        Verificate();
    } else {
        // Each step advances filter_time first, so Step sees the cycle it moves the particles
        // into.
        while (filter_time < t) {
            ++filter_time;
            Step();
        }
    }
}

void GlobalPosFilter::Diffuse()
{
    const MySelf& me = wm::Self;
    const int T = filter_time;
    const NoiseData speed(me.Speed(T), 0.006f);
    const NoiseData dir(me.SpeedAngle(T) + me.Headfacing(T), me.HeadfacingErr(T) + 0.5f);
    // A decay of 0 leaves nothing of the motion.
    const float decay = me.decay;
    for (int i = 0; i < count; ++i) {
        const float a = dir.Random();
        const float s = speed.Random();
        // My speed at T has already decayed, so dividing by decay recovers the motion of that
        // cycle. Every particle draws its own noisy speed and direction.
        if (decay != 0.0f)
            particles[i] += Polar2Vector(s, a) / decay;
    }
}

bool GlobalPosFilter::Verificate()
{
    const int T = filter_time;
    if (Perceptron::sensory.NumMarkersSeen(T) == 0)
        return true;
    Log::rec.LogAction(7, "Particle Filter vok%d,vfailed%d,awful%d", verified_ok,
                       verified_after_rebuild, verified_awful);
    VerifyByMark();
    if (count > 0) {
        Log::rec.LogAction(7, "Verify ok");
        ++verified_ok;
        return true;
    }
    if (!InitialFromClosestMark())
        return false;
    VerifyByMark();
    if (count > 0) {
        ++verified_after_rebuild;
        Log::rec.LogAction(7, "Verify failed, create then verify");
        return true;
    }
    ++verified_awful;
    Log::rec.LogAction(7, "awful. mark seems doesn't be compatiable at %d", T);
    // Both verifications emptied the filter, so it is seeded once more and left unverified.
    return InitialFromClosestMark();
}

void GlobalPosFilter::VerifyByMark()
{
    const int T = filter_time;
    const Sensory& sensory = Perceptron::sensory;
    const MySelf& me = wm::Self;
    const float head = me.Headfacing(T);
    // The heading error is rounded up: an error of 1.2 allows a difference of 2 degrees.
    const int tolerance = static_cast<int>(me.HeadfacingErr(T) + 0.9999f);
    const double step = LandStep();
    const int n = std::min(sensory.NumMarkersSeen(T), MaxUsedMark);
    for (int i = 0; i < n; ++i) {
        const MarkerType m = sensory.MarkerSeen(i, T);
        if (!Pitch::IsMarker(m))
            continue;
        const Object& marker = wm::PitchInfo.markers[m];
        if (!marker.IsSeen(T))
            continue;
        const double seen = marker.seen_distance(T);
        const float seen_dir = static_cast<float>(RoundAway(marker.seen_rel_angle(T) + head));
        bool inconsistent = false;
        KeepIf([&](const TVector<float>& p) {
            if (inconsistent)
                return false;
            const TVector<float> polar = (marker.pos - p).Rect2Polar();
            const double dq = seen - calcQuantDist(polar.x, step);
            // A gap above 3 means the marker contradicts the whole particle set, not just one
            // particle, so every particle is dropped.
            if (std::fabs(dq) > 3.0) {
                inconsistent = true;
                return false;
            }
            if (std::fabs(dq) > 0.001)
                return false;
            const float true_dir = static_cast<float>(RoundAway(polar.y));
            return std::fabs(NormalizeAngle(seen_dir - true_dir, -180.0f)) <=
                   static_cast<float>(tolerance);
        });
        if (inconsistent) {
            count = 0;  // the marker does not fit this hypothesis at all
            return;
        }
        if (count == 0) {
            Log::rec.LogAction(7, "kill by the %d mark", i);
            return;
        }
    }
}

bool GlobalPosFilter::InitialFromClosestMark()
{
    // Emptied first, so a failed seed leaves no particles behind.
    count = 0;
    const int T = filter_time;
    const Sensory& sensory = Perceptron::sensory;
    if (sensory.NumMarkersSeen(T) == 0)
        return false;
    // The no-marker value (or anything else off the table) seeds nothing.
    const MarkerType m = sensory.GetClosestMarker(T);
    if (!Pitch::IsMarker(m))
        return false;
    const Object& marker = wm::PitchInfo.markers[m];
    const MySelf& me = wm::Self;
    const float d = marker.seen_distance(T);
    const NoiseData dist(d, static_cast<float>(calcQuantDistError(d, LandStep())));
    const NoiseData dir(marker.seen_rel_angle(T) + me.Headfacing(T), me.HeadfacingErr(T) + 0.5f);
    InitialParticles(marker.pos, dist, dir);
    return true;
}

void GlobalPosFilter::InitialParticles(const TVector<float>& mark, const NoiseData& dist,
                                       const NoiseData& dir)
{
    while (count < population) {
        const float a = dir.Random();
        const float r = dist.Random();
        // The sight runs from me to the marker, so my position is the marker's position minus the
        // sampled offset.
        particles[count++] = mark - Polar2Vector(r, a);
    }
}
