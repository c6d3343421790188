/*
 * Parses the text messages the simulation server sends the coach and files their content into the
 * match log, the world model and the parameter singletons. ParseQueued drains a MatchSource's
 * queue under its lock and hands each message to ParseUpdate, which dispatches on the first word
 * to the handlers for sight, hearing, parameters, player types and replies. The ParseString
 * scanners move one shared cursor through the text, and each leaves it where the next read starts,
 * so a handler must read fields in the order the message gives them. A referee call sets the play
 * mode and marks the next stored sight as a new segment. Acknowledged type changes wait in
 * pending_types until that sight applies them.
 */
#include "coach/recievecommand.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "coach/client.h"
#include "coach/log.h"
#include "coach/logfilesource.h"
#include "coach/matchlog.h"
#include "coach/matchsource.h"
#include "coach/ocparam.h"
#include "foundation/cycle.h"
#include "simserver/playerparam.h"
#include "simserver/serverparam.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool EndsWord(char c)
{
    return c == '\0' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '(' || c == ')';
}

bool EndsNumber(char c)
{
    return c == '\0' || c == ' ' || c == ')' || c == '\n' || c == ',';
}

// Moves to the next character that may begin a number; false at the end of the text.
bool SkipToNumber(const char** cursor)
{
    const char* c = *cursor;
    while (*c != '\0' && !IsDigit(*c) && *c != '-' && *c != '.')
        ++c;
    *cursor = c;
    return *c != '\0';
}

// A number as the float and double scanners read it: the digits before any exponent
// mark, and what follows that mark.
struct ScannedNumber {
    double magnitude = 0.0;
    bool negative = false;
    bool exponent_form = false;
    bool negative_exponent = false;
    int exponent = 0;
};

// Skips to the number and reads it up to the character that ends it, where the cursor
// stops. A minus before the exponent mark makes the number negative, one after it the
// exponent.
ScannedNumber ScanNumber(const char** cursor)
{
    ScannedNumber number;
    if (!SkipToNumber(cursor))
        return number;
    const char* c = *cursor;
    double whole = 0.0;
    double fraction = 0.0;
    double scale = 1.0;
    bool point = false;
    // For "-2.5e-3", the first minus makes the number negative and 2 and .5 give a magnitude of
    // 2.5. After the e, the minus and the 3 give a negative exponent of 3.
    for (; !EndsNumber(*c); ++c) {
        if (number.exponent_form) {
            if (*c == '-') {
                number.negative_exponent = true;
            } else if (IsDigit(*c)) {
                // The cap of 400 lies past any exponent a double can reach. The int therefore
                // cannot overflow, and a huge positive exponent on a nonzero number still drives
                // get_double to infinity and then to its saturation.
                number.exponent = std::min(number.exponent * 10 + (*c - '0'), 400);
            }
        } else if (IsDigit(*c)) {
            if (point) {
                scale /= 10.0;
                fraction += (*c - '0') * scale;
            } else {
                // Saturates: a run of digits never grows into infinity.
                whole = std::min(whole * 10.0 + (*c - '0'), std::numeric_limits<double>::max());
            }
        } else if (*c == '.') {
            point = true;
        } else if (*c == '-') {
            number.negative = true;
        } else if (*c == 'e' || *c == 'E') {
            number.exponent_form = true;
        }
    }
    *cursor = c;
    number.magnitude = whole + fraction;
    return number;
}

// Whether a number follows, after blanks, before anything else.
bool NumberFollows(const char* c)
{
    while (*c == ' ')
        ++c;
    return IsDigit(*c) || (*c == '-' && IsDigit(c[1]));
}

bool StartsWith(const std::string& word, const char* head)
{
    return word.compare(0, std::strlen(head), head) == 0;
}

// The server's play-mode number whose name is a prefix of the word, 0 when none is.
int PlayModeNumber(const std::string& word)
{
    // The mode with the lowest number whose name starts the word wins, so a word carrying text
    // after the name still finds its mode. An empty name is skipped because it would be a prefix
    // of every word.
    for (int mode = 1; mode < 40; ++mode) {
        const char* name = LogFileSource::PlayModeName(mode);
        if (name != nullptr && *name != '\0' && StartsWith(word, name))
            return mode;
    }
    return 0;
}

