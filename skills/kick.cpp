/*
 * Turns wanted ball velocities into kick commands. smartkick is the single-kick core: it subtracts
 * the ball's velocity from the wanted one and divides by the kick rate, and the other kicking
 * methods mostly end in it. turn_ball carries the ball around the body, and stopball parks it in
 * front of my next position. wisekick chooses between one kick and a preparing turn. oakick asks
 * one of four grid planners for a kick sequence, refreshing the shared obstacle record once a
 * cycle and falling back to wisekick when no plan is found.
 */
#include "skills/kick.h"

#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/command.h"
#include "simserver/serverparam.h"
#include "skills/clearball.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace {

// Log channels for kick decisions and for the obstacle-avoiding plan.
constexpr int kKickChannel = 11;
constexpr int kKickPlanChannel = 22;

// Best turn of a ball lying 0, 10, ..., 180 degrees off the kick direction.
constexpr float kTurnAngleTable[Kick::kTurnAngles] = {
    0.0f,     5.7296f,  11.4592f, 17.7617f, 24.0642f, 30.9397f, 38.3882f,
    46.4096f, 55.0039f, 64.7442f, 75.0575f, 83.0789f, 83.0789f, 83.0789f,
    83.0789f, 83.0789f, 83.0789f, 83.0789f, 83.0789f};

float KickMaxPower()
{
    return static_cast<float>(ServerParam::instance().maxp);
}

float MinPower()
{
    return static_cast<float>(ServerParam::instance().minp);
}

// The power that gives an acceleration of length len at the kick rate,
// clamped; with no kick rate at all every acceleration needs full power.
float PowerFor(float len, float rate)
{
    // Example: len 1.2 at rate 0.03 gives power 40 before clamping.
    float power = rate > 0.0f ? len / rate : (len > 0.0f ? KickMaxPower() : 0.0f);
    pose_limitation(power, MinPower(), KickMaxPower());
    return power;
}

// The ball's velocity when it is known, else none.
TVector<float> KnownBallVel()
{
    const Ball& ball = wm::ball;
    return ball.speed_valid() ? ball.vel : TVector<float>(0.0f, 0.0f);
}

}  // namespace

Kick::Kick()
{
    // Each Kick keeps its own copy of the table, which getmaxincangle reads.
    for (int i = 0; i < kTurnAngles; ++i)
        turn_angles_[i] = kTurnAngleTable[i];
}

std::array<bool, Kick::kPlanners> Kick::Initvpos(const char* a, const char* b, const char* c,
                                                 const char* d)
{
    // Every planner gets its file even when an earlier one fails, so the result reports each load
    // separately.
    const char* names[kPlanners] = {a, b, c, d};
    std::array<bool, kPlanners> loaded{};
    for (int i = 0; i < kPlanners; ++i)
        loaded[i] = planners_[i].Initvpos(names[i]);
    return loaded;
}

