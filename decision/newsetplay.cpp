/*
 * Runs the field players' own set plays through the state in the shared situation. State 0
 * snapshots team-mates' positions, state 1 judges the executor each cycle, and in states 2 and 3
 * the executor walks behind the ball and kicks while the others take their positions. The executor
 * is the player who can kick or controls the ball; otherwise it is chosen by formation-point
 * distance early and by ball distance later, among team-mates moving toward the ball. Kicks come
 * from the installed kick source, which steers ball handling with a pass window that widens over
 * time.
 */
#include "decision/newsetplay.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "decision/agent.h"
#include "decision/passdepot.h"
#include "decision/sim_ballhandle.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/diagnostic.h"
#include "simserver/serverparam.h"
#include "skills/dribble.h"
#include "skills/motion.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

// An x beyond 52.5 is how CheckHeadingAndStamina tells this unknown mark from a real position.
const V kUnknown(105.0f, 68.0f);
const V kSetplayTheirGoal(52.5f, 0.0f);

int DropTime()
{
    return ServerParam::instance().drop_time;
}

}  // namespace

Newsetplay::KickSource Newsetplay::kick_source_ = nullptr;

Newsetplay::KickSource Newsetplay::SetKickSource(KickSource source)
{
    const KickSource before = kick_source_;
    kick_source_ = source;
    return before;
}

void Newsetplay::SteerBallHandle(BallHandle& bh, const Steering& s)
{
    const int now = wm::Now();
    auto switches = std::make_unique<CS_ModuleSwitch>();
    switches->SetSwitchs(true, false, s.shoot_enabled);
    auto modules = std::make_unique<ControlScheme>();
    modules->Set(now, now + 1, 1.0f);
    modules->Set_SwitchModule(std::move(switches));
    bh.schemes.AddGoing(std::move(modules));
    if (!s.window)
        return;
    auto window = std::make_unique<ControlScheme>();
    window->Set(now, now + 1, 0.99f);
    window->Set_PassScheme(std::make_unique<CS_Pass_Task>(s.span, -s.span));
    bh.schemes.AddGoing(std::move(window));
}

Newsetplay::KickChoice Newsetplay::Offered(BallHandle& bh)
{
    KickChoice c;
    c.shoot_valid = bh.shoot.IsValidShoot();
    if (c.shoot_valid)
        bh.shoot.shoot(bh.shoot.chosen_shoot, c.shot);
    c.pass_valid = bh.pass.IsValidPass();
    if (c.pass_valid) {
        c.pass_out = bh.pass.pass(bh.ChosenPass(), c.pass) == 4;
    }
    return c;
}

Newsetplay::KickChoice Newsetplay::Kicks(BallHandle& bh, const Steering& s)
{
    SteerBallHandle(bh, s);
    bh.RunHandle(false);
    return Offered(bh);
}

Newsetplay::KickChoice Newsetplay::BallHandleKicks(const Steering& s)
{
    return Kicks(Agent::ballhandle, s);
}

Newsetplay::Newsetplay()
{
    for (int n = 0; n <= kMates; ++n) {
        weight[n] = 1.0f;
        last_pos[n] = kUnknown;
    }
}

int Newsetplay::Elapsed() const
{
    return wm::Now() - wm::situation.LastModeChange;
}

void Newsetplay::StartExecuting()
{
    wm::situation.ChangeSetPlay(2);
    const int left = wm::situation.LastModeChange + DropTime() - wm::Now();
    // counter starts higher the nearer the drop is. With a setplay_wait_time of 10, 15 cycles left
    // give 2 * 10 - 15 = 5, and 20 or more give 0.
    counter = std::max(0, 2 * ClientParam::setplay_wait_time - left);
}

void Newsetplay::going()
{
    if (!wm::ball.pos_valid())
        return;
    Situation& sit = wm::situation;
    switch (sit.SetPlayState) {
    case 0:
        counter = 0;
        for (int n = 1; n <= kMates; ++n) {
            const Player& mate = wm::MyPlayer(n);
            last_pos[n] = mate.pos_valid() ? mate.pos : kUnknown;
            weight[n] = 1.0f;
        }
        sit.ChangeSetPlay(1);
        [[fallthrough]];
    case 1: {
        executor = JudgeExecutor();
        Log::rec.LogAction(18, "Executor %d ball(%.0f,%.0f)", executor, wm::ball.pos.x,
                           wm::ball.pos.y);
        if (executor == Agent::MyNumber) {
            // ExecutorGo is false only when the ball is kickable, so the executor starts executing
            // once he has it.
            if (!ExecutorGo())
                StartExecuting();
        } else {
            Agent::positioning.Position();
            const int c = sit.BallController;
            // After 6 cycles, a non-executor also starts the execution when a team-mate controls
            // the ball and is nearer to it than 0.9 of my distance, or is me. The goalie counts
            // only in a goalie kick.
            if (Elapsed() > 6 && Field::IsTeamNumber(c)) {
                const float mine = wm::Self.pos.dist(wm::ball.pos);
                const Player& holder = wm::MyPlayer(c);
                const bool near =
                    c == Agent::MyNumber || holder.pos.dist(wm::ball.pos) < 0.9f * mine;
                if (near && (sit.GoalieKick || c != wm::FieldInfo.my_goalie))
                    StartExecuting();
            }
        }
        break;
    }
    case 2:
    case 3:
        Log::rec.LogAction(18, "On Execute %d", executor);
        if (executor == Agent::MyNumber)
            Execute();
        else
            Agent::positioning.Position();
        break;
    default:
        Log::rec.LogAction(18, "(SP)Should Not get here!!");
        my_error("Should not get here!!");
        break;
    }
    ++counter;
    Log::rec.LogAction(18, "(SP) Counter %d", counter);
}

