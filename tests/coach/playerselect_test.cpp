#include "coach/playerselect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "coach/client.h"
#include "coach/matchlog.h"
#include "simserver/serverparam.h"
#include "coachtest.h"
#include "receptiontest.h"
#include "support/casename.h"

namespace {

using Change = std::pair<int, int>;
using E = rcc::HtypeEvaluator;

struct MembershipCase {
    int type;
    std::vector<float> params;
    float x;
    float expected;
};

class Membership : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(Membership, GivesTheTablesValue)
{
    const MembershipCase& c = GetParam();
    math::MathFunc f;
    f.Set_func(c.type);
    for (std::size_t i = 0; i < c.params.size(); ++i)
        f.params[i] = c.params[i];
    EXPECT_NEAR(f.GetMembership(c.x), c.expected, 1e-5f) << "type " << c.type << " x " << c.x;
}

// The family's name and the point, e.g. "04_trimf_at_2".
std::string MembershipName(const ::testing::TestParamInfo<MembershipCase>& info)
{
    static const char* const kFamily[] = {"none",    "trimf", "trapmf", "gaussmf", "gauss2mf",
                                          "gbellmf", "sigmf", "dsigmf", "psigmf",  "zmf",
                                          "pimf",    "smf",   "lmf",    "cmf"};
    const int type = info.param.type;
    std::ostringstream words;
    words << (type > 0 && type <= math::CMF ? kFamily[type] : "outside") << " at "
          << (info.param.x < 0 ? "minus " : "") << std::abs(info.param.x);
    return testsupport::CaseName(info.index, words.str());
}

const float e_half = std::exp(-0.5f);

INSTANTIATE_TEST_SUITE_P(
    Family, Membership,
    ::testing::Values(
        MembershipCase{math::SIGMF, {10, 0}, 0, 0.5f},
        MembershipCase{math::SIGMF, {10, 0}, 0.2f, 1 / (1 + std::exp(-2.0f))},
        MembershipCase{math::TRIMF, {0, 1, 2}, 0.5f, 0.5f},
        MembershipCase{math::TRIMF, {0, 1, 2}, 1.5f, 0.5f},
        MembershipCase{math::TRIMF, {0, 1, 2}, 2, 0}, MembershipCase{math::TRIMF, {0, 1, 2}, -1, 0},
        MembershipCase{math::TRAPMF, {0, 1, 2, 3}, 1.5f, 1},
        MembershipCase{math::TRAPMF, {0, 1, 2, 3}, 0.25f, 0.25f},
        MembershipCase{math::TRAPMF, {0, 1, 2, 3}, 2.75f, 0.25f},
        MembershipCase{math::TRAPMF, {0, 1, 2, 3}, 3, 0},
        MembershipCase{math::GAUSSMF, {1, 0}, 1, e_half},
        MembershipCase{math::GAUSSMF, {2, 1}, 1, 1},
        MembershipCase{math::GAUSS2MF, {1, 0, 2, 3}, -1, e_half},
        MembershipCase{math::GAUSS2MF, {1, 0, 2, 3}, 1.5f, 1},
        MembershipCase{math::GAUSS2MF, {1, 0, 2, 3}, 5, e_half},
        MembershipCase{math::GBELLMF, {2, 1, 0}, 2, 0.25f},
        MembershipCase{math::DSIGMF, {10, 0, 10, 0}, 3, 0},
        MembershipCase{math::DSIGMF, {10, 0, 10, 1}, 0, 0.5f - 1 / (1 + std::exp(10.0f))},
        MembershipCase{math::PSIGMF, {10, 0, 10, 0}, 0, 0.25f},
        MembershipCase{math::ZMF, {0, 2}, -1, 1}, MembershipCase{math::ZMF, {0, 2}, 0.5f, 0.875f},
        MembershipCase{math::ZMF, {0, 2}, 1, 0.5f}, MembershipCase{math::ZMF, {0, 2}, 1.5f, 0.125f},
        MembershipCase{math::ZMF, {0, 2}, 2, 0},
        // p0 >= p1: a step at the midpoint.
        MembershipCase{math::ZMF, {3, 1}, 2, 1}, MembershipCase{math::ZMF, {3, 1}, 2.1f, 0},
        MembershipCase{math::ZMF, {2, 2}, 2, 1}, MembershipCase{math::SMF, {0, 2}, 0, 0},
        MembershipCase{math::SMF, {0, 2}, 0.5f, 0.125f},
        MembershipCase{math::SMF, {0, 2}, 1.5f, 0.875f}, MembershipCase{math::SMF, {0, 2}, 3, 1},
        MembershipCase{math::SMF, {3, 1}, 2, 1}, MembershipCase{math::SMF, {3, 1}, 1.9f, 0},
        MembershipCase{math::PIMF, {0, 2, 3, 5}, 1.5f, 0.875f},
        MembershipCase{math::PIMF, {0, 2, 3, 5}, 4, 0.5f}, MembershipCase{math::LMF, {1, 3}, 2, 7},
        MembershipCase{math::CMF, {0.25f}, 5, 0.25f},
        // Outside the family.
        MembershipCase{0, {1, 2}, 1, 0}, MembershipCase{14, {1, 2}, 1, 0}),
    MembershipName);

TEST(MembershipFunction, WrongParameterCountLeavesTheOutput)
{
    const float p[5] = {10, 0, 1, 2, 3};
    using F = void (*)(float, float&, int, const float*);
    const std::vector<std::pair<F, int>> family = {
        {math::trimf, 3},   {math::trapmf, 4}, {math::gaussmf, 2}, {math::gauss2mf, 4},
        {math::gbellmf, 3}, {math::sigmf, 2},  {math::dsigmf, 4},  {math::psigmf, 4},
        {math::zmf, 2},     {math::pimf, 4},   {math::smf, 2},     {math::lmf, 2},
        {math::cmf, 1}};
    for (std::size_t i = 0; i < family.size(); ++i) {
        for (const int count : {family[i].second - 1, family[i].second + 1}) {
            float out = 42.0f;
            family[i].first(0.5f, out, count, p);
            EXPECT_EQ(out, 42.0f) << "type " << i + 1 << " count " << count;
        }
        float out = 42.0f;
        family[i].first(0.5f, out, family[i].second, p);
        EXPECT_NE(out, 42.0f) << "type " << i + 1;
    }
}

TEST(MembershipFunction, UnknownTypeKeepsTheCountAndGivesZero)
{
    math::MathFunc f;
    f.Set_func(math::SIGMF);
    f.params[0] = 10;
    EXPECT_EQ(f.count, 2);
    f.Set_func(99);
    EXPECT_EQ(f.type, 99);
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ(f.GetMembership(1), 0.0f);
    f.Set_func(math::CMF);
    EXPECT_EQ(f.count, 1);
}

// A type that differs from the base type only where asked. The base dashes far below
// its speed limit, so the limit alone decides the top speed.
MatchInf::player_type Type(double speed_max = 1.0, double stamina_inc_max = 45,
                           double kickable_margin = 0.7)
{
    MatchInf::player_type t;
    t.player_speed_max = speed_max;
    t.stamina_inc_max = stamina_inc_max;
    t.player_decay = 0.4;
    t.inertia_moment = 5;
    t.dash_power_rate = 0.008;
    t.player_size = 0.3;
    t.kickable_margin = kickable_margin;
    t.kick_rand = 0;
    t.extra_stamina = 0;
    t.effort_max = 1;
    t.effort_min = 0.6;
    return t;
}

// A type faster than the base by the given top speed whose stamina at full speed is the
// base's: every factor is at least the base's, the speed and the recovery higher.
MatchInf::player_type Faster(double speed)
{
    // The full-speed dash power is 75 x speed; the base's less its recovery is 30.
    return Type(speed, 75 * speed - 30);
}

// Fresh type table and history, the console captured.
class TypeChoice : public receptiontest::Fixture {
protected:
    std::vector<Change> Choose(const std::vector<MatchInf::player_type>& types, int pt_max)
    {
        MatchInf::playertypes = types;
        std::vector<Change> changes;
        rcc::ChoosePlayerTypes(
            pt_max, [&changes](int unum, int type) { changes.emplace_back(unum, type); });
        return changes;
    }

