/*
 * Carries out the three ball-handling searches. The pass module sets its situation at most once
 * per cycle, then rates each recently added candidate through Characterize (offensive value,
 * tactic bias, the filters of eva_pass) and NNResolution, copying the strictly best into
 * chosen_pass; per-player records are cached in properties until ResetAround. The dribble module
 * scores twelve directions around the goal direction against the pitch edge and nearby opponents.
 * The shoot module ranks the Shoot candidates and pulls the chosen direction inside the posts.
 * Each module's choice stays flagged valid only until its ResetAround clears it.
 */
#include "decision/bhmodule.h"

#include <algorithm>
#include <cmath>

#include "clang/context.h"
#include "clang/tactic.h"
#include "decision/agent.h"
#include "decision/ballhandle.h"
#include "decision/sim_ballhandle.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "worldmodel/worldmodel.h"

float AngleDif(float a, float b)
{
    return AngleDifference(a, b);
}

namespace {

// The direction from the ball to the centre of the opponents' goal.
float BallToGoal()
{
    return (wm::PitchInfo.goals[Pitch::G_TheirGoal] - wm::ball.pos).Angle();
}

}  // namespace

// ---- pass ----

void BHpass::Execute(const void* task)
{
    if (!enable)
        return;
    // SetSituation_Default runs at most once per cycle: the stamp and flag in prepared make later
    // calls in the same cycle skip it, and preparations counts how often it ran.
    if (prepared.time != wm::Now() || !prepared.data) {
        SetSituation_Default();
        ++preparations;
        prepared.Setdata(true, wm::Now());
    }
    if (task == nullptr) {
        Run_Default();
        return;
    }
    // A task is read as a CS_Pass_Task; kinds other than kForbidSection do nothing, and no default
    // search runs when a task is given.
    const auto* t = static_cast<const CS_Pass_Task*>(task);
    if (t->task == CS_Pass_Task::kForbidSection)
        ForbidSection(t->from, t->to);
}

void BHpass::Run_Default()
{
    GeneratePassInfo_Default();
    ConsiderRecent();
}

void BHpass::ResetAround()
{
    BHmodule::ResetAround();
    // chosen -1 means no pass, and best_priority -1 lets any first candidate with an offensive
    // value of at least -1 reach the filters; clearing properties forces every player's record to
    // be collected again.
    chosen = -1;
    best_priority = -1.0f;
    ResetCycle(wm::Now());
    for (PlayerProperty& p : properties)
        p = PlayerProperty();
}

void BHpass::ConsiderRecent()
{
    Index<int, kMaxPassInfos>& recent = RecentPassInfos();
    for (int i = 0; i < recent.Num_datas(); ++i) {
        const int index = recent.Data(i);
        // Out-of-range indices are skipped; the list is emptied afterwards, so the next call sees
        // only candidates added in between.
        if (index >= 0 && index < NumPassInfos())
            ConsiderPass(GetPassInfo(index));
    }
    recent.Reset();
}

bool BHpass::ConsiderPass(PassInfo& c)
{
    // The flag is set before rating, so a candidate rejected once is never rated again this round.
    if (c.considered)
        return false;
    c.considered = true;
    // Strict comparison: a candidate equal to the best does not replace it, so the earliest stays
    // chosen. chosen only needs to be non-negative for IsValidPass.
    if (!GetPassPriority(c) || !(c.priority > best_priority))
        return false;
    best_priority = c.priority;
    chosen = 1;
    chosen_pass = c;
    return true;
}

bool BHpass::GetPassPriority(PassInfo& c)
{
    return Characterize(c) && NNResolution(c);
}

bool BHpass::Characterize(PassInfo& c)
{
    const TVector<float>& point = c.receive_point;
    const Player& receiver = wm::GetPlayer(c.receiver);

    // Tactic bias, e.g. 0.6 becomes 0.9 when the pass-to-player target is this receiver, 0.63 for
    // a receive point in the pass region, 0.3 when passing to him is discouraged. A target_player
    // of 0 never matches.
    float o = bhrate::OffensiveFloor(Agent::bhcharacter.Get_Relative_Offensive_Sensitivity(point));
    if (const tTacticAction* action = wm::tacticmanager.current_action) {
        const bool target = action->target_player != 0 && action->target_player == c.receiver;
        if (action->kind == TA_PassPlayer && target)
            o *= 1.5f;
        else if (action->kind == TA_PassRegion && action->target_region != nullptr &&
                 rcc::clang::clientregion.isPointIn(*action->target_region, point))
            o *= 1.05f;
        else if (action->kind == TA_NoPassPlayer && target)
            o *= 0.5f;
    }

    // front is the largest x among the receiver and the visible opponents within 10 m of him.
    float front = receiver.pos.x;
    for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i) {
        const Player& opp = wm::FieldInfo.TheirPlayer_Close2Me(i);
        if ((opp.pos - receiver.pos).mod() < 10.0f && opp.pos.x > front)
            front = opp.pos.x;
    }
    c.forward_space =
        bhrate::ForwardSpace(receiver.pos.x, point.x, front, wm::PitchInfo.half_length);
    c.offensive = o;
    c.security = c.security_composite;

    // A candidate whose offensive value alone is below the best priority so far is dropped with
    // priority -1, before NextWay and the filters run.
    if (o < best_priority) {
        c.priority = -1.0f;
        return false;
    }
    c.way = NextWay(c);
    // Filters run in list order; null entries are skipped and the first filter that returns false
    // rejects the candidate.
    for (int i = 0; i < eva_pass.filters.Num_datas(); ++i) {
        const PassFilter filter = eva_pass.filters.Data(i);
        if (filter != nullptr && !filter(&c))
            return false;
    }
    return true;
}

