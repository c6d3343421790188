// The play mode through the fold when a referee call is lost: scripted
// steps of the server (its hears, the sense_body, a see) as texts through
// the perception's own entry, on a clock the test moves. The calls that do
// not come are corrected from the clock, the sight and the counts; the cases
// that look alike keep the mode heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/diagnostics.h"
#include "support/player/programcycle.h"
#include "support/player/scenario.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

using testsupport::Scenario;

namespace {

// The ball as a see shows it: where (own frame), and how fast it moves away
// from me (the see's distance change); none when not in view.
struct SeenBall {
    TVector<float> pos;
    float away = 0.0f;
    bool seen = true;
    // With its changes, as the server writes them only within 20 m.
    bool changes = true;
    // Close by outside my view cone: by kind only, as "(B)", without changes.
    bool outside_cone = false;
};

// A ball seen from farther than 20 m: only its distance and direction.
SeenBall Far(const TVector<float>& pos)
{
    return SeenBall{pos, 0.0f, true, false};
}

// A ball within the visible distance but outside my view cone: its distance
// and direction only.
SeenBall CloseBy(const TVector<float>& pos)
{
    return SeenBall{pos, 0.0f, true, false, true};
}

const SeenBall kAtCentre{{0, 0}};
const SeenBall kNoBall{{0, 0}, 0.0f, false};

class LostCall : public testsupport::SideScene {
protected:
    static constexpr int kHalf = 300;

    void SetUp() override
    {
        ServerParam::instance().half_time = kHalf;
        ServerParam::instance().sim_st = 100;
    }

    // The player stands at (-10, 0) of the own frame facing the opponents'
    // goal; mode and kick-off side as the world left them at cycle t.
    void Start(int t, int mode)
    {
        sc_.Cycle(t).PlayMode(mode);
        sc_.Me({me_});
        wm::situation.SetKickOffMode(side_letter() == 'l' ? 0 : 1);
    }

    // A fresh world, and the server's counts, for the next case of a table.
    void Restart()
    {
        Scenario::ResetWorld();
        SetUp();
        me_ = TVector<float>(-10, 0);
        moves_counted_ = catches_counted_ = necks_counted_ = says_counted_ = 0;
    }

    // The same for the goalie (number 1) standing at me.
    void StartAsGoalie(int t, int mode, const TVector<float>& me)
    {
        testsupport::Scenario::ResetWorld(testsupport::kTestSide, 1, true);
        SetUp();
        me_ = me;
        Start(t, mode);
    }

    // One step of the server, after_ms after the last: the referee's calls
    // of its step, the sense_body of cycle t (the moves counted so far), and
    // 30 ms later a see of the ball; then the fold.
    void Step(int t, const SeenBall& ball, const std::vector<std::string>& calls = {},
              long after_ms = 100)
    {
        SenseBody(t, calls, after_ms - 30);
        clock_.AdvanceMs(30);
        See(t, ball);
        Perceptron::sensory.Update();
    }

    // The referee's calls and the sense_body of cycle t, after_ms after the
    // last datagram.
    void SenseBody(int t, const std::vector<std::string>& calls, long after_ms)
    {
        clock_.AdvanceMs(after_ms);
        for (const std::string& call : calls)
            Receive("(hear " + std::to_string(t) + " referee " + call + ")");
        char sense[512];
        std::snprintf(sense, sizeof(sense),
                      "(sense_body %d (view_mode high normal) (stamina 8000 1) (speed 0 0)"
                      " (head_angle 0) (kick 0) (dash 0) (turn 0) (say %d) (turn_neck %d)"
                      " (catch %d) (move %d) (change_view 0))",
                      t, says_counted_, necks_counted_, catches_counted_, moves_counted_);
        Receive(sense);
    }

