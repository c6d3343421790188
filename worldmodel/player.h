// Players of the world model: a team-mate, an opponent, a player seen
// without a number, or this player itself (MySelf). On top of the moving
// object a Player keeps its role, its heterogeneous type, its body and head
// directions, arm and tackles, whether it controls the ball, the region it
// must be in when unseen, and the fullstate values.
#pragma once

#include <atomic>
#include <string>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "serverlink/viewmode.h"
#include "skills/intercept_util.h"
#include "worldmodel/objects.h"
#include "worldmodel/particlefilter.h"

class VisualUnkPlayer;
struct SenseBodyInfo;

// One heterogeneous player type.
class PlayerType {
public:
    PlayerType() { SetDefaultType(); }

    // The server's default type from the server parameters.
    void SetDefaultType();
    // Copies entry type of wm::playertypes; a type the server did not announce
    // (outside 0 to wm::PlayerTypeCount() - 1) is logged and changes nothing.
    void CopyType(int type);
    // Kickable area and the speed limit from the values held.
    void Derive();
    // The slowest top speed modelled, a hundredth of the server's default: the
    // searches that step along a path by the top speed take at most some
    // ten thousand steps across the pitch, and it stays a divisor.
    static constexpr float kSlowestSpeedMax = 0.01f;
    // A top speed held to what dashing at the server's maxpower reaches with
    // that dash rate and effort against that decay, maxpower x dash_rate x
    // effort / (1 - decay) (a decay of 1 keeps every speed: no limit then),
    // and never below kSlowestSpeedMax.
    static float LimitedSpeed(float speed_max, float dash_rate, float effort, float decay);

    float player_speed_max = 0;
    float stamina_inc_max = 0;
    float player_decay = 0;
    float inertia_moment = 0;
    float dash_power_rate = 0;
    float player_size = 0;
    float kickable_margin = 0;
    float kick_rand = 0;
    float extra_stamina = 0;
    float effort_max = 0;
    float effort_min = 0;
    float kickable_area = 0;
};

enum PlayerSide : int { PS_MySide = 0, PS_TheirSide = 1, PS_Unknown = 2 };

// The formation slot, its character values and the name of its role type.
class Role {
public:
    static constexpr int kMaxNameLength = 255;

    explicit Role(int n = 0);

    // A null name becomes " " ("no role" on the decision log); so does a
    // name longer than 255 characters, which is reported.
    void SetRole(int n, const char* name);
    void SetOldRole(float attack, float left, float aggressive, float creative);

    bool IsRoleKnown() const { return !role_name.empty() && role_name[0] != ' '; }
    bool IsMid() const { return Has('C'); }
    bool IsLeft() const { return Has('L'); }
    bool IsRight() const { return Has('R'); }
    bool IsForward() const;
    bool IsBack() const { return Has('D') || Has('W'); }
    bool IsMidFielder() const { return Has('M') || role_name.find("WG") != std::string::npos; }
    bool IsMidForward() const { return IsForward() && IsMid(); }
    bool IsSideForward() const { return IsForward() && !IsMid(); }
    bool SameSide(const Role& other) const;
    bool IsNeighbour(const Role& other) const;

    int role_number = 0;
    float attackness = -1.0f;
    float leftness = -1.0f;
    float aggressiveness = -1.0f;
    float creativeness = -1.0f;
    std::string role_name = " ";
    int name_length = 1;

private:
    bool Has(char c) const { return role_name.find(c) != std::string::npos; }
};

// The values of one player entry of the fullstate message.
class FullStatePlayer {
public:
    void FullSeePlayer(float body, float neck, int n, float a, float b, int t);

    TimedDataArray<int, 5> fs_stamina;
    TimedDataArray<float, 5> fs_body;
    TimedDataArray<float, 5> fs_neck;
    TimedDataArray<float, 5> fs_effort;
    TimedDataArray<float, 5> fs_recovery;
};

class Player : public MobileObject, public Role, public PlayerType, public FullStatePlayer {
public:
    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void update_seen(int t) override;
    void update_heard(int t) override;
    bool Isupdate_heard() override;
    void update_end() override;
    virtual void ChangeType(int type);

    void update(int t);
    void estimate_domain(int t);
    void TimeShift();

    void set_fcinfo(float body, float head, int t);
    void set_arm_tackle(float arm, bool tackle, int t);
    void set_assign_no(int no) { id = no; }
    void set_side(PlayerSide s) { side = s; }
    void Set_Iscontrolball_Fromheard(int t);

    float Bodyfacing(int t) const;
    float Headfacing(int t) const;
    float Headangle(int t) const;
    bool IsBodyfacingKnown(int t) const { return body_history.IsDataKnown(t); }
    bool IsHeadAngleKnown(int t) const { return head_angle_history.IsDataKnown(t); }
    bool IsStrained() const;
    int GetMinDisableCycles() const
    {
        return tackling ? tackle_cycles_left - tackle_deviation : -1;
    }
    bool IsSureDisabled() const { return GetMinDisableCycles() > 0; }
    bool IsSamePlayer(const VisualUnkPlayer& u) const;
    // This object stands for me (my uniform number, once known).
    bool IsMe() const;

