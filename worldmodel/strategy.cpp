#include "worldmodel/strategy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "decision/agent.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/diagnostic.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/pitch.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

bool OneOf(int mode, std::initializer_list<int> modes)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// The player of an id; NULLPLAYER, without the log line of an id below 1,
// for nobody (-1).
const Player& PlayerOf(int id)
{
    return Player::IsValidNo(id) ? wm::GetPlayer(id) : wm::NULLPLAYER;
}

// The smaller of the ball's and the holder's position confidences.
float HolderConfidence(int holder)
{
    return std::min(wm::ball.pos_conf, PlayerOf(holder).pos_conf);
}

// Where the own goal kick puts the ball: a field-side corner of the own goal
// area, this one or its mirror across the pitch's long axis.
const TVector<float> kGoalKickSpot(-52.5f + 5.5f, 9.16f);
TVector<float> Mirrored(const TVector<float>& p)
{
    return TVector<float>(p.x, -p.y);
}

bool IsKickOff(int mode)
{
    return mode == TeamPlayMode::kOurKickOff || mode == TeamPlayMode::kTheirKickOff;
}

// The ball as the latest see showed it, from the sighting itself: its place
// from its distance and direction, its speed from their changes (which the
// server tells only near enough), and none of the model's estimates, which
// may carry a speed over from before the mode changed or take the ball's
// jump to a set play's spot, or with the goalie who carries it, for a
// motion. Its bounds are the raw sight's: a speed above kMovingSpeed, a
// place within its quantisation's error, and are not those of the game
// state of the own goal kick (OwnGoalKickState), which judges the model's
// estimate of a ball that left its spot.
struct BallSight {
    bool seen = false;
    // The see's cycle.
    int time = -1;
    bool speed_known = false;
    float speed = 0.0f;
    TVector<float> pos;
    float distance = 0.0f;
    // My own place at the see.
    TVector<float> from;

    bool Moving() const { return speed_known && speed > Situation::kMovingSpeed; }
    bool Still() const { return speed_known && speed <= Situation::kMovingSpeed; }
    // How far the sight may place the ball from where it is: the
    // quantisation of its distance, and my own place.
    float Error() const { return 1.5f + 0.05f * distance; }
    bool At(const TVector<float>& spot) const { return seen && pos.dist(spot) < Error(); }
    bool AtCentre() const { return At(TVector<float>(0.0f, 0.0f)); }
    bool AwayFromCentre() const { return seen && pos.mod() > 3.0f + 0.1f * distance; }
    // How far the see's rounding alone may place the ball from where it is:
    // its distance rounded in the logarithm's steps and to a tenth, its
    // direction to a degree.
    float RadialQuantisation() const
    {
        float step = static_cast<float>(ServerParam::instance().dist_qstep);
        if (!(step > 0.0f && step < 1.0f))
            step = 0.0f;
        return distance * (std::exp(step / 2.0f) - 1.0f) + 0.05f;
    }
    float LateralQuantisation() const { return distance * Sin(0.5f); }
    float Quantisation() const { return RadialQuantisation() + LateralQuantisation(); }
    // Both sights may be of the ball lying in one place, my own place and
    // facing apart by up to slack between them.
    bool Agrees(const KeptSight& other, float slack = 0.0f) const
    {
        return seen && other.time >= 0 &&
               pos.dist(other.pos) <= Quantisation() + other.quantisation + slack;
    }
    // The spot lies where the see may have seen the ball, by its rounding and
    // a little error of my own place and facing: tighter than At, so that a
    // ball just kicked off, already a few metres on, is not taken for one
    // lying at the spot, however far away.
    bool ShowsAt(const TVector<float>& spot) const
    {
        if (!seen)
            return false;
        const TVector<float> to = spot - from;
        const TVector<float> seen_rel = pos - from;
        const float lateral = distance > 0.0f
                                  ? std::fabs(to.x * seen_rel.y - to.y * seen_rel.x) / distance
                                  : to.mod();
        return std::fabs(to.mod() - distance) <= RadialQuantisation() + kOwnPlace &&
               lateral <= 2.0f * LateralQuantisation() + kOwnPlace;
    }
    KeptSight Kept() const { return KeptSight{time, pos, Quantisation()}; }
    // How far my own place and facing may move a sight, by ShowsAt.
    static constexpr float kOwnPlace = 0.5f;
    // Inside r by more than the sight's error.
    bool SurelyIn(const Rect& r) const
    {
        const float e = Error();
        return seen && r.left + e < pos.x && pos.x < r.right - e && r.top + e < pos.y &&
               pos.y < r.bottom - e;
    }
    // Outside r by more than the sight's error, on the pitch.
    bool SurelyOutOf(const Rect& r) const
    {
        const float e = Error();
        return seen && wm::PitchInfo.rects[Pitch::R_Pitch].IsWithin(pos) &&
               (pos.x < r.left - e || r.right + e < pos.x || pos.y < r.top - e ||
                r.bottom + e < pos.y);
    }
};

