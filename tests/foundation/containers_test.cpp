/*
 * Checks the fixed-size and linked containers. TimedDataArray is a ring of slots, each stamped
 * with the cycle its value belongs to, and empty slots hold kUnknownTime; the 2D and triangular
 * pair-table forms use the same scheme. Index and IndexTime keep a count over a fixed array.
 * CircularArray keeps the latest pushes. The soft list and ordered queue link slots of an array
 * through a head sentinel. List, OrderedPointList and BiList are walked through a cursor set by
 * Rewind.
 */
#include "foundation/containers.h"

#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(TimedDataArrayTest, SlotOfACycleIsItsNonNegativeRemainder)
{
    using History = TimedDataArray<float, 12>;
    // A cycle maps to its remainder in the range 0..11: -1 goes to 11, 24 and -12 to 0, and 13 to
    // 1.
    EXPECT_EQ(History::Index(-1), 11);
    EXPECT_EQ(History::Index(24), 0);
    EXPECT_EQ(History::Index(-12), 0);
    EXPECT_EQ(History::Index(13), 1);
}

TEST(TimedDataArrayTest, StartsUnknownAndValueInitialised)
{
    TimedDataArray<int, 5> ints;
    TimedDataArray<float, 3> floats;
    for (int t = -3; t < 6; ++t) {
        EXPECT_FALSE(ints.IsDataKnown(t));
        // Data reads a slot whatever its stamp, and unfilled slots hold value-initialised zeros.
        EXPECT_EQ(ints.Data(t), 0);
        EXPECT_EQ(floats.Data(t), 0.0f);
    }
    // The stamp of an empty slot matches no cycle, not even -1000.
    EXPECT_EQ(ints.Time(0), kUnknownTime);
}

TEST(TimedDataArrayTest, KnownOnlyForTheCycleFiledAndShiftedBackOneStep)
{
    TimedDataArray<int, 3> history;
    // Setdata takes the value first and the cycle second.
    history.Setdata(42, 7);
    EXPECT_TRUE(history.IsDataKnown(7));
    EXPECT_FALSE(history.IsDataKnown(10));
    // In a ring of 3, cycles 10 and 7 share slot 1, so Data returns 42 although the stamp differs;
    // ChkData checks the stamp and gives a zero instead.
    EXPECT_EQ(history.Data(10), 42);  // same slot, another cycle
    EXPECT_EQ(history.ChkData(10), 0);
    EXPECT_EQ(history.ChkData(7), 42);

    history.Setdata(43, 8);
    // TimeShift lowers each stamp by one and moves the values with them: cycle 7 becomes 6, and 8
    // becomes 7.
    history.TimeShift();
    EXPECT_TRUE(history.IsDataKnown(6));
    EXPECT_EQ(history.Data(6), 42);
    EXPECT_TRUE(history.IsDataKnown(7));
    EXPECT_EQ(history.Data(7), 43);
    EXPECT_FALSE(history.IsDataKnown(8));
    // Empty slots sink below -1000 and still match nothing.
    EXPECT_FALSE(history.IsDataKnown(kUnknownTime));
    EXPECT_FALSE(history.IsDataKnown(kUnknownTime - 1));
}

TEST(TimedDataArrayTest, ChkDataOfAForeignStampIsZeroForEveryKind)
{
    struct Pair {
        float x, y;
    };
    TimedDataArray<bool, 3> flags;
    TimedDataArray<Pair, 3> pairs;
    flags.Setdata(true, 4);
    pairs.Setdata({1.5f, 2.5f}, 4);
    // Cycles 1 and 4 share slot 1 of 3, but the stamp is 4, so ChkData yields a value-initialised
    // T: false for bool and zeros for the struct.
    EXPECT_FALSE(flags.ChkData(1));
    EXPECT_EQ(pairs.ChkData(1).x, 0.0f);
    EXPECT_EQ(pairs.ChkData(1).y, 0.0f);
    EXPECT_EQ(pairs.ChkData(4).y, 2.5f);
}

