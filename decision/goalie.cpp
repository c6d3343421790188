#include "decision/goalie.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "decision/ballhandle.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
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

const ServerParam& SP()
{
    return ServerParam::instance();
}

float F(double v)
{
    return static_cast<float>(v);
}

int Now()
{
    return wm::situation.CurrentTime;
}

constexpr float kGoalLineX = -52.5f;
const V kLowerPost(-52.5f, -7.01f);
const V kUpperPost(-52.5f, 7.01f);
const V kGoalCentre(-52.5f, 0.0f);

bool InPenaltyArea(const V& p)
{
    return wm::PitchInfo.rects[Pitch::R_MyPenaltyArea].IsWithin(p);
}

float Decay()
{
    return F(SP().bdecay);
}

// A decay of 1 (or more) lets the ball roll on for ever.
bool NoDecay()
{
    return Decay() >= 1.0f;
}

}  // namespace

float Goalie::SafeCatchWidth()
{
    const float cal = F(SP().catch_area_l);
    const float half = F(SP().bspeed_max) / 2.0f;
    const float sq = cal * cal - half * half;
    return sq > 0.0f ? std::sqrt(sq) : 0.0f;
}

// ---- ball motion ---------------------------------------------------------

float Goalie::ballrollingtime(float v, float s)
{
    if (v < 0.15f)
        return 1000.0f;
    const float d = Decay();
    if (NoDecay())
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
    if (n <= 0.0f)
        return s;
    const float d = Decay();
    if (NoDecay())
        return s / n;
    return (1.0f - d) * s / (1.0f - std::pow(d, n));
}

void Goalie::proceedball(TVector<float>& pos, TVector<float>& vel, int n)
{
    const float d = Decay();
    for (int i = 0; i < n; ++i) {
        pos += vel;
        vel = vel * d;
    }
}

void Goalie::AddPITinfo(const PassiveITInfo& info)
{
    if (pit_count >= kMaxPit)
        return;
    pit[pit_count++] = info;
    Log::rec.LogAction(9, "PIT cy %.1f, sp %.1f,wt %.1f,at %.1f %.1f", info.cy, info.sp, info.wt,
                       info.at.x, info.at.y);
}

// ---- the cascade ---------------------------------------------------------

void Goalie::RebuildSafeCatchLine()
{
    safe_catch_line = Line(1.0f, 0.0f, -(ClientParam::safecatch_width + kGoalLineX));
}

bool Goalie::KeepNoCatch() const
{
    const Ball& b = wm::ball;
    if (b.distance > F(SP().catch_area_l))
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
    pit_count = 0;
    RebuildSafeCatchLine();
    if (no_catch && !KeepNoCatch())
        no_catch = false;

    if (!Ifcare()) {
        Log::rec.LogAction(9, "Ball far away");
        Dawdle();
        return 1;
    }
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
    if (wm::ball.kickable()) {
        Kickaway();
        Agent::mediator.SetViewWidth(VW_Narrow);
        return 1;
    }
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
    return wm::ball.pos.x < 40.0f + kGoalLineX || wm::ball.distance < 30.0f;
}

void Goalie::Dawdle()
{
    GoalieRunto(GetGuardPoint(), 0, ClientParam::setplay_speed, false);
}

void Goalie::Catchball() const
{
    Skill::action.seize(NormalizeAngle(wm::ball.global_angle - wm::Self.bodyfacing, -180.0f));
}

void Goalie::Kickaway() const
{
    Skill::kick.smartkick(F(SP().bspeed_max), Skill::clearball.GetClearAngle(), KK_MAX_SPEED);
}

