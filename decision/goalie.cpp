/*
 * Chooses the goalie's command each cycle. Smartgoalie clears the candidate list and catches a
 * catchable ball unless waiting looks better. It kicks a kickable ball away; otherwise it gathers
 * interception candidates and runs to one, falling back to a defensive position in DefendMove.
 * Candidates sit in pit[0..pit_count) in the order found, and later filters trim only from the
 * end. Defence puts the ball's next control point in defend[0] and extra shot or pass threats in
 * defend[1..], then blends their guard points. Movement goes through GoalieRunto, which enrolls a
 * turn or dash with the mediator at a priority; geometry uses the own goal line x = -52.5.
 */
#include "decision/goalie.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "decision/ballhandle.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/safeint.h"
#include "foundation/smp_func.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/clearball.h"
#include "skills/kick.h"
#include "skills/motion.h"
#include "skills/skill.h"
#include "worldmodel/field.h"
#include "worldmodel/pitch.h"
#include "worldmodel/player.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

// The cycles of a ball the goalie never reaches.
constexpr int kGoalieNeverCycles = 1000;

const ServerParam& GoalieParam()
{
    return ServerParam::instance();
}

float GoalieFloat(double v)
{
    return static_cast<float>(v);
}

constexpr float kGoalieGoalLineX = -52.5f;
const V kLowerPost(-52.5f, -7.01f);
const V kUpperPost(-52.5f, 7.01f);
const V kGoalCentre(-52.5f, 0.0f);

bool InPenaltyArea(const V& p)
{
    return wm::PitchInfo.rects[Pitch::R_MyPenaltyArea].IsWithin(p);
}

float Decay()
{
    return GoalieFloat(GoalieParam().bdecay);
}

// A decay of 1 (or more) lets the ball roll on for ever.
bool GoalieNoDecay()
{
    return Decay() >= 1.0f;
}

}  // namespace

// This is half the chord of the catch circle (radius catch_area_l) at half the top ball speed from
// its centre. Example: catch area 2 and top speed 3 give sqrt(4 - 2.25) ≈ 1.32. When half the
// speed reaches the radius, the width is 0.
float Goalie::SafeCatchWidth()
{
    const float cal = GoalieFloat(GoalieParam().catch_area_l);
    const float half = GoalieFloat(GoalieParam().bspeed_max) / 2.0f;
    const float sq = cal * cal - half * half;
    return sq > 0.0f ? std::sqrt(sq) : 0.0f;
}

// ---- ball motion ---------------------------------------------------------

float Goalie::ballrollingtime(float v, float s)
{
    // Computes the cycles a ball at speed v needs to cover s under decay d, by solving s = v(1 -
    // d^n)/(1 - d) for n. Balls slower than 0.15, and distances at or past the full roll v/(1 -
    // d), give 1000. Example: v 2, d 0.94, s 10 give left 0.7 and n = ln 0.7 / ln 0.94 ≈ 5.8.
    if (v < 0.15f)
        return 1000.0f;
    const float d = Decay();
    if (GoalieNoDecay())
        return s / v;
    if (s > v / (1.0f - d))
        return 1000.0f;
    const float left = 1.0f - (1.0f - d) * s / v;
    if (left <= 0.0f)
        return 1000.0f;
    return std::log(left) / std::log(d);
}

float Goalie::ballspeedrequired(float s, float n)
{
    // This inverts ballrollingtime to get the start speed that covers s in n cycles; n of 0 or
    // less returns s itself. Example: s 10, n 5, d 0.94 give 0.6 / (1 - 0.734) ≈ 2.26.
    if (n <= 0.0f)
        return s;
    const float d = Decay();
    if (GoalieNoDecay())
        return s / n;
    return (1.0f - d) * s / (1.0f - std::pow(d, n));
}

void Goalie::proceedball(TVector<float>& pos, TVector<float>& vel, int n)
{
    const float d = Decay();
    // The ball moves first and decays after, the order ballrollingtime's sum assumes; n of 0 or
    // less leaves both unchanged.
    for (int i = 0; i < n; ++i) {
        pos += vel;
        vel = vel * d;
    }
}

void Goalie::AddPITinfo(const PassiveITInfo& info)
{
    // Candidates past kMaxPit are dropped without a log, so the earliest found ones are kept.
    if (pit_count >= kMaxPit)
        return;
    pit[pit_count++] = info;
    Log::rec.LogAction(9, "PIT cy %.1f, sp %.1f,wt %.1f,at %.1f %.1f", info.cy, info.sp, info.wt,
                       info.at.x, info.at.y);
}

// ---- the cascade ---------------------------------------------------------

void Goalie::RebuildSafeCatchLine()
{
    // This is the line x = -52.5 + safecatch_width, parallel to the goal line and written in the
    // same form as the goal lines below.
    safe_catch_line = Line(1.0f, 0.0f, -(ClientParam::safecatch_width + kGoalieGoalLineX));
}

bool Goalie::KeepNoCatch() const
{
    // The no-catch flag is kept only while the ball is within catch range and no opponent is
    // within 7 of it. The ball must also be kickable, have no known speed, or move away from goal
    // at least 0.9 of the goalie's minimum kick speed. Any other case clears the flag in
    // Smartgoalie.
    const Ball& b = wm::ball;
    if (b.distance > GoalieFloat(GoalieParam().catch_area_l))
        return false;
    const Player& opp = wm::FieldInfo.TheirPlayer_Close2Ball(0);
    if (opp.IsValidObject() && opp.pos.dist(b.pos) < 7.0f)
        return false;
    if (b.kickable() || !b.speed_valid())
        return true;
    return b.vel.x >= 0.0f && b.vel.mod() >= 0.9f * ClientParam::goalie_kick_min_vel;
}

int Goalie::Smartgoalie()
{
    // The list is reset first so every later step sees only this cycle's candidates.
    pit_count = 0;
    RebuildSafeCatchLine();
    if (no_catch && !KeepNoCatch())
        no_catch = false;

    if (!Ifcare()) {
        Log::rec.LogAction(9, "Ball far away");
        Dawdle();
        return 1;
    }
    // When CatchWait says to wait, only a one-cycle dash is tried; without one this returns 0 and
    // enrolls nothing here.
    if (wm::ball.catchable()) {
        if (!no_catch) {
            if (!CatchWait()) {
                Catchball();
                Agent::mediator.SetViewWidth(VW_Narrow);
                return 1;
            }
            if (OneCycleIT())
                return 1;
            Log::rec.LogAction(19, "wait but no interception!");
            return 0;
        }
        Log::rec.LogAction(9, "Should not catch");
    }
    // This is reached for a kickable ball, and also for a catchable one while no_catch is set.
    if (wm::ball.kickable()) {
        Kickaway();
        Agent::mediator.SetViewWidth(VW_Narrow);
        return 1;
    }
    // A value of 1000 means no candidate; otherwise it is the first candidate's cycles, which
    // GoalieIntercept may reset to 0 for a shot.
    my_it_cycles = 1000.0f;
    if (wm::ball.pos_valid() && wm::ball.speed_valid() &&
        GetInterceptionInfo(wm::ball.pos, wm::ball.vel, wm::Self.pos, wm::Self.vel,
                            wm::Self.bodyfacing))
        my_it_cycles = pit[0].cy;
    Log::rec.LogAction(9, "num_PIT %d", pit_count);
    if (!GoalieIntercept())
        DefendMove();
    return 1;
}

