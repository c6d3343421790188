/*
 * Builds and rates a grid of long-dribble candidates, one per direction index and dribble time.
 * MakeLongDribblePoint fills one candidate from the world model: turns, target, a possible run
 * onto the rolling ball, allowed directions, the kick, offence and a first security.
 * MakeLongDribble fills the grid, then lowers security for each opponent taken in
 * TheirPlayer_Close2Ball order, using the hypothesis weights MakeOppMovement must have set
 * beforehand, and for unseen opponents. ChooseBest scans the finished grid, and FindBest runs the
 * three in that order. Skill::interception is pointed at each opponent in turn and handed back to
 * me at the end.
 */
#include "skills/longdribble.h"

#include <cmath>

#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/safeint.h"
#include "foundation/smp_func.h"
#include "simserver/serverparam.h"
#include "skills/intercept_util.h"
#include "skills/interception.h"
#include "skills/skill.h"
#include "worldmodel/field.h"
#include "worldmodel/pitch.h"
#include "worldmodel/player.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"
#include "clang/tactic.h"
#include "clang/tacticaction.h"

namespace {

constexpr int kLongDribbleChannel = 33;
// The turns counted for a turn the player can barely make (a turn angle near 0).
constexpr int kLongDribbleNeverTurns = 1000;
// Half-width of the goal mouth at x = kGoalX, used for both posts and for the goal-line crossing
// test.
constexpr float kLongDribblePostY = 7.01f;
constexpr float kGoalX = 52.5f;
// A full dash of the long dribble.
constexpr float kFullDash = 100.0f;

const TVector<float> kLongDribbleTheirGoal(kGoalX, 0.0f);

float LongDribbleMaxPower()
{
    return static_cast<float>(ServerParam::instance().maxp);
}

const Rect& Zone(Pitch::RectIndex i)
{
    return wm::PitchInfo.rects[i];
}

int LongDribbleTacticKind()
{
    const tTacticAction* action = wm::tacticmanager.current_action;
    return action ? action->kind : static_cast<int>(TA_None);
}

// The widest open angle beside their goalie between the posts, seen from x.
float OpenGoalAngle(const TVector<float>& x)
{
    // Example from (42.5, 0): p1 is about -35 and p2 about +35 degrees. Without a known goalie g
    // is their bisector, so the result is half the span, 35.
    const float p1 = NormalizeAngle180((TVector<float>(kGoalX, -kLongDribblePostY) - x).Angle());
    const float p2 = NormalizeAngle180((TVector<float>(kGoalX, kLongDribblePostY) - x).Angle());
    float g = NormalizeAngle180((p1 + p2) / 2.0f);
    const Field& field = wm::FieldInfo;
    if (field.IsValidtheirgoalie()) {
        const Player& goalie = wm::TheirPlayer(field.their_goalie);
        if (goalie.pos_valid())
            g = NormalizeAngle180((goalie.pos - x).Angle());
    }
    // A positive product means the goalie's direction lies outside the span between the posts, so
    // the whole span is open. With the goalie at 40 degrees in the example above, (35-40)*(-35-40)
    // > 0 gives 70. At 10 degrees the larger side, 45, is returned.
    if ((p2 - g) * (p1 - g) > 0.0f)
        return std::fabs(NormalizeAngle180(p2 - p1));
    return Max(std::fabs(NormalizeAngle180(p1 - g)), std::fabs(NormalizeAngle180(p2 - g)));
}

}  // namespace

bool TacticDirectionHolds(const TVector<float>& target, float threshold)
{
    const tTacticAction* action = wm::tacticmanager.current_action;
    if (!action)
        return false;
    const TVector<float>& me = wm::Self.pos;
    return std::fabs(NormalizeAngle180((target - me).Angle() -
                                       (action->target_point - me).Angle())) < threshold;
}

// ---- one candidate ----------------------------------------------------------

