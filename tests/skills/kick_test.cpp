#include "skills/kick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "foundation/clientparam.h"
#include "serverlink/command.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

constexpr float kKickEps = 1e-3f;

// The kick rate of the default type for a ball at distance dist, dir
// degrees off the body: 0.027 x (1 - 0.25 |dir| / 180 - 0.25 gap / 0.7).
float Rate(float dist, float dir = 0.0f)
{
    return 0.027f * (1.0f - 0.25f * std::fabs(dir) / 180.0f - 0.25f * (dist - 0.385f) / 0.7f);
}

// The ball's position relative to me after the kick of cmd.
TVector<float> BallAfter(const Command& cmd)
{
    const Ball& b = wm::ball;
    return b.rel_pos + b.vel +
           Polar2Vector(Skill::action.Kickrate() * cmd.GetPower(),
                        cmd.GetAngle() + wm::Self.bodyfacing);
}

// I stand at the origin facing 0, at rest, with my default type known.
class KickSkill : public testsupport::SideScene {
protected:
    KickSkill()
    {
        sc.Me({{0, 0}});
        wm::Self.ChangeType(0);
    }

    // The ball at pos moving with vel, kickable unless said otherwise.
    void BallAt(TVector<float> pos, TVector<float> vel = {}, bool kickable = true)
    {
        sc.Ball(ObjectState(pos, vel));
        wm::ball.kickable_flag = kickable;
    }

    Scenario sc;
    Kick& kick = Skill::kick;
    Command cmd;
};

TEST_P(KickSkill, TurnRadiiFollowMyType)
{
    EXPECT_NEAR(ClientParam::turnball_radius, 0.805f, kKickEps);
    EXPECT_NEAR(ClientParam::turnball_radius_threshold, 0.4f, kKickEps);
}

TEST_P(KickSkill, SmartkickOnAStillBall)
{
    BallAt({0.385f, 0});
    EXPECT_NEAR(kick.smartkick(2.0f, 0.0f, cmd, KK_EXACT_SPEED), 2.0f, kKickEps);
    EXPECT_EQ(cmd.GetCMDType(), CMD_kick);
    EXPECT_NEAR(cmd.GetPower(), 74.074f, kKickEps);
    EXPECT_NEAR(cmd.GetAngle(), 0.0f, kKickEps);
    // More than full power: full power in the same direction.
    EXPECT_NEAR(kick.smartkick(3.0f, 0.0f, cmd, KK_MAX_SPEED), 2.7f, kKickEps);
    EXPECT_FLOAT_EQ(cmd.GetPower(), 100.0f);
    EXPECT_NEAR(cmd.GetAngle(), 0.0f, kKickEps);
    // The direction is relative to the body.
    sc.Me({{0, 0}, {}, 90.0f});
    BallAt({0, 0.385f});
    kick.smartkick(1.0f, -90.0f, cmd, KK_EXACT_SPEED);
    EXPECT_NEAR(std::fabs(cmd.GetAngle()), 180.0f, kKickEps);
    // Out of reach: nothing.
    BallAt({0.385f, 0}, {}, false);
    cmd.dash(50);
    EXPECT_FLOAT_EQ(kick.smartkick(2.0f, 0.0f, cmd, KK_EXACT_SPEED), 0.0f);
    EXPECT_EQ(cmd.GetCMDType(), CMD_none);
}

