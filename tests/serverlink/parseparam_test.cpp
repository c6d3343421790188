#include "serverlink/parseparam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decision/agent.h"
#include "serverlink/perceptron.h"
#include "skills/goingthroughspeed.h"
#include "simserver/serverparam.h"
#include "support/diagnostics.h"
#include "worldmodel/worldmodel.h"

namespace {

class ParameterMessages : public ::testing::Test {
protected:
    // The members these messages change, put back after each case.
    struct Saved {
        double pspeed_max, dprate, maxp, pdecay, kmargin, bsize, psize, kickable_area, bdecay;
        int half_time, sim_st;
    };
    void SetUp() override
    {
        const ServerParam& s = sp();
        saved_ = {s.pspeed_max, s.dprate,        s.maxp,   s.pdecay,    s.kmargin, s.bsize,
                  s.psize,      s.kickable_area, s.bdecay, s.half_time, s.sim_st};
    }
    void TearDown() override
    {
        ServerParam& s = sp();
        s.pspeed_max = saved_.pspeed_max;
        s.dprate = saved_.dprate;
        s.maxp = saved_.maxp;
        s.pdecay = saved_.pdecay;
        s.kmargin = saved_.kmargin;
        s.bsize = saved_.bsize;
        s.psize = saved_.psize;
        s.kickable_area = saved_.kickable_area;
        s.bdecay = saved_.bdecay;
        GT_speed_utils::Initialize();
        s.half_time = saved_.half_time;
        s.sim_st = saved_.sim_st;
        for (auto& type : wm::playertypes)
            type = PlayerType();
    }
    static ServerParam& sp() { return ServerParam::instance(); }
    static void Parse(const std::string& msg) { Perceptron::sensory.Parse(msg.c_str()); }

    Saved saved_{};
};

}  // namespace

TEST_F(ParameterMessages, ServerSpeedLimitFromDashRateAndDecay)
{
    struct Case {
        const char* speed;
        double expected;
    } cases[] = {{"1.2", 1.0}, {"0.9", 0.9}};
    for (const Case& c : cases) {
        Parse(std::string("(server_param (dash_power_rate 0.006)(maxpower 100)(player_decay 0.4)"
                          "(player_speed_max ") +
              c.speed + "))");
        EXPECT_NEAR(sp().pspeed_max, c.expected, 1e-6) << c.speed;
    }
}

TEST_F(ParameterMessages, HalfTimeBecomesCyclesAndKickableAreaIsDerived)
{
    Parse("(server_param (simulator_step 100)(half_time 300)(kickable_margin 0.7)"
          "(ball_size 0.085)(player_size 0.3))");
    EXPECT_EQ(sp().half_time, 3000);
    EXPECT_NEAR(sp().kickable_area, 1.085, 1e-9);
}

TEST_F(ParameterMessages, ZeroSimulatorStepNeverDivides)
{
    // The reader refuses a step that is not positive; one already held is not used.
    Parse("(server_param (simulator_step 0)(half_time 300))");
    EXPECT_EQ(sp().sim_st, 100);
    for (int step : {0, -100}) {
        sp().sim_st = step;
        Parse("(server_param (half_time 300))");
        EXPECT_EQ(sp().half_time, 300) << step;
    }
}

TEST_F(ParameterMessages, PlayerTypeTable)
{
    sp().bsize = 0.085;
    sp().maxp = 100;
    Parse("(player_type (id 3)(player_speed_max 1.2)(stamina_inc_max 45)(player_decay 0.4)"
          "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.8)"
          "(kick_rand 0.1)(extra_stamina 20)(effort_max 0.9)(effort_min 0.5))");
    const PlayerType& t = wm::playertypes[3];
    EXPECT_NEAR(t.kickable_area, 1.185f, 1e-5);
    // 100 x 0.006 x 0.9 / 0.6 = 0.9 limits 1.2.
    EXPECT_NEAR(t.player_speed_max, 0.9f, 1e-5);
    EXPECT_FLOAT_EQ(t.stamina_inc_max, 45);
    EXPECT_FLOAT_EQ(t.player_decay, 0.4f);
    EXPECT_FLOAT_EQ(t.inertia_moment, 5);
    EXPECT_FLOAT_EQ(t.dash_power_rate, 0.006f);
    EXPECT_FLOAT_EQ(t.kick_rand, 0.1f);
    EXPECT_FLOAT_EQ(t.extra_stamina, 20);
    EXPECT_FLOAT_EQ(t.effort_max, 0.9f);
    EXPECT_FLOAT_EQ(t.effort_min, 0.5f);
    // A fast type whose limit lies above its own top speed keeps it.
    Parse("(player_type (id 4)(player_speed_max 0.8)(stamina_inc_max 45)(player_decay 0.4)"
          "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)"
          "(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6))");
    EXPECT_NEAR(wm::playertypes[4].player_speed_max, 0.8f, 1e-6);
}