float Kick::smartkick(float speed, float angle, Command& cmd, KK_Mode mode)
{
    // The command is reset first, so a ball out of reach leaves an empty command.
    cmd.Reset();
    const Ball& ball = wm::ball;
    if (!ball.kickable())
        return 0.0f;
    const MySelf& me = wm::Self;
    const bool known = ball.speed_valid();
    const TVector<float> bvel = KnownBallVel();
    const float rate = Skill::action.Kickrate();
    const float maxpower = KickMaxPower();
    // d is the acceleration the kick must add, and direction is made relative to the body.
    const TVector<float> d = Polar2Vector(speed, angle) - bvel;
    float direction = NormalizeAngle180(d.Angle() - me.bodyfacing);
    // With no kick rate, twice the maximum power forces the over-power branch below whenever any
    // acceleration is needed.
    float power = rate > 0.0f ? d.mod() / rate : (d.mod() > 0.0f ? 2.0f * maxpower : 0.0f);
    if (power > maxpower) {
        // For an unknown or nearly still ball, full power goes along d. Example: a still ball,
        // wanted speed 3.0, rate 0.02 and maximum power 100 give power 150, which is cut to 100,
        // so the returned speed is 2.0.
        if (!known || ball.speed < 0.001f) {
            power = maxpower;
        } else {
            // The next positions one kick reaches: a circle around where the
            // ball goes without one.
            const TVector<float> next = ball.pos + ball.vel;
            // Each point where the ray from the ball along the wanted direction meets the circle
            // of radius maxpower*rate around next is a reachable next position that moves the ball
            // along that direction.
            const Ray ray(ball.pos, angle);
            TVector<float> near;
            TVector<float> far;
            if (ray.CircleIntersect(maxpower * rate, next, near, far) == 0) {
                // Stopped as far as it goes.
                power = PowerFor(ball.speed, rate);
                direction = NormalizeAngle180(ball.vel_angle - me.bodyfacing + 180.0f);
            } else {
                // KK_MAX_SPEED takes the farther crossing, which is the fastest ball along angle,
                // and the other mode takes the nearer one. Because to is no longer than the
                // circle's radius, the power stays within the maximum.
                const TVector<float> to = (mode == KK_MAX_SPEED ? far : near) - next;
                power = PowerFor(to.mod(), rate);
                direction = NormalizeAngle180(to.Angle() - me.bodyfacing);
            }
        }
    }
    // This clamp also raises any power below minpower that the first formula produced.
    pose_limitation(power, MinPower(), maxpower);
    cmd.kick(power, direction);
    // The speed the chosen kick actually gives, which is below the wanted one when the power was
    // clamped. bodyfacing is added back because the command's direction is body-relative.
    return (bvel + Polar2Vector(rate * power, direction + me.bodyfacing)).mod();
}

float Kick::smartkick(float speed, float angle, KK_Mode mode)
{
    Command cmd;
    const float s = smartkick(speed, angle, cmd, mode);
    // The command is enrolled even when it was only reset for an unkickable ball.
    Agent::mediator.enroll(cmd, AT_OTHER, 1.0f);
    return s;
}

void Kick::CorrectForMyVel(float& speed, float& angle) const
{
    const TVector<float> v = Polar2Vector(speed, angle) + wm::Self.vel;
    speed = v.mod();
    angle = v.Angle();
}

bool Kick::CanKickOut(TVector<float> relpos, float speed, float angle) const
{
    // Only the end point is tested against turnball_radius_threshold, not the path to it.
    return (relpos + Polar2Vector(speed, angle)).mod() >= ClientParam::turnball_radius_threshold;
}

int Kick::turn_ball(TurnDir td, float angle, Command& cmd, float radius, KK_Mode mode)
{
    const Ball& ball = wm::ball;
    if (!ball.kickable())
        return 1;
    const float threshold = ClientParam::turnball_radius_threshold;
    const float dist = ball.distance;
    // A ball too close to the body is first pushed out along the line from me to it at
    // kickballaway_speed.
    if (dist < threshold) {
        float speed = ClientParam::kickballaway_speed;
        float direction = ball.global_angle;
        CorrectForMyVel(speed, direction);
        smartkick(speed, direction, cmd, mode);
        return 3;
    }
    const float turn = static_cast<float>(td) * angle;
    // In a frame where the ball lies on the x axis at dist, the target sits at the mean of dist
    // and radius, turned by turn, and v is the move to it. Example: dist 0.8, radius 1.0 and turn
    // 90 give target (0, 0.9), move (-0.8, 0.9) and speed about 1.20.
    const TVector<float> v =
        Polar2Vector((dist + radius) / 2.0f, turn) - TVector<float>(dist, 0.0f);
    float speed = v.mod();
    float direction = NormalizeAngle180(v.Angle() + ball.global_angle);
    if (!CanKickOut(ball.rel_pos, speed, direction)) {
        // Past the body on the tangent of the side the turn goes to.
        const float side = turn < 0.0f ? -1.0f : 1.0f;
        const float t2 = threshold * threshold;
        // The direction points back toward me, offset to the turn's side by the angle whose sine
        // is threshold/dist. The speed is the sum of the two tangent lengths to the threshold
        // circle. Example: dist 1.0, radius 0.8 and threshold 0.6 give an offset of 36.87 degrees
        // and speed 0.8 + 0.53 = 1.33.
        direction = NormalizeAngle180(ball.global_angle + 180.0f -
                                      side * ASin(Min(1.0f, threshold / dist)));
        speed = std::sqrt(Max(0.0f, dist * dist - t2)) + std::sqrt(Max(0.0f, radius * radius - t2));
    }
    CorrectForMyVel(speed, direction);
    smartkick(speed, direction, cmd, mode);
    return 4;
}

