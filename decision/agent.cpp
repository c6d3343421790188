#include "decision/agent.h"

#include <array>
#include <cstddef>
#include <memory>

#include "decision/bh_scheme_lib.h"
#include "decision/sim_ballhandle.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "serverlink/options.h"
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

namespace {

// Whether the ball holder stands in play in the danger area in front of his
// own goal on the left or the right, as the ball-handling conditions say.
bool InDangerArea_Left(const Scheme& s)
{
    return BH_Condition::InDangerArea_Left(dynamic_cast<const ControlScheme*>(&s));
}

bool InDangerArea_Right(const Scheme& s)
{
    return BH_Condition::InDangerArea_Right(dynamic_cast<const ControlScheme*>(&s));
}

std::unique_ptr<ControlScheme> ForbidPasses(float from, float to, Scheme::Predicate active)
{
    auto scheme = std::make_unique<ControlScheme>();
    scheme->SetEternal(0.99f);
    scheme->Set_PassScheme(std::make_unique<CS_Pass_Task>(from, to));
    scheme->Active = active;
    return scheme;
}

}  // namespace

void Agent::Initialize()
{
    wm::InitializeObjs();
    ClientParam::safecatch_width = Goalie::SafeCatchWidth();
    GT_speed_utils::Initialize();
    Perceptron::sensory.Initialize();
    // The decision's weight files, each into the net that reads it; a file
    // that is missing or not of the net's shape leaves it unloaded (it
    // answers 0 and the log says so once), and a file the options named is
    // reported on the console.
    if (!Skill::interception.CB.Restore(ClientParam::CB_weightfile))
        ReportUnreadDataFile("cb_weight_file",
                             "the ball-control net answers 0, every race to the ball counts even");
    DF_PriorityNets& nets = positioning.nets;
    if (!nets.mark.Restore(ClientParam::Mark_priority_weightfile))
        ReportUnreadDataFile("mark_weight_file", "the marking priority net answers 0");
    if (!nets.block.Restore(ClientParam::Block_priority_weightfile))
        ReportUnreadDataFile("block_weight_file", "the blocking priority net answers 0");
    if (!nets.formation.Restore(ClientParam::DF_formation_priority_file))
        ReportUnreadDataFile("df_formation_priority_file", "the formation priority net answers 0");
    if (!nets.press.Restore(ClientParam::DF_press_priority_file))
        ReportUnreadDataFile("df_press_priority_file", "the pressing priority net answers 0");
    // The kick planners' weight tables, file a first; a table not loaded
    // leaves its planner trying the grid's cells unweighted, in their order.
    static const char* const kKickTables[] = {"kick_oa_weightfile_a", "kick_oa_weightfile_b",
                                              "kick_oa_weightfile_c", "kick_oa_weightfile_d"};
    const std::array<bool, Kick::kPlanners> loaded =
        Skill::kick.Initvpos(ClientParam::KickOA_weightfile_A, ClientParam::KickOA_weightfile_B,
                             ClientParam::KickOA_weightfile_C, ClientParam::KickOA_weightfile_D);
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (!loaded[i])
            ReportUnreadDataFile(kKickTables[i],
                                 "its kick planner tries the grid's cells unweighted, in order");
    // The own set plays kick what ball handling offers.
    Newsetplay::SetKickSource(&Newsetplay::BallHandleKicks);
    InitializeScheme();
}

// The standing schemes: those of ball handling to its manager, the position
// schemes, in this order, to the positioning's manager; those of the pass
// module's evaluation join here with the manager that holds them.
void Agent::InitializeScheme()
{
    // Run every module, always; and in front of the own goal no pass across
    // the goal mouth toward the other side.
    auto all = std::make_unique<ControlScheme>();
    all->SetEternal(0.0f);
    ballhandle.schemes.AddGoing(std::move(all));
    ballhandle.schemes.AddGoing(ForbidPasses(60.0f, 120.0f, &InDangerArea_Left));
    ballhandle.schemes.AddGoing(ForbidPasses(-120.0f, -60.0f, &InDangerArea_Right));
    ballhandle.pass.eva_pass.schemes.AddGoing(ES_Bhpass_Ghosts::Generate());
    ballhandle.pass.eva_pass.schemes.AddGoing(BH_SetPlay_ForbidKick::Generate());
    ballhandle.pass.eva_pass.schemes.AddGoing(BH_SetPlay_PassClose::Generate());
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
    // What to tell the team-mates and whom to listen to, after this cycle's
    // action, also when the decision came too late for its commands: the say
    // then reaches the server in the next cycle, where it stands for that
    // cycle's say, and the team-mates hear it a cycle late rather than not at
    // all. Kept back, the team-mates, hearing nothing, wait in vain for a say.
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
    // The pass module prepares its situation again in the repeated cycle.
    --ballhandle.pass.prepared.time;
}
