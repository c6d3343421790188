/*
 * Decides each cycle what the player with the ball does. RunHandle resets the shot, dribble and
 * pass modules, centres the ball holder's character on me and sets the danger level, updates the
 * control schemes and pass filters, runs the active control schemes so each module chooses, then
 * rates every valid choice through the functions in bhrate. Submit enrolls the rated commands with
 * the mediator, reads back its best action and counts how many cycles in a row that action type
 * has won; SubmitPass uses that count to stop waiting for a pass. The bhrate functions read only
 * their arguments, apart from two client parameters and a log line.
 */
#include "decision/ballhandle.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "clang/context.h"
#include "clang/tactic.h"
#include "decision/agent.h"
#include "decision/sim_ballhandle.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/mediator.h"
#include "skills/dribble.h"
#include "skills/it_scheme_lib.h"
#include "skills/kick.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

// Of m and m + 180, the one nearer to a by AngleDifference lies between a and b on the shorter
// arc. For a = 170, b = -170, m is 0; 180 lies 10 from a and 0 lies 170 from it, so 180 is
// returned, normalized to -180.
float MidAngle2(float a, float b)
{
    const float m = (a + b) / 2.0f;
    if (AngleDifference(m + 180.0f, a) > AngleDifference(m, a)) {
        return NormalizeAngle(m, -180.0f);
    }
    return NormalizeAngle(m + 180.0f, -180.0f);
}

