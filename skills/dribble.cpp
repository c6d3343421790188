/*
 * Plans the dribbler's next command each cycle and offers the candidates to the mediator with
 * priorities. DoDribble first tries the long-dribble planner. Then, for five directions around the
 * wanted one, it asks GetBallAngle where beside the body to keep the ball and TwoStepDribble for a
 * turn, dash or kick that keeps it there. TwoStepDribble falls back to TurnKick and KickAdjust,
 * and checks its plans with BallInTrace and TryIntercept, which simulate ball and player cycle by
 * cycle. When Covered finds the planned ball within an opponent's reach, DribbleAvoidEnemy and
 * holdball add their own commands; throughout, a ball angle of 360 means "no angle".
 */
#include "skills/dribble.h"

#include <cmath>

#include "clang/tactic.h"
#include "clang/tacticaction.h"
#include "decision/agent.h"
#include "decision/formationset.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/longdribble.h"
#include "skills/skill.h"
#include "worldmodel/field.h"
#include "worldmodel/pitch.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"

namespace {

// Log channels passed to LogAction: the first for the dribble steps, the second for geometry
// failures.
constexpr int kDribbleChannel = 21;
constexpr int kGeometryChannel = 19;
// Opponents farther than this from me are not near.
constexpr float kNearOpponent = 5.0f;

// Read from the parameter singleton on each call, so a change to maxp takes effect at once.
float DribbleMaxPower()
{
    return static_cast<float>(ServerParam::instance().maxp);
}

float BallDecay()
{
    return static_cast<float>(ServerParam::instance().bdecay);
}

TVector<float> MyNextPos()
{
    return wm::Self.PredictPos(1);
}

// The ball's position next cycle, reached with its current velocity; decay shrinks the velocity
// only after the move.
TVector<float> BallNextPos()
{
    return wm::ball.pos + wm::ball.vel;
}

// v scaled down to length max when it is longer.
TVector<float> Capped(TVector<float> v, float max)
{
    MobileObject::LimitLength(v, max);
    return v;
}

// v rescaled to length len (a zero vector stays zero).
TVector<float> WithLength(TVector<float> v, float len)
{
    v.Normalize();
    return v * len;
}

// The i-th visible opponent by distance to me while it is within 5 m;
// null past them.
Player* NearOpponent(int i)
{
    if (i >= wm::FieldInfo.Num_TheirVisiblePlayers())
        return nullptr;
    Player& o = wm::FieldInfo.TheirPlayer_Close2Me(i);
    // Returning null at the first far opponent ends the callers' loops there. That reaches every
    // near opponent only because the list is ordered by distance to me.
    return o.distance > kNearOpponent ? nullptr : &o;
}

// Two intersections of a line with a circle; one touching point counts
// twice. False when the line misses.
bool CirclePoints(const Line& line, float r, const TVector<float>& centre, TVector<float>& p1,
                  TVector<float>& p2)
{
    // CircleIntersect returns the number of intersections; below 1, the line misses the circle.
    const int n = line.CircleIntersect(r, centre, p1, p2);
    if (n < 1)
        return false;
    if (n == 1)
        p2 = p1;
    return true;
}

}  // namespace

// ---- the step -------------------------------------------------------------

float Dribble::GetDribbleRadius(float ballangle) const
{
    // Keeps the ball's sideways offset, radius × |sin ballangle|, at or below 0.6: at 90 degrees
    // the radius is 0.6, at 30 it is min(near, 1.2), and straight ahead it is near.
    const float near = 0.9f * ClientParam::reliable_kickarea;
    const float s = std::fabs(Sin(ballangle));
    if (s == 0.0f)
        return near;
    return Min(near, 0.6f / s);
}

int Dribble::TryIntercept(float dir, TVector<float> ballpos, TVector<float> ballvel,
                          TVector<float> mypos, TVector<float> myvel, float dash_factor, int cycles)
{
    // A ball crossing the dash line quickly narrows the band it must lie in: a lateral speed of 1
    // leaves 0.8 - 0.1 = 0.7.
    const float lat = 0.1f * std::fabs(ballvel.Rotate(-dir).y);
    const float rka = ClientParam::reliable_kickarea;
    const float db = BallDecay();
    const float dp = wm::Self.player_decay;
    const float vmax = wm::Self.player_speed_max;
    const TVector<float> dash = Polar2Vector(Skill::action.Max_DashEffect() * dash_factor, dir);
    // Tests the current states at t = 0, then moves ball and player on one cycle per step, so
    // cycles 3 means four tests. Each step the player adds the dash, is capped at top speed,
    // moves, and then decays.
    for (int t = 0; t <= cycles; ++t) {
        const TVector<float> d = ballpos - mypos;
        const float len = d.mod();
        if (len < rka && len * std::fabs(Sin(d.Angle() - dir)) < 0.8f - lat)
            return t;
        ballpos += ballvel;
        ballvel *= db;
        myvel = Capped(myvel + dash, vmax);
        mypos += myvel;
        myvel *= dp;
    }
    return -1;
}

