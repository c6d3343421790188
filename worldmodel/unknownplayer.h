// Players seen without a number (or without a team) that could not be
// matched to one of the 22 numbered players: short-lived anonymous players,
// at most eleven to a list, each named by its slot (23, 45 or 67 + slot).
#pragma once

#include <memory>

#include "worldmodel/player.h"

class VisualUnkPlayer;

class UnknownPlayerNode : public Player {
public:
    std::unique_ptr<UnknownPlayerNode> next;
};

// The list is itself the head node of its chain; the nodes belong to it.
class UnknownPlayerList : public UnknownPlayerNode {
public:
    static constexpr int kMaxPlayers = 11;

    UnknownPlayerList();
    ~UnknownPlayerList() override;

    // Appends a sighting; a twelfth is dropped ("num_unk_players reach limts").
    void EnList(const VisualUnkPlayer& u);
    void Prior_update();
    // Drops the players no longer needed and updates the rest; the slots are
    // renumbered in chain order.
    void update(int t);
    void update_end();
    void TimeShift();
    void Set_IsControlball_FromHeard(int t);
    // One line on channel 12 of the decision log; label may be null.
    void LogList(const char* label) const;
    // Deletes every player.
    void clear();

    int NumUnknownPlayers() const { return count; }
    void RefreshNumPlayers() { players_count = count; }
    int NumPlayers() const { return players_count; }
    bool IsIdxValid(int slot) const { return slot >= 0 && slot < count && slots[slot] != nullptr; }
    // The player of a slot; NULLPLAYER for a slot not in use.
    Player& GetPlayer(int slot) const;
    bool IsMyside() const { return list_side == PS_MySide; }
    bool IsOppside() const { return list_side == PS_TheirSide; }
    bool IsUnknownside() const { return list_side == PS_Unknown; }
    void ArraySet(Player* p);
    void SetListSide(PlayerSide s) { list_side = s; }

private:
    // Whether p is no longer needed; asking whether it is in view may carry
    // its estimate forward.
    bool Clearable(Player& p) const;
    // Every slot from count on stands for nobody.
    void ClearSlotsFromCount();

    UnknownPlayerNode* tail = this;
    PlayerSide list_side = PS_Unknown;
    int count = 0;
    int players_count = 0;
    Player* slots[kMaxPlayers];
};