bool Newsetplay::EarlyTakesOver(float f, float d, float F, float D, int cand, int n)
{
    // The formation distance decides outside a fifth: with F = 10, f = 13 fails and f = 8 wins.
    // For f = 11 the ball distance decides, and d = 5.5 against D = 5 passes only when cand is
    // below n.
    if (f > 1.2f * F)
        return false;
    if (f * 1.2f < F)
        return true;
    return d <= 1.2f * D && (d * 1.2f < D || cand < n);
}

bool Newsetplay::LateTakesOver(float d, float D, int cand, int n)
{
    // Within a tenth of D, n takes over only from a lower-numbered candidate, so near ties lean
    // toward higher numbers as the loop runs up.
    return d * 1.1f < D || (d < 1.1f * D && cand < n);
}

int Newsetplay::JudgeExecutor()
{
    Situation& sit = wm::situation;
    const MySelf& self = wm::Self;
    const int me = Agent::MyNumber;
    if (sit.GoalieKick)
        return wm::FieldInfo.my_goalie;
    if (wm::ball.kickable())
        return me;
    if (sit.PlayMode == TeamPlayMode::kOurKickOff && self.IsForward() && self.IsMid())
        return me;
    const int c = sit.BallController;
    if (Field::IsTeamNumber(c) && c != wm::FieldInfo.my_goalie)
        return c;

    if (counter > 0 && counter % 6 == 0)
        CheckHeadingAndStamina();
    const V ball = wm::ball.pos;
    int cand = me;
    float F = wm::formation.GetOffensivePoint(ball, me).dist(ball);
    float D = self.pos.dist(ball);
    // Early means the first quarter of drop_time; the formation point's distance decides there,
    // and only the ball distance decides later.
    const bool early = Elapsed() < DropTime() / 4;
    for (int n = 2; n <= kMates; ++n) {
        // Only team-mates 2 to 11 other than me, and only those with a heading weight of at least
        // 0.75, are considered.
        if (n == me || weight[n] < 0.75f)
            continue;
        const float d = wm::MyPlayer(n).pos.dist(ball);
        if (early) {
            const float f = wm::formation.GetOffensivePoint(ball, n).dist(ball);
            if (EarlyTakesOver(f, d, F, D, cand, n)) {
                cand = n;
                F = f;
                D = d;
            }
        } else if (LateTakesOver(d, D, cand, n)) {
            cand = n;
            D = d;
        }
    }
    return cand;
}

void Newsetplay::CheckHeadingAndStamina()
{
    const V ball = wm::ball.pos;
    const int drop = DropTime();
    for (int n = 2; n <= kMates; ++n) {
        const Player& mate = wm::MyPlayer(n);
        if (last_pos[n].x > 52.5f || !mate.pos_valid()) {
            // A drop_ball_time of 0 never drops the ball: no decay.
            weight[n] = drop > 0 ? 1.0f - 2.0f * Elapsed() / drop : 1.0f;
        } else {
            const V m = mate.pos - last_pos[n];
            const V u = ball - mate.pos;
            const float ul = u.mod();
            // Within 1 of the ball the weight stays 1. Otherwise, the movement since the snapshot
            // is projected on the direction to the ball, divided by setplay_speed and mapped onto
            // 0 to 1. Standing still gives 0.5, and 0.6 toward the ball at speed 1 gives 0.8.
            if (ul < 1.0f || ClientParam::setplay_speed <= 0.0f)
                weight[n] = 1.0f;
            else
                weight[n] =
                    ((m.x * u.x + m.y * u.y) / ul / ClientParam::setplay_speed + 1.0f) / 2.0f;
        }
        pose_limitation(weight[n], 0.0f, 1.0f);
        last_pos[n] = mate.pos_valid() ? mate.pos : kUnknown;
    }
}

