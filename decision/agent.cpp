#include "decision/agent.h"

#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "serverlink/perceptron.h"
#include "skills/goingthroughspeed.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

// The members in the order of construction.
Behaviors Agent::motion;
Goalie Agent::goalie;
BallHandle Agent::ballhandle;
Mediator Agent::mediator;
Stamincontrol Agent::scontrol;
SetPlayInstance Agent::setplay;
BHCharacter Agent::bhcharacter;
int Agent::MyNumber = -1;

std::atomic<int> Agent::pending_shifts_{0};

namespace {

// Stand-ins for the parts of the play that are not built yet: each only says
// on the decision log that it is not there, and enrolls nothing.
void Position()
{
    Log::rec.LogAction(36, "positioning: not built yet");
}

void Defense()
{
    Log::rec.LogAction(5, "positioning in their set play: not built yet");
}

void OwnSetPlay()
{
    Log::rec.LogAction(18, "own set play: not built yet");
}

}  // namespace

void Agent::Initialize()
{
    wm::InitializeObjs();
    ClientParam::safecatch_width = Goalie::SafeCatchWidth();
    GT_speed_utils::Initialize();
    Perceptron::sensory.Initialize();
    // The decision's weight files, each into the net that reads it; a file
    // that is missing or not of the net's shape leaves it unloaded, silently.
    // The defensive assignment's marking, blocking, formation-priority and
    // press-priority nets join after the control net with their owner.
    Skill::interception.CB.Restore(ClientParam::CB_weightfile);
    // The kick planners' weight tables, file a first.
    Skill::kick.Initvpos(ClientParam::KickOA_weightfile_A, ClientParam::KickOA_weightfile_B,
                         ClientParam::KickOA_weightfile_C, ClientParam::KickOA_weightfile_D);
    InitializeScheme();
}

// The standing schemes of ball handling, positioning and the pass module join
// here with the managers that hold them; none is built yet.
void Agent::InitializeScheme() {}

int Agent::behave()
{
    // Shifts asked for by the receive thread since the last cycle.
    for (int n = pending_shifts_.exchange(0); n > 0; --n)
        ShiftTimedData();

    mediator.ResetBuffer();
    wm::FieldInfo.SetArounds();
    wm::situation.JudgeSituation();
    if (ClientParam::do_offclient &&
        wm::situation.CurrentTime < ClientParam::off_client_start_cycle)
        return 0;
    if (wm::Self.is_goalie) {
        GoaliePlay(wm::situation.JudgeGameState());
    } else {
        // The built-in tactics set the action that this cycle's play reads.
        wm::tacticmanager.Run();
        FieldPlay(wm::situation.JudgeGameState());
    }
    Perceptron::visualsystem.DoVisualDecision();
    mediator.mediation();
    return 1;
}

void Agent::GoaliePlay(int state)
{
    switch (state) {
    case 0:
        setplay.beforekickoff.going();
        break;
    case 1:
        goalie.Smartgoalie();
        break;
    case 2:
        goalie.GoalieDefense();
        break;
    case 3:
        setplay.goaliesetplay.going();
        break;
    default:
        break;
    }
}

void Agent::FieldPlay(int state)
{
    switch (state) {
    case 0:
        setplay.beforekickoff.going();
        break;
    case 1: {
        const int slot = wm::Self.role_number;
        if (slot < 1 || slot > 11)
            break;
        if (wm::Self.tackling) {
            Log::rec.LogAction(0, "I'm disabled now");
            break;
        }
        if (ballhandle.CanHandle())
            ballhandle.RunHandle(true);
        else if (!Skill::interception.SmartInterception())
            Position();
        break;
    }
    case 2:
        Defense();
        break;
    case 3:
        OwnSetPlay();
        break;
    default:
        break;
    }
}

void Agent::TimeShift()
{
    pending_shifts_.fetch_add(1);
}

void Agent::ShiftTimedData()
{
    mediator.TimeShift();
}