bool Dribble::BallInTrace(float facing, TVector<float> ballpos, TVector<float> ballvel,
                          TVector<float> mypos, TVector<float> myvel, float ballangle,
                          float dash_factor, int cycles)
{
    // My velocity and position after one full-power dash along facing, and the ball's position one
    // cycle on.
    const TVector<float> v1 = Capped(myvel + Polar2Vector(Skill::action.Max_DashEffect(), facing),
                                     wm::Self.player_speed_max);
    const TVector<float> p1 = mypos + v1;
    const TVector<float> b1 = ballpos + ballvel;
    const TVector<float> r = b1 - p1;
    const float ang = NormalizeAngle180(r.Angle() - facing);
    // The ball is falling off when its angle is more than 15 degrees from the wanted ballangle and
    // it is either farther to the side than wanted or on the other side. With 30 wanted, a seen
    // angle of 50 fails and 10 passes.
    if (std::fabs(NormalizeAngle180(ang - ballangle)) > 15.0f &&
        (std::fabs(ballangle) < std::fabs(ang) || ang * ballangle < 0.0f)) {
        Log::rec.LogAction(kDribbleChannel, "ball falling off");
        return false;
    }
    if (std::fabs(ang) > 90.0f && r.mod() > ClientParam::reliable_kickarea) {
        Log::rec.LogAction(kDribbleChannel, "ball dropped");
        return false;
    }
    if (r.mod() < ClientParam::turnball_radius_threshold) {
        Log::rec.LogAction(kDribbleChannel, "to coll");
        return false;
    }
    // Starting from the next-cycle states (ball slowed by its decay, my speed by mine), the ball
    // must be catchable within the given number of cycles.
    if (TryIntercept(facing, b1, ballvel * BallDecay(), p1, v1 * wm::Self.player_decay, dash_factor,
                     cycles) == -1) {
        Log::rec.LogAction(kDribbleChannel, "lose control");
        return false;
    }
    return true;
}

void Dribble::CollisionAvoid(TVector<float>& target)
{
    const TVector<float>& me = wm::Self.pos;
    // Acts only when the target is within the collision threshold of me. It then moves the target
    // onto the desired_kickarea circle, at the point where the line through me + vel/2, across my
    // velocity, meets the circle nearer the old target.
    if (target.dist(me) > ClientParam::turnball_radius_threshold)
        return;
    const TVector<float>& v = wm::Self.vel;
    Line line;
    line.LineFromRay(me + v / 2.0f, v.Angle() + 90.0f);
    TVector<float> p1;
    TVector<float> p2;
    if (!CirclePoints(line, ClientParam::desired_kickarea, me, p1, p2)) {
        Log::rec.LogAction(kGeometryChannel, "why no interc-co-avoid");
        return;
    }
    Log::rec.LogAction(kDribbleChannel, "collision avoidence applied");
    target = p1.dist(target) < p2.dist(target) ? p1 : p2;
}

bool Dribble::KickAdjust(float dir, float ballangle, float /*dash_factor*/, DribbleAccount& account,
                         Command& cmd)
{
    // 360 is the no-angle marker returned by GetBallAngle and AvoidEnemyAngle.
    if (ballangle == 360.0f)
        return false;
    const float dka = ClientParam::desired_kickarea;
    const TVector<float> b = wm::ball.pos;
    const TVector<float> vb = wm::ball.vel;
    const TVector<float> q = MyNextPos();
    // The wanted ball position next cycle: desired_kickarea away from my next position, at
    // ballangle from dir.
    TVector<float> target = q + Polar2Vector(dka, dir + ballangle);
    CollisionAvoid(target);
    TVector<float> k = target - b;
    const float kmax = Skill::action.Kickrate() * DribbleMaxPower();
    Command kick;
    // The ball's new velocity must be k for it to reach the target in one cycle. The kick has to
    // turn vb into k, so a change no larger than kmax can be made directly.
    if ((vb - k).mod() <= kmax) {
        Log::rec.LogAction(kDribbleChannel, "Direct adjust");
        Skill::kick.smartkick(k.mod(), k.Angle(), kick, KK_EXACT_SPEED);
    } else {
        // The points dka from my next position that a kick of exactly kmax
        // reaches: a line across the ball's next position seen from there.
        const TVector<float> r = BallNextPos() - q;
        const float rlen = r.mod();
        Line across;
        TVector<float> q1;
        TVector<float> q2;
        bool found = false;
        if (rlen > 0.0f) {
            const float delta = (kmax * kmax - dka * dka - rlen * rlen) / (2.0f * rlen);
            across.LineFromRay(q - r * (delta / rlen), r.Angle() + 90.0f);
            found = CirclePoints(across, dka, q, q1, q2);
        }
        if (!found) {
            Log::rec.LogAction(kGeometryChannel, " too strong or weak ??");
            return false;
        }
        CollisionAvoid(q1);
        CollisionAvoid(q2);
        const float a1 = NormalizeAngle180((q1 - q).Angle() - dir - ballangle);
        const float a2 = NormalizeAngle180((q2 - q).Angle() - dir - ballangle);
        TVector<float> chosen;
        // A point more than 15 degrees from the wanted side is passed over for the other one, and
        // q2 is taken when both are off. When both are within 15 degrees, the one nearer dir wins.
        if (std::fabs(a1) > 15.0f)
            chosen = q2;
        else if (std::fabs(a2) > 15.0f)
            chosen = q1;
        else
            chosen = std::fabs(NormalizeAngle180((q1 - q).Angle() - dir)) <
                             std::fabs(NormalizeAngle180((q2 - q).Angle() - dir))
                         ? q1
                         : q2;
        Log::rec.LogAction(kDribbleChannel, "Try Adjust");
        k = chosen - b;
        Skill::kick.smartkick(k.mod(), k.Angle(), kick, KK_EXACT_SPEED);
    }
    cmd = kick;
    account.cmd = kick;
    // Assumes the kick achieves k exactly, so the ball's next position and the target are both b +
    // k.
    account.ballpos = b + k;
    account.target = account.ballpos;
    return true;
}

