/*
 * option_table declares the player's options. Each row names a static target and its kind, and a
 * string row also gives the target's size. GetOptions hands the rows to a parameter reader,
 * records which options were given, reads the server parameters, and then derives the dependent
 * settings in a fixed order: role number, goalie flag, role map, team name length, log file names,
 * and two geometry values taken from server sizes. OptionGiven and ReportUnreadDataFile use the
 * names recorded by the last GetOptions. NameLogFiles can run again once the role number changes.
 */
#include "serverlink/options.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/clientparam.h"
#include "serverlink/diagnostic.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

// Each scan of these rows stops at the first empty name, so the end row must stay last and no real
// option may have an empty name. String rows pass the array itself and its sizeof; the other rows
// pass the variable's address and 0. Names are matched case-sensitively with strcmp, so callers
// must spell them exactly as written here, as in "FNum".
option_t option_table[] = {
    {"do_offclient", &ClientParam::do_offclient, kOptionOnOff, 0},
    {"do_log", &ClientParam::do_log, kOptionOnOff, 0},
    {"do_rec", &ClientParam::do_rec, kOptionOnOff, 0},
    {"do_mat", &ClientParam::do_mat, kOptionOnOff, 0},
    {"do_muse_all", &ClientParam::do_muse_all, kOptionOnOff, 0},
    {"do_muse_pass_only", &ClientParam::do_muse_pass_only, kOptionOnOff, 0},
    {"off_client_num", &ClientParam::off_client_num, kOptionInt, 0},
    {"off_client_start_cycle", &ClientParam::off_client_start_cycle, kOptionInt, 0},
    {"host", ClientParam::host, kOptionString, sizeof(ClientParam::host)},
    {"port", &ClientParam::port, kOptionInt, 0},
    {"log_dir", ClientParam::logdir, kOptionString, sizeof(ClientParam::logdir)},
    {"pas_file", ClientParam::pasfile, kOptionString, sizeof(ClientParam::pasfile)},
    {"fm_offense_weight_file", ClientParam::FM_offense_weightfile, kOptionString,
     sizeof(ClientParam::FM_offense_weightfile)},
    {"fm_defense_weight_file", ClientParam::FM_defense_weightfile, kOptionString,
     sizeof(ClientParam::FM_defense_weightfile)},
    {"cb_weight_file", ClientParam::CB_weightfile, kOptionString,
     sizeof(ClientParam::CB_weightfile)},
    {"offsen_weight_file", ClientParam::Off_sen_weightfile, kOptionString,
     sizeof(ClientParam::Off_sen_weightfile)},
    {"df_sensitivity_weight_file", ClientParam::DF_Sensitivity_weightfile, kOptionString,
     sizeof(ClientParam::DF_Sensitivity_weightfile)},
    {"mark_weight_file", ClientParam::Mark_priority_weightfile, kOptionString,
     sizeof(ClientParam::Mark_priority_weightfile)},
    {"block_weight_file", ClientParam::Block_priority_weightfile, kOptionString,
     sizeof(ClientParam::Block_priority_weightfile)},
    {"kick_oa_weightfile_a", ClientParam::KickOA_weightfile_A, kOptionString,
     sizeof(ClientParam::KickOA_weightfile_A)},
    {"kick_oa_weightfile_b", ClientParam::KickOA_weightfile_B, kOptionString,
     sizeof(ClientParam::KickOA_weightfile_B)},
    {"kick_oa_weightfile_c", ClientParam::KickOA_weightfile_C, kOptionString,
     sizeof(ClientParam::KickOA_weightfile_C)},
    {"kick_oa_weightfile_d", ClientParam::KickOA_weightfile_D, kOptionString,
     sizeof(ClientParam::KickOA_weightfile_D)},
    {"deviation_weight_file", ClientParam::deviation_weightfile, kOptionString,
     sizeof(ClientParam::deviation_weightfile)},
    {"df_formation_priority_file", ClientParam::DF_formation_priority_file, kOptionString,
     sizeof(ClientParam::DF_formation_priority_file)},
    {"df_press_priority_file", ClientParam::DF_press_priority_file, kOptionString,
     sizeof(ClientParam::DF_press_priority_file)},
    {"player_type_file", ClientParam::playertype_file, kOptionString,
     sizeof(ClientParam::playertype_file)},
    {"formation_file", ClientParam::formation_file, kOptionString,
     sizeof(ClientParam::formation_file)},
    {"reconnect", &ClientParam::IP_reconnect, kOptionInt, 0},
    {"team_name", Perceptron::MyTeamName, kOptionString, sizeof(Perceptron::MyTeamName)},
    {"goalie", &ClientParam::goalie, kOptionOnOff, 0},
    {"FNum", &ClientParam::Number, kOptionInt, 0},
    {"player_1_attackness", &FieldParam::FP_attackness[0], kOptionFloat, 0},
    {"player_1_leftness", &FieldParam::FP_leftness[0], kOptionFloat, 0},
    {"player_1_aggressiveness", &FieldParam::FP_aggressiveness[0], kOptionFloat, 0},
    {"player_1_creativeness", &FieldParam::FP_creativeness[0], kOptionFloat, 0},
    {"player_2_attackness", &FieldParam::FP_attackness[1], kOptionFloat, 0},
    {"player_2_leftness", &FieldParam::FP_leftness[1], kOptionFloat, 0},
    {"player_2_aggressiveness", &FieldParam::FP_aggressiveness[1], kOptionFloat, 0},
    {"player_2_creativeness", &FieldParam::FP_creativeness[1], kOptionFloat, 0},
    {"player_3_attackness", &FieldParam::FP_attackness[2], kOptionFloat, 0},
    {"player_3_leftness", &FieldParam::FP_leftness[2], kOptionFloat, 0},
    {"player_3_aggressiveness", &FieldParam::FP_aggressiveness[2], kOptionFloat, 0},
    {"player_3_creativeness", &FieldParam::FP_creativeness[2], kOptionFloat, 0},
    {"player_4_attackness", &FieldParam::FP_attackness[3], kOptionFloat, 0},
    {"player_4_leftness", &FieldParam::FP_leftness[3], kOptionFloat, 0},
    {"player_4_aggressiveness", &FieldParam::FP_aggressiveness[3], kOptionFloat, 0},
    {"player_4_creativeness", &FieldParam::FP_creativeness[3], kOptionFloat, 0},
    {"player_5_attackness", &FieldParam::FP_attackness[4], kOptionFloat, 0},
    {"player_5_leftness", &FieldParam::FP_leftness[4], kOptionFloat, 0},
    {"player_5_aggressiveness", &FieldParam::FP_aggressiveness[4], kOptionFloat, 0},
    {"player_5_creativeness", &FieldParam::FP_creativeness[4], kOptionFloat, 0},
    {"player_6_attackness", &FieldParam::FP_attackness[5], kOptionFloat, 0},
    {"player_6_leftness", &FieldParam::FP_leftness[5], kOptionFloat, 0},
    {"player_6_aggressiveness", &FieldParam::FP_aggressiveness[5], kOptionFloat, 0},
    {"player_6_creativeness", &FieldParam::FP_creativeness[5], kOptionFloat, 0},
    {"player_7_attackness", &FieldParam::FP_attackness[6], kOptionFloat, 0},
    {"player_7_leftness", &FieldParam::FP_leftness[6], kOptionFloat, 0},
    {"player_7_aggressiveness", &FieldParam::FP_aggressiveness[6], kOptionFloat, 0},
    {"player_7_creativeness", &FieldParam::FP_creativeness[6], kOptionFloat, 0},
    {"player_8_attackness", &FieldParam::FP_attackness[7], kOptionFloat, 0},
    {"player_8_leftness", &FieldParam::FP_leftness[7], kOptionFloat, 0},
    {"player_8_aggressiveness", &FieldParam::FP_aggressiveness[7], kOptionFloat, 0},
    {"player_8_creativeness", &FieldParam::FP_creativeness[7], kOptionFloat, 0},
    {"player_9_attackness", &FieldParam::FP_attackness[8], kOptionFloat, 0},
    {"player_9_leftness", &FieldParam::FP_leftness[8], kOptionFloat, 0},
    {"player_9_aggressiveness", &FieldParam::FP_aggressiveness[8], kOptionFloat, 0},
    {"player_9_creativeness", &FieldParam::FP_creativeness[8], kOptionFloat, 0},
    {"player_10_attackness", &FieldParam::FP_attackness[9], kOptionFloat, 0},
    {"player_10_leftness", &FieldParam::FP_leftness[9], kOptionFloat, 0},
    {"player_10_aggressiveness", &FieldParam::FP_aggressiveness[9], kOptionFloat, 0},
    {"player_10_creativeness", &FieldParam::FP_creativeness[9], kOptionFloat, 0},
    {"player_11_attackness", &FieldParam::FP_attackness[10], kOptionFloat, 0},
    {"player_11_leftness", &FieldParam::FP_leftness[10], kOptionFloat, 0},
    {"player_11_aggressiveness", &FieldParam::FP_aggressiveness[10], kOptionFloat, 0},
    {"player_11_creativeness", &FieldParam::FP_creativeness[10], kOptionFloat, 0},
    {"rolemap", FieldParam::FP_rolemap, kOptionString, sizeof(FieldParam::FP_rolemap)},
    {"goalie_number", &FieldParam::FP_goalie_number, kOptionInt, 0},
    {"shoot_avoidgoalie", &ClientParam::shoot_avoidgoalie, kOptionFloat, 0},
    {"", nullptr, kOptionEnd, 0},
};

