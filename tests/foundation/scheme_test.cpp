/*
 * Checks SchemeManager. Schemes handed over with AddGoing become owned by the manager. Each Update
 * pass rebuilds the active list in priority order and frees every scheme whose IsOver holds,
 * together with its data. Schemes read the cycle through a function installed with SetCycleSource,
 * which the fixture points at current_cycle. UpdateAt sets that value and passes the same number
 * to Update, so both agree.
 */
#include "foundation/scheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

int current_cycle = 0;
int CycleOfTest()
{
    return current_cycle;
}

// Counts the data blocks alive, to show that deleted schemes free theirs.
struct CountedData : SchemeData {
    // A static count of live data blocks; SetUp zeroes it because it outlives each test.
    static int alive;
    CountedData() { ++alive; }
    ~CountedData() override { --alive; }
};
int CountedData::alive = 0;

class SchemeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        current_cycle = 0;
        CountedData::alive = 0;
        Scheme::SetCycleSource(&CycleOfTest);
    }
    // Removing the source keeps later tests from reading this file's counter.
    void TearDown() override { Scheme::SetCycleSource(nullptr); }

    // Runs the manager's pass for cycle t and reads the active list.
    std::vector<Scheme*> UpdateAt(SchemeManager& manager, int t)
    {
        current_cycle = t;
        manager.Update(t);
        std::vector<Scheme*> out;
        // The loop has no step of its own, so advancing falls to RetrElement, which returns the
        // current element.
        for (manager.active.Rewind(); !manager.active.IsEnd();)
            out.push_back(manager.active.RetrElement());
        return out;
    }

    static std::unique_ptr<Scheme> Timed(int start, int end, float priority)
    {
        auto scheme = std::make_unique<Scheme>();
        scheme->Set(start, end, priority);
        return scheme;
    }
};

TEST_F(SchemeManagerTest, TimedSchemeIsActiveUntilItsEndAndThenFreed)
{
    SchemeManager manager;
    current_cycle = 5;
    auto scheme = Timed(10, 20, 1.0f);
    scheme->data = std::make_unique<CountedData>();
    Scheme* raw = scheme.get();
    manager.AddGoing(std::move(scheme));
    EXPECT_EQ(CountedData::alive, 1);
    // The scheme is listed from cycle 5, before its start of 10, through cycle 19. At 20 the
    // default IsOver holds, so the scheme is removed and its data freed.
    for (int t = 5; t <= 19; ++t) {
        const auto active = UpdateAt(manager, t);
        ASSERT_EQ(active.size(), 1u) << "cycle " << t;
        EXPECT_EQ(active[0], raw);
    }
    EXPECT_TRUE(UpdateAt(manager, 20).empty());
    EXPECT_EQ(CountedData::alive, 0);
}

TEST_F(SchemeManagerTest, DefaultPredicatesReadTheInstalledCycle)
{
    Scheme scheme;
    scheme.Set(10, 20, 1.0f);
    current_cycle = 9;
    // Start 10 and end 20 take effect exactly at those cycles; at 9 neither predicate holds.
    EXPECT_FALSE(Scheme::Default_CanStart(scheme));
    EXPECT_FALSE(Scheme::Default_IsOver(scheme));
    current_cycle = 10;
    EXPECT_TRUE(Scheme::Default_CanStart(scheme));
    current_cycle = 20;
    EXPECT_TRUE(Scheme::Default_IsOver(scheme));
    // Without a source the cycle is 0.
    Scheme::SetCycleSource(nullptr);
    EXPECT_EQ(Scheme::CurrentCycle(), 0);
    EXPECT_FALSE(Scheme::Default_CanStart(scheme));
}

TEST_F(SchemeManagerTest, DescendingPriorityAndLaterAddedFirstAmongEquals)
{
    SchemeManager manager;
    auto standing = std::make_unique<Scheme>();
    standing->SetEternal(0.5f);
    Scheme* low = standing.get();
    manager.AddGoing(std::move(standing));
    UpdateAt(manager, 1);

    auto a = Timed(0, 100, 2.0f);
    auto b = Timed(0, 100, 2.0f);
    auto c = Timed(0, 100, 3.0f);
    Scheme* pa = a.get();
    Scheme* pb = b.get();
    Scheme* pc = c.get();
    manager.AddGoing(std::move(a));
    manager.AddGoing(std::move(b));
    manager.AddGoing(std::move(c));
    // Priority 3 comes first, then the two at 2 with the later-added b ahead of a, then the
    // standing 0.5 scheme added in an earlier pass.
    EXPECT_EQ(UpdateAt(manager, 2), std::vector<Scheme*>({pc, pb, pa, low}));
}

bool ActiveOnEvenCycles(const Scheme&)
{
    return Scheme::CurrentCycle() % 2 == 0;
}

TEST_F(SchemeManagerTest, InactiveSchemeIsLeftOutButKept)
{
    SchemeManager manager;
    auto scheme = Timed(0, 10, 1.0f);
    // On odd cycles the scheme is left out of the list but kept: its data stays alive, and it
    // returns at cycle 4.
    scheme->Active = &ActiveOnEvenCycles;
    scheme->data = std::make_unique<CountedData>();
    manager.AddGoing(std::move(scheme));
    EXPECT_EQ(UpdateAt(manager, 2).size(), 1u);
    EXPECT_TRUE(UpdateAt(manager, 3).empty());
    EXPECT_EQ(CountedData::alive, 1);
    EXPECT_EQ(UpdateAt(manager, 4).size(), 1u);
}

TEST_F(SchemeManagerTest, ManagerFreesItsSchemesAndUnsetOnesStay)
{
    {
        SchemeManager manager;
        for (int i = 0; i < 3; ++i) {
            auto scheme = std::make_unique<Scheme>();  // neither Set nor SetEternal
            scheme->data = std::make_unique<CountedData>();
            manager.AddGoing(std::move(scheme));
        }
        auto eternal = std::make_unique<Scheme>();
        eternal->SetEternal(1.0f);
        eternal->IsOver = nullptr;  // a predicate cleared by its owner counts as false
        manager.AddGoing(std::move(eternal));
        // The null entry adds nothing, so the four real schemes are listed. Schemes that were
        // never set are not over, even at cycle 1000.
        manager.AddGoing(nullptr);
        EXPECT_EQ(UpdateAt(manager, 1000).size(), 4u);
        EXPECT_EQ(CountedData::alive, 3);
    }
    // Destroying the manager frees the data of every scheme it still held.
    EXPECT_EQ(CountedData::alive, 0);
}

}  // namespace
