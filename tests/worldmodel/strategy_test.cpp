/*
 * Drives the shared wm::situation through scenes built by Scenario: play mode changes, the game
 * state judged for each play mode, the search for ball controllers, the situation mode and the
 * field state tracked from cycle to cycle. Each test places players and the ball, and may force
 * flags such as controls_ball or kickable_flag. It then calls SetPlayMode, JudgeGameState or
 * Judge, and reads the results back from the situation and from the Agent and Skill singletons.
 * Each case builds its own Scenario before it places anything.
 */
#include "worldmodel/strategy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decision/agent.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::Scenario;

Situation& sit()
{
    return wm::situation;
}

// The field summary and the situation of the cycle, as the decision root runs them.
void Judge()
{
    wm::FieldInfo.SetArounds();
    wm::situation.JudgeSituation();
}

// Sets controls_ball directly, so a test can make a player a controller at a distance it chooses.
void SetControl(int id, bool control)
{
    wm::GetPlayer(id).controls_ball = control;
}

// ---- play modes -------------------------------------------------------------

TEST(PlayModeChange, OwnGoalieCatchStaysOnlyAfterPlayOn)
{
    Scenario sc;
    sc.PlayMode(17);
    // After mode 17 a request for 12 is taken: GoalieKick is set, the goalie's moves are refilled
    // to goalie_max_moves and the state is judged 4.
    sit().SetPlayMode(12);
    EXPECT_EQ(sit().PlayMode, 12);
    EXPECT_TRUE(sit().GoalieKick);
    EXPECT_EQ(Agent::setplay.goaliesetplay.moves_left, ServerParam::instance().goalie_max_moves);
    EXPECT_EQ(sit().JudgeGameState(), 4);

    sc.PlayMode(10);
    // After mode 10 the same request leaves PlayMode at 10.
    sit().SetPlayMode(12);
    EXPECT_EQ(sit().PlayMode, 10);
}

TEST(PlayModeChange, OpponentGoalieCatchStaysOnlyAfterTheirKickOff)
{
    Scenario sc;
    sc.PlayMode(3);
    // 13 is taken after mode 3 but not after 17; even then, LastModeChange is stamped with the
    // current cycle.
    sit().SetPlayMode(13);
    EXPECT_EQ(sit().PlayMode, 13);
    sc.PlayMode(17);
    sit().SetPlayMode(13);
    EXPECT_EQ(sit().PlayMode, 17);
    EXPECT_EQ(sit().LastModeChange, sc.Now());
}

TEST(PlayModeChange, LeavingPlayOnForgetsThePlayersOnce)
{
    Scenario sc;
    sc.Me({{0, 0}});
    auto place = [&] {
        sc.Player(5, {{10, 0}});
        sc.Player(16, {{-10, 0}});
    };
    place();
    sc.PlayMode(17);
    // Leaving 17 drops both teams: teammate 5 and opponent 16 are each at index 4 of their arrays.
    sit().SetPlayMode(5);
    EXPECT_FALSE(wm::MyTeam[4].pos_valid());
    EXPECT_FALSE(wm::TheirTeam[4].IsValidObject());

    place();
    sit().SetPlayMode(17);  // entering play on
    EXPECT_TRUE(wm::MyTeam[4].pos_valid());
    sc.PlayMode(4);
    // A change that does not start from 17 leaves the players that were placed again.
    sit().SetPlayMode(10);  // not from play on
    EXPECT_TRUE(wm::MyTeam[4].pos_valid());
    EXPECT_TRUE(wm::TheirTeam[4].pos_valid());
}

