#include "skills/interception.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/safeint.h"
#include "foundation/smp_func.h"
#include "simserver/serverparam.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"
#include "skills/it_scheme_lib.h"
#include "skills/motion.h"
#include "skills/skill.h"
#include "worldmodel/field.h"
#include "worldmodel/pitch.h"
#include "worldmodel/player.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

constexpr float kInfinite = std::numeric_limits<float>::infinity();

const ServerParam& InterceptParam()
{
    return ServerParam::instance();
}

}  // namespace

Interception::Interception() = default;

// ---- motion models -----------------------------------------------------------

void Interception::SetITPlayer(const Player* p)
{
    if (p == nullptr)
        return;
    const float bsize = static_cast<float>(InterceptParam().bsize);
    const float maxpower = static_cast<float>(InterceptParam().maxp);
    dash_rate = p->dash_power_rate * p->effort_max;
    if (!p->is_goalie) {
        kickable_area = bsize + p->player_size + p->kickable_margin;
        reliable_area = std::floor(10.0f * kickable_area) / 10.0f;
    } else {
        kickable_area = static_cast<float>(InterceptParam().catch_area_l);
        reliable_area = kickable_area;
    }
    max_dash_effect = maxpower * dash_rate * p->effort_max;
    max_dash_power = maxpower;
    speed_max = p->player_speed_max;
    collision_radius = p->player_size + bsize + 0.07f;
}

void Interception::SetSelfIT()
{
    const MySelf& me = wm::Self;
    const float bsize = static_cast<float>(InterceptParam().bsize);
    dash_rate = Skill::action.Dashrate();
    kickable_area = bsize + me.player_size + me.kickable_margin;
    reliable_area = 0.92f * kickable_area;
    max_dash_effect = Skill::action.Max_DashEffect();
    speed_max = me.player_speed_max;
    Command run;
    Agent::motion.run(speed_max, run);
    max_dash_power = run.GetPower();
    collision_radius = me.player_size + bsize + 0.07f;
}

// ---- everybody's cycles ------------------------------------------------------

void Interception::EstimatePlayer(Player& p, bool fresh, int sight, int age, const V& bp,
                                  const V& bv)
{
    const int now = wm::situation.CurrentTime;
    InterceptionInfo& info = p.interception;
    auto estimate = [&](const V& pos, const V& vel, float facing) {
        if (!p.facing_unsure)
            getinterceptioninfo(bp, bv, pos, vel, facing, info);
        else
            getinterceptioninfo(bp, bv, pos, vel, info);
    };
    SetITPlayer(&p);
    if (fresh) {
        estimate(p.pos, p.vel, p.bodyfacing);
        Log::rec.LogAction(14, "(r)%d,(%.1f, %.1f),%.1f", p.id, p.pos.x, p.pos.y, info.cycles);
    } else if (!p.updated_pos) {
        info.cycles = std::max(info.cycles - 1.0f, 0.0f);
        Log::rec.LogAction(14, "(e)%d,(%.1f, %.1f),%.1f", p.id, p.pos.x, p.pos.y, info.cycles);
    } else if (sight == now || p.last_observed_pos_time == now) {
        estimate(p.pos, p.vel, p.bodyfacing);
        Log::rec.LogAction(14, "(n)%d,(%.1f, %.1f),%.1f", p.id, p.pos.x, p.pos.y, info.cycles);
    } else {
        estimate(p.Pos(sight), p.Vel(sight), p.Bodyfacing(sight));
        info.cycles -= static_cast<float>(age);
        Log::rec.LogAction(14, "(f)%d,(%.1f, %.1f),%.1f", p.id, p.pos.x, p.pos.y, info.cycles);
    }
}

void Interception::SortList(int* list, int count) const
{
    auto cycles = [](int id) { return wm::GetPlayer(id).interception.cycles; };
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (cycles(list[j]) < cycles(list[i]))
                std::swap(list[i], list[j]);
        }
    }
}

