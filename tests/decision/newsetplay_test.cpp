// The own set plays: who executes, the executors' weights, the fresh
// picture, the steering of the kick, the facing behind the ball, and the
// kick itself.
#include "decision/newsetplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "decision/sim_ballhandle.h"
#include "foundation/clientparam.h"
#include "simserver/serverparam.h"
#include "support/decisionlog.h"
#include "support/diagnostics.h"
#include "support/player/scenario.h"
#include "playerscene.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;
using V = TVector<float>;

constexpr float kNewsetplayEps = 1e-3f;

class SetPlay : public testsupport::PlayerScene {
protected:
    SetPlay() : PlayerScene(5) {}

    void SetUp() override
    {
        PlayerScene::SetUp();
        previous = Newsetplay::SetKickSource(nullptr);
    }
    void TearDown() override
    {
        Newsetplay::SetKickSource(previous);
        PlayerScene::TearDown();
    }

    // Our free kick started at cycle start; the ball at ball.
    void Ready(V ball, int start, int mode = 10)
    {
        sc.PlayMode(mode);
        PlayerScene::Ready(ball, 3);
        wm::situation.LastModeChange = start;
        wm::situation.BallController = -1;
    }

    Newsetplay sp;
    Newsetplay::KickSource previous = nullptr;
};

TEST(SetPlayJudging, WhoTakesOver)
{
    struct Case {
        bool early;
        float f, d, F, D;
        int cand, n;
        bool takes;
    };
    const Case cases[] = {
        {false, 0, 5, 0, 7, 5, 8, true},      // 5 x 1.1 < 7
        {false, 0, 6.5f, 0, 7, 5, 8, true},   // within 1.1, higher number
        {false, 0, 6.5f, 0, 7, 9, 8, false},  // within 1.1, lower number
        {false, 0, 7.8f, 0, 7, 5, 8, false},  // not within 1.1
        {true, 11, 6, 10, 6, 5, 8, true},     // the tie of the early phase: by number
        {true, 11, 6, 10, 6, 9, 8, false},
        {true, 8, 20, 10, 6, 9, 8, true},      // much nearer its point: 8 x 1.2 < 10
        {true, 12.5f, 1, 10, 6, 5, 8, false},  // too far from its point
    };
    for (const Case& c : cases) {
        const bool takes = c.early ? Newsetplay::EarlyTakesOver(c.f, c.d, c.F, c.D, c.cand, c.n)
                                   : Newsetplay::LateTakesOver(c.d, c.D, c.cand, c.n);
        EXPECT_EQ(takes, c.takes) << c.early << " " << c.f << " " << c.d;
    }
}

// Constructed while the program starts, as the player's own set play
// (Agent::setplay) is, before or after the static objects of the library's
// files: it knows no team-mate's last position yet.
const Newsetplay kSetPlayAtStart;

TEST(SetPlayJudging, ASetPlayConstructedAtStartKnowsNoLastPosition)
{
    for (int n = 1; n <= Newsetplay::kMates; ++n)
        EXPECT_GT(kSetPlayAtStart.last_pos[n].x, 52.5f) << "mate " << n;
}

TEST_P(SetPlay, LatePhaseTheNearerHeadingMateExecutes)
{
    // Free kick at (20, 30): team-mate 8 5 m away outranks me 7 m away.
    const V ball(20, 30);
    Me({13, 30});
    Mate(8, {20, 25});
    Ready(ball, 100 - 60);  // 60 cycles in: beyond drop_ball_time / 4
    EXPECT_EQ(sp.JudgeExecutor(), 8);
    // Number 1 is never judged, however near.
    Mate(1, {20, 29.5f});
    EXPECT_EQ(sp.JudgeExecutor(), 8);
    // A team-mate not heading for the ball drops out.
    sp.weight[8] = 0.7f;
    EXPECT_EQ(sp.JudgeExecutor(), 5);
}

TEST_P(SetPlay, TheBallDecidesFirst)
{
    Me({13, 30});
    Mate(8, {20, 25});
    Ready({20, 30}, 40);
    wm::situation.BallController = 8;
    EXPECT_EQ(sp.JudgeExecutor(), 8);
    wm::situation.GoalieKick = true;
    wm::FieldInfo.my_goalie = 1;
    EXPECT_EQ(sp.JudgeExecutor(), 1);
}

