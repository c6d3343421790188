/*
 * Turns the body and neck, dashes, and walks toward points by filling a Command from the world
 * model's view of me (wm::Self) and the turn and dash rates in Skill::action. go_to and
 * circumambulate follow one pattern. WalkOffset resets the command and measures the offset from my
 * next-cycle position. Then either a turn (smartturn) or a dash (run) is chosen by comparing the
 * needed body turn with a threshold that shrinks as the target gets near. The forms without a
 * Command argument build one locally and enroll it with Agent::mediator, while the others leave
 * enrolling to the caller; nothing is kept between calls.
 */
#include "skills/motion.h"

#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/smp_func.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace {

// Where the straight walk goes; false when there is nothing to walk to.
bool WalkOffset(const TVector<float>& target, Command& cmd, TVector<float>& d)
{
    cmd.Reset();
    // Off the margin field the command stays reset and the caller gets false.
    if (!wm::PitchInfo.WithInMarginField(target))
        return false;
    d = target - wm::Self.PredictPos(1);
    const float allowed = ClientParam::goto_allowed_error;
    // Squared lengths are compared to avoid a square root: with goto_allowed_error 1, an offset of
    // (0.6, 0.6) gives 0.72 < 1, so there is nothing to walk to.
    return d.mod2() >= allowed * allowed;
}

// The body turn toward dir, backing toward it for a negative speed.
float TurnNeeded(float dir, float speed)
{
    // Backing up means my back must face dir, so the body aims at dir + 180: dir 10, facing 0 and
    // a negative speed give NormalizeAngle180(190) = -170.
    return speed < 0.0f ? NormalizeAngle180(dir + 180.0f - wm::Self.bodyfacing)
                        : NormalizeAngle180(dir - wm::Self.bodyfacing);
}

}  // namespace

bool Behaviors::smartturn(float rel, Command& cmd) const
{
    const ServerParam& sp = ServerParam::instance();
    const float rate = Skill::action.Turnrate();
    // Turnrate maps a moment to its effective turn, so dividing gives the moment for rel; a zero
    // or negative rate falls back to rel itself.
    float moment = rate > 0.0f ? rel / rate : rel;
    // Clamped to the server's moment range, so a large rel yields only part of the turn this
    // cycle.
    pose_limitation(moment, static_cast<float>(sp.minm), static_cast<float>(sp.maxm));
    cmd.turn(moment);
    return true;
}

float Behaviors::turn_to(float angle, Command& cmd) const
{
    cmd.Reset();
    float rel = NormalizeAngle180(angle - wm::Self.bodyfacing);
    // Clamped to what one turn can reach, so the returned rel is this cycle's aim, not the whole
    // remaining difference.
    pose_limitation(rel, Skill::action.Min_TurnAng(), Skill::action.Max_TurnAng());
    smartturn(rel, cmd);
    return rel;
}

float Behaviors::turn_to(const TVector<float>& point, Command& cmd) const
{
    // The direction is taken from my current position, not the predicted one go_to uses.
    return turn_to((point - wm::Self.pos).Angle(), cmd);
}

float Behaviors::turn_to(const TVector<float>& point) const
{
    Command cmd;
    const float rel = turn_to(point, cmd);
    Agent::mediator.enroll(cmd, AT_OTHER, 1.0f);
    return rel;
}

float Behaviors::turn_to(float angle) const
{
    Command cmd;
    const float rel = turn_to(angle, cmd);
    Agent::mediator.enroll(cmd, AT_OTHER, 1.0f);
    return rel;
}

float Behaviors::turn_neck_to(float angle, float bodyfacing, Command& cmd) const
{
    const ServerParam& sp = ServerParam::instance();
    cmd.Reset();
    // Relative to the bodyfacing passed in, which need not be wm::Self.bodyfacing.
    float neck = NormalizeAngle180(angle - bodyfacing);
    pose_limitation(neck, static_cast<float>(sp.minn), static_cast<float>(sp.maxn));
    // The moment is the change from the current head angle: wanted 60 with the head at 20 gives
    // 40, then clamped to the neck moment range.
    float moment = neck - wm::Self.headangle;
    pose_limitation(moment, static_cast<float>(sp.minnm), static_cast<float>(sp.maxnm));
    cmd.turn_neck(moment);
    return moment;
}

