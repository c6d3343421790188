// MySelf's update: body, facing, velocity and position, on scenes that end
// cycle 99 and a cycle 100 put together from records.
#include <gtest/gtest.h>

#include <cstdlib>

#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::DecisionLog;
using testsupport::Scenario;
using testsupport::SelfState;

namespace {

// The true position the self scenes are built around: markers are seen from here, and the position
// tests measure their offsets and errors against it.
const TVector<float> kSelfTruth(-10, 5);

// Cycle 99 with me as given, then the clock at 100.
Scenario& AtCycle100(Scenario& sc, const SelfState& me)
{
    sc.Me(me).Cycle(100);
    // Set after Me() and Cycle() so that every test starts from a fix at 98, two cycles before the
    // cycle under test.
    wm::Self.last_seen_time = 98;
    return sc;
}

// A see of cycle 100 has arrived and is not folded in yet; I was last
// localised at 98.
Scenario& NewSee(Scenario& sc)
{
    sc.Sight(true, 100).BeginSight(100);
    // Put back to 98 after the sight calls, so the update under test folds in the see of 100
    // against a fix at 98.
    wm::Self.last_seen_time = 98;
    return sc;
}

// The velocity is left empty; head_angle is taken relative to the body, so head facing = body +
// head_angle, as TwoMarkersAndALine checks with body = head - 10.
SelfState Me(TVector<float> pos, float body = 0.0f, float head_angle = 0.0f)
{
    SelfState s(pos, {}, body, head_angle);
    return s;
}

}  // namespace

TEST(SelfFacing, OneMarkerLeavesItToTheEstimate)
{
    Scenario sc(99);
    AtCycle100(sc, Me(kSelfTruth, 20.0f));
    // The turn of 10 at 99 takes the estimated body from 20 to the 30 expected below, because one
    // marker is not enough to give a facing from sight.
    sc.TurnEffect(10.0f, 99);
    NewSee(sc).SeeMarkerFrom(2, kSelfTruth, 20.0f);
    wm::Self.update_seen_facing(100);
    // Dead reckoning: the body of 99 turned by the turn of 99.
    EXPECT_NEAR(wm::Self.Bodyfacing(100), 30.0f, 1e-4);
    EXPECT_FLOAT_EQ(wm::Self.HeadfacingErr(100), 1.0f);
    EXPECT_EQ(wm::Self.latest_facing_from_sight, kUnknownTime);
    EXPECT_NEAR(wm::Self.Headfacing(100), 30.0f, 1e-4);
}

TEST(SelfFacing, TwoMarkersAndALine)
{
    Scenario sc(99);
    AtCycle100(sc, Me(kSelfTruth, 20.0f, 10.0f));
    // Two markers seen from a facing of 30 give a head facing within 1 of 30, a head error of 2
    // and a body error of 3, and stamp 100 as the latest facing from sight.
    NewSee(sc).SeeMarkerFrom(2, kSelfTruth, 30.0f).SeeMarkerFrom(13, kSelfTruth, 30.0f);
    wm::Self.update_seen_facing(100);
    EXPECT_NEAR(wm::Self.Headfacing(100), 30.0f, 1.0f);
    EXPECT_FLOAT_EQ(wm::Self.HeadfacingErr(100), 2.0f);
    EXPECT_FLOAT_EQ(wm::Self.BodyfacingErr(100), 3.0f);
    EXPECT_NEAR(wm::Self.Bodyfacing(100), wm::Self.Headfacing(100) - 10.0f, 1e-4);
    EXPECT_EQ(wm::Self.latest_facing_from_sight, 100);
    // The bottom line at 150 from my head: the line decides.
    sc.SeeLine(3, 20.0f, 150.0f);
    wm::Self.update_seen_facing(100);
    EXPECT_NEAR(wm::Self.Headfacing(100), 30.0f, 1e-4);
    // The line narrows the head error to 0.5, and the body error follows it at 1.5, one above the
    // head error as before; body 20 is head 30 minus head angle 10.
    EXPECT_FLOAT_EQ(wm::Self.HeadfacingErr(100), 0.5f);
    EXPECT_FLOAT_EQ(wm::Self.BodyfacingErr(100), 1.5f);
    EXPECT_NEAR(wm::Self.Bodyfacing(100), 20.0f, 1e-4);
}

