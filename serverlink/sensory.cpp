/*
 * Turns the server's text messages into the world model in two stages. Receive, called as each
 * message arrives, classifies it, drops bad cycles and quick repeats, makes the view decision for
 * a see, follows a standing clock across repeated sense_bodies and queues the text. FileReceived
 * later pops the queue, and File hands each text to its parser. Update then folds the filed
 * sights, senses and sounds into self, ball, players, unidentified players and direction
 * confidences. The duplicate records are shared under received_mutex_, and view_changed_at is
 * claimed by compare-exchange so only one view change goes out per sense count.
 */
#include "serverlink/sensory.h"

#include <string.h>  // strnlen

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/clock.h"
#include "foundation/cycle.h"
#include "serverlink/diagnostic.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "foundation/stopwatch.h"
#include "serverlink/command.h"
#include "serverlink/finite.h"
#include "serverlink/netif.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"
#include "worldmodel/playmode.h"

namespace {

// The text just behind key in text, searching from text on; null when absent.
const char* After(const char* text, const char* key)
{
    // A null text gives null, so a chain of searches stops quietly once one key is missing.
    if (text == nullptr)
        return nullptr;
    const char* at = std::strstr(text, key);
    return at == nullptr ? nullptr : at + std::strlen(key);
}

// Reads an int behind key, advancing p; leaves value and p when key is absent.
void ReadInt(const char*& p, const char* key, int& value)
{
    // The search starts at p, so keys must be read in the order the message holds them: a key
    // standing before p is never found. A missing key leaves both value and p untouched.
    if (const char* q = After(p, key)) {
        value = get_int(&q);
        p = q;
    }
}

// Reads a count behind key, advancing p; none when key is absent or the
// count is below zero (none the server could have made).
void ReadCount(const char*& p, const char* key, std::optional<int>& count)
{
    // Unlike ReadInt, a missing key clears the count instead of keeping the old one.
    count.reset();
    if (const char* q = After(p, key)) {
        const int n = get_int(&q);
        if (n >= 0)
            count = n;
        p = q;
    }
}

void ReadFloat(const char*& p, const char* key, float& value)
{
    if (const char* q = After(p, key)) {
        value = get_float(&q);
        p = q;
    }
}

// The first letter of the blank-separated word at p, and p behind the word.
char WordLetter(const char*& p, int index)
{
    // An index past the word's end gives '\0'. Stopping at ')' keeps the last word of "(view_mode
    // high normal)" as "normal".
    while (*p == ' ')
        ++p;
    const char* start = p;
    while (*p != '\0' && *p != ' ' && *p != ')')
        ++p;
    return (p - start > index) ? start[index] : '\0';
}

// The next see is due a sight interval of width after elapsed, milliseconds
// after the sense_body of cycle t: the cycle it falls in, the one expected;
// kNoCycle without a step.
int ExpectedSight(int t, float elapsed, VIEWWIDTH width)
{
    // Worked example with a step of 100 ms, a sight interval of 150 and 30 ms elapsed: (30 + 150)
    // / 100 = 1.8, which truncates to 1, so the sight is expected at t + 1. A negative ahead above
    // -1 also truncates toward zero and gives t.
    const int step = ServerParam::instance().sim_st;
    if (step <= 0)
        return ViewOutcome::kNoCycle;
    // Bounded, so that no time the stopwatch reports can carry the cycle past int.
    const float ahead = std::clamp((elapsed + Sensory::SightInterval(width, VQ_High)) / step,
                                   -static_cast<float>(kMaxCycle), static_cast<float>(kMaxCycle));
    return t + static_cast<int>(ahead);
}

// The view mode of a sense_body behind its cycle; width and quality stay as
// they are when it has none. With report, an unknown word is reported.
void ReadViewMode(const char* rest, VIEWWIDTH& width, VIEWQUALITY& quality, bool report)
{
    const char* q = After(rest, "(view_mode");
    if (q == nullptr)
        return;
    // The first word gives the quality by its first letter, 'h' for high and 'l' for low. The
    // second word gives the width by its second letter: narrow 'a', normal 'o', wide 'i'.
    const char ql = WordLetter(q, 0);
    if (ql == 'h')
        quality = VQ_High;
    else if (ql == 'l')
        quality = VQ_Low;
    else if (report)
        my_error("Unknown view quality");
    const char wl = WordLetter(q, 1);
    if (wl == 'a')
        width = VW_Narrow;
    else if (wl == 'o')
        width = VW_Normal;
    else if (wl == 'i')
        width = VW_Wide;
    else if (report)
        my_error("Unknown view quality");
}

// The length of the text that opens a message, for skipping it.
template <std::size_t N>
constexpr std::size_t KeywordLength(const char (&)[N])
{
    // N counts the literal's closing zero, which is not part of the text skipped.
    return N - 1;
}

// A cycle number from the server that is not a cycle drops its message.
bool AcceptedCycle(int t)
{
    if (IsServerCycle(t))
        return true;
    my_error("Cycle %d out of range: message dropped", t);
    return false;
}

const char* WidthWord(VIEWWIDTH w)
{
    switch (w) {
    case VW_Narrow:
        return "narrow";
    case VW_Wide:
        return "wide";
    default:
        return "normal";
    }
}

}  // namespace

Sensory::Sensory() = default;

MessageKind Sensory::Classify(const char* msg)
{
    // msg[3] tells the kinds apart: "(see" 'e', "(sense_body" 'n', "(score" 'o', "(fullstate" 'l'.
    // The server_param, hear, change_player_type, player_param and player_type kinds also need
    // msg[1] or msg[8]. For example, "(error" also has 'r' at index 3 but 's' is not at index 1,
    // so it is Other.
    if (msg == nullptr)
        return MK_Other;
    // Only the first nine characters tell the kinds apart.
    const std::size_t n = strnlen(msg, 9);
    if (n < 4)
        return MK_Other;
    switch (msg[3]) {
    case 'e':
        return MK_See;
    case 'n':
        return MK_SenseBody;
    case 'o':
        return MK_Score;
    case 'l':
        return MK_Fullstate;
    case 'r':
        return msg[1] == 's' ? MK_ServerParam : MK_Other;
    case 'a':
        if (msg[1] == 'h')
            return MK_Hear;
        if (msg[1] == 'c')
            return MK_ChangePlayerType;
        // "(player_param" has 'p' at index 8 and "(player_type" has 't'. The n >= 9 test keeps
        // msg[8] inside the text.
        if (msg[1] == 'p' && n >= 9) {
            if (msg[8] == 'p')
                return MK_PlayerParam;
            if (msg[8] == 't')
                return MK_PlayerType;
        }
        return MK_Other;
    default:
        return MK_Other;
    }
}