bool Behaviors::run(float speed, Command& cmd) const
{
    const ServerParam& sp = ServerParam::instance();
    const MySelf& me = wm::Self;
    const float rate = Skill::action.Dashrate();
    // A velocity within 90 degrees of the body counts as moving forward.
    const bool ahead = AngleDifference(me.vel_angle, me.bodyfacing) < 90.0f;
    // Moving forward, the dash adds only the missing speed; moving backward, it must also cancel
    // the current speed. Wanting 1.0 at speed 0.4 gives 0.6 ahead and 1.4 behind.
    const float wanted = ahead ? speed - me.speed : speed + me.speed;
    // A dash that moves nothing: no power can reach the speed.
    float power = rate > 0.0f ? wanted / rate : 0.0f;
    // Power is clamped to the server's range, so the speed may not be reached in one dash.
    pose_limitation(power, static_cast<float>(sp.minp), static_cast<float>(sp.maxp));
    cmd.dash(power);
    return true;
}

bool Behaviors::run(float speed) const
{
    Command cmd;
    run(speed, cmd);
    Agent::mediator.enroll(cmd, AT_OTHER, 1.0f);
    return true;
}

bool Behaviors::stay(Command& cmd) const
{
    cmd.stay(360.0f);
    return true;
}

bool Behaviors::go_to(const TVector<float>& target, float speed, Command& cmd) const
{
    TVector<float> d;
    if (!WalkOffset(target, cmd, d))
        return false;
    const float a = TurnNeeded(d.Angle(), speed);
    // The turn threshold is 15 - 8·e^(-0.2·distance): 7 degrees at the target, rising toward 15
    // far away. At distance 5 it is 15 - 8·0.368 ≈ 12.1. Larger needed turns are made first;
    // smaller ones are dashed through.
    if (std::fabs(a) > 15.0f - 8.0f * std::exp(-0.2f * d.mod()))
        smartturn(a, cmd);
    else
        run(speed, cmd);
    return true;
}

bool Behaviors::circumambulate(const TVector<float>& target, float speed, Command& cmd) const
{
    TVector<float> d;
    if (!WalkOffset(target, cmd, d))
        return false;
    const ServerParam& sp = ServerParam::instance();
    const MySelf& me = wm::Self;
    const Field& field = wm::FieldInfo;
    float dir = d.Angle();
    Line path;
    // The line along the straight walk, which decides the side each obstacle stands on even after
    // dir is turned.
    path.LineFromRay(me.pos, dir);
    const float psize = static_cast<float>(sp.psize);
    // Blocked means a player within two player sizes of the probe point, compared squared.
    const float blocked = (2.0f * psize) * (2.0f * psize);
    // The first player in the way of one side turns the walk by 45 degrees
    // away from the side of the line it stands on.
    auto step_around = [&](auto nth, int count) {
        for (int i = 0; i < count; ++i) {
            const Player& p = nth(i);
            // Players whose position confidence is below 0.8 are not avoided.
            if (p.pos_conf < 0.8f)
                continue;
            // The probe uses the current dir, captured by reference, so opponents are tested
            // against the walk already turned for team-mates.
            const TVector<float> q = me.pos + Polar2Vector(speed, dir);
            if (p.pos.dist2(q) < blocked) {
                dir = NormalizeAngle180(path.HalfPlaneTest(p.pos) ? dir - 45.0f : dir + 45.0f);
                return;
            }
        }
    };
    // Team-mates first, then opponents; each pass turns at most once, so players change dir by at
    // most 90 degrees in all.
    step_around([&](int i) -> const Player& { return field.MyPlayer_Close2Me(i); },
                field.Num_MyVisiblePlayers());
    step_around([&](int i) -> const Player& { return field.TheirPlayer_Close2Me(i); },
                field.Num_TheirVisiblePlayers());
    const Ball& ball = wm::ball;
    const TVector<float> q = me.pos + Polar2Vector(speed, dir);
    // The ball is in the way when the probe point is within ball size plus player size of it.
    const float touch = static_cast<float>(sp.bsize) + psize;
    if (ball.pos_conf > 0.8f && ball.pos.dist2(q) < touch * touch)
        dir = NormalizeAngle180(path.HalfPlaneTest(ball.pos) ? dir + 30.0f : dir - 30.0f);
    const float a = TurnNeeded(dir, speed);
    // A tighter threshold than go_to's, 10 - 5·e^(-0.2·distance): 5 degrees at the target, toward
    // 10 far away.
    if (std::fabs(a) > 10.0f - 5.0f * std::exp(-0.2f * d.mod()))
        smartturn(a, cmd);
    else
        run(speed, cmd);
    return true;
}

bool Behaviors::smartgoto(const TVector<float>& target, float speed, Command& cmd) const
{
    return circumambulate(target, speed, cmd);
}

bool Behaviors::smartgoto(const TVector<float>& target, float speed) const
{
    Command cmd;
    const bool result = circumambulate(target, speed, cmd);
    Agent::mediator.enroll(cmd, AT_SMART_GOTO, 1.0f);
    return result;
}
