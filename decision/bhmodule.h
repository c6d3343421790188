// The ball-handling modules: each finds the best option of one kind for the
// player who controls the ball (a pass, one of twelve dribble directions, a
// shot). Ball handling derives from all three, runs them under its control
// schemes, rates what they chose and submits the decision.
#pragma once

#include "decision/bh_scheme_lib.h"
#include "decision/passdepot.h"
#include "decision/passinfo.h"
#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "skills/dribble.h"
#include "skills/shoot.h"

// The unsigned difference of two directions, 0 to 180 degrees.
float AngleDif(float a, float b);

class BHmodule {
public:
    virtual ~BHmodule() = default;

    // The module's default search; nothing here.
    virtual void Run_Default() {}
    // Enables the module; the derived modules also drop their choice.
    virtual void ResetAround() { enable = true; }
    // Runs a task of a control scheme; nothing here.
    virtual void Execute(const void* /*task*/) {}

    void Enable(bool on) { enable = on; }
    bool IsEnable() const { return enable; }

    bool enable = true;
    // The rated priority of the module's choice, set by ball handling.
    float priority = 0.0f;
};

// What the pass module knows of one player in a cycle.
struct PlayerProperty {
    bool collected = false;
    // Openness around the player.
    float openness = 0.0f;
    // Distance of the nearest visible opponent to him, at most 3.
    float opp_distance = 3.0f;
    // That opponent's id, -1 when none.
    int opponent = -1;
};

class BHpass : public BHmodule, public PassDepot {
public:
    // Records of player ids 0 to 44; other ids are computed each time.
    static constexpr int kProperties = 45;

    // Once a cycle the considered players are set; then the default search
    // without a task, or the forbidden sector of a pass task.
    void Execute(const void* task) override;
    // Every route around the team-mates, then the new candidates rated.
    void Run_Default() override;
    void ResetAround() override;

    // Rates every candidate added since the last call, in the order of
    // addition, and empties the list of recent candidates.
    void ConsiderRecent();
    // Rates a candidate not considered before; true when it became the
    // chosen pass (a tie keeps the earlier one).
    bool ConsiderPass(PassInfo& c);
    // Characterize, then NNResolution; false as soon as one fails.
    bool GetPassPriority(PassInfo& c);
    // The candidate's offensive value, forward-space ratio, security and way
    // value; false when the offensive value is below the best priority so
    // far (priority -1, the way not computed) or a filter rejects it.
    bool Characterize(PassInfo& c);
    // How open the way onward from the receive point is.
    float NextWay(PassInfo& c);
    // The candidate's priority; always true.
    bool NNResolution(PassInfo& c);

    bool IsValidPass() const { return chosen >= 0; }
    // The chosen pass; meaningful while IsValidPass.
    const PassInfo& ChosenPass() const { return chosen_pass; }
    // The property record of a player, collected on first use in the cycle.
    PlayerProperty GetPlayerProperty(int id);

    // How often the considered players were set; the readers are tests.
    int Preparations() const { return preparations; }

    int chosen = -1;
    float best_priority = -1.0f;
    // The chosen pass, copied whole from the candidate store.
    PassInfo chosen_pass;
    // The evaluation schemes whose filters every candidate must pass.
    BH_Eva_Pass eva_pass;
    // Whether the considered players were set for the stamp's cycle; the
    // decision root lowers its cycle when the clock stands still.
    TimedData<bool> prepared;

private:
    PlayerProperty CollectProperty(int id) const;

    PlayerProperty properties[kProperties];
    int preparations = 0;
};

class BHdribble : public BHmodule, public Dribble {
public:
    void Execute(const void* task) override;
    // The best of twelve directions, 30 degrees apart from the goal's, of
    // those the ball can be dribbled toward.
    void Run_Default() override;
    void ResetAround() override;

    // The rating of a dribble toward a: its offensive and defensive value
    // relative to my place (the centre of Agent::bhcharacter) less the threat
    // of the opponents near that way; 0 when 2 m ahead leaves the pitch.
    float GetDribblePriority(float a);
    bool IsValidDribble() const { return valid; }

    bool valid = false;
    // The chosen direction, degrees.
    float direction = 0.0f;
};

class BHshoot : public BHmodule, public Shoot {
public:
    void Execute(const void* task) override;
    // The shot search, the best candidate and its post margin.
    void Run_Default() override;
    void ResetAround() override;

    static float GetShootPriority(const ShootInfo& s);
    bool IsValidShoot() const { return valid; }

    // Picks the best of the present candidates (ties keep the first) and
    // keeps it 2 degrees inside the posts; the goal seen under at most 4
    // degrees takes the middle. Returns whether a shot was chosen.
    bool ChooseShoot();
    // The direction of a shot between the posts' directions a1 < a2 after
    // the margin, logged when it changes.
    static float PatchShootAngle(float angle, float a1, float a2);

    bool valid = false;
    ShootInfo chosen_shoot;
};