TEST(SelfFacing, LineTakenTheOtherWayRoundOutsideTheInnerPitch)
{
    struct Case {
        TVector<float> me;
        float head;
        bool inverse;
    } cases[] = {{{51.0f, 0.0f}, 30.0f, true}, {{40.0f, 0.0f}, -150.0f, false}};
    // The top line seen at -30 fits two headings 180 apart. At x 51 the log shows the line taken
    // inversely as 150, and the head stays at the 30 that the markers agree with. At x 40 the line
    // is taken as seen and the head ends at -150.
    for (const Case& c : cases) {
        Scenario sc(99);
        AtCycle100(sc, Me(c.me, 30.0f));
        NewSee(sc);
        sc.SeeMarkerFrom(13, c.me, 30.0f).SeeMarkerFrom(8, c.me, 30.0f);
        sc.SeeLine(2, 20.0f, -30.0f);  // the top line
        DecisionLog log(DecisionLog::Channels::All);
        wm::Self.update_seen_facing(100);
        EXPECT_EQ(log.Contains("Inverse Line 2 150.000000"), c.inverse) << c.me.x;
        EXPECT_NEAR(wm::Self.Headfacing(100), c.head, 1e-3) << c.me.x;
    }
}

TEST(SelfFacing, ErrorGrowsWithTheSizeOfATurn)
{
    Scenario sc(99);
    AtCycle100(sc, Me(kSelfTruth, 0.0f));
    wm::Self.bodyfacing_err.Setdata(1.5f, 99);
    wm::Self.latest_facing_from_sight = 99;
    // From a body error of 1.5 at 99, a turn of -30 leaves 4.5 at 100, which is 3 more; the head
    // error sits 1 above it at 5.5.
    sc.TurnEffect(-30.0f, 99);
    wm::Self.estimate_facing(100);
    EXPECT_NEAR(wm::Self.BodyfacingErr(100), 4.5f, 1e-5);
    EXPECT_NEAR(wm::Self.HeadfacingErr(100), 5.5f, 1e-5);
    EXPECT_NEAR(wm::Self.Bodyfacing(100), -30.0f, 1e-4);
}

TEST(SelfBody, SenseBodyFieldsLandAtTheirCycle)
{
    Scenario sc(99);
    AtCycle100(sc, Me(kSelfTruth));
    SenseBodyInfo s;
    s.stamina = 3000.0f;
    s.effort = 0.9f;
    s.speed = 2.0f;
    s.speed_dir = 30.0f;
    s.head_angle = 20.0f;
    s.view_width = VW_Wide;
    s.view_quality = VQ_Low;
    s.focus_target = 7;
    s.tackle_expires = 4;
    sc.SenseBody(s);
    MySelf& me = wm::Self;
    me.update(100);
    EXPECT_FLOAT_EQ(me.Stamina(100), 3000.0f);
    EXPECT_FLOAT_EQ(me.effort, 0.9f);
    // The sensed speed of 2 is not taken as given: the speed expected is speed_max * decay.
    EXPECT_FLOAT_EQ(me.Speed(100), me.speed_max * me.decay);
    EXPECT_FLOAT_EQ(me.SpeedAngle(100), 30.0f);
    EXPECT_FLOAT_EQ(me.Headangle(100), 20.0f);
    EXPECT_EQ(me.ViewWidth(100), VW_Wide);
    EXPECT_EQ(me.view_quality_history.Data(100), VQ_Low);
    EXPECT_EQ(me.attention_target, 7);
    EXPECT_FLOAT_EQ(me.headfacing, 20.0f);
    EXPECT_NEAR(me.vel.mod(), me.speed_max * me.decay, 1e-5);
    // 50 = the sensed speed_dir of 30 plus the head facing of 20 (body 0, head angle 20).
    EXPECT_NEAR(me.vel.Angle(), 50.0f, 1e-3);
    // The tackle fields are checked only after update_end, which turns tackle_expires 4 into
    // tackle_cycles_left.
    me.update_end();
    EXPECT_EQ(me.tackle_cycles_left, 4);
    EXPECT_TRUE(me.tackling);
    EXPECT_EQ(me.tackle_deviation, 0);
}

