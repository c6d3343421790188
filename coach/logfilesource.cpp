/*
 * Turns a binary game log of version 3 into the text messages an online coach would receive, one
 * message per request. Initialize checks the four header bytes. LoopGetData hands ServeRequests a
 * producer that calls Serialize and also copies each produced message into Log::logmat. Serialize
 * first answers an init that a team record left pending; otherwise it reads records through
 * ReadCycleUnixVersion3 until one of the Read helpers stores text through Produce. State kept
 * across records includes the team names, the last show time (used as the cycle of heard
 * messages), the highest show time (used for referee messages) and the last reported play mode.
 */
#include "coach/logfilesource.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "coach/client.h"
#include "coach/log.h"
#include "coach/ocparam.h"

namespace {

// Record kinds of the game log.
enum RecordKind {
    NoInfo = 0,
    ShowMode = 1,
    MsgMode = 2,
    DrawMode = 3,
    BlankMode = 4,
    PmMode = 5,
    TeamMode = 6,
    PtMode = 7,
    ParamMode = 8,
    PparamMode = 9
};

// Body sizes in bytes of the record kinds read below.
constexpr int BallSize = 16;
constexpr int PlayerSize = 64;
constexpr int PlayerCount = 22;
// The show's time is stored in its last four bytes, at offset 16 + 22 × 64 = 1,424, and is read
// there as a 16-bit value.
constexpr int ShowSize = BallSize + PlayerCount * PlayerSize + 4;  // 1,428
constexpr int TeamSize = 18;
constexpr int PlayerTypeSize = 88;
constexpr int ServerParamsSize = 396;
constexpr int PlayerParamsSize = 132;

// A zero-length read succeeds without touching the file. A short read, from end of file or an
// error, fails, and callers treat that as the end of the replay.
bool read_bytes(std::FILE* file, unsigned char* out, std::size_t n)
{
    return n == 0 || std::fread(out, 1, n, file) == n;
}

// Skips by reading into a scratch buffer rather than seeking, so the file is only ever read
// forward.
bool skip_bytes(std::FILE* file, std::size_t n)
{
    std::vector<unsigned char> scratch(n);
    return read_bytes(file, scratch.data(), n);
}

// Big-endian signed 16 bits: bytes 0xFF 0xFE give 65534 unsigned, which is -2.
std::int16_t int16_at(const unsigned char* p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8) | p[1]));
}