// A cycle number that is not a cycle of the server drops its message.
bool AcceptedCycle(const char* what, int cycle)
{
    if (IsServerCycle(cycle))
        return true;
    Log::rec.LogAction("%s: cycle %d out of range, message dropped", what, cycle);
    return false;
}

}  // namespace

bool ParseString::get_string(const char** cursor, std::string& word)
{
    word.clear();
    const char* c = *cursor;
    // Leading blanks, quotes and parentheses are skipped, but a newline is not. A word that would
    // start at a newline therefore comes back empty and ends the loops that read until false.
    while (*c == ' ' || *c == '"' || *c == '(' || *c == ')')
        ++c;
    const char* start = c;
    while (!EndsWord(*c))
        ++c;
    word.assign(start, c);
    // This steps over the ending character: from "(b) 1.0" the word is b, and the cursor lands at
    // " 1.0", just after the closing parenthesis.
    if (*c != '\0')
        ++c;
    *cursor = c;
    return !word.empty();
}

bool ParseString::get_name(const char** cursor, std::string& name)
{
    const char* c = *cursor;
    while (*c == ' ')
        ++c;
    if (*c != '"') {
        *cursor = c;
        return get_string(cursor, name);
    }
    // A quoted name is read verbatim, spaces included, up to the closing quote, which is stepped
    // over. An unclosed quote runs to the end of the text, and an empty pair of quotes still
    // answers true.
    ++c;
    const char* start = c;
    while (*c != '\0' && *c != '"')
        ++c;
    name.assign(start, c);
    if (*c == '"')
        ++c;
    *cursor = c;
    return true;
}

int ParseString::get_int(const char** cursor)
{
    const char* c = *cursor;
    // This skips to a digit or a minus, so a period is passed over and ".5" reads as 5. A minus
    // with no digit after it gives 0.
    while (*c != '\0' && !IsDigit(*c) && *c != '-')
        ++c;
    bool negative = false;
    if (*c == '-') {
        negative = true;
        ++c;
    }
    long long value = 0;
    while (IsDigit(*c)) {
        // Saturates instead of overflowing; such a number is out of every range anyway.
        value = std::min<long long>(value * 10 + (*c - '0'), static_cast<long long>(INT_MAX));
        ++c;
    }
    *cursor = c;
    return static_cast<int>(negative ? -value : value);
}

float ParseString::get_float(const char** cursor)
{
    const ScannedNumber number = ScanNumber(cursor);
    // Any number written with an exponent reads as 0 here; only get_double applies the exponent.
    if (number.exponent_form)
        return 0.0f;
    // Saturates at the largest float, as get_int does at the largest int.
    const double magnitude =
        std::min(number.magnitude, static_cast<double>(std::numeric_limits<float>::max()));
    return static_cast<float>(number.negative ? -magnitude : magnitude);
}

float ParseString::get_float(const char* text)
{
    // This works on a copy of the pointer, so the caller's cursor stays where it was.
    return get_float(&text);
}

double ParseString::get_double(const char** cursor)
{
    const ScannedNumber number = ScanNumber(cursor);
    double value = number.magnitude;
    // Zero stays zero whatever its exponent; a value beyond the range of double
    // saturates at the largest one, as get_int does at the largest int.
    if (number.exponent != 0 && value != 0.0) {
        // For "1.5e-3", this gives 1.5 × 10^-3 = 0.0015. A positive exponent capped at 400 makes
        // the power infinite, and the next check turns that into the largest double.
        value *= std::pow(10.0, number.negative_exponent ? -number.exponent : number.exponent);
        if (!std::isfinite(value))
            value = std::numeric_limits<double>::max();
    }
    return number.negative ? -value : value;
}

CRecieveCommand::CRecieveCommand()
{
    WorldModel::Field.goal = false;
    WorldModel::Field.outoffield = false;
}

void CRecieveCommand::OnInitSide(int side)
{
    // An init with l gives 0, so SetSide receives true for the left side.
    WorldModel::SetSide(side == 0);
}

