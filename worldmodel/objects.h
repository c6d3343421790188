// The objects of the pitch and their per-cycle records: what the parsers
// store about a thing seen, heard or reported by the fullstate message, and
// how the world update folds that into positions, velocities, error bounds
// and confidences once a cycle.
//
// All positions are global in the own frame (own goal at negative x), all
// times server cycles, all angles degrees. The members are plain data: the
// parsers, the world update and the test scenarios read and write them.
#pragma once

#include "foundation/containers.h"
#include "foundation/geometry.h"

enum ObjType : int { OBJ_Line = 0, OBJ_Ball = 1, OBJ_Marker = 2, OBJ_Player = 4 };

// What the sight parser stores about one object.
class ObjectUpdate {
public:
    // A sight of distance and direction (relative to the head) at cycle t.
    void set_polar(float dir, float dist, int t);
    // A sight of a direction only: it never yields a position.
    void set_polar(float dir, int t);
    void set_conf_param(float max, float decay, float min_valid);
    void set_objtype(ObjType type) { objtype = type; }

    bool IsSeen() const { return seen; }
    bool IsSeen(int t) const { return seen_history.IsDataKnown(t); }
    int seen_time() const { return latest_seen_time; }
    float seen_distance() const { return seen_history.Data(latest_seen_time).x; }
    float seen_rel_angle() const { return seen_history.Data(latest_seen_time).y; }
    // The slot of cycle t, whatever cycle it holds.
    float seen_distance(int t) const { return seen_history.Data(t).x; }
    float seen_rel_angle(int t) const { return seen_history.Data(t).y; }

    // x: the seen distance, y: the seen direction, by cycle.
    TimedDataArray<TVector<float>, 12> seen_history;
    // Cycles of sights with a distance not yet folded in, ascending.
    IndexTime<3> pending_sights;
    bool seen = false;
    int latest_seen_time = -1;
    ObjType objtype = OBJ_Marker;
    float conf_max = 1.0f;
    float min_valid_conf = 0.7f;
    float conf_decay = 0.95f;
    // The cycle up to which the position history has been filled.
    int estimated_until = -1;

protected:
    void ShiftSights();
};

// A thing with a sight record and a position: markers and lines, and the
// base of everything that moves.
class Object : public ObjectUpdate {
public:
    virtual ~Object() = default;

    virtual bool pos_valid() const { return pos_conf >= min_valid_conf; }

    // (x, y), or (-x, -y) with negate.
    void set_pos(float x, float y, bool negate);
    // a, or a turned by 180 degrees with flip.
    void set_global_angle(float a, bool flip);

    // Only while the server's clock stands still.
    void TimeShift();

    TVector<float> pos;
    TVector<float> rel_pos;
    float global_angle = 0.0f;  // direction from me; a line's global direction
    float distance = 0.0f;
    float pos_conf = 0.0f;
};

// The server's exact values from the fullstate message.
class FullStateObject {
public:
    TimedDataArray<TVector<float>, 5> fs_pos;
    TimedDataArray<TVector<float>, 5> fs_vel;
};

// A moving thing's inputs and histories.
class MobileUpdate : public FullStateObject {
public:
    // The distance and direction changes of a sight of cycle t.
    void set_chinfo(float distCh, float dirCh, int t);
    // A heard position: kept unless a pending one has a smaller error bound.
    void Parse_HearPos(const TimedData<NoiseVector>& p);
    void Parse_HearVel(const TimedData<NoiseVector>& v);
    void set_speed_param(float max, float dec);
    // Grows the active radius at speed max up to t (valid objects only).
    void estimate_pos_delta(int t);

    float seen_distCh(int t) const { return change_history.Data(t).x; }
    float seen_dirCh(int t) const { return change_history.Data(t).y; }
    bool IsSeenMoving(int t) const { return change_history.IsDataKnown(t); }
    bool Updated_seen() const { return updated_seen; }
    bool Updated_pos() const { return updated_pos; }
    bool Updated_vel() const { return updated_vel; }

    TimedDataArray<TVector<float>, 12> pos_history;
    TimedDataArray<TVector<float>, 12> vel_history;
    int last_seen_time = -1;
    bool forgotten = false;
    int last_observed_pos_time = -1;
    TimedDataArray<float, 3> active_radius_history;
    int active_radius_time = -1;
    bool valid = false;
    // x: distance change, y: direction change (degrees per cycle).
    TimedDataArray<TVector<float>, 12> change_history;
    // Where the object can be, relative to me.
    TimedDataArray<RingSector, 4> domain;
    bool updated_seen = false;
    bool updated_pos = false;
    bool updated_vel = false;
    int domain_time = -1;
    bool heard_pos_pending = false;
    bool heard_vel_pending = false;
    bool heard_used = false;
    TimedData<NoiseVector> heard_pos;
    TimedData<NoiseVector> heard_vel;
    int vel_estimated_until = -1;
    float decay = 0.0f;
    float speed_max = 0.0f;

protected:
    void ShiftMobileUpdate();
};

class MobileObject : public Object, public MobileUpdate {
public:
    bool pos_valid() const override { return Object::pos_valid(); }
    virtual void Prior_update();
    virtual void update_seen(int t);
    virtual void update_heard(int t);
    virtual bool Isupdate_heard();
    virtual void update_end();
    virtual void estimate_pos(int t);
    virtual void estimate(int t);

