/*
 * Checks RingSector, a region of distances (radius value plus or minus delta) crossed with a short
 * list of angular intervals, each a NoiseData centre and half width in degrees. Tests build a
 * sector with Set, change it with MinusAngle, MinusRadius, Intersect, Diffuse or ShiftCenter, and
 * read it back through IsValid, the angles list and the geometric queries. ExpectIntervals
 * compares slot by slot, so the tables also fix the order in which each operation leaves the
 * intervals. The last test covers Index on its own.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using VectorRingsector = TVector<float>;

constexpr float kRingsectorEps = 1e-3f;

struct Interval {
    float centre, half;
};

void ExpectIntervals(const RingSector& s, const std::vector<Interval>& expected)
{
    // ASSERT on the count, so a short list ends the helper before Data is read past its last
    // interval.
    ASSERT_EQ(s.angles.Num_datas(), static_cast<int>(expected.size()));
    for (int i = 0; i < s.angles.Num_datas(); ++i) {
        EXPECT_NEAR(s.angles.Data(i).value, expected[i].centre, kRingsectorEps) << "interval " << i;
        EXPECT_NEAR(s.angles.Data(i).delta, expected[i].half, kRingsectorEps) << "interval " << i;
    }
}

RingSector Sector(float r, float dr, float a, float da)
{
    RingSector s;
    s.Set(r, dr, a, da);
    return s;
}

// A default sector holds no interval, and each query shown falls back to a fixed result: false,
// 1000 from Dist, the origin, or zero.
TEST(RingSectorTest, NewSectorIsInvalidAndEmpty)
{
    const RingSector s;
    EXPECT_FALSE(s.IsValid());
    EXPECT_EQ(s.angles.Num_datas(), 0);
    EXPECT_FALSE(s.IsWithin(0.0f));
    EXPECT_FALSE(s.Isthrough(0.0f, 10.0f));
    EXPECT_EQ(s.Dist(0.0f, 10.0f), 1000.0f);
    EXPECT_EQ(s.GetCenterPos(), VectorRingsector(0.0f, 0.0f));
    EXPECT_EQ(s.Getmax_x(), 0.0f);
    EXPECT_EQ(s.Getmin_x(), 0.0f);
}

TEST(RingSectorTest, WithinAndThroughAtTheHalfWidth)
{
    const RingSector s = Sector(10.0f, 2.0f, 0.0f, 20.0f);
    struct Case {
        float a, r;
        bool within_dir, within, through;
    };
    // The direction edges are open for IsWithin (20 fails) but closed for Isthrough, while
    // distances 8 and 12 count as inside. Isthrough holds beyond the far edge, since the line
    // there crosses the region, but not at 7.9, which stops short of it.
    const Case cases[] = {
        {20.0f, 10.0f, false, false, true},  // exactly at the half width
        {-20.0f, 10.0f, false, false, true}, {19.9f, 10.0f, true, true, true},
        {20.1f, 10.0f, false, false, false}, {10.0f, 12.0f, true, true, true},  // far edge included
        {10.0f, 12.1f, true, false, true},  // beyond the region still passes through
        {10.0f, 8.0f, true, true, true},    // near edge included
        {10.0f, 7.9f, true, false, false},  // short of the near edge
        {360.0f, 100.0f, true, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.IsWithin(c.a), c.within_dir) << c.a << " " << c.r;
        EXPECT_EQ(s.IsWithin(c.a, c.r), c.within) << c.a << " " << c.r;
        EXPECT_EQ(s.Isthrough(c.a, c.r), c.through) << c.a << " " << c.r;
    }
    EXPECT_TRUE(s.Isthrough(VectorRingsector(11.0f, 0.0f)));
    EXPECT_FALSE(s.Isthrough(VectorRingsector(0.0f, 11.0f)));
    RingSector off = s;
    // ForceInValid makes both queries false, though the copied fields still describe the region.
    off.ForceInValid();
    EXPECT_FALSE(off.IsWithin(0.0f));
    EXPECT_FALSE(off.Isthrough(0.0f, 10.0f));
}

TEST(RingSectorTest, DistanceToTheRegion)
{
    // Dist is zero inside and is otherwise the distance to the nearest point of the region. At 110
    // degrees and distance 1 that point is the near corner at direction 20, 90 degrees away:
    // sqrt(1 + 64) = 8.0623. At -60 and 20 the foot on the -20 edge falls at 20 cos 40 = 15.3,
    // past 12, so the far corner is nearest: 13.2777.
    const RingSector s = Sector(10.0f, 2.0f, 0.0f, 20.0f);
    struct Case {
        float a, r, dist;
    };
    const Case cases[] = {
        {0.0f, 5.0f, 3.0f},    // in the directions, short of the region
        {10.0f, 11.0f, 0.0f},  // inside
        {0.0f, 15.0f, 3.0f},   // beyond it
        {50.0f, 10.0f, 5.0f},  // 30 degrees outside: the perpendicular
        {110.0f, 1.0f, 8.0623f},
        {-60.0f, 20.0f, 13.2777f},  // 40 degrees outside, beyond the far edge
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(s.Dist(c.a, c.r), c.dist, 2e-3f) << c.a << " " << c.r;
    }
    EXPECT_NEAR(s.Dist(VectorRingsector(15.0f, 0.0f)), 3.0f, kRingsectorEps);
}

TEST(RingSectorTest, ExtentAlongX)
{
    struct Case {
        float a;
        float max_x, min_x;
    };
    // At centre 0 the far edge crosses direction 0, so max_x is 12 and min_x comes from the near
    // corners, 8 cos 20. At centre 90, covering 70 to 110, both extents come from far corners:
    // plus and minus 12 cos 70.
    const Case cases[] = {
        {0.0f, 12.0f, 8.0f * 0.93969f},  // contains direction 0
        {90.0f, 12.0f * 0.34202f, -12.0f * 0.34202f},
        {180.0f, -8.0f * 0.93969f, -12.0f},  // contains direction 180
    };
    for (const Case& c : cases) {
        const RingSector s = Sector(10.0f, 2.0f, c.a, 20.0f);
        EXPECT_NEAR(s.Getmax_x(), c.max_x, 2e-3f) << c.a;
        EXPECT_NEAR(s.Getmin_x(), c.min_x, 2e-3f) << c.a;
    }
}

TEST(RingSectorTest, CentreAndShiftedObserver)
{
    RingSector s = Sector(10.0f, 2.0f, 90.0f, 20.0f);
    const VectorRingsector c = s.GetCenterPos();
    EXPECT_NEAR(c.x, 0.0f, kRingsectorEps);
    EXPECT_NEAR(c.y, 10.0f, kRingsectorEps);
    // Moving the observer to (0, 5), which is 5 short of the centre (0, 10), changes only the
    // distance; the direction and both widths stay.
    s.ShiftCenter(VectorRingsector(0.0f, 5.0f));
    EXPECT_NEAR(s.radius.value, 5.0f, kRingsectorEps);
    EXPECT_NEAR(s.angles.Data(0).value, 90.0f, kRingsectorEps);
    EXPECT_EQ(s.radius.delta, 2.0f);
    EXPECT_EQ(s.angles.Data(0).delta, 20.0f);
}

TEST(RingSectorTest, AssignmentCopiesFieldsOnlyFromAValidSector)
{
    RingSector target = Sector(5.0f, 1.0f, 45.0f, 10.0f);
    RingSector source = Sector(20.0f, 3.0f, -90.0f, 30.0f);
    source.ForceInValid();
    // From an invalid source only the invalid state is copied; radius 5 and the 45 degree interval
    // stay.
    target = source;
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(target.radius.value, 5.0f);
    EXPECT_EQ(target.angles.Data(0).value, 45.0f);
    source.Set(20.0f, 3.0f, -90.0f, 30.0f);
    target = source;
    EXPECT_TRUE(target.IsValid());
    EXPECT_EQ(target.radius.value, 20.0f);
    ExpectIntervals(target, {{-90.0f, 30.0f}});
}

// Diffuse adds cycles times speed to the band, capped at the radius so the band never reaches
// behind the observer. It widens the interval by the angle that this spread spans at the radius.
// In case one, 1.5 + 3 = 4.5 is cut to 2.
TEST(RingSectorTest, DiffuseWidensWithoutReachingBehindTheObserver)
{
    struct Case {
        float r, dr, cycles, speed, delta;
    };
    const Case cases[] = {
        {2.0f, 1.5f, 3.0f, 1.0f, 2.0f},  // capped at the value
        {10.0f, 1.0f, 2.0f, 0.5f, 2.0f},
        {1.0f, 1.0f, 1.0f, 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        RingSector s = Sector(c.r, c.dr, 0.0f, 10.0f);
        s.Diffuse(c.cycles, c.speed);
        EXPECT_NEAR(s.radius.delta, c.delta, 1e-6f);
        EXPECT_LE(s.radius.delta, s.radius.value);
        EXPECT_NEAR(s.angles.Data(0).delta, 10.0f + Rad2Deg(c.cycles * c.speed / c.r),
                    kRingsectorEps);
    }
    RingSector off;
    off.Diffuse(5.0f, 1.0f);
    EXPECT_FALSE(off.IsValid());
}

TEST(RingSectorTest, DiffuseMergesOverlappingIntervals)
{
    RingSector s = Sector(10.0f, 0.5f, 0.0f, 30.0f);
    s.MinusAngle(NoiseData(0.0f, 2.0f));
    ExpectIntervals(s, {{-16.0f, 14.0f}, {16.0f, 14.0f}});
    // The band delta becomes 0.5 + 0.5 = 1. Each half width grows by Rad2Deg(0.5 / 10), about 2.9
    // degrees, which closes the 4 degree gap between -2 and 2, so the two intervals merge into
    // one.
    s.Diffuse(1.0f, 0.5f);
    const float widened = 14.0f + Rad2Deg(0.05f);
    ExpectIntervals(s, {{0.0f, widened + 16.0f}});
    EXPECT_EQ(s.radius.delta, 1.0f);
}

// The band 8 to 12 becomes its overlap with low to high. A range of 9 to 20 leaves 9 to 12, a
// shared edge at 12 leaves zero width, and no overlap invalidates the sector.
TEST(RingSectorTest, MinusRadius)
{
    struct Case {
        float low, high;
        bool valid;
        float value, delta;
    };
    const Case cases[] = {
        {9.0f, 20.0f, true, 10.5f, 1.5f},
        {0.0f, 9.0f, true, 8.5f, 0.5f},
        {12.0f, 20.0f, true, 12.0f, 0.0f},  // touching keeps a point
        {13.0f, 20.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        RingSector s = Sector(10.0f, 2.0f, 0.0f, 20.0f);
        s.MinusRadius(c.low, c.high);
        EXPECT_EQ(s.IsValid(), c.valid) << c.low << " " << c.high;
        if (c.valid) {
            EXPECT_EQ(s.radius.value, c.value);
            EXPECT_EQ(s.radius.delta, c.delta);
        }
    }
}

TEST(RingSectorTest, MinusAngleCases)
{
    struct Case {
        NoiseData cut;
        bool valid;
        std::vector<Interval> left;
    };
    // The sector covers -30 to 30. Cutting -15 to -5 leaves -5 to 30 (12.5, 17.5) and -30 to -15
    // (-22.5, 7.5); cutting 25 to 45 trims the right edge.
    const std::vector<Case> cases = {
        // A hole inside the only interval: two intervals, the wider first.
        {{-10.0f, 5.0f}, true, {{12.5f, 17.5f}, {-22.5f, 7.5f}}},
        {{10.0f, 5.0f}, true, {{-12.5f, 17.5f}, {22.5f, 7.5f}}},
        // Cuts over one edge.
        {{35.0f, 10.0f}, true, {{-2.5f, 27.5f}}},
        {{-35.0f, 10.0f}, true, {{2.5f, 27.5f}}},
        // The whole interval cut away.
        {{0.0f, 40.0f}, false, {}},
        // No overlap.
        {{90.0f, 10.0f}, true, {{0.0f, 30.0f}}},
    };
    for (const Case& c : cases) {
        RingSector s = Sector(10.0f, 1.0f, 0.0f, 30.0f);
        s.MinusAngle(c.cut);
        EXPECT_EQ(s.IsValid(), c.valid) << c.cut.value << " " << c.cut.delta;
        if (c.valid)
            ExpectIntervals(s, c.left);
    }
}

TEST(RingSectorTest, ThirdSplitIsDroppedWhenThreeAreHeld)
{
    RingSector s = Sector(10.0f, 1.0f, 0.0f, 90.0f);
    s.MinusAngle(NoiseData(-45.0f, 5.0f));
    ExpectIntervals(s, {{25.0f, 65.0f}, {-70.0f, 20.0f}});
    // Cutting 40 to 50 splits -40 to 90: the wider part, -40 to 40, keeps slot 0, and 50 to 90 is
    // appended.
    s.MinusAngle(NoiseData(45.0f, 5.0f));
    ExpectIntervals(s, {{0.0f, 40.0f}, {-70.0f, 20.0f}, {70.0f, 20.0f}});
    // This cut splits -40 to 40 into two equal halves while three intervals are already held, so
    // only one half survives.
    s.MinusAngle(NoiseData(0.0f, 5.0f));
    // The part from 5 to 40 degrees is lost; the narrower remainder moves back.
    ExpectIntervals(s, {{-70.0f, 20.0f}, {-22.5f, 17.5f}, {70.0f, 20.0f}});
    EXPECT_FALSE(s.IsWithin(20.0f));
    EXPECT_TRUE(s.IsWithin(-20.0f));
}

TEST(RingSectorTest, IntersectCases)
{
    struct Case {
        float a, da;  // the sector's interval
        NoiseData r, m;
        bool valid;
        float value, delta;  // the new radius
        std::vector<Interval> left;
    };
    // The sector covers distances 9 to 11; r is intersected with the band and m with each
    // interval. Across the seam, 150 to 190 meets -185 to -165 (the same as 175 to 195), leaving
    // 175 to 190, centre 182.5, written as -177.5.
    const std::vector<Case> cases = {
        // Distance intervals that only touch invalidate the sector.
        {0.0f, 30.0f, {12.0f, 1.0f}, {0.0f, 10.0f}, false, 0, 0, {}},
        {0.0f, 30.0f, {6.0f, 3.0f}, {0.0f, 10.0f}, false, 0, 0, {}},
        {0.0f, 30.0f, {11.5f, 1.0f}, {20.0f, 20.0f}, true, 10.75f, 0.25f, {{15.0f, 15.0f}}},
        // Across the -180/180 seam.
        {170.0f, 20.0f, {10.0f, 1.0f}, {-175.0f, 10.0f}, true, 10.0f, 1.0f, {{-177.5f, 7.5f}}},
        {-170.0f, 20.0f, {10.0f, 1.0f}, {175.0f, 10.0f}, true, 10.0f, 1.0f, {{177.5f, 7.5f}}},
        // Directions apart: no interval left.
        {0.0f, 30.0f, {10.0f, 1.0f}, {90.0f, 10.0f}, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        RingSector s = Sector(10.0f, 1.0f, c.a, c.da);
        s.Intersect(c.r, c.m);
        EXPECT_EQ(s.IsValid(), c.valid) << c.r.value << " " << c.m.value;
        if (c.valid) {
            EXPECT_NEAR(s.radius.value, c.value, 1e-6f);
            EXPECT_NEAR(s.radius.delta, c.delta, 1e-6f);
            ExpectIntervals(s, c.left);
        } else if (c.r.delta + 1.0f <= std::fabs(c.r.value - 10.0f)) {
            EXPECT_EQ(s.angles.Num_datas(), 0);
        }
    }
}

TEST(RingSectorTest, IntersectKeepsTheWiderIntervalFirst)
{
    RingSector s = Sector(10.0f, 1.0f, 0.0f, 30.0f);
    s.MinusAngle(NoiseData(-10.0f, 5.0f));  // (12.5, 17.5) and (-22.5, 7.5)
    // m spans -35 to 5. The shrunken first interval, now half width 5, drops behind the untouched
    // one of half width 7.5.
    s.Intersect(NoiseData(10.0f, 1.0f), NoiseData(-15.0f, 20.0f));
    // (12.5, 17.5) becomes [-5, 5]; (-22.5, 7.5) stays [-30, -15].
    ExpectIntervals(s, {{-22.5f, 7.5f}, {0.0f, 5.0f}});
}

TEST(RingSectorTest, CreateAngleSectorRunsCounterClockwise)
{
    struct Case {
        float from, to, centre, half;
    };
    // The interval runs counter-clockwise from the first angle to the second. From 10 to -30 it
    // passes 180 and spans 320 degrees, giving half width 160 and centre 170. Equal ends give zero
    // width, not a full turn.
    const Case cases[] = {
        {-30.0f, 10.0f, -10.0f, 20.0f},
        {170.0f, -170.0f, -180.0f, 10.0f},  // across the seam
        {10.0f, -30.0f, 170.0f, 160.0f},    // the long way round
        {5.0f, 5.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const NoiseData n = RingSector::CreateAngleSector(c.from, c.to);
        EXPECT_NEAR(n.value, c.centre, kRingsectorEps) << c.from << " " << c.to;
        EXPECT_NEAR(n.delta, c.half, kRingsectorEps) << c.from << " " << c.to;
    }
}

TEST(IndexTest, FixedCapacity)
{
    // With capacity 3, adding a fourth value is ignored, so 7 is dropped.
    Index<int, 3> idx;
    EXPECT_TRUE(idx.IsEmpty());
    for (int v : {4, 5, 6, 7})
        idx.Add(v);
    EXPECT_TRUE(idx.IsFull());
    EXPECT_EQ(idx.Num_datas(), 3);
    EXPECT_EQ(idx.Data(2), 6);
    Index<int, 3> copy;
    copy.Add(9);
    copy.Add(9);
    copy.Add(9);
    idx.RmTail(2);
    copy = idx;
    EXPECT_EQ(copy.Num_datas(), 1);
    EXPECT_EQ(copy.Data(0), 4);
    EXPECT_EQ(copy.Data(1), 9);  // beyond the count the slots keep what they held
    idx.Reset();
    EXPECT_TRUE(idx.IsEmpty());
}

}  // namespace
