/*
 * Holds the simulator's parameters in one ServerParam instance. Defaults are set and every
 * parameter name is bound to its member's address, together with checks for step lengths and
 * ranged reals and a set of names to pass over. getOptions then reads each -sfile file and the
 * command line. After that it recomputes the derived values: per-team quantize steps, half time in
 * cycles, kick and control areas, steps scaled by slow_down_factor, and the common step.
 * writeConfig prints the current values as a commented parameter file in the fixed order of
 * configGroups. useCoachParamSet removes the parameters the coach's set lacks.
 */
#include "simserver/serverparam.h"

#include "simserver/utility.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// One group of the parameter file: blank lines before it, its comment lines
// and its keys.
struct ConfigGroup {
    // Count of empty lines written before this group; 0 joins it directly to the group above.
    int blank_lines;
    // Written verbatim, each on its own line, before the group's keys.
    std::vector<const char*> comments;
    // Parameter names looked up in the maps when writing; a group may have none and print only its
    // comments.
    std::vector<const char*> keys;
};

// Built once on the first call as a function-local static; its order is the order of the written
// file.
const std::vector<ConfigGroup>& configGroups()
{
    static const std::vector<ConfigGroup> groups = {
        {1, {"# width of goals"}, {"goal_width"}},
        {1,
         {"# size, decay, random parameter, weight, maximum speed of players"},
         {"player_size", "player_decay", "player_rand", "player_weight", "player_speed_max",
          "player_accel_max"}},
        {1,
         {"# maximum and recovery step of player's stamina"},
         {"stamina_max", "stamina_inc_max"}},
        {1,
         {"# decriment threshold ,decriment step and minimum of player's recovery"},
         {"recover_dec_thr", "recover_dec", "recover_min"}},
        {1,
         {"# decriment threshold, decriment step, incriment threshold, incriment step",
          "# and minimum of player's effort"},
         {"effort_dec_thr", "effort_dec", "effort_inc_thr", "effort_inc", "effort_min"}},
        {1,
         {"# maximum, recovery step and decay of player's hear capacity"},
         {"hear_max", "hear_inc", "hear_decay"}},
        {1, {"# inertia moment of player"}, {"inertia_moment"}},
        {1, {"# interval of sense_body"}, {"sense_body_step"}},
        {1, {"# goalie catchable area length, width"}, {"catchable_area_l", "catchable_area_w"}},
        {1, {"# goalie catchbale probability"}, {"catch_probability"}},
        {1, {"# goalie catch ban cycle"}, {"catch_ban_cycle"}},
        {1, {"# goalie max moves after catch"}, {"goalie_max_moves"}},
        {1,
         {"# size, decay, random parameter, weight and maximum speed of a ball"},
         {"ball_size", "ball_decay", "ball_rand", "ball_weight", "ball_speed_max",
          "ball_accel_max"}},
        {1,
         {"# force, direction and random parameter of wind"},
         {"wind_force", "wind_dir", "wind_rand"}},
        {1,
         {"# kickable margin. kickable_area = kickable_margin + bsize + psize"},
         {"kickable_margin"}},
        {1, {"# corner kick margin"}, {"ckick_margin"}},
        {1, {"# magnification of power in dash, kick "}, {"dash_power_rate", "kick_power_rate"}},
        {1, {"# kick randomeness"}, {"kick_rand"}},
        {1, {"# angle of view corn [unit: degree]"}, {"visible_angle"}},
        {1, {"# audio cut off distance"}, {"audio_cut_dist"}},
        {1,
         {"# quantize step of distance for move_object, landmark"},
         {"quantize_step", "quantize_step_l"}},
        {1, {"# max and min of power in dash and kick"}, {"maxpower", "minpower"}},
        {1, {"# max and min of power in turn"}, {"maxmoment", "minmoment"}},
        {1, {"# max and min of power in turn_neck"}, {"maxneckmoment", "minneckmoment"}},
        {1, {"# max and min of neck angle"}, {"maxneckang", "minneckang"}},
        {1, {"# Default port number"}, {"port"}},
        {1, {"# Default coach port number"}, {"coach_port"}},
        {1, {"# Default oline coach port number"}, {"olcoach_port"}},
        {1,
         {"# Default upper limit of the number of online coach's message"},
         {"say_coach_cnt_max"}},
        {1, {"# Default upper limit of length of online coach's message"}, {"say_coach_msg_size"}},
        {1,
         {"# Parameters for the new coach language",
          "# time window which controls how many messages can be sent"},
         {"clang_win_size"}},
        {0,
         {"# number of messages per window"},
         {"clang_define_win", "clang_meta_win", "clang_advice_win", "clang_info_win",
          "clang_del_win", "clang_rule_win"}},
        {0, {"# delay between receipt of message and send to players"}, {"clang_mess_delay"}},
        {0, {"# maximum number of coach messages sent per cycle"}, {"clang_mess_per_cycle"}},
        {0, {"# How long after playon before coaches can send freeform"}, {"freeform_wait_period"}},
        {0,
         {"# How long coach can send freeform for after freeform_wait_period"},
         {"freeform_send_period"}},
        {1, {"# Default interval of online coach's look"}, {"send_vi_step"}},
        {1, {"# time step of simulation [unit:msec]"}, {"simulator_step"}},
        {1, {"# time step of visual information [unit:msec]"}, {"send_step"}},
        {1, {"# time step of acception of command [unit: msec]"}, {"recv_step"}},
        {1,
         {"# length of half of game [unit:sec]",
          "# (if negative, a game does not stop automatically)"},
         {"half_time"}},
        {1,
         {"# number of cycles to wait until dropping the ball automatically",
          "# for free kicks, corner kicks and so on", "# (0 means do not drop automatically)"},
         {"drop_ball_time"}},
        {1, {"# string size of say message [unit:byte]"}, {"say_msg_size"}},
        {1, {"# flag for using off side rule. [on/off]"}, {"use_offside"}},
        {1, {"# offside active area size"}, {"offside_active_area_size"}},
        {1, {"# forbid kick off offside. [on/off] "}, {"forbid_kick_off_offside"}},
        {1, {"# flag for verbose mode. [on/off]"}, {"verbose"}},
        {1, {"# offside kick margin. "}, {"offside_kick_margin"}},
        {2, {"#coach_w_referee"}, {}},
        {1,
         {"# how much to slow a player down when it's on the top half of the field", "#",
          "# 1.0 means no change", "# 2.0 means twice as slow, 10.0 means ten times as slow, etc",
          "# 0.5 means twice as fast", "# 0.0 and less is invalid.  This is not error checked"},
         {"slowness_on_top_for_left_team", "slowness_on_top_for_right_team"}},
        {1, {}, {"synch_mode", "synch_micro_sleep"}},
        {1, {"# Send client commands to monitors. [on/off]"}, {"send_comms"}},
        {1, {"# LOGGING", "# game logging. [on/off]"}, {"text_logging", "game_logging"}},
        {0, {"# game_log version."}, {"game_log_version"}},
        {0, {"# Output directories"}, {"text_log_dir", "game_log_dir"}},
        {0, {"# Fixed output names"}, {"text_log_fixed_name", "game_log_fixed_name"}},
        {0, {"# Use fixed output names"}, {"text_log_fixed", "game_log_fixed"}},
        {0,
         {"# Add date stamp to output names"},
         {"text_log_dated", "game_log_dated", "log_date_format"}},
        {0, {"# Write ms between cycles in text log. [on/off]"}, {"log_times"}},
        {0, {"# Record messages in game log"}, {"record_messages"}},
        {0, {"# Log file compression"}, {"text_log_compression", "game_log_compression"}},
        {0, {"# Write ms taken for each part of a cycle in text log. [on/off]"}, {"profile"}},
        {1, {"# Point to parameters"}, {"point_to_ban", "point_to_duration"}},
        {1,
         {"# Tackle parameters"},
         {"tackle_dist", "tackle_back_dist", "tackle_width", "tackle_exponent", "tackle_cycles",
          "tackle_power_rate"}},
        {1,
         {"# Enable free kick fault and back pass detection"},
         {"free_kick_faults", "back_passes"}},
        {1,
         {"# Force proper goal kicks"},
         {"proper_goal_kicks", "stopped_ball_vel", "max_goal_kicks"}},
        {1, {"# Enable automatic kick off of games and exit when game is over"}, {"auto_mode"}},
        {0,
         {"# Kick off wait is the number of cycles to wait after all the",
          "# players are connected before the game or half time is kicked off",
          "# -1 indicates wait forever"},
         {"kick_off_wait"}},
        {0,
         {"# Connect wait is the number of cycles to wait for all the players",
          "# to connect before kicking off", "# -1 indicates wait forever"},
         {"connect_wait"}},
        {0,
         {"# Game over wait is the number of cycles to wait after the end of",
          "# game before exiting", "# -1 indicates wait forever"},
         {"game_over_wait"}},
        {1,
         {"# Use the following commands to automatically start the teams"},
         {"team_l_start", "team_r_start"}},
        {1, {"# Enable fullstate information"}, {"fullstate_l", "fullstate_r"}},
        {1, {"# Enable keepaway mode"}, {"keepaway"}},
        {0, {"# Keepaway region size"}, {"keepaway_length", "keepaway_width"}},
        {0, {"# Automatically start Keepaway match after delay (seconds)"}, {"keepaway_start"}},
        {0, {"# Keepaway logging. [on/off]"}, {"keepaway_logging"}},
        {0, {"# Output directory"}, {"keepaway_log_dir"}},
        {0, {"# Fixed output name"}, {"keepaway_log_fixed_name"}},
        {0, {"# Use fixed output name"}, {"keepaway_log_fixed"}},
        {0, {"# Add date stamp to output name"}, {"keepaway_log_dated"}},
    };
    // Returns a reference to the static, so callers never copy the table.
    return groups;
}