// Nothing when the latest see came before cycle since or had no distance of
// the ball; no speed without its changes or my own speed of its cycle.
BallSight LatestBallSight(int since)
{
    BallSight b;
    const int s = wm::situation.LastSightTime;
    const Ball& ball = wm::ball;
    if (s < 0 || s < since || !ball.IsSeen(s) || ball.last_observed_pos_time != s)
        return b;
    b.seen = true;
    b.time = s;
    b.distance = ball.seen_distance(s);
    b.pos = ball.SeenPos(s);
    b.from = wm::Self.Pos(s);
    // The changes are relative to me: my own speed must be the sense_body's,
    // not a prediction, which may miss a collision or a dash not carried out.
    if (ball.change_history.IsDataKnown(s) && Perceptron::sensory.SensedInfKnown(s)) {
        b.speed = ball.SeenVel(s).mod();
        b.speed_known = true;
    }
    return b;
}

// Whether the sight completes two in a row since cycle since that may both
// be of the ball lying in one place, there (whether it shows the ball at the
// spot in question), my own place apart by up to slack. Neither
// needs the ball's speed, which the see tells only near enough and in my view
// cone. The last sight there is kept for the next, with its verdict, which a
// second look at the same see gives again.
bool LiesThere(const BallSight& ball, bool there, int since, float slack, KeptSight& kept)
{
    if (!ball.seen)
        return false;
    if (ball.time == kept.time)
        return kept.lies;
    const bool lies = there && kept.time >= since && ball.Agrees(kept, slack);
    kept = there ? ball.Kept() : KeptSight();
    kept.lies = lies;
    return lies;
}

// The kick-off waits to be taken: two sights in a row since the cycle of
// the refused move (refused_at; -1 none, and then no sight tells it) show
// the ball lying at the centre spot.
bool LiesAtCentre(const BallSight& ball, int refused_at, KeptSight& kept)
{
    const int since = refused_at >= 0 ? refused_at : std::numeric_limits<int>::max();
    return LiesThere(ball, ball.ShowsAt(TVector<float>(0.0f, 0.0f)), since, 0.0f, kept);
}

// The set plays that the server ends in play on once the ball is kicked: the
// kick-ins, corners, free kicks (the goalie's after his catch among them) of
// either side; and the catches and offsides, whose free kick follows with the
// ball lying still at its spot until it is kicked.
bool EndsWhenKicked(int mode)
{
    return OneOf(mode, {TeamPlayMode::kOurKickIn, TeamPlayMode::kTheirKickIn,
                        TeamPlayMode::kOurCornerKick, TeamPlayMode::kTheirCornerKick,
                        TeamPlayMode::kOurFreeKick, TeamPlayMode::kTheirFreeKick,
                        TeamPlayMode::kOurGoalieCatch, TeamPlayMode::kTheirGoalieCatch,
                        TeamPlayMode::kTheirOffside, TeamPlayMode::kOurOffside,
                        TeamPlayMode::kOurIndirectFreeKick, TeamPlayMode::kTheirIndirectFreeKick});
}

}  // namespace

// ---- time and play modes ------------------------------------------------------

void Situation::UpdateTime(bool stopped, int time)
{
    ClockStopped = stopped;
    Log::recmsg.PauseLog(stopped);
    if (stopped) {
        wm::TimeShift();
        Perceptron::TimeShift();
        Skill::TimeShift();
        Agent::TimeShift();
    } else {
        CurrentTime = time;
    }
}

void Situation::CountStand(bool stood_a_step)
{
    if (!ClockStopped) {
        if (stand_steps_ >= kStandSteps)
            clock_started_ = true;
        stand_steps_ = 0;
    } else if (stood_a_step) {
        ++stand_steps_;
    }
}

