/*
 * Keeps anonymous players in a singly linked chain whose head is the list object itself, with an
 * array of slot pointers that mirrors the chain in order so that a slot number reaches a player
 * directly. EnList appends a node at the tail and gives it the next slot. Each cycle, update walks
 * the chain, unlinks the nodes Clearable no longer needs and renumbers the survivors' slots.
 * Prior_update, update_end and TimeShift act through the slots, while Set_IsControlball_FromHeard
 * and LogList walk the chain. NumPlayers lags NumUnknownPlayers until update refreshes it at its
 * end.
 */
#include "worldmodel/unknownplayer.h"

#include <cstdio>

#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "serverlink/parsevisual.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

UnknownPlayerList::UnknownPlayerList()
{
    // Count is 0 here, so all eleven slots start at NULLPLAYER.
    ClearSlotsFromCount();
}

UnknownPlayerList::~UnknownPlayerList()
{
    // Members are destroyed after this body, so the chain is already empty by then and no long
    // chain of unique_ptr destructors nests.
    clear();
}

void UnknownPlayerList::ClearSlotsFromCount()
{
    for (int i = count; i < kMaxPlayers; ++i)
        slots[i] = &wm::NULLPLAYER;
}

Player& UnknownPlayerList::GetPlayer(int slot) const
{
    // IsIdxValid bounds the slot by count: with count 3, slot 5 gives NULLPLAYER, not a stale
    // pointer.
    return IsIdxValid(slot) ? *slots[slot] : wm::NULLPLAYER;
}

void UnknownPlayerList::ArraySet(Player* p)
{
    if (count < kMaxPlayers && p != nullptr)
        slots[count++] = p;
}

void UnknownPlayerList::EnList(const VisualUnkPlayer& u)
{
    // Checked before allocating, so a dropped sighting costs no node.
    if (count >= kMaxPlayers) {
        Log::rec.LogAction(12, "num_unk_players reach limts");
        return;
    }
    auto node = std::make_unique<UnknownPlayerNode>();
    node->set_polar(u.seen_rel_angle(), u.seen_distance(), u.cycle);
    node->set_side(list_side);
    node->Player::update(wm::situation.CurrentTime);
    UnknownPlayerNode* added = node.get();
    // The raw pointer is taken before the move, since node is empty afterwards; the chain now owns
    // the player.
    tail->next = std::move(node);
    tail = added;
    // ArraySet fills slot count, so a new player's slot equals its position in the chain.
    ArraySet(added);
}

void UnknownPlayerList::Prior_update()
{
    for (int i = 0; i < count; ++i)
        slots[i]->Prior_update();
}

bool UnknownPlayerList::Clearable(Player& p) const
{
    // Checks run in order: a stopped clock drops everyone, a player updated this cycle is kept,
    // and a confidence below 0.8 drops it.
    if (wm::situation.ClockStopped)
        return true;
    if (p.Updated_pos())
        return false;
    if (p.pos_conf < 0.8f)
        return true;
    const Sensory& sensory = Perceptron::sensory;
    // Without a sight since the last update there is no evidence against the player, so it stays.
    if (!sensory.SeenSinceUpdate())
        return false;
    const bool near = p.inview(sensory.LastSightTime()) ||
                      (sensory.SecondSeenSinceUpdate() && p.inview(sensory.PrevSightTime())) ||
                      p.distance < static_cast<float>(ServerParam::instance().visdist);
    // On the teamless list any near player goes; on a team's list only one closer than 40.
    if (near && (IsUnknownside() || p.distance < 40.0f))
        return true;
    // Otherwise it goes when an updated numbered player of a team it could belong to stands closer
    // than different_distance; the teamless list checks both teams.
    const float apart = ClientParam::different_distance;
    if (IsMyside() || IsUnknownside()) {
        for (const Player& mate : wm::MyTeam) {
            if (mate.Updated_pos() && p.pos.disvantor(mate.pos) < apart)
                return true;
        }
    }
    if (IsOppside() || IsUnknownside()) {
        for (const Player& opp : wm::TheirTeam) {
            if (opp.Updated_pos() && p.pos.disvantor(opp.pos) < apart)
                return true;
        }
    }
    return false;
}

void UnknownPlayerList::update(int t)
{
    count = 0;
    // Starting from the list itself lets the first node be unlinked the same way as any other.
    UnknownPlayerNode* prev = this;
    while (prev->next) {
        UnknownPlayerNode* node = prev->next.get();
        if (Clearable(*node)) {
            // prev stays put, so the loop next examines the node that has just moved into
            // prev->next.
            prev->next = std::move(node->next);  // frees the node
            continue;
        }
        node->Player::update(t);
        slots[count++] = node;
        prev = node;
    }
    // tail must be the last survivor, or the list itself when none is left, or EnList would append
    // to a freed node.
    tail = prev;
    ClearSlotsFromCount();
    RefreshNumPlayers();
}

void UnknownPlayerList::update_end()
{
    for (int i = 0; i < count; ++i)
        slots[i]->update_end();
    // Slots are reset again from count, so any slot past the survivors reads as NULLPLAYER.
    ClearSlotsFromCount();
}

void UnknownPlayerList::TimeShift()
{
    for (int i = 0; i < count; ++i)
        slots[i]->TimeShift();
}

void UnknownPlayerList::Set_IsControlball_FromHeard(int t)
{
    // Walks the chain rather than the slots.
    for (UnknownPlayerNode* node = next.get(); node != nullptr; node = node->next.get())
        node->Set_Iscontrolball_Fromheard(t);
}

void UnknownPlayerList::LogList(const char* label) const
{
    constexpr int kSize = 1024;
    char line[kSize];
    int used;
    if (label != nullptr)
        used = std::snprintf(line, kSize, "%s", label);
    else if (IsMyside())
        used = std::snprintf(line, kSize, "Teammate %d", count);
    else if (IsOppside())
        used = std::snprintf(line, kSize, "Opp %d", count);
    else
        used = std::snprintf(line, kSize, "Unknown %d", count);
    // snprintf returns the length it wanted, so after a truncated write used reaches kSize and the
    // loop stops; the cut line is still logged.
    for (const UnknownPlayerNode* node = next.get(); node != nullptr && used >= 0 && used < kSize;
         node = node->next.get()) {
        used += std::snprintf(line + used, static_cast<std::size_t>(kSize - used),
                              " pos(%.2f,%.2f)", node->pos.x, node->pos.y);
    }
    Log::rec.LogAction(12, "%s", line);
}

void UnknownPlayerList::clear()
{
    // One node at a time, so that no chain is freed recursively.
    while (next)
        next = std::move(next->next);
    // With tail back at the head, the next EnList appends to the list itself.
    tail = this;
    count = 0;
    players_count = 0;
    ClearSlotsFromCount();
}