namespace {

// The options the last GetOptions found in an option file or on the command
// line.
std::vector<std::string> given_options;

// A linear search by exact name: the first matching row wins, so a duplicated name would hide the
// later row. An unknown name gives null.
const option_t* OptionRow(const char* name)
{
    for (const option_t* row = option_table; row->name[0] != '\0'; ++row) {
        if (std::strcmp(row->name, name) == 0) {
            return row;
        }
    }
    return nullptr;
}

// Writes a log file name, or reports it and leaves the name empty (so that
// log stays closed) when it does not fit.
template <std::size_t N>
void SetFileName(char (&target)[N], const char* what, const char* format, const char* base,
                 int number)
{
    // snprintf returns the length the full name would have had. A result of N or more means the
    // name was cut: with N 256, a 300-character name gives 300. The cut name is then discarded so
    // that no log opens under a wrong path.
    const int length = std::snprintf(target, N, format, base, number);
    if (length < 0 || static_cast<std::size_t>(length) >= N) {
        my_error("%s file name of %d characters is longer than %zu, not written", what, length,
                 N - 1);
        target[0] = '\0';
    }
}

}  // namespace

void GetOptions(int argc, const char* const* argv)
{
    OurParamReader reader;
    // Every row is registered before any parsing, so the reader knows all the options when it
    // reads the files and the command line.
    for (const option_t* row = option_table; row->name[0] != '\0'; ++row) {
        reader.AddItem(*row);
    }
    reader.GetOptions(argc, argv);
    // Cleared only after parsing, so OptionGiven answers for the latest call. The reader is asked
    // about each row by its target address, and the names are recorded in table order.
    given_options.clear();
    for (const option_t* row = option_table; row->name[0] != '\0'; ++row) {
        if (reader.Given(row->target)) {
            given_options.emplace_back(row->name);
        }
    }

    // The server parameters come from the same arguments; their sizes are needed below for the
    // derived widths.
    const ServerParam& server = ServerParam::init(argc, argv);

    // Role number precedence: in offline-client mode a non-negative off_client_num overrides FNum,
    // and a positive reconnect overrides both. For example, FNum 3 with reconnect 7 gives Number
    // 7.
    if (ClientParam::do_offclient && ClientParam::off_client_num >= 0) {
        ClientParam::Number = ClientParam::off_client_num;
    }
    if (ClientParam::IP_reconnect > 0) {
        ClientParam::Number = ClientParam::IP_reconnect;
    }
    // This runs after the number is final, so the player whose number equals goalie_number becomes
    // goalie. The flag is only ever set here, never cleared.
    if (!ClientParam::goalie && ClientParam::Number == FieldParam::FP_goalie_number) {
        ClientParam::goalie = true;
    }

    // The role map is built after parsing so that a rolemap option takes effect.
    wm::InitRolemap(FieldParam::FP_rolemap);

    // The cached length matches the team name as the options left it.
    Perceptron::MyTeamNameLen = static_cast<int>(std::strlen(Perceptron::MyTeamName));
    // The log names use the role number decided above.
    NameLogFiles();

    // The distance at which player and ball touch, plus a configured margin.
    ClientParam::turnball_radius_threshold = static_cast<float>(server.psize) +
                                             static_cast<float>(server.bsize) +
                                             ClientParam::collision_buffer;
    const float reach = static_cast<float>(server.catch_area_l);
    const float half_speed = static_cast<float>(server.bspeed_max) / 2.0f;
    // safecatch_width is the square root of reach squared minus half the top ball speed squared.
    // For example, reach 2.0 and bspeed_max 3.0 give the square root of 4 - 2.25, about 1.32. A
    // negative square, where half the speed exceeds the reach, gives 0 instead of NaN.
    const float square = reach * reach - half_speed * half_speed;
    ClientParam::safecatch_width = square > 0.0f ? std::sqrt(square) : 0.0f;
}

