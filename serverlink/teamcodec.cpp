/*
 * Decodes and encodes team messages in the bit layout described with the class. ProcessMsg reads
 * the range type, then one 4-bit tag after another, and ParseItem hands each item to a reader for
 * its kind. Each reader pulls its fields from the CParseBit, rebuilds positions against the
 * hearer's own estimates and passes them to the Hear hooks, stamped with the cycle the message was
 * said in. The per-message decode state (widths, range type, side, cycle, item list, counts) is
 * set before the items are read and is used by every reader, so items must be read in stream
 * order. The encoder builds each item in a scratch CParseBit and appends it whole to the caller's
 * buffer.
 */
#include "serverlink/teamcodec.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/logunit.h"
#include "serverlink/audiodatamap.h"

namespace {

// Field widths in bits. The stream has no separators, so the encoder and the decoder must use the
// same widths for every field.
constexpr unsigned TagBits = 4;
constexpr unsigned AccuracyBits = 2;
constexpr unsigned RangeBits = 2;
constexpr unsigned DelayBits = 2;
constexpr unsigned DirBits = 6;
constexpr unsigned SpeedBits = 5;
constexpr unsigned ControllerBits = 5;
constexpr unsigned NumberBits = 4;

// Tags 1 to 11 name players directly. These four fill the rest of the 4-bit tag space, and tag 0
// ends a message.
constexpr int BallTag = 12;
constexpr int PassTag = 13;
constexpr int CtrlTag = 14;
constexpr int ExtendTag = 15;
// Ball and players whose estimates are off by more cannot rebuild a 5-bit field.
constexpr float ItemRefDelta = 15.0f;
// The error of a position said at accuracy 0.
constexpr int ExactAccuracy = 0;

// Player widths by range type.
constexpr int XBits[4] = {5, 6, 6, 6};
constexpr int YBits[4] = {5, 5, 5, 6};

// The full error of a position heard at accuracy a is the accuracy's own error plus half a
// quantization step.
float HeardError(int a)
{
    return AudioDatamap::accuracy_2_delta(a) + TeamCodec::Quantize_delta(a);
}

}  // namespace

// Half of 2^a, computed with ldexp: a = 0 gives 0.5, a = 2 gives 2, and a = 3 gives 4.
float TeamCodec::Quantize_delta(int a)
{
    return std::ldexp(1.0f, a) * 0.5f;
}

// The base version reports no estimate. Without an override, ball items abort, pass and control
// items skip their positions, and player items fall through to the fallback in RebuildPlayer.
bool TeamCodec::Reference(int, TVector<float>&, float&) const
{
    return false;
}

bool TeamCodec::FormationReference(int, TVector<float>&) const
{
    return false;
}

// Zero here, so a control item's ball error is only the heard error unless a subclass overrides
// this.
float TeamCodec::KickableArea(int) const
{
    return 0.0f;
}

// ---- decoding ---------------------------------------------------------------

void TeamCodec::ProcessMsg(const char* text, int speaker, int cycle)
{
    // A null text changes nothing: no speaker is recorded and the per-message counts are not
    // reset.
    if (text == nullptr)
        return;
    CParseBit msg;
    msg.LoadFromChar(text);
    // A message is heard one cycle after it was said. Everything rebuilt from it is stamped with
    // the say cycle.
    hear_cycle = cycle - 1;
    // The side parity decides whether plain tags name team-mates. It must be known before the
    // first player item is read.
    hear_side = AudioDatamap::SideSpeak(speaker, hear_cycle);
    // Records the speaker for its say cycle so that GetSpeaker can report it later.
    speakers.Setdata(speaker, hear_cycle);
    // Resets the per-message state. The running totals (t_ fields) are not reset and keep
    // accumulating across messages.
    heard_items.clear();
    stats.heard_myplayers = 0;
    stats.heard_theirplayers = 0;
    stats.abort_myplayers = 0;
    stats.abort_theirplayers = 0;

    unsigned range = 0;
    // A message too short to hold even the range type yields no items, but it is still logged.
    if (msg.GetValue(range, RangeBits)) {
        range_type = static_cast<unsigned char>(range);
        unsigned tag = 0;
        // When an item runs past the end, the loop stops. Items read whole before it have already
        // reached the hooks and stay heard.
        while (msg.GetValue(tag, TagBits) && tag != 0) {
            if (!ParseItem(msg, tag, speaker))
                break;
        }
    }
    // Logs the message, whether its items were read or not.
    LogMessage();
}