    static bool IsUniformNo(int no) { return no >= 1 && no <= 22; }
    static bool IsValidNo(int no) { return no >= 1 && no <= 77; }
    static bool IsMyPlayer(int no);
    static bool IsTheirPlayer(int no);

    // x: body, y: head direction relative to my head, as last seen.
    TimedData<TVector<float>> seen_facing;
    TimedDataArray<float, 12> body_history;
    TimedDataArray<float, 12> head_history;
    TimedDataArray<float, 12> head_angle_history;
    TimedDataArray<float, 12> arm_history;
    TimedDataArray<bool, 12> tackle_flag_history;
    TimedDataArray<int, 12> tackle_cycles_history;
    int last_tackle_observation = -100;
    float effort = 0.0f;
    PlayerSide side = PS_Unknown;
    int id = -1;
    bool is_goalie = false;
    float stamina = 0.0f;
    bool facing_unsure = false;
    float bodyfacing = 0.0f;
    float headangle = 0.0f;
    float headfacing = 0.0f;
    bool controls_ball = false;
    TVector<float> ball_offset;
    float ball_distance = 0.0f;
    float ball_direction = 0.0f;
    InterceptionInfo interception;
    TimedData<bool> heard_control;
    bool tackling = false;
    int tackle_cycles_left = -1;
    int tackle_deviation = 0;

protected:
    // I am never forgotten for not seeing myself.
    bool Forgettable() const override { return !IsMe(); }
    void JudgeBallControl();
    // The seen region of cycle c from its sight.
    void SetDomainFromSight(int c);
    // The region of cycle c outside my view cone and sight distance.
    void CutViewFromDomain(int c);
    void ObserveFacing(int now);
    void ObserveTackle();
    void UpdateTackleState(int now);
};

// This player itself.
class MySelf : public Player {
public:
    MySelf();

    void update_end() override;
    void estimate_pos(int t) override;
    void ChangeType(int type) override;

    // The whole update of my own state for cycle t: body, facing, velocity
    // and position.
    void update(int t);
    void update_from_senseinfo(const SenseBodyInfo& s);
    void estimate_headangle(int t);
    void estimate_stamina(int t);
    void estimate_effort(int t);
    void update_seen_facing(int t);
    void estimate_facing(int t);
    void estimate_hdfcerr(int t);
    void update_vel(int t);
    void update_seen_pos(int t);
    void TimeShift();

    // My activity values from the formation, limited to 0.05 .. 1.
    float attackness() const;
    float defendness() const;
    // Where I will be: after n cycles without dashing; after n dashes of
    // power along my body (or along direction, at the server's top speed);
    // after a cycle (or waits cycles) of coasting and then dashes.
    TVector<float> PredictPos(int n) const { return MobileObject::PredictPos(n); }
    TVector<float> PredictPos(float power, int n) const;
    TVector<float> PredictPos(float direction, float power, int n) const;
    TVector<float> PredictPosWithWait(float power, int n) const;
    TVector<float> PredictPosWithWait(float direction, float power, int dashes, int waits) const;

    float Stamina(int t) const;
    float Effort(int t) const;
    float Speed(int t) const;
    float SpeedAngle(int t) const;
    float HeadfacingErr(int t) const;
    float BodyfacingErr(int t) const;
    bool IsMoved(int from, int to) const;
    TVector<float> SummarizePosGap(int from, int to) const;
    bool SelfColl(int from, int to) const;
    TVector<float> SummarizeVelPos(int from, int to) const;
    bool Is_Rec_Sight_Info(int t) const;
    bool CoordMoveKnown(int t) const { return coord_move.IsDataKnown(t); }
    TVector<float> CoordMove(int t) const { return coord_move.ChkData(t); }
    // My view width at t from the sense_body history, else the one in force.
    VIEWWIDTH ViewWidth(int t) const;

    // Narrow 45, normal 90, wide 180 degrees; anything else 0.
    static float MyViewWidth(VIEWWIDTH width);
    static float MyViewAngle(VIEWWIDTH width) { return MyViewWidth(width) * 0.5f; }
    // The same for the view width of the latest sense_body (pass 0).
    static float MyViewWidth(int VWTime);
    static float MyViewAngle(int VWTime) { return MyViewWidth(VWTime) * 0.5f; }

    TimedDataArray<float, 12> stamina_history;
    TimedDataArray<float, 12> effort_history;
    TimedDataArray<float, 12> sensed_speed;
    TimedDataArray<float, 12> sensed_speed_dir;
    TimedDataArray<bool, 12> collision;
    TimedData<bool> moved;
    TimedDataArray<int, 3> attention_history;
    TimedDataArray<float, 12> headfacing_err;
    int latest_facing_from_sight = kUnknownTime;
    TimedDataArray<float, 12> bodyfacing_err;
    GlobalPosFilter pos_filter{100};
    int last_processed_sight = kUnknownTime;
    // The cycle in which the next see is expected; written by the receive
    // thread, read by the control thread.
    std::atomic<int> NextSightCycle{0};
    TimedDataArray<TVector<float>, 12> coord_move;
    TimedDataArray<VIEWWIDTH, 3> view_width_history;
    TimedDataArray<VIEWQUALITY, 3> view_quality_history;
    int attention_target = 0;
};