bool Dribble::TurnKick(float dir, float ballangle, float dash_factor, DribbleAccount& account,
                       Command& cmd, int turn_cycles)
{
    // Only a kickable ball can be placed before the turn.
    if (!wm::ball.kickable())
        return false;
    const TVector<float> b = wm::ball.pos;
    const TVector<float> q = wm::Self.PredictPos(turn_cycles) +
                             Polar2Vector(Skill::action.Max_DashEffect() * dash_factor, dir);
    pose_limitation(ballangle, -90.0f, 90.0f);
    const TVector<float> target = q + Polar2Vector(GetDribbleRadius(ballangle), dir + ballangle);
    // Spreads the distance evenly over the turn cycles plus the dash cycle, with no allowance for
    // ball decay; with one turn, the first kick covers half the way.
    const TVector<float> k = (target - b) / static_cast<float>(turn_cycles + 1);
    // A ball that would end within the collision threshold of my next position hands the step to
    // KickAdjust instead.
    if ((b + k).dist(MyNextPos()) < ClientParam::turnball_radius_threshold)
        return KickAdjust(dir, ballangle, dash_factor, account, cmd);
    Log::rec.LogAction(kDribbleChannel, "Kick before turn");
    Command kick;
    Skill::kick.smartkick(k.mod(), k.Angle(), kick, KK_EXACT_SPEED);
    cmd = kick;
    account.cmd = kick;
    account.ballpos = b + k;
    // The recorded target is the threshold radius at ballangle from q, not the kicked point.
    account.target = q + Polar2Vector(ClientParam::turnball_radius_threshold, dir + ballangle);
    return true;
}