bool TeamCodec::ParseItem(CParseBit& msg, unsigned tag, int speaker)
{
    // Ball, pass and control items use fixed 5-bit fields. Player and extended items use the
    // widths of the range type. The widths are set here, before the reader runs, because
    // ReadPlayerFields and RebuildPlayer both read them.
    const bool ball_item = tag == BallTag || tag == PassTag || tag == CtrlTag;
    // The & 3 keeps the index inside the four-entry tables. For example, range type 1 gives 6-bit
    // x and 5-bit y fields.
    hear_x_bits = ball_item ? ItemBits : XBits[range_type & 3];
    hear_y_bits = ball_item ? ItemBits : YBits[range_type & 3];
    bool read = false;
    std::string entry;
    switch (tag) {
    case BallTag:
        read = ParseMsg_Ball(msg);
        entry = "ball ";
        break;
    case PassTag:
        read = ParseMsg_Pass(msg);
        entry = "pass ";
        break;
    case CtrlTag:
        read = ParseMsg_Ctrl(msg, speaker);
        entry = "ctrl ";
        break;
    case ExtendTag:
        read = ParseMsg_Extend(msg);
        entry = "extend ";
        break;
    default: {
        // When hear_side holds, plain tags are team-mate ids; otherwise they map to opponent ids
        // 12 to 22. For example, tag 3 with hear_side false gives id 14.
        const int id = hear_side ? static_cast<int>(tag) : static_cast<int>(tag) + 11;
        read = ParseMsg_Player(msg, id);
        entry = std::to_string(id) + " ";
    }
    }
    // Lists every item read whole, including items whose rebuilding was aborted.
    if (read)
        heard_items += entry;
    return read;
}

TimedData<NoiseVector> TeamCodec::AtHearCycle(const TVector<float>& value, float delta) const
{
    return TimedData<NoiseVector>(NoiseVector(value, delta), hear_cycle);
}

bool TeamCodec::ParseMsg_Ball(CParseBit& msg)
{
    unsigned a = 0, cx = 0, cy = 0, delay = 0, dir = 0, speed = 0, controller = 0;
    // Each position field loses a bits; for example, a = 2 reads 3-bit x and y fields. A missing
    // field means the message ended mid-item: nothing is heard and parsing stops.
    if (!msg.GetValue(a, AccuracyBits) || !msg.GetValue(cx, ItemBits - a) ||
        !msg.GetValue(cy, ItemBits - a) || !msg.GetValue(delay, DelayBits) ||
        !msg.GetValue(dir, DirBits) || !msg.GetValue(speed, SpeedBits) ||
        !msg.GetValue(controller, ControllerBits)) {
        return false;
    }
    // The ball item counts as heard as soon as it was read whole, before any check below can abort
    // it.
    ++stats.t_heard_ball;

    TVector<float> ref;
    float delta = 0.0f;
    // The negated comparison also rejects a NaN error. Returning true after an abort lets the
    // following items still be read in place.
    if (!Reference(0, ref, delta) || !(delta <= ItemRefDelta)) {
        ++stats.t_abort_ball;
        return true;
    }
    // Outside play on, a ball the hearer has forgotten is not rebuilt from the message.
    if (!IsPlayOn() && IsBallForgotten()) {
        if (LogInfo* log = MessageLog())
            log->LogAction(13, "give up ball's info");
        ++stats.t_abort_ball;
        return true;
    }
    const int ai = static_cast<int>(a);
    // The high bits come from the reference, and the low bits are the cx and cy read from the
    // message.
    const TVector<float> pos(AudioDatamap::c2f_x(static_cast<int>(cx), ai, ItemBits, ref.x),
                             AudioDatamap::c2f_y(static_cast<int>(cy), ai, ItemBits, ref.y));
    HearBallPos(AtHearCycle(pos, HeardError(ai)));
    // The cycles since the ball was seen serve as the velocity's error; a delay of 2 gives a
    // velocity error of 2.
    HearBallVel(
        AtHearCycle(AudioDatamap::code_2_vel(static_cast<int>(dir), static_cast<int>(speed)),
                    static_cast<float>(delay)));
    HearBallController(static_cast<int>(controller));
    return true;
}

