/*
 * Binds formation slots to uniform numbers and reads a formation file into per-slot role types,
 * base positions, activity records and a pass table, then answers queries by uniform number.
 * TRoleMap keeps assign_ (slot to number) and inside_ (number to slot) as inverses, and Setmap and
 * Forcefix update both together. tFormation holds only a reference to the map, so a later Setmap
 * or Forcefix changes which slot every query reads. Until SetFormation succeeds, the queries see
 * the default member values and null role types.
 */
#include "decision/formationset.h"

#include <cmath>
#include <fstream>

#include "foundation/log.h"
#include "foundation/textread.h"
#include "worldmodel/worldmodel.h"

TRoleMap::TRoleMap()
{
    // Index 0 is filled too, though no valid number or slot ever reads it.
    for (int n = 0; n <= kPlayers; ++n) {
        assign_[n] = n;
        inside_[n] = n;
    }
}

int TRoleMap::Getassign(int slot) const
{
    return IsvalidSFnum(slot) ? assign_[slot] : -1;
}

int TRoleMap::Getinside(int number) const
{
    return IsvalidSFnum(number) ? inside_[number] : -1;
}

bool TRoleMap::Setmap(const std::vector<int>& slots)
{
    if (slots.size() > static_cast<std::size_t>(kPlayers)) {
        return false;
    }
    // The whole list is checked before the map is touched, so a refused list leaves both arrays
    // unchanged.
    bool taken[kPlayers + 1] = {};
    for (const int slot : slots) {
        if (!IsvalidSFnum(slot) || taken[slot]) {
            return false;
        }
        taken[slot] = true;
    }

    // Only entries 1 to 11 are cleared; entry 0 keeps its identity value.
    for (int n = 1; n <= kPlayers; ++n) {
        assign_[n] = -1;
        inside_[n] = -1;
    }
    const int listed = static_cast<int>(slots.size());
    for (int k = 1; k <= listed; ++k) {
        inside_[k] = slots[k - 1];
        assign_[slots[k - 1]] = k;
    }
    // Example: slots {3, 1} put number 1 in slot 3 and number 2 in slot 1; number 3 then takes
    // free slot 2, number 4 takes slot 4, and so on.
    for (int k = listed + 1; k <= kPlayers; ++k) {
        int free_slot = 1;
        while (free_slot <= kPlayers && assign_[free_slot] != -1) {
            ++free_slot;
        }
        if (free_slot > kPlayers) {
            Log::rec.LogAction("error on assigning role");
            continue;
        }
        inside_[k] = free_slot;
        assign_[free_slot] = k;
    }
    return true;
}

void TRoleMap::Forcefix(int number, int slot)
{
    if (!IsvalidSFnum(number) || !IsvalidSFnum(slot)) {
        return;
    }
    // The two numbers swap slots. Example: number 2 in slot 5 and number 7 in slot 3; Forcefix(2,
    // 3) puts 2 in slot 3 and 7 in slot 5.
    const int old_slot = inside_[number];
    if (old_slot == slot) {
        return;
    }
    const int other = assign_[slot];
    inside_[number] = slot;
    assign_[slot] = number;
    if (IsvalidSFnum(other)) {
        inside_[other] = old_slot;
    }
    if (IsvalidSFnum(old_slot)) {
        assign_[old_slot] = other;
    }
}

namespace {

// The zero record of an unread slot, for numbers without a slot.
const tActivity kNoActivity{};

// Keeps v within [low, high]; a value that is not a number becomes low.
float Limit(float v, float low, float high)
{
    return std::fmin(std::fmax(v, low), high);
}

}  // namespace