TEST(SelfBody, StaminaAndEffortEstimatedWithoutASenseBody)
{
    const ServerParam& sp = ServerParam::instance();
    const float max = static_cast<float>(sp.stamina_max);
    struct Case {
        float stamina;
        float effort;
        float expected;
    } cases[] = {
        {0.2f * max, 0.9f, 0.9f - static_cast<float>(sp.effort_dec)},
        {0.9f * max, 0.9f, 0.9f + static_cast<float>(sp.effort_inc)},
        {0.9f * max, 0.999f, 1.0f},
        {0.45f * max, 0.9f, 0.9f},
        {0.0f, static_cast<float>(sp.effort_min), static_cast<float>(sp.effort_min)},
    };
    // Effort falls by effort_dec at a fifth of stamina_max and rises by effort_inc at nine tenths,
    // but not past 1.0 (0.999 ends at 1). It holds at 0.45 and stays at effort_min when stamina is
    // empty.
    for (const Case& c : cases) {
        Scenario sc(99);
        SelfState me = Me(kSelfTruth);
        // 100 above the case, so that the power of 100 used at 99 brings the stamina estimate
        // exactly to c.stamina.
        me.stamina = c.stamina + 100.0f;
        me.effort = c.effort;
        AtCycle100(sc, me);
        sc.UsedPower(100.0f, 99);
        wm::Self.update(100);
        EXPECT_NEAR(wm::Self.stamina, c.stamina, 1e-2) << c.stamina;
        EXPECT_NEAR(wm::Self.effort, c.expected, 1e-6) << c.stamina << " " << c.effort;
    }
}

TEST(SelfMovement, SensedStopAgainstAPredictedDashIsACollision)
{
    Scenario sc(99);
    SelfState me = Me(kSelfTruth);
    me.vel = TVector<float>(0.3f, 0);
    AtCycle100(sc, me);
    // A dash at 99 predicts a speed well above the sensed 0.01; that gap is what flags the
    // collision and leads the velocity to be set to the sensed value.
    sc.DashEffect({0.6f, 0}, 99);
    SenseBodyInfo s;
    s.speed = 0.01f;
    s.view_width = VW_Normal;
    sc.SenseBody(s);
    DecisionLog log(DecisionLog::Channels::All);
    wm::Self.update(100);
    EXPECT_TRUE(wm::Self.SelfColl(100, 100));
    EXPECT_TRUE(log.Contains("self coll Velgap"));
    EXPECT_NEAR(wm::Self.vel.mod(), 0.01f, 1e-6);

    // The same sensed stop without a dash: nothing was predicted.
    Scenario calm(99);
    // Same sensed body with no dash predicted: no collision is reported.
    AtCycle100(calm, Me(kSelfTruth));
    calm.SenseBody(s);
    wm::Self.update(100);
    EXPECT_FALSE(wm::Self.SelfColl(100, 100));
}

