// The motion model of one player and the tests of whether, when and with
// which first command that player gets a moving ball: far balls from the
// closed-form race solutions, near balls by stepping the server's dash and
// decay cycle by cycle. The record every tracked player carries of its
// interception lives here too.
#pragma once

#include "foundation/geometry.h"
#include "skills/goingthroughspeed.h"

// The angle of a close-ball plan that means a dash now with its power, and
// the one that means standing still and letting the ball come.
constexpr float IT_dash_angle = 360.0f;
constexpr float IT_smartstay_angle = -360.0f;
// Interception cycles of a ball that is never reached.
constexpr float IT_never = 1000.0f;

// The result of one interception estimate and the hint for its first
// command.
struct InterceptionInfo {
    // Without close_ball the speed to run at, with it the first dash power.
    float power = 0.0f;
    // Where the ball is met.
    TVector<float> point;
    float cycles = IT_never;
    // Without close_ball the body direction to run in; with it the direction
    // to turn to, IT_dash_angle or IT_smartstay_angle.
    float angle = 0.0f;
    // The first command was planned cycle by cycle.
    bool close_ball = false;
    // Without close_ball: turn to angle first when the body is too far off.
    bool turn_first = false;
};

class Intercept_util : public GT_speed_utils {
public:
    // One cycle of the server's motion: a dash of power along dir, the
    // speed limit, the moves and the decays.
    void simulate_one_dash_step(TVector<float>& pp, TVector<float>& bp, TVector<float>& pv,
                                TVector<float>& bv, float dir, float power) const;
    // Whether one dash along dir (forward or backward) brings the ball within
    // reach next cycle; without check also the power to use.
    bool OneCycleIntercept(TVector<float> pp, TVector<float> bp, TVector<float> pv,
                           TVector<float> bv, float dir, float& power, bool check);
    // The power correction that keeps the player from running into the ball.
    float TwoCycleAvoidEnemy_Adjust(TVector<float> pp, TVector<float> bp, TVector<float> pv,
                                    TVector<float> bv, float dir) const;
    // Cycles when dashing to the ball's path (dist still to run, balldist
    // for the ball) meets it within maxcycles, else -1.
    int Close_to_ball_line_intercept(TVector<float> pp, TVector<float> bp, TVector<float> pv,
                                     TVector<float> bv, float dir, float dist, float balldist,
                                     float& power, int maxcycles, bool check);
    // Cycles when dashing along dir alone meets the ball within n cycles;
    // -1 no, -2 and -3 the ball reaches the crossing point only in n + 1 or
    // n + 2 cycles.
    int OnlyDashIntercept(int n, TVector<float> pp, TVector<float> bp, TVector<float> pv,
                          TVector<float> bv, float dir, float& power, bool check);
    // A cycle of turning, then dashing: the dash cycles, or -1.
    int TurnDashIntercept(int n, TVector<float> pp, TVector<float> bp, TVector<float> pv,
                          TVector<float> bv, float facing, InterceptionInfo& info, bool check);
    // The close-ball plan: forward dash, backward dash, turn and dash.
    bool getcloseballinterceptioninfo(TVector<float> pp, TVector<float> bp, TVector<float> pv,
                                      TVector<float> bv, float facing, InterceptionInfo& info,
                                      bool check);
    // The far-ball estimate from the race solutions.
    void getinterceptioninfo(const TVector<float>& bp, const TVector<float>& bv,
                             const TVector<float>& pp, const TVector<float>& pv,
                             InterceptionInfo& info);
    // The same for a player already running along its body direction.
    void getinterceptioninfo(const TVector<float>& bp, const TVector<float>& bv,
                             const TVector<float>& pp, const TVector<float>& pv, float facing,
                             InterceptionInfo& info);
    // Running on along the body line: 0 no, 1 yes (info filled), 2 the player
    // arrives much earlier than the ball.
    int interception_test(Ray& ballray, Ray& playerray, float ballspeed, float angle,
                          float& balldist, InterceptionInfo& info);
    // Cycles above 1000 in magnitude, or negative, become 1000.
    static void InfCycleProcess(float& cycles);

    float dash_rate = 0.01f;
    float max_dash_power = 100.0f;
    float speed_max = 1.0f;
    float vel_decay = 0.4f;
    float max_dash_effect = 0.6f;
    float kickable_area = 1.085f;
    float reliable_area = 1.0f;
    // Default player size 0.3 + ball size 0.085 + 0.07.
    float collision_radius = 0.455f;
    float min_dist = 0.0f;
    int opp_cycles = 100;
    bool opponents_far = false;
    int crossing_cycles = -1;

protected:
    // The ball's position after r free cycles from bp with velocity bv.
    static TVector<float> BallAfter(const TVector<float>& bp, const TVector<float>& bv, int r);
    static float MaxPower();
    // The one-dash effect, kept above 0 for the ratios that divide by it.
    float DashEffect() const;
};
