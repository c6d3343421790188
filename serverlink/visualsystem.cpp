/*
 * Makes the player's visual decision each cycle: the view width and a set of weighted look
 * requests handed to the mediator as pairs of priority and direction. PredictNextSightInf records
 * whether a sight arrives next cycle, and its cone. Predictseen and Predictconf use that cone so
 * that directions about to be seen are not requested. DoVisualDecision then updates how many
 * cycles the ball's path stays trusted and gets the chosen action and the next self position. It
 * sets the view width and lets the active visual schemes run. Only when no scheme claims the cycle
 * and the ball is not being searched for does it weight ball, pass, extend, defend and offside
 * looks by the action type.
 */
#include "serverlink/visualsystem.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/cycle.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/shoot.h"
#include "skills/skill.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

// Channels of the decision log.
constexpr int kSee = 16;
constexpr int kVDec = 26;

Mediator& mediator()
{
    return Agent::mediator;
}

// Whether a shot from ball, the goalie having moved for cycles, would get
// through (positive); the shot search of the control thread's own.
float GuessShoot(const TVector<float>& ball, int cycles)
{
    // Being static, this one search object is kept across all calls.
    static Shoot search;
    return search.GuessShoot(ball, cycles);
}

// ---- what the decision tells -------------------------------------------------

// Whether the ball handling waits for its pass, with the receiver (a player
// id) and the direction of that pass.
bool WaitingPass(int& receiver, float& angle)
{
    const BallHandle& bh = Agent::ballhandle;
    if (!bh.WaitPassLook())
        return false;
    // Receiver and pass direction are filled in only when the ball handling is waiting to look at
    // its pass.
    const PassInfo pass = bh.ChosenPass();
    receiver = pass.Receiver();
    angle = pass.PassAngle();
    return true;
}

// The uniform number of the opponent that the defensive assignment acted
// upon in this cycle gave me; 0 when it gave me none, or an opponent seen
// without a number. The assignment keeps player ids (12 to 22 for numbered
// opponents).
int AssignedOpponent()
{
    const auto& history = Agent::positioning.history;
    const int now = wm::Now();
    // Without an arrangement recorded for this cycle, no opponent is assigned.
    if (!history.IsDataKnown(now))
        return 0;
    const DF_Arrangement& a = history.Data(now);
    if (!a.valid || (a.kind != DF_Arrangement::Mark && a.kind != DF_Arrangement::Block))
        return 0;
    const int id = a.opponent;
    // Maps opponent ids to uniform numbers: with a team size of 11, id 15 gives 4, and an
    // unnumbered opponent gives 0.
    return id > wm::kTeamSize && id <= 2 * wm::kTeamSize ? id - wm::kTeamSize : 0;
}

double MarkPriority(double sensitivity, double formation_dist, double my_dist)
{
    return Agent::positioning.Getmarkpriority(sensitivity, formation_dist, my_dist);
}

// (1 - conf) over the margin above the least valid confidence, within [0, 1].
float Unsureness(float conf)
{
    // The confidence shortfall is divided by the room above the least valid confidence plus 0.2,
    // then clamped. For example, if the least valid confidence were 0.6, a confidence of 0.7 would
    // give 0.3 / 0.6 = 0.5.
    float c = (1.0f - conf) / ((1.0f - ClientParam::min_valid_conf) + 0.2f);
    pose_limitation(c, 0.0f, 1.0f);
    return c;
}

}  // namespace

// ---- the field scan ---------------------------------------------------------

std::unique_ptr<VisualScheme> VS_Scan_Field::Generate()
{
    // The scheme starts now and ends next cycle. Step pushes the end on with each sight, so the
    // scheme lasts until IsOver stops it.
    auto s = std::make_unique<VisualScheme>();
    const int now = wm::Now();
    s->Set(now, now + 1, 0.0f);
    s->CanStart = &Scheme::Eternal_True;
    s->IsOver = &VS_Scan_Field::IsOver;
    s->step = &VS_Scan_Field::Step;
    s->type = VOT_Direction;
    s->target_dir = 0.0f;
    s->look_priority = 1.0f;
    s->force_width = true;
    s->width = VW_Wide;
    return s;
}

bool VS_Scan_Field::IsOver(const Scheme& scheme)
{
    const Field& field = wm::FieldInfo;
    // Ends after more than 7 cycles, or once more than 9 team-mates and more than 10 opponents are
    // visible.
    return wm::Now() - scheme.start > 7 ||
           (field.Num_MyVisiblePlayers() > 9 && field.Num_TheirVisiblePlayers() > 10);
}