    static bool Printed(const std::string& line)
    {
        for (int i = 0; i < Console::Count(); ++i) {
            if (line == Console::Line(i))
                return true;
        }
        return false;
    }

    // Numbered so that the order of the scores is not the order of the numbers:
    // 2 > 4 > 5 > 1 > 3 > 0 for every role.
    static std::vector<MatchInf::player_type> Ranked()
    {
        return {Type(), Faster(1.10), Faster(1.20), Faster(1.05), Faster(1.15), Faster(1.12)};
    }
};

TEST_F(TypeChoice, TypeZeroFactorsAreZeroWithMembershipOneHalf)
{
    MatchInf::playertypes = {Type(), Faster(1.1)};
    const MatchInf::player_type& base = MatchInf::playertypes[0];
    for (const int factor : {E::TopSpeed, E::Spurt, E::KickArea, E::StaminaRecovery})
        EXPECT_EQ(E::Getfactor(factor, base), 0.0f) << factor;
    EXPECT_EQ(E::Getfactor(17, base), 0.0f);

    E speed;
    speed.AddFactor(E::TopSpeed, 1.0f, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ(speed.Evaluate(base), 0.5f);
    EXPECT_NEAR(E::Getfactor(E::TopSpeed, MatchInf::playertypes[1]), 0.1f, 1e-6f);
}

TEST_F(TypeChoice, FactorOutsideItsBoundsGivesMinusOne)
{
    // 1.5 is beyond the speed a full dash reaches (4/3).
    MatchInf::playertypes = {Type(), Type(0.9), Type(1.5)};
    E e;
    e.AddFactor(E::TopSpeed, 1.0f, 0.0f, 0.3f);
    EXPECT_EQ(e.Evaluate(MatchInf::playertypes[1]), -1.0f);  // slower than the base
    EXPECT_EQ(e.Evaluate(MatchInf::playertypes[2]), -1.0f);  // 1/3 above the bound
    EXPECT_FLOAT_EQ(e.Evaluate(Type(1.25)), 1 / (1 + std::exp(-2.5f)));
    // Neither is chosen; the base is the best above 0, which is no choice.
    EXPECT_EQ(e.SelectType(MatchInf::playertypes, {}), 0);
}

TEST_F(TypeChoice, AddingAFactorAgainReplacesWeightAndBoundsOnly)
{
    E e;
    e.AddFactor(E::Spurt, 1.0f, 0.0f, 1.0f);
    e.AddFactor(E::KickArea, 0.5f, -1.0f, 1.0f);
    e.SetSlope(E::KickArea, 3.0f);
    e.AddFactor(E::KickArea, 0.2f, -0.5f, 0.5f);
    ASSERT_EQ(e.factors.size(), 2u);
    EXPECT_EQ(e.FindFactor(E::KickArea), 1);
    EXPECT_EQ(e.FindFactor(E::TopSpeed), -1);
    EXPECT_FLOAT_EQ(e.weights[1], 0.2f);
    EXPECT_FLOAT_EQ(e.lower[1], -0.5f);
    EXPECT_FLOAT_EQ(e.upper[1], 0.5f);
    EXPECT_EQ(e.funcs[1].type, math::SIGMF);
    EXPECT_FLOAT_EQ(e.funcs[1].params[0], 3.0f);
    EXPECT_FLOAT_EQ(e.funcs[0].params[0], 10.0f);
    EXPECT_FLOAT_EQ(e.funcs[0].params[1], 0.0f);
}

TEST_F(TypeChoice, EqualEvaluationsPickTheLowerTypeAndMaskedTypesAreSkipped)
{
    MatchInf::playertypes = {Type(), Faster(1.1), Faster(1.2), Faster(1.2)};
    rcc::InitHtypeEvaluator();
    EXPECT_EQ(rcc::htype_fast.SelectType(MatchInf::playertypes, {}), 2);
    EXPECT_EQ(rcc::htype_fast.SelectType(MatchInf::playertypes, {false, false, true}), 3);
    EXPECT_EQ(rcc::htype_fast.SelectType(MatchInf::playertypes, {false, false, true, true}), 1);
    EXPECT_EQ(rcc::htype_fast.SelectType(MatchInf::playertypes, {true, true, true, true}), 0);
}

TEST_F(TypeChoice, DivisorZeroGivesAFactorOfZero)
{
    ServerParam& sp = ServerParam::instance();
    const double maxp = sp.maxp;
    const double inertia = sp.inertia_moment;
    sp.maxp = sp.stamina_inc;
    sp.inertia_moment = 0;
    MatchInf::playertypes = {Type(), Faster(1.1)};
    EXPECT_EQ(E::Getfactor(E::StaminaAtFullSpeed, MatchInf::playertypes[1]), 0.0f);
    EXPECT_EQ(E::Getfactor(E::Turning, MatchInf::playertypes[1]), 0.0f);
    MatchInf::playertypes[0].dash_power_rate = 0;  // the base reaches no speed
    EXPECT_EQ(E::Getfactor(E::TopSpeed, MatchInf::playertypes[1]), 0.0f);
    EXPECT_EQ(E::Getfactor(E::Spurt, MatchInf::playertypes[1]), 0.0f);
    sp.maxp = maxp;
    sp.inertia_moment = inertia;
}

TEST_F(TypeChoice, OnlyTheDefaultTypeGivesNoCommand)
{
    EXPECT_TRUE(Choose({Type()}, 3).empty());
    EXPECT_TRUE(Printed("no type for mid forward"));
}

TEST_F(TypeChoice, WithPtMaxOneEveryGroupSkipsTypesGivenBefore)
{
    // Every role ranks type 2 first. 9 gets it as the spurt type; 2 and 4 are held to the
    // limit like every other number, so the fast_stamina role excludes type 2 and gives
    // them the next best, 4 and 5; the fast group takes 1 and 3; each type excluded stays
    // so for the later groups, and the last two groups find nothing left but type 0.
    // No type goes to two players, as a server with pt_max 1 requires.
    const std::vector<Change> expected = {{9, 2}, {2, 4}, {4, 5}, {10, 1}, {11, 3}};
    EXPECT_EQ(Choose(Ranked(), 1), expected);
    EXPECT_FALSE(Printed("no type for mid forward"));
}

TEST_F(TypeChoice, WithPtMaxThreeATypeGoesToThreePlayers)
{
    const std::vector<Change> expected = {{9, 2}, {2, 2}, {4, 2}, {10, 4}, {11, 4},
                                          {3, 4}, {5, 5}, {6, 5}, {7, 5},  {8, 1}};
    EXPECT_EQ(Choose(Ranked(), 3), expected);
}

TEST_F(TypeChoice, WithoutASpurtTypeTheMidForwardGetsTheFastType)
{
    // A kick area more than twice the base's is outside the bounds of every role that
    // weighs it (spurt, spurt_stamina, controller), so only the fast roles choose it.
    std::vector<MatchInf::player_type> types = {Type(), Faster(1.1)};
    types[1].kickable_margin = 1.9;
    const std::vector<Change> expected = {{9, 1}, {2, 1}, {4, 1}};
    EXPECT_EQ(Choose(types, 3), expected);
}

TEST_F(TypeChoice, TheCommandLogListsTheTypes)
{
    coachtest::CommandLog log;
    Choose({Type(), Faster(1.2)}, 3);
    const std::vector<std::string> lines = log.Lines();
    // Top speed, spurt over 3 cycles, stamina_inc_max and kick area, each with its
    // factor and membership (factor 2 with slope 3).
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "(t0)0 (1.000 0.000 0.500) (3.168 0.000 0.500) (45.000 0.455 0.796) "
                        "(1.085 0.000 0.500)");
    EXPECT_EQ(lines[1], "(t0)1 (1.200 0.200 0.881) (3.168 0.000 0.500) (60.000 0.455 0.796) "
                        "(1.085 0.000 0.500)");
}

}  // namespace