bool Sensory::Receive(const char* msg)
{
    // Cleared first, so a message dropped below leaves no kind and no teammate say behind.
    last_kind = MK_Other;
    teammate_say = false;
    if (msg == nullptr)
        return false;
    // The last published sense mark, read before this message can change it.
    const SenseMark mark = ReceivedSense();
    cycle_before_msg = mark.cycle;
    const MessageKind kind = Classify(msg);
    const char* p = msg;
    // The messages of a cycle carry it first; one that is not a cycle of the
    // server drops the whole message.
    const bool timed =
        kind == MK_See || kind == MK_SenseBody || kind == MK_Hear || kind == MK_Fullstate;
    // get_int moves p behind the cycle number. Untimed kinds keep p at the start with t 0.
    const int t = timed ? get_int(&p) : 0;
    if (timed && !AcceptedCycle(t))
        return false;
    // The cycle is checked before the duplicate filter, so a rejected cycle never replaces a
    // filter record.
    if (IsDuplicate(kind, msg)) {
        Log::recmsg.LogAction(3, "%d duplicate message dropped: %.20s", t, msg);
        return false;
    }
    // Score and other kinds are never queued, so File never sees them.
    if (kind == MK_Score || kind == MK_Other) {
        // Nothing in it for the world model.
        last_kind = kind;
        return true;
    }
    Stopwatch& sw = World::stopwatch;
    ViewOutcome view;
    bool stood_a_step = false;
    switch (kind) {
    case MK_See:
        // The see's arrival is stamped under 4 for the last sense_body's cycle.
        // Make_ViewModeDecision measures from the sense_body's stamp 0 to this one.
        sw.IdentifyCachetime(4, mark.cycle);
        view = Make_ViewModeDecision();
        break;
    case MK_SenseBody: {
        // A sense_body that carries the cycle already published repeats the time; the clock is
        // standing.
        const bool standing = mark.cycle == t;
        clock_standing = standing;
        // The k-th repeat of a time is a step of a standing clock when it came
        // at least k - 1/2 steps after the stand began: the earliest that an
        // earlier sense_body of that time puts it, the j-th (the first j = 0)
        // j steps before its arrival. A network copy read late comes sooner;
        // repeats read in a bunch after a wait, and those on the server's
        // pace behind a first sense_body read late, still count.
        const timeval arrival = sw.GetRawData_Cache();
        // A new time restarts the count of repeats and the lead from its own arrival.
        if (!standing) {
            time_arrival_ = arrival;
            stand_lead_ms_ = 0.0f;
            time_repeats_ = 0;
        } else {
            ++time_repeats_;
            const float since_first = sw.MsBetween(time_arrival_, arrival);
            const float repeats = static_cast<float>(time_repeats_);
            // Worked example with a 100 ms step: a first repeat 60 ms after the time's first
            // arrival gives 60 + 0 >= 50, so it counts as a step. The lead becomes max(0, 100 -
            // 60) = 40. A second repeat at 150 ms gives 150 + 40 >= 150, also a step.
            stood_a_step = since_first + stand_lead_ms_ >= (repeats - 0.5f) * StepMs();
            stand_lead_ms_ = std::max(stand_lead_ms_, repeats * StepMs() - since_first);
            // Every time of the receive thread answers for the cycle before.
            sw.TimeShift();
            --received_see;
            --received_prev_see;
            --cycle_before_msg;
        }
        sw.IdentifyCachetime(0, t);
        // The view mode is read into copies, so the belief changes only when the sense_body shows
        // one. Reporting is left to Parse_Sense when the text is filed.
        VIEWWIDTH width = believed_width;
        VIEWQUALITY quality = believed_quality;
        ReadViewMode(p, width, quality, false);
        // A view change of the cycle this sense_body closes that it does not
        // show yet may still reach the server in the new cycle, which would
        // refuse a second one: none goes out in the new cycle.
        if (view_changed_at == mark.count &&
            (width != believed_width || quality != believed_quality))
            view_changed_at = mark.count + 1;
        believed_width = width;
        believed_quality = quality;
        break;
    }
    case MK_Hear:
        teammate_say = IsTeammateSay(p);
        if (teammate_say)
            sw.IdentifyCachetime(9, mark.cycle);
        break;
    case MK_Fullstate:
        sw.IdentifyCachetime(6, mark.cycle);
        break;
    default:
        break;
    }
    // A full queue makes room by dropping its oldest message that is not a
    // sense_body: the sense_bodies open the folds that empty it.
    QueuedMessage dropped;
    // Push reports false when it had to drop a message, whose text it hands back in dropped.
    if (!queue_.Push(msg, view, kind == MK_SenseBody, stood_a_step, dropped))
        my_error("%d message queue full: dropped %.20s", t, dropped.text.c_str());
    // What the control thread reads to open its cycle or to end its see wait
    // is published only now that the text waits for its fold.
    if (kind == MK_SenseBody)
        Publish(t, mark.count + 1);
    if (kind == MK_See || kind == MK_Fullstate) {
        // The see marks move only after the push, so a reader of received_see finds the text
        // already queued.
        received_prev_see = received_see.load();
        received_see = t;
    }
    last_kind = kind;
    return true;
}

std::uint64_t Sensory::Pack(int cycle, long count)
{
    // Cycle in the low 32 bits, count in the high 32 bits; for example, cycle 5 and count 2 pack
    // to 0x0000000200000005. A count past 32 bits keeps only its low half.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(count)) << 32) |
           static_cast<std::uint32_t>(cycle);
}

