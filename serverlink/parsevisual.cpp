/*
 * Reads the server's see and fullstate messages into the world model. Parse_Sight walks the see
 * text one object at a time: ParseName puts each name (line, ball, goal, flag, player) into the
 * obj_ fields, ParseData reads its numbers, and an OBJis method hands them to the See methods.
 * Those set the pitch markers, lines, ball and players, and keep per-cycle tables of the markers
 * and lines seen and of the nearest marker. Players without a uniform number go into three
 * per-cycle lists of unknown sightings, and UpdateUnkPlayers later turns these into positions from
 * the agent's own pose at that cycle. TimeShift moves every per-cycle table back one cycle
 * together, and Parse_Fullstate reads exact states, negated into the own frame on the right side.
 */
#include "serverlink/parsevisual.h"

#include <algorithm>

#include <cmath>
#include <cstring>

#include "foundation/smp_func.h"
#include "serverlink/diagnostic.h"
#include "serverlink/finite.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

void VisualUnkPlayer::set_polar(float dist, float dir, int t)
{
    distance = dist;
    direction = dir;
    cycle = t;
    // A fresh reading starts with recognised cleared.
    recognised = false;
}

void VisualUnkPlayer::set_other_info(float pointing_dir, bool is_tackling)
{
    pointing = pointing_dir;
    tackling = is_tackling;
}

void VisualUnkPlayer::update()
{
    const MySelf& me = wm::Self;
    // The position is built from the agent's own position and head facing at the sighting's cycle,
    // so the sighting's cycle must stay in step with the self's tables.
    pos = me.Pos(cycle) + Polar2Vector(distance, direction).Rotate(me.Headfacing(cycle));
}

int VisualInfoProcess::SightInterval(VIEWWIDTH width, VIEWQUALITY quality)
{
    // send_st is the base; a narrow view halves it, a wide view doubles it, and low quality halves
    // it again in integer steps: 150 with a narrow view and low quality gives 37.
    int interval = ServerParam::instance().send_st;
    if (width == VW_Narrow)
        interval /= 2;
    else if (width == VW_Wide)
        interval *= 2;
    if (quality == VQ_Low)
        interval /= 2;
    return interval;
}

MarkerType VisualInfoProcess::GetClosestMarker(int t) const
{
    // A cycle without a recorded sight gives kNoMarker.
    return closest_marker.IsDataKnown(t) ? closest_marker.Data(t) : Pitch::kNoMarker;
}

namespace {

using SeenCounts = TimedDataArray<int, VisualInfoProcess::kSights>;
template <int M>
using SeenRows = Timed2D_Array<int, M, VisualInfoProcess::kSights>;

// How many entries the sight of t holds (0 when it is not held).
template <int M>
int HeldCount(const SeenCounts& counts, const SeenRows<M>& rows, int t)
{
    // The count is 0 when either table lacks t; the clamp keeps a count above M from indexing past
    // the row.
    if (!counts.IsDataKnown(t) || !rows.IsDataKnown(t))
        return 0;
    return std::clamp(counts.Data(t), 0, M);
}

template <int M>
int HeldEntry(const SeenCounts& counts, const SeenRows<M>& rows, int i, int t, int none)
{
    // An index outside the held entries gives the caller's none value.
    return i >= 0 && i < HeldCount(counts, rows, t) ? rows.Data(i, t) : none;
}

// Appends an entry to the sight of t; a full row drops it.
template <int M>
void Append(SeenCounts& counts, SeenRows<M>& rows, int value, int t)
{
    const int n = HeldCount(counts, rows, t);
    if (n >= M)
        return;
    // The entry goes in at index n before the count is raised to n + 1.
    rows.Setdata(value, n, t);
    counts.Setdata(n + 1, t);
}

}  // namespace

int VisualInfoProcess::NumMarkersSeen(int t) const
{
    return HeldCount(num_markers_seen, markers_seen, t);
}

MarkerType VisualInfoProcess::MarkerSeen(int i, int t) const
{
    return HeldEntry(num_markers_seen, markers_seen, i, t, Pitch::kNoMarker);
}

int VisualInfoProcess::NumLinesSeen(int t) const
{
    return HeldCount(num_lines_seen, lines_seen, t);
}

SideLine VisualInfoProcess::LineSeen(int i, int t) const
{
    return HeldEntry(num_lines_seen, lines_seen, i, t, Pitch::kNoLine);
}

