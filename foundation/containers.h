// Fixed-capacity and cycle-stamped containers of the player.
//
// The cycle-indexed stores file a value of cycle t in slot t mod N (made
// non-negative) next to the cycle it was stored with; the stamp -1000 marks a
// slot that holds no cycle.  When the server's clock stands still, TimeShift
// moves every history back one step so that the repeated cycle can be filed
// without overwriting the old data.
//
// All of them are sized at compile time and allocate nothing after
// construction, except the heap-node lists at the end of this file.  None of
// them locks anything: each instance belongs to the thread of its owner.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <utility>

// Stamp of a slot that holds no cycle.
constexpr int kUnknownTime = -1000;

// A value and the cycle it belongs to.
template <class T>
struct TimedData {
    T data{};
    int time;

    // The value is value-initialised (zero for numbers) so that nothing reads
    // an unset value; callers pass -1000 for an unknown cycle.
    TimedData() : data{}, time(kUnknownTime) {}
    explicit TimedData(int t) : data{}, time(t) {}
    TimedData(const T& value, int t) : data(value), time(t) {}

    void Setdata(const T& value, int t)
    {
        data = value;
        time = t;
    }
    void InvalidTime() { time = kUnknownTime; }
};

// Slot of cycle t among n slots: t mod n, made non-negative.
constexpr int CycleSlot(int t, int n)
{
    const int r = t % n;
    return r < 0 ? r + n : r;
}

// Moves every slot of a history one place toward the front (the first goes
// to the back) and steps its cycle back by one. Only the owning pointers are
// exchanged, so a reader on another thread never finds a slot without its
// value, whatever point of the shift it looks in at.
template <class Slots>
void ShiftSlotsBack(Slots& slots)
{
    for (std::size_t k = 0; k + 1 < slots.size(); ++k) {
        slots[k].data.swap(slots[k + 1].data);
        std::swap(slots[k].time, slots[k + 1].time);
    }
    for (auto& slot : slots)
        --slot.time;
}

// The values of the last N cycles.  Each slot keeps its value on the heap, so
// that TimeShift moves pointers and never the (possibly large) values.
template <class T, int N>
class TimedDataArray {
    static_assert(N > 0, "a history needs at least one slot");

public:
    TimedDataArray()
    {
        for (auto& slot : slots_) {
            slot.data = std::make_unique<T>();  // value-initialised
            slot.time = kUnknownTime;
        }
    }
    TimedDataArray(const TimedDataArray& other)
    {
        for (int i = 0; i < N; ++i) {
            slots_[i].data = std::make_unique<T>(*other.slots_[i].data);
            slots_[i].time = other.slots_[i].time;
        }
    }
    TimedDataArray& operator=(const TimedDataArray& other)
    {
        if (this != &other) {
            for (int i = 0; i < N; ++i) {
                *slots_[i].data = *other.slots_[i].data;
                slots_[i].time = other.slots_[i].time;
            }
        }
        return *this;
    }

    static int Index(int t) { return CycleSlot(t, N); }

    // The slot's value, whatever cycle the slot holds.
    T& Data(int t) { return *slots_[Index(t)].data; }
    const T& Data(int t) const { return *slots_[Index(t)].data; }

    void ValidTime(int t) { slots_[Index(t)].time = t; }
    void InvalidTime(int t) { slots_[Index(t)].time = kUnknownTime; }
    void Setdata(const T& value, int t)
    {
        Data(t) = value;
        ValidTime(t);
    }
    bool IsDataKnown(int t) const { return slots_[Index(t)].time == t; }
    // The value when the slot holds cycle t, otherwise a zero value.
    T ChkData(int t) const { return IsDataKnown(t) ? Data(t) : T{}; }
    // The cycle stamped on the slot of t.
    int Time(int t) const { return slots_[Index(t)].time; }

    // Data of cycle t answer for t - 1 afterwards; the slot of t becomes free.
    void TimeShift() { ShiftSlotsBack(slots_); }

private:
    struct Slot {
        std::unique_ptr<T> data;
        int time = kUnknownTime;
    };
    std::array<Slot, N> slots_;
};

// Like TimedDataArray, with a row of M values per cycle.
template <class T, int M, int N>
class Timed2D_Array {
    static_assert(M > 0 && N > 0, "rows and slots must not be empty");

public:
    Timed2D_Array()
    {
        for (auto& slot : slots_) {
            slot.data = std::make_unique<T[]>(M);  // value-initialised
            slot.time = kUnknownTime;
        }
    }
    Timed2D_Array(const Timed2D_Array& other)
    {
        for (int i = 0; i < N; ++i) {
            slots_[i].data = std::make_unique<T[]>(M);
            CopyRow(other.slots_[i].data.get(), slots_[i].data.get());
            slots_[i].time = other.slots_[i].time;
        }
    }
    Timed2D_Array& operator=(const Timed2D_Array& other)
    {
        if (this != &other) {
            for (int i = 0; i < N; ++i) {
                CopyRow(other.slots_[i].data.get(), slots_[i].data.get());
                slots_[i].time = other.slots_[i].time;
            }
        }
        return *this;
    }