void Interception::SetInterceptionInfo(bool fresh)
{
    last_fresh = fresh;
    ++info_requests;

    const int now = wm::situation.CurrentTime;
    const int sight = wm::situation.LastSightTime;
    const int age = now - sight;
    const Ball& ball = wm::ball;
    const V bp = fresh ? ball.pos : ball.Pos(sight);
    const V bv = fresh ? ball.vel : ball.Vel(sight);
    if (age != 0)
        Log::rec.LogAction(14, "sight gap%d", age);

    Field& field = wm::FieldInfo;
    num_my_ctrl = std::min(std::max(field.Num_MyVisiblePlayers(), 0), kVisible);
    num_their_ctrl = std::min(std::max(field.Num_TheirVisiblePlayers(), 0), kVisible);
    std::copy(field.my_close2ball, field.my_close2ball + num_my_ctrl, my_ctrl_list);
    std::copy(field.their_close2ball, field.their_close2ball + num_their_ctrl, their_ctrl_list);

    for (int i = 0; i < num_my_ctrl; ++i)
        EstimatePlayer(wm::GetPlayer(my_ctrl_list[i]), fresh, sight, age, bp, bv);
    for (int i = 0; i < num_their_ctrl; ++i)
        EstimatePlayer(wm::GetPlayer(their_ctrl_list[i]), fresh, sight, age, bp, bv);

    SortList(my_ctrl_list, num_my_ctrl);
    SortList(their_ctrl_list, num_their_ctrl);

    Situation& sit = wm::situation;
    sit.MostPromisingController = -1;
    our_min_cycles =
        num_my_ctrl > 0 ? wm::GetPlayer(my_ctrl_list[0]).interception.cycles : IT_never;
    their_min_cycles =
        num_their_ctrl > 0 ? wm::GetPlayer(their_ctrl_list[0]).interception.cycles : IT_never;

    MySelf& me = wm::Self;
    smartit = me.IsForward() && me.pos.x > 0.0f;
    SetSelfIT();
    smart_self_intercept(ball.pos, ball.vel, me.pos, me.vel, me.bodyfacing, me.interception);
    self_cycles = me.interception.cycles;
    sit.MostPromisingCycles = IT_never;
    Log::rec.LogAction("min_it_cycles, their%.1f, my%.1f, me%.1f", their_min_cycles, our_min_cycles,
                       self_cycles);

    ChooseController();

    our_min_cycles = std::min(me.interception.cycles, our_min_cycles);
    sit.BallProbability = calculatecontrol(our_min_cycles, their_min_cycles);
}

void Interception::ChooseController()
{
    enum class Choice { Opponent, Mate, Me };
    const MySelf& me = wm::Self;
    const float m = std::min(std::min(our_min_cycles, their_min_cycles), self_cycles);
    // Squared distances to the interception points; a side with nobody
    // listed is never tied.
    auto to_point = [](const Player& p) { return p.pos.dist2(p.interception.point); };
    const float dT = num_their_ctrl > 0 ? to_point(wm::GetPlayer(their_ctrl_list[0])) : kInfinite;
    const float dMate = num_my_ctrl > 0 ? to_point(wm::GetPlayer(my_ctrl_list[0])) : kInfinite;
    const float dSelf = to_point(me);

    Choice choice = Choice::Me;
    if (their_min_cycles == m) {
        if (our_min_cycles > m && self_cycles > m) {
            choice = Choice::Opponent;
        } else {
            const float dM = our_min_cycles == m ? dMate : dT + 1.0f;
            const float dS = self_cycles == m ? dSelf : dT + 1.0f;
            if (dM < dT || dS < dT)
                choice = dS >= dM ? Choice::Mate : Choice::Me;
            else
                choice = Choice::Opponent;
        }
    } else if (our_min_cycles == m) {
        if (self_cycles > m)
            choice = Choice::Mate;
        else
            choice = dSelf >= dMate ? Choice::Mate : Choice::Me;
    }

    Situation& sit = wm::situation;
    const Player* chosen = &me;
    switch (choice) {
    case Choice::Opponent: {
        if (num_their_ctrl == 0)
            their_ctrl_list[0] = 1;
        int id = their_ctrl_list[0];
        if (id < 12)
            id += 11;
        sit.MostPromisingController = id;
        chosen = &wm::GetPlayer(id);
        break;
    }
    case Choice::Mate:
        if (num_my_ctrl == 0)
            my_ctrl_list[0] = Agent::MyNumber;
        sit.MostPromisingController = my_ctrl_list[0];
        chosen = &wm::GetPlayer(my_ctrl_list[0]);
        break;
    case Choice::Me:
        sit.MostPromisingController = Agent::MyNumber;
        break;
    }
    sit.MostPromisingPoint = chosen->interception.point;
    sit.MostPromisingCycles = chosen->interception.cycles;
}