Sensory::SenseMark Sensory::Unpack(std::uint64_t word)
{
    SenseMark m;
    // The casts through uint32_t bring a negative cycle back as the same value.
    m.cycle = static_cast<int>(static_cast<std::uint32_t>(word & 0xffffffffu));
    m.count = static_cast<long>(word >> 32);
    return m;
}

void Sensory::Parse(const char* msg)
{
    // Files every queued message at once after receiving one.
    if (Receive(msg))
        FileReceived();
}

void Sensory::FileReceived(long through_sense)
{
    // Stops at a sense_body once through_sense senses have passed, or when the queue is empty.
    // With kEveryMessage it files until the queue is empty.
    for (;;) {
        // A later cycle's sense_body waits for its own fold. One the full queue
        // dropped was passed by the folds as if filed.
        bool sense_first = false;
        const long passed = filed_senses_ + queue_.DroppedSenses(sense_first);
        // Worked example with through_sense 3 and three senses passed: see or hear texts still
        // waiting are filed, but a waiting sense_body ends the loop and stays queued.
        if (through_sense != kEveryMessage && passed >= through_sense && sense_first)
            return;
        if (!queue_.Pop(filing_))
            return;
        File(filing_);
    }
}

void Sensory::File(const QueuedMessage& m)
{
    // The queue keeps only the text and the view outcome, so kind and cycle are read again here.
    const char* msg = m.text.c_str();
    const MessageKind kind = Classify(msg);
    // Enough of the length to see that a parameter message reaches its body.
    const std::size_t n = strnlen(msg, KeywordLength("(change_player_type "));
    const char* p = msg;
    const bool timed =
        kind == MK_See || kind == MK_SenseBody || kind == MK_Hear || kind == MK_Fullstate;
    const int t = timed ? get_int(&p) : 0;
    switch (kind) {
    case MK_See: {
        // The decision taken when the see arrived becomes visible to the fold only now, as its see
        // is filed.
        if (m.view.requested)
            LastRequestedWidth = m.view.width;
        if (m.view.next_sight != ViewOutcome::kNoCycle)
            wm::Self.NextSightCycle = m.view.next_sight;
        prev_see_time = last_see_time;
        last_see_time = t;
        // A see of a cycle earlier than the last one is not parsed.
        if (t >= prev_see_time) {
            Parse_Sight(t, p);
            // Trace: the first see of a fold sets see_flag and the second sets second_see_flag. A
            // third see finds second_see_flag set, clears all flags through Reset and then sets
            // see_flag again, so counting starts over.
            if (second_see_flag)
                Reset();
            if (see_flag)
                second_see_flag = true;
            else
                see_flag = true;
        }
        break;
    }
    case MK_SenseBody: {
        // Counted before parsing, so FileReceived's count includes a sense_body even when its
        // parse fails.
        ++filed_senses_;
        wm::situation.UpdateTime(current_cycle == t, t);
        wm::situation.CountStand(m.stood_a_step);
        current_cycle = t;
        // latest_sense_time moves only for a sense_body whose numbers parsed.
        if (Parse_Sense(t, p))
            latest_sense_time = t;
        break;
    }
    case MK_Hear: {
        // Cleared first, so the flag tells only of this hear message.
        heard_teammate = false;
        Parse_Sound(t, p);
        last_hear_time = t;
        break;
    }
    case MK_ServerParam:
        // Each parameter parser gets the text just behind its keyword, and only when the keyword
        // fits inside the message.
        if (n >= KeywordLength("(server_param "))
            Parse_ServerParams(msg + KeywordLength("(server_param "));
        break;
    case MK_PlayerParam:
        if (n >= KeywordLength("(player_param"))
            Parse_PlayerParams(msg + KeywordLength("(player_param"));
        break;
    case MK_PlayerType:
        if (n >= KeywordLength("(player_type"))
            Parse_PlayerTypes(msg + KeywordLength("(player_type"));
        break;
    case MK_ChangePlayerType:
        if (n >= KeywordLength("(change_player_type "))
            Parse_PlayerTypeChange(msg + KeywordLength("(change_player_type "));
        break;
    case MK_Fullstate:
        prev_see_time = last_see_time;
        last_see_time = t;
        // A fullstate goes to its parser whole, not from behind its cycle.
        Parse_Fullstate(t, msg);
        break;
    default:
        break;
    }
}

