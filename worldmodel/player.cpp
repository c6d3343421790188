#include "worldmodel/player.h"

#include <algorithm>

#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

void PlayerType::SetDefaultType()
{
    const ServerParam& sp = ServerParam::instance();
    player_speed_max = static_cast<float>(sp.pspeed_max);
    stamina_inc_max = static_cast<float>(sp.stamina_inc);
    player_decay = static_cast<float>(sp.pdecay);
    inertia_moment = static_cast<float>(sp.inertia_moment);
    dash_power_rate = static_cast<float>(sp.dprate);
    player_size = static_cast<float>(sp.psize);
    kickable_margin = static_cast<float>(sp.kmargin);
    kick_rand = static_cast<float>(sp.prand);
    extra_stamina = 0;
    effort_max = 1.0f;
    effort_min = static_cast<float>(sp.effort_min);
    Derive();
}

void PlayerType::CopyType(int type)
{
    if (type < 0 || type >= wm::kPlayerTypes) {
        return;
    }
    const PlayerType& from = wm::playertypes[type];
    if (&from != this) {
        *this = from;
    }
    Derive();
}

void PlayerType::Derive()
{
    const ServerParam& sp = ServerParam::instance();
    kickable_area = player_size + kickable_margin + static_cast<float>(sp.bsize);
    // A decay of 1 would keep every speed: there is no limit then.
    if (player_decay != 1.0f) {
        const float limit =
            static_cast<float>(sp.maxp) * dash_power_rate * effort_max / (1.0f - player_decay);
        player_speed_max = std::min(player_speed_max, limit);
    }
}
