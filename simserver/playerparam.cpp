/*
 * Keeps the simulator's single set of player parameters and fills it. Construction registers every
 * member in the base's tables and then sets the defaults; getOptions lays parameter files and then
 * the command line over them; writeConfig writes the current values in parameter-file form. The
 * base's readers only fill members found in the tables, so registration must come before any
 * reading.
 */
#include "simserver/playerparam.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// The player_param names that the servers of versions 13 to 19 document beyond
// the set's own; an item of these names is passed over silently.
const char* const later_player_params[] = {
    "allow_mult_default_type",      "catchable_area_l_stretch_max",
    "catchable_area_l_stretch_min", "foul_detect_probability_delta_factor",
    "kick_power_rate_delta_max",    "kick_power_rate_delta_min",
};

}  // namespace

PlayerParam& PlayerParam::instance()
{
    // A function-local static is built on the first call, only once even with concurrent callers,
    // and destroyed at program exit; the base forbids copies, so every caller shares this object.
    static PlayerParam param;
    return param;
}

PlayerParam::PlayerParam()
{
    // The tables keep pointers to the members, not values, so the defaults set afterwards are what
    // the readers later overwrite.
    createMaps();
    setDefaults();
}

PlayerParam::~PlayerParam() = default;

void PlayerParam::createMaps()
{
    // The second argument is the protocol version that brought the parameter in; group takes its
    // type from the member, which picks the matching add2Maps overload and so the table.
    add2Maps("player_types", group(&player_types, 7));
    add2Maps("subs_max", group(&subs_max, 7));
    add2Maps("pt_max", group(&pt_max, 7));
    add2Maps("player_speed_max_delta_min", group(&player_speed_max_delta_min, 7));
    add2Maps("player_speed_max_delta_max", group(&player_speed_max_delta_max, 7));
    add2Maps("stamina_inc_max_delta_factor", group(&stamina_inc_max_delta_factor, 7));
    add2Maps("player_decay_delta_min", group(&player_decay_delta_min, 7));
    add2Maps("player_decay_delta_max", group(&player_decay_delta_max, 7));
    add2Maps("inertia_moment_delta_factor", group(&inertia_moment_delta_factor, 7));
    add2Maps("dash_power_rate_delta_min", group(&dash_power_rate_delta_min, 7));
    add2Maps("dash_power_rate_delta_max", group(&dash_power_rate_delta_max, 7));
    add2Maps("player_size_delta_factor", group(&player_size_delta_factor, 7));
    add2Maps("kickable_margin_delta_min", group(&kickable_margin_delta_min, 7));
    add2Maps("kickable_margin_delta_max", group(&kickable_margin_delta_max, 7));
    add2Maps("kick_rand_delta_factor", group(&kick_rand_delta_factor, 7));
    add2Maps("extra_stamina_delta_min", group(&extra_stamina_delta_min, 7));
    add2Maps("extra_stamina_delta_max", group(&extra_stamina_delta_max, 7));
    add2Maps("effort_max_delta_factor", group(&effort_max_delta_factor, 7));
    add2Maps("effort_min_delta_factor", group(&effort_min_delta_factor, 7));
    add2Maps("new_dash_power_rate_delta_min", group(&new_dash_power_rate_delta_min, 8));
    add2Maps("new_dash_power_rate_delta_max", group(&new_dash_power_rate_delta_max, 8));
    add2Maps("new_stamina_inc_max_delta_factor", group(&new_stamina_inc_max_delta_factor, 8));
    add2Maps("random_seed", group(&random_seed, 8));
    // Only the names in the list above are passed over: a parameter message from a newer server
    // that carries them is read without a report, while other unknown names are still reported.
    for (const char* name : later_player_params) {
        passOver(name);
    }
}

void PlayerParam::setDefaults()
{
    player_types = DEFAULT_PLAYER_TYPES;
    subs_max = DEFAULT_SUBS_MAX;
    pt_max = DEFAULT_PT_MAX;
    player_speed_max_delta_min = DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN;
    player_speed_max_delta_max = DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX;
    stamina_inc_max_delta_factor = DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR;
    player_decay_delta_min = DEFAULT_PLAYER_DECAY_DELTA_MIN;
    player_decay_delta_max = DEFAULT_PLAYER_DECAY_DELTA_MAX;
    inertia_moment_delta_factor = DEFAULT_INERTIA_MOMENT_DELTA_FACTOR;
    dash_power_rate_delta_min = DEFAULT_DASH_POWER_RATE_DELTA_MIN;
    dash_power_rate_delta_max = DEFAULT_DASH_POWER_RATE_DELTA_MAX;
    player_size_delta_factor = DEFAULT_PLAYER_SIZE_DELTA_FACTOR;
    kickable_margin_delta_min = DEFAULT_KICKABLE_MARGIN_DELTA_MIN;
    kickable_margin_delta_max = DEFAULT_KICKABLE_MARGIN_DELTA_MAX;
    kick_rand_delta_factor = DEFAULT_KICK_RAND_DELTA_FACTOR;
    extra_stamina_delta_min = DEFAULT_EXTRA_STAMINA_DELTA_MIN;
    extra_stamina_delta_max = DEFAULT_EXTRA_STAMINA_DELTA_MAX;
    effort_max_delta_factor = DEFAULT_EFFORT_MAX_DELTA_FACTOR;
    effort_min_delta_factor = DEFAULT_EFFORT_MIN_DELTA_FACTOR;
    new_dash_power_rate_delta_min = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN;
    new_dash_power_rate_delta_max = DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX;
    new_stamina_inc_max_delta_factor = DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR;
    random_seed = DEFAULT_RANDOM_SEED;
}

