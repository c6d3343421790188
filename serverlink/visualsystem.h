// The visual control: once a cycle, after the body decision, it chooses the
// view width and the directions to look at and hands both to the mediator.
// It keeps a small model of the next sight (when it comes and what it will
// cover) and of how long the ball's predicted path can be trusted without
// looking, runs the visual schemes (the field scan after play stops), and
// turns the looking behaviours (keep the ball known, find a lost ball, see
// the pass partners, the opponents to defend, the last defender, the far end
// of the ball's path) into weighted look requests.
#pragma once

#include <memory>

#include "foundation/geometry.h"
#include "foundation/scheme.h"
#include "serverlink/mediator.h"
#include "serverlink/viewmode.h"

class MobileObject;
class Player;

// What a look request is for; carried along, it does not change the weight.
enum VisualObjType : int { VOT_Ball = 1, VOT_Player = 2, VOT_Direction = 3 };

// A timed plan of looking, run once a cycle while active.
class VisualScheme : public Scheme {
public:
    using StepFunction = bool (*)(VisualScheme*);

    VisualObjType type = VOT_Direction;
    // The direction looked at (types 1 and 3), or the player id (type 2).
    float target_dir = 0.0f;
    int target_player = 0;
    float look_priority = 0.0f;
    // The width imposed while the scheme runs.
    bool force_width = false;
    VIEWWIDTH width = VW_Normal;
    StepFunction step = nullptr;
};

// The field scan after play stops: wide, each sight's opposite direction
// next, for at most 7 moving cycles or until nearly everybody is seen.
class VS_Scan_Field {
public:
    VS_Scan_Field() = delete;

    static std::unique_ptr<VisualScheme> Generate();
    static bool IsOver(const Scheme& scheme);
    static bool Step(VisualScheme* scheme);
};

class VisualSystem : public SchemeManager {
public:
    // The most cycles ahead for which the ball's path is checked.
    static constexpr int kMaxBallValidCycles = 10;

    // At the end of the world update: whether a sight comes this cycle, and
    // under which head direction and width.
    void PredictNextSightInf();
    bool PredictedSightNow() const { return sight_coming; }
    bool Predictseen(float dir) const;
    float Predictconf(float dir) const;
    bool Isobjconfmax(const MobileObject& o) const;

    // Look requests, dropped (with a log line) outside the reachable range.
    void Raise(VisualObjType t, float dir, float p);
    void Raise(VisualObjType t, float dir, float halfwidth, float p);
    // Looks into the poorly known directions of a cone.
    void Findforgetobj(VisualObjType t, float dir, float halfwidth, float p);
    void Raiseplayer(Player& pl, float p);

    bool RunScheme(VisualScheme* s);
    bool RunVS();

    // The cycle's visual decision, after the body decision.
    void DoVisualDecision();
    void DoViewModeDecision(bool byfeel);
    void Updatebvalidt();
    void UpdateMinITcycles();
    int DirValidateball(int n);
    bool Isballbyfeel() const;
    void GetActionInf();

    // The looking behaviours; a weight of 0 or less switches one off.
    bool FindBall();
    void DoSeek(float p);
    void AssureBall(float w, int n, float v, float b, int k);
    void AssureOpp(int number, float w, int n, float b);
    void DoPassLook(float p);
    void DoDefendLook(float p);
    void DoGoalieLook(float p);
    void DoOffsideLook(float p);
    void DoExtendITLook(float p);

    float LookTeammatePriority(Player& pl);
    float LookOppPriority(Player& pl);
    float DefLookOppPry(Player& pl);
    float GetOffTmtConcern(Player& pl);
    float GetOffOppConcern(Player& pl);
    float GetDefOppConcern(Player& pl);
    static float GetPriority(float w, float c);
    // The concern of a player to look at: seen_share of it when the player
    // is or will be seen, else more the longer it went unseen.
    float LookPriority(const Player& pl, float concern, float seen_share) const;

    int it_player = 0;
    int it_cycles = 0;
    float extend_dir = 0.0f;
    bool extend_wanted = false;
    int valid_time = 0;
    PrioredCommand best_action;
    TVector<float> next_pos;
    bool sight_coming = false;
    float sight_head = 0.0f;
    float sight_width = 0.0f;
};
