// The shot search on scenario-builder worlds, default server parameters.
#include "skills/shoot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/clientparam.h"
#include "foundation/smp_func.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/field.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;

constexpr float kShootTol = 1e-3f;

class ShootTest : public testsupport::SideScene {
protected:
    void SetUp() override { GT_speed_utils::Initialize(); }

    // The ball at my feet at pos.
    void BallAtMyFeet(const V& pos)
    {
        sc_.Me(SelfState(pos - V(0.5f, 0), {0, 0}, 0.0f));
        sc_.Ball({pos, {0, 0}});
        wm::ball.kickable_flag = true;
    }

    Scenario sc_;
    Shoot shoot_;
};

TEST_P(ShootTest, OpenGoalCandidatesAndWidth)
{
    struct Case {
        float x;
        int candidates;
        float width;
    };
    for (const Case c :
         {Case{40, 23, 58.5f}, Case{30, 19, 34.5f}, Case{47, 32, 103.5f}, Case{52, 48, 171.5f}}) {
        shoot_.Initballpos(V(c.x, 0));
        EXPECT_TRUE(shoot_.GetShootInfo());
        EXPECT_EQ(shoot_.Num_ShootInfos(), c.candidates) << c.x;
        EXPECT_NEAR(shoot_.GetShootWidth(), c.width, 0.01f) << c.x;
        // Directions run from the right post to the left one.
        EXPECT_NEAR(shoot_.GetShootInfoAt(0).ShootAngle(), (V(52.5f, -7.01f) - V(c.x, 0)).Angle(),
                    kShootTol);
        EXPECT_LT(shoot_.GetShootInfoAt(shoot_.Num_ShootInfos() - 1).ShootAngle(),
                  (V(52.5f, 7.01f) - V(c.x, 0)).Angle());
    }
}

TEST_P(ShootTest, OneDirection)
{
    shoot_.Initballpos(V(40, 0));
    ASSERT_TRUE(shoot_.GetShootInfo(0.0f));
    const ShootInfo& s = shoot_.GetShootInfoAt(0);
    EXPECT_NEAR(s.MinShootSpeed(), 0.75f, kShootTol);
    EXPECT_FLOAT_EQ(s.ShootAngle(), 0.0f);
    EXPECT_FLOAT_EQ(s.post_factor, 0.0f);
    EXPECT_FLOAT_EQ(s.goalie_factor, 0.0f);
    // Away from the goal line: no candidate.
    EXPECT_FALSE(shoot_.GetShootInfo(180.0f));
    EXPECT_EQ(shoot_.Num_ShootInfos(), 1);
    // At a post the post factor is a half, 4 degrees off a quarter.
    EXPECT_NEAR(shoot_.Getprob_post(shoot_.first_angle), 0.5f, kShootTol);
    EXPECT_NEAR(shoot_.Getprob_post(shoot_.first_angle + 4.0f), 0.25f, kShootTol);
}

TEST_P(ShootTest, CandidateListIsBounded)
{
    shoot_.Initballpos(V(40, 0));
    for (int i = 0; i < 60; ++i)
        shoot_.AddShootInfo(1.0f, static_cast<float>(i), 0.0f);
    EXPECT_EQ(shoot_.Num_ShootInfos(), Shoot::kCandidates);
    EXPECT_FLOAT_EQ(shoot_.GetShootInfoAt(49).ShootAngle(), 49.0f);
    // The opponents' list holds 11.
    for (int i = 0; i < 14; ++i)
        shoot_.Addopponent(V(5, static_cast<float>(i)));
    EXPECT_EQ(shoot_.opponents.Num_datas(), Shoot::kOpponents);
}

TEST_P(ShootTest, GoalieAndOpponentsCloseDirections)
{
    shoot_.Initballpos(V(40, 0));
    shoot_.GetShootInfo();
    const float open = shoot_.GetShootWidth();

    // A goalie near the right post closes that side and asks for faster
    // shots past it.
    shoot_.Initballpos(V(40, 0));
    shoot_.Setgoaliepos(V(11.0f, -5.0f));
    shoot_.GetShootInfo();
    EXPECT_GT(shoot_.Num_ShootInfos(), 0);
    EXPECT_LT(shoot_.GetShootWidth(), open);
    const float toward = V(11.0f, -5.0f).Angle();
    for (int i = 0; i < shoot_.Num_ShootInfos(); ++i) {
        const ShootInfo& s = shoot_.GetShootInfoAt(i);
        EXPECT_GT(AngleDifference(s.ShootAngle(), toward), 10.0f) << s.ShootAngle();
        EXPECT_GE(s.MinShootSpeed(), 0.75f - kShootTol);
    }
    // Its supposed position, moved toward the middle of the goal, blocks
    // directions near it and marks them.
    shoot_.Initballpos(V(40, 0));
    shoot_.Setgoaliepos(V(11.0f, -5.0f));
    shoot_.Setgoalieradius(2.0f);
    ASSERT_EQ(shoot_.supposed.Num_datas(), 1);
    EXPECT_NEAR(shoot_.supposed.Data(0).dist(V(11.0f, -5.0f)), 2.0f, kShootTol);
    shoot_.GetShootInfo();
    bool marked = false;
    for (int i = 0; i < shoot_.Num_ShootInfos(); ++i)
        marked = marked || shoot_.GetShootInfoAt(i).goalie_factor > 0.0f;
    EXPECT_TRUE(marked);

    // An opponent on the line of a direction closes it.
    shoot_.Initballpos(V(40, 0));
    shoot_.Addopponent(V(3.0f, 0));
    EXPECT_FALSE(shoot_.GetShootInfo(0.0f));
}