bool Dribble::TwoStepDribble(float dir, float ballangle, float dash_factor, DribbleAccount& account,
                             Command& cmd)
{
    if (ballangle == 360.0f)
        return false;
    const MySelf& me = wm::Self;
    const float f = me.bodyfacing;
    const TVector<float> p = me.pos;
    const TVector<float> v = me.vel;
    const TVector<float> b = wm::ball.pos;
    const TVector<float> vb = wm::ball.vel;
    const float db = BallDecay();
    const float dp = me.player_decay;
    const float tbt = ClientParam::turnball_radius_threshold;
    const float rka = ClientParam::reliable_kickarea;
    const TVector<float> pn = MyNextPos();

    // Turn case.
    if (std::fabs(NormalizeAngle180(f - dir)) > 15.0f) {
        // One turn when the change of facing fits within Max_TurnAng, otherwise two.
        const int n = std::fabs(NormalizeAngle180(dir - f)) < Skill::action.Max_TurnAng() ? 1 : 2;
        const float nf = static_cast<float>(n);
        // For a plain turn, the ball must be reachable by one dash along dir from both states n
        // cycles on, and the ball's next position must stay clear of my next position.
        const int c = TryIntercept(dir, wm::ball.PredictPos(n), vb * Exp(db, nf), me.PredictPos(n),
                                   v * Exp(dp, nf), dash_factor, 1);
        if (c != -1 && pn.dist(BallNextPos()) > tbt) {
            Log::rec.LogAction(kDribbleChannel, "Turn");
            Command turn;
            Agent::motion.turn_to(dir, turn);
            cmd = turn;
            account.cmd = turn;
            account.ballpos = BallNextPos();
            account.target = wm::ball.PredictPos(n + c);
            return true;
        }
        return TurnKick(dir, ballangle, dash_factor, account, cmd, n);
    }

    // Dash case.
    if (BallInTrace(f, b, vb, p, v, ballangle, dash_factor, 3)) {
        // With my facing within 15 degrees of dir, a dash is chosen when the ball keeps to its
        // side over three simulated cycles.
        Log::rec.LogAction(kDribbleChannel, "dash");
        Command dash;
        dash.dash(DribbleMaxPower() * dash_factor);
        const int c = TryIntercept(f, b, vb, p, v, dash_factor, 3);
        cmd = dash;
        account.cmd = dash;
        account.ballpos = BallNextPos();
        account.target = wm::ball.PredictPos(c);
        return true;
    }

    // Otherwise the ball has to be kicked, which requires it to be kickable.
    if (!wm::ball.kickable())
        return false;

    // Kick forward now, dash from the next cycle on.
    const TVector<float> step = Polar2Vector(Skill::action.Max_DashEffect() * dash_factor, f);
    int cyc = 1;
    TVector<float> v1 = Capped(v * dp + step, me.player_speed_max);
    const TVector<float> q = pn + v1;
    TVector<float> target = q + Polar2Vector(GetDribbleRadius(ballangle), ballangle + f);

    // The side point beside me, never behind the ball along f.
    TVector<float> side = q + Polar2Vector(1.2f * tbt, f + (ballangle > 0.0f ? 90.0f : -90.0f));
    TVector<float> along = (side - b).Rotate(-f);
    // A side point behind the ball along f is pulled forward onto the line through the ball across
    // f, keeping only its sideways offset.
    if (along.x < 0.0f) {
        along.x = 0.0f;
        side = b + along.Rotate(f);
    }
    const float side_change = ((side - b) - vb).mod();
    // The side point is a fallback target. It is usable when one kick can reach it and it either
    // stays in trace or lies close to my next position, with a margin that shrinks by a tenth of
    // the needed velocity change.
    const bool side_usable =
        side_change <= Skill::action.Max_KickEffect() &&
        (BallInTrace(f, side, (side - b) * db, pn, v * dp, ballangle, dash_factor, 3) ||
         side.dist(pn) < rka - 0.1f * side_change);

    // Over two cycles the ball travels b + k + k·db = target, so with db = 0.94, k is (target - b)
    // / 1.94.
    TVector<float> k = (target - b) / (1.0f + db);
    TVector<float> kept = k;
    while ((b + k).dist(pn) < 0.95f * rka && cyc <= 2) {
        ++cyc;
        v1 = Capped(v1 * dp + step, me.player_speed_max);
        target += v1;
        const float c1 = static_cast<float>(cyc + 1);
        // Plans one cycle more while the first-cycle ball stays within 0.95 of the reliable area,
        // up to cyc 3, and the target moves on by my next velocity each time. The divisor
        // approximates 1 + db + ... + db^cyc: for cyc 2 and db 0.94 it gives 2.82, against 2.8236
        // exactly.
        k = (target - b) * 2.0f / (c1 * (2.0f - static_cast<float>(cyc) * (1.0f - db)));
        if ((b + k).dist(pn) < 0.95f * rka) {
            kept = k;
        } else {
            // A k that takes the ball out of the area rolls cyc back, and the last good k is kept.
            --cyc;
            break;
        }
    }
    k = kept;
    Command kick;
    // k takes the length that smartkick returns, so the checks below use that length rather than
    // the one asked for.
    k = WithLength(k, Skill::kick.smartkick(k.mod(), k.Angle(), kick, KK_EXACT_SPEED));

    // The kick is unsafe when the kicked ball leaves the trace or lands within the collision
    // threshold of my next position. Then the side point is used, or KickAdjust when the side
    // point is not usable.
    const bool unsafe = !BallInTrace(f, b + k, k * db, pn, v * dp, ballangle, dash_factor, 3) ||
                        (b + k).dist(pn) < tbt;
    if (unsafe) {
        if (!side_usable)
            return KickAdjust(f, ballangle, dash_factor, account, cmd);
        Log::rec.LogAction(kDribbleChannel, "Change target for coll");
        k = side - b;
        k = WithLength(k, Skill::kick.smartkick(k.mod(), k.Angle(), kick, KK_EXACT_SPEED));
    }
    Log::rec.LogAction(kDribbleChannel, "kick forward cyc %d", cyc + 1);
    cmd = kick;
    account.cmd = kick;
    account.ballpos = b + k;
    // The ball's planned point becomes the target while it stays within the reliable area of my
    // next position; otherwise the planned dribble point does.
    account.target = account.ballpos.dist(pn) < rka ? account.ballpos : target;
    return true;
}

// ---- the ball's side, the opponents and holding ----------------------------

float Dribble::DRWeightByDistance(float d)
{
    // A quadratic in the opponent's distance, using the client's three coefficients, clamped to
    // [0, 1].
    float w = ClientParam::drweight_conf_a * d * d + ClientParam::drweight_conf_b * d +
              ClientParam::drweight_conf_c;
    pose_limitation(w, 0.0f, 1.0f);
    return w;
}

float Dribble::AvoidEnemyAngle() const
{
    if (wm::FieldInfo.Num_TheirVisiblePlayers() < 1) {
        Log::rec.LogAction(kDribbleChannel, "no visible opp");
        return 360.0f;
    }
    // Twenty-four global directions 15 degrees apart. Each near opponent adds its weight, doubled
    // for a goalie, times HighPassFilter of the angle between the opponent and the sector.
    constexpr int kSectors = 24;
    float score[kSectors] = {};
    for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i) {
        const Player& o = wm::FieldInfo.TheirPlayer_Close2Me(i);
        if (o.distance > kNearOpponent) {
            // When the nearest opponent is already beyond 5 m there is no angle (360). A later far
            // opponent just ends the loop, since the list is sorted by distance.
            if (i == 0) {
                Log::rec.LogAction(kDribbleChannel, "closest opp %d %.2f", o.id, o.distance);
                return 360.0f;
            }
            break;
        }
        float w = DRWeightByDistance(o.distance);
        if (o.is_goalie)
            w *= 2.0f;
        for (int k = 0; k < kSectors; ++k)
            score[k] +=
                w * HighPassFilter(0.0f, 180.0f, AngleDifference(o.global_angle, 15.0f * k));
    }
    int best_k = 0;
    float best = -1.0f;
    // The strict comparison keeps the lowest sector on ties. 15 × best_k, which runs 0..345, is
    // then brought into the ±180 range.
    for (int k = 0; k < kSectors; ++k) {
        if (score[k] > best) {
            best = score[k];
            best_k = k;
        }
    }
    return NormalizeAngle180(15.0f * best_k);
}

