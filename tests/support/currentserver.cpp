/*
 * Holds fixed copies of simulator messages for tests: server_param, player_param, eighteen
 * player_type messages, one sense_body message and a list of referee words. Each message is one
 * string of parenthesised items that follow the message keyword, mostly "(name value)".
 * ParameterItems splits such a message into name and value pairs in message order, so a test can
 * walk the parameters one at a time.
 */
#include "support/currentserver.h"

namespace testsupport {

// Adjacent literals join into one message. It holds the keyword, then one item per parameter in
// alphabetical order, then a final closing parenthesis. Text values such as coach_msg_file,
// landmark_file and log_date_format are in double quotes, and the rest are bare. ParameterItems on
// it gives, for example, ("ball_decay", "0.94") and ("game_log_fixed_name", "match"), with the
// quotes removed.
const char* const kCurrentServerParam =
    "(server_param "
    "(audio_cut_dist 50)(auto_mode 0)(back_dash_rate 0.7)(back_passes 1)(ball_accel_max 2.7)"
    "(ball_decay 0.94)(ball_rand 0.05)(ball_size 0.085)(ball_speed_max 3)(ball_stuck_area 3)"
    "(ball_weight 0.2)(catch_ban_cycle 5)(catch_probability 1)(catchable_area_l 1.2)"
    "(catchable_area_w 1)(ckick_margin 1)(clang_advice_win 1)(clang_define_win 1)"
    "(clang_del_win 1)(clang_info_win 1)(clang_mess_delay 50)(clang_mess_per_cycle 1)"
    "(clang_meta_win 1)(clang_rule_win 1)(clang_win_size 300)(coach 0)(coach_msg_file \"\")"
    "(coach_port 6001)(coach_w_referee 0)(connect_wait 300)(control_radius 2)"
    "(dash_angle_step 1)(dash_power_rate 0.006)(dist_noise_rate 0.0125)(drop_ball_time 100)"
    "(effort_dec 0.005)(effort_dec_thr 0.3)(effort_inc 0.01)(effort_inc_thr 0.6)"
    "(effort_init 1)(effort_min 0.6)(extra_half_time 100)(extra_stamina 50)"
    "(fixed_teamname_l \"\")(fixed_teamname_r \"\")(focus_dist_noise_rate 0.0125)"
    "(forbid_kick_off_offside 1)(foul_cycles 5)(foul_detect_probability 0.5)"
    "(foul_exponent 10)(free_kick_faults 1)(freeform_send_period 20)"
    "(freeform_wait_period 600)(fullstate_l 0)(fullstate_r 0)(game_log_compression 0)"
    "(game_log_dated 1)(game_log_dir \"./\")(game_log_fixed 0)(game_log_fixed_name \"match\")"
    "(game_log_version 5)(game_logging 1)(game_over_wait 100)(goal_width 14.02)"
    "(goalie_max_moves 2)(golden_goal 0)(half_time 300)(hear_decay 1)(hear_inc 1)(hear_max 1)"
    "(illegal_defense_dist_x 16.5)(illegal_defense_duration 20)(illegal_defense_number 0)"
    "(illegal_defense_width 40.32)(inertia_moment 5)(keepaway 0)(keepaway_length 20)"
    "(keepaway_log_dated 1)(keepaway_log_dir \"./\")(keepaway_log_fixed 0)"
    "(keepaway_log_fixed_name \"match\")(keepaway_logging 1)(keepaway_start -1)"
    "(keepaway_width 20)(kick_off_wait 100)(kick_power_rate 0.027)(kick_rand 0.1)"
    "(kick_rand_factor_l 1)(kick_rand_factor_r 1)(kickable_margin 0.7)"
    "(land_dist_noise_rate 0.00125)(land_focus_dist_noise_rate 0.00125)"
    "(landmark_file \"~/.team-landmark.xml\")(log_date_format \"%Y%m%d%H%M%S-\")(log_times 0)"
    "(long_kick_delay 2)(long_kick_power_factor 2)(max_back_tackle_power 0)"
    "(max_catch_angle 90)(max_dash_angle 180)(max_dash_power 100)(max_goal_kicks 3)"
    "(max_monitors -1)(max_tackle_power 100)(maxmoment 180)(maxneckang 90)(maxneckmoment 180)"
    "(maxpower 100)(min_catch_angle -90)(min_dash_angle -180)(min_dash_power -100)"
    "(minmoment -180)(minneckang -90)(minneckmoment -180)(minpower -100)(module_dir \"\")"
    "(nr_extra_halfs 2)(nr_normal_halfs 2)(offside_active_area_size 2.5)"
    "(offside_kick_margin 9.15)(olcoach_port 6002)(old_coach_hear 0)(pen_allow_mult_kicks 1)"
    "(pen_before_setup_wait 10)(pen_coach_moves_players 1)(pen_dist_x 42.5)"
    "(pen_max_extra_kicks 5)(pen_max_goalie_dist_x 14)(pen_nr_kicks 5)(pen_random_winner 0)"
    "(pen_ready_wait 10)(pen_setup_wait 70)(pen_taken_wait 150)(penalty_shoot_outs 1)"
    "(player_accel_max 1)(player_decay 0.4)(player_rand 0.1)(player_size 0.3)"
    "(player_speed_max 1.05)(player_speed_max_min 0.75)(player_weight 60)(point_to_ban 5)"
    "(point_to_duration 20)(port 6000)(prand_factor_l 1)(prand_factor_r 1)(profile 0)"
    "(proper_goal_kicks 0)(quantize_step 0.1)(quantize_step_dir 0.1)"
    "(quantize_step_dir_team_l 0.1)(quantize_step_dir_team_r 0.1)"
    "(quantize_step_dist_l_team_l 0.01)(quantize_step_dist_l_team_r 0.01)"
    "(quantize_step_dist_team_l 0.1)(quantize_step_dist_team_r 0.1)(quantize_step_l 0.01)"
    "(random_seed -1)(record_messages 0)(recover_dec 0.002)(recover_dec_thr 0.3)"
    "(recover_init 1)(recover_min 0.5)(recv_step 10)(red_card_probability 0)"
    "(say_coach_cnt_max 128)(say_coach_msg_size 128)(say_msg_size 10)(send_comms 0)"
    "(send_step 150)(send_vi_step 100)(sense_body_step 100)(side_dash_rate 0.4)"
    "(simulator_step 100)(slow_down_factor 1)(slowness_on_top_for_left_team 1)"
    "(slowness_on_top_for_right_team 1)(stamina_capacity 130600)(stamina_inc_max 45)"
    "(stamina_max 8000)(start_goal_l 0)(start_goal_r 0)(stopped_ball_vel 0.01)"
    "(synch_micro_sleep 1)(synch_mode 0)(synch_offset 60)(synch_see_offset 0)"
    "(tackle_back_dist 0)(tackle_cycles 10)(tackle_dist 2)(tackle_exponent 6)"
    "(tackle_power_rate 0.027)(tackle_rand_factor 2)(tackle_width 1.25)"
    "(team_actuator_noise 0)(team_l_start \"\")(team_r_start \"\")(text_log_compression 0)"
    "(text_log_dated 1)(text_log_dir \"./\")(text_log_fixed 0)(text_log_fixed_name \"match\")"
    "(text_logging 1)(use_offside 1)(verbose 0)(visible_angle 90)(visible_distance 3)"
    "(wind_ang 0)(wind_dir 0)(wind_force 0)(wind_none 0)(wind_rand 0)(wind_random 0)"
    ")";

// Same shape as the server message. Its last item and the message close together in "(subs_max
// 3))", and player_types 18 matches the eighteen entries of CurrentPlayerTypes.
const char* const kCurrentPlayerParam =
    "(player_param (allow_mult_default_type 0)(catchable_area_l_stretch_max 1.3)"
    "(catchable_area_l_stretch_min 1)(dash_power_rate_delta_max 0)(dash_power_rate_delta_min 0)"
    "(effort_max_delta_factor -0.004)(effort_min_delta_factor -0.004)(extra_stamina_delta_max 50)"
    "(extra_stamina_delta_min 0)(foul_detect_probability_delta_factor 0)"
    "(inertia_moment_delta_factor 25)(kick_power_rate_delta_max 0)(kick_power_rate_delta_min 0)"
    "(kick_rand_delta_factor 1)(kickable_margin_delta_max 0.1)(kickable_margin_delta_min -0.1)"
    "(new_dash_power_rate_delta_max 0.0008)(new_dash_power_rate_delta_min -0.0012)"
    "(new_stamina_inc_max_delta_factor -6000)(player_decay_delta_max 0.1)"
    "(player_decay_delta_min -0.1)(player_size_delta_factor -100)(player_speed_max_delta_max 0)"
    "(player_speed_max_delta_min 0)(player_types 18)(pt_max 1)(random_seed -1)"
    "(stamina_inc_max_delta_factor 0)(subs_max 3))";

// A function-local static, built once on the first call and handed out by const reference, so
// every caller sees the same vector.
const std::vector<std::string>& CurrentPlayerTypes()
{
    // Ids run from 0 to 17 in order, and each entry has the same fifteen items in the same order.
    // Type 0 repeats the server message's values for player_speed_max, stamina_inc_max,
    // player_decay, inertia_moment, dash_power_rate, player_size, kickable_margin and kick_rand.
    // Every type keeps player_speed_max 1.05, player_size 0.3, kick_power_rate 0.027 and
    // foul_detect_probability 0.5.
    static const std::vector<std::string> types = {
        "(player_type (id 0)(player_speed_max 1.05)(stamina_inc_max 45)(player_decay "
        "0.4)(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin "
        "0.7)(kick_rand 0.1)(extra_stamina 0)(effort_max 1)(effort_min 0.6)(kick_power_rate "
        "0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch 1))",
        "(player_type (id 1)(player_speed_max 1.05)(stamina_inc_max 43.95)(player_decay "
        "0.3875)(inertia_moment 4.6875)(dash_power_rate 0.006175)(player_size 0.3)(kickable_margin "
        "0.6625)(kick_rand 0.0625)(extra_stamina 9.375)(effort_max 0.9625)(effort_min "
        "0.5625)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.2437))",
        "(player_type (id 2)(player_speed_max 1.05)(stamina_inc_max 48.45)(player_decay "
        "0.475)(inertia_moment 6.875)(dash_power_rate 0.005425)(player_size 0.3)(kickable_margin "
        "0.725)(kick_rand 0.125)(extra_stamina 18.75)(effort_max 0.925)(effort_min "
        "0.525)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.1687))",
        "(player_type (id 3)(player_speed_max 1.05)(stamina_inc_max 40.2)(player_decay "
        "0.35)(inertia_moment 3.75)(dash_power_rate 0.0068)(player_size 0.3)(kickable_margin "
        "0.7875)(kick_rand 0.1875)(extra_stamina 28.125)(effort_max 0.8875)(effort_min "
        "0.4875)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.0938))",
        "(player_type (id 4)(player_speed_max 1.05)(stamina_inc_max 44.7)(player_decay "
        "0.4375)(inertia_moment 5.9375)(dash_power_rate 0.00605)(player_size 0.3)(kickable_margin "
        "0.6375)(kick_rand 0.0375)(extra_stamina 37.5)(effort_max 0.85)(effort_min "
        "0.45)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.0188))",
        "(player_type (id 5)(player_speed_max 1.05)(stamina_inc_max 49.2)(player_decay "
        "0.3125)(inertia_moment 2.8125)(dash_power_rate 0.0053)(player_size 0.3)(kickable_margin "
        "0.7)(kick_rand 0.1)(extra_stamina 46.875)(effort_max 0.8125)(effort_min "
        "0.4125)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.2625))",
        "(player_type (id 6)(player_speed_max 1.05)(stamina_inc_max 40.95)(player_decay "
        "0.4)(inertia_moment 5)(dash_power_rate 0.006675)(player_size 0.3)(kickable_margin "
        "0.7625)(kick_rand 0.1625)(extra_stamina 3.125)(effort_max 0.9875)(effort_min "
        "0.5875)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.1875))",
        "(player_type (id 7)(player_speed_max 1.05)(stamina_inc_max 45.45)(player_decay "
        "0.4875)(inertia_moment 7.1875)(dash_power_rate 0.005925)(player_size 0.3)(kickable_margin "
        "0.6125)(kick_rand 0.0125)(extra_stamina 12.5)(effort_max 0.95)(effort_min "
        "0.55)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.1125))",
        "(player_type (id 8)(player_speed_max 1.05)(stamina_inc_max 49.95)(player_decay "
        "0.3625)(inertia_moment 4.0625)(dash_power_rate 0.005175)(player_size 0.3)(kickable_margin "
        "0.675)(kick_rand 0.075)(extra_stamina 21.875)(effort_max 0.9125)(effort_min "
        "0.5125)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.0375))",
        "(player_type (id 9)(player_speed_max 1.05)(stamina_inc_max 41.7)(player_decay "
        "0.45)(inertia_moment 6.25)(dash_power_rate 0.00655)(player_size 0.3)(kickable_margin "
        "0.7375)(kick_rand 0.1375)(extra_stamina 31.25)(effort_max 0.875)(effort_min "
        "0.475)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.2812))",
        "(player_type (id 10)(player_speed_max 1.05)(stamina_inc_max 46.2)(player_decay "
        "0.325)(inertia_moment 3.125)(dash_power_rate 0.0058)(player_size 0.3)(kickable_margin "
        "0.8)(kick_rand 0.2)(extra_stamina 40.625)(effort_max 0.8375)(effort_min "
        "0.4375)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.2063))",
        "(player_type (id 11)(player_speed_max 1.05)(stamina_inc_max 50.7)(player_decay "
        "0.4125)(inertia_moment 5.3125)(dash_power_rate 0.00505)(player_size 0.3)(kickable_margin "
        "0.65)(kick_rand 0.05)(extra_stamina 50)(effort_max 0.8)(effort_min 0.4)(kick_power_rate "
        "0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch 1.1313))",
        "(player_type (id 12)(player_speed_max 1.05)(stamina_inc_max 42.45)(player_decay "
        "0.5)(inertia_moment 7.5)(dash_power_rate 0.006425)(player_size 0.3)(kickable_margin "
        "0.7125)(kick_rand 0.1125)(extra_stamina 6.25)(effort_max 0.975)(effort_min "
        "0.575)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.0562))",
        "(player_type (id 13)(player_speed_max 1.05)(stamina_inc_max 46.95)(player_decay "
        "0.375)(inertia_moment 4.375)(dash_power_rate 0.005675)(player_size 0.3)(kickable_margin "
        "0.775)(kick_rand 0.175)(extra_stamina 15.625)(effort_max 0.9375)(effort_min "
        "0.5375)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.3))",
        "(player_type (id 14)(player_speed_max 1.05)(stamina_inc_max 51.45)(player_decay "
        "0.4625)(inertia_moment 6.5625)(dash_power_rate 0.004925)(player_size 0.3)(kickable_margin "
        "0.625)(kick_rand 0.025)(extra_stamina 25)(effort_max 0.9)(effort_min 0.5)(kick_power_rate "
        "0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch 1.225))",
        "(player_type (id 15)(player_speed_max 1.05)(stamina_inc_max 43.2)(player_decay "
        "0.3375)(inertia_moment 3.4375)(dash_power_rate 0.0063)(player_size 0.3)(kickable_margin "
        "0.6875)(kick_rand 0.0875)(extra_stamina 34.375)(effort_max 0.8625)(effort_min "
        "0.4625)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.15))",
        "(player_type (id 16)(player_speed_max 1.05)(stamina_inc_max 47.7)(player_decay "
        "0.425)(inertia_moment 5.625)(dash_power_rate 0.00555)(player_size 0.3)(kickable_margin "
        "0.75)(kick_rand 0.15)(extra_stamina 43.75)(effort_max 0.825)(effort_min "
        "0.425)(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch "
        "1.075))",
        "(player_type (id 17)(player_speed_max 1.05)(stamina_inc_max 52.2)(player_decay "
        "0.3)(inertia_moment 2.5)(dash_power_rate 0.0048)(player_size 0.3)(kickable_margin "
        "0.6)(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6)(kick_power_rate "
        "0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch 1))",
    };
    return types;
}

// One body report for cycle 57. Unlike the parameter messages, it has items with several values,
// such as stamina with three numbers and view_mode with two words. It also has items whose values
// are lists of items, such as arm, focus, tackle and foul.
const char* const kCurrentSenseBody =
    "(sense_body 57 (view_mode low wide) (stamina 6543.5 0.9 120000) (speed 0.42 -30)"
    " (head_angle 45) (kick 3) (dash 20) (turn 7) (say 1) (turn_neck 9) (catch 0) (move 1)"
    " (change_view 2) (change_focus 0) (arm (movable 2) (expires 3) (target 10 -5) (count 4))"
    " (focus (target l 7) (count 2)) (tackle (expires 0) (count 1)) (collision (ball))"
    " (foul (charged 0) (card yellow)) (focus_point 1.5 0))";

// Five referee words, each ending in a side letter l or r or in a side letter and a number, built
// once as a static.
const std::vector<std::string>& CurrentRefereeWords()
{
    static const std::vector<std::string> words = {
        "foul_charge_l", "foul_push_r", "yellow_card_l_5", "red_card_r_2", "illegal_defense_l"};
    return words;
}

// Walks the message from left to right, one item per pass, and returns the pairs in message order.
// For (server_param (a 1)(b "x y")) it gives (a, 1) and (b, x y).
std::vector<std::pair<std::string, std::string>> ParameterItems(const std::string& message)
{
    std::vector<std::pair<std::string, std::string>> items;
    // Past the message's own keyword.
    std::size_t at = message.find('(', 1);
    while (at != std::string::npos) {
        // The name runs from the parenthesis to the first blank. An item with no blank after it
        // ends the walk, keeping the pairs found so far.
        const std::size_t blank = message.find(' ', at);
        if (blank == std::string::npos)
            break;
        std::string value;
        std::size_t end = blank + 1;
        // A value that opens with a double quote is read to the next double quote, so blanks or
        // parentheses inside the quotes do not end it. The size check keeps message[end] in range.
        if (end < message.size() && message[end] == '"') {
            const std::size_t close = message.find('"', end + 1);
            // An unclosed quote also ends the walk with the pairs found so far.
            if (close == std::string::npos)
                break;
            // The quotes are left out of the value. end moves past the closing quote, so the next
            // search starts after it.
            value = message.substr(end + 1, close - end - 1);
            end = close + 1;
        } else {
            // A bare value runs to the next closing parenthesis, blanks included. For example,
            // (stamina 6543.5 0.9 120000) gives the value "6543.5 0.9 120000".
            const std::size_t close = message.find(')', end);
            if (close == std::string::npos)
                break;
            value = message.substr(end, close - end);
            // end stays on the closing parenthesis, which the next search for an opening one
            // passes over.
            end = close;
        }
        // For (ball_decay 0.94), at points at the parenthesis and blank lies 11 characters on, so
        // the name is the 10 characters between them.
        items.emplace_back(message.substr(at + 1, blank - at - 1), value);
        // After the last item only closing parentheses remain, so the search returns npos and the
        // loop ends.
        at = message.find('(', end);
    }
    // A message with no items, or one cut off before its first item's blank, gives an empty
    // vector.
    return items;
}

}  // namespace testsupport
