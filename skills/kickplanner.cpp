/*
 * Plans short kick sequences on a grid of cells around the player, set in rings across the
 * kickable margin with directions every 15 degrees. Each cell's successors are ordered by weights
 * read from a file. Nodes are kept in closed_, and Extend grows a node by its next acceptable
 * successor, resuming where it stopped. Ball states are rebuilt from cell positions, my decaying
 * velocity and ball decay. Initvpos must run before planning, and SetInitState before each search.
 */
#include "skills/kickplanner.h"

#include <cmath>
#include <fstream>

#include "foundation/log.h"
#include "foundation/textread.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr int kPlannerChannel = 22;

}  // namespace

MyOA::MyOA()
{
    max_steps_ = kMaxSteps;
    for (int c = 0; c < kCells; ++c) {
        grid_[c].ring = c / kDirs;
        grid_[c].dir = c % kDirs;
        // successors has one slot more than there are cells so that -1 can mark the end; until
        // GridOrder runs, every list is empty.
        for (int k = 0; k <= kCells; ++k)
            grid_[c].successors[k] = -1;
    }
}

bool MyOA::Initvpos(const char* filename)
{
    // The grid and a default order are built even without a file, so the planner still works,
    // unweighted.
    BuildGrid();
    GridOrder();
    if (filename == nullptr || filename[0] == '\0')
        return false;
    std::ifstream in(filename);
    if (!in)
        return false;
    if (!ReadWeights(in)) {
        // A failed read can leave some weights set, so the default order and zero weights are
        // restored.
        GridOrder();
        Log::rec.LogAction("kick weight file %s unusable: fewer than %d finite numbers", filename,
                           kNumbers);
        return false;
    }
    // Successors are reordered by weight only after a complete read.
    for (kpos& cell : grid_)
        SortSuccessors(cell);
    return true;
}

void MyOA::BuildGrid()
{
    const ServerParam& sp = ServerParam::instance();
    const float inner = static_cast<float>(sp.bsize + sp.psize);
    const float margin = static_cast<float>(sp.kmargin);
    for (int c = 0; c < kCells; ++c) {
        kpos& cell = grid_[c];
        cell.ring = c / kDirs;
        cell.dir = c % kDirs;
        cell.enabled = true;
        // Ring centres are spread evenly over the kickable margin beyond the touching distance of
        // ball and player: ring i sits at inner + (i + 0.5) * margin / kRings.
        const float r = (static_cast<float>(cell.ring) + 0.5f) * margin / kRings + inner;
        cell.pos = Polar2Vector(r, static_cast<float>(cell.dir) * 15.0f);
    }
}

void MyOA::GridOrder()
{
    for (kpos& cell : grid_) {
        for (int k = 0; k < kCells; ++k) {
            cell.successors[k] = k;
            cell.weights[k] = 0.0f;
        }
        cell.successors[kCells] = -1;
        cell.weights[kCells] = 0.0f;
    }
}

bool MyOA::ReadWeights(std::istream& in)
{
    // A value counts only if it parses and is finite, and reading stops at the first failure.
    auto next = [&in](float& v) { return ReadValue(in, v) && std::isfinite(v); };
    // The leading values come first, then one weight per successor for each cell, in cell order.
    for (float& v : leading)
        if (!next(v))
            return false;
    for (kpos& cell : grid_)
        for (int k = 0; k < kCells; ++k)
            if (!next(cell.weights[k]))
                return false;
    return true;
}

void MyOA::SortSuccessors(kpos& cell)
{
    // Selection sort, highest weight first; among equal weights the
    // earliest is taken, and the exchange moves the other one back.
    for (int i = 0; i < kCells - 1; ++i) {
        int best = i;
        for (int k = i + 1; k < kCells; ++k)
            if (cell.weights[k] > cell.weights[best])
                best = k;
        if (best != i) {
            std::swap(cell.weights[i], cell.weights[best]);
            std::swap(cell.successors[i], cell.successors[best]);
        }
    }
}

int MyOA::getdisidx(float dist)
{
    const ServerParam& sp = ServerParam::instance();
    const float margin = static_cast<float>(sp.kmargin);
    const float gap = dist - static_cast<float>(sp.bsize + sp.psize);
    // Without a kickable ring every ball beyond the body is outermost.
    const float x = margin > 0.0f ? gap / margin * kRings : (gap > 0.0f ? kRings : 0.0f);
    // Truncation picks the ring. A gap at or below 0, or a NaN, gives ring 0, and anything past
    // kRings - 1 gives the last ring. Example: a gap of half the margin gives x = kRings/2.
    if (!(x > 0.0f))
        return 0;
    if (x >= kRings - 1)
        return kRings - 1;
    return static_cast<int>(x);
}

int MyOA::getaglidx(float angle)
{
    // The angle becomes a count of direction steps in [0, kDirs], rounded to the nearest; the
    // modulo maps a full turn back to direction 0.
    const float x = NormalizeAngle(angle, 0.0f) * kDirs / 360.0f;
    if (!(x >= 0.0f && x <= kDirs))
        return 0;
    const int i = x > 0.0f ? static_cast<int>(x + 0.5f) : static_cast<int>(x - 0.5f);
    return i % kDirs;
}

void MyOA::Enable(int ring, int dir)
{
    const int c = Cell(ring, dir);
    // A negative Cell index is ignored.
    if (c >= 0)
        grid_[c].enabled = true;
}

void MyOA::Disable(int ring, int dir)
{
    const int c = Cell(ring, dir);
    if (c >= 0)
        grid_[c].enabled = false;
}

void MyOA::Enableall()
{
    for (kpos& cell : grid_)
        cell.enabled = true;
}