Newsetplay::Steering Newsetplay::GetSteering() const
{
    Steering s;
    const int mode = wm::situation.PlayMode;
    s.shoot_enabled = mode != TeamPlayMode::kOurIndirectFreeKick;
    const int e = Elapsed();
    const int limit = 3 * DropTime() / 4;
    if (mode != TeamPlayMode::kPlayOn && mode != TeamPlayMode::kOurKickOff && e >= 0 && e < limit) {
        const float a = std::fabs((kSetplayTheirGoal - wm::ball.pos).Angle());
        s.window = true;
        // span grows linearly from the goal's angle plus 15 up to 180 at the limit. With a = 20
        // and limit 150, it is 35 at the start and 35 + 75 * 145 / 150 = 107.5 after 75 cycles.
        s.span = (a + 15.0f) + e * (180.0f - a - 15.0f) / limit;
    }
    return s;
}

bool Newsetplay::CanExecute()
{
    const int start = wm::situation.LastModeChange;
    bool fresh = true;
    for (int n = 1; n <= kMates && fresh; ++n) {
        for (const Player* p : {&wm::MyPlayer(n), &wm::TheirPlayer(n)}) {
            if (p == &wm::Self)
                continue;
            const int seen = p->Last_seen_time();
            if (seen > 0 && seen < start)
                fresh = false;
        }
    }
    // A picture with someone other than me last seen before the mode change holds the kick for the
    // first 6 cycles, unless the ball was played already.
    if (!fresh && !wm::situation.IsSetPlayState(3) && Elapsed() < 6)
        return false;
    steering = GetSteering();
    choice = kick_source_ ? kick_source_(steering) : KickChoice();
    return choice.pass_valid || choice.shoot_valid;
}

float Newsetplay::GetFaceAngle() const
{
    const V me = wm::Self.pos;
    // Each anchor is weighed by its inverse squared distance, which with equal x depends only on
    // y; the 0.01 keeps it finite on an anchor.
    auto w = [&](V anchor) { return 1.0f / (0.01f + me.dist2(anchor)); };
    const float side = me.y > 0.0f ? 1.0f : -1.0f;
    const V middle(me.x, 0.0f);
    const V wing(me.x, 17.0f * side);
    const V touch(me.x, 34.0f * side);
    const V far_post(52.5f, -7.01f * side);
    // For y above 0 all three directions lie between -90 and 0 (mirrored below), so a plain
    // weighted mean needs no wrap. At y = 17 the wing's weight of 100 dominates, giving about the
    // far-post direction.
    const float dirs[3] = {0.0f, (far_post - wing).Angle(), -90.0f * side};
    const float weights[3] = {w(middle), w(wing), w(touch)};
    float sum = 0.0f;
    float total = 0.0f;
    for (int i = 0; i < 3; ++i) {
        sum += weights[i] * dirs[i];
        total += weights[i];
    }
    return sum / total;
}

bool Newsetplay::ExecutorGo()
{
    if (wm::ball.kickable())
        return false;
    const MySelf& self = wm::Self;
    const float back =
        ClientParam::reliable_kickarea - static_cast<float>(ServerParam::instance().bsize);
    const V T = wm::ball.pos - Polar2Vector(back, GetFaceAngle());
    // When smartgoto returns false, a turn (facing off by more than 15 degrees) or a dash over the
    // distance finishes the approach; either way he still counts as walking.
    if (Agent::motion.smartgoto(T, ClientParam::setplay_speed))
        return true;
    if (AngleDifference(self.bodyfacing, (T - self.pos).Angle()) > 15.0f)
        Agent::motion.turn_to(T);
    else
        Agent::motion.run(self.pos.dist(T));
    return true;
}

void Newsetplay::Execute()
{
    if (ExecutorGo()) {
        Log::rec.LogAction(18, "Going to ball");
        return;
    }
    if (!CanExecute()) {
        if (wm::situation.IsSetPlayState(3)) {
            // Played already and nothing to play now: keep the ball.
            Command hold;
            Dribble().holdball(hold);
            Agent::mediator.enroll(hold, AT_HOLD_BALL, 1.0f);
        }
        Log::rec.LogAction(18, "Cannot execute");
        return;
    }
    // The pass is preferred; a shot is played only when no pass is valid.
    if (choice.pass_valid) {
        Agent::mediator.enroll(choice.pass, AT_PASS, 1.0f);
        Agent::mediator.pass_out.Setdata(choice.pass_out, wm::Now());
        Log::rec.LogAction(18, "Pass out");
    } else {
        Agent::mediator.enroll(choice.shot, AT_SHOOT, 1.0f);
        Log::rec.LogAction(18, "Shoot");
    }
    wm::situation.ChangeSetPlay(3);
}
