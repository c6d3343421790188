// The skills' common static members. Until the skills are built this holds
// the one Actions object, the interception's fields, and the skills' time
// shift, which does nothing more than shift the record of commands.
#pragma once

#include "serverlink/command.h"
#include "skills/interception.h"

class Skill {
public:
    static Actions action;
    static Interception interception;
    static void TimeShift() { action.TimeShift(); }
};
