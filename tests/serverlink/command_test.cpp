// The predicted effects of own commands: rates, records, sums and the
// dash limits, on scenes from the scenario builder.
#include "serverlink/command.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::Scenario;

namespace {

// The ball at a direction relative to my body (facing 0) and a distance.
void BallAt(Scenario& sc, float dir, float dist)
{
    sc.Ball({Polar2Vector(dist, dir)});
}

}  // namespace

TEST(Effects, KickRateByTheBallsPlace)
{
    Scenario sc(100);
    const ServerParam& sp = ServerParam::instance();
    const MySelf& me = wm::Self;
    const float kprate = static_cast<float>(sp.kprate);
    const float touch = me.player_size + static_cast<float>(sp.bsize);
    BallAt(sc, 0.0f, touch);
    EXPECT_NEAR(Skill::action.Kickrate(), kprate * me.effort, 1e-6);
    BallAt(sc, 180.0f, touch + me.kickable_margin);
    EXPECT_NEAR(Skill::action.Kickrate(), 0.5f * kprate * me.effort, 1e-6);
    // The computed form measures the distance over the kickable area.
    EXPECT_NEAR(Skill::action.CalcKickRate(0.0f, touch + me.kickable_area),
                0.75f * kprate * me.effort, 1e-6);
    EXPECT_NEAR(Skill::action.CalcKickRate(-90.0f, touch), 0.875f * kprate * me.effort, 1e-6);
}

TEST(Effects, RatesFromMyType)
{
    Scenario sc(100);
    sc.Me({{0, 0}, {0.5f, 0}});
    const MySelf& me = wm::Self;
    const Actions& a = Skill::action;
    EXPECT_FLOAT_EQ(a.Dashrate(), me.dash_power_rate * me.effort);
    EXPECT_FLOAT_EQ(a.Turnrate(), 1.0f / (1.0f + me.inertia_moment * 0.5f));
    EXPECT_FLOAT_EQ(a.Max_TurnAng(), a.Turnrate() * 180.0f);
    EXPECT_FLOAT_EQ(a.Max_KickEffect(), 0.0f);  // the ball is not kickable
    EXPECT_FLOAT_EQ(a.Max_DashEffect(), a.Dashrate() * 100.0f);
}

TEST(Effects, RecordsOfTheCommandsSent)
{
    Scenario sc(100);
    sc.Me({{0, 0}, {}, 90});
    Actions& a = Skill::action;
    a.RecordDash(-50.0f);
    EXPECT_FLOAT_EQ(a.UsedPower(100), 100.0f);
    EXPECT_NEAR(a.DashEffect(100).y, -50.0f * a.Dashrate(), 1e-5);
    a.RecordDash(40.0f);
    EXPECT_FLOAT_EQ(a.UsedPower(100), 40.0f);
    a.RecordTurn(30.0f);
    EXPECT_FLOAT_EQ(a.TurnEffect(100), 30.0f * a.Turnrate());
    a.RecordTurnNeck(-20.0f);
    EXPECT_FLOAT_EQ(a.TurnNeckEffect(100), -20.0f);
    sc.Ball({{0, 0.5f}});
    a.RecordKick(100.0f, -90.0f);  // to my right: along +x
    EXPECT_NEAR(a.KickEffect(100).x, 100.0f * a.Kickrate(), 1e-4);
    EXPECT_NEAR(a.KickEffect(100).y, 0.0f, 1e-4);
    a.ResetKickEffect(100);
    EXPECT_FLOAT_EQ(a.KickEffect(100).mod(), 0.0f);
    // Nothing recorded, or too long ago: zero.
    EXPECT_FLOAT_EQ(a.UsedPower(99), 0.0f);
    sc.UsedPower(30.0f, 49);
    EXPECT_FLOAT_EQ(a.UsedPower(49), 30.0f);
    sc.UsedPower(30.0f, 99);  // the slot of 49 now answers for 99
    EXPECT_FLOAT_EQ(a.UsedPower(49), 0.0f);
}