    static int Index(int t) { return CycleSlot(t, N); }

    // The i-th value of the row of t's slot; the caller keeps 0 <= i < M.
    T& Data(int i, int t) { return slots_[Index(t)].data[i]; }
    const T& Data(int i, int t) const { return slots_[Index(t)].data[i]; }

    void ValidTime(int t) { slots_[Index(t)].time = t; }
    void InvalidTime(int t) { slots_[Index(t)].time = kUnknownTime; }
    void Setdata(const T& value, int i, int t)
    {
        Data(i, t) = value;
        ValidTime(t);
    }
    bool IsDataKnown(int t) const { return slots_[Index(t)].time == t; }

    void TimeShift() { ShiftSlotsBack(slots_); }

private:
    struct Slot {
        std::unique_ptr<T[]> data;
        int time = kUnknownTime;
    };
    static void CopyRow(const T* from, T* to)
    {
        for (int i = 0; i < M; ++i)
            to[i] = from[i];
    }
    std::array<Slot, N> slots_;
};

// A symmetric table over the unordered pairs of N items, one stamped value
// per pair, and one spare entry after them that answers every invalid pair.
template <class T, int N>
class TimedDataTri2DArray {
    static_assert(N > 1, "pairs need at least two items");

public:
    static constexpr int kEntries = N * (N - 1) / 2 + 1;

    static bool IsValidIdx(int i, int j)
    {
        return i >= 0 && i <= N - 1 && j >= 0 && j <= N - 1 && i != j;
    }
    static int Index(int i, int j)
    {
        if (!IsValidIdx(i, j))
            return kEntries - 1;
        if (i > j)
            std::swap(i, j);
        return j + ((2 * N - 1 - i) * i) / 2 - i - 1;
    }

    TimedData<T>& Element(int i, int j) { return entries_[Index(i, j)]; }
    const TimedData<T>& Element(int i, int j) const { return entries_[Index(i, j)]; }
    T& Data(int i, int j) { return Element(i, j).data; }
    const T& Data(int i, int j) const { return Element(i, j).data; }
    void SetData(const T& value, int i, int j, int t) { Element(i, j).Setdata(value, t); }
    bool IsDataKnown(int i, int j, int t) const { return Element(i, j).time == t; }

private:
    std::array<TimedData<T>, kEntries> entries_{};
};

// An array of N values and the number in use; adding to a full one is
// ignored.  Elements occupy slots 0 .. count - 1.
template <class T, int N>
class Index {
    static_assert(N > 0, "an index needs room for one element");

public:
    Index() = default;
    Index(const Index& other) { *this = other; }
    // Copies the other's count and its first count values.
    Index& operator=(const Index& other)
    {
        if (this != &other) {
            count = other.count;
            for (int i = 0; i < count; ++i)
                data[i] = other.data[i];
        }
        return *this;
    }

    // Ignored without notice when N elements are held.
    void Add(const T& value)
    {
        if (count >= N)
            return;
        data[count++] = value;
    }
    // Slot i, unchecked: the caller keeps i below N.
    T& Data(int i) { return data[i]; }
    const T& Data(int i) const { return data[i]; }
    int Num_datas() const { return count; }
    bool IsEmpty() const { return count < 1; }
    bool IsFull() const { return count >= N; }
    // The values stay in their slots.
    void Reset() { count = 0; }
    // The caller keeps k <= count.
    void RmTail(int k) { count -= k; }

    static constexpr int Capacity() { return N; }

protected:
    std::array<T, N> data{};
    int count = 0;
};

// An Index of cycles that all move back one step in TimeShift.
template <int N>
class IndexTime : public Index<int, N> {
public:
    void TimeShift()
    {
        for (int i = 0; i < this->count; ++i)
            --this->data[i];
    }
};