int Kick::turn_ball(float angle, Command& cmd, float radius, KK_Mode)
{
    // Positive angles turn counter-clockwise and negative ones clockwise; the mode argument is not
    // passed on.
    return turn_ball(TD_CounterClockwise, angle, cmd, radius, KK_EXACT_SPEED);
}

bool Kick::stopball(Command& cmd)
{
    const Ball& ball = wm::ball;
    if (!ball.kickable())
        return false;
    const TVector<float> p = wm::Self.PredictPos(1);
    TVector<float> toward = ball.pos - p;
    toward.Normalize();
    const TVector<float> target = p + toward * ClientParam::desired_kickarea;
    const TVector<float> v = target - ball.pos;
    smartkick(v.mod(), v.Angle(), cmd, KK_EXACT_SPEED);
    // A kick under a tenth of maximum power, on a ball already within 90 percent of the reliable
    // area, is replaced by standing still.
    if (cmd.GetPower() <= 0.1f * KickMaxPower() &&
        ball.distance <= 0.9f * ClientParam::reliable_kickarea)
        cmd.stay(0.0f);
    return true;
}

bool Kick::stopball()
{
    Command cmd;
    const bool done = stopball(cmd);
    Agent::mediator.enroll(cmd, AT_OTHER, 1.0f);
    return done;
}

float Kick::getmaxincangle(float a) const
{
    // The table has one entry per 10 degrees from 0 to 180, and a is folded into that range and
    // interpolated linearly. Example: 25 degrees gives x 2.5 and the mean of 11.4592 and 17.7617,
    // which is 14.61.
    const float x = std::fabs(NormalizeAngle180(a)) / 10.0f;
    // At or past 180 degrees the last entry is used; a NaN fails both tests and takes the first
    // entry.
    if (!(x >= 0.0f && x < kTurnAngles - 1))
        return turn_angles_[x >= kTurnAngles - 1 ? kTurnAngles - 1 : 0];
    const int i = static_cast<int>(x);
    const float fi = static_cast<float>(i);
    return turn_angles_[i] * (fi + 1.0f - x) + turn_angles_[i + 1] * (x - fi);
}

float Kick::getspeedinc(float a, float b) const
{
    const float r = ClientParam::turnball_radius;
    const float m = ClientParam::mnmx_kickeffect;
    // c is the chord that a turn by b cuts on the turnball circle. across and abs(sin(a - b/2))*c
    // are its parts across and along the kick direction. With the kick effect m as a circle of
    // reach, sqrt(m^2 - across^2) plus the along part, minus m, is the gain over a kick from where
    // the ball lies. For example, b 0 gives c 0 and no gain.
    const float c = 2.0f * r * Sin(b / 2.0f);
    const float across = c * Cos(a - b / 2.0f);
    const float h = m * m - across * across;
    // An across part longer than m, or a NaN, gives no gain.
    if (!(h >= 0.0f))
        return 0.0f;
    return std::sqrt(h) + std::fabs(Sin(a - b / 2.0f)) * c - m;
}

