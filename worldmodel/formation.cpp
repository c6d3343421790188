/*
 * Computes where each own player should stand for a ball position, and where each opponent is
 * expected. Backs take their offensive point, and backs and midfielders for which IsMid holds take
 * their defensive point, from the two four-input nets; the ball is fed mirrored onto one half and
 * the answer mirrored back, and backs then step toward the ball's side. All other players take the
 * formation set's strategic positions, with x capped behind the cycle's offside line. OppFormation
 * keeps one two-input net per opponent slot, replaced and read under a single mutex.
 */
#include "worldmodel/formation.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "worldmodel/worldmodel.h"

namespace {

// Half pitch length and width: ball coordinates are divided by these for the nets' inputs, and the
// outputs are multiplied back.
constexpr float kFormationHalfLength = 52.5f;
constexpr float kFormationHalfWidth = 34.0f;

// The sideways step of a back's defensive point toward the ball's side.
float DefensiveStep(float dy)
{
    // The step grows with the gap: a |dy| up to 3 gives 0, above 3 gives 0.5, above 7 gives 2,
    // above 13 gives 4 and above 20 gives 6. So dy = -15 gives -4.
    const float a = std::fabs(dy);
    if (a <= 0.01f || a <= 3.0f)
        return 0.0f;
    float step = 0.5f;
    if (a > 20.0f)
        step = 6.0f;
    else if (a > 13.0f)
        step = 4.0f;
    else if (a > 7.0f)
        step = 2.0f;
    return dy > 0.0f ? step : -step;
}

}  // namespace

Formation::Formation()
    : offense_net("offensive formation", 4, 2), defense_net("defensive formation", 4, 2)
{
}

void Formation::SetInput(float x, float y, const Player& p, const TVector<float>& ball)
{
    input[0] = x / kFormationHalfLength;
    input[1] = y / kFormationHalfWidth;
    input[2] = p.attackness;
    // A ball on the centre line counts as on the left, as the output's sign
    // does; otherwise the net would see the right side's value and the point
    // would be mirrored onto the wrong side.
    input[3] = ball.y <= 0.0f ? p.leftness : 1.0f - p.leftness;
}

TVector<float> Formation::BackOffensivePoint(const TVector<float>& ball, const Player& p)
{
    // This net sees only negative-y balls. Example: a ball at (10, 12) is fed as (10, -12), and an
    // output y of -0.3 is negated to +0.3, which is 10.2 m toward the ball's side.
    SetInput(ball.x, -std::fabs(ball.y), p, ball);
    offense_net.Run(input, output);
    if (ball.y > 0.0f)
        output[1] = -output[1];
    return TVector<float>(static_cast<float>(output[0] * kFormationHalfLength),
                          static_cast<float>(output[1] * kFormationHalfWidth));
}

TVector<float> Formation::NetDefensivePoint(const TVector<float>& ball, const Player& p)
{
    // Clamping keeps a ball that is out of play within the inputs' -1..1 range.
    const TVector<float> b(std::min(kFormationHalfLength, std::max(-kFormationHalfLength, ball.x)),
                           std::min(kFormationHalfWidth, std::max(-kFormationHalfWidth, ball.y)));
    // This net is fed the positive half instead (|y|). The output y is negated for a clamped ball
    // at y 0 or below.
    SetInput(b.x, std::fabs(b.y), p, b);
    defense_net.Run(input, output);
    const float y = static_cast<float>(output[1] * kFormationHalfWidth);
    return TVector<float>(static_cast<float>(output[0] * kFormationHalfLength),
                          b.y > 0.0f ? y : -y);
}

TVector<float> Formation::LimitedStrategicPoint(int kind, const TVector<float>& ball, int number,
                                                const Player& p)
{
    const TVector<float> q = wm::formationset.GetStrategicPosition(
        kind == 0 ? SBP_OFFENSIVE : SBP_DEFENSIVE, ball, number);
    // With an offside line at 20, a midfielder's x is capped at 10 and anyone else's at 19; y is
    // kept as the grid gives it.
    const float limit = wm::FieldInfo.GetOffsideLine() - (p.IsMidFielder() ? 10.0f : 1.0f);
    return TVector<float>(std::min(q.x, limit), q.y);
}

