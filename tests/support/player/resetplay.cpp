/*
 * Rebuilds each global of play in place through Reconstruct, then sets the sides on the fresh
 * situation.
 */
#include "support/player/resetplay.h"

#include "clang/context.h"
#include "decision/agent.h"
#include "foundation/log.h"
#include "foundation/stopwatch.h"
#include "serverlink/perceptron.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace testsupport {

void ResetPlay(char side)
{
    // Done first, so that the side letters set below are not overwritten by the defaults.
    Reconstruct(wm::situation);
    // The clock runs again, and the message log with it.
    Log::recmsg.PauseLog(false);
    wm::situation.MySide = side;
    // Any letter other than 'r' puts the opponents on 'r'.
    wm::situation.TheirSide = side == 'r' ? 'l' : 'r';
    Reconstruct(wm::FieldInfo);
    Reconstruct(wm::PitchInfo);
    Reconstruct(wm::ball);
    for (int i = 0; i < wm::kTeamSize; ++i) {
        Reconstruct(wm::MyTeam[i]);
        Reconstruct(wm::TheirTeam[i]);
    }
    Reconstruct(wm::Self);
    Reconstruct(wm::UnknownTheirPlayerList);
    Reconstruct(wm::UnknownMyPlayerList);
    Reconstruct(wm::TeamlessPlayerList);
    Reconstruct(wm::NULLPLAYER);
    // The player variables of the running tactic.
    rcc::clang::clientplayer = rcc::clang::ClientPlayer();
    Reconstruct(wm::formation);
    Reconstruct(wm::oppformation);
    Reconstruct(Agent::setplay);
    Agent::ResetTimeShifts();
    Reconstruct(Agent::mediator);
    Reconstruct(Perceptron::visualsystem);
    Reconstruct(Perceptron::sensory);
    Reconstruct(Perceptron::auditorysystem);
    // The opponents' name is cleared by hand: its length is set to zero and its first character
    // ends the string.
    Perceptron::TheirTeamNameLen = 0;
    Perceptron::TheirTeamName[0] = '\0';
    Reconstruct(Skill::action);
    Reconstruct(World::stopwatch);
}

}  // namespace testsupport
