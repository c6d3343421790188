/*
 * Builds four position schemes, each from a trio of functions bundled by Make: an Active predicate
 * that reads the world model and decides whether the scheme applies this cycle, a ponder step that
 * stores a target (and, for the flank assist, a facing) in the scheme, and an executor that resets
 * the scheme's command, may fill it through the motion skill, sets enroll priority 0.8 and logs
 * the run. Ponder and executor share only the scheme's target and facing fields, so ponder must
 * run first. Only the flank shrink keeps state across cycles: its Data holds the last cycle in
 * which it was active.
 */
#include "decision/positionscheme.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "skills/motion.h"
#include "skills/skill.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

// Distance from the ball, along the direction to their goal, of the support spot in own set plays.
constexpr float kSupportDistance = 8.15f;
const V kSchemeTheirGoal(52.5f, 0.0f);

// The next controller when it is a team-mate with a uniform number (me
// included), else null.
const Player* NextControllingMate()
{
    // Ids outside 1..11 give null, so any other id never counts as a team-mate.
    const int id = wm::situation.MostPromisingController;
    if (id < 1 || id > 11)
        return nullptr;
    return &wm::GetPlayer(id);
}

float RunSpeed(float normal)
{
    // Below stamina 1500 the run is capped at 0.5 whatever the caller asks; RunSpeed(0.9) gives
    // 0.5 at stamina 1200 and 0.9 at 2000.
    return wm::Self.stamina < 1500.0f ? 0.5f : normal;
}

}  // namespace

std::unique_ptr<PositionScheme> PositionScheme::Make(Predicate active, Step ponder_step,
                                                     Step executor_step)
{
    auto scheme = std::make_unique<PositionScheme>();
    // Start never blocks and the scheme never ends by itself, so Active is the only condition that
    // varies from cycle to cycle.
    scheme->CanStart = &Scheme::Eternal_True;
    scheme->IsOver = &Scheme::Eternal_False;
    scheme->Active = active;
    scheme->ponder = ponder_step;
    scheme->executor = executor_step;
    scheme->priority = 0.1f;
    return scheme;
}

// ---- the flank assist -----------------------------------------------------------------

std::unique_ptr<PositionScheme> PS_Flank_Assist::Generate()
{
    return PositionScheme::Make(&PS_Flank_Assist_Active, &PS_Flank_Assist_Ponder,
                                &PS_Flank_Assist_Executor);
}

bool PS_Flank_Assist::PS_Flank_Assist_Active(const Scheme&)
{
    const MySelf& self = wm::Self;
    Field& field = wm::FieldInfo;
    const Situation& sit = wm::situation;
    if (!self.IsSideForward() || sit.CurState().attack <= 0.1f || !wm::ball.pos_valid())
        return false;
    const Player* mate = NextControllingMate();
    if (!mate || mate->IsBack())
        return false;
    // A controlling mate on the opposite wing rules the scheme out; one that is neither left nor
    // right does not.
    if ((mate->IsRight() && self.IsLeft()) || (mate->IsLeft() && self.IsRight()))
        return false;
    if (self.stamina < 3000.0f || field.Maybeoffside())
        return false;
    const float offside = field.GetOffsideLine();
    // With the line at 28 and the ball to be controlled at x 10, the gap is 18 and the scheme is
    // active; with the ball at x 5 the gap is 23 and it is not.
    return offside <= 30.0f && offside - sit.NextControlBallPos().x <= 20.0f;
}

bool PS_Flank_Assist::PS_Flank_Assist_Ponder(PositionScheme* s)
{
    const MySelf& self = wm::Self;
    const V B = wm::situation.NextControlBallPos();
    // One metre short of the offside line keeps the run onside.
    s->target.x = wm::FieldInfo.GetOffsideLine() - 1.0f;
    // More than 10 apart in y keeps the player's own predicted lane; otherwise the target goes 15
    // to its wing side of the ball, limited to [-30,-5] on the left or [5,30] on the right, so a
    // left forward with the ball at y -2 aims at y -17.
    if (std::fabs(self.pos.y - B.y) > 10.0f) {
        s->target.y = self.PredictPos(1).y;
    } else if (self.IsLeft()) {
        s->target.y = B.y - 15.0f;
        pose_limitation(s->target.y, -30.0f, -5.0f);
    } else {
        s->target.y = B.y + 15.0f;
        pose_limitation(s->target.y, 5.0f, 30.0f);
    }
    const float a = (B - s->target).Angle();
    // a is the direction from target to ball; f turns it 115 degrees toward zero without passing
    // it: a -60 gives 0, a -150 gives -35, a 150 gives 35.
    const float f = a < 0.0f ? std::min(a + 115.0f, 0.0f) : std::max(a - 115.0f, 0.0f);
    s->facing = NormalizeAngle(f, -180.0f);
    return true;
}

