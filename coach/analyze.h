#pragma once

#include "coach/matchlog.h"
#include "coach/recievecommand.h"

// Moves the current cycle of the match history over each batch and keeps the signs
// that the coach's decisions read: the ball or a player jumped, which team is nearer
// the ball, whether the ball is held.
class CAnalyze : public CRecieveCommand {
public:
    CAnalyze() = default;
    ~CAnalyze() override = default;

    // Remembers the cycle of the message that changed the play mode.
    void OnHearMode() override;

    // After every batch: every newly stored cycle becomes current in turn.
    void UpdateUnion();
    // The signs of a newly current cycle.
    void UpdateSign(MatchInf::MatchLog::History::const_iterator cycle);

    bool IsPossession() const { return possession; }
    int NearTeam() const { return nearteam; }
    int LastModeChange() const { return lastmodechange; }
    bool IsSameCycle() const { return samecycle; }
    int LastProcessedCycle() const { return lastprocessed; }
    bool IsBallMoved() const { return ballmoved; }
    bool IsPlayerMoved() const { return playermoved; }

protected:
    bool possession = false;
    // 0 left, 1 right.
    int nearteam = 0;
    int lastmodechange = 0;
    bool samecycle = true;
    int lastprocessed = 0;
    bool ballmoved = false;
    bool playermoved = false;
};
