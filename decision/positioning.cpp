/*
 * Decides where the player runs when he is off the ball. Position picks attack or defence with
 * JudgeAttack, updates the schemes and lets a registered position scheme act unless the tactic is
 * positioning. Otherwise Offense or Defense picks a target. Both end in PositionAction, where
 * SetPositioningInfo fixes target, speed, tolerance, priority and type, and position, which reads
 * them and must come after it, builds the move and enrolls it with the mediator. Defense also
 * records its assignment in history and may tackle instead of moving.
 */
#include "decision/positioning.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "simserver/serverparam.h"
#include "skills/motion.h"
#include "skills/skill.h"
#include "skills/stamincontrol.h"
#include "skills/tackle.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

constexpr float kPositioningGoalLineX = -52.5f;
constexpr float kPositioningPostY = 7.01f;
// Distance kept from the ball when the target lies in a restart's invalid zone.
constexpr float kRestartDistance = 9.65f;

int PositioningTacticKind()
{
    const tTacticAction* a = wm::tacticmanager.current_action;
    // TA_None when no tactic action is current.
    return a ? a->kind : TA_None;
}

float PositioningMaxPower()
{
    return static_cast<float>(ServerParam::instance().maxp);
}

// A formation-point assignment of mine at p.
DF_Arrangement OwnPoint(V p)
{
    // A valid formation-point assignment for my own number at p.
    DF_Arrangement a;
    a.kind = DF_Arrangement::FormationPoint;
    a.opponent = DF_Arrangement::kFormationOpponent;
    a.defender = Agent::MyNumber;
    a.position = p;
    a.valid = true;
    return a;
}

}  // namespace

// ---- the run-to action ----------------------------------------------------------------

void PositionAction::SetPositioningInfo(TVector<float> t, float s, float tol, float p,
                                        ActionType ty, int mode)
{
    const Stamincontrol control;
    target = t;
    // Speed is first reduced by stamina control for the requested target.
    speed = control.reducespeed(t, s, ty, mode);
    tolerance = tol;
    priority = p;
    type = ty;
    const tTacticAction* tactic = wm::tacticmanager.current_action;
    // A positioning tactic overrides the target with its own point, never beyond the offside line.
    // Speed is recomputed from full speed for the requested t, and is full inside their penalty
    // area.
    if (tactic && tactic->kind == TA_Position) {
        target = tactic->target_point;
        const float offside = wm::FieldInfo.GetOffsideLine();
        if (target.x > offside)
            target.x = offside;
        speed = control.reducespeed(t, 1.0f, ty, mode);
        if (wm::PitchInfo.rects[Pitch::R_TheirPenaltyArea].IsWithin(target))
            speed = 1.0f;
    }
}

void PositionAction::UrgentOffside()
{
    const MySelf& self = wm::Self;
    const FieldState& st = wm::situation.CurState();
    // Only with stamina above 1500 while a team-mate holds the ball and is my neighbour.
    if (self.stamina <= 1500.0f || !st.ours || !Player::IsUniformNo(st.holder))
        return;
    const Player& holder = wm::GetPlayer(st.holder);
    if (!holder.IsNeighbour(self))
        return;
    const Field& field = wm::FieldInfo;
    const bool mate_nearest =
        field.Num_VisiblePlayers() > 0 && Player::IsMyPlayer(field.close2ball[0]);
    // The ball must also be held with a mate nearest to it, or be reached within 3 cycles.
    if (!((st.hold > 0.01f && mate_nearest) || st.cycles < 3.0f))
        return;
    const float facing = self.bodyfacing;
    const float af = std::fabs(facing);
    // Facing within 20 degrees of the negative x direction: one full dash, with no prediction.
    if (std::fabs(af - 180.0f) < 20.0f) {
        command.dash(PositioningMaxPower());
        return;
    }
    // Roughly sideways bodies, within 45 degrees of 90, are left alone.
    if (std::fabs(af - 90.0f) <= 45.0f)
        return;
    // d is the body direction that points towards negative x, and v is the predicted velocity
    // after a maximal dash that way.
    const float d = af > 90.0f ? facing : facing + 180.0f;
    V v = self.vel + Polar2Vector(Skill::action.Max_DashEffect(), d);
    MobileObject::LimitLength(v, self.player_speed_max);
    const V next = self.pos + v;
    const float offside = wm::FieldInfo.GetOffsideLine();
    // The go_to command is replaced by a full dash only when the predicted position stays short of
    // the line, or of one past it when backing up.
    if (af > 90.0f && next.x < offside) {
        command.Reset();
        command.dash(PositioningMaxPower());
        Log::rec.LogAction("urgent offside");
    } else if (af <= 90.0f && next.x < offside + 1.0f) {
        command.Reset();
        command.dash(-PositioningMaxPower());
        Log::rec.LogAction("urgent offside dash back");
    }
}

