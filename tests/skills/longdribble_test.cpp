#include "skills/longdribble.h"

#include <gtest/gtest.h>

#include <cmath>

#include "clang/tactic.h"
#include "clang/tacticaction.h"
#include "foundation/clientparam.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/expectvector.h"
#include "support/player/scenario.h"
#include "worldmodel/field.h"
#include "worldmodel/unknownplayer.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::ExpectNear;
using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

constexpr float kLongdribbleEps = 1e-3f;

// I stand at the origin, at rest, a forward of the default type; the ball
// lies still at my feet; no tactic runs unless a test sets one.
class LongDribbleTest : public testsupport::SideScene {
protected:
    LongDribbleTest()
    {
        Me({0, 0});
        wm::Self.ChangeType(0);
        wm::Self.SetRole(wm::Self.role_number, "CF");
        BallAt({0.5f, 0});
        wm::FieldInfo.SetArounds();
        wm::tacticmanager.current_action = &tactic;
    }

    void Me(TVector<float> pos, float body = 0.0f) { sc.Me({pos, {}, body}).Sight(true, sc.Now()); }

    void BallAt(TVector<float> pos, TVector<float> vel = {})
    {
        sc.Ball(ObjectState(pos, vel));
        wm::ball.kickable_flag = wm::ball.distance < wm::Self.kickable_area;
    }

    // Where a point of time t without turns lands: t - 1 dashes after the
    // kick cycle, one player size farther.
    TVector<float> RunTarget(int t) const
    {
        const TVector<float> p = wm::Self.PredictPosWithWait(100.0f, t);
        const TVector<float> d = p - wm::Self.pos;
        return wm::Self.pos + d * ((d.mod() + wm::Self.player_size) / d.mod());
    }

    LongDribblePoint Make(int d, int t)
    {
        LongDribblePoint pt;
        pt.MakeLongDribblePoint(d, t);
        return pt;
    }

    Scenario sc;
    tTacticAction tactic;
};

// ---- one candidate --------------------------------------------------------------

TEST_P(LongDribbleTest, DirectionIndexFromTheGoalDirection)
{
    const struct {
        TVector<float> ball;
        int d;
        float angle;
    } cases[] = {
        {{0.5f, 0}, 0, 0.0f},
        {{0.5f, 0}, 1, 10.0f},
        {{0.5f, 0}, 35, -10.0f},
        {{0.5f, 0}, 18, -180.0f},
        // From (10, 10) the goal centre lies at -13.24 degrees.
        {{10, 10}, 0, -13.2405f},
        {{10, 10}, 35, -23.2405f},
    };
    for (const auto& c : cases) {
        BallAt(c.ball);
        EXPECT_NEAR(Make(c.d, 5).angle, c.angle, kLongdribbleEps) << c.d;
    }
}

TEST_P(LongDribbleTest, AllowedDirectionsOutsideTheShootingZone)
{
    const struct {
        int d;
        float facing;
        bool valid;
    } cases[] = {
        {6, 60.0f, true},    {7, 70.0f, false}, {30, -60.0f, true},
        {29, -70.0f, false}, {0, 0.0f, true},
    };
    for (const auto& c : cases) {
        Me({0, 0}, c.facing);
        BallAt({0.5f, 0});
        const LongDribblePoint pt = Make(c.d, 6);
        EXPECT_EQ(pt.valid, c.valid) << c.d;
        if (!c.valid) {
            EXPECT_FLOAT_EQ(pt.security, 0.0f) << c.d;
        }
    }
    // Beyond 90 degrees nothing is allowed: with the goal direction at
    // 30.8 degrees index 6 points at 90.8.
    Me({0, -31.0f}, 90.8f);
    BallAt({0.5f, -31.0f});
    const LongDribblePoint wide = Make(6, 6);
    EXPECT_NEAR(wide.angle, 90.8f, 0.05f);
    EXPECT_FALSE(wide.valid);
}

TEST_P(LongDribbleTest, TurnCyclesBeyondFiveDegrees)
{
    const struct {
        float facing;
        int turns;
    } cases[] = {{5.0f, 0}, {-5.0f, 0}, {5.1f, 1}, {90.0f, 1}};
    for (const auto& c : cases) {
        Me({0, 0}, c.facing);
        BallAt({0.5f, 0});
        EXPECT_EQ(Make(0, 6).turn_cycles, c.turns) << c.facing;
    }
}

TEST_P(LongDribbleTest, TargetTooNearTheBallIsInvalid)
{
    const TVector<float> target = RunTarget(3);
    BallAt(target - TVector<float>(0.4f, 0));
    LongDribblePoint pt = Make(0, 3);
    EXPECT_FALSE(pt.valid);
    EXPECT_FLOAT_EQ(pt.security, 0.0f);
    // Given up before the kick is worked out.
    ExpectNear(pt.kick_accel, {0, 0});
    BallAt(target - TVector<float>(0.6f, 0));
    pt = Make(0, 3);
    EXPECT_GT(pt.kick_accel.mod(), 0.0f);
}

