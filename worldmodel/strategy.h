// The world model's record of the match as a whole.
#pragma once

class Situation {
public:
    // The current server cycle, from the last sense_body; -1 before any.
    int CurrentTime = -1;

    // The cycle before the current one.
    int LastCycle() const { return CurrentTime - 1; }
};
