#include "skills/stamincontrol.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;
using testsupport::SelfState;

constexpr float kStamincontrolEps = 1e-3f;

TEST(Stamincontrol, StaminaFactor)
{
    const float stamina[] = {0, 1000, 1500, 1750, 2000, 2250, 2500, 3250, 3500, 4000};
    const float factor[] = {0, 0, 0, 0.1f, 0.2f, 0.425f, 0.65f, 0.95f, 1.0f, 1.0f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(Stamincontrol::stmreduce(stamina[i]), factor[i], kStamincontrolEps)
            << stamina[i];
}

TEST(Stamincontrol, DistanceFactor)
{
    struct Case {
        float d;
        bool offensive;
        float f;
    };
    const Case cases[] = {{0, false, 1.0f},      {22.5f, false, 0.975f}, {22.5f, true, 0.9f},
                          {50, true, 0.35f},     {50, false, 0.6f},      {37.5f, false, 0.675f},
                          {17.5f, true, 0.975f}, {15, true, 1.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Stamincontrol::attreduce(c.d, c.offensive), c.f, kStamincontrolEps) << c.d;
}

class ReduceSpeed : public testsupport::SideScene {
protected:
    // Me at pos with a stamina of 3250 (S = 0.95), the ball at the centre.
    void Place(TVector<float> pos, const char* role)
    {
        SelfState s(pos);
        s.stamina = 3250;
        sc.Me(s);
        wm::Self.SetRole(wm::Self.role_number, role);
        sc.Ball({{0, 0}});
        wm::FieldInfo.SetArounds();
        wm::situation.GameState = 1;
    }

    Scenario sc;
    Stamincontrol control;
};

TEST_P(ReduceSpeed, DefensivePositions)
{
    Place({-10, 0}, "CF");
    EXPECT_NEAR(control.reducespeed({-20, 0}, 1.0f, AT_POSITION_DEFENSE, 1), 0.3f * 0.95f,
                kStamincontrolEps);
    // A forward not offside: max(defendness, 0.4) x S.
    const float d = Max(wm::Self.defendness(), 0.4f);
    EXPECT_NEAR(control.reducespeed({-20, 0}, 1.0f, AT_POSITION_DEFENSE, 0), d * 0.95f,
                kStamincontrolEps);
    // May be offside.
    wm::FieldInfo.guessed_offside.Setdata(14, sc.Now());
    EXPECT_FLOAT_EQ(control.reducespeed({-20, 0}, 0.5f, AT_POSITION_DEFENSE, 0), 0.8f);
    // Offside: 1.0 whatever was asked.
    Place({10, 0}, "CF");
    EXPECT_FLOAT_EQ(control.reducespeed({-20, 0}, 0.3f, AT_POSITION_DEFENSE, 0), 1.0f);
    // Not play on: 0.8 S.
    wm::situation.GameState = 2;
    EXPECT_NEAR(control.reducespeed({-20, 0}, 0.3f, AT_POSITION_DEFENSE, 0), 0.8f * 0.95f,
                kStamincontrolEps);
    // A back in play on runs as asked; a midfielder by its distance factor.
    Place({-10, 0}, "LD");
    EXPECT_FLOAT_EQ(control.reducespeed({-20, 0}, 0.7f, AT_POSITION_DEFENSE, 0), 0.7f);
    Place({-10, 0}, "LM");
    EXPECT_NEAR(control.reducespeed({-25, 0}, 1.0f, AT_POSITION_DEFENSE, 0),
                wm::Self.defendness() * std::sqrt(0.95f * 0.95f), kStamincontrolEps);
}

TEST_P(ReduceSpeed, OffensivePositionsInOneChain)
{
    Place({-10, 0}, "LD");
    const float a = 0.2f + 0.8f * wm::Self.attackness();
    EXPECT_NEAR(control.reducespeed({-20, 0}, 1.0f, AT_POSITION_OFFENSE, 0), a * 0.95f,
                kStamincontrolEps);
    // Out of play on the first factor joins the chain.
    wm::situation.GameState = 3;
    EXPECT_NEAR(control.reducespeed({-20, 0}, 1.0f, AT_POSITION_OFFENSE, 0),
                0.6f * 0.95f * a * 0.95f, kStamincontrolEps);
    EXPECT_NEAR(control.reducespeed({-20, 0}, 1.0f, AT_POSITION_OFFENSE, 2), a * 0.95f,
                kStamincontrolEps);
    // A midfielder far from the ball keeps the larger factor, S.
    Place({-10, 0}, "LM");
    EXPECT_NEAR(control.reducespeed({-45, 0}, 1.0f, AT_POSITION_OFFENSE, 0), a * 0.95f,
                kStamincontrolEps);
    // A fast forward with its target well behind it: 0.4.
    Place({-10, 0}, "CF");
    EXPECT_FLOAT_EQ(control.reducespeed({-20, 0}, 3.0f, AT_POSITION_OFFENSE, 0), 0.4f);
    // Offside runs and other types: as asked.
    EXPECT_FLOAT_EQ(control.reducespeed({-20, 0}, 0.9f, AT_POSITION_OFFSIDE, 1), 0.9f);
    EXPECT_FLOAT_EQ(control.reducespeed({-20, 0}, 0.9f, AT_OTHER, 1), 0.9f);
}

RC_ON_BOTH_SIDES(ReduceSpeed);

}  // namespace