bool VS_Scan_Field::Step(VisualScheme* scheme)
{
    // On each sight for the current end cycle, the target turns to face opposite that cycle's head
    // direction, and the end moves on by one.
    if (wm::Self.Is_Rec_Sight_Info(scheme->end)) {
        scheme->target_dir = NormalizeAngle180(wm::Self.Headfacing(scheme->end) + 180.0f);
        ++scheme->end;
    }
    // While the clock is stopped, moving the start back makes the elapsed count grow with each
    // step, so the 7-cycle limit is still reached. Otherwise the end is kept from falling behind
    // the current cycle.
    if (wm::situation.ClockStopped)
        --scheme->start;
    else if (scheme->end < wm::Now())
        scheme->end = wm::Now();
    // Always true, so RunVS stops at this scheme while it is active.
    return true;
}

// ---- the next sight -----------------------------------------------------------

void VisualSystem::PredictNextSightInf()
{
    // A sight is expected only when the next sight is due this cycle and the clock is running.
    sight_coming = wm::Self.NextSightCycle == wm::Now() && !wm::situation.ClockStopped;
    if (sight_coming) {
        sight_head = wm::Self.headfacing;
        sight_width = MySelf::MyViewWidth(Perceptron::sensory.ViewWidth);
    }
}

bool VisualSystem::Predictseen(float dir) const
{
    // A direction counts as seen when it lies strictly within half the view width of the predicted
    // head direction. For example, head 30 with width 90 covers -15 to 75.
    return sight_coming && std::fabs(NormalizeAngle180(dir - sight_head)) < sight_width / 2.0f;
}

float VisualSystem::Predictconf(float dir) const
{
    // A direction about to be seen gets full confidence; any other direction gets the field's
    // current confidence for it.
    return Predictseen(dir) ? 1.0f : wm::FieldInfo.DirConf(dir);
}

bool VisualSystem::Isobjconfmax(const MobileObject& o) const
{
    // Full confidence means the object was updated within the last cycle and is valid, or it will
    // be seen next sight and is not forgotten.
    return (wm::Now() - o.pos_update_time <= 1 && o.IsValidObject()) ||
           (Predictseen(o.global_angle) && !o.Isforgot());
}

// ---- requests -------------------------------------------------------------

void VisualSystem::Raise(VisualObjType /*t*/, float dir, float p)
{
    // The type of the look is ignored. Directions the mediator rejects are only logged.
    if (mediator().ValidRequestAng(dir, 0.0f)) {
        mediator().enroll(p, dir);
        Log::rec.LogAction(kVDec, "A%.0f, P%.3f", dir, p);
    } else {
        Log::rec.LogAction(kVDec, "Rejected A%.0f, P%.3f", dir, p);
    }
}

void VisualSystem::Raise(VisualObjType t, float dir, float halfwidth, float p)
{
    // A narrow target becomes a single request. A wider one is split into a centre request at 0.7
    // p and two edge requests at 0.4 p each. For example, dir 10 with halfwidth 20 requests 10,
    // -10 and 30.
    if (halfwidth < 2.0f) {
        Raise(t, dir, p);
        return;
    }
    Raise(t, dir, 0.7f * p);
    Raise(t, dir - halfwidth, 0.4f * p);
    Raise(t, dir + halfwidth, 0.4f * p);
}

void VisualSystem::Findforgetobj(VisualObjType t, float dir, float halfwidth, float p)
{
    float d = dir - halfwidth;
    // Four directions, from dir - halfwidth to about dir + halfwidth, in steps of 0.666 halfwidth.
    for (int i = 0; i < 4; ++i, d += 0.666f * halfwidth) {
        const float c = wm::FieldInfo.DirConf(d);
        // Only directions below 0.9 confidence that the next sight will not cover are requested.
        // Their weight is p * min(4(1 - c), 1) / 2; for example, c = 0.8 gives 0.4 p.
        if (c < 0.9f && !Predictseen(d))
            Raise(t, d, p * std::min((1.0f - c) * 4.0f, 1.0f) * 0.5f);
    }
}

void VisualSystem::Raiseplayer(Player& pl, float p)
{
    // Players that are not valid get no look at all.
    if (!pl.IsValidObject()) {
        Log::rec.LogAction(kVDec, "invalid player%d, aborted", pl.id);
        return;
    }
    const int now = wm::Now();
    // When this cycle's ring sector is known, its first angle range is looked at directly. The
    // halfwidth is the angle subtended by 1 at the sector's radius, plus that range's error.
    if (pl.domain.IsDataKnown(now) && pl.domain.Data(now).IsValid() &&
        !pl.domain.Data(now).angles.IsEmpty()) {
        const RingSector& where = pl.domain.Data(now);
        const NoiseData& first = where.angles.Data(0);
        Raise(VOT_Player, first.value, ATan(1.0f / where.radius.value) + first.delta, p);
        return;
    }
    // Otherwise the halfwidth is the angle of the active radius seen from the player's distance. d
    // is never below r, so the ASin argument stays at most 1; for example, r 3 at distance 6 gives
    // ASin(0.5).
    const float r = std::max(pl.ActiveRadius(now), 0.0f);
    const float d = std::max(pl.distance + 0.001f, r);
    float halfwidth = ASin(r / d);
    // A position that was updated without being seen widens the search by 10.
    if (pl.Last_seen_time() != pl.pos_update_time)
        halfwidth += 10.0f;
    Log::rec.LogAction(kVDec, "find %d %.2f", pl.id, p);
    Findforgetobj(VOT_Player, pl.global_angle, halfwidth, p);
}