    // The see of cycle t: the markers in view; the ball, out of that
    // helper's view behind me, written with its changes.
    void See(int t, const SeenBall& ball)
    {
        std::string see =
            testsupport::Sight(t, side_letter(), me_, me_ - TVector<float>(20, 0), {}, 0.0f);
        if (ball.seen) {
            const auto b =
                testsupport::Synthesise(me_, 0.0f, ball.pos, ServerParam::instance().dist_qstep);
            char item[96];
            const char name = ball.outside_cone ? 'B' : 'b';
            if (ball.changes)
                std::snprintf(item, sizeof(item), "((%c) %.1f %.0f %.1f 0)", name, b.distance,
                              b.direction, ball.away);
            else
                std::snprintf(item, sizeof(item), "((%c) %.1f %.0f)", name, b.distance,
                              b.direction);
            see.insert(see.size() - 1, item);
        }
        Receive(see.c_str());
    }

    // A step whose sense_body is lost: only its see comes. The next
    // sense_body, which wakes the fold, comes before that cycle's see.
    void StepLosingItsSenseBody(int t, const SeenBall& ball)
    {
        clock_.AdvanceMs(100);
        See(t, ball);
        SenseBody(t + 1, {}, 70);
        Perceptron::sensory.Update();
    }

    // The move of the kick-off placement in this cycle, as the decision
    // sends it; counted by the server or not.
    void Move(bool counted)
    {
        ASSERT_TRUE(Skill::action.move(-20.0f, 0.0f));
        if (counted)
            ++moves_counted_;
    }

    // A catch in this cycle, counted by the server or not.
    void Catch(bool counted)
    {
        ASSERT_TRUE(Skill::action.seize(0.0f));
        if (counted)
            ++catches_counted_;
    }

    // A neck turn lost on the way in this cycle: the say sent after it is
    // counted, so it had reached the server in time.
    void LoseANeckTurn()
    {
        ASSERT_TRUE(Skill::action.turn_neck(10.0f));
        ASSERT_TRUE(Skill::action.say("a"));
        ++says_counted_;
    }

    // The time moves on within the cycle (to send a command late in it).
    void Pass(long ms) { clock_.AdvanceMs(ms); }

    static int Mode() { return wm::situation.PlayMode; }
    static int OurKickOffSide() { return side_letter() == 'l' ? 0 : 1; }

    static std::string Ours(const char* call) { return call + std::string(1, side_letter()); }
    static std::string Theirs(const char* call)
    {
        return call + std::string(1, side_letter() == 'l' ? 'r' : 'l');
    }

    Scenario sc_;
    TVector<float> me_{-10, 0};

private:
    void Receive(const std::string& text)
    {
        World::stopwatch.Setcachetime();
        Perceptron::sensory.Parse(text.c_str());
    }