int Goalie::GoalieDefense()
{
    no_catch = false;
    if (Ifcare()) {
        RebuildSafeCatchLine();
        DefendMove();
    } else {
        Dawdle();
    }
    return 1;
}

bool Goalie::Ifcare() const
{
    // The goalie cares when the ball is at x < -12.5 or within 30 of him.
    return wm::ball.pos.x < 40.0f + kGoalieGoalLineX || wm::ball.distance < 30.0f;
}

void Goalie::Dawdle()
{
    GoalieRunto(GetGuardPoint(), 0, ClientParam::setplay_speed, false);
}

void Goalie::Catchball() const
{
    // The catch direction is taken relative to the body, normalised from -180.
    Skill::action.seize(NormalizeAngle(wm::ball.global_angle - wm::Self.bodyfacing, -180.0f));
}

void Goalie::Kickaway() const
{
    Skill::kick.smartkick(GoalieFloat(GoalieParam().bspeed_max), Skill::clearball.GetClearAngle(),
                          KK_MAX_SPEED);
}

bool Goalie::CatchWait() const
{
    // True means wait a cycle. The ball must be free and not yet within 0.85 catch areas, and its
    // next point must be in the field and in front of the safe-catch line. The goalie's reach next
    // cycle must also come nearer than 0.9 of the present ball distance.
    const Ball& b = wm::ball;
    if (!wm::situation.BallFree)
        return false;
    const float cal = GoalieFloat(GoalieParam().catch_area_l);
    if (b.distance < 0.85f * cal)
        return false;
    const V next = b.pos + b.vel;
    if (!wm::PitchInfo.WithInField(next) ||
        next.x < ClientParam::safecatch_width + kGoalieGoalLineX)
        return false;
    const V two = next + b.vel * Decay();
    const V f = wm::Self.PredictPos(GoalieFloat(GoalieParam().maxp), 1);
    const V bk = wm::Self.PredictPos(GoalieFloat(GoalieParam().minp), 1);
    float measure;
    const V fb = bk - f;
    const float len2 = fb.mod2();
    // Reach is the segment from a full forward dash to a full backward dash. When the ball's next
    // point projects onto it, measure uses that distance; otherwise it uses the nearer of the back
    // end to the ball in two cycles and the front end to the ball in one.
    const float t = len2 > 0.0f ? ((next.x - f.x) * fb.x + (next.y - f.y) * fb.y) / len2 : -1.0f;
    if (t >= 0.0f && t <= 1.0f)
        measure = (f + fb * t).dist(next);
    else
        measure = std::min(bk.dist(two), f.dist(next));
    return measure < 0.9f * b.distance;
}

// ---- run-to and facing ---------------------------------------------------

bool Goalie::GoalieRunto(const TVector<float>& target, int mode, bool safe)
{
    return GoalieRunto(target, mode, wm::Self.player_speed_max, safe);
}

bool Goalie::GoalieRunto(const TVector<float>& target, int mode, float speed, bool safe)
{
    Log::rec.LogAction(9, "target %.1f,%.1f", target.x, target.y);
    const MySelf& me = wm::Self;
    const V d = target - me.PredictPos(1);
    const float facing = me.bodyfacing;
    const float dist = me.pos.dist(target);
    Command cmd;
    // Modes 1 and 2 chase the ball. He runs when the target is within w of the body line and
    // within 90 degrees ahead, else he turns; w is the safe-catch width or catch area in mode 1,
    // and 0.95 reliable kick areas in mode 2. A negative speed aims his back at the target.
    if (mode == 1 || mode == 2) {
        const float w = mode == 2 ? 0.95f * ClientParam::reliable_kickarea
                                  : (safe ? ClientParam::safecatch_width
                                          : GoalieFloat(GoalieParam().catch_area_l));
        float a = d.Angle();
        if (speed < 0.0f)
            a = NormalizeAngle(a + 180.0f, -180.0f);
        if (std::fabs(Sin(a - facing)) * dist <= w &&
            std::fabs(NormalizeAngle(a - facing, -180.0f)) <= 90.0f)
            Agent::motion.run(speed, cmd);
        else
            Agent::motion.turn_to(a, cmd);
        Agent::mediator.enroll(cmd, AT_INTERCEPTION, 1.0f);
        return true;
    }

    const float km = me.kickable_margin;
    // In mode 0, a target nearer than a fifteenth of the ball distance or the kickable margin
    // counts as reached. Nothing is enrolled and false lets the caller do something else.
    if (d.mod() < std::max(wm::ball.distance / 15.0f, km)) {
        Log::rec.LogAction(9, "Already reach");
        return false;
    }
    // Speed is capped at the speed whose decaying glide covers exactly dist. Example: decay 0.4
    // and dist 1 allow at most 0.6.
    const float limit = (1.0f - me.player_decay) * dist;
    speed = speed > 0.0f ? std::min(speed, limit) : std::max(speed, -limit);
    const float absspeed = std::fabs(speed);
    const float da = d.Angle();
    const float ncc = wm::situation.MostPromisingCycles;
    const V n = wm::situation.NextControlBallPos();
    bool chosen = false;
    bool forwards = true;
    // With time to spare (the next controller needs more than the run plus 4 cycles), and the ball
    // then and its control point both over 20 from goal centre, he runs forwards.
    if (absspeed > 0.0f && ncc > d.mod() / absspeed + 4.0f) {
        const int cyc = SafeToInt(d.mod() / absspeed, 0);
        const V ballthen = wm::ball.PredictPos(cyc);
        if (std::min(ballthen.dist(kGoalCentre), n.dist(kGoalCentre)) > 20.0f) {
            chosen = true;
            forwards = true;
        }
    }
    const float sens = wm::FieldInfo.GetDefensiveSensitivity(n);
    // Below sensitivity 0.95, this compares the run direction with the line from the control point
    // n to where the run ends after ncc cycles. Under 70 degrees he goes forwards and over 110
    // backwards.
    if (!chosen && sens < 0.95f) {
        const V p1 = me.pos + Polar2Vector(absspeed * ncc, da);
        const float g = AngleDifference((p1 - n).Angle(), da);
        if (g < 70.0f) {
            chosen = true;
            forwards = true;
        } else if (g > 110.0f) {
            chosen = true;
            forwards = false;
        }
    }
    // Otherwise, a target already on the body line goes the nearer way round. Backwards is chosen
    // only near goal (sensitivity over 0.85), when the back faces the target within 15 degrees or
    // one turn reaches it backwards but not forwards.
    if (!chosen) {
        const float df = AngleDifference(da, facing);
        const float db = AngleDifference(da + 180.0f, facing);
        if (std::fabs(Sin(df)) * dist < km) {
            forwards = df < db;
        } else {
            const float maxturn = Skill::action.Max_TurnAng();
            forwards = !(sens > 0.85f && (db < 15.0f || (db < maxturn && df > maxturn)));
        }
    }
    float a = da;
    if (forwards) {
        speed = absspeed;
    } else {
        speed = -absspeed;
        a = NormalizeAngle(da + 180.0f, -180.0f);
    }
    // He turns first when the target is off the chosen line by more than the kickable margin and
    // 15 degrees, or by more than 90 degrees at all.
    const float off = NormalizeAngle(a - facing, -180.0f);
    if ((std::fabs(Sin(a - facing)) * dist > km && std::fabs(off) > 15.0f) ||
        std::fabs(off) > 90.0f)
        Agent::motion.turn_to(a, cmd);
    else
        Agent::motion.run(speed, cmd);
    Agent::mediator.enroll(cmd, AT_POSITION_DEFENSE, 5.0f);
    return true;
}