// ---- schemes --------------------------------------------------------------

bool VisualSystem::RunScheme(VisualScheme* s)
{
    // A scheme without a step counts as not claiming the cycle, but its look is still requested.
    const bool result = s->step != nullptr && s->step(s);
    if (s->force_width)
        mediator().SetViewWidth(s->width);
    // Player schemes look through Raiseplayer and so follow the player's estimated spread. Other
    // schemes look at their fixed target direction.
    if (s->type == VOT_Player)
        Raiseplayer(wm::GetPlayer(s->target_player), s->look_priority);
    else
        Raise(s->type, s->target_dir, s->look_priority);
    return result;
}

bool VisualSystem::RunVS()
{
    active.Rewind();
    while (!active.IsEnd()) {
        // Only visual schemes are added to this manager.
        auto* s = dynamic_cast<VisualScheme*>(active.RetrElement());
        // The first scheme whose step returns true ends the pass over the list; later schemes do
        // not run this cycle.
        if (s != nullptr && RunScheme(s))
            return true;
    }
    return false;
}

// ---- the cycle's decision -------------------------------------------------

void VisualSystem::DoVisualDecision()
{
    LogInfo& log = Log::rec;
    if (sight_coming)
        log.LogAction(kVDec, "coming visual info (%.0f %.0f)",
                      NormalizeAngle180(sight_head - sight_width / 2),
                      NormalizeAngle180(sight_head + sight_width / 2));
    // The ball's valid time must be updated before GetActionInf and Isballbyfeel, which both read
    // it.
    Updatebvalidt();
    GetActionInf();
    const bool byfeel = Isballbyfeel();
    DoViewModeDecision(byfeel);
    mediator().SetViewRange();
    Update(wm::Now());
    // When a scheme claimed the cycle or the ball is being searched for, none of the weighted
    // looks below are requested.
    if (RunVS() || FindBall())
        return;

    // The ball look: weight on staleness w, its scale n, weight on an
    // untrusted path v, base b, delay k; and the other looks' weights.
    float w = 0.3f, v = 0.2f, b = 0.05f;
    int n = 3;
    // The delay k grows with the ball's valid time beyond 5 and is capped at 2 below; for example,
    // a valid time of 8 gives 3, then 2.
    int k = valid_time >= 5 ? valid_time - 5 : 0;
    float pass = 0.0f, extend = 0.0f, defend = 0.0f, offside = 0.0f;
    const float a = wm::Self.attackness();
    const ActionType type = best_action.GetActionType();
    // The goalie keeps pass at 0, so the DoPassLook call after the branches returns at once. Its
    // only pass look is the full-priority one during a goalie kick.
    if (ClientParam::goalie) {
        w = 0.4f, n = 4, v = 0.6f, b = 0.001f;
        extend = 0.1f;
        if (wm::situation.GoalieKick)
            DoPassLook(1.0f);
        else
            DoGoalieLook(0.1f);
    } else if (type == AT_INTERCEPTION) {
        // While intercepting, there is no delay (k = 0) and a high base weight, so the ball stays
        // in view.
        w = 0.5f, n = 3, v = 0.5f, b = 0.15f, k = 0;
        pass = 0.2f;
        extend = 0.2f;
    } else if (type == AT_POSITION_OFFENSE || type == AT_POSITION_OFFSIDE) {
        w = 0.5f, n = 5, v = 0.3f, b = 0.001f;
        pass = 0.3f * (0.5f * a + 0.5f);
        extend = 0.2f;
        // Offensive positioning adds a defensive look only while attackness is below 0.4.
        defend = a < 0.4f ? 0.2f : 0.0f;
        offside = 1.0f;
    } else if (type == AT_POSITION_DEFENSE) {
        w = 0.5f, n = 5, v = 0.3f, b = 0.001f;
        pass = a > 0.8f ? 0.2f * a : 0.0f;
        extend = 0.2f;
        // Defensive positioning scales the defensive look by lowness of attackness and by the
        // player's own defensive sensitivity.
        defend = 0.4f * (1.0f - a) * wm::Self.GetDefsensitivity();
        offside = 1.0f;
    } else if (type == AT_POSITION_BLOCK || type == AT_POSITION_MARK) {
        w = 0.3f, n = 3, v = 0.2f, b = 0.001f;
        extend = 0.1f;
        defend = 0.1f;
        const int defendee = AssignedOpponent();
        // The assigned opponent gets a look of its own, weighted 0.5 per 4 cycles unseen.
        if (defendee >= 1 && defendee <= wm::kTeamSize)
            AssureOpp(defendee, 0.5f, 4, 0.001f);
    } else if ((type >= AT_WAITING_PASS && type <= AT_FAST_DRIBBLE) ||
               (type >= AT_HOLD_BALL && type <= AT_CLEAR_BALL)) {
        // Ball-handling actions drop the ball look's staleness and path weights entirely and put
        // full weight on the pass look.
        w = 0.0f, n = 1, v = 0.0f, b = 0.001f;
        pass = 1.0f;
    } else {
        if (type == AT_NONE)
            log.LogAction(kVDec, "no action");
        // For other actions, the pass look rises and the defensive look falls with attackness: at
        // attackness 1 both are 0.2 and 0.1.
        pass = 0.1f * a + 0.1f;
        extend = 0.2f;
        defend = 0.2f - 0.1f * a;
        offside = 1.0f;
    }
    k = std::min(2, k);
    // A ball known by feel needs no ball look.
    if (!byfeel)
        AssureBall(w, n, v, b, k);
    log.LogAction(kVDec, "off %.2f, def %.2f", pass, defend);
    DoPassLook(pass);
    DoExtendITLook(extend);
    DoDefendLook(defend);
    DoOffsideLook(offside);
}