    FakeClock clock_;
    ScopedClock use_{clock_};
    int moves_counted_ = 0;
    int catches_counted_ = 0;
    int necks_counted_ = 0;
    int says_counted_ = 0;
};

// Before the first kick-off the clock stands at 0; the kick_off and play_on
// calls never come. The clock's start tells the kick-off (the side's of
// the first half), the ball seen moving in two sights in a row then play on.
TEST_P(LostCall, KickOffAndPlayOnNeverComeTheClockStartsAndTheBallMoves)
{
    Start(0, TeamPlayMode::kBeforeKickOff);
    for (int step = 0; step < 5; ++step)
        Step(0, kAtCentre);
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    Step(1, kAtCentre);
    const int kick_off =
        side_letter() == 'l' ? TeamPlayMode::kOurKickOff : TeamPlayMode::kTheirKickOff;
    EXPECT_EQ(Mode(), kick_off);
    Step(2, kAtCentre);
    EXPECT_EQ(Mode(), kick_off);
    Step(3, SeenBall{{2, 1}, 1.5f});
    EXPECT_EQ(Mode(), kick_off);
    Step(4, SeenBall{{3.4f, 1.5f}, 1.4f});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    EXPECT_EQ(wm::situation.JudgeGameState(), 1);
}

// The kick_off call came, play_on did not: the ball seen away from the
// centre spot, still, rules the kick-off out.
TEST_P(LostCall, PlayOnNeverComesTheBallIsAwayFromTheCentre)
{
    Start(0, TeamPlayMode::kBeforeKickOff);
    for (int step = 0; step < 4; ++step)
        Step(0, kAtCentre);
    Step(0, kAtCentre, {"kick_off_l"});
    const int kick_off =
        side_letter() == 'l' ? TeamPlayMode::kOurKickOff : TeamPlayMode::kTheirKickOff;
    EXPECT_EQ(Mode(), kick_off);
    // The last step of the stand, then the clock runs with the ball still
    // at the centre.
    Step(0, kAtCentre);
    Step(1, kAtCentre);
    Step(2, kNoBall);
    EXPECT_EQ(Mode(), kick_off);
    Step(3, SeenBall{{12, -5}});
    Step(4, SeenBall{{12, -5}});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
}

// half_time and before_kick_off never come: the clock stands at the first
// half's end. One repeated sense_body is no evidence; two a step apart
// are: before kick-off, the opponents of the first half's kick-off to
// kick off.
TEST_P(LostCall, HalfTimeAndBeforeKickOffNeverComeTheClockStands)
{
    Start(kHalf - 1, TeamPlayMode::kPlayOn);
    Step(kHalf, SeenBall{{-5, 8}, 0.8f});
    Step(kHalf, SeenBall{{-5, 8}});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    Step(kHalf, SeenBall{{-5, 8}});
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    EXPECT_EQ(wm::situation.KickOffMode, 1 - OurKickOffSide());
    EXPECT_EQ(wm::situation.JudgeGameState(), 0);
    for (int step = 0; step < 5; ++step)
        Step(kHalf, SeenBall{{-5, 8}});
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
}

// The steps of the standing clock read in a bunch after a wait: the second
// repeat only a little after the first, but a step and a half after the
// first sense_body of its time, still counts.
TEST_P(LostCall, TheStandingClocksStepsReadInABunchStillCount)
{
    Start(kHalf - 1, TeamPlayMode::kPlayOn);
    Step(kHalf, SeenBall{{-5, 8}});
    Step(kHalf, SeenBall{{-5, 8}}, {}, 130);
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    Step(kHalf, SeenBall{{-5, 8}}, {}, 30);
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
}

// half_time and before_kick_off never come, and the first sense_body of
// the stand's time is read 60 ms late (a starved receive thread); its
// repeats come on the server's pace, the first only 40 ms after it. The
// stand began a step before that repeat: the steps count from there,
// before kick-off, then the kick-off once the clock starts.
TEST_P(LostCall, TheStandsFirstSenseBodyReadLateItsRepeatsOnThePaceCount)
{
    Start(kHalf - 2, TeamPlayMode::kPlayOn);
    Step(kHalf - 1, SeenBall{{-5, 8}});
    Step(kHalf, SeenBall{{-5, 8}}, {}, 160);
    Step(kHalf, SeenBall{{-5, 8}}, {}, 40);
    Step(kHalf, SeenBall{{-5, 8}});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    Step(kHalf, SeenBall{{-5, 8}});
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    for (int step = 0; step < 3; ++step)
        Step(kHalf, SeenBall{{-5, 8}});
    Step(kHalf + 1, SeenBall{{-5, 8}});
    EXPECT_EQ(Mode(),
              side_letter() == 'l' ? TeamPlayMode::kTheirKickOff : TeamPlayMode::kOurKickOff);
}

// time_up never comes: the clock stands past the first half, at the end.
TEST_P(LostCall, TimeUpNeverComesTheClockStandsAtTheEnd)
{
    Start(2 * kHalf - 1, TeamPlayMode::kPlayOn);
    for (int step = 0; step < 4; ++step)
        Step(2 * kHalf, SeenBall{{30, 8}});
    EXPECT_EQ(Mode(), TeamPlayMode::kTimeUp);
    EXPECT_EQ(wm::situation.JudgeGameState(), 4);
}

// half_time and before_kick_off heard: the ball lies still away from the
// centre, its speed of the step before the call still in the first see,
// the clock stands: before kick-off holds.
TEST_P(LostCall, HalfTimeHeardTheBallStillAwayFromTheCentre)
{
    Start(kHalf - 1, TeamPlayMode::kPlayOn);
    Step(kHalf, SeenBall{{-5, 8}, 0.8f}, {"half_time", "before_kick_off"});
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    for (int step = 0; step < 8; ++step) {
        Step(kHalf, SeenBall{{-5, 8}});
        EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff) << step;
    }
}

