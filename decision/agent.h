// The player's decision root: a class of static members.
#pragma once

class Agent {
public:
    Agent() = delete;

    // The uniform number the server assigned; -1 until its init reply.
    static int MyNumber;
};
