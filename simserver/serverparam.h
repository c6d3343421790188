/*
 * Keeps the simulator's parameters as public fields of a single ServerParam object derived from
 * ParamReader, so other code reads them as ServerParam::instance().name; the dribble code does
 * this with maxp, bdecay, bspeed_max, catch_area_l and kickable_area. instance() creates the
 * object on its first call, and init() fills it from argc and argv. getOptions, writeConfig,
 * setDefaults and createMaps are virtual hooks that a derived set, such as one built for tests,
 * can replace. The protected derive methods compute the fields whose values depend on other
 * fields.
 */
#pragma once

#include "simserver/paramreader.h"

#include <ostream>
#include <string>

// The simulator's parameter set: one instance per process, filled from the
// defaults, "-sfile" parameter files and the command line, and later from the
// server's server_param message. Members are read directly by their names.
class ServerParam : public ParamReader {
public:
    // The one instance, created on the first call.
    static ServerParam& instance();

    // Reads the parameter files and the command line into the instance.
    static ServerParam& init(const int& argc, const char* const* argv);

    // Overrides ParamReader's virtual destructor, so deleting the object through a ParamReader
    // pointer also runs this class's destructor.
    ~ServerParam() override;

    // ParamReader's hook for reading options; it takes the same argc and argv form as init, with
    // argc by const reference and argv as read-only strings.
    void getOptions(const int& argc, const char* const* argv) override;
    // ParamReader's hook for writing the parameters out; any std::ostream will do, whether a file
    // or a string stream.
    void writeConfig(std::ostream& out) override;
    // Virtual, as createMaps is, so a derived parameter set can replace either one; calls through
    // a ServerParam reference reach the replacement.
    virtual void setDefaults();
    virtual void createMaps();

    // Whether value lies in the range the named real parameter, a server's or
    // a player type's, is held to (the decays in (0, 1], the divisors above
    // 0, ...); any value of a parameter without a range does.
    static bool InRange(const char* name, double value);

    // The coach's set knows 16 parameters fewer (recover_init, the halves,
    // the penalty parameters and module_dir); it passes them over unread.
    // Both sets pass over the parameters that only later server versions
    // document; any other unknown name is reported.
    void useCoachParamSet();

    // Read-only accessors for five of the M_ fields. The fields are public as well, so an accessor
    // and a direct read give the same value. The dribble code uses tackleDist as the tackle range
    // around an opponent.
    double tackleDist() const { return M_tackle_dist; }
    double tackleBackDist() const { return M_tackle_back_dist; }
    double tackleWidth() const { return M_tackle_width; }
    int tackleCycles() const { return M_tackle_cycles; }
    int sayMsgSize() const { return M_say_msg_size; }

    // Both paths begin with '~', so they name a file in a home directory only after something such
    // as tildeExpand has replaced that prefix.
    static constexpr const char* LANDMARK_FILE = "~/.simserver-landmark.xml";
    static constexpr const char* SERVER_CONF = "~/.simserver-server.conf";

    // Compile-time values named after the M_ fields below, from POINT_TO_BAN for M_point_to_ban
    // through S_TEAM_R_START for M_team_r_start. As constexpr static members they are implicitly
    // inline, so they need no definition outside the class.
    static constexpr int POINT_TO_BAN = 5;
    static constexpr int POINT_TO_DURATION = 20;
    static constexpr int SAY_MSG_SIZE = 10;
    static constexpr int HEAR_MAX = 1;
    static constexpr int HEAR_INC = 1;
    static constexpr int HEAR_DECAY = 1;
    static constexpr double TACKLE_DIST = 2.5;
    static constexpr double TACKLE_BACK_DIST = 0.5;
    static constexpr double TACKLE_WIDTH = 1.25;
    static constexpr double TACKLE_EXPONENT = 6.0;
    static constexpr int TACKLE_CYCLES = 10;
    static constexpr double TACKLE_POWER_RATE = 0.027;
    static constexpr int FREEFORM_WAIT_PERIOD = 600;
    static constexpr int FREEFORM_SEND_PERIOD = 20;
    static constexpr bool FREE_KICK_FAULTS = true;
    static constexpr bool BACK_PASSES = true;
    static constexpr bool PROPER_GOAL_KICKS = false;
    static constexpr double STOPPED_BALL_VEL = 0.01;
    static constexpr int MAX_GOAL_KICKS = 3;
    static constexpr int CLANG_DEL_WIN = 1;
    static constexpr int CLANG_RULE_WIN = 1;
    static constexpr bool AUTO_MODE = false;
    static constexpr int KICK_OFF_WAIT = 100;
    static constexpr int CONNECT_WAIT = 300;
    static constexpr int GAME_OVER_WAIT = 100;
    static constexpr const char* S_TEAM_L_START = "";
    static constexpr const char* S_TEAM_R_START = "";

