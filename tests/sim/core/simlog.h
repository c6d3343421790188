// The simulator's text log: one line per event, prefixed with the cycles run
// since the start and the game time.
#pragma once

#include <ostream>
#include <string>

namespace sim {

struct World;

class SimLog {
public:
    explicit SimLog(std::ostream* out) : out_(out) {}

    void line(const World& world, const std::string& text);
    void positions(const World& world);

private:
    std::ostream* out_;
};

}  // namespace sim