namespace bhrate {

float DangerLevel(float openness, float obstruction)
{
    float d = (3.0f * openness + obstruction) / 4.0f;
    if (d > 0.5f)
        d = (d - 0.5f) * 0.2f + 0.8f;
    else if (d > 0.3f)
        d = (d - 0.3f) * 2.5f + 0.3f;
    return d;
}

// f falls with the least speed the shot needs, more steeply past 1.3 and again past 1.6. Direction
// confidence loses 0.01 per unit beyond 20 from goal. An unknown goalie costs 0.5 when confidence
// is under 0.9, and beyond 25 the distance costs 0.04 per unit past 20, plus 0.3 when confidence
// is under 0.85. Traced: speed 1.0 gives f 0.8; at distance 30 with confidence 0.9, c is 0.8 and p
// goes 0.99, 0.49, 0.09, -0.21 before the lower bound lifts it.
float ShotPriority(const ShotTerms& s)
{
    const float v = s.least_speed;
    float f = v < 1.3f ? 1.0f - v / 5.0f : (v < 1.6f ? 1.0f - v / 4.0f : 1.0f - v / 3.0f);
    if (s.kick_result == 4)
        f = std::min(1.0f, f + 0.2f);
    float c = s.dir_conf;
    if (s.goal_dist > 20.0f)
        c -= (s.goal_dist - 20.0f) * 0.01f;
    float p = 0.5f * f + 0.6f - 0.1f * (0.9f - c);
    if (c < 0.9f && !s.goalie_valid)
        p -= 0.5f;
    if (s.goal_dist > 25.0f) {
        p -= 0.04f * (s.goal_dist - 20.0f);
        if (c < 0.85f)
            p -= 0.3f;
    }
    // The upper clamp comes first, so a lower bound above 1 wins over it.
    p = std::max(std::min(p, 1.0f), s.lower_bound);
    // Both factors near zero with a goalie seen in the last cycles override every penalty above
    // with 1.
    if (s.goalie_factor <= 0.01f && s.post_factor <= 0.01f && s.goalie_recent)
        p = 1.0f;
    // Tactic factors come after the clamp, so a tactic 1 shot can reach 2.
    if (s.tactic == 1)
        p *= 2.0f;
    else if (s.tactic == 9)
        p *= 0.5f;
    return p;
}

// q rates the crowd in the cone: none within 12 gives 1; otherwise the nearest ring that holds
// opponents sets the base, with counts capped at 3. After the 0.2 cut, q and the relative
// offensive value are blended in the ratio of the two client parameters, giving 0 when their sum
// is not positive. Example: two opponents within 12 and none within 8 give q 0.5, then 0.3; equal
// weights and rel_off 0.7 give 0.5.
float DribblePriority(const DribbleTerms& d)
{
    float q;
    if (d.c12 == 0)
        q = 1.0f;
    else if (d.c8 == 0)
        q = 0.7f - 0.1f * std::min(d.c12, 3);
    else if (d.c5 == 0)
        q = 0.5f - 0.1f * std::min(d.c8, 3) - 0.05f * std::min(d.c12, 3);
    else
        q = 0.4f - 0.1f * std::min(d.c5, 3) - 0.05f * std::min(d.c8, 3);
    q -= 0.2f;
    const float ka = ClientParam::k_dribble_avoid;
    const float kr = ClientParam::k_dribble_rosen;
    const float sum = ka + kr;
    float p = sum > 0.0f ? (ka * q + kr * d.rel_off) / sum : 0.0f;
    p = std::min(p, 0.98f);
    // Outside their box, danger damps the priority, more for low attackness and high defensive
    // sensitivity: danger 0.8, attackness 0.5 and sensitivity 1 give k 0.6 and a factor of 0.7.
    if (!d.in_their_penalty_area) {
        const float k = (0.5f + 0.5f * (1.0f - d.attackness)) * d.danger;
        p *= 1.0f - k * (0.3f + 0.2f * d.def_sensitivity);
    }
    // These factors apply after the 0.98 cap, so tactic 5 can lift the priority above 1.
    if (d.tactic == 4)
        p *= 1.05f;
    else if (d.tactic == 5)
        p *= 1.5f;
    else if (d.tactic == 12)
        p *= 0.5f;
    return p;
}

float PassPriority(const PassTerms& t)
{
    // The point values are only ever raised: a larger direction value is averaged in, a smaller
    // one is ignored.
    float ro = t.rel_off;
    float rd = t.rel_def;
    if (t.rel_off_dir > ro)
        ro = (ro + t.rel_off_dir) / 2.0f;
    if (t.rel_def_dir > rd)
        rd = (rd + t.rel_def_dir) / 2.0f;
    const float fd = t.field_def;
    const float wA = 0.3f;
    const float wB = 0.7f;
    // s is the pass's safety from security, the openness around the point and the receiver, and
    // the relative defensive value weighted by the field's defensive sensitivity there. The weight
    // wC of s grows with that sensitivity and with low attackness. Example: sensitivity 0,
    // security 0.8 and both openness values 0.25 give o 1.0, base 0.4 and s 0.45 / 0.6 = 0.75.
    const float wC = 0.4f + 0.7f * (1.0f - t.attackness) * fd;
    const float base = 0.3f * fd * (rd - 0.5f) + 0.5f * t.security;
    const float o = 1.5f - 2.0f * t.openness_point;
    float s = (0.1f * (o - 2.0f * t.openness_receiver) + base) / (0.3f * fd + 0.6f);
    // The two cuts can stack: an unsafe pass into their box far from the ball keeps 0.7225 of s.
    if (s < 0.85f && t.in_their_penalty_area)
        s *= 0.85f;
    if (s < 0.85f && t.far_from_ball)
        s *= 0.85f;
    float c;
    // In the cone from the receive point toward their goal, none within 10 gives 1; otherwise the
    // nearest occupied ring sets the base, with counts capped. The result is then averaged with s
    // squared.
    if (t.n10 == 0)
        c = 1.0f;
    else if (t.n8 == 0)
        c = 0.8f - 0.1f * std::min(t.n10, 2);
    else if (t.n5 == 0)
        c = 0.6f - 0.1f * std::min(t.n8, 3) - 0.05f * std::min(t.n10, 2);
    else
        c = 0.4f - 0.1f * std::min(t.n5, 3) - 0.05f * std::min(t.n8, 2);
    c = 0.5f * c + 0.5f * s * s;
    float p = (wC * s + wA * c + wB * ro) / (wB + wA + wC);
    // A through pass keeps between 70 and 100 percent, by the room ahead of the receiver.
    if (t.through) {
        p *= 0.7f + 0.3f * t.forward_space;
        Log::rec.LogAction(0, "Check Through Pass");
    }
    p = std::min(p, 0.99f);
    // As in the other ratings, tactic factors follow the cap; tactic 10 aimed at this receiver all
    // but rules the pass out.
    if (t.tactic == 2 && t.tactic_receiver)
        p *= 1.5f;
    else if (t.tactic == 3 && t.tactic_region)
        p *= 1.05f;
    else if (t.tactic == 10 && t.tactic_receiver)
        p *= 0.1f;
    return p;
}

float OffensiveFloor(float o)
{
    // Values below 0.01 map onto a line of slope 0.001 ending near 0.009, so they stay below every
    // value of 0.01 or more and keep their order: 0 gives 0.009, -1 gives 0.008.
    return o < 0.01f ? 0.01f - (1.0f - o) * 0.001f : o;
}

float ForwardSpace(float receiver_x, float point_x, float front_x, float half_length)
{
    // Outside the x band from 0 to 16.5 short of half_length, the room counts as full. Inside it,
    // the room is how far the point lies past the farther of receiver and front, capped at 10 and
    // scaled to 0..1: receiver 20, front 22 and point 27 give 0.5.
    if (!(receiver_x > 0.0f && receiver_x < half_length - 16.5f))
        return 1.0f;
    const float xm = std::max(receiver_x, front_x);
    return std::min(std::max(point_x - xm, 0.0f), 10.0f) / 10.0f;
}

float NextWay(float dist_to_point, float nearest_opp, float opp_near_receiver, float ahead,
              bool forward)
{
    // s is the receiver's lead over the opponent nearest the point, 0 to 10. The opponent distance
    // near the receiver scales it with slope 0.4 up to 2 and 0.2 beyond, both 0.8 at 2. A forward
    // receiver's factor runs from 0.2 at 5 behind to 1.8 at 15 ahead; otherwise it is 0.6.
    // Example: way 5, nearest opponent 9, an opponent 3 from him and 5 ahead give 0.4 times 1.0,
    // so 0.4.
    const float s = std::min(std::max(nearest_opp - dist_to_point, 0.0f), 10.0f);
    const float e = opp_near_receiver;
    const float fw = std::min(std::max(ahead, -5.0f), 15.0f);
    const float rf = forward ? (0.8f * fw + 6.0f) / 10.0f : 0.6f;
    const float v = e > 2.0f ? ((e - 2.0f) / 5.0f + 0.8f) * s / 10.0f : (e / 2.5f) * s / 10.0f;
    return v * rf;
}

float NNResolution(float security, int pass_value_form, float offensive, float dist_to_ball,
                   float way, bool in_their_penalty_area, float point_x)
{
    // Form 1 takes the square root of security and form 2 its square; other forms leave it
    // unchanged. A receive point under 3 from the ball halves the offensive value.
    float s = security;
    if (pass_value_form == 1)
        s = std::sqrt(std::max(s, 0.0f));
    else if (pass_value_form == 2)
        s = s * s;
    float o = offensive;
    if (dist_to_ball < 3.0f)
        o *= 0.5f;
    // With a blocked way, a point in their box beyond x 40 still keeps a tenth of security times
    // offense, where the square root of way would give almost nothing.
    if (way < 0.01f && in_their_penalty_area && point_x > 40.0f)
        return s * o * 0.1f;
    return std::sqrt(std::max(way, 0.0f)) * s * o;
}

}  // namespace bhrate

