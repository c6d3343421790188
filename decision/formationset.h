// The formation: TRoleMap binds each of the eleven formation slots to the
// uniform number of the player who fills it, both ways; tFormation holds what
// the formation file says of every slot (role type, base position, activity,
// pass recommendations) and answers by uniform number.
#pragma once

#include <string>
#include <vector>

#include "decision/playertype.h"
#include "foundation/geometry.h"

class TRoleMap {
public:
    static constexpr int kPlayers = 11;

    // The identity map: uniform number n in slot n.
    TRoleMap();

    // The uniform number in a slot; -1 when the slot is not 1 to 11.
    int Getassign(int slot) const;
    // The slot of a uniform number; -1 when the number is not 1 to 11.
    int Getinside(int number) const;
    bool IsvalidSFnum(int n) const { return n >= 1 && n <= kPlayers; }

    // Rebuilds the map from a list whose k-th entry (k from 1) is the slot of
    // uniform number k; the numbers after the list take the lowest free slots
    // in increasing order. A list of more than eleven entries, or holding a
    // slot outside 1 to 11 or a slot twice, is refused: the map stays as it
    // was and the result is false.
    bool Setmap(const std::vector<int>& slots);

    // Puts a uniform number into a slot; the number that held the slot takes
    // the number's old slot. Numbers or slots outside 1 to 11 change nothing.
    void Forcefix(int number, int slot);

private:
    int assign_[kPlayers + 1];  // slot -> uniform number
    int inside_[kPlayers + 1];  // uniform number -> slot
};

// What the formation file says of a slot's activity.
struct tActivity {
    // Not 0: the player may try a long dribble.
    int long_dribble = 0;
    // Read and kept; nothing reads them.
    int kept[4] = {0, 0, 0, 0};
    // 1: the strategic position keeps 1 m away from the ball; 2: it steps up
    // to 1 m toward the ball; 3: the formation's run_offset_mode decides
    // (1 or 2 as before); any other value: no step.
    int run_offset = 0;
    // Raw values; the world model limits them for the player itself.
    float attackness = 0.0f;
    float defendness = 0.0f;
};

class tFormation {
public:
    static constexpr int kSlots = TRoleMap::kPlayers;
    static constexpr std::size_t kNameLimit = 255;

    explicit tFormation(TRoleMap& map) : rolemap_(map) {}
    tFormation(const tFormation&) = delete;
    tFormation& operator=(const tFormation&) = delete;

    // Reads the formation file, looking each slot's role type up in
    // wm::playertypelib (slot 1 gets "GK"). A file that cannot be opened is
    // logged as "wrong formation file %s" and changes nothing; values missing
    // in a short file stay as they were. False when the file cannot be
    // opened.
    bool SetFormation(const char* path);

    // Where the player with that uniform number stands for the ball at ball:
    // (-50, 0) for the goalie's slot; otherwise the slot's role type's point
    // (its base position when the slot has no role type), the run offset,
    // then kept on the pitch and out of the goal areas' depth. A number
    // without a slot logs "Error:fno %d" and gives (0, 0).
    TVector<float> GetStrategicPosition(SBP_TYPE kind, TVector<float> ball, int number) const;
    // The activity record of the number's slot; a zero record for a number
    // without a slot.
    const tActivity* GetActivity(int number) const;
    // The role type of the number's slot; none for a number without a slot or
    // a slot without a role type.
    const tPlayerType* GetPlayerType(int number) const;
    // The pass-recommendation entry from the passer's slot to the receiver's;
    // 0 when either has no slot. Anything but 0 recommends the pass.
    int GetPassRecommend(int passer, int receiver) const;
    const TRoleMap& GetRolemap() const { return rolemap_; }

    const std::string& Name() const { return name_; }

private:
    // The slot of a uniform number, or -1.
    int Slot(int number) const { return rolemap_.Getinside(number); }

    const TRoleMap& rolemap_;
    const tPlayerType* types_[kSlots + 1] = {};  // by slot; not owned
    TVector<float> base_[kSlots + 1];
    tActivity activity_[kSlots + 1];
    // [passer slot][receiver slot]; rows and columns 2 to 11 are read.
    int pass_[kSlots + 1][kSlots + 1] = {};
    std::string name_;

public:
    // The six header values of the file, in file order.
    float header_real1 = 0.0f;    // kept; nothing reads it
    float header_real2 = 0.0f;    // kept; nothing reads it
    int header_int1 = 0;          // kept; nothing reads it
    int run_offset_mode = 0;      // header int 2: the run offset of slots whose mode is 3
    int intercept_threshold = 0;  // header int 3: 1 adds interception's extra control threshold
    int pass_value_form = 0;  // header int 4: 1 root, 2 square of a pass value's first component
};