int Kick::wisekick(float speed, float angle, Command& cmd, KK_Mode mode)
{
    cmd.Reset();
    const Ball& ball = wm::ball;
    if (!ball.kickable())
        return 1;
    const MySelf& me = wm::Self;
    const ServerParam& sp = ServerParam::instance();
    const float bspeed_max = static_cast<float>(sp.bspeed_max);
    // The direct kick is tried first, at the maximum ball speed for KK_MAX_SPEED, and its command
    // is kept when it is strong enough.
    const float s =
        smartkick(mode == KK_MAX_SPEED ? bspeed_max : speed, angle, cmd, KK_EXACT_SPEED);
    const float R = ClientParam::turnball_radius;
    // Strong enough means above kick_threshold_factor times the wanted speed, or at least 1.9 per
    // cycle.
    if (s > ClientParam::kick_threshold_factor * speed || s >= 1.9f) {
        const TVector<float> moved = ball.pos + Polar2Vector(speed, angle);
        const float body = static_cast<float>(sp.bsize) + me.player_size;
        // If the ball, moved by the wanted velocity, would end within ball size plus my size of my
        // next position, it is turned 30 degrees toward the kick direction instead.
        if (moved.dist(me.PredictPos(1)) < body) {
            Log::rec.LogAction(kKickChannel, "Adjust 30");
            const float turn = NormalizeAngle180(ball.global_angle - angle) < 0.0f ? 30.0f : -30.0f;
            turn_ball(turn, cmd, R, mode);
            return 5;
        }
        return 4;
    }

    // The scene turned to the kick direction and mirrored so that the ball
    // lies at a positive angle.
    const TVector<float> r = (ball.pos - me.pos).Rotate(-angle);
    // Mirroring example: a ball at -40 degrees in the turned frame gives side 1 and a 40, and b is
    // flipped the same way so both keep one sense.
    const TVector<float> n = r + ball.vel.Rotate(-angle);
    float a = r.Angle();
    const float side = a <= 0.0f ? 1.0f : -1.0f;
    a = std::fabs(a);
    const float b = side > 0.0f ? -n.Angle() : n.Angle();
    const float rn = n.mod();
    const float mk = Skill::action.Max_KickEffect();

    // The turns that keep the ball within reach of the next kick.
    float lo = 0.0f;
    float hi = 0.0f;
    // The kick can place the ball within mk of n, and that disc meets the circle of radius R
    // around me only when rn lies in (R - mk, R + mk]. When the disc does not also hold the whole
    // circle, the law of cosines gives the half-width c of the reachable arc around n, and lo..hi
    // are the turns from a that land on it. Otherwise lo and hi are 0 and 360 (any turn) or both
    // 0.
    if (rn <= R + mk && rn > R - mk) {
        lo = 0.0f;
        hi = 360.0f;
        if (rn > mk - R && R > 0.0f) {
            float cosine = (R * R + rn * rn - mk * mk) / (2.0f * R * rn);
            pose_limitation(cosine, -1.0f, 1.0f);
            const float c = ACos(cosine);
            lo = NormalizeAngle(a - b - c, 0.0f);
            hi = NormalizeAngle(a - b + c, 0.0f);
        }
    }
    float x = getmaxincangle(a);
    // A best turn outside the reachable range is replaced by whichever end gains more speed.
    if (!(lo == 0.0f && hi == 360.0f) && !Angle_between(x, lo, hi))
        x = NormalizeAngle180(getspeedinc(a, hi) > getspeedinc(a, lo) ? hi : lo);

    // k is a full-power kick from the turned position at radius R, and total estimates the speed
    // that the kick after the turn can reach.
    const float k = KickMaxPower() *
                    Skill::action.CalcKickRate(side * x + ball.global_angle - me.bodyfacing, R);
    const float total = getspeedinc(a, std::fabs(x)) + k;
    // The turn, or the plain kick when the turn comes out too weak.
    auto settle = [&](int result) {
        // Below power 5 the turning kick hardly moves the ball, so the direct kick at the wanted
        // speed is used instead.
        if (cmd.GetPower() < 5.0f) {
            Log::rec.LogAction(kKickChannel, "last choice on kick");
            smartkick(speed, angle, cmd, KK_EXACT_SPEED);
            return 4;
        }
        return result;
    };
    const float pk = ClientParam::powerkick_radius;
    // If the turn then allows the wanted speed, or more than 1.95, the ball is turned by the best
    // turn on its own side, at powerkick_radius.
    if (total >= speed || total > 1.95f) {
        turn_ball(side * x, cmd, pk, mode);
        return settle(6);
    }

    // Otherwise the ball is moved to a starting angle that grows with how far the speed exceeds
    // one maximum kick effect. Example: gap 0.2 and a ball 30 degrees off with side -1 give turn
    // 35, taking the ball to 65 degrees.
    const float gap = speed - mk;
    float turn = 0.0f;
    float radius = pk;
    if (gap < 0.05f) {
        turn = 0.0f;
    } else if (gap <= 0.1f) {
        if (a < 40.0f)
            turn = -side * (40.0f - a);
        else
            radius = R;
    } else if (gap <= 0.3f) {
        if (a < 65.0f)
            turn = -side * (65.0f - a);
    } else if (gap <= 0.6f) {
        if (a < 90.0f)
            turn = -side * (90.0f - a);
        else if (a > 170.0f)
            turn = -side * (170.0f - a);
    } else {
        // Large gaps aim at 135 degrees in steps of at most 80, and a ball already past 135 is
        // brought back toward it.
        turn = -side * Min(135.0f - a, 80.0f);
    }
    turn_ball(turn, cmd, radius, mode);
    return settle(5);
}

