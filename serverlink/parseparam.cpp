#include "serverlink/parseparam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "foundation/smp_func.h"
#include "serverlink/diagnostic.h"
#include "simserver/playerparam.h"
#include "simserver/serverparam.h"
#include "worldmodel/player.h"
#include "worldmodel/worldmodel.h"

void ParseParamV7::Parse_ServerParams(const char*) {}

void ParseParamV7::Parse_PlayerParams(const char*) {}

void ParseParamV7::Parse_PlayerTypes(const char* text)
{
    if (text == nullptr)
        return;
    const char* p = text;
    const int id = get_int(&p);
    if (id < 0 || id >= wm::PlayerTypeCount()) {
        my_error("player_type %d outside the %d announced types: dropped", id,
                 wm::PlayerTypeCount());
        return;
    }
    float values[11];
    for (float& v : values)
        v = get_float(&p);
    // A type's motion is held to the ranges of the server's own parameters of
    // those names, its effort_max (a factor of its speed limit) above 0.
    const bool in_range = ServerParam::InRange("player_speed_max", values[0]) &&
                          ServerParam::InRange("player_decay", values[2]) &&
                          ServerParam::InRange("inertia_moment", values[3]) &&
                          ServerParam::InRange("dash_power_rate", values[4]) &&
                          ServerParam::InRange("effort_max", values[9]);
    if (!in_range || !std::all_of(std::begin(values), std::end(values),
                                  [](float v) { return std::isfinite(v); })) {
        my_error("player_type %d with a number out of range: dropped", id);
        return;
    }
    PlayerType& type = wm::playertypes[id];
    type.player_speed_max = values[0];
    type.stamina_inc_max = values[1];
    type.player_decay = values[2];
    type.inertia_moment = values[3];
    type.dash_power_rate = values[4];
    type.player_size = values[5];
    type.kickable_margin = values[6];
    type.kick_rand = values[7];
    type.extra_stamina = values[8];
    type.effort_max = values[9];
    type.effort_min = values[10];
    type.Derive();
}

void ParseParamV7::Parse_PlayerTypeChange(const char* text)
{
    if (text == nullptr)
        return;
    const char* p = text;
    const int number = get_int(&p);
    while (*p == ' ')
        ++p;
    if (*p == ')' || *p == '\0')
        return;  // an opponent's change carries no type
    const int type = get_int(&p);
    if (number < 1 || number > 11)
        return;
    if (type < 0 || type >= wm::PlayerTypeCount()) {
        my_error("change_player_type %d to type %d outside the %d announced types: dropped", number,
                 type, wm::PlayerTypeCount());
        return;
    }
    wm::GetPlayer(number).ChangeType(type);
}

void ParseParamV8::Parse_ServerParams(const char* body)
{
    if (body == nullptr)
        return;
    ServerParam& sp = ServerParam::instance();
    // Only a half_time the message carries is in seconds; one held from an
    // earlier message is in cycles already and must not be scaled again.
    const int held_half_time = sp.half_time;
    constexpr int kNotCarried = std::numeric_limits<int>::min();
    sp.half_time = kNotCarried;
    sp.ParseOptions(body);
    const bool half_time_carried = sp.half_time != kNotCarried;
    if (!half_time_carried)
        sp.half_time = held_half_time;
    sp.pspeed_max =
        PlayerType::LimitedSpeed(static_cast<float>(sp.pspeed_max), static_cast<float>(sp.dprate),
                                 1.0f, static_cast<float>(sp.pdecay));
    // half_time comes in seconds; it is kept in cycles. A step of zero or less
    // cannot be a cycle length, and then half_time stays as it came.
    if (half_time_carried && sp.sim_st > 0) {
        const long long cycles = static_cast<long long>(sp.half_time) * 1000 / sp.sim_st;
        sp.half_time = static_cast<int>(std::clamp<long long>(
            cycles, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    sp.kickable_area = sp.kmargin + sp.bsize + sp.psize;
}

void ParseParamV8::Parse_PlayerParams(const char* body)
{
    if (body == nullptr)
        return;
    while (*body == ' ')
        ++body;
    PlayerParam& pp = PlayerParam::instance();
    pp.ParseOptions(body);
    wm::SetPlayerTypeCount(pp.playerTypes());
}

void ParseParamV8::Parse_PlayerTypes(const char* text)
{
    ParseParamV7::Parse_PlayerTypes(text);
}
