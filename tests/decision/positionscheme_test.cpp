// The position schemes: their run order in the manager, their targets and
// runs, and when each is active.
#include "decision/positionscheme.h"

#include <gtest/gtest.h>

#include <memory>

#include "decision/agent.h"
#include "decision/positioning.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "playerscene.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;
using V = TVector<float>;

// Tolerance for comparing computed target coordinates.
constexpr float kPositionschemeEps = 1e-3f;

class Schemes : public testsupport::PlayerScene {
protected:
    Schemes() : PlayerScene(9) {}

    // The ball at ball, held: the next control point is the ball's place.
    void Ready(V ball, int game_state = 1)
    {
        PlayerScene::Ready(ball, game_state);
        wm::situation.BallFree = false;
    }
};

TEST_P(Schemes, TheLastRegisteredRunsFirst)
{
    Me({0, 0}, "CF");
    Ready({0, 0});
    Positioning p;
    // Forces every scheme active so that only the manager's order decides which runs.
    auto always = [](std::unique_ptr<PositionScheme> s) {
        s->Active = &Scheme::Eternal_True;
        return s;
    };
    p.AddPositionScheme(always(PS_Flank_Assist::Generate()));
    p.AddPositionScheme(always(PS_Forward_List::Generate()));
    p.AddPositionScheme(always(PS_Flank_Shrink::Generate()));
    p.AddPositionScheme(always(SF_SetPlay_Assist::Generate()));
    p.schemes.Update(sc.Now());
    // The reverse of registration order: the set-play assist, added last, runs first and the flank
    // assist last.
    const char* expected[] = {"sf setplay runto", "side assist ps active", "mid ps active",
                              "sf runto"};
    for (const char* text : expected) {
        DecisionLog log(DecisionLog::Channels::All);
        ASSERT_TRUE(p.RunPS());
        EXPECT_TRUE(log.Contains(text)) << text;
        // The one that ran drops out for the next round.
        p.schemes.active.Rewind();
        // The head of the active list is the scheme that just ran.
        p.schemes.active.RetrElement()->Active = &Scheme::Eternal_False;
        p.schemes.Update(sc.Now());
    }
    // With all four switched off nothing runs. Each of the four earlier runs enrolled one command.
    EXPECT_FALSE(p.RunPS());
    EXPECT_EQ(Agent::mediator.NumCommands(), 4);
}

TEST_P(Schemes, ForwardListOffersItselfTowardTheMiddle)
{
    auto scheme = PS_Forward_List::Generate();
    Me({30, 0}, "CF");
    // Ball y of 5 gives target y -5 and the reverse: the target mirrors the ball across the axis
    // at x 44.
    for (const auto& [ball, target] : {std::pair{V(45, 5), V(44, -5)}, {V(45, -5), V(44, 5)}}) {
        Ready(ball);
        scheme->ponder(scheme.get());
        EXPECT_NEAR(scheme->target.x, target.x, kPositionschemeEps);
        EXPECT_NEAR(scheme->target.y, target.y, kPositionschemeEps);
    }
}

TEST_P(Schemes, ForwardListIsActive)
{
    auto scheme = PS_Forward_List::Generate();
    Me({30, 0}, "CF");
    Mate(10, {44, 2}, "LF");
    Ready({45, 5});
    wm::situation.Attack = true;
    wm::situation.MostPromisingController = 10;
    wm::situation.MostPromisingCycles = 1;
    // Active in attack when team-mate 10 is the most promising controller. The two checks below
    // show that a different controller, or my role changed from CF to LF, turns it off.
    EXPECT_TRUE(scheme->Active(*scheme));
    wm::situation.MostPromisingController = 15;
    EXPECT_FALSE(scheme->Active(*scheme));
    wm::situation.MostPromisingController = 10;
    Me({30, 0}, "LF");
    EXPECT_FALSE(scheme->Active(*scheme));
}

TEST_P(Schemes, FlankAssistTurnsNearItsTarget)
{
    auto scheme = PS_Flank_Assist::Generate();
    scheme->target = V(20, 10);
    scheme->facing = 60.0f;
    // Body at 0 against facing 60 is more than 30 off at one metre from the target, so it turns
    // and enrolls at priority 0.8.
    Me({19, 10}, "LF", 4000, 0);
    Ready({10, 0});
    ASSERT_TRUE(scheme->executor(scheme.get()));
    EXPECT_EQ(scheme->command.GetCMDType(), CMD_turn);
    EXPECT_FLOAT_EQ(scheme->enroll_priority, 0.8f);
    // Facing within 30: runs on while short of the target's x.
    Me({19, 10}, "LF", 4000, 40);
    ASSERT_TRUE(scheme->executor(scheme.get()));
    EXPECT_EQ(scheme->command.GetCMDType(), CMD_dash);
    // Past the target's x of 20, with the facing already right, no command is issued.
    Me({20.5f, 10}, "LF", 4000, 40);
    ASSERT_TRUE(scheme->executor(scheme.get()));
    EXPECT_EQ(scheme->command.GetCMDType(), CMD_none);
}

TEST_P(Schemes, FlankAssistPonder)
{
    auto scheme = PS_Flank_Assist::Generate();
    Me({10, -3}, "LF");
    Ready({10, 0});
    wm::FieldInfo.offside_line.Setdata(25, sc.Now());
    scheme->ponder(scheme.get());
    // The target x is the offside line of 25 minus 1.
    EXPECT_NEAR(scheme->target.x, 24.0f, kPositionschemeEps);
    EXPECT_NEAR(scheme->target.y, -15.0f, kPositionschemeEps);
    // Facing: the direction to the ball turned away by 115, toward 0.
    const float a = (V(10, 0) - V(24, -15)).Angle();
    // The angle is clamped at 0 from below.
    EXPECT_NEAR(scheme->facing, std::max(a - 115.0f, 0.0f), 1e-2);
}

