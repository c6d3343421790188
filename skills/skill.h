// The one instance of each skill that keeps state or is shared by many
// callers, and the time shift of the skills' timed data.
#pragma once

#include "serverlink/command.h"
#include "skills/clearball.h"
#include "skills/interception.h"
#include "skills/kick.h"
#include "skills/tackle.h"

class Skill {
public:
    Skill() = delete;

    // Constructed in this order, destroyed in the reverse.
    static Kick kick;
    static Interception interception;
    static Actions action;
    static Tackle tackle;
    static ClearBall clearball;

    // Moves the skills' timed data back one cycle: the command sender's.
    static void TimeShift();
};
