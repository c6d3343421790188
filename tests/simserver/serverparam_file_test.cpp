/*
 * Checks the server parameter file as a whole: the exact layout writeConfig produces for a created
 * file, that written values reflect the members' current state, that reading a written file back
 * restores every written key, and how several -sfile files and the command line combine.
 * expected_lines gives the layout line by line; WritableServerParam exposes the five protected
 * registration maps and readParams, and its values and changeEverything helpers snapshot and
 * disturb every registered member through the pointers those maps hold. The fixture gives each
 * test a fresh TempDir and CapturedReports, so files and printed messages stay separate per test.
 */
#include "paramsupport.h"

#include "simserver/serverparam.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using paramtest::CapturedReports;
using paramtest::CommandLine;
using paramtest::TempDir;

// The lines of a written server parameter file. A line ending in ": " stands
// for a key line with its value.
const char* const expected_lines[] = {
    "# Configurations for simserver",
    "# Lines that start '#' are comment lines.",
    "",
    "# width of goals",
    "goal_width: ",
    "",
    "# size, decay, random parameter, weight, maximum speed of players",
    "player_size: ",
    "player_decay: ",
    "player_rand: ",
    "player_weight: ",
    "player_speed_max: ",
    "player_accel_max: ",
    "",
    "# maximum and recovery step of player's stamina",
    "stamina_max: ",
    "stamina_inc_max: ",
    "",
    "# decriment threshold ,decriment step and minimum of player's recovery",
    "recover_dec_thr: ",
    "recover_dec: ",
    "recover_min: ",
    "",
    "# decriment threshold, decriment step, incriment threshold, incriment step",
    "# and minimum of player's effort",
    "effort_dec_thr: ",
    "effort_dec: ",
    "effort_inc_thr: ",
    "effort_inc: ",
    "effort_min: ",
    "",
    "# maximum, recovery step and decay of player's hear capacity",
    "hear_max: ",
    "hear_inc: ",
    "hear_decay: ",
    "",
    "# inertia moment of player",
    "inertia_moment: ",
    "",
    "# interval of sense_body",
    "sense_body_step: ",
    "",
    "# goalie catchable area length, width",
    "catchable_area_l: ",
    "catchable_area_w: ",
    "",
    "# goalie catchbale probability",
    "catch_probability: ",
    "",
    "# goalie catch ban cycle",
    "catch_ban_cycle: ",
    "",
    "# goalie max moves after catch",
    "goalie_max_moves: ",
    "",
    "# size, decay, random parameter, weight and maximum speed of a ball",
    "ball_size: ",
    "ball_decay: ",
    "ball_rand: ",
    "ball_weight: ",
    "ball_speed_max: ",
    "ball_accel_max: ",
    "",
    "# force, direction and random parameter of wind",
    "wind_force: ",
    "wind_dir: ",
    "wind_rand: ",
    "",
    "# kickable margin. kickable_area = kickable_margin + bsize + psize",
    "kickable_margin: ",
    "",
    "# corner kick margin",
    "ckick_margin: ",
    "",
    "# magnification of power in dash, kick ",
    "dash_power_rate: ",
    "kick_power_rate: ",
    "",
    "# kick randomeness",
    "kick_rand: ",
    "",
    "# angle of view corn [unit: degree]",
    "visible_angle: ",
    "",
    "# audio cut off distance",
    "audio_cut_dist: ",
    "",
    "# quantize step of distance for move_object, landmark",
    "quantize_step: ",
    "quantize_step_l: ",
    "",
    "# max and min of power in dash and kick",
    "maxpower: ",
    "minpower: ",
    "",
    "# max and min of power in turn",
    "maxmoment: ",
    "minmoment: ",
    "",
    "# max and min of power in turn_neck",
    "maxneckmoment: ",
    "minneckmoment: ",
    "",
    "# max and min of neck angle",
    "maxneckang: ",
    "minneckang: ",
    "",
    "# Default port number",
    "port: ",
    "",
    "# Default coach port number",
    "coach_port: ",
    "",
    "# Default oline coach port number",
    "olcoach_port: ",
    "",
    "# Default upper limit of the number of online coach's message",
    "say_coach_cnt_max: ",
    "",
    "# Default upper limit of length of online coach's message",
    "say_coach_msg_size: ",
    "",
    "# Parameters for the new coach language",
    "# time window which controls how many messages can be sent",
    "clang_win_size: ",
    "# number of messages per window",
    "clang_define_win: ",
    "clang_meta_win: ",
    "clang_advice_win: ",
    "clang_info_win: ",
    "clang_del_win: ",
    "clang_rule_win: ",
    "# delay between receipt of message and send to players",
    "clang_mess_delay: ",
    "# maximum number of coach messages sent per cycle",
    "clang_mess_per_cycle: ",
    "# How long after playon before coaches can send freeform",
    "freeform_wait_period: ",
    "# How long coach can send freeform for after freeform_wait_period",
    "freeform_send_period: ",
    "",
    "# Default interval of online coach's look",
    "send_vi_step: ",
    "",
    "# time step of simulation [unit:msec]",
    "simulator_step: ",
    "",
    "# time step of visual information [unit:msec]",
    "send_step: ",
    "",
    "# time step of acception of command [unit: msec]",
    "recv_step: ",
    "",
    "# length of half of game [unit:sec]",
    "# (if negative, a game does not stop automatically)",
    "half_time: ",
    "",
    "# number of cycles to wait until dropping the ball automatically",
    "# for free kicks, corner kicks and so on",
    "# (0 means do not drop automatically)",
    "drop_ball_time: ",
    "",
    "# string size of say message [unit:byte]",
    "say_msg_size: ",
    "",
    "# flag for using off side rule. [on/off]",
    "use_offside: ",
    "",
    "# offside active area size",
    "offside_active_area_size: ",
    "",
    "# forbid kick off offside. [on/off] ",
    "forbid_kick_off_offside: ",
    "",
    "# flag for verbose mode. [on/off]",
    "verbose: ",
    "",
    "# offside kick margin. ",
    "offside_kick_margin: ",
    "",
    "",
    "#coach_w_referee",
    "",
    "# how much to slow a player down when it's on the top half of the field",
    "#",
    "# 1.0 means no change",
    "# 2.0 means twice as slow, 10.0 means ten times as slow, etc",
    "# 0.5 means twice as fast",
    "# 0.0 and less is invalid.  This is not error checked",
    "slowness_on_top_for_left_team: ",
    "slowness_on_top_for_right_team: ",
    "",
    "synch_mode: ",
    "#synch_micro_sleep: ",
    "",
    "# Send client commands to monitors. [on/off]",
    "send_comms: ",
    "",
    "# LOGGING",
    "# game logging. [on/off]",
    "text_logging: ",
    "game_logging: ",
    "# game_log version.",
    "game_log_version: ",
    "# Output directories",
    "text_log_dir: ",
    "game_log_dir: ",
    "# Fixed output names",
    "text_log_fixed_name: ",
    "game_log_fixed_name: ",
    "# Use fixed output names",
    "text_log_fixed: ",
    "game_log_fixed: ",
    "# Add date stamp to output names",
    "text_log_dated: ",
    "game_log_dated: ",
    "log_date_format: ",
    "# Write ms between cycles in text log. [on/off]",
    "log_times: ",
    "# Record messages in game log",
    "record_messages: ",
    "# Log file compression",
    "text_log_compression: ",
    "game_log_compression: ",
    "# Write ms taken for each part of a cycle in text log. [on/off]",
    "profile: ",
    "",
    "# Point to parameters",
    "point_to_ban: ",
    "point_to_duration: ",
    "",
    "# Tackle parameters",
    "tackle_dist: ",
    "tackle_back_dist: ",
    "tackle_width: ",
    "tackle_exponent: ",
    "tackle_cycles: ",
    "tackle_power_rate: ",
    "",
    "# Enable free kick fault and back pass detection",
    "free_kick_faults: ",
    "back_passes: ",
    "",
    "# Force proper goal kicks",
    "proper_goal_kicks: ",
    "stopped_ball_vel: ",
    "max_goal_kicks: ",
    "",
    "# Enable automatic kick off of games and exit when game is over",
    "auto_mode: ",
    "# Kick off wait is the number of cycles to wait after all the",
    "# players are connected before the game or half time is kicked off",
    "# -1 indicates wait forever",
    "kick_off_wait: ",
    "# Connect wait is the number of cycles to wait for all the players",
    "# to connect before kicking off",
    "# -1 indicates wait forever",
    "connect_wait: ",
    "# Game over wait is the number of cycles to wait after the end of",
    "# game before exiting",
    "# -1 indicates wait forever",
    "game_over_wait: ",
    "",
    "# Use the following commands to automatically start the teams",
    "team_l_start: ",
    "team_r_start: ",
    "",
    "# Enable fullstate information",
    "fullstate_l: ",
    "fullstate_r: ",
    "",
    "# Enable keepaway mode",
    "keepaway: ",
    "# Keepaway region size",
    "keepaway_length: ",
    "keepaway_width: ",
    "# Automatically start Keepaway match after delay (seconds)",
    "keepaway_start: ",
    "# Keepaway logging. [on/off]",
    "keepaway_logging: ",
    "# Output directory",
    "keepaway_log_dir: ",
    "# Fixed output name",
    "keepaway_log_fixed_name: ",
    "# Use fixed output name",
    "keepaway_log_fixed: ",
    "# Add date stamp to output name",
    "keepaway_log_dated: ",
    "",
};