TEST_P(SetPlay, WeightsOfTeamMates)
{
    Me({0, 0});
    Mate(8, {10, 10});
    Ready({20, 10}, 50);
    const int drop = ServerParam::instance().drop_time;
    // Unknown last position: 1 - 2e / drop_ball_time.
    sp.CheckHeadingAndStamina();
    EXPECT_NEAR(sp.weight[8], 1.0f - 2.0f * 50 / drop, kNewsetplayEps);
    EXPECT_EQ(sp.last_pos[8], V(10, 10));
    // Walking straight at the ball at set-play speed: 1; standing: 0.5.
    sp.last_pos[8] = V(10.0f - ClientParam::setplay_speed, 10);
    sp.CheckHeadingAndStamina();
    EXPECT_NEAR(sp.weight[8], 1.0f, kNewsetplayEps);
    sp.CheckHeadingAndStamina();
    EXPECT_NEAR(sp.weight[8], 0.5f, kNewsetplayEps);
    // A drop_ball_time of 0 never drops: no decay, no division.
    ServerParam::instance().drop_time = 0;
    sp.last_pos[8] = V(105, 68);
    sp.CheckHeadingAndStamina();
    EXPECT_FLOAT_EQ(sp.weight[8], 1.0f);
    EXPECT_NE(sp.JudgeExecutor(), 0);
    EXPECT_FALSE(sp.GetSteering().window);
}

TEST_P(SetPlay, AStalePictureWaitsOnlyAtTheStart)
{
    Newsetplay::SetKickSource([](const Newsetplay::Steering&) {
        Newsetplay::KickChoice c;
        c.pass_valid = true;
        return c;
    });
    Me({0, 0});
    Mate(8, {10, 10});
    Ready({0, 0}, 97);
    // Team-mate 8 last seen before the start.
    wm::GetPlayer(8).last_seen_time = 90;
    wm::situation.ChangeSetPlay(2);
    EXPECT_FALSE(sp.CanExecute());
    wm::situation.ChangeSetPlay(3);
    EXPECT_TRUE(sp.CanExecute());
    wm::situation.ChangeSetPlay(2);
    wm::situation.LastModeChange = 94;  // 6 cycles since the start
    EXPECT_TRUE(sp.CanExecute());
    // Seen after the start, or never: fresh.
    wm::situation.LastModeChange = 97;
    wm::GetPlayer(8).last_seen_time = 98;
    EXPECT_TRUE(sp.CanExecute());
}

TEST_P(SetPlay, SteeringOfTheKick)
{
    Me({0, 0});
    Ready({20, 10}, 100, 27);
    EXPECT_FALSE(sp.GetSteering().shoot_enabled);
    Ready({20, 10}, 100, 10);
    const Newsetplay::Steering at_start = sp.GetSteering();
    EXPECT_TRUE(at_start.shoot_enabled);
    ASSERT_TRUE(at_start.window);
    const float a = std::fabs((V(52.5f, 0) - V(20, 10)).Angle());
    EXPECT_NEAR(at_start.span, a + 15.0f, kNewsetplayEps);
    // The window widens toward all directions as time runs out.
    const int limit = 3 * ServerParam::instance().drop_time / 4;
    Ready({20, 10}, 100 - limit / 2, 10);
    EXPECT_NEAR(sp.GetSteering().span, (a + 15) + (limit / 2) * (180 - a - 15) / limit, 0.01);
    Ready({20, 10}, 100 - limit, 10);
    EXPECT_FALSE(sp.GetSteering().window);
    Ready({20, 10}, 100, 2);
    EXPECT_FALSE(sp.GetSteering().window);
}

TEST_P(SetPlay, FacingBehindTheBall)
{
    struct Case {
        float y;
        float facing;
        float tolerance;
    };
    const float to_far_post = (V(52.5f, -7.01f) - V(0, 17)).Angle();
    const Case cases[] = {{0, 0, 0.5f},
                          {17, to_far_post, 0.5f},
                          {34, -90, 0.5f},
                          {-17, -to_far_post, 0.5f},
                          {-34, 90, 0.5f}};
    for (const Case& c : cases) {
        Me({0, c.y});
        Ready({1, c.y}, 100);
        EXPECT_NEAR(sp.GetFaceAngle(), c.facing, c.tolerance) << c.y;
    }
}