// Names of the parameters that the coach's set does not register.
const char* const coach_unknown[] = {
    "recover_init",
    "nr_normal_halfs",
    "nr_extra_halfs",
    "penalty_shoot_outs",
    "pen_before_setup_wait",
    "pen_setup_wait",
    "pen_ready_wait",
    "pen_taken_wait",
    "pen_nr_kicks",
    "pen_max_extra_kicks",
    "pen_dist_x",
    "pen_random_winner",
    "pen_allow_mult_kicks",
    "pen_max_goalie_dist_x",
    "pen_coach_moves_players",
    "module_dir",
};

// The server_param names that the servers of versions 13 to 19 document beyond
// the set above. The player and the coach play by the version-9 rules and keep
// none of them; a server_param item of these names is passed over silently.
const char* const later_server_params[] = {
    "back_dash_rate",
    "ball_stuck_area",
    "coach_msg_file",
    "dash_angle_step",
    "dist_noise_rate",
    "extra_half_time",
    "extra_stamina",
    "fixed_teamname_l",
    "fixed_teamname_r",
    "focus_dist_noise_rate",
    "foul_cycles",
    "foul_detect_probability",
    "foul_exponent",
    "golden_goal",
    "illegal_defense_dist_x",
    "illegal_defense_duration",
    "illegal_defense_number",
    "illegal_defense_width",
    "land_dist_noise_rate",
    "land_focus_dist_noise_rate",
    "long_kick_delay",
    "long_kick_power_factor",
    "max_back_tackle_power",
    "max_catch_angle",
    "max_dash_angle",
    "max_dash_power",
    "max_monitors",
    "max_tackle_power",
    "min_catch_angle",
    "min_dash_angle",
    "min_dash_power",
    "player_speed_max_min",
    "random_seed",
    "red_card_probability",
    "side_dash_rate",
    "stamina_capacity",
    "synch_see_offset",
    "tackle_rand_factor",
};

