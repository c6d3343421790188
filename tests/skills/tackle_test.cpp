/*
 * Tests Tackle's failure probability and its tackle decisions on a world built by Scenario. The
 * facing-0 table fits a sum of three terms capped at 1: (x / 2.5)^6 in front, (x / 0.5)^6 behind
 * and (y / 1.25)^6 sideways. The turned cases show that the ball is taken relative to my body. The
 * fixture's Place sets me, my role and the ball and then calls SetArounds. The decision tests vary
 * the role, the probability, penalty-area support, my facing and who controls the ball.
 */
#include "skills/tackle.h"

#include <gtest/gtest.h>

#include <string>

#include "simserver/serverparam.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;

constexpr float kTackleEps = 1e-3f;

TEST(TackleFailProb, ByBallPositionFacingZero)
{
    Scenario sc;
    const Tackle t;
    struct Case {
        TVector<float> ball;
        float p;
    };
    const Case cases[] = {
        {{2.5f, 0}, 1.0f},        {{1.25f, 0}, 0.015625f}, {{-0.25f, 0}, 0.015625f},
        {{1, 0.625f}, 0.019721f}, {{3, 0}, 1.0f},          {{0, 0}, 0.0f},
    };
    // (1, 0.625) adds two terms: (1 / 2.5)^6 + (0.625 / 1.25)^6 = 0.004096 + 0.015625 = 0.019721.
    for (const Case& c : cases)
        EXPECT_NEAR(t.Tacklefailprob(c.ball, {0, 0}, 0.0f), c.p, kTackleEps)
            << c.ball.x << "," << c.ball.y;
    // Turned: the same ball relative to the body.
    EXPECT_NEAR(t.Tacklefailprob({0, 1.25f}, {0, 0}, 90.0f), 0.015625f, kTackleEps);
    EXPECT_NEAR(t.Tacklefailprob({10, 11.25f}, {10, 10}, 90.0f), 0.015625f, kTackleEps);
    EXPECT_NEAR(t.Tacklefailprob({-31, 20.625f}, {-30, 20}, 180.0f), 0.019721f, kTackleEps);
}

TEST(TackleFailProb, AreaOfZeroSizeNeverDivides)
{
    for (const char* name : {"tackle_dist", "tackle_back_dist", "tackle_width"}) {
        Scenario sc;
        // Each pass sets one of the three area sizes to 0, in a new Scenario with a new Tackle.
        ServerParam::instance().ParseOptions(("(" + std::string(name) + " 0)").c_str());
        const Tackle t;
        // On the player: every term 0.
        EXPECT_FLOAT_EQ(t.Tacklefailprob({0, 0}, {0, 0}, 0.0f), 0.0f) << name;
        // Off it along the zero-sized axis: 1.
        const TVector<float> off = std::string(name) == "tackle_dist" ? TVector<float>(1, 0)
                                   : std::string(name) == "tackle_back_dist"
                                       ? TVector<float>(-0.1f, 0)
                                       : TVector<float>(0.5f, 0.1f);
        EXPECT_FLOAT_EQ(t.Tacklefailprob(off, {0, 0}, 0.0f), 1.0f) << name;
    }
}

// I stand at pos facing body with the ball ahead at offset, seen now.
class TackleDecision : public testsupport::SideScene {
protected:
    void Place(TVector<float> pos, float body, TVector<float> offset, const char* role = "CM")
    {
        sc.Me({pos, {}, body});
        wm::Self.SetRole(wm::Self.role_number, role);
        sc.Ball({pos + offset});
        wm::FieldInfo.SetArounds();
    }

    Scenario sc;
    Tackle t;
};

