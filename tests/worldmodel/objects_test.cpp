/*
 * Tests how world-model objects fold sights and heard positions into positions, when velocity
 * estimates restart, when unseen players are forgotten, and the view cone, prediction and bound
 * queries. Each test builds a Scenario that places me, the ball and players in the shared wm state
 * for a cycle. It then stores raw observations with set_polar or Parse_HearPos and folds them with
 * update or update_end before reading positions, velocities and flags.
 */
#include "worldmodel/objects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::Scenario;

namespace {

void ExpectNear(const TVector<float>& got, const TVector<float>& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
}

// An opponent never placed by the scenario: only what a test stores.
Player& Fresh()
{
    return wm::TheirTeam[6];
}

}  // namespace

TEST(Folding, SightIsRelativeToMyPositionAndHeadAtThatCycle)
{
    Scenario sc(100);
    // My head faces 30 degrees, so the sight at direction 20 and distance 10 lands at global angle
    // 50 from (-10, 5).
    sc.Me({{-10, 5}, {}, 30}).Sight(true, 100);
    Player& p = Fresh();
    p.set_polar(20.0f, 10.0f, 100);
    p.Prior_update();
    p.update(100);
    ExpectNear(p.Pos(100), TVector<float>(-10, 5) + Polar2Vector(10, 50));
    EXPECT_NEAR(p.ActiveRadius(100), 0.7071068f, 1e-6);
    EXPECT_FLOAT_EQ(p.pos_conf, 1.0f);
    EXPECT_TRUE(p.IsValidObject());
    EXPECT_TRUE(p.Updated_pos());
    EXPECT_TRUE(p.Updated_seen());
    EXPECT_EQ(p.Last_seen_time(), 100);
    ExpectNear(p.pos, p.Pos(100));
    EXPECT_NEAR(p.distance, 10.0f, 1e-4);
}

TEST(Folding, SightOfTheNextCycleWaitsForItsUpdate)
{
    Scenario sc(100);
    sc.Me({{0, 0}}).Me({{1, 0}}, 101);
    Player& p = Fresh();
    p.set_polar(0.0f, 10.0f, 100);
    p.set_polar(0.0f, 10.0f, 101);
    p.update(100);
    EXPECT_EQ(p.Last_seen_time(), 100);
    ASSERT_EQ(p.pending_sights.Num_datas(), 1);
    EXPECT_EQ(p.pending_sights.Data(0), 101);
    sc.NextCycle();
    p.update(101);
    EXPECT_EQ(p.Last_seen_time(), 101);
    ExpectNear(p.Pos(101), TVector<float>(11, 0));
    EXPECT_EQ(p.pending_sights.Num_datas(), 0);
}

TEST(Folding, FullPendingListDropsTheNewest)
{
    Scenario sc(110);
    Player& p = Fresh();
    // The sights arrive in the order 101, 102, 103, 100. The latest cycle becomes seen_time, and
    // the three earlier ones end up listed in ascending order.
    for (int t : {101, 102, 103, 100})
        p.set_polar(0.0f, 10.0f, t);
    ASSERT_EQ(p.pending_sights.Num_datas(), 3);
    EXPECT_EQ(p.pending_sights.Data(0), 100);
    EXPECT_EQ(p.pending_sights.Data(1), 101);
    EXPECT_EQ(p.pending_sights.Data(2), 102);
    EXPECT_EQ(p.seen_time(), 103);
    // A sight of the latest cycle again, and one already listed, add nothing.
    p.set_polar(1.0f, 10.0f, 103);
    p.set_polar(1.0f, 10.0f, 101);
    EXPECT_EQ(p.pending_sights.Num_datas(), 3);
}

TEST(Folding, DirectionOnlySightGivesNoPosition)
{
    Scenario sc(100);
    Player& p = Fresh();
    p.set_polar(20.0f, 100);
    EXPECT_TRUE(p.IsSeen());
    EXPECT_TRUE(p.IsSeen(100));
    p.update(100);
    EXPECT_FALSE(p.Updated_pos());
    EXPECT_FALSE(p.IsValidObject());
    EXPECT_EQ(p.Last_seen_time(), -1);
}