TEST(PlayModeChange, RestartsThatMoveTheBallForgetIt)
{
    struct Row {
        int mode;
        bool forgets;
    };
    const Row rows[] = {{2, true},   {3, true},   {6, true},   {7, true},   {8, true},
                        {9, true},   {14, true},  {25, true},  {26, true},  {1, false},
                        {4, false},  {5, false},  {10, false}, {11, false}, {15, false},
                        {16, false}, {21, false}, {27, false}, {28, false}};
    for (const Row& row : rows) {
        Scenario sc;
        sc.Ball({{5, 5}});
        sc.PlayMode(4);  // not play on: nothing else is forgotten
        sit().SetPlayMode(row.mode);
        // A forgotten ball is neither pos_valid nor a valid object and reports Isforgot; the modes
        // listed as false leave all three as they were placed.
        EXPECT_EQ(wm::ball.pos_valid(), !row.forgets) << "mode " << row.mode;
        EXPECT_EQ(wm::ball.IsValidObject(), !row.forgets) << "mode " << row.mode;
        EXPECT_EQ(wm::ball.Isforgot(), row.forgets) << "mode " << row.mode;
    }
}

TEST(PlayModeChange, SetPlayStateAndGoalieKick)
{
    Scenario sc;
    sc.PlayMode(4);
    sit().SetPlayMode(8);
    EXPECT_TRUE(sit().GoalieKick);
    EXPECT_EQ(sit().SetPlayState, 0);
    // Set play 3 and then mode 14 give SetPlayState 4 and clear GoalieKick; mode 1 brings the
    // state back to 0 while IsSetPlay stays true.
    sit().ChangeSetPlay(3);
    sit().SetPlayMode(14);
    EXPECT_EQ(sit().SetPlayState, 4);
    EXPECT_FALSE(sit().GoalieKick);
    sit().SetPlayMode(1);
    EXPECT_EQ(sit().SetPlayState, 0);
    EXPECT_TRUE(sit().IsSetPlay());
}

TEST(Score, GoalsCountForTheSideOfTheLetter)
{
    Scenario sc(100, 'r');
    // The scene plays as 'r', so the two goals for 'r' count as ours and the one for 'l' as
    // theirs.
    sit().UpdateScore('r');
    sit().UpdateScore('l');
    sit().UpdateScore('r');
    EXPECT_EQ(sit().OurScore, 2);
    EXPECT_EQ(sit().TheirScore, 1);
}

// ---- game state ---------------------------------------------------------------

TEST(GameState, ByPlayMode)
{
    // One state for each play mode from 0 to 38, with no ball placed; both the value returned and
    // the GameState stored must match it.
    const int expected[39] = {4, 0, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 4, 4, 4, 3, 2, 1, 4, 4,
                              4, 3, 2, 3, 2, 3, 2, 3, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int mode = 0; mode <= 38; ++mode) {
        Scenario sc;
        // Mode 8 without a valid ball is the own set play.
        sc.PlayMode(mode);
        EXPECT_EQ(sit().JudgeGameState(), expected[mode]) << "mode " << mode;
        EXPECT_EQ(sit().GameState, expected[mode]) << "mode " << mode;
    }
}

TEST(GameState, TheirRestartEndsTheSetPlay)
{
    Scenario sc;
    DecisionLog log(DecisionLog::Channels::All);
    sit().ChangeSetPlay(2);
    sit().GoalieKick = true;
    sc.PlayMode(5);
    EXPECT_EQ(sit().JudgeGameState(), 2);
    EXPECT_EQ(sit().SetPlayState, 4);
    EXPECT_FALSE(sit().GoalieKick);
    const std::vector<std::string> lines = log.Lines();
    // Exactly two lines: the note about their kick first, then the play mode.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Their kick"), std::string::npos);
    EXPECT_NE(lines[1].find("Play Mode"), std::string::npos);
}

struct GoalKickRow {
    const char* what;
    bool goalie;
    TVector<float> ball;
    TVector<float> vel;
    bool kickable;
    int state;
};