void VisualSystem::DoViewModeDecision(bool byfeel)
{
    const ServerParam& sp = ServerParam::instance();
    LogInfo& log = Log::rec;
    const float dist = wm::ball.distance;
    // A goalie during a goalie kick, or a ball farther than 50, gets the wide view. A ball beyond
    // 30 gets the normal view.
    if (wm::Self.is_goalie && wm::situation.GoalieKick) {
        mediator().SetViewWidth(VW_Wide);
        log.LogAction(kSee, "wide1");
    } else if (dist > 50.0f) {
        mediator().SetViewWidth(VW_Wide);
        log.LogAction(kSee, "wide2");
    } else if (dist > 30.0f) {
        mediator().SetViewWidth(VW_Normal);
        log.LogAction(kSee, "normal1");
    } else if (byfeel) {
        mediator().SetViewWidth(VW_Narrow);
        // When the ball is known by feel and the next sight is more than a cycle away, the view is
        // changed to narrow and high quality at once.
        if (wm::Self.NextSightCycle - wm::Now() > 1) {
            log.LogAction(kSee, "visualsystem1");
            Perceptron::sensory.change_view(VW_Narrow, VQ_High);
        }
    } else if (wm::ball.PredictPos(1).dist(next_pos) < static_cast<float>(sp.visdist)) {
        mediator().SetViewWidth(VW_Narrow);
        log.LogAction(kSee, "visualsystem2");
        log.LogAction(kVDec, "make up for narrow mode");
    }
}

bool VisualSystem::Isballbyfeel() const
{
    const ServerParam& sp = ServerParam::instance();
    const Ball& ball = wm::ball;
    const float visible = static_cast<float>(sp.visdist);
    // A ball that is not valid, or that lies beyond the visible distance plus one cycle of maximum
    // ball speed, cannot be known by feel.
    if (!ball.pos_valid() || ball.distance > visible + static_cast<float>(sp.bspeed_max))
        return false;
    if (ball.kickable())
        return true;
    if (valid_time <= 0)
        return false;
    const int now = wm::Now();
    // The ball counts as known by feel when its predicted position stays inside the visible
    // distance, shrunk by its position and velocity gaps.
    const TVector<float> gap = ball.pos_gap.ChkData(now) + ball.vel_gap.ChkData(now);
    return ball.PredictPos(1).dist(next_pos) < visible - gap.mod();
}

void VisualSystem::GetActionInf()
{
    mediator().Getbestaction(best_action);
    const MySelf& me = wm::Self;
    // The next self position is the current one moved by the velocity, plus the chosen dash if one
    // was chosen.
    next_pos = me.pos + me.vel;
    if (best_action.GetCMDType() == CMD_dash)
        next_pos += Polar2Vector(Skill::action.Dashrate() * best_action.GetPower(), me.bodyfacing);
    Log::rec.LogAction(kVDec, "next self pos(%.2f, %.2f)", next_pos.x, next_pos.y);
}

