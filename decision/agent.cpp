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
Positioning Agent::positioning;
Mediator Agent::mediator;
Stamincontrol Agent::scontrol;
SetPlayInstance Agent::setplay;
BHCharacter Agent::bhcharacter;
int Agent::MyNumber = -1;

std::atomic<int> Agent::pending_shifts_{0};

void Agent::Initialize()
{
    wm::InitializeObjs();
    GT_speed_utils::Initialize();
    Perceptron::sensory.Initialize();
    // The decision's weight files, each into the net that reads it; a file
    // that is missing or not of the net's shape leaves it unloaded, silently
    // (an unloaded assignment net answers 0 and the log says so once).
    Skill::interception.CB.Restore(ClientParam::CB_weightfile);
    DF_PriorityNets& nets = positioning.nets;
    nets.mark.Restore(ClientParam::Mark_priority_weightfile);
    nets.block.Restore(ClientParam::Block_priority_weightfile);
    nets.formation.Restore(ClientParam::DF_formation_priority_file);
    nets.press.Restore(ClientParam::DF_press_priority_file);
    // The kick planners' weight tables, file a first.
    Skill::kick.Initvpos(ClientParam::KickOA_weightfile_A, ClientParam::KickOA_weightfile_B,
                         ClientParam::KickOA_weightfile_C, ClientParam::KickOA_weightfile_D);
    InitializeScheme();
}

// The standing schemes. Those of ball handling and of the pass module join
// here with the managers that hold them; the position schemes, in this order,
// go to the positioning's manager.
void Agent::InitializeScheme()
{
    positioning.AddPositionScheme(PS_Flank_Assist::Generate());
    positioning.AddPositionScheme(PS_Forward_List::Generate());
    positioning.AddPositionScheme(PS_Flank_Shrink::Generate());
    positioning.AddPositionScheme(SF_SetPlay_Assist::Generate());
}

int Agent::behave()
{
    // Shifts asked for by the receive thread since the last cycle.
    for (int n = pending_shifts_.exchange(0); n > 0; --n)
        ShiftTimedData();

    mediator.ResetBuffer();
    wm::FieldInfo.SetArounds();
    wm::situation.JudgeSituation();
    Perceptron::auditorysystem.ResetBuffer();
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
    // What to tell the team-mates and whom to listen to, after this cycle's action.
    Perceptron::auditorysystem.CommunicationV8();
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
            positioning.Position();
        break;
    }
    case 2:
        positioning.Defense();
        break;
    case 3:
        setplay.newsetplay.going();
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
    positioning.TimeShift();
}