void PositionAction::position()
{
    // The command is rebuilt each call; when InvalidZoneAdjust fails it stays empty and is still
    // enrolled.
    command = Command();
    const MySelf& self = wm::Self;
    if (type == AT_POSITION_OFFSIDE) {
        Agent::motion.go_to(target, speed, command);
        // Offside runs always move and then may be replaced by an urgent dash.
        UrgentOffside();
    } else if (self.pos.dist(target) <= tolerance) {
        command.stay(type == AT_POSITION_OFFENSE ? 0.0f : 360.0f);
    } else if (InvalidZoneAdjust(target)) {
        float s = speed;
        // Slow runs (0.4 or less) of a forward ahead of the target, or of a strained player, stop
        // below stamina 2500.
        if (s <= 0.4f && ((self.IsForward() && self.pos.x > target.x) || self.IsStrained())) {
            if (self.stamina < 2500.0f) {
                s = 0.0f;
            } else {
                const ServerParam& sp = ServerParam::instance();
                const double room = 1.0 - sp.recover_dthr;
                double r = 0.0;
                if (room > 0.0 && sp.stamina_max > 0.0)
                    r = (self.stamina / sp.stamina_max - sp.recover_dthr) / room;
                // Otherwise speed is scaled by the squared stamina margin over the recover
                // threshold. Stamina 6000 of 8000 with threshold 0.3 gives r 0.64 and 0.4 * 0.41 =
                // 0.17.
                s = static_cast<float>(speed * r * r);
            }
        }
        Agent::motion.go_to(target, s, command);
        Log::rec.LogAction("position %.2f %.2f %.2f", target.x, target.y, s);
    }
    Agent::mediator.enroll(command, type, priority);
}

bool PositionAction::InvalidZoneAdjust(TVector<float>& t) const
{
    // Targets outside the invalid zone are kept, and true lets position proceed; false means the
    // play mode has no fix.
    if (!wm::FieldInfo.IsInvalidZone(t))
        return true;
    const V ball = wm::ball.pos;
    const V me = wm::Self.pos;
    const int mode = wm::situation.PlayMode;
    switch (mode) {
    case TeamPlayMode::kTheirKickIn:
        // The target moves onto the circle around the ball in its own direction.
        t = ball + Polar2Vector(kRestartDistance, (t - ball).Angle());
        return true;
    case TeamPlayMode::kTheirGoalKick:
        t.x = wm::PitchInfo.half_length - 16.5f - 1.0f;
        return true;
    case TeamPlayMode::kTheirCornerKick:
    case TeamPlayMode::kTheirFreeKick:
    case TeamPlayMode::kOurOffside:
    case TeamPlayMode::kOurCatchFault:
    case TeamPlayMode::kOurBackPass: {
        Line line;
        line.LineFromTwoPoints(me, t);
        // When the ball is not between me and the target, the target is pushed radially to the
        // circle. Otherwise it goes through the foot of the perpendicular from the ball to my
        // path.
        if (!line.InBetween(ball, me, t)) {
            t = ball + Polar2Vector(kRestartDistance, (t - ball).Angle());
        } else {
            const V foot = line.ProjectPoint(ball);
            if (foot.dist(ball) > 0.001f)
                t = ball + Polar2Vector(kRestartDistance, (foot - ball).Angle());
            else
                // The ball lies on the way: step aside, square to it.
                t = ball + Polar2Vector(kRestartDistance, (t - me).Angle() + 90.0f);
        }
        // After our offside the target stays at least 1 behind the ball.
        if (mode == TeamPlayMode::kOurOffside && t.x > ball.x - 1.0f)
            t.x = ball.x - 1.0f;
        return true;
    }
    default:
        return false;
    }
}

// ---- positioning ----------------------------------------------------------------------