TEST_P(Schemes, FlankShrinkKeepsTheAssistWhileTheForwardGoes)
{
    auto scheme = PS_Flank_Shrink::Generate();
    Me({30, -20}, "LF");
    Mate(10, {40, 5}, "CF");
    Ready({38, 8});
    wm::situation.Attack = true;
    wm::situation.MostPromisingController = 10;
    // Team-mate 10 is our only controller in the interception lists.
    Skill::interception.my_ctrl_list[0] = 10;
    Skill::interception.num_my_ctrl = 1;
    DecisionLog log;
    // Cycle 100: the full condition.
    ASSERT_TRUE(scheme->Active(*scheme));
    // Cycle 101: the forward goes for the ball but is not the next controller;
    // their fastest is farther from the ball: kept.
    sc.NextCycle();
    Me({30, -20}, "LF");
    Mate(10, {40, 5}, "CF");
    sc.Player(15, PlayerState({30, 15}));
    Ready({38, 8});
    wm::situation.Attack = false;
    wm::situation.MostPromisingController = 15;
    Skill::interception.their_ctrl_list[0] = 15;
    Skill::interception.num_their_ctrl = 1;
    // Kept by the previous cycle's activity despite the lost attack flag.
    EXPECT_TRUE(scheme->Active(*scheme));
    EXPECT_TRUE(log.Contains("keep assist"));
    // Cycle 103, after a cycle without: the full condition again, not met.
    sc.Cycle(103);
    Me({30, -20}, "LF");
    Mate(10, {40, 5}, "CF");
    sc.Player(15, PlayerState({30, 15}));
    Ready({38, 8});
    wm::situation.MostPromisingController = 15;
    EXPECT_FALSE(scheme->Active(*scheme));
}

class SetPlayAssist : public Schemes {
protected:
    void SetUp() override
    {
        Schemes::SetUp();
        // Each test gets a new scheme, so no state carries over from a previous test.
        scheme = SF_SetPlay_Assist::Generate();
    }
    std::unique_ptr<PositionScheme> scheme;
};

TEST_P(SetPlayAssist, TheBestPlacedSupporter)
{
    // The support point P = ball + 8.15 toward their goal: (8.15, 0).
    const V P(8.15f, 0);
    // Team-mate 8 stands 4 m behind P. Standing 4.3 m behind still makes me the supporter, but 5 m
    // does not.
    for (const auto& [behind, active] : {std::pair{5.0f, false}, {4.3f, true}}) {
        Me({P.x - behind, 0}, "MC");
        Mate(7, {0.5f, 0.5f});     // at the ball: the executor
        Mate(8, {P.x - 4.0f, 0});  // 4 m behind P: c = 4
        sc.PlayMode(10);
        Ready({0, 0}, 3);
        // Team-mate 7 takes the kick, so it is left out of the comparison.
        Agent::setplay.newsetplay.executor = 7;
        EXPECT_EQ(scheme->Active(*scheme), active) << behind;
    }
    // Ahead of P the distance counts more: 3 + 3 / 2.5 = 4.2, 3.5 + 1.4 = 4.9.
    for (const auto& [ahead, active] : {std::pair{3.0f, true}, {3.5f, false}}) {
        Me({P.x + ahead, 0}, "MC");
        Mate(7, {0.5f, 0.5f});
        Mate(8, {P.x - 4.0f, 0});
        Ready({0, 0}, 3);
        EXPECT_EQ(scheme->Active(*scheme), active) << ahead;
    }
}

TEST_P(SetPlayAssist, OurGoalKickUsesTheSideOfTheBall)
{
    struct Case {
        const char* role;
        bool active;
    };
    // With the ball at y 3 on our goal kick, the right-side back and midfielder join. The left
    // back, RF and the central back do not.
    const Case cases[] = {{"DR", true}, {"MR", true}, {"DL", false}, {"RF", false}, {"DC", false}};
    for (const Case& c : cases) {
        Me({-40, 10}, c.role);
        sc.PlayMode(8);
        Ready({-47, 3}, 3);
        wm::situation.GoalieKick = true;
        EXPECT_EQ(scheme->Active(*scheme), c.active) << c.role;
    }
    // Not in game state 3, not for the goalie.
    Me({-40, 10}, "DR");
    Ready({-47, 3}, 1);
    wm::situation.GoalieKick = true;
    EXPECT_FALSE(scheme->Active(*scheme));
}

TEST_P(SetPlayAssist, RunsAtSetPlaySpeedAndStaysNearTheTarget)
{
    Me({0, 0}, "MC");
    Ready({0, 0}, 3);
    scheme->target = V(0.5f, 0);
    // Half a metre from the target is close enough to stay.
    ASSERT_TRUE(scheme->executor(scheme.get()));
    EXPECT_EQ(scheme->command.GetCMDType(), CMD_stay);
    scheme->target = V(8, 0);
    ASSERT_TRUE(scheme->executor(scheme.get()));
    // Eight metres away it dashes.
    EXPECT_EQ(scheme->command.GetCMDType(), CMD_dash);
}

RC_ON_BOTH_SIDES(Schemes);
RC_ON_BOTH_SIDES(SetPlayAssist);

}  // namespace
