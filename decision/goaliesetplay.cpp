/*
 * Runs the goalie's own set plays with the ball in hand, one call of going per cycle, with the
 * state (walking, holding, kicked) kept in the shared situation. Until the ball is kickable he
 * walks to it. Once it is, ball handling is steered to the pass module alone, with backward and
 * cross-goal passes forbidden, and run; its best pass priority becomes kickout_value. That value
 * gates the rest: a move with the ball is tried only while it is at most 0.7, and a pass out only
 * above 0.2. Otherwise he clears once the team is settled.
 */
#include "decision/goaliesetplay.h"

#include <memory>

#include "decision/agent.h"
#include "decision/passdepot.h"
#include "decision/passinfo.h"
#include "decision/sim_ballhandle.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/clearball.h"
#include "skills/interception.h"
#include "skills/kick.h"
#include "skills/motion.h"
#include "skills/skill.h"
#include "worldmodel/field.h"
#include "worldmodel/pitch.h"
#include "worldmodel/player.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"
#include "worldmodel/playmode.h"

namespace {

using V = TVector<float>;

// Set-play states: walking to the ball, holding and deciding, kicked.
constexpr int kWalking = 1;
constexpr int kHolding = 2;
constexpr int kKicked = 3;

// The cycle of the last play-mode change: the start of this set play.
int Start()
{
    return wm::situation.LastModeChange;
}

bool Kicked()
{
    return wm::situation.IsSetPlayState(kKicked);
}

void AddForThisCycle(std::unique_ptr<ControlScheme> scheme, float priority)
{
    // The scheme lasts from now to now + 1 only, so going must add it again each cycle, before
    // ball handling runs.
    scheme->Set(wm::Now(), wm::Now() + 1, priority);
    Agent::ballhandle.schemes.AddGoing(std::move(scheme));
}

void ForbidPassesThisCycle(float from, float to)
{
    auto scheme = std::make_unique<ControlScheme>();
    scheme->Set_PassScheme(std::make_unique<CS_Pass_Task>(from, to));
    AddForThisCycle(std::move(scheme), 0.99f);
}

// The pass module's choice, the candidate to kick.
const PassInfo& ChosenPass()
{
    return Agent::ballhandle.pass.ChosenPass();
}

// The depot whose kick plays the chosen pass out: the pass module's own.
PassDepot& KickOutDepot()
{
    return Agent::ballhandle.pass;
}

}  // namespace

GoalieSetPlay::GoalieSetPlay()
    : move_points{V(-47.0f, -15.0f), V(-47.0f, 15.0f),  V(-40.0f, -10.0f),
                  V(-40.0f, 10.0f),  V(-43.5f, -15.0f), V(-43.5f, 15.0f)}
{
}

void GoalieSetPlay::going()
{
    if (!wm::ball.pos_valid())
        return;
    Situation& sit = wm::situation;
    // Outside the goalie's own kick he only walks slowly, in a mode 0 run at speed 0.4, to his
    // guard point.
    if (!sit.GoalieKick) {
        sit.ChangeSetPlay(kHolding);
        Agent::goalie.GoalieRunto(Goalie::GetGuardPoint(), 0, 0.4f, false);
        return;
    }
    if (!wm::ball.kickable()) {
        if (Kicked()) {
            Skill::interception.SmartInterception();
        } else {
            sit.ChangeSetPlay(kWalking);
            // He heads for the point 0.7 beyond the ball in +x; once the ball is kicked and loose,
            // he intercepts it instead.
            Agent::motion.smartgoto(wm::ball.pos + V(0.7f, 0.0f), ClientParam::setplay_speed);
        }
        return;
    }

    if (!Kicked())
        sit.ChangeSetPlay(kHolding);
    // Only the pass module runs, and only for this cycle.
    auto only_pass = std::make_unique<CS_ModuleSwitch>();
    only_pass->SetSwitchs(true, false, false);
    auto scheme = std::make_unique<ControlScheme>();
    scheme->Set_SwitchModule(std::move(only_pass));
    AddForThisCycle(std::move(scheme), 1.0f);
    // The switch and the forbidden passes must be added before RunHandle, which judges this
    // cycle's passes under them.
    SetPassForbidden();

    BallHandle& bh = Agent::ballhandle;
    bh.RunHandle(false);
    kickout_value = bh.pass.IsValidPass() ? bh.pass.priority : 0.0f;

    if (ShouldMove())
        return;
    if (CanKickOut()) {
        KickOut();
        return;
    }
    // The clearance waits for a settled team and a recent picture; after a first kick he clears,
    // or stops the ball, without waiting.
    if ((TeamReady() && RecentSeen()) || Kicked()) {
        if (Skill::clearball.Clear_Ball()) {
            Agent::goalie.no_catch = true;
            sit.ChangeSetPlay(kKicked);
        } else if (Kicked()) {
            Skill::kick.stopball();
        }
    }
}

bool GoalieSetPlay::TeamReady() const
{
    const int now = wm::Now();
    const int drop_at = Start() + ServerParam::instance().drop_time;
    // The walk check runs only while more than setplay_wait_time cycles remain before the drop,
    // and only after cycle 12. With a drop_time of 200 and a wait of 20, it stops 180 cycles after
    // the mode change, so walking team-mates cannot hold the kick past that.
    if (drop_at - now > ClientParam::setplay_wait_time && now > 12) {
        // Team-mates 1 to 10 only: a mate who covered more than his active
        // radius and 2 in the last 11 cycles is still walking to his place.
        for (int n = 1; n <= 10; ++n) {
            const Player& mate = wm::MyPlayer(n);
            if (mate.Pos(now).dist(mate.Pos(now - 11)) > mate.active_radius + 2.0f)
                return false;
        }
    }
    // Even with the team set, the kick waits until more than 5 cycles have passed since the last
    // move.
    return now - last_move_time > 5;
}

