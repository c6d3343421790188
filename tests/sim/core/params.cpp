/*
 * Builds and formats the match's parameters: a parameter set scaled to a chosen cycle length, see
 * intervals by view width and quality, the server_param and player_param messages, and the player
 * types. Types start from the default type taken from the base parameters. For ids above 0,
 * make_types draws five random deltas and derive_type turns them into a type. make_types then
 * rounds every field through Plain, so the numbers the simulation uses equal those players parse
 * from the player_type text. Plain is the shared number formatter for all these texts: fixed
 * decimals, trailing zeros and a bare point dropped, and -0 or non-finite values written as 0.
 */
#include "core/params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/random.h"

namespace sim {

// Scales the step-driven timings to one cycle length and turns a half measured in cycles into
// whole seconds. For example, step 100 and 3000 cycles give send_step 150 and half_time 300. A
// step below 1 is raised to 1.
Params Params::ForStep(int step_ms, int half_cycles)
{
    Params p;
    step_ms = std::max(1, step_ms);
    p.simulator_step = step_ms;
    // Integer arithmetic truncates, so a step of 1 gives a send_step of 1 and a step of 3 gives 4.
    p.send_step = step_ms * 150 / 100;
    p.sense_body_step = step_ms;
    p.send_vi_step = step_ms;
    // The product is widened to long long before multiplying, so a long half at a large step
    // cannot overflow int.
    const long long ms = static_cast<long long>(std::max(1, half_cycles)) * step_ms;
    // Rounds to the nearest second, with a floor of 1, so half_cycles() need not return the count
    // passed in. For example, step 100 and 3 cycles give 300 ms, and (300 + 500) / 1000 is 0, so
    // the result is raised to 1 second. half_cycles() then reports 10.
    p.half_time = static_cast<int>(std::max(1LL, (ms + 500) / 1000));
    return p;
}

int Params::half_cycles() const
{
    // Inverse of ForStep with integer division. The max keeps a zero simulator_step from dividing
    // by zero.
    return half_time * 1000 / std::max(1, simulator_step);
}

// Width 0 halves send_step, width 2 doubles it, and any other width keeps it. Low quality halves
// the result again. With send_step 150, width 0 at low quality gives 75 and then 37. The result is
// at least 1, so a see is never due every 0 ms.
int Params::see_interval(int width, bool high) const
{
    int interval = send_step;
    if (width == 0)
        interval /= 2;
    else if (width == 2)
        interval *= 2;
    if (!high)
        interval /= 2;
    return std::max(1, interval);
}

std::vector<std::pair<std::string, double>> Params::server_items() const
{
    // Booleans and integer settings are stored as doubles here and printed through Plain, so they
    // appear without decimals.
    std::vector<std::pair<std::string, double>> items = {
        {"simulator_step", simulator_step},
        {"send_step", send_step},
        {"sense_body_step", sense_body_step},
        {"send_vi_step", send_vi_step},
        {"recv_step", recv_step},
        {"slow_down_factor", slow_down_factor},
        {"half_time", half_time},
        {"synch_mode", synch_mode},
        {"synch_offset", synch_offset},
        {"synch_micro_sleep", synch_micro_sleep},
        {"drop_ball_time", drop_ball_time},
        {"connect_wait", connect_wait},
        {"kick_off_wait", kick_off_wait},
        {"game_over_wait", game_over_wait},
        {"port", port},
        {"coach_port", coach_port},
        {"olcoach_port", olcoach_port},
        {"ball_size", ball_size},
        {"ball_decay", ball_decay},
        {"ball_rand", ball_rand},
        {"ball_weight", ball_weight},
        {"ball_speed_max", ball_speed_max},
        {"ball_accel_max", ball_accel_max},
        {"stopped_ball_vel", stopped_ball_vel},
        {"player_size", player_size},
        {"player_decay", player_decay},
        {"player_rand", player_rand},
        {"player_weight", player_weight},
        {"player_speed_max", player_speed_max},
        {"player_accel_max", player_accel_max},
        {"inertia_moment", inertia_moment},
        {"dash_power_rate", dash_power_rate},
        {"kickable_margin", kickable_margin},
        {"kick_power_rate", kick_power_rate},
        {"kick_rand", kick_rand},
        {"control_radius", control_radius},
        {"stamina_max", stamina_max},
        {"stamina_inc_max", stamina_inc_max},
        {"recover_dec_thr", recover_dec_thr},
        {"recover_dec", recover_dec},
        {"recover_min", recover_min},
        {"effort_dec_thr", effort_dec_thr},
        {"effort_dec", effort_dec},
        {"effort_inc_thr", effort_inc_thr},
        {"effort_inc", effort_inc},
        {"effort_init", effort_init},
        {"effort_min", effort_min},
        {"maxpower", maxpower},
        {"minpower", minpower},
        {"maxmoment", maxmoment},
        {"minmoment", minmoment},
        {"maxneckmoment", maxneckmoment},
        {"minneckmoment", minneckmoment},
        {"maxneckang", maxneckang},
        {"minneckang", minneckang},
        {"catchable_area_l", catchable_area_l},
        {"catchable_area_w", catchable_area_w},
        {"catch_probability", catch_probability},
        {"catch_ban_cycle", catch_ban_cycle},
        {"goalie_max_moves", goalie_max_moves},
        {"tackle_dist", tackle_dist},
        {"tackle_back_dist", tackle_back_dist},
        {"tackle_width", tackle_width},
        {"tackle_exponent", tackle_exponent},
        {"tackle_power_rate", tackle_power_rate},
        {"tackle_cycles", tackle_cycles},
        {"visible_angle", visible_angle},
        {"visible_distance", visible_distance},
        {"quantize_step", quantize_step},
        {"quantize_step_l", quantize_step_l},
        {"say_msg_size", say_msg_size},
        {"audio_cut_dist", audio_cut_dist},
        {"hear_max", hear_max},
        {"hear_inc", hear_inc},
        {"hear_decay", hear_decay},
        {"point_to_ban", point_to_ban},
        {"point_to_duration", point_to_duration},
        {"use_offside", use_offside},
        {"forbid_kick_off_offside", forbid_kick_off_offside},
        {"offside_active_area_size", offside_active_area_size},
        {"offside_kick_margin", offside_kick_margin},
        {"ckick_margin", ckick_margin},
        {"goal_width", goal_width},
        {"coach", coach},
        {"coach_w_referee", coach_w_referee},
        {"say_coach_cnt_max", say_coach_cnt_max},
        {"say_coach_msg_size", say_coach_msg_size},
        {"freeform_send_period", freeform_send_period},
        {"freeform_wait_period", freeform_wait_period},
        {"clang_win_size", clang_win_size},
        {"clang_define_win", clang_define_win},
        {"clang_rule_win", clang_rule_win},
        {"clang_del_win", clang_del_win},
        {"clang_info_win", clang_info_win},
        {"clang_advice_win", clang_advice_win},
        {"clang_meta_win", clang_meta_win},
        {"clang_mess_delay", clang_mess_delay},
        {"clang_mess_per_cycle", clang_mess_per_cycle},
        {"wind_force", wind_force},
        {"wind_dir", wind_dir},
        {"wind_rand", wind_rand},
        {"wind_none", wind_none},
        {"fullstate_l", fullstate_l},
        {"fullstate_r", fullstate_r}};
    // Pairs compare by name first, so the server_param message lists its items alphabetically.
    // Names are unique, so the value never decides the order.
    std::sort(items.begin(), items.end());
    return items;
}

std::vector<std::pair<std::string, double>> Params::player_items() const
{
    // Unlike server_items, this list is not sorted and goes out in the order written here.
    return {{"player_types", player_types},
            {"pt_max", pt_max},
            {"random_seed", random_seed},
            {"subs_max", subs_max},
            {"player_speed_max_delta_min", player_speed_max_delta_min},
            {"player_speed_max_delta_max", player_speed_max_delta_max},
            {"stamina_inc_max_delta_factor", stamina_inc_max_delta_factor},
            {"new_dash_power_rate_delta_min", new_dash_power_rate_delta_min},
            {"new_dash_power_rate_delta_max", new_dash_power_rate_delta_max},
            {"new_stamina_inc_max_delta_factor", new_stamina_inc_max_delta_factor},
            {"player_decay_delta_min", player_decay_delta_min},
            {"player_decay_delta_max", player_decay_delta_max},
            {"inertia_moment_delta_factor", inertia_moment_delta_factor},
            {"kickable_margin_delta_min", kickable_margin_delta_min},
            {"kickable_margin_delta_max", kickable_margin_delta_max},
            {"kick_rand_delta_factor", kick_rand_delta_factor},
            {"extra_stamina_delta_min", extra_stamina_delta_min},
            {"extra_stamina_delta_max", extra_stamina_delta_max},
            {"effort_max_delta_factor", effort_max_delta_factor},
            {"effort_min_delta_factor", effort_min_delta_factor},
            {"dash_power_rate_delta_min", dash_power_rate_delta_min},
            {"dash_power_rate_delta_max", dash_power_rate_delta_max},
            {"player_size_delta_factor", player_size_delta_factor}};
}

namespace {

// Produces "(keyword (name value)(name value)...)", with one space after the keyword and none
// between items. Each value uses Plain's six decimals.
std::string ItemsText(const char* keyword, const std::vector<std::pair<std::string, double>>& items)
{
    std::string text = "(";
    text += keyword;
    text += ' ';
    for (const auto& [name, value] : items)
        text += "(" + name + " " + Plain(value) + ")";
    text += ")";
    return text;
}

}  // namespace

std::string Params::server_param_text() const
{
    return ItemsText("server_param", server_items());
}

std::string Params::player_param_text() const
{
    return ItemsText("player_param", player_items());
}

PlayerType Params::default_type() const
{
    // The id is left as PlayerType's own default. make_types sets it afterwards.
    PlayerType t;
    t.player_speed_max = player_speed_max;
    t.stamina_inc_max = stamina_inc_max;
    t.player_decay = player_decay;
    t.inertia_moment = inertia_moment;
    t.dash_power_rate = dash_power_rate;
    t.player_size = player_size;
    t.kickable_margin = kickable_margin;
    t.kick_rand = kick_rand;
    t.extra_stamina = 0;
    // The default type's effort_max is the starting effort, and it has no extra stamina.
    t.effort_max = effort_init;
    t.effort_min = effort_min;
    return t;
}

// Each draw moves one main field and sometimes a linked one. The speed delta also shifts
// stamina_inc_max by stamina_inc_max_delta_factor, and the dash rate delta adds to it by
// new_stamina_inc_max_delta_factor. The decay delta feeds inertia_moment, the margin delta feeds
// kick_rand, and the extra stamina draw sets both effort bounds. A draw of all zeros reproduces
// the default type except for the id.
PlayerType Params::derive_type(int id, const TypeDraw& d) const
{
    PlayerType t = default_type();
    t.id = id;
    t.player_speed_max = player_speed_max + d.speed;
    t.stamina_inc_max = stamina_inc_max + d.speed * stamina_inc_max_delta_factor +
                        d.dash_rate * new_stamina_inc_max_delta_factor;
    t.dash_power_rate = dash_power_rate + d.dash_rate;
    t.player_decay = player_decay + d.decay;
    t.inertia_moment = inertia_moment + d.decay * inertia_moment_delta_factor;
    t.kickable_margin = kickable_margin + d.margin;
    t.kick_rand = kick_rand + d.margin * kick_rand_delta_factor;
    t.extra_stamina = d.extra;
    t.effort_max = effort_init + d.extra * effort_max_delta_factor;
    t.effort_min = effort_min + d.extra * effort_min_delta_factor;
    t.player_size = player_size + player_size_delta_factor * 0.0;
    return t;
}

namespace {

// The value as the players read it back from the announced text.
double AsAnnounced(double v)
{
    // Rounds v to six decimals through the same text the players receive. For example, 0.1234567
    // becomes "0.123457" and so 0.123457.
    return std::stod(Plain(v));
}

}  // namespace

// Returns at least one type, even when player_types is 0 or negative. Type 0 is always the default
// type, and all_default makes every type the default type with only the ids differing.
std::vector<PlayerType> Params::make_types(Random& random, bool all_default) const
{
    std::vector<PlayerType> types;
    const int count = std::max(1, player_types);
    for (int id = 0; id < count; ++id) {
        PlayerType t = default_type();
        if (id > 0 && !all_default) {
            // Each draw is a separate statement, so the five values come from the shared generator
            // in this fixed order. Reordering them, or adding a draw, changes every type after it
            // for the same seed.
            TypeDraw d;
            d.speed = random.uniform(player_speed_max_delta_min, player_speed_max_delta_max);
            d.dash_rate =
                random.uniform(new_dash_power_rate_delta_min, new_dash_power_rate_delta_max);
            d.decay = random.uniform(player_decay_delta_min, player_decay_delta_max);
            d.margin = random.uniform(kickable_margin_delta_min, kickable_margin_delta_max);
            d.extra = random.uniform(extra_stamina_delta_min, extra_stamina_delta_max);
            t = derive_type(id, d);
        }
        // Needed because the default_type path leaves the id unset.
        t.id = id;
        // Every field is rounded to its announced value, so the simulation's types and the
        // player_type messages agree exactly.
        for (double* v : {&t.player_speed_max, &t.stamina_inc_max, &t.player_decay,
                          &t.inertia_moment, &t.dash_power_rate, &t.player_size, &t.kickable_margin,
                          &t.kick_rand, &t.extra_stamina, &t.effort_max, &t.effort_min})
            *v = AsAnnounced(*v);
        types.push_back(t);
    }
    return types;
}

// Lists the same eleven fields that make_types rounds, with the id first, in the form
// "(player_type (id N)(name value)...)".
std::string PlayerTypeText(const PlayerType& t)
{
    std::string text = "(player_type (id " + std::to_string(t.id) + ")";
    const std::pair<const char*, double> items[] = {
        {"player_speed_max", t.player_speed_max},
        {"stamina_inc_max", t.stamina_inc_max},
        {"player_decay", t.player_decay},
        {"inertia_moment", t.inertia_moment},
        {"dash_power_rate", t.dash_power_rate},
        {"player_size", t.player_size},
        {"kickable_margin", t.kickable_margin},
        {"kick_rand", t.kick_rand},
        {"extra_stamina", t.extra_stamina},
        {"effort_max", t.effort_max},
        {"effort_min", t.effort_min},
    };
    for (const auto& [name, value] : items)
        text += std::string("(") + name + " " + Plain(value) + ")";
    return text + ")";
}

std::string Plain(double value, int decimals)
{
    // NaN and infinities are printed as 0, so the text stays parseable.
    if (!std::isfinite(value))
        value = 0.0;
    // Clamping keeps the "%.*f" output well inside the 64-byte buffer for any ordinary magnitude.
    decimals = std::clamp(decimals, 0, 9);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Zeros are trimmed only after a decimal point, so 100 with zero decimals stays "100".
    // 1.500000 becomes "1.5", and 2.000000 becomes "2".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // A tiny negative value such as -0.0000001 prints as "-0.000000", which trims to "-0". It is
    // written as "0".
    if (text == "-0")
        text = "0";
    return text;
}

std::string Plain(double value)
{
    return Plain(value, 6);
}

std::string Int(double value)
{
    // std::lround rounds halves away from zero, so 2.5 gives "3" and -2.5 gives "-3".
    return std::to_string(static_cast<long>(std::lround(value)));
}

}  // namespace sim