TEST_P(KickSkill, SmartkickOnAMovingBallBeyondFullPower)
{
    // Ball 0.5 ahead moving (1.5, 2.4): the ray along +x crosses the circle
    // of full-power kicks around (2.0, 2.4) twice ahead of the ball.
    BallAt({0.5f, 0}, {1.5f, 2.4f});
    const float r = 100.0f * Rate(0.5f);
    const float half = std::sqrt(r * r - 2.4f * 2.4f);
    struct Case {
        KK_Mode mode;
        float speed;
    } cases[] = {{KK_MAX_SPEED, 1.5f + half}, {KK_EXACT_SPEED, 1.5f - half}};
    for (const Case& c : cases) {
        EXPECT_NEAR(kick.smartkick(2.5f, 0.0f, cmd, c.mode), c.speed, kKickEps) << c.mode;
        EXPECT_NEAR(cmd.GetPower(), 100.0f, 0.01f) << c.mode;
        const TVector<float> after = BallAfter(cmd);
        EXPECT_NEAR(after.y, 0.0f, kKickEps) << c.mode;
        EXPECT_NEAR(after.x, 0.5f + c.speed, kKickEps) << c.mode;
    }
    // Moving too fast across the ray: stopped as far as it goes.
    BallAt({0.5f, 0}, {0, 2.8f});
    kick.smartkick(2.5f, 0.0f, cmd, KK_EXACT_SPEED);
    EXPECT_FLOAT_EQ(cmd.GetPower(), 100.0f);
    EXPECT_NEAR(cmd.GetAngle(), -90.0f, kKickEps);
}

TEST_P(KickSkill, LargestTurnAngleByTheBallsAngle)
{
    struct Case {
        float a;
        float x;
    } cases[] = {{0, 0},          {5, 2.8648f},     {95, 69.9009f}, {-95, 69.9009f},
                 {180, 83.0789f}, {-180, 83.0789f}, {360, 0},       {170, 83.0789f}};
    for (const Case& c : cases)
        EXPECT_NEAR(kick.getmaxincangle(c.a), c.x, kKickEps) << c.a;
    EXPECT_FLOAT_EQ(kick.getspeedinc(60.0f, 0.0f), 0.0f);
    // A turn toward the kick direction gains speed.
    EXPECT_GT(kick.getspeedinc(90.0f, 60.0f), 0.0f);
}

