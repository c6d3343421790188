// The player's decision root: a class of static members holding the
// long-lived decision objects, and the three operations the server link
// calls.
#pragma once

#include <atomic>

#include "decision/ballhandle.h"
#include "decision/bh_character.h"
#include "decision/goalie.h"
#include "decision/positioning.h"
#include "decision/setplay.h"
#include "serverlink/mediator.h"
#include "skills/motion.h"
#include "skills/stamincontrol.h"

class Agent {
public:
    Agent() = delete;

    // Constructed before main in this order, destroyed in the reverse.
    static Behaviors motion;
    static Goalie goalie;
    static BallHandle ballhandle;
    // Positioning without the ball, the defensive assignment with its nets,
    // and the position schemes.
    static Positioning positioning;
    // The per-cycle arbiter of commands and view.
    static Mediator mediator;
    static Stamincontrol scontrol;
    static SetPlayInstance setplay;
    static BHCharacter bhcharacter;
    // The uniform number the server assigned; -1 until its init reply.
    static int MyNumber;

    // Once at start-up, after the parameter messages and before the threads:
    // the world model, the perception, the decision's weight files and kick
    // tables (a missing file leaves its net unloaded, silently) and the
    // standing schemes.
    static void Initialize();
    // The decision of one cycle on the control thread: the time shifts asked
    // for since the last cycle, the mediator's queues emptied, the field
    // summary, the situation, then the play by game state and kind of player,
    // the visual decision and the mediation. Returns 0 when an offline client
    // has not reached its start cycle, otherwise 1.
    static int behave();
    // Called on the receive thread when the server's clock stands still. The
    // shift of the decision's timed data is counted here and carried out at
    // the start of the next behave, so that it never runs while behave does.
    static void TimeShift();
    // The standing schemes; the last step of Initialize.
    static void InitializeScheme();

    // Shifts asked for and not yet carried out; ResetTimeShifts drops them,
    // as at start-up.
    static int PendingTimeShifts() { return pending_shifts_.load(); }
    static void ResetTimeShifts() { pending_shifts_.store(0); }

private:
    // The shift of the decision's timed data by one cycle.
    static void ShiftTimedData();
    // The play of this cycle by game state, for a goalie and a field player.
    static void GoaliePlay(int state);
    static void FieldPlay(int state);

    static std::atomic<int> pending_shifts_;
};