void Goalie::AdjustFacings()
{
    V face = defend_point;
    // He faces the more dangerous of the defend point and the first extra threat; a tie picks the
    // threat.
    if (defend_count > 1) {
        const float s0 = wm::FieldInfo.GetDefensiveSensitivity(defend_point);
        const float s1 = wm::FieldInfo.GetDefensiveSensitivity(defend[1].threat);
        if (s1 >= s0)
            face = defend[1].threat;
    }
    Log::rec.LogAction(9, "advise %.1f,%.1f", face.x, face.y);
    const MySelf& me = wm::Self;
    float a;
    // Outside the narrow angle he looks along the line from that point to goal centre, toward his
    // foot on it. When the foot is off the pitch, the line's crossing with the safe-catch line is
    // used, and the direction is flipped to point away from goal. In the narrow angle he faces up
    // or down the pitch toward the ball's side.
    if (!BallInNarrowAngle()) {
        Line l;
        l.LineFromTwoPoints(face, kGoalCentre);
        V q = l.ProjectPoint(me.pos);
        if (!wm::PitchInfo.WithInField(q) && !l.SameSlope(safe_catch_line))
            q = l.intersection(safe_catch_line);
        a = (q - me.pos).Angle();
        if (std::fabs(NormalizeAngle(a - (q - kGoalCentre).Angle(), -180.0f)) > 90.0f)
            a = NormalizeAngle(a + 180.0f, -180.0f);
    } else {
        a = wm::ball.pos.y > 0.0f ? 90.0f : -90.0f;
    }
    Command probe;
    // The probe only measures the turn turn_to would give, and g is the resulting body angle. If
    // the ball would lie beyond the neck range maxn, g moves to the nearer of ball angle ± maxn.
    float g = me.bodyfacing + Agent::motion.turn_to(a, probe);
    const float bd = wm::ball.global_angle;
    const float neck = GoalieFloat(GoalieParam().maxn);
    if (std::fabs(NormalizeAngle(g - bd, -180.0f)) > neck) {
        const float g1 = bd + neck;
        const float g2 = bd - neck;
        g = AngleDifference(g1, g) < AngleDifference(g2, g) ? g1 : g2;
    }
    Agent::motion.turn_to(g);
}

bool Goalie::BallInNarrowAngle() const
{
    const V& p = defend_point;
    // Only points more than 14.02 off the goal axis qualify. They count when 14.02 times the
    // cosine of the angle to the far post is at most 2.5 catch areas.
    if (std::fabs(p.y) < 14.02f)
        return false;
    const V far = p.y > 0.0f ? kLowerPost : kUpperPost;
    return std::fabs(14.02f * Cos((p - far).Angle())) <=
           2.5f * GoalieFloat(GoalieParam().catch_area_l);
}

// ---- interception --------------------------------------------------------

namespace {

// The reach of the goalie at p, t cycles from now: the catch area where he
// may catch, else his kickable area.
float ReachAt(const V& p, int t)
{
    if (InPenaltyArea(p) && Skill::action.cancatch(wm::Now() + t))
        return GoalieFloat(GoalieParam().catch_area_l);
    return wm::Self.kickable_area;
}

// The point of the ray nearest p: its foot, or the origin when the foot lies
// behind it.
V NearestOnRay(const Ray& r, const V& p)
{
    const float t = (p - r.origin).x * r.direction.x + (p - r.origin).y * r.direction.y;
    return t > 0.0f ? r.GetPoint(t) : r.origin;
}

// Turns needed until p at distance dist lies within r of the body line and
// the remaining angle is at most 90 (when also_square): at most six, the last
// entry of the drift table, which also ends a count whose turn rate is 0.
int CountTurns(const V* pos, const V* vel, const V& target, float r, bool also_square, float& dang)
{
    int n = 0;
    while (n < Goalie::kDrift - 1 &&
           (pos[n].dist(target) * Sin(dang) > r || (also_square && dang > 90.0f))) {
        // Each step removes the turn rate at that drift step's speed times maxm, and the leftover
        // angle goes back through dang.
        dang = std::max(0.0f, dang - Skill::action.Turnrate(vel[n].mod()) *
                                         GoalieFloat(GoalieParam().maxm));
        ++n;
    }
    return n;
}

}  // namespace

bool Goalie::GetInterceptionInfo(const TVector<float>& ball_pos, const TVector<float>& ball_vel,
                                 const TVector<float>& my_pos, const TVector<float>& my_vel,
                                 float my_facing)
{
    fastest_pit = PassiveITInfo();
    // An angle of 360 marks that no nearest miss was recorded; GoalieIntercept tests for it.
    fastest_pit.angle = 360.0f;
    if (!wm::PitchInfo.WithInField(ball_pos))
        return false;
    // The drift table holds where the goalie glides with no command: kDrift steps of position and
    // decaying velocity, used to count turns made while drifting.
    V pos[kDrift];
    V vel[kDrift];
    pos[0] = my_pos;
    vel[0] = my_vel;
    for (int k = 1; k < kDrift; ++k) {
        pos[k] = pos[k - 1] + vel[k - 1];
        vel[k] = vel[k - 1] * wm::Self.player_decay;
    }
    // A ball at speed 0.1 or more is searched along its path; a slower one is treated as still.
    if (ball_vel.mod() >= 0.1f)
        return MovingBallCandidates(ball_pos, ball_vel, my_pos, my_facing, pos, vel);

    // The still ball: the turns needed, then a straight run.
    const float r = 0.95f * ReachAt(ball_pos, 0);
    const float a = (ball_pos - my_pos).Angle();
    const float run = (ball_pos - my_pos).mod();
    const float vmax = wm::Self.player_speed_max;
    float left = AngleDifference(a, my_facing);
    int n = CountTurns(pos, vel, ball_pos, r, false, left);
    PassiveITInfo info;
    info.at = ball_pos;
    info.wt = 0.0f;
    info.angle = a;
    info.sp = std::min(run, vmax);
    // cy is turns plus a straight run at top speed. Example: 2 turns and 6 m at 1.2 give 7.
    info.cy = n + (vmax > 0.0f ? run / vmax : 1000.0f);
    AddPITinfo(info);
    // A ball more than 90 degrees off and within five cycles' run also gets a backward candidate
    // with negative speed. That candidate turns through 180 minus the angle.
    if (left > 90.0f && run < 5.0f * vmax) {
        float back = 180.0f - left;
        n = CountTurns(pos, vel, ball_pos, r, false, back);
        Log::rec.LogAction(9, "Turncycle %d", n);
        info.sp = std::max(-run, -vmax);
        info.cy = n + (vmax > 0.0f ? run / vmax : 1000.0f);
        AddPITinfo(info);
    }
    return pit_count > 0;
}

