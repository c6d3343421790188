/*
 * Tests the distance quantisation helpers and GlobalPosFilter, the particle set behind my own
 * position. A test adds particles or lets Update build them; VerifyByMark then checks each one
 * against the markers of the sight at filter_time and drops the misfits. GetMeanPoint averages the
 * survivors. Scenario writes the sight into Perceptron::sensory and wm, the filter under test is
 * wm::Self.pos_filter, and std::srand seeds make random runs repeat.
 */
#include "worldmodel/particlefilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::Scenario;

TEST(Quantisation, DistancesAsTheServerReportsThem)
{
    EXPECT_DOUBLE_EQ(calcQuantDist(10.0, 0.01), 10.0);
    EXPECT_DOUBLE_EQ(calcQuantDist(10.0, 0.1), 10.0);
    EXPECT_DOUBLE_EQ(calcQuantDistError(10.0, 0.01), 0.1099999986588955);
    // The log of 23.47 is about 3.156, which rounds to 3.2 in steps of 0.1. exp(3.2) is about
    // 24.53, which rounds to 24.5 at 0.1.
    EXPECT_NEAR(calcQuantDist(23.47, 0.1), 0.1 * std::round(std::exp(0.1 * 32.0) / 0.1), 1e-9);
    // A step of 0 only rounds.
    EXPECT_NEAR(calcQuantDist(12.345, 0.0), 12.3, 1e-9);
}

