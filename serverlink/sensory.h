// The player's perception: classification and dispatch of every server
// message, the init reply, the sense_body records, the view-mode decision
// and the per-cycle world update.
#pragma once

#include <sys/time.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/geometry.h"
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
    int arm_movable = 0;
    int arm_expires = 0;
    TVector<float> arm_target{0, 0};
    int arm_count = 0;
    int focus_target = 0;
    int focus_count = 0;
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

    void Parse(const char* msg);
    bool Parse_initialize_message(const char* msg);
    void Update();

    bool LastMsgIsSight() const { return last_kind == MK_See; }
    bool LastMsgIsSense() const { return last_kind == MK_SenseBody; }
    bool LastMsgIsNonemptySound() const { return last_kind == MK_Hear && heard_teammate; }
    MessageKind LastMsgKind() const { return last_kind; }

    SenseBodyInfo& GetSenseBodyInfo(int t);
    bool SensedInfKnown(int t) const;

    void SetDesireView(VIEWWIDTH width, VIEWQUALITY quality);
    VIEWWIDTH DesiredWidth() const { return desired_width.load(); }
    VIEWQUALITY DesiredQuality() const { return desired_quality.load(); }

    void ForgetAll(bool scan);
    void Initialize();
    void TimeShift();
    void change_view(VIEWWIDTH width, VIEWQUALITY quality);
    void Make_ViewModeDecision();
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

    // The time of the last sense_body, and of the last see or fullstate.
    int CurrentCycle() const { return current_cycle; }
    int LastSightTime() const { return last_see_time; }
    int PrevSightTime() const { return prev_see_time; }
    int CycleBeforeMessage() const { return cycle_before_msg; }
    int LastHearTime() const { return last_hear_time; }
    bool SeenSinceUpdate() const { return see_flag; }
    bool SecondSeenSinceUpdate() const { return second_see_flag; }
    void RequestForget() { forget_flag = true; }
    // The times and flags as the see messages since the last update left
    // them, and the current cycle, for a cycle put together without texts.
    void SetSightState(int last_see, int prev_see, bool see, bool second_see)
    {
        last_see_time = last_see;
        prev_see_time = prev_see;
        see_flag = see;
        second_see_flag = second_see;
    }
    void SetCurrentCycle(int t) { current_cycle = t; }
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

    struct Received {
        std::uint64_t hash = 0;
        std::size_t length = 0;
        timeval arrival{};
        bool known = false;
    };
    // The last see, sense_body and hear.
    Received received_[3];

    int sense_index = 0;
    SenseBodyInfo sense_info[2];
    int dirconf_update_cycle = -1;
    // Set by the decision in the control thread, read by the receive thread
    // when a see arrives.
    std::atomic<VIEWWIDTH> desired_width{VW_Narrow};
    std::atomic<VIEWQUALITY> desired_quality{VQ_High};
    int current_cycle = -1;
    int cycle_before_msg = -1;
    int last_see_time = -1;
    int prev_see_time = -1;
    int latest_sense_time = -1;
    int last_hear_time = -1;
    int prev_sense_time = -1;
    MessageKind last_kind = MK_Other;
    bool see_flag = false;
    bool second_see_flag = false;
    bool forget_flag = false;
};