void Situation::HearMode(int mode)
{
    if (queued_ >= kQueue) {
        queued_ = 0;
    }
    queue_[queued_++] = mode;
}

void Situation::UpdateMode()
{
    for (int i = 0; i < queued_; ++i) {
        SetPlayMode(queue_[i]);
    }
    queued_ = 0;
}

void Situation::CorrectMode()
{
    const bool started = clock_started_;
    clock_started_ = false;
    const BallSight ball = LatestBallSight(LastModeChange);
    if (ClockStopped) {
        // The clock stands only before a kick-off and at the end; a ball seen
        // moving disagrees, and then the heard mode holds.
        if (stand_steps_ < kStandSteps)
            return;
        // The first half has ended, whichever of its calls came: the second
        // half's kick-off side, as the half_time call sets it, holds through
        // the stand.
        const bool half_time = CurrentTime == ServerParam::instance().half_time;
        if (half_time &&
            (PlayMode == TeamPlayMode::kPlayOn || PlayMode == TeamPlayMode::kBeforeKickOff))
            SetSecondHalfKickOff();
        if (PlayMode == TeamPlayMode::kBeforeKickOff || PlayMode == TeamPlayMode::kTimeUp ||
            ball.Moving())
            return;
        // In the second half the clock stands only at the end.
        if (CurrentTime > ServerParam::instance().half_time) {
            Correct(TeamPlayMode::kTimeUp, "the clock stands");
        } else {
            if (!half_time)
                SetSecondHalfKickOff();
            Correct(TeamPlayMode::kBeforeKickOff, "the clock stands");
        }
        return;
    }
    const int kick_off = KickOffMode == 0 ? TeamPlayMode::kOurKickOff : TeamPlayMode::kTheirKickOff;
    const int last = LastCycle();
    const bool since_the_change = LastModeChange <= last;
    if (PlayMode == TeamPlayMode::kBeforeKickOff) {
        // After a goal the clock runs through the wait: only a start after a
        // stand tells the kick-off. A move the server did not count (sent in
        // this mode) may have been lost, or come late: it tells only with the
        // ball where the kick-off left it, or moving on the pitch (after a
        // goal the ball lies, or rolls on, in the goal). Moves surely refused
        // tell the kick-off with two sights of the ball lying at the centre
        // spot, without its speed, which far away the see does not tell.
        const bool move_sent = since_the_change && Skill::action.Commanded(CMD_move, last);
        const bool move_missing = move_sent && !Skill::action.Valid(CMD_move);
        if (move_sent)
            NoteMove(move_missing, last);
        const bool lies_at_centre = LiesAtCentre(ball, move_refused_at_, centre_sight_);
        if (started) {
            Correct(kick_off, "the clock started");
        } else if (move_missing && ball.Moving() &&
                   ball.SurelyIn(wm::PitchInfo.rects[Pitch::R_Pitch])) {
            Correct(TeamPlayMode::kPlayOn, "a move refused, the ball moving on the pitch");
            return;
        } else if (move_missing && ball.Still() && ball.AtCentre()) {
            Correct(kick_off, "a move refused, the ball at the centre");
        } else if (lies_at_centre) {
            Correct(kick_off, "moves refused, the ball lying at the centre");
        }
    }
    // The ball at the own goal kick's spot: still by the see's changes, or,
    // where the see gives none (close by outside my view cone, as for the
    // goalie who faces away from the ball he tries to catch), by two sights
    // in a row at one place.
    const bool near_spot = ball.At(kGoalKickSpot) || ball.At(Mirrored(kGoalKickSpot));
    const bool lies_at_spot =
        PlayMode == TeamPlayMode::kPlayOn &&
        LiesThere(ball, near_spot, LastModeChange, BallSight::kOwnPlace, spot_sight_);
    if (PlayMode == TeamPlayMode::kPlayOn && since_the_change &&
        Skill::action.Commanded(CMD_catch, last)) {
        // The server refuses a catch only in its ban, outside my area or
        // outside play on; with the ball lying still where the own goal kick
        // puts it, it was the goal kick (the catch ban runs only from a
        // catch the server took). A catch that cannot have been lost or come
        // late tells it; one that may have been lost, only the next of its
        // kind missing too (that both were lost is far less likely).
        const bool at_spot = near_spot && (ball.speed_known ? ball.Still() : lies_at_spot);
        const bool missing = !Skill::action.Valid(CMD_catch);
        missing_catches_ = missing && at_spot ? missing_catches_ + 1 : 0;
        if (missing && at_spot &&
            (Skill::action.SurelyRefused(CMD_catch) || missing_catches_ >= kMissingCatches)) {
            Correct(TeamPlayMode::kOurGoalKick,
                    "a catch refused, the ball at the goal kick's spot");
            return;
        }
    }
    // The set plays end as the referee ends them: a kick-off once the ball has
    // left the centre spot, a goal kick once it has left that penalty area,
    // the rest once it is kicked; the wait after a goal once the ball is in
    // play. The raw sight shows no motion of a ball
    // that the goalie carries with his move. Two sights in a row since the
    // change (one corrected above counts the sights since its own) must tell
    // it: one alone may be of a picture of myself gone wrong for a cycle.
    const BallSight since = LatestBallSight(LastModeChange);
    const char* went_on = nullptr;
    if (IsKickOff(PlayMode)) {
        if (since.Moving() || since.AwayFromCentre())
            went_on = "the ball left the centre spot";
    } else if (PlayMode == TeamPlayMode::kOurGoalKick || PlayMode == TeamPlayMode::kTheirGoalKick) {
        const Pitch::RectIndex area = PlayMode == TeamPlayMode::kOurGoalKick
                                          ? Pitch::R_MyPenaltyArea
                                          : Pitch::R_TheirPenaltyArea;
        if (since.SurelyOutOf(wm::PitchInfo.rects[area]))
            went_on = "the ball left the penalty area";
    } else if (EndsWhenKicked(PlayMode)) {
        if (since.Moving())
            went_on = "the ball kicked";
    } else if (PlayMode == TeamPlayMode::kBeforeKickOff) {
        // With the clock running, the wait after a goal: the ball lies in the
        // goal until the kick-off puts it still at the centre spot; on the
        // pitch away from that spot it was kicked off, however far away.
        if (since.SurelyIn(wm::PitchInfo.rects[Pitch::R_Pitch]) && since.AwayFromCentre())
            went_on = "the ball in play on the pitch";
    } else {
        return;
    }
    if (!since.seen || since.time == judged_sight_)
        return;
    judged_sight_ = since.time;
    went_on_sights_ = went_on != nullptr ? went_on_sights_ + 1 : 0;
    if (went_on_sights_ >= kWentOnSights)
        Correct(TeamPlayMode::kPlayOn, went_on);
}