void Kick::SetOainf()
{
    const MySelf& me = wm::Self;
    const Pitch& pitch = wm::PitchInfo;
    oa_.cycle = wm::situation.CurrentTime;
    // These are offsets from my position to the four lines, so in-bounds points satisfy lower <= y
    // <= upper and left <= x <= right.
    oa_.upper = pitch.half_width - me.pos.y;
    oa_.lower = -pitch.half_width - me.pos.y;
    oa_.left = -pitch.half_length - me.pos.x;
    oa_.right = pitch.half_length - me.pos.x;
    const float ka = me.kickable_area;
    // border is set when any line lies within my kickable area.
    oa_.border = !(oa_.lower <= -ka && oa_.left <= -ka && oa_.upper >= ka && oa_.right >= ka);
    if (oa_.border)
        Log::rec.LogAction(kKickPlanChannel, "oa limited line(%.1f, %.1f, %.1f, %.1f)", oa_.lower,
                           oa_.upper, oa_.left, oa_.right);

    const Field& field = wm::FieldInfo;
    const float visible = static_cast<float>(ServerParam::instance().visdist);
    // Opponents are taken in TheirPlayer_Close2Me order, and the scan stops at the first one
    // beyond view distance or without a valid position.
    const int n = Min(kMaxObstacles, field.Num_TheirVisiblePlayers());
    oa_.count = 0;
    for (int i = 0; i < n; ++i) {
        const Player& p = field.TheirPlayer_Close2Me(i);
        if (p.distance > visible || !p.pos_valid())
            break;
        float radius = -1.0f;
        // A surely disabled opponent keeps radius -1, which no distance is at or below, so it is
        // counted but blocks nothing.
        if (!p.IsSureDisabled()) {
            const float unseen =
                static_cast<float>(Max(0, wm::situation.CurrentTime - Max(p.Last_seen_time(), 0)));
            // The reach grows by 0.6 per cycle unseen. Example: kickable 1.0, top speed 1.0 and
            // last seen 2 cycles ago give reach 3.2. At distance 4.0 the gap 0.8 keeps the
            // opponent with radius 3.2; at 4.5 the gap 1.3 ends the scan.
            const float reach = p.kickable_area + p.player_speed_max + 0.6f * unseen;
            const float gap = p.distance - reach;
            if (gap > p.kickable_area)
                break;
            // Within reach, the circle grows to the opponent's distance, at least its kickable
            // area, so it covers my position.
            radius = gap > 0.0f ? reach : Max(p.kickable_area, p.distance);
        }
        oa_.pos[i] = p.pos - me.pos;
        oa_.radius[i] = radius;
        oa_.count = i + 1;
        Log::rec.LogAction(kKickPlanChannel, "oa limited pos(%.1f, %.1f), radius %.1f",
                           oa_.pos[i].x, oa_.pos[i].y, radius);
    }

    if (!oa_.border && oa_.count == 0) {
        Log::rec.LogAction(kKickPlanChannel, "kick no limited");
        // all_enabled makes a free situation enable every cell only once and lets oakick skip
        // Oa_limitpos.
        if (!oa_.all_enabled) {
            Enableall();
            oa_.all_enabled = true;
        }
    } else {
        oa_.all_enabled = false;
    }
}

