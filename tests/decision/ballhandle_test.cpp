/*
 * Tests ball handling. First, the pure bhrate rating functions for danger, shot, dribble, pass and
 * pass-candidate terms are checked against hand-computed numbers. Then the BallHandle modules and
 * control schemes are checked inside a Scenario that writes the world model directly. Scene tests
 * enroll their commands with Agent::mediator and reset its buffer before each submission, so
 * Best() and NumCommands() see only that run. Every SideScene fixture here is instantiated on both
 * sides through RC_ON_BOTH_SIDES, so each scene must hold whichever side the team plays.
 */
#include "decision/ballhandle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clang/tacticaction.h"
#include "decision/agent.h"
#include "decision/sim_ballhandle.h"
#include "serverlink/mediator.h"
#include "skills/goingthroughspeed.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::Scenario;

// Worked rows: open 0.4 and def 0.4 give d = (1.2 + 0.4) / 4 = 0.4, inside the steep band, which
// maps to 0.55. Open 0 and def 1 give d = 0.25, below 0.3, which passes through unchanged.
TEST(BallHandleRating, DangerLevelMapping)
{
    struct Case {
        float open, def, want;
    };
    // d = (3 open + def) / 4; above 0.3 steep, above 0.5 flat from 0.8.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},  {0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.55f}, {0.5f, 0.5f, 0.8f},
        {0.6f, 0.6f, 0.82f}, {1.0f, 1.0f, 0.9f}, {0.0f, 1.0f, 0.25f},  // the obstruction counts a
                                                                       // quarter
    };
    for (const Case& c : cases)
        EXPECT_NEAR(bhrate::DangerLevel(c.open, c.def), c.want, 1e-5f) << c.open << " " << c.def;
}

// With confidence 0.9, speed 3 and no tactic, the base is 0.6, as the 'sure shot needs a recent
// goalie' row shows. The unsure known goalie takes 0.1 x (0.9 - 0.5) off that, giving 0.56, and an
// unknown goalie takes a further 0.5, giving 0.06. The clamp rows hold the result between
// lower_bound and 1 before any tactic scales it.
TEST(BallHandleRating, ShotSteps)
{
    using T = bhrate::ShotTerms;
    struct Case {
        const char* name;
        float speed;
        int kick;
        float conf;
        float dist;
        bool goalie_valid;
        float lower;
        float post;
        bool recent;
        int tactic;
        float want;
    };
    // p = 0.5 f + 0.6 - 0.1 (0.9 - c), then the steps in order.
    const Case cases[] = {
        {"band below 1.3", 1.0f, 0, 0.9f, 10, true, 0, 0.5f, false, 0, 1.0f},
        {"band 1.3", 1.3f, 0, 0.9f, 10, true, 0, 0.5f, false, 0, 0.9375f},
        {"band 1.6", 1.6f, 0, 0.9f, 10, true, 0, 0.5f, false, 0, 0.833333f},
        {"planner 4", 2.4f, 4, 0.9f, 10, true, 0, 0.5f, false, 0, 0.8f},
        {"clamp high", 0.0f, 4, 0.9f, 10, true, 0, 0.5f, false, 0, 1.0f},
        {"beyond 20", 3.0f, 0, 0.9f, 24, true, 0, 0.5f, false, 0, 0.596f},
        {"unknown goalie", 3.0f, 0, 0.5f, 10, false, 0, 0.5f, false, 0, 0.06f},
        {"known goalie unsure", 3.0f, 0, 0.5f, 10, true, 0, 0.5f, false, 0, 0.56f},
        {"beyond 25", 3.0f, 0, 1.0f, 30, true, 0, 0.5f, false, 0, 0.2f},
        {"beyond 25 below 0.85", 3.0f, 0, 0.9f, 26, true, 0, 0.5f, false, 0, 0.054f},
        {"clamp low", 3.0f, 0, 0.9f, 40, true, 0.3f, 0.5f, false, 0, 0.3f},
        {"sure shot", 3.0f, 0, 0.9f, 40, true, 0, 0.01f, true, 0, 1.0f},
        {"sure shot needs a recent goalie", 3.0f, 0, 0.9f, 10, true, 0, 0.01f, false, 0, 0.6f},
        {"tactic 1 after the clamp", 1.0f, 0, 0.9f, 10, true, 0, 0.5f, false, 1, 2.0f},
        {"tactic 9", 3.0f, 0, 0.9f, 10, true, 0, 0.5f, false, 9, 0.3f},
    };
    for (const Case& c : cases) {
        // A fresh ShotTerms for each row, so a term set by an earlier case never carries over into
        // the next.
        T t;
        t.least_speed = c.speed;
        t.kick_result = c.kick;
        t.dir_conf = c.conf;
        t.goal_dist = c.dist;
        t.goalie_valid = c.goalie_valid;
        t.lower_bound = c.lower;
        t.post_factor = c.post;
        t.goalie_recent = c.recent;
        t.tactic = c.tactic;
        EXPECT_NEAR(bhrate::ShotPriority(t), c.want, 1e-4f) << c.name;
    }
}