void LongDribblePoint::MakeLongDribblePoint(int d, int t)
{
    const MySelf& me = wm::Self;
    const Ball& ball = wm::ball;
    const TVector<float> p = me.pos;
    const TVector<float> b = ball.pos;
    const TVector<float> vb = ball.vel;
    const float f = me.bodyfacing;
    const float psz = me.player_size;
    const float max_turn = Skill::action.Max_TurnAng();
    const float db = static_cast<float>(ServerParam::instance().bdecay);
    const int kind = LongDribbleTacticKind();

    valid = false;
    // d runs from 0 to 35, so the 36 candidates go once round the circle in 10 degree steps,
    // starting at the goal direction seen from the ball.
    angle = NormalizeAngle180((kLongDribbleTheirGoal - b).Angle() + 10.0f * d);
    time = t;
    turn_cycles = 0;
    kick = true;
    kick_accel = TVector<float>(0.0f, 0.0f);
    offence = 0.0f;
    // n counts the dash cycles left after the body turns.
    int n = t;

    // A player that cannot turn at all dribbles only along its body.
    const float off = std::fabs(NormalizeAngle180(f - angle));
    // A body facing within 5 degrees of the candidate's direction needs no turn. A max_turn that
    // is zero, negative or NaN fails the test on the next line and ends the candidate.
    if (off > 5.0f) {
        if (!(max_turn > 0.0f)) {
            Invalidate();
            return;
        }
        turn_cycles =
            SafeToInt(off / max_turn, kLongDribbleNeverTurns, 0, kLongDribbleNeverTurns) + 1;
        n = t - turn_cycles;
    }

    target = n == t ? me.PredictPosWithWait(kFullDash, t)
                    : me.PredictPosWithWait(angle, kFullDash, n, turn_cycles + 1);
    // One player size farther along the line from me; a target on my own
    // position stays where it is.
    const float run = (target - p).mod();
    if (run > 0.0f)
        target = p + (target - p) * ((run + psz) / run);

    // A target within 0.5 of the ball's current position is not a dribble.
    if ((target - b).mod() < 0.5f) {
        Invalidate();
        return;
    }

    // Running onto the rolling ball.
    if (wm::situation.NumTheirControllers == 0 && max_turn > 0.0f) {
        const TVector<float> b1 = b + vb;
        for (int m = Min(t + 1, 10); m >= n; --m) {
            const TVector<float> bm = ball.PredictPos(m);
            if ((target - bm).mod() > 2.0f * psz)
                continue;
            const TVector<float> pm = me.PredictPos(kFullDash, m);
            const float a = (bm - b).Angle();
            // Turns needed to face the ball's travel direction a, again with 5 degrees of
            // tolerance.
            const int nt = SafeToInt(1.0f + (std::fabs(NormalizeAngle180(f - a)) - 5.0f) / max_turn,
                                     0, 0, kLongDribbleNeverTurns);
            const TVector<float> q = nt == 0 ? pm : me.PredictPosWithWait(a, kFullDash, m, nt);
            const TVector<float> x = nt == 0 ? me.PredictPos(kFullDash, 1) : me.PredictPos(1);
            // My position next cycle, dashing or only drifting, must not overlap the ball's next
            // position b1.
            const bool collision = (b1 - x).mod() < psz;
            const bool reach_now = (pm - bm).mod() < me.kickable_area;
            if ((reach_now || (q - bm).mod() < me.kickable_area) && !collision) {
                target = bm;
                angle = (bm - p).Angle();
                time = m;
                turn_cycles = reach_now ? 0 : nt;
                kick = false;
                break;
            }
        }
    }

    // Allowed directions.
    const bool shooting = Zone(Pitch::R_ShootingBox).IsWithin(b);
    // A dribble tactic pointing within 10 degrees lifts the limits. Outside the shooting box, d 0
    // to 6 and 30 to 35 leave at most 60 degrees either side of the goal direction: d = 7, i.e.
    // +70 degrees, is rejected.
    if (!(kind == TA_Dribble && TacticDirectionHolds(target, 10.0f))) {
        const bool allowed =
            shooting ? std::fabs(angle) <= 120.0f : (d < 7 || d >= 30) && std::fabs(angle) <= 90.0f;
        if (!allowed) {
            Invalidate();
            return;
        }
    }
    if (time < 3 || wm::FieldInfo.DirDanger(angle, 7.0f) >= 1.0f ||
        !wm::PitchInfo.WithInField(target)) {
        Invalidate();
        return;
    }
    // The base security: 1.0 inside the inner pitch and 0.5 elsewhere. Opponents only lower it.
    security = Zone(Pitch::R_InnerPitch).IsWithin(target) ? 1.0f : 0.5f;

    // The ball.
    if (kick) {
        float s = 1.0f;
        float term = 1.0f;
        // s = 1 plus the time-1 terms 1, db, db squared, and so on. For time 3 and db 0.94, s = 1
        // + 1 + 0.94 = 2.94, and u = (target - b) / s is the ball's velocity right after the kick.
        for (int i = 0; i <= time - 2; ++i) {
            s += term;
            term *= db;
        }
        const TVector<float> u = (target - b) / s;
        kick_accel = u - vb;
        // The velocity change the kick must make has to fit within maxp times the current kick
        // rate.
        if (kick_accel.mod() > LongDribbleMaxPower() * Skill::action.Kickrate()) {
            Invalidate();
            return;
        }
        ball_pos = b + u;
        ball_vel = u * db;
    } else {
        kick_accel = TVector<float>(0.0f, 0.0f);
        ball_pos = b + vb;
        ball_vel = vb * db;
    }

    // My next position: dashing only for a run-on without turns, otherwise drifting. It must keep
    // clear of the ball by both radii plus 0.1.
    const TVector<float> x =
        !kick && turn_cycles == 0 ? me.PredictPos(kFullDash, 1) : me.PredictPos(1);
    const float bsize = static_cast<float>(ServerParam::instance().bsize);
    if ((x - ball_pos).mod() < bsize + psz + 0.1f) {
        Invalidate();
        return;
    }

    // Offence.
    if (!shooting) {
        // gain is 1.2 times how much closer to the goal the target is than the ball.
        const float gain =
            1.2f * ((b - kLongDribbleTheirGoal).mod() - (target - kLongDribbleTheirGoal).mod());
        float dx = target.x - b.x;
        // dx is the forward progress in x, less a third of any widening in |y|.
        if (std::fabs(target.y) > std::fabs(b.y))
            dx -= (std::fabs(target.y) - std::fabs(b.y)) / 3.0f;
        dx *= 0.8f;
        offence = 0.06f * Max(dx, gain) + 0.5f;
        // Only the ray ahead counts, not the line behind the ball.
        const Ray ahead(b, angle);
        const Line goal_line(1.0f, 0.0f, -kGoalX);
        TVector<float> cross;
        // The ray from the ball along angle crossing the goal line between the posts earns +0.54.
        // Otherwise the bonus shrinks with the deviation from the goal direction: 30 degrees gives
        // 0.06 * (9 - 3) = 0.36, 90 gives 0, and more than 90 subtracts.
        if (ahead.intersection(goal_line, cross) && std::fabs(cross.y) < kLongDribblePostY)
            offence += 0.54f;
        else
            offence +=
                0.06f *
                (9.0f -
                 std::fabs(NormalizeAngle180((kLongDribbleTheirGoal - b).Angle() - angle)) / 10.0f);
        if (offence < 0.0f)
            offence = 0.0f;
    } else {
        const float from_ball = OpenGoalAngle(b);
        // Inside the shooting box, offence is the open goal angle at the target relative to the
        // one at the ball, and 0 when the ball sees none.
        offence = from_ball > 0.0f ? OpenGoalAngle(target) / from_ball : 0.0f;
    }
    if (!kick) {
        // A run-on is worth 1.05 times as much, and 1.26 times when no turn is needed.
        offence *= 1.05f;
        if (turn_cycles == 0)
            offence *= 1.2f;
    }

    // Opponents near the target.
    const Field& field = wm::FieldInfo;
    // dref is the distance field of the first TheirPlayer_Close2Ball entry. With no visible
    // opponent, dref 0.1 against dmin 100 leaves security unchanged.
    const float dref =
        field.Num_TheirVisiblePlayers() > 0 ? field.TheirPlayer_Close2Ball(0).distance : 0.1f;
    float dmin = 100.0f;
    for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i)
        dmin = Min(dmin, (field.TheirPlayer_Close2Ball(i).pos - target).mod());
    // An opponent nearer to the target than dref scales security down proportionally.
    if (dmin < dref)
        security *= dmin / dref;

    if (kind == TA_Dribble && TacticDirectionHolds(target, 10.0f))
        offence *= 1.2f;
    if (kind == TA_NoDribble && TacticDirectionHolds(target, 10.0f)) {
        Invalidate();
        return;
    }
    // At least one dash cycle must remain after the turns.
    if (n >= 1)
        valid = true;
    else
        Invalidate();
}

