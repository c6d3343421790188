/*
 * Provides fuzzy membership functions chosen by type number, and uses them to pick heterogeneous
 * player types. Each HtypeEvaluator keeps index-aligned vectors of factors, weights, bounds and
 * sigmoid memberships. Getfactor measures one property of a type relative to the default type or
 * the server parameters, Evaluate sums weighted memberships or rejects the type, and SelectType
 * returns the best unmasked type. ChoosePlayerTypes sets up the five evaluators and passes uniform
 * numbers to the change callback, giving each type to at most pt_max players.
 */
#include "coach/playerselect.h"

#include <cmath>
#include <cstddef>

#include "coach/client.h"
#include "coach/log.h"
#include "simserver/serverparam.h"

namespace math {

namespace {

float Sigmoid(float x, float slope, float centre)
{
    return 1.0f / (1.0f + std::exp(-slope * (x - centre)));
}

// Unnormalised: 1 at the centre, falling to exp(-0.5), about 0.607, one sigma away.
float Gauss(float x, float sigma, float centre)
{
    const float d = (x - centre) / sigma;
    return std::exp(-(d * d) / 2.0f);
}

// Smooth step from 1 at p0 down to 0 at p1, made of two parabolas that meet at 0.5 at the
// midpoint; with p0 >= p1 it is a hard step at their mean. Example: p0 = 0, p1 = 4, x = 1 gives d
// = 0.25 and 1 - 2 * 0.0625 = 0.875.
float Zshape(float x, float p0, float p1)
{
    if (p0 >= p1)
        return x <= (p0 + p1) / 2.0f ? 1.0f : 0.0f;
    if (x <= p0)
        return 1.0f;
    if (x < (p0 + p1) / 2.0f) {
        const float d = (x - p0) / (p1 - p0);
        return 1.0f - 2.0f * d * d;
    }
    if (x < p1) {
        const float d = (p1 - x) / (p1 - p0);
        return 2.0f * d * d;
    }
    return 0.0f;
}

// Mirror of Zshape: for the same points the two sum to 1, except at the mean of a degenerate pair,
// where both give 1.
float Sshape(float x, float p0, float p1)
{
    if (p0 >= p1)
        return x >= (p0 + p1) / 2.0f ? 1.0f : 0.0f;
    if (x <= p0)
        return 0.0f;
    if (x < (p0 + p1) / 2.0f) {
        const float d = (x - p0) / (p1 - p0);
        return 2.0f * d * d;
    }
    if (x < p1) {
        const float d = (p1 - x) / (p1 - p0);
        return 1.0f - 2.0f * d * d;
    }
    return 1.0f;
}

using Membership = void (*)(float, float&, int, const float*);

// Pairs a membership function with the parameter count it demands; with any other count the
// function returns without writing out.
struct Family {
    Membership func;
    int count;
};

// By type number less one.
constexpr Family families[] = {
    {trimf, 3},  {trapmf, 4}, {gaussmf, 2}, {gauss2mf, 4}, {gbellmf, 3}, {sigmf, 2}, {dsigmf, 4},
    {psigmf, 4}, {zmf, 2},    {pimf, 4},    {smf, 2},      {lmf, 2},     {cmf, 1},
};
constexpr int nfamilies = static_cast<int>(sizeof families / sizeof families[0]);

// Type numbers outside 1 to 13 give null, which callers treat as no function.
const Family* FamilyOf(int type)
{
    return type >= 1 && type <= nfamilies ? &families[type - 1] : nullptr;
}

}  // namespace

void trimf(float x, float& out, int count, const float* p)
{
    if (count != 3)
        return;
    // Triangle with feet p[0] and p[2] and its peak at p[1]; p = {0, 2, 4} gives 0.5 at both x = 1
    // and x = 3.
    if (x <= p[0] || x >= p[2])
        out = 0.0f;
    else if (x < p[1])
        out = (x - p[0]) / (p[1] - p[0]);
    else
        out = (p[2] - x) / (p[2] - p[1]);
}

void trapmf(float x, float& out, int count, const float* p)
{
    if (count != 4)
        return;
    if (x <= p[0] || x >= p[3])
        out = 0.0f;
    else if (p[1] <= x && x <= p[2])
        out = 1.0f;
    else if (x < p[1])
        out = (x - p[0]) / (p[1] - p[0]);
    else
        out = (p[3] - x) / (p[3] - p[2]);
}

void gaussmf(float x, float& out, int count, const float* p)
{
    if (count != 2)
        return;
    out = Gauss(x, p[0], p[1]);
}

void gauss2mf(float x, float& out, int count, const float* p)
{
    if (count != 4)
        return;
    if (x < p[1])
        out = Gauss(x, p[0], p[1]);
    else if (x > p[3])
        out = Gauss(x, p[2], p[3]);
    else
        out = 1.0f;
}

void gbellmf(float x, float& out, int count, const float* p)
{
    if (count != 3)
        return;
    // Computes (1 + |(x - p[2]) / p[0]|) to the power -2 * p[1], which is 1 at x = p[2]; p = {1,
    // 1, 0} with x = 1 gives 2^-2 = 0.25.
    out = std::pow(1.0f + std::fabs((x - p[2]) / p[0]), -2.0f * p[1]);
}

void sigmf(float x, float& out, int count, const float* p)
{
    if (count != 2)
        return;
    out = Sigmoid(x, p[0], p[1]);
}

void dsigmf(float x, float& out, int count, const float* p)
{
    if (count != 4)
        return;
    out = std::fabs(Sigmoid(x, p[0], p[1]) - Sigmoid(x, p[2], p[3]));
}

void psigmf(float x, float& out, int count, const float* p)
{
    if (count != 4)
        return;
    out = Sigmoid(x, p[0], p[1]) * Sigmoid(x, p[2], p[3]);
}

void zmf(float x, float& out, int count, const float* p)
{
    if (count != 2)
        return;
    out = Zshape(x, p[0], p[1]);
}

void pimf(float x, float& out, int count, const float* p)
{
    if (count != 4)
        return;
    // With p[1] <= p[2], the product is 1 between those points and falls to 0 outside p[0] and
    // p[3].
    out = Sshape(x, p[0], p[1]) * Zshape(x, p[2], p[3]);
}

void smf(float x, float& out, int count, const float* p)
{
    if (count != 2)
        return;
    out = Sshape(x, p[0], p[1]);
}

void lmf(float x, float& out, int count, const float* p)
{
    if (count != 2)
        return;
    // A straight line, not clipped to [0, 1].
    out = p[1] * x + p[0];
}

void cmf(float, float& out, int count, const float* p)
{
    if (count != 1)
        return;
    out = p[0];
}

void MathFunc::Set_func(int func_type)
{
    type = func_type;
    // An unknown type is stored but keeps the old count.
    if (const Family* family = FamilyOf(func_type))
        count = family->count;
}

float MathFunc::GetMembership(float x) const
{
    const Family* family = FamilyOf(type);
    float out = 0.0f;
    // Gives 0 for an unknown type, and also when count does not match the family, because out then
    // keeps its initial 0.
    if (family != nullptr)
        family->func(x, out, count, params);
    return out;
}

}  // namespace math