float BHpass::NextWay(PassInfo& c)
{
    const TVector<float>& point = c.receive_point;
    const Player& receiver = wm::GetPlayer(c.receiver);
    // 52.5 is the result when no visible opponent is nearer; the receiver's opponent distance
    // enters capped at 3 through GetPlayerProperty.
    float nearest = 52.5f;
    for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i)
        nearest = std::min(nearest, (wm::FieldInfo.TheirPlayer_Close2Me(i).pos - point).mod());
    return bhrate::NextWay((point - receiver.pos).mod(), nearest,
                           GetPlayerProperty(c.receiver).opp_distance, point.x - receiver.pos.x,
                           receiver.IsForward());
}

bool BHpass::NNResolution(PassInfo& c)
{
    const TVector<float>& point = c.receive_point;
    c.priority = bhrate::NNResolution(
        c.security, wm::formationset.pass_value_form, c.offensive, (point - wm::ball.pos).mod(),
        c.way, wm::PitchInfo.rects[Pitch::R_TheirPenaltyArea].IsWithin(point), point.x);
    return true;
}

PlayerProperty BHpass::GetPlayerProperty(int id)
{
    // Ids outside 0..44 are computed afresh on every call; ids inside are collected once until
    // ResetAround clears the records.
    if (id < 0 || id >= kProperties)
        return CollectProperty(id);
    if (!properties[id].collected)
        properties[id] = CollectProperty(id);
    return properties[id];
}

PlayerProperty BHpass::CollectProperty(int id) const
{
    PlayerProperty p;
    p.collected = true;
    const Player& player = wm::GetPlayer(id);
    p.openness = Agent::bhcharacter.Cal_OpenD_Around(player.pos);
    float best = 52.5f;
    for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i) {
        const Player& opp = wm::FieldInfo.TheirPlayer_Close2Me(i);
        const float d = (opp.pos - player.pos).mod();
        if (d < best) {
            best = d;
            p.opponent = opp.id;
        }
    }
    // The opponent id is kept even beyond 3 m: nearest at 5 m gives opp_distance 3 with his id,
    // while no visible opponent within 52.5 m leaves -1.
    p.opp_distance = std::min(best, 3.0f);
    return p;
}

// ---- dribble ----

void BHdribble::Execute(const void* task)
{
    if (enable && task == nullptr)
        Run_Default();
}

void BHdribble::ResetAround()
{
    BHmodule::ResetAround();
    valid = false;
}

void BHdribble::Run_Default()
{
    float best = 0.0f;
    const float goal = BallToGoal();
    // Directions goal+0, +30, ... +330, normalised from -180. Strict > keeps the first of equal
    // ratings, and only a rating above 0 counts; when none qualifies, valid becomes false and
    // direction keeps its old value.
    for (int k = 0; k < 12; ++k) {
        const float a = NormalizeAngle(goal + 30.0f * k, -180.0f);
        if (!CanDribble(a))
            continue;
        const float p = GetDribblePriority(a);
        if (p > best) {
            best = p;
            direction = a;
        }
    }
    valid = best > 0.0f;
}

