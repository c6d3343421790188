// The referee: the play mode, the ball's rules (goals, outs, set plays,
// offside, drop ball) and the clock of the halves and the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/world.h"

namespace sim {

class Referee {
public:
    // Called with every referee word (play modes and messages) when it is given.
    using Announce = std::function<void(const std::string& word)>;

    Referee(World& world, Announce announce);

    bool auto_mode = false;
    int end_time = -1;   // the game time the match ends at; -1: after two halves
    int team_size = 11;  // in auto mode, the players per team that make the match ready
    // In auto mode, both teams' online coaches are needed as well to make it ready.
    bool wait_coaches = false;
    // Called with every touch of the ball, before its rules are applied.
    std::function<void(const Player& p, bool kicked)> on_touch;

    void change_mode(const PlayMode& mode);
    void say(const std::string& word);  // a referee message that is no play mode
    // The kick-off of the half (the left side first, the right side second).
    void kick_off();

    // A player touched the ball (kicked: by a kick or a tackle).
    void touched(Player& p, bool kicked);
    // A marked player who reaches the ball is called offside; true then.
    bool offside_at_touch(Player& p);
    void caught(Player& goalie);
    // Whether the ball moves this cycle.
    bool ball_free() const;
    // After the movement: the players who ran into the ball, goals, outs and set plays.
    void judge(const std::vector<int>& touchers);
    // After the time of a cycle has moved on: automatic kick-offs, half time, the end.
    void clock();
    bool finished() const;

    static constexpr int kGoalWait = 50;
    static constexpr int kOffsideWait = 30;
    static constexpr double kClearance = 9.15;

private:
    void set_play(Mode mode, Side side, const Vec& spot);
    void goal(Side scorer);
    void mark_offside(const Player& kicker);
    void clear_opponents(Side taker, double radius);
    void send_back();
    bool in_penalty_area(const Vec& spot) const;

    World& world_;
    Announce announce_;
    int ready_since_ = -1;
    int half_time_at_ = -1;
    int over_at_ = -1;
    int since_ = 0;  // steps when the mode began
    bool goal_kick_taken_ = false;
};

}  // namespace sim