// A ring of the latest N values; count keeps growing past N.
template <class T, int N>
class CircularArray {
    static_assert(N > 0, "a ring needs at least one slot");

public:
    void Reset()
    {
        count = 0;
        top = -1;
    }
    void Push(const T& value)
    {
        ++count;
        top = (top + 1) % N;
        data[top] = value;
    }
    // The i-th newest value (0 the newest); meaningful while IsDataKnown(i).
    T& Data(int i) { return data[CycleSlot(top - i, N)]; }
    const T& Data(int i) const { return data[CycleSlot(top - i, N)]; }
    bool IsDataKnown(int i) const { return i >= 0 && i < count && i < N; }
    int Count() const { return count; }

private:
    int count = 0;
    int top = -1;
    std::array<T, N> data{};
};

template <class T>
struct DoubleLinked_Soft_ListNode {
    int next = -1;
    int prev = -1;
    T data{};
};

// A doubly linked list whose nodes live in a fixed array of N + 1 nodes;
// node N is the head sentinel, whose next is the first element.  A link of
// -1 means none.  The caller chooses the node slots it links.
template <class T, int N>
class DoubleLinked_Soft_List {
    static_assert(N > 0, "a list needs room for one element");

public:
    using Node = DoubleLinked_Soft_ListNode<T>;

    virtual ~DoubleLinked_Soft_List() = default;

    // Empties the list; the node data stay as they are.  The links of every
    // node are cleared too, so that no stale node passes for a linked one.
    virtual void cleanup()
    {
        for (Node& node : nodes)
            node.next = node.prev = -1;
        count = 0;
        tail = head;
    }

    bool IsEmpty() const { return nodes[head].next == -1; }
    int NumDatas() const { return count; }
    int Head() const { return head; }
    int Tail() const { return tail; }
    int ActualHead() const { return nodes[head].next; }
    bool IsHead(int s) const { return s == head; }
    bool IsTail(int s) const { return s == tail; }
    bool IsValid(int s) const { return s >= 0 && s <= N; }
    bool IsFull() const { return count >= N; }
    int Next(int s) const { return nodes[s].next; }
    int Prev(int s) const { return nodes[s].prev; }

    // The next element, from the tail on to the first; -1 when empty.
    int CircularNext(int s) const
    {
        if (IsEmpty())
            return -1;
        const int n = nodes[s].next;
        return n == -1 ? ActualHead() : n;
    }
    // The previous element, from the first back to the tail; -1 when empty or
    // for the head.
    int CircularPrev(int s) const
    {
        if (IsEmpty() || s == head)
            return -1;
        const int p = nodes[s].prev;
        return p == head ? tail : p;
    }

    T& GetData(int s) { return nodes[s].data; }
    const T& GetData(int s) const { return nodes[s].data; }
    Node& GetElement(int s) { return nodes[s]; }
    const Node& GetElement(int s) const { return nodes[s]; }

    // Links node s after node a (a may be the head).  Refused (false) when the
    // list already holds N elements or a slot is out of range, so that a full
    // list is never damaged.
    bool Insert(int a, int s)
    {
        if (count >= N || !IsValid(a) || s < 0 || s >= N)
            return false;
        const int after = nodes[a].next;
        nodes[s].prev = a;
        nodes[s].next = after;
        if (after != -1)
            nodes[after].prev = s;
        nodes[a].next = s;
        if (a == tail)
            tail = s;
        ++count;
        return true;
    }

    // Unlinks node s.  With compact, the node of slot count - 1 (the last one
    // of a densely filled list) moves into s so that slots 0 .. count - 1 stay
    // dense.  A node that is not linked is left alone (false).
    bool Delete(int s, bool compact = false)
    {
        if (s < 0 || s >= N || nodes[s].prev == -1 || count < 1)
            return false;
        const int p = nodes[s].prev;
        const int n = nodes[s].next;
        if (s == tail) {
            tail = p;
            nodes[p].next = -1;
        } else {
            nodes[p].next = n;
            nodes[n].prev = p;
        }
        nodes[s].next = -1;
        nodes[s].prev = -1;
        --count;
        if (compact && s != count && nodes[count].prev != -1)
            Move(count, s);
        return true;
    }

protected:
    // Moves linked node from into the free slot to.
    void Move(int from, int to)
    {
        nodes[to] = nodes[from];
        nodes[nodes[to].prev].next = to;
        if (nodes[to].next != -1)
            nodes[nodes[to].next].prev = to;
        if (tail == from)
            tail = to;
        nodes[from].next = -1;
        nodes[from].prev = -1;
    }

    std::array<Node, N + 1> nodes{};
    int count = 0;
    static constexpr int head = N;
    int tail = N;
};

// A DoubleLinked_Soft_List kept in descending order of T's operator>;
// among equal elements the order of arrival.  Elements are written into
// node slots 0 .. count - 1 as they arrive.
template <class T, int N>
class Ordered_Soft_Queue : public DoubleLinked_Soft_List<T, N> {
    using Base = DoubleLinked_Soft_List<T, N>;

public:
    void cleanup() override { Base::cleanup(); }