void VisualInfoProcess::BeginSight(int t)
{
    // Parse_Sight calls this before any object of cycle t, so the counts start at 0 and the
    // nearest marker starts at none.
    sight_received.Setdata(true, t);
    num_markers_seen.Setdata(0, t);
    markers_seen.ValidTime(t);
    num_lines_seen.Setdata(0, t);
    lines_seen.ValidTime(t);
    closest_marker.Setdata(Pitch::kNoMarker, t);
}

void VisualInfoProcess::SeeMarker(MarkerType m, float dist, float dir, int t)
{
    if (!Pitch::IsMarker(m))
        return;
    // The pitch objects take the direction before the distance, unlike VisualUnkPlayer::set_polar.
    wm::PitchInfo.markers[m].set_polar(dir, dist, t);
    Append(num_markers_seen, markers_seen, m, t);
}

void VisualInfoProcess::SeeLine(SideLine l, float dist, float dir, int t)
{
    if (!Pitch::IsLine(l))
        return;
    wm::PitchInfo.lines[l].set_polar(dir, dist, t);
    Append(num_lines_seen, lines_seen, l, t);
}

namespace {

// The sightings keep their cycle in step with the tables' stamps.
void ShiftSightings(TimedDataArray<VisualUnkPlayers, 3>& lists)
{
    // After the shift, each sighting's cycle is lowered by one so that update() still reads the
    // self's pose from the matching slot.
    lists.TimeShift();
    for (int s = 0; s < 3; ++s) {
        VisualUnkPlayers& list = lists.Data(s);
        for (int i = 0; i < list.Num_datas(); ++i)
            --list.Data(i).cycle;
    }
}

}  // namespace

// Every per-cycle table and LastUnkProcessedCycle move back one cycle together; a table left out
// would be read at the wrong cycle.
void VisualInfoProcess::TimeShift()
{
    closest_marker.TimeShift();
    ShiftSightings(unk_mates);
    ShiftSightings(unk_opps);
    ShiftSightings(unk_teamless);
    sight_received.TimeShift();
    folded_sights.TimeShift();
    markers_seen.TimeShift();
    num_markers_seen.TimeShift();
    lines_seen.TimeShift();
    num_lines_seen.TimeShift();
    --LastUnkProcessedCycle;
}

void VisualInfoProcess::SeeLine(SideLine l, float dir, int t)
{
    if (!Pitch::IsLine(l))
        return;
    // A line seen by direction alone.
    wm::PitchInfo.lines[l].set_polar(dir, t);
    Append(num_lines_seen, lines_seen, l, t);
}

void VisualInfoProcess::SeeBall(float dir, int t)
{
    wm::ball.set_polar(dir, t);
}

void VisualInfoProcess::SeeBall(float dist, float dir, int t)
{
    wm::ball.set_polar(dir, dist, t);
}

void VisualInfoProcess::SeeBall(float dist, float dir, float dist_change, float dir_change, int t)
{
    wm::ball.set_polar(dir, dist, t);
    // The ball's distance and direction change are set only when the sight carried them.
    wm::ball.set_chinfo(dist_change, dir_change, t);
}

namespace {

// The list of cycle t, opened empty when the sight of t has none yet.
VisualUnkPlayers& SightList(TimedDataArray<VisualUnkPlayers, 3>& lists, int t)
{
    // The list for t is opened and emptied only when it is not held yet; an existing list keeps
    // its entries.
    if (!lists.IsDataKnown(t)) {
        lists.ValidTime(t);
        lists.Data(t).Reset();
    }
    return lists.Data(t);
}

}  // namespace

void VisualInfoProcess::SeePlayer(float dist, float dir, int t)
{
    VisualUnkPlayer u;
    u.set_polar(dist, dir, t);
    // A teamless sighting carries no arm or tackle information.
    u.arm_tackle_known = false;
    SightList(unk_teamless, t).Add(u);
}

MarkerType VisualInfoProcess::ClosestGoal() const
{
    // The goal nearer the agent by half: a negative x means the own goal.
    return wm::Self.pos.x < 0.0f ? MyGoalMarker : TheirGoalMarker;
}