bool MyOA::Canreachvel(const TVector<float>& pos, const TVector<float>& vel, float facing,
                       const TVector<float>& wanted, float* ratio) const
{
    const MySelf& me = wm::Self;
    const float dist = pos.mod();
    const float gap = dist - me.player_size - static_cast<float>(ServerParam::instance().bsize);
    // A ball beyond my kickable margin cannot be kicked at all.
    if (gap > me.kickable_margin)
        return false;
    const float effect = static_cast<float>(ServerParam::instance().maxp) *
                         Skill::action.KickRateAt(pos.Angle() - facing, dist);
    const float needed = (wanted - vel).mod();
    // ratio is the share of the kick's effect that the change needs; with no effect it is 1000 for
    // any need and 0 for none.
    if (ratio != nullptr)
        *ratio = effect != 0.0f ? needed / effect : (needed > 0.0f ? 1000.0f : 0.0f);
    return needed <= effect;
}

bool MyOA::Canreachpos(const TVector<float>& pos, const TVector<float>& vel, float facing,
                       const TVector<float>& target, float* ratio) const
{
    const TVector<float> d = target - pos;
    const float max = static_cast<float>(ServerParam::instance().bspeed_max);
    // A move longer than the maximum ball speed cannot happen in one cycle; comparing squares
    // avoids a square root.
    if (d.mod2() > max * max)
        return false;
    return Canreachvel(pos, vel, facing, d, ratio);
}

void MyOA::SetInitState(TVector<float> ballpos, TVector<float> ballvel, TVector<float> myvel,
                        float facing)
{
    init_ballpos_ = ballpos;
    init_ballvel_ = ballvel;
    facing_ = facing;
    myvel_[0] = myvel;
    // My velocity in each later cycle, decayed with no dash assumed: myvel_[i] is myvel times
    // player_decay to the power i.
    for (int i = 1; i < kMaxKicks; ++i)
        myvel_[i] = myvel_[i - 1] * wm::Self.player_decay;
    // The root node has no parent and starts in the cell nearest the ball.
    kstate root(-1, Cell(getdisidx(ballpos.mod()), getaglidx(ballpos.Angle())), 0, 0.0f);
    SetInitial(root);
    Log::rec.LogAction(kPlannerChannel, "setinitial");
}

void MyOA::GetNode_PosVel(const Node& n, TVector<float>& pos, TVector<float>& vel) const
{
    if (n.parent < 0) {
        pos = init_ballpos_;
        vel = init_ballvel_;
        return;
    }
    pos = grid_[n.state.to].pos;
    // The ball's previous position is the real one for a child of the root and the cell it came
    // from otherwise.
    const TVector<float> prev =
        closed_.Data(n.parent).parent < 0 ? init_ballpos_ : grid_[n.state.from].pos;
    vel = (pos + myvel_[n.state.depth - 1] - prev) *
          static_cast<float>(ServerParam::instance().bdecay);
}

bool MyOA::IsTarget()
{
    if (selected_ < 0)
        return false;
    TVector<float> pos;
    TVector<float> vel;
    GetNode_PosVel(closed_.Data(selected_), pos, vel);
    return Canreachvel(pos, vel, facing_, desired_vel_, nullptr);
}

void MyOA::ExtendSel()
{
    Log::rec.LogAction(kPlannerChannel, "oa extend 1");
    // The selected node's parent is grown first, which offers a sibling, and then the node itself.
    const int parent = closed_.Data(selected_).parent;
    if (parent >= 0)
        Extend(parent);
    Log::rec.LogAction(kPlannerChannel, "oa extend 2");
    Extend(selected_);
}

void MyOA::Extend(int node)
{
    const Node n = closed_.Data(node);
    // Children stop at kMaxKicks kicks.
    if (n.state.depth >= kMaxKicks)
        return;
    TVector<float> pos;
    TVector<float> vel;
    GetNode_PosVel(n, pos, vel);
    const kpos& cell = grid_[n.state.to];
    const TVector<float> drift = myvel_[n.state.depth];
    int taken = 0;
    // The cursor lives in the stored node, so a later Extend resumes after the successors already
    // examined, and each call adds at most one child.
    kstate& cursor = closed_.Data(node).state;
    while (cursor.cursor < kCells && cell.successors[cursor.cursor] >= 0) {
        const int k = cursor.go_next();
        ++taken;
        const int c = cell.successors[k];
        if (!grid_[c].enabled)
            continue;
        // The target adds my drift at this depth, so the cell is judged where it will be.
        if (!Canreachpos(pos, vel, facing_, grid_[c].pos + drift, nullptr))
            continue;
        Node child;
        child.state = kstate(n.state.to, c, n.state.depth + 1, cell.weights[k]);
        child.parent = node;
        // A visited state is skipped and the scan goes on.
        if (IsVisited(child))
            continue;
        TryNode(child);
        break;
    }
    Log::rec.LogAction(kPlannerChannel, "extend counts %d", taken);
}

TVector<float> MyOA::Getnextpos() const
{
    if (selected_ < 0 || closed_.Data(selected_).parent < 0)
        return TVector<float>();
    int n = selected_;
    // Walks up to the node whose parent is the root, which holds the first cell of the plan.
    while (closed_.Data(closed_.Data(n).parent).parent >= 0)
        n = closed_.Data(n).parent;
    return grid_[closed_.Data(n).state.to].pos;
}

TVector<float> MyOA::Getfirstkick() const
{
    // The first kick is the planned next position, shifted by my own move into my current frame,
    // minus where the ball would go untouched.
    return Getnextpos() + myvel_[0] - init_ballpos_ - init_ballvel_;
}

int MyOA::Getneedkicks() const
{
    // Depth counts the kicks to the selected cell; the final kick comes on top of it.
    return selected_ < 0 ? 0 : closed_.Data(selected_).state.depth;
}