void VisualSystem::Updatebvalidt()
{
    const Ball& ball = wm::ball;
    const int now = wm::Now();
    extend_wanted = false;
    // While the path is still trusted, or both position and velocity were just updated, the valid
    // time is recomputed from the interception time. After a position-only update it becomes the
    // age of that position, and otherwise it counts down by one.
    if (valid_time > 0 || (ball.Updated_pos() && ball.Updated_vel())) {
        UpdateMinITcycles();
        valid_time = DirValidateball(it_cycles);
    } else if (ball.Updated_pos()) {
        valid_time = ball.pos_update_time - now;
    } else {
        --valid_time;
    }
    // While the clock is stopped, the valid time never goes negative.
    if (wm::situation.ClockStopped && valid_time < 0)
        valid_time = 0;
    Log::rec.LogAction(kVDec, "valid time %d", valid_time);
    const Field& field = wm::FieldInfo;
    if (field.Num_VisiblePlayers() > 0 && valid_time > 0) {
        const Player& q = field.GetPlayer_Close2Ball(0);
        const float dist = q.pos.dist(ball.pos);
        const float gap = ball.pos_gap.ChkData(now).mod();
        // When the player nearest the ball is within kickable area, allowing half the position gap
        // and at least 0.5, a kick could change the ball's path at any time, so the path is
        // trusted for no cycles.
        if (dist - 0.5f * std::max(gap, 1.0f) < q.kickable_area) {
            Log::rec.LogAction(kVDec, "modify valid t %d %.2f %.2f", q.id, dist, gap);
            valid_time = 0;
        }
    }
}

void VisualSystem::UpdateMinITcycles()
{
    const Situation& s = wm::situation;
    // A known ball controller means the ball is under control now, with 0 cycles.
    if (s.BallController != -1) {
        it_player = s.BallController;
        it_cycles = 0;
    } else {
        // Whole cycles, bounded so that no estimate can leave the range of int.
        const float promising = s.MostPromisingCycles;
        const int cycles =
            std::isnan(promising)
                ? kMaxCycle
                : static_cast<int>(std::clamp(promising, -static_cast<float>(kMaxCycle),
                                              static_cast<float>(kMaxCycle)));
        // When neither the ball nor the previous interceptor was updated and the new estimate is
        // not shorter, the previous interceptor's count simply goes down by one.
        if (!wm::ball.Updated_pos() && cycles >= it_cycles && it_player >= 1 && it_player <= 22 &&
            !wm::GetPlayer(it_player).Updated_pos()) {
            --it_cycles;
            Log::rec.LogAction(kVDec, "special deal");
        } else {
            it_player = s.MostPromisingController;
            it_cycles = cycles;
        }
    }
    Log::rec.LogAction(kVDec, "IT player%d cycles %d", it_player, it_cycles);
}

int VisualSystem::DirValidateball(int n)
{
    // Counts at or below 0 are returned unchanged.
    n = std::min(n, kMaxBallValidCycles);
    if (n < 1)
        return n;
    TVector<float> path[kMaxBallValidCycles];
    wm::ball.PredictPos(path, n);
    const TVector<float> me = wm::Self.pos;
    const Field& field = wm::FieldInfo;
    float low = wm::ball.global_angle;
    float high = low;
    // Step by step, the angle span of the predicted path is widened by the spread of i + 1 over
    // the distance plus 10; for example, the first step at distance 10 adds ASin(1 / 20).
    for (int i = 0; i < n; ++i) {
        const TVector<float> v = path[i] - me;
        const float d = v.mod() + 10.0f;
        const float a = v.Angle();
        const float h = ASin(static_cast<float>(i + 1) / d);
        if (a - h < low) {
            low = a - h;
            // When the span reaches a direction below 0.81 confidence, the path is trusted only up
            // to that step, and a look 10 beyond that edge is requested.
            if (field.DirConf(low) < 0.81f) {
                extend_wanted = true;
                extend_dir = NormalizeAngle180(low - 10.0f);
                return i + 1;
            }
        }
        if (a + h > high) {
            high = a + h;
            if (field.DirConf(high) < 0.81f) {
                extend_wanted = true;
                extend_dir = NormalizeAngle180(high + 10.0f);
                return i + 1;
            }
        }
    }
    return n;
}

// ---- the looking behaviours ---------------------------------------------------

bool VisualSystem::FindBall()
{
    const Ball& ball = wm::ball;
    // The ball is lost when it is neither trusted nor valid, or when it is forgotten outside play
    // on.
    const bool lost = valid_time <= 0 && !ball.pos_valid();
    if (!lost && !(ball.Isforgot() && wm::situation.PlayMode != TeamPlayMode::kPlayOn))
        return false;
    Log::rec.LogAction(kVDec, "find ball");
    // A ball that should be in view but is forgotten or weakly held is not where it was thought to
    // be, so the search covers every direction.
    if (Predictconf(ball.global_angle) >= 0.8f && (ball.Isforgot() || ball.pos_conf <= 0.5f)) {
        DoSeek(1.0f);
    } else if (wm::situation.ClockStopped) {
        DoSeek(1.0f);
    } else {
        const int g = wm::Now() - ball.pos_update_time;
        const float r = 1.5f * static_cast<float>(g);
        // The ball could be anywhere when the distance it may have moved, 1.5 per cycle, exceeds
        // its distance, or when it was last updated more than 10 cycles ago.
        if (r > ball.distance || g > 10) {
            DoSeek(1.0f);
        } else {
            // A ball lost where I stand, no time ago: no angle from 0 / 0.
            const float ratio = ball.distance > 0.0f ? r / ball.distance : 0.0f;
            // The halfwidth is at least 40, so the request is always split three ways; for
            // example, 2 cycles ago at distance 6 gives ATan(0.5) before the floor.
            Raise(VOT_Ball, ball.global_angle, 2.0f * std::max(20.0f, ATan(ratio)), 1.0f);
        }
    }
    return true;
}

