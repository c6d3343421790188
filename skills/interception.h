// The interception decision: once a cycle while the ball is free, everybody's
// cycles to the ball, the two sides' lists ordered by them, the next
// controller and our side's chance of the ball; later in the cycle, whether
// this player goes for the ball and with which first command. Its own plan
// weighs a close ball, running on, turning first and, for forwards, letting
// the ball roll on to a better point.
#pragma once

#include "foundation/geometry.h"
#include "foundation/scheme.h"
#include "skills/intercept_util.h"
#include "worldmodel/worldnet.h"

class Command;
class Player;

class Interception : public Intercept_util {
public:
    // Entries of each side's list.
    static constexpr int kListed = 22;
    // The players of a side the lists take.
    static constexpr int kVisible = 16;
    // Steps of the ball's predicted path.
    static constexpr int kBallSteps = 21;

    Interception();
    Interception(const Interception&) = delete;
    Interception& operator=(const Interception&) = delete;

    // Loads a tracked player's motion model; a null player changes nothing.
    void SetITPlayer(const Player* p);
    // Loads my own motion model.
    void SetSelfIT();
    // Everybody's cycles, the sorted lists, the next controller and our
    // side's chance of the ball; fresh: from the ball's present state, else
    // from its state at my last sight.
    void SetInterceptionInfo(bool fresh);

    // Decides whether I go for the ball and enrolls the first command;
    // false when another behaviour is to run.
    bool SmartInterception();
    // The first command of an interception: 0 close ball, 1 turn, 2 run.
    int intercept(InterceptionInfo& info, Command& cmd);
    // That command enrolled as AT_INTERCEPTION with priority 2.0.
    void Do_Intercept(InterceptionInfo& info);

    // Whether the side needing my cycles gets the ball before the side
    // needing their cycles (1000: never).
    float calculatecontrol(float my, float their);
    // The same on two records; a close-ball plan against an opponent counts
    // the opponent 2 cycles slower (1 for a back against one below 2.5).
    float calculatecontrol(const InterceptionInfo& mine, const InterceptionInfo& other, bool mate);
    // Whether that player goes for the ball at all: a goalie only for a
    // point inside the opponents' penalty area.
    bool WouldIntercept(char side, int num) const;
    // Whether team-mate me goes before team-mate other by the formation.
    bool Is_IT_Priored(int me, int other) const;
    // The i-th team-mate and opponent of the ordered lists (NULLPLAYER past
    // the counts).
    Player* MyPlayer_CtrlOfBall(int i) const;
    Player* TheirPlayer_CtrlOfBall(int i) const;
    void setsmartit(bool on) { smartit = on; }

    // The own plan, into info.
    void prepare_intercept_info(const TVector<float>& ballpos, const TVector<float>& ballvel,
                                const TVector<float>& mypos, const TVector<float>& myvel,
                                float facing);
    void smart_self_intercept(const TVector<float>& ballpos, const TVector<float>& ballvel,
                              const TVector<float>& mypos, const TVector<float>& myvel,
                              float facing, InterceptionInfo& info);
    // Whether letting the ball roll on pays; sets smart_cycle.
    bool Is_smart_intercept(const TVector<float>* sol, unsigned char bits);
    // The record for meeting the ball at cycle k (0 to 20); always 1.
    int smart_intercept(int k, InterceptionInfo& info);

    bool smartit = false;
    SchemeManager it_schemes;
    // The control net: (cycle gap / 10, the faster side's cycles / 10) to
    // the faster side's chance.
    WeightNet CB{"CB", 2, 1};
    float our_min_cycles = IT_never;
    float their_min_cycles = IT_never;
    float self_cycles = IT_never;
    int my_ctrl_list[kListed] = {};
    int their_ctrl_list[kListed] = {};
    int num_my_ctrl = 0;
    int num_their_ctrl = 0;

    // The own plan's working state.
    TVector<float> ball_pos[kBallSteps];
    TVector<float> ball_vel[kBallSteps];
    float ball_speed[kBallSteps] = {};
    TVector<float> my_pos[3];
    TVector<float> my_vel[3];
    Ray ball_ray;
    Ray my_ray;
    float ball_dir = 0.0f;
    float edge_dist = 0.0f;
    float reach_dist = 0.0f;
    float my_facing = 0.0f;
    int smart_cycle = 0;

    // The flag of the last SetInterceptionInfo and how many were asked.
    bool last_fresh = false;
    int info_requests = 0;

    // Step of SetInterceptionInfo: from the least cycles of both sides and
    // mine and the heads of the lists, the next controller, its point and
    // cycles into the situation.
    void ChooseController();

private:
    // Estimates one listed player from the ball's state at bp, bv.
    void EstimatePlayer(Player& p, bool fresh, int sight, int age, const TVector<float>& bp,
                        const TVector<float>& bv);
    void SortList(int* list, int count) const;
    bool WouldIntercept(const Player& p) const;
};