bool GoalieSetPlay::WorthMoving(float native, float best, bool first_move, float distance)
{
    // For native 0.5 and best 0.56, the first move passes (0.55 < 0.56) but a later one fails (0.6
    // is not below 0.56).
    return ((first_move && native * 1.1f < best) || native * 1.2f < best) && distance > 4.0f;
}

bool GoalieSetPlay::ShouldMove()
{
    const Situation& sit = wm::situation;
    // A move needs a sight newer than the last move, an own free kick, moves left, no pass better
    // than 0.7 and a recent picture.
    if (!(last_move_time < sit.LastSightTime && sit.PlayMode == TeamPlayMode::kOurFreeKick &&
          moves_left != 0 && kickout_value <= 0.7f && RecentSeen()))
        return false;
    const V me = wm::Self.pos;
    const float native = CalcPoint(me);
    Log::rec.LogAction(18, "(GSP)native (%f %f) calcvalue %f", me.x, me.y, native);
    int best = 0;
    float best_value = -1.0f;
    for (int i = 0; i < kMovePoints; ++i) {
        const float value = CalcPoint(move_points[i]);
        Log::rec.LogAction(18, "(GSP)point (%f %f) calcvalue %f", move_points[i].x,
                           move_points[i].y, value);
        if (value > best_value) {
            best_value = value;
            best = i;
        }
    }
    const V& point = move_points[best];
    const bool first = moves_left == ServerParam::instance().goalie_max_moves;
    if (!WorthMoving(native, best_value, first, me.dist(point)))
        return false;
    Log::rec.LogAction(18, "(GSP)Move %d to (%f %f) ", 3 - moves_left, point.x, point.y);
    // Held back, the move is not spent; nothing else goes out in its place, as
    // the server has this cycle's body command.
    if (!Skill::action.move(point))
        return true;
    last_move_time = wm::Now();
    --moves_left;
    return true;
}

float GoalieSetPlay::CalcPoint(const TVector<float>& p) const
{
    const Pitch& pitch = wm::PitchInfo;
    if (pitch.rects[Pitch::R_MyGoalArea].IsWithin(p))
        return 0.0f;
    // a is the direction from the own goal to p, so the cones open away from the goal.
    const float a = NormalizeAngle((p - pitch.goals[Pitch::G_MyGoal]).Angle(), -180.0f);
    const Field& field = wm::FieldInfo;
    const float radii[3] = {15.0f, 30.0f, 40.0f};
    const float weights[3] = {0.5f, 0.3f, 0.2f};
    int mates_inside = 0;
    int opps_inside = 0;
    float value = 0.0f;
    for (int r = 0; r < 3; ++r) {
        // The cone counts are cumulative over radii 15, 30 and 40, so subtracting the previous
        // counts leaves each ring's own players.
        const int mates = field.NumTeammatesInCone(p, a, radii[r], 150.0f);
        const int opps = field.NumOpponentsInCone(p, a, radii[r], 150.0f);
        // The weights add up to 1 and each ring's control lies between 0.3 and 1, so outside the
        // goal area the value does too.
        value += weights[r] * GetControl(mates - mates_inside, opps - opps_inside);
        mates_inside = mates;
        opps_inside = opps;
    }
    return value;
}

float GoalieSetPlay::GetControl(int mates, int opponents)
{
    if (opponents <= 0)
        return 1.0f;
    // With 2 team-mates and 1 opponent a ring gives 1, since 0.3 > 0.2. With 1 team-mate and 3
    // opponents it gives 0.1 + 1 - 0.8 = 0.3.
    const float o = opponents == 1 ? 0.2f : (opponents == 2 ? 0.5f : 0.8f);
    // None counts as many: a ring without team-mates is weighed as a full one.
    const float m = mates == 1 ? 0.1f : (mates == 2 ? 0.3f : 0.4f);
    return m > o ? 1.0f : m + 1.0f - o;
}

bool GoalieSetPlay::CanKickOut() const
{
    const Situation& sit = wm::situation;
    const int start = Start();
    bool fresh = true;
    for (int n = 1; n <= 11 && fresh; ++n) {
        const int mate = wm::MyPlayer(n).Last_seen_time();
        const int opp = wm::TheirPlayer(n).Last_seen_time();
        if ((mate > 0 && mate < start) || (opp > 0 && opp < start))
            fresh = false;
    }
    // A picture with someone last seen before the mode change delays the pass out for at most 5
    // cycles, unless the ball was already kicked.
    if (!fresh && !Kicked() && wm::Now() - start <= 5)
        return false;
    if ((!RecentSeen() && !Kicked()) || sit.LastSightTime <= last_move_time)
        return false;
    if (!Skill::action.cancatch(wm::Now()) && sit.PlayMode != TeamPlayMode::kOurGoalKick)
        return false;
    return kickout_value > 0.2f;
}

bool GoalieSetPlay::KickOut()
{
    const int result = KickOutDepot().pass(ChosenPass());
    Agent::mediator.pass_out.Setdata(result == 4, wm::Now());
    Agent::goalie.no_catch = true;
    wm::situation.ChangeSetPlay(kKicked);
    return true;
}

void GoalieSetPlay::SetPassForbidden() const
{
    // This forbids 90 round to -90, the backward half. With the second call, only -90 to -5
    // remains for a goalie with y below 0, and 5 to 90 otherwise.
    ForbidPassesThisCycle(90.0f, -90.0f);
    if (wm::Self.pos.y < 0.0f)
        ForbidPassesThisCycle(-5.0f, 90.0f);
    else
        ForbidPassesThisCycle(-90.0f, 5.0f);
}
