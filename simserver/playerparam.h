#pragma once

#include "simserver/paramreader.h"

#include <ostream>

// The simulator's heterogeneous-player parameters: the number of player types
// and substitutions, and the ranges from which the server draws the types.
// One instance per process; the coach fills it from the server's
// player_param message, and so does the player.
class PlayerParam : public ParamReader {
public:
    // The one instance, created on the first call.
    static PlayerParam& instance();

    ~PlayerParam() override;

    // Reads the "-pfile" files (or the default file) and the command line;
    // ends the program when fewer than one player type remains.
    void getOptions(const int& argc, const char* const* argv) override;
    void writeConfig(std::ostream& out) override;

    static constexpr const char* PLAYER_CONF = "~/.simserver-player.conf";

    static constexpr int DEFAULT_PLAYER_TYPES = 7;
    static constexpr int DEFAULT_SUBS_MAX = 3;
    static constexpr int DEFAULT_PT_MAX = 3;
    static constexpr double DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX = 0.0;
    static constexpr double DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR = 0.0;
    static constexpr double DEFAULT_PLAYER_DECAY_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_PLAYER_DECAY_DELTA_MAX = 0.2;
    static constexpr double DEFAULT_INERTIA_MOMENT_DELTA_FACTOR = 25.0;
    static constexpr double DEFAULT_DASH_POWER_RATE_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_DASH_POWER_RATE_DELTA_MAX = 0.0;
    static constexpr double DEFAULT_PLAYER_SIZE_DELTA_FACTOR = -100.0;
    static constexpr double DEFAULT_KICKABLE_MARGIN_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_KICKABLE_MARGIN_DELTA_MAX = 0.2;
    static constexpr double DEFAULT_KICK_RAND_DELTA_FACTOR = 0.5;
    static constexpr double DEFAULT_EXTRA_STAMINA_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_EXTRA_STAMINA_DELTA_MAX = 100.0;
    static constexpr double DEFAULT_EFFORT_MAX_DELTA_FACTOR = -0.002;
    static constexpr double DEFAULT_EFFORT_MIN_DELTA_FACTOR = -0.002;
    static constexpr double DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN = 0.0;
    static constexpr double DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX = 0.002;
    static constexpr double DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR = -10000.0;
    static constexpr int DEFAULT_RANDOM_SEED = -1;

    int playerTypes() const { return player_types; }
    int subsMax() const { return subs_max; }
    int ptMax() const { return pt_max; }
    double playerSpeedMaxDeltaMin() const { return player_speed_max_delta_min; }
    double playerSpeedMaxDeltaMax() const { return player_speed_max_delta_max; }
    double staminaIncMaxDeltaFactor() const { return stamina_inc_max_delta_factor; }
    double playerDecayDeltaMin() const { return player_decay_delta_min; }
    double playerDecayDeltaMax() const { return player_decay_delta_max; }
    double inertiaMomentDeltaFactor() const { return inertia_moment_delta_factor; }
    double dashPowerRateDeltaMin() const { return dash_power_rate_delta_min; }
    double dashPowerRateDeltaMax() const { return dash_power_rate_delta_max; }
    double playerSizeDeltaFactor() const { return player_size_delta_factor; }
    double kickableMarginDeltaMin() const { return kickable_margin_delta_min; }
    double kickableMarginDeltaMax() const { return kickable_margin_delta_max; }
    double kickRandDeltaFactor() const { return kick_rand_delta_factor; }
    double extraStaminaDeltaMin() const { return extra_stamina_delta_min; }
    double extraStaminaDeltaMax() const { return extra_stamina_delta_max; }
    double effortMaxDeltaFactor() const { return effort_max_delta_factor; }
    double effortMinDeltaFactor() const { return effort_min_delta_factor; }
    double newDashPowerRateDeltaMin() const { return new_dash_power_rate_delta_min; }
    double newDashPowerRateDeltaMax() const { return new_dash_power_rate_delta_max; }
    double newStaminaIncMaxDeltaFactor() const { return new_stamina_inc_max_delta_factor; }
    int randomSeed() const { return random_seed; }

    // The coach's type messages code player k (0 to 21) with type t as
    // k x stride + t: the stride is 8 while the server announces 8 types or
    // fewer, else the number of types announced, so that every type fits.
    int typeCodeStride() const
    {
        return player_types > kTypeCodeStride ? player_types : kTypeCodeStride;
    }
    static constexpr int kTypeCodeStride = 8;

protected:
    // Only instance() and sets built for tests construct one.
    PlayerParam();

private:
    void createMaps();
    void setDefaults();

    int player_types = DEFAULT_PLAYER_TYPES;
    int subs_max = DEFAULT_SUBS_MAX;
    int pt_max = DEFAULT_PT_MAX;
    double player_speed_max_delta_min = DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN;
    double player_speed_max_delta_max = DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX;
    double stamina_inc_max_delta_factor = DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR;
    double player_decay_delta_min = DEFAULT_PLAYER_DECAY_DELTA_MIN;
    double player_decay_delta_max = DEFAULT_PLAYER_DECAY_DELTA_MAX;
    double inertia_moment_delta_factor = DEFAULT_INERTIA_MOMENT_DELTA_FACTOR;
    double dash_power_rate_delta_min = DEFAULT_DASH_POWER_RATE_DELTA_MIN;
    double dash_power_rate_delta_max = DEFAULT_DASH_POWER_RATE_DELTA_MAX;
    double player_size_delta_factor = DEFAULT_PLAYER_SIZE_DELTA_FACTOR;
    double kickable_margin_delta_min = DEFAULT_KICKABLE_MARGIN_DELTA_MIN;
    double kickable_margin_delta_max = DEFAULT_KICKABLE_MARGIN_DELTA_MAX;
    double kick_rand_delta_factor = DEFAULT_KICK_RAND_DELTA_FACTOR;
    double extra_stamina_delta_min = DEFAULT_EXTRA_STAMINA_DELTA_MIN;
    double extra_stamina_delta_max = DEFAULT_EXTRA_STAMINA_DELTA_MAX;
    double effort_max_delta_factor = DEFAULT_EFFORT_MAX_DELTA_FACTOR;
    double effort_min_delta_factor = DEFAULT_EFFORT_MIN_DELTA_FACTOR;
    double new_dash_power_rate_delta_min = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN;
    double new_dash_power_rate_delta_max = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX;
    double new_stamina_inc_max_delta_factor = DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR;
    int random_seed = DEFAULT_RANDOM_SEED;
};