TEST(TimedDataArrayTest, CopyIsDeepAndTimeShiftMovesWholeValues)
{
    TimedDataArray<std::vector<int>, 2> history;
    history.Setdata({1, 2, 3}, 0);
    history.Setdata({4}, 1);
    TimedDataArray<std::vector<int>, 2> copy(history);
    // Data returns a reference; the copy keeps three elements, which shows it owns vectors of its
    // own.
    history.Data(0).push_back(9);
    EXPECT_EQ(copy.Data(0).size(), 3u);
    copy = history;
    EXPECT_EQ(copy.Data(0).size(), 4u);
    // With two slots, the stamps 0 and 1 become -1 and 0. Data(0) then finds the vector filed at
    // cycle 1, so whole values change slots.
    copy.TimeShift();
    EXPECT_EQ(copy.Data(0), std::vector<int>({4}));
    EXPECT_TRUE(copy.IsDataKnown(0));
    EXPECT_TRUE(copy.IsDataKnown(-1));
    EXPECT_EQ(copy.Data(-1).size(), 4u);
}

TEST(Timed2DArrayTest, RowsAreStampedPerCycleAndShiftTogether)
{
    // Setdata takes the value, the entry within the row, then the cycle; IsDataKnown takes only a
    // cycle, because the whole row shares one stamp.
    Timed2D_Array<int, 5, 8> rows;
    EXPECT_EQ(rows.Data(4, 3), 0);
    rows.Setdata(11, 0, 3);
    rows.Setdata(14, 4, 3);
    EXPECT_TRUE(rows.IsDataKnown(3));
    // Cycle 11 was never filed, so its row counts as unknown.
    EXPECT_FALSE(rows.IsDataKnown(11));
    rows.TimeShift();
    EXPECT_TRUE(rows.IsDataKnown(2));
    EXPECT_EQ(rows.Data(0, 2), 11);
    EXPECT_EQ(rows.Data(4, 2), 14);
    // The copy holds its own rows, so clearing an entry in the source leaves the copy at 11.
    Timed2D_Array<int, 5, 8> copy(rows);
    rows.Data(0, 2) = 0;
    EXPECT_EQ(copy.Data(0, 2), 11);
}

TEST(TimedDataTri2DArrayTest, PairTableOfFortyFourLines)
{
    using Table = TimedDataTri2DArray<Line, 44>;
    // 44 lines give 44·43/2 = 946 unordered pairs, and one more entry serves every invalid pair.
    EXPECT_EQ(Table::kEntries, 947);
    struct Case {
        int i, j, entry;
    };
    // The order of the two indices does not matter. Row 0 takes entries 0..42, so (1,2) comes next
    // at 43, and (42,43) is the last pair at 945. Equal or out-of-range indices all land on 946.
    const Case cases[] = {{0, 1, 0},     {1, 0, 0},     {0, 43, 42}, {1, 2, 43},   {2, 1, 43},
                          {42, 43, 945}, {43, 42, 945}, {5, 5, 946}, {-1, 3, 946}, {3, 44, 946}};
    for (const Case& c : cases)
        EXPECT_EQ(Table::Index(c.i, c.j), c.entry) << c.i << "," << c.j;
    // Every valid pair has an entry of its own.
    std::vector<int> seen(Table::kEntries, 0);
    for (int i = 0; i < 44; ++i) {
        for (int j = i + 1; j < 44; ++j)
            ++seen[Table::Index(i, j)];
    }
    // The last entry is skipped because every invalid pair shares it.
    for (int k = 0; k < Table::kEntries - 1; ++k)
        ASSERT_EQ(seen[k], 1) << k;

    auto table = std::make_unique<Table>();
    EXPECT_FALSE(table->IsDataKnown(3, 4, 0));
    EXPECT_EQ(table->Element(3, 4).time, kUnknownTime);
    EXPECT_EQ(table->Data(3, 4).c, 0.0f);
    // The line is filed under (7,2) at cycle 15 and read back under (2,7); another cycle counts as
    // unknown.
    table->SetData(Line(1, 2, 3), 7, 2, 15);
    EXPECT_TRUE(table->IsDataKnown(2, 7, 15));
    EXPECT_FALSE(table->IsDataKnown(2, 7, 16));
    EXPECT_EQ(table->Data(2, 7).b, 2.0f);
}

