// The world model's record of the match as a whole: time, play modes, score,
// sides, who controls the ball or will reach it first, the attack flag, the
// set-play state and the game state; and, in its base, the field state with
// the short histories of the ball's controllers.
#pragma once

#include "foundation/containers.h"
#include "foundation/geometry.h"

// One observed or inferred state of the field.
struct FieldState {
    // 0: a player races for the free ball, 1: a player holds it, 2: unknown,
    // 3: set play.
    int kind = 2;
    // The holder is a team-mate or this player.
    bool ours = false;
    float confidence = 0.0f;
    int holder = -1;
    // Cycles the state has lasted.
    int duration = 0;
    float attack = 0.0f;
    float hold = 0.0f;
    // Kind 0: the holder's interception cycles; kind 1: the danger around
    // the holder.
    float cycles = 0.0f;
    TVector<float> pos;
};

class FieldStateTrack {
public:
    static constexpr int kHistory = 10;

    const FieldState& CurState() const { return state; }

    FieldState state;
    // Newest first: an id and the cycle it was last confirmed.
    CircularArray<TimedData<int>, kHistory> controllers;
    CircularArray<TimedData<int>, kHistory> future_controllers;

protected:
    // The current state from the one before: observed when this cycle brought
    // news of it, otherwise inferred; then logged.
    void UpdateState();

private:
    bool IsStateObserved(const FieldState& prev) const;
    void ObserveState(const FieldState& prev, FieldState& cur) const;
    void InferState(const FieldState& prev, FieldState& cur) const;
};

// A sight of the ball kept to compare a later one with: its cycle (-1 none),
// where it showed the ball, and how far the see's rounding may have put it.
struct KeptSight {
    int time = -1;
    TVector<float> pos;
    float quantisation = 0.0f;
    // It completed two in a row of the ball lying in one place.
    bool lies = false;
};

class Situation : public FieldStateTrack {
public:
    // Controllers recorded per side.
    static constexpr int kControllers = 5;

    // The cycle before the current one.
    int LastCycle() const { return CurrentTime - 1; }

    // Every sense_body as the fold files it: stopped is true when its time
    // repeats the previous one; then every history of the player moves back
    // one cycle (the receive thread's arrival stamps have moved already),
    // otherwise the time becomes the message's.
    void UpdateTime(bool stopped, int time);
    // After UpdateTime for each sense_body: counts the steps the clock has
    // stood since the play mode last changed, those of repeated sense_bodies
    // that came at the server's pace (stood_a_step), and notes the clock's
    // start when it runs again after such a stand.
    void CountStand(bool stood_a_step);
    // Queues a heard play mode (at most five between two updates).
    void HearMode(int mode);
    // Applies the queued play modes in order.
    void UpdateMode();
    // After the heard modes are applied: corrects a believed mode that my own
    // evidence contradicts, for a referee call lost on the way. A clock that
    // stands (kStandSteps steps) in a mode other than before kick-off or time
    // up: time up past the first half, else before kick-off with the kick-off
    // side of half time; at the first half's end in before kick-off too, the
    // kick-off side of half time. A clock that starts again before kick-off:
    // the kick-off. Before kick-off with the clock running, a move the server
    // did not count and the ball still at the centre spot, or moves it surely
    // refused (one that cannot have been lost or late, or two in a row) and
    // two sights in a row since that agree on the ball lying at the centre
    // spot: the kick-off; a move not counted and the ball moving on the
    // pitch, or the ball seen twice on the pitch away from the centre spot:
    // play on. In a kick-off, the ball seen moving
    // or clearly away from the centre spot: play on. In a goal kick, the ball
    // seen out of that penalty area: play on; in a kick-in, corner, free kick
    // (the goalie's too) or offside, the ball seen moving: play on. In play
    // on, a catch the server surely refused (neither lost nor late), or two
    // in a row not counted, and the ball still where the own goal kick puts
    // it: the own goal kick. Only
    // sights since the mode changed count, and a set play ends only when two
    // in a row tell it; a speed only with my own from the sense_body of its
    // cycle. Where the clock stands and the ball is seen moving, the mode
    // stays. Each correction is logged and reported.
    void CorrectMode();
    // Steps of a standing clock that tell it stands: one repeated sense_body
    // may be a late copy.
    static constexpr int kStandSteps = 2;
    // A ball seen this fast (metres a cycle) moves; slower, it lies still.
    // The speed of the raw see (its changes), which the correction judges; not
    // the game state's bound of the own goal kick (0.5, OwnGoalKickState),
    // which judges the model's estimate.
    static constexpr float kMovingSpeed = 0.2f;
    void SetPlayMode(int mode);
    void SetKickOffMode(int mode) { KickOffMode = mode; }
    void ChangeSetPlay(int state) { SetPlayState = state; }
    bool IsSetPlayState(int state) const { return SetPlayState == state; }
    bool IsSetPlay() const { return SetPlayState != 4; }
    // A goal for the side of that letter.
    void UpdateScore(char side);
    void TimeShift();

