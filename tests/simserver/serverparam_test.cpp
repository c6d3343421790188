/*
 * Tests the server parameter set: table defaults and accessors, the registration of each parameter
 * in the map of its kind, the values getOptions derives after reading, and how parameter messages
 * are parsed, refused or passed over. Each test builds its own FreshServerParam, which exposes the
 * protected maps and adds read, registered and knows helpers, so no state is shared with
 * ServerParam::instance(). Messages go through ParseOptions and command lines through getOptions,
 * and CapturedReports holds what either prints to standard error.
 */
#include "paramsupport.h"

#include "simserver/serverparam.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using paramtest::CapturedReports;
using paramtest::CommandLine;
using paramtest::TempDir;

// A fresh set for each test, apart from the process's instance.
class FreshServerParam : public ServerParam {
public:
    using ServerParam::bool_map;
    using ServerParam::double_map;
    using ServerParam::int_map;
    using ServerParam::onoff_map;
    using ServerParam::str_map;

    void read(std::initializer_list<std::string> words)
    {
        const CommandLine line(words);
        getOptions(line.argc(), line.argv());
    }
    // Sums the five map sizes, so a name registered in two maps would count twice.
    std::size_t registered() const
    {
        return int_map.size() + str_map.size() + bool_map.size() + onoff_map.size() +
               double_map.size();
    }
    // True when the name is in any of the five maps.
    bool knows(const std::string& name) const
    {
        return int_map.count(name) + str_map.count(name) + bool_map.count(name) +
                   onoff_map.count(name) + double_map.count(name) !=
               0;
    }
};

TEST(ServerParamDefaults, DerivedValuesFromTheDefaults)
{
    FreshServerParam param;
    // An empty command line still runs the derivation step: half_time turns from the table's 300
    // into 3000, matching 300 seconds over the 100 ms simulator step, and lcm_st equals lcm(100,
    // 150) = 300 from sim_st and send_st.
    param.read({});
    EXPECT_EQ(param.half_time, 3000);
    EXPECT_DOUBLE_EQ(param.kickable_area, 1.085);
    EXPECT_DOUBLE_EQ(param.ctlradius_width, 1.7);
    EXPECT_EQ(param.lcm_st, 300);
    EXPECT_EQ(param.sim_st, 100);
    EXPECT_EQ(param.send_st, 150);
    EXPECT_DOUBLE_EQ(param.dist_qstep_l, 0.1);
    EXPECT_DOUBLE_EQ(param.land_qstep_r, 0.01);
    EXPECT_DOUBLE_EQ(param.dir_qstep_l, 0.1);
}

TEST(ServerParamDefaults, TableValuesAndAccessors)
{
    FreshServerParam param;
    EXPECT_DOUBLE_EQ(param.gwidth, 14.02);
    EXPECT_DOUBLE_EQ(param.bdecay, 0.94);
    EXPECT_DOUBLE_EQ(param.stamina_inc, 45);
    EXPECT_EQ(param.portnum, 6000);
    EXPECT_EQ(param.SayCoachMsgSize, 128);
    EXPECT_TRUE(param.penalty_shoot_outs);
    EXPECT_FALSE(param.win_no);
    EXPECT_EQ(param.landmark_file, "~/.simserver-landmark.xml");
    EXPECT_EQ(param.log_date_format, "%Y%m%d%H%M-");
    EXPECT_EQ(param.kaway_start, -1);
    EXPECT_DOUBLE_EQ(param.winang, 0);
    EXPECT_EQ(param.m_module_dir, "");
    EXPECT_DOUBLE_EQ(param.tackleDist(), 2.5);
    EXPECT_DOUBLE_EQ(param.tackleBackDist(), 0.5);
    EXPECT_DOUBLE_EQ(param.tackleWidth(), 1.25);
    EXPECT_EQ(param.tackleCycles(), 10);
    EXPECT_EQ(param.sayMsgSize(), 10);
    // sayMsgSize() starts equal to the SAY_MSG_SIZE constant; a message can change the former but
    // not the latter.
    EXPECT_EQ(ServerParam::SAY_MSG_SIZE, 10);
    EXPECT_STREQ(ServerParam::SERVER_CONF, "~/.simserver-server.conf");
}