TEST(Folding, HeardPositionConfidenceFromItsExcessBound)
{
    Scenario sc(100);
    Player& p = Fresh();
    const float dist_qstep = static_cast<float>(ServerParam::instance().dist_qstep);
    // A bound 0.1 above what a sight at 20 m would give.
    const NoiseVector heard(TVector<float>(20, 0), dist_qstep * 20.0f + 0.1f);
    p.Parse_HearPos(TimedData<NoiseVector>(heard, 100));
    p.update(100);
    EXPECT_TRUE(p.heard_used);
    EXPECT_NEAR(p.pos_conf, 0.98473f, 1e-5);
    // ActiveRadius here is the heard bound plus 0.2, and the heard point itself becomes the
    // position.
    EXPECT_NEAR(p.ActiveRadius(100), heard.delta + 0.2f, 1e-6);
    ExpectNear(p.Pos(100), TVector<float>(20, 0));
    EXPECT_TRUE(p.IsValidObject());
}

TEST(Folding, HeardPositionKeepsTheSmallerBound)
{
    Player& p = Fresh();
    Scenario sc(100);
    // A later report of the same cycle with the larger bound 3.0 is ignored, so x stays 1.
    p.Parse_HearPos(TimedData<NoiseVector>(NoiseVector(TVector<float>(1, 0), 2.0f), 99));
    p.Parse_HearPos(TimedData<NoiseVector>(NoiseVector(TVector<float>(2, 0), 3.0f), 99));
    EXPECT_FLOAT_EQ(p.heard_pos.data.x, 1.0f);
    p.Parse_HearPos(TimedData<NoiseVector>(NoiseVector(TVector<float>(3, 0), 2.0f), 99));
    EXPECT_FLOAT_EQ(p.heard_pos.data.x, 3.0f);  // a tie replaces
}

// Positions are estimated up to 106 before estimate(107). A velocity last estimated at 100 is six
// cycles behind, so it restarts at zero with zero confidence. One at 101 is five behind and decays
// each cycle: 1 becomes decay^5 at 106 and decay^6 at 107.
TEST(Folding, VelocitiesRestartSixCyclesBehindNotFive)
{
    struct Case {
        int velocity_until;
        bool restarted;
    } cases[] = {{100, true}, {101, false}};
    for (const Case& c : cases) {
        Scenario sc(107);
        Player& p = Fresh();
        p.vel_history.Setdata(TVector<float>(1, 0), c.velocity_until);
        p.vel_estimated_until = c.velocity_until;
        p.vel_conf = 1.0f;
        p.pos_history.Setdata(TVector<float>(0, 0), 106);
        p.estimated_until = 106;
        p.estimate(107);
        const float decay = p.decay;
        if (c.restarted) {
            EXPECT_FLOAT_EQ(p.Vel(106).x, 0.0f);
            EXPECT_FLOAT_EQ(p.vel_conf, 0.0f);
        } else {
            EXPECT_NEAR(p.Vel(106).x, std::pow(decay, 5.0f), 1e-6);
            EXPECT_NEAR(p.Vel(107).x, std::pow(decay, 6.0f), 1e-6);
        }
        EXPECT_EQ(p.estimated_until, 107);
        EXPECT_EQ(p.vel_estimated_until, 107);
    }
}

// The player was last seen at 95 and is missing from my sight at 100. At x = 39 it is within forty
// metres and forgotten; at 41 it is kept. The scenario's player 14 is read back as TheirTeam[2].
TEST(Forgetting, UnseenPlayerInMyConeWithinFortyMetres)
{
    struct Case {
        float x;
        bool forgotten;
    } cases[] = {{39.0f, true}, {41.0f, false}};
    for (const Case& c : cases) {
        Scenario sc(100);
        testsupport::PlayerState s;
        s.pos = TVector<float>(c.x, 0);
        s.seen = false;
        s.last_seen = 95;
        sc.Player(14, s).Sight(true, 100);
        Player& p = wm::TheirTeam[2];
        p.update_end();
        EXPECT_EQ(p.Isforgot(), c.forgotten) << c.x;
    }
}