// A server_param cut inside its ball_decay item ("0." and a stray byte) once
// set the decay to 0: the ball's race then took the logarithm of 0, and an
// opponent's interception cycles became NaN.
TEST_F(ParameterMessages, BrokenOrOutOfRangeDecayLeavesTheBallsRaceFinite)
{
    const std::string bodies[] = {
        "(server_param (ball_decay 0.\x06",
        "(server_param (ball_decay 0))",
        "(server_param (ball_decay 1.2))",
        "(server_param (ball_decay -0.5))",
    };
    for (const std::string& body : bodies) {
        sp().bdecay = 0.94;
        Parse(body);
        EXPECT_DOUBLE_EQ(sp().bdecay, 0.94) << body;
        GT_speed_utils::Initialize();
        EXPECT_TRUE(std::isfinite(GT_speed_utils::log_ball_decay)) << body;
        EXPECT_TRUE(std::isfinite(GT_speed_utils::BallDistanceRate(2.0f, 5.0f))) << body;
    }
    // A decay of 1 is a ball that rolls on: its race needs no logarithm.
    Parse("(server_param (ball_decay 1))");
    EXPECT_DOUBLE_EQ(sp().bdecay, 1.0);
    EXPECT_FLOAT_EQ(GT_speed_utils::BallDistanceRate(2.0f, 5.0f), 2.0f);
}

TEST_F(ParameterMessages, PlayerTypeOutOfRangeIsDropped)
{
    const std::string good[] = {"1.2", "45", "0.4", "5", "0.006", "0.3",
                                "0.7", "0",  "0",   "1", "0.6"};
    struct Case {
        int index;  // of the value in the message
        const char* value;
    };
    // Speed limit, decay, inertia and dash rate: the motion model divides by
    // them or decays by them; effort_max is a factor of the speed limit.
    const Case cases[] = {{0, "0"}, {2, "0"},      {2, "1.5"}, {2, "-0.4"}, {3, "-1"},
                          {4, "0"}, {4, "-0.006"}, {9, "0"},   {9, "-0.9"}};
    const char* names[] = {"player_speed_max", "stamina_inc_max", "player_decay",
                           "inertia_moment",   "dash_power_rate", "player_size",
                           "kickable_margin",  "kick_rand",       "extra_stamina",
                           "effort_max",       "effort_min"};
    for (const Case& c : cases) {
        wm::playertypes[2] = PlayerType();
        const float before = wm::playertypes[2].player_decay;
        std::string msg = "(player_type (id 2)";
        for (int i = 0; i < 11; ++i)
            msg += std::string("(") + names[i] + " " + (i == c.index ? c.value : good[i]) + ")";
        msg += ")";
        const std::string said = testsupport::Diagnostics([&] { Parse(msg); });
        EXPECT_NE(said.find("player_type 2 with a number out of range: dropped"), std::string::npos)
            << names[c.index] << " " << c.value << ": " << said;
        EXPECT_EQ(wm::playertypes[2].player_decay, before) << names[c.index] << " " << c.value;
        EXPECT_EQ(wm::playertypes[2].kickable_margin, PlayerType().kickable_margin)
            << names[c.index] << " " << c.value;
        EXPECT_GT(wm::playertypes[2].player_speed_max, 0.0f) << names[c.index] << " " << c.value;
    }
}