// ---- control -----------------------------------------------------------------

float Interception::calculatecontrol(float my, float their)
{
    if (my >= IT_never)
        return their >= IT_never ? 0.5f : 0.0f;
    if (their >= IT_never)
        return 1.0f;
    double in[2] = {std::fabs(my - their) / 10.0, std::fabs(std::min(my, their)) / 10.0};
    double out[1] = {0.0};
    CB.Run(in, out);
    const float p = std::max(static_cast<float>(out[0]), 0.5f);
    return my <= their ? p : 1.0f - p;
}

float Interception::calculatecontrol(const InterceptionInfo& mine, const InterceptionInfo& other,
                                     bool mate)
{
    if (!mine.close_ball || mate)
        return calculatecontrol(mine.cycles, other.cycles);
    const float extra = wm::Self.IsBack() && other.cycles < 2.5f ? 1.0f : 2.0f;
    return calculatecontrol(mine.cycles, other.cycles + extra);
}

bool Interception::WouldIntercept(const Player& p) const
{
    if (!p.is_goalie)
        return true;
    return wm::PitchInfo.rects[Pitch::R_TheirPenaltyArea].IsWithin(p.interception.point);
}

bool Interception::WouldIntercept(char side, int num) const
{
    return WouldIntercept(wm::GetPlayer(side, num));
}

bool Interception::Is_IT_Priored(int me, int other) const
{
    const Player& mine = wm::MyPlayer(me);
    const Player& theirs = wm::MyPlayer(other);
    if (!mine.IsRoleKnown())
        return false;
    if (!theirs.IsRoleKnown())
        return true;
    const V next = wm::situation.NextControlBallPos();
    return next.dist2(wm::formation.GetFormationPoint(mine)) <
           next.dist2(wm::formation.GetFormationPoint(theirs));
}

Player* Interception::MyPlayer_CtrlOfBall(int i) const
{
    return &wm::FieldInfo.MyPlayer_CtrlOfBall(i);
}

Player* Interception::TheirPlayer_CtrlOfBall(int i) const
{
    return &wm::FieldInfo.TheirPlayer_CtrlOfBall(i);
}

// ---- going or not -----------------------------------------------------------

int Interception::intercept(InterceptionInfo& info, Command& cmd)
{
    cmd.Reset();
    if (info.close_ball) {
        if (info.angle == IT_dash_angle)
            cmd.dash(info.power);
        else if (info.angle == IT_smartstay_angle)
            cmd.stay(0.0f);
        else
            Agent::motion.turn_to(info.angle, cmd);
        Log::rec.LogAction(14, "closeballinterception");
        return 0;
    }
    const float d = wm::ball.distance;
    const float allowed = 15.0f - 8.0f * std::exp(-0.15f * d);
    if (info.turn_first && AngleDifference(wm::Self.bodyfacing, info.angle) > allowed) {
        Agent::motion.turn_to(info.angle, cmd);
        return 1;
    }
    Agent::motion.run(info.power, cmd);
    return 2;
}

void Interception::Do_Intercept(InterceptionInfo& info)
{
    Command cmd;
    intercept(info, cmd);
    Agent::mediator.enroll(cmd, AT_INTERCEPTION, 2.0f);
}

