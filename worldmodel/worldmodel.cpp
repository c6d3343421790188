/*
 * Defines the world model's global objects and resolves player ids to them. An id is split into a
 * block of eleven, (id - 1) / 11, and a slot, (id - 1) mod 11. Block 0 is MyTeam and block 1 is
 * TheirTeam. Blocks 2–3, 4–5 and 6 are slots of the unknown team-mate, unknown opponent and
 * teamless lists. InitializeObjs must run once the side and uniform number are known: it numbers
 * and configures every player, the ball and Self, and restores the weight nets. The player type
 * count is held atomically for the receive thread, and TimeShift forwards the shift to every
 * object.
 */
#include "worldmodel/worldmodel.h"

#include <atomic>
#include <cctype>
// The standard streams are made ready before the objects below: the tactic
// manager's parsers set up their scanners on std::cin during construction.
#include <iostream>
#include <vector>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/scheme.h"
#include "foundation/smp_func.h"
#include "serverlink/diagnostic.h"
#include "serverlink/options.h"
#include "simserver/serverparam.h"

namespace wm {

// Constructed in this order before main, destroyed in the reverse order.
// The player types and the role map hold plain values and register no
// destruction.
Situation situation;
Field FieldInfo;
Pitch PitchInfo;
PlayerType playertypes[kMaxPlayerTypes];
Ball ball;
Player MyTeam[kTeamSize];
Player TheirTeam[kTeamSize];
MySelf Self;
UnknownPlayerList UnknownTheirPlayerList;
UnknownPlayerList UnknownMyPlayerList;
UnknownPlayerList TeamlessPlayerList;
Player NULLPLAYER;
TRoleMap rolemap;
// Definition order within this file sets construction order, so rolemap is built before
// formationset, which is constructed over it.
tFormation formationset(rolemap);
tPlayerTypeLibrary playertypelib;
tTacticManager tacticmanager;
Formation formation;
OppFormation oppformation;

namespace {

int SituationCycle()
{
    return situation.CurrentTime;
}

// The schemes' built-in predicates read the current cycle of the situation.
const bool cycle_source_installed = (Scheme::SetCycleSource(&SituationCycle), true);

// Written by the receive thread as player_param is read; read by the parsers.
std::atomic<int> player_type_count{kDefaultPlayerTypes};

}  // namespace

int PlayerTypeCount()
{
    return player_type_count.load();
}

void SetPlayerTypeCount(int announced)
{
    // Announcing 0 keeps the current count; announcing 40 stores 32.
    if (announced < 1) {
        my_error("player_param announces %d player types: the %d known are kept", announced,
                 PlayerTypeCount());
        return;
    }
    if (announced > kMaxPlayerTypes) {
        my_error("player_param announces %d player types: only the first %d are kept", announced,
                 kMaxPlayerTypes);
        announced = kMaxPlayerTypes;
    }
    player_type_count.store(announced);
}

void InitRolemap(const char* text)
{
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    // The text "2_1_3" gives {2, 1, 3}. One '_' is skipped before each number, so "2__3" stops
    // after 2, and a text not starting with a digit or '_' gives nothing and returns silently.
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
        // Checked before the push, so the twelfth number, not the eleventh, sets too_many.
        if (slots.size() == static_cast<std::size_t>(TRoleMap::kPlayers)) {
            too_many = true;
            break;
        }
        // get_int is given &p, and the scan resumes from where p then points.
        slots.push_back(get_int(&p));
    }
    if (slots.empty()) {
        return;
    }
    // Either a twelfth number or a map Setmap rejects is reported once, with the whole text.
    if (too_many || !rolemap.Setmap(slots)) {
        my_error("role map %s: at most eleven different numbers from 1 to 11, map not changed",
                 text);
    }
}

namespace {

int WorldBlock(int id)
{
    // Id 30 gives block 29 / 11 = 2 and slot 29 mod 11 = 7, that is slot 7 of UnknownMyPlayerList;
    // id 77 gives block 6, slot 10.
    return (id - 1) / kTeamSize;
}

int WorldSlot(int id)
{
    return (id - 1) % kTeamSize;
}

bool IsOwnNumber(int id)
{
    // Only a number from 1 to 11 can be the own number, so GetPlayer never returns the own MyTeam
    // entry.
    return id >= 1 && id <= kTeamSize && id == Agent::MyNumber;
}

}  // namespace

