// The player's perception: classification and dispatch of every server
// message, the init reply, the sense_body records, the view-mode decision
// and the per-cycle world update.
//
// A message comes in two halves. The receive thread takes it with Receive:
// the classification, the cycle's range check, the duplicate filter, the
// arrival stamps, the current cycle, the see times and the standing clock
// that the control thread reads before its fold, and on a see the view
// decision; then it queues the text. The control thread files every queued
// text into the world model in the fold (Update, under parse_update_mutex),
// in arrival order: the standing clock's shifts of the histories, the
// sense_body record, the sightings, the hears, the parameters and types. What
// the receive thread keeps for itself is atomic; the rest it never touches.
#pragma once

#include <sys/time.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

#include "foundation/geometry.h"
#include "serverlink/messagequeue.h"
#include "serverlink/parseparam.h"
#include "serverlink/parsesound.h"
#include "serverlink/parsevisual.h"
#include "serverlink/visualsystem.h"

class Player;

// One parsed sense_body.
struct SenseBodyInfo {
    int cycle = 0;
    float stamina = 0;
    float effort = 0;
    float speed = 0;
    float speed_dir = 0;
    float head_angle = 0;
    VIEWWIDTH view_width = VW_Narrow;
    VIEWQUALITY view_quality = VQ_High;
    int kick_count = 0;
    int dash_count = 0;
    int turn_count = 0;
    int say_count = 0;
    int turn_neck_count = 0;
    // The catches and moves the server carried out (it does not count one it
    // refused); none when the sense_body does not tell.
    std::optional<int> catch_count;
    std::optional<int> move_count;
    int arm_movable = 0;
    int arm_expires = 0;
    TVector<float> arm_target{0, 0};
    int arm_count = 0;
    int focus_target = 0;
    // The attentiontos the server carried out; none when the sense_body does
    // not tell.
    std::optional<int> focus_count;
    int tackle_expires = 0;
    int tackle_count = 0;
};

// The kinds of message, by the characters that tell them apart.
enum MessageKind {
    MK_See = 0,
    MK_SenseBody = 1,
    MK_Hear = 2,
    MK_ServerParam = 3,
    MK_Score = 4,
    MK_PlayerParam = 5,
    MK_PlayerType = 6,
    MK_Fullstate = 7,
    MK_ChangePlayerType = 8,
    MK_Other = 9
};

class Sensory : public ParseVisualV8, public ParseParamV8, public ParseSoundV8 {
public:
    Sensory();

    static MessageKind Classify(const char* msg);

    // The receive thread's half of a message; false when it was dropped (out
    // of range, a duplicate, or the queue full).
    bool Receive(const char* msg);
    // Both halves at once: the handshake before the threads exist, and tests.
    void Parse(const char* msg);
    bool Parse_initialize_message(const char* msg);
    // The fold: files the queued messages, then updates the world. The control
    // thread files those that came up to its cycle's sense_body, the count of
    // sense_bodies it opened the cycle at (SensesReceived); the messages behind
    // a later one wait for its cycle. Without a count, every queued message.
    static constexpr long kEveryMessage = -1;
    void Update(long through_sense = kEveryMessage);
    // Files the queued messages, as the fold does first.
    void FileReceived(long through_sense = kEveryMessage);
    // The messages taken and not yet filed.
    std::size_t QueuedMessages() const { return queue_.Size(); }

    // The kind of the last message the receive thread took (MK_Other when it
    // dropped it); for the receive thread.
    bool LastMsgIsSight() const { return last_kind == MK_See; }
    bool LastMsgIsSense() const { return last_kind == MK_SenseBody; }
    bool LastMsgIsNonemptySound() const { return last_kind == MK_Hear && teammate_say; }
    MessageKind LastMsgKind() const { return last_kind; }

    SenseBodyInfo& GetSenseBodyInfo(int t);
    bool SensedInfKnown(int t) const;
    // Whether msg, arriving now, would be dropped as the network's duplicate
    // of the last message of its kind (for a datagram still in the socket).
    bool RepeatsLast(const char* msg) const;
    // Whether the next datagram waiting in the socket is a sense_body other
    // than the network's copy of the last: the server has begun a cycle the
    // receive thread has not taken yet.
    bool NextSenseBodyWaits() const;

    void SetDesireView(VIEWWIDTH width, VIEWQUALITY quality);
    VIEWWIDTH DesiredWidth() const { return desired_width.load(); }
    VIEWQUALITY DesiredQuality() const { return desired_quality.load(); }

    void ForgetAll(bool scan);
    void Initialize();
    // The fold's shift of a standing clock (the receive thread shifts its own
    // times when the sense_body comes).
    void TimeShift();
    // A view change asked for by the control thread: sent unless one went out
    // in this cycle already (the server refuses a second), or the next
    // cycle's sense_body waits (it would land in that cycle).
    void change_view(VIEWWIDTH width, VIEWQUALITY quality);
    // On the receive thread, when a see comes: sends the view change the
    // decision wants, at most one a cycle; what it did goes with the see into
    // the queue.
    ViewOutcome Make_ViewModeDecision();
    // The see interval of the view mode the server took: the last
    // sense_body's, or the view change sent since.
    int MySightInterval() const;
    VIEWWIDTH BelievedWidth() const { return believed_width.load(); }
    void SetMyNumber(int number);
    // False when the message is dropped (a number out of range).
    bool Parse_Sense(int t, const char* rest);
    void SetMySensedInfo(VIEWWIDTH width, VIEWQUALITY quality, float stamina, float effort,
                         float speed, float speed_dir, float head_angle, int kick, int dash,
                         int turn, int say, int turn_neck, int t);
    void Update_others(int t);
    // Gives every sighting without a number of the sight of c to the tracked
    // player that most plausibly made it, or lists it.
    void IdentifyUnkPlayers(int c);
    // Gives the sighting to the player; false when the player cannot have
    // made it.
    bool AppointUnkPlayer(Player* player, VisualUnkPlayer* sighting);
    void Update_dirconf(int t, bool seen);
    void Reset();

