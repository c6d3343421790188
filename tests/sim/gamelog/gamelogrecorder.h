// Writes a match as a game log of version 3, the format the coach replays and
// the usual log players show: from the cycle the first team is there, the
// parameters and player types first, then per game cycle the play mode and the
// teams when they changed, and a show.
#pragma once

#include <ostream>
#include <string>

#include "core/world.h"

namespace sim {

class GameLogRecorder {
public:
    explicit GameLogRecorder(std::ostream& out) : out_(out) {}

    // The state at the end of a cycle; a show goes out once per game time.
    void cycle(const World& world);

    // The game log's number of a play mode (before_kick_off 1, play_on 3, ...).
    static int ModeCode(const PlayMode& mode);

private:
    std::ostream& out_;
    bool started_ = false;
    int mode_ = -1;
    int shown_time_ = -1;
    std::string teams_;  // names and scores last written
};

}  // namespace sim