void VisualSystem::DoSeek(float p)
{
    // Twelve directions, 30 apart, from 0 to 330. Each one at or below 0.9 confidence gets (0.3 +
    // 0.3(1 - c)) p; for example, c = 0.5 gives 0.45 p.
    for (int i = 0; i < 12; ++i) {
        const float dir = 30.0f * static_cast<float>(i);
        const float c = Predictconf(dir);
        if (c <= 0.9f)
            Raise(VOT_Direction, dir, ((1.0f - c) * 0.3f + 0.3f) * p);
    }
}

void VisualSystem::AssureBall(float w, int n, float v, float b, int k)
{
    const ServerParam& sp = ServerParam::instance();
    const Ball& ball = wm::ball;
    const int now = wm::Now();
    LogInfo& log = Log::rec;
    log.LogAction(kVDec, "requireball (conf%.2f at %d, valid%.2f, min%.2f)", w, n, v, b);
    n = std::max(n, 1);
    // A near ball is judged by the age of its velocity, a far one by the age of its position.
    const int since = ball.distance < 25.0f ? ball.vel_update_time : ball.pos_update_time;
    // Staleness is in units of n cycles after the delay k. For example, w 0.5, n 5, 4 cycles old
    // and k 0 give wv = 0.4.
    const float stale = static_cast<float>(now - since - k) / static_cast<float>(n);
    const float wv = std::max(w * stale, 0.0f);
    // The untrusted-path weight v applies only while the ball's path is not trusted.
    const float vv = valid_time > 0 ? 0.0f : v;
    float dir = 0.0f;
    float half = 0.0f;
    // With a known controller, the look goes to the last seen position, spread by how far the ball
    // could have gone since then; the reach is capped at d so that ASin gets at most 1.
    if (wm::situation.BallController != -1) {
        const TVector<float> q = ball.Pos(ball.pos_update_time) - next_pos;
        dir = q.Angle();
        const float d = q.mod() + 0.001f;
        const float reach =
            static_cast<float>(sp.bspeed_max) * static_cast<float>(now - ball.pos_update_time + 1);
        half = ASin(std::min(reach, d) / d);
    } else if (valid_time < 1) {
        dir = ball.global_angle;
        half = 15.0f;
    } else {
        const TVector<float> q = ball.PredictPos(1) - next_pos;
        dir = q.Angle();
        // Otherwise the look goes to the predicted position, as seen from the next self position,
        // with a halfwidth of at least 5.
        half = std::max(ATan(ball.ActiveRadius(now) / (q.mod() + 1.0f)), 5.0f);
    }
    const float p = b + wv + vv;
    if (!ball.Isforgot()) {
        Raise(VOT_Ball, dir, half, p);
    } else {
        log.LogAction(kVDec, "ball is forgot");
        if (ball.IsValidObject())
            Findforgetobj(VOT_Ball, dir, half, p);
        else
            FindBall();
    }
    log.LogAction(kVDec, "assureball agl %.2f %.2f (conf%.2f, valid%.2f)", dir, p, wv, vv);
}

void VisualSystem::AssureOpp(int number, float w, int n, float b)
{
    LogInfo& log = Log::rec;
    log.LogAction(kVDec, "requireplayer%d (conf%.2f at %d, min%.2f)", number, w, n, b);
    if (number < 1 || number > wm::kTeamSize)
        return;
    const Player& opp = wm::TheirTeam[number - 1];
    // Staleness in units of n cycles, scaled by w. For example, 4 cycles old with w 0.5 and n 4
    // gives 0.5, plus the base b.
    const float x = static_cast<float>(wm::Now() - opp.pos_update_time) * w /
                    static_cast<float>(std::max(n, 1));
    Raise(VOT_Player, opp.global_angle, b + x);
    log.LogAction(kVDec, "assureplayer%d %.2f conf%.2f", number, b + x, x);
}