TEST_P(LongDribbleTest, KickBringsTheBallToTheTargetInTime)
{
    const TVector<float> vb(0.1f, 0.05f);
    BallAt({0.5f, 0}, vb);
    const struct {
        int t;
        float s;
    } cases[] = {{3, 2.94f}, {5, 4.654184f}};
    for (const auto& c : cases) {
        const LongDribblePoint pt = Make(0, c.t);
        ASSERT_TRUE(pt.valid) << c.t;
        ASSERT_TRUE(pt.kick) << c.t;
        ExpectNear(pt.target, RunTarget(c.t));
        const TVector<float> u = (pt.target - wm::ball.pos) / c.s;
        ExpectNear(pt.kick_accel, u - vb);
        ExpectNear(pt.ball_pos, wm::ball.pos + u);
        ExpectNear(pt.ball_vel, u * 0.94f);
        EXPECT_FLOAT_EQ(pt.security, 1.0f) << c.t;
    }
}

TEST_P(LongDribbleTest, RunningOntoARollingBall)
{
    // Rolling along my way: after 4 cycles it lies within two player sizes
    // of the 3-cycle target, where four dashes bring me within reach.
    BallAt({1.0f, 0}, {0.355f, 0});
    LongDribblePoint pt = Make(0, 3);
    ASSERT_TRUE(pt.valid);
    EXPECT_FALSE(pt.kick);
    EXPECT_EQ(pt.time, 4);
    EXPECT_EQ(pt.turn_cycles, 0);
    ExpectNear(pt.target, wm::ball.PredictPos(4));
    ExpectNear(pt.kick_accel, {0, 0});
    ExpectNear(pt.ball_pos, wm::ball.pos + wm::ball.vel);
    // An opponent controlling the ball: kicked as usual.
    wm::situation.NumTheirControllers = 1;
    pt = Make(0, 3);
    EXPECT_TRUE(pt.kick);
    EXPECT_EQ(pt.time, 3);
}

TEST_P(LongDribbleTest, SecurityByOpponentsNearTheTarget)
{
    // Nobody visible: not reduced.
    LongDribblePoint pt = Make(0, 3);
    ASSERT_TRUE(pt.valid);
    EXPECT_FLOAT_EQ(pt.security, 1.0f);
    // Near the side line the security starts at a half.
    Me({0, 32.5f});
    BallAt({0.5f, 32.5f});
    EXPECT_FLOAT_EQ(Make(0, 3).security, 0.5f);
    Me({0, 0});
    BallAt({0.5f, 0});
    // One nearer to the target than it is to me.
    sc.Player(14, PlayerState({3, 3}));
    wm::FieldInfo.SetArounds();
    pt = Make(0, 3);
    const float dmin = pt.target.dist({3, 3});
    EXPECT_NEAR(pt.security, dmin / std::sqrt(18.0f), kLongdribbleEps);
}

TEST_P(LongDribbleTest, GoalBonusOnlyForTheRayAhead)
{
    // The base offence of a point outside the shooting zone.
    auto base = [](const LongDribblePoint& pt, const TVector<float>& b) {
        const TVector<float> g(52.5f, 0);
        const float gain = 1.2f * (b.dist(g) - pt.target.dist(g));
        float dx = pt.target.x - b.x;
        if (std::fabs(pt.target.y) > std::fabs(b.y))
            dx -= (std::fabs(pt.target.y) - std::fabs(b.y)) / 3.0f;
        return 0.06f * std::max(0.8f * dx, gain) + 0.5f;
    };
    const struct {
        TVector<float> ball;
        int d;
        float facing;
        TVector<float> tactic;  // kind 4 toward it, to allow the direction
        float bonus;
        bool clamped;
    } cases[] = {
        // Straight at the goal: the posts are met.
        {{0.5f, 0}, 0, 0.0f, {}, 0.54f, false},
        // Straight up: parallel to the goal line, so the distance form
        // with 90 degrees gives nothing.
        {{0.6f, 0}, 9, 90.0f, {0, 20}, 0.0f, false},
        // Backward: the line behind the ball meets the goal line, the ray
        // does not; 0.06 x (9 - 18) takes the offence below 0.
        {{0, -0.6f}, 18, 180.0f, {-20, 0}, -0.54f, true},
    };
    for (const auto& c : cases) {
        Me({0, 0}, c.facing);
        BallAt(c.ball);
        tactic.kind = c.tactic == TVector<float>() ? TA_None : TA_Dribble;
        tactic.target_point = c.tactic;
        const LongDribblePoint pt = Make(c.d, 3);
        ASSERT_TRUE(pt.valid) << c.d;
        float expect = base(pt, c.ball) + c.bonus;
        if (c.clamped) {
            ASSERT_LT(expect, 0.0f);
            expect = 0.0f;
        }
        if (tactic.kind == TA_Dribble)
            expect *= 1.2f;
        EXPECT_NEAR(pt.offence, expect, kLongdribbleEps) << c.d;
    }
}

