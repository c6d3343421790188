// The set plays. Until they are built only the goalie set play's count of
// moves left after a catch is held.
#pragma once

class GoalieSetPlay {
public:
    // Moves still allowed; the situation sets it when the own goalie catches.
    int moves_left = 0;
};

class SetPlayInstance {
public:
    GoalieSetPlay goaliesetplay;
};