// half_time is lost, before_kick_off heard, and the kick-off call lost too.
// The stand at the first half's end gives the second half's kick-off side,
// and the placement is made again for it; the clock's start is that side's
// kick-off.
TEST_P(LostCall, HalfTimeLostBeforeKickOffHeardTheStandGivesTheSecondHalfsSide)
{
    Start(kHalf - 1, TeamPlayMode::kPlayOn);
    const int second_half = 1 - OurKickOffSide();
    BeforeKickOff& placement = Agent::setplay.beforekickoff;
    Step(kHalf, SeenBall{{-5, 8}}, {"before_kick_off"});
    ASSERT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    placement.going();
    for (int step = 0; step < 2; ++step)
        Step(kHalf, SeenBall{{-5, 8}});
    EXPECT_EQ(wm::situation.KickOffMode, second_half);
    EXPECT_TRUE(wm::situation.IsSetPlayState(0));
    placement.going();
    BeforeKickOff expected;
    expected.set_roles();
    EXPECT_EQ(placement.GetMySetPlayPos(), expected.GetMySetPlayPos());
    for (int step = 0; step < 4; ++step) {
        Step(kHalf, SeenBall{{-5, 8}});
        EXPECT_EQ(wm::situation.KickOffMode, second_half) << step;
    }
    Step(kHalf + 1, kAtCentre);
    EXPECT_EQ(Mode(), second_half == 0 ? TeamPlayMode::kOurKickOff : TeamPlayMode::kTheirKickOff);
}

// A goal heard: the clock runs through the wait with the ball still in the
// goal, where the moves are taken; one of them lost. Before kick-off holds
// and the moves go on.
TEST_P(LostCall, GoalHeardTheClockRunsWithTheBallInTheGoal)
{
    Start(199, TeamPlayMode::kPlayOn);
    const std::string goal = std::string("goal_") + side_letter() + "_1";
    Step(200, SeenBall{{52.6f, 0}}, {goal});
    ASSERT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    for (int t = 201; t < 250; ++t) {
        if (t % 8 == 0)
            Move(t != 208);
        Step(t, SeenBall{{52.6f, 0}});
        ASSERT_EQ(Mode(), TeamPlayMode::kBeforeKickOff) << t;
        ASSERT_EQ(wm::situation.JudgeGameState(), 0) << t;
    }
}

// After a goal the kick_off and play_on calls are lost, and the ball is
// far away: no change of it tells a speed. Seen on the pitch away from the
// centre spot, twice, it was kicked off: play on.
TEST_P(LostCall, KickOffAndPlayOnAfterAGoalNeverComeTheBallIsInPlayFarAway)
{
    Start(199, TeamPlayMode::kPlayOn);
    const std::string goal = std::string("goal_") + side_letter() + "_1";
    Step(200, SeenBall{{52.6f, 0}}, {goal});
    for (int t = 201; t < 251; ++t)
        Step(t, SeenBall{{52.6f, 0}});
    Step(251, kAtCentre);
    Step(265, SeenBall{{25, 15}});
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    Step(266, SeenBall{{25, 15}});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
}

// After a goal the kick_off call is lost: the clock runs as it ran, a move
// is refused for the mode with the ball still at the centre spot: the
// kick-off; then the ball moves: play on.
TEST_P(LostCall, KickOffAfterAGoalNeverComesAMoveIsRefusedAtTheCentre)
{
    Start(199, TeamPlayMode::kPlayOn);
    const std::string goal = std::string("goal_") + side_letter() + "_1";
    Step(200, SeenBall{{52.6f, 0}}, {goal});
    for (int t = 201; t < 205; ++t)
        Step(t, SeenBall{{52.6f, 0}});
    // The kick-off places the ball at the centre; the move sent is refused.
    Step(205, kAtCentre);
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    Move(false);
    Step(206, kAtCentre);
    EXPECT_EQ(Mode(), TeamPlayMode::kTheirKickOff);
    Step(207, SeenBall{{1, 0}, 1.0f});
    Step(208, SeenBall{{2, 0}, 0.9f});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
}

