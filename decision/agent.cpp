#include "decision/agent.h"

#include "serverlink/perceptron.h"
#include "worldmodel/worldmodel.h"

int Agent::MyNumber = -1;

void Agent::Initialize()
{
    wm::InitializeObjs();
    Perceptron::sensory.Initialize();
}

int Agent::behave()
{
    return 1;
}