// Each map entry's M_data points at a member of this object, so writing through it changes the
// object itself; the helpers below use that to reach every registered value without naming
// members.
class WritableServerParam : public ServerParam {
public:
    using ServerParam::bool_map;
    using ServerParam::double_map;
    using ServerParam::int_map;
    using ServerParam::onoff_map;
    using ServerParam::readParams;
    using ServerParam::str_map;

    // Runs getOptions on a built argv, so -sfile files are read or created and the command line
    // applied, with messages going to the captured streams.
    void read(std::initializer_list<std::string> words)
    {
        const CommandLine line(words);
        getOptions(line.argc(), line.argv());
    }

    // Every registered value, as text, by name.
    std::map<std::string, std::string> values() const
    {
        // The maps are walked in a fixed order and a later map would overwrite a same-named entry
        // from an earlier one. Doubles use the stream's default formatting, and both on/off and
        // bool flags become "on" or "off".
        std::map<std::string, std::string> all;
        for (const auto& [name, holder] : int_map) {
            all[name] = std::to_string(*holder.M_data);
        }
        for (const auto& [name, holder] : double_map) {
            std::ostringstream text;
            text << *holder.M_data;
            all[name] = text.str();
        }
        for (const auto& [name, holder] : onoff_map) {
            all[name] = *holder.M_data ? "on" : "off";
        }
        for (const auto& [name, holder] : bool_map) {
            all[name] = *holder.M_data ? "on" : "off";
        }
        for (const auto& [name, holder] : str_map) {
            all[name] = *holder.M_data;
        }
        return all;
    }

