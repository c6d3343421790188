#pragma once

#include <string>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "serverlink/parsebit.h"

class LogInfo;

// Counts of the heard team messages: per message (reset at the start of each) and
// running totals. A player item counts as heard when it was read whole, and as aborted
// when it could not be rebuilt.
struct HearStats {
    int heard_myplayers = 0;
    int heard_theirplayers = 0;
    int abort_myplayers = 0;
    int abort_theirplayers = 0;

    int t_heard_ball = 0;
    int t_heard_pass = 0;
    int t_heard_myplayers = 0;
    int t_heard_theirplayers = 0;
    int t_abort_ball = 0;
    int t_abort_pass = 0;
    int t_abort_myplayers = 0;
    int t_abort_theirplayers = 0;
    int t_fix_myplayers = 0;
    int t_fix_theirplayers = 0;
};

// The team-message code shared by the player and the coach. A message is a 2-bit range
// type followed by items, each opened by a 4-bit tag:
//   1-11 a player: accuracy a (2), x (X - a), y (Y - a)
//   12   the ball: a (2), x (5 - a), y (5 - a), delay (2), direction (6), speed (5),
//        controller (5)
//   13   a pass: x (5), y (5), direction (6), speed (5)
//   14   the speaker controls the ball: x (5), y (5)
//   15   an extended player: number (4), a (2), x (X - a), y (Y - a)
//   0    the end.
// X and Y are the player widths of the range type (0: 5 5, 1 and 2: 6 5, 3: 6 6). When
// the speaker's uniform number and the cycle the message was said in have the same
// parity, plain player tags are team-mates and extended items opponents, otherwise the
// other way round. Positions are said as the low bits of their codes; the hearer
// rebuilds the high bits from its own estimate (or, in play on with range type 2 or 3,
// from the formation).
//
// The decoder hands what it rebuilt to the Hear hooks and asks the virtual reference
// operations for the hearer's own estimates; a program with a world model implements
// both. The encoder writes whole items from plain values. Decoding and encoding use
// different members, so one thread may decode while another composes.
class TeamCodec {
public:
    virtual ~TeamCodec() = default;

    // The largest error given to a heard player position.
    static constexpr float Max_Pos_Delta = 6.0f;
    // Field widths of the ball, pass and control items.
    static constexpr int ItemBits = 5;

    // ---- decoding ----

    // One heard message of a team-mate: the characters after its opening double quote,
    // the speaker's uniform number and the cycle it was heard in (it was said in the
    // cycle before). Reading stops at tag 0, when fewer than four bits are left, or at
    // an item that runs past the end of the message, which is dropped whole.
    virtual void ProcessMsg(const char* text, int speaker, int cycle);

    // The items of the last message, in order: "ball ", "pass ", "ctrl ", the player id
    // and a blank for a plain player item, "extend " for an extended one.
    const std::string& HeardItems() const { return heard_items; }
    const HearStats& Stats() const { return stats; }
    // The uniform number heard speaking in a say cycle; 0 when none was heard.
    int GetSpeaker(int say_cycle) const { return speakers.ChkData(say_cycle); }
    // The player widths of a range type may be rebuilt against the formation.
    static bool IsFixableRange(unsigned char range_type)
    {
        return range_type == 2 || range_type == 3;
    }
    // Half the step of a field of accuracy a.
    static float Quantize_delta(int a);

    // The server's clock stood still: the per-cycle histories step back one cycle.
    void TimeShift() { speakers.TimeShift(); }

    // ---- encoding ----

    // Starts the message to say: the buffer emptied, the range type written.
    void InitSay(unsigned char range_type);
    CParseBit& SayBuffer() { return say_buffer; }
    // Widths of the position fields of player items (5 or 6 each; other values are kept
    // to that range).
    void SetSayWidths(int x_bits, int y_bits);
    // Whether plain player tags of the message composed name team-mates.
    void SetSaySide(bool teammates_plain) { say_side = teammates_plain; }
    bool SaySide() const { return say_side; }