// ---- the planner ------------------------------------------------------------

void OppInfo::SetOppInfo(const Player& p)
{
    pos = p.pos;
    facing = p.bodyfacing;
    vel = p.vel;
    id = p.id;
    is_goalie = p.is_goalie;
}

LongDribble::LongDribble()
{
    // These defaults apply unless a later test overrides them. The ball in their penalty area sets
    // both bounds, overriding the tactic and role limits above.
    least_ = 4;
    greatest_ = 12;
    if (LongDribbleTacticKind() == TA_NoDribble)
        greatest_ = 11;
    if (wm::Self.IsMidFielder() && wm::Self.IsMid())
        greatest_ = 9;
    if (Zone(Pitch::R_TheirPenaltyArea).IsWithin(wm::ball.pos)) {
        least_ = 3;
        greatest_ = 9;
    }
}

int LongDribble::MovementRow(int id)
{
    const int row = id - 11;
    // Ids 12 to 22 map to rows 1 to 11. Any other id falls to row 0.
    return row < 1 || row > kRows - 1 ? 0 : row;
}

void LongDribble::MakeOppMovement()
{
    // The weights are in hypothesis order: dash along the body, turn toward me, keep drifting.
    movement_[0][0] = 0.1f;
    movement_[0][1] = 0.2f;
    movement_[0][2] = 0.7f;
    for (int n = 1; n < kRows; ++n) {
        const Player& o = wm::TheirPlayer(n);
        float* w = movement_[n];
        if (o.is_goalie) {
            w[0] = 0.7f;
            w[1] = 0.3f;
            w[2] = 1.0f;
        } else if (o.tackle_cycles_left > 1) {
            w[0] = 0.0f;
            w[1] = 0.0f;
            w[2] = 0.9f;
        } else {
            w[0] = 0.3f;
            w[1] = 0.2f;
            w[2] = 0.5f;
        }
    }
}