// Speeds, rates and efforts each above 0 but so small that the top speed they
// make could not be stepped by (the goalie's searches step along a path by
// it), or is none as a float: the top speed modelled is the slowest one, for
// a player type and for the server's own.
TEST_F(ParameterMessages, TinySpeedsRatesAndEffortsMakeTheSlowestTopSpeed)
{
    sp().maxp = 100;
    const std::string tiny = "0." + std::string(24, '0') + "1";  // 1e-25
    const struct {
        std::string speed, rate, effort;
    } cases[] = {
        {tiny, "0.006", "1"}, {"1.2", tiny, "1"}, {"1.2", "0.006", tiny}, {"1.2", tiny, tiny}};
    for (const auto& c : cases) {
        wm::playertypes[2] = PlayerType();
        Parse("(player_type (id 2)(player_speed_max " + c.speed +
              ")(stamina_inc_max 45)(player_decay 0.4)(inertia_moment 5)(dash_power_rate " +
              c.rate + ")(player_size 0.3)(kickable_margin 0.7)(kick_rand 0)(extra_stamina 0)" +
              "(effort_max " + c.effort + ")(effort_min 0.6))");
        const std::string what = c.speed + " " + c.rate + " " + c.effort;
        EXPECT_EQ(wm::playertypes[2].kickable_margin, 0.7f) << what << ": dropped";
        EXPECT_EQ(wm::playertypes[2].player_speed_max, PlayerType::kSlowestSpeedMax) << what;
        PlayerType copy;
        copy.CopyType(2);
        EXPECT_EQ(copy.player_speed_max, PlayerType::kSlowestSpeedMax) << what;
    }
    // A decay of 1 sets no limit, but the slowest top speed still holds.
    Parse("(player_type (id 2)(player_speed_max " + tiny +
          ")(stamina_inc_max 45)(player_decay 1)(inertia_moment 5)(dash_power_rate 0.006)"
          "(player_size 0.3)(kickable_margin 0.7)(kick_rand 0)(extra_stamina 0)(effort_max 1)"
          "(effort_min 0.6))");
    EXPECT_EQ(wm::playertypes[2].player_speed_max, PlayerType::kSlowestSpeedMax);
    Parse("(server_param (dash_power_rate " + tiny + ")(maxpower " + tiny +
          ")(player_decay 0.4)(player_speed_max 1.2))");
    EXPECT_NEAR(sp().dprate, 1e-25, 1e-30);
    EXPECT_FLOAT_EQ(static_cast<float>(sp().pspeed_max), PlayerType::kSlowestSpeedMax);
}

TEST_F(ParameterMessages, PlayerTypeOutsideTheTableChangesNothing)
{
    PlayerType before[wm::kMaxPlayerTypes];
    for (int i = 0; i < wm::kMaxPlayerTypes; ++i)
        before[i] = wm::playertypes[i];
    for (const char* id : {"9", "7", "-1"}) {
        Parse(std::string("(player_type (id ") + id +
              ")(player_speed_max 0.5)(stamina_inc_max 1)(player_decay 0.1)(inertia_moment 1)"
              " (dash_power_rate 0.1)(player_size 1)(kickable_margin 1)(kick_rand 1)"
              " (extra_stamina 1)(effort_max 1)(effort_min 1))");
    }
    for (int i = 0; i < wm::kMaxPlayerTypes; ++i) {
        EXPECT_EQ(wm::playertypes[i].player_speed_max, before[i].player_speed_max) << i;
        EXPECT_EQ(wm::playertypes[i].player_size, before[i].player_size) << i;
    }
}

TEST_F(ParameterMessages, PlayerParamChangesNothing)
{
    const double speed = sp().pspeed_max;
    Parse("(player_param (player_types 7)(pt_max 3)(random_seed 5))");
    EXPECT_EQ(sp().pspeed_max, speed);
}

TEST_F(ParameterMessages, ChangePlayerTypeOfTeamMatesOnly)
{
    Agent::MyNumber = 4;
    wm::playertypes[2].player_size = 0.42f;
    Parse("(change_player_type 4 2)");
    EXPECT_FLOAT_EQ(wm::Self.player_size, 0.42f);
    Parse("(change_player_type 7 2)");
    EXPECT_FLOAT_EQ(wm::MyTeam[6].player_size, 0.42f);
    // An opponent's change carries no type; a number outside the team is dropped.
    const float other = wm::MyTeam[8].player_size;
    Parse("(change_player_type 9)");
    Parse("(change_player_type 40 2)");
    EXPECT_FLOAT_EQ(wm::MyTeam[8].player_size, other);
}