TEST_P(TackleDecision, ByRoleAndProbability)
{
    // p = (1.5 / 2.5)^6 = 0.0467: everybody tackles.
    Place({0, 0}, 0.0f, {1.5f, 0}, "CD");
    EXPECT_TRUE(t.Tackable());
    // p = 0.3 (l = 2.5 x 0.3^(1/6)): a back does not, another player does.
    const float l = 2.5f * std::pow(0.3f, 1.0f / 6.0f);
    Place({0, 0}, 0.0f, {l, 0}, "CD");
    EXPECT_NEAR(t.Tacklefailprob(), 0.3f, kTackleEps);
    EXPECT_FALSE(t.Tackable());
    Place({0, 0}, 0.0f, {l, 0}, "CM");
    // The log is opened before Tackable, so it records the decision's line with the probability
    // 0.30.
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_TRUE(t.Tackable());
    EXPECT_TRUE(log.Contains("tackle 0.30!"));
    // p >= 0.4: nobody.
    Place({0, 0}, 0.0f, {2.4f, 0}, "CM");
    // (2.4 / 2.5)^6 = 0.783, well above 0.4.
    EXPECT_FALSE(t.Tackable());
}

TEST_P(TackleDecision, BallNotSeenOrTooFar)
{
    sc.Me({{0, 0}});
    sc.Ball({{1.0f, 0}});
    // The ball's sighting is invalidated for now, so even a ball 1 away is not tackled.
    wm::ball.seen_history.InvalidTime(sc.Now());
    EXPECT_FALSE(t.Tackable());
    Place({0, 0}, 0.0f, {2.6f, 0});
    EXPECT_FALSE(t.Tackable());
}

TEST_P(TackleDecision, OwnPenaltyAreaNeedsSupport)
{
    const float l = 2.5f * std::pow(0.3f, 1.0f / 6.0f);
    Place({-40, 10}, 0.0f, {l, 0});
    EXPECT_FALSE(t.Tackable());
    // A second team-mate within 2 of the ball.
    sc.Player(5, {{-40 + l, 11.0f}});
    // The two team-mates stand 1.0 and 0.5 from the ball, and SetArounds recounts who is near
    // before the second ask.
    sc.Player(6, {{-40 + l, 9.5f}});
    wm::FieldInfo.SetArounds();
    EXPECT_TRUE(t.Tackable());
    // Below 0.2 no support is needed.
    Place({-40, 10}, 0.0f, {1.5f, 0});
    EXPECT_TRUE(t.Tackable());
}

TEST_P(TackleDecision, FacingTheOwnGoalMouthNearThePosts)
{
    // At x = -35 a ball 1.5 behind me lies toward my own goal mouth. The same facing at x = -20 is
    // allowed.
    Place({-35, 0}, 180.0f, {-1.5f, 0});
    EXPECT_FALSE(t.Tackable());
    // Facing past the goal mouth.
    Place({-35, 0}, 135.0f, Polar2Vector(1.5f, 135.0f));
    EXPECT_TRUE(t.Tackable());
    // Far from the posts.
    Place({-20, 0}, 180.0f, {-1.5f, 0});
    EXPECT_TRUE(t.Tackable());
}

TEST_P(TackleDecision, FrontZoneFacingBackwards)
{
    // Only my facing differs between the two places at x = 30.
    Place({30, 0}, 180.0f, {-1.5f, 0});
    EXPECT_FALSE(t.Tackable());
    Place({30, 0}, 0.0f, {1.5f, 0});
    EXPECT_TRUE(t.Tackable());
}

TEST_P(TackleDecision, ForwardsWhenTheOpponentsHaveTheBall)
{
    Place({0, 0}, 0.0f, {2.0f, 0}, "CF");
    // p = 0.8^6 = 0.262.
    wm::situation.NumMyControllers = 0;
    wm::situation.NumTheirControllers = 1;
    wm::situation.ControlDegree = 0.5f;
    EXPECT_TRUE(t.TackableForward());
    // With one of our controllers present and ControlDegree 0.5 the forward holds back. Lowering
    // ControlDegree to 0.1 lets it tackle again.
    wm::situation.NumMyControllers = 1;
    EXPECT_FALSE(t.TackableForward());
    wm::situation.ControlDegree = 0.1f;
    EXPECT_TRUE(t.TackableForward());
    Place({0, 0}, 0.0f, {2.0f, 0}, "LM");
    EXPECT_FALSE(t.TackableForward());
}

RC_ON_BOTH_SIDES(TackleDecision);

}  // namespace