TEST_P(LongDribbleTest, TacticDirectionTestIsTwoSided)
{
    tactic.target_point = {20, 0};
    const struct {
        TVector<float> target;
        bool holds;
    } cases[] = {
        {{10, 0}, true},
        {{10, 1.5f}, true},
        {{10, -1.5f}, true},
        // 9.9 and 10.1 degrees on both sides.
        {{10 * Cos(9.9f), 10 * Sin(9.9f)}, true},
        {{10 * Cos(10.1f), 10 * Sin(10.1f)}, false},
        {{10 * Cos(-10.1f), 10 * Sin(-10.1f)}, false},
        // Far to the negative side: the signed form would let it pass.
        {{0, -10}, false},
        {{-10, 0.1f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TacticDirectionHolds(c.target, 10.0f), c.holds)
            << c.target.x << "," << c.target.y;
}

TEST_P(LongDribbleTest, ShootingZoneOffenceFromTheOpenAngle)
{
    Me({44.0f, 0});
    BallAt({44.5f, 0});
    // No goalie known: the middle between the posts stands for it, and the
    // open angle is the wider half.
    const LongDribblePoint pt = Make(0, 3);
    ASSERT_TRUE(pt.valid);
    auto open = [](const TVector<float>& x) {
        const float p1 = NormalizeAngle((TVector<float>(52.5f, -7.01f) - x).Angle(), -180);
        const float p2 = NormalizeAngle((TVector<float>(52.5f, 7.01f) - x).Angle(), -180);
        const float g = (p1 + p2) / 2.0f;
        return std::max(std::fabs(p1 - g), std::fabs(p2 - g));
    };
    EXPECT_NEAR(pt.offence, open(pt.target) / open(wm::ball.pos), kLongdribbleEps);
    // On the goal line beside the goal both posts lie in one direction:
    // the open angle of the ball is 0 and the offence 0, not a division.
    Me({51.0f, 14.0f}, -90.0f);
    BallAt({52.5f, 14.5f});
    for (int d = 0; d < LongDribble::kDirs; ++d) {
        const LongDribblePoint p = Make(d, 3);
        EXPECT_TRUE(std::isfinite(p.offence)) << d;
    }
}

// ---- the planner ------------------------------------------------------------------

TEST_P(LongDribbleTest, TimeBounds)
{
    const struct {
        int kind;
        const char* role;
        TVector<float> ball;
        int least;
        int greatest;
    } cases[] = {
        {TA_None, "CF", {0.5f, 0}, 4, 12},     {TA_NoDribble, "CF", {0.5f, 0}, 4, 11},
        {TA_None, "CM", {0.5f, 0}, 4, 9},      {TA_None, "LM", {0.5f, 0}, 4, 12},
        {TA_NoDribble, "CM", {0.5f, 0}, 4, 9}, {TA_NoDribble, "CM", {40, 0}, 3, 9},
        {TA_None, "CF", {36, 20.16f}, 3, 9},
    };
    for (const auto& c : cases) {
        tactic.kind = c.kind;
        wm::Self.SetRole(wm::Self.role_number, c.role);
        BallAt(c.ball);
        const LongDribble ld;
        EXPECT_EQ(ld.LeastTime(), c.least) << c.role << " " << c.kind;
        EXPECT_EQ(ld.GreatestTime(), c.greatest) << c.role << " " << c.kind;
    }
}

TEST_P(LongDribbleTest, ChanceByInterceptionCycles)
{
    const struct {
        float c;
        float chance;
    } cases[] = {{6, 1.0f},  {7, 0.95f},   {8, 0.3f},  {9, 0.1f},   {10, 0.01f},
                 {11, 0.0f}, {7.5f, 0.0f}, {-3, 1.0f}, {1000, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LongDribble::ChanceByCycles(c.c, 8), c.chance) << c.c;
}

TEST_P(LongDribbleTest, OpponentTooFarOrPointInvalid)
{
    LongDribble ld;
    LongDribblePoint pt = Make(0, 4);
    ASSERT_TRUE(pt.valid);
    sc.Player(12, PlayerState({30, 20}));
    OppInfo h;
    h.SetOppInfo(wm::TheirPlayer(12));
    EXPECT_EQ(h.id, 12);
    EXPECT_FLOAT_EQ(ld.OppCanGetBall(pt, h), 0.0f);
    pt.valid = false;
    EXPECT_FLOAT_EQ(ld.OppCanGetBall(pt, h), 1.0f);
}

TEST_P(LongDribbleTest, MovementRowsAndWeights)
{
    const struct {
        int id;
        int row;
    } rows[] = {{12, 1}, {22, 11}, {11, 0}, {23, 0}, {45, 0}, {50, 0}, {0, 0}, {-5, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(LongDribble::MovementRow(r.id), r.row) << r.id;

    wm::TheirPlayer(1).is_goalie = true;
    wm::TheirPlayer(2).tackle_cycles_left = 2;
    wm::TheirPlayer(3).tackle_cycles_left = 1;
    LongDribble ld;
    ld.MakeOppMovement();
    const struct {
        int row;
        float w[3];
    } weights[] = {{0, {0.1f, 0.2f, 0.7f}},
                   {1, {0.7f, 0.3f, 1.0f}},
                   {2, {0.0f, 0.0f, 0.9f}},
                   {3, {0.3f, 0.2f, 0.5f}},
                   {11, {0.3f, 0.2f, 0.5f}}};
    for (const auto& w : weights)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(ld.MovementWeights(w.row)[k], w.w[k]) << w.row << " " << k;
}

TEST_P(LongDribbleTest, ChoiceByScore)
{
    BallAt({30.0f, 0});
    LongDribble ld;
    const float s0 = 0.65f;
    auto set = [&](int d, int t, float security, float offence) {
        LongDribblePoint& p = ld.Point(d, t);
        p.valid = true;
        p.angle = 10.0f * d;
        p.time = t;
        p.kick = true;
        p.security = security;
        p.offence = offence;
    };
    // The threshold itself does not qualify.
    set(0, 5, s0, 1.0f);
    EXPECT_FALSE(ld.ChooseBest().valid);
    set(0, 5, s0 + 0.001f, 1.0f);
    EXPECT_EQ(ld.ChooseBest().time, 5);
    // Equal scores: the later time at least as near 8 wins.
    set(0, 5, 0.0f, 0.0f);
    set(1, 7, 0.9f, 1.0f);
    set(1, 9, 0.9f, 1.0f);
    EXPECT_EQ(ld.ChooseBest().time, 9);
    // A slightly higher score always wins.
    set(2, 4, 0.9f, 1.0005f);
    EXPECT_EQ(ld.ChooseBest().time, 4);
    // Beyond 75 degrees from the goal direction never.
    set(8, 6, 1.0f, 5.0f);
    EXPECT_EQ(ld.ChooseBest().time, 4);
    set(7, 6, 1.0f, 5.0f);
    const LongDribblePoint best = ld.ChooseBest();
    EXPECT_EQ(best.time, 6);
    EXPECT_FLOAT_EQ(best.angle, 70.0f);
}

TEST_P(LongDribbleTest, DisabledGoalieNearTargetsCutsToAFifth)
{
    // Their goalie, unable to act for 20 cycles, 3.5 m ahead of me: no
    // interception chance, but every target within 3 m of it keeps a
    // fifth of its security.
    Me({30.0f, 0});
    BallAt({30.5f, 0});
    PlayerState g({33.5f, 0.5f});
    g.goalie = true;
    sc.Player(12, g);
    Player& goalie = wm::TheirPlayer(12);
    goalie.tackling = true;
    goalie.tackle_cycles_left = 20;
    ASSERT_TRUE(goalie.IsSureDisabled());
    wm::FieldInfo.SetArounds();

    LongDribble ld;
    ld.MakeOppMovement();
    ld.MakeLongDribble();
    int near = 0;
    int far = 0;
    for (int d = 0; d < LongDribble::kDirs; ++d) {
        for (int t = ld.LeastTime(); t <= ld.GreatestTime(); ++t) {
            const LongDribblePoint& pt = ld.Point(d, t);
            if (!pt.valid)
                continue;
            const float alone = Make(d, t).security;
            const bool cut = pt.target.dist(goalie.pos) < 3.0f;
            (cut ? near : far) += 1;
            EXPECT_NEAR(pt.security, alone * (cut ? 0.2f : 1.0f), kLongdribbleEps) << d << " " << t;
        }
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
}

TEST_P(LongDribbleTest, OpponentWithoutNumberUsesTheFirstRow)
{
    // Seen without a number near the ball: its id lies beyond the table's
    // rows, and the planner reads row 0 for it.
    PlayerState u({3.0f, 2.0f});
    const int uid = sc.Unknown(wm::UnknownTheirPlayerList, u);
    ASSERT_GE(uid, 45);
    wm::FieldInfo.SetArounds();
    LongDribble ld;
    const LongDribblePoint best = ld.FindBest();
    if (best.valid) {
        EXPECT_GT(best.security, 0.65f);
    }
    EXPECT_EQ(LongDribble::MovementRow(uid), 0);
}

RC_ON_BOTH_SIDES(LongDribbleTest);

}  // namespace
