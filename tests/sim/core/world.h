// The state of a match: ball, players, coaches, play mode and clock, all in the
// left team's frame. The models and the referee change it; the sensors read it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geom.h"
#include "core/params.h"

namespace sim {

enum class Side { Left, Right };

inline char Letter(Side s)
{
    return s == Side::Left ? 'l' : 'r';
}
inline int Index(Side s)
{
    return s == Side::Left ? 0 : 1;
}
inline Side Other(Side s)
{
    return s == Side::Left ? Side::Right : Side::Left;
}

enum class Mode {
    BeforeKickOff,
    PlayOn,
    TimeOver,
    KickOff,
    KickIn,
    FreeKick,
    CornerKick,
    GoalKick,
    DropBall,
    Offside,
    AfterGoal,  // the wait after a goal
};

struct PlayMode {
    Mode mode = Mode::BeforeKickOff;
    Side side = Side::Left;  // for the modes that name a side

    std::string name() const;
    bool operator==(const PlayMode& o) const;
    bool operator!=(const PlayMode& o) const { return !(*this == o); }
    // A mode from its name ("kick_off_l"), or nothing.
    static std::optional<PlayMode> FromName(const std::string& name);
};

struct BodyCommand {
    enum Kind { Dash, Turn, Kick, Catch, Move, Tackle } kind = Dash;
    double a = 0.0;
    double b = 0.0;
    std::string text;  // as received, for the log
};

struct Player {
    int client = -1;  // -1 while nobody plays it
    Side side = Side::Left;
    int unum = 0;
    bool goalie = false;
    int version = 9;

    Vec pos, vel, acc;
    double body = 0.0;  // degrees, left frame
    double neck = 0.0;  // relative to the body
    int type = 0;
    double stamina = 4000;
    double effort = 1;
    double recovery = 1;

    bool high = true;
    int width = 1;  // 0 narrow, 1 normal, 2 wide
    std::int64_t next_see_ms = 0;
    std::int64_t last_see_ms = -1;  // -1: no see since the connection

    struct Counts {
        int kick = 0, dash = 0, turn = 0, say = 0, turn_neck = 0, catch_ = 0, move = 0,
            change_view = 0, pointto = 0, attentionto = 0, tackle = 0;
    } counts;

    bool pointing = false;
    Vec point_target;
    int point_expires = 0;
    int point_ban = 0;

    bool focus = false;
    Side focus_side = Side::Left;
    int focus_unum = 0;

    int tackle_expires = 0;
    int catch_ban = 0;
    int goalie_moves = 0;  // moves with the ball after a catch
    bool holding = false;  // the goalie holds the ball
    bool offside_mark = false;
    double extra_left = 0;  // extra stamina still to use in this half

    int clang_min = 0;  // 0: never asked
    int clang_max = 0;

    std::array<int, 2> hear_capacity{{1, 1}};  // per speaking side

    // What came in during the cycle.
    std::optional<BodyCommand> body_cmd;
    std::optional<double> neck_cmd;
    bool view_changed = false;
    bool said = false;
    bool pointed = false;
    bool attended = false;

    Vec head_vec() const { return Vec::Polar(1.0, body + neck); }
    double head() const { return NormAngle(body + neck); }
};

struct Ball {
    Vec pos, vel, acc;
    Vec prev;  // where the last cycle's move started
};

struct Team {
    std::string name;  // empty: not there
    int players = 0;
    bool goalie = false;
    int subs = 0;
    int score = 0;
    int coach = -1;          // client of the online coach
    std::string coach_name;  // the team the coach named
};

enum class ClientKind { Player, OnlineCoach, Trainer };

struct Client {
    int id = -1;
    ClientKind kind = ClientKind::Player;
    bool alive = true;
    int player = -1;  // index into World::players
    Side side = Side::Left;
    bool eye = false;
    bool ear = false;
    bool old_protocol = false;  // a trainer without a version
};

struct World {
    Params params;
    std::vector<PlayerType> types;
    std::vector<Player> players;
    Ball ball;
    std::array<Team, 2> teams;
    PlayMode mode;
    int time = 0;
    int half = 1;
    int steps = 0;  // cycles run since the start, standing clock included
    int playon_cycles = 0;

    // The ball's last toucher (-1: nobody yet) and this cycle's kick.
    int last_touch = -1;
    bool kicked = false;

    Team& team(Side s) { return teams[static_cast<std::size_t>(Index(s))]; }
    const Team& team(Side s) const { return teams[static_cast<std::size_t>(Index(s))]; }
    Player* find(Side side, int unum);
    // The side of a team that is there, by its name.
    std::optional<Side> side_of(const std::string& name) const;
    const PlayerType& type_of(const Player& p) const;
};

}  // namespace sim