TEST_P(ShootTest, SupposedGoalie)
{
    shoot_.Initballpos(V(40, 0));
    // The middle of the goal lies along 0; the ideal point 0.66 of the way.
    EXPECT_NEAR(shoot_.Supposegoalie(V(48, 0), 20.0f, true).dist(V(48.25f, 0)), 0.0f, kShootTol);
    const V moved = shoot_.Supposegoalie(V(50, 4), 1.0f, true);
    EXPECT_NEAR(moved.dist(V(50, 4)), 1.0f, kShootTol);
    EXPECT_LT(moved.dist(V(48.25f, 0)), V(50, 4).dist(V(48.25f, 0)));
    // Without moving toward it: the side farther off the middle.
    EXPECT_EQ(shoot_.Supposegoalie(V(50, 1), 2.0f, false), V(50, 3));
    EXPECT_EQ(shoot_.Supposegoalie(V(50, -1), 2.0f, false), V(50, -3));
}

TEST_P(ShootTest, SmartShootFromTheWorld)
{
    // Not kickable: nothing is searched.
    sc_.Ball({{40, 0}, {0, 0}});
    wm::ball.kickable_flag = false;
    EXPECT_FALSE(shoot_.SmartShoot());

    BallAtMyFeet(V(40, 0));
    // Their goalie seen long ago: its radius counts 3 at most.
    PlayerState keeper({50, -4});
    keeper.goalie = true;
    keeper.active_radius = 10.0f;
    sc_.Player(12, keeper);
    wm::FieldInfo.SetArounds();
    wm::FieldInfo.their_goalie = 1;
    EXPECT_TRUE(shoot_.SmartShoot());
    ASSERT_TRUE(shoot_.goalie_set);
    ASSERT_EQ(shoot_.supposed.Num_datas(), 1);
    EXPECT_NEAR((shoot_.supposed.Data(0) + V(40, 0)).dist(V(50, -4)), 3.0f, kShootTol);
    EXPECT_EQ(shoot_.opponents.Num_datas(), 0);
}

TEST_P(ShootTest, OpponentsInFrontOrder)
{
    BallAtMyFeet(V(40, 0));
    // Four ahead of the ball, then two more than 5 m behind it.
    const V ahead[] = {V(50, 10), V(48, -12), V(46, 15), V(44, -16)};
    int id = 13;
    for (const V& p : ahead)
        sc_.Player(id++, PlayerState(p));
    sc_.Player(id++, PlayerState({34, 5}));
    sc_.Player(id++, PlayerState({30, -5}));
    wm::FieldInfo.SetArounds();
    ASSERT_EQ(wm::FieldInfo.Num_TheirVisiblePlayers(), 6);
    shoot_.SmartShoot();
    EXPECT_EQ(shoot_.opponents.Num_datas(), 4);

    // Among the first four, one far behind still counts.
    Scenario::ResetWorld();
    BallAtMyFeet(V(40, 0));
    sc_.Player(13, PlayerState({50, 10}));
    sc_.Player(14, PlayerState({48, -12}));
    sc_.Player(15, PlayerState({30, 15}));
    wm::FieldInfo.SetArounds();
    shoot_.SmartShoot();
    EXPECT_EQ(shoot_.opponents.Num_datas(), 3);
}

TEST_P(ShootTest, GuessedWidth)
{
    EXPECT_FLOAT_EQ(shoot_.GuessShoot(V(0, 0), 2), 0.0f);
    const float open = shoot_.GuessShoot(V(40, 0), 2);
    EXPECT_NEAR(open, 58.5f, 0.01f);
    // The first opponent in front stands in for an unknown goalie.
    sc_.Player(13, PlayerState({51, 0}));
    wm::FieldInfo.SetArounds();
    const float guarded = shoot_.GuessShoot(V(40, 0), 2);
    EXPECT_TRUE(shoot_.goalie_set);
    EXPECT_LT(guarded, open);
}

RC_ON_BOTH_SIDES(ShootTest);

}  // namespace
