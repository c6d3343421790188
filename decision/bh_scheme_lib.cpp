/*
 * Pass-candidate filters and the conditions that switch them on. Each filter rides on a standing
 * evaluate scheme that can always start and never ends. BH_Eva_Pass::Update refreshes the schemes
 * each cycle and gathers the filters of the active ones; a filter returns false to reject a
 * candidate. The goal-mouth conditions test my position outside set plays.
 */
#include "decision/bh_scheme_lib.h"

#include "decision/agent.h"
#include "decision/passinfo.h"
#include "foundation/log.h"
#include "simserver/serverparam.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

std::unique_ptr<EvaluateScheme> StandingScheme(Scheme::Predicate active, PassFilter filter)
{
    auto scheme = std::make_unique<EvaluateScheme>();
    // With CanStart always true and IsOver always false, Active alone decides when the filter
    // applies.
    scheme->priority = 0.1f;
    scheme->CanStart = &Scheme::Eternal_True;
    scheme->IsOver = &Scheme::Eternal_False;
    scheme->Active = active;
    scheme->filter = filter;
    return scheme;
}

bool SetPlayWithBall()
{
    return wm::situation.IsSetPlay() && wm::ball.kickable();
}

// My position in play within x -52.5 .. -36 and the y range, edges included.
bool InOwnGoalMouth(float y_low, float y_high)
{
    if (wm::situation.IsSetPlay())
        return false;
    const TVector<float>& me = wm::Self.pos;
    return -52.5f <= me.x && me.x <= -36.0f && y_low <= me.y && me.y <= y_high;
}

}  // namespace

void BH_Eva_Pass::Update(int cycle)
{
    filters.Reset();
    schemes.Update(cycle);
    schemes.active.Rewind();
    // Filters are gathered in the active list's order; once the set is full, later schemes'
    // filters are dropped for this cycle.
    while (!schemes.active.IsEnd() && !filters.IsFull()) {
        const auto* scheme = dynamic_cast<const EvaluateScheme*>(schemes.active.RetrElement());
        if (scheme != nullptr && scheme->filter != nullptr)
            filters.Add(scheme->filter);
    }
}

// ---- ghosts ------------------------------------------------------------------

std::unique_ptr<EvaluateScheme> ES_Bhpass_Ghosts::Generate()
{
    return StandingScheme(&ES_Bhpass_Ghost_Active, &ES_Bhpass_Ghost_Eva);
}

bool ES_Bhpass_Ghosts::ES_Bhpass_Ghost_Active(const Scheme&)
{
    const int ghosts = wm::FieldInfo.unseen_opponents.Num_datas();
    if (ghosts < 1)
        return false;
    Log::rec.LogAction("BHEva ghosts %d", ghosts);
    return true;
}

bool ES_Bhpass_Ghosts::ES_Bhpass_Ghost_Eva(PassInfo* c)
{
    const int now = wm::situation.CurrentTime;
    const TVector<float> rel = c->receive_point - wm::Self.pos;
    const auto& ghosts = wm::FieldInfo.unseen_opponents;
    for (int i = ghosts.Num_datas() - 1; i >= 0; --i) {
        const Player* ghost = ghosts.Data(i);
        if (ghost == nullptr)
            continue;
        // A ghost rejects the pass when his known domain at this cycle crosses the way from me to
        // the receive point, when he is within 0.1 of that point, or when the ball needs more
        // cycles than his distance, counting one unit per cycle. Rejection also zeroes the
        // candidate's security.
        bool reject = ghost->domain.IsDataKnown(now) && ghost->domain.Data(now).Isthrough(rel);
        if (!reject) {
            const float d = ghost->MinDist(c->receive_point);
            reject = d < 0.1f || c->cycles > d;
        }
        if (reject) {
            c->security = 0.0f;
            return false;
        }
    }
    return true;
}

// ---- set plays ---------------------------------------------------------------

std::unique_ptr<EvaluateScheme> BH_SetPlay_ForbidKick::Generate()
{
    return StandingScheme(&CanActive, &ForbidPass);
}

bool BH_SetPlay_ForbidKick::CanActive(const Scheme&)
{
    return SetPlayWithBall();
}

bool BH_SetPlay_ForbidKick::ForbidPass(PassInfo* c)
{
    const TVector<float>& p = c->receive_point;
    if (c->security_composite < 0.85f)
        return false;
    // This call rebuilds bhcharacter's obstruction ring around the receive point.
    if (Agent::bhcharacter.Cal_DefD_Around(p) > 0.5f)
        return false;
    const float danger = wm::FieldInfo.GetDefensiveSensitivity(p);
    if (wm::situation.GoalieKick && danger > 0.85f)
        return false;
    if (wm::situation.PlayMode == TeamPlayMode::kPlayOn)
        return true;
    // A drop_ball_time of 0 means the referee never drops the ball: the
    // limit stays at its first step.
    const int drop = ServerParam::instance().drop_time;
    // Outside play-on the limit grows by 0.12 per drop time since the mode change: drop time 200
    // and 450 cycles give k 2 and a limit of 1.04.
    const int k = drop > 0 ? (wm::situation.CurrentTime - wm::situation.LastModeChange) / drop : 0;
    return danger <= 0.8f + 0.12f * k;
}

std::unique_ptr<EvaluateScheme> BH_SetPlay_PassClose::Generate()
{
    return StandingScheme(&CanActive, &CloseToTeammate);
}

bool BH_SetPlay_PassClose::CanActive(const Scheme&)
{
    return SetPlayWithBall();
}

bool BH_SetPlay_PassClose::CloseToTeammate(PassInfo*)
{
    // Accepts every candidate.
    return true;
}

// ---- the own goal mouth ----------------------------------------------------------

bool BH_Condition::InDangerArea_Left(const ControlScheme*)
{
    // The left and right areas overlap for y from -9.16 to 9.16, where both conditions hold.
    return InOwnGoalMouth(-34.0f, 9.16f);
}

bool BH_Condition::InDangerArea_Right(const ControlScheme*)
{
    return InOwnGoalMouth(-9.16f, 34.0f);
}
