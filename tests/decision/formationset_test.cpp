#include "decision/formationset.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both directions of the map agree for every number and slot.
void ExpectConsistent(const TRoleMap& map)
{
    for (int n = 1; n <= 11; ++n) {
        const int slot = map.Getinside(n);
        ASSERT_TRUE(map.IsvalidSFnum(slot)) << n;
        EXPECT_EQ(map.Getassign(slot), n) << n;
    }
}

void ExpectInside(const TRoleMap& map, const std::vector<int>& inside)
{
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(map.Getinside(n), inside[n - 1]) << "number " << n;
    }
    ExpectConsistent(map);
}

TEST(TRoleMapTest, StartsAsTheIdentity)
{
    TRoleMap map;
    ExpectInside(map, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST(TRoleMapTest, SetmapPlacesTheListThenTheLowestFreeSlots)
{
    TRoleMap map;
    ASSERT_TRUE(map.Setmap({3, 1}));
    ExpectInside(map, {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(map.Getassign(1), 2);
    EXPECT_EQ(map.Getassign(2), 3);
    EXPECT_EQ(map.Getassign(3), 1);

    ASSERT_TRUE(map.Setmap({1, 3, 2}));
    ExpectInside(map, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(map.Getassign(3), 2);

    ASSERT_TRUE(map.Setmap({2}));
    ExpectInside(map, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});

    ASSERT_TRUE(map.Setmap({}));
    ExpectInside(map, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST(TRoleMapTest, SetmapRefusesListsOutsideItsTables)
{
    for (const std::vector<int>& list :
         {std::vector<int>{0}, std::vector<int>{12}, std::vector<int>{-1, 2},
          std::vector<int>{2, 2}, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1},
          std::vector<int>(100, 5)}) {
        TRoleMap map;
        ASSERT_TRUE(map.Setmap({2, 1}));
        EXPECT_FALSE(map.Setmap(list));
        ExpectInside(map, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    }
}

TEST(TRoleMapTest, OutOfRangeQueriesAnswerMinusOne)
{
    const TRoleMap map;
    for (int n : {0, 12, -1, -1000, 1000}) {
        EXPECT_EQ(map.Getinside(n), -1) << n;
        EXPECT_EQ(map.Getassign(n), -1) << n;
        EXPECT_FALSE(map.IsvalidSFnum(n));
    }
}

TEST(TRoleMapTest, ForcefixSwapsAndKeepsBothDirections)
{
    TRoleMap map;
    map.Forcefix(5, 7);
    EXPECT_EQ(map.Getinside(5), 7);
    EXPECT_EQ(map.Getinside(7), 5);
    EXPECT_EQ(map.Getassign(7), 5);
    EXPECT_EQ(map.Getassign(5), 7);
    ExpectConsistent(map);

    ASSERT_TRUE(map.Setmap({3, 1}));
    map.Forcefix(1, 2);  // 1 leaves slot 3 for slot 2, whose number 3 takes slot 3
    ExpectInside(map, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    map.Forcefix(1, 2);  // already there
    ExpectInside(map, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST(TRoleMapTest, ForcefixOutsideTheTablesChangesNothing)
{
    TRoleMap map;
    for (auto [number, slot] : {std::pair{0, 3}, std::pair{12, 3}, std::pair{3, 0},
                                std::pair{3, 12}, std::pair{-5, -5}, std::pair{100000, 2}}) {
        map.Forcefix(number, slot);
        ExpectInside(map, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    }
}

}  // namespace