MarkerType VisualInfoProcess::ClosestFlag() const
{
    if (!Pitch::IsMarker(PrevClosestMarker))
        return Pitch::kNoMarker;
    // The previous sight's nearest marker is kept only when the agent is within 1.0 of it.
    return wm::Self.pos.dist(wm::PitchInfo.markers[PrevClosestMarker].pos) <= 1.0f
               ? PrevClosestMarker
               : Pitch::kNoMarker;
}

void VisualInfoProcess::IdentifyMyGoalie(int number, bool goalie)
{
    wm::MyPlayer(number).is_goalie = goalie;
    // A goalie's number is recorded only when true; a false one does not clear FieldInfo.
    if (goalie)
        wm::FieldInfo.my_goalie = number;
}

void VisualInfoProcess::IdentifyTheirGoalie(int number, bool goalie)
{
    wm::TheirPlayer(number).is_goalie = goalie;
    if (goalie)
        wm::FieldInfo.their_goalie = number;
}

void VisualInfoProcess::UpdateUnkPlayers(int c)
{
    if (!SightReceived(c))
        return;
    for (TimedDataArray<VisualUnkPlayers, 3>* lists : {&unk_mates, &unk_opps, &unk_teamless}) {
        if (!lists->IsDataKnown(c))
            continue;
        VisualUnkPlayers& list = lists->Data(c);
        for (int i = list.Num_datas() - 1; i >= 0; --i)
            list.Data(i).update();
    }
}

// ---- the see text -------------------------------------------------------

namespace {

bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

bool StartsNumber(char c)
{
    // A number may start with a digit, a minus sign or a point.
    return IsDigitChar(c) || c == '-' || c == '.';
}

// The flags by their names after "f ", a distance by its first digit.
struct FlagName {
    const char* name;
    MarkerType marker;
};

// Flag names map to marker numbers; a distance word is cut to its first digit, so "t l 50" becomes
// key "t l 5". The goals, 0 and 1, are set in ParseName.
constexpr FlagName kFlags[] = {
    {"c", 2},      {"c t", 3},    {"c b", 4},    {"l t", 5},    {"l b", 6},    {"r t", 7},
    {"r b", 8},    {"p l t", 9},  {"p l c", 10}, {"p l b", 11}, {"p r t", 12}, {"p r c", 13},
    {"p r b", 14}, {"g l t", 15}, {"g l b", 16}, {"g r t", 17}, {"g r b", 18}, {"t l 5", 19},
    {"t l 4", 20}, {"t l 3", 21}, {"t l 2", 22}, {"t l 1", 23}, {"t 0", 24},   {"t r 1", 25},
    {"t r 2", 26}, {"t r 3", 27}, {"t r 4", 28}, {"t r 5", 29}, {"b l 5", 30}, {"b l 4", 31},
    {"b l 3", 32}, {"b l 2", 33}, {"b l 1", 34}, {"b 0", 35},   {"b r 1", 36}, {"b r 2", 37},
    {"b r 3", 38}, {"b r 4", 39}, {"b r 5", 40}, {"l t 3", 41}, {"l t 2", 42}, {"l t 1", 43},
    {"l 0", 44},   {"l b 1", 45}, {"l b 2", 46}, {"l b 3", 47}, {"r t 3", 48}, {"r t 2", 49},
    {"r t 1", 50}, {"r 0", 51},   {"r b 1", 52}, {"r b 2", 53}, {"r b 3", 54},
};

// Whether some flag's name is key or begins with key and a blank.
bool FlagPrefix(const char* key, std::size_t n, MarkerType* exact)
{
    bool prefix = false;
    for (const FlagName& f : kFlags) {
        // Names shorter than n differ within strncmp, so f.name[n] is always inside the name.
        if (std::strncmp(f.name, key, n) != 0)
            continue;
        // An exact match gives the marker, and a longer name continuing with a blank keeps the key
        // open; "l t" gives marker 5 and is also the start of "l t 3".
        if (f.name[n] == '\0') {
            *exact = f.marker;
            prefix = true;
        } else if (f.name[n] == ' ') {
            prefix = true;
        }
    }
    return prefix;
}

}  // namespace

bool ParseVisualV7::ReadNumber(float& v)
{
    // A missing number leaves v untouched and returns false.
    while (*rp == ' ')
        ++rp;
    if (!StartsNumber(*rp))
        return false;
    v = get_float(&rp);
    return true;
}

