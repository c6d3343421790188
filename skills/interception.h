// The interception skill as far as the world model reads it: the least
// interception cycles of each side and the listed players ordered by their
// cycles. Until the skill is built, SetInterceptionInfo computes nothing and
// leaves every field as it was set.
#pragma once

class Interception {
public:
    static constexpr int kListed = 22;

    // Works out the interception cycles of the listed players; fresh: from
    // the ball's current position and velocity, else from its estimate at
    // the last sight. The flag asked with is kept.
    void SetInterceptionInfo(bool fresh)
    {
        last_fresh = fresh;
        ++info_requests;
    }

    // Least interception cycles of the own side and of the opponents (1000
    // when a side has nobody listed) and of this player.
    float our_min_cycles = 1000.0f;
    float their_min_cycles = 1000.0f;
    float self_cycles = 1000.0f;
    // The listed team-mates and opponents, fastest first, with their counts.
    int my_ctrl_list[kListed] = {};
    int their_ctrl_list[kListed] = {};
    int num_my_ctrl = 0;
    int num_their_ctrl = 0;

    // The flag of the last SetInterceptionInfo and how many were asked.
    bool last_fresh = false;
    int info_requests = 0;
};