namespace rcc {

HtypeEvaluator htype_fast;
HtypeEvaluator htype_fast_stamina;
HtypeEvaluator htype_spurt;
HtypeEvaluator htype_spurt_stamina;
HtypeEvaluator htype_controller;

namespace {

// a / b, or nothing to compare with when b is 0.
bool Ratio(float a, float b, float& out)
{
    if (b == 0.0f)
        return false;
    out = a / b;
    return true;
}

// The default type: type 0 as the server announced it, or the server's default player
// before any type is known.
MatchInf::player_type SelectDefaultType()
{
    return MatchInf::Player().GetType();
}

}  // namespace

// Adding a known factor again updates its weight and bounds but keeps its membership and slope. A
// new factor gets a sigmoid of slope 10 centred on 0, so a factor of 0, level with the reference,
// maps to 0.5.
void HtypeEvaluator::AddFactor(int factor, float weight, float low, float up)
{
    const int at = FindFactor(factor);
    if (at >= 0) {
        const std::size_t i = static_cast<std::size_t>(at);
        weights[i] = weight;
        lower[i] = low;
        upper[i] = up;
        return;
    }
    math::MathFunc func;
    func.Set_func(math::SIGMF);
    func.params[0] = 10.0f;
    func.params[1] = 0.0f;
    weights.push_back(weight);
    funcs.push_back(func);
    upper.push_back(up);
    lower.push_back(low);
    factors.push_back(factor);
}

int HtypeEvaluator::FindFactor(int factor) const
{
    for (std::size_t i = 0; i < factors.size(); ++i) {
        if (factors[i] == factor)
            return static_cast<int>(i);
    }
    return -1;
}

// Ignores a factor not yet added, so AddFactor must come first.
void HtypeEvaluator::SetSlope(int factor, float slope)
{
    const int at = FindFactor(factor);
    if (at >= 0)
        funcs[static_cast<std::size_t>(at)].params[0] = slope;
}

// Most factors are a ratio minus 1 against the default type or the server parameters, positive
// when the type is better, and 0 when the reference is 0: a max speed of 1.2 against 1.0 gives
// 0.2. For StaminaAtFullSpeed and Turning the ratio is subtracted from 1, so a lower value in the
// type scores higher.
float HtypeEvaluator::Getfactor(int factor, const MatchInf::player_type& pt)
{
    const ServerParam& sp = ServerParam::instance();
    float ratio = 0.0f;
    switch (factor) {
    case TopSpeed:
        return Ratio(MatchInf::Getmaxspeed(pt), MatchInf::Getmaxspeed(SelectDefaultType()), ratio)
                   ? ratio - 1.0f
                   : 0.0f;
    case Spurt:
        return Ratio(MatchInf::Getspurtdis(pt, 3), MatchInf::Getspurtdis(SelectDefaultType(), 3),
                     ratio)
                   ? ratio - 1.0f
                   : 0.0f;
    case StaminaAtFullSpeed:
        // Example: a dash power of 80 for top speed and stamina_inc_max 40, against maxp 100 and
        // stamina_inc 45, gives 40 / 55, about 0.727, so the factor is 0.273.
        return Ratio(MatchInf::GetFullSpeedPower(pt) - static_cast<float>(pt.stamina_inc_max),
                     static_cast<float>(sp.maxp - sp.stamina_inc), ratio)
                   ? 1.0f - ratio
                   : 0.0f;
    case KickArea:
        return Ratio(MatchInf::Getkickarea(pt), MatchInf::Getkickarea(SelectDefaultType()), ratio)
                   ? ratio - 1.0f
                   : 0.0f;
    case KickPrecision:
        // A difference, not a ratio: positive when the type's kick_rand is below the server's.
        return static_cast<float>(sp.kick_rand - pt.kick_rand);
    case Turning:
        return Ratio(static_cast<float>(pt.inertia_moment), static_cast<float>(sp.inertia_moment),
                     ratio)
                   ? 1.0f - ratio
                   : 0.0f;
    case StaminaRecovery:
        return Ratio(static_cast<float>(pt.stamina_inc_max), static_cast<float>(sp.stamina_inc),
                     ratio)
                   ? ratio - 1.0f
                   : 0.0f;
    default:
        return 0.0f;
    }
}

float HtypeEvaluator::Evaluate(const MatchInf::player_type& pt) const
{
    float sum = 0.0f;
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const float v = Getfactor(factors[i], pt);
        // Any factor outside [lower, upper], or NaN (which the negated test also catches), rejects
        // the whole type with -1.
        if (!(v >= lower[i] && v <= upper[i]))
            return -1.0f;
        sum += weights[i] * funcs[i].GetMembership(v);
    }
    return sum;
}