TEST(Filter, RestoresThePopulationInListOrder)
{
    GlobalPosFilter f(100);
    const TVector<float> p[3] = {{1, 0}, {2, 0}, {3, 0}};
    for (const auto& q : p)
        f.Add(q);
    ASSERT_TRUE(f.RestorePopulation());
    // Three particles refill a population of 100 by cycling the list, with particle i copying p[i
    // % 3]. That gives 34 ones, 33 twos and 33 threes, so the mean x is 199 / 100 = 1.99.
    ASSERT_EQ(f.Count(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_FLOAT_EQ(f.Particle(i).x, p[i % 3].x) << i;
    const TVector<float> mean = f.GetMeanPoint();
    EXPECT_NEAR(mean.x, (34 * 1 + 33 * 2 + 33 * 3) / 100.0f, 1e-5);
    // After Reset there is nothing to restore, the mean falls back to (0, 0) and filter_time goes
    // back to -1.
    f.Reset();
    EXPECT_FALSE(f.RestorePopulation());
    EXPECT_FLOAT_EQ(f.GetMeanPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(f.GetMeanPoint().y, 0.0f);
    EXPECT_EQ(f.filter_time, -1);
}

namespace {

// A sight of cycle 100 with the centre flag at 10 m straight ahead of the
// point (-10, 0), and one particle there; I face 0 with the given error.
int SurvivorsWithDirectionOff(float direction, float head_error)
{
    Scenario sc(100);
    wm::Self.headfacing_err.Setdata(head_error, 100);
    sc.BeginSight().SeeMarker(2, 10.0f, direction);
    GlobalPosFilter& f = wm::Self.pos_filter;
    f.filter_time = 100;
    f.Add({-10, 0});
    f.VerifyByMark();
    return f.Count();
}

}  // namespace

TEST(Filter, DirectionToleranceFromTheHeadError)
{
    // Particle and sight agree except for the direction, and the tolerance follows the head error.
    // 2 degrees off fails at error 1 but passes at 1.5, and 3 degrees fails at 1.5.
    EXPECT_EQ(SurvivorsWithDirectionOff(0.0f, 1.0f), 1);
    EXPECT_EQ(SurvivorsWithDirectionOff(2.0f, 1.0f), 0);
    EXPECT_EQ(SurvivorsWithDirectionOff(2.0f, 1.5f), 1);
    EXPECT_EQ(SurvivorsWithDirectionOff(3.0f, 1.5f), 0);
}

TEST(Filter, AFarOffDistanceEmptiesTheList)
{
    Scenario sc(100);
    sc.BeginSight().SeeMarker(2, 20.0f, 0.0f);
    GlobalPosFilter& f = wm::Self.pos_filter;
    f.filter_time = 100;
    f.Add({-20, 0});  // fits
    f.Add({-10, 0});  // 10 m off
    f.Add({-20, 0});
    // One misfit among three empties the list: the count is 0 even though two particles fit the 20
    // m distance.
    f.VerifyByMark();
    EXPECT_EQ(f.Count(), 0);
}

TEST(Filter, StaysWhenBehindWithoutASee)
{
    Scenario sc(100);
    GlobalPosFilter& f = wm::Self.pos_filter;
    f.filter_time = 95;
    f.Add({1, 1});
    // The filter is five cycles behind and no sight at 100 was given, so Update(100) keeps both
    // filter_time 95 and the particle.
    f.Update(100);
    EXPECT_EQ(f.filter_time, 95);
    EXPECT_EQ(f.Count(), 1);
}

TEST(Filter, AtMostTenMarkersAndNoneOff)
{
    Scenario sc(100);
    const TVector<float> truth(-10, 5);
    sc.Me({truth}).BeginSight();
    const MarkerType used[] = {2, 3, 4, 9, 10, 11, 13, 24, 35};
    for (MarkerType m : used)
        sc.SeeMarkerFrom(m, truth, 0.0f);
    // The no-marker value in the list is passed over ...
    Sensory& sensory = Perceptron::sensory;
    const int n = sensory.NumMarkersSeen(100);
    // The no-marker value overwrites slot n and the count grows by one. It sits as the tenth
    // entry, so the two 30 m markers that disagree with the truth become entries eleven and
    // twelve.
    sensory.markers_seen.Setdata(Pitch::kNoMarker, n, 100);
    sensory.num_markers_seen.Setdata(n + 1, 100);
    // ... and markers after the tenth are not used, even when they would
    // remove the particle.
    sc.SeeMarker(0, 30.0f, 0.0f).SeeMarker(1, 30.0f, 0.0f);
    ASSERT_EQ(sensory.NumMarkersSeen(100), 12);
    GlobalPosFilter& f = wm::Self.pos_filter;
    f.filter_time = 100;
    f.Add(truth);
    f.VerifyByMark();
    EXPECT_EQ(f.Count(), 1);
}

namespace {

const TVector<float> kTruth(-10, 5);
const MarkerType kSceneMarkers[] = {2, 13, 5, 6};

// The filter from scratch on a sight of four markers from the true pose.
TVector<float> Localise(unsigned seed)
{
    // Seeding before Reset and Update makes the random particle generation repeat, which the
    // second Localise call with the same seed checks.
    std::srand(seed);
    GlobalPosFilter& f = wm::Self.pos_filter;
    f.Reset();
    f.Update(100);
    return f.GetMeanPoint();
}

void SceneAt(Scenario& sc, int t)
{
    // Sight(true, t) marks a sight at t and BeginSight(t) opens its marker list. Each marker is
    // then entered as seen from kTruth with a facing of 0.
    sc.Sight(true, t).BeginSight(t);
    for (MarkerType m : kSceneMarkers)
        sc.SeeMarkerFrom(m, kTruth, 0.0f, t);
}

}  // namespace

TEST(FilterScene, SurvivorsReproduceEverySighting)
{
    const double step = ServerParam::instance().land_qstep;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Scenario sc(100);
        SceneAt(sc, 100);
        const TVector<float> mean = Localise(seed);
        const GlobalPosFilter& f = wm::Self.pos_filter;
        ASSERT_GT(f.Count(), 0) << seed;
        EXPECT_EQ(f.filter_time, 100);
        for (int i = 0; i < f.Count(); ++i) {
            const TVector<float> p = f.Particle(i);
            for (MarkerType m : kSceneMarkers) {
                const Object& marker = wm::PitchInfo.markers[m];
                const TVector<float> polar = (marker.pos - p).Rect2Polar();
                // Every survivor must reproduce each seen distance, quantised with land_qstep, to
                // within 0.001 and each rounded direction to within 1 degree.
                EXPECT_NEAR(marker.seen_distance(100), calcQuantDist(polar.x, step), 0.001)
                    << seed << " " << m;
                const float off = NormalizeAngle(
                    std::round(marker.seen_rel_angle(100)) - std::round(polar.y), -180.0f);
                EXPECT_LE(std::fabs(off), 1.0f) << seed << " " << m;
            }
        }
        EXPECT_LT((mean - kTruth).mod(), 0.5f) << seed;
        const TVector<float> again = Localise(seed);
        EXPECT_FLOAT_EQ(again.x, mean.x) << seed;
        EXPECT_FLOAT_EQ(again.y, mean.y) << seed;
    }
}

TEST(FilterScene, AMovedMarkerRebuildsTheParticles)
{
    Scenario sc(100);
    SceneAt(sc, 100);
    Localise(7);
    ASSERT_GT(wm::Self.pos_filter.Count(), 0);
    sc.Cycle(101).Me({kTruth}).Me({kTruth}, 101);
    SceneAt(sc, 101);
    const Object& moved = wm::PitchInfo.markers[13];
    // Marker 13 now reads 5 m farther than the true pose gives, and Update(101) is expected to log
    // one of the two rebuild lines. const_cast is needed because the marker is read through a
    // const reference.
    const_cast<Object&>(moved).set_polar(moved.seen_rel_angle(101), moved.seen_distance(101) + 5.0f,
                                         101);
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    wm::Self.pos_filter.Update(101);
    const auto lines = log.Lines();
    bool rebuilt = false;
    for (const std::string& line : lines) {
        if (line.find("Verify failed, create then verify") != std::string::npos ||
            line.find("awful. mark seems doesn't be compatiable at 101") != std::string::npos)
            rebuilt = true;
    }
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(wm::Self.pos_filter.filter_time, 101);
    EXPECT_GT(wm::Self.pos_filter.Count(), 0);
}

TEST(FilterScene, ACollisionResetsTheFilter)
{
    Scenario sc(100);
    SceneAt(sc, 100);
    GlobalPosFilter& f = wm::Self.pos_filter;
    // Particles of the cycle before, far from where I am.
    f.filter_time = 99;
    f.Add({40, 40});
    // Last seen at 98 with a collision flagged at 100, update_seen_pos must log exactly one
    // "Verify ok" and no failure. It must end near kTruth, not near the old (40, 40) particle.
    wm::Self.last_seen_time = 98;
    wm::Self.collision.Setdata(true, 100);
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    std::srand(3);
    wm::Self.update_seen_pos(100);
    const auto lines = log.Lines();
    int ok = 0;
    int failed = 0;
    for (const std::string& line : lines) {
        ok += line.find("Verify ok") != std::string::npos;
        failed += line.find("Verify failed") != std::string::npos;
    }
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_LT((wm::Self.Pos(100) - kTruth).mod(), 0.5f);
    // After a collision the jump is no coordinate move.
    EXPECT_FLOAT_EQ(wm::Self.CoordMove(100).mod(), 0.0f);
    EXPECT_TRUE(wm::Self.Updated_pos());
}