bool Goalie::MovingBallCandidates(const TVector<float>& B0, const TVector<float>& V0,
                                  const TVector<float>& S, float facing, const TVector<float>* dpos,
                                  const TVector<float>* dvel)
{
    const MySelf& me = wm::Self;
    const float vmax = me.player_speed_max;
    if (vmax <= 0.0f)
        return false;
    // The search runs up to 35 cycles, cut to the opponent's expected cycles plus 3 when an
    // opponent is the next controller. best_ratio starts at the pitch diagonal, about 125.1.
    float horizon = 35.0f;
    if (Player::IsTheirPlayer(wm::situation.MostPromisingController))
        horizon = std::min(horizon, wm::situation.MostPromisingCycles + 3.0f);
    float best_ratio = std::sqrt(105.0f * 105.0f + 68.0f * 68.0f);
    const float speed0 = V0.mod();
    const Ray path(B0, V0);
    const Line goal(1.0f, 0.0f, -kGoalieGoalLineX);

    // The first cycle worth testing: the goalie cannot be on the path sooner.
    const V nearest = NearestOnRay(path, S);
    V X = nearest;
    if (!wm::PitchInfo.WithInField(X) && !path.intersection(goal, X))
        return false;
    float d = S.dist(X);
    float t = std::max(0.0f, (d - GoalieFloat(GoalieParam().catch_area_l)) / vmax);
    // A goalie so slow that he could be on the path only after kGoalieNeverCycles
    // never gets there in time; his steps along it would not even move him.
    while (t < kGoalieNeverCycles && ballrollingtime(speed0, B0.dist(X)) < t) {
        d += vmax;
        t += 1.0f;
        V p1, p2;
        const int n = path.CircleIntersect(d, S, p1, p2);
        if (n == 0)
            return false;
        X = n == 2 ? p2 : p1;
        if (!wm::PitchInfo.WithInField(X))
            return false;
    }
    int cyc = SafeToInt(t, 0, 0, kGoalieNeverCycles);
    Log::rec.LogAction(9, "Min by projectpoint %d", cyc);
    V B = B0;
    V vel = V0;
    proceedball(B, vel, cyc);

    const float push = GoalieFloat(GoalieParam().maxp) * Skill::action.Dashrate();
    for (; wm::PitchInfo.WithInField(B) && cyc < horizon; ++cyc) {
        // Past the drift table, the goalie's position is its last entry.
        const int k = std::min(kDrift - 1, cyc);
        const float r = ReachAt(B, cyc);
        const float a = (B - dpos[k]).Angle();
        const float gap = (B - dpos[k]).mod();
        // A ball already within reach of the drifting goalie gives a candidate with no run that
        // waits all the cycles.
        if (gap < r) {
            PassiveITInfo drift;
            drift.cy = static_cast<float>(cyc);
            drift.at = B;
            drift.sp = std::min(vmax, gap);
            drift.wt = static_cast<float>(cyc);
            drift.angle = a;
            AddPITinfo(drift);
        }
        // Backward runs are tried only up to cycle 15, and never for a ball within 90 degrees of
        // the facing. From cycle 6 on, a further test on the ball's position six steps back can
        // also rule them out.
        bool backward = cyc <= 15;
        if (cyc > 5 && cyc <= 15) {
            const V back = B - vel * 6.0f;
            if (back.dist(S) > (cyc - 5) * vmax + 3.0f && nearest.dist(B0) < 5.0f * vel.mod()) {
                const V q = B - Polar2Vector(5.0f * vmax + r, a);
                if (AngleDifference(a, (back - q).Angle()) > 45.0f)
                    backward = false;
            }
        }
        const float off = AngleDifference(a, facing);
        if (off < 90.0f)
            backward = false;
        // One run, forwards or backwards: the turns, the dashes up to the
        // drift table's end, and whether the rest fits in the cycles left.
        auto candidate = [&](float dang, bool forwards) {
            // Turns come from the drift table, then full dashes toward the ball angle capped at
            // vmax up to step k, noting the first step inside reach. The rest must fit at top
            // speed in cyc - k cycles. A fit records a candidate; a miss updates the nearest miss
            // by distance per cycle.
            const int n = CountTurns(dpos, dvel, B, r, true, dang);
            if (n > cyc)
                return;
            V p = dpos[n];
            V v = dvel[n];
            int reached = -1;
            for (int c = n; c < k; ++c) {
                v += Polar2Vector(push, a);
                if (v.mod() > vmax)
                    v = v * (vmax / v.mod());
                p += v;
                if (reached < 0 && p.dist(B) < r)
                    reached = c + 1;
            }
            const float rest = (p.dist(B) - r) / vmax;
            if (rest <= cyc - k) {
                PassiveITInfo info;
                info.cy = static_cast<float>(cyc);
                info.at = B;
                // A nearly straight-on fast ball (under 5 degrees, speed over 1.4) is met half a
                // kickable area further along its path.
                if (dang < 5.0f && vel.mod() > 1.4f)
                    info.at += Polar2Vector(me.kickable_area / 2.0f, vel.Angle());
                const float sp = std::min(std::fabs(Cos(dang) * B0.dist(dpos[n])), vmax);
                info.sp = forwards ? sp : -sp;
                info.wt = reached >= 0 ? static_cast<float>(cyc - reached)
                                       : (cyc - k) - std::max(0.0f, rest);
                info.angle = a;
                AddPITinfo(info);
            } else if (cyc > 0 && p.dist(B) / cyc < best_ratio) {
                best_ratio = p.dist(B) / cyc;
                fastest_pit.angle = a;
                fastest_pit.sp = vmax;
                fastest_pit.at = B;
            }
        };
        candidate(off, true);
        if (backward)
            candidate(180.0f - off, false);
        B += vel;
        vel = vel * Decay();
    }

    const InterceptionInfo& skill = me.interception;
    // When nothing was found, the general interception result becomes the only candidate if it is
    // later than the last cycle tested and in the field. Its wt of -1 keeps it out of
    // RunToCandidate's waiting choice.
    if (pit_count == 0 && skill.cycles > cyc && skill.cycles < IT_never &&
        wm::PitchInfo.WithInField(skill.point)) {
        PassiveITInfo info;
        info.cy = skill.cycles;
        info.sp = skill.power;
        info.angle = skill.angle;
        info.at = skill.point;
        info.wt = -1.0f;
        AddPITinfo(info);
    }
    return pit_count > 0;
}

template <class Pred>
void Goalie::DropFromEnd(Pred drop)
{
    // Only the end is trimmed, so a matching candidate behind a non-matching one stays.
    while (pit_count > 0 && drop(pit[pit_count - 1]))
        --pit_count;
}