void Kick::Oa_limitpos(float angle)
{
    const TVector<float> myvel = wm::Self.vel;
    for (int ring = 0; ring < MyOA::kRings; ++ring) {
        for (int dir = 0; dir < MyOA::kDirs; ++dir) {
            // Every planner builds the same grid from the server parameters, so planner 0's cells
            // stand for all of them. Each cell is turned to the global frame and shifted by my
            // velocity, which gives where it will be next cycle relative to my current position,
            // the frame of the obstacles.
            const TVector<float> q = planners_[0].getkickpos(ring, dir).pos.Rotate(angle) + myvel;
            if (oa_.border &&
                !(q.x >= oa_.left && q.x <= oa_.right && q.y >= oa_.lower && q.y <= oa_.upper)) {
                Disablepos(ring, dir);
                continue;
            }
            bool blocked = false;
            for (int i = 0; i < oa_.count && !blocked; ++i)
                blocked = q.dist(oa_.pos[i]) <= oa_.radius[i];
            if (blocked)
                Disablepos(ring, dir);
            else
                Enablepos(ring, dir);
        }
    }
}

void Kick::Enablepos(int ring, int dir)
{
    // These changes reach all four planners, so whichever one oakick picks sees the same limits.
    for (MyOA& p : planners_)
        p.Enable(ring, dir);
}

void Kick::Disablepos(int ring, int dir)
{
    for (MyOA& p : planners_)
        p.Disable(ring, dir);
}

void Kick::Enableall()
{
    for (MyOA& p : planners_)
        p.Enableall();
}

int Kick::oakick(float speed, float angle, Command& cmd, KK_Mode mode)
{
    const MySelf& me = wm::Self;
    const Ball& ball = wm::ball;
    // The scene is turned so that the kick direction is +x, and the plan works in that frame with
    // positions relative to me.
    const TVector<float> ballpos = ball.rel_pos.Rotate(-angle);
    const TVector<float> ballvel = ball.vel.Rotate(-angle);
    const TVector<float> myvel = me.vel.Rotate(-angle);
    const float facing = NormalizeAngle180(me.bodyfacing - angle);

    int which = 0;
    // The planner is picked by the wanted speed plus up to 0.675 for facing away from the kick.
    // Example: speed 2.0 facing 90 degrees off gives 2.34 and planner 2; speed 2.2 facing 180 off
    // gives 2.875 and planner 3.
    if (speed + 2.7f * 0.25f * std::fabs(facing) / 180.0f > 2.5f)
        which = 3;
    else if (speed > 2.0f)
        which = 2;
    else if (speed > 1.5f)
        which = 1;
    MyOA& oa = planners_[which];

    oa.SetInitState(ballpos, ballvel, myvel, facing);
    oa.SetDesirevel(Polar2Vector(speed, 0.0f));
    // A direct kick from the initial state already gives the velocity, so no plan is needed.
    if (oa.IsTarget()) {
        const float s =
            mode == KK_MAX_SPEED ? static_cast<float>(ServerParam::instance().bspeed_max) : speed;
        smartkick(s, angle, cmd, mode);
        return 4;
    }

    // Obstacles are refreshed at most once a cycle.
    if (oa_.cycle != wm::situation.CurrentTime)
        SetOainf();
    if (!oa_.all_enabled)
        Oa_limitpos(angle);
    Log::rec.LogAction(kKickPlanChannel, "start oa find");
    if (!oa.FindOptimalway()) {
        Log::rec.LogAction(kKickPlanChannel, "oa find fail");
        return wisekick(speed, angle, cmd, mode);
    }
    Log::rec.LogAction(kKickPlanChannel, "find success");
    // The first kick comes in the turned frame, so its direction is rotated back and made
    // body-relative.
    const TVector<float> k = oa.Getfirstkick();
    const float rate = Skill::action.Kickrate();
    const float power = PowerFor(k.mod(), rate);
    const float direction = NormalizeAngle180(k.Angle() + angle - me.bodyfacing);
    cmd.kick(power, direction);
    const TVector<float> next = oa.Getnextpos().Rotate(angle);
    // after is where this kick puts the ball relative to me; it is logged beside the planned cell
    // to compare them.
    const TVector<float> after =
        ball.rel_pos + ball.vel + Polar2Vector(rate * power, direction + me.bodyfacing);
    Log::rec.LogAction(kKickPlanChannel, "oa find after %d, oapos(%.2f, %.2f), kick to(%.2f %.2f)",
                       oa.Getsearchcounts(), next.x, next.y, after.x, after.y);
    // Depth 1 means this kick reaches the planned cell and the next kick is the final one.
    return oa.Getneedkicks() == 1 ? 6 : 5;
}
