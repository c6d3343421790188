// The player's decision root: a class of static members.
#pragma once

class Agent {
public:
    Agent() = delete;

    // The uniform number the server assigned; -1 until its init reply.
    static int MyNumber;

    // Once at start-up, after the parameter messages: sets the world model
    // and the perception up. The networks, kick tables and standing schemes
    // join when the decision is built.
    static void Initialize();
    // The decision of one cycle; until the decision is built it decides
    // nothing and reports that it ran (1).
    static int behave();
    // The time shift of the decision's timed data (none yet).
    static void TimeShift() {}
};
