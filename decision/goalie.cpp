#include "decision/goalie.h"

#include "foundation/log.h"

void Goalie::Smartgoalie()
{
    Log::rec.LogAction(9, "goalie in play: not built yet");
}

void Goalie::GoalieDefense()
{
    Log::rec.LogAction(9, "goalie defence: not built yet");
}