    // Each writes one whole item at the end of buffer, or nothing at all (false) when it
    // would pass the capacity or cannot be said.
    //
    // The ball, its position error, the cycles since it was seen (0 to 3; later not
    // said), its velocity and the id of its controller (1 to 22, any other value as 0).
    // Not said either when the error gives an accuracy of 4 or more.
    bool SayBallItem(CParseBit& buffer, const TVector<float>& pos, float pos_delta, int delay,
                     const TVector<float>& vel, int controller);
    // The ball kicked away by the speaker: its position and its velocity after the kick.
    bool SayPassItem(CParseBit& buffer, const TVector<float>& pos, const TVector<float>& vel);
    // The speaker keeps the ball: its own position.
    bool SayCtrlItem(CParseBit& buffer, const TVector<float>& pos);
    // Player id 1-22 with its position and position error, at the say widths; an id that
    // is not a uniform-number id or an error of accuracy 4 or more is not said.
    bool SayPlayerItem(CParseBit& buffer, int id, const TVector<float>& pos, float pos_delta);

protected:
    // ---- results of decoding, all stamped with the cycle the message was said in ----
    virtual void HearBallPos(const TimedData<NoiseVector>& pos) = 0;
    virtual void HearBallVel(const TimedData<NoiseVector>& vel) = 0;
    virtual void HearPlayerPos(const TimedData<NoiseVector>& pos, int id) = 0;
    // The ball was passed or is controlled by the speaker in that cycle.
    virtual void HearPass(int cycle) = 0;
    // The controller of the ball (0 none; anything but 1-22 names nobody).
    virtual void HearBallController(int id) = 0;

    // ---- the hearer's own picture, which heard positions are rebuilt against ----
    // The current estimate of the ball (id 0) or of player id 1-22 with its position
    // error; false when it is not valid.
    virtual bool Reference(int id, TVector<float>& pos, float& delta) const;
    // The formation point of player id for the ball's current position; false when
    // there is none.
    virtual bool FormationReference(int id, TVector<float>& point) const;
    // The play mode is play on.
    virtual bool IsPlayOn() const { return false; }
    virtual bool IsBallForgotten() const { return false; }
    // Player size, kickable margin and ball size of player id's type.
    virtual float KickableArea(int id) const;
    // Where the decoder writes its lines; none when null.
    virtual LogInfo* MessageLog() const { return nullptr; }

    // The cycle the message being read was said in.
    int HearCycle() const { return hear_cycle; }

    // Field writers of the items.
    // The position at the say widths and accuracy a.
    bool AddPosMsg(CParseBit& buffer, float x, float y, int a) const;
    // Tag (a tag above 14 as tag 15 and tag - 15), accuracy and position.
    bool AddPosMsg(CParseBit& buffer, int tag, int a, const TVector<float>& pos) const;
    // Direction and speed codes.
    static bool AddVelMsg(CParseBit& buffer, const TVector<float>& vel);

private:
    bool ParseItem(CParseBit& msg, unsigned tag, int speaker);
    bool ParseMsg_Ball(CParseBit& msg);
    bool ParseMsg_Pass(CParseBit& msg);
    bool ParseMsg_Ctrl(CParseBit& msg, int speaker);
    bool ParseMsg_Extend(CParseBit& msg);
    bool ParseMsg_Player(CParseBit& msg, int id);
    // Accuracy and position fields of a player item at the hear widths.
    bool ReadPlayerFields(CParseBit& msg, unsigned& a, unsigned& cx, unsigned& cy) const;
    // Rebuilds a player item read whole; false when it was aborted.
    bool RebuildPlayer(int id, int a, int cx, int cy);
    TimedData<NoiseVector> AtHearCycle(const TVector<float>& value, float delta) const;
    void LogMessage() const;

    // Decoding: the message being read.
    int hear_x_bits = ItemBits;
    int hear_y_bits = ItemBits;
    unsigned char range_type = 0;
    bool hear_side = true;
    int hear_cycle = 0;
    std::string heard_items;
    HearStats stats;
    TimedDataArray<int, 3> speakers;

    // Encoding: the message being composed.
    int say_x_bits = ItemBits;
    int say_y_bits = ItemBits;
    bool say_side = true;
    CParseBit say_buffer;
};