int HtypeEvaluator::SelectType(const std::vector<MatchInf::player_type>& types,
                               const TypeMask& mask) const
{
    // Starts from type 0 with score 0, so a type wins only by scoring strictly above 0 and above
    // every earlier type; ties keep the lower index. The result is 0 when nothing qualifies or
    // when type 0 itself is best, and callers read 0 as no choice.
    int best = 0;
    float top = 0.0f;
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Types beyond the mask's length count as unmasked.
        if (i < mask.size() && mask[i])
            continue;
        const float value = Evaluate(types[i]);
        if (value > top) {
            top = value;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Calling this again resets weights and bounds through AddFactor's update path, but leaves the
// slopes as they were last set.
void InitHtypeEvaluator()
{
    using E = HtypeEvaluator;
    // The bounds act as filters: for htype_spurt, a Spurt or TopSpeed factor below 0, worse than
    // the default type, rules the type out.
    htype_spurt.AddFactor(E::Spurt, 1.0f, 0.0f, 1.0f);
    htype_spurt.AddFactor(E::TopSpeed, 0.3f, 0.0f, 1.0f);
    htype_spurt.AddFactor(E::StaminaAtFullSpeed, 0.2f, -0.6f, 1.0f);
    htype_spurt.AddFactor(E::StaminaRecovery, 0.3f, -0.6f, 1.0f);
    htype_spurt.AddFactor(E::KickArea, 0.1f, -1.0f, 1.0f);

    htype_spurt_stamina.AddFactor(E::Spurt, 1.0f, 0.0f, 1.0f);
    htype_spurt_stamina.AddFactor(E::StaminaAtFullSpeed, 0.6f, -0.4f, 1.0f);
    htype_spurt_stamina.AddFactor(E::StaminaRecovery, 0.7f, -0.3f, 1.0f);
    htype_spurt_stamina.AddFactor(E::KickArea, 0.1f, -0.2f, 1.0f);

    htype_fast.AddFactor(E::TopSpeed, 1.0f, 0.0f, 1.0f);
    htype_fast.AddFactor(E::StaminaAtFullSpeed, 0.3f, -0.4f, 1.0f);
    htype_fast.AddFactor(E::StaminaRecovery, 0.4f, -0.6f, 1.0f);
    htype_fast.AddFactor(E::Spurt, 0.5f, 0.0f, 1.0f);

    htype_fast_stamina.AddFactor(E::TopSpeed, 1.0f, 0.0f, 1.0f);
    htype_fast_stamina.AddFactor(E::StaminaAtFullSpeed, 0.5f, -0.4f, 1.0f);
    htype_fast_stamina.AddFactor(E::StaminaRecovery, 0.6f, -0.4f, 1.0f);
    htype_fast_stamina.AddFactor(E::Spurt, 0.1f, 0.0f, 1.0f);

    htype_controller.AddFactor(E::KickPrecision, 1.0f, -1.0f, 1.0f);
    htype_controller.AddFactor(E::TopSpeed, 0.6f, 0.0f, 1.0f);
    htype_controller.AddFactor(E::KickArea, 0.1f, -0.2f, 1.0f);
    htype_controller.AddFactor(E::StaminaAtFullSpeed, 0.3f, -0.4f, 1.0f);
    htype_controller.AddFactor(E::StaminaRecovery, 0.6f, -0.4f, 1.0f);
}

namespace {

// One line per type in the command log: speed, spurt, stamina and kick area, each with
// its factor and membership.
void LogTypeTable(const std::vector<MatchInf::player_type>& types)
{
    // A scratch evaluator with weight 1 and bounds [-1, 1] for every factor; only its membership
    // functions are used, for the log.
    HtypeEvaluator table;
    for (int factor = HtypeEvaluator::TopSpeed; factor <= HtypeEvaluator::KickArea; ++factor)
        table.AddFactor(factor, 1.0f, -1.0f, 1.0f);
    table.SetSlope(HtypeEvaluator::StaminaAtFullSpeed, 3.0f);

    for (std::size_t i = 0; i < types.size(); ++i) {
        const MatchInf::player_type& pt = types[i];
        float v[4];
        float m[4];
        for (int f = 0; f < 4; ++f) {
            v[f] = HtypeEvaluator::Getfactor(f, pt);
            // Memberships come from the scratch table, so StaminaAtFullSpeed is logged with slope
            // 3 and the others with slope 10.
            m[f] = table.funcs[static_cast<std::size_t>(table.FindFactor(f))].GetMembership(v[f]);
        }
        Log::rec.LogAction("%d (%.3f %.3f %.3f) (%.3f %.3f %.3f) (%.3f %.3f %.3f) (%.3f %.3f %.3f)",
                           static_cast<int>(i), MatchInf::Getmaxspeed(pt), v[0], m[0],
                           MatchInf::Getspurtdis(pt, 3), v[1], m[1], pt.stamina_inc_max, v[2], m[2],
                           MatchInf::Getkickarea(pt), v[3], m[3]);
    }
}

}  // namespace

void ChoosePlayerTypes(int pt_max, const std::function<void(int unum, int type)>& change)
{
    const std::vector<MatchInf::player_type>& types = MatchInf::playertypes;
    // Must run before the slopes below are set, because SetSlope ignores factors not yet added.
    InitHtypeEvaluator();
    std::vector<int> counts(types.size(), 0);
    LogTypeTable(types);

    htype_spurt.SetSlope(HtypeEvaluator::StaminaAtFullSpeed, 3.0f);
    htype_spurt_stamina.SetSlope(HtypeEvaluator::StaminaAtFullSpeed, 5.0f);
    htype_fast.SetSlope(HtypeEvaluator::StaminaAtFullSpeed, 3.0f);
    htype_fast_stamina.SetSlope(HtypeEvaluator::StaminaAtFullSpeed, 5.0f);
    htype_controller.SetSlope(HtypeEvaluator::StaminaAtFullSpeed, 10.0f);

    TypeMask mask(types.size(), false);
    // All five first choices are made against an empty mask; shortages later are handled by
    // available.
    const int spurt = htype_spurt.SelectType(types, mask);
    const int spurt_stamina = htype_spurt_stamina.SelectType(types, mask);
    const int fast = htype_fast.SelectType(types, mask);
    const int fast_stamina = htype_fast_stamina.SelectType(types, mask);
    const int controller = htype_controller.SelectType(types, mask);

    // Selections are type numbers of the table, so the counts are always in range.
    const auto give = [&](int unum, int type) {
        change(unum, type);
        ++counts[static_cast<std::size_t>(type)];
    };
    // A type given pt_max times already is masked, for good, and the evaluator
    // chooses again; 0 when nothing is left.
    const auto available = [&](const HtypeEvaluator& evaluator, int type) {
        // Example with pt_max 2: once type 4 has gone to two players, mask[4] is set and the
        // evaluator picks its next best type. The mask is shared, so type 4 stays out of every
        // later choice. With pt_max 0 or less, each nonzero type is masked in turn until 0
        // results.
        while (type != 0 && counts[static_cast<std::size_t>(type)] >= pt_max) {
            mask[static_cast<std::size_t>(type)] = true;
            type = evaluator.SelectType(types, mask);
        }
        return type;
    };

    // Number 9: the spurt type, else the fast type.
    int forward = spurt != 0 ? available(htype_spurt, spurt) : 0;
    if (forward == 0 && fast != 0)
        forward = available(htype_fast, fast);
    if (forward != 0)
        give(9, forward);
    else
        DisplayMessage("no type for mid forward");

    struct Group {
        const HtypeEvaluator& evaluator;
        int first;
        std::vector<int> unums;
    };
    // Groups are served in this order; when a group's type runs out, its remaining numbers get no
    // call at all, with no fallback to another evaluator.
    const Group groups[] = {
        {htype_fast_stamina, fast_stamina, {2, 4}},
        {htype_fast, fast, {10, 11}},
        {htype_spurt_stamina, spurt_stamina, {3, 5}},
        {htype_controller, controller, {6, 7, 8}},
    };
    for (const Group& group : groups) {
        // type carries over within a group, so after a reselection the following numbers start
        // from the new type.
        int type = group.first;
        if (type == 0)
            continue;
        for (const int unum : group.unums) {
            type = available(group.evaluator, type);
            if (type == 0)
                break;
            give(unum, type);
        }
    }
}

}  // namespace rcc