std::uint16_t uint16_at(const unsigned char* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::int32_t int32_at(const unsigned char* p)
{
    // Big-endian 32 bits, built in unsigned arithmetic and only then turned signed.
    const std::uint32_t v = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                            (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    return static_cast<std::int32_t>(v);
}

// A fixed-point value as a stream writes a double.
std::string fixed_text(std::int32_t fixed)
{
    std::ostringstream out;
    // Sixteen fraction bits: 98304 / 65536 gives 1.5. The stream's default precision keeps six
    // significant digits.
    out << fixed / 65536.0;
    return out.str();
}

// A bounded name field: up to its first zero or its full width.
std::string name_at(const unsigned char* p, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Index of the first c at or after from, or the end of the text.
std::size_t scan_to(const std::string& text, std::size_t from, char c)
{
    // A start at or past the end yields the end, so the substr calls that follow give empty text
    // rather than throwing.
    if (from >= text.size())
        return text.size();
    const std::size_t found = text.find(c, from);
    return found == std::string::npos ? text.size() : found;
}

// The position just after a character found by scan_to (stays at the end).
std::size_t after(const std::string& text, std::size_t at)
{
    return at < text.size() ? at + 1 : text.size();
}

// Indexed by the play-mode byte of a play-mode record; entry 0 is empty.
const char* const PlayModeNames[40] = {
    "",
    "before_kick_off",
    "time_over",
    "play_on",
    "kick_off_l",
    "kick_off_r",
    "kick_in_l",
    "kick_in_r",
    "free_kick_l",
    "free_kick_r",
    "corner_kick_l",
    "corner_kick_r",
    "goal_kick_l",
    "goal_kick_r",
    "goal_l",
    "goal_r",
    "drop_ball",
    "offside_l",
    "offside_r",
    "penalty_kick_l",
    "penalty_kick_r",
    "first_half_over",
    "pause",
    "human_judge",
    "foul_charge_l",
    "foul_charge_r",
    "foul_push_l",
    "foul_push_r",
    "foul_multiple_attack_l",
    "foul_multiple_attack_r",
    "foul_ballout_l",
    "foul_ballout_r",
    "back_pass_l",
    "back_pass_r",
    "free_kick_fault_l",
    "free_kick_fault_r",
    "catch_fault_l",
    "cacth_fault_r",
    "indirect_free_kick_l",
    "indirect_free_kick_r",
};

// Order of the eleven fixed-point fields of a player-type record, which begin at offset 4 after
// its 16-bit id.
const char* const PlayerTypeNames[11] = {
    "player_speed_max", "stamina_inc_max", "player_decay",    "inertia_moment",
    "dash_power_rate",  "player_size",     "kickable_margin", "kick_rand",
    "extra_stamina",    "effort_max",      "effort_min",
};

// What the replay reports as the server's parameters, whatever the log holds.
const char* const ServerParamText =
    "(server_param "
    "(catch_ban_cycle 5)(clang_advice_win 1)(clang_define_win 1)(clang_del_win 1)"
    "(clang_info_win 1)(clang_mess_delay 50)(clang_mess_per_cycle 1)(clang_meta_win 1)"
    "(clang_rule_win 1)(clang_win_size 300)(coach_port 6001)(drop_ball_time 200)"
    "(freeform_send_period 20)(freeform_wait_period 600)(game_log_compression 0)"
    "(game_log_version 3)(goalie_max_moves 2)(half_time 3000)(hear_decay 1)(hear_inc 1)"
    "(hear_max 1)(max_goal_kicks 3)(olcoach_port 6002)(point_to_ban 5)"
    "(point_to_duration 20)(port 6000)(recv_step 10)(say_coach_cnt_max 128)"
    "(say_coach_msg_size 128)(say_msg_size 10)(send_step 150)(send_vi_step 100)"
    "(sense_body_step 100)(simulator_step 100)(slow_down_factor 1)(start_goal_l 0)"
    "(start_goal_r 0)(synch_micro_sleep 1)(synch_offset 60)(tackle_cycles 10)"
    "(text_log_compression 0)(game_log_dir \"./\")(game_log_fixed_name \"simserver\")"
    "(landmark_file \"~/.simserver-landmark.xml\")(log_date_format \"Ym34799400HM-\")"
    "(text_log_dir \"./\")(text_log_fixed_name \"simserver\")(coach 0)(coach_w_referee 0)"
    "(old_coach_hear 0)(wind_none 0)(wind_random 0)(back_passes 1)"
    "(forbid_kick_off_offside 1)(free_kick_faults 1)(fullstate_l 0)(fullstate_r 0)"
    "(game_log_dated 1)(game_log_fixed 0)(game_logging 1)(log_times 0)(profile 0)"
    "(proper_goal_kicks 0)(record_messages 0)(send_comms 0)(synch_mode 0)"
    "(team_actuator_noise 0)(text_log_dated 1)(text_log_fixed 0)(text_logging 0)"
    "(use_offside 1)(verbose 0)(audio_cut_dist 50)(ball_accel_max 2.7)(ball_decay 0.94)"
    "(ball_rand 0.05)(ball_size 0.085)(ball_speed_max 2.7)(ball_weight 0.2)"
    "(catch_probability 1)(catchable_area_l 2)(catchable_area_w 1)(ckick_margin 1)"
    "(control_radius 2)(dash_power_rate 0.006)(effort_dec 0.005)(effort_dec_thr 0.3)"
    "(effort_inc 0.01)(effort_inc_thr 0.6)(effort_init 0)(effort_min 0.6)"
    "(goal_width 14.02)(inertia_moment 5)(kick_power_rate 0.027)(kick_rand 0)"
    "(kick_rand_factor_l 1)(kick_rand_factor_r 1)(kickable_margin 0.7)(maxmoment 180)"
    "(maxneckang 90)(maxneckmoment 180)(maxpower 100)(minmoment -180)(minneckang -90)"
    "(minneckmoment -180)(minpower -100)(offside_active_area_size 2.5)"
    "(offside_kick_margin 9.15)(player_accel_max 1)(player_decay 0.4)(player_rand 0.1)"
    "(player_size 0.3)(player_speed_max 1.2)(player_weight 60)(prand_factor_l 1)"
    "(prand_factor_r 1)(quantize_step 0.1)(quantize_step_l 0.01)(recover_dec 0.002)"
    "(recover_dec_thr 0.3)(recover_min 0.5)(slowness_on_top_for_left_team 1)"
    "(slowness_on_top_for_right_team 1)(stamina_inc_max 45)(stamina_max 4000)"
    "(stopped_ball_vel 0.01)(tackle_back_dist 0.5)(tackle_dist 2.5)(tackle_exponent 6)"
    "(tackle_power_rate 0.027)(tackle_width 1.25)(visible_angle 90)(visible_distance 3)"
    "(wind_ang 0)(wind_dir 0)(wind_force 0)(wind_rand 0))";

// Like ServerParamText, fixed text that stands in for the skipped player-parameter record.
const char* const PlayerParamText =
    "(player_param (player_types 7)(pt_max 3)(random_seed -1)(subs_max 3)"
    "(dash_power_rate_delta_max 0)(dash_power_rate_delta_min 0)"
    "(effort_max_delta_factor -0.002)(effort_min_delta_factor -0.002)"
    "(extra_stamina_delta_max 100)(extra_stamina_delta_min 0)"
    "(inertia_moment_delta_factor 25)(kick_rand_delta_factor 0.5)"
    "(kickable_margin_delta_max 0.2)(kickable_margin_delta_min 0)"
    "(new_dash_power_rate_delta_max 0.002)(new_dash_power_rate_delta_min 0)"
    "(new_stamina_inc_max_delta_factor -10000)(player_decay_delta_max 0.2)"
    "(player_decay_delta_min 0)(player_size_delta_factor -100)"
    "(player_speed_max_delta_max 0)(player_speed_max_delta_min 0)"
    "(stamina_inc_max_delta_factor 0))";

}  // namespace

LogFileSource::LogFileSource() : MatchSource(LogFileType) {}

int LogFileSource::HeaderVersion(const unsigned char header[4])
{
    // With a binary version byte of 3 this returns 3; a text header "ULG5" gives 5.
    if (std::memcmp(header, "ULG", 3) != 0)
        return -1;
    // Versions 4 and later write their header as text ("ULG5" and a line feed), the
    // binary versions as one byte.
    if (header[3] >= '0' && header[3] <= '9')
        return header[3] - '0';
    return header[3];
}

bool LogFileSource::Isfinished()
{
    return finished;
}

bool LogFileSource::Initialize()
{
    // Refuses to reopen while a file is already open.
    if (file)
        return false;
    file.reset(std::fopen(CoachParam::instance().log_file_name.c_str(), "rb"));
    if (!file) {
        ReportUnreadFile("log_file_name", CoachParam::instance().log_file_name, "game log");
        return false;
    }
    const char* const name = CoachParam::instance().log_file_name.c_str();
    unsigned char header[4];
    // Without its whole header the file is no game log at all; a header with no
    // record after it is a match with nothing in it, replayed as such.
    const std::size_t read = std::fread(header, 1, sizeof header, file.get());
    // A partial header counts as version -1, and the branches below tell the cases apart by the
    // byte count.
    const int version = read == sizeof header ? HeaderVersion(header) : -1;
    if (version != ReadVersion) {
        if (read == 0)
            DisplayMessage("%s is not a game log of version %d: it is empty", name, ReadVersion);
        else if (read < sizeof header)
            DisplayMessage("%s is not a game log of version %d: it ends after %zu bytes, inside "
                           "the game log header",
                           name, ReadVersion, read);
        else if (version < 0)
            DisplayMessage("%s is not a game log of version %d: it has no game log header", name,
                           ReadVersion);
        else
            DisplayMessage("%s is a game log of version %d; the coach reads version %d only "
                           "(game_log_version 3 in the server's settings records one)",
                           name, version, ReadVersion);
        // Closing the file makes LoopGetData return -1 and lets a later Initialize try again.
        file.reset();
        return false;
    }
    // Resets replay state for the new file.
    finished = false;
    show_time = 0;
    max_show_time = 0;
    init_reply_pending = false;
    sides_said = false;
    return true;
}

void LogFileSource::Uninitialize()
{
    file.reset();
}

int LogFileSource::LoopGetData()
{
    // Returns -1 when no file is open. Otherwise the producer returns false once Serialize has
    // nothing more to give, and each message it gives is written verbatim to the received-message
    // log.
    if (!file)
        return -1;
    ServeRequests(finished, [this] {
        if (!Serialize(file.get()))
            return false;
        Log::logmat.LogAction("%s", buffer);
        return true;
    });
    return 0;
}

bool LogFileSource::Serialize(std::FILE* log)
{
    // The call after a team record returns the init reply instead of reading on. The side is left
    // only when the coach's team name equals the left team's name exactly; any other name gets the
    // right side, as ReadTeams reports.
    if (init_reply_pending) {
        const bool left = team_l == CoachParam::instance().team_name;
        std::strcpy(buffer, left ? "(init l ok)" : "(init r ok)");
        init_reply_pending = false;
        return true;
    }
    // Emptying the buffer first is how an end of file, which produces nothing, is told apart from
    // a produced message.
    buffer[0] = '\0';
    LoadUnixLogVersion3(log);
    return buffer[0] != '\0';
}

void LogFileSource::LoadUnixLogVersion3(std::FILE* log)
{
    // ReadCycleUnixVersion3 returns false both when a message was produced and when reading stops;
    // Serialize tells the two apart by the buffer.
    while (ReadCycleUnixVersion3(log)) {
    }
}

bool LogFileSource::ReadCycleUnixVersion3(std::FILE* log)
{
    if (log == nullptr)
        return false;
    unsigned char kind_bytes[2];
    if (!read_bytes(log, kind_bytes, sizeof kind_bytes))
        return false;
    // The record kind is a big-endian 16-bit value. NoInfo, draw and blank records have no body
    // read here and are passed over. An unknown kind ends the replay, because the length of its
    // record is not known.
    switch (int16_at(kind_bytes)) {
    case NoInfo:
    case DrawMode:
    case BlankMode:
        return true;
    case ShowMode:
        return ReadShow(log);
    case MsgMode:
        return ReadMessage(log);
    case PmMode:
        return ReadPlayMode(log);
    case TeamMode:
        return ReadTeams(log);
    case PtMode:
        return ReadPlayerType(log);
    case ParamMode:
        // The parameter bodies are skipped, and the fixed texts above are reported in their place.
        if (!skip_bytes(log, ServerParamsSize))
            return false;
        return Produce(ServerParamText);
    case PparamMode:
        if (!skip_bytes(log, PlayerParamsSize))
            return false;
        return Produce(PlayerParamText);
    default:
        return false;
    }
}

bool LogFileSource::Produce(const std::string& text)
{
    // Returns true when the text is longer than BufferSize, so the read loop carries on past it. A
    // stored message, copied with its terminator, returns false, which stops the loop.
    if (text.size() > static_cast<std::size_t>(BufferSize))
        return true;  // dropped; read on
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return false;
}

bool LogFileSource::ReadShow(std::FILE* log)
{
    unsigned char body[ShowSize];
    if (!read_bytes(log, body, sizeof body))
        return false;
    // Time taken from the end of the body, after the ball and the 22 player blocks.
    const int time = int16_at(body + BallSize + PlayerCount * PlayerSize);

    // The goals are written at fixed positions ±52.5; the ball gets the four fixed-point values at
    // offsets 0 to 12.
    std::string text = "(see_global " + std::to_string(time) + " ";
    text += "((g l) -52.5 0) ((g r) 52.5 0) ";
    text += "((b)";
    for (int i = 0; i < 4; ++i)
        text += " " + fixed_text(int32_at(body + 4 * i));
    text += ") ";
    // The first 11 blocks are the left team and the next 11 the right; within a team, numbers run
    // from 1 to 11, and number 1 is marked goalie.
    for (int i = 0; i < PlayerCount; ++i) {
        const unsigned char* p = body + BallSize + i * PlayerSize;
        const int unum = i % 11 + 1;
        text += "((p \"";
        text += i < 11 ? team_l : team_r;
        text += "\" " + std::to_string(unum);
        if (unum == 1)
            text += " goalie";
        text += ")";
        // Each player block holds a 16-bit mode at offset 0, four fixed-point values at offsets 4
        // to 16, and two directions at 20 and 24 that are turned into degrees; either of the mode
        // bits 0x3000 adds " t".
        for (int k = 0; k < 4; ++k)
            text += " " + fixed_text(int32_at(p + 4 + 4 * k));
        text += " " + std::to_string(DirectionDegrees(int32_at(p + 20)));
        text += " " + std::to_string(DirectionDegrees(int32_at(p + 24)));
        const std::uint16_t mode = uint16_at(p);
        if (mode & 0x3000)
            text += " t";
        text += ")";
        if (i + 1 < PlayerCount)
            text += " ";
    }
    text += ")";

    // show_time follows every show, even one that goes back in time, while max_show_time keeps the
    // highest time seen.
    show_time = time;
    if (time > max_show_time)
        max_show_time = time;
    return Produce(text);
}

bool LogFileSource::ReadMessage(std::FILE* log)
{
    unsigned char head[4];
    if (!read_bytes(log, head, sizeof head))
        return false;
    // The length is taken from the last two bytes of the four-byte head. The text stops at its
    // first zero byte, and texts shorter than two characters are dropped.
    const std::uint16_t length = uint16_at(head + 2);
    std::vector<unsigned char> bytes(length);
    if (!read_bytes(log, bytes.data(), length))
        return false;
    const std::string text = name_at(bytes.data(), length);
    if (text.size() < 2)
        return true;

    const std::string cycle = std::to_string(show_time);
    // The second character chooses the form. With 'r', the output is "(hear <cycle> " followed by
    // the text from its second character.
    switch (text[1]) {
    case 'r':
        return Produce("(hear " + cycle + " " + text.substr(1));
    case '(': {
        // The team name starts at index 9 and runs to a space, then comes the number up to a
        // space, then the said text up to ')'. For example, nine leading characters followed by
        // "red 3 hi)" give (hear <cycle> (p "red" 3 "hi")). Said text that ends in " 1" before
        // that ')' adds goalie.
        const std::size_t team_begin = std::min<std::size_t>(9, text.size());
        const std::size_t team_end = scan_to(text, team_begin, ' ');
        const std::size_t unum_begin = after(text, team_end);
        const std::size_t unum_end = scan_to(text, unum_begin, ' ');
        const std::size_t say_begin = after(text, unum_end);
        const std::size_t say_end = scan_to(text, say_begin, ')');
        std::string out = "(hear " + cycle + " (p \"";
        out += text.substr(team_begin, team_end - team_begin);
        out += "\" " + text.substr(unum_begin, unum_end - unum_begin) + " \"";
        out += text.substr(say_begin, say_end - say_begin) + "\"";
        if (say_end < text.size() && say_end >= 2 && text[say_end - 2] == ' ' &&
            text[say_end - 1] == '1') {
            out += " goalie";
        }
        out += ")";
        return Produce(out);
    }
    case 'c': {
        // Keeps the first word after the opening parenthesis and the third word: "(cmd 1 go now)"
        // becomes "(cmd go)".
        const std::size_t first_end = scan_to(text, 1, ' ');
        const std::size_t second_begin = after(text, first_end);
        const std::size_t second_end = scan_to(text, second_begin, ' ');
        const std::size_t third_begin = after(text, second_end);
        const std::size_t third_end = scan_to(text, third_begin, ' ');
        return Produce("(" + text.substr(1, first_end - 1) + " " +
                       text.substr(third_begin, third_end - third_begin) + ")");
    }
    // Messages with any other second character are dropped, and reading goes on.
    default:
        return true;
    }
}

bool LogFileSource::ReadPlayMode(std::FILE* log)
{
    unsigned char byte;
    if (!read_bytes(log, &byte, 1))
        return false;
    // The play mode is one signed byte. A repeat of the last reported mode is skipped, and a
    // number outside 0 to 39 is skipped without replacing the last mode. Messages are stamped with
    // the highest show time and end in a line feed.
    const int mode = static_cast<signed char>(byte);
    if (mode == previous_playmode)
        return true;
    const char* name = PlayModeName(mode);
    if (name == nullptr)
        return true;
    previous_playmode = mode;
    return Produce("(hear " + std::to_string(max_show_time) + " referee " + name + ")\n");
}

bool LogFileSource::ReadTeams(std::FILE* log)
{
    // Two 18-byte slots, each with its name in the first 16 bytes. The init reply is set pending
    // so that the next Serialize call returns it right after this team_names message.
    unsigned char body[2 * TeamSize];
    if (!read_bytes(log, body, sizeof body))
        return false;
    team_l = name_at(body, TeamNameSize);
    team_r = name_at(body + TeamSize, TeamNameSize);
    init_reply_pending = true;
    // Beside the silent replay: the first record of two teams that leaves the
    // coach's own name out says so, and which side the coach then takes.
    const std::string& own = CoachParam::instance().team_name;
    if (!sides_said && !team_l.empty() && !team_r.empty()) {
        sides_said = true;
        if (own != team_l && own != team_r)
            DisplayMessage("%s (-team_name) is neither of the game log's teams, %s (left) and %s "
                           "(right): the coach takes the right side, %s's",
                           own.c_str(), team_l.c_str(), team_r.c_str(), team_r.c_str());
    }
    return Produce("(ok team_names (team l " + team_l + ") (team r " + team_r + "))");
}

bool LogFileSource::ReadPlayerType(std::FILE* log)
{
    unsigned char body[PlayerTypeSize];
    if (!read_bytes(log, body, sizeof body))
        return false;
    // The 16-bit id comes first, then eleven fixed-point values from offset 4, named in the order
    // of PlayerTypeNames.
    std::string text = "(player_type (id " + std::to_string(int16_at(body)) + ") ";
    for (int i = 0; i < 11; ++i) {
        if (i > 0)
            text += " ";
        text += "(";
        text += PlayerTypeNames[i];
        text += " " + fixed_text(int32_at(body + 4 + 4 * i)) + ")";
    }
    text += ")";
    return Produce(text);
}

int LogFileSource::DirectionDegrees(std::int32_t fixed)
{
    // Uses 3.14159 for pi: 102943 / 65536 is 1.570786, which gives 89.9994 degrees and so 90. Zero
    // takes the negative branch, and -0.5 truncates back to 0.
    const double degrees = fixed / 65536.0 / 3.14159 * 180;
    return static_cast<int>(degrees > 0 ? degrees + 0.5 : degrees - 0.5);
}

const char* LogFileSource::PlayModeName(int mode)
{
    // Bounds-checks the number before indexing the 40 names.
    return mode >= 0 && mode < 40 ? PlayModeNames[mode] : nullptr;
}
