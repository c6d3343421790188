/*
 * Keeps a small table of set-play roles and places each player before kick-off. AddRole fills the
 * table up to eleven entries, and the lookups return the first role with a given number.
 * BeforeKickOff::going() rebuilds the table through set_roles() when IsSetPlayState(0) holds, then
 * walks me to my own spot, using a counter to space the move commands.
 */
#include "decision/setplay.h"

#include <cmath>

#include "decision/agent.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

void Set_Play::AddRole(int number, const TVector<float>& pos)
{
    if (count >= kRoles)
        return;
    roles[count].number = number;
    roles[count].pos = pos;
    ++count;
}

bool Set_Play::HasRole(int number) const
{
    for (int i = 0; i < count; ++i) {
        if (roles[i].number == number)
            return true;
    }
    return false;
}

TVector<float> Set_Play::GetSetPlayPos(int number) const
{
    for (int i = 0; i < count; ++i) {
        if (roles[i].number == number)
            return roles[i].pos;
    }
    return NoPos();
}

TVector<float> Set_Play::GetMySetPlayPos() const
{
    return GetSetPlayPos(Agent::MyNumber);
}

bool Set_Play::RecentSeen() const
{
    // With CurrentTime 100, a sight at 99 or 100 counts and one at 98 does not.
    return wm::situation.LastSightTime > wm::situation.CurrentTime - 2;
}

void BeforeKickOff::set_roles()
{
    count = 0;
    counter = 0;
    const bool we_kick_off = wm::situation.KickOffMode == 0;
    for (int n = 1; n <= Set_Play::kRoles; ++n) {
        TVector<float> p =
            wm::formationset.GetStrategicPosition(SBP_DEFENSIVE, TVector<float>(0.0f, 0.0f), n);
        const Player& mate = wm::MyPlayer(n);
        if (we_kick_off) {
            if (mate.IsBack())
                p.x -= 15.0f;
            if (mate.IsMidFielder())
                p.x = -15.0f;
            if (p.x > 0.0f)
                p.x = -1.5f;
        } else {
            if (mate.IsBack())
                p.x -= 15.0f;
            if (p.x > 0.0f)
                p.x = -1.0f;
            // Out of the centre circle's square.
            if (p.x > -9.15f && std::fabs(p.y) < 9.15f)
                p.x = -9.65f;
            // This runs after the circle check, so a midfielder at (-5, 3) ends at -9.65 - 8 =
            // -17.65.
            if (mate.IsMidFielder())
                p.x -= 8.0f;
        }
        AddRole(n, p);
    }
    wm::situation.ChangeSetPlay(1);
}

bool BeforeKickOff::within_range(const TVector<float>& pos) const
{
    return wm::Self.pos.dist2(pos) < 3.0f;
}

void BeforeKickOff::going()
{
    if (wm::situation.IsSetPlayState(0))
        set_roles();
    // Without a role of my own there is no spot to go to.
    if (!HasRole(Agent::MyNumber))
        return;
    const TVector<float> p = GetMySetPlayPos();
    if (!wm::PitchInfo.WithInField(p) || within_range(p))
        return;
    // A move held back (the server has this cycle's body command) is tried
    // again in the next cycle.
    if (move_wait > 7 && Skill::action.move(p))
        move_wait = 0;
    ++move_wait;
}