    // Gives every registered member a value other than its present one.
    void changeEverything()
    {
        // Each kind changes differently: ints by 1, doubles by 0.5, flags toggled, strings
        // extended. A value that comes back equal to the original after a read can therefore only
        // have come from the file.
        for (auto& [name, holder] : int_map) {
            *holder.M_data += 1;
        }
        for (auto& [name, holder] : double_map) {
            *holder.M_data += 0.5;
        }
        for (auto& [name, holder] : onoff_map) {
            *holder.M_data = !*holder.M_data;
        }
        for (auto& [name, holder] : bool_map) {
            *holder.M_data = !*holder.M_data;
        }
        for (auto& [name, holder] : str_map) {
            *holder.M_data += "changed";
        }
    }
};

// Splits on newlines with getline, which yields no piece after the final newline, so text ending
// in "\n\n" gives one trailing empty line, not two.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Everything before the first ": "; a line without it comes back whole, because find gives npos
// and substr then takes the rest.
std::string keyOf(const std::string& line)
{
    return line.substr(0, line.find(": "));
}

// Each test gets its own directory and captured output, torn down after it.
class ServerParamFileTest : public ::testing::Test {
protected:
    TempDir dir;
    CapturedReports reports;
};

TEST_F(ServerParamFileTest, MissingSfileIsCreatedWithTheWritersLayout)
{
    WritableServerParam param;
    const std::string path = dir.file("server.conf");
    // The named file does not exist, so it is created from the current values and a notice goes to
    // standard output.
    param.read({"-sfile", path});
    EXPECT_EQ(reports.out(), "created config file, " + path + "\n");
    EXPECT_EQ(reports.err(), "");

    const std::string text = TempDir::read(path);
    const std::vector<std::string> lines = linesOf(text);
    // The count is taken from the array, so the ASSERT stops an added or dropped line before the
    // loop could index past the end of lines.
    const std::size_t count = sizeof(expected_lines) / sizeof(expected_lines[0]);
    ASSERT_EQ(lines.size(), count) << text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string expected = expected_lines[i];
        // An entry ending in ": " is a key: the line must start with it and carry something after
        // it, though the value itself is not checked. Any other entry must match exactly, blank
        // lines included.
        if (expected.size() >= 2 && expected.compare(expected.size() - 2, 2, ": ") == 0) {
            EXPECT_EQ(lines[i].compare(0, expected.size(), expected), 0)
                << "line " << i + 1 << ": " << lines[i];
            EXPECT_GT(lines[i].size(), expected.size()) << "line " << i + 1 << " has no value";
        } else {
            EXPECT_EQ(lines[i], expected) << "line " << i + 1;
        }
    }
    // The last entry of expected_lines is an empty line, so the file ends in a newline followed by
    // a blank line.
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST_F(ServerParamFileTest, WrittenValuesAreTheCurrentOnes)
{
    WritableServerParam param;
    // Set directly so the writer's quoting of a string with a space shows in the output.
    param.M_team_l_start = "./start left";
    std::ostringstream out;
    // writeConfig runs without getOptions, so half_time is still the table's 300, not the 3000
    // that getOptions leaves in it.
    param.writeConfig(out);
    const std::string text = out.str();
    EXPECT_NE(text.find("\ngoal_width: 14.02\n"), std::string::npos);
    EXPECT_NE(text.find("\nport: 6000\n"), std::string::npos);
    EXPECT_NE(text.find("\nhalf_time: 300\n"), std::string::npos);
    EXPECT_NE(text.find("\nuse_offside: on\n"), std::string::npos);
    // On/off flags are written as on or off, and synch_micro_sleep is written behind a '#', so a
    // reader skips it.
    EXPECT_NE(text.find("\nsynch_mode: off\n#synch_micro_sleep: 1\n"), std::string::npos);
    EXPECT_NE(text.find("\ntext_log_dir: ./\n"), std::string::npos);
    // String values are written in double quotes, an empty one as "".
    EXPECT_NE(text.find("\nteam_l_start: \"./start left\"\nteam_r_start: \"\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("\ntackle_power_rate: 0.027\n"), std::string::npos);
}

TEST_F(ServerParamFileTest, ReadingTheWrittenFileBackRestoresEveryWrittenValue)
{
    WritableServerParam original;
    original.M_team_l_start = "./start left";
    original.log_date_format = "";
    const std::string path = dir.file("round.conf");
    // readParams on a path that does not exist creates the file from original's values, as the
    // message checked next confirms.
    original.readParams(path);
    ASSERT_EQ(reports.out(), "created config file, " + path + "\n");

    WritableServerParam changed;
    // Every member now differs from original, so a match after the next read proves that key came
    // from the file.
    changed.changeEverything();
    changed.readParams(path);
    EXPECT_EQ(reports.err(), "");

    const auto before = original.values();
    const auto after = changed.values();
    int restored = 0;
    for (const std::string& line : linesOf(TempDir::read(path))) {
        // Only key lines are compared; comment and blank lines are skipped, which also passes over
        // the commented synch_micro_sleep.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string key = keyOf(line);
        // The ASSERT stops the test before at() could throw for a written name that is not
        // registered.
        ASSERT_EQ(before.count(key), 1u) << key;
        EXPECT_EQ(after.at(key), before.at(key)) << key;
        ++restored;
    }
    EXPECT_EQ(restored, 132);  // every written key but the commented-out synch_micro_sleep
}

TEST_F(ServerParamFileTest, LaterFilesWinAndACreatedFileHoldsTheValuesReadSoFar)
{
    WritableServerParam param;
    const std::string first = dir.write("first.conf", "port: 7000\nsend_step: 200\n");
    const std::string second = dir.write("second.conf", "port: 7100\n");
    const std::string missing = dir.file("missing.conf");
    // Files are read in order and each overwrites what it sets: port ends as 7100 from the second
    // file while send_step 200 from the first survives. The third file does not exist and is
    // created from the values gathered by then.
    param.read({"-sfile", first, "-sfile", second, "-sfile", missing});
    EXPECT_EQ(param.portnum, 7100);
    EXPECT_EQ(param.send_st, 200);
    EXPECT_NE(TempDir::read(missing).find("\nport: 7100\n"), std::string::npos);
}

TEST_F(ServerParamFileTest, CommandLineWinsOverFiles)
{
    WritableServerParam param;
    const std::string file = dir.write("s.conf", "port: 7000\n");
    // The command-line port beats the file even though it is given before -sfile.
    param.read({"-port", "7200", "-sfile", file});
    EXPECT_EQ(param.portnum, 7200);
}

TEST_F(ServerParamFileTest, TrailingSfileIsReported)
{
    WritableServerParam param;
    // -sfile as the last word has no value: an error is printed and nothing is created or
    // announced on standard output.
    param.read({"-sfile"});
    EXPECT_EQ(reports.err(), "Error: Option \"sfile\" has no string value specified\n");
    EXPECT_EQ(reports.out(), "");
}

}  // namespace
