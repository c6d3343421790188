// The player's decision root: a class of static members.
#pragma once

#include "decision/ballhandle.h"
#include "decision/bh_character.h"
#include "decision/setplay.h"
#include "serverlink/mediator.h"
#include "skills/motion.h"

class Agent {
public:
    Agent() = delete;

    // The uniform number the server assigned; -1 until its init reply.
    static int MyNumber;

    static BallHandle ballhandle;
    static SetPlayInstance setplay;
    static BHCharacter bhcharacter;
    static Behaviors motion;
    // The per-cycle arbiter of commands and view.
    static Mediator mediator;

    // Once at start-up, after the parameter messages: sets the world model
    // and the perception up. The networks, kick tables and standing schemes
    // join when the decision is built.
    static void Initialize();
    // The decision of one cycle: the mediator's queues emptied, the field
    // summary, the situation, the built-in tactics (field players only) and
    // the game state; the play of each game state joins when the decision is
    // built; then the visual decision and the mediation. Returns 0 when an
    // offline client has not reached its start cycle, otherwise 1.
    static int behave();
    // The time shift of the decision's timed data: the mediator's stamps.
    static void TimeShift();
};