TEST(GameState, OwnGoalKick)
{
    const GoalKickRow rows[] = {
        {"field player, ball still at the corner", false, {-47, 9.16f}, {0, 0}, false, 3},
        {"field player, ball rolling", false, {-47, 9.16f}, {0.6f, 0}, false, 1},
        {"field player, ball away from the corners", false, {-40, 0}, {0, 0}, false, 1},
        {"goalie, ball away", true, {-40, 0}, {0, 0}, false, 1},
        {"goalie, kickable at the corner", true, {-47, -9.16f}, {0.6f, 0}, true, 3},
        {"goalie, rolling at the corner", true, {-47, -9.16f}, {0.6f, 0}, false, 1},
    };
    for (const GoalKickRow& row : rows) {
        Scenario sc(100, 'l', row.goalie ? 1 : 3, row.goalie);
        sc.Me({{-45, 0}});
        sc.Ball({row.ball, row.vel});
        wm::ball.kickable_flag = row.kickable;
        sc.PlayMode(8);
        sit().ChangeSetPlay(2);
        EXPECT_EQ(sit().JudgeGameState(), row.state) << row.what;
        // State 1 moves SetPlayState to 4; state 3 keeps the 2 set just before.
        EXPECT_EQ(sit().SetPlayState, row.state == 1 ? 4 : 2) << row.what;
    }
}

TEST(GameState, OwnGoalKickHeldByOurGoalie)
{
    Scenario sc;
    sc.Me({{-30, 0}});
    sc.Ball({{-40, 0}});
    sc.Player(1, {{-40.5f, 0}});
    SetControl(1, true);
    sc.PlayMode(8);
    Judge();
    ASSERT_EQ(wm::FieldInfo.my_goalie, 1);
    EXPECT_EQ(sit().BallController, 1);
    // Unlike the row with the ball away from the corners, which gives 1, a ball held by our goalie
    // (FieldInfo.my_goalie 1, controller 1) gives state 3.
    EXPECT_EQ(sit().JudgeGameState(), 3);
}

TEST(GameState, PlayOnWithTheBallKickableKeepsThePreviousState)
{
    Scenario sc;
    sc.Ball({{0, 0}});
    wm::ball.kickable_flag = true;
    sc.PlayMode(10);
    EXPECT_EQ(sit().JudgeGameState(), 3);
    sc.PlayMode(17);
    EXPECT_EQ(sit().JudgeGameState(), 3);
    wm::ball.kickable_flag = false;
    // With the ball no longer kickable, the kept state gives way to 1, and SetPlayState moves to
    // 4.
    EXPECT_EQ(sit().JudgeGameState(), 1);
    EXPECT_EQ(sit().SetPlayState, 4);
}

// With the ball at my feet in play on, only a state of play goes on; none
// (the first judgement) and 4 (a drop ball, a goalie's catch) are play on.
TEST(GameState, PlayOnWithTheBallKickableAfterNoStateIsPlayOn)
{
    struct Row {
        const char* what;
        int before_mode;  // -1: no judgement before
        int state;
        int set_play_state;
    };
    const Row rows[] = {
        {"first judgement", -1, 1, 4},         {"after a drop ball", 18, 1, 4},
        {"after the own free kick", 10, 3, 2}, {"after their free kick", 11, 2, 4},
        {"after play on", 17, 1, 4},
    };
    for (const Row& row : rows) {
        Scenario sc;
        sc.Ball({{0, 0}});
        wm::ball.kickable_flag = true;
        // Judging the earlier mode first stores the state that mode 17 then keeps or replaces; the
        // first-judgement row has nothing stored.
        if (row.before_mode >= 0) {
            sc.PlayMode(row.before_mode);
            sit().ChangeSetPlay(2);
            sit().JudgeGameState();
        } else {
            sit().ChangeSetPlay(2);
        }
        sc.PlayMode(17);
        EXPECT_EQ(sit().JudgeGameState(), row.state) << row.what;
        EXPECT_EQ(sit().SetPlayState, row.set_play_state) << row.what;
    }
}

// ---- controllers ----------------------------------------------------------------