// After a goal the kick_off call is lost, and the player stands 25 m from
// the centre: the see tells no speed of the ball. Moves the server refused
// (one surely, or two in a row while commands are being lost) and two
// sights since that agree on the ball's place at the centre spot: the
// kick-off.
TEST_P(LostCall, KickOffAfterAGoalNeverComesFarFromTheCentreTheBallLiesThere)
{
    struct Case {
        const char* name;
        bool losses_seen;
        std::vector<int> refused_moves;
    };
    const Case cases[] = {
        {"one move surely refused", false, {205}},
        {"two moves in a row not counted", true, {205, 213}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        me_ = TVector<float>(-15, -20);
        Start(199, TeamPlayMode::kPlayOn);
        const std::string goal = std::string("goal_") + side_letter() + "_1";
        Step(200, Far({52.6f, 0}), {goal});
        for (int t = 201; t < 205; ++t) {
            if (c.losses_seen && t == 204)
                LoseANeckTurn();
            Step(t, Far({52.6f, 0}));
        }
        // The kick-off puts the ball at the centre; the moves sent are
        // refused.
        const int last = c.refused_moves.back();
        for (int t = 205; t <= last; ++t) {
            Step(t, Far({0, 0}));
            ASSERT_EQ(Mode(), TeamPlayMode::kBeforeKickOff) << t;
            if (std::find(c.refused_moves.begin(), c.refused_moves.end(), t) !=
                c.refused_moves.end())
                Move(false);
        }
        Step(last + 1, Far({0, 0}));
        EXPECT_EQ(Mode(), TeamPlayMode::kTheirKickOff);
    }
}

// The same, with the kick-off taken as the move is refused: the ball, seen
// from 25 m without its speed, rolls off the centre spot, each sight within
// a few metres of it. No two of them show it lying there: no kick-off, and
// play on once the ball is well away.
TEST_P(LostCall, KickOffAfterAGoalNeverComesFarFromTheCentreTheBallJustKicked)
{
    me_ = TVector<float>(-15, -20);
    Start(199, TeamPlayMode::kPlayOn);
    const std::string goal = std::string("goal_") + side_letter() + "_1";
    Step(200, Far({52.6f, 0}), {goal});
    for (int t = 201; t < 205; ++t)
        Step(t, Far({52.6f, 0}));
    Step(205, Far({0, 0}));
    Move(false);
    const TVector<float> rolled[] = {{1.9f, 0.6f}, {3.7f, 1.2f},  {5.4f, 1.7f},  {7.0f, 2.2f},
                                     {8.5f, 2.7f}, {10.0f, 3.2f}, {11.3f, 3.6f}, {12.6f, 4.0f}};
    int t = 206;
    for (const TVector<float>& at : rolled) {
        Step(t, Far(at));
        ASSERT_NE(Mode(), TeamPlayMode::kTheirKickOff) << t;
        ASSERT_NE(Mode(), TeamPlayMode::kOurKickOff) << t;
        ++t;
    }
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
}

// The goal kick of the own side is lost: the goalie, in play on, tries to
// catch the ball where it lies still for the kick. A catch the server took
// and one it refused with the ball rolling leave play on; one refused with
// the ball still at the goal kick's spot is the goal kick.
TEST_P(LostCall, GoalKickNeverComesTheGoaliesCatchIsRefusedAtItsSpot)
{
    Start(399, TeamPlayMode::kPlayOn);
    const TVector<float> spot(-47.0f, -9.16f);
    Step(400, SeenBall{spot + TVector<float>(3, 1), 0.6f});
    Catch(true);
    Step(401, SeenBall{spot, 0.3f});
    Catch(false);
    Step(402, SeenBall{spot, 0.3f});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    Step(403, SeenBall{spot});
    Catch(false);
    Step(404, SeenBall{spot});
    EXPECT_EQ(Mode(), TeamPlayMode::kOurGoalKick);
}

// The goalie's catch at the goal kick's spot that the server did not count
// may have been lost on the way (commands are being lost) or come late (sent
// in the cycle's last milliseconds): neither tells the goal kick, and play
// on holds.
TEST_P(LostCall, ACatchLostOrLateAtTheGoalKicksSpotKeepsPlayOn)
{
    struct Case {
        const char* name;
        bool losses_seen;
        long sent_before_the_sense_body_ms;
    };
    const Case cases[] = {
        {"commands are being lost", true, 70},
        {"sent late", false, 2},
    };
    const TVector<float> spot(-47.0f, 9.16f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Start(399, TeamPlayMode::kPlayOn);
        Step(400, SeenBall{spot});
        if (c.losses_seen)
            LoseANeckTurn();
        Step(401, SeenBall{spot});
        Pass(70 - c.sent_before_the_sense_body_ms);
        Catch(false);
        Step(402, SeenBall{spot}, {}, 30 + c.sent_before_the_sense_body_ms);
        EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    }
}

// Commands are being lost, and the goalie's catch at the goal kick's spot is
// not counted twice in a row: that both were lost is far less likely than
// that the server refused them, in its goal kick.
TEST_P(LostCall, TwoCatchesInARowNotCountedAtTheGoalKicksSpotAreTheGoalKick)
{
    const TVector<float> spot(-47.0f, -9.16f);
    Start(399, TeamPlayMode::kPlayOn);
    Step(400, SeenBall{spot});
    LoseANeckTurn();
    Step(401, SeenBall{spot});
    Catch(false);
    Step(402, SeenBall{spot});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    Catch(false);
    Step(403, SeenBall{spot});
    EXPECT_EQ(Mode(), TeamPlayMode::kOurGoalKick);
}

// The goalie who lost the goal kick's call stands at the ball to catch it,
// facing away from it with a narrow view: the see shows it close by outside
// his cone, with its distance and direction but no changes, so no speed.
// Two sights in a row that place it at the same spot, at the goal kick's,
// tell a ball lying there; with two catches in a row not counted while
// commands are being lost that is the goal kick. A ball seen close by at
// places that disagree, rolling past the spot, leaves play on.
TEST_P(LostCall, TwoCatchesNotCountedAtTheGoalKicksSpotTheBallOutsideMyCone)
{
    struct Case {
        const char* name;
        TVector<float> roll;  // how far the ball moves from one sight to the next
        int mode;
    };
    const Case cases[] = {
        {"lying at the spot", {0.0f, 0.0f}, TeamPlayMode::kOurGoalKick},
        {"rolling past the spot", {0.0f, 1.0f}, TeamPlayMode::kPlayOn},
    };
    for (const TVector<float>& spot : {TVector<float>(-47.0f, -9.16f), {-47.0f, 9.16f}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (spot.y < 0.0f ? ", y < 0" : ", y > 0"));
            Restart();
            const TVector<float> me = spot + TVector<float>(1.5f, 0.0f);
            StartAsGoalie(399, TeamPlayMode::kPlayOn, me);
            // Where the ball is seen in cycle t: at the spot halfway between
            // the sights of the second catch's two cycles.
            const auto seen = [&](int t) { return CloseBy(spot + c.roll * (t - 402.5f)); };
            Step(400, seen(400));
            LoseANeckTurn();
            Step(401, seen(401));
            Catch(false);
            Step(402, seen(402));
            EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
            Catch(false);
            Step(403, seen(403));
            EXPECT_EQ(Mode(), c.mode);
        }
    }
}