bool PS_Flank_Assist::PS_Flank_Assist_Executor(PositionScheme* s)
{
    const MySelf& self = wm::Self;
    const float d = s->target.dist(self.pos);
    s->command.Reset();
    // Near the target it first turns to the facing when more than 30 degrees off, then creeps
    // forward at 0.8 only while still behind the target's x; past that x the command stays empty.
    if (d < 2.0f) {
        if (AngleDifference(self.bodyfacing, s->facing) > 30.0f)
            Agent::motion.turn_to(s->facing, s->command);
        else if (self.pos.x < s->target.x)
            Agent::motion.run(0.8f, s->command);
    } else {
        Agent::motion.go_to(s->target, 1.0f, s->command);
    }
    s->enroll_priority = 0.8f;
    // Cycles to the target are only logged; a non-positive top speed falls back to the raw
    // distance.
    const float cycles = self.player_speed_max > 0.0f ? d / self.player_speed_max : d;
    Log::rec.LogAction(36, "sf runto (%.0f, %.0f) %.0f", s->target.x, s->target.y, cycles);
    return true;
}

// ---- the central forward beside the ball ----------------------------------------------

std::unique_ptr<PositionScheme> PS_Forward_List::Generate()
{
    return PositionScheme::Make(&PS_Forward_List_Active, &PS_Forward_List_Ponder,
                                &PS_Forward_List_Executor);
}

bool PS_Forward_List::PS_Forward_List_Active(const Scheme&)
{
    const MySelf& self = wm::Self;
    const Situation& sit = wm::situation;
    if (!self.IsMidForward() || !sit.Attack || !wm::ball.pos_valid())
        return false;
    const V B = sit.NextControlBallPos();
    if (B.x < self.pos.x + 1.0f || B.x < 40.0f)
        return false;
    const float control = sit.CurState().hold;
    // A ball wider than 17 in y still qualifies only with hold of at least 0.1 and the current
    // ball y not above 17.
    if (std::fabs(B.y) > 17.0f && (control < 0.1f || wm::ball.pos.y > 17.0f))
        return false;
    // A control expected more than 3 cycles ahead also needs hold of at least 0.1.
    if (sit.MostPromisingCycles > 3.0f && control < 0.1f)
        return false;
    return NextControllingMate() != nullptr;
}

bool PS_Forward_List::PS_Forward_List_Ponder(PositionScheme* s)
{
    const V B = wm::situation.NextControlBallPos();
    // One metre behind the ball and 10 toward y 0 from the ball's side: ball (45, 12) gives (44,
    // 2), ball (45, -6) gives (44, 4).
    s->target = V(B.x - 1.0f, B.y > 0.0f ? B.y - 10.0f : B.y + 10.0f);
    return true;
}

bool PS_Forward_List::PS_Forward_List_Executor(PositionScheme* s)
{
    s->command.Reset();
    Agent::motion.go_to(s->target, RunSpeed(1.0f), s->command);
    s->enroll_priority = 0.8f;
    Log::rec.LogAction(0, "mid ps active to (%.0f, %.0f)", s->target.x, s->target.y);
    return true;
}

// ---- the side forward moving inward ---------------------------------------------------

std::unique_ptr<PositionScheme> PS_Flank_Shrink::Generate()
{
    auto scheme = PositionScheme::Make(&PS_Flank_Shrink_Active, &PS_Flank_Shrink_Ponder,
                                       &PS_Flank_Shrink_Executor);
    scheme->data = std::make_unique<Data>();
    return scheme;
}

