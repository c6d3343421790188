// The field players' own set plays (free kicks, kick-ins, corners and the
// like): every cycle each player judges who executes it; the executor walks
// behind the ball to face a sensible direction, waits for a fresh picture
// and plays the ball out; everyone else takes his position.
#pragma once

#include "decision/set_play.h"
#include "foundation/geometry.h"
#include "serverlink/command.h"

class BallHandle;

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

    // How ball handling is steered for the executor's kick: the shoot
    // module's switch and, while the window applies, the pass directions
    // allowed (from -span to span; everything from span round to -span is
    // forbidden).
    struct Steering {
        bool shoot_enabled = true;
        bool window = false;
        float span = 180.0f;
    };

    // Evaluates the kicks of this cycle under the steering given.
    using KickSource = KickChoice (*)(const Steering&);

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

    // Installs what ball handling offers (nullptr: nothing is offered, no
    // kick is ever valid) and returns the one before. The decision root
    // installs BallHandleKicks at start-up.
    static KickSource SetKickSource(KickSource source);

    // Steers the ball handling for this cycle: a module switch (pass on,
    // dribble off, shoot as steered) of priority 1.0 and, while the window
    // applies, a pass task forbidding what lies outside it, of priority
    // 0.99; both timed from now to now + 1.
    static void SteerBallHandle(BallHandle& bh, const Steering& s);
    // What ball handling offers after a run: its valid pass and shot
    // planned into kicks.
    static KickChoice Offered(BallHandle& bh);
    // bh steered, run without enrolling, and what it offers.
    static KickChoice Kicks(BallHandle& bh, const Steering& s);
    // The real source: Kicks of Agent::ballhandle.
    static KickChoice BallHandleKicks(const Steering& s);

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