// The parameters that are step lengths or divisors: never zero or below.
const char* const positive_params[] = {
    "simulator_step", "send_step",    "recv_step",        "sense_body_step",
    "send_vi_step",   "synch_offset", "slow_down_factor",
};

// The reals whose values the player's arithmetic needs in a range: the
// decays scale every step of a motion and their logarithm times the ball's
// races; the others divide (powers from accelerations, cycles from speeds,
// stamina shares), and 1 + inertia_moment x speed divides a turn.
struct RangedParam {
    // Compared with strcmp against the name being checked.
    const char* name;
    // Passed to requireRange in createMaps and tested through holds in InRange.
    ParamReader::Range range;
};
// Infinity serves as the upper bound of ranges that have none.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
// kDecay and kPositive share the lower bound 0.0 and the third flag; they differ in the upper
// bound and the fourth flag.
constexpr ParamReader::Range kDecay{0.0, 1.0, true, false};
constexpr ParamReader::Range kPositive{0.0, kUnbounded, true, true};
// inertia_moment uses its own range, which differs from kPositive only in the third flag.
const RangedParam ranged_params[] = {
    {"ball_decay", kDecay},
    {"player_decay", kDecay},
    {"dash_power_rate", kPositive},
    {"kick_power_rate", kPositive},
    {"maxpower", kPositive},
    {"player_speed_max", kPositive},
    {"ball_speed_max", kPositive},
    {"stamina_max", kPositive},
    {"inertia_moment", {0.0, kUnbounded, false, true}},
};

// The reals of a player type that no server parameter names: a type's speed
// limit is maxpower x dash_power_rate x effort_max / (1 - player_decay).
const RangedParam type_ranged_params[] = {
    {"effort_max", kPositive},
};

// The range of the named real in a table, null when it names none.
template <std::size_t N>
const ParamReader::Range* FindRange(const RangedParam (&table)[N], const char* name)
{
    // Linear scan that returns the first entry whose name matches exactly, case included.
    for (const RangedParam& p : table) {
        if (std::strcmp(p.name, name) == 0)
            return &p.range;
    }
    // Null tells the caller that this table has no entry for the name.
    return nullptr;
}

}  // namespace

// Checks a real against its range, if it has one, so values can be tested without going through
// the maps.
bool ServerParam::InRange(const char* name, double value)
{
    // Server parameter names are searched first, then the player-type table, so effort_max is
    // found only in the second.
    const ParamReader::Range* range = FindRange(ranged_params, name);
    if (range == nullptr)
        range = FindRange(type_ranged_params, name);
    // A name in neither table has no bound, so any value is accepted: InRange("goal_width", -5.0)
    // is true.
    return range == nullptr || range->holds(value);
}