TEST(Controllers, BothSidesGiveTheOpponent)
{
    Scenario sc;
    sc.Me({{0, 0}});
    sc.Ball({{10, 0}});
    sc.Player(5, {{10.5f, 0}});
    sc.Player(14, {{9.5f, 0.3f}});
    SetControl(5, true);
    SetControl(14, true);
    Judge();
    // When both sides control the ball, opponent 14 is named controller, ControlDegree is one
    // half, the ball is not free, and 14 is the most promising controller at 0 cycles.
    EXPECT_GE(sit().BallController, 12);
    EXPECT_EQ(sit().BallController, 14);
    EXPECT_FLOAT_EQ(sit().ControlDegree, 0.5f);
    EXPECT_FALSE(sit().BallFree);
    EXPECT_EQ(sit().MostPromisingController, 14);
    EXPECT_EQ(sit().MostPromisingCycles, 0.0f);
    EXPECT_TRUE(sit().IsControllerOrFutureController('r', 3));
    EXPECT_FALSE(sit().IsControllerOrFutureController('l', 3));
}

TEST(Controllers, OnlyTheirsOrOnlyOurs)
{
    {
        Scenario sc;
        sc.Ball({{10, 0}});
        sc.Player(14, {{9.5f, 0}});
        SetControl(14, true);
        Judge();
        // Only an opponent controls: ControlDegree 0 and no attack.
        EXPECT_FLOAT_EQ(sit().ControlDegree, 0.0f);
        EXPECT_FALSE(sit().Attack);
    }
    {
        Scenario sc;
        sc.Ball({{10, 0}});
        sc.Player(5, {{9.5f, 0}});
        SetControl(5, true);
        Judge();
        EXPECT_EQ(sit().BallController, 5);
        EXPECT_FLOAT_EQ(sit().ControlDegree, 1.0f);
        EXPECT_TRUE(sit().Attack);
    }
    {
        Scenario sc;
        sc.Me({{10, 0.5f}});
        sc.Ball({{10, 0}});
        wm::ball.kickable_flag = true;
        Judge();
        // A ball kickable for me makes me controller 3 with full control, even though no player
        // has controls_ball set.
        EXPECT_EQ(sit().BallController, 3);
        EXPECT_FLOAT_EQ(sit().ControlDegree, 1.0f);
    }
}

TEST(Controllers, AtMostTheNearestFivePerSide)
{
    Scenario sc;
    sc.Me({{-20, 0}});
    sc.Ball({{0, 0}});
    const int mates[] = {2, 4, 5, 6, 7, 8, 9};
    for (int k = 0; k < 7; ++k) {
        // Mate 2 is at 3.5 and mate 9 at 0.5, 0.5 apart, so the five nearest are 9, 8, 7, 6 and 5
        // at 0.5 to 2.5. Mate 10 at 4.5 is left out.
        sc.Player(mates[k], {{0.5f * (7 - k), 0.1f}});
        SetControl(mates[k], true);
    }
    sc.Player(10, {{4.5f, 0}});  // beyond 4 m
    SetControl(10, true);
    Judge();
    ASSERT_EQ(sit().NumMyControllers, 5);
    const int nearest[] = {9, 8, 7, 6, 5};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(sit().MyControllers[k], nearest[k]) << k;
    EXPECT_EQ(sit().BallController, 9);
}

TEST(Controllers, FarUncertainBallHasNoControllers)
{
    Scenario sc;
    sc.Me({{-40, 0}});
    testsupport::ObjectState ball({{0, 0}});
    // With a position confidence of 0.9 and the ball 40 m from me, the teammate's controls_ball is
    // not counted.
    ball.pos_conf = 0.9f;
    sc.Ball(ball);
    sc.Player(5, {{0.5f, 0}});
    SetControl(5, true);
    Judge();
    EXPECT_EQ(sit().NumMyControllers, 0);
    EXPECT_TRUE(sit().BallFree);
}

TEST(SituationMode, AttackFromActivityAndControl)
{
    Scenario sc;
    DecisionLog log(DecisionLog::Channels::All);
    // The last argument maps to bx, from 0 at -52.5 to 1 at 52.5. At a 0.8, control 0.5 gives
    // attack and 0.4 does not.
    EXPECT_TRUE(sit().SetSituationMode(1.0f, 0.0f, 0.5f, -52.5f));
    EXPECT_TRUE(log.Contains("bx:0.00 a:0.80 att:1"));
    EXPECT_FALSE(sit().SetSituationMode(1.0f, 0.0f, 0.4f, -52.5f));
    // a limited to 0.2 asks for more control.
    EXPECT_FALSE(sit().SetSituationMode(0.0f, 1.0f, 0.5f, 52.5f));
    EXPECT_TRUE(log.Contains("bx:1.00 a:0.20 att:0"));
    EXPECT_TRUE(sit().SetSituationMode(0.0f, 1.0f, 0.6f, 52.5f));
}