TEST(ServerParamDefaults, RegistersEveryParameterInTheTableOfItsKind)
{
    FreshServerParam param;
    // 175 names across the five maps; kickable_area is derived, so it is absent from all of them.
    // The port entry holds the address of portnum itself.
    EXPECT_EQ(param.registered(), 175u);
    EXPECT_EQ(param.double_map.count("goal_width"), 1u);
    EXPECT_EQ(param.int_map.count("port"), 1u);
    EXPECT_EQ(param.bool_map.count("coach"), 1u);
    EXPECT_EQ(param.onoff_map.count("synch_mode"), 1u);
    EXPECT_EQ(param.str_map.count("team_l_start"), 1u);
    EXPECT_EQ(param.int_map.at("port").M_version, 8u);
    EXPECT_EQ(param.int_map.at("port").M_data, &param.portnum);
    EXPECT_EQ(param.double_map.at("recover_init").M_version, 9u);
    EXPECT_FALSE(param.knows("kickable_area"));
}

TEST(ServerParamDefaults, InstanceIsOneObject)
{
    EXPECT_EQ(&ServerParam::instance(), &ServerParam::instance());
}

TEST(ServerParamDerived, SlowDownFactorScalesTheSteps)
{
    FreshServerParam param;
    // With a factor of 2, sim_st, sb_step and sv_st go to 200 and send_st to 300, while recv_st
    // stays 10 and half_time stays 3000 cycles; lcm_st becomes lcm(200, 300) = 600.
    param.read({"-slow_down_factor", "2"});
    EXPECT_EQ(param.sim_st, 200);
    EXPECT_EQ(param.sb_step, 200);
    EXPECT_EQ(param.sv_st, 200);
    EXPECT_EQ(param.send_st, 300);
    EXPECT_EQ(param.recv_st, 10);
    EXPECT_EQ(param.half_time, 3000);
    EXPECT_EQ(param.lcm_st, 600);
}

TEST(ServerParamDerived, SynchModeTakesTheOffsetIntoTheCommonStep)
{
    FreshServerParam param;
    // With synch_mode on, the offset joins the common step: lcm(300, 60) = 300 leaves it as it
    // was, lcm(300, 70) = 2100 raises it. Without synch_mode the offset is left out.
    param.read({"-synch_mode", "on", "-synch_offset", "60"});
    EXPECT_EQ(param.lcm_st, 300);
    FreshServerParam odd;
    odd.read({"-synch_mode", "on", "-synch_offset", "70"});
    EXPECT_EQ(odd.lcm_st, 2100);
    FreshServerParam off;
    off.read({"-synch_offset", "70"});
    EXPECT_EQ(off.lcm_st, 300);
}

TEST(ServerParamDerived, TeamQuantizeStepsFollowTheGeneralOnes)
{
    FreshServerParam param;
    // quantize_step_dist_team_l given on the line is still replaced by quantize_step, both teams'
    // direction steps take quantize_step_dir, and the landmark step keeps 0.01.
    param.read({"-quantize_step_dist_team_l", "0.5", "-quantize_step", "0.2", "-quantize_step_dir",
                "0.3"});
    EXPECT_DOUBLE_EQ(param.dist_qstep_l, 0.2);
    EXPECT_DOUBLE_EQ(param.dist_qstep_r, 0.2);
    EXPECT_DOUBLE_EQ(param.dir_qstep_r, 0.3);
    EXPECT_DOUBLE_EQ(param.land_qstep_l, 0.01);
}

TEST(ServerParamDerived, NonPositiveStepsAreRejected)
{
    CapturedReports reports;
    FreshServerParam param;
    // Each non-positive value is refused and the earlier value kept, so half_time and lcm_st come
    // out as with no options at all.
    param.read({"-slow_down_factor", "0", "-simulator_step", "-100", "-send_step", "0"});
    EXPECT_EQ(param.slow_down_factor, 1);
    EXPECT_EQ(param.sim_st, 100);
    EXPECT_EQ(param.half_time, 3000);
    EXPECT_EQ(param.lcm_st, 300);
    EXPECT_NE(reports.err().find("\"slow_down_factor\" needs a positive int value"),
              std::string::npos);
}

TEST(ServerParamDerived, LogDirectoriesAreTildeExpanded)
{
    FreshServerParam param;
    // An absolute path is left as given, and so is one whose leading tilde names an unknown user.
    param.read({"-text_log_dir", "/logs", "-game_log_dir", "~no-such-user-here/g"});
    EXPECT_EQ(param.text_log_dir, "/logs");
    EXPECT_EQ(param.game_log_dir, "~no-such-user-here/g");
}

TEST(ServerParamMessages, ServerBodyOverwritesItems)
{
    CapturedReports reports;
    FreshServerParam param;
    // A quoted string loses its quotes, the integer 1 sets the flags verbose and CoachMode, and
    // say_msg_size changes sayMsgSize() even though SAY_MSG_SIZE is fixed.
    param.ParseOptions(
        "(goal_width 20)(verbose 1)(landmark_file \"x.xml\")(coach 1)(say_msg_size 512)");
    EXPECT_DOUBLE_EQ(param.gwidth, 20);
    EXPECT_TRUE(param.verbose);
    EXPECT_EQ(param.landmark_file, "x.xml");
    EXPECT_TRUE(param.CoachMode);
    EXPECT_EQ(param.sayMsgSize(), 512);
    EXPECT_EQ(reports.err(), "");
}