void CRecieveCommand::Unresolved(const char* rest)
{
    if (*rest != '\0')
        DisplayMessage("unresolved      %s", rest);
}

void CRecieveCommand::ParseUpdate(const char* text)
{
    if (text == nullptr)
        return;
    const char* rest = text;
    std::string word;
    ParseString::get_string(&rest, word);

    if (word == "ok") {
        std::string what;
        ParseString::get_string(&rest, what);
        if (what == "check_ball") {
            CheckBall(rest);
        } else if (what == "change_mode" || what == "ear" || what == "eye" || what == "say" ||
                   what == "clang" || what == "team_graphic") {
            // Accepted.
        } else if (what == "change_player_type") {
            ParsePlayer_TypeChanged(rest, true);
        } else if (what == "look") {
            ParseSightInf(rest);
        } else if (what == "team_names") {
            ParseTeamNames(rest);
        } else {
            Unresolved(rest);
        }
    } else if (word == "hear") {
        ParseHearMsg(rest);
    } else if (word == "see" || word == "see_global") {
        ParseSightInf(rest);
    } else if (word == "init") {
        // get_string has already stepped over the blank after init, so for "(init l ...)" rest
        // starts at the side letter.
        if (*rest == 'l') {
            OnInitSide(0);
        } else if (*rest == 'r') {
            OnInitSide(1);
        }
    } else if (word == "server_param") {
        ParseServer_Params(rest);
    } else if (word == "player_param") {
        ParsePlayer_Params(rest);
    } else if (word == "player_type") {
        ParsePlayer_Type(rest);
    } else if (word == "change_player_type") {
        ParsePlayer_TypeChanged(rest, false);
    } else if (word == "clang") {
        // Accepted.
    } else {
        // "error" replies and everything unknown.
        Unresolved(rest);
    }
}

void CRecieveCommand::ParseQueued(MatchSource& source)
{
    source.EnterMutexUpdate();
    while (!source.msgqueue.empty()) {
        const std::string message = std::move(source.msgqueue.front());
        source.msgqueue.pop_front();
        ParseUpdate(message.c_str());
    }
    // The data-ready event is reset while the lock is still held. For a producer that queues under
    // the same lock, no message can arrive between the last empty check and the reset and then go
    // unsignalled.
    source.ResetEvent_data_ready();
    source.ReleaseMutexUpdate();
}

void CRecieveCommand::ParseSightInf(const char* rest)
{
    const char* c = rest;
    const int cycle = ParseString::get_int(&c);
    if (!AcceptedCycle("sight", cycle))
        return;
    msgcycle = cycle;
    MatchInf::CycleInf& inf = MatchInf::matchlog.AddCycleInf(cycle);
    // Only the first sight stored after a referee call carries the segment mark, because the flag
    // is cleared once it is used.
    if (newsegment) {
        inf.newsegment = true;
        newsegment = false;
    }
    inf.playmode = playmode;

    std::string word;
    while (ParseString::get_string(&c, word)) {
        // get_string never answers true with an empty word, so word[0] is always a character of
        // the word.
        switch (word[0]) {
        case 'g': {
            std::string side;
            ParseString::get_string(&c, side);
            ParseString::get_float(&c);
            ParseString::get_float(&c);
            break;
        }
        case 'b': {
            MatchInf::Ball& ball = inf.ball;
            ball.pos.x = ParseString::get_float(&c);
            ball.pos.y = ParseString::get_float(&c);
            ball.vel.x = ParseString::get_float(&c);
            ball.vel.y = ParseString::get_float(&c);
            break;
        }
        case 'p': {
            std::string name;
            ParseString::get_name(&c, name);
            const int unum = ParseString::get_int(&c);
            // get_int stops right after the player number, so a goalie is marked by a blank
            // followed by g at that point.
            const bool goalie = c[0] == ' ' && c[1] == 'g';
            MatchInf::Player seen;
            seen.pos.x = ParseString::get_float(&c);
            seen.pos.y = ParseString::get_float(&c);
            seen.vel.x = ParseString::get_float(&c);
            seen.vel.y = ParseString::get_float(&c);
            seen.bodydir = ParseString::get_float(&c);
            seen.neckdir = ParseString::get_float(&c);
            seen.SetNormal();
            seen.tackle = false;
            if (c[0] == ' ') {
                if (c[1] == 't') {
                    seen.tackle = true;
                } else {
                    // Read on a copy: the main loop then skips the number as a word.
                    seen.pointdir = ParseString::get_float(c);
                }
            }
            // The fields are read before the range check, so a skipped player still leaves the
            // cursor after its fields.
            if (unum < 1 || unum > 11) {
                Log::rec.LogAction("sight %d: player number %d skipped", cycle, unum);
                break;
            }
            // Until the names are known every player is filed on the right.
            const int team =
                !MatchInf::m_pTeamNameL.empty() && name == MatchInf::m_pTeamNameL ? 0 : 1;
            if (goalie)
                inf.teams[team].goalie = unum - 1;
            MatchInf::Player& player = inf.teams[team].players[unum - 1];
            // The sight carries neither type nor pre, so both are kept from the stored record
            // before it is overwritten.
            seen.type = player.type;
            seen.pre = player.pre;
            player = seen;
            break;
        }
        default:
            break;
        }
    }

    // Types acknowledged since the last stored sight apply here. They are applied after the
    // players are filled, so they replace the types just kept, and their numbers were checked to
    // be 1 to 11 when queued. A dropped sight leaves them waiting for the next one.
    for (const auto& change : pending_types) {
        inf.teams[WorldModel::iMySide].players[change.first - 1].type =
            static_cast<std::int16_t>(change.second);
    }
    pending_types.clear();

    inf.Update();
    ++parsed_cycles;
}

