#include "decision/agent.h"

#include "foundation/clientparam.h"
#include "serverlink/perceptron.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

int Agent::MyNumber = -1;
BallHandle Agent::ballhandle;
SetPlayInstance Agent::setplay;
BHCharacter Agent::bhcharacter;
Behaviors Agent::motion;
Mediator Agent::mediator;

void Agent::Initialize()
{
    wm::InitializeObjs();
    Perceptron::sensory.Initialize();
    // The kick planners' weight tables, file a first.
    Skill::kick.Initvpos(ClientParam::KickOA_weightfile_A, ClientParam::KickOA_weightfile_B,
                         ClientParam::KickOA_weightfile_C, ClientParam::KickOA_weightfile_D);
}

int Agent::behave()
{
    mediator.ResetBuffer();
    wm::FieldInfo.SetArounds();
    wm::situation.JudgeSituation();
    if (ClientParam::do_offclient &&
        wm::situation.CurrentTime < ClientParam::off_client_start_cycle)
        return 0;
    // The built-in tactics set the action that this cycle's play reads.
    if (!wm::Self.is_goalie)
        wm::tacticmanager.Run();
    wm::situation.JudgeGameState();
    Perceptron::visualsystem.DoVisualDecision();
    mediator.mediation();
    return 1;
}

void Agent::TimeShift()
{
    mediator.TimeShift();
}
