/*
 * Searches the opponents' goal mouth for shot directions from one ball position. Initballpos
 * starts a search: it clears the goalie, the opponents and the supposed goalie positions and takes
 * the angles to the two posts. Setgoaliepos, Setgoalieradius and Addopponent then add obstacles,
 * all relative to the ball. GetShootInfo() steps angles from first_angle up to last_angle, keeps
 * each direction that GetShootInfo(angle) accepts in shootinfos, and sums the covered angles into
 * width. SmartShoot and GuessShoot run this setup and search, for the real ball and for a guessed
 * position, and shoot turns a chosen candidate into a kick.
 */
#include "skills/shoot.h"

#include <algorithm>
#include <cmath>

#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/command.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/field.h"
#include "worldmodel/pitch.h"
#include "worldmodel/player.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

float BallSpeedMax()
{
    return static_cast<float>(ServerParam::instance().bspeed_max);
}

// The ray's distance to the opponents' goal line.
float ToGoalLine(const V& from, float angle)
{
    const Ray ray(from, angle);
    // Distance along the ray to the goal-line boundary; GetShootInfo(angle) drops negative or NaN
    // results.
    return ray.intersection(wm::PitchInfo.boundaries[Pitch::B_TheirGoalLine]);
}

}  // namespace

void Shoot::Initballpos(const V& pos, bool)
{
    // Each search starts with no goalie, opponents or supposed positions; the second argument is
    // ignored.
    goalie_set = false;
    opponents.Reset();
    supposed.Reset();
    ballpos = pos;
    // The search walks upward from first_angle while below last_angle, so it finds directions only
    // when first_angle is the smaller.
    first_angle = (wm::PitchInfo.goals[Pitch::G_TheirGoalTop] - pos).Angle();
    last_angle = (wm::PitchInfo.goals[Pitch::G_TheirGoalBottom] - pos).Angle();
}

void Shoot::Setgoaliepos(const V& relpos)
{
    goalie = relpos;
    goalie_set = true;
    Log::rec.LogAction(28, "goalie relpos(%.2f %.2f)", relpos.x, relpos.y);
}

void Shoot::Setgoalieradius(float r)
{
    // Without a goalie the radius is ignored.
    if (!goalie_set)
        return;
    supposed.Reset();
    // A single supposed position, stored relative to the ball like goalie.
    supposed.Add(Supposegoalie(ballpos + goalie, r, true) - ballpos);
}

V Shoot::Supposegoalie(const V& g, float r, bool moveToward) const
{
    const float mid = (first_angle + last_angle) / 2.0f;
    const float L = ToGoalLine(ballpos, mid);
    // The ideal goalie spot is two thirds of the way to the goal line along the bisector of the
    // posts.
    const V ideal = ballpos + Polar2Vector(0.66f * L, mid);
    V result;
    if (moveToward) {
        // The goalie moves r toward the ideal spot, or onto it when within r: 5 away with r 3 ends
        // 2 short.
        if (g.dist(ideal) > r) {
            V step = ideal - g;
            step.Normalize();
            result = g + step * r;
        } else {
            result = ideal;
        }
    } else {
        // Otherwise the goalie is shifted r up or down in y, whichever lies farther from the
        // bisector as seen from the ball.
        const V up = g + V(0.0f, r);
        const V down = g - V(0.0f, r);
        result = AngleDifference((up - ballpos).Angle(), mid) >
                         AngleDifference((down - ballpos).Angle(), mid)
                     ? up
                     : down;
    }
    Log::rec.LogAction(28, " suppose goalie pos(%.2f %.2f)", result.x, result.y);
    return result;
}

float Shoot::Getprob_post(float angle) const
{
    float p = 0.0f;
    // Each post within 8 degrees adds up to 0.5: exactly on a post gives 0.5, and 4 degrees off
    // gives 0.25.
    for (const float post : {first_angle, last_angle})
        p += 0.5f * std::max(0.0f, 1.0f - AngleDifference(angle, post) / 8.0f);
    return p;
}

void Shoot::AddShootInfo(float speed, float angle, float factor)
{
    const float post = Getprob_post(angle);
    shootinfos.Add(ShootInfo(speed, angle, post, factor));
    Log::rec.LogAction(28, "Shoot %.2f %.2f %.2f %.2f", angle, speed, post, factor);
}