TEST(Forgetting, NeverObservedObjectIsNeverInView)
{
    Scenario sc(100);
    sc.Sight(true, 100);
    Player& p = Fresh();
    EXPECT_FALSE(p.pos_valid());
    ExpectNear(p.Pos(100), TVector<float>(0, 0), 0.0f);
    EXPECT_FALSE(p.inview(100));
    p.update_end();
    EXPECT_FALSE(p.Isforgot());
}

TEST(Forgetting, ViewConeSeenFromBehindMe)
{
    struct Case {
        TVector<float> rel;
        VIEWWIDTH width;
        bool in_view;
    } cases[] = {
        {{1.0f, 1.9f}, VW_Normal, true},  {{1.0f, 2.6f}, VW_Normal, false},
        {{1.0f, 1.0f}, VW_Narrow, true},  // within half the visible distance
        {{-20.0f, 0.0f}, VW_Wide, false}, {{20.0f, 19.0f}, VW_Wide, true},
    };
    // (1, 1.9) lies about 62 degrees off my head axis, past the 45-degree half width of a normal
    // view, yet counts as in view, while (1, 2.6) does not. In a wide view, (20, 19) at about 44
    // degrees is in view, and (-20, 0) straight behind is not.
    for (const Case& c : cases) {
        Scenario sc(100);
        // I look along +y; the relative position is given in my head's frame.
        testsupport::SelfState me;
        me.pos = TVector<float>(5, 5);
        // Body 60 plus head angle 30 gives 90 degrees, which is why the offset is rotated by 90.
        me.body = 60.0f;
        me.head_angle = 30.0f;
        me.view = c.width;
        sc.Me(me).Player(14, {{me.pos + c.rel.Rotate(90.0f)}});
        EXPECT_EQ(wm::TheirTeam[2].inview(100), c.in_view) << c.rel.x << " " << c.rel.y;
    }
}

TEST(Estimate, PredictionWithoutAction)
{
    Scenario sc(100);
    sc.Ball({{0, 0}, {1, 0}});
    const float decay = wm::ball.decay;
    // The ball starts at (0, 0) with velocity (1, 0). After one cycle x = 1 and after two x = 1 +
    // decay. out[i] holds the position after i + 1 cycles, so out[2] also adds decay squared.
    ExpectNear(wm::ball.PredictPos(2), TVector<float>(1 + decay, 0));
    TVector<float> out[3];
    wm::ball.PredictPos(out, 3);
    ExpectNear(out[0], TVector<float>(1, 0));
    ExpectNear(out[2], TVector<float>(1 + decay + decay * decay, 0));
}

TEST(Estimate, BoundsFromTheRadiusAndTheRegion)
{
    Scenario sc(100);
    testsupport::PlayerState s;
    s.pos = TVector<float>(10, 0);
    s.active_radius = 1.0f;
    sc.Player(14, s);
    const Player& p = wm::TheirTeam[2];
    // MinDist subtracts the active radius: 10 m away less 1 gives 9, and the x extremes are 10
    // plus or minus 1.
    EXPECT_NEAR(p.MinDist(TVector<float>(20, 0)), 9.0f, 1e-4);
    EXPECT_NEAR(p.Max_posx(), 11.0f, 1e-4);
    EXPECT_NEAR(p.Min_posx(), 9.0f, 1e-4);
    // Without a region only the radius bounds the distance.
    const Player& q = Fresh();
    EXPECT_NEAR(q.MinDist(TVector<float>(3, 4)), 5.0f, 1e-4);
}