void VisualSystem::DoPassLook(float p)
{
    if (p <= 0.0f)
        return;
    LogInfo& log = Log::rec;
    for (int n = 1; n <= wm::kTeamSize; ++n) {
        Player& mate = wm::MyTeam[n - 1];
        // Skips the player itself and team-mates never updated.
        if (n == Agent::MyNumber || mate.pos_update_time <= 0)
            continue;
        const float w = LookTeammatePriority(mate);
        if (w > 0.0001f)
            Raiseplayer(mate, p * w);
    }
    for (int n = 1; n <= wm::kTeamSize; ++n) {
        Player& opp = wm::TheirTeam[n - 1];
        if (opp.pos_update_time <= 0)
            continue;
        const float w = LookOppPriority(opp);
        if (w > 0.0001f)
            Raiseplayer(opp, 0.7f * p * w);
    }

    const Ball& ball = wm::ball;
    const MySelf& me = wm::Self;
    const Field& field = wm::FieldInfo;
    const ActionType type = best_action.GetActionType();
    // Shooting looks are considered only when the ball is kickable or being intercepted, and only
    // from inside the shootable area.
    if ((ball.kickable() || type == AT_INTERCEPTION) && field.WithInShootableArea(me.pos)) {
        const float my_cycles = me.interception.cycles;
        bool intend = false;
        // The shot is judged from the interception point after the interception time, or, with the
        // ball at the feet, from two points beside the ball.
        if (type == AT_INTERCEPTION)
            intend = GuessShoot(me.interception.point, static_cast<int>(my_cycles)) > 0.0f;
        else if (type == AT_SHOOT)
            intend = true;
        else
            intend = GuessShoot(ball.pos + TVector<float>(1, 3), 0) > 0.0f ||
                     GuessShoot(ball.pos + TVector<float>(1, -3), 0) > 0.0f;
        if (!intend) {
            log.LogAction(kVDec, "don't intend to shoot");
        } else if (field.IsValidtheirgoalie()) {
            // A far interception weakens the goalie look: more than 2 cycles away gives 1 /
            // cycles.
            const float f = (ball.kickable() || my_cycles <= 2.0f) ? 1.0f : 1.0f / my_cycles;
            Player& goalie = wm::TheirTeam[field.their_goalie - 1];
            const int a = wm::Now() - goalie.Last_seen_time();
            // The goalie look grows by 0.33 per cycle unseen and is capped at 1.2. For example,
            // goalie seen 3 cycles ago, with concern 1 and f = 1, gives 1.023.
            const float x = std::min(std::min(GetOffTmtConcern(goalie), 1.0f) *
                                         (static_cast<float>(a) + 0.1f) * 0.33f,
                                     1.2f) *
                            f;
            Raiseplayer(goalie, p * x);
            log.LogAction(kVDec, "look goalie %d %.2f", a, x);
        } else {
            // With no valid goalie, the goal mouth is searched, centred between the posts with
            // half their angular gap.
            const float a1 = (wm::PitchInfo.goals[Pitch::G_TheirGoalTop] - me.pos).Angle();
            const float a2 = (wm::PitchInfo.goals[Pitch::G_TheirGoalBottom] - me.pos).Angle();
            Findforgetobj(VOT_Direction, NormalizeAngle180((a1 + a2) / 2.0f),
                          std::fabs(NormalizeAngle180(a1 - a2)) / 2.0f, p);
            log.LogAction(kVDec, "look at their goal %.2f", p);
        }
    }

    int receiver = 0;
    float angle = 0.0f;
    if (WaitingPass(receiver, angle)) {
        log.LogAction(kVDec, "look at pass receiver %.2f", 2.0f * p);
        // A waited-for pass doubles the receiver's look and adds a smaller look along the pass
        // direction.
        Raiseplayer(wm::MyPlayer(receiver), 2.0f * p);
        Raise(VOT_Direction, angle, 0.3f * p);
    }
}

void VisualSystem::DoExtendITLook(float p)
{
    // Only when DirValidateball marked an extend direction that the next sight will not cover.
    if (!extend_wanted || p <= 0.0f || Predictseen(extend_dir))
        return;
    Raise(VOT_Direction, extend_dir, 0.25f * p);
    Log::rec.LogAction(kVDec, "extend it %.2f priority %.2f", extend_dir, 0.25f * p);
}

void VisualSystem::DoDefendLook(float p)
{
    if (p <= 0.0f)
        return;
    for (Player& opp : wm::TheirTeam) {
        // Only opponents within the defensive concern area; each one's priority is halved.
        if (opp.distance > ClientParam::def_concern_area)
            continue;
        const float q = DefLookOppPry(opp);
        if (q >= 0.001f)
            Raiseplayer(opp, p * q / 2.0f);
    }
}

void VisualSystem::DoGoalieLook(float p)
{
    for (int n = 1; n <= wm::kTeamSize; ++n) {
        Player& opp = wm::TheirTeam[n - 1];
        if (opp.pos_update_time == 0)
            continue;
        // Opponents below 0.6 defensive sensitivity are ignored. Concern is the square: 0.8 gives
        // 0.64.
        const float s = opp.GetDefsensitivity();
        if (s < 0.6f)
            continue;
        const float concern = s * s;
        float c = 0.0f;
        float priority = 0.0f;
        if (!Isobjconfmax(opp)) {
            c = Unsureness(opp.pos_conf);
            // With unsureness 0.25, a concern of 0.64 gives 0.64 * 0.5 = 0.32. An opponent held at
            // full confidence gets a tenth of its concern.
            priority = GetPriority(concern, c);
        } else {
            priority = 0.1f * concern;
        }
        if (priority > 0.0001f) {
            Log::rec.LogAction(kVDec, "opp%d, concern%.2f, conf%.2f p%.2f", n, concern, c,
                               priority);
            Raise(VOT_Player, opp.global_angle, priority * p);
        }
    }
}