bool Goalie::GoalieIntercept()
{
    // A dash found here stays enrolled whatever follows; the mediator keeps
    // the better command, and a decline still reports it.
    const bool one = OneCycleIT();
    if (one)
        Log::rec.LogAction(9, "One Cycle and get ball");
    if (!wm::ball.pos_valid())
        return one;
    Log::rec.LogAction(9, "Try intercept");
    const MySelf& me = wm::Self;
    // With no candidate, only a shot on goal that no opponent reaches first is chased. He runs to
    // the nearest-miss point (backwards when it lies behind), else to the path's crossing with the
    // safe-catch line, else to the ball's next point.
    if (pit_count == 0) {
        if (!IsShoot() || IfOppkickmore()) {
            Log::rec.LogAction(9, "Not final shooting");
            return one;
        }
        Log::rec.LogAction(9, "IS Shoot so Try");
        my_it_cycles = 0.0f;
        if (fastest_pit.angle != 360.0f) {
            if (AngleDifference(fastest_pit.angle, me.bodyfacing) <= 90.0f) {
                GoalieRunto(fastest_pit.at, 1, me.player_speed_max, false);
            } else {
                Log::rec.LogAction(9, "back strive");
                GoalieRunto(fastest_pit.at, 1, -me.player_speed_max, false);
            }
            return true;
        }
        V cross;
        if (Ray(wm::ball.pos, wm::ball.vel).intersection(safe_catch_line, cross)) {
            GoalieRunto(cross, 1, false);
            return true;
        }
        return GoalieRunto(wm::ball.PredictPos(1), 1, false);
    }

    const Situation& sit = wm::situation;
    float tc = IT_never;
    // tc is the opponent's cycles to the ball: 3 when one controls it, IT_never when none is
    // visible.
    if (wm::FieldInfo.Num_TheirVisiblePlayers() > 0) {
        if (!sit.BallFree && Player::IsTheirPlayer(sit.BallController))
            tc = 3.0f;
        else
            tc = wm::FieldInfo.TheirPlayer_CtrlOfBall(0).interception.cycles;
    }
    Log::rec.LogAction(9, "Their cycles %.1f", tc);
    // This drops candidates beyond 2 cycles that are later than the opponent, or later than 0.9 of
    // him outside the penalty area. Example: with tc 10, cy 9.5 stays inside the area and goes
    // outside it.
    DropFromEnd([tc](const PassiveITInfo& p) {
        return p.cy > 2.0f && (p.cy > tc || (p.cy > 0.9f * tc && !InPenaltyArea(p.at)));
    });

    // mc is 0 when a teammate controls the ball and 3 when an opponent does. Otherwise it is the
    // cycles of the first teammate to the ball other than this goalie or any goalie.
    float mc = IT_never;
    if (!sit.BallFree) {
        mc = Player::IsMyPlayer(sit.BallController) ? 0.0f : 3.0f;
    } else {
        const Player* mate = &wm::FieldInfo.MyPlayer_CtrlOfBall(0);
        if (mate->IsMe() || mate->is_goalie)
            mate = &wm::FieldInfo.MyPlayer_CtrlOfBall(1);
        if (mate->IsValidObject())
            mc = mate->interception.cycles;
    }
    DropFromEnd([mc](const PassiveITInfo& p) {
        return p.cy > mc + 2.0f || (p.cy > 0.9f * mc && !InPenaltyArea(p.at));
    });
    // When the interception skill rates our control above 0.6, balls outside the penalty area are
    // left to others.
    if (Skill::interception.calculatecontrol(mc, tc) > 0.6f)
        DropFromEnd([](const PassiveITInfo& p) { return !InPenaltyArea(p.at); });
    return RunToCandidate(tc) || one;
}

bool Goalie::RunToCandidate(float tc)
{
    if (pit_count == 0)
        return false;
    // If even the first candidate is not 2 cycles ahead of the opponent, he goes straight to it,
    // in catch mode inside the area.
    if (pit[0].cy > tc - 2.0f) {
        const PassiveITInfo& first = pit[0];
        GoalieRunto(first.at, InPenaltyArea(first.at) ? 1 : 2, first.sp, first.wt > 0.0f);
        Log::rec.LogAction(9, "My cycle %.1f", first.cy);
        return true;
    }
    // At least pit[0] survives this trim. When the last candidate is in the area, the search
    // starts at the first one inside it.
    DropFromEnd([tc](const PassiveITInfo& p) { return p.cy > tc - 2.0f; });
    int first = 0;
    if (InPenaltyArea(pit[pit_count - 1].at))
        while (first < pit_count - 1 && !InPenaltyArea(pit[first].at))
            ++first;
    const float line_x = ClientParam::safecatch_width + kGoalieGoalLineX;
    // The preferred candidate has at least a cycle of waiting, forward speed, and lies in front of
    // the safe-catch line. If that is only the start candidate or none, a backward one is
    // accepted, else the start candidate.
    auto find = [&](bool forwards_only) {
        for (int i = first; i < pit_count; ++i)
            if (pit[i].wt >= 1.0f && (!forwards_only || pit[i].sp > 0.0f) && pit[i].at.x > line_x)
                return i;
        return -1;
    };
    int best = find(true);
    if (best <= first) {
        const int any = find(false);
        best = any >= 0 ? any : first;
    }
    PassiveITInfo target = pit[best];
    // Catch mode 1 applies when the point is in the area and catching is allowed at arrival;
    // otherwise it is kick mode 2.
    const int mode =
        InPenaltyArea(target.at) &&
                Skill::action.cancatch(
                    wm::Now() + SafeToInt(target.cy, kGoalieNeverCycles, 0, kGoalieNeverCycles))
            ? 1
            : 2;
    const Situation& sit = wm::situation;
    // A slow ball that someone else reaches first is met where it will be controlled.
    if (target.cy > sit.MostPromisingCycles && wm::ball.vel.mod() < 1.5f &&
        !wm::GetPlayer(sit.MostPromisingController).IsMe())
        target.at = sit.NextControlBallPos();
    // A target already reached turns the body toward the ball's next point instead.
    if (!GoalieRunto(target.at, mode, target.sp, target.wt > 0.0f))
        Agent::motion.turn_to(wm::ball.PredictPos(1));
    Log::rec.LogAction(9, "best %d My cycle  %.1f", best, target.cy);
    return true;
}

bool Goalie::OneCycleIT()
{
    const V next = wm::ball.PredictPos(1);
    const Player& opp = wm::FieldInfo.TheirPlayer_Close2Ball(0);
    const float oppdist = opp.IsValidObject() ? opp.pos.dist(wm::ball.pos) : 1000.0f;
    // One-cycle dashes are tried only when the ball's next point is in the area or an opponent is
    // within 5 of it.
    if (!InPenaltyArea(next) && oppdist > 5.0f)
        return false;
    const float facing = wm::Self.bodyfacing;
    const V rel = next - wm::Self.PredictPos(1);
    // r is the ball's next point in body coordinates, with x along the body. A side offset over
    // 0.95 catch areas cannot be fixed by a dash along the body.
    const V r = Polar2Vector(rel.mod(), rel.Angle() - facing);
    const float maxpower = GoalieFloat(GoalieParam().maxp);
    const float none = 2.0f * maxpower;
    float p = none;
    const float cal = GoalieFloat(GoalieParam().catch_area_l);
    if (std::fabs(r.y) > 0.95f * cal)
        return false;
    const float m = Skill::action.Max_DashEffect();
    const float dk = ClientParam::desired_kickarea;
    const float rate = Skill::action.Dashrate();
    if (rate <= 0.0f)
        return false;
    const float ax = std::fabs(r.x);
    // Within one dash m, a side offset of at least dk is met by dashing level, power ax / rate.
    // Otherwise x1 or x2, the two along-body positions at exactly dk, is picked. A collision picks
    // the one farther off; otherwise it is the one nearer the ball a cycle later.
    if (ax < m) {
        if (std::fabs(r.y) >= dk) {
            p = ax / rate;
            Log::rec.LogAction(9, " One Cyc IT1");
        } else {
            const float root = std::sqrt(dk * dk - r.y * r.y);
            const float x1 = std::clamp(ax - root, -m, m);
            const float x2 = std::min(2.0f * ax - x1, m);
            const float e1 = std::hypot(r.y, ax - x1);
            const float e2 = std::hypot(r.y, ax - x2);
            const float collide = wm::Self.player_size + GoalieFloat(GoalieParam().bsize) + 0.07f;
            float x;
            if (e1 < collide || e2 < collide) {
                x = e2 < e1 ? x1 : x2;
            } else {
                const V bv = Polar2Vector(wm::ball.vel.mod(), wm::ball.vel.Angle() - facing);
                const V later = r + bv;
                x = V(x1, 0).dist2(later) <= V(x2, 0).dist2(later) ? x1 : x2;
            }
            p = x / rate;
            Log::rec.LogAction(9, "One cyc IT2");
        }
    } else {
        // Beyond one dash, a full dash leaves the ball at e. If e is within reach, he dashes full,
        // or less when full would bring the ball nearer than dk.
        const float e = std::hypot(r.y, ax - m);
        const V full = wm::Self.PredictPos(maxpower, 1);
        const float reach = InPenaltyArea(full) && Skill::action.cancatch(wm::Now() + 1)
                                ? cal
                                : wm::Self.kickable_area;
        if (e < reach) {
            p = e >= dk ? maxpower
                        : std::max((ax - std::sqrt(std::max(0.0f, dk * dk - r.y * r.y))) / rate,
                                   -maxpower);
            Log::rec.LogAction(9, "One cyc IT 3");
        }
    }
    // p left at 2 maxp means no dash fits; a ball behind flips the sign.
    if (p == none)
        return false;
    if (r.x < 0.0f)
        p = -p;
    Command cmd;
    cmd.dash(p);
    Agent::mediator.enroll(cmd, AT_INTERCEPTION, 2.0f);
    return true;
}