bool TeamCodec::ParseMsg_Pass(CParseBit& msg)
{
    unsigned cx = 0, cy = 0, dir = 0, speed = 0;
    if (!msg.GetValue(cx, ItemBits) || !msg.GetValue(cy, ItemBits) || !msg.GetValue(dir, DirBits) ||
        !msg.GetValue(speed, SpeedBits)) {
        return false;
    }
    ++stats.t_heard_pass;

    // The pass event and the reset of the controller are heard even when the position cannot be
    // rebuilt below.
    HearPass(hear_cycle);
    HearBallController(0);
    TVector<float> ref;
    float delta = 0.0f;
    // A pass has no accuracy field, so its position is read at accuracy 0 and gets the error
    // HeardError(0).
    if (Reference(0, ref, delta) && delta <= ItemRefDelta) {
        const TVector<float> pos(
            AudioDatamap::c2f_x(static_cast<int>(cx), ExactAccuracy, ItemBits, ref.x),
            AudioDatamap::c2f_y(static_cast<int>(cy), ExactAccuracy, ItemBits, ref.y));
        HearBallPos(AtHearCycle(pos, HeardError(ExactAccuracy)));
        // The velocity after the kick is said exactly, so its error is 0.
        HearBallVel(AtHearCycle(
            AudioDatamap::code_2_vel(static_cast<int>(dir), static_cast<int>(speed)), 0.0f));
    } else {
        if (LogInfo* log = MessageLog())
            log->LogAction(13, "abort hear ball");
        ++stats.t_abort_pass;
    }
    return true;
}

bool TeamCodec::ParseMsg_Ctrl(CParseBit& msg, int speaker)
{
    unsigned cx = 0, cy = 0;
    if (!msg.GetValue(cx, ItemBits) || !msg.GetValue(cy, ItemBits))
        return false;

    // A control item reaches HearPass like a pass, with the speaker as the ball's controller. No
    // counts are kept for control items.
    HearPass(hear_cycle);
    HearBallController(speaker);
    TVector<float> ref;
    float delta = 0.0f;
    // The speaker's own estimate is the reference, since the position said is the speaker's own.
    if (Reference(speaker, ref, delta) && delta <= ItemRefDelta) {
        const TVector<float> pos(
            AudioDatamap::c2f_x(static_cast<int>(cx), ExactAccuracy, ItemBits, ref.x),
            AudioDatamap::c2f_y(static_cast<int>(cy), ExactAccuracy, ItemBits, ref.y));
        const float error = HeardError(ExactAccuracy);
        HearPlayerPos(AtHearCycle(pos, error), speaker);
        // The ball lies somewhere within the speaker's kickable area, so the ball's error is the
        // speaker's error widened by that area.
        HearBallPos(AtHearCycle(pos, error + KickableArea(speaker)));
        // A controlled ball is given zero velocity with zero error.
        HearBallVel(AtHearCycle(TVector<float>(0.0f, 0.0f), 0.0f));
    }
    return true;
}

bool TeamCodec::ParseMsg_Extend(CParseBit& msg)
{
    unsigned number = 0;
    if (!msg.GetValue(number, NumberBits))
        return false;
    // Only numbers 1 to 11 are players. When hear_side holds, extended items are opponents; for
    // example, number 4 gives id 15.
    if (number >= 1 && number <= 11) {
        const int n = static_cast<int>(number);
        if (!ParseMsg_Player(msg, hear_side ? n + 11 : n))
            return false;
    } else {
        // No player has that number; its fields are read all the same, so that the
        // items after it are read where they stand.
        unsigned a = 0, cx = 0, cy = 0;
        if (!ReadPlayerFields(msg, a, cx, cy))
            return false;
    }
    return true;
}

bool TeamCodec::ReadPlayerFields(CParseBit& msg, unsigned& a, unsigned& cx, unsigned& cy) const
{
    // The reads short-circuit, so no field is read after one that failed. For example, range type
    // 3 with a = 1 reads 5-bit x and y fields.
    return msg.GetValue(a, AccuracyBits) &&
           msg.GetValue(cx, static_cast<unsigned>(hear_x_bits) - a) &&
           msg.GetValue(cy, static_cast<unsigned>(hear_y_bits) - a);
}