float LongDribble::ChanceByCycles(float c, int time)
{
    const float t = static_cast<float>(time);
    // Equality is tested exactly, so a cycles value between whole numbers falls through. For time
    // 5, 4.5 cycles returns 0.
    if (c < t - 1.0f)
        return 1.0f;
    if (c == t - 1.0f)
        return 0.95f;
    if (c == t)
        return 0.3f;
    if (c == t + 1.0f)
        return 0.1f;
    if (c == t + 2.0f)
        return 0.01f;
    return 0.0f;
}

float LongDribble::OppCanGetBall(LongDribblePoint& point, OppInfo& h)
{
    if (!point.valid)
        return 1.0f;
    const Player& o = wm::TheirPlayer(h.id);
    // Quick rejection: the opponent cannot cover the distance to the target at full speed in time
    // cycles, even counting its kickable area.
    if ((h.pos - point.target).mod() >
        static_cast<float>(point.time) * o.player_speed_max + o.kickable_area)
        return 0.0f;
    InterceptionInfo info;
    Interception& it = Skill::interception;
    // The close-ball interception is tried first. When it returns false, the general interception
    // fills info instead.
    if (!it.getcloseballinterceptioninfo(h.pos, point.ball_pos, h.vel, point.ball_vel, h.facing,
                                         info, true))
        it.getinterceptioninfo(point.ball_pos, point.ball_vel, h.pos, h.vel, h.facing, info);
    // The position delay is subtracted, so old information makes the opponent earlier. A sure
    // disablement adds its cycles, and the goalie is counted one cycle earlier.
    float c = info.cycles - static_cast<float>(h.delay);
    if (o.IsSureDisabled())
        c += static_cast<float>(o.GetMinDisableCycles());
    if (h.is_goalie)
        c -= 1.0f;
    return ChanceByCycles(c, point.time);
}