    // Copies v into node slot count and links it into its place; refused
    // (false) when N elements are queued.
    bool enqueue(const T& value)
    {
        if (this->count >= N)
            return false;
        const int s = this->count;
        this->nodes[s].data = value;
        return enqueue(s);
    }
    // Links the already written node s before the first element that it is
    // greater than.
    bool enqueue(int s)
    {
        if (this->count >= N || s < 0 || s >= N)
            return false;
        int p = this->head;
        for (int n = this->nodes[p].next;
             this->IsValid(n) && !(this->nodes[s].data > this->nodes[n].data);
             n = this->nodes[p].next) {
            p = n;
        }
        return this->Insert(p, s);
    }
};

template <class T>
struct ListNode {
    T data;
    std::unique_ptr<ListNode> next;
};

// A singly linked list of heap nodes with a read cursor.
template <class T>
class List {
public:
    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    virtual ~List() { List::cleanup(); }

    // Puts a new node with v in front of the list.
    virtual void enqueue(const T& value)
    {
        auto node = std::make_unique<ListNode<T>>();
        node->data = value;
        node->next = std::move(head);
        head = std::move(node);
    }
    // Deletes every node; head and cursor become null.
    virtual void cleanup()
    {
        cursor = nullptr;
        while (head)
            head = std::move(head->next);  // iterative: no deep recursion
    }

    void Rewind() { cursor = head.get(); }
    bool IsEnd() const { return cursor == nullptr; }
    bool IsEmpty() const { return head == nullptr; }
    // The cursor's element; the cursor moves on.  The caller checks IsEnd().
    T RetrElement()
    {
        if (cursor == nullptr)
            return T{};
        T value = cursor->data;
        cursor = cursor->next.get();
        return value;
    }

protected:
    std::unique_ptr<ListNode<T>> head;
    ListNode<T>* cursor = nullptr;
};

// A List of pointers kept in descending order of their targets' operator<;
// a new element goes before the elements equal to it.
template <class T>
class OrderedPointList : public List<T> {
public:
    void enqueue(const T& value) override
    {
        std::unique_ptr<ListNode<T>>* link = &this->head;
        while (*link && *value < *(*link)->data)
            link = &(*link)->next;
        auto node = std::make_unique<ListNode<T>>();
        node->data = value;
        node->next = std::move(*link);
        *link = std::move(node);
    }
};

template <class T>
struct BiListNode {
    T data;
    std::unique_ptr<BiListNode> next;
    BiListNode* prev = nullptr;
};

// A doubly linked list of heap nodes that inserts and removes at its cursor.
// T may be a move-only owner such as std::unique_ptr.
template <class T>
class BiList {
public:
    BiList() = default;
    BiList(const BiList&) = delete;
    BiList& operator=(const BiList&) = delete;
    virtual ~BiList() { BiList::cleanup(); }

    // Into an empty list as its head; otherwise right after the cursor (a null
    // cursor is first set to the head).  The cursor rests on the new node.
    virtual void Insert(T value)
    {
        auto node = std::make_unique<BiListNode<T>>();
        node->data = std::move(value);
        BiListNode<T>* added = node.get();
        if (!head) {
            head = std::move(node);
        } else {
            if (cursor == nullptr)
                cursor = head.get();
            node->prev = cursor;
            node->next = std::move(cursor->next);
            if (node->next)
                node->next->prev = added;
            cursor->next = std::move(node);
        }
        cursor = added;
    }
    // Deletes the cursor's node; the cursor moves to the following node.
    void Remove()
    {
        if (cursor == nullptr)
            return;
        BiListNode<T>* following = cursor->next.get();
        BiListNode<T>* before = cursor->prev;
        std::unique_ptr<BiListNode<T>>& owner = before ? before->next : head;
        std::unique_ptr<BiListNode<T>> rest = std::move(cursor->next);
        if (rest)
            rest->prev = before;
        owner = std::move(rest);  // frees the cursor's node
        cursor = following;
    }
    virtual void cleanup()
    {
        cursor = nullptr;
        while (head)
            head = std::move(head->next);
    }

    void Rewind() { cursor = head.get(); }
    bool IsEnd() const { return cursor == nullptr; }
    void Next()
    {
        if (cursor != nullptr)
            cursor = cursor->next.get();
    }
    // The cursor's element; the caller checks IsEnd() first.
    T& GetData() { return cursor->data; }
    bool IsEmpty() const { return head == nullptr; }

protected:
    std::unique_ptr<BiListNode<T>> head;
    BiListNode<T>* cursor = nullptr;
};
