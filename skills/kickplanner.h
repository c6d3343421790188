// The kick planner: a best-first search over a grid of ball positions
// around the body for a short sequence of kicks that keeps the ball in the
// kickable ring and brings it where one last kick gives it the wanted
// velocity. Successor order and heuristic come from a learned weight table
// read from a text file at start-up.
//
// Everything is in the planner frame: centred on the player, turned so that
// the wanted kick direction is +x.
#pragma once

#include <istream>

#include "foundation/containers.h"
#include "foundation/geometry.h"

// One grid cell: the ball's position relative to the player, its ring (0
// nearest the body) and direction (15 degree steps from +x), whether it may
// be used, and the successors ordered by weight, the list ending in -1.
struct kpos {
    static constexpr int kCells = 120;

    TVector<float> pos;
    int ring = 0;
    int dir = 0;
    bool enabled = true;
    float weights[kCells + 1] = {};
    int successors[kCells + 1] = {};
};

// A search state: the cell the ball comes from (-1 at the root), the cell
// it is in, the kicks made, and the next successor still to be tried.
struct kstate {
    kstate() = default;
    kstate(int from_, int to_, int depth_, float heuristic_)
        : from(from_), to(to_), depth(depth_), heuristic(heuristic_)
    {
    }

    // Heuristic plus the cost of the kicks made.
    float Value() const { return heuristic - 0.09f * static_cast<float>(depth); }
    // Advances the cursor; the successor index it passed.
    int go_next() { return cursor++; }

    bool operator==(const kstate& o) const { return from == o.from && to == o.to; }
    // a < b: a is worth more.
    friend bool operator<(const kstate& a, const kstate& b) { return a.Value() > b.Value(); }

    int from = -1;
    int to = 0;
    int depth = 0;
    int cursor = 0;
    float heuristic = 0.0f;
};

// An ordered list of a fixed capacity, lowest value first, equal values in
// the order they came. Entries beyond the capacity are dropped.
template <class T, int N>
class priority_list {
public:
    int Num() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    const T& Data(int i) const { return items_[i]; }
    void Reset() { count_ = 0; }

    // Before the first entry of a greater value; false when full.
    bool oinsert(const T& x)
    {
        if (count_ >= N)
            return false;
        int at = 0;
        while (at < count_ && !(items_[at].Value() > x.Value()))
            ++at;
        for (int i = count_; i > at; --i)
            items_[i] = items_[i - 1];
        items_[at] = x;
        ++count_;
        return true;
    }
    // Index of the first entry equal to x, -1 when none.
    int Find(const T& x) const
    {
        for (int i = 0; i < count_; ++i)
            if (items_[i] == x)
                return i;
        return -1;
    }
    void Remove(int i)
    {
        for (int k = i; k + 1 < count_; ++k)
            items_[k] = items_[k + 1];
        --count_;
    }

private:
    T items_[N];
    int count_ = 0;
};

// Best-first search over states of type S. The derived class extends the
// selected node and says when it is a target.
template <class S>
class Astar {
public:
    static constexpr int kClosedCapacity = 100;
    static constexpr int kOpenCapacity = 2 * kClosedCapacity;

    struct Node {
        S state;
        int parent = -1;
        int index = -1;

        float Value() const { return state.Value(); }
        bool operator==(const Node& o) const { return state == o.state; }
    };

    virtual ~Astar() = default;

    virtual void ExtendSel() {}
    virtual void SetInitial(S& s)
    {
        Reset();
        Node root;
        root.state = s;
        root.parent = -1;
        SelToClose(root);
    }
    virtual bool IsTarget() { return false; }

    // At most max_steps steps: extend the selected node, select the best
    // open one, stop when it is a target.
    bool FindOptimalway()
    {
        if (selected_ < 0)
            return false;
        steps_ = 0;
        while (steps_ < max_steps_) {
            ++steps_;
            ExtendSel();
            if (!Select())
                return false;
            if (IsTarget())
                return true;
        }
        return false;
    }