bool Interception::SmartInterception()
{
    Situation& sit = wm::situation;
    const Ball& ball = wm::ball;
    MySelf& me = wm::Self;
    InterceptionInfo& mine = me.interception;

    // 1. A scheme that decides overrides every rule.
    it_schemes.Update(sit.CurrentTime);
    it_schemes.active.Rewind();
    while (!it_schemes.active.IsEnd()) {
        auto* scheme = dynamic_cast<InterceptScheme*>(it_schemes.active.RetrElement());
        if (scheme == nullptr || !scheme->Decide())
            continue;
        if (!scheme->do_intercept)
            return false;
        Do_Intercept(scheme->info);
        return true;
    }

    // 2. An uncertain or forgotten ball, or one that somebody controls.
    if (ball.pos_conf < 0.75f || ball.vel_conf < 0.7f || ball.Isforgot())
        return false;
    if (!sit.BallFree)
        return false;

    // 3. Never reached.
    Log::rec.LogAction(14, "most promising IT player%d, cycle%.2f at (%.2f %.2f)",
                       sit.MostPromisingController, sit.MostPromisingCycles,
                       sit.MostPromisingPoint.x, sit.MostPromisingPoint.y);
    Log::rec.LogAction(14, "My Cycles %.2f", mine.cycles);
    if (mine.cycles >= IT_never)
        return false;

    // 4. The faster team-mates.
    for (int i = 0; i < num_my_ctrl; ++i) {
        const int id = my_ctrl_list[i];
        const Player& mate = wm::GetPlayer(id);
        if (mate.is_goalie || id == Agent::MyNumber)
            continue;
        const float theirs = mate.interception.cycles;
        const float c = calculatecontrol(mine, mate.interception, true);
        if (theirs >= their_min_cycles && theirs > mine.cycles)
            break;
        if (mine.cycles >= their_min_cycles && theirs < mine.cycles)
            return false;
        if (c > 0.55f) {
            Log::rec.LogAction(14, "I have better chance than %d", id);
            break;
        }
        if (WouldIntercept(mate)) {
            if (c < 0.45f) {
                Log::rec.LogAction(14, "%d has a better chance whose cycle is %f", id, theirs);
                return false;
            }
            if (!Is_IT_Priored(Agent::MyNumber, id)) {
                Log::rec.LogAction(
                    14, "%d is equal in chance but it is priored whose cycle is %.2f", id, theirs);
                return false;
            }
            Log::rec.LogAction(14, "I am priored than %d", id);
            break;
        }
    }

    // 5. The opponents, fastest first.
    const float threshold = wm::formationset.intercept_threshold == 1 ? 0.3f : 0.45f;
    int stop = num_their_ctrl;
    bool opponent_first = false;
    for (int j = 0; j < num_their_ctrl; ++j) {
        const Player& opp = wm::GetPlayer(their_ctrl_list[j]);
        const float c = calculatecontrol(mine, opp.interception, false);
        if (c >= threshold) {
            stop = j;
            break;
        }
        if (!WouldIntercept(opp))
            continue;
        opponent_first = true;
        Log::rec.LogAction(14, "There is no chance to get ball from %d whose cycles is %.2f",
                           opp.id, opp.interception.cycles);
        if (!opp.is_goalie) {
            if (!me.IsForward())
                return false;
            const V& point = opp.interception.point;
            if (me.pos.dist(point) >= opp.pos.dist(point) + 2.0f)
                return false;
        }
    }

    // 6. A point outside the enlarged pitch is chased only when I get to
    // the edge before the ball.
    const Pitch& pitch = wm::PitchInfo;
    if (!pitch.WithInExpandedField(mine.point)) {
        Log::rec.LogAction(14, "Out of pitch(%.2f,%.2f)", mine.point.x, mine.point.y);
        const Ray ray(ball.pos, ball.vel);
        V exit;
        if (!pitch.rects[Pitch::R_ExpandedPitch].RayIntersection(ray, exit))
            return false;
        if (mine.power <= 0.0f)
            return false;
        const float n = std::floor(me.pos.dist(exit) / mine.power);
        if (BallDistance(ball.vel.mod(), n) >= ball.pos.dist(exit))
            return false;
        Log::rec.LogAction("ITPatch:maybe in pitch");
    }

    // 7. A back behind the opponent that stopped the scan; skipped when the
    // scan ran through all opponents.
    if (stop < num_their_ctrl) {
        const Player& opp = wm::GetPlayer(their_ctrl_list[stop]);
        if (opp.interception.cycles < mine.cycles && me.IsBack()) {
            Log::rec.LogAction(14, "Dangerous back it");
            if (wm::FieldInfo.Num_TheirVisiblePlayers() > 0 &&
                their_ctrl_list[0] != wm::FieldInfo.their_close2me[0]) {
                Log::rec.LogAction(14, "patch, cancel it for wrong player");
                return false;
            }
            Command first;
            intercept(mine, first);
            if (first.GetCMDType() == CMD_turn) {
                Log::rec.LogAction(14, "patch, cancel it for turn");
                return false;
            }
        }
    }

    // 8. Going although an opponent gets there first.
    if (opponent_first) {
        if (num_their_ctrl == 0)
            their_ctrl_list[0] = 1;
        const Player& opp = wm::TheirPlayer(their_ctrl_list[0]);
        if (opp.is_goalie) {
            Log::rec.LogAction(14, "intercept from goalie %.0f-%.0f", opp.interception.cycles,
                               mine.cycles);
        } else {
            const int id = their_ctrl_list[0];
            Log::rec.LogAction(14, "intercept from opp%d %.0f-%.0f",
                               Player::IsUniformNo(id) && id > 11 ? id - 11 : id,
                               opp.interception.cycles, mine.cycles);
        }
    }

    // 9.
    Do_Intercept(mine);
    return true;
}