namespace {

// Saturates rather than wrapping: 3,000,000,000 becomes INT_MAX, and -3,000,000,000 becomes
// INT_MIN.
int clampToInt(std::int64_t value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int scaled(int value, int factor)
{
    // The product is taken in 64 bits before clamping, so 100 * 30,000,000 = 3e9 gives INT_MAX
    // instead of overflowing int.
    return clampToInt(static_cast<std::int64_t>(value) * factor);
}

// A string value as the file reader reads it back: quoted when it is empty
// or holds blanks.
std::string fileString(const std::string& value, bool quoted)
{
    // Returned bare only when not forced, non-empty and free of blanks and quotes. "./" stays ./,
    // while "" becomes "" in quotes, and "a b" becomes "a b" in quotes. A value that itself holds
    // a quote is wrapped, but the inner quote is not escaped.
    if (!quoted && !value.empty() && value.find_first_of(" \t\r\n\"") == std::string::npos) {
        return value;
    }
    return "\"" + value + "\"";
}

}  // namespace

ServerParam& ServerParam::instance()
{
    // Constructed on the first call only, so the defaults and maps are set up once, and every
    // caller shares this object.
    static ServerParam param;
    return param;
}

ServerParam& ServerParam::init(const int& argc, const char* const* argv)
{
    // The defaults and maps already exist when options are read, because instance() constructs the
    // object first.
    ServerParam& param = instance();
    param.getOptions(argc, argv);
    return param;
}

ServerParam::ServerParam()
{
    // Defaults come before createMaps, so each registered member already holds its default when
    // the maps refer to it.
    setDefaults();
    createMaps();
}

ServerParam::~ServerParam() = default;

void ServerParam::setDefaults()
{
    gwidth = 14.02;
    inertia_moment = 5.0;
    psize = 0.3;
    pdecay = 0.4;
    prand = 0.1;
    pweight = 60.0;
    pspeed_max = 1.2;
    paccel_max = 1.0;
    stamina_max = 4000.0;
    stamina_inc = 45.0;
    recover_init = 1.0;
    recover_dthr = 0.3;
    recover_min = 0.5;
    recover_dec = 0.002;
    effort_init = 1.0;
    effort_dthr = 0.3;
    effort_min = 0.6;
    effort_dec = 0.005;
    effort_ithr = 0.6;
    effort_inc = 0.01;
    kick_rand = 0.0;
    team_actuator_noise = false;
    prand_factor_l = 1.0;
    prand_factor_r = 1.0;
    kick_rand_factor_l = 1.0;
    kick_rand_factor_r = 1.0;
    bsize = 0.085;
    bdecay = 0.94;
    brand = 0.05;
    bweight = 0.2;
    bspeed_max = 2.7;
    baccel_max = 2.7;
    dprate = 0.006;
    kprate = 0.027;
    kmargin = 0.7;
    ctlradius = 2.0;
    maxp = 100.0;
    minp = -100.0;
    maxm = 180.0;
    minm = -180.0;
    maxnm = 180.0;
    minnm = -180.0;
    maxn = 90.0;
    minn = -90.0;
    visangle = 90.0;
    visdist = 3.0;
    windir = 0.0;
    winforce = 0.0;
    winrand = 0.0;
    catch_area_l = 2.0;
    catch_area_w = 1.0;
    catch_prob = 1.0;
    goalie_max_moves = 2;
    kaway = false;
    ka_length = 20.0;
    ka_width = 20.0;
    ckmargin = 1.0;
    offside_area = 2.5;
    win_no = false;
    win_random = false;
    portnum = 6000;
    coach_pnum = 6001;
    olcoach_pnum = 6002;
    say_cnt_max = 128;
    SayCoachMsgSize = 128;
    clang_win_size = 300;
    clang_define_win = 1;
    clang_meta_win = 1;
    clang_advice_win = 1;
    clang_info_win = 1;
    clang_mess_delay = 50;
    clang_mess_per_cycle = 1;
    // Seconds at this point; getOptions turns this into cycles using sim_st.
    half_time = 300;
    drop_time = 200;
    nr_normal_halfs = 2;
    nr_extra_halfs = 2;
    penalty_shoot_outs = true;
    pen_before_setup_wait = 30;
    pen_setup_wait = 100;
    pen_ready_wait = 50;
    pen_taken_wait = 200;
    pen_nr_kicks = 5;
    pen_max_extra_kicks = 10;
    pen_dist_x = 42.5;
    pen_random_winner = false;
    pen_allow_mult_kicks = true;
    pen_max_goalie_dist_x = 14.0;
    pen_coach_moves_players = true;
    // Step lengths are in milliseconds; getOptions multiplies them by slow_down_factor.
    sim_st = 100;
    send_st = 150;
    recv_st = 10;
    sb_step = 100;
    cban_cycle = 5;
    slow_down_factor = 1;
    useoffside = true;
    kickoffoffside = true;
    offside_kick_margin = 9.15;
    audio_dist = 50.0;
    dist_qstep = 0.1;
    land_qstep = 0.01;
    dir_qstep = 0.1;
    verbose = false;
    CoachMode = false;
    CwRMode = false;
    old_hear = false;
    sv_st = 100;
    synch_mode = false;
    synch_offset = 60;
    synch_micro_sleep = 1;
    start_goal_l = 0;
    start_goal_r = 0;
    fullstate_l = false;
    fullstate_r = false;
    slowness_on_top_for_left_team = 1.0;
    slowness_on_top_for_right_team = 1.0;
    // getOptions expands ~ only in the three log directories, so this path keeps its tilde here.
    landmark_file = "~/.simserver-landmark.xml";
    send_comms = false;
    text_logging = true;
    game_logging = true;
    game_log_version = 3;
    text_log_dir = "./";
    game_log_dir = "./";
    text_log_fixed_name = "simserver";
    game_log_fixed_name = "simserver";
    text_log_fixed = false;
    game_log_fixed = false;
    text_log_dated = true;
    game_log_dated = true;
    log_date_format = "%Y%m%d%H%M-";
    log_times = false;
    record_messages = false;
    text_log_compression = 0;
    game_log_compression = 0;
    M_profile = false;
    kaway_logging = true;
    kaway_log_dir = "./";
    kaway_log_fixed_name = "simserver";
    kaway_log_fixed = false;
    kaway_log_dated = true;
    kaway_start = -1;
    // These defaults come from named constants defined elsewhere, not from literals.
    M_point_to_ban = POINT_TO_BAN;
    M_point_to_duration = POINT_TO_DURATION;
    M_say_msg_size = SAY_MSG_SIZE;
    M_hear_max = HEAR_MAX;
    M_hear_inc = HEAR_INC;
    M_hear_decay = HEAR_DECAY;
    M_tackle_dist = TACKLE_DIST;
    M_tackle_back_dist = TACKLE_BACK_DIST;
    M_tackle_width = TACKLE_WIDTH;
    M_tackle_exponent = TACKLE_EXPONENT;
    M_tackle_cycles = TACKLE_CYCLES;
    M_tackle_power_rate = TACKLE_POWER_RATE;
    M_freeform_wait_period = FREEFORM_WAIT_PERIOD;
    M_freeform_send_period = FREEFORM_SEND_PERIOD;
    M_free_kick_faults = FREE_KICK_FAULTS;
    M_back_passes = BACK_PASSES;
    M_proper_goal_kicks = PROPER_GOAL_KICKS;
    M_stopped_ball_vel = STOPPED_BALL_VEL;
    M_max_goal_kicks = MAX_GOAL_KICKS;
    M_clang_del_win = CLANG_DEL_WIN;
    M_clang_rule_win = CLANG_RULE_WIN;
    M_auto_mode = AUTO_MODE;
    M_kick_off_wait = KICK_OFF_WAIT;
    M_connect_wait = CONNECT_WAIT;
    M_game_over_wait = GAME_OVER_WAIT;
    M_team_l_start = S_TEAM_L_START;
    M_team_r_start = S_TEAM_R_START;

    // Derived values are computed from the defaults too, so they agree with them even if
    // getOptions is never called.
    deriveTeamSteps();
    deriveAreas();
    deriveCommonStep();
}

void ServerParam::createMaps()
{
    // Each entry binds a name to a member's address; these stay valid for as long as the instance
    // lives.
    add2Maps("goal_width", group(&gwidth, 7));
    add2Maps("inertia_moment", group(&inertia_moment, 7));
    add2Maps("player_size", group(&psize, 7));
    add2Maps("player_decay", group(&pdecay, 7));
    add2Maps("player_rand", group(&prand, 7));
    add2Maps("player_weight", group(&pweight, 7));
    add2Maps("player_speed_max", group(&pspeed_max, 7));
    add2Maps("player_accel_max", group(&paccel_max, 7));
    add2Maps("stamina_max", group(&stamina_max, 7));
    add2Maps("stamina_inc_max", group(&stamina_inc, 7));
    add2Maps("recover_init", group(&recover_init, 9));
    add2Maps("recover_dec_thr", group(&recover_dthr, 7));
    add2Maps("recover_min", group(&recover_min, 7));
    add2Maps("recover_dec", group(&recover_dec, 7));
    add2Maps("effort_init", group(&effort_init, 7));
    add2Maps("effort_dec_thr", group(&effort_dthr, 7));
    add2Maps("effort_min", group(&effort_min, 7));
    add2Maps("effort_dec", group(&effort_dec, 7));
    add2Maps("effort_inc_thr", group(&effort_ithr, 7));
    add2Maps("effort_inc", group(&effort_inc, 7));
    add2Maps("kick_rand", group(&kick_rand, 7));
    // Bool parameters pass a third argument that sorts them into one of two bool maps; writeConfig
    // prints either kind as on/off.
    add2Maps("team_actuator_noise", group(&team_actuator_noise, 7), true);
    add2Maps("prand_factor_l", group(&prand_factor_l, 7));
    add2Maps("prand_factor_r", group(&prand_factor_r, 7));
    add2Maps("kick_rand_factor_l", group(&kick_rand_factor_l, 7));
    add2Maps("kick_rand_factor_r", group(&kick_rand_factor_r, 7));
    add2Maps("ball_size", group(&bsize, 7));
    add2Maps("ball_decay", group(&bdecay, 7));
    add2Maps("ball_rand", group(&brand, 7));
    add2Maps("ball_weight", group(&bweight, 7));
    add2Maps("ball_speed_max", group(&bspeed_max, 7));
    add2Maps("ball_accel_max", group(&baccel_max, 7));
    add2Maps("dash_power_rate", group(&dprate, 7));
    add2Maps("kick_power_rate", group(&kprate, 7));
    add2Maps("kickable_margin", group(&kmargin, 7));
    add2Maps("control_radius", group(&ctlradius, 7));
    add2Maps("maxpower", group(&maxp, 7));
    add2Maps("minpower", group(&minp, 7));
    add2Maps("maxmoment", group(&maxm, 7));
    add2Maps("minmoment", group(&minm, 7));
    add2Maps("maxneckmoment", group(&maxnm, 7));
    add2Maps("minneckmoment", group(&minnm, 7));
    add2Maps("maxneckang", group(&maxn, 7));
    add2Maps("minneckang", group(&minn, 7));
    add2Maps("visible_angle", group(&visangle, 7));
    add2Maps("visible_distance", group(&visdist, 7));
    add2Maps("wind_dir", group(&windir, 7));
    add2Maps("wind_force", group(&winforce, 7));
    add2Maps("wind_ang", group(&winang, 7));
    add2Maps("wind_rand", group(&winrand, 7));
    add2Maps("catchable_area_l", group(&catch_area_l, 7));
    add2Maps("catchable_area_w", group(&catch_area_w, 7));
    add2Maps("catch_probability", group(&catch_prob, 7));
    add2Maps("goalie_max_moves", group(&goalie_max_moves, 7));
    add2Maps("keepaway", group(&kaway, 9), true);
    add2Maps("keepaway_length", group(&ka_length, 9));
    add2Maps("keepaway_width", group(&ka_width, 9));
    add2Maps("ckick_margin", group(&ckmargin, 7));
    add2Maps("offside_active_area_size", group(&offside_area, 7));
    add2Maps("wind_none", group(&win_no, 7), false);
    add2Maps("wind_random", group(&win_random, 7), false);
    add2Maps("port", group(&portnum, 8));
    add2Maps("coach_port", group(&coach_pnum, 8));
    add2Maps("olcoach_port", group(&olcoach_pnum, 8));
    add2Maps("say_coach_cnt_max", group(&say_cnt_max, 7));
    add2Maps("say_coach_msg_size", group(&SayCoachMsgSize, 7));
    add2Maps("clang_win_size", group(&clang_win_size, 7));
    add2Maps("clang_define_win", group(&clang_define_win, 7));
    add2Maps("clang_meta_win", group(&clang_meta_win, 7));
    add2Maps("clang_advice_win", group(&clang_advice_win, 7));
    add2Maps("clang_info_win", group(&clang_info_win, 7));
    add2Maps("clang_mess_delay", group(&clang_mess_delay, 7));
    add2Maps("clang_mess_per_cycle", group(&clang_mess_per_cycle, 7));
    add2Maps("half_time", group(&half_time, 7));
    add2Maps("drop_ball_time", group(&drop_time, 7));
    add2Maps("nr_normal_halfs", group(&nr_normal_halfs, 9));
    add2Maps("nr_extra_halfs", group(&nr_extra_halfs, 9));
    add2Maps("penalty_shoot_outs", group(&penalty_shoot_outs, 9), true);
    add2Maps("pen_before_setup_wait", group(&pen_before_setup_wait, 9));
    add2Maps("pen_setup_wait", group(&pen_setup_wait, 9));
    add2Maps("pen_ready_wait", group(&pen_ready_wait, 9));
    add2Maps("pen_taken_wait", group(&pen_taken_wait, 9));
    add2Maps("pen_nr_kicks", group(&pen_nr_kicks, 9));
    add2Maps("pen_max_extra_kicks", group(&pen_max_extra_kicks, 9));
    add2Maps("pen_dist_x", group(&pen_dist_x, 9));
    add2Maps("pen_random_winner", group(&pen_random_winner, 9), true);
    add2Maps("pen_allow_mult_kicks", group(&pen_allow_mult_kicks, 9), true);
    add2Maps("pen_max_goalie_dist_x", group(&pen_max_goalie_dist_x, 9));
    add2Maps("pen_coach_moves_players", group(&pen_coach_moves_players, 9), true);
    add2Maps("simulator_step", group(&sim_st, 7));
    add2Maps("send_step", group(&send_st, 7));
    add2Maps("recv_step", group(&recv_st, 7));
    add2Maps("sense_body_step", group(&sb_step, 7));
    add2Maps("catch_ban_cycle", group(&cban_cycle, 7));
    add2Maps("slow_down_factor", group(&slow_down_factor, 7));
    add2Maps("use_offside", group(&useoffside, 7), true);
    add2Maps("forbid_kick_off_offside", group(&kickoffoffside, 7), true);
    add2Maps("offside_kick_margin", group(&offside_kick_margin, 7));
    add2Maps("audio_cut_dist", group(&audio_dist, 7));
    add2Maps("quantize_step", group(&dist_qstep, 7));
    add2Maps("quantize_step_l", group(&land_qstep, 7));
    add2Maps("quantize_step_dir", group(&dir_qstep, 7));
    add2Maps("quantize_step_dist_team_l", group(&dist_qstep_l, 7));
    add2Maps("quantize_step_dist_team_r", group(&dist_qstep_r, 7));
    add2Maps("quantize_step_dist_l_team_l", group(&land_qstep_l, 7));
    add2Maps("quantize_step_dist_l_team_r", group(&land_qstep_r, 7));
    add2Maps("quantize_step_dir_team_l", group(&dir_qstep_l, 7));
    add2Maps("quantize_step_dir_team_r", group(&dir_qstep_r, 7));
    add2Maps("verbose", group(&verbose, 8), true);
    add2Maps("coach", group(&CoachMode, 7), false);
    add2Maps("coach_w_referee", group(&CwRMode, 7), false);
    add2Maps("old_coach_hear", group(&old_hear, 7), false);
    add2Maps("send_vi_step", group(&sv_st, 7));
    add2Maps("synch_mode", group(&synch_mode, 8), true);
    add2Maps("synch_offset", group(&synch_offset, 8));
    add2Maps("synch_micro_sleep", group(&synch_micro_sleep, 8));
    add2Maps("start_goal_l", group(&start_goal_l, 7));
    add2Maps("start_goal_r", group(&start_goal_r, 7));
    add2Maps("fullstate_l", group(&fullstate_l, 7), true);
    add2Maps("fullstate_r", group(&fullstate_r, 7), true);
    add2Maps("slowness_on_top_for_left_team", group(&slowness_on_top_for_left_team, 8));
    add2Maps("slowness_on_top_for_right_team", group(&slowness_on_top_for_right_team, 8));
    add2Maps("landmark_file", group(&landmark_file, 8));
    add2Maps("send_comms", group(&send_comms, 8), true);
    add2Maps("text_logging", group(&text_logging, 8), true);
    add2Maps("game_logging", group(&game_logging, 8), true);
    add2Maps("game_log_version", group(&game_log_version, 8));
    add2Maps("text_log_dir", group(&text_log_dir, 8));
    add2Maps("game_log_dir", group(&game_log_dir, 8));
    add2Maps("text_log_fixed_name", group(&text_log_fixed_name, 8));
    add2Maps("game_log_fixed_name", group(&game_log_fixed_name, 8));
    add2Maps("text_log_fixed", group(&text_log_fixed, 8), true);
    add2Maps("game_log_fixed", group(&game_log_fixed, 8), true);
    add2Maps("text_log_dated", group(&text_log_dated, 8), true);
    add2Maps("game_log_dated", group(&game_log_dated, 8), true);
    add2Maps("log_date_format", group(&log_date_format, 8));
    add2Maps("log_times", group(&log_times, 8), true);
    add2Maps("record_messages", group(&record_messages, 8), true);
    add2Maps("text_log_compression", group(&text_log_compression, 8));
    add2Maps("game_log_compression", group(&game_log_compression, 8));
    add2Maps("profile", group(&M_profile, 8), true);
    add2Maps("keepaway_logging", group(&kaway_logging, 9), true);
    add2Maps("keepaway_log_dir", group(&kaway_log_dir, 9));
    add2Maps("keepaway_log_fixed_name", group(&kaway_log_fixed_name, 9));
    add2Maps("keepaway_log_fixed", group(&kaway_log_fixed, 9), true);
    add2Maps("keepaway_log_dated", group(&kaway_log_dated, 9), true);
    add2Maps("keepaway_start", group(&kaway_start, 9));
    add2Maps("point_to_ban", group(&M_point_to_ban, 8));
    add2Maps("point_to_duration", group(&M_point_to_duration, 8));
    add2Maps("say_msg_size", group(&M_say_msg_size, 7));
    add2Maps("hear_max", group(&M_hear_max, 7));
    add2Maps("hear_inc", group(&M_hear_inc, 7));
    add2Maps("hear_decay", group(&M_hear_decay, 7));
    add2Maps("tackle_dist", group(&M_tackle_dist, 8));
    add2Maps("tackle_back_dist", group(&M_tackle_back_dist, 8));
    add2Maps("tackle_width", group(&M_tackle_width, 8));
    add2Maps("tackle_exponent", group(&M_tackle_exponent, 8));
    add2Maps("tackle_cycles", group(&M_tackle_cycles, 8));
    add2Maps("tackle_power_rate", group(&M_tackle_power_rate, 8));
    add2Maps("freeform_wait_period", group(&M_freeform_wait_period, 8));
    add2Maps("freeform_send_period", group(&M_freeform_send_period, 8));
    add2Maps("free_kick_faults", group(&M_free_kick_faults, 8), true);
    add2Maps("back_passes", group(&M_back_passes, 8), true);
    add2Maps("proper_goal_kicks", group(&M_proper_goal_kicks, 8), true);
    add2Maps("stopped_ball_vel", group(&M_stopped_ball_vel, 8));
    add2Maps("max_goal_kicks", group(&M_max_goal_kicks, 8));
    add2Maps("clang_del_win", group(&M_clang_del_win, 8));
    add2Maps("clang_rule_win", group(&M_clang_rule_win, 8));
    add2Maps("auto_mode", group(&M_auto_mode, 9), true);
    add2Maps("kick_off_wait", group(&M_kick_off_wait, 9));
    add2Maps("connect_wait", group(&M_connect_wait, 9));
    add2Maps("game_over_wait", group(&M_game_over_wait, 9));
    add2Maps("team_l_start", group(&M_team_l_start, 9));
    add2Maps("team_r_start", group(&M_team_r_start, 9));
    // Registered by name here, yet module_dir appears in no config group, so writeConfig never
    // prints it.
    add2Maps("module_dir", group(&m_module_dir, 9));

    // The checks run only after every name above has been bound.
    for (const char* name : positive_params) {
        requirePositive(name);
    }
    // Each ranged real is given its table range, so the file reader and InRange use the same
    // bounds.
    for (const RangedParam& p : ranged_params) {
        requireRange(p.name, p.range);
    }
    // Names the player and coach do not keep are passed over, so a server_param item naming them
    // is ignored.
    for (const char* name : later_server_params) {
        passOver(name);
    }
}

// Each name is removed from the maps and then passed over, so input naming these parameters is
// ignored instead of stored.
void ServerParam::useCoachParamSet()
{
    for (const char* name : coach_unknown) {
        removeFromMaps(name);
        passOver(name);
    }
}

void ServerParam::deriveTeamSteps()
{
    // Each team's quantize steps are copied from the shared ones; with the defaults, both teams
    // get 0.1, 0.01 and 0.1.
    dist_qstep_l = dist_qstep;
    dist_qstep_r = dist_qstep;
    land_qstep_l = land_qstep;
    land_qstep_r = land_qstep;
    dir_qstep_l = dir_qstep;
    dir_qstep_r = dir_qstep;
}

void ServerParam::deriveAreas()
{
    // With the defaults: 0.7 + 0.085 + 0.3 = 1.085 for kickable_area, and 2.0 - 0.3 = 1.7 for
    // ctlradius_width.
    kickable_area = kmargin + bsize + psize;
    ctlradius_width = ctlradius - psize;
}

void ServerParam::deriveCommonStep()
{
    // With the defaults, lcm(100,100)=100, then lcm(10,100)=100, lcm(150,100)=300 and
    // lcm(100,300)=300.
    lcm_st = lcm(sim_st, lcm(send_st, lcm(recv_st, lcm(sb_step, sv_st))));
    // synch_offset enters only in synch mode; 1 leaves the value unchanged. With offset 60,
    // lcm(300,60) stays 300.
    lcm_st = lcm(lcm_st, synch_mode ? synch_offset : 1);
}

void ServerParam::getOptions(const int& argc, const char* const* argv)
{
    // A null argv skips the file scan, but readOptions still receives it.
    if (argv != nullptr) {
        for (int i = 1; i < argc; ++i) {
            // Only the exact argument -sfile starts a file read; all other arguments are left for
            // readOptions.
            if (argv[i] == nullptr || std::strcmp(argv[i], "-sfile") != 0) {
                continue;
            }
            // Files are read in command-line order, so a later -sfile file's values are set after
            // an earlier one's.
            if (i + 1 < argc && argv[i + 1] != nullptr) {
                readParams(argv[i + 1]);
                // Skips the file name so it is not tested as an option.
                ++i;
            } else {
                // A trailing -sfile is reported and scanning continues; no exception is thrown.
                reportErr() << "Error: Option \"sfile\" has no string value specified\n";
            }
        }
    }
    // Runs after every file is read, so command-line values are set after the file values.
    readOptions(argc, argv);

    // Per-team steps follow the shared steps now in force.
    deriveTeamSteps();

    // Converts seconds to cycles with the unscaled sim_st: 300 * 1000 / 100 = 3000. The 64-bit
    // product avoids overflow, and a negative half time stays negative, e.g. -1 gives -10.
    half_time = clampToInt(static_cast<std::int64_t>(half_time) * 1000 / sim_st);
    // Areas follow the sizes and margins now in force, before the steps are scaled.
    deriveAreas();

    // Only these five steps are scaled; recv_st is not. With factor 2, a 100 ms simulator step
    // becomes 200 ms, and clamping keeps a huge factor at INT_MAX.
    sim_st = scaled(sim_st, slow_down_factor);
    sb_step = scaled(sb_step, slow_down_factor);
    sv_st = scaled(sv_st, slow_down_factor);
    send_st = scaled(send_st, slow_down_factor);
    synch_offset = scaled(synch_offset, slow_down_factor);
    // The common step must be recomputed after scaling, or it would still reflect the unscaled
    // steps.
    deriveCommonStep();

    // Log directories are expanded once here, so later use sees the expanded paths.
    text_log_dir = tildeExpand(text_log_dir);
    game_log_dir = tildeExpand(game_log_dir);
    kaway_log_dir = tildeExpand(kaway_log_dir);
}

void ServerParam::writeConfig(std::ostream& out)
{
    // The whole file is built in a string first and written to out in one insertion.
    std::ostringstream text;
    text << "# Configurations for simserver\n"
         << "# Lines that start '#' are comment lines.\n";
    for (const ConfigGroup& group : configGroups()) {
        // Blank lines are written before the comments, so a group with 0 follows the previous
        // group's keys directly.
        for (int i = 0; i < group.blank_lines; ++i) {
            text << '\n';
        }
        for (const char* comment : group.comments) {
            text << comment << '\n';
        }
        for (const char* key : group.keys) {
            const std::string name(key);
            // synch_micro_sleep is written as a commented-out line, so reading the file back
            // leaves it at its default.
            const std::string prefix = name == "synch_micro_sleep" ? "#" : "";
            // Maps are searched in order: int, double, the two bool maps, then string. A key found
            // in none is written nowhere, and no error is raised.
            if (auto i = int_map.find(name); i != int_map.end()) {
                text << prefix << name << ": " << *i->second.M_data << '\n';
            } else if (auto d = double_map.find(name); d != double_map.end()) {
                text << prefix << name << ": " << *d->second.M_data << '\n';
            } else if (auto o = onoff_map.find(name); o != onoff_map.end()) {
                // Both bool kinds are written as on or off, not as 1 or 0.
                text << prefix << name << ": " << (*o->second.M_data ? "on" : "off") << '\n';
            } else if (auto b = bool_map.find(name); b != bool_map.end()) {
                text << prefix << name << ": " << (*b->second.M_data ? "on" : "off") << '\n';
            } else if (auto s = str_map.find(name); s != str_map.end()) {
                // The team start commands are always quoted; other strings are quoted only when
                // fileString requires it.
                const bool quoted = name == "team_l_start" || name == "team_r_start";
                text << prefix << name << ": " << fileString(*s->second.M_data, quoted) << '\n';
            }
        }
    }
    // A final empty line ends the file after the last group.
    text << '\n';
    out << text.str();
}