bool Dribble::Covered(TVector<float> pos, int id, int /*cycle*/, float sensitivity) const
{
    const Player& o = wm::TheirPlayer(id);
    // A field player passes this first test only when IsLastSeen holds; a goalie passes it either
    // way.
    if (!o.is_goalie && !o.IsLastSeen())
        return false;
    if (o.distance > kNearOpponent)
        return false;
    float reach = o.player_speed_max;
    if (!o.is_goalie) {
        const TVector<float>& me = wm::Self.pos;
        Line line;
        line.LineFromTwoPoints(pos, o.pos);
        // When a field player's line to pos runs within two body sizes of me, with me between, my
        // body blocks him and he gets no run-up.
        if (line.dist(me) < 2.0f * o.player_size && line.InBetween(me, pos, o.pos))
            reach = 0.0f;
    } else {
        const ServerParam& sp = ServerParam::instance();
        // A goalie's reach grows by how much farther his catch area extends than his kickable
        // area.
        reach += static_cast<float>(sp.catch_area_l - sp.kickable_area);
    }
    // The position is covered when it lies within 0.1 + 0.1 × sensitivity + reach + the opponent's
    // kickable area; e.g. top speed 1.0, kickable area 1.0 and sensitivity 1 give 2.2.
    return o.pos.dist(pos) < 0.1f + 0.1f * sensitivity + reach + o.kickable_area;
}

float Dribble::GetBallAngle(float dir, bool dash)
{
    constexpr int kCandidates = 10;
    TVector<float> q = MyNextPos();
    // With dash, the candidates sit around where a full dash would carry me.
    if (dash)
        q += Polar2Vector(DribbleMaxPower() * Skill::action.Dashrate(), dir);
    const float beta = (BallNextPos() - q).Angle();
    const float alpha = AvoidEnemyAngle();
    const float s = wm::Self.GetDefsensitivity();

    float offset[kCandidates];
    TVector<float> pos[kCandidates];
    float value[kCandidates];
    for (int k = 0; k < kCandidates; ++k) {
        // Ten offsets about 22.2 degrees apart, from -100 to 100, with none straight ahead. The
        // base value |2k - 9|/9 runs from 1 at the outer offsets to 1/9 at ±11.1, so wide
        // positions are preferred.
        offset[k] = (static_cast<float>(k) - 4.5f) * 200.0f / 9.0f;
        pos[k] = q + Polar2Vector(GetDribbleRadius(offset[k]), dir + offset[k]);
        value[k] = wm::PitchInfo.WithInField(pos[k])
                       ? static_cast<float>(std::abs(2 * k - 9)) / 9.0f
                       : 0.0f;
        // In-field candidates get 0.2 more within 80 degrees of the ball's present direction, and
        // 0.15 more within 60 degrees of the avoid-enemy angle.
        if (value[k] > 0.1f) {
            if (AngleDifference(dir + offset[k], beta) < 80.0f)
                value[k] += 0.2f;
            if (alpha != 360.0f && AngleDifference(dir + offset[k], alpha) < 60.0f)
                value[k] += 0.15f;
        }
    }

    int choice = -1;
    float best = -1.0f;
    for (int k = 0; k < kCandidates; ++k) {
        if (value[k] < 0.1f)
            continue;
        for (int i = 0; Player* o = NearOpponent(i); ++i) {
            if (!Covered(pos[k], o->id, wm::situation.CurrentTime + 1, s))
                continue;
            // Everything from k outward on k's side goes with it.
            const int from = !dash || k >= 5 ? k : 0;
            // With dash, the zeroed run is k to 9 for k ≥ 5, or 0 to k for k < 5; without dash
            // only k itself is zeroed.
            const int to = !dash || k < 5 ? k : kCandidates - 1;
            for (int j = from; j <= to; ++j)
                if (value[j] >= 0.1f)
                    value[j] = 0.0f;
            break;
        }
        // The highest value above 0.1 wins, the first on ties; if no candidate qualifies, the
        // result is 360.
        if (value[k] > 0.1f && value[k] > best) {
            choice = k;
            best = value[k];
        }
    }
    return choice < 0 ? 360.0f : offset[choice];
}