Player& GetPlayer(int id)
{
    if (IsOwnNumber(id))
        return Self;
    if (id <= 0) {
        Log::rec.LogAction(19, "why no <= 0 1 %d", id);
        return NULLPLAYER;
    }
    // Two blocks per unknown list map onto the same eleven slots: ids 23 and 34 both reach slot 0
    // of UnknownMyPlayerList.
    switch (id > 77 ? -1 : WorldBlock(id)) {
    case 0:
        return MyTeam[WorldSlot(id)];
    case 1:
        return TheirTeam[WorldSlot(id)];
    case 2:
    case 3:
        return UnknownMyPlayerList.GetPlayer(WorldSlot(id));
    case 4:
    case 5:
        return UnknownTheirPlayerList.GetPlayer(WorldSlot(id));
    case 6:
        return TeamlessPlayerList.GetPlayer(WorldSlot(id));
    default:
        return NULLPLAYER;
    }
}

Player& MyPlayer(int id)
{
    if (IsOwnNumber(id))
        return Self;
    if (id <= 0 || id > 77)
        return NULLPLAYER;
    // Blocks 1, 4 and 5 (opponents and unknown opponents) give NULLPLAYER here.
    switch (WorldBlock(id)) {
    case 0:
    case 2:
    case 3:
    case 6:
        return GetPlayer(id);
    default:
        return NULLPLAYER;
    }
}

Player& TheirPlayer(int id)
{
    if (id <= 0 || id > 77)
        return NULLPLAYER;
    // Block 0 also resolves to TheirTeam: id 3 gives TheirTeam[2], the same player as id 14. No
    // own-number check is made.
    switch (WorldBlock(id)) {
    case 0:
    case 1:
        return TheirTeam[WorldSlot(id)];
    case 4:
    case 5:
    case 6:
        return GetPlayer(id);
    default:
        return NULLPLAYER;
    }
}

Player& GetPlayer(char side, int number)
{
    return side == situation.MySide ? MyPlayer(number) : TheirPlayer(number);
}

namespace {

void SetConfParam(ObjectUpdate& o, float min_valid)
{
    // Every object shares conf_max and conf_decay; only the minimum valid confidence differs, with
    // the ball getting its own.
    o.set_conf_param(ClientParam::conf_max, ClientParam::conf_decay, min_valid);
}

// The name of the role type of a uniform number's formation slot; none
// (which the role reports as "no role") while the formation holds none.
const char* RoleName(int number)
{
    const tPlayerType* type = formationset.GetPlayerType(number);
    return type != nullptr ? type->name.c_str() : nullptr;
}

// The world model's own nets, each reported when its file fails, named or
// not; the line says what plays without it.
void RestoreWeightNets()
{
    // Each net is checked on its own, so one failure does not skip the others.
    if (!formation.RestoreDefensiveNet(ClientParam::FM_defense_weightfile))
        my_error("load weight file %s failed: the defensive formation net answers 0, the backs' "
                 "defensive points fall on the centre spot",
                 ClientParam::FM_defense_weightfile);
    if (!formation.RestoreOffensiveNet(ClientParam::FM_offense_weightfile))
        my_error("load weight file %s failed: the offensive formation net answers 0, the backs' "
                 "offensive points fall on the centre spot",
                 ClientParam::FM_offense_weightfile);
    if (!FieldInfo.RestoreOffensiveNet(ClientParam::Off_sen_weightfile))
        my_error("load weightfile %s failed: the offensive sensitivity net answers 0, every "
                 "point counts alike for their goal",
                 ClientParam::Off_sen_weightfile);
    if (!FieldInfo.RestoreDefensiveNet(ClientParam::DF_Sensitivity_weightfile))
        my_error("load weightfile %s failed: the defensive sensitivity net answers 0, every "
                 "point counts alike for our goal",
                 ClientParam::DF_Sensitivity_weightfile);
}

}  // namespace