namespace {

const TVector<float>& TheirGoal()
{
    return wm::PitchInfo.goals[Pitch::G_TheirGoal];
}

// Keeps the ball beside the body, out of the near opponents' reach. The
// command is enrolled whatever holdball answers: its small kick close to
// me is still a hold, and a ball it cannot stop leaves the command empty.
void HoldBall(Command& cmd)
{
    cmd.Reset();
    Dribble holder;
    holder.holdball(cmd);
}

}  // namespace

int BallHandle::TacticKind()
{
    const tTacticAction* a = wm::tacticmanager.current_action;
    // 0 stands for no running tactic action.
    return a != nullptr ? a->kind : 0;
}

bool BallHandle::CanHandle()
{
    // control_since changes only on the cycle the ball becomes kickable after being out of reach,
    // which lets Submit restart its action count.
    if (!wm::ball.kickable()) {
        has_ball = false;
    } else if (!has_ball) {
        has_ball = true;
        control_since = wm::Now();
    }
    return has_ball;
}

bool BallHandle::WaitPassLook() const
{
    return has_ball && last_action_type == AT_WAITING_PASS;
}

PassInfo BallHandle::ChosenPass() const
{
    return pass.ChosenPass();
}

void BallHandle::RunHandle(bool submit)
{
    // The run goes on when the ball was not seen this cycle; a log line is all that notes it.
    if (wm::ball.last_observed_pos_time != wm::Now())
        Log::rec.LogAction(0, "view mode bug");
    ResetModule();
    // The order matters: TacticMaking sets the centre and danger level that the ratings read, and
    // the modules must choose in RunCS before EvaluateModules rates their choices.
    TacticMaking();
    RunCS();
    EvaluateModules();
    if (submit)
        Submit();
}