namespace {

// The slot of the duplicate filter that keeps the kind's last text; -1 for
// a kind that is not filtered.
int DuplicateSlot(MessageKind kind)
{
    // See, sense_body and hear each keep one last text; every other kind is never taken for a
    // duplicate.
    switch (kind) {
    case MK_See:
        return 0;
    case MK_SenseBody:
        return 1;
    case MK_Hear:
        return 2;
    default:
        return -1;
    }
}

// FNV-1a over the text up to its zero, and the text's length.
std::pair<std::uint64_t, std::size_t> TextKey(const char* msg)
{
    // FNV-1a's 64-bit offset basis and prime. The length is kept too, so an equal hash of a
    // different length is still told apart.
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t length = 0;
    for (const char* p = msg; *p != '\0'; ++p, ++length)
        hash = (hash ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    return {hash, length};
}

}  // namespace

float Sensory::StepMs()
{
    // The parameter set holds simulator_step scaled by slow_down_factor
    // already, as the server's own message carries it.
    return static_cast<float>(ServerParam::instance().sim_st);
}

bool Sensory::Repeats(const Received& last, std::uint64_t hash, std::size_t length,
                      const timeval& arrival)
{
    const float step = StepMs();
    const double since = static_cast<double>(arrival.tv_sec - last.arrival.tv_sec) * 1000.0 +
                         static_cast<double>(arrival.tv_usec - last.arrival.tv_usec) / 1000.0;
    // A repeat needs the same hash and length and must arrive within a tenth of a step, for
    // example under 10 ms with a 100 ms step. A record never filled, as after Initialize, matches
    // nothing.
    return last.known && last.hash == hash && last.length == length && since < step / 10.0f;
}

bool Sensory::IsDuplicate(MessageKind kind, const char* msg)
{
    const int slot = DuplicateSlot(kind);
    if (slot < 0)
        return false;
    const auto [hash, length] = TextKey(msg);
    const timeval arrival = World::stopwatch.GetRawData_Cache();
    // RepeatsLast reads the same records from SendViewChange, which change_view may call from
    // another thread.
    const std::lock_guard<std::mutex> lock(received_mutex_);
    Received& last = received_[slot];
    const bool duplicate = Repeats(last, hash, length, arrival);
    // Only a new text replaces the record. A burst of copies is therefore measured against the
    // first arrival's time, not against the previous copy's.
    if (!duplicate) {
        last.hash = hash;
        last.length = length;
        last.arrival = arrival;
        last.known = true;
    }
    return duplicate;
}

bool Sensory::RepeatsLast(const char* msg) const
{
    if (msg == nullptr)
        return false;
    const int slot = DuplicateSlot(Classify(msg));
    if (slot < 0)
        return false;
    const auto [hash, length] = TextKey(msg);
    // The text is only peeked and has no arrival stamp, so the clock's present time stands in as
    // its arrival.
    const timeval now = GetClock().Now();
    const std::lock_guard<std::mutex> lock(received_mutex_);
    return Repeats(received_[slot], hash, length, now);
}

bool Sensory::NextSenseBodyWaits() const
{
    const Socket* sock = Network::sock;
    char waiting[StringBuffer::kSize];
    // PeekNext leaves the message on the socket; a failed peek counts as nothing waiting.
    if (sock == nullptr || sock->PeekNext(waiting, sizeof(waiting)) < 0)
        return false;
    // A waiting sense_body that merely copies the last one does not count as the next cycle's.
    return std::strncmp(waiting, "(sense_body ", 12) == 0 && !RepeatsLast(waiting);
}

bool Sensory::Parse_Sense(int t, const char* rest)
{
    const char* p = rest;
    VIEWQUALITY quality = ViewQuality;
    VIEWWIDTH width = ViewWidth;
    // The view mode is taken before the number check below, so it stands even when the rest of the
    // message is dropped. PrevViewWidth keeps the width it replaces.
    if (const char* q = After(p, "(view_mode")) {
        ReadViewMode(p, width, quality, true);
        PrevViewWidth = ViewWidth;
        ViewQuality = quality;
        ViewWidth = width;
        p = q;
    }
    float stamina = 0, effort = 0, speed = 0, speed_dir = 0, head = 0;
    int kick = 0, dash = 0, turn = 0, say = 0, turn_neck = 0;
    // Keys are read in message order because each search starts where the previous one ended. A
    // missing key leaves its value at zero.
    if (const char* q = After(p, "(stamina")) {
        stamina = get_float(&q);
        effort = get_float(&q);
        p = q;
    }
    if (const char* q = After(p, "(speed")) {
        speed = get_float(&q);
        speed_dir = get_float(&q);
        p = q;
    }
    ReadFloat(p, "(head_angle", head);
    ReadInt(p, "(kick", kick);
    ReadInt(p, "(dash", dash);
    // The trailing blank keeps "(turn " from matching "(turn_neck".
    ReadInt(p, "(turn ", turn);
    ReadInt(p, "(say", say);
    ReadInt(p, "(turn_neck", turn_neck);
    std::optional<int> catches, moves;
    ReadCount(p, "(catch", catches);
    ReadCount(p, "(move", moves);
    // A non-finite number drops the sense before SetMySensedInfo stores anything.
    if (!AllFinite({stamina, effort, speed, speed_dir, head})) {
        my_error("sense_body of cycle %d holds a number out of range: message dropped", t);
        return false;
    }
    SetMySensedInfo(width, quality, stamina, effort, speed, speed_dir, head, kick, dash, turn, say,
                    turn_neck, t);

    // This is the record SetMySensedInfo just filled. When it returned early for a duplicate, it
    // is the current record, whose arm, focus and tackle fields are read again.
    SenseBodyInfo& r = sense_info[sense_index];
    r.catch_count = catches;
    r.move_count = moves;
    if (const char* arm = After(p, "(arm")) {
        p = arm;
        // ReadInt leaves a field as it is when its key is missing.
        ReadInt(p, "(movable", r.arm_movable);
        ReadInt(p, "(expires", r.arm_expires);
        if (const char* q = After(p, "(target")) {
            const float x = get_float(&q);
            const float y = get_float(&q);
            if (AllFinite({x, y}))
                r.arm_target = TVector<float>(x, y);
            else
                my_error("arm target out of range: dropped");
            p = q;
        }
        ReadInt(p, "(count", r.arm_count);
    }
    // Cleared here so that a sense without a focus part has no focus count; ReadCount clears it
    // too, but only when it runs.
    r.focus_count.reset();
    if (const char* focus = After(p, "(focus")) {
        p = focus;
        if (const char* q = After(p, "(target")) {
            while (*q == ' ')
                ++q;
            if (std::strncmp(q, "none", 4) == 0) {
                // "none" is stored as -1. Other targets are numbered with the own side as is and
                // the other side offset by kTeamSize; with kTeamSize 11 and my side 'l', target
                // 'r' 3 is 14. An off-team target leaves focus_target as it was.
                r.focus_target = -1;
            } else {
                const char side = *q;
                const int number = get_int(&q);
                if ((side != 'l' && side != 'r') || number < 1 || number > wm::kTeamSize)
                    my_error("focus target %c %d off the teams: dropped", side, number);
                else
                    r.focus_target = side == wm::situation.MySide ? number : number + wm::kTeamSize;
            }
            p = q;
        }
        ReadCount(p, "(count", r.focus_count);
    }
    if (const char* tackle = After(p, "(tackle")) {
        p = tackle;
        ReadInt(p, "(expires", r.tackle_expires);
        ReadInt(p, "(count", r.tackle_count);
    }
    return true;
}

void Sensory::SetMySensedInfo(VIEWWIDTH width, VIEWQUALITY quality, float stamina, float effort,
                              float speed, float speed_dir, float head_angle, int kick, int dash,
                              int turn, int say, int turn_neck, int t)
{
    // A repeated time is taken as new only while the clock is stopped.
    if (t == latest_sense_time && !wm::situation.ClockStopped)
        return;  // a duplicate
    prev_sense_time = latest_sense_time;
    latest_sense_time = t;
    // Two records alternate: after a sense of cycle 11 follows one of 10, one slot holds 11 and
    // the other still holds 10.
    sense_index = 1 - sense_index;
    SenseBodyInfo& r = sense_info[sense_index];
    r = SenseBodyInfo{};
    r.cycle = t;
    r.stamina = stamina;
    r.effort = effort;
    r.speed = speed;
    r.speed_dir = speed_dir;
    r.head_angle = head_angle;
    r.view_width = width;
    r.view_quality = quality;
    r.kick_count = kick;
    r.dash_count = dash;
    r.turn_count = turn;
    r.say_count = say;
    r.turn_neck_count = turn_neck;
}

SenseBodyInfo& Sensory::GetSenseBodyInfo(int t)
{
    // Any t other than the latest gets the older record, even one neither record holds.
    // SensedInfKnown tells the two cases apart.
    return t == latest_sense_time ? sense_info[sense_index] : sense_info[1 - sense_index];
}

bool Sensory::SensedInfKnown(int t) const
{
    return t == latest_sense_time || t == prev_sense_time;
}

void Sensory::SetDesireView(VIEWWIDTH width, VIEWQUALITY quality)
{
    desired_width = width;
    desired_quality = quality;
    Log::recmsg.LogAction(0, "desire width%d, quality%d", width, quality);
}

bool Sensory::Parse_initialize_message(const char* msg)
{
    if (msg == nullptr)
        return false;
    int number = 0;
    char side = 'l';
    char mode[64] = {0};
    if (std::strncmp(msg, "(init", 5) == 0) {
        // For example, "(init l 3 before_kick_off)" gives side 'l', number 3 and mode
        // "before_kick_off". The mode is read up to 63 characters short of ')'.
        if (std::sscanf(msg, "(init %c %d %63[^)]", &side, &number, mode) != 3)
            return false;
    } else if (std::strncmp(msg, "(reco", 5) == 0) {
        if (std::sscanf(msg, "(reconnect %c %63[^)]", &side, mode) != 2)
            return false;
        // A reconnect carries no number, so the configured one is used and must still pass the
        // checks below.
        number = ClientParam::IP_reconnect;
    } else {
        return false;
    }
    // Only a uniform number of the eleven can be ours.
    if (number < 1 || number > 11)
        return false;
    if (side != 'l' && side != 'r')
        return false;
    wm::situation.MySide = side;
    SetMyNumber(number);
    // The right side swaps the goal markers: 1 is mine and 0 is theirs.
    if (side == 'r') {
        wm::situation.TheirSide = 'l';
        MyGoalMarker = 1;
        TheirGoalMarker = 0;
    } else {
        wm::situation.TheirSide = 'r';
        MyGoalMarker = 0;
        TheirGoalMarker = 1;
    }
    // A goalie mismatch is only reported; the initialization still succeeds.
    if (ClientParam::goalie) {
        if (wm::rolemap.Getinside(number) != FieldParam::FP_goalie_number)
            my_error("goalie number inconsistent with me being goalie");
    } else if (wm::rolemap.Getassign(FieldParam::FP_goalie_number) == number) {
        my_error("I should be the goalie");
    }
    // Only a mode starting with 'b' means before kick-off. The kick-off mode then follows the
    // side, 0 for left and 1 for right.
    if (mode[0] == 'b') {
        wm::situation.HearMode(TeamPlayMode::kBeforeKickOff);
        wm::situation.SetKickOffMode(side == 'l' ? 0 : 1);
    } else {
        wm::situation.HearMode(TeamPlayMode::kPlayOn);
    }
    return true;
}

void Sensory::SetMyNumber(int number)
{
    Agent::MyNumber = number;
    // With no configured role, the uniform number's slot is taken. Trace: with number 5 and Number
    // -1, Number becomes the slot of 5, so no fix follows. A preset Number that differs from that
    // slot forces the role map to fix it.
    if (ClientParam::Number < 0)
        ClientParam::Number = wm::rolemap.Getinside(number);
    const int slot = wm::rolemap.Getinside(number);
    if (slot != ClientParam::Number) {
        Log::rec.LogAction(0, "Severe Error, who'm I snum-%d, rnum-%d, fnum-%d?", number, slot,
                           ClientParam::Number);
        wm::rolemap.Forcefix(Agent::MyNumber, ClientParam::Number);
    }
    Log::rec.SetID(number);
    Log::recmsg.SetID(number);
}

ViewOutcome Sensory::Make_ViewModeDecision()
{
    const int t = CurrentCycle();
    // Milliseconds from the sense_body's stamp to the see's stamp in the current cycle.
    const float elapsed = World::stopwatch.MsBetween(0, t, 4, t);
    // One reading of the wish, which the control thread may change meanwhile.
    const VIEWWIDTH wanted_width = desired_width.load();
    const VIEWQUALITY wanted_quality = desired_quality.load();
    // Read before asking, since SendViewChange updates believed_width.
    const VIEWWIDTH in_force = believed_width;
    ViewOutcome outcome;
    const auto ask = [&](VIEWWIDTH width) {
        outcome.requested = SendViewChange(width, wanted_quality, outcome.next_sight);
        outcome.width = width;
    };
    if (wanted_width == VW_Narrow) {
        Log::recmsg.LogAction(16, "elapsed_time %d", static_cast<int>(elapsed));
        // x is when a narrow sight from now would arrive, measured from the sense_body, less 2 ms.
        // With a narrow interval of 75, sb_step 100 and 30 ms elapsed, 103 >= 100 keeps narrow. At
        // 20 ms elapsed, 93 falls short and a narrow or wide view is changed to normal.
        const float x = SightInterval(VW_Narrow, VQ_High) + elapsed - 2.0f;
        int work = 0;
        if (x >= ServerParam::instance().sb_step) {
            if (in_force != VW_Narrow)
                ask(VW_Narrow);
        } else {
            work = 1;
            if (in_force == VW_Narrow || in_force == VW_Wide)
                ask(VW_Normal);
        }
        Log::recmsg.LogAction(3, "%d narrow %.1f, work%d, chv%d", t, elapsed, work,
                              outcome.requested ? 1 : 0);
    } else if (wanted_width != in_force) {
        ask(wanted_width);
    }
    Log::recmsg.LogAction(16, "ChangeView(%d) %d", outcome.requested ? 1 : 0, wanted_width);
    // Without a request the next sight is predicted from the width in force; a request makes
    // SendViewChange predict it. A standing clock leaves no prediction.
    if (!outcome.requested && !clock_standing)
        outcome.next_sight = ExpectedSight(t, elapsed, believed_width);
    return outcome;
}

bool Sensory::SendViewChange(VIEWWIDTH width, VIEWQUALITY quality, int& next_sight)
{
    // The server carries out one view change a cycle: the first thread to
    // claim this cycle sends it.
    // Once the next cycle's sense_body waits, a change would land in that
    // cycle, whose own see may ask for another: its see decides.
    if (NextSenseBodyWaits()) {
        Log::recmsg.LogAction(16, "the next cycle began: no view change");
        return false;
    }
    const SenseMark mark = ReceivedSense();
    const long cycle = mark.count;
    // Trace with sense count 7: a stored 6 is exchanged for 7 and the change goes out. Another
    // call in count 7, or one that loses the exchange to another thread, is refused.
    long last = view_changed_at;
    if (last == cycle || !view_changed_at.compare_exchange_strong(last, cycle)) {
        Log::recmsg.LogAction(16, "a view change went out in this cycle already");
        return false;
    }
    char text[64];
    // For example, "(change_view narrow high)".
    std::snprintf(text, sizeof(text), "(change_view %s %s)", WidthWord(width),
                  quality == VQ_Low ? "low" : "high");
    Network::send_message(text, Network::sock);
    // The belief changes as soon as the change is sent; the next sense_body's view mode then
    // replaces it.
    believed_width = width;
    believed_quality = quality;
    // Off-client, no timing is taken and next_sight stays as the caller passed it.
    if (ClientParam::do_offclient)
        return true;
    Stopwatch& sw = World::stopwatch;
    sw.TimeEvent(0);
    if (ClientParam::do_mat) {
        timeval ev = sw.GetRawData_Event(0);
        Log::logmat.LogAction(4, "%d %d %lld %d %d", 2, 0,
                              static_cast<long long>(Stopwatch::FormatTime(ev)), width, quality);
    }
    if (!clock_standing) {
        const int t = mark.cycle;
        // The prediction uses the time from the sense_body to the send and the new width.
        next_sight = ExpectedSight(t, sw.TimeElapsed(0, t), width);
    }
    return true;
}

void Sensory::change_view(VIEWWIDTH width, VIEWQUALITY quality)
{
    int next_sight = ViewOutcome::kNoCycle;
    // Unlike the see path, which waits until its see is filed, this publishes the width and next
    // sight at once.
    if (!SendViewChange(width, quality, next_sight))
        return;
    LastRequestedWidth = width;
    if (next_sight != ViewOutcome::kNoCycle)
        wm::Self.NextSightCycle = next_sight;
}

int Sensory::MySightInterval() const
{
    // Uses the belief, which follows sent changes before a sense_body shows them.
    return SightInterval(believed_width, believed_quality);
}

void Sensory::SetSightState(int last_see, int prev_see, bool see, bool second_see)
{
    // Sets the filing-side and receiving-side see marks together.
    last_see_time = last_see;
    prev_see_time = prev_see;
    received_see = last_see;
    received_prev_see = prev_see;
    see_flag = see;
    second_see_flag = second_see;
}

void Sensory::SetCurrentCycle(int t)
{
    current_cycle = t;
    // Publishes and counts the sense as filed, keeping both counts one ahead together.
    Publish(t, SensesReceived() + 1);
    ++filed_senses_;
}

void Sensory::Update(long through_sense)
{
    // Every later step works on the messages filed here.
    FileReceived(through_sense);
    const int t = wm::situation.CurrentTime;
    Log::rec.SetTime(current_cycle);
    Log::recmsg.SetTime(current_cycle);
    // While the clock runs, a see more than two cycles old is reported; for example at t 20, a
    // last see at 17 is reported.
    if (see_flag && !wm::situation.ClockStopped && last_see_time < t - 2)
        my_error("Last sight shouldn't be so out of date");
    Skill::action.ActionsInvalidation();
    if (forget_flag)
        ForgetAll(false);
    wm::Self.update(t);
    Update_others(t);
    // Needs see_flag, so it must run before Reset clears the flags.
    Update_dirconf(t, see_flag);
    Skill::action.PreProcess();
    if (wm::situation.ClockStopped)
        wm::situation.StoppedCycles++;
    Reset();
    wm::situation.LastSightTime = last_see_time;
    wm::situation.UpdateMode();
    wm::situation.CorrectMode();
    // Predicts from the state just folded in.
    Perceptron::visualsystem.PredictNextSightInf();
}

void Sensory::Update_others(int t)
{
    if (Perceptron::visualsystem.PredictedSightNow() && !see_flag)
        Log::rec.LogAction(26, "coming visual haven't come");
    if (const int speaker = Perceptron::auditorysystem.GetSpeaker(t - 1))
        Log::rec.LogAction(13, "speaker%d time%d", speaker, t - 1);
    // Each object's Prior_update runs before its update.
    wm::ball.Prior_update();
    wm::ball.update(t);
    for (Player& mate : wm::MyTeam) {
        mate.Prior_update();
        mate.update(t);
    }
    for (Player& opp : wm::TheirTeam) {
        opp.Prior_update();
        opp.update(t);
    }
    wm::UnknownTheirPlayerList.Prior_update();
    wm::UnknownMyPlayerList.Prior_update();
    wm::TeamlessPlayerList.Prior_update();
    // The sight cycles folded in by this update; the tables hold the last three.
    folded_sights.Reset();
    // At most the last three sight cycles, and none already processed. With the last one processed
    // at 10 and the last see at 14, cycles 12 to 14 run and 11 is skipped. Cycles without a sight
    // are still marked processed.
    for (int c = std::max(LastUnkProcessedCycle + 1, last_see_time - 2); c <= last_see_time; ++c) {
        if (SightReceived(c)) {
            UpdateUnkPlayers(c);
            IdentifyUnkPlayers(c);
        }
        LastUnkProcessedCycle = c;
        wm::Self.last_processed_sight = c;
        folded_sights.Add(c);
    }
    // The lists update only after identification, so sightings enlisted above are included.
    wm::UnknownTheirPlayerList.update(t);
    wm::UnknownMyPlayerList.update(t);
    wm::TeamlessPlayerList.update(t);
    wm::ball.update_end();
    wm::Self.update_end();
    for (Player& mate : wm::MyTeam)
        mate.update_end();
    for (Player& opp : wm::TheirTeam)
        opp.update_end();
    wm::UnknownTheirPlayerList.update_end();
    wm::UnknownMyPlayerList.update_end();
    wm::TeamlessPlayerList.update_end();
    if (ClientParam::do_log) {
        wm::UnknownMyPlayerList.LogList(nullptr);
        wm::UnknownTheirPlayerList.LogList(nullptr);
        wm::TeamlessPlayerList.LogList(nullptr);
    }
}

namespace {

// The nearest eligible candidate for a sighting: not seen at c, its
// position confidence over identify_min_conf (or, with goalie_exempt, marked
// as goalie) and closer than the bound b (Chebyshev distance; the first of
// equals wins), which becomes its distance. Null when there is none.
class Search {
public:
    Search(const VisualUnkPlayer& s, int c, float bound) : s_(s), c_(c), bound_(bound) {}