bool OptionGiven(const char* name)
{
    // A linear search over the names recorded by GetOptions; before the first GetOptions every
    // name gives false.
    for (const std::string& given : given_options) {
        if (given == name) {
            return true;
        }
    }
    return false;
}

void ReportUnreadDataFile(const char* option, const char* without)
{
    const option_t* row = OptionRow(option);
    // Unknown names, rows that are not strings, and options left at their default produce no
    // report.
    if (row == nullptr || row->kind != kOptionString || !OptionGiven(option)) {
        return;
    }
    const char* path = static_cast<const char*>(row->target);
    // An empty path names no file, so there is nothing to report.
    if (path[0] == '\0') {
        return;
    }
    // Opening the file picks the message: a file that opens exists and is readable, so its loader
    // must have rejected it; otherwise the file is missing or unreadable.
    if (std::ifstream(path).good()) {
        my_error("data file %s (%s) cannot be used, it is not in its reader's form: %s", path,
                 option, without);
    } else {
        my_error("data file %s (%s) cannot be read: %s", path, option, without);
    }
}

void NameLogFiles()
{
    // base = log_dir, a "/" unless it already ends in one (or in "\"), the team name.
    const std::size_t dir_length = std::strlen(ClientParam::logdir);
    // An empty log_dir counts as ending in '/', so no separator is added and the names start with
    // the team name alone, relative to the working directory.
    const char last = dir_length > 0 ? ClientParam::logdir[dir_length - 1] : '/';
    std::string base = ClientParam::logdir;
    if (last != '/' && last != '\\') {
        base += '/';
    }
    base += Perceptron::MyTeamName;
    const int n = ClientParam::Number;
    // The record and world-dump names are made before the "_off" suffix, so offline mode does not
    // change them. For example, log_dir "logs", team "T" and number 4 give "logs/T_mat_4". The
    // dump name joins pas_file and "muse_" with no separator.
    SetFileName(ClientParam::matfile, "record", "%s_mat_%d", base.c_str(), n);
    SetFileName(ClientParam::musefile, "world dump", "%smuse_%d", ClientParam::pasfile, n);
    if (ClientParam::do_offclient) {
        // From here on the names carry the suffix: with do_offclient the decision log in the
        // example above becomes "logs/T_off_log_4".
        base += "_off";
    }
    SetFileName(ClientParam::logfile, "decision log", "%s_log_%d", base.c_str(), n);
    SetFileName(ClientParam::recfile, "message log", "%s_rec_%d", base.c_str(), n);
}