bool PS_Flank_Shrink::PS_Flank_Shrink_Active(const Scheme& scheme)
{
    const MySelf& self = wm::Self;
    Field& field = wm::FieldInfo;
    const Situation& sit = wm::situation;
    const V B = sit.NextControlBallPos();
    if (!self.IsSideForward() || !wm::ball.pos_valid())
        return false;
    // Only when the ball is on the other wing: a right forward needs ball y at most 0, a left
    // forward at least 0.
    if ((B.y > 0.0f && self.IsRight()) || (B.y < 0.0f && self.IsLeft()) || field.Maybeoffside())
        return false;
    // Outside their penalty area the ball must be past x 30 and more than 1 beyond their deepest
    // outfield player; when the deepest is their goalie, the next one counts.
    if (!wm::PitchInfo.rects[Pitch::R_TheirPenaltyArea].IsWithin(B)) {
        int first = 0;
        const Player& deepest = field.TheirPlayer_InFront(0);
        if (deepest.is_goalie ||
            (field.IsValidtheirgoalie() && field.their_infront[0] == field.their_goalie + 11))
            first = 1;
        if (B.x <= field.TheirPlayer_InFront(first).pos.x - 1.0f || B.x <= 30.0f)
            return false;
    }
    auto* data = dynamic_cast<Data*>(scheme.data.get());
    const int now = wm::Now();
    bool active = false;
    // Active in the previous cycle: it holds while the fastest mate to the ball is a mid forward
    // and either he is the next controller or the fastest opponent is not 3 or more closer to the
    // ball than he is; otherwise starting needs an attack with a mid forward as next controller.
    if (data && now - data->last_active == 1) {
        const Player& fastest = *Skill::interception.MyPlayer_CtrlOfBall(0);
        if (fastest.IsMidForward()) {
            if (field.MyPlayerNum_CtrlOfBall(0) == sit.MostPromisingController) {
                active = true;
            } else if (field.TheirPlayer_CtrlOfBall(0).pos.dist(B) > fastest.pos.dist(B) - 3.0f) {
                active = true;
                Log::rec.LogAction(0, "keep assist");
            }
        }
    } else {
        const Player* mate = NextControllingMate();
        active = sit.Attack && mate && mate->IsMidForward();
    }
    // The cycle is stored only when active, so one inactive cycle sends the next check back to the
    // stricter start rule.
    if (active && data)
        data->last_active = now;
    return active;
}

bool PS_Flank_Shrink::PS_Flank_Shrink_Ponder(PositionScheme* s)
{
    const MySelf& self = wm::Self;
    const V B = wm::situation.NextControlBallPos();
    V target = wm::formation.GetOffensivePoint(B);
    const float offside = wm::FieldInfo.GetOffsideLine();
    // A target beyond the offside line slides back to half a metre onside along the line from the
    // player, keeping the run's direction; when both share x only x changes.
    if (target.x > offside) {
        const float x = offside - 0.5f;
        if (std::fabs(target.x - self.pos.x) > 1e-4f) {
            Line line;
            line.LineFromTwoPoints(self.pos, target);
            target.y = line.get_y(x);
        }
        target.x = x;
    }
    // Allowed lateral gap to the ball: 9 with the ball at their goal line, 15 when it is 16.5
    // short, at most 18 from 24.75 short.
    const float w = 9.0f + 6.0f * std::min(1.5f, (wm::PitchInfo.half_length - B.x) / 16.5f);
    // Left forward, ball y 5, w 15, target y -20: the gap 25 exceeds w, so y becomes min(0, -10) =
    // -10; the right side mirrors this.
    if (self.IsLeft()) {
        if (B.y - target.y > w)
            target.y = std::min(0.0f, B.y - w);
    } else if (target.y - B.y > w) {
        target.y = std::max(0.0f, B.y + w);
    }
    s->target = target;
    return true;
}

bool PS_Flank_Shrink::PS_Flank_Shrink_Executor(PositionScheme* s)
{
    s->command.Reset();
    Agent::motion.go_to(s->target, RunSpeed(0.9f), s->command);
    s->enroll_priority = 0.8f;
    Log::rec.LogAction(0, "side assist ps active to (%.0f, %.0f)", s->target.x, s->target.y);
    return true;
}

// ---- support in the own set plays -----------------------------------------------------

std::unique_ptr<PositionScheme> SF_SetPlay_Assist::Generate()
{
    return PositionScheme::Make(&SF_SetPlay_Assist_Active, &SF_SetPlay_Assist_Ponder,
                                &SF_SetPlay_Assist_Executor);
}