void ParseVisualV7::Parse_Sight(int cycle, const char* text)
{
    sight_cycle = cycle;
    rp = text == nullptr ? "" : text;
    obj_marker = Pitch::kNoMarker;
    obj_line = Pitch::kNoLine;
    sight_nearest = Pitch::kNoMarker;
    sight_nearest_distance = 0.0f;
    // The previous sight's nearest marker is read before BeginSight resets the nearest marker of
    // this cycle.
    PrevClosestMarker = GetClosestMarker(PreviousSightCycle());
    BeginSight(cycle);
    SightList(unk_mates, cycle).Reset();
    SightList(unk_opps, cycle).Reset();
    SightList(unk_teamless, cycle).Reset();
    for (;;) {
        while (*rp == ' ' || *rp == '\n')
            ++rp;
        if (*rp == ')' || *rp == '\0')
            break;
        // -500 marks a value the sight did not give; OBJisBall, OBJisPlayer and the player update
        // test for it.
        obj_dir_change = -500.0f;
        obj_body = -500.0f;
        obj_head = -500.0f;
        obj_side = 0;
        obj_number = 0;
        obj_numbered = false;
        obj_team = nullptr;
        obj_team_length = 0;
        // Both calls always run, so rp passes an object whose name is unknown and the loop goes on
        // with the next one.
        const bool named = ParseName();
        const bool valued = ParseData();
        if (!named || !valued)
            continue;
        // The kinds are 0 line, 1 ball, 2 named marker, 3 nearest goal or flag, 4 player.
        switch (obj_kind) {
        case 0:
            OBJisLine();
            break;
        case 1:
            OBJisBall();
            break;
        case 2:
        case 3:
            OBJisMarker();
            break;
        case 4:
            OBJisPlayer();
            break;
        default:
            break;
        }
    }
}

bool ParseVisualV7::ParseName()
{
    while (*rp == '(' || *rp == ' ')
        ++rp;
    bool known = true;
    const char c = *rp;
    // The character two on, where the name has it.
    const char second = (c != '\0' && rp[1] == ' ') ? rp[2] : '\0';
    switch (c) {
    case 'g':
        obj_kind = 2;
        if (second == 'l') {
            obj_marker = 0;
        } else if (second == 'r') {
            obj_marker = 1;
        } else {
            my_error("goal ?");
            known = false;
        }
        break;
    case 'G':
        obj_kind = 3;
        obj_marker = ClosestGoal();
        break;
    case 'f':
        obj_kind = 2;
        known = ParseFlagName();
        break;
    case 'F':
        obj_kind = 3;
        obj_marker = ClosestFlag();
        break;
    case 'l':
        obj_kind = 0;
        if (second == 'r') {
            // The lines are 0 left, 1 right, 2 top, 3 bottom.
            obj_line = 1;
        } else if (second == 'l') {
            obj_line = 0;
        } else if (second == 't') {
            obj_line = 2;
        } else if (second == 'b') {
            obj_line = 3;
        } else {
            my_error("line ?");
            known = false;
        }
        break;
    case 'p':
    case 'P':
        obj_kind = 4;
        ParsePlayerName();
        break;
    case 'b':
    case 'B':
        obj_kind = 1;
        break;
    default:
        my_error("unknown object");
        known = false;
        break;
    }
    // The end of the name.
    advance_to(')', &rp);
    if (*rp == ')')
        ++rp;
    return known;
}

bool ParseVisualV7::ParseFlagName()
{
    // The words after the 'f', a distance by its first digit, as a key.
    char key[16];
    std::size_t n = 0;
    const char* q = rp + 1;
    MarkerType exact = Pitch::kNoMarker;
    // The key grows one word at a time, each word by its first character, and is checked after
    // each word, so a wrong name reports at its first unknown word.
    while (*q == ' ') {
        while (*q == ' ')
            ++q;
        if (*q == ')' || *q == '\0')
            break;
        char word[16];
        std::size_t w = 0;
        if (n > 0)
            word[w++] = ' ';
        word[w++] = *q;
        while (*q != ' ' && *q != ')' && *q != '\0')
            ++q;
        // A key that would not fit with its terminator stops the reading, and the checks below
        // then decide.
        if (n + w >= sizeof(key) - 1)
            break;
        std::memcpy(key + n, word, w);
        MarkerType m = Pitch::kNoMarker;
        if (!FlagPrefix(key, n + w, &m)) {
            key[n] = '\0';
            my_error("flag %s%s?", key, n > 0 ? " " : "");
            return false;
        }
        n += w;
        // m is set only when the key equals a whole name, so exact holds the last word's match or
        // none.
        exact = m;
    }
    key[n] = '\0';
    // An exact match is required, with the name ending at ')'; for example, "f t l 50" reads words
    // t, l, 5 into "t l 5", which is marker 19.
    if (!Pitch::IsMarker(exact) || *q != ')') {
        my_error("flag %s%s?", key, n > 0 ? " " : "");
        return false;
    }
    obj_marker = exact;
    return true;
}

