#include "skills/skill.h"

// One source file, so that they are made in this order.
Kick Skill::kick;
Interception Skill::interception;
Actions Skill::action;
Tackle Skill::tackle;
ClearBall Skill::clearball;

void Skill::TimeShift()
{
    action.TimeShift();
}