bool SF_SetPlay_Assist::SF_SetPlay_Assist_Active(const Scheme&)
{
    const MySelf& self = wm::Self;
    const Situation& sit = wm::situation;
    const Field& field = wm::FieldInfo;
    const V ball = wm::ball.pos;
    if (self.is_goalie || sit.GameState != 3)
        return false;
    // In goalie kicks forwards stay out; on the own goal kick only the side of the ball helps
    // (right for positive ball y), in other goalie kicks every player who is not a midfielder.
    if (sit.GoalieKick) {
        if (self.IsForward())
            return false;
        if (sit.PlayMode == TeamPlayMode::kOurGoalKick)
            return ball.y > 0.0f ? self.IsRight() : self.IsLeft();
        return !self.IsMid();
    }
    // Otherwise a team-mate must be at the ball: within 3, or a quarter of this player's distance
    // to it when that is larger.
    if (field.Num_MyVisiblePlayers() == 0 ||
        field.MyPlayer_Close2Ball(0).pos.dist(ball) > std::max(3.0f, self.pos.dist(ball) / 4.0f))
        return false;
    // Each counted mate's cost is its distance to the spot plus 1/2.5 of how far it stands beyond
    // it in x; executor and goalie are skipped. A mate 5 away and 4 beyond costs 6.6, so this
    // player qualifies with a cost under 7.26.
    const V P = ball + Polar2Vector(kSupportDistance, (kSchemeTheirGoal - ball).Angle());
    float c = 125.1f;
    for (int i = 0; i < field.Num_MyVisiblePlayers(); ++i) {
        const int id = field.my_close2ball[i];
        const Player& mate = wm::MyPlayer(id);
        if (Agent::setplay.newsetplay.IsExecutor(id) || mate.is_goalie)
            continue;
        const V d = mate.pos - P;
        c = std::min(c, d.x <= 0.0f ? d.mod() : d.mod() + d.x / 2.5f);
    }
    const float mine = self.pos.dist(P);
    if (self.pos.x <= P.x)
        return mine < 1.1f * c;
    return mine + (self.pos.x - P.x) / 2.5f < 1.1f * c;
}

bool SF_SetPlay_Assist::SF_SetPlay_Assist_Ponder(PositionScheme* s)
{
    const MySelf& self = wm::Self;
    const V ball = wm::ball.pos;
    if (!wm::situation.GoalieKick) {
        s->target = ball + Polar2Vector(kSupportDistance, (kSchemeTheirGoal - ball).Angle());
        // The spot is kept at least half a metre onside.
        s->target.x = std::min(s->target.x, wm::FieldInfo.GetOffsideLine() - 0.5f);
        return true;
    }
    const bool left = self.IsLeft();
    // Five candidate spots on an arc of radius R around a point on the player's wing, directions
    // spread evenly from 5 to A degrees (negated on the left): backs use R 20 and steps of 18.75,
    // others R 35 and steps of 10.
    const V corner(-47.0f, left ? -9.16f : 9.16f);
    const float R = self.IsBack() ? 20.0f : 35.0f;
    const float A = self.IsBack() ? 80.0f : 45.0f;
    const V home = wm::formation.GetOffensivePoint(corner);
    constexpr int kCandidates = 5;
    float dir[kCandidates];
    float score[kCandidates];
    V spot[kCandidates];
    for (int i = 0; i < kCandidates; ++i) {
        dir[i] = 5.0f + i * (A - 5.0f) / 4.0f;
        if (left)
            dir[i] = -dir[i];
        spot[i] = corner + Polar2Vector(R, dir[i]);
        // Base score falls with distance from the formation point: 0 away gives 1, 20 away about
        // 0.37.
        score[i] = std::exp(-0.05f * spot[i].dist(home));
    }
    const Field& field = wm::FieldInfo;
    for (int k = 0; k < field.Num_TheirVisiblePlayers(); ++k) {
        const Player& opp = field.TheirPlayer_Close2Ball(k);
        if (opp.pos.dist(corner) > R)
            continue;
        const float a = (opp.pos - corner).Angle();
        for (int i = 0; i < kCandidates; ++i) {
            // Each opponent within R of the point and within 30 degrees of a spot's direction
            // scales its score by sin(3d): d 10 halves it, d 0 zeroes it.
            const float d = AngleDifference(a, dir[i]);
            if (d < 30.0f)
                score[i] *= Sin(3.0f * d);
        }
    }
    // Ties go to the lower index, the smaller angle.
    int best = 0;
    for (int i = 1; i < kCandidates; ++i)
        if (score[i] > score[best])
            best = i;
    s->target = spot[best];
    return true;
}

bool SF_SetPlay_Assist::SF_SetPlay_Assist_Executor(PositionScheme* s)
{
    s->command.Reset();
    // Within 1 of the target the player stays put; otherwise it runs at set-play speed.
    if (s->target.dist(wm::Self.pos) > 1.0f)
        Agent::motion.go_to(s->target, ClientParam::setplay_speed, s->command);
    else
        Agent::motion.stay(s->command);
    s->enroll_priority = 0.8f;
    Log::rec.LogAction(36, "sf setplay runto (%.2f, %.2f)", s->target.x, s->target.y);
    return true;
}