void ParseVisualV7::ParsePlayerName()
{
    // A name of the letter alone: no team, no number.
    if (rp[1] != ' ')
        return;
    const char* q = rp + 2;
    if (*q == '"')
        ++q;
    const char* name = q;
    while (*q != '"' && *q != ')' && *q != '\0')
        ++q;
    const int length = static_cast<int>(q - name);
    // Own side only when the name is quoted and matches MyTeamName in length and text; anything
    // else is the opponents', and only a quoted name is kept.
    if (*q == '"' && length == Perceptron::MyTeamNameLen &&
        std::strncmp(name, Perceptron::MyTeamName, static_cast<std::size_t>(length)) == 0) {
        obj_side = wm::situation.MySide;
    } else {
        obj_side = wm::situation.TheirSide;
        if (*q == '"') {
            obj_team = name;
            obj_team_length = length;
        }
    }
    while (*q != ' ' && *q != ')' && *q != '\0')
        ++q;
    obj_goalie = false;
    if (*q != ' ')
        return;
    ++q;
    if (IsDigitChar(*q)) {
        obj_numbered = true;
        obj_number = get_int(&q);
    }
    // Anything after the number other than ')' marks the goalie; "p \"X\" 1 goalie" sets it.
    obj_goalie = *q == ' ' && q[1] != ')' && q[1] != '\0';
}

void ParseVisualV7::TakeTeamName()
{
    if (obj_team != nullptr)
        Perceptron::TakeTheirTeamName(obj_team, obj_team_length);
}

void ParseVisualV7::OBJisLine()
{
    // Only the last object of the sight counts as its line.
    if (*rp != ')')
        return;
    if (direction_only)
        SeeLine(obj_line, obj_direction, sight_cycle);
    else
        SeeLine(obj_line, obj_distance, obj_direction, sight_cycle);
}

void ParseVisualV7::OBJisBall()
{
    // Direction alone, then the full reading when the change values came, else distance and
    // direction.
    if (direction_only)
        SeeBall(obj_direction, sight_cycle);
    else if (obj_dir_change != -500.0f)
        SeeBall(obj_distance, obj_direction, obj_dist_change, obj_dir_change, sight_cycle);
    else
        SeeBall(obj_distance, obj_direction, sight_cycle);
}

void ParseVisualV7::OBJisMarker()
{
    if (!Pitch::IsMarker(obj_marker)) {
        // An unknown nearest goal or flag (kind 3) is dropped without a diagnostic.
        if (obj_kind == 2)
            my_error("Should know the marker");
        return;
    }
    if (direction_only)
        return;  // a direction alone records nothing
    // The marker with the smallest distance in this sight becomes the nearest; markers at 12.0
    // then 8.5 leave the one at 8.5.
    if (!Pitch::IsMarker(sight_nearest) || sight_nearest_distance > obj_distance) {
        sight_nearest = obj_marker;
        sight_nearest_distance = obj_distance;
        closest_marker.Setdata(obj_marker, sight_cycle);
    }
    SeeMarker(obj_marker, obj_distance, obj_direction, sight_cycle);
}

// ---- the protocol's pointing direction and tackle mark --------------------