TEST(BallHandleRating, DribbleConeDampingCapThenTactic)
{
    using T = bhrate::DribbleTerms;
    struct Case {
        int c12, c8, c5;
        bool inside;
        float danger;
        int tactic;
        float rel_off;
        float want;
    };
    // (0.5 q + 0.5 r), q after the -0.2; attackness 0.5, def sensitivity 0.
    const Case cases[] = {
        {0, 0, 0, true, 0, 0, 1.0f, 0.9f},
        {2, 0, 0, true, 0, 0, 0.0f, 0.5f * (0.5f - 0.2f)},
        {5, 1, 0, true, 0, 0, 0.0f, 0.5f * (0.5f - 0.1f - 0.15f - 0.2f)},
        {5, 4, 2, true, 0, 0, 1.0f, 0.5f * (0.4f - 0.2f - 0.15f - 0.2f) + 0.5f},
        // Damping outside their penalty area: k = 0.75 x 0.8, factor 1 - 0.6 x 0.3.
        {0, 0, 0, false, 0.8f, 0, 1.0f, 0.9f * (1 - 0.6f * 0.3f)},
        // Cap 0.98 first, then the tactic lifts above it.
        {0, 0, 0, true, 0, 5, 1.2f, 0.98f * 1.5f},
        {0, 0, 0, true, 0, 4, 1.2f, 0.98f * 1.05f},
        {0, 0, 0, true, 0, 12, 1.0f, 0.45f},
    };
    for (const Case& c : cases) {
        T t;
        t.c12 = c.c12;
        t.c8 = c.c8;
        t.c5 = c.c5;
        t.in_their_penalty_area = c.inside;
        t.danger = c.danger;
        t.tactic = c.tactic;
        t.rel_off = c.rel_off;
        // Attackness is the same for every row, as each expected value assumes 0.5.
        t.attackness = 0.5f;
        EXPECT_NEAR(bhrate::DribblePriority(t), c.want, 1e-4f)
            << c.c12 << c.c8 << c.c5 << " tactic " << c.tactic;
    }
}