bool Positioning::JudgeAttack() const
{
    Situation& sit = wm::situation;
    const MySelf& self = wm::Self;
    const FieldState& st = sit.CurState();
    // Game state 3 always means attack.
    if (sit.GameState == 3)
        return true;
    if (sit.Attack) {
        if (!self.IsBack())
            return true;
        // Backs join the attack when the defensive sensitivity at the next control point is 0.7 or
        // less.
        const float s = wm::FieldInfo.GetDefensiveSensitivity(sit.NextControlBallPos());
        if (s <= 0.7f)
            return true;
        // Other backs attack only if they are not midfield, the holder is a known back on their
        // side, attack equals 1 and no opponent is within 2 of the ball.
        if (!self.IsMid() && st.attack == 1.0f && Player::IsValidNo(st.holder)) {
            const Player& holder = wm::GetPlayer(st.holder);
            const Field& field = wm::FieldInfo;
            const bool opponent_far = field.Num_TheirVisiblePlayers() == 0 ||
                                      field.TheirPlayer_Close2Ball(0).pos.dist(wm::ball.pos) > 2.0f;
            if (holder.IsRoleKnown() && holder.IsBack() && holder.SameSide(self) && opponent_far) {
                Log::rec.LogAction(35, "force side backer to attack mode");
                return true;
            }
        }
        return false;
    }
    // Outside attack, forwards go on while attack is positive and backs never; others need enough
    // attack and little danger scaled by their own attackness and defendness.
    if (self.IsForward())
        return st.attack > 0.0f;
    if (self.IsBack())
        return false;
    if (st.attack < 1.0f - self.attackness())
        return false;
    return wm::ball.GetDefsensitivity() < 1.0f - self.defendness();
}

void Positioning::Position()
{
    const bool attack = JudgeAttack();
    Log::rec.LogAction(36, attack ? "positioning: attack" : "positioning: defence");
    // Schemes are updated every call before any of them runs.
    schemes.Update(wm::Now());
    if (PositioningTacticKind() != TA_Position && RunPS())
        return;
    if (attack)
        Offense();
    else
        Defense();
}

bool Positioning::RunScheme(PositionScheme* scheme)
{
    if (scheme->ponder)
        scheme->ponder(scheme);
    // A scheme without an executor never takes over.
    return scheme->executor ? scheme->executor(scheme) : false;
}

bool Positioning::RunPS()
{
    schemes.active.Rewind();
    while (!schemes.active.IsEnd()) {
        // Only position schemes are ever registered here (AddPositionScheme).
        auto* scheme = static_cast<PositionScheme*>(schemes.active.RetrElement());
        // The first active scheme whose executor succeeds wins and is enrolled with its own
        // priority.
        if (scheme && RunScheme(scheme)) {
            Agent::mediator.enroll(scheme->command, AT_POSITION_OFFENSE, scheme->enroll_priority);
            return true;
        }
    }
    return false;
}

void Positioning::AddPositionScheme(std::unique_ptr<PositionScheme> scheme)
{
    schemes.AddGoing(std::move(scheme));
}

void Positioning::Offense()
{
    // Defensive players defend even in attack during play-on. The threshold runs from 0.35 at ball
    // x -52.5 through 0.2 at 0 to 0.05 at 52.5.
    if (wm::Self.attackness() <= 0.2f - 0.15f * wm::ball.pos.x / 52.5f &&
        wm::situation.PlayMode == TeamPlayMode::kPlayOn)
        DefensiveFormation();
    else
        OffensiveFormation();
}

void Positioning::DefensiveFormation()
{
    // Nothing is done unless the ball position confidence is at least 0.8.
    if (wm::ball.pos_conf < 0.8f)
        return;
    const V target = wm::formation.GetDefensivePoint(wm::situation.NextControlBallPos());
    action.SetPositioningInfo(target, 0.4f, ClientParam::pos_deviation_max, 0.8f,
                              AT_POSITION_DEFENSE, 1);
    action.position();
}