bool Goalie::IsShoot() const
{
    const Ball& b = wm::ball;
    // A shot is a free ball moving toward goal whose path crosses the goal line within |y| ≤ 9.16.
    // Its roll v/(1 - d) must reach the safe-catch line crossing, or the goal line when the path
    // misses that line.
    if (b.vel.x >= 0.0f || !wm::situation.BallFree)
        return false;
    const Ray path(b.pos, b.vel);
    Line goal(1.0f, 0.0f, -kGoalieGoalLineX);
    V cross;
    if (!path.intersection(goal, cross)) {
        Log::rec.LogAction(9, "No inters");
        return false;
    }
    if (cross.x == 0.0f && cross.y == 0.0f) {
        Log::rec.LogAction(9, "invalid inters");
        return false;
    }
    if (cross.y > 9.16f || cross.y < -9.16f) {
        Log::rec.LogAction(9, "OUT  %.1f %.1f", cross.x, cross.y);
        return false;
    }
    V safe;
    if (path.intersection(safe_catch_line, safe))
        cross = safe;
    if (GoalieNoDecay())
        return true;
    return b.pos.dist(cross) < b.vel.mod() / (1.0f - Decay());
}

bool Goalie::IfOppkickmore() const
{
    // True when the path never crosses the goal line, or the first opponent to the ball gets there
    // before it rolls to the goal line.
    const Ball& b = wm::ball;
    Line goal(1.0f, 0.0f, -kGoalieGoalLineX);
    V cross;
    if (!Ray(b.pos, b.vel).intersection(goal, cross))
        return true;
    // The opponent first to the ball, whoever of either side comes first.
    if (wm::FieldInfo.TheirPlayerNum_CtrlOfBall(0) < 0)
        return false;
    const float their_cycles = wm::FieldInfo.TheirPlayer_CtrlOfBall(0).interception.cycles;
    return their_cycles < ballrollingtime(b.vel.mod(), b.pos.dist(cross));
}

// ---- defence -------------------------------------------------------------

namespace {

const Rect& GoalieBox()
{
    return wm::PitchInfo.rects[Pitch::R_MyGoalieBox];
}

// The y of guarding positions stays within this of the goal's axis.
float ClampWidth()
{
    // Example: a top ball speed of 3 gives (3 + 14.02) / 2 = 8.51.
    return (GoalieFloat(GoalieParam().bspeed_max) + 14.02f) / 2.0f;
}

V ClampGuard(V p)
{
    const float w = ClampWidth();
    p.y = std::clamp(p.y, -w, w);
    return p;
}

float Vmax()
{
    return wm::Self.player_speed_max;
}

// Cycles at the goalie's top speed; a speed of 0 never gets there.
float RunCycles(float dist)
{
    return Vmax() > 0.0f ? dist / Vmax() : 1000.0f;
}

}  // namespace

void Goalie::DefendMove()
{
    // The defend point is where the ball will next be controlled when it is free with a known
    // speed, else where it is, and never behind the goal line. defend_ray runs from it along the
    // bisector of the angles to the posts.
    V p = wm::situation.BallFree && wm::ball.speed_valid() ? wm::situation.NextControlBallPos()
                                                           : wm::ball.pos;
    if (p.x < kGoalieGoalLineX)
        p.x = kGoalieGoalLineX;
    defend_point = p;
    near_post = p.y < 0.0f ? kLowerPost : kUpperPost;
    defend[0] = DefendInfo();
    defend[0].threat = p;
    CalcToleranceTime(defend[0]);
    Log::rec.LogAction(9, "Tolarence %.1f", defend[0].tolerance);
    defend_count = 1;
    const float a = MidAngle2((kUpperPost - p).Angle(), (kLowerPost - p).Angle());
    defend_ray.SetValues(p, a);
    Log::rec.LogAction(9, "Defend Ray (%.1f %.1f) %.1f", p.x, p.y, a);
    if (OutDash())
        return;
    bool enrolled;
    // When no shot from the defend point beats the goalie where he stands, he defends passes;
    // otherwise he repositions on the shot line.
    if (DefendShootOK()) {
        Log::rec.LogAction(9, "Def Pass");
        enrolled = DefendPass();
    } else {
        Log::rec.LogAction(9, "Def Shoot");
        enrolled = DefendShoot();
    }
    if (!enrolled)
        AdjustFacings();
}

void Goalie::CalcToleranceTime(DefendInfo& info) const
{
    // Tolerance is the controller's cycles to a free ball. A threat farther than
    // different_distance from the defend point adds the roll time between them at player plus ball
    // top speed.
    info.tolerance = wm::situation.BallFree ? wm::situation.MostPromisingCycles : 0.0f;
    const float d = defend_point.dist(info.threat);
    if (d > ClientParam::different_distance)
        info.tolerance += ballrollingtime(Vmax() + GoalieFloat(GoalieParam().bspeed_max), d);
}

bool Goalie::CheckShootSpeed(const TVector<float>& from, const TVector<float>& goalie) const
{
    const Line goal(1.0f, 0.0f, -kGoalieGoalLineX);
    const float need = GoalieFloat(GoalieParam().bspeed_max) + 0.15f;
    // True only when a shot from 1.5 out toward each post must beat the top ball speed plus 0.15
    // to pass the goalie.
    for (const V& post : {kLowerPost, kUpperPost}) {
        const float a = (post - from).Angle();
        const Ray shot(from + Polar2Vector(1.5f, a), a);
        if (GetGothroughSpeed(shot, goalie, goal) <= need)
            return false;
    }
    return true;
}

bool Goalie::DefendShootOK() const
{
    return CheckShootSpeed(defend_point, wm::Self.pos);
}

