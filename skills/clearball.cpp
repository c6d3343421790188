/*
 * Chooses and issues a kick that clears the ball. GetClearAngle scores candidate global directions
 * as clearsuccessvalue, which shrinks for each opponent in a cone about the line, times
 * usefulness, times the field's confidence in that direction. Clear_Ball turns the best direction
 * into a kick: smartkick for a field player, oakick for the goalie. The overload without a command
 * argument enrolls the resulting kick with the mediator.
 */
#include "skills/clearball.h"

#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/geometry.h"
#include "serverlink/command.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

bool Angle_between(float a, float from, float to)
{
    return NormalizeAngle(a - from, 0.0f) < NormalizeAngle(to - from, 0.0f);
}

float ClearBall::usefulness(float angle)
{
    // Peaks at |angle| = 30 and falls off on both sides: 0 gives 0.5 × (1 + sin 45) ≈ 0.85, 30
    // gives 1, 60 gives about 0.85 and 90 gives 0.5.
    return 0.5f * (1.0f + Sin(45.0f + 1.5f * std::fabs(angle)));
}

float ClearBall::clearsuccessvalue(float angle) const
{
    const Field& field = wm::FieldInfo;
    const TVector<float> me = wm::Self.pos;
    const TVector<float> dir = Polar2Vector(1.0f, angle);
    const float cone = ClientParam::goalie_clear_ang;
    float v = 1.0f;
    for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i) {
        const TVector<float> rel = field.TheirPlayer_Close2Me(i).pos - me;
        // Only opponents whose direction from me lies within goalie_clear_ang on either side of
        // the line are counted.
        const float a = NormalizeAngle(rel.Angle(), -180.0f);
        if (!Angle_between(a, NormalizeAngle(angle - cone, -180.0f),
                           NormalizeAngle(angle + cone, -180.0f)))
            continue;
        // The opponent's foot on the line: across over along.
        const float along = rel.x * dir.x + rel.y * dir.y;
        const float across = (rel - dir * along).mod();
        // An opponent 10 along the line and 1 across it scales v by 0.1, so an opponent close to
        // the line cuts the score sharply. One level with me along the line leaves v unchanged.
        v *= along != 0.0f ? across / std::fabs(along) : 1.0f;
    }
    return v;
}

float ClearBall::GetClearAngle() const
{
    const float y = wm::Self.pos.y;
    int from = -60;
    int to = 60;
    // A player more than 7.01 from y = 0 searches only the quarter on his side: 0 to 90 for
    // positive y and -90 to 0 for negative y. Otherwise the search runs from -60 to 60.
    if (y > 7.01f) {
        from = 0;
        to = 90;
    } else if (y < -7.01f) {
        from = -90;
        to = 0;
    }
    // The step is at least 1, so the loop ends even when goalie_clear_search_ang is below 1. The
    // upper end is excluded, so with step 10 the last angle tried in -60..60 is 50.
    const int step = Max(1, static_cast<int>(ClientParam::goalie_clear_search_ang));
    float best = 0.0f;
    float best_angle = 0.0f;
    for (int a = from; a < to; a += step) {
        const float angle = static_cast<float>(a);
        const float score =
            clearsuccessvalue(angle) * usefulness(angle) * wm::FieldInfo.DirConf(angle);
        // Because the comparison is strict and best starts at 0, only a positive score replaces
        // the current best, and the first of equal scores is kept.
        if (score > best) {
            best = score;
            best_angle = angle;
        }
    }
    return best_angle;
}

bool ClearBall::Clear_Ball(Command& cmd) const
{
    const float a = GetClearAngle();
    // Written as a negated comparison, so a NaN confidence also refuses the clear.
    if (!(wm::FieldInfo.DirConf(a) > 0.85f))
        return false;
    const float speed_max = wm::ball.speed_max;
    if (!wm::Self.is_goalie)
        return Skill::kick.smartkick(speed_max, a, cmd, KK_MAX_SPEED) >= 2.0f;
    // The goalie kicks at 90% of the ball's maximum speed; the value oakick returns is not tested,
    // only whether a command came out.
    Skill::kick.oakick(0.9f * speed_max, a, cmd, KK_MAX_SPEED);
    // A ball out of reach leaves no kick: nothing to clear with.
    return cmd.GetCMDType() != CMD_none;
}

bool ClearBall::Clear_Ball() const
{
    Command cmd;
    if (!Clear_Ball(cmd))
        return false;
    Agent::mediator.enroll(cmd, AT_CLEAR_BALL, 1.0f);
    return true;
}
