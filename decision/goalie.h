// The goalie: the per-cycle decision while the ball is in play (catch, kick
// away, intercept along the ball's path, defend the goal) and during the
// opponents' set plays, with the run and facing primitives and the small
// ball-motion helpers they share.
#pragma once

#include "foundation/geometry.h"

class Player;

// One point where the goalie could meet the ball.
struct PassiveITInfo {
    float sp = 0.0f;  // speed to run there; negative: backwards
    TVector<float> at;
    float wt = 0.0f;  // cycles to spare; -1 from the interception skill
    float cy = 0.0f;  // the ball's cycles to the point
    float angle = 0.0f;
};

// One threat to the goal and the goalie's guard against it.
struct DefendInfo {
    TVector<float> threat;
    float tolerance = 0.0f;
    TVector<float> guard;
};

class Goalie {
public:
    static constexpr int kMaxPit = 60;
    static constexpr int kMaxDefend = 5;
    // Entries of the drift table: the goalie 0 to 6 cycles ahead.
    static constexpr int kDrift = 7;

    // Play on; 1 when a decision was taken, 0 when waiting without a command.
    int Smartgoalie();
    // The opponents' set plays; always 1.
    int GoalieDefense();

    // The ball concerns the goalie: x below -12.5 or nearer than 30.
    bool Ifcare() const;
    // A slow walk to the guard point.
    void Dawdle();
    // The catch toward the ball, sent at once.
    void Catchball() const;
    // The hardest kick in the clearing direction.
    void Kickaway() const;
    // Wait one cycle for the ball to come nearer rather than catch now.
    bool CatchWait() const;
    // The lateral reach of a sure catch from the server's catch area and
    // ball speed; 0 when the ball outruns the area.
    static float SafeCatchWidth();
    static TVector<float> GetGuardPoint() { return TVector<float>(-42.5f, 0.0f); }

    // Cycles for a ball of speed v to roll s; 1000 when it never gets there.
    static float ballrollingtime(float v, float s);
    // The speed with which a ball covers s in n cycles.
    static float ballspeedrequired(float s, float n);
    static void proceedball(TVector<float>& pos, TVector<float>& vel, int n);
    // Appends a candidate while fewer than kMaxPit are held.
    void AddPITinfo(const PassiveITInfo& info);

    // A turn or a dash toward target, enrolled; false when a positioning
    // run (mode 0) finds it reached. Mode 1 a catch run, 2 a kick run.
    bool GoalieRunto(const TVector<float>& target, int mode, float speed, bool safe);
    bool GoalieRunto(const TVector<float>& target, int mode, bool safe);
    // A body turn square to the threat line.
    void AdjustFacings();

    // The goalie's own interception.
    bool GetInterceptionInfo(const TVector<float>& ball_pos, const TVector<float>& ball_vel,
                             const TVector<float>& my_pos, const TVector<float>& my_vel,
                             float my_facing);
    bool GoalieIntercept();
    bool OneCycleIT();
    bool IsShoot() const;
    bool IfOppkickmore() const;

    // The defence of the goal.
    void DefendMove();
    // The cycles the goalie has to spare against the threat.
    void CalcToleranceTime(DefendInfo& info) const;
    // A goalie at goalie stops the shots from from toward both posts.
    bool CheckShootSpeed(const TVector<float>& from, const TVector<float>& goalie) const;
    bool DefendShootOK() const;
    // The least start speed of a ball on ball that passes a goalie starting
    // at goalie before it crosses line.
    float GetGothroughSpeed(const Ray& ball, const TVector<float>& goalie, const Line& line) const;
    bool DefendShoot();
    // The rush toward an attacker with a free run at goal.
    bool OutDash();
    bool DefendPass();
    bool BallInNarrowAngle() const;

    float my_it_cycles = 0.0f;
    PassiveITInfo pit[kMaxPit];
    int pit_count = 0;
    Line safe_catch_line;
    DefendInfo defend[kMaxDefend];
    int defend_count = 0;
    TVector<float> defend_point;
    TVector<float> near_post;
    Ray defend_ray;
    PassiveITInfo fastest_pit;
    bool no_catch = false;

private:
    void RebuildSafeCatchLine();
    // The moving ball's path, cycle by cycle from the first cycle worth
    // testing, up to the horizon.
    bool MovingBallCandidates(const TVector<float>& ball_pos, const TVector<float>& ball_vel,
                              const TVector<float>& my_pos, float my_facing,
                              const TVector<float>* drift_pos, const TVector<float>* drift_vel);
    // Drops candidates from the end while drop holds for the last one.
    template <class Pred>
    void DropFromEnd(Pred drop);
    // The run to the best candidate after the drops; false when none is left.
    bool RunToCandidate(float tc);
    // The further threats and blocks of the pass defence.
    void ScanPassThreats(const TVector<float>& main_guard);
    void AddThreat(const Player& opp);
    void AddBlock(const Player& opp, const Ray& pass, const TVector<float>& main_guard);
    // Whether the no-catch flag still holds this cycle.
    bool KeepNoCatch() const;
};