// ---- the own plan --------------------------------------------------------------

void Interception::prepare_intercept_info(const V& ballpos, const V& ballvel, const V& mypos,
                                          const V& myvel, float facing)
{
    const float q = BallDecay();
    const float pdecay = static_cast<float>(InterceptParam().pdecay);
    ball_pos[0] = ballpos;
    ball_vel[0] = ballvel;
    ball_speed[0] = ballvel.mod();
    for (int i = 1; i < kBallSteps; ++i) {
        ball_pos[i] = ball_pos[i - 1] + ball_vel[i - 1];
        ball_vel[i] = ball_vel[i - 1] * q;
        ball_speed[i] = ball_speed[i - 1] * q;
    }
    my_pos[0] = mypos;
    my_vel[0] = myvel;
    for (int i = 1; i < 3; ++i) {
        my_pos[i] = my_pos[i - 1] + my_vel[i - 1];
        my_vel[i] = my_vel[i - 1] * pdecay;
    }
    // A ball at rest looks along 0 degrees.
    ball_dir = ballvel.Angle();
    ball_ray.SetValues(ballpos, ball_dir);
    my_facing = facing;

    const Pitch& pitch = wm::PitchInfo;
    const Rect& inner = pitch.rects[Pitch::R_InnerPitch];
    const Rect& edge = inner.IsWithin(ballpos) ? inner : pitch.rects[Pitch::R_Pitch];
    V exit;
    edge_dist = edge.RayIntersection(ball_ray, exit) ? ballpos.dist(exit) : 0.0f;

    // How far the ball rolls until its speed falls to 0.1; a ball at 0.1 or
    // slower does not roll on, one that never slows rolls to the edge.
    float roll = 0.0f;
    if (q == 1.0f && ball_speed[0] > 0.0f)
        roll = kInfinite;
    else if (ball_speed[0] > 0.1f && q > 0.0f && q < 1.0f)
        roll = BallDistance(ball_speed[0],
                            static_cast<float>(std::log(0.1f / ball_speed[0]) / std::log(q)));
    reach_dist = std::min(edge_dist, roll + 0.1f);
}

