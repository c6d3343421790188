/*
 * Builds the interception scheme for the run after a fast-dribble kick and supplies its end test
 * and its decision as function pointers. IsOver must be called every cycle, because it records
 * each look and a skipped cycle ends the scheme.
 */
#include "skills/it_scheme_lib.h"

#include "decision/agent.h"
#include "foundation/log.h"
#include "worldmodel/field.h"
#include "worldmodel/player.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"

std::unique_ptr<InterceptScheme> IT_after_dribble::Generate()
{
    auto scheme = std::make_unique<InterceptScheme>();
    const int now = wm::situation.CurrentTime;
    scheme->Set(now, now, 0.99f);
    scheme->CanStart = &Scheme::Eternal_True;
    scheme->IsOver = &IT_after_dribble::IsOver;
    scheme->decision = &IT_after_dribble::IT_decision;
    scheme->last_check = now;
    scheme->do_intercept = true;
    return scheme;
}

bool IT_after_dribble::IsOver(const Scheme& scheme)
{
    const auto* s = dynamic_cast<const InterceptScheme*>(&scheme);
    if (s == nullptr)
        return true;
    const int now = wm::situation.CurrentTime;
    // Two or more cycles since the last look means a cycle was skipped; for example, last_check
    // 100 and now 102.
    if (now - s->last_check >= 2)
        return true;
    s->last_check = now;
    if (!wm::situation.BallFree)
        return true;
    // Without a team-mate in sight nobody is faster.
    if (wm::FieldInfo.MyPlayerNum_CtrlOfBall(0) > 0 &&
        wm::Self.interception.cycles - wm::FieldInfo.MyPlayer_CtrlOfBall(0).interception.cycles >
            3.0f)
        return true;
    // The scheme ends 11 cycles after its start; with start 50, cycle 60 is the last active one.
    return now - s->start >= 11;
}

bool IT_after_dribble::IT_decision(InterceptScheme& s)
{
    // My own record is taken even when another player is the most promising controller; that case
    // is only logged.
    s.info = wm::Self.interception;
    Log::rec.LogAction(14, "force it after dribble");
    if (wm::situation.MostPromisingController != Agent::MyNumber)
        Log::rec.LogAction(14, "force it helpful");
    return true;
}