TEST(Controllers, FreeBallAsksTheInterceptionWithTheNegatedFlag)
{
    Scenario sc;
    sc.Ball({{10, 0}, {1, 0}});
    Judge();
    // Each Judge asks the interception once, three in all. last_fresh is true on the first
    // judgement and after kick_found, and false on a plain next cycle.
    EXPECT_EQ(Skill::interception.info_requests, 1);
    EXPECT_TRUE(Skill::interception.last_fresh);
    sc.NextCycle();
    Judge();
    EXPECT_FALSE(Skill::interception.last_fresh);
    sc.NextCycle();
    wm::ball.kick_found = true;
    Judge();
    EXPECT_TRUE(Skill::interception.last_fresh);
    EXPECT_EQ(Skill::interception.info_requests, 3);
}

TEST(Controllers, NobodyToReachTheBallLogsNoBadId)
{
    Scenario sc;
    sc.Ball({{10, 0}, {1, 0}});
    DecisionLog log(DecisionLog::Channels::All);
    Judge();
    // With nobody else in sight the interception names me.
    EXPECT_EQ(sit().MostPromisingController, Agent::MyNumber);
    EXPECT_FALSE(log.Contains("why no"));
}

TEST(Controllers, NextControlBallPos)
{
    Scenario sc;
    sc.Ball({{10, 0}, {1, 0}});
    Judge();
    sit().MostPromisingController = 14;
    sit().MostPromisingPoint = TVector<float>(20, 5);
    // With a controller id in use and full velocity confidence, the most promising point is
    // returned; otherwise it is the ball's position.
    EXPECT_EQ(sit().NextControlBallPos(), TVector<float>(20, 5));
    wm::ball.vel_conf = 0.7f;
    EXPECT_EQ(sit().NextControlBallPos(), TVector<float>(10, 0));
    wm::ball.vel_conf = 1.0f;
    // An id of 78 also falls back to the ball's position.
    sit().MostPromisingController = 78;
    EXPECT_EQ(sit().NextControlBallPos(), TVector<float>(10, 0));
}

TEST(Controllers, HistoriesOfControllers)
{
    Scenario sc;
    sc.Ball({{10, 0}});
    sc.Player(5, {{10.5f, 0}});
    SetControl(5, true);
    Judge();
    ASSERT_EQ(sit().controllers.Count(), 1);
    EXPECT_EQ(sit().controllers.Data(0).data, 5);
    EXPECT_EQ(sit().future_controllers.Data(0).data, 5);
    sc.NextCycle();
    sc.Ball({{10, 0}});
    Judge();
    // Judging again with the same controller adds no entry; the single entry's time moves to the
    // current cycle.
    EXPECT_EQ(sit().controllers.Count(), 1);
    EXPECT_EQ(sit().controllers.Data(0).time, sc.Now());
    EXPECT_EQ(sit().future_controllers.Count(), 1);
}

// ---- field state ------------------------------------------------------------------

TEST(FieldStateTrack, FreeBallRaceThenInferredHold)
{
    Scenario sc;
    sc.Me({{0, 0}});
    sc.Ball({{10, 0}, {1, 0}});
    // An opponent just ahead of the ball gets it next cycle.
    sc.Player(14, {{11.5f, 0.3f}});
    Judge();
    const FieldState& s = sit().CurState();
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.holder, 14);
    EXPECT_FALSE(s.ours);
    // While the ball is free, the state copies the interception's cycles and point, and the holder
    // is the opponent who reaches it first.
    EXPECT_FLOAT_EQ(s.cycles, sit().MostPromisingCycles);
    EXPECT_LT(s.cycles, 1.5f);
    EXPECT_EQ(s.pos, sit().MostPromisingPoint);
    EXPECT_EQ(s.duration, 1);
    EXPECT_FLOAT_EQ(s.confidence, 1.0f);

    // The ball is not seen again: the state is inferred, cycles run down.
    sc.NextCycle();
    wm::ball.updated_pos = false;
    Judge();
    // When the ball is not updated the kind changes to inferred, so the duration restarts at 1,
    // while the holder stays 14.
    EXPECT_EQ(sit().CurState().kind, 1);
    EXPECT_EQ(sit().CurState().duration, 1);
    EXPECT_EQ(sit().CurState().holder, 14);
}