float LongDribble::Reach(const LongDribblePoint& point, const TVector<float>& next, bool turn_term)
{
    // Reach starts from the distance between my next position and the target, plus my kickable
    // area and one dash.
    float reach = 0.6f + (point.target - next).mod() + wm::Self.kickable_area +
                  Skill::action.Max_DashEffect();
    // Each turn beyond the first adds 0.6, so three turns add 1.2. With no turn both branches
    // subtract 0.6, and a run-on subtracts another 0.6.
    if (turn_term)
        reach += 0.6f * static_cast<float>(point.turn_cycles - 1);
    else if (point.turn_cycles == 0)
        reach -= 0.6f;
    if (!point.kick)
        reach -= 0.6f;
    return reach;
}

void LongDribble::MakeLongDribble()
{
    // Each candidate is built independently, so the order of t does not matter.
    for (int d = 0; d < kDirs; ++d)
        for (int t = greatest_; t >= least_; --t)
            grid_[d][t].MakeLongDribblePoint(d, t);

    const MySelf& me = wm::Self;
    const TVector<float> next = me.PredictPos(1);
    const Field& field = wm::FieldInfo;
    const ServerParam& sp = ServerParam::instance();
    Interception& it = Skill::interception;

    // Calls f on every valid point.
    auto each_valid = [this](auto f) {
        for (int d = 0; d < kDirs; ++d)
            for (int t = least_; t <= greatest_; ++t)
                if (grid_[d][t].valid)
                    f(grid_[d][t]);
    };

    for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i) {
        const Player& o = field.TheirPlayer_Close2Ball(i);
        const int age = o.PosDelay();
        it.SetITPlayer(&o);
        // Opponents come nearest to the ball first, so the first one beyond 20 m, or 22 m for a
        // goalie, ends the loop.
        if (o.ball_distance > (o.is_goalie ? 22.0f : 20.0f))
            break;
        OppInfo base;
        base.SetOppInfo(o);
        // Position age above 2 gives a delay of 1, and above 5 a delay of 2.
        base.delay = (age > 2 ? 1 : 0) + (age > 5 ? 1 : 0);

        if (!o.facing_unsure) {
            OppInfo h[kHypotheses] = {base, base, base};
            // All three hypotheses start one cycle ahead, at pos + vel.
            const TVector<float> at = o.pos + o.vel;
            const TVector<float> drift = o.vel * o.player_decay;
            for (OppInfo& x : h)
                x.pos = at;
            TVector<float> dashed =
                drift + Polar2Vector(LongDribbleMaxPower() * o.dash_power_rate * o.effort_max,
                                     o.bodyfacing);
            MobileObject::LimitLength(dashed, o.player_speed_max);
            h[0].facing = o.bodyfacing;
            h[0].vel = dashed;
            // Hypothesis 1 faces a point one metre in +x from me and only drifts.
            h[1].facing = ((me.pos + TVector<float>(1.0f, 0.0f)) - o.pos).Angle();
            h[1].vel = drift;
            h[2].facing = o.bodyfacing;
            h[2].vel = drift;
            const float* w = movement_[MovementRow(o.id)];
            each_valid([&](LongDribblePoint& pt) {
                float p = 0.0f;
                for (int k = 0; k < kHypotheses; ++k)
                    p += w[k] * OppCanGetBall(pt, h[k]);
                // The weighted chances, summed over the hypotheses, take that share off security.
                pt.security *= 1.0f - p;
                if (o.MinDist(pt.target) < Reach(pt, next, true) && age > 2)
                    pt.security *= 0.7f;
                if (o.is_goalie && (o.pos - pt.target).mod() < 3.0f)
                    pt.security *= 0.2f;
                if (pt.security < 0.0f)
                    pt.security = 0.0f;
            });
        } else {
            each_valid([&](LongDribblePoint& pt) {
                float reach = Reach(pt, next, false);
                // With the facing unknown, a goalie in their penalty area gets its larger catch
                // reach, plus 0.1.
                if (o.is_goalie && Zone(Pitch::R_TheirPenaltyArea).IsWithin(pt.target))
                    reach += static_cast<float>(sp.catch_area_l - sp.kickable_area) + 0.1f;
                // Standing within reach zeroes security. Only passing within reach on its way
                // (MinDist) costs a quarter.
                if ((o.pos - pt.target).mod() < reach)
                    pt.security = 0.0f;
                else if (o.MinDist(pt.target) < reach)
                    pt.security *= 0.75f;
                if (o.is_goalie && (o.pos - pt.target).mod() < 3.0f)
                    pt.security *= 0.2f;
            });
        }
    }

    // Opponents not seen where they may stand.
    for (int i = 0; i < field.unseen_opponents.Num_datas(); ++i) {
        const Player* o = field.unseen_opponents.Data(i);
        // Empty entries in the unseen list are skipped.
        if (!o)
            continue;
        each_valid([&](LongDribblePoint& pt) {
            if (o->MinDist(pt.target) < Reach(pt, next, true))
                pt.security *= 0.7f;
        });
    }

    it.SetITPlayer(&me);

    each_valid([](LongDribblePoint& pt) {
        Log::rec.LogAction(kLongDribbleChannel,
                           "Dribble Angle:%.1f Dribble Time:%d TargetPos:(%.3f,%.3f) "
                           "Security:%.3f Offsence:%.3f Kick:%d",
                           pt.angle, pt.time, pt.target.x, pt.target.y, pt.security, pt.offence,
                           pt.kick ? 1 : 0);
    });
}

