// Ball handling: once per cycle in which the player controls the ball it
// runs the pass, dribble and shot modules under its control schemes, rates
// each module's choice and enrolls the decision with the mediator: shoot,
// pass at once, hold the ball while a pass matures, dribble or hold.
#pragma once

#include "decision/bhmodule.h"
#include "decision/passinfo.h"
#include "foundation/scheme.h"
#include "serverlink/command.h"

class ControlScheme;

// The direction halfway between a and b on the shorter way round, in
// [-180, 180); a tie between both ways goes to the second candidate, m + 180.
float MidAngle2(float a, float b);

// The ratings of the modules' choices, from the values the world gives.
namespace bhrate {

// The ball holder's danger level from the openness and the obstruction
// around him.
float DangerLevel(float openness, float obstruction);

struct ShotTerms {
    float least_speed = 0.0f;
    // The kick planner's result for the shot.
    int kick_result = 0;
    // View confidence in the shot direction.
    float dir_conf = 1.0f;
    // Distance from me to the centre of their goal.
    float goal_dist = 0.0f;
    // 0.6 x my attackness x my offensive sensitivity.
    float lower_bound = 0.0f;
    float post_factor = 0.0f;
    float goalie_factor = 0.0f;
    // Their goalie is known and his position valid.
    bool goalie_valid = false;
    // Their goalie is known and was seen or heard in the last 2 cycles.
    bool goalie_recent = false;
    int tactic = 0;
};
float ShotPriority(const ShotTerms& s);

struct DribbleTerms {
    // Relative offensive sensitivity in the direction.
    float rel_off = 0.0f;
    // Opponents in the cone within 12, 8 and 5.
    int c12 = 0;
    int c8 = 0;
    int c5 = 0;
    bool in_their_penalty_area = false;
    float attackness = 0.5f;
    float danger = 0.0f;
    float def_sensitivity = 0.0f;
    int tactic = 0;
};
float DribblePriority(const DribbleTerms& d);

struct PassTerms {
    // Relative offensive and defensive sensitivity at the receive point and
    // in the pass direction 10 from me.
    float rel_off = 0.0f;
    float rel_def = 0.0f;
    float rel_off_dir = 0.0f;
    float rel_def_dir = 0.0f;
    // The field's defensive sensitivity at the receive point.
    float field_def = 0.0f;
    float attackness = 0.5f;
    float security = 0.0f;
    float openness_point = 0.0f;
    float openness_receiver = 0.0f;
    bool in_their_penalty_area = false;
    // The receive point lies farther than 8 from the ball.
    bool far_from_ball = false;
    // Opponents in the cone toward their goal within 10, 8 and 5.
    int n10 = 0;
    int n8 = 0;
    int n5 = 0;
    // A forward receiver, I am not a back, an opponent within 4 of him and
    // none within 5 of me.
    bool through = false;
    float forward_space = 1.0f;
    int tactic = 0;
    // The tactic's target player is the receiver.
    bool tactic_receiver = false;
    // The receive point lies in the tactic's region.
    bool tactic_region = false;
};
float PassPriority(const PassTerms& p);

// A pass candidate's own rating. The offensive value at the receive point
// kept just above 0 so that candidates still rank by it.
float OffensiveFloor(float o);
// How much room lies ahead of a receiver at receiver_x who gets the ball at
// point_x, the farthest of him and the opponents near him ahead at front_x;
// 1 outside the middle band of the own half's depth up to their box.
float ForwardSpace(float receiver_x, float point_x, float front_x, float half_length);
// How open the way onward is: dist_to_point, the receiver's way to the
// point; nearest_opp, the closest opponent to the point; opp_near_receiver
// the nearest opponent to him (at most 3); ahead, point x minus his x.
float NextWay(float dist_to_point, float nearest_opp, float opp_near_receiver, float ahead,
              bool forward);
// The candidate's priority: pass_value_form is header int 4 of the
// formation file.
float NNResolution(float security, int pass_value_form, float offensive, float dist_to_ball,
                   float way, bool in_their_penalty_area, float point_x);

}  // namespace bhrate

class BallHandle {
public:
    BallHandle() = default;
    BallHandle(const BallHandle&) = delete;
    BallHandle& operator=(const BallHandle&) = delete;

    bool HasBall() const { return has_ball; }
    // Raises the has-ball flag (and notes the cycle) when the ball became
    // kickable, drops it when it is not kickable; returns the flag.
    bool CanHandle();
    // One decision; with submit false the modules' results are only left to
    // be read.
    void RunHandle(bool submit);
    // Vision looks for the pass while the ball is held and a pass is awaited.
    bool WaitPassLook() const;
    // The pass module's choice of the last run as a candidate record (the
    // receiver, the direction and the first speed), read by the set plays,
    // vision and the mediator; meaningful while the pass is valid.
    PassInfo ChosenPass() const;

    void ResetModule();
    void TacticMaking();
    void RunCS();
    void RunScheme(ControlScheme& scheme);
    void EvaluateModules();
    // Enrolls the decision; whether the best command has a type.
    bool Submit();

    BHpass pass;
    BHdribble dribble;
    BHshoot shoot;

    Command shoot_command;
    Command handle_command;
    int last_action_type = 0;
    int control_since = -1;
    int action_count = 0;
    bool has_ball = false;
    // The ball holder's danger level of the last decision.
    float danger_level = 0.0f;
    SchemeManager schemes;

private:
    // The kind of the running tactic action.
    static int TacticKind();
    void EvaluateShoot();
    void EvaluateDribble();
    void EvaluatePass();
    void SubmitPass(int tactic);
};