TVector<float> Formation::GetOffensivePoint(const TVector<float>& ball, int number)
{
    const Player& p = wm::MyPlayer(number);
    if (p.IsBack())
        return BackOffensivePoint(ball, p);
    return LimitedStrategicPoint(0, ball, number, p);
}

TVector<float> Formation::GetDefensivePoint(const TVector<float>& ball, int number)
{
    const Player& p = wm::MyPlayer(number);
    if (p.IsBack()) {
        // The step is measured from the clamped ball y, so a ball beyond the touchline pulls the
        // point no further than a ball on the line.
        TVector<float> point = NetDefensivePoint(ball, p);
        const float by = std::min(kFormationHalfWidth, std::max(-kFormationHalfWidth, ball.y));
        point.y += DefensiveStep(by - point.y);
        return point;
    }
    if (p.IsMidFielder() && p.IsMid())
        return NetDefensivePoint(ball, p);
    return LimitedStrategicPoint(1, ball, number, p);
}

TVector<float> Formation::GetOffensivePoint(const TVector<float>& ball)
{
    return GetOffensivePoint(ball, Agent::MyNumber);
}

TVector<float> Formation::GetDefensivePoint(const TVector<float>& ball)
{
    return GetDefensivePoint(ball, Agent::MyNumber);
}

TVector<float> Formation::GetFormationPoint(const Player& p)
{
    // Uses where the ball will next be controlled, not where it is now, with p.id as the uniform
    // number.
    const TVector<float> ball = wm::situation.NextControlBallPos();
    return wm::situation.Attack ? GetOffensivePoint(ball, p.id) : GetDefensivePoint(ball, p.id);
}

TVector<float> Formation::GetoposWithoutOffside(const TVector<float>& ball, int number)
{
    const Player& p = wm::MyPlayer(number);
    if (p.IsBack())
        return BackOffensivePoint(ball, p);
    return wm::formationset.GetStrategicPosition(SBP_OFFENSIVE, ball, number);
}

TVector<float> Formation::GetdposWithoutOffside(const TVector<float>& ball, int number)
{
    const Player& p = wm::MyPlayer(number);
    if (p.IsBack())
        return NetDefensivePoint(ball, p);
    return wm::formationset.GetStrategicPosition(SBP_DEFENSIVE, ball, number);
}

bool Formation::GetGeneralPoint(const TVector<float>& ball, int number, TVector<float>& out)
{
    if (number < 1 || number > wm::kTeamSize)
        return false;
    out = (GetdposWithoutOffside(ball, number) + GetoposWithoutOffside(ball, number)) / 2.0f;
    return true;
}

// ---- OppFormation -------------------------------------------------------------

bool OppFormation::InitFormation(int slot, const char* text)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    auto spare = std::make_unique<BPN>();
    BPN::NetShape shape;
    shape.inputs = 2;
    shape.outputs = 2;
    // The net is parsed into a spare outside the lock, so readers wait only for the swap. A failed
    // parse keeps the old net but marks the slot invalid. The replaced net is held in old and
    // freed only after the lock is released.
    const bool ok = spare->RestoreNetFromString(text, shape);
    std::unique_ptr<BPN> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ok) {
            old = std::move(nets_[slot]);
            nets_[slot] = std::move(spare);
        }
        valid_[slot] = ok;
    }
    return ok;
}

bool OppFormation::GetGeneralPoint(const TVector<float>& ball, int number, TVector<float>& out)
{
    if (number < 1 || number > 22)
        return false;
    // Numbers 12 to 22 share the slots of 1 to 11: number 14 reads slot 2, the same slot as number
    // 3.
    const int slot = (number - 1) % kSlots;
    // Scaled by 60 and 40, not by the half sizes used by the own formation.
    const double in[2] = {ball.x / 60.0, ball.y / 40.0};
    double o[2] = {0.0, 0.0};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The net runs under the lock so that a swap cannot free it while it is in use. On any
        // failure out is left untouched.
        if (!valid_[slot] || !nets_[slot] || !nets_[slot]->SimulateNet(in, o))
            return false;
    }
    out = TVector<float>(static_cast<float>(60.0 * o[0]), static_cast<float>(40.0 * o[1]));
    return true;
}
