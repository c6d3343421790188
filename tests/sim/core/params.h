// The parameters of a match, as the simulator announces them in server_param,
// player_param and player_type, with the player types drawn from them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sim {

class Random;

struct PlayerType {
    int id = 0;
    double player_speed_max = 1.0;
    double stamina_inc_max = 45.0;
    double player_decay = 0.4;
    double inertia_moment = 5.0;
    double dash_power_rate = 0.006;
    double player_size = 0.3;
    double kickable_margin = 0.7;
    double kick_rand = 0.0;
    double extra_stamina = 0.0;
    double effort_max = 1.0;
    double effort_min = 0.6;
};

// The five draws that make a heterogeneous type (one per line of the type table).
struct TypeDraw {
    double speed = 0.0;
    double dash_rate = 0.0;
    double decay = 0.0;
    double margin = 0.0;
    double extra = 0.0;
};

struct Params {
    // timing (milliseconds; half_time in seconds)
    int simulator_step = 100, send_step = 150, sense_body_step = 100, send_vi_step = 100;
    int recv_step = 10;
    double slow_down_factor = 1;
    int half_time = 300, synch_mode = 0, synch_offset = 60, synch_micro_sleep = 1;
    int drop_ball_time = 200, connect_wait = 300, kick_off_wait = 100, game_over_wait = 100;
    // ports
    int port = 6000, coach_port = 6001, olcoach_port = 6002;
    // ball
    double ball_size = 0.085, ball_decay = 0.94, ball_rand = 0.05, ball_weight = 0.2;
    double ball_speed_max = 2.7, ball_accel_max = 2.7, stopped_ball_vel = 0.01;
    // player
    double player_size = 0.3, player_decay = 0.4, player_rand = 0.1, player_weight = 60;
    double player_speed_max = 1.0, player_accel_max = 1.0, inertia_moment = 5;
    double dash_power_rate = 0.006, kickable_margin = 0.7, kick_power_rate = 0.027;
    double kick_rand = 0, control_radius = 2;
    // stamina
    double stamina_max = 4000, stamina_inc_max = 45, recover_dec_thr = 0.3, recover_dec = 0.002;
    double recover_min = 0.5, effort_dec_thr = 0.3, effort_dec = 0.005, effort_inc_thr = 0.6;
    double effort_inc = 0.01, effort_init = 1, effort_min = 0.6;
    // ranges
    double maxpower = 100, minpower = -100, maxmoment = 180, minmoment = -180;
    double maxneckmoment = 180, minneckmoment = -180, maxneckang = 90, minneckang = -90;
    // goalie
    double catchable_area_l = 2.0, catchable_area_w = 1.0, catch_probability = 1;
    int catch_ban_cycle = 5, goalie_max_moves = 2;
    // tackle
    double tackle_dist = 2.5, tackle_back_dist = 0.5, tackle_width = 1.25, tackle_exponent = 6;
    double tackle_power_rate = 0.027;
    int tackle_cycles = 10;
    // sight, hearing, arm
    double visible_angle = 90, visible_distance = 3, quantize_step = 0.1;
    double quantize_step_l = 0.01;
    int say_msg_size = 10;
    double audio_cut_dist = 50;
    int hear_max = 1, hear_inc = 1, hear_decay = 1, point_to_ban = 5, point_to_duration = 20;
    // referee
    int use_offside = 1, forbid_kick_off_offside = 1;
    double offside_active_area_size = 2.5, offside_kick_margin = 9.15, ckick_margin = 1;
    double goal_width = 14.02;
    int coach = 0, coach_w_referee = 0;
    // coach
    int say_coach_cnt_max = 128, say_coach_msg_size = 128, freeform_send_period = 20;
    int freeform_wait_period = 600, clang_win_size = 300, clang_define_win = 1;
    int clang_rule_win = 1, clang_del_win = 1, clang_info_win = 1, clang_advice_win = 1;
    int clang_meta_win = 1, clang_mess_delay = 50, clang_mess_per_cycle = 1;
    // other
    double wind_force = 0, wind_dir = 0, wind_rand = 0;
    int wind_none = 1, fullstate_l = 0, fullstate_r = 0;

    // player_param
    int player_types = 7, pt_max = 3, random_seed = -1, subs_max = 3;
    double player_speed_max_delta_min = 0, player_speed_max_delta_max = 0.2;
    double stamina_inc_max_delta_factor = 0, new_dash_power_rate_delta_min = 0;
    double new_dash_power_rate_delta_max = 0.002, new_stamina_inc_max_delta_factor = -10000;
    double player_decay_delta_min = 0, player_decay_delta_max = 0.2;
    double inertia_moment_delta_factor = 25, kickable_margin_delta_min = 0;
    double kickable_margin_delta_max = 0.2, kick_rand_delta_factor = 0.5;
    double extra_stamina_delta_min = 0, extra_stamina_delta_max = 100;
    double effort_max_delta_factor = -0.002, effort_min_delta_factor = -0.002;
    double dash_power_rate_delta_min = 0, dash_power_rate_delta_max = 0;
    double player_size_delta_factor = -100;

    // Not announced: whether the models add their noise.
    bool noise = true;

    // The set for a cycle of step_ms milliseconds and halves of half_cycles
    // cycles: the other steps scaled alike, half_time in whole seconds (at least one).
    static Params ForStep(int step_ms, int half_cycles);

    int half_cycles() const;
    // The see interval in milliseconds for a width (0 narrow, 1 normal, 2 wide) and quality.
    int see_interval(int width, bool high) const;

    std::vector<std::pair<std::string, double>> server_items() const;
    std::vector<std::pair<std::string, double>> player_items() const;
    std::string server_param_text() const;
    std::string player_param_text() const;

    PlayerType default_type() const;
    // A heterogeneous type from its five draws.
    PlayerType derive_type(int id, const TypeDraw& draw) const;
    // The player_types types: type 0 the default, the others drawn (or all default).
    std::vector<PlayerType> make_types(Random& random, bool all_default) const;
};

std::string PlayerTypeText(const PlayerType& type);

// A real in plain decimals (no exponent), trailing zeros dropped: 0.000001 steps.
std::string Plain(double value);
// The same with at most `decimals` decimals.
std::string Plain(double value, int decimals);
// A real rounded to a whole number, as the server writes its integer fields.
std::string Int(double value);

}  // namespace sim
