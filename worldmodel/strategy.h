// The world model's record of the match as a whole.
#pragma once

class Situation {
public:
    // The current server cycle, from the last sense_body; -1 before any.
    int CurrentTime = -1;
    // The last sense_body repeated the time: the server's clock stands still.
    bool ClockStopped = false;
    // Raised by one in each world update while the clock stands still.
    int StoppedCycles = 0;
    // The cycle the control thread saw last (to report missed cycles).
    int LastCtrlCycle = -1;
    // The play mode (0 before any was heard) and the one before it.
    int PlayMode = 0;
    int PrevPlayMode = 0;
    // 0: the own side kicks off next, 1: the opponents do.
    int KickOffMode = 0;
    // The side letters, from the init reply.
    char MySide = 'l';
    char TheirSide = 'r';
    // The time of the last see, written after each world update.
    int LastSightTime = -1;
    // The cycle of the last play-mode change.
    int LastModeChange = -1;

    // The cycle before the current one.
    int LastCycle() const { return CurrentTime - 1; }

    // Every sense_body: stopped is true when its time repeats the previous
    // one; then every history of the player moves back one cycle, otherwise
    // the time becomes the message's.
    void UpdateTime(bool stopped, int time);
    // Queues a heard play mode (at most five between two updates).
    void HearMode(int mode);
    // Applies the queued play modes in order.
    void UpdateMode();
    void SetPlayMode(int mode);
    void SetKickOffMode(int mode) { KickOffMode = mode; }
    void TimeShift();

private:
    static constexpr int kQueue = 5;
    int queued_ = 0;
    int queue_[kQueue] = {0, 0, 0, 0, 0};
};

// The own formation nets. Until they are built nothing is held.
class Formation {
public:
    void SetFormation() {}
};

// The opponents' eleven formation nets from the coach. Until they are built
// nothing is held.
class OppFormation {};