void PlayerParam::getOptions(const int& argc, const char* const* argv)
{
    // Any -pfile sets this, even one with no file name after it, and then the default file is not
    // read: "prog -pfile" reports the missing value and reads no file at all.
    bool file_named = false;
    if (argv != nullptr) {
        // Starts at 1 because argv[0] is the program name; null entries and every other option are
        // skipped here.
        for (int i = 1; i < argc; ++i) {
            if (argv[i] == nullptr || std::strcmp(argv[i], "-pfile") != 0) {
                continue;
            }
            file_named = true;
            // Each named file is read at once, in command-line order, so with two -pfile options
            // the later file's values overwrite the earlier's; a file that does not exist is
            // created rather than read.
            if (i + 1 < argc && argv[i + 1] != nullptr) {
                readParams(argv[i + 1]);
                // Steps past the file name so it is not taken for an option.
                ++i;
            } else {
                reportErr() << "Error: Option \"pfile\" has no string value specified\n";
            }
        }
    }
    if (!file_named) {
        readParams(PLAYER_CONF);
    }
    // Runs after every file, so a value given on the command line overrides the same parameter
    // from any file.
    readOptions(argc, argv);

    // Checked only once files and command line are both in; values that ParseOptions reads later
    // are not checked here. Zero or fewer types ends the process with status 1.
    if (player_types < 1) {
        reportErr() << "Error: must have at least one player type\n";
        // Flushed first so the report is out before the process ends, whatever stream reportErr
        // points at.
        reportErr().flush();
        std::exit(1);
    }
}

void PlayerParam::writeConfig(std::ostream& out)
{
    // The whole text is built first and handed to out in one write at the end. Only the parameters
    // below get a line; pt_max and random_seed have none, so a file created from here leaves them
    // to the command line or their defaults.
    std::ostringstream text;
    text << "# Configurations for simserver players\n"
         << "# Lines that start '#' are comment lines.\n"
         << '\n';
    text << "# number of player types including default player type\n";
    text << "player_types: " << player_types << '\n';
    text << '\n';
    text << "# number of substitutions allowed during game\n";
    text << "subs_max: " << subs_max << '\n';
    text << '\n';
    text << "# min and max deltas for adjusting player_speed_max\n";
    text << "player_speed_max_delta_min: " << player_speed_max_delta_min << '\n';
    text << "player_speed_max_delta_max: " << player_speed_max_delta_max << '\n';
    text << '\n';
    text << "# amount delta is multiplied by for stamina_inc_max\n";
    text << "stamina_inc_max_delta_factor: " << stamina_inc_max_delta_factor << '\n';
    text << '\n';
    text << "# min and max deltas for adjusting player_decay\n";
    text << "player_decay_delta_min: " << player_decay_delta_min << '\n';
    text << "player_decay_delta_max: " << player_decay_delta_max << '\n';
    text << '\n';
    text << "# amount delta is multiplied by for inertia_moment\n";
    text << "inertia_moment_delta_factor: " << inertia_moment_delta_factor << '\n';
    text << '\n';
    text << "# min and max deltas for adjusting dash_power_rate\n";
    text << "dash_power_rate_delta_min: " << dash_power_rate_delta_min << '\n';
    text << "dash_power_rate_delta_max: " << dash_power_rate_delta_max << '\n';
    text << '\n';
    text << "# amount delta is multiplied by for player_size\n";
    text << "player_size_delta_factor: " << player_size_delta_factor << '\n';
    text << '\n';
    text << "# additional deltas for adjusting dash_power_rate (traded with new_stamina_inc_max)\n";
    text << "new_dash_power_rate_delta_min: " << new_dash_power_rate_delta_min << '\n';
    text << "new_dash_power_rate_delta_max: " << new_dash_power_rate_delta_max << '\n';
    text << '\n';
    text << "# amount new_dash_power_rate_delta is multiplied by for stamina_inc_max\n";
    text << "new_stamina_inc_max_delta_factor: " << new_stamina_inc_max_delta_factor << '\n';
    text << '\n';
    text << "# min and max deltas for adjusting kickable_margin\n";
    text << "kickable_margin_delta_min: " << kickable_margin_delta_min << '\n';
    text << "kickable_margin_delta_max: " << kickable_margin_delta_max << '\n';
    text << '\n';
    text << "# amount delta is multiplied by for kick_rand\n";
    text << "kick_rand_delta_factor: " << kick_rand_delta_factor << '\n';
    text << '\n';
    text << "# min and max deltas for adjusting extra_stamina\n";
    text << "extra_stamina_delta_min: " << extra_stamina_delta_min << '\n';
    text << "extra_stamina_delta_max: " << extra_stamina_delta_max << '\n';
    text << '\n';
    text << "# amount delta is multiplied by for effort_max\n";
    text << "effort_max_delta_factor: " << effort_max_delta_factor << '\n';
    text << '\n';
    text << "# amount delta is multiplied by for effort_min\n";
    text << "effort_min_delta_factor: " << effort_min_delta_factor << '\n';
    text << '\n';
    out << text.str();
}