bool Dribble::AvoidEnemy(Command& cmd)
{
    constexpr int kDirs = 12;
    constexpr int kRadii = 2;
    constexpr float kInvalid = -10.0f;
    const ServerParam& sp = ServerParam::instance();
    const MySelf& me = wm::Self;
    const TVector<float> b = wm::ball.pos;
    const TVector<float> vb = wm::ball.vel;
    const TVector<float> p1 = MyNextPos();
    const Rect& pitch = wm::PitchInfo.rects[Pitch::R_Pitch];
    // Near the pitch's side, candidates outside the field are dropped, and those within 1 m of the
    // side lose up to 0.1.
    const bool near_side = pitch.Dist2Side(p1) < me.kickable_area;
    const float bmax = static_cast<float>(sp.bspeed_max);
    const float max_kick = Skill::action.Max_KickEffect();
    // Two rings about my next position, at desired_kickarea and 0.2 inside my kickable area, with
    // twelve directions 30 degrees apart, give 24 candidate ball positions for next cycle.
    const float radius[kRadii] = {ClientParam::desired_kickarea, me.kickable_area - 0.2f};

    TVector<float> cand[kDirs][kRadii];
    float value[kDirs][kRadii];
    for (int k = 0; k < kDirs; ++k) {
        for (int j = 0; j < kRadii; ++j) {
            const TVector<float> c = p1 + Polar2Vector(radius[j], 30.0f * k);
            cand[k][j] = c;
            const float a = ((c - b) - vb).mod();
            float& v = value[k][j];
            // A candidate is dropped when the ball would have to move at its top speed or faster,
            // or when the kick would have to change its velocity by more than a kick can.
            if ((c - b).mod2() >= bmax * bmax || a > max_kick) {
                v = kInvalid;
                continue;
            }
            // The inner ring loses 0.1, and a larger kick costs up to 0.05; with a needed change
            // of half the top speed, an inner candidate starts at 0.975.
            v = 1.0f - 0.1f * j - 0.05f * a / bmax;
            if (near_side) {
                if (!wm::PitchInfo.WithInField(c))
                    v = kInvalid;
                else
                    v -= 0.1f * Max(0.0f, 1.0f - pitch.Dist2Side(c));
            }
        }
    }

    const float tackle_dist = static_cast<float>(sp.tackleDist());
    const float now = static_cast<float>(wm::situation.CurrentTime);
    for (int i = 0; Player* po = NearOpponent(i); ++i) {
        const Player& o = *po;
        if (o.IsSureDisabled() || o.pos.dist(p1) >= 4.0f)
            continue;
        const TVector<float> o1 = o.PredictPos(1);
        // The opponent's uncertainty: 0.1 per metre of distance plus 0.2 per cycle since he was
        // last seen.
        const float err = 0.1f * o.distance + 0.2f * (now - o.Last_seen_time());
        float dashr = o.dash_power_rate * o.effort_max * DribbleMaxPower();
        const float ka = o.kickable_area;
        const bool reliable = !o.facing_unsure;
        TVector<float> o2 = o1;
        // With a trusted facing, the opponent moves on by his velocity plus one dash. That step is
        // cut to his ball distance, at most his top speed, when it is longer than min(his distance
        // to the ball's foot on his heading, his top speed).
        if (reliable) {
            TVector<float> u = o.vel + Polar2Vector(dashr, o.bodyfacing);
            Line heading;
            heading.LineFromRay(o1, o.bodyfacing);
            const TVector<float> x = heading.ProjectPoint(b);
            if (Min(x.dist(o.pos), o.player_speed_max) < u.mod())
                u = WithLength(u, Min(o.ball_distance, o.player_speed_max));
            o2 = o.pos + u;
        } else if (o.vel_conf < ClientParam::conf_max) {
            // An untrusted facing with a doubtful velocity widens his reach to his top speed.
            dashr = o.player_speed_max;
        }
        for (int k = 0; k < kDirs; ++k) {
            for (int j = 0; j < kRadii; ++j) {
                float& v = value[k][j];
                if (v <= kInvalid)
                    continue;
                const TVector<float>& c = cand[k][j];
                const float e1 = c.dist(o1);
                // A candidate inside his kickable area next cycle is dropped, and the next 0.2 +
                // err beyond that area costs a penalty.
                if (e1 < ka) {
                    v = kInvalid;
                    continue;
                }
                if (e1 < ka + 0.2f + err)
                    v -= 2.0f * (e1 + 0.2f - ka);
                if (reliable) {
                    const float e2 = c.dist(o2);
                    if (e2 < ka) {
                        v -= 0.3f;
                    } else {
                        if (e2 < ka + 0.2f + err)
                            v -= 0.3f * (e2 + 0.2f - ka);
                        // For candidates within tackle distance, the tackle penalties scale with
                        // the chance that a tackle succeeds: 0.5 from o1 and 0.15 from o2.
                        if (e1 < tackle_dist)
                            v -= 0.5f * (1.0f - Skill::tackle.Tacklefailprob(c, o1, o.bodyfacing));
                        if (e2 < tackle_dist)
                            v -= 0.15f * (1.0f - Skill::tackle.Tacklefailprob(c, o2, o.bodyfacing));
                    }
                } else if (e1 < err + dashr + tackle_dist) {
                    // Without a trusted facing, a candidate within err + dashr + tackle distance
                    // of o1 loses 2.5 times the depth it lies inside that range.
                    v -= 2.5f * (tackle_dist + dashr + err - e1);
                }
            }
        }
    }

    int best_k = -1;
    int best_j = 0;
    // best starts at kInvalid and the comparison is strict, so candidates at or below -10 are
    // never chosen, including those pushed there by penalties. If all are, no kick is made.
    float best = kInvalid;
    for (int k = 0; k < kDirs; ++k) {
        for (int j = 0; j < kRadii; ++j) {
            if (value[k][j] > best) {
                best = value[k][j];
                best_k = k;
                best_j = j;
            }
        }
    }
    if (best_k < 0)
        return false;
    const TVector<float> a = (cand[best_k][best_j] - b) - vb;
    // Kick power is the needed velocity change divided by the kick rate, aimed relative to my
    // body.
    cmd.kick(a.mod() / Skill::action.Kickrate(), NormalizeAngle180(a.Angle() - me.bodyfacing));
    return true;
}

