// The field players' own set plays (free kicks, kick-ins, corners and the
// like): every cycle each player judges who executes it; the executor walks
// behind the ball to face a sensible direction, waits for a fresh picture
// and plays the ball out; everyone else takes his position.
#pragma once

#include "decision/set_play.h"
#include "foundation/geometry.h"
#include "serverlink/command.h"

class Newsetplay : public Set_Play {
public:
    static constexpr int kMates = 11;

    // What ball handling offers the executor in this cycle: whether a pass
    // and a shot are valid, and the kicks that play them.
    struct KickChoice {
        bool pass_valid = false;
        bool shoot_valid = false;
        Command pass;
        Command shot;
        // The pass kick releases the ball toward the receiver.
        bool pass_out = false;
    };
    using KickSource = KickChoice (*)();

    // How ball handling is steered for the executor's kick: the shoot
    // module's switch and, while the window applies, the pass directions
    // allowed (within span either side of straight ahead).
    struct Steering {
        bool shoot_enabled = true;
        bool window = false;
        float span = 180.0f;
    };

    Newsetplay();

    // The per-cycle entry.
    void going();
    int JudgeExecutor();
    void CheckHeadingAndStamina();
    bool CanExecute();
    // True while the executor still walks to the ball (it enrolled a move).
    bool ExecutorGo();
    float GetFaceAngle() const;
    void Execute();

    // The steering for this cycle of the set play.
    Steering GetSteering() const;

    // The comparisons of JudgeExecutor: whether team-mate n (formation
    // distance f, ball distance d) takes over from the candidate (F, D,
    // number cand), early in the set play and later.
    static bool EarlyTakesOver(float f, float d, float F, float D, int cand, int n);
    static bool LateTakesOver(float d, float D, int cand, int n);

    // Installs what ball handling offers (nullptr: nothing, the built-in
    // answer until ball handling evaluates set plays) and returns the one
    // before.
    static KickSource SetKickSource(KickSource source);

    // Index 1 to 11.
    float weight[kMates + 1] = {};
    TVector<float> last_pos[kMates + 1];
    // The choice of the last CanExecute.
    KickChoice choice;
    Steering steering;

private:
    // Cycles since the last play-mode change.
    int Elapsed() const;
    void StartExecuting();
    static KickSource kick_source_;
};