void Positioning::OffensiveFormation()
{
    const Ball& ball = wm::ball;
    if (!ball.pos_valid())
        return;
    if (ball.Isforgot() && wm::situation.PlayMode != TeamPlayMode::kPlayOn) {
        Log::rec.LogAction(0, "find ball first");
        return;
    }
    Field& field = wm::FieldInfo;
    const MySelf& self = wm::Self;
    const float offside = field.GetOffsideLine();
    // When offside, run back to one before the line at the current y; when possibly offside, step
    // 1 back slowly.
    if (field.IsOffside()) {
        Log::rec.LogAction(30, "offside %.2f", offside);
        action.SetPositioningInfo(V(offside - 1.0f, self.pos.y), 1.0f, 0.5f, 0.8f,
                                  AT_POSITION_OFFSIDE, 2);
    } else if (field.Maybeoffside()) {
        Log::rec.LogAction(30, "suspicous offside %d", field.guessed_offside.ChkData(wm::Now()));
        action.SetPositioningInfo(V(self.pos.x - 1.0f, self.pos.y), 0.4f, 1.0f, 0.8f,
                                  AT_POSITION_OFFENSE, 2);
    } else {
        V target = wm::formation.GetOffensivePoint(wm::situation.NextControlBallPos());
        if (self.IsMidFielder())
            target.x = std::min(target.x, offside - 10.0f);
        action.SetPositioningInfo(target, 1.0f, ClientParam::pos_deviation_max, 0.8f,
                                  AT_POSITION_OFFENSE, 1);
    }
    action.position();
}

void Positioning::Defense()
{
    const MySelf& self = wm::Self;
    const Ball& ball = wm::ball;
    Field& field = wm::FieldInfo;
    Situation& sit = wm::situation;
    if (!ball.pos_valid()) {
        // Without a valid ball position, only backs go on, and not when the first opponent in
        // behind is more than 7 ahead of them in x.
        if (!self.IsBack())
            return;
        if (field.Num_TheirVisiblePlayers() > 0 &&
            field.TheirPlayer_InBehind(0).pos.x > self.pos.x + 7.0f) {
            Log::rec.LogAction(5, "Ball Invalid");
            return;
        }
    }
    const float offside = field.GetOffsideLine();
    // Forwards may stand 1 behind the offside line, others 10.
    const float limit = self.IsForward() ? offside - 1.0f : offside - 10.0f;
    bool retreat = false;
    DF_Arrangement& a = assignment;
    if (self.defendness() < 0.6f && field.IsOffside()) {
        a = OwnPoint(V(limit, self.pos.y));
        Log::rec.LogAction(30, "offside %.2f", offside);
        Log::rec.LogAction(30, "I'll run back to:%.2f", limit);
        retreat = true;
    } else if (self.defendness() < 0.6f && field.Maybeoffside()) {
        a = OwnPoint(self.pos);
        Log::rec.LogAction(30, "suspicous offside %d", field.guessed_offside.ChkData(wm::Now()));
        retreat = true;
    } else if (MakeDefenseDecision()) {
        if (const DF_Arrangement* block = UnblockedHolderBlock()) {
            a = *block;
            Log::rec.LogAction(5, "block the unblocked holder %d", a.opponent);
        } else {
            a = *GetAssignment();
        }
    } else {
        // When a forward tackle is possible it is done, but positioning still continues.
        if (Skill::tackle.TackableForward()) {
            a.valid = false;
            Skill::tackle.DoTackle(100.0f, 1.001f);
        }
        if (self.stamina < 3500.0f)
            return;
        V p = wm::formation.GetDefensivePoint(sit.NextControlBallPos());
        p.x = self.pos.x > p.x ? self.pos.x : std::min(p.x, limit);
        a = OwnPoint(p);
        retreat = true;
    }
    if (!a.valid)
        return;

    ActionType type = AT_NONE;
    switch (a.kind) {
    case DF_Arrangement::Block:
        type = AT_POSITION_BLOCK;
        CloseBlock(a);
        break;
    case DF_Arrangement::Mark:
        type = AT_POSITION_MARK;
        break;
    case DF_Arrangement::FormationPoint:
        type = AT_POSITION_DEFENSE;
        Protect(a);
        break;
    default:
        break;
    }
    // Recorded before any tackle, so history holds the assignment even then.
    history.Setdata(a, wm::Now());
    Log::rec.LogAction(5, "DF point(%.2f %.2f)", a.position.x, a.position.y);
    // A block that can tackle does so instead of moving.
    if (a.kind == DF_Arrangement::Block && Skill::tackle.Tackable()) {
        Skill::tackle.DoTackle(100.0f, 1.0f);
        return;
    }
    float tolerance = 0.5f;
    // Tolerance widens to 2 when the ball is beyond x 30, for a non-retreat formation point or for
    // a back outside play-on.
    if ((!retreat && type == AT_POSITION_DEFENSE && ball.pos.x > 30.0f) ||
        (sit.PlayMode != TeamPlayMode::kPlayOn && ball.pos.x > 30.0f && self.IsBack()))
        tolerance = 2.0f;
    action.SetPositioningInfo(a.position, GetDefenseSpeed(a), tolerance, 1.0f, type, 0);
    action.position();
}