float Goalie::GetGothroughSpeed(const Ray& ball, const TVector<float>& goalie,
                                const Line& line) const
{
    const float bmax = GoalieFloat(GoalieParam().bspeed_max);
    const float r =
        InPenaltyArea(goalie) ? ClientParam::safecatch_width : wm::Self.kickable_area / 2.0f;
    // Goalies over 8 top ball speeds from the origin use the shared utility.
    if (goalie.dist(ball.origin) > 8.0f * bmax) {
        Ray copy = ball;
        return GT_speed_utils::calc_goingthroughspeed(copy, goalie, line);
    }
    V e;
    if (!ball.intersection(line, e))
        return ClientParam::infinite_speed;  // never crosses: nothing gets past
    // The critical point is half a top speed before the line crossing, or the ray point nearest
    // the goalie when that comes earlier. Within reach it returns bmax + 0.3.
    e -= ball.direction * (bmax / 2.0f);
    V k = NearestOnRay(ball, goalie);
    if (e.dist(ball.origin) < k.dist(ball.origin))
        k = e;
    if (k.dist(goalie) <= r)
        return bmax + 0.3f;
    const V g = goalie + (k - goalie) * (r / k.dist(goalie));
    const float vmax = Vmax();
    if (vmax <= 0.0f)
        return ClientParam::infinite_speed;
    // Circles growing one run per cycle around g, his reach edge toward k, take the speed that
    // beats him to each crossing, keeping the largest. Example: g 2.5 from k at vmax 1 gives n =
    // 3.
    float n = std::floor(g.dist(k) / vmax) + 1.0f;
    float v = ballspeedrequired(ball.origin.dist(k), n);
    float rad = std::max(0.0f, (n - 3.0f) * vmax);
    const float end = g.dist(e);
    do {
        V p1, p2;
        const int c = ball.CircleIntersect(rad, g, p1, p2);
        if (c > 0)
            v = std::max(v, ballspeedrequired(ball.origin.dist(c == 2 ? p2 : p1), n));
        n += 1.0f;
        rad += vmax;
    } while (rad < end);
    return v;
}

bool Goalie::DefendShoot()
{
    const MySelf& me = wm::Self;
    const V& p = defend_point;
    const float bmax = GoalieFloat(GoalieParam().bspeed_max);
    const float scw = ClientParam::safecatch_width;
    V target;
    if (!defend_ray.intersection(safe_catch_line, target))
        target = GetGuardPoint();
    float best = 1000.0f;
    const float step = std::max(p.dist(target) / 8.0f, scw);

    // The direct dash: where the body line crosses the defend ray.
    V x;
    // The direct dash target is where the body line crosses defend_ray. It is taken when in the
    // goal area, or when no other opponent is more dangerous than the next control point.
    const bool crossing = Line(Ray(me.PredictPos(1), me.bodyfacing)).RayIntersection(defend_ray, x);
    bool direct = false;
    if (crossing && x.x > scw + kGoalieGoalLineX && InPenaltyArea(x) && CheckShootSpeed(p, x)) {
        if (wm::PitchInfo.rects[Pitch::R_MyGoalArea].IsWithin(x)) {
            Log::rec.LogAction(9, "direct dash #1");
            direct = true;
        } else {
            float s = 0.0f;
            for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i) {
                Player& opp = wm::FieldInfo.TheirPlayer_Close2Me(i);
                if (!wm::situation.IsControllerOrFutureController(opp.id))
                    s = std::max(s, opp.GetDefsensitivity());
            }
            if (s < wm::FieldInfo.GetDefensiveSensitivity(wm::situation.NextControlBallPos())) {
                Log::rec.LogAction(9, "direct dash #2");
                direct = true;
            }
        }
        if (direct) {
            target = x;
            // best counts the margin in cycles; a negative value means he arrives before a
            // top-speed ball.
            best = std::trunc(RunCycles(x.dist(me.pos)) - ballrollingtime(bmax, p.dist(x)));
        }
    }
    if (!direct) {
        const float maxturn = Skill::action.Max_TurnAng();
        // Otherwise he tries eight points along the ray, scoring each by turns (0, 1 or 2) plus
        // the run less the ball's roll time there.
        for (int i = 1; i <= 8; ++i) {
            const V q = defend_ray.GetPoint(i * step);
            const V d = q - me.pos;
            if (!InPenaltyArea(q) || !CheckShootSpeed(p, q) || d.mod() < wm::ball.distance / 20.0f)
                continue;
            float g = AngleDifference(d.Angle(), me.bodyfacing);
            if (g > 90.0f)
                g = 180.0f - g;
            const int turns =
                d.mod() * Sin(g) < me.kickable_margin && g < 15.0f ? 0 : (g < maxturn ? 1 : 2);
            const float time =
                turns + std::trunc(RunCycles(d.mod()) - ballrollingtime(bmax, i * step));
            if (time < best) {
                best = time;
                target = q;
            }
        }
    }
    // A margin under the tolerance keeps the chosen point; otherwise he falls back to the
    // body-line crossing inside the area.
    if (best < defend[0].tolerance) {
        Log::rec.LogAction(9, "Safe Def");
    } else {
        Log::rec.LogAction(9, "strive Def");
        if (crossing && InPenaltyArea(x))
            target = x;
    }
    return GoalieRunto(target, 0, false);
}

bool Goalie::OutDash()
{
    const Situation& sit = wm::situation;
    Field& field = wm::FieldInfo;
    const MySelf& me = wm::Self;
    const int nc = sit.MostPromisingController;
    // He rushes out only when an unblocked opponent controls next and the spot block_dist
    // goalwards has sensitivity of at least 0.92. He must stand on the ray, the mouth must be open
    // at least two safe-catch widths, and no teammate may be near. No other opponent may stand in
    // a more dangerous place.
    if (nc < 1 || Player::IsMyPlayer(nc) || field.IsBlocked(nc))
        return false;
    const V& p = defend_point;
    const V q = p + Polar2Vector(ClientParam::block_dist, (kGoalCentre - p).Angle());
    const float s = field.GetDefensiveSensitivity(q);
    if (s < 0.92f)
        return false;
    const V k = NearestOnRay(defend_ray, me.pos);
    if (k.dist(me.pos) > me.kickable_area / 2.0f)
        return false;
    const V n = sit.NextControlBallPos();
    const float scw = ClientParam::safecatch_width;
    // The opening is the nearer post's distance from the control point times the sine of the angle
    // between the posts.
    const float open = std::min(n.dist(kUpperPost), n.dist(kLowerPost)) *
                       Sin(AngleDifference((kUpperPost - n).Angle(), (kLowerPost - n).Angle()));
    if (open < 2.0f * scw)
        return false;
    const Rect& area = wm::PitchInfo.rects[Pitch::R_MyPenaltyArea];
    if (!InPenaltyArea(p)) {
        V e;
        if (!area.RayIntersection(defend_ray, e) || !CheckShootSpeed(n, e))
            return false;
    }
    const Player& ctrl = wm::GetPlayer(nc);
    const float radius = (Vmax() * sit.MostPromisingCycles + 2.0f) / 0.8f + 1.0f;
    const V ahead = n + Polar2Vector(2.0f, (n - ctrl.pos).Angle());
    if (field.NumTeammatesWithin(radius, ahead) > 0)
        return false;
    for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i) {
        const Player& opp = field.TheirPlayer_Close2Me(i);
        if (opp.id == nc)
            continue;
        const V at = opp.pos + Polar2Vector(opp.active_radius + ClientParam::block_dist,
                                            (kGoalCentre - opp.pos).Angle());
        if (field.GetDefensiveSensitivity(at) > s)
            return false;
    }
    V line_cross;
    const float reach =
        defend_ray.intersection(safe_catch_line, line_cross) ? p.dist(line_cross) : scw;
    // kd is his distance along the ray, clamped between scw and the ray's reach to the safe-catch
    // line. The target is two thirds of kd, replaced by the body-line crossing unless that
    // crossing is far from it and at a wide angle.
    const float kd = std::min(std::max(k.dist(p), scw), std::max(reach, scw));
    V target = defend_ray.GetPoint(2.0f * kd / 3.0f);
    const Ray body(me.pos, me.bodyfacing);
    V i;
    if (body.intersection(defend_ray, i) &&
        !(target.dist(i) >= kd / 6.0f && body.StrechAngle(target) >= 25.0f))
        target = i;
    if (!InPenaltyArea(target) && !area.RayIntersection(defend_ray, target)) {
        Log::rec.LogAction(19, "Why no intersection ?");
        return false;
    }
    GoalieRunto(target, 0, Vmax(), false);
    Log::rec.LogAction(9, "OUT Dashing");
    return true;
}