void CRecieveCommand::ParseHearMsg(const char* rest)
{
    const char* c = rest;
    const int cycle = ParseString::get_int(&c);
    if (!AcceptedCycle("hear", cycle))
        return;
    msgcycle = cycle;
    std::string sender;
    if (!ParseString::get_string(&c, sender))
        return;

    // A referee call is taken unless GetPlayMode maps its mode to 24. An unknown word still goes
    // there as mode 0.
    if (StartsWith(sender, "referee")) {
        std::string word;
        ParseString::get_string(&c, word);
        const int mode = PlayModeNumber(word);
        if (GetPlayMode(mode, true) != 24) {
            HearMode(mode);
            newsegment = true;
        }
    } else if (sender[0] == 'p') {
        std::string name;
        ParseString::get_name(&c, name);
        // side stays -1 for a name matching neither team. Only a say whose side equals
        // WorldModel::iMySide is decoded, and only with eavesdropping on.
        int side = -1;
        if (!name.empty() && name == MatchInf::m_pTeamNameL) {
            side = 0;
        } else if (!name.empty() && name == MatchInf::m_pTeamNameR) {
            side = 1;
        }
        if (side == WorldModel::iMySide && CoachParam::instance().eavesdrop) {
            const int unum = ParseString::get_int(&c);
            while (*c != '\0' && *c != ')')
                ++c;
            ParseClientSay(cycle, unum, c);
        }
    }
}

void CRecieveCommand::ParseClientSay(int cycle, int unum, const char* text)
{
    if (unum < 1 || unum > 11) {
        Log::rec.LogAction("hear %d: say of player number %d skipped", cycle, unum);
        return;
    }
    const char* quote = std::strchr(text, '"');
    if (quote == nullptr)
        return;
    decoder.ProcessMsg(quote + 1, unum, cycle);
}

void CRecieveCommand::ParseTeamNames(const char* rest)
{
    const char* c = rest;
    std::string word;
    // This reads repeated groups of team, side and name, such as "(team l X) (team r Y)", and
    // stops at the first word not starting with team. Any side letter other than l sets the right
    // name.
    while (ParseString::get_string(&c, word) && StartsWith(word, "team")) {
        std::string side;
        std::string name;
        if (!ParseString::get_string(&c, side))
            break;
        if (!ParseString::get_string(&c, name))
            break;
        (side[0] == 'l' ? MatchInf::m_pTeamNameL : MatchInf::m_pTeamNameR) = name;
    }
}

