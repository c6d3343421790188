// Play with the team's shipped data (data/player.conf read from the
// repository's root, as the player reads it) in a scene from a match: a
// striker with the ball lying still at his feet 10 m in front of the goal,
// the goalie 5 m ahead of him and the two centre backs level with him 4 m
// away. The holder must do something with it (he shoots), and the other team
// must come for it: blocking a holder who stands goal-side of the backs loses
// to their formation points beside him, and the goalie keeps his line while
// the striker is a cycle from the ball, so without a back who goes for him
// the ball could lie there as long as the holder finds nothing to do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "decision/agent.h"
#include "serverlink/mediator.h"
#include "support/decisionlog.h"
#include "support/diagnostics.h"
#include "support/player/scenario.h"
#include "shippedoptions.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

struct Placed {
    bool attacker;  // of the striker's team
    int number;
    V pos;  // in the striker's own frame
    float body;
};

// The match's positions; the striker is number 11 at (43.32, -0.17), the ball
// at (42.54, -0.03), the defending goalie at (48, -0.19) and its centre backs
// 3 and 4 at (41.81, 3.8) and (41.79, -4.45).
const Placed kHeldBallScene[] = {
    {true, 1, {-44.89f, -1.02f}, 1},    {true, 2, {-4.13f, -20.08f}, 0},
    {true, 3, {-6.16f, -6.39f}, 0},     {true, 4, {-6.82f, 6.2f}, 0},
    {true, 5, {-4.44f, 19.94f}, 0},     {true, 6, {10.3f, -22.74f}, 0},
    {true, 7, {7.73f, -9.09f}, 0},      {true, 8, {7.71f, 8.11f}, 0},
    {true, 9, {9.5f, 22.13f}, 0},       {true, 10, {35.66f, 1.92f}, 48},
    {true, 11, {43.32f, -0.17f}, -5},   {false, 1, {48.0f, -0.19f}, -94},
    {false, 2, {41.2f, 11.53f}, 168},   {false, 3, {41.81f, 3.8f}, 70},
    {false, 4, {41.79f, -4.45f}, -101}, {false, 5, {40.98f, -12.17f}, 113},
    {false, 6, {31.47f, 23.13f}, 116},  {false, 7, {33.09f, 8.24f}, 106},
    {false, 8, {33.01f, -8.27f}, -123}, {false, 9, {31.25f, -23.03f}, 127},
    {false, 10, {-2.68f, 6.39f}, -177}, {false, 11, {1.64f, 0.06f}, 142},
};
const V kHeldBall(42.54f, -0.03f);

class HeldBallScene : public testsupport::SideScene {
protected:
    void SetUp() override
    {
        options_ = std::make_unique<testsupport::ShippedOptions>();
        ASSERT_TRUE(options_->Loaded());
    }

    void TearDown() override
    {
        options_.reset();
        // The world set up afresh with the options given back; its weight files are not
        // found from here, which is no concern of this test.
        testsupport::Diagnostics([this] { scenario_.reset(); });
    }

    // The scene as the given player of either team has it, in his own frame,
    // with the team's data loaded; the ball at the striker's feet.
    void Scene(bool attacker, int number)
    {
        testsupport::Diagnostics([&] {
            scenario_.reset();
            scenario_ =
                std::make_unique<testsupport::Scenario>(807, testsupport::kTestSide, number);
            Agent::Initialize();
        });
        const float turn = attacker ? 0.0f : 180.0f;
        auto own = [attacker](V p) { return attacker ? p : V(-p.x, -p.y); };
        for (const Placed& p : kHeldBallScene)
            if (p.attacker == attacker && p.number == number)
                scenario_->Me({own(p.pos), {}, p.body + turn});
        scenario_->Ball({own(kHeldBall)});
        for (const Placed& p : kHeldBallScene) {
            if (p.attacker == attacker && p.number == number)
                continue;
            testsupport::PlayerState s(own(p.pos));
            s.body = p.body + turn;
            s.goalie = p.number == 1;
            scenario_->Player(p.attacker == attacker ? p.number : p.number + 11, s);
        }
        // The ball within the striker's reach, as the update judges it.
        wm::ball.kickable_flag = attacker && number == 11;
        if (!attacker)
            wm::TheirTeam[10].controls_ball = true;
        scenario_->Sight(true, scenario_->Now());
    }

    static PrioredCommand Play()
    {
        EXPECT_EQ(Agent::behave(), 1);
        PrioredCommand best;
        Agent::mediator.Getbestaction(best);
        return best;
    }

private:
    std::unique_ptr<testsupport::ShippedOptions> options_;
    std::unique_ptr<testsupport::Scenario> scenario_;
};

TEST_P(HeldBallScene, TheStrikerHoldingTheBallStillBeforeTheGoalShoots)
{
    Scene(true, 11);
    const PrioredCommand best = Play();
    EXPECT_EQ(wm::situation.BallController, 11);
    EXPECT_EQ(best.GetActionType(), AT_SHOOT);
    EXPECT_EQ(best.GetCMDType(), CMD_kick);
}

// The striker (their number 11) holds the ball: the back nearest to him goes
// to block him goal-side, the other keeps his formation point.
TEST_P(HeldBallScene, TheBackNearestTheHolderGoesToBlockHim)
{
    const V holder(-43.32f, 0.17f);
    Scene(false, 3);
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    PrioredCommand best = Play();
    EXPECT_EQ(wm::situation.BallController, 22);
    EXPECT_EQ(best.GetActionType(), AT_POSITION_BLOCK);
    EXPECT_TRUE(best.GetCMDType() == CMD_turn || best.GetCMDType() == CMD_dash)
        << best.GetCMDType();
    EXPECT_TRUE(log.Contains("block the unblocked holder 22"));
    EXPECT_EQ(Agent::positioning.assignment.opponent, 22);
    EXPECT_LT(Agent::positioning.assignment.position.x, holder.x);

    Scene(false, 4);
    best = Play();
    EXPECT_EQ(best.GetActionType(), AT_POSITION_DEFENSE);
    EXPECT_EQ(Agent::positioning.assignment.kind, DF_Arrangement::FormationPoint);
}

RC_ON_BOTH_SIDES(HeldBallScene);

}  // namespace