void BallHandle::ResetModule()
{
    pass.ResetAround();
    shoot.ResetAround();
    dribble.ResetAround();
}

void BallHandle::TacticMaking()
{
    // Both rings are built around me here; later calls for other points rebuild them, so only the
    // returned sums are kept.
    Agent::bhcharacter.SetCenter(wm::Self.pos, wm::Self.GetOffsensitivity(),
                                 wm::Self.GetDefsensitivity());
    danger_level = bhrate::DangerLevel(Agent::bhcharacter.Cal_OpenD_Aroundme(),
                                       Agent::bhcharacter.Cal_DefD_Aroundme());
    Agent::bhcharacter.danger_level = danger_level;
    schemes.Update(wm::Now());
    pass.eva_pass.Update(wm::Now());
}

void BallHandle::RunCS()
{
    schemes.active.Rewind();
    // The loop moves on only through RetrElement; active schemes that are not control schemes are
    // passed over.
    while (!schemes.active.IsEnd()) {
        auto* scheme = dynamic_cast<ControlScheme*>(schemes.active.RetrElement());
        if (scheme != nullptr)
            RunScheme(*scheme);
    }
}

void BallHandle::RunScheme(ControlScheme& scheme)
{
    switch (scheme.kind) {
    // kRunAll runs shot, dribble and pass in that order with no task; a pass task or switch record
    // that is absent does nothing.
    case ControlScheme::kRunAll:
        shoot.Execute(nullptr);
        dribble.Execute(nullptr);
        pass.Execute(nullptr);
        break;
    case ControlScheme::kPassTask:
        if (const CS_Pass_Task* task = scheme.PassTask())
            pass.Execute(task);
        break;
    case ControlScheme::kModuleSwitch:
        if (const CS_ModuleSwitch* s = scheme.Switches()) {
            shoot.Enable(s->shoot_enabled);
            dribble.Enable(s->dribble_enabled);
            pass.Enable(s->pass_enabled);
        }
        break;
    default:
        break;
    }
}

void BallHandle::EvaluateModules()
{
    // Only valid choices are rated, and this method writes no priority for an invalid module.
    if (shoot.IsValidShoot())
        EvaluateShoot();
    if (dribble.IsValidDribble())
        EvaluateDribble();
    if (pass.IsValidPass())
        EvaluatePass();
}

void BallHandle::EvaluateShoot()
{
    const ShootInfo& info = shoot.chosen_shoot;
    bhrate::ShotTerms t;
    t.least_speed = info.MinShootSpeed();
    t.post_factor = info.post_factor;
    t.goalie_factor = info.goalie_factor;
    t.lower_bound = 0.6f * wm::Self.attackness() * wm::Self.GetOffsensitivity();
    t.goal_dist = (TheirGoal() - wm::Self.pos).mod();
    // The shot is planned here rather than in Submit: shoot_command is cleared and filled now, and
    // the planner's result feeds the rating, so Submit enrolls the command made in this
    // evaluation.
    shoot_command.Reset();
    t.kick_result = shoot.shoot(info, shoot_command);
    t.dir_conf = wm::FieldInfo.DirConf(info.ShootAngle());
    // Without a known goalie both flags stay false, which costs 0.5 under confidence 0.9 and rules
    // out the forced certainty.
    if (wm::FieldInfo.IsValidtheirgoalie()) {
        const Player& goalie = wm::TheirPlayer(wm::FieldInfo.their_goalie);
        t.goalie_valid = goalie.pos_valid();
        t.goalie_recent = wm::Now() - goalie.last_observed_pos_time < 3;
    }
    t.tactic = TacticKind();
    shoot.priority = bhrate::ShotPriority(t);
}