TEST_P(SetPlay, ExecuteKicksOnlyWhatIsValid)
{
    struct Case {
        bool pass;
        bool shoot;
        ActionType type;
        const char* logged;
    };
    const Case cases[] = {{true, true, AT_PASS, "Pass out"},
                          {false, true, AT_SHOOT, "Shoot"},
                          {false, false, AT_NONE, "Cannot execute"}};
    for (const Case& c : cases) {
        static Case current;
        current = c;
        Newsetplay::SetKickSource([](const Newsetplay::Steering&) {
            Newsetplay::KickChoice k;
            k.pass_valid = current.pass;
            k.shoot_valid = current.shoot;
            k.pass.kick(50, 10);
            k.shot.kick(100, 0);
            return k;
        });
        Agent::mediator.ResetBuffer();
        Me({0, 0});
        Ready({0.5f, 0}, 90);
        wm::ball.kickable_flag = true;
        wm::situation.ChangeSetPlay(2);
        DecisionLog log(DecisionLog::Channels::All);
        sp.Execute();
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        if (c.type == AT_NONE) {
            EXPECT_EQ(Agent::mediator.NumCommands(), 0);
            EXPECT_TRUE(wm::situation.IsSetPlayState(2));
        } else {
            PrioredCommand best;
            Agent::mediator.Getbestaction(best);
            EXPECT_EQ(best.GetActionType(), c.type);
            EXPECT_EQ(best.GetCMDType(), CMD_kick);
            EXPECT_FLOAT_EQ(best.GetPower(), c.type == AT_PASS ? 50.0f : 100.0f);
            EXPECT_TRUE(wm::situation.IsSetPlayState(3));
        }
    }
}

TEST_P(SetPlay, GoingWalksTheExecutorToTheBall)
{
    Me({-5, 0});
    for (int n = 1; n <= 11; ++n)
        if (n != 5)
            Mate(n, {-40, 3.0f * n - 18});
    Ready({0, 0}, 99);
    wm::situation.ChangeSetPlay(0);
    DecisionLog log(DecisionLog::Channels::All);
    sp.going();
    const std::vector<std::string> lines = log.Lines();
    auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("Executor 5 ball(0,0)"));
    EXPECT_TRUE(has("(SP) Counter 1"));
    EXPECT_TRUE(wm::situation.IsSetPlayState(1));
    EXPECT_EQ(sp.counter, 1);
    EXPECT_GE(Agent::mediator.NumCommands(), 1);
    // At the ball: executing, the counter by the time left.
    wm::ball.kickable_flag = true;
    sp.going();
    EXPECT_TRUE(wm::situation.IsSetPlayState(2));
    const int left = 99 + ServerParam::instance().drop_time - 100;
    EXPECT_EQ(sp.counter, std::max(0, 2 * ClientParam::setplay_wait_time - left) + 1);
    sp.going();
    EXPECT_TRUE(log.Contains("On Execute 5"));
}

TEST_P(SetPlay, NoSetPlayStateIsReported)
{
    Me({-5, 0});
    Ready({0, 0}, 99);
    wm::situation.ChangeSetPlay(4);
    testsupport::DiagnosticCapture diag;
    DecisionLog log(DecisionLog::Channels::All);
    sp.going();
    EXPECT_TRUE(log.Contains("(SP)Should Not get here!!"));
    EXPECT_NE(diag.Text().find("Should not get here!!"), std::string::npos);
}

// A ball handling of the test's own with the standing run-all scheme, the
// set play's kicks coming from it.
class SetPlayWithBallHandling : public SetPlay {
protected:
    void SetUp() override
    {
        SetPlay::SetUp();
        auto all = std::make_unique<ControlScheme>();
        all->SetEternal(0.0f);
        bh.schemes.AddGoing(std::move(all));
        handling = &bh;
        Newsetplay::SetKickSource(
            [](const Newsetplay::Steering& s) { return Newsetplay::Kicks(*handling, s); });
    }
    void TearDown() override
    {
        handling = nullptr;
        SetPlay::TearDown();
    }

    // The active schemes of the cycle, by descending priority.
    std::vector<const ControlScheme*> Active()
    {
        std::vector<const ControlScheme*> out;
        bh.schemes.Update(sc.Now());
        bh.schemes.active.Rewind();
        while (!bh.schemes.active.IsEnd())
            out.push_back(dynamic_cast<const ControlScheme*>(bh.schemes.active.RetrElement()));
        return out;
    }

    BallHandle bh;
    static BallHandle* handling;
};

BallHandle* SetPlayWithBallHandling::handling = nullptr;