void Situation::NoteMove(bool missing, int cycle)
{
    // The server allows the moves through the wait after a goal and refuses
    // them from the kick-off on. One not counted may have been lost or come
    // late; one that cannot have been, or two in a row, were refused.
    missing_moves_ = missing ? missing_moves_ + 1 : 0;
    if (!missing)
        move_refused_at_ = -1;
    else if (Skill::action.SurelyRefused(CMD_move) || missing_moves_ >= kMissingMoves)
        move_refused_at_ = cycle;
}

void Situation::SetSecondHalfKickOff()
{
    const int mode = MySide == 'l' ? 1 : 0;
    if (KickOffMode == mode)
        return;
    Log::rec.LogAction(18, "kick-off side %d: the first half has ended", mode);
    SetKickOffMode(mode);
    // The placement before the kick-off is made again for that side.
    if (PlayMode == TeamPlayMode::kBeforeKickOff)
        SetPlayState = 0;
}

void Situation::Correct(int mode, const char* evidence)
{
    Log::rec.LogAction(18, "play mode %d corrected to %d: %s", PlayMode, mode, evidence);
    my_error("play mode %d corrected to %d: %s", PlayMode, mode, evidence);
    SetPlayMode(mode);
}

void Situation::SetPlayMode(int mode)
{
    PrevPlayMode = PlayMode;
    PlayMode = mode;
    OnChangeMode(mode);
}