bool Dribble::DribbleAvoidEnemy(DribbleAccount& account, Command& cmd)
{
    const MySelf& me = wm::Self;
    const Field& field = wm::FieldInfo;
    if (field.NumOpponentsWithin(3.0f) == 1 && !me.IsBack()) {
        const Player* found = nullptr;
        for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i) {
            const Player& o = field.TheirPlayer_Close2Me(i);
            if (o.distance < 3.0f) {
                found = &o;
                break;
            }
        }
        // The opponent must be a field player who does not yet have the ball within his kickable
        // area.
        if (found && !found->is_goalie && found->ball_distance > found->kickable_area) {
            const Player& o = *found;
            const TVector<float> b1 = BallNextPos();
            Line line;
            line.LineFromTwoPoints(o.pos, b1);
            const Ray ray(me.pos, me.bodyfacing);
            TVector<float> x;
            if (line.InBetween(me.pos, o.pos, b1) && line.RayIntersection(ray, x) &&
                x.dist(o.pos) > 2.0f * o.player_size && x.dist(me.pos) < me.player_speed_max &&
                x.dist(b1) < o.kickable_area &&
                x.dist(MyNextPos()) <= Skill::action.Max_DashEffect()) {
                // The dash power that moves me exactly to x.
                const float power = x.dist(MyNextPos()) / Skill::action.Dashrate();
                cmd.dash(power);
                account.cmd = cmd;
                account.ballpos = b1;
                Log::rec.LogAction("Avoid by dash");
                // The dash stands only when the ball stays 0.25 inside my kickable area after it;
                // otherwise AvoidEnemy replaces cmd.
                if (b1.dist(me.PredictPos(power, 1)) < me.kickable_area - 0.25f)
                    return true;
            }
        }
    }
    if (!AvoidEnemy(cmd))
        return false;
    // The ball's next position after AvoidEnemy's kick, rebuilt from the command's power and
    // angle.
    const TVector<float> k =
        Polar2Vector(Skill::action.Kickrate() * cmd.GetPower(), cmd.GetAngle() + me.bodyfacing);
    account.cmd = cmd;
    account.ballpos = wm::ball.pos + wm::ball.vel + k;
    account.target = account.ballpos;
    Log::rec.LogAction("New avoid enemy, kick to %.2f %.2f", account.ballpos.x, account.ballpos.y);
    return true;
}

bool Dribble::holdball(Command& cmd)
{
    const Field& field = wm::FieldInfo;
    if (field.Num_TheirVisiblePlayers() > 0 &&
        field.TheirPlayer_Close2Ball(0).ball_distance < 3.0f) {
        // Moves the ball to desired_kickarea at the avoid-enemy angle around my next position; dir
        // 0 makes that angle global. A 360 angle makes KickAdjust fail, and stopball is tried
        // instead.
        const float a = AvoidEnemyAngle();
        DribbleAccount scratch;
        if (KickAdjust(0.0f, a, 0.0f, scratch, cmd)) {
            Log::rec.LogAction(kDribbleChannel, "Try avoid %.1f", a);
            // A successful adjustment counts only when its power exceeds 10% of maxp or the ball
            // is already beyond 0.9 of the reliable area. Otherwise the result is false, and
            // stopball is not tried.
            return cmd.GetPower() > 0.1f * DribbleMaxPower() ||
                   wm::ball.distance > 0.9f * ClientParam::reliable_kickarea;
        }
    }
    const bool stopped = Skill::kick.stopball(cmd);
    if (stopped)
        Log::rec.LogAction(kDribbleChannel, "stopball");
    return stopped;
}

// ---- the decision -----------------------------------------------------------