    // A candidate must be closer than the bound, so the first of equal candidates wins.
    void Offer(Player& p, bool goalie_exempt = false)
    {
        // Players already seen at c are passed over.
        if (&p == &wm::NULLPLAYER || p.IsSeen(c_))
            return;
        // The goalie exemption applies only where the caller asks for it.
        if (!(p.pos_conf > ClientParam::identify_min_conf) && !(goalie_exempt && p.is_goalie))
            return;
        const float d = p.pos.disvantor(s_.pos);
        if (d < bound_) {
            bound_ = d;
            best_ = &p;
        }
    }
    void OfferList(const UnknownPlayerList& list)
    {
        for (int i = 0; i < list.NumPlayers(); ++i)
            Offer(list.GetPlayer(i));
    }
    // A fresh search from the bound reached so far.
    Search Next() const { return Search(s_, c_, bound_); }
    Player* Best() const { return best_; }
    float Bound() const { return bound_; }

private:
    const VisualUnkPlayer& s_;
    int c_;
    float bound_;
    Player* best_ = nullptr;
};

bool IsMyNumber(int n)
{
    return n == Agent::MyNumber;
}

}  // namespace

bool Sensory::AppointUnkPlayer(Player* player, VisualUnkPlayer* sighting)
{
    // Fails without both objects or when IsSamePlayer rejects the pair; the sighting then stays
    // unrecognised.
    if (player == nullptr || sighting == nullptr || !player->IsSamePlayer(*sighting))
        return false;
    const int c = sighting->cycle;
    // A player already seen at c or later keeps that sighting, but the sighting is still marked
    // recognised.
    if (player->seen_time() < c) {
        player->set_polar(sighting->seen_rel_angle(), sighting->seen_distance(), c);
        // Arm and tackle data are passed on only from sightings that carry them; teamless
        // sightings do not.
        if (sighting->arm_tackle_known)
            player->set_arm_tackle(sighting->pointing, sighting->tackling, c);
        player->update(c);
    }
    Log::rec.LogAction(12, "Findnum %d pos(%.2f,%.2f)", player->id, player->pos.x, player->pos.y);
    sighting->Recognize();
    return true;
}

void Sensory::IdentifyUnkPlayers(int c)
{
    const float far = ClientParam::too_different_distance;
    // The sightings of one list, from the last to the first.
    auto each = [c](TimedDataArray<VisualUnkPlayers, 3>& lists, auto&& match) {
        if (!lists.IsDataKnown(c))
            return;
        VisualUnkPlayers& list = lists.Data(c);
        for (int i = list.Num_datas() - 1; i >= 0; --i)
            match(list.Data(i));
    };
    // Opponents are matched first to numbered players, where the goalie counts even with low
    // confidence. Then they go to the unknown opponents under the bound reached, and are enlisted
    // there when neither matches.
    each(unk_opps, [&](VisualUnkPlayer& s) {
        Search numbered(s, c, far);
        for (Player& opp : wm::TheirTeam)
            numbered.Offer(opp, true);
        if (AppointUnkPlayer(numbered.Best(), &s))
            return;
        Search listed = numbered.Next();
        listed.OfferList(wm::UnknownTheirPlayerList);
        if (!AppointUnkPlayer(listed.Best(), &s))
            wm::UnknownTheirPlayerList.EnList(s);
    });
    // Teammates are matched the same way, skipping myself and without the goalie exemption.
    each(unk_mates, [&](VisualUnkPlayer& s) {
        Search numbered(s, c, far);
        for (int n = 1; n <= wm::kTeamSize; ++n)
            if (!IsMyNumber(n))
                numbered.Offer(wm::MyTeam[n - 1]);
        if (AppointUnkPlayer(numbered.Best(), &s))
            return;
        Search listed = numbered.Next();
        listed.OfferList(wm::UnknownMyPlayerList);
        if (!AppointUnkPlayer(listed.Best(), &s))
            wm::UnknownMyPlayerList.EnList(s);
    });
    const float visible = static_cast<float>(ServerParam::instance().visdist);
    each(unk_teamless, [&](VisualUnkPlayer& s) {
        // Teamless sightings beyond the visible distance are not matched.
        if (s.seen_distance() > visible)
            return;
        Search numbered(s, c, far);
        for (int id = 1; id <= 2 * wm::kTeamSize; ++id)
            if (!IsMyNumber(id))
                numbered.Offer(wm::GetPlayer(id));
        if (AppointUnkPlayer(numbered.Best(), &s))
            return;
        // The sided lists start afresh from far rather than from the numbered search's bound.
        Search sided(s, c, far);
        sided.OfferList(wm::UnknownTheirPlayerList);
        sided.OfferList(wm::UnknownMyPlayerList);
        if (AppointUnkPlayer(sided.Best(), &s))
            return;
        Search teamless = sided.Next();
        teamless.OfferList(wm::TeamlessPlayerList);
        if (!AppointUnkPlayer(teamless.Best(), &s))
            wm::TeamlessPlayerList.EnList(s);
    });
    // A known opponent goalie not yet seen at c takes the nearest unrecognised teamless sighting
    // inside their penalty area, within twice far.
    if (wm::FieldInfo.IsValidtheirgoalie() && unk_teamless.IsDataKnown(c) &&
        !unk_teamless.Data(c).IsEmpty()) {
        Player& g = wm::TheirPlayer(wm::FieldInfo.their_goalie);
        if (!g.IsSeen(c) && g.IsValidObject()) {
            const Rect& area = wm::PitchInfo.rects[Pitch::R_TheirPenaltyArea];
            float bound = 2.0f * far;
            VisualUnkPlayer* nearest = nullptr;
            VisualUnkPlayers& list = unk_teamless.Data(c);
            for (int i = list.Num_datas() - 1; i >= 0; --i) {
                VisualUnkPlayer& s = list.Data(i);
                if (s.recognised || !area.IsWithin(s.pos))
                    continue;
                const float d = g.pos.disvantor(s.pos);
                if (d < bound) {
                    bound = d;
                    nearest = &s;
                }
            }
            if (nearest != nullptr && AppointUnkPlayer(&g, nearest))
                Log::rec.LogAction(0, "find their goalie %.0f, %.0f", nearest->pos.x,
                                   nearest->pos.y);
        }
    }
    // The counts are refreshed after the lists have taken new entries.
    wm::UnknownMyPlayerList.RefreshNumPlayers();
    wm::UnknownTheirPlayerList.RefreshNumPlayers();
    wm::TeamlessPlayerList.RefreshNumPlayers();
}

void Sensory::Update_dirconf(int t, bool seen)
{
    Field& field = wm::FieldInfo;
    // Every sector decays by the cycles since the last update; after Initialize that is t + 1.
    const float decay = Exp(ClientParam::conf_decay, static_cast<float>(t - dirconf_update_cycle));
    for (float& conf : field.dir_conf)
        conf *= decay;
    if (seen) {
        const float facing = wm::Self.Headfacing(last_see_time);
        const float half = 0.8f * MySelf::MyViewAngle(ViewWidth);
        float conf = ClientParam::conf_max;
        // A sight older than t sets a confidence already decayed by its age.
        if (t != last_see_time)
            conf *= Exp(ClientParam::conf_decay, static_cast<float>(t - last_see_time));
        for (int d = 0; d < Field::kSectors; ++d) {
            const float centre = (d + 0.5f) * ClientParam::division;
            // Sectors whose centre lies within 0.8 of the view angle of the head facing are set.
            // The difference is wrapped from -180, so with a facing of 5, a centre at 355 counts
            // as 10 away.
            if (std::fabs(NormalizeAngle(centre - facing, -180.0f)) < half)
                field.dir_conf[d] = conf;
        }
    }
    dirconf_update_cycle = t;
    field.Update_dirconf();
    field.Update_dirdanger(t);
}

void Sensory::ForgetAll(bool scan)
{
    // Every player but myself is made invalid.
    for (int n = 1; n <= wm::kTeamSize; ++n) {
        if (n != Agent::MyNumber)
            wm::MyTeam[n - 1].ForceInValid();
        wm::TheirTeam[n - 1].ForceInValid();
    }
    wm::UnknownTheirPlayerList.clear();
    wm::UnknownMyPlayerList.clear();
    wm::TeamlessPlayerList.clear();
    // A scan of the field is queued only when asked for.
    if (scan)
        Perceptron::visualsystem.AddGoing(VS_Scan_Field::Generate());
}

void Sensory::Reset()
{
    see_flag = false;
    second_see_flag = false;
    forget_flag = false;
}

void Sensory::Initialize()
{
    // The queue is emptied and the published sense count restarts at 0.
    queue_.Clear();
    Publish(current_cycle, 0);
    received_see = -1;
    received_prev_see = -1;
    clock_standing = false;
    time_arrival_ = timeval{};
    stand_lead_ms_ = 0.0f;
    time_repeats_ = 0;
    filed_senses_ = 0;
    view_changed_at = -1;
    // The belief starts from the view mode last parsed.
    believed_width = ViewWidth;
    believed_quality = ViewQuality;
    last_kind = MK_Other;
    teammate_say = false;
    sense_index = 0;
    last_see_time = -1;
    latest_sense_time = -1;
    prev_sense_time = -1;
    last_hear_time = -1;
    {
        const std::lock_guard<std::mutex> lock(received_mutex_);
        // Cleared under the lock, since RepeatsLast may read the records concurrently.
        for (Received& r : received_)
            r = Received{};
    }
    // 55 is the value that stands for no marker.
    PrevClosestMarker = 55;
    dirconf_update_cycle = -1;
    wm::FieldInfo.ResetConfidence();
    desired_width = VW_Normal;
    desired_quality = VQ_High;
}

void Sensory::TimeShift()
{
    VisualInfoProcess::TimeShift();
    // The records keep their places and take the times they now answer for:
    // the sense_body of the repeated cycle goes into the older one's place.
    for (SenseBodyInfo& r : sense_info)
        --r.cycle;
    // Once shifted, a cycle number the server repeats no longer equals latest_sense_time, so
    // SetMySensedInfo stores its sense_body as new.
    --dirconf_update_cycle;
    --current_cycle;
    --last_see_time;
    --prev_see_time;
    --latest_sense_time;
    --prev_sense_time;
    --last_hear_time;
}