    // Each in-class initializer sets its field to zero, false or an empty string, and that is what
    // a reader sees until the object's methods or a caller assign a value.
    double gwidth = 0.0;
    double inertia_moment = 0.0;
    double psize = 0.0;
    double pdecay = 0.0;
    double prand = 0.0;
    double pweight = 0.0;
    double pspeed_max = 0.0;
    double paccel_max = 0.0;
    double stamina_max = 0.0;
    double stamina_inc = 0.0;
    double recover_init = 0.0;
    double recover_dthr = 0.0;
    double recover_min = 0.0;
    double recover_dec = 0.0;
    double effort_init = 0.0;
    double effort_dthr = 0.0;
    double effort_min = 0.0;
    double effort_dec = 0.0;
    double effort_ithr = 0.0;
    double effort_inc = 0.0;
    double kick_rand = 0.0;
    bool team_actuator_noise = false;
    // Left and right pairs: the names ending in _l belong to the left team and those ending in _r
    // to the right, like the quantize steps, fullstate, start_goal and the slowness values further
    // down.
    double prand_factor_l = 0.0;
    double prand_factor_r = 0.0;
    double kick_rand_factor_l = 0.0;
    double kick_rand_factor_r = 0.0;
    // The dribble code takes bdecay as the factor by which the ball's velocity shrinks each cycle,
    // and bspeed_max as the bound on the ball's speed.
    double bsize = 0.0;
    double bdecay = 0.0;
    double brand = 0.0;
    double bweight = 0.0;
    double bspeed_max = 0.0;
    double baccel_max = 0.0;
    double dprate = 0.0;
    double kprate = 0.0;
    double kmargin = 0.0;
    double ctlradius = 0.0;
    double ctlradius_width = 0.0;
    // The dribble code reads maxp as its top power: dashes scale it by a dash factor, and kicks
    // are sized against it through the kick rate.
    double maxp = 0.0;
    double minp = 0.0;
    double maxm = 0.0;
    double minm = 0.0;
    double maxnm = 0.0;
    double minnm = 0.0;
    double maxn = 0.0;
    double minn = 0.0;
    double visangle = 0.0;
    double visdist = 0.0;
    double windir = 0.0;
    double winforce = 0.0;
    double winang = 0.0;
    double winrand = 0.0;
    // In the dribble code, Covered widens a goalie's reach by catch_area_l minus kickable_area.
    double kickable_area = 0.0;
    double catch_area_l = 0.0;
    double catch_area_w = 0.0;
    double catch_prob = 0.0;
    int goalie_max_moves = 0;
    bool kaway = false;
    double ka_length = 0.0;
    double ka_width = 0.0;
    double ckmargin = 0.0;
    double offside_area = 0.0;
    bool win_no = false;
    bool win_random = false;
    int portnum = 0;
    int coach_pnum = 0;
    int olcoach_pnum = 0;
    int say_cnt_max = 0;
    int SayCoachMsgSize = 0;
    int clang_win_size = 0;
    int clang_define_win = 0;
    int clang_meta_win = 0;
    int clang_advice_win = 0;
    int clang_info_win = 0;
    int clang_mess_delay = 0;
    int clang_mess_per_cycle = 0;
    int half_time = 0;
    int drop_time = 0;
    int nr_normal_halfs = 0;
    int nr_extra_halfs = 0;
    // penalty_shoot_outs and the eleven pen_ fields that follow it make up the penalty parameters
    // that the coach's set passes over.
    bool penalty_shoot_outs = false;
    int pen_before_setup_wait = 0;
    int pen_setup_wait = 0;
    int pen_ready_wait = 0;
    int pen_taken_wait = 0;
    int pen_nr_kicks = 0;
    int pen_max_extra_kicks = 0;
    double pen_dist_x = 0.0;
    bool pen_random_winner = false;
    bool pen_allow_mult_kicks = false;
    double pen_max_goalie_dist_x = 0.0;
    bool pen_coach_moves_players = false;
    int sim_st = 0;
    int send_st = 0;
    int recv_st = 0;
    int sb_step = 0;
    int lcm_st = 0;
    int cban_cycle = 0;
    int slow_down_factor = 0;
    bool useoffside = false;
    bool kickoffoffside = false;
    double offside_kick_margin = 0.0;
    double audio_dist = 0.0;
    double dist_qstep = 0.0;
    double land_qstep = 0.0;
    double dir_qstep = 0.0;
    double dist_qstep_l = 0.0;
    double dist_qstep_r = 0.0;
    double land_qstep_l = 0.0;
    double land_qstep_r = 0.0;
    double dir_qstep_l = 0.0;
    double dir_qstep_r = 0.0;
    bool verbose = false;
    bool CoachMode = false;
    bool CwRMode = false;
    bool old_hear = false;
    int sv_st = 0;
    bool synch_mode = false;
    int synch_offset = 0;
    int synch_micro_sleep = 0;
    int start_goal_l = 0;
    int start_goal_r = 0;
    bool fullstate_l = false;
    bool fullstate_r = false;
    double slowness_on_top_for_left_team = 0.0;
    double slowness_on_top_for_right_team = 0.0;
    std::string landmark_file;
    bool send_comms = false;
    bool text_logging = false;
    bool game_logging = false;
    int game_log_version = 0;
    std::string text_log_dir;
    std::string game_log_dir;
    std::string text_log_fixed_name;
    std::string game_log_fixed_name;
    bool text_log_fixed = false;
    bool game_log_fixed = false;
    bool text_log_dated = false;
    bool game_log_dated = false;
    std::string log_date_format;
    bool log_times = false;
    bool record_messages = false;
    int text_log_compression = 0;
    int game_log_compression = 0;
    bool M_profile = false;
    bool kaway_logging = false;
    std::string kaway_log_dir;
    std::string kaway_log_fixed_name;
    bool kaway_log_fixed = false;
    bool kaway_log_dated = false;
    int kaway_start = 0;
    int M_point_to_ban = 0;
    int M_point_to_duration = 0;
    int M_say_msg_size = 0;
    int M_hear_max = 0;
    int M_hear_inc = 0;
    int M_hear_decay = 0;
    double M_tackle_dist = 0.0;
    double M_tackle_back_dist = 0.0;
    double M_tackle_width = 0.0;
    double M_tackle_exponent = 0.0;
    int M_tackle_cycles = 0;
    double M_tackle_power_rate = 0.0;
    int M_freeform_wait_period = 0;
    int M_freeform_send_period = 0;
    bool M_free_kick_faults = false;
    bool M_back_passes = false;
    bool M_proper_goal_kicks = false;
    double M_stopped_ball_vel = 0.0;
    int M_max_goal_kicks = 0;
    int M_clang_del_win = 0;
    int M_clang_rule_win = 0;
    bool M_auto_mode = false;
    int M_kick_off_wait = 0;
    int M_connect_wait = 0;
    int M_game_over_wait = 0;
    std::string M_team_l_start;
    std::string M_team_r_start;
    // The module_dir that the coach's set passes over.
    std::string m_module_dir;

protected:
    // Only instance() and sets built for tests construct one.
    ServerParam();

    // The values computed from the others: the teams' quantize steps, areas
    // and the common step length.
    void deriveTeamSteps();
    void deriveAreas();
    void deriveCommonStep();
};