bool tFormation::SetFormation(const char* path)
{
    // A null path is treated as an empty name and takes the same logged failure path as any file
    // that cannot be opened.
    std::ifstream in(path != nullptr ? path : "");
    if (!in) {
        Log::rec.LogAction("wrong formation file %s", path != nullptr ? path : "");
        return false;
    }

    if (ReadLine(in, name_) && name_.size() > kNameLimit) {
        Log::rec.LogAction("formation name of %zu characters cut to %zu", name_.size(), kNameLimit);
        name_.resize(kNameLimit);
    }
    ReadValueLine(in, header_real1);
    ReadValueLine(in, header_real2);
    ReadValueLine(in, header_int1);
    ReadValueLine(in, run_offset_mode);
    ReadValueLine(in, intercept_threshold);
    ReadValueLine(in, pass_value_form);

    // Slot 1 has no block in the file. Each later block is a label line, the role type name, base
    // x and y, long dribble, four kept values, run offset, attackness, defendness, and one
    // trailing line.
    for (int slot = 2; slot <= kSlots; ++slot) {
        SkipLine(in);  // label
        std::string type_name;
        if (ReadLine(in, type_name)) {
            types_[slot] = wm::playertypelib.playertypename(type_name.c_str());
        }
        ReadValueLine(in, base_[slot].x);
        ReadValueLine(in, base_[slot].y);
        tActivity& a = activity_[slot];
        ReadValueLine(in, a.long_dribble);
        for (int& kept : a.kept) {
            ReadValueLine(in, kept);
        }
        ReadValueLine(in, a.run_offset);
        ReadValueLine(in, a.attackness);
        ReadValueLine(in, a.defendness);
        SkipLine(in);
    }
    // One line separates the slot blocks from the 10 by 10 pass table, which is read row by row by
    // passer slot.
    SkipLine(in);
    for (int passer = 2; passer <= kSlots; ++passer) {
        for (int receiver = 2; receiver <= kSlots; ++receiver) {
            ReadValue(in, pass_[passer][receiver]);
        }
    }

    // This is set after the slot loop, so after a successful read slot 1 holds the goalie type
    // whatever the file says.
    types_[1] = wm::playertypelib.playertypename("GK");
    return true;
}

TVector<float> tFormation::GetStrategicPosition(SBP_TYPE kind, TVector<float> ball,
                                                int number) const
{
    // The lookup goes through the role map, so the answer follows the slot the number holds now.
    const int slot = Slot(number);
    if (!rolemap_.IsvalidSFnum(slot)) {
        Log::rec.LogAction("Error:fno %d", slot);
        return TVector<float>(0.0f, 0.0f);
    }
    // The goalie slot ignores both the ball and kind.
    if (slot == 1) {
        return TVector<float>(-50.0f, 0.0f);
    }

    TVector<float> p = base_[slot];
    if (types_[slot] != nullptr) {
        p = types_[slot]->GetStrategicPosition(ball, base_[slot], kind);

        // Example: with mode 3 and run_offset_mode 2 the point steps up. A point 5 m from the ball
        // moves 1 m toward it, and a point 0.4 m away lands on the ball.
        const int mode = activity_[slot].run_offset;
        const bool keep_away = mode == 1 || (mode == 3 && run_offset_mode == 1);
        const bool step_up = mode == 2 || (mode == 3 && run_offset_mode == 2);
        if (keep_away) {
            TVector<float> away = p - ball;
            // A point exactly on the ball has no direction, so it stays where it is.
            if (away.mod2() > 0.0f) {
                away.Normalize();
                p += away;
            }
        }
        if (step_up) {
            TVector<float> toward = ball - p;
            const float distance = toward.mod();
            if (distance > 0.0f) {
                p += toward * (std::fmin(1.0f, distance) / distance);
            }
        }
    }

    // Points are clamped to the pitch, then points deeper than x = ±47 inside the band |y| < 20.16
    // (own end) or |y| < 9.16 (other end) are pushed to x = ±47. Example: (-50, 10) becomes (-47,
    // 10), while (-50, 25) stays.
    p.x = Limit(p.x, -52.5f, 52.5f);
    p.y = Limit(p.y, -34.0f, 34.0f);
    if (p.x < -47.0f && std::fabs(p.y) < 20.16f) {
        p.x = -47.0f;
    } else if (p.x > 47.0f && std::fabs(p.y) < 9.16f) {
        p.x = 47.0f;
    }
    return p;
}

const tActivity* tFormation::GetActivity(int number) const
{
    const int slot = Slot(number);
    // The result is never null; numbers without a slot get the shared zero record.
    return rolemap_.IsvalidSFnum(slot) ? &activity_[slot] : &kNoActivity;
}

const tPlayerType* tFormation::GetPlayerType(int number) const
{
    const int slot = Slot(number);
    return rolemap_.IsvalidSFnum(slot) ? types_[slot] : nullptr;
}

int tFormation::GetPassRecommend(int passer, int receiver) const
{
    const int from = Slot(passer);
    const int to = Slot(receiver);
    if (!rolemap_.IsvalidSFnum(from) || !rolemap_.IsvalidSFnum(to)) {
        return 0;
    }
    return pass_[from][to];
}