    // The count of sense_bodies the receive thread has queued and the time of
    // the last of them, read together: both are published at once, after its
    // text is queued.
    struct SenseMark {
        int cycle = -1;
        long count = 0;
    };
    SenseMark ReceivedSense() const { return Unpack(sense_mark.load()); }
    // As the receive thread took them: the time of the last sense_body, of
    // the last see or fullstate and the one before (each published once its
    // text is queued), whether the last sense_body repeated its time (the
    // server's clock stands), and the count of sense_bodies.
    int CurrentCycle() const { return ReceivedSense().cycle; }
    int ReceivedSightTime() const { return received_see.load(); }
    int ReceivedPrevSightTime() const { return received_prev_see.load(); }
    bool ClockStanding() const { return clock_standing.load(); }
    long SensesReceived() const { return ReceivedSense().count; }
    int CycleBeforeMessage() const { return cycle_before_msg; }
    // As the fold filed them, for the world model: the times of the last see
    // or fullstate and the one before.
    int LastSightTime() const { return last_see_time; }
    int PrevSightTime() const { return prev_see_time; }
    int LastHearTime() const { return last_hear_time; }
    bool SeenSinceUpdate() const { return see_flag; }
    bool SecondSeenSinceUpdate() const { return second_see_flag; }
    void RequestForget() { forget_flag = true; }
    // The times and flags as the see messages since the last update left
    // them, and the current cycle, for a cycle put together without texts.
    void SetSightState(int last_see, int prev_see, bool see, bool second_see);
    // A new cycle t, as a sense_body of it would open it.
    void SetCurrentCycle(int t);
    bool ForgetRequested() const { return forget_flag; }

protected:
    int PreviousSightCycle() const override { return prev_see_time; }

private:
    // A timed message that the network delivered twice: the same text as the
    // previous message of its kind, arriving within a tenth of a simulator
    // step of it (the receive thread reads the two copies one after the
    // other). The server writes the cycle into every such message, so the same
    // text again means the same cycle; it repeats only while the clock stands
    // still, and then once a step.
    bool IsDuplicate(MessageKind kind, const char* msg);
    // The fold's half of one message.
    void File(const QueuedMessage& m);
    // Sends a view change unless one went out in this cycle or the next
    // cycle's sense_body waits in the socket; the cycle the next see is
    // expected in then goes to next_sight (when the clock runs).
    bool SendViewChange(VIEWWIDTH width, VIEWQUALITY quality, int& next_sight);

    struct Received {
        std::uint64_t hash = 0;
        std::size_t length = 0;
        timeval arrival{};
        bool known = false;
    };
    static bool Repeats(const Received& last, std::uint64_t hash, std::size_t length,
                        const timeval& arrival);
    // The server's step in milliseconds, slowed down as it is.
    static float StepMs();
    // The sense mark in one word: the count in the high half, the cycle in the
    // low one.
    static std::uint64_t Pack(int cycle, long count);
    static SenseMark Unpack(std::uint64_t word);
    void Publish(int cycle, long count) { sense_mark.store(Pack(cycle, count)); }
    // The last see, sense_body and hear; the control thread reads them too.
    mutable std::mutex received_mutex_;
    Received received_[3];

    int sense_index = 0;
    SenseBodyInfo sense_info[2];
    int dirconf_update_cycle = -1;
    // Set by the decision in the control thread, read by the receive thread
    // when a see arrives.
    std::atomic<VIEWWIDTH> desired_width{VW_Narrow};
    std::atomic<VIEWQUALITY> desired_quality{VQ_High};

    // The receive thread's own: written by it alone (the view mode also by a
    // view change of the control thread), read by the control thread before
    // its fold.
    std::atomic<std::uint64_t> sense_mark{Pack(-1, 0)};
    std::atomic<int> received_see{-1};
    std::atomic<int> received_prev_see{-1};
    std::atomic<bool> clock_standing{false};
    std::atomic<VIEWWIDTH> believed_width{VW_Normal};
    std::atomic<VIEWQUALITY> believed_quality{VQ_High};
    // The count of sense_bodies when the last view change went out (or one
    // more, to send none in the cycle after a change its sense_body did not
    // show).
    std::atomic<long> view_changed_at{-1};
    // For the receive thread alone.
    int cycle_before_msg = -1;
    // When the first sense_body of the current time came, how many
    // milliseconds before it the stand began by the server's pace, and the
    // repeats of that time since, to tell the steps of a standing clock from
    // a late copy.
    timeval time_arrival_{};
    float stand_lead_ms_ = 0.0f;
    int time_repeats_ = 0;
    MessageKind last_kind = MK_Other;
    bool teammate_say = false;
    MessageQueue queue_;

    // The fold's: the message being filed, and the times as filed.
    QueuedMessage filing_;
    long filed_senses_ = 0;
    int current_cycle = -1;
    int last_see_time = -1;
    int prev_see_time = -1;
    int latest_sense_time = -1;
    int last_hear_time = -1;
    int prev_sense_time = -1;
    bool see_flag = false;
    bool second_see_flag = false;
    bool forget_flag = false;
};
