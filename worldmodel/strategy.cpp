#include "worldmodel/strategy.h"

#include "decision/agent.h"
#include "foundation/log.h"
#include "foundation/stopwatch.h"
#include "serverlink/perceptron.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

void Situation::UpdateTime(bool stopped, int time)
{
    ClockStopped = stopped;
    Log::recmsg.PauseLog(stopped);
    if (stopped) {
        wm::TimeShift();
        Perceptron::TimeShift();
        Skill::TimeShift();
        Agent::TimeShift();
        World::stopwatch.TimeShift();
    } else {
        CurrentTime = time;
    }
}

void Situation::HearMode(int mode)
{
    if (queued_ >= kQueue) {
        queued_ = 0;
    }
    queue_[queued_++] = mode;
}

void Situation::UpdateMode()
{
    for (int i = 0; i < queued_; ++i) {
        SetPlayMode(queue_[i]);
    }
    queued_ = 0;
}

void Situation::SetPlayMode(int mode)
{
    PrevPlayMode = PlayMode;
    PlayMode = mode;
    LastModeChange = CurrentTime;
}

void Situation::TimeShift()
{
    --LastSightTime;
    --LastModeChange;
}