    // Folds in the sights and hearings stored for cycles up to t and
    // estimates the rest up to t.
    void update(int t);
    void TimeShift();

    // A fullstate record of cycle t.
    void FullSee(const TVector<float>& p, const TVector<float>& v, int t);

    bool speed_valid() const { return vel_conf >= min_valid_conf; }
    bool IsValidObject() const { return valid; }
    bool Isforgot() const { return forgotten; }
    TVector<float> Pos(int t) const
    {
        return pos_history.IsDataKnown(t) ? pos_history.Data(t) : pos;
    }
    TVector<float> Vel(int t) const
    {
        return vel_history.IsDataKnown(t) ? vel_history.Data(t) : vel;
    }
    int PosDelay() const;
    int VelDelay() const;
    float ActiveRadius(int t) const { return active_radius_history.ChkData(t); }
    int Last_seen_time() const { return last_seen_time; }
    // The object was in my newest sight.
    bool IsLastSeen() const;

    // Positions after n cycles without action, from the cached values.
    TVector<float> PredictPos(int n) const;
    // The positions after 1 to n cycles into out[0] to out[n - 1].
    void PredictPos(TVector<float>* out, int n) const;
    float MinDist(const TVector<float>& p) const;
    float Max_posx() const;
    float Min_posx() const;
    float GetOffsensitivity();
    float GetOffsensitivity(int t);
    float GetDefsensitivity();
    float GetDefsensitivity(int t);
    // Whether the object should have been in my sight at cycle t.
    bool inview(int t);
    // From the sight of cycle s alone, with my place, facing and velocity
    // then: the object's place, and its velocity from the distance and
    // direction changes (when the sight has them).
    TVector<float> SeenPos(int s) const;
    TVector<float> SeenVel(int s) const;

    void forget() { forgotten = true; }
    void ForceInValid();

    float active_radius = 0.0f;
    TVector<float> vel;
    float vel_angle = 0.0f;
    float speed = 0.0f;
    float vel_conf = 0.0f;
    int pos_update_time = -1;
    int vel_update_time = -1;
    TimedDataArray<float, 12> offsensitivity;
    TimedDataArray<float, 12> defsensitivity;

    // Scales v down to length max when it is longer.
    static void LimitLength(TVector<float>& v, float max);

protected:
    // Whether an unseen object in my view is to be forgotten (not myself).
    virtual bool Forgettable() const { return true; }
    void estimate_vel(int t);
    // v divided by the decay: the motion of the cycle that ended with v.
    TVector<float> Undecayed(const TVector<float>& v) const;
    // Relative position, its direction and length from pos and my position.
    void CacheRelative(const TVector<float>& me);
};

// The ball: a moving object with per-axis error bounds of its prediction.
class Ball : public MobileObject {
public:
    Ball() { objtype = OBJ_Ball; }

    void Prior_update() override;
    void update_seen(int t) override;
    void update_heard(int t) override;
    bool Isupdate_heard() override;
    void update_end() override;
    void estimate(int t) override;
    void TimeShift();

    // The team-mate or opponent nearest the ball at t, and its position.
    void Setball_CPlayer(int id, const TVector<float>& p, int t);
    // Another player could kick the ball at t (at some cycle of a to b).
    bool OtherKick(int t) const;
    bool OtherKick(int a, int b) const;
    bool IsOtherKick(int t) const
    {
        return error_index.IsDataKnown(t) && error_index.Data(t) > 0.01f;
    }
    bool IsOtherKick() const;
    bool catchable() const;
    bool shootable() const;

    // Whether diff lies outside gap on some axis; err measures by how much.
    static bool IsposError(const TVector<float>& gap, const TVector<float>& diff, float& err);
    // The bounds of the position and velocity errors of a sight of t.
    void update_seengap(int t);
    // The bounds carried forward to t.
    void estimategap(int t);
    // The velocity at b rebuilt from the positions at a and b.
    TVector<float> posbased_vel_estimate(int a, int b, bool& ok) const;
    void ApplyPosbased_vel(int a, int b, float conf);
    // The bounce off a player at t.
    void Collisionvel(int t, float conf);

    bool kickable() const { return kickable_flag; }
    bool Find_Kick() const { return kick_found; }
    float TheirGoalAngle() const { return their_goal_angle; }
    bool IscplayerKnown(int t) const { return closest_player.IsDataKnown(t); }
    bool IscrposKnown(int t) const { return closest_offset.IsDataKnown(t); }
    int closestplayer(int t) const { return closest_player.Data(t); }
    TVector<float> closestrpos(int t) const { return closest_offset.Data(t); }

    int pos_gap_time = -1;
    int vel_gap_time = -1;
    // The nearest player's position minus the ball's, and its id, by cycle.
    TimedDataArray<TVector<float>, 12> closest_offset;
    TimedDataArray<int, 12> closest_player;
    // How far a sight fell outside the predicted bounds (0 inside).
    TimedDataArray<float, 12> error_index;
    bool kickable_flag = false;
    bool kick_found = false;
    float their_goal_angle = 0.0f;
    float my_goal_angle = 0.0f;
    // The cycle of a pass a team-mate announced.
    TimedData<bool> heard_passing;
    bool heard = false;
    // Bounds of the position and velocity errors along x and y.
    TimedDataArray<TVector<float>, 12> pos_gap;
    TimedDataArray<TVector<float>, 12> vel_gap;
};