bool TeamCodec::ParseMsg_Player(CParseBit& msg, int id)
{
    unsigned a = 0, cx = 0, cy = 0;
    if (!ReadPlayerFields(msg, a, cx, cy))
        return false;
    const bool mine = id <= 11;
    // Each player is counted as heard before it is rebuilt, and an abort is added only on failure,
    // so abort counts never exceed heard counts.
    ++(mine ? stats.heard_myplayers : stats.heard_theirplayers);
    ++(mine ? stats.t_heard_myplayers : stats.t_heard_theirplayers);
    if (!RebuildPlayer(id, static_cast<int>(a), static_cast<int>(cx), static_cast<int>(cy))) {
        ++(mine ? stats.abort_myplayers : stats.abort_theirplayers);
        ++(mine ? stats.t_abort_myplayers : stats.t_abort_theirplayers);
    }
    // Returns true even when the player was aborted, because the item was read whole and the
    // stream stays aligned.
    return true;
}

bool TeamCodec::RebuildPlayer(int id, int a, int cx, int cy)
{
    const bool play_on = IsPlayOn();
    TVector<float> ref;
    float delta = 0.0f;
    // The own estimate is used only when its error is below what the wider of the two fields can
    // rebuild.
    bool found =
        Reference(id, ref, delta) &&
        delta < static_cast<float>(AudioDatamap::Max_ref_delta(std::max(hear_x_bits, hear_y_bits)));
    // The formation is used as a fallback only in play on, and only for range types 2 and 3.
    if (!found && IsFixableRange(range_type) && play_on) {
        found = FormationReference(id, ref);
        if (found)
            ++(id <= 11 ? stats.t_fix_myplayers : stats.t_fix_theirplayers);
    }
    // In play on, a player with no usable reference is dropped. Outside play on, it is still
    // heard, rebuilt against the origin.
    if (!found) {
        if (play_on) {
            if (LogInfo* log = MessageLog())
                log->LogAction(13, "abort hear %d", id);
            return false;
        }
        ref = TVector<float>(0.0f, 0.0f);
    }
    const TVector<float> pos(AudioDatamap::c2f_x(cx, a, hear_x_bits, ref.x),
                             AudioDatamap::c2f_y(cy, a, hear_y_bits, ref.y));
    // The error handed on is capped at Max_Pos_Delta, 6.
    HearPlayerPos(AtHearCycle(pos, std::min(HeardError(a), Max_Pos_Delta)), id);
    return true;
}

void TeamCodec::LogMessage() const
{
    // Without a log, no lines are written and the counts are left as they are.
    LogInfo* log = MessageLog();
    if (log == nullptr)
        return;
    log->LogAction(13, "%s", heard_items.c_str());
    const HearStats& s = stats;
    // Fields in order: this message's players heard and aborted; opponent totals, then this
    // message's opponents; team-mate totals, then this message's team-mates; ball and pass totals;
    // and formation fixes for each side.
    log->LogAction("%d %d  %d %d %d %d %d %d %d %d   %d %d %d %d  %d %d",
                   s.heard_myplayers + s.heard_theirplayers,
                   s.abort_myplayers + s.abort_theirplayers, s.t_heard_theirplayers,
                   s.t_abort_theirplayers, s.heard_theirplayers, s.abort_theirplayers,
                   s.t_heard_myplayers, s.t_abort_myplayers, s.heard_myplayers, s.abort_myplayers,
                   s.t_heard_ball, s.t_abort_ball, s.t_heard_pass, s.t_abort_pass,
                   s.t_fix_myplayers, s.t_fix_theirplayers);
}

// ---- encoding ---------------------------------------------------------------

void TeamCodec::InitSay(unsigned char range)
{
    say_buffer.Clear();
    // The range type comes first so that the hearer knows the player widths before any item.
    say_buffer.AddValue(range, RangeBits);
}

void TeamCodec::SetSayWidths(int x_bits, int y_bits)
{
    // Out-of-range values are clamped; for example, 7 becomes 6. These widths are never written
    // into the message: the hearer derives them from the range type. They must therefore equal the
    // widths that XBits and YBits give for the range type passed to InitSay.
    say_x_bits = std::clamp(x_bits, 5, 6);
    say_y_bits = std::clamp(y_bits, 5, 6);
}

