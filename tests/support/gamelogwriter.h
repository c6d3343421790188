// Writes game logs of version 3 record by record, in network byte order, for the
// coach's replay tests and benchmarks, and whole scripted matches with them. Unused and
// padding bytes are filled with a non-zero pattern so that a reader that looks at them
// shows up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A value in the log's fixed-point form (times 65,536, rounded).
std::int32_t ToFixed(double value);

struct LogPlayer {
    std::int16_t mode = 0;
    std::int16_t type = 0;
    std::int32_t x = 0, y = 0, vx = 0, vy = 0;  // fixed
    std::int32_t body = 0, neck = 0;            // fixed radians
};

struct LogShow {
    std::int32_t ball[4] = {0, 0, 0, 0};  // x, y, vx, vy, fixed
    LogPlayer player[22];                 // left 1..11, then right 1..11
    std::int16_t time = 0;
};

struct LogPlayerType {
    std::int16_t id = 0;
    // player_speed_max, stamina_inc_max, player_decay, inertia_moment, dash_power_rate,
    // player_size, kickable_margin, kick_rand, extra_stamina, effort_max, effort_min (fixed)
    std::int32_t value[11] = {};
};

class GameLogWriter {
public:
    // Record kinds.
    enum Kind : std::int16_t {
        NoInfo = 0,
        Show = 1,
        Message = 2,
        Draw = 3,
        Blank = 4,
        PlayMode = 5,
        Teams = 6,
        PlayerType = 7,
        ServerParams = 8,
        PlayerParams = 9
    };

    static constexpr int ShowBodySize = 1428;
    static constexpr int PlayerRecordSize = 64;

    // The four header bytes "ULG" and the version 3.
    GameLogWriter& header();
    GameLogWriter& show(const LogShow& show);
    // A message record: board, length and the bytes of text (no terminator added).
    GameLogWriter& message(const std::string& text, std::int16_t board = 1);
    GameLogWriter& playmode(int mode);
    // Names are written in 16 bytes, padded with zeros (a 16-character name has none).
    GameLogWriter& teams(const std::string& left, const std::string& right,
                         std::int16_t score_l = 0, std::int16_t score_r = 0);
    GameLogWriter& playertype(const LogPlayerType& type);
    GameLogWriter& serverparams();
    GameLogWriter& playerparams();
    // A record kind without a body (0, 3, 4, or an unknown kind).
    GameLogWriter& kind(std::int16_t kind);
    GameLogWriter& raw(const std::string& bytes);

    const std::string& bytes() const { return bytes_; }

private:
    void put16(std::int32_t value);
    void put32(std::int32_t value);
    void fill(int count);

    std::string bytes_;
};

// A scripted match written with the writer: 22 players in free motion with the decays of
// their types, the ball passed from player to player every few cycles, dribbles that end
// in a pass, in an opponent's tackle or at a referee's call, misplaced passes, and a few
// play-mode changes. The script records where it placed its passes and dribbles.
struct ScriptedEvent {
    // 4 dribble, 5 pass, 6 failed dribble, as the coach's event recognisers number them.
    int kind = 0;
    // Player ids: 0 to 10 the left team by uniform number less one, 11 to 21 the right.
    int player = -1;
    // The receiver of a pass, the opponent who took the ball from a failed dribble.
    int other = -1;
    // Show cycles; the shows are numbered 1, 2, 3, ... without a gap.
    int start = 0;
    int end = 0;
};

struct MatchScript {
    std::string left = "Left";
    std::string right = "Right";
    int cycles = 6000;
    std::uint32_t seed = 1;
};

struct ScriptedMatch {
    GameLogWriter log;
    // The type of every player (0 to 6), left 1 to 11 then right 1 to 11.
    int types[22] = {};
    double decays[7] = {};
    std::vector<ScriptedEvent> events;
    // Cycles in which a player that the script did not involve came near the ball; the
    // script keeps them away, so this stays 0.
    int closecalls = 0;
    int playmode_changes = 0;
};

// Writes the whole match: header, parameters, player types, team names, then one show
// per cycle with the play-mode records between them.
ScriptedMatch WriteScriptedMatch(const MatchScript& script);

}  // namespace testsupport