// The play_on call after a goal kick is lost: the goal kick holds while the
// ball is in that penalty area, moving or not, and ends once the ball is seen
// out of it (two sights in a row); ours and theirs.
TEST_P(LostCall, PlayOnAfterAGoalKickNeverComesTheBallLeavesTheArea)
{
    struct Case {
        bool ours;
        TVector<float> spot, kicked, out;
    };
    const Case cases[] = {
        {true, {-47.0f, -9.16f}, {-40.0f, -7.0f}, {-30.0f, -5.0f}},
        {false, {47.0f, 9.16f}, {40.0f, 5.0f}, {30.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours ? "ours" : "theirs");
        Restart();
        const int goal_kick = c.ours ? TeamPlayMode::kOurGoalKick : TeamPlayMode::kTheirGoalKick;
        Start(499, TeamPlayMode::kPlayOn);
        Step(500, SeenBall{c.spot}, {c.ours ? Ours("goal_kick_") : Theirs("goal_kick_")});
        ASSERT_EQ(Mode(), goal_kick);
        Step(501, SeenBall{c.spot});
        Step(502, SeenBall{c.kicked, 1.5f});
        EXPECT_EQ(Mode(), goal_kick);
        Step(503, SeenBall{c.out, 1.2f});
        Step(504, SeenBall{c.out + TVector<float>(1.0f, 0.0f), 1.0f});
        EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    }
}

// The play_on call after a kick-in, corner or free kick is lost (after an
// offside, the free kick's call too): the set play holds while the ball lies
// at its spot, and through one sight alone of it moving; it ends once two
// sights in a row see it moving.
TEST_P(LostCall, PlayOnAfterAKickNeverComesTheBallIsSeenMoving)
{
    struct Case {
        std::string call;
        int mode;
        TVector<float> spot;
    };
    const Case cases[] = {
        {Theirs("free_kick_"), TeamPlayMode::kTheirFreeKick, {-20.0f, 10.0f}},
        {Ours("free_kick_"), TeamPlayMode::kOurFreeKick, {0.0f, -8.0f}},
        {Ours("kick_in_"), TeamPlayMode::kOurKickIn, {-5.0f, 34.0f}},
        {Theirs("corner_kick_"), TeamPlayMode::kTheirCornerKick, {-51.5f, -33.0f}},
        {Theirs("offside_"), TeamPlayMode::kTheirOffside, {15.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Restart();
        Start(599, TeamPlayMode::kPlayOn);
        Step(600, SeenBall{c.spot}, {c.call});
        ASSERT_EQ(Mode(), c.mode);
        for (int t = 601; t < 610; ++t)
            Step(t, SeenBall{c.spot});
        EXPECT_EQ(Mode(), c.mode);
        // One sight alone tells nothing.
        Step(610, SeenBall{c.spot, 1.5f});
        Step(611, SeenBall{c.spot});
        EXPECT_EQ(Mode(), c.mode);
        Step(612, SeenBall{c.spot + TVector<float>(1.0f, 0.0f), 1.5f});
        Step(613, SeenBall{c.spot + TVector<float>(2.0f, 0.0f), 1.4f});
        EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    }
}

// The see's changes are relative to me: where the sense_body of the see's
// cycle was lost, my own speed is a prediction, and a still ball may seem to
// roll by as much as I run. Such sights tell no kick, however many.
TEST_P(LostCall, PlayOnAfterAFreeKickNeverComesASpeedWithoutMyOwnTellsNothing)
{
    Start(599, TeamPlayMode::kPlayOn);
    const TVector<float> spot(-20.0f, 10.0f);
    Step(600, SeenBall{spot}, {Theirs("free_kick_")});
    ASSERT_EQ(Mode(), TeamPlayMode::kTheirFreeKick);
    StepLosingItsSenseBody(601, SeenBall{spot, 1.0f});
    StepLosingItsSenseBody(603, SeenBall{spot, 1.0f});
    StepLosingItsSenseBody(605, SeenBall{spot, 1.0f});
    EXPECT_EQ(Mode(), TeamPlayMode::kTheirFreeKick);
}

// The goalie caught the ball; play_on never comes after his free kick. His
// move with the ball carries it to a new spot without a motion of its own:
// the free kick holds; his kick sets the ball moving: play on.
TEST_P(LostCall, PlayOnAfterTheGoaliesFreeKickNeverComesHisMoveIsNoKick)
{
    StartAsGoalie(299, TeamPlayMode::kPlayOn, {-45.0f, 0.0f});
    ASSERT_TRUE(wm::Self.is_goalie);
    Step(300, SeenBall{{-44.0f, 0.0f}}, {Ours("goalie_catch_ball_"), Ours("free_kick_")});
    ASSERT_EQ(Mode(), TeamPlayMode::kOurFreeKick);
    ASSERT_TRUE(wm::situation.GoalieKick);
    Step(301, SeenBall{{-44.0f, 0.0f}});
    Move(true);
    me_ = TVector<float>(-40.0f, 10.0f);
    Step(302, SeenBall{{-39.0f, 10.0f}});
    Step(303, SeenBall{{-39.0f, 10.0f}});
    EXPECT_EQ(Mode(), TeamPlayMode::kOurFreeKick);
    Step(304, SeenBall{{-36.0f, 10.0f}, 2.0f});
    Step(305, SeenBall{{-34.0f, 10.0f}, 1.8f});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
}

// A goal: the ball rolls on in the net, and one move of the wait goes out in
// the cycle's last milliseconds and is counted only a cycle later. The ball
// moves, but in the goal: before kick-off holds.
TEST_P(LostCall, GoalHeardTheBallRollsInTheNetAndAMoveComesLate)
{
    Start(199, TeamPlayMode::kPlayOn);
    const std::string goal = std::string("goal_") + side_letter() + "_1";
    Step(200, SeenBall{{52.8f, 0.5f}, 0.8f}, {goal});
    ASSERT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    Step(201, SeenBall{{53.3f, 0.6f}, 0.6f});
    Pass(68);
    Move(false);
    Step(202, SeenBall{{53.6f, 0.7f}, 0.4f}, {}, 32);
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    Step(203, SeenBall{{53.8f, 0.7f}, 0.3f});
    EXPECT_EQ(Mode(), TeamPlayMode::kBeforeKickOff);
    EXPECT_EQ(wm::situation.JudgeGameState(), 0);
}

// A network copy of a sense_body read late repeats its cycle once: no
// evidence; play on holds, and so it does through a clock that runs on.
TEST_P(LostCall, OneDuplicatedSenseBodyInPlayOn)
{
    Start(99, TeamPlayMode::kPlayOn);
    Step(100, SeenBall{{5, 5}, 0.6f});
    Step(100, SeenBall{{5, 5}, 0.6f}, {}, 40);
    EXPECT_TRUE(wm::situation.ClockStopped);
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
    Step(101, SeenBall{{5.5f, 5}, 0.6f}, {}, 60);
    Step(101, SeenBall{{5.5f, 5}, 0.6f});
    Step(102, SeenBall{{6, 5}, 0.6f});
    EXPECT_EQ(Mode(), TeamPlayMode::kPlayOn);
}

// Our goal kick, a field player 38 m from its spot: one sight of the ball
// 3.5 m off the spot puts the estimate out of it and the game state to play
// on for a cycle; back at the spot, the own set play runs again, with no
// report of a set-play state it cannot be in.
TEST_P(LostCall, OurGoalKickOneFarSightOffTheSpotTheSetPlayRunsAgain)
{
    Start(499, TeamPlayMode::kPlayOn);
    const TVector<float> spot(-47.0f, -9.16f);
    testsupport::DiagnosticCapture diag;
    Step(500, Far(spot), {Ours("goal_kick_")});
    ASSERT_EQ(Mode(), TeamPlayMode::kOurGoalKick);
    Agent::behave();
    Step(501, Far(spot));
    Agent::behave();
    Step(502, Far(spot + TVector<float>(3.5f, 0.0f)));
    Agent::behave();
    EXPECT_EQ(wm::situation.GameState, 1);
    for (int t = 503; t < 510; ++t) {
        Step(t, Far(spot));
        Agent::behave();
        EXPECT_EQ(wm::situation.GameState, 3) << t;
        EXPECT_TRUE(wm::situation.IsSetPlay()) << t;
    }
    EXPECT_EQ(Mode(), TeamPlayMode::kOurGoalKick);
    EXPECT_EQ(diag.Text().find("Should not get here!!"), std::string::npos) << diag.Text();
}

RC_ON_BOTH_SIDES(LostCall);

}  // namespace