TEST(BallHandleRating, PassThroughCapThenTactic)
{
    bhrate::PassTerms t;
    t.rel_off = 2.0f;  // far above the cap
    t.security = 1.0f;
    DecisionLog log;
    EXPECT_NEAR(bhrate::PassPriority(t), 0.99f, 1e-5f);
    // The through-pass line is not logged while neither term set is a through pass.
    EXPECT_FALSE(log.Contains("Check Through Pass"));
    t.tactic = 2;
    t.tactic_receiver = true;
    // The tactics scale the capped value: a tactic-2 receiver by 1.5, a tactic-3 region by 1.05,
    // and tactic 10 cuts it to a tenth, 0.99 becoming 0.099.
    EXPECT_NEAR(bhrate::PassPriority(t), 0.99f * 1.5f, 1e-5f);
    t.tactic = 10;
    EXPECT_NEAR(bhrate::PassPriority(t), 0.099f, 1e-5f);
    t.tactic = 3;
    t.tactic_receiver = false;
    t.tactic_region = true;
    EXPECT_NEAR(bhrate::PassPriority(t), 0.99f * 1.05f, 1e-5f);

    // Below the cap: the through pass scales by the forward-space ratio.
    bhrate::PassTerms u;
    u.security = 1.0f;
    const float plain = bhrate::PassPriority(u);
    u.through = true;
    u.forward_space = 0.5f;
    // Half the forward space costs 15 percent here, not half the value.
    EXPECT_NEAR(bhrate::PassPriority(u), plain * 0.85f, 1e-5f);
    // Only after a through pass has been rated does the log hold the check line.
    EXPECT_TRUE(log.Contains("Check Through Pass"));
}

class BallHandleShoot : public testsupport::SideScene {};

