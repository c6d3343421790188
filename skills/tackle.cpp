/*
 * Decides whether to tackle, and issues tackles. Tacklefailprob splits the ball's offset into
 * parts along and across my facing line and turns them into the failure probability. Tackable and
 * TackableForward first require the ball seen this cycle, within tackleDist, and a low enough
 * probability; then they apply role, zone and control conditions and log the probability on the
 * tackle channel. DoTackle enrolls the tackle with the mediator.
 */
#include "skills/tackle.h"

#include <cmath>

#include "decision/agent.h"
#include "foundation/log.h"
#include "serverlink/command.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr int kTackleChannel = 17;

// (x / range)^6; past the area when range is 0 and x is not.
float Term(float x, float range, bool& outside)
{
    if (range <= 0.0f) {
        // With a zero range, any nonzero offset puts the ball outside.
        outside = outside || x != 0.0f;
        return 0.0f;
    }
    const float r = x / range;
    const float r3 = r * r * r;
    // Sixth power: half the range gives 1/64 ≈ 0.016, so the probability stays low until near the
    // edge.
    return r3 * r3;
}

bool BallSeenNow()
{
    return wm::ball.IsSeen(wm::situation.CurrentTime);
}

}  // namespace

float Tackle::Tacklefailprob(TVector<float> ballpos, TVector<float> playerpos, float facing) const
{
    const ServerParam& sp = ServerParam::instance();
    // The ball's offset along the facing line and across it.
    const TVector<float> dir = Polar2Vector(1.0f, facing);
    const TVector<float> rel = ballpos - playerpos;
    const float along = rel.x * dir.x + rel.y * dir.y;
    // The across distance is what remains of the offset after removing the along part.
    const float w = (rel - dir * along).mod();
    const float l = std::fabs(along);
    // A ball ahead uses tackleDist and one behind (along ≤ 0) uses tackleBackDist.
    const float length = static_cast<float>(along > 0.0f ? sp.tackleDist() : sp.tackleBackDist());
    bool outside = false;
    const float p =
        Term(l, length, outside) + Term(w, static_cast<float>(sp.tackleWidth()), outside);
    // 0.9 of the length ahead and nothing across gives 0.53.
    return outside ? 1.0f : Min(1.0f, p);
}

float Tackle::Tacklefailprob() const
{
    return Tacklefailprob(wm::ball.pos, wm::Self.pos, wm::Self.bodyfacing);
}

bool Tackle::Tackable() const
{
    if (!BallSeenNow())
        return false;
    const MySelf& me = wm::Self;
    // The stored ball distance screens out far balls before the probability is computed.
    if (wm::ball.distance > static_cast<float>(ServerParam::instance().tackleDist()))
        return false;
    const float p = Tacklefailprob();
    Log::rec.LogAction(kTackleChannel, "tackle fail prob:%f", p);
    if (p >= 0.4f)
        return false;
    // Backs need a probability below 0.2.
    if (me.IsBack() && p >= 0.2f)
        return false;
    const Field& field = wm::FieldInfo;
    // Support means more than one visible team-mate, with the one at index 1 of the
    // closeness-to-ball list within 2 of the ball.
    const bool support = field.Num_MyVisiblePlayers() > 1 &&
                         field.MyPlayer_Close2Ball(1).pos.dist(wm::ball.pos) <= 2.0f;
    const Pitch& pitch = wm::PitchInfo;
    if (pitch.rects[Pitch::R_MyPenaltyArea].IsWithin(wm::ball.pos) && p >= 0.2f && !support)
        return false;
    // Facing the own goal mouth near the posts.
    TVector<float> cross;
    const Line goal_line(1.0f, 0.0f, pitch.half_length);
    if (goal_line.RayIntersection(Ray(me.pos, me.bodyfacing), cross) &&
        std::fabs(cross.y) < 14.16f &&
        (me.pos.dist(pitch.goals[Pitch::G_MyGoalTop]) <= 20.0f ||
         me.pos.dist(pitch.goals[Pitch::G_MyGoalBottom]) <= 20.0f))
        return false;
    // Normalised to [-180, 180).
    const float facing = NormalizeAngle(me.bodyfacing, -180.0f);
    // In the attack zone, a facing more than 90 degrees from +x rejects.
    if (pitch.rects[Pitch::R_AttackZone].IsWithin(wm::ball.pos) &&
        (facing < -90.0f || facing > 90.0f))
        return false;
    Log::rec.LogAction("tackle %.2f!", p);
    return true;
}

bool Tackle::TackableForward() const
{
    if (!BallSeenNow() || !wm::Self.IsForward())
        return false;
    if (wm::ball.distance > static_cast<float>(ServerParam::instance().tackleDist()))
        return false;
    const float p = Tacklefailprob();
    Log::rec.LogAction(kTackleChannel, "tackle fail prob:%f", p);
    const Situation& s = wm::situation;
    // The ball is theirs when some player controls it and none of them is ours.
    const bool theirs = s.NumMyControllers + s.NumTheirControllers > 0 && s.NumMyControllers == 0;
    if (theirs || s.ControlDegree <= 0.1f)
        return p < 0.8f;
    return false;
}

void Tackle::DoTackle(float power, float priority) const
{
    Command cmd;
    cmd.Tackle(power);
    Agent::mediator.enroll(cmd, AT_TACKLE, priority);
}