void Interception::smart_self_intercept(const V& ballpos, const V& ballvel, const V& mypos,
                                        const V& myvel, float facing, InterceptionInfo& info)
{
    prepare_intercept_info(ballpos, ballvel, mypos, myvel, facing);
    my_ray.SetValues(mypos, facing);

    // Turning first: both one cycle ahead.
    const float effect = DashEffect();
    const float e = std::min((speed_max - effect) / effect, 0.9f);
    set_intercept_param(kickable_area - e, speed_max);
    const V rel = (my_pos[1] - ball_pos[1]).Rotate(-ball_dir);
    V sol[3];
    const unsigned char bits = calc_interception_solution(rel, ball_speed[1], sol, false);
    Log::rec.LogAction(14, "TurnIT %u (%.1f,%.1f)(%.1f,%.1f)(%.1f,%.1f) ",
                       static_cast<unsigned>(bits), sol[0].x, sol[0].y, sol[1].x, sol[1].y,
                       sol[2].x, sol[2].y);

    if (Is_smart_intercept(sol, bits) && smart_cycle >= 2) {
        smart_intercept(smart_cycle, info);
        Log::rec.LogAction(14, "smart it %d", smart_cycle);
        if (info.angle < 200.0f && my_pos[1].dist(ball_pos[smart_cycle]) + e >
                                       static_cast<float>(smart_cycle - 1) * speed_max) {
            InterceptionInfo alt;
            float balldist = 0.0f;
            if (interception_test(ball_ray, my_ray, ball_speed[0], facing, balldist, alt) == 1 &&
                alt.cycles > 5.0f && alt.cycles <= static_cast<float>(smart_cycle)) {
                info = alt;
                Log::rec.LogAction("no turn fix for smart it");
            }
        }
        return;
    }

    // Not turning.
    const V rel0 = (my_pos[0] - ball_pos[0]).Rotate(-ball_dir);
    set_intercept_param(kickable_area, speed_max);
    V sol0[3];
    const unsigned char bits0 = calc_interception_solution(rel0, ball_speed[0], sol0, false);
    const int k0 = get_closest_it_index(bits0);

    if (sol0[k0].y <= 5.0f) {
        opponents_far = their_min_cycles > 5.5f;
        opp_cycles = SafeToInt(std::min(their_min_cycles, IT_never), static_cast<int>(IT_never));
        if (getcloseballinterceptioninfo(my_pos[0], ball_pos[0], my_vel[0], ball_vel[0], facing,
                                         info, false)) {
            if (info.cycles == 5.0f && info.angle < 200.0f && crossing_cycles > 0) {
                if (crossing_cycles < opp_cycles && crossing_cycles < kBallSteps) {
                    info.angle = IT_dash_angle;
                    info.point = ball_pos[crossing_cycles];
                    info.cycles = static_cast<float>(crossing_cycles);
                    info.close_ball = true;
                    info.power = static_cast<float>(InterceptParam().maxp);
                    Log::rec.LogAction("no turn close ball fix %d", crossing_cycles);
                }
            } else if (info.cycles < 2.0f &&
                       AngleDifference(wm::ball.TheirGoalAngle(), facing) > 50.0f) {
                const float d = my_pos[1].dist(ball_pos[1]);
                const float low =
                    static_cast<float>(InterceptParam().bsize) + wm::Self.player_size + 0.1f;
                if (low < d && d < reliable_area - 0.1f) {
                    info.angle = wm::ball.TheirGoalAngle();
                    Log::rec.LogAction(14, "close ball, turn fix");
                }
            }
            Log::rec.LogAction(14, "close ball it %.2f", min_dist);
            return;
        }
    }

    // Running on along the body line.
    float balldist = 0.0f;
    const int r = interception_test(ball_ray, my_ray, ball_speed[0], facing, balldist, info);
    if (r == 1 && info.cycles >= 5.0f && info.cycles >= sol0[k0].y) {
        const int k = get_closest_it_index(bits);
        info.cycles = std::min(info.cycles, std::floor(sol[k].y + 0.999f) + 1.0f);
        Log::rec.LogAction(14, "no turn it");
        return;
    }

    // Turning, then running.
    info.turn_first = true;
    info.power = speed_max;
    info.close_ball = false;
    V used = sol[2];
    if ((bits & 1) != 0)
        used = sol[0];
    else if ((bits & 2) != 0)
        used = sol[1].y <= 4.0f && (bits & 4) != 0 ? sol[2] : sol[1];
    float cycles = std::floor(used.y + 0.999f) + 1.0f;
    bool more = false;
    if (cycles + 1.0f < their_min_cycles &&
        BallDistance(ball_speed[0], cycles + 1.0f) < reach_dist) {
        Log::rec.LogAction(14, "turn more");
        cycles += 1.0f;
        more = true;
    }
    if (cycles < 20.0f && cycles >= 0.0f)
        info.point = ball_pos[static_cast<int>(cycles)];
    else
        info.point = ball_pos[0] + V(BallDistance(ball_speed[0], cycles), 0.0f).Rotate(ball_dir);
    info.angle = (info.point - mypos).Angle();
    Log::rec.LogAction(14, "normal turn it");
    info.cycles = more ? cycles - 1.0f : cycles;
}