void Situation::OnChangeMode(int mode)
{
    LastModeChange = CurrentTime;
    stand_steps_ = 0;
    went_on_sights_ = 0;
    missing_catches_ = 0;
    missing_moves_ = 0;
    move_refused_at_ = -1;
    centre_sight_ = KeptSight();
    spot_sight_ = KeptSight();
    if (mode != TeamPlayMode::kPlayOn && PrevPlayMode == TeamPlayMode::kPlayOn)
        Perceptron::sensory.ForgetAll(true);
    if (OneOf(mode,
              {TeamPlayMode::kOurKickOff, TeamPlayMode::kTheirKickOff, TeamPlayMode::kOurCornerKick,
               TeamPlayMode::kTheirCornerKick, TeamPlayMode::kOurGoalKick,
               TeamPlayMode::kTheirGoalKick, TeamPlayMode::kDropBall, TeamPlayMode::kTheirBackPass,
               TeamPlayMode::kOurBackPass})) {
        wm::ball.ForceInValid();
        wm::ball.forget();
    }
    switch (mode) {
    case TeamPlayMode::kBeforeKickOff:
    case TeamPlayMode::kTheirOffside:
    case TeamPlayMode::kTheirFreeKickFault:
    case TeamPlayMode::kTheirCatchFault:
    case TeamPlayMode::kTheirBackPass:
        GoalieKick = false;
        SetPlayState = 0;
        Log::rec.LogAction(18, "initialized");
        break;
    case TeamPlayMode::kOurKickOff:
    case TeamPlayMode::kOurKickIn:
    case TeamPlayMode::kOurCornerKick:
    case TeamPlayMode::kOurFreeKick:
    case TeamPlayMode::kOurIndirectFreeKick:
        Log::rec.LogAction(18, "Mode Changed");
        SetPlayState = 0;
        break;
    case TeamPlayMode::kOurGoalKick:
        GoalieKick = true;
        SetPlayState = 0;
        wm::ball.ForceInValid();
        break;
    case TeamPlayMode::kOurGoalieCatch:
        GoalieKick = true;
        Agent::setplay.goaliesetplay.moves_left = ServerParam::instance().goalie_max_moves;
        if (PrevPlayMode != TeamPlayMode::kPlayOn)
            PlayMode = PrevPlayMode;
        break;
    case TeamPlayMode::kTheirGoalieCatch:
        if (PrevPlayMode != TeamPlayMode::kTheirKickOff)
            PlayMode = PrevPlayMode;
        break;
    case TeamPlayMode::kDropBall:
        SetPlayState = 4;
        GoalieKick = false;
        break;
    default:
        break;
    }
}

void Situation::UpdateScore(char side)
{
    if (side == MySide)
        ++OurScore;
    else
        ++TheirScore;
}

void Situation::TimeShift()
{
    --LastSightTime;
    --LastModeChange;
    if (judged_sight_ >= 0)
        --judged_sight_;
    if (move_refused_at_ >= 0)
        --move_refused_at_;
    if (centre_sight_.time >= 0)
        --centre_sight_.time;
    if (spot_sight_.time >= 0)
        --spot_sight_.time;
}

// ---- controllers ----------------------------------------------------------------

void Situation::FindControllers()
{
    NumMyControllers = 0;
    NumTheirControllers = 0;
    const Ball& ball = wm::ball;
    if (!(ball.pos.dist(wm::Self.pos) < 30.0f || ball.pos_conf > 0.9f))
        return;
    const Field& field = wm::FieldInfo;
    for (int i = 0; i < field.Num_MyVisiblePlayers(); ++i) {
        const Player& p = field.MyPlayer_Close2Ball(i);
        if (p.pos.dist(ball.pos) > 4.0f)
            break;
        // The nearest five are recorded.
        if (p.controls_ball && NumMyControllers < kControllers)
            MyControllers[NumMyControllers++] = field.my_close2ball[i];
    }
    for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i) {
        const Player& p = field.TheirPlayer_Close2Ball(i);
        if (p.pos.dist(ball.pos) > 4.0f)
            break;
        if (p.controls_ball && NumTheirControllers < kControllers)
            TheirControllers[NumTheirControllers++] = field.their_close2ball[i];
    }
}