void InitializeObjs()
{
    bool right = false;
    // Any side letter other than 'r' is reported unless it is 'l', and play continues as the left
    // side.
    if (situation.MySide == 'r')
        right = true;
    else if (situation.MySide != 'l')
        my_error("Which side do i take?");
    PitchInfo.Initialize(right);
    // A file that cannot be read is reported and setup continues without it.
    if (!playertypelib.SetPlayerTypes())
        ReportUnreadDataFile("player_type_file",
                             "no role types, every player stands at his slot's base position");
    if (!formationset.SetFormation(ClientParam::formation_file))
        ReportUnreadDataFile(
            "formation_file",
            "no formation, every field player's formation point is the centre spot");

    // Team-mates get numbers 1 to 11 and a role from rolemap; opponents get 12 to 22 and no role.
    for (int i = 0; i < kTeamSize; ++i) {
        Player& mate = MyTeam[i];
        mate.ChangeType(0);
        SetConfParam(mate, ClientParam::min_valid_conf);
        mate.set_objtype(OBJ_Player);
        mate.set_side(PS_MySide);
        mate.set_assign_no(i + 1);
        // rolemap turns a uniform number into a formation slot, and the character values are
        // looked up by that slot.
        const int slot = rolemap.Getinside(i + 1);
        mate.SetRole(slot, RoleName(i + 1));
        mate.SetOldRole(FieldParam::Getattackness(slot), FieldParam::Getleftness(slot),
                        FieldParam::Getaggressiveness(slot), FieldParam::Getcreativeness(slot));

        Player& opp = TheirTeam[i];
        opp.ChangeType(0);
        SetConfParam(opp, ClientParam::min_valid_conf);
        opp.set_objtype(OBJ_Player);
        opp.set_assign_no(i + 12);
        opp.set_side(PS_TheirSide);
    }
    // The list side decides which teams Clearable compares against and the label LogList writes.
    UnknownMyPlayerList.SetListSide(PS_MySide);
    UnknownTheirPlayerList.SetListSide(PS_TheirSide);
    TeamlessPlayerList.SetListSide(PS_Unknown);

    Self.set_assign_no(Agent::MyNumber);
    Self.ChangeType(0);
    SetConfParam(Self, ClientParam::min_valid_conf);
    Self.is_goalie = ClientParam::goalie;
    const int number = ClientParam::Number;
    Self.SetRole(number, RoleName(Agent::MyNumber));
    // The character values are defined for the eleven roles only; for any
    // other number they stay unset (-1).
    if (number >= 1 && number <= kTeamSize)
        Self.SetOldRole(FieldParam::Getattackness(number), FieldParam::Getleftness(number),
                        FieldParam::Getaggressiveness(number), FieldParam::Getcreativeness(number));

    const ServerParam& sp = ServerParam::instance();
    ball.set_speed_param(static_cast<float>(sp.bspeed_max), static_cast<float>(sp.bdecay));
    SetConfParam(ball, ClientParam::min_ball_valid_conf);
    ball.set_objtype(OBJ_Ball);

    RestoreWeightNets();
    formation.SetFormation();
    FieldInfo.Initialize();
    // The goalie numbers resolve through MyPlayer and TheirPlayer, so when the own goalie number
    // is the own uniform number, Self is the one marked.
    if (FieldInfo.IsValidmygoalie())
        MyPlayer(FieldInfo.my_goalie).is_goalie = true;
    if (FieldInfo.IsValidtheirgoalie())
        TheirPlayer(FieldInfo.their_goalie).is_goalie = true;
}

void TimeShift()
{
    situation.TimeShift();
    // The lists shift through their slots, so only their first count players are shifted.
    UnknownTheirPlayerList.TimeShift();
    UnknownMyPlayerList.TimeShift();
    TeamlessPlayerList.TimeShift();
    FieldInfo.TimeShift();
    PitchInfo.TimeShift();
    ball.TimeShift();
    Self.TimeShift();
    for (int i = 0; i < kTeamSize; ++i) {
        MyTeam[i].TimeShift();
        TheirTeam[i].TimeShift();
    }
}

}  // namespace wm