    int Getsearchcounts() const { return steps_; }
    int MaxSteps() const { return max_steps_; }
    bool HasSelection() const { return selected_ >= 0; }

protected:
    void Reset()
    {
        open_.Reset();
        closed_.Reset();
        selected_ = -1;
    }
    // Appends to the closed list and selects it; false when full.
    bool SelToClose(Node n)
    {
        if (closed_.IsFull())
            return false;
        n.index = closed_.Num_datas();
        closed_.Add(n);
        selected_ = n.index;
        return true;
    }
    bool Select()
    {
        if (open_.IsEmpty() || closed_.IsFull())
            return false;
        const Node n = open_.Data(0);
        open_.Remove(0);
        return SelToClose(n);
    }
    bool IsVisited(const Node& n) const
    {
        for (int i = 0; i < closed_.Num_datas(); ++i)
            if (closed_.Data(i) == n)
                return true;
        return false;
    }
    // 1 inserted, 2 replaced an equal entry of a greater value, 0 nothing.
    int TryNode(const Node& n)
    {
        const int at = open_.Find(n);
        if (at < 0)
            return open_.oinsert(n) ? 1 : 0;
        if (open_.Data(at).Value() > n.Value()) {
            open_.Remove(at);
            open_.oinsert(n);
            return 2;
        }
        return 0;
    }

    priority_list<Node, kOpenCapacity> open_;
    Index<Node, kClosedCapacity> closed_;
    int selected_ = -1;
    int max_steps_ = kClosedCapacity;
    int steps_ = 0;
};

class MyOA : public Astar<kstate> {
public:
    static constexpr int kRings = 5;
    static constexpr int kDirs = 24;
    static constexpr int kCells = kpos::kCells;
    static constexpr int kNumbers = 2 + kCells * kCells;
    static constexpr int kMaxKicks = 5;
    static constexpr int kMaxSteps = 10;

    MyOA();

    // Builds the grid from the server parameters and reads the weight file.
    // A file that cannot be opened, ends early or holds a word that is not
    // a finite number leaves every list in grid order with zero weights;
    // the last case is logged once with the file's name. False then.
    bool Initvpos(const char* filename);

    void SetInitState(TVector<float> ballpos, TVector<float> ballvel, TVector<float> myvel,
                      float facing);
    void SetDesirevel(TVector<float> v) { desired_vel_ = v; }

    void ExtendSel() override;
    bool IsTarget() override;

    // The cell the first kick of the plan aims at; (0, 0) without a plan.
    TVector<float> Getnextpos() const;
    // The acceleration the first kick must give the ball.
    TVector<float> Getfirstkick() const;
    int Getneedkicks() const;

    const kpos& getkickpos(int ring, int dir) const { return grid_[Cell(ring, dir)]; }
    void Enable(int ring, int dir);
    void Disable(int ring, int dir);
    void Enableall();

    static int getdisidx(float dist);
    static int getaglidx(float angle);
    // Grid order: ring-major, direction-minor; -1 outside the grid.
    static int Cell(int ring, int dir)
    {
        return ring >= 0 && ring < kRings && dir >= 0 && dir < kDirs ? ring * kDirs + dir : -1;
    }

    // Whether one kick of the player at pos (velocity vel, body facing)
    // gives the ball the velocity wanted; ratio: needed over largest effect.
    bool Canreachvel(const TVector<float>& pos, const TVector<float>& vel, float facing,
                     const TVector<float>& wanted, float* ratio) const;
    // Whether one kick moves the ball from pos to target.
    bool Canreachpos(const TVector<float>& pos, const TVector<float>& vel, float facing,
                     const TVector<float>& target, float* ratio) const;

    // The two leading values of the weight file.
    float leading[2] = {0.0f, 0.0f};

private:
    void BuildGrid();
    void GridOrder();
    bool ReadWeights(std::istream& in);
    void SortSuccessors(kpos& cell);
    void Extend(int node);
    void GetNode_PosVel(const Node& n, TVector<float>& pos, TVector<float>& vel) const;

    kpos grid_[kCells];
    TVector<float> init_ballpos_;
    TVector<float> init_ballvel_;
    TVector<float> myvel_[kMaxKicks];
    float facing_ = 0.0f;
    TVector<float> desired_vel_;
};