void Situation::JudgeSituation()
{
    const Ball& ball = wm::ball;
    FindControllers();
    if (NumTheirControllers > 0) {
        BallController = TheirControllers[0];
        if (BallController <= 11)
            BallController += 11;
    } else if (NumMyControllers > 0) {
        BallController = MyControllers[0];
    } else if (ball.kickable()) {
        BallController = Agent::MyNumber;
    } else {
        BallController = -1;
    }
    BallFree = BallController == -1;

    if (!BallFree) {
        if (NumTheirControllers == 0)
            ControlDegree = 1.0f;
        else if (NumMyControllers > 0 || ball.kickable())
            ControlDegree = 0.5f;
        else
            ControlDegree = 0.0f;
        interception_current_ = false;
    } else {
        if (interception_current_ && ball.Find_Kick())
            interception_current_ = false;
        Skill::interception.SetInterceptionInfo(!interception_current_);
        interception_current_ = true;
    }

    Attack =
        SetSituationMode(wm::Self.attackness(), wm::Self.defendness(), ControlDegree, ball.pos.x);

    if (BallFree) {
        const TVector<float> p = PlayerOf(MostPromisingController).pos;
        Log::rec.LogAction(20, "most promising contoller is %d at (%.2f %.2f)",
                           MostPromisingController, p.x, p.y);
    } else {
        Log::rec.LogAction(20, "Ball is controlled by %d", BallController);
    }

    if (ball.kickable() && !Agent::ballhandle.HasBall() && controllers.IsDataKnown(0)) {
        const TimedData<int>& last = controllers.Data(0);
        if (Player::IsMyPlayer(last.data) && last.data != Agent::MyNumber)
            Log::rec.LogAction(35, "Receive pass from Teammate %d at%d", last.data, last.time);
    }

    UpdateControllerHistories();

    if (!BallFree) {
        MostPromisingController = BallController;
        MostPromisingCycles = 0.0f;
    }
    UpdateState();
}

void Situation::UpdateControllerHistories()
{
    const int now = CurrentTime;
    if (!BallFree) {
        if (!controllers.IsDataKnown(0) || controllers.Data(0).data != BallController)
            controllers.Push(TimedData<int>(BallController, now));
        else
            controllers.Data(0).time = now;
        if (future_controllers.IsDataKnown(0) &&
            future_controllers.Data(0).data == controllers.Data(0).data)
            future_controllers.Data(0).time = now;
        else
            future_controllers.Push(controllers.Data(0));
        return;
    }
    if (wm::ball.IsOtherKick() && future_controllers.IsDataKnown(0) &&
        (!controllers.IsDataKnown(0) ||
         future_controllers.Data(0).time > controllers.Data(0).time + 3))
        controllers.Push(future_controllers.Data(0));
    if (!future_controllers.IsDataKnown(0) ||
        future_controllers.Data(0).time < wm::ball.last_observed_pos_time) {
        if (future_controllers.IsDataKnown(0) &&
            future_controllers.Data(0).data == MostPromisingController)
            future_controllers.Data(0).time = now;
        else
            future_controllers.Push(TimedData<int>(MostPromisingController, now));
    }
}

bool Situation::SetSituationMode(float attackness, float defendness, float control, float ball_x)
{
    const float bx = ball_x / 105.0f + 0.5f;
    float a = attackness * bx + (1.0f - defendness) * (1.0f - bx);
    a = std::min(0.8f, std::max(0.2f, a));
    const bool attack = a > 0.5f ? control >= 0.5f : control >= 0.6f;
    Log::rec.LogAction(37, "control:%.2f attackness:%.2f defendness:%.2f bx:%.2f a:%.2f att:%d",
                       control, attackness, defendness, bx, a, attack ? 1 : 0);
    return attack;
}

TVector<float> Situation::NextControlBallPos() const
{
    if (BallFree && wm::ball.vel_conf >= 0.8f && Player::IsValidNo(MostPromisingController))
        return MostPromisingPoint;
    return wm::ball.pos;
}

bool Situation::IsControllerOrFutureController(int id) const
{
    return id > 0 && (id == BallController || id == MostPromisingController);
}

bool Situation::IsControllerOrFutureController(char side, int number) const
{
    if (side == TheirSide && number >= 1 && number <= 11)
        return IsControllerOrFutureController(number + 11);
    return IsControllerOrFutureController(number);
}

// ---- field state --------------------------------------------------------------------

void FieldStateTrack::UpdateState()
{
    const FieldState prev = state;
    if (IsStateObserved(prev))
        ObserveState(prev, state);
    else
        InferState(prev, state);
    const FieldState& s = state;
    switch (s.kind) {
    case 0:
        Log::rec.LogAction(35, "IT %d pos(%.0f, %.0f), duration%d, cycles%.1f attack%.1f, hold%.1f",
                           s.holder, s.pos.x, s.pos.y, s.duration, s.cycles, s.attack, s.hold);
        break;
    case 1:
        Log::rec.LogAction(35, "hold %d pos(%.0f, %.0f), duration%d, risk%.2f", s.holder, s.pos.x,
                           s.pos.y, s.duration, s.cycles);
        break;
    case 2:
        Log::rec.LogAction(35, "unknown");
        break;
    default:
        Log::rec.LogAction(35, "setplay");
        break;
    }
}