void VisualSystem::DoOffsideLook(float p)
{
    Field& field = wm::FieldInfo;
    // Only for an attacking player (attackness 0.7 or more), when it is not offside already but
    // might be.
    if (p <= 0.0f || wm::Self.attackness() < 0.7f || field.IsOffside() || !field.Maybeoffside())
        return;
    const int defender = field.LastDefender();
    Log::rec.LogAction(kVDec, "suspicious offside %d", defender);
    // The last defender is looked at only when it is a valid uniform number.
    if (defender >= 1 && defender <= wm::kTeamSize)
        Raiseplayer(wm::TheirTeam[defender - 1], 0.5f * p);
}

// ---- priorities -------------------------------------------------------------

float VisualSystem::GetOffTmtConcern(Player& pl)
{
    if (pl.distance > ClientParam::passable_distance)
        return 0.0f;
    const float s = pl.GetOffsensitivity();
    // A forward with offensive sensitivity above 0.8 gets full concern.
    if (pl.IsForward() && s > 0.8f)
        return 1.0f;
    const float d = s - wm::Self.GetOffsensitivity();
    // Otherwise concern follows the sensitivity lead over the player itself: a lead of 0.1 gives
    // 0.64. Below -0.15 concern drops to 0, while at -0.15 it is still 0.54.
    return d < -0.15f ? 0.0f : 0.4f * d + 0.6f;
}

float VisualSystem::GetOffOppConcern(Player& pl)
{
    if (pl.distance > ClientParam::passable_distance)
        return 0.0f;
    const float d = pl.GetOffsensitivity() - wm::Self.GetOffsensitivity();
    // Same as for team-mates, but with a stricter cutoff of -0.05.
    return d < -0.05f ? 0.0f : 0.4f * d + 0.6f;
}

float VisualSystem::GetDefOppConcern(Player& pl)
{
    const TVector<float> point =
        wm::formation.GetDefensivePoint(wm::situation.NextControlBallPos());
    return static_cast<float>(
        MarkPriority(pl.GetDefsensitivity(), pl.pos.dist(point), pl.distance));
}

float VisualSystem::GetPriority(float w, float c)
{
    // Concerns below 0.1 get no look. For example, w 0.5 with c 0.36 gives 0.3.
    return w < 0.1f ? 0.0f : w * std::sqrt(std::max(c, 0.0f));
}

float VisualSystem::LookPriority(const Player& pl, float concern, float seen_share) const
{
    // A player held at full confidence gets only seen_share of its concern.
    if (Isobjconfmax(pl)) {
        Log::rec.LogAction(kVDec, "%d can be seen or is seen", pl.id);
        return concern * seen_share;
    }
    const int g = wm::Now() - pl.pos_update_time;
    Log::rec.LogAction(kVDec, "%d gaptime%d dange%.2f", pl.id, g, concern);
    // Otherwise priority grows with the age g of the position: 0.6 + 0.07 g, so g = 5 gives 0.95,
    // and full concern from g = 6 on.
    return concern * std::min(1.0f, 0.6f + 0.07f * static_cast<float>(g));
}

float VisualSystem::LookTeammatePriority(Player& pl)
{
    if (pl.distance > ClientParam::passable_distance)
        return 0.0f;
    // Team-mates at full confidence keep a tenth of their concern.
    return LookPriority(pl, GetOffTmtConcern(pl), 0.1f);
}

float VisualSystem::LookOppPriority(Player& pl)
{
    if (pl.distance > ClientParam::passable_distance)
        return 0.0f;
    const Field& field = wm::FieldInfo;
    float concern = GetOffOppConcern(pl);
    // The opponents' goalie gets 0.1 extra concern. Opponents at full confidence keep only a
    // hundredth of their concern.
    if (field.IsValidtheirgoalie() && &pl == &wm::TheirTeam[field.their_goalie - 1])
        concern += 0.1f;
    return LookPriority(pl, concern, 0.01f);
}

float VisualSystem::DefLookOppPry(Player& pl)
{
    const float u = GetDefOppConcern(pl);
    // An opponent at full confidence gets 0.05 of its concern; otherwise concern is scaled by the
    // square root of unsureness.
    if (Isobjconfmax(pl))
        return 0.05f * u;
    const float c = Unsureness(pl.pos_conf);
    const float p = GetPriority(u, c);
    Log::rec.LogAction(kVDec, "%d, concern %.2f conf %.2f, p %.2f", pl.id, u, c, p);
    return p;
}
