#include "decision/bhmodule.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "decision/sim_ballhandle.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "worldmodel/worldmodel.h"

float AngleDif(float a, float b)
{
    return AngleDifference(a, b);
}

namespace {

int Now()
{
    return wm::situation.CurrentTime;
}

// The direction from the ball to the centre of the opponents' goal.
float BallToGoal()
{
    return (wm::PitchInfo.goals[Pitch::G_TheirGoal] - wm::ball.pos).Angle();
}

}  // namespace

// ---- pass ----

void BHpass::Execute(const void* task)
{
    if (!enable)
        return;
    if (prepared.time != Now() || !prepared.data) {
        // The considered players around the ball are set here once the
        // pass-route search is built.
        ++preparations;
        prepared.Setdata(true, Now());
    }
    if (task == nullptr) {
        Run_Default();
        return;
    }
    // A forbidden sector goes to the pass-route search once it is built.
}

void BHpass::Run_Default()
{
    // The candidates of the pass-route search are rated here once it is
    // built; until then no pass is chosen.
}

void BHpass::ResetAround()
{
    BHmodule::ResetAround();
    chosen = -1;
    best_priority = -1.0f;
    for (PlayerProperty& p : properties)
        p = PlayerProperty();
}

PlayerProperty BHpass::GetPlayerProperty(int id)
{
    if (id < 0 || id >= kProperties)
        return CollectProperty(id);
    if (!properties[id].collected)
        properties[id] = CollectProperty(id);
    return properties[id];
}

PlayerProperty BHpass::CollectProperty(int id) const
{
    PlayerProperty p;
    p.collected = true;
    const Player& player = wm::GetPlayer(id);
    // The openness around the player comes with the danger character.
    p.openness = 0.0f;
    float best = 52.5f;
    for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i) {
        const Player& opp = wm::FieldInfo.TheirPlayer_Close2Me(i);
        const float d = (opp.pos - player.pos).mod();
        if (d < best) {
            best = d;
            p.opponent = opp.id;
        }
    }
    p.opp_distance = std::min(best, 3.0f);
    return p;
}

// ---- dribble ----

void BHdribble::Execute(const void* task)
{
    if (enable && task == nullptr)
        Run_Default();
}

void BHdribble::ResetAround()
{
    BHmodule::ResetAround();
    valid = false;
}

void BHdribble::Run_Default()
{
    float best = 0.0f;
    const float goal = BallToGoal();
    for (int k = 0; k < 12; ++k) {
        const float a = NormalizeAngle(goal + 30.0f * k, -180.0f);
        if (!CanDribble(a))
            continue;
        const float p = GetDribblePriority(a);
        if (p > best) {
            best = p;
            direction = a;
        }
    }
    valid = best > 0.0f;
}

float BHdribble::GetDribblePriority(float a)
{
    const TVector<float> me = wm::Self.pos;
    const TVector<float> step = Polar2Vector(1.0f, a);
    if (!wm::PitchInfo.WithInField(me + step * 2.0f))
        return 0.0f;
    const float out =
        (wm::PitchInfo.WithInField(me + step * 5.0f) || wm::PitchInfo.WithInField(me + step * 3.0f))
            ? 0.0f
            : 1.0f;
    const FieldRelativity& around = Agent::bhcharacter;
    const float ro = around.Get_Relative_Offensive_Sensitivity(a);
    const float rd = around.Get_Relative_Defensive_Sensitivity(a);
    const float ds = wm::Self.GetDefsensitivity();
    const float p = (0.7f + 0.3f * ds) * (ro - out) + 0.3f * ds * rd - out;

    float t = 0.0f;
    for (int i = 0; i < wm::FieldInfo.Num_TheirVisiblePlayers(); ++i) {
        const Player& opp = wm::FieldInfo.TheirPlayer_Close2Me(i);
        const TVector<float> rel = opp.pos - me;
        const float d = rel.mod();
        if (d > 10.0f)
            break;
        float w;
        float r;
        if (opp.is_goalie) {
            w = d <= 3.0f ? 78.0f : 39.0f;
            r = 5.0f;
        } else {
            w = d <= 1.2f ? 78.0f : (d <= 2.0f ? 60.0f : 30.0f);
            r = 4.0f;
        }
        float x = LowPassFilter(r, 2.5f * r, d) *
                  LowPassFilter(0.9f * w, 1.3f * w, AngleDif(rel.Angle(), a));
        if (opp.is_goalie)
            x = std::sqrt(x);
        t = t + x - t * x;
    }
    Log::rec.LogAction(21, "angle %.2f, rel_off_sen%.2f def %.2f", a, p, t);
    return p - 0.5f * t;
}

// ---- shoot ----

void BHshoot::Execute(const void* task)
{
    if (enable && task == nullptr)
        Run_Default();
}

void BHshoot::ResetAround()
{
    BHmodule::ResetAround();
    valid = false;
}

float BHshoot::GetShootPriority(const ShootInfo& s)
{
    return (1.0f - s.post_factor) * (1.0f - s.goalie_factor / 2.0f) + 0.1f -
           0.01f * s.MinShootSpeed();
}

void BHshoot::Run_Default()
{
    if (!SmartShoot())
        return;
    ChooseShoot();
}

bool BHshoot::ChooseShoot()
{
    int best = -1;
    float best_p = 0.0f;
    for (int i = 0; i < shootinfos.Num_datas(); ++i) {
        const float p = GetShootPriority(shootinfos.Data(i));
        if (p > best_p) {
            best_p = p;
            best = i;
        }
    }
    valid = best >= 0;
    if (!valid)
        return false;
    const ShootInfo& s = shootinfos.Data(best);
    const float a1 = (TVector<float>(wm::PitchInfo.half_length, -7.01f) - wm::ball.pos).Angle();
    const float a2 = (TVector<float>(wm::PitchInfo.half_length, 7.01f) - wm::ball.pos).Angle();
    chosen_shoot = ShootInfo(s.MinShootSpeed(), PatchShootAngle(s.ShootAngle(), a1, a2),
                             s.post_factor, s.goalie_factor);
    return true;
}

float BHshoot::PatchShootAngle(float angle, float a1, float a2)
{
    constexpr float kMargin = 2.0f;
    float patched = angle;
    if (a2 - a1 > 2.0f * kMargin) {
        if (AngleDifference(a2, angle) < kMargin)
            patched = a2 - kMargin;
        else if (AngleDifference(a1, angle) < kMargin)
            patched = a1 + kMargin;
    } else {
        patched = (a1 + a2) / 2.0f;
    }
    if (patched != angle)
        Log::rec.LogAction(0, "Shoot patch %.1f", patched);
    return patched;
}