bool FieldStateTrack::IsStateObserved(const FieldState& prev) const
{
    const Situation& sit = wm::situation;
    const Ball& ball = wm::ball;
    if (sit.PlayMode != TeamPlayMode::kPlayOn && prev.kind != 3)
        return true;
    switch (prev.kind) {
    case 0:
        return ball.Updated_pos();
    case 1:
        return ball.Updated_pos() ||
               (Player::IsUniformNo(prev.holder) && wm::GetPlayer(prev.holder).Updated_pos());
    case 2:
        return ball.IsSeen(sit.CurrentTime);
    case 3:
        return sit.PlayMode == TeamPlayMode::kPlayOn;
    default:
        return false;
    }
}

void FieldStateTrack::ObserveState(const FieldState& prev, FieldState& cur) const
{
    const Situation& sit = wm::situation;
    const Ball& ball = wm::ball;
    const Field& field = wm::FieldInfo;
    cur.duration = 1;
    if (sit.PlayMode != TeamPlayMode::kPlayOn) {
        cur.kind = 3;
        cur.pos = ball.pos;
    } else if (!ball.pos_valid()) {
        cur.kind = 2;
        cur.confidence = 1.0f;
    } else {
        if (!sit.BallFree) {
            cur.kind = 1;
            if (Player::IsUniformNo(prev.holder) && wm::GetPlayer(prev.holder).controls_ball)
                cur.holder = prev.holder;
            else
                cur.holder = sit.BallController;
            cur.ours = Player::IsMyPlayer(cur.holder);
            cur.confidence = 1.0f;
            cur.pos = PlayerOf(cur.holder).pos;
            if (cur.ours)
                cur.cycles = Agent::bhcharacter.Cal_DefD_Around(cur.pos);
            cur.hold = 1.0f;
        } else {
            cur.kind = 0;
            cur.holder = sit.MostPromisingController;
            cur.ours = Player::IsMyPlayer(cur.holder);
            cur.cycles = sit.MostPromisingCycles;
            cur.pos = sit.MostPromisingPoint;
            cur.confidence = HolderConfidence(cur.holder);
            cur.hold = 0.0f;
            if (field.Num_VisiblePlayers() > 0) {
                const Player& q = field.GetPlayer_Close2Ball(0);
                if (q.MinDist(ball.pos) < q.kickable_area)
                    cur.hold = 1.0f - std::max(0.0f, (q.pos.dist(ball.pos) - q.kickable_area) /
                                                         (q.active_radius + 0.1f));
            }
        }
        const Interception& it = Skill::interception;
        cur.attack = cur.ours ? 1.0f : 0.0f;
        if (!cur.ours && field.Num_MyVisiblePlayers() > 0) {
            int i = 0;
            if (field.my_close2ball[0] == Agent::MyNumber)
                i = 1;
            if (i < field.Num_MyVisiblePlayers()) {
                const Player& t = field.MyPlayer_Close2Ball(i);
                if (t.MinDist(ball.pos) < t.kickable_area) {
                    cur.attack += 0.2f;
                    if (prev.ours)
                        cur.attack += 0.3f;
                } else if (sit.BallFree) {
                    if (it.our_min_cycles - it.their_min_cycles < 1.0f)
                        cur.attack += 0.2f;
                    if (prev.ours)
                        cur.attack += 0.2f;
                }
            }
        } else if (cur.ours && field.Num_TheirVisiblePlayers() > 0) {
            const Player& o = field.TheirPlayer_Close2Ball(0);
            if (o.MinDist(ball.pos) < o.kickable_area) {
                cur.attack -= 0.2f;
                if (!prev.ours)
                    cur.attack -= 0.2f;
            } else if (sit.BallFree && it.their_min_cycles - it.our_min_cycles < 1.0f) {
                cur.attack -= 0.2f;
            }
        }
    }
    if (cur.kind == prev.kind && (cur.kind == 2 || cur.holder == prev.holder))
        cur.duration = prev.duration + 1;
}