void BallHandle::EvaluateDribble()
{
    const float a = dribble.direction;
    const float goal = (TheirGoal() - wm::ball.pos).Angle();
    bhrate::DribbleTerms t;
    t.rel_off = Agent::bhcharacter.Get_Relative_Offensive_Sensitivity(a);
    // The cone is centred halfway between the dribble direction and their goal and is at least 60
    // wide, wider as the two part: dribbling at 0 with the goal at 100 gives a cone around 50 of
    // width 100.
    const float m = MidAngle2(a, goal);
    const float w = 2.0f * std::max(30.0f, std::fabs(NormalizeAngle(a - goal, -180.0f)) / 2.0f);
    t.c12 = wm::FieldInfo.NumOpponentsInCone(m, 12.0f, w);
    t.c8 = wm::FieldInfo.NumOpponentsInCone(m, 8.0f, w);
    t.c5 = wm::FieldInfo.NumOpponentsInCone(m, 5.0f, w);
    // The box test here uses the ball's position, not the dribble's target.
    t.in_their_penalty_area = wm::PitchInfo.rects[Pitch::R_TheirPenaltyArea].IsWithin(wm::ball.pos);
    t.attackness = wm::Self.attackness();
    t.danger = danger_level;
    t.def_sensitivity = wm::Self.GetDefsensitivity();
    t.tactic = TacticKind();
    dribble.priority = bhrate::DribblePriority(t);
    Log::rec.LogAction(0, "dribble angle %.1f, danger %.2f priority%.2f", a, danger_level,
                       dribble.priority);
}

void BallHandle::EvaluatePass()
{
    const PassInfo& info = pass.ChosenPass();
    const TVector<float>& point = info.ReceiveBallPoint();
    const float a = info.PassAngle();
    const Player& receiver = wm::GetPlayer(info.Receiver());
    BHCharacter& character = Agent::bhcharacter;
    bhrate::PassTerms t;
    t.rel_off = character.Get_Relative_Offensive_Sensitivity(point);
    t.rel_def = character.Get_Relative_Defensive_Sensitivity(point);
    t.rel_off_dir = character.Get_Relative_Offensive_Sensitivity(a);
    t.rel_def_dir = character.Get_Relative_Defensive_Sensitivity(a);
    t.field_def = wm::FieldInfo.GetDefensiveSensitivity(point);
    t.attackness = wm::Self.attackness();
    t.security = info.security;
    t.openness_point = character.Cal_OpenD_Around(point);
    t.openness_receiver = pass.GetPlayerProperty(info.Receiver()).openness;
    t.in_their_penalty_area = wm::PitchInfo.rects[Pitch::R_TheirPenaltyArea].IsWithin(point);
    t.far_from_ball = (point - wm::ball.pos).mod() > 8.0f;
    const float to_goal = (TheirGoal() - point).Angle();
    t.n10 = wm::FieldInfo.NumOpponentsInCone(point, to_goal, 10.0f, 120.0f);
    t.n8 = wm::FieldInfo.NumOpponentsInCone(point, to_goal, 8.0f, 120.0f);
    t.n5 = wm::FieldInfo.NumOpponentsInCone(point, to_goal, 5.0f, 120.0f);
    if (receiver.IsForward() && !wm::Self.IsBack()) {
        const int opps = wm::FieldInfo.Num_TheirVisiblePlayers();
        float md = 30.0f;
        for (int i = 0; i < opps; ++i)
            md = std::min(md, (wm::FieldInfo.TheirPlayer_Close2Me(i).pos - receiver.pos).mod());
        const float m0 =
            opps > 0 ? (wm::FieldInfo.TheirPlayer_Close2Me(0).pos - wm::Self.pos).mod() : 30.0f;
        t.through = md < 4.0f && m0 > 5.0f;
    }
    t.forward_space = info.forward_space;
    t.tactic = TacticKind();
    if (const tTacticAction* action = wm::tacticmanager.current_action) {
        // A target player of 0 never matches any receiver.
        t.tactic_receiver = action->target_player != 0 && action->target_player == info.Receiver();
        t.tactic_region = action->target_region != nullptr &&
                          rcc::clang::clientregion.isPointIn(*action->target_region, point);
    }
    pass.priority = bhrate::PassPriority(t);
    Log::rec.LogAction(0, "Pass to angle %.2f receiver %d speed %.2f, p%.2f", a, info.Receiver(),
                       info.PassSpeed(), pass.priority);
}

