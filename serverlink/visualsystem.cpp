#include "serverlink/visualsystem.h"

#include "decision/agent.h"

void VisualSystem::DoVisualDecision()
{
    Agent::mediator.SetViewRange();
}