bool Goalie::CatchWait() const
{
    const Ball& b = wm::ball;
    if (!wm::situation.BallFree)
        return false;
    const float cal = F(SP().catch_area_l);
    if (b.distance < 0.85f * cal)
        return false;
    const V next = b.pos + b.vel;
    if (!wm::PitchInfo.WithInField(next) || next.x < ClientParam::safecatch_width + kGoalLineX)
        return false;
    const V two = next + b.vel * Decay();
    const V f = wm::Self.PredictPos(F(SP().maxp), 1);
    const V bk = wm::Self.PredictPos(F(SP().minp), 1);
    float measure;
    const V fb = bk - f;
    const float len2 = fb.mod2();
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
    if (mode == 1 || mode == 2) {
        const float w = mode == 2 ? 0.95f * ClientParam::reliable_kickarea
                                  : (safe ? ClientParam::safecatch_width : F(SP().catch_area_l));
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
    if (d.mod() < std::max(wm::ball.distance / 15.0f, km)) {
        Log::rec.LogAction(9, "Already reach");
        return false;
    }
    const float limit = (1.0f - me.player_decay) * dist;
    speed = speed > 0.0f ? std::min(speed, limit) : std::max(speed, -limit);
    const float absspeed = std::fabs(speed);
    const float da = d.Angle();
    const float ncc = wm::situation.MostPromisingCycles;
    const V n = wm::situation.NextControlBallPos();
    bool chosen = false;
    bool forwards = true;
    if (absspeed > 0.0f && ncc > d.mod() / absspeed + 4.0f) {
        const int cyc = static_cast<int>(d.mod() / absspeed);
        const V ballthen = wm::ball.PredictPos(cyc);
        if (std::min(ballthen.dist(kGoalCentre), n.dist(kGoalCentre)) > 20.0f) {
            chosen = true;
            forwards = true;
        }
    }
    const float sens = wm::FieldInfo.GetDefensiveSensitivity(n);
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
    if (defend_count > 1) {
        const float s0 = wm::FieldInfo.GetDefensiveSensitivity(defend_point);
        const float s1 = wm::FieldInfo.GetDefensiveSensitivity(defend[1].threat);
        if (s1 >= s0)
            face = defend[1].threat;
    }
    Log::rec.LogAction(9, "advise %.1f,%.1f", face.x, face.y);
    const MySelf& me = wm::Self;
    float a;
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
    float g = me.bodyfacing + Agent::motion.turn_to(a, probe);
    const float bd = wm::ball.global_angle;
    const float neck = F(SP().maxn);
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
    if (std::fabs(p.y) < 14.02f)
        return false;
    const V far = p.y > 0.0f ? kLowerPost : kUpperPost;
    return std::fabs(14.02f * Cos((p - far).Angle())) <= 2.5f * F(SP().catch_area_l);
}

// ---- interception --------------------------------------------------------

bool Goalie::GetInterceptionInfo(const TVector<float>& ball_pos, const TVector<float>& ball_vel,
                                 const TVector<float>& my_pos, const TVector<float>& my_vel,
                                 float my_facing)
{
    fastest_pit = PassiveITInfo();
    fastest_pit.angle = 360.0f;
    if (!wm::PitchInfo.WithInField(ball_pos))
        return false;
    // The still ball: the turns needed, then a straight run.
    if (ball_vel.mod() >= 0.1f)
        return false;
    V pos[kDrift];
    V vel[kDrift];
    pos[0] = my_pos;
    vel[0] = my_vel;
    for (int k = 1; k < kDrift; ++k) {
        pos[k] = pos[k - 1] + vel[k - 1];
        vel[k] = vel[k - 1] * wm::Self.player_decay;
    }
    const bool catchzone = InPenaltyArea(ball_pos) && Skill::action.cancatch(Now());
    const float r = 0.95f * (catchzone ? F(SP().catch_area_l) : wm::Self.kickable_area);
    const float a = (ball_pos - my_pos).Angle();
    const float run = (ball_pos - my_pos).mod();
    const float vmax = wm::Self.player_speed_max;
    // Turns are counted up to six, the last entry of the drift table; a
    // turn rate of 0 ends the count there too.
    auto turns = [&](float dang, float& left) {
        int n = 0;
        while (n < kDrift - 1 && pos[n].dist(ball_pos) * Sin(dang) > r) {
            dang = std::max(0.0f, dang - Skill::action.Turnrate(vel[n].mod()) * F(SP().maxm));
            ++n;
        }
        left = dang;
        return n;
    };
    float left = 0.0f;
    int n = turns(std::fabs(NormalizeAngle(a - my_facing, -180.0f)), left);
    PassiveITInfo info;
    info.at = ball_pos;
    info.wt = 0.0f;
    info.angle = a;
    info.sp = std::min(run, vmax);
    info.cy = n + (vmax > 0.0f ? run / vmax : 1000.0f);
    AddPITinfo(info);
    if (left > 90.0f && ball_pos.dist(my_pos) < 5.0f * vmax) {
        float dummy = 0.0f;
        n = turns(180.0f - left, dummy);
        Log::rec.LogAction(9, "Turncycle %d", n);
        info.sp = std::max(-run, -vmax);
        info.cy = n + (vmax > 0.0f ? run / vmax : 1000.0f);
        AddPITinfo(info);
    }
    return pit_count > 0;
}

bool Goalie::GoalieIntercept()
{
    const bool one = OneCycleIT();
    if (one)
        Log::rec.LogAction(9, "One Cycle and get ball");
    if (!wm::ball.pos_valid())
        return false;
    Log::rec.LogAction(9, "Try intercept");
    if (pit_count == 0) {
        if (!IsShoot() || IfOppkickmore()) {
            Log::rec.LogAction(9, "Not final shooting");
            return one;
        }
        Log::rec.LogAction(9, "IS Shoot so Try");
        my_it_cycles = 0.0f;
        V cross;
        if (Ray(wm::ball.pos, wm::ball.vel).intersection(safe_catch_line, cross)) {
            GoalieRunto(cross, 1, false);
            return true;
        }
        return GoalieRunto(wm::ball.PredictPos(1), 1, false);
    }
    const PassiveITInfo& first = pit[0];
    const int mode = InPenaltyArea(first.at) ? 1 : 2;
    GoalieRunto(first.at, mode, first.sp, first.wt > 0.0f);
    Log::rec.LogAction(9, "My cycle %.1f", first.cy);
    return true;
}

bool Goalie::OneCycleIT()
{
    const V next = wm::ball.PredictPos(1);
    const Player& opp = wm::FieldInfo.TheirPlayer_Close2Ball(0);
    const float oppdist = opp.IsValidObject() ? opp.pos.dist(wm::ball.pos) : 1000.0f;
    if (!InPenaltyArea(next) && oppdist > 5.0f)
        return false;
    const float facing = wm::Self.bodyfacing;
    const V rel = next - wm::Self.PredictPos(1);
    const V r = Polar2Vector(rel.mod(), rel.Angle() - facing);
    const float maxpower = F(SP().maxp);
    const float none = 2.0f * maxpower;
    float p = none;
    const float cal = F(SP().catch_area_l);
    if (std::fabs(r.y) > 0.95f * cal)
        return false;
    const float m = Skill::action.Max_DashEffect();
    const float dk = ClientParam::desired_kickarea;
    const float rate = Skill::action.Dashrate();
    if (rate <= 0.0f)
        return false;
    const float ax = std::fabs(r.x);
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
            const float collide = wm::Self.player_size + F(SP().bsize) + 0.07f;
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
        const float e = std::hypot(r.y, ax - m);
        const V full = wm::Self.PredictPos(maxpower, 1);
        const float reach =
            InPenaltyArea(full) && Skill::action.cancatch(Now() + 1) ? cal : wm::Self.kickable_area;
        if (e < reach) {
            p = e >= dk ? maxpower
                        : std::max((ax - std::sqrt(std::max(0.0f, dk * dk - r.y * r.y))) / rate,
                                   -maxpower);
            Log::rec.LogAction(9, "One cyc IT 3");
        }
    }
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
    if (b.vel.x >= 0.0f || !wm::situation.BallFree)
        return false;
    const Ray path(b.pos, b.vel);
    Line goal(1.0f, 0.0f, -kGoalLineX);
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
    if (NoDecay())
        return true;
    return b.pos.dist(cross) < b.vel.mod() / (1.0f - Decay());
}