TEST(SelfMovement, JumpsOfTheLocalisedPosition)
{
    struct Case {
        float off;
        bool moved;
    } cases[] = {{5.0f, true}, {3.0f, false}};
    for (const Case& c : cases) {
        Scenario sc(99);
        // The estimate starts c.off short of the truth in x, while all four markers are seen from
        // the truth.
        AtCycle100(sc, Me(kSelfTruth - TVector<float>(c.off, 0)));
        NewSee(sc);
        for (MarkerType m : {2, 13, 5, 6})
            sc.SeeMarkerFrom(m, kSelfTruth, 0.0f);
        DecisionLog log(DecisionLog::Channels::All);
        // Seeds rand with a fixed value before the update, so that each run draws the same
        // numbers.
        std::srand(5);
        MySelf& me = wm::Self;
        me.update_seen_pos(100);
        EXPECT_LT((me.Pos(100) - kSelfTruth).mod(), 0.5f);
        EXPECT_EQ(log.Contains("I'm moved"), c.moved) << c.off;
        EXPECT_EQ(me.IsMoved(100, 100), c.moved);
        // A jump of 5 counts as being moved and leaves no coordinate move. A jump of 3 is kept as
        // a coordinate move of about 3 in x, the same gap SummarizePosGap reports from 99 to 100.
        if (c.moved) {
            EXPECT_FLOAT_EQ(me.CoordMove(100).mod(), 0.0f);
        } else {
            EXPECT_NEAR(me.CoordMove(100).x, 3.0f, 0.5f);
            EXPECT_NEAR(me.SummarizePosGap(99, 100).x, me.CoordMove(100).x, 1e-6);
        }
        EXPECT_EQ(me.Last_seen_time(), 100);
    }
}

TEST(SelfMovement, Predictions)
{
    Scenario sc(100);
    sc.Me({{0, 0}, {0.2f, 0}});
    const MySelf& me = wm::Self;
    const float decay = me.decay;
    const float push = 100.0f * Skill::action.Dashrate();
    // Two dashes by hand.
    float v = 0.2f + push;
    float x = v;
    v = v * decay + push;
    x += v;
    EXPECT_NEAR(me.PredictPos(100.0f, 2).x, x, 1e-5);
    // A dash at 90 adds push along y; the current velocity has no y part.
    EXPECT_NEAR(me.PredictPos(90.0f, 100.0f, 1).y, 0.2f * 0 + push, 1e-5);
    EXPECT_NEAR(me.PredictPosWithWait(100.0f, 1).x, me.PredictPos(1).x, 1e-6);
    // With no dash, one cycle moves the position by the current velocity of 0.2.
    EXPECT_NEAR(me.PredictPos(1).x, 0.2f, 1e-6);
    // Coasting once, then one dash from the decayed velocity.
    EXPECT_NEAR(me.PredictPosWithWait(100.0f, 2).x, 0.2f + 0.2f * decay + push, 1e-5);
    EXPECT_NEAR(me.PredictPosWithWait(0.0f, 100.0f, 2, 1).x, 0.2f + 0.2f * decay + push, 1e-5);
}

TEST(SelfActivity, LimitedToTheRange)
{
    Scenario sc(100);
    // Without a formation the activity is 0: the lower limit.
    EXPECT_FLOAT_EQ(wm::Self.attackness(), 0.05f);
    EXPECT_FLOAT_EQ(wm::Self.defendness(), 0.05f);
}

// The velocities summed for an estimated position come from the history only, however far
// back the last estimate lies: a cycle number from far away costs no more than the history.
TEST(SelfMovement, VelocitySumsSpanTheHistoryAtMost)
{
    const struct {
        const char* name;
        int from;
        int to;
        float cycles;  // the velocities summed
    } cases[] = {
        {"one cycle", 99, 100, 1},
        {"three cycles", 97, 100, 3},
        {"the whole history", 88, 100, 12},
        {"far back", -1, 100, 12},
        {"from the top of the cycles", -1, 10000000, 12},
        {"nothing to sum", 100, 100, 0},
    };
    for (const auto& c : cases) {
        Scenario sc(c.to);
        sc.Me({{0, 0}, {0.3f, 0}});
        const MySelf& me = wm::Self;
        const TVector<float> sum = me.SummarizeVelPos(c.from, c.to);
        // Each summed velocity counts as 0.3 / decay, so n cycles give n * 0.3 / decay. Any start
        // older than 88 sums 12, the same as 88, and a start equal to the end sums none.
        EXPECT_NEAR(sum.x, c.cycles * 0.3f / me.decay, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(sum.y, 0.0f) << c.name;
    }
}