LongDribblePoint LongDribble::FindBest()
{
    MakeOppMovement();
    MakeLongDribble();
    return ChooseBest();
}

LongDribblePoint LongDribble::ChooseBest() const
{
    const MySelf& me = wm::Self;
    const TVector<float> b = wm::ball.pos;
    const float threshold =
        Zone(Pitch::R_MiddleZone).IsWithin(b) || me.IsMidFielder() ? 0.7f : 0.65f;
    const bool shooting = Zone(Pitch::R_ShootingBox).IsWithin(b);
    const float gamma = NormalizeAngle180((kLongDribbleTheirGoal - b).Angle());
    float best = 0.0f;
    const LongDribblePoint* choice = nullptr;
    for (int d = 0; d < kDirs; ++d) {
        for (int t = least_; t <= greatest_; ++t) {
            const LongDribblePoint& pt = grid_[d][t];
            // Points that are invalid, not above the threshold, or more than 75 degrees from the
            // goal direction are skipped.
            if (!(pt.security > threshold) || !pt.valid ||
                std::fabs(NormalizeAngle180(gamma - pt.angle)) > 75.0f)
                continue;
            // In the shooting box security weighs more. Elsewhere offence does.
            const float score = shooting ? std::pow(pt.security, 1.5f) * pt.offence
                                         : std::pow(pt.offence, 1.5f) * pt.security;
            const int chosen_time = choice ? choice->time : -1;
            // A score within 0.001 of the best goes to the time nearest 8. With no choice yet
            // chosen_time is -1 (distance 9), so even a score near 0 can be taken first.
            if (score > best || (std::fabs(best - score) < 0.001f &&
                                 std::abs(t - 8) <= std::abs(chosen_time - 8))) {
                choice = &pt;
                best = score;
            }
        }
    }
    // No qualifying point gives a default point with valid false.
    if (!choice)
        return LongDribblePoint();
    Log::rec.LogAction(kLongDribbleChannel, "Choose:");
    Log::rec.LogAction(kLongDribbleChannel,
                       "Dribble Angle:%.1f Dribble Time:%d TargetPos:(%.3f,%.3f) Security:%.3f "
                       "Offsence:%.3f",
                       choice->angle, choice->time, choice->target.x, choice->target.y,
                       choice->security, choice->offence);
    if (!choice->kick)
        Log::rec.LogAction(kLongDribbleChannel, "No Kick!");
    return *choice;
}