bool Goalie::IfOppkickmore() const
{
    const Ball& b = wm::ball;
    Line goal(1.0f, 0.0f, -kGoalLineX);
    V cross;
    if (!Ray(b.pos, b.vel).intersection(goal, cross))
        return true;
    if (wm::FieldInfo.TheirPlayerNum_CtrlOfBall(0) < 0)
        return false;
    return wm::situation.MostPromisingCycles < ballrollingtime(b.vel.mod(), b.pos.dist(cross));
}

// ---- defence -------------------------------------------------------------

void Goalie::DefendMove()
{
    V p = wm::situation.BallFree && wm::ball.speed_valid() ? wm::situation.NextControlBallPos()
                                                           : wm::ball.pos;
    if (p.x < kGoalLineX)
        p.x = kGoalLineX;
    defend_point = p;
    near_post = p.y < 0.0f ? kLowerPost : kUpperPost;
    defend[0] = DefendInfo();
    defend[0].threat = p;
    defend[0].tolerance = wm::situation.BallFree ? wm::situation.MostPromisingCycles : 0.0f;
    Log::rec.LogAction(9, "Tolarence %.1f", defend[0].tolerance);
    defend_count = 1;
    const float a = MidAngle2((kUpperPost - p).Angle(), (kLowerPost - p).Angle());
    defend_ray.SetValues(p, a);
    Log::rec.LogAction(9, "Defend Ray (%.1f %.1f) %.1f", p.x, p.y, a);
    Log::rec.LogAction(9, "Def Shoot");
    V target;
    if (!defend_ray.intersection(safe_catch_line, target))
        target = GetGuardPoint();
    if (!GoalieRunto(target, 0, false))
        AdjustFacings();
}