TEST(TimedDataTest, LinesAndVectorsStartAtZero)
{
    TimedData<Line> line;
    TimedData<TVector<float>> vec;
    Index<NoiseData, 3> noise;
    EXPECT_EQ(line.data.a, 0.0f);
    EXPECT_EQ(vec.data.x, 0.0f);
    EXPECT_EQ(noise.Data(2).delta, 0.0f);
    TimedDataArray<TVector<float>, 12> history;
    EXPECT_EQ(history.ChkData(4).y, 0.0f);
}

TEST(TimedDataTest, DefaultIsUnknownAndZero)
{
    TimedData<int> value;
    EXPECT_EQ(value.time, kUnknownTime);
    EXPECT_EQ(value.data, 0);
    value.Setdata(3, 9);
    EXPECT_EQ(value.time, 9);
    value.InvalidTime();
    EXPECT_EQ(value.time, kUnknownTime);
    EXPECT_EQ(value.data, 3);
}

TEST(IndexTest, AddToAFullIndexChangesNothing)
{
    Index<int, 3> index;
    EXPECT_TRUE(index.IsEmpty());
    // Values stay in the slots past the count, and they start at zero.
    EXPECT_EQ(index.Data(2), 0);  // slots start value-initialised
    for (int v : {1, 2, 3})
        index.Add(v);
    EXPECT_TRUE(index.IsFull());
    // Adding to a full index is ignored: the count and the values are unchanged.
    index.Add(4);
    EXPECT_EQ(index.Num_datas(), 3);
    EXPECT_EQ(index.Data(0), 1);
    EXPECT_EQ(index.Data(2), 3);

    // RmTail lowers the count by two and leaves only the first value counted.
    index.RmTail(2);
    EXPECT_EQ(index.Num_datas(), 1);
    Index<int, 3> copy;
    copy.Add(7);
    copy.Add(8);
    // Assignment copies the count and only the values inside it, so slot 1 of the target keeps its
    // old 8.
    copy = index;
    EXPECT_EQ(copy.Num_datas(), 1);
    EXPECT_EQ(copy.Data(0), 1);
    EXPECT_EQ(copy.Data(1), 8);  // only the count values are copied
    index.Reset();
    EXPECT_TRUE(index.IsEmpty());
}

TEST(IndexTimeTest, TimeShiftLowersEveryCycleHeld)
{
    IndexTime<3> cycles;
    cycles.Add(10);
    cycles.Add(12);
    // Only the counted entries are lowered by one; slot 2 was never added, so it keeps 0.
    cycles.TimeShift();
    EXPECT_EQ(cycles.Data(0), 9);
    EXPECT_EQ(cycles.Data(1), 11);
    EXPECT_EQ(cycles.Data(2), 0);  // unused slot untouched
}

TEST(CircularArrayTest, KeepsTheLatestTenOfTwelve)
{
    CircularArray<TimedData<int>, 10> ring;
    EXPECT_FALSE(ring.IsDataKnown(0));
    EXPECT_EQ(ring.Data(0).time, kUnknownTime);
    // Twelve pushes into 10 slots: Count keeps the total pushed, Data(0) is the newest (1200), and
    // Data(9) is the oldest still held (300).
    for (int i = 1; i <= 12; ++i)
        ring.Push(TimedData<int>(i * 100, i));
    EXPECT_EQ(ring.Count(), 12);
    EXPECT_EQ(ring.Data(0).data, 1200);
    EXPECT_EQ(ring.Data(9).data, 300);
    EXPECT_TRUE(ring.IsDataKnown(9));
    // Index 10 lies past the capacity, so it never counts as known.
    EXPECT_FALSE(ring.IsDataKnown(10));
    ring.Reset();
    EXPECT_EQ(ring.Count(), 0);
    EXPECT_FALSE(ring.IsDataKnown(0));
}