float BHdribble::GetDribblePriority(float a)
{
    const TVector<float> me = wm::Self.pos;
    const TVector<float> step = Polar2Vector(1.0f, a);
    if (!wm::PitchInfo.WithInField(me + step * 2.0f))
        return 0.0f;
    // out is 1 only when the 2 m point is inside the pitch but both the 3 m and 5 m points are
    // outside; it lowers the offensive term and then the total.
    const float out =
        (wm::PitchInfo.WithInField(me + step * 5.0f) || wm::PitchInfo.WithInField(me + step * 3.0f))
            ? 0.0f
            : 1.0f;
    const FieldRelativity& around = Agent::bhcharacter;
    const float ro = around.Get_Relative_Offensive_Sensitivity(a);
    const float rd = around.Get_Relative_Defensive_Sensitivity(a);
    const float ds = wm::Self.GetDefsensitivity();
    // My defensive sensitivity ds shifts weight from attack to defence: with ds 0 the rating is
    // 0.7*(ro-out)-out, with ds 1 it is (ro-out)+0.3*rd-out.
    const float p = (0.7f + 0.3f * ds) * (ro - out) + 0.3f * ds * rd - out;

    float t = 0.0f;
    for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i) {
        const Player& opp = wm::FieldInfo.TheirPlayer_Close2Me(i);
        const TVector<float> rel = opp.pos - me;
        const float d = rel.mod();
        // Stops at the first listed opponent farther than 10 m.
        if (d > 10.0f)
            break;
        float w;
        float r;
        // w is an angle width in degrees and r a distance; a goalie or a very close opponent gets
        // a wider cone.
        if (opp.is_goalie) {
            w = d <= 3.0f ? 78.0f : 39.0f;
            r = 5.0f;
        } else {
            w = d <= 1.2f ? 78.0f : (d <= 2.0f ? 60.0f : 30.0f);
            r = 4.0f;
        }
        // x multiplies LowPassFilter over distance (bounds r and 2.5r) by LowPassFilter over the
        // angle between the opponent and the dribble direction (bounds 0.9w and 1.3w); for a
        // goalie the square root is taken.
        float x = LowPassFilter(r, 2.5f * r, d) *
                  LowPassFilter(0.9f * w, 1.3f * w, AngleDif(rel.Angle(), a));
        if (opp.is_goalie)
            x = std::sqrt(x);
        // Threats combine as 1-(1-t)(1-x): t 0.5 and x 0.5 give 0.75. Half of the total is
        // subtracted from the rating.
        t = t + x - t * x;
    }
    Log::rec.LogAction(21, "angle %.2f, rel_off_sen%.2f def %.2f", a, p, t);
    return p - 0.5f * t;
}

// ---- shoot ----

void BHshoot::Execute(const void* task)
{
    if (enable && task == nullptr)
        Run_Default();
}

void BHshoot::ResetAround()
{
    BHmodule::ResetAround();
    valid = false;
}

float BHshoot::GetShootPriority(const ShootInfo& s)
{
    // E.g. post 0.2, goalie 0.4, minimum speed 2: 0.8*0.8+0.1-0.02 = 0.72.
    return (1.0f - s.post_factor) * (1.0f - s.goalie_factor / 2.0f) + 0.1f -
           0.01f * s.MinShootSpeed();
}

void BHshoot::Run_Default()
{
    // When SmartShoot fails, valid and chosen_shoot are left as they were.
    if (!SmartShoot())
        return;
    ChooseShoot();
}

bool BHshoot::ChooseShoot()
{
    int best = -1;
    // best_p starts at 0, so only a positive priority can be chosen; ties keep the first
    // candidate.
    float best_p = 0.0f;
    for (int i = 0; i < shootinfos.Num_datas(); ++i) {
        const float p = GetShootPriority(shootinfos.Data(i));
        if (p > best_p) {
            best_p = p;
            best = i;
        }
    }
    valid = best >= 0;
    if (!valid)
        return false;
    const ShootInfo& s = shootinfos.Data(best);
    // a1 and a2 are the directions from the ball to the posts at y -7.01 and 7.01 on the
    // opponents' goal line.
    const float a1 = (TVector<float>(wm::PitchInfo.half_length, -7.01f) - wm::ball.pos).Angle();
    const float a2 = (TVector<float>(wm::PitchInfo.half_length, 7.01f) - wm::ball.pos).Angle();
    chosen_shoot = ShootInfo(s.MinShootSpeed(), PatchShootAngle(s.ShootAngle(), a1, a2),
                             s.post_factor, s.goalie_factor);
    return true;
}

float BHshoot::PatchShootAngle(float angle, float a1, float a2)
{
    constexpr float kMargin = 2.0f;
    float patched = angle;
    // With more than 4 degrees between the posts, an angle within 2 degrees of a post, on either
    // side of it since AngleDifference is unsigned, moves 2 degrees inside it: a1 -10, a2 10,
    // angle 9 gives 8. Other angles are kept.
    if (a2 - a1 > 2.0f * kMargin) {
        if (AngleDifference(a2, angle) < kMargin)
            patched = a2 - kMargin;
        else if (AngleDifference(a1, angle) < kMargin)
            patched = a1 + kMargin;
    } else {
        // A goal seen under at most 4 degrees takes the midpoint.
        patched = (a1 + a2) / 2.0f;
    }
    if (patched != angle)
        Log::rec.LogAction(0, "Shoot patch %.1f", patched);
    return patched;
}