TEST_P(BallHandleShoot, EqualShotsTakeTheFirstAndPostsArePatched)
{
    Scenario sc;
    sc.Me({{40, 0}});
    sc.Ball({{40.5f, 0}});
    BHshoot s;
    s.ResetAround();
    // An empty shot list gives no choice. Of the two equal shots added next, the first added, at
    // angle 1, wins over the one at -1.
    EXPECT_FALSE(s.ChooseShoot());
    s.shootinfos.Add(ShootInfo(2.0f, 1.0f, 0.0f, 0.0f));
    s.shootinfos.Add(ShootInfo(2.0f, -1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(s.ChooseShoot());
    EXPECT_FLOAT_EQ(s.chosen_shoot.ShootAngle(), 1.0f);

    DecisionLog log;
    struct Case {
        float angle, a1, a2, want;
        bool logged;
    };
    // In a wide gap, a shot near a post is pulled to two degrees inside it. In a four-degree gap,
    // it goes to the middle. In these rows the patch line is logged exactly when the angle moves.
    const Case cases[] = {
        {9.0f, -10.0f, 10.0f, 8.0f, true},    // near the upper post
        {-9.5f, -10.0f, 10.0f, -8.0f, true},  // near the lower post
        {0.0f, -10.0f, 10.0f, 0.0f, false},   // well inside
        {1.0f, -1.0f, 3.0f, 1.0f, false},     // 4 degrees: the middle, already there
        {2.5f, -1.0f, 3.0f, 1.0f, true},      // 4 degrees: the middle
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(BHshoot::PatchShootAngle(c.angle, c.a1, c.a2), c.want) << c.angle;
        EXPECT_EQ(log.Contains("Shoot patch"), c.logged) << c.angle;
    }
}

class BallHandleDribble : public testsupport::SideScene {};

TEST_P(BallHandleDribble, DirectionLeavingThePitchRatesZero)
{
    Scenario sc;
    sc.Me({{52.0f, 0}});
    sc.Ball({{52.3f, 0}});
    BHdribble d;
    d.ResetAround();
    // Direction 0 heads straight over the goal line a few tenths ahead, so the rating is exactly
    // zero rather than merely low.
    EXPECT_FLOAT_EQ(d.GetDribblePriority(0.0f), 0.0f);
}

// Set(100, 102, 0.5) makes the scheme live from cycle 100. The instance counter shows that Update
// at 102 both drops it from active and destroys its pass task while the manager still exists, and
// that the manager's own destruction destroys no further task.
TEST(ControlSchemes, ATimedSchemeAndItsTaskAreGoneAfterItsEnd)
{
    Scenario sc(100);
    const int before = CS_Pass_Task::Instances();
    {
        SchemeManager m;
        auto s = std::make_unique<ControlScheme>();
        s->Set(100, 102, 0.5f);
        s->Set_PassScheme(std::make_unique<CS_Pass_Task>(90.0f, -90.0f));
        m.AddGoing(std::move(s));
        EXPECT_EQ(CS_Pass_Task::Instances(), before + 1);
        m.Update(100);
        EXPECT_FALSE(m.active.IsEmpty());
        sc.Cycle(102);
        m.Update(102);
        EXPECT_TRUE(m.active.IsEmpty());
        EXPECT_EQ(CS_Pass_Task::Instances(), before);
    }
    EXPECT_EQ(CS_Pass_Task::Instances(), before);
}

class BallHandleSubmit : public testsupport::SideScene {
protected:
    void SetUp() override
    {
        sc_.Me({{0, 0}});
        sc_.Ball({{0.4f, 0}});
        wm::ball.kickable_flag = true;
        wm::tacticmanager.current_action = &action_;
        Agent::mediator.ResetBuffer();
    }
    void TearDown() override { wm::tacticmanager.current_action = nullptr; }

    // Reads the highest-rated command the mediator holds, without changing the buffer.
    PrioredCommand Best() const
    {
        PrioredCommand b;
        Agent::mediator.Getbestaction(b);
        return b;
    }

    Scenario sc_;
    tTacticAction action_;
    BallHandle bh_;
};

TEST_P(BallHandleSubmit, NoValidModuleEnrollsOnlyTheHold)
{
    struct Case {
        int tactic;
        int commands;
        float mapped;
    };
    // Tactic 0 maps the hold to 0.82 and tactic 5 to 1.0, while tactic 13 enrolls nothing at all,
    // not even the hold.
    const Case cases[] = {{0, 1, 0.82f}, {5, 1, 1.0f}, {13, 0, 0.0f}};
    for (const Case& c : cases) {
        Agent::mediator.ResetBuffer();
        action_.kind = c.tactic;
        // Clearing has_ball leaves no module valid, so at most the hold can be enrolled.
        bh_.has_ball = false;
        ASSERT_TRUE(bh_.CanHandle());
        bh_.RunHandle(true);
        EXPECT_EQ(Agent::mediator.NumCommands(), c.commands) << c.tactic;
        if (c.commands > 0) {
            EXPECT_EQ(Best().GetActionType(), AT_HOLD_BALL);
            EXPECT_NEAR(Best().priority, c.mapped, 1e-5f);
        }
    }
}

// action_count counts the cycles of one spell of control. Losing the ball for a cycle and
// regaining it restarts the count at 1 and stamps control_since with the current cycle.
TEST_P(BallHandleSubmit, ActionCountRestartsWhenControlIsGained)
{
    ASSERT_TRUE(bh_.CanHandle());
    bh_.RunHandle(true);
    EXPECT_EQ(bh_.action_count, 1);
    for (int k = 2; k <= 4; ++k) {
        sc_.NextCycle();
        Agent::mediator.ResetBuffer();
        ASSERT_TRUE(bh_.CanHandle());
        bh_.RunHandle(true);
        EXPECT_EQ(bh_.action_count, k);
    }
    // Lost and gained again.
    wm::ball.kickable_flag = false;
    // CanHandle runs while the ball is not kickable, so the handler sees the loss before the next
    // cycle.
    EXPECT_FALSE(bh_.CanHandle());
    sc_.NextCycle();
    wm::ball.kickable_flag = true;
    Agent::mediator.ResetBuffer();
    ASSERT_TRUE(bh_.CanHandle());
    bh_.RunHandle(true);
    EXPECT_EQ(bh_.action_count, 1);
    EXPECT_EQ(bh_.control_since, sc_.Now());
}

TEST_P(BallHandleSubmit, WaitingPassAndWaitPassLook)
{
    // A receiver seen 5 cycles ago in a direction of confidence 0.5.
    sc_.Player(5, {{10, 0}}, sc_.Now() - 5);
    // The teammate's own last_seen_time is set as well as the scenario's age for him, so both show
    // a sighting five cycles old.
    wm::MyTeam[4].last_seen_time = sc_.Now() - 5;
    for (float& c : wm::FieldInfo.dir_conf)
        c = 0.5f;
    auto submit = [&] {
        Agent::mediator.ResetBuffer();
        bh_.pass.chosen = 0;
        bh_.pass.chosen_pass = PassInfo(5, 0.0f, 5.0f, {10, 0}, 2.0f);
        bh_.pass.priority = 0.5f;
        bh_.Submit();
        return Best().GetActionType();
    };
    ASSERT_TRUE(bh_.CanHandle());
    EXPECT_EQ(submit(), AT_WAITING_PASS);
    EXPECT_TRUE(bh_.WaitPassLook());
    // The waiting ends after more than 3 submissions of it.
    for (int k = 2; k <= 4; ++k) {
        sc_.NextCycle();
        EXPECT_EQ(submit(), k <= 4 && bh_.action_count <= 3 ? AT_WAITING_PASS : AT_PASS) << k;
    }
    // On the fifth submission the waiting has run out: the pass itself is enrolled, and the wait
    // look ends with it.
    sc_.NextCycle();
    EXPECT_EQ(submit(), AT_PASS);
    EXPECT_FALSE(bh_.WaitPassLook());

    // Tactic 13 never waits.
    auto fresh = std::make_unique<BallHandle>();
    action_.kind = TA_NoHold;
    ASSERT_TRUE(fresh->CanHandle());
    Agent::mediator.ResetBuffer();
    fresh->pass.chosen = 0;
    fresh->pass.chosen_pass = PassInfo(5, 0.0f, 5.0f, {10, 0}, 2.0f);
    fresh->pass.priority = 0.5f;
    fresh->Submit();
    EXPECT_EQ(Best().GetActionType(), AT_PASS);
    EXPECT_EQ(Agent::mediator.NumCommands(), 1);  // no hold
}

TEST_P(BallHandleSubmit, AModuleSwitchDisablingThePassLeavesNothing)
{
    auto s = std::make_unique<ControlScheme>();
    s->Set(sc_.Now(), sc_.Now() + 5, 0.5f);
    auto sw = std::make_unique<CS_ModuleSwitch>();
    // The pass flag is the one left false: with the pass module switched off for five cycles,
    // RunHandle neither prepares nor enrolls a pass.
    sw->SetSwitchs(false, true, true);
    s->Set_SwitchModule(std::move(sw));
    bh_.schemes.AddGoing(std::move(s));
    // The eternal scheme is added after the switch, so the switch is already in force when it
    // runs.
    auto all = std::make_unique<ControlScheme>();
    all->SetEternal(0.0f);
    bh_.schemes.AddGoing(std::move(all));
    ASSERT_TRUE(bh_.CanHandle());
    bh_.RunHandle(false);
    EXPECT_FALSE(bh_.pass.IsEnable());
    EXPECT_FALSE(bh_.pass.IsValidPass());
    EXPECT_EQ(bh_.pass.Preparations(), 0);
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
}

// The pass preparation is stamped with its cycle, so a second RunHandle in the same cycle reuses
// it. Lowering the stamp by one makes the next run prepare again.
TEST_P(BallHandleSubmit, PreparedOncePerCycleAndAgainAfterAStandstill)
{
    auto all = std::make_unique<ControlScheme>();
    all->SetEternal(0.0f);
    bh_.schemes.AddGoing(std::move(all));
    ASSERT_TRUE(bh_.CanHandle());
    bh_.RunHandle(false);
    bh_.RunHandle(false);
    EXPECT_EQ(bh_.pass.Preparations(), 1);
    --bh_.pass.prepared.time;  // what a standstill does to the stamp
    bh_.RunHandle(false);
    EXPECT_EQ(bh_.pass.Preparations(), 2);
}

// Me with the ball 9 m before their goal line, their goalie (number 1) off
// his line, our own number 1 in our goal and seen this cycle: the shot is
// rated by what is known of their goalie (the sure shot wants him seen in
// the last three cycles, a goalie of unknown place lowers the rating),
// never of ours, whichever side we play on.
class ShotRating : public testsupport::SideScene {
protected:
    void SetUp() override
    {
        GT_speed_utils::Initialize();
        sc.Me({{43.5f, 6.0f}}).Sight(true, sc.Now());
        sc.Ball({{44.0f, 6.0f}});
        wm::ball.kickable_flag = true;
        sc.Player(1, {{-50.0f, 0.0f}});
        Agent::mediator.ResetBuffer();
        // An eternal scheme, as in the other tests where the modules must prepare and rate.
        auto all = std::make_unique<ControlScheme>();
        all->SetEternal(0.0f);
        bh->schemes.AddGoing(std::move(all));
    }

    // Player 12 of the scenario is the one written to TheirTeam[0]. Its observation time sets how
    // long ago he was seen. SetArounds runs after their_goalie is set, so the surroundings are
    // rebuilt with him as their goalie.
    void TheirGoalie(int last_seen_ago)
    {
        testsupport::PlayerState g({{50.0f, -5.0f}});
        g.goalie = true;
        sc.Player(12, g);
        wm::TheirTeam[0].last_observed_pos_time = sc.Now() - last_seen_ago;
        wm::FieldInfo.their_goalie = 1;
        wm::FieldInfo.SetArounds();
    }

    float ShotPriority()
    {
        // CanHandle comes before RunHandle, as in every test here. The shot must come out valid
        // for its priority to mean anything.
        bh->CanHandle();
        bh->RunHandle(false);
        EXPECT_TRUE(bh->shoot.IsValidShoot());
        return bh->shoot.priority;
    }

    Scenario sc;
    std::unique_ptr<BallHandle> bh = std::make_unique<BallHandle>();
};

TEST_P(ShotRating, TheirGoalieSeenLongAgoGivesNoSureShot)
{
    TheirGoalie(5);
    // Five cycles is beyond the sure shot's window, so the plain rating stands, below the sure
    // shot's 1.0.
    EXPECT_NEAR(ShotPriority(), 0.9457f, 1e-3f);
}

TEST_P(ShotRating, TheirGoalieSeenNowAllowsTheSureShot)
{
    TheirGoalie(0);
    EXPECT_FLOAT_EQ(ShotPriority(), 1.0f);
}

TEST_P(ShotRating, TheirGoalieLostIsAnUnknownGoalie)
{
    TheirGoalie(5);
    wm::TheirTeam[0].pos_conf = 0.0f;
    // With no position confidence he counts as unknown, which takes 0.5 off, as in ShotSteps:
    // 0.9457 becomes 0.4457.
    EXPECT_NEAR(ShotPriority(), 0.4457f, 1e-3f);
}

RC_ON_BOTH_SIDES(ShotRating);

class BallHandleRoot : public testsupport::SideScene {};

TEST_P(BallHandleRoot, AStandstillLowersThePassStampBeforeTheNextDecision)
{
    Scenario sc;
    sc.Me({{0, 0}});
    sc.Ball({{20, 0}});
    // Shifts left pending by earlier tests are cleared first, so exactly one is carried out below.
    Agent::ResetTimeShifts();
    Agent::ballhandle.pass.prepared.Setdata(true, sc.Now());
    // From the receive thread: counted, not yet carried out.
    Agent::TimeShift();
    EXPECT_EQ(Agent::ballhandle.pass.prepared.time, sc.Now());
    Agent::behave();
    EXPECT_EQ(Agent::ballhandle.pass.prepared.time, sc.Now() - 1);
    EXPECT_EQ(Agent::PendingTimeShifts(), 0);
}

TEST_P(BallHandleSubmit, ViewModeBugOnlyWhenTheBallIsNotFresh)
{
    DecisionLog log;
    // Only the ball's observation time changes between the two runs, so it alone decides whether
    // the line appears.
    wm::ball.last_observed_pos_time = sc_.Now();
    bh_.RunHandle(false);
    EXPECT_FALSE(log.Contains("view mode bug"));
    wm::ball.last_observed_pos_time = sc_.Now() - 1;
    bh_.RunHandle(false);
    EXPECT_TRUE(log.Contains("view mode bug"));
}

}  // namespace

namespace {

TEST(BallHandleRating, PassCandidateTerms)
{
    // A receiver at x = 40 lies beyond the middle band: room 1 whatever is ahead.
    EXPECT_FLOAT_EQ(bhrate::ForwardSpace(40.0f, 41.0f, 45.0f, 52.5f), 1.0f);
    EXPECT_FLOAT_EQ(bhrate::ForwardSpace(-5.0f, -4.0f, 10.0f, 52.5f), 1.0f);
    // Inside it: the point ahead of the front, up to 10.
    EXPECT_FLOAT_EQ(bhrate::ForwardSpace(10.0f, 15.0f, 12.0f, 52.5f), 0.3f);
    EXPECT_FLOAT_EQ(bhrate::ForwardSpace(10.0f, 30.0f, 8.0f, 52.5f), 1.0f);
    EXPECT_FLOAT_EQ(bhrate::ForwardSpace(10.0f, 9.0f, 8.0f, 52.5f), 0.0f);

    // The floor lifts a zero rating to 0.009 but leaves 0.3 as it is.
    EXPECT_NEAR(bhrate::OffensiveFloor(0.0f), 0.009f, 1e-6f);
    EXPECT_FLOAT_EQ(bhrate::OffensiveFloor(0.3f), 0.3f);

    struct Way {
        float dr, m, e, ahead;
        bool forward;
        float want;
    };
    const Way ways[] = {
        {2, 12, 3, 0, false, (0.2f + 0.8f) * 1.0f * 0.6f},     // s capped at 10
        {2, 7, 1, 0, false, (1 / 2.5f) * 0.5f * 0.6f},         // e <= 2
        {2, 1, 3, 0, true, 0.0f},                              // nobody's way: s = 0
        {2, 12, 3, 20, true, 1.0f * (0.8f * 15 + 6) / 10.0f},  // ahead capped at 15
        {2, 12, 3, -9, true, 1.0f * (0.8f * -5 + 6) / 10.0f},  // and at -5
    };
    for (const Way& w : ways)
        EXPECT_NEAR(bhrate::NextWay(w.dr, w.m, w.e, w.ahead, w.forward), w.want, 1e-5f)
            << w.dr << " " << w.m << " " << w.e << " " << w.ahead;

    struct Res {
        float security;
        int form;
        float o, to_ball, way;
        bool box;
        float x, want;
    };
    // Each row changes one term against its neighbour, so the comment beside it names the step
    // that moves the result.
    const Res res[] = {
        {1.0f, 0, 0.6f, 10, 0.0f, true, 45, 0.06f},    // (45, 5), way 0: 0.1 x o
        {1.0f, 0, 0.6f, 10, 0.0f, true, 39, 0.0f},     // not beyond 40
        {0.25f, 1, 1.0f, 10, 0.25f, false, 0, 0.25f},  // root: 0.5 x 0.5
        {0.5f, 2, 1.0f, 10, 0.25f, false, 0, 0.125f},  // square: 0.25 x 0.5
        {0.5f, 3, 1.0f, 10, 0.25f, false, 0, 0.25f},   // other forms leave it
        {1.0f, 0, 0.8f, 2, 1.0f, false, 0, 0.4f},      // within 3 of the ball: o halved
    };
    for (const Res& r : res)
        EXPECT_NEAR(bhrate::NNResolution(r.security, r.form, r.o, r.to_ball, r.way, r.box, r.x),
                    r.want, 1e-5f)
            << r.security << " form " << r.form;
}

// Each SideScene fixture of this file runs once for each side.
RC_ON_BOTH_SIDES(BallHandleSubmit);

RC_ON_BOTH_SIDES(BallHandleShoot);

RC_ON_BOTH_SIDES(BallHandleDribble);

RC_ON_BOTH_SIDES(BallHandleRoot);

}  // namespace