// Ordered by value only; the tag tells equal values apart.
struct Tagged {
    int value;
    int tag;
    // The ordered queue only needs operator>, and the tag plays no part in it.
    bool operator>(const Tagged& other) const { return value > other.value; }
};

template <class Q>
std::vector<Tagged> ReadQueue(const Q& queue)
{
    std::vector<Tagged> out;
    // The walk starts at ActualHead, the first real slot after the sentinel, and follows Next
    // until it returns -1.
    for (int s = queue.ActualHead(); s != -1; s = queue.Next(s))
        out.push_back(queue.GetData(s));
    return out;
}

TEST(OrderedSoftQueueTest, DescendingAndFirstComeFirstAmongEquals)
{
    Ordered_Soft_Queue<Tagged, 8> queue;
    int tag = 0;
    // The queue keeps descending order, and a new value goes after the equal values already held,
    // so tag 1 precedes tag 2.
    for (int v : {3, 5, 5, 1})
        EXPECT_TRUE(queue.enqueue(Tagged{v, tag++}));
    const auto read = ReadQueue(queue);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].value, 5);
    EXPECT_EQ(read[0].tag, 1);
    EXPECT_EQ(read[1].value, 5);
    EXPECT_EQ(read[1].tag, 2);
    EXPECT_EQ(read[2].value, 3);
    EXPECT_EQ(read[3].value, 1);
    // The tail holds the smallest value.
    EXPECT_EQ(queue.GetData(queue.Tail()).value, 1);
    // Slots are filled in order of arrival.
    EXPECT_EQ(queue.GetData(0).value, 3);
    EXPECT_EQ(queue.GetData(3).value, 1);
}

TEST(OrderedSoftQueueTest, EnqueueIntoAFullQueueIsRefused)
{
    Ordered_Soft_Queue<Tagged, 3> queue;
    for (int v : {2, 4, 6})
        EXPECT_TRUE(queue.enqueue(Tagged{v, v}));
    EXPECT_FALSE(queue.enqueue(Tagged{9, 9}));
    // The int overload links a slot that is already filled; it is refused on a full queue as well.
    EXPECT_FALSE(queue.enqueue(2));  // a slot link is refused too
    EXPECT_EQ(queue.NumDatas(), 3);
    const auto read = ReadQueue(queue);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].value, 6);
    EXPECT_EQ(read[2].value, 2);
    // The head sentinel is intact.
    EXPECT_EQ(queue.GetElement(queue.Head()).prev, -1);
    // After cleanup the queue is empty and accepts new values from the start.
    queue.cleanup();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(queue.enqueue(Tagged{1, 1}));
    EXPECT_EQ(ReadQueue(queue).size(), 1u);
}

class SoftListTest : public ::testing::Test {
protected:
    // Elements in slots 2, 0, 3 in this order.
    void SetUp() override
    {
        // Data are written into slots first. Insert(after, slot) then links a slot behind a given
        // one, with Head() as the sentinel.
        list.GetData(0) = 10.0f;
        list.GetData(2) = 20.0f;
        list.GetData(3) = 30.0f;
        ASSERT_TRUE(list.Insert(list.Head(), 2));
        ASSERT_TRUE(list.Insert(2, 0));
        ASSERT_TRUE(list.Insert(0, 3));
    }
    DoubleLinked_Soft_List<float, 4> list;
};

TEST_F(SoftListTest, LinksAndCircularWalk)
{
    EXPECT_EQ(list.NumDatas(), 3);
    EXPECT_EQ(list.ActualHead(), 2);
    EXPECT_TRUE(list.IsTail(3));
    EXPECT_EQ(list.Next(3), -1);
    EXPECT_FALSE(list.IsValid(-1));
    // With a capacity of 4, slots 0..3 hold data and 4 is the sentinel, which still counts as a
    // valid index.
    EXPECT_TRUE(list.IsValid(4));
    // The circular walk skips the sentinel: from the tail it wraps to the first element, and back
    // again. From the sentinel itself it yields -1.
    EXPECT_EQ(list.CircularNext(3), 2);
    EXPECT_EQ(list.CircularPrev(2), 3);
    EXPECT_EQ(list.CircularPrev(list.Head()), -1);
    EXPECT_EQ(list.CircularNext(2), 0);
}

