#pragma once

#include <functional>
#include <optional>
#include <string>

#include "coach/tcoachagent.h"

// One move that a line of the start-state file asks for.
struct StartStateMove {
    enum Kind { Ball, Player };

    Kind kind = Ball;
    // A player of the own team (side "0") or of the right team.
    bool own = true;
    int unum = 0;
    double x = 0.0;
    double y = 0.0;
    double direction = 0.0;
    // As sent: the file's values plus 0.1.
    double vx = 0.1;
    double vy = 0.1;
};

// A line "p side unum x y [direction [vx vy]]" or "b x y [vx vy]", items separated by
// white space. A missing or unreadable direction counts as 0 and the velocities then as
// 0; velocities count only as a readable pair, otherwise as 0 and 0. Nothing for a line
// of another kind or whose number or position cannot be read.
std::optional<StartStateMove> ParseStartStateLine(const std::string& line);
// Carries out each line of the file as soon as it is read. False when the file cannot
// be opened, which moves nothing.
bool ReadStartState(const std::string& path,
                    const std::function<void(const StartStateMove&)>& move);

// The coach object: online coach or trainer. For now it coaches and trains nothing.
class CTrainer : public TCoachAgent {
public:
    CTrainer() = default;
    ~CTrainer() override = default;

    void DoCoaching() override;
};