// The reals the player's arithmetic needs in a range: a value outside leaves
// the one before, from every source; the edge of the range is taken.
TEST(ServerParamMessages, RealsOutsideTheirRangesAreRefused)
{
    // One row per bound: a value just outside is refused, then a value at the edge is accepted.
    // member points at the double the name is registered for.
    struct Case {
        const char* name;
        double ServerParam::*member;
        const char* refused;
        const char* taken;
        double taken_value;
    };
    const Case cases[] = {
        {"ball_decay", &ServerParam::bdecay, "0", "1", 1.0},
        {"ball_decay", &ServerParam::bdecay, "1.5", "0.01", 0.01},
        {"player_decay", &ServerParam::pdecay, "-0.4", "1", 1.0},
        {"player_decay", &ServerParam::pdecay, "1.0001", "0.5", 0.5},
        {"dash_power_rate", &ServerParam::dprate, "0", "0.01", 0.01},
        {"kick_power_rate", &ServerParam::kprate, "-0.027", "0.03", 0.03},
        {"maxpower", &ServerParam::maxp, "0", "50", 50.0},
        {"player_speed_max", &ServerParam::pspeed_max, "0", "1.5", 1.5},
        {"ball_speed_max", &ServerParam::bspeed_max, "-3", "3", 3.0},
        {"stamina_max", &ServerParam::stamina_max, "0", "8000", 8000.0},
        {"inertia_moment", &ServerParam::inertia_moment, "-1", "0", 0.0},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CapturedReports reports;
        FreshServerParam message;
        const double before = message.*c.member;
        // goal_width after the refused item must still be set, so a refusal does not stop parsing
        // of the rest of the message.
        message.ParseOptions(("(" + name + " " + c.refused + ")(goal_width 20)").c_str());
        EXPECT_DOUBLE_EQ(message.*c.member, before) << name << " " << c.refused;
        EXPECT_DOUBLE_EQ(message.gwidth, 20) << name;
        EXPECT_NE(reports.err().find(std::string("not `") + c.refused + "' for option `" + name),
                  std::string::npos)
            << reports.err();
        message.ParseOptions(("(" + name + " " + c.taken + ")").c_str());
        EXPECT_DOUBLE_EQ(message.*c.member, c.taken_value) << name << " " << c.taken;

        FreshServerParam line;
        // The same refused value from the command line also leaves the default.
        line.read({"-" + name, c.refused});
        EXPECT_DOUBLE_EQ(line.*c.member, before) << name << " " << c.refused;
    }
}

TEST(ServerParamMessages, CoachSetPassesOverThePlayerOnlyParameters)
{
    CapturedReports reports;
    FreshServerParam param;
    // The coach set registers 16 fewer names, 159 against 175.
    param.useCoachParamSet();
    EXPECT_EQ(param.registered(), 159u);
    // Documented server parameters that the coach does not keep: read past in silence.
    param.ParseOptions("(recover_init 2)(pen_dist_x 30)(module_dir \"m (x)\")(ball_decay 0.5)");
    // Skipped names keep their defaults. The parentheses inside the quoted module_dir value do not
    // end the item early, since ball_decay after it is still applied.
    EXPECT_DOUBLE_EQ(param.recover_init, 1);
    EXPECT_DOUBLE_EQ(param.pen_dist_x, 42.5);
    EXPECT_EQ(param.m_module_dir, "");
    EXPECT_DOUBLE_EQ(param.bdecay, 0.5);
    EXPECT_EQ(reports.err(), "");
}

TEST(ServerParamMessages, LaterServersParametersArePassedOverAndOthersReported)
{
    CapturedReports reports;
    FreshServerParam param;
    // Only the name matching no known or later-server parameter is reported; the quoted value with
    // parentheses is read past as one item.
    param.ParseOptions("(stamina_capacity 130600)(fixed_teamname_l \"A (1)\")(golden_goal 0)"
                       "(ball_decay 0.5)(no_such_parameter 1)(goal_width 20)");
    EXPECT_DOUBLE_EQ(param.bdecay, 0.5);
    EXPECT_DOUBLE_EQ(param.gwidth, 20);
    EXPECT_EQ(reports.err(), "Unrecognized parameter on parse options: no_such_parameter\n");
}

}  // namespace
