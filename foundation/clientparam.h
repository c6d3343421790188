// The player's configuration: options, tuning constants, data and log file
// names (ClientParam) and the team-mates' character values with the role map
// and the goalie's role number (FieldParam). Both hold static members only.
#pragma once

class ClientParam {
public:
    virtual ~ClientParam() = 0;

    // Widths of the text options (each holds at most its width less one characters).
    static constexpr int kHostSize = 20;
    static constexpr int kPathSize = 100;

    // Options.
    static bool do_offclient;
    static bool do_log;
    static bool do_rec;
    static bool do_mat;
    static bool do_muse_all;
    static bool do_muse_pass_only;
    static int off_client_num;
    static int off_client_start_cycle;
    static char host[kHostSize];
    static int port;
    static char logdir[kPathSize];
    static char pasfile[kPathSize];
    static char FM_offense_weightfile[kPathSize];
    static char FM_defense_weightfile[kPathSize];
    static char CB_weightfile[kPathSize];
    static char Off_sen_weightfile[kPathSize];
    static char DF_Sensitivity_weightfile[kPathSize];
    static char Mark_priority_weightfile[kPathSize];
    static char Block_priority_weightfile[kPathSize];
    static char KickOA_weightfile_A[kPathSize];
    static char KickOA_weightfile_B[kPathSize];
    static char KickOA_weightfile_C[kPathSize];
    static char KickOA_weightfile_D[kPathSize];
    static char deviation_weightfile[kPathSize];
    static char DF_formation_priority_file[kPathSize];
    static char DF_press_priority_file[kPathSize];
    static char playertype_file[kPathSize];
    static char formation_file[kPathSize];
    static int IP_reconnect;
    static bool goalie;
    static int Number;
    static float shoot_avoidgoalie;
    // Milliseconds of the server's clock: a command that the next sense_body
    // has not counted, sent less than this before that sense_body arrived (or
    // after it), may have reached the server late rather than been lost.
    static float late_window;

    // Built-in settings.
    static float impossible_speed;
    static float infinite_speed;
    static int num_divisions;
    static float division;
    static int clang_min_version;
    static int clang_max_version;
    static float conf_max;
    static float conf_decay;
    static float min_valid_conf;
    static float min_ball_valid_conf;
    static char logfile[kPathSize];
    static char recfile[kPathSize];
    static char musefile[kPathSize];
    static char matfile[kPathSize];
    static float goalie_kick_min_vel;
    static int setplay_wait_time;
    static float collision_buffer;
    static float turnball_radius_threshold;
    static float turnball_radius;
    static float kickballaway_speed;
    static float pos_deviation_max;
    static float deviation_max;
    static float reliable_kickarea;
    static float desired_kickarea;
    static float block_margin;
    static float drweight_conf_a;
    static float drweight_conf_b;
    static float drweight_conf_c;
    static float goto_allowed_error;
    static float out_of_pitch_error;
    static float passable_distance;
    static float kick_threshold_factor;
    static float mnmx_kickeffect;
    static float max_shoot_distance;
    static float shoot_search_angle;
    static float setplay_speed;
    static float defense_area_length;
    static float defense_area_width;
    static float block_dist;
    static float mark_dist;
    static float goalie_clear_ang;
    static float goalie_clear_search_ang;
    static float powerkick_radius;
    static float too_different_distance;
    static float identify_min_conf;
    static float different_distance;
    static float negativepower_factor;
    static float selfvel_mingap;
    static float VW_Narrowfactor;
    static float def_concern_area;
    static float catcharea_compensation;
    static float k_dribble_avoid;
    static float k_dribble_rosen;
    static float Audio_player_fardist;
    static float safecatch_width;
};

class FieldParam {
public:
    FieldParam() = delete;

    static constexpr int kRoles = 11;
    static constexpr int kRolemapSize = 100;

    // Element n - 1 holds the value of role n.
    static float FP_attackness[kRoles];
    static float FP_leftness[kRoles];
    static float FP_aggressiveness[kRoles];
    static float FP_creativeness[kRoles];
    static char FP_rolemap[kRolemapSize];
    static int FP_goalie_number;

    // The value of role n (1 to 11); 0 for any other n.
    static float Getattackness(int n);
    static float Getleftness(int n);
    static float Getaggressiveness(int n);
    static float Getcreativeness(int n);
};
