// The referee: the play mode, the clock of the halves and the end of the match.
#pragma once

#include <functional>
#include <string>

#include "core/world.h"

namespace sim {

class Referee {
public:
    // Called with every referee word (play modes and messages) when it is given.
    using Announce = std::function<void(const std::string& word)>;

    Referee(World& world, Announce announce);

    bool auto_mode = false;

    void change_mode(const PlayMode& mode);
    void say(const std::string& word);  // a referee message that is no play mode
    // The kick-off of the half (the left side first, the right side second).
    void kick_off();
    // After the time of a cycle has moved on: automatic kick-offs, half time, the end.
    void clock();
    bool finished() const;

private:
    World& world_;
    Announce announce_;
    int ready_since_ = -1;
    int half_time_at_ = -1;
    int over_at_ = -1;
};

}  // namespace sim