namespace {

bool AddPos(CParseBit& buffer, const TVector<float>& pos, int a, int x_bits, int y_bits)
{
    // Each code is written in bit_len(a, bits) bits, which matches the bits - a fields that the
    // decoder reads.
    return buffer.AddValue(AudioDatamap::f2c_x(pos.x, a, x_bits),
                           static_cast<unsigned>(AudioDatamap::bit_len(a, x_bits))) &&
           buffer.AddValue(AudioDatamap::f2c_y(pos.y, a, y_bits),
                           static_cast<unsigned>(AudioDatamap::bit_len(a, y_bits)));
}

}  // namespace

bool TeamCodec::AddPosMsg(CParseBit& buffer, float x, float y, int a) const
{
    return AddPos(buffer, TVector<float>(x, y), a, say_x_bits, say_y_bits);
}

bool TeamCodec::AddPosMsg(CParseBit& buffer, int tag, int a, const TVector<float>& pos) const
{
    // Tags above 14 become an extended item: tag 19 writes tag 15, then number 4.
    if (tag > CtrlTag) {
        if (!buffer.AddValue(ExtendTag, TagBits) ||
            !buffer.AddValue(static_cast<unsigned>(tag - ExtendTag), NumberBits)) {
            return false;
        }
    } else if (!buffer.AddValue(static_cast<unsigned>(tag), TagBits)) {
        return false;
    }
    // Accuracy first, because the decoder needs it to know the widths of the position fields.
    return buffer.AddValue(static_cast<unsigned>(a), AccuracyBits) &&
           AddPosMsg(buffer, pos.x, pos.y, a);
}

bool TeamCodec::AddVelMsg(CParseBit& buffer, const TVector<float>& vel)
{
    // Direction in 6 bits, then speed in 5 bits, in the order ParseMsg_Ball and ParseMsg_Pass read
    // them.
    return buffer.AddValue(AudioDatamap::vel_dir_code(vel), DirBits) &&
           buffer.AddValue(AudioDatamap::vel_speed_code(vel), SpeedBits);
}

bool TeamCodec::SayBallItem(CParseBit& buffer, const TVector<float>& pos, float pos_delta,
                            int delay, const TVector<float>& vel, int controller)
{
    // Accuracies of 4 or more do not fit the 2-bit field, and delays of 4 or more do not fit the
    // 2-bit delay field.
    const int a = AudioDatamap::delta_2_accuracy(pos_delta);
    if (a >= 4 || delay < 0 || delay >= 4)
        return false;
    // Any id outside 1 to 22 is said as 0; for example, 30 becomes 0.
    const unsigned said_controller = controller >= 1 && controller <= 22 ? controller : 0;
    // The item is built aside and appended only when it is complete, so the buffer never receives
    // part of an item.
    CParseBit item;
    return item.AddValue(BallTag, TagBits) &&
           item.AddValue(static_cast<unsigned>(a), AccuracyBits) &&
           AddPos(item, pos, a, ItemBits, ItemBits) &&
           item.AddValue(static_cast<unsigned>(delay), DelayBits) && AddVelMsg(item, vel) &&
           item.AddValue(said_controller, ControllerBits) && buffer.Add(item);
}

bool TeamCodec::SayPassItem(CParseBit& buffer, const TVector<float>& pos, const TVector<float>& vel)
{
    CParseBit item;
    // Pass and control items carry no accuracy field; the decoder reads them at fixed 5-bit
    // widths.
    return item.AddValue(PassTag, TagBits) &&
           AddPos(item, pos, ExactAccuracy, ItemBits, ItemBits) && AddVelMsg(item, vel) &&
           buffer.Add(item);
}

bool TeamCodec::SayCtrlItem(CParseBit& buffer, const TVector<float>& pos)
{
    CParseBit item;
    return item.AddValue(CtrlTag, TagBits) &&
           AddPos(item, pos, ExactAccuracy, ItemBits, ItemBits) && buffer.Add(item);
}

bool TeamCodec::SayPlayerItem(CParseBit& buffer, int id, const TVector<float>& pos, float pos_delta)
{
    if (id < 1 || id > 22)
        return false;
    const int a = AudioDatamap::delta_2_accuracy(pos_delta);
    if (a >= 4)
        return false;
    const bool mate = id <= 11;
    // A player of the side that plain tags do not name goes into an extended item.
    const int tag = say_side != mate ? (mate ? id + 15 : id + 4) : (mate ? id : id - 11);
    CParseBit item;
    return AddPosMsg(item, tag, a, pos) && buffer.Add(item);
}