TEST_F(SoftListTest, DeletingTheTailMakesItsPredecessorTheTail)
{
    // Deleting the tail relinks its predecessor, slot 0, as the new tail.
    EXPECT_TRUE(list.Delete(3));
    EXPECT_EQ(list.Tail(), 0);
    EXPECT_EQ(list.Next(0), -1);
    EXPECT_EQ(list.NumDatas(), 2);
    EXPECT_EQ(list.CircularNext(0), 2);
    EXPECT_FALSE(list.Delete(3));  // no longer linked: nothing happens
    EXPECT_EQ(list.NumDatas(), 2);

    EXPECT_TRUE(list.Delete(2));
    EXPECT_EQ(list.ActualHead(), 0);
    EXPECT_EQ(list.Prev(0), list.Head());
    EXPECT_TRUE(list.Delete(0));
    EXPECT_TRUE(list.IsEmpty());
    // On an empty list the circular walk has nowhere to go and yields -1.
    EXPECT_EQ(list.CircularNext(0), -1);
}

TEST_F(SoftListTest, CleanupLeavesNoStaleLinks)
{
    // Cleanup unlinks every slot but leaves the stored data in place.
    list.cleanup();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Tail(), list.Head());
    EXPECT_EQ(list.GetData(2), 20.0f);  // data stay
    ASSERT_TRUE(list.Insert(list.Head(), 3));
    // Slot 2 is not linked any more, so Delete refuses it and the count stays at 1.
    EXPECT_FALSE(list.Delete(2));  // was linked before the cleanup only
    EXPECT_EQ(list.NumDatas(), 1);
    EXPECT_EQ(list.ActualHead(), 3);
}

TEST_F(SoftListTest, FullListRefusesInsert)
{
    list.GetData(1) = 15.0f;
    // Slot 1 goes in behind slot 0, giving the order 2, 0, 1, 3, and the list is full at 4.
    EXPECT_TRUE(list.Insert(0, 1));
    EXPECT_EQ(list.NumDatas(), 4);
    // The list is full and slot 1 is already linked, so Insert is refused.
    EXPECT_FALSE(list.Insert(3, 1));
    EXPECT_FALSE(list.Insert(3, 4));  // never the sentinel
    EXPECT_EQ(list.NumDatas(), 4);
    std::vector<float> read;
    for (int s = list.ActualHead(); s != -1; s = list.Next(s))
        read.push_back(list.GetData(s));
    EXPECT_EQ(read, std::vector<float>({20.0f, 10.0f, 15.0f, 30.0f}));
}

TEST(SoftListCompactTest, DeleteWithCompactKeepsSlotsDense)
{
    Ordered_Soft_Queue<Tagged, 5> queue;
    for (int v : {3, 9, 1, 7})
        queue.enqueue(Tagged{v, v});
    // Slot 1 holds 9, the first element; slot 3 (7) is the last used slot.
    EXPECT_TRUE(queue.Delete(1, true));
    EXPECT_EQ(queue.NumDatas(), 3);
    EXPECT_EQ(queue.GetData(1).value, 7);
    EXPECT_EQ(queue.ActualHead(), 1);
    EXPECT_TRUE(queue.enqueue(Tagged{5, 5}));  // goes into slot 3 again
    EXPECT_EQ(queue.GetData(3).value, 5);
    std::vector<int> read;
    for (const auto& e : ReadQueue(queue))
        read.push_back(e.value);
    EXPECT_EQ(read, std::vector<int>({7, 5, 3, 1}));
    // Slots are now 3, 7, 1 and 5; removing slot 0 pulls the 5 down from slot 3.
    EXPECT_TRUE(queue.Delete(0, true));  // 3 out; slot 3 (5) moves to 0
    EXPECT_EQ(queue.GetData(0).value, 5);
    // When the last used slot holds the tail, the tail moves with it.
    EXPECT_TRUE(queue.Delete(1, true));  // 7 out; slot 2 (1, the tail) moves to 1
    EXPECT_EQ(queue.Tail(), 1);
    EXPECT_EQ(queue.GetData(1).value, 1);
    read.clear();
    for (const auto& e : ReadQueue(queue))
        read.push_back(e.value);
    EXPECT_EQ(read, std::vector<int>({5, 1}));
}

