#include "foundation/weightedring.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct SectorWeightedring {
    float angle;
    float weight;
};

// The sectors from -180 on, without the end marker.  An arc that starts on
// a boundary leaves a sector of no width there (Findunit never answers it and
// it weighs nothing); it is left out.
std::vector<SectorWeightedring> Sectors(const WeightedRing& ring)
{
    std::vector<SectorWeightedring> out;
    for (const SectorDelimiter* d = ring.First(); d != nullptr && d->next != nullptr; d = d->next) {
        if (d->nextangle() > d->angle)
            out.push_back({d->angle, d->weight});
    }
    return out;
}

int Delimiters(const WeightedRing& ring)
{
    int n = 0;
    for (const SectorDelimiter* d = ring.First(); d != nullptr; d = d->next)
        ++n;
    return n;
}

void ExpectSectors(const WeightedRing& ring, const std::vector<SectorWeightedring>& expected)
{
    const auto got = Sectors(ring);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_FLOAT_EQ(got[k].angle, expected[k].angle) << "sector " << k;
        EXPECT_FLOAT_EQ(got[k].weight, expected[k].weight) << "sector " << k;
    }
    ASSERT_NE(ring.Last(), nullptr);
    EXPECT_EQ(ring.Last()->angle, 180.0f);
}

TEST(WeightedRingTest, FreshRingIsOneEmptySector)
{
    WeightedRing ring;
    EXPECT_EQ(ring.GetTotalWeight(), 0.0f);
    EXPECT_EQ(ring.Findunit(0), ring.First());
    EXPECT_EQ(ring.Findunit(180), ring.First());
    EXPECT_EQ(ring.Findunit(180.5f), nullptr);
    EXPECT_EQ(ring.Used(), 2);
}

TEST(WeightedRingTest, ArcInsideOneSectorSplitsItInThree)
{
    WeightedRing ring;
    ring.Insert(0, 90, 1);
    ExpectSectors(ring, {{-180, 0}, {-45, 1}, {45, 0}});
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), 0.25f);
    // A boundary belongs to the sector that ends there.
    EXPECT_EQ(ring.Findunit(-45), ring.First());
    EXPECT_EQ(ring.Findunit(-45)->weight, 0.0f);
    EXPECT_EQ(ring.Findunit(-44.9f)->weight, 1.0f);
    EXPECT_EQ(ring.Findunit(45)->weight, 1.0f);
    EXPECT_EQ(ring.Findunit(100)->weight, 0.0f);
}

TEST(WeightedRingTest, ArcAcross180Wraps)
{
    WeightedRing ring;
    ring.Insert(180, 20, 1);
    ExpectSectors(ring, {{-180, 1}, {-170, 0}, {170, 1}});
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), 20.0f / 360.0f);
    EXPECT_EQ(ring.Findunit(-175)->weight, 1.0f);
    EXPECT_EQ(ring.Findunit(175)->weight, 1.0f);
    EXPECT_EQ(ring.Findunit(0)->weight, 0.0f);
}

TEST(WeightedRingTest, WeightsOnlyRiseAndNearlyEqualPiecesJoin)
{
    WeightedRing ring;
    ring.Insert(0, 90, 1);
    ring.Insert(0, 90, 0.5f);
    ExpectSectors(ring, {{-180, 0}, {-45, 1}, {45, 0}});
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), 0.25f);
    EXPECT_EQ(ring.Findunit(-45)->weight, 0.0f);
    EXPECT_EQ(ring.Findunit(-44)->weight, 1.0f);
    ring.Insert(0, 90, 1.005f);
    ExpectSectors(ring, {{-180, 0}, {-45, 1.005f}, {45, 0}});
    EXPECT_EQ(Delimiters(ring), 4);  // the pieces are joined again
    // A larger weight over part of the arc splits it; the rest keeps 1.005.
    ring.Insert(30, 30, 3);
    ExpectSectors(ring, {{-180, 0}, {-45, 1.005f}, {15, 3}, {45, 0}});
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), (60 * 1.005f + 30 * 3) / 360.0f);
}

TEST(WeightedRingTest, OverlappingArcsRaiseOnlyWhatTheyCover)
{
    WeightedRing ring;
    ring.Insert(0, 90, 1);   // [-45, 45]
    ring.Insert(60, 60, 2);  // [30, 90]
    ExpectSectors(ring, {{-180, 0}, {-45, 1}, {30, 2}, {90, 0}});
    ring.Insert(-60, 60, 2);  // [-90, -30]
    ExpectSectors(ring, {{-180, 0}, {-90, 2}, {-30, 1}, {30, 2}, {90, 0}});
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), (60 * 1 + 120 * 2) / 360.0f);
}

TEST(WeightedRingTest, TooSmallWeightIsIgnoredAndWidthCountsModulo360)
{
    WeightedRing ring;
    ring.Insert(0, 90, 0.005f);
    EXPECT_EQ(ring.Used(), 2);
    ExpectSectors(ring, {{-180, 0}});
    ring.Insert(0, 360, 1);  // a full turn is an empty arc
    ExpectSectors(ring, {{-180, 0}});
    // 450 counts as 90, from the start angle -225 (that is 135) on.
    ring.Insert(0, 450, 1);
    ExpectSectors(ring, {{-180, 1}, {-135, 0}, {135, 1}});
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), 0.25f);
}

TEST(WeightedRingTest, ExhaustedPoolLeavesSectorsAsTheyAre)
{
    WeightedRing ring;
    for (int k = 0; k < 24; ++k)
        ring.Insert(-170.0f + 14.0f * k, 4, 1);
    EXPECT_EQ(ring.Used(), WeightedRing::kPoolSize);
    const float full = ring.GetTotalWeight();
    EXPECT_NEAR(full, 24 * 4 / 360.0f, 1e-5);
    const auto before = Sectors(ring);
    EXPECT_EQ(before.size(), 49u);

    ring.Insert(170, 4, 1);  // would split the last sector: unchanged
    ring.Insert(-90, 2, 5);  // inside a sector of weight 0: unchanged
    EXPECT_EQ(Sectors(ring).size(), before.size());
    EXPECT_EQ(ring.Used(), WeightedRing::kPoolSize);
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), full);

    // An arc that starts on a delimiter raises its sector all the way to the
    // sector's end when the split finds no room.
    ring.Insert(-171, 2, 2);  // [-172, -170] inside [-172, -168]
    EXPECT_NEAR(ring.GetTotalWeight(), (24 * 4 + 4) / 360.0f, 1e-5);
    EXPECT_EQ(ring.Findunit(-169)->weight, 2.0f);

    ring.Reset();
    EXPECT_EQ(ring.Used(), 2);
    ring.Insert(0, 90, 1);
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), 0.25f);
}

// A ring that counts sectors by their width in degrees.
class DegreeRing : public WeightedRing {
public:
    float Getscale(float a, float b) const override { return b - a; }
};

TEST(WeightedRingTest, DerivedScaleAndCopiesKeepTheirOwnChain)
{
    DegreeRing ring;
    ring.Insert(0, 90, 2);
    EXPECT_FLOAT_EQ(ring.GetTotalWeight(), 180.0f);

    auto original = std::make_unique<WeightedRing>();
    original->Insert(0, 90, 1);
    WeightedRing copy(*original);
    WeightedRing assigned;
    assigned = *original;
    original.reset();
    copy.Insert(180, 20, 1);
    ExpectSectors(copy, {{-180, 1}, {-170, 0}, {-45, 1}, {45, 0}, {170, 1}});
    ExpectSectors(assigned, {{-180, 0}, {-45, 1}, {45, 0}});
}

}  // namespace