bool ParseVisualV8::ParseData()
{
    obj_pointing = -500.0f;
    obj_tackle = false;
    // The end of the values: the closing parenthesis, or the letter t one on.
    auto at_end = [this]() {
        if (*rp == ')')
            return true;
        // A tackle mark is " t" just before the group's close: rp is on the blank, and stepping
        // two places leaves it on ')'.
        if (*rp != '\0' && rp[1] == 't' && (rp[2] == ')' || rp[2] == '\0')) {
            obj_tackle = true;
            rp += 2;
            return true;
        }
        return false;
    };
    float v[7];
    int n = 0;
    while (n < 7 && !at_end() && ReadNumber(v[n]))
        ++n;
    const bool done = at_end();
    if (!done)
        my_error("Should be done with object info here");
    // Any text left in the group is passed over, so the next object starts after its parenthesis.
    advance_to(')', &rp);
    if (*rp == ')')
        ++rp;
    // An object without numbers is dropped.
    if (n == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!AllFinite({v[i]})) {
            my_error("seen object with a number out of range: object dropped");
            return false;
        }
    }
    // One number means a low-quality, direction-only sight; a mismatch with ViewQuality is only
    // reported.
    direction_only = n == 1 ? 1 : 0;
    if (direction_only != static_cast<int>(ViewQuality))
        my_error("View quality %d correct?", direction_only);
    if (n == 1) {
        obj_direction = v[0];
        return true;
    }
    obj_distance = v[0];
    obj_direction = v[1];
    // Counts read as: 2 distance and direction, 4 adds the two changes, 6 adds body and head; an
    // odd count of 3 or more ends with the pointing direction.
    if (n >= 4) {
        obj_dist_change = v[2];
        obj_dir_change = v[3];
    }
    if (n >= 6) {
        if (obj_kind != 4)
            my_error("Only players should have facedir");
        obj_body = v[4];
        obj_head = v[5];
    }
    if (n % 2 == 1)
        obj_pointing = v[n - 1];
    return true;
}

void ParseVisualV8::OBJisPlayer()
{
    const int t = sight_cycle;
    // Side 0 is a player named by the letter alone, filed as teamless.
    if (obj_side == 0) {
        if (direction_only)
            SeePlayer(obj_direction, t);
        else if (obj_dir_change != -500.0f)
            my_error("Shouldn't know dirChng when the player's far");
        else
            SeePlayer(obj_distance, obj_direction, t);
        return;
    }
    // A team without a number goes to the unknown mates or opponents; a direction-only sighting of
    // it records nothing.
    if (!obj_numbered) {
        TakeTeamName();
        if (direction_only)
            return;
        if (obj_dir_change != -500.0f)
            my_error("Shouldn't know dirChng when the team member's far");
        else
            SeePlayer(obj_side, obj_distance, obj_direction, obj_pointing, obj_tackle, t);
        return;
    }
    if (obj_number < 1 || obj_number > 11) {
        my_error("uniform number %d off the team: player dropped", obj_number);
        return;
    }
    TakeTeamName();
    if (direction_only) {
        SeePlayer(obj_side, obj_number, obj_direction, obj_pointing, obj_tackle, t, obj_goalie);
    } else if (obj_dir_change == -500.0f) {
        my_error("Should know dirChng when know number");
        // A numbered player without change values is still recorded from distance and direction.
        SeePlayer(obj_side, obj_number, obj_distance, obj_direction, obj_pointing, obj_tackle, t,
                  obj_goalie);
    } else {
        SeePlayer(obj_side, obj_number, obj_distance, obj_direction, obj_dist_change,
                  obj_dir_change, obj_body, obj_head, obj_pointing, obj_tackle, t, obj_goalie);
    }
}

void ParseVisualV8::SeePlayer(char side, float dist, float dir, float pointing, bool tackle, int t)
{
    VisualUnkPlayer u;
    u.set_polar(dist, dir, t);
    u.set_other_info(pointing, tackle);
    // Sightings of the own side go to the mates list, and all others go to the opponents.
    SightList(side == wm::situation.MySide ? unk_mates : unk_opps, t).Add(u);
}

namespace {

Player& Sighted(char side, int number, bool goalie)
{
    // The goalie flag is set for the player's side before the player is returned.
    if (side == wm::situation.MySide) {
        VisualInfoProcess::IdentifyMyGoalie(number, goalie);
        return wm::MyPlayer(number);
    }
    VisualInfoProcess::IdentifyTheirGoalie(number, goalie);
    return wm::TheirPlayer(number);
}

}  // namespace

void ParseVisualV8::SeePlayer(char side, int number, float dir, float pointing, bool tackle, int t,
                              bool goalie)
{
    Player& p = Sighted(side, number, goalie);
    p.set_polar(dir, t);
    p.set_arm_tackle(pointing, tackle, t);
}

void ParseVisualV8::SeePlayer(char side, int number, float dist, float dir, float pointing,
                              bool tackle, int t, bool goalie)
{
    Player& p = Sighted(side, number, goalie);
    p.set_polar(dir, dist, t);
    p.set_arm_tackle(pointing, tackle, t);
}