TEST_P(SetPlayWithBallHandling, TheSteeringBecomesTimedControlSchemes)
{
    Me({0, 0});
    const int tasks = CS_Pass_Task::Instances();
    struct Case {
        int mode;
        bool shoot;
        bool window;
    };
    const Case cases[] = {{10, true, true}, {27, false, true}, {2, true, false}};
    for (const Case& c : cases) {
        Ready({20, 10}, 100, c.mode);
        const Newsetplay::Steering steering = sp.GetSteering();
        Newsetplay::SteerBallHandle(bh, steering);
        const std::vector<const ControlScheme*> active = Active();
        ASSERT_EQ(active.size(), c.window ? 3u : 2u) << c.mode;
        // The switch first: pass on, dribble off, the shot as steered.
        const CS_ModuleSwitch* sw = active[0]->Switches();
        ASSERT_NE(sw, nullptr) << c.mode;
        EXPECT_FLOAT_EQ(active[0]->priority, 1.0f);
        EXPECT_TRUE(sw->pass_enabled);
        EXPECT_FALSE(sw->dribble_enabled);
        EXPECT_EQ(sw->shoot_enabled, c.shoot) << c.mode;
        if (c.window) {
            // Then the window: everything from span round to -span forbidden.
            const CS_Pass_Task* task = active[1]->PassTask();
            ASSERT_NE(task, nullptr) << c.mode;
            EXPECT_FLOAT_EQ(active[1]->priority, 0.99f);
            EXPECT_FLOAT_EQ(task->from, steering.span);
            EXPECT_FLOAT_EQ(task->to, -steering.span);
        }
        EXPECT_EQ(active.back()->kind, ControlScheme::kRunAll);
        // Gone, task and all, in the next cycle.
        sc.Cycle(101);
        EXPECT_EQ(Active().size(), 1u) << c.mode;
        EXPECT_EQ(CS_Pass_Task::Instances(), tasks) << c.mode;
        sc.Cycle(100);
    }
}

TEST_P(SetPlayWithBallHandling, TheExecutorShootsUnlessTheFreeKickIsIndirect)
{
    struct Case {
        int mode;
        ActionType type;
        const char* logged;
    };
    const Case cases[] = {{10, AT_SHOOT, "Shoot"}, {27, AT_NONE, "Cannot execute"}};
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        Me({40, 0});
        Ready({40.4f, 0}, 90, c.mode);
        wm::ball.kickable_flag = true;
        wm::situation.ChangeSetPlay(2);
        DecisionLog log(DecisionLog::Channels::All);
        sp.Execute();
        EXPECT_TRUE(log.Contains(c.logged)) << c.mode;
        // The dribble never runs for a set play.
        EXPECT_FALSE(bh.dribble.IsEnable());
        EXPECT_EQ(Best().GetActionType(), c.type) << c.mode;
        if (c.type == AT_SHOOT) {
            EXPECT_EQ(Best().GetCMDType(), CMD_kick);
            EXPECT_TRUE(wm::situation.IsSetPlayState(3));
        } else {
            EXPECT_EQ(Agent::mediator.NumCommands(), 0);
            EXPECT_TRUE(wm::situation.IsSetPlayState(2));
        }
    }
}

TEST_P(SetPlayWithBallHandling, ThePassKickIsPlannedFromTheChosenPass)
{
    Me({0, 0});
    Ready({0.5f, 0}, 90);
    wm::ball.kickable_flag = true;
    // Nothing chosen: no pass.
    EXPECT_FALSE(Newsetplay::Offered(bh).pass_valid);
    bh.pass.chosen = 0;
    bh.pass.chosen_pass.receiver = 7;
    struct Case {
        V ball;
        float speed;
        float angle;
        bool out;
    };
    // Slowly ahead one kick releases it; hard back from behind me it
    // takes a sequence, so the pass is not out yet.
    const Case cases[] = {{{0.5f, 0}, 1.0f, 0.0f, true}, {{-0.9f, 0.3f}, 3.0f, 180.0f, false}};
    for (const Case& c : cases) {
        sc.Ball({c.ball});
        wm::ball.kickable_flag = true;
        bh.pass.chosen_pass.speed = c.speed;
        bh.pass.chosen_pass.angle = c.angle;
        const Newsetplay::KickChoice k = Newsetplay::Offered(bh);
        EXPECT_TRUE(k.pass_valid);
        EXPECT_EQ(k.pass.GetCMDType(), CMD_kick) << c.angle;
        EXPECT_EQ(k.pass_out, c.out) << c.angle;
    }
}

TEST_P(SetPlay, AfterThePlayNothingToPlayKeepsTheBall)
{
    Me({0, 0});
    Ready({0.5f, 0}, 90);
    wm::ball.kickable_flag = true;
    wm::situation.ChangeSetPlay(3);
    DecisionLog log(DecisionLog::Channels::All);
    sp.Execute();
    EXPECT_TRUE(log.Contains("Cannot execute"));
    ASSERT_EQ(Agent::mediator.NumCommands(), 1);
    EXPECT_EQ(Best().GetActionType(), AT_HOLD_BALL);
    EXPECT_NE(Best().GetCMDType(), CMD_none);
    EXPECT_TRUE(wm::situation.IsSetPlayState(3));
}

TEST_P(SetPlay, StartUpInstallsBallHandlingAsTheKickSource)
{
    testsupport::Diagnostics([] { Agent::Initialize(); });
    EXPECT_EQ(Newsetplay::SetKickSource(nullptr), &Newsetplay::BallHandleKicks);
}

RC_ON_BOTH_SIDES(SetPlay);
RC_ON_BOTH_SIDES(SetPlayWithBallHandling);

}  // namespace