TEST_P(KickSkill, StopballSettlesTheBallNearTheBody)
{
    BallAt({0.7f, 0});
    ASSERT_TRUE(kick.stopball(cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_stay);
    EXPECT_FLOAT_EQ(cmd.GetAngle(), 0.0f);
    // A rolling ball is kicked against its motion, back to 0.7 from me.
    BallAt({0.7f, 0}, {0.5f, 0});
    ASSERT_TRUE(kick.stopball(cmd));
    ASSERT_EQ(cmd.GetCMDType(), CMD_kick);
    EXPECT_NEAR(std::fabs(cmd.GetAngle()), 180.0f, kKickEps);
    EXPECT_NEAR(BallAfter(cmd).x, 0.7f, kKickEps);
    // Out of reach: false, the command untouched.
    BallAt({0.7f, 0}, {}, false);
    cmd.dash(30);
    EXPECT_FALSE(kick.stopball(cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
}

TEST_P(KickSkill, TurnBall)
{
    // Too near the body: pushed away at 0.1 in its own direction.
    BallAt({0.35f, 0});
    EXPECT_EQ(kick.turn_ball(90.0f, cmd, 0.805f, KK_EXACT_SPEED), 3);
    EXPECT_NEAR(cmd.GetPower() * Rate(0.35f), 0.1f, kKickEps);
    EXPECT_NEAR(cmd.GetAngle(), 0.0f, kKickEps);
    // Turned by 90 degrees to halfway between its distance and the radius.
    BallAt({0.6f, 0});
    EXPECT_EQ(kick.turn_ball(90.0f, cmd, 0.805f, KK_MAX_SPEED), 4);
    TVector<float> after = BallAfter(cmd);
    EXPECT_NEAR(after.x, 0.0f, kKickEps);
    EXPECT_NEAR(after.y, (0.6f + 0.805f) / 2.0f, kKickEps);
    // Clockwise by the same angle.
    EXPECT_EQ(kick.turn_ball(TD_Clockwise, 90.0f, cmd, 0.805f, KK_EXACT_SPEED), 4);
    after = BallAfter(cmd);
    EXPECT_NEAR(after.y, -(0.6f + 0.805f) / 2.0f, kKickEps);
    // My drift is made good: the ball ends at the same place relative to me.
    sc.Me({{0, 0}, {0.3f, 0}});
    BallAt({0.6f, 0});
    kick.turn_ball(90.0f, cmd, 0.805f, KK_EXACT_SPEED);
    after = BallAfter(cmd) - wm::Self.vel;
    EXPECT_NEAR(after.x, 0.0f, kKickEps);
    EXPECT_NEAR(after.y, 0.7025f, kKickEps);
    // Out of reach: the command untouched.
    BallAt({0.6f, 0}, {}, false);
    cmd.dash(20);
    EXPECT_EQ(kick.turn_ball(90.0f, cmd, 0.805f, KK_EXACT_SPEED), 1);
    EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
}

TEST_P(KickSkill, TurnBallPastTheBodyTakesTheTangentOfItsSide)
{
    // A small radius would end inside the body: the tangent, on the side
    // the turn goes to, with the speed of the part outside the body only.
    BallAt({0.6f, 0});
    const float tangent = 180.0f - std::asin(0.4f / 0.6f) * 180.0f / static_cast<float>(M_PI);
    const float speed = std::sqrt(0.6f * 0.6f - 0.4f * 0.4f);
    struct Case {
        float angle;
        float dir;
    } cases[] = {{180.0f, tangent}, {-180.0f, -tangent}, {-150.0f, -tangent}};
    for (const Case& c : cases) {
        EXPECT_EQ(kick.turn_ball(c.angle, cmd, 0.1f, KK_EXACT_SPEED), 4) << c.angle;
        EXPECT_NEAR(cmd.GetAngle(), c.dir, 0.01f) << c.angle;
        EXPECT_NEAR(cmd.GetPower() * Rate(0.6f), speed, kKickEps) << c.angle;
        EXPECT_TRUE(std::isfinite(cmd.GetPower()));
    }
}

TEST_P(KickSkill, Wisekick)
{
    // One kick gives the speed: made at once.
    BallAt({0.5f, 0});
    EXPECT_EQ(kick.wisekick(1.0f, 0.0f, cmd, KK_EXACT_SPEED), 4);
    EXPECT_NEAR(BallAfter(cmd).x, 1.5f, kKickEps);
    // Back toward me: the kick would hit my body, the ball is turned by 30.
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_EQ(kick.wisekick(0.3f, 180.0f, cmd, KK_EXACT_SPEED), 5);
    EXPECT_TRUE(log.Contains("Adjust 30"));
    ASSERT_EQ(cmd.GetCMDType(), CMD_kick);
    const TVector<float> after = BallAfter(cmd);
    EXPECT_NEAR(after.Angle(), 30.0f, 0.1f);
    // Too fast for one kick from behind me: a preparing turn that keeps the
    // ball kickable next cycle.
    BallAt({-0.6f, 0.1f});
    const int r = kick.wisekick(2.8f, 0.0f, cmd, KK_MAX_SPEED);
    EXPECT_TRUE(r == 5 || r == 6) << r;
    ASSERT_EQ(cmd.GetCMDType(), CMD_kick);
    EXPECT_LE(BallAfter(cmd).mod(), wm::Self.kickable_area);
    // Out of reach.
    BallAt({2.0f, 0}, {}, false);
    EXPECT_EQ(kick.wisekick(1.0f, 0.0f, cmd, KK_EXACT_SPEED), 1);
    EXPECT_EQ(cmd.GetCMDType(), CMD_none);
}

TEST_P(KickSkill, FreshPlannersHoldNoGrid)
{
    const auto fresh = std::make_unique<Kick>();
    for (int i = 0; i < Kick::kPlanners; ++i) {
        const kpos& c = fresh->planner(i).getkickpos(4, 6);
        EXPECT_FLOAT_EQ(c.pos.x, 0.0f);
        EXPECT_FLOAT_EQ(c.pos.y, 0.0f);
        EXPECT_TRUE(c.enabled);
    }
    EXPECT_EQ(fresh->Oainf().cycle, 0);
    EXPECT_FALSE(fresh->Oainf().all_enabled);
}

class OaKick : public KickSkill {
protected:
    OaKick() { kick.Initvpos("", "", "", ""); }
};

TEST_F(OaKick, OneKickSufficesLeavesTheObstaclesAlone)
{
    BallAt({0.5f, 0});
    sc.Player(14, PlayerState({1.5f, 0}));
    wm::FieldInfo.SetArounds();
    EXPECT_EQ(kick.oakick(1.0f, 0.0f, cmd, KK_EXACT_SPEED), 4);
    EXPECT_NEAR(BallAfter(cmd).x, 1.5f, kKickEps);
    EXPECT_EQ(kick.Oainf().cycle, 0);
    EXPECT_EQ(kick.Oainf().count, 0);
    // At the least speed asked, as hard as it goes.
    EXPECT_EQ(kick.oakick(1.0f, 0.0f, cmd, KK_MAX_SPEED), 4);
    EXPECT_FLOAT_EQ(cmd.GetPower(), 100.0f);
}

TEST_F(OaKick, PlanFromBehindTheBody)
{
    DecisionLog log(DecisionLog::Channels::All);
    BallAt({-0.6f, 0});
    const int r = kick.oakick(2.5f, 0.0f, cmd, KK_EXACT_SPEED);
    EXPECT_TRUE(r == 5 || r == 6) << r;
    EXPECT_TRUE(log.Contains("find success"));
    ASSERT_EQ(cmd.GetCMDType(), CMD_kick);
    // The first kick brings the ball to a cell of the plan, still kickable.
    const TVector<float> next = Skill::kick.planner(2).Getnextpos();
    EXPECT_NEAR(BallAfter(cmd).dist(next), 0.0f, 0.01f);
    EXPECT_LE(next.mod(), wm::Self.kickable_area);
    EXPECT_EQ(kick.Oainf().cycle, sc.Now());
    EXPECT_TRUE(kick.Oainf().all_enabled);
}

TEST_F(OaKick, ObstaclesAndBordersDisableCells)
{
    // An opponent 1.5 ahead, seen now: its reach covers the cells ahead.
    sc.Player(14, PlayerState({1.5f, 0}));
    wm::FieldInfo.SetArounds();
    DecisionLog log(DecisionLog::Channels::All);
    kick.SetOainf();
    ASSERT_EQ(kick.Oainf().count, 1);
    EXPECT_NEAR(kick.Oainf().radius[0], 1.5f, kKickEps);
    EXPECT_FALSE(kick.Oainf().border);
    EXPECT_TRUE(log.Contains("oa limited pos(1.5, 0.0), radius 1.5"));
    kick.Oa_limitpos(0.0f);
    for (int i = 0; i < Kick::kPlanners; ++i) {
        EXPECT_FALSE(kick.planner(i).getkickpos(4, 0).enabled);
        EXPECT_TRUE(kick.planner(i).getkickpos(4, 12).enabled);
        EXPECT_TRUE(kick.planner(i).getkickpos(4, 6).enabled);
    }
    // Toward 180 the same cells turn with the kick direction.
    kick.Oa_limitpos(180.0f);
    EXPECT_TRUE(kick.planner(0).getkickpos(4, 0).enabled);
    EXPECT_FALSE(kick.planner(0).getkickpos(4, 12).enabled);
}

TEST_F(OaKick, BordersDisableCellsBeyondTheLine)
{
    // At the right border with nobody near: cells beyond the line go.
    sc.Me({{52.3f, 0}});
    wm::FieldInfo.SetArounds();
    DecisionLog log(DecisionLog::Channels::All);
    kick.SetOainf();
    EXPECT_TRUE(kick.Oainf().border);
    EXPECT_EQ(kick.Oainf().count, 0);
    EXPECT_NEAR(kick.Oainf().right, 0.2f, kKickEps);
    EXPECT_TRUE(log.Contains("oa limited line(-34.0, 34.0, -104.8, 0.2)"));
    kick.Oa_limitpos(0.0f);
    EXPECT_FALSE(kick.planner(2).getkickpos(4, 0).enabled);
    EXPECT_TRUE(kick.planner(2).getkickpos(4, 12).enabled);
    EXPECT_FALSE(kick.Oainf().all_enabled);

    // Free again: every cell enabled once.
    sc.Me({{0, 0}});
    kick.SetOainf();
    EXPECT_TRUE(kick.Oainf().all_enabled);
    EXPECT_TRUE(kick.planner(2).getkickpos(4, 0).enabled);
}

TEST_F(OaKick, DisabledOpponentAndFarOpponents)
{
    // Beyond the visible distance nobody counts.
    sc.Player(14, PlayerState({3.5f, 0}));
    wm::FieldInfo.SetArounds();
    kick.SetOainf();
    EXPECT_EQ(kick.Oainf().count, 0);
    EXPECT_TRUE(kick.Oainf().all_enabled);
}

TEST_F(OaKick, FailedPlanFallsBackToWisekick)
{
    // Three opponents around me, last seen three cycles ago: their reach
    // covers every cell; no plan, the single-kick strategy decides.
    BallAt({-0.6f, 0});
    for (int i = 0; i < 3; ++i) {
        PlayerState p(Polar2Vector(2.9f, 90.0f + 120.0f * static_cast<float>(i)));
        p.seen = false;
        p.last_seen = sc.Now() - 3;
        sc.Player(14 + i, p);
    }
    wm::FieldInfo.SetArounds();
    DecisionLog log(DecisionLog::Channels::All);
    const int r = kick.oakick(2.5f, 0.0f, cmd, KK_EXACT_SPEED);
    EXPECT_TRUE(log.Contains("oa find fail"));
    EXPECT_EQ(kick.Oainf().count, 3);
    EXPECT_NEAR(kick.Oainf().radius[0], 2.9f, kKickEps);
    EXPECT_GE(r, 4);
    EXPECT_EQ(cmd.GetCMDType(), CMD_kick);
}

// ---- the team's weight tables ---------------------------------------------

const std::string kRoot = RC_SOURCE_DIR;

TEST_P(KickSkill, ShippedTablesPlanFromAroundTheBody)
{
    // Every table loads, and a still ball anywhere behind me is brought
    // round within the ten steps for a kick that one kick cannot give.
    for (int i = 0; i < Kick::kPlanners; ++i) {
        const std::string path = kRoot + "/data/kick_oa_" + static_cast<char>('a' + i);
        ASSERT_TRUE(kick.planner(i).Initvpos(path.c_str())) << path;
    }
    for (float speed : {2.2f, 2.45f, 2.7f}) {
        for (float dir = 100.0f; dir <= 260.0f; dir += 40.0f) {
            BallAt(Polar2Vector(0.7f, dir));
            DecisionLog log(DecisionLog::Channels::All);
            const int r = kick.oakick(speed, 0.0f, cmd, KK_EXACT_SPEED);
            EXPECT_TRUE(log.Contains("find success")) << speed << " from " << dir;
            EXPECT_TRUE(r == 5 || r == 6) << speed << " from " << dir;
            EXPECT_LE(BallAfter(cmd).mod(), wm::Self.kickable_area) << speed << " from " << dir;
        }
    }
}

// ---- on the wire ----------------------------------------------------------

class KickOnTheWire : public KickSkill {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.connected());
        link.BeginCycle();
    }

    testsupport::ServerLink link;
};

TEST_F(KickOnTheWire, KickText)
{
    BallAt({0.385f, 0});
    kick.smartkick(2.0f, 0.0f, cmd, KK_EXACT_SPEED);
    Skill::action.execute(cmd);
    EXPECT_EQ(link.Next(), std::string("(kick 74.07 0.00)") + '\0');
}

RC_ON_BOTH_SIDES(KickSkill);

}  // namespace