    // Once per cycle after the field summary: controllers, the most
    // promising controller, the attack flag and the field state.
    void JudgeSituation();
    // The game state from the play mode: 0 before kick-off, 1 play on, 2 the
    // opponents' set play, 3 the own set play, 4 none of these. In the own
    // goal kick a field player whose set play an estimate of the ball off its
    // spot set aside starts it again once the ball is back at the spot.
    int JudgeGameState();
    // Whether the own side plays to attack, from my activity values, the
    // control degree and the ball's x.
    bool SetSituationMode(float attackness, float defendness, float control, float ball_x);

    // Where the ball will next be controlled.
    TVector<float> NextControlBallPos() const;
    bool IsControllerOrFutureController(int id) const;
    bool IsControllerOrFutureController(char side, int number) const;

    // The current server cycle, from the last sense_body; -1 before any.
    int CurrentTime = -1;
    // The last sense_body repeated the time: the server's clock stands still.
    bool ClockStopped = false;
    // Raised by one in each world update while the clock stands still.
    int StoppedCycles = 0;
    // The cycle the control thread saw last (to report missed cycles).
    int LastCtrlCycle = -1;
    // The play mode (0 before any was heard) and the one before it.
    int PlayMode = 0;
    int PrevPlayMode = 0;
    // 0: the own side kicks off next, 1: the opponents do.
    int KickOffMode = 0;
    // The own goalie has the ball for a goal kick or after a catch.
    bool GoalieKick = false;
    int OurScore = 0;
    int TheirScore = 0;
    // The side letters, from the init reply.
    char MySide = 'l';
    char TheirSide = 'r';
    // The nearest controllers within 4 m of the ball of each side.
    int MyControllers[kControllers] = {};
    int TheirControllers[kControllers] = {};
    int NumMyControllers = 0;
    int NumTheirControllers = 0;
    // The player controlling the ball, -1 when it is free.
    int BallController = -1;
    // Who reaches the ball first, where and when (set by the interception
    // while the ball is free, the controller with 0 cycles otherwise).
    int MostPromisingController = -1;
    TVector<float> MostPromisingPoint;
    float MostPromisingCycles = 1000.0f;
    // The chance that the own side gets the free ball (set by the
    // interception).
    float BallProbability = 0.5f;
    // 1.0 only the own side controls, 0.5 both, 0 the opponents.
    float ControlDegree = 0.0f;
    bool BallFree = true;
    bool Attack = false;
    // 0 initialisation, 1 pre-execute, 2 waiting for execute, 3 executing,
    // 4 play mode (no set play).
    int SetPlayState = 4;
    // The game state of the last judgement; kGameStateUnset before the first.
    static constexpr int kGameStateUnset = -1;
    int GameState = kGameStateUnset;
    // The time of the last see, written after each world update.
    int LastSightTime = -1;
    // The cycle of the last play-mode change.
    int LastModeChange = -1;

private:
    void OnChangeMode(int mode);
    // The correction to mode, logged and reported with its evidence.
    void Correct(int mode, const char* evidence);
    void FindControllers();
    void UpdateControllerHistories();
    int OwnGoalKickState() const;
    // A move of the wait after a goal, of that cycle, counted or not.
    void NoteMove(bool missing, int cycle);
    // The kick-off side of the second half, once the first has ended.
    void SetSecondHalfKickOff();

    static constexpr int kQueue = 5;
    int queued_ = 0;
    int queue_[kQueue] = {0, 0, 0, 0, 0};
    // The interception information of the last cycle is current.
    bool interception_current_ = false;
    // Steps the clock has stood since the mode changed or it last ran.
    int stand_steps_ = 0;
    // The clock ran again after a stand since the last correction.
    bool clock_started_ = false;
    // The sights in a row, since the mode changed, that told the server
    // went on from a set play, and the cycle of the last one judged.
    static constexpr int kWentOnSights = 2;
    int went_on_sights_ = 0;
    int judged_sight_ = -1;
    // My catches in a row, since the mode changed, that the server did not
    // count with the ball still at the own goal kick's spot.
    static constexpr int kMissingCatches = 2;
    int missing_catches_ = 0;
    // My moves in a row, since the mode changed, that the server did not
    // count; the cycle of the last of them once they tell a refusal (-1
    // none); the last sight since the mode changed that showed the ball at
    // the centre spot.
    static constexpr int kMissingMoves = 2;
    int missing_moves_ = 0;
    int move_refused_at_ = -1;
    KeptSight centre_sight_;
    // The last sight in play on, since the mode changed, that showed the ball
    // at the own goal kick's spot.
    KeptSight spot_sight_;
};
