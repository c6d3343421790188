/*
 * Connects TeamCodec to the player's world model. The Say methods read the ball, this player and
 * the other players from it and hand them to the codec's item writers. The Hear methods take what
 * the codec decoded and store it in the hearing records of the ball and the players. Reference and
 * FormationReference give the codec the hearer's own picture to rebuild coded positions against.
 */
#include "serverlink/bitaudio.h"

#include "decision/agent.h"
#include "foundation/log.h"
#include "serverlink/audiodatamap.h"
#include "skills/skill.h"
#include "worldmodel/formation.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

// ---- encoding from the world model -------------------------------------------

bool CBitAuditory::SayBall(CParseBit& buffer)
{
    const Ball& ball = wm::ball;
    const int controller = wm::situation.BallController;
    // A controller that is not a uniform number is sent as 0.
    return SayBallItem(buffer, ball.pos, ball.active_radius, ball.PosDelay(), ball.vel,
                       Player::IsUniformNo(controller) ? controller : 0);
}

bool CBitAuditory::SayPass(CParseBit& buffer)
{
    // The kick sent this cycle is added, so hearers get the velocity after the kick rather than
    // before it.
    const TVector<float> vel = wm::ball.vel + Skill::action.KickEffect(wm::situation.CurrentTime);
    return SayPassItem(buffer, wm::ball.pos, vel);
}

bool CBitAuditory::SayCtrl(CParseBit& buffer)
{
    return SayCtrlItem(buffer, wm::Self.pos);
}

bool CBitAuditory::SayPlayer(CParseBit& buffer, int id)
{
    if (!Player::IsUniformNo(id))
        return false;
    const Player& p = wm::GetPlayer(id);
    // A player whose active radius maps to an accuracy of 4 or more is logged with its confidence
    // and position and left out.
    if (AudioDatamap::delta_2_accuracy(p.active_radius) >= 4) {
        Log::rec.LogAction("fail to say %d, conf%.2f, pos(%.2f, %.2f), delta%.1f", id, p.pos_conf,
                           p.pos.x, p.pos.y, p.active_radius);
        return false;
    }
    return SayPlayerItem(buffer, id, p.pos, p.active_radius);
}

// ---- results of decoding -----------------------------------------------------

void CBitAuditory::HearBallPos(const TimedData<NoiseVector>& pos)
{
    wm::ball.Parse_HearPos(pos);
}

void CBitAuditory::HearBallVel(const TimedData<NoiseVector>& vel)
{
    wm::ball.Parse_HearVel(vel);
}

void CBitAuditory::HearPlayerPos(const TimedData<NoiseVector>& pos, int id)
{
    // Messages about this player's own number are ignored.
    if (id == Agent::MyNumber || !Player::IsUniformNo(id))
        return;
    wm::GetPlayer(id).Parse_HearPos(pos);
}

void CBitAuditory::HearPass(int cycle)
{
    wm::ball.heard_passing.Setdata(true, cycle);
}

void CBitAuditory::HearBallController(int id)
{
    // Every player's control flag is set false for the heard cycle first, so at most one holds it;
    // an id that is not a uniform number just clears them all.
    const int cycle = HearCycle();
    for (Player& p : wm::MyTeam)
        p.heard_control.Setdata(false, cycle);
    for (Player& p : wm::TheirTeam)
        p.heard_control.Setdata(false, cycle);
    if (Player::IsUniformNo(id))
        wm::GetPlayer(id).heard_control.Setdata(true, cycle);
}

// ---- the hearer's own picture ------------------------------------------------

bool CBitAuditory::Reference(int id, TVector<float>& pos, float& delta) const
{
    const MobileObject* o = nullptr;
    // Id 0 names the ball; any id that is neither 0 nor a uniform number, or an invalid object,
    // gives no reference.
    if (id == 0)
        o = &wm::ball;
    else if (Player::IsUniformNo(id))
        o = &wm::GetPlayer(id);
    if (o == nullptr || !o->IsValidObject())
        return false;
    pos = o->pos;
    delta = o->active_radius;
    return true;
}

bool CBitAuditory::FormationReference(int id, TVector<float>& point) const
{
    if (!Player::IsUniformNo(id))
        return false;
    // Numbers up to 11 use the own formation and the rest the opponents', both at the current ball
    // position.
    if (id <= 11)
        return wm::formation.GetGeneralPoint(wm::ball.pos, id, point);
    return wm::oppformation.GetGeneralPoint(wm::ball.pos, id, point);
}

bool CBitAuditory::IsPlayOn() const
{
    return wm::situation.PlayMode == TeamPlayMode::kPlayOn;
}

bool CBitAuditory::IsBallForgotten() const
{
    return wm::ball.Isforgot();
}

float CBitAuditory::KickableArea(int id) const
{
    return Player::IsUniformNo(id) ? wm::GetPlayer(id).kickable_area : 0.0f;
}

LogInfo* CBitAuditory::MessageLog() const
{
    return &Log::recmsg;
}