void FieldStateTrack::InferState(const FieldState& prev, FieldState& cur) const
{
    cur = prev;
    cur.duration = prev.duration + 1;
    if (cur.kind == 1) {
        cur.confidence = HolderConfidence(cur.holder);
        cur.cycles = prev.cycles * 0.9f + 0.1f;
    } else if (cur.kind == 0) {
        cur.confidence = HolderConfidence(cur.holder);
        cur.cycles -= 1.0f;
        if (cur.cycles < 0.5f) {
            cur.kind = 1;
            cur.cycles = Agent::bhcharacter.Cal_DefD_Around(cur.pos);
            cur.duration = 1;
        }
    }
}

// ---- game state ------------------------------------------------------------------------

// The own goal kick's game state from the model's ball: play on for a ball
// farther than sqrt(3) m from both spots, or faster than 0.5 a cycle. These
// bounds judge the estimate; the correction's (BallSight) judge the raw see.
int Situation::OwnGoalKickState() const
{
    const Ball& ball = wm::ball;
    if (!ball.pos_valid())
        return 3;
    const bool away =
        ball.pos.dist2(kGoalKickSpot) > 3.0f && ball.pos.dist2(Mirrored(kGoalKickSpot)) > 3.0f;
    const bool moving = ball.speed_valid() && ball.vel.mod() > 0.5f;
    if (wm::Self.is_goalie) {
        if (away)
            return 1;
        if (ball.kickable())
            return 3;
        return moving ? 1 : 3;
    }
    if (!BallFree && BallController == wm::FieldInfo.my_goalie)
        return 3;
    return away || moving ? 1 : 3;
}

int Situation::JudgeGameState()
{
    const int mode = PlayMode;
    if (mode == TeamPlayMode::kBeforeKickOff) {
        GameState = 0;
    } else if (OneOf(mode, {TeamPlayMode::kOurKickOff, TeamPlayMode::kOurKickIn,
                            TeamPlayMode::kOurCornerKick, TeamPlayMode::kOurFreeKick,
                            TeamPlayMode::kTheirOffside, TeamPlayMode::kTheirFreeKickFault,
                            TeamPlayMode::kTheirCatchFault, TeamPlayMode::kTheirBackPass,
                            TeamPlayMode::kOurIndirectFreeKick})) {
        GameState = 3;
    } else if (OneOf(mode, {TeamPlayMode::kTheirKickOff, TeamPlayMode::kTheirKickIn,
                            TeamPlayMode::kTheirCornerKick, TeamPlayMode::kTheirGoalKick,
                            TeamPlayMode::kTheirFreeKick, TeamPlayMode::kOurOffside,
                            TeamPlayMode::kOurFreeKickFault, TeamPlayMode::kOurCatchFault,
                            TeamPlayMode::kOurBackPass, TeamPlayMode::kTheirIndirectFreeKick})) {
        Log::rec.LogAction(18, "Their kick");
        SetPlayState = 4;
        GoalieKick = false;
        GameState = 2;
    } else if (mode == TeamPlayMode::kOurGoalKick) {
        GameState = OwnGoalKickState();
        if (GameState == 1) {
            SetPlayState = 4;
        } else if (GameState == 3 && SetPlayState == 4 && !wm::Self.is_goalie) {
            // A far estimate of the ball off its spot set the set play aside;
            // back at the spot, the goal kick has not been taken: the field
            // player's own set play starts again (the goalie's keeps its own
            // state).
            Log::rec.LogAction(18, "Goal kick: the set play again");
            SetPlayState = 0;
        }
    } else if (mode == TeamPlayMode::kPlayOn) {
        // With the ball at my feet the state of the cycle before goes on (an
        // own set play just taken); before any judgement, or after a mode
        // without a state of its own (a drop ball, a reconnect in play on),
        // there is none to go on with, and the ball is played as in play on.
        if (!wm::ball.kickable() || GameState == kGameStateUnset || GameState == 4) {
            SetPlayState = 4;
            GoalieKick = false;
            GameState = 1;
        }
    } else {
        GameState = 4;
    }
    static const char* const kLabels[] = {"Initialization", "PreExecute Going",
                                          "Waiting For Execute", "Executing", "Play Mode"};
    const char* label =
        SetPlayState >= 0 && SetPlayState <= 4 ? kLabels[SetPlayState] : "UnExpected";
    if (GoalieKick)
        Log::rec.LogAction(18, "%s Is Goalie Kick", label);
    else
        Log::rec.LogAction(18, "%s", label);
    return GameState;
}