void ParseVisualV8::SeePlayer(char side, int number, float dist, float dir, float dist_change,
                              float dir_change, float body, float head, float pointing, bool tackle,
                              int t, bool goalie)
{
    Player& p = Sighted(side, number, goalie);
    p.set_polar(dir, dist, t);
    p.set_chinfo(dist_change, dir_change, t);
    // Body and head are applied only when the sight carried them (six or more numbers).
    if (body != -500.0f)
        p.set_fcinfo(body, head, t);
    p.set_arm_tackle(pointing, tackle, t);
}

// ---- fullstate ----------------------------------------------------------

namespace {

// n numbers at p, each after blanks only; false when one is missing.
bool ReadNumbers(const char*& p, float* out, int n)
{
    for (int i = 0; i < n; ++i) {
        while (*p == ' ')
            ++p;
        // A missing number stops the reading and returns false, with p on the character that
        // failed.
        if (!StartsNumber(*p))
            return false;
        out[i] = get_float(&p);
    }
    return true;
}

// Whether a float read as a whole number fits an int.
bool IsIntRange(float v)
{
    // 2147483648 is 2^31, exactly representable as a float; inside these bounds the cast to int
    // does not overflow.
    return v > -2147483648.0f && v < 2147483648.0f;
}

// Past the group's closing parenthesis, or at the end of the text.
void CloseGroup(const char*& p)
{
    advance_to(')', &p);
    if (*p == ')')
        ++p;
}

}  // namespace

void ParseVisualV8::Parse_Fullstate(int cycle, const char* text)
{
    if (text == nullptr)
        return;
    // The sight counts as received even when the ball's group is missing.
    sight_received.Setdata(true, cycle);
    const char* p = std::strstr(text, "(ball ");
    if (p == nullptr)
        return;
    p += 6;
    const bool right = wm::situation.MySide == 'r';
    float b[4];
    if (!ReadNumbers(p, b, 4)) {
        my_error("fullstate ball short of numbers");
        return;
    }
    if (!AllFinite({b[0], b[1], b[2], b[3]})) {
        my_error("fullstate ball with a number out of range: message dropped");
        return;
    }
    // On the right side, positions and velocities are negated into the own frame, and the body
    // direction is turned by 180 degrees.
    const float turn = right ? -1.0f : 1.0f;
    wm::ball.FullSee(TVector<float>(b[0], b[1]) * turn, TVector<float>(b[2], b[3]) * turn, cycle);
    CloseGroup(p);
    for (;;) {
        while (*p == ' ')
            ++p;
        if (*p == ')' || *p == '\0')
            break;
        if (*p != '(') {
            // Anything between groups that does not start with '(' is skipped one character at a
            // time.
            ++p;  // anything else between the groups is passed over
            continue;
        }
        // The side letter follows the group's '(', and p then moves past both characters.
        const char side = p[1];
        if (side == '\0')
            break;
        p += 2;
        float v[10];
        // number, x, y, velocity x and y, body, neck, stamina, effort, recovery
        const bool whole = ReadNumbers(p, v, 10);
        // The group is closed before the checks, so a dropped player still leaves p after its
        // group.
        CloseGroup(p);
        if (!whole) {
            my_error("fullstate player short of numbers");
            continue;
        }
        if (side != 'l' && side != 'r') {
            my_error("fullstate side %c unknown: player dropped", side);
            continue;
        }
        // The number is checked as read, before it becomes an int.
        if (!(v[0] >= 1.0f && v[0] <= 11.0f) || v[0] != std::floor(v[0])) {
            my_error("fullstate uniform number %.0f off the team: player dropped", v[0]);
            continue;
        }
        const int number = static_cast<int>(v[0]);
        // The stamina v[7] becomes an int, so it must also be within int range.
        if (!AllFinite({v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]}) ||
            !IsIntRange(v[7])) {
            my_error("fullstate player %c %d with a number out of range: player dropped", side,
                     number);
            continue;
        }
        Player& pl = wm::GetPlayer(side, number);
        const float body = right ? NormalizeAngle(v[5] + 180.0f, -180.0f) : v[5];
        pl.FullSee(TVector<float>(v[1], v[2]) * turn, TVector<float>(v[3], v[4]) * turn, cycle);
        pl.FullSeePlayer(body, v[6], static_cast<int>(v[7]), v[8], v[9], cycle);
    }
}
