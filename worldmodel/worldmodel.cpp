#include "worldmodel/worldmodel.h"

#include <cctype>
#include <vector>

#include "decision/agent.h"
#include "foundation/scheme.h"
#include "foundation/smp_func.h"
#include "serverlink/diagnostic.h"

namespace wm {

// Constructed in this order before main.
Situation situation;
PlayerType playertypes[kPlayerTypes];
Player MyTeam[kTeamSize];
Player TheirTeam[kTeamSize];
MySelf Self;
Player NULLPLAYER;
TRoleMap rolemap;
tFormation formationset(rolemap);
tPlayerTypeLibrary playertypelib;

namespace {

int SituationCycle()
{
    return situation.CurrentTime;
}

// The schemes' built-in predicates read the current cycle of the situation.
const bool cycle_source_installed = (Scheme::SetCycleSource(&SituationCycle), true);

}  // namespace

void InitRolemap(const char* text)
{
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    std::vector<int> slots;
    const char* p = text;
    bool too_many = false;
    for (;;) {
        if (*p == '_') {
            ++p;
        }
        if (!std::isdigit(static_cast<unsigned char>(*p))) {
            break;
        }
        if (slots.size() == static_cast<std::size_t>(TRoleMap::kPlayers)) {
            too_many = true;
            break;
        }
        slots.push_back(get_int(&p));
    }
    if (slots.empty()) {
        return;
    }
    if (too_many || !rolemap.Setmap(slots)) {
        my_error("role map %s: at most eleven different numbers from 1 to 11, map not changed",
                 text);
    }
}

Player& GetPlayer(int id)
{
    if (id == Agent::MyNumber) {
        return Self;
    }
    if (id >= 1 && id <= kTeamSize) {
        return MyTeam[id - 1];
    }
    if (id > kTeamSize && id <= 2 * kTeamSize) {
        return TheirTeam[id - kTeamSize - 1];
    }
    return NULLPLAYER;
}

void InitializeObjs() {}

void TimeShift()
{
    situation.TimeShift();
    Self.TimeShift();
    for (int i = 0; i < kTeamSize; ++i) {
        MyTeam[i].TimeShift();
        TheirTeam[i].TimeShift();
    }
}

}  // namespace wm
