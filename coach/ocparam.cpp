/*
 * Holds the coach's configuration in one lazily built singleton derived from ParamReader. The
 * constructor writes the built-in defaults, then registers each field under its key name with one
 * shared version number; the boolean keys pass an extra true to add2Maps. init then lets
 * getOptions overlay parameter files and the command line.
 */
#include "coach/ocparam.h"

#include <cstring>

namespace {
constexpr unsigned int KeyVersion = 7;
}

CoachParam& CoachParam::instance()
{
    // A function-local static, built on the first call and then shared by every caller.
    static CoachParam param;
    return param;
}

CoachParam& CoachParam::init(int argc, const char* const* argv)
{
    CoachParam& param = instance();
    param.getOptions(argc, argv);
    return param;
}

CoachParam::CoachParam()
{
    setDefaults();
    // Defaults are written before registration, so each field already holds its default when the
    // maps take its address.
    createMaps();
}

CoachParam::~CoachParam() = default;

void CoachParam::setDefaults()
{
    act_file_name = "coach.act";
    mat_file_name = "coach.mat";
    log_file_name = "coach.log";
    CoachVersion = 7.0;
    team_name = "Coach";
    host = "";
    port = 6002;
    init_change_player_type = false;
    eavesdrop = true;
    init_team_graphic = false;
    training = false;
    do_offclient = 2;
    do_act_log = false;
    do_mat_log = false;
}

void CoachParam::createMaps()
{
    add2Maps("act_file_name", group(&act_file_name, KeyVersion));
    add2Maps("mat_file_name", group(&mat_file_name, KeyVersion));
    add2Maps("log_file_name", group(&log_file_name, KeyVersion));
    add2Maps("CoachVersion", group(&CoachVersion, KeyVersion));
    add2Maps("team_name", group(&team_name, KeyVersion));
    add2Maps("host", group(&host, KeyVersion));
    add2Maps("port", group(&port, KeyVersion));
    add2Maps("init_change_player_type", group(&init_change_player_type, KeyVersion), true);
    add2Maps("eavesdrop", group(&eavesdrop, KeyVersion), true);
    add2Maps("init_team_graphic", group(&init_team_graphic, KeyVersion), true);
    add2Maps("training", group(&training, KeyVersion), true);
    add2Maps("do_offclient", group(&do_offclient, KeyVersion));
    add2Maps("do_act_log", group(&do_act_log, KeyVersion), true);
    add2Maps("do_mat_log", group(&do_mat_log, KeyVersion), true);
}

void CoachParam::getOptions(const int& argc, const char* const* argv)
{
    if (argv != nullptr) {
        // The i + 1 < argc bound keeps argv[i + 1] in range, so a trailing "-file" with no name
        // after it is ignored. Files are read in command-line order, and skipping past the name
        // keeps it from being taken as another option.
        for (int i = 1; i + 1 < argc; ++i) {
            if (argv[i] != nullptr && argv[i + 1] != nullptr &&
                std::strcmp(argv[i], "-file") == 0) {
                readParams(argv[i + 1]);
                ++i;
            }
        }
    }
    // The whole command line is read after every file, so its options override file values.
    readOptions(argc, argv);
}

void CoachParam::writeConfig(std::ostream& out)
{
    out << "# Configurations for coach\n"
        << "# to do\n";
}