void Dribble::DoDribble(float dir, float p)
{
    const MySelf& me = wm::Self;
    const Field& field = wm::FieldInfo;
    const Pitch& pitch = wm::PitchInfo;
    // A missing current tactic action counts as TA_None.
    const int kind = wm::tacticmanager.current_action ? wm::tacticmanager.current_action->kind
                                                      : static_cast<int>(TA_None);
    // Distance to the nearest opponent, or 100 when none is visible.
    const float dn =
        field.Num_TheirVisiblePlayers() > 0 ? field.TheirPlayer_Close2Me(0).distance : 100.0f;
    Command cmd;
    Command cmd2;
    DribbleAccount account;

    // The long dribble.
    const bool fresh =
        me.stamina >= 1800.0f || pitch.rects[Pitch::R_TheirPenaltyArea].IsWithin(me.pos);
    const tActivity* activity = wm::formationset.GetActivity(Agent::MyNumber);
    const bool allowed = (activity && activity->long_dribble != 0) ||
                         (pitch.rects[Pitch::R_AttackZone].IsWithin(me.pos) && !me.IsBack()) ||
                         kind == TA_Dribble || dn > 10.0f;
    // The long dribble needs stamina of at least 1800 or a position in their penalty area. It also
    // needs one of: a formation activity allowing it, the attack zone for a non-back, a dribble
    // tactic, or no opponent within 10 m.
    if (fresh && allowed) {
        LongDribble planner;
        const LongDribblePoint best = planner.FindBest();
        if (best.valid) {
            // A non-zero kick acceleration becomes a kick; otherwise a full dash when no turn is
            // needed, or else a turn towards the target.
            if (!(best.kick_accel == TVector<float>(0.0f, 0.0f)))
                cmd.kick(best.kick_accel.mod() / Skill::action.Kickrate(),
                         NormalizeAngle180(best.kick_accel.Angle() - me.bodyfacing));
            else if (best.turn_cycles == 0)
                cmd.dash(Skill::action.Max_DashEffect() / Skill::action.Dashrate());
            else
                Agent::motion.turn_to((best.target - me.pos).Angle(), cmd);
            // p is scaled in place, so this factor and every later one carry into all the
            // enrolments after it, compounding over the five steps. For example, a dribble tactic
            // whose direction holds, with two accepted steps, gives 1.3 × 1.5 × 1.5 = 2.925 times
            // p.
            if (kind == TA_Dribble && TacticDirectionHolds(best.target, 3.0f))
                p *= 1.3f;
            if (kind == TA_NoDribble && TacticDirectionHolds(best.target, 3.0f))
                p *= 0.3f;
            Agent::mediator.enroll(cmd, AT_FAST_DRIBBLE, p + 0.02f);
        }
    }

    // Five steps around dir, each with its cover test and hold.
    bool tried = false;
    bool avoided = false;
    const float s = wm::Self.GetDefsensitivity();
    // Five directions, from dir - 10 to dir + 10 in 5-degree steps.
    for (int i = -2; i <= 2; ++i) {
        const float a = dir + 5.0f * i;
        Log::rec.LogAction(kDribbleChannel, "Try dr ang %.0f", a);
        const float ba = GetBallAngle(a, true);
        // The cover test uses the ball's next position unless an accepted dribble step supplies
        // its planned one.
        TVector<float> chk = BallNextPos();
        if (TwoStepDribble(a, ba, 1.0f, account, cmd)) {
            // A step is enrolled only when both the ball's next position and the target lie in the
            // field.
            if (pitch.WithInField(account.ballpos) && pitch.WithInField(account.target)) {
                if (kind == TA_Dribble)
                    p *= 1.5f;
                if (kind == TA_NoDribble)
                    p *= 0.5f;
                Agent::mediator.enroll(cmd, AT_DRIBBLE, p);
                chk = account.ballpos;
                Log::rec.LogAction(kDribbleChannel, "ball angle %.1f to %.1f %.1f", ba,
                                   account.ballpos.x, account.ballpos.y);
            }
        } else {
            Log::rec.LogAction(kDribbleChannel, "No angle dribbleable");
        }

        bool covered = false;
        for (int j = 0; Player* o = NearOpponent(j); ++j) {
            if (Covered(chk, o->id, wm::situation.CurrentTime + 1, s)) {
                covered = true;
                break;
            }
        }
        if (covered) {
            // DribbleAvoidEnemy runs at most once; later covered steps reuse its result and enroll
            // cmd2 again.
            if (!tried) {
                tried = true;
                avoided = DribbleAvoidEnemy(account, cmd2);
                if (!avoided)
                    Log::rec.LogAction(kDribbleChannel, "Avoid failed");
            }
            if (avoided) {
                if (kind == TA_Dribble)
                    p *= 1.2f;
                if (kind == TA_NoDribble)
                    p *= 0.5f;
                Agent::mediator.enroll(cmd2, AT_AVOID_ENEMY, p + 0.001f);
            }
        }

        // Holding is tried while no avoidance has succeeded, or always under a hold tactic, and
        // never under a no-hold tactic. holdball overwrites cmd.
        if ((!avoided || kind == TA_Hold) && kind != TA_NoHold && holdball(cmd)) {
            const Player& o = field.TheirPlayer_Close2Ball(0);
            const bool goalie_near = field.Num_TheirVisiblePlayers() > 0 && o.is_goalie &&
                                     o.ball_distance < 3.0f && kind != TA_Hold;
            // A goalie within 3 m of the ball drops the hold to priority 0.001, except under a
            // hold tactic.
            Agent::mediator.enroll(cmd, AT_HOLD_BALL, goalie_near ? 0.001f : p);
            Log::rec.LogAction(kDribbleChannel, "hold %.2f", p);
        }
    }
}
