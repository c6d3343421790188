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

// The coach object. As a trainer with the server in coach mode it repeats episodes:
// players and ball placed from "startstate.dat", play started, the episode ended when
// the left team's player 1 has the ball, when play stops or after 600 steps; every 100
// episodes that player gets the next type. Otherwise it is the online coach.
class CTrainer : public TCoachAgent {
public:
    // Episodes of one type, and steps of one episode, beyond which the next one starts.
    static constexpr int EpisodesPerType = 100;
    static constexpr int EpisodeSteps = 600;
    // From the type after this one on every step places players and ball again.
    static constexpr int LastType = 7;

    CTrainer() = default;
    ~CTrainer() override = default;

    void DoCoaching() override;
    // One step of the episode loop.
    void DoTraining();
    // Sends the moves of "startstate.dat" in the working directory.
    void SetStartState();
    bool IsFinish() const;
    // Whether that player (team 0 left, 1 right; index 0 to 10) has the ball in the
    // current cycle.
    bool IsControlBall(int team, int index) const;

    int Episode() const { return episode; }
    int TypeCounter() const { return typecounter; }
    int Step() const { return step; }

private:
    int episode = 0;
    int typecounter = 0;
    int step = 0;
};