bool Shoot::GetShootInfo(float angle)
{
    const float L = ToGoalLine(ballpos, angle);
    // No forward crossing, NaN, or more than 105 away means no shot.
    if (!(L >= 0.0f) || std::fabs(L) > 105.0f)
        return false;
    const float max_speed = BallSpeedMax();
    // The base need is the speed v whose decayed sum v/(1 - BallDecay()) equals L.
    float need = L * (1.0f - BallDecay());
    int blocking = 0;
    if (goalie_set) {
        // The goalie is rotated into the shot's frame (shot along +x); a goalie that needs top
        // speed rejects the direction.
        const float v = calc_goalie_goingthroughspeed(goalie.Rotate(-angle), L);
        if (v >= max_speed)
            return false;
        need = std::max(need, v);
        // Supposed positions never reject; they only count toward goalie_factor.
        for (int i = 0; i < supposed.Num_datas(); ++i) {
            if (calc_goalie_goingthroughspeed(supposed.Data(i).Rotate(-angle), L) >= max_speed)
                ++blocking;
        }
    }
    for (int i = 0; i < opponents.Num_datas(); ++i) {
        // Each opponent can raise need, and the loop stops as soon as need reaches top speed.
        need = std::max(need, calc_goingthroughspeed(opponents.Data(i).Rotate(-angle), L));
        if (need >= max_speed)
            return false;
    }
    // Needed when there are no opponents, since the loop's check never runs.
    if (need >= max_speed)
        return false;
    // One blocking position out of one supposed gives shoot_avoidgoalie / 2.
    AddShootInfo(need, angle,
                 static_cast<float>(blocking) * ClientParam::shoot_avoidgoalie /
                     static_cast<float>(supposed.Num_datas() + 1));
    return true;
}

bool Shoot::GetShootInfo()
{
    shootinfos.Reset();
    width = 0.0f;
    const float step = ClientParam::shoot_search_angle;
    float a = first_angle;
    float previous = a;
    bool previous_ok = false;
    while (a < last_angle) {
        if (GetShootInfo(a)) {
            // Only the gaps between consecutive accepted directions add width, so a lone direction
            // adds nothing here.
            if (previous_ok)
                width += a - previous;
            previous = a;
            previous_ok = true;
            const bool near_post =
                AngleDifference(a, first_angle) <= 8.0f || AngleDifference(a, last_angle) <= 8.0f;
            // Steps of 1 degree within 8 degrees of a post, where Getprob_post grows.
            a += near_post ? 1.0f : step;
        } else {
            a += step;
            // A rejected direction breaks the run, so the gap before the next accepted one is not
            // added.
            previous_ok = false;
        }
    }
    if (shootinfos.Num_datas() > 0)
        width += 0.5f;
    return shootinfos.Num_datas() > 0;
}

bool Shoot::SmartShoot()
{
    const Ball& ball = wm::ball;
    if (!ball.shootable())
        return false;
    Initballpos(ball.pos);
    Field& field = wm::FieldInfo;
    if (field.IsValidtheirgoalie()) {
        // their_goalie is a 1-based number into TheirTeam.
        const Player& keeper = wm::TheirTeam[field.their_goalie - 1];
        Setgoaliepos(keeper.pos - ball.pos);
        Setgoalieradius(std::min(keeper.active_radius, 3.0f));
    }
    for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i) {
        const Player& p = field.TheirPlayer_InFront(i);
        if (p.is_goalie)
            continue;
        const V rel = p.pos - ball.pos;
        // From the fifth opponent on, one more than 5 behind the ball in x ends the scan.
        if (i > 3 && rel.x < -5.0f)
            break;
        Addopponent(rel);
    }
    GetShootInfo();
    return shootinfos.Num_datas() > 0;
}

float Shoot::GuessShoot(const V& pos, int cycles)
{
    Field& field = wm::FieldInfo;
    if (!field.WithInShootableArea(pos))
        return 0.0f;
    Initballpos(pos);
    const Player* keeper = nullptr;
    if (field.IsValidtheirgoalie())
        keeper = &wm::TheirTeam[field.their_goalie - 1];
    else if (field.Num_TheirVisiblePlayers() > 0)
        keeper = &field.TheirPlayer_InFront(0);
    if (keeper != nullptr) {
        // Sideways shift of half the active radius plus one per cycle.
        const V s = Supposegoalie(keeper->pos,
                                  keeper->active_radius / 2.0f + static_cast<float>(cycles), false);
        Setgoaliepos(s - pos);
    }
    GetShootInfo();
    // Zero when no direction got through.
    return width;
}

int Shoot::shoot(const ShootInfo& info, Command& cmd)
{
    cmd.Reset();
    // The candidate's least speed is used as the kick speed.
    return Skill::kick.oakick(info.MinShootSpeed(), info.ShootAngle(), cmd, KK_MAX_SPEED);
}