TEST(ListTest, EnqueueInFrontAndRetrieveInOrder)
{
    List<float> list;
    // Enqueue puts each value in front, so retrieval runs in reverse order of insertion.
    list.enqueue(1.0f);
    list.enqueue(2.0f);
    list.Rewind();
    // RetrElement returns the value at the cursor and advances, and IsEnd holds after the last
    // value.
    EXPECT_EQ(list.RetrElement(), 2.0f);
    EXPECT_EQ(list.RetrElement(), 1.0f);
    EXPECT_TRUE(list.IsEnd());
    // After cleanup a rewound cursor is already at the end.
    list.cleanup();
    list.Rewind();
    EXPECT_TRUE(list.IsEnd());
}

struct Prio {
    float p;
    int tag;
    bool operator<(const Prio& other) const { return p < other.p; }
};

TEST(OrderedPointListTest, DescendingWithTheNewestFirstAmongEquals)
{
    Prio one{1, 0}, two_a{2, 1}, two_b{2, 2};
    // Pointers are ordered by the pointees' operator<, highest first, and a newer equal sorts
    // ahead of older ones.
    OrderedPointList<Prio*> list;
    list.enqueue(&one);
    list.enqueue(&two_a);
    list.enqueue(&two_b);
    list.Rewind();
    EXPECT_EQ(list.RetrElement(), &two_b);
    EXPECT_EQ(list.RetrElement(), &two_a);
    EXPECT_EQ(list.RetrElement(), &one);
    EXPECT_TRUE(list.IsEnd());
}

std::vector<int> ReadBiList(BiList<int>& list)
{
    std::vector<int> out;
    // The walk leaves the cursor null, and later Inserts depend on that.
    for (list.Rewind(); !list.IsEnd(); list.Next())
        out.push_back(list.GetData());
    return out;
}

TEST(BiListTest, InsertFollowsTheCursorAndAfterARunOffTheHead)
{
    BiList<int> list;
    EXPECT_TRUE(list.IsEmpty());
    // Each Insert goes after the cursor and moves the cursor to the new node, so three calls keep
    // their order.
    list.Insert(1);
    list.Insert(2);
    list.Insert(3);
    EXPECT_EQ(ReadBiList(list), std::vector<int>({1, 2, 3}));
    // The walk left the cursor null: the next one goes right after the head.
    list.Insert(4);
    list.Insert(5);
    EXPECT_EQ(ReadBiList(list), std::vector<int>({1, 4, 5, 2, 3}));
}

TEST(BiListTest, RemoveMovesOnAndCanDropTheHead)
{
    BiList<int> list;
    for (int v : {1, 2, 3})
        list.Insert(v);
    list.Rewind();
    // Removing at the cursor drops the head and moves the cursor on to the next node, 2.
    list.Remove();
    EXPECT_EQ(list.GetData(), 2);
    list.Next();
    // Removing the last node leaves the cursor null.
    list.Remove();  // the tail
    EXPECT_TRUE(list.IsEnd());
    list.Remove();  // null cursor: nothing
    EXPECT_EQ(ReadBiList(list), std::vector<int>({2}));
    list.Rewind();
    list.Remove();
    EXPECT_TRUE(list.IsEmpty());
    // An emptied list takes a new first node as usual.
    list.Insert(7);
    EXPECT_EQ(ReadBiList(list), std::vector<int>({7}));
}

}  // namespace