TEST(FieldStateTrack, DurationGrowsWhileKindAndHolderStay)
{
    Scenario sc;
    // The opponent ahead of the ball races for it.
    sc.Ball({{10, 0}, {1, 0}});
    sc.Player(14, {{16, 2}});
    Judge();
    ASSERT_EQ(sit().CurState().holder, 14);
    sc.NextCycle();
    sc.Ball({{11, 0}, {1, 0}});
    sc.Player(14, {{16, 2}});
    Judge();
    EXPECT_EQ(sit().CurState().kind, 0);
    // Kind and holder are unchanged, so the duration counts up.
    EXPECT_EQ(sit().CurState().duration, 2);
    // A team-mate turns up next to the ball.
    sc.NextCycle();
    sc.Ball({{12, 0}, {1, 0}});
    sc.Player(14, {{16, 2}});
    sc.Player(5, {{13.5f, 0.3f}});
    Judge();
    EXPECT_EQ(sit().CurState().holder, 5);
    // A new holder restarts the duration at 1, now on our side.
    EXPECT_EQ(sit().CurState().duration, 1);
    EXPECT_TRUE(sit().CurState().ours);
}

TEST(FieldStateTrack, UnknownWhileTheBallIsNotValid)
{
    Scenario sc;
    sc.Ball({{10, 0}});
    wm::ball.pos_conf = 0.5f;
    Judge();
    // A ball with position confidence 0.5 is judged unknown, at full confidence in that judgement.
    EXPECT_EQ(sit().CurState().kind, 2);
    EXPECT_FLOAT_EQ(sit().CurState().confidence, 1.0f);
    sc.NextCycle();
    Judge();  // seen again, still not valid
    EXPECT_EQ(sit().CurState().kind, 2);
    EXPECT_EQ(sit().CurState().duration, 2);
}

TEST(Controllers, PassReceivedFromATeammate)
{
    // Only while ball handling does not hold the ball yet.
    for (const bool held : {false, true}) {
        Scenario sc;
        sc.Me({{10, 0.5f}});
        sc.Ball({{10, 0}});
        sc.Player(5, {{10.5f, 0}});
        SetControl(5, true);
        Judge();
        sc.NextCycle();
        SetControl(5, false);
        sc.Player(5, {{20, 0}});
        sc.Ball({{10, 0}});
        wm::ball.kickable_flag = true;
        Agent::ballhandle.has_ball = held;
        DecisionLog log(DecisionLog::Channels::All);
        Judge();
        EXPECT_EQ(log.Contains("Receive pass from Teammate 5 at100"), !held) << held;
        EXPECT_EQ(sit().BallController, 3);
    }
}

TEST(FieldStateTrack, HeldBallAndSetPlay)
{
    Scenario sc;
    sc.Ball({{10, 0}});
    sc.Player(5, {{10.5f, 0}});
    SetControl(5, true);
    Judge();
    const FieldState& s = sit().CurState();
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.holder, 5);
    EXPECT_TRUE(s.ours);
    EXPECT_FLOAT_EQ(s.hold, 1.0f);
    EXPECT_EQ(s.pos, TVector<float>(10.5f, 0));
    // A ball held by our player gives kind 1 at the holder's own position, with full hold and
    // attack.
    EXPECT_FLOAT_EQ(s.attack, 1.0f);

    sc.PlayMode(4);
    Judge();
    // The play mode of 4 turns the kind to 3.
    EXPECT_EQ(sit().CurState().kind, 3);
}

}  // namespace