void CRecieveCommand::CheckBall(const char* rest)
{
    const char* c = rest;
    const int cycle = ParseString::get_int(&c);
    if (!AcceptedCycle("check_ball", cycle))
        return;
    // The cycle is stored before the word is checked, so an unknown word still updates it while
    // leaving both flags as they were.
    WorldModel::Field.cycle = cycle;
    std::string word;
    ParseString::get_string(&c, word);
    if (word == "in_field") {
        WorldModel::Field.goal = false;
        WorldModel::Field.outoffield = false;
    } else if (word == "out_of_field") {
        WorldModel::Field.goal = false;
        WorldModel::Field.outoffield = true;
    } else if (word == "goal_l" || word == "goal_r") {
        WorldModel::Field.goal = true;
        WorldModel::Field.outoffield = true;
    }
}

void CRecieveCommand::ParseServer_Params(const char* rest)
{
    ServerParam::instance().ParseOptions(rest);
    server_params_taken = true;
}

void CRecieveCommand::ParsePlayer_Params(const char* rest)
{
    PlayerParam& param = PlayerParam::instance();
    param.ParseOptions(rest);
    // An out-of-range count leaves the type table as it was. A valid count resizes the table,
    // keeping the entries below the new size and adding default ones.
    const int types = param.playerTypes();
    if (types < 0 || types > MaxPlayerTypes) {
        Log::rec.LogAction("player_param: %d player types not taken", types);
        return;
    }
    MatchInf::playertypes.resize(static_cast<std::size_t>(types));
}

void CRecieveCommand::ParsePlayer_Type(const char* rest)
{
    const char* c = rest;
    const int id = ParseString::get_int(&c);
    // The table must be sized by player_param first; a type outside it is dropped.
    if (id < 0 || static_cast<std::size_t>(id) >= MatchInf::playertypes.size()) {
        Log::rec.LogAction("player_type: type %d outside the table of %zu skipped", id,
                           MatchInf::playertypes.size());
        return;
    }
    MatchInf::player_type& type = MatchInf::playertypes[static_cast<std::size_t>(id)];
    type.player_speed_max = ParseString::get_double(&c);
    type.stamina_inc_max = ParseString::get_double(&c);
    type.player_decay = ParseString::get_double(&c);
    type.inertia_moment = ParseString::get_double(&c);
    type.dash_power_rate = ParseString::get_double(&c);
    type.player_size = ParseString::get_double(&c);
    type.kickable_margin = ParseString::get_double(&c);
    type.kick_rand = ParseString::get_double(&c);
    type.extra_stamina = ParseString::get_double(&c);
    type.effort_max = ParseString::get_double(&c);
    type.effort_min = ParseString::get_double(&c);
    // This is replaced only after every field is read, so TopSpeed sees the whole record,
    // including the speed just read.
    type.player_speed_max = MatchInf::TopSpeed(type);

    // The server sends the types last in the start-up exchange.
    if (id + 1 == PlayerParam::instance().playerTypes())
        OnInitOk();
}

void CRecieveCommand::ParsePlayer_TypeChanged(const char* rest, bool acknowledged)
{
    const char* c = rest;
    const int unum = ParseString::get_int(&c);
    if (acknowledged) {
        // The reply to the coach's own command: the type applies from the next cycle.
        if (!NumberFollows(c)) {
            Log::rec.LogAction("change_player_type %d: no type given", unum);
            return;
        }
        const int type = ParseString::get_int(&c);
        if (unum < 1 || unum > 11) {
            Log::rec.LogAction("change_player_type: player number %d skipped", unum);
            return;
        }
        if (type < 0 || static_cast<std::size_t>(type) >= MatchInf::playertypes.size()) {
            Log::rec.LogAction("change_player_type %d: type %d outside the table skipped", unum,
                               type);
            return;
        }
        pending_types.emplace_back(unum, type);
        return;
    }
    // The server names the type only to the side whose player changed, which is the
    // own side: the own types come from the replies to the coach's own commands.
    if (NumberFollows(c))
        return;
    OnHearPlayerTypeChanged(unum);
}

void CRecieveCommand::HearMode(int mode)
{
    playmode = mode;
    // playmode is set before OnHearMode runs, so the handler sees the new mode.
    OnHearMode();
}