TEST(Effects, DashLimitsFromTheStamina)
{
    struct Case {
        float stamina;
        float forward;
        float backward;
    } cases[] = {{2000, 100, -100}, {1250, 49, -24}, {1100, 0, 0}};
    for (const Case& c : cases) {
        Scenario sc(100);
        ServerParam::instance().effort_dthr = 0.3;
        ServerParam::instance().stamina_max = 4000;
        testsupport::SelfState me;
        me.stamina = c.stamina;
        sc.Me(me);
        sc.KickEffect({1, 1}).TurnEffect(5.0f).UsedPower(7.0f);
        Skill::action.PreProcess();
        EXPECT_FLOAT_EQ(Skill::action.MaxDashPower(), c.forward) << c.stamina;
        EXPECT_FLOAT_EQ(Skill::action.MinDashPower(), c.backward) << c.stamina;
        // The new cycle's effects open at zero; the used power stays.
        EXPECT_FLOAT_EQ(Skill::action.KickEffect(100).mod(), 0.0f);
        EXPECT_FLOAT_EQ(Skill::action.TurnEffect(100), 0.0f);
        EXPECT_FLOAT_EQ(Skill::action.UsedPower(100), 7.0f);
    }
}

TEST(Effects, SumsOverTheCycles)
{
    Scenario sc(100);
    Actions& a = Skill::action;
    sc.KickEffect({1, 0}, 100).KickEffect({0, 2}, 101);
    const TVector<float> one = a.SummarizeKickeffectPos(100, 101, 0.94f);
    EXPECT_NEAR(one.x, 1.0f, 1e-5);
    const TVector<float> two = a.SummarizeKickeffectPos(100, 102, 0.94f);
    EXPECT_NEAR(two.x, 1.94f, 1e-5);
    EXPECT_NEAR(two.y, 2.0f, 1e-5);
    // A decay of 1 keeps every kick whole: no division by zero.
    const TVector<float> kept = a.SummarizeKickeffectPos(100, 102, 1.0f);
    EXPECT_NEAR(kept.x, 2.0f, 1e-5);
    const TVector<float> v = a.SummarizeKickeffectVel({0, 0}, 100, 102, 0.5f, 1.5f);
    // (1, 0) x 0.5, then (0.5, 2) cut to length 1.5, then x 0.5.
    const float cut = 1.5f / std::sqrt(0.25f + 4.0f);
    EXPECT_NEAR(v.x, 0.5f * cut * 0.5f, 1e-5);
    EXPECT_NEAR(v.y, 2.0f * cut * 0.5f, 1e-5);
    sc.TurnEffect(170.0f, 100).TurnEffect(30.0f, 101);
    EXPECT_NEAR(a.SummarizeTurneffect(100, 102), -160.0f, 1e-4);
    EXPECT_FLOAT_EQ(a.SummarizeTurneffect(102, 100), 0.0f);
    // 51 cycles back reads zero.
    EXPECT_FLOAT_EQ(a.SummarizeKickeffectPos(49, 50, 0.94f).mod(), 0.0f);
}

TEST(Effects, CatchOnlyAfterTheBan)
{
    Scenario sc(100);
    ASSERT_EQ(ServerParam::instance().cban_cycle, 5);
    Actions& a = Skill::action;
    EXPECT_TRUE(a.cancatch(100));
    sc.Cycle(95);
    a.RecordCatch();
    sc.Cycle(100);
    EXPECT_FALSE(a.cancatch(100));
    EXPECT_TRUE(a.cancatch(101));
    sc.PlayMode(8);
    EXPECT_FALSE(a.cancatch(101));
}

TEST(Effects, TimeShiftMovesEveryRecord)
{
    Scenario sc(100);
    sc.KickEffect({1, 0}).UsedPower(50.0f);
    Skill::action.RecordCatch();
    Skill::action.TimeShift();
    EXPECT_FLOAT_EQ(Skill::action.KickEffect(99).x, 1.0f);
    EXPECT_FLOAT_EQ(Skill::action.UsedPower(99), 50.0f);
    EXPECT_FLOAT_EQ(Skill::action.UsedPower(100), 0.0f);
    EXPECT_EQ(Skill::action.last_catch_time, 99);
}
