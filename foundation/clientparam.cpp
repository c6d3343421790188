/*
 * Gives every static option and tuning constant of ClientParam and FieldParam its starting value,
 * which later code may overwrite. It also reads the per-role character values of FieldParam with a
 * range check on the role number. ClientParam's destructor is pure virtual yet defined here, so
 * the class itself cannot be instantiated, while a class derived from it can still be destroyed.
 */
#include "foundation/clientparam.h"

// A pure virtual destructor still needs a body, because the destructor of any derived class calls
// it.
ClientParam::~ClientParam() = default;

// Every mode switch starts off, so logging, recording and the other outputs happen only once
// something sets its flag.
bool ClientParam::do_offclient = false;
bool ClientParam::do_log = false;
bool ClientParam::do_rec = false;
bool ClientParam::do_mat = false;
bool ClientParam::do_muse_all = false;
bool ClientParam::do_muse_pass_only = false;
int ClientParam::off_client_num = -1;
int ClientParam::off_client_start_cycle = 0;
char ClientParam::host[kHostSize] = "localhost";
int ClientParam::port = 6000;
char ClientParam::logdir[kPathSize] = "logfiles/";
char ClientParam::pasfile[kPathSize] = "pas";
char ClientParam::FM_offense_weightfile[kPathSize] = "FMOffenseweight";
char ClientParam::FM_defense_weightfile[kPathSize] = "FMDefenseweight";
char ClientParam::CB_weightfile[kPathSize] = "CBweight";
char ClientParam::Off_sen_weightfile[kPathSize] = "OffSenweight";
char ClientParam::DF_Sensitivity_weightfile[kPathSize] = "DF_Senweight";
char ClientParam::Mark_priority_weightfile[kPathSize] = "Mark_weight";
char ClientParam::Block_priority_weightfile[kPathSize] = "Block_weight";
char ClientParam::KickOA_weightfile_A[kPathSize] = "";
char ClientParam::KickOA_weightfile_B[kPathSize] = "";
char ClientParam::KickOA_weightfile_C[kPathSize] = "";
char ClientParam::KickOA_weightfile_D[kPathSize] = "";
char ClientParam::deviation_weightfile[kPathSize] = "deviationweights";
char ClientParam::DF_formation_priority_file[kPathSize] = "fmpriority";
char ClientParam::DF_press_priority_file[kPathSize] = "presspriorityweights";
char ClientParam::playertype_file[kPathSize] = "";
char ClientParam::formation_file[kPathSize] = "";
int ClientParam::IP_reconnect = -1;
bool ClientParam::goalie = false;
int ClientParam::Number = -1;
float ClientParam::shoot_avoidgoalie = 1.0f;
float ClientParam::late_window = 4.0f;

float ClientParam::impossible_speed = 3.0f;
float ClientParam::infinite_speed = 100.0f;
int ClientParam::num_divisions = 48;
// Computed once at start-up from the value above: 360 / 48 gives 7.5 degrees per division. A later
// change to num_divisions does not update it.
float ClientParam::division = 360.0f / ClientParam::num_divisions;
int ClientParam::clang_min_version = 7;
int ClientParam::clang_max_version = 8;
float ClientParam::conf_max = 1.0f;
float ClientParam::conf_decay = 0.95f;
float ClientParam::min_valid_conf = 0.7f;
float ClientParam::min_ball_valid_conf = 0.77f;
char ClientParam::logfile[kPathSize] = "log";
char ClientParam::recfile[kPathSize] = "rec";
char ClientParam::musefile[kPathSize] = "muse";
char ClientParam::matfile[kPathSize] = "mat";
float ClientParam::goalie_kick_min_vel = 1.2f;
int ClientParam::setplay_wait_time = 20;
float ClientParam::collision_buffer = 0.12f;
float ClientParam::turnball_radius_threshold = 0.4f;
float ClientParam::turnball_radius = 0.8f;
float ClientParam::kickballaway_speed = 0.1f;
float ClientParam::pos_deviation_max = 2.0f;
float ClientParam::deviation_max = 45.0f;
float ClientParam::reliable_kickarea = 1.0f;
float ClientParam::desired_kickarea = 0.7f;
float ClientParam::block_margin = 1.0f;
float ClientParam::drweight_conf_a = -0.03f;
float ClientParam::drweight_conf_b = 0.01f;
float ClientParam::drweight_conf_c = 1.0f;
float ClientParam::goto_allowed_error = 0.2f;
float ClientParam::out_of_pitch_error = 2.0f;
float ClientParam::passable_distance = 40.0f;
float ClientParam::kick_threshold_factor = 0.95f;
float ClientParam::mnmx_kickeffect = 1.1f;
float ClientParam::max_shoot_distance = 35.0f;
float ClientParam::shoot_search_angle = 5.0f;
float ClientParam::setplay_speed = 0.4f;
float ClientParam::defense_area_length = 30.0f;
float ClientParam::defense_area_width = 30.0f;
float ClientParam::block_dist = 3.5f;
float ClientParam::mark_dist = 1.5f;
float ClientParam::goalie_clear_ang = 30.0f;
float ClientParam::goalie_clear_search_ang = 5.0f;
float ClientParam::powerkick_radius = 0.85f;
float ClientParam::too_different_distance = 10.0f;
float ClientParam::identify_min_conf = 0.2f;
float ClientParam::different_distance = 3.5f;
float ClientParam::negativepower_factor = 2.0f;
float ClientParam::selfvel_mingap = 0.06f;
float ClientParam::VW_Narrowfactor = 1.1f;
float ClientParam::def_concern_area = 15.0f;
float ClientParam::catcharea_compensation = 1.5f;
float ClientParam::k_dribble_avoid = 0.5f;
float ClientParam::k_dribble_rosen = 0.5f;
float ClientParam::Audio_player_fardist = 30.0f;
float ClientParam::safecatch_width = 0.0f;

// Empty braces zero every role, so the getters below return 0 for all roles until the arrays are
// filled.
float FieldParam::FP_attackness[kRoles] = {};
float FieldParam::FP_leftness[kRoles] = {};
float FieldParam::FP_aggressiveness[kRoles] = {};
float FieldParam::FP_creativeness[kRoles] = {};
char FieldParam::FP_rolemap[kRolemapSize] = "";
int FieldParam::FP_goalie_number = 1;

namespace {

// Maps role n to element n - 1 only for n in 1 .. kRoles. For example, n = 1 reads element 0 and n
// = 11 reads element 10, while n = 0, n = 12 or a negative n returns 0 without touching the array.
float RoleValue(const float* values, int n)
{
    return n >= 1 && n <= FieldParam::kRoles ? values[n - 1] : 0.0f;
}

}  // namespace

// Each of the four getters passes its own array to RoleValue, so all of them share the same range
// rule.
float FieldParam::Getattackness(int n)
{
    return RoleValue(FP_attackness, n);
}

float FieldParam::Getleftness(int n)
{
    return RoleValue(FP_leftness, n);
}

float FieldParam::Getaggressiveness(int n)
{
    return RoleValue(FP_aggressiveness, n);
}

float FieldParam::Getcreativeness(int n)
{
    return RoleValue(FP_creativeness, n);
}