bool Goalie::DefendPass()
{
    const MySelf& me = wm::Self;
    const V& p = defend_point;
    const float bmax = GoalieFloat(GoalieParam().bspeed_max);
    const float tl = ballrollingtime(bmax, p.dist(kLowerPost));
    const float tr = ballrollingtime(bmax, p.dist(kUpperPost));
    DefendInfo& main = defend[0];
    // Outside the narrow angle, tolerance grows by half the smaller spare time at the posts less
    // 1, and no time left returns false. The guard is where defend_ray enters the goalie box, else
    // where he stands.
    if (!BallInNarrowAngle()) {
        const float spare = std::min(tr - RunCycles(me.pos.dist(kUpperPost)),
                                     tl - RunCycles(me.pos.dist(kLowerPost)));
        main.tolerance += std::trunc(std::max(0.0f, spare / 2.0f - 1.0f));
        if (main.tolerance <= 0.0f) {
            Log::rec.LogAction(9, "No Time For pass def");
            return false;
        }
        if (!GoalieBox().RayIntersection(defend_ray, main.guard))
            main.guard = me.pos;
    } else {
        // In the narrow angle he stands out from the near post across its line to the ball, Vmax ×
        // (spare - 4) clamped to 0 to 6.5. Example: vmax 1 and spare 8 give 4.
        const float spare = std::min(tl, tr);
        float b = (p - near_post).Angle() + 90.0f;
        if (std::fabs(b) > 90.0f)
            b = NormalizeAngle(b + 180.0f, -180.0f);
        // Never behind the goal line: with little to spare he stands at the post.
        const float out = std::clamp(Vmax() * (spare - 4.0f), 0.0f, 6.5f);
        main.guard = near_post + Polar2Vector(out, b);
        main.tolerance += std::trunc(std::max(0.0f, spare / 2.0f - 1.0f));
        Log::rec.LogAction(9, "narrow ang new tol %.1f", main.tolerance);
    }
    main.guard = ClampGuard(main.guard);
    Log::rec.LogAction(9, "Basic Def at %.1f %.1f", main.guard.x, main.guard.y);
    ScanPassThreats(main.guard);

    if (defend_count == 1)
        return GoalieRunto(main.guard, 0, false);
    const float w0 = wm::FieldInfo.GetDefensiveSensitivity(p);
    float w[kMaxDefend] = {};
    float sum = 0.0f;
    // An extra threat whose guard is reachable within both tolerances is blended with the main
    // guard by sensitivity. For example, w0 0.9 and w 0.6 give (0.9 guard + 0.6 main) / 1.5. The
    // target is the sensitivity-weighted mean of those guards.
    for (int j = 1; j < defend_count; ++j) {
        DefendInfo& e = defend[j];
        if (e.guard.dist(main.guard) < Vmax() * (e.tolerance + main.tolerance)) {
            w[j] = wm::FieldInfo.GetDefensiveSensitivity(e.threat);
            if (w0 + w[j] > 0.0f)
                e.guard = (e.guard * w0 + main.guard * w[j]) / (w0 + w[j]);
            sum += w[j];
        }
    }
    if (sum <= 0.0f)
        return GoalieRunto(main.guard, 0, false);
    V target(0.0f, 0.0f);
    for (int j = 1; j < defend_count; ++j)
        target += defend[j].guard * (w[j] / sum);
    return GoalieRunto(ClampGuard(target), 0, false);
}

void Goalie::ScanPassThreats(const TVector<float>& main_guard)
{
    Field& field = wm::FieldInfo;
    const int first = field.TheirPlayerNum_CtrlOfBall(0);
    // The walk skips the first controller and any current or future controller, and stops at the
    // first player under 0.89 sensitivity.
    for (int i = 0; i < field.num_their && defend_count < kMaxDefend; ++i) {
        const int id = field.their_list[i];
        const Player& opp = wm::GetPlayer(id);
        if (id == first || wm::situation.IsControllerOrFutureController(id))
            continue;
        if (wm::GetPlayer(id).GetDefsensitivity() < 0.89f)
            break;
        const V& me = wm::Self.pos;
        const Ray pass(defend_point, (opp.pos - defend_point).Angle());
        Line bisector;
        bisector.LineFrompline(me, opp.pos);
        // When the defend point and goalie share a side, the pass needs beyond top speed to pass
        // him, and the opponent is in the area, the goalie blocks it. Otherwise the opponent is a
        // shot threat.
        const bool my_side = (bisector.eval(defend_point) > 0.0f) == (bisector.eval(me) > 0.0f);
        if (my_side &&
            GetGothroughSpeed(pass, me, bisector) > GoalieFloat(GoalieParam().bspeed_max) &&
            InPenaltyArea(opp.pos))
            AddBlock(opp, pass, main_guard);
        else
            AddThreat(opp);
    }
}

void Goalie::AddThreat(const Player& opp)
{
    const V o = opp.pos;
    const Ray shot(o, MidAngle2((kUpperPost - o).Angle(), (kLowerPost - o).Angle()));
    DefendInfo& e = defend[defend_count];
    V guard;
    // The guard is where the opponent's shot bisector enters the goalie box; without a crossing
    // nothing is added.
    if (!GoalieBox().RayIntersection(shot, guard)) {
        Log::rec.LogAction(19, "why no intersection 2");
        return;
    }
    e = DefendInfo();
    e.threat = o;
    CalcToleranceTime(e);
    e.guard = guard;
    ++defend_count;
    Log::rec.LogAction(9, "Def # %u (%.1f,%.1f)", static_cast<unsigned>(opp.id), o.x, o.y);
}

void Goalie::AddBlock(const Player& opp, const Ray& pass, const TVector<float>& main_guard)
{
    const V& me = wm::Self.pos;
    const V k = NearestOnRay(pass, me);
    DefendInfo& e = defend[defend_count];
    e = DefendInfo();
    e.threat = opp.pos;
    // The guard moves from the main guard toward the pass lane by tolerance/3 runs, capped at 3.5.
    // Tolerance is the roll time there less his run, never below 0.
    e.guard = main_guard +
              Polar2Vector(std::min(3.5f, defend[0].tolerance / 3.0f) * Vmax(), (k - me).Angle());
    e.tolerance = std::max(
        0.0f, ballrollingtime(GoalieFloat(GoalieParam().bspeed_max), defend_point.dist(k)) -
                  RunCycles(k.dist(me)));
    ++defend_count;
    Log::rec.LogAction(9, "Block # %u (%.1f,%.1f) at (%.1f,%.1f)", static_cast<unsigned>(opp.id),
                       opp.pos.x, opp.pos.y, e.guard.x, e.guard.y);
}