float Positioning::GetDefenseSpeed(const DF_Arrangement& a) const
{
    const MySelf& self = wm::Self;
    switch (a.kind) {
    case DF_Arrangement::Block:
        // Low-priority blocks run at the square root of defendness.
        return a.priority >= 0.7f ? 1.0f : std::sqrt(self.defendness());
    case DF_Arrangement::Mark:
        if (a.priority >= 0.85f)
            return 1.0f;
        // Marks run full when urgent or when the opponent is within 25 of the ball, otherwise at
        // 0.7.
        return wm::TheirPlayer(a.opponent).pos.dist(wm::ball.pos) < 25.0f ? 1.0f : 0.7f;
    case DF_Arrangement::FormationPoint: {
        const Player& defender = wm::MyPlayer(a.defender);
        // The back check uses the assigned defender, while the direction is taken from my own
        // position.
        if (!defender.IsBack())
            return 1.0f;
        V v = a.position - self.pos;
        // Forward motion is scaled by 0.6 and backward by defendness. Straight ahead gives 0.6,
        // straight back with defendness 0.8 gives 0.8, and direction (0.6, 0.8) gives about 0.88.
        v.Normalize();
        if (v.x > 0.0f)
            v.x *= 0.6f;
        else
            v *= self.defendness();
        return v.mod();
    }
    default:
        return 1.0f;
    }
}

void Positioning::CloseBlock(DF_Arrangement& a) const
{
    const MySelf& self = wm::Self;
    const Player& o = wm::TheirPlayer(a.opponent);
    const V me = self.pos;
    if (o.pos.dist(me) > ClientParam::block_dist || o.ActiveRadius(wm::Now()) > 0.6f ||
        me.x > o.pos.x - 0.1f)
        return;
    Line line;
    line.LineFromTwoPoints(me, o.pos);
    if (line.dist(wm::ball.pos) > 0.6f)
        return;
    const float dx = o.pos.x - me.x;
    if (std::fabs(dx) < 1e-6f)
        return;
    // The line from me through the opponent is extended to the goal line by similar triangles; the
    // block closes only if it hits between the posts.
    const float y = me.y + (o.pos.y - me.y) * (kPositioningGoalLineX - me.x) / dx;
    if (std::fabs(y) > kPositioningPostY)
        return;
    Log::rec.LogAction(5, "Close Block");
    // The target becomes 0.7 from me towards the opponent.
    a.position = me + Polar2Vector(0.7f, (o.pos - me).Angle());
}

void Positioning::Protect(DF_Arrangement& a) const
{
    const MySelf& self = wm::Self;
    // Only players who are both mid and back protect.
    if (!self.IsMid() || !self.IsBack())
        return;
    Situation& sit = wm::situation;
    const Field& field = wm::FieldInfo;
    const V B = sit.NextControlBallPos();
    const float ay = std::fabs(B.y);
    // No protection with the ball centrally (within 9.16 in y, or within 20.16 beyond x -36), or
    // on the side opposite my leftness.
    if (ay < 9.16f || (B.x > 16.5f - 52.5f && ay < 20.16f))
        return;
    if ((B.y > 0.0f && self.leftness < 0.5f) || (B.y < 0.0f && self.leftness > 0.5f))
        return;
    const int n = field.Num_TheirVisiblePlayers();
    if (n == 0)
        return;
    V o;
    // A threat who controls or will control the ball is passed over for the next one.
    if (sit.IsControllerOrFutureController(field.their_threat[0])) {
        if (n == 1)
            return;
        o = wm::TheirPlayer(field.their_threat[1]).pos;
    } else {
        o = wm::TheirPlayer(field.their_threat[0]).pos;
    }
    Line line;
    line.LineFromTwoPoints(self.pos, B);
    // The opponent must be within 6 of my point, in my penalty area and between me and the ball,
    // with no team-mate in the cone around him.
    if (o.dist(a.position) > 6.0f || !wm::PitchInfo.rects[Pitch::R_MyPenaltyArea].IsWithin(o) ||
        !line.InBetween(o, self.pos, B) || field.NumTeammatesInCone(o, 0.0f, 3.0f, 360.0f) != 0)
        return;
    // Move to the opponent's y, never further forward than him.
    a.position = V(std::min(a.position.x, o.x), o.y);
    Log::rec.LogAction(5, "Positioning Protect ");
}