bool Interception::Is_smart_intercept(const V* sol, unsigned char bits)
{
    constexpr float m = 2.0f;
    if (!smartit)
        return false;
    int k = get_closest_it_index(bits);
    const float ck = sol[k].y;
    if (!(ck < 20.0f) || ck > their_min_cycles - m || Exp(ball_speed[1], ck) < 0.9f ||
        sol[k].x >= edge_dist - m || std::fabs(ball_dir) > 60.0f)
        return false;

    float lim = std::min(std::min(reach_dist, BallDistance(ball_speed[0], their_min_cycles - m)),
                         edge_dist - m);
    if (std::fabs(ball_dir) > 30.0f) {
        // Where the ball's line passes my y next cycle.
        const V dir = Polar2Vector(1.0f, ball_dir);
        const V P = ball_pos[0] + dir * ((my_pos[1].y - ball_pos[0].y) / dir.y);
        if (!ball_ray.InRightDir(P))
            return false;
        lim = std::min(lim, ball_pos[0].dist(P));
    }
    lim += 0.001f;
    if (bits == 6) {
        if (sol[2].x > lim)
            return false;
        bits = 4;
        k = 2;
    }
    const int i0 = SafeToInt(std::floor(sol[k].y + 0.9f) + 1.0f, 0);
    if (i0 > 20 || i0 < 1)
        return false;
    const float maxturn = std::fabs(Skill::action.Max_TurnAng());

    int best = -1;
    float best_value = 0.0f;
    int i = i0;
    float d = ball_pos[i0].dist(ball_pos[0]);
    while (d < lim && i < 20) {
        if ((bits & 2) != 0) {
            while (static_cast<float>(i - 1) >= sol[1].y &&
                   static_cast<float>(i - 1) <= std::floor(sol[2].y)) {
                ++i;
                if (i > 20)
                    break;
                d += ball_speed[i - 1];
            }
        }
        if (i > 20 || d > lim)
            break;
        const V rel = ball_pos[i] - my_pos[1];
        const float off = AngleDifference(rel.Angle(), my_facing);
        if (off < maxturn || rel.mod2() < kickable_area) {
            float s = wm::FieldInfo.GetOffensiveSensitivity(ball_pos[i]);
            if (off < 7.0f)
                s += 0.03f;
            if (i == i0)
                s -= 0.02f;
            if (best < 0 || s >= best_value) {
                best = i;
                best_value = s;
            }
        }
        ++i;
        d += ball_speed[i - 1];
    }
    if (best < 0)
        return false;
    smart_cycle = best;
    return true;
}

int Interception::smart_intercept(int k, InterceptionInfo& info)
{
    k = std::min(std::max(k, 0), kBallSteps - 1);
    info.point = ball_pos[k];
    info.cycles = static_cast<float>(k);
    info.turn_first = true;
    info.close_ball = true;
    const V rel = ball_pos[k] - my_pos[1];
    const float dist = rel.mod();
    if (dist < kickable_area) {
        info.power = 0.0f;
        info.angle = k < 2 ? 0.0f : IT_smartstay_angle;
        return 1;
    }
    const float half = std::min(ASin(std::min(kickable_area, 1.0f) / dist), 35.0f);
    if (AngleDifference(rel.Angle(), my_facing) >= std::max(half, 7.0f)) {
        info.angle = rel.Angle();
        info.power = 1.0f;
        return 1;
    }
    info.angle = IT_dash_angle;
    const float s = std::min(dist / static_cast<float>(std::max(k, 1)) + 0.2f, 1.0f);
    const float v = my_vel[0].mod();
    const float want = AngleDifference(my_vel[0].Angle(), my_facing) < 90.0f ? s - v : s + v;
    const float rate = Skill::action.Dashrate();
    info.power = rate > 0.0f ? want / rate : static_cast<float>(InterceptParam().maxp);
    return 1;
}