bool BallHandle::Submit()
{
    const int tactic = TacticKind();
    // A valid shot is enrolled beside whatever pass or dribble follows; the mediator picks among
    // them.
    if (shoot.IsValidShoot()) {
        Agent::mediator.enroll(shoot_command, AT_SHOOT, shoot.priority);
        Log::rec.LogAction(28, "shoot %.2f spread(%.2f)", shoot.priority, shoot.GetShootWidth());
    }
    // The pass wins ties with the dribble, and wins outright whenever the dribble is invalid.
    if (pass.IsValidPass() && (pass.priority >= dribble.priority || !dribble.IsValidDribble())) {
        SubmitPass(tactic);
    } else if (dribble.IsValidDribble()) {
        Log::rec.LogAction(21, "Avoid enemy ang %.1f", dribble.AvoidEnemyAngle());
        Log::rec.LogAction(29, "dribble p %.2f", dribble.priority);
        dribble.DoDribble(dribble.direction, dribble.priority);
    }
    // Holding is enrolled only without a valid dribble: at priority 1 under TA_Hold, 0.1
    // otherwise, and never under TA_NoHold.
    if (!dribble.IsValidDribble()) {
        HoldBall(handle_command);
        if (tactic != TA_NoHold)
            Agent::mediator.enroll(handle_command, AT_HOLD_BALL, tactic == TA_Hold ? 1.0f : 0.1f);
    }

    PrioredCommand best;
    Agent::mediator.Getbestaction(best);
    // action_count counts the cycles in a row the best action kept its type, restarting at 1 on
    // the cycle control began. SubmitPass runs before this update, so it reads the previous
    // cycle's values: if waiting wins cycles 1 to 4, cycle 5 sees a count of 4 and passes.
    if (control_since == wm::Now())
        action_count = 1;
    else if (best.GetActionType() == last_action_type)
        ++action_count;
    else
        action_count = 1;
    last_action_type = best.GetActionType();
    // A fast dribble adds an IT_after_dribble scheme to the interception schemes.
    if (last_action_type == AT_FAST_DRIBBLE)
        Skill::interception.it_schemes.AddGoing(IT_after_dribble::Generate());
    Log::rec.LogAction(29, "controlball since %d, this action lasts %d", control_since,
                       action_count);
    return last_action_type != AT_NONE;
}

void BallHandle::SubmitPass(int tactic)
{
    const PassInfo& info = pass.ChosenPass();
    const float a = info.PassAngle();
    const Player& receiver = wm::GetPlayer(info.Receiver());
    const float conf = wm::FieldInfo.DirConf((receiver.pos - wm::Self.pos).Angle());
    const int unseen = wm::Now() - receiver.Last_seen_time();
    const Player& closest = wm::FieldInfo.TheirPlayer_Close2Me(0);
    const bool any_opp = wm::FieldInfo.Num_TheirVisiblePlayers() > 0;
    const float closest_dist = any_opp ? (closest.pos - wm::Self.pos).mod() : 100.0f;

    // Passing at once happens under TA_NoHold; or when the direction is seen with confidence 0.77
    // or the receiver was seen within 3 cycles, and the direction shows no danger within 10; or
    // when a visible opponent is within 3 of me; or when waiting has won more than 3 cycles in a
    // row.
    bool now = tactic == TA_NoHold;
    if (!now) {
        if ((conf >= 0.77f || unseen <= 3) && wm::FieldInfo.DirDanger(a, 10.0f) <= 0.0f)
            now = true;
        else if ((any_opp && closest_dist <= 3.0f) ||
                 (last_action_type == AT_WAITING_PASS && action_count > 3))
            now = true;
    }
    if (now) {
        const int result = pass.pass(info, handle_command);
        Agent::mediator.enroll(handle_command, AT_PASS, pass.priority);
        // The planner's result 4 is recorded with the cycle in pass_out.
        Agent::mediator.pass_out.Setdata(result == 4, wm::Now());
        pass.LogPass(a);
        if (wm::FieldInfo.DirDanger(a, 10.0f) > 0.0f)
            Log::rec.LogAction(35, "Danger Pass");
    } else {
        // The wait is enrolled at the pass priority, so it competes as the pass would; if it wins,
        // last_action_type makes WaitPassLook true.
        HoldBall(handle_command);
        Agent::mediator.enroll(handle_command, AT_WAITING_PASS, pass.priority);
        if (wm::FieldInfo.DirDanger(a, 30.0f) < 0.1f)
            Log::rec.LogAction(35, "Omit Safe Pass");
    }
    Log::rec.LogAction(29, "Receiver %d, dirconf %.2f, seentime %d closestopp dis%.2f",
                       info.Receiver(), conf, unseen, closest_dist);
}
