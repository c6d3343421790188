// The dribble module on real scenes: the twelve directions, the dribble
// skill's test of each, the rating by the relative values around me, and
// ball handling's submission of a dribble and of the hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "decision/agent.h"
#include "decision/ballhandle.h"
#include "decision/bhmodule.h"
#include "serverlink/mediator.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

class DribbleScene : public testsupport::SideScene {
protected:
    using V = TVector<float>;

    DribbleScene() { Agent::mediator.ResetBuffer(); }

    // Me at pos with the ball kickable just ahead, the tables of the cycle
    // and the centre of the relative values at me, as ball handling sets it.
    void Place(V pos, V ball)
    {
        sc.Me({pos}).Sight(true, sc.Now());
        wm::Self.ChangeType(0);
        wm::Self.SetRole(wm::Self.role_number, "CM");
        sc.Ball(ObjectState(ball));
        wm::ball.kickable_flag = true;
        Arounds();
    }

    void Opponent(int id, V pos)
    {
        PlayerState s(pos);
        s.last_seen = sc.Now();
        sc.Player(id, s);
        Arounds();
    }

    void Arounds()
    {
        wm::FieldInfo.SetArounds();
        Agent::bhcharacter.SetCenter(wm::Self.pos, wm::Self.GetOffsensitivity(),
                                     wm::Self.GetDefsensitivity());
    }

    // The twelve directions of the module, from the ball's to their goal.
    static std::vector<float> Directions()
    {
        const float goal = (wm::PitchInfo.goals[Pitch::G_TheirGoal] - wm::ball.pos).Angle();
        std::vector<float> out;
        for (int k = 0; k < 12; ++k)
            out.push_back(NormalizeAngle(goal + 30.0f * k, -180.0f));
        return out;
    }

    Scenario sc;
    BHdribble d;
};

// Me in the corner, 1.5 m from both lines, with three opponents at my back:
// the ways out of the pitch can be dribbled (the ball stays inside beside
// me) but their 2 m points leave it, so they rate 0; the ways in are covered.
TEST_P(DribbleScene, TwelveDirectionsAllRatingZeroGiveNoValidDribble)
{
    Place({51.0f, 32.5f}, {51.4f, 32.5f});
    Opponent(12, {49.5f, 31.0f});
    Opponent(13, {51.0f, 31.0f});
    Opponent(14, {49.5f, 32.5f});
    int dribbleable = 0;
    for (float a : Directions()) {
        if (!d.CanDribble(a))
            continue;
        ++dribbleable;
        EXPECT_FLOAT_EQ(d.GetDribblePriority(a), 0.0f) << a;
    }
    ASSERT_GT(dribbleable, 0);
    d.ResetAround();
    d.Run_Default();
    EXPECT_FALSE(d.IsValidDribble());

    // The same corner without the opponents: a way in is chosen.
    Scenario open;
    Place({51.0f, 32.5f}, {51.4f, 32.5f});
    d.ResetAround();
    d.Run_Default();
    ASSERT_TRUE(d.IsValidDribble());
    EXPECT_TRUE(d.CanDribble(d.direction));
    EXPECT_GT(d.GetDribblePriority(d.direction), 0.0f);
}

// With the shipped sensitivity nets and nobody near, a direction rates by
// the offensive and defensive value 10 m that way relative to mine; the
// best of the ways toward their goal has relative offensive value 1.
TEST_P(DribbleScene, RatesByTheRelativeValuesAroundMe)
{
    ASSERT_TRUE(wm::FieldInfo.RestoreOffensiveNet(RC_SOURCE_DIR "/data/OffSenweight"));
    ASSERT_TRUE(wm::FieldInfo.RestoreDefensiveNet(RC_SOURCE_DIR "/data/DF_Senweight"));
    Place({-10.0f, 8.0f}, {-9.6f, 8.0f});
    const float ds = wm::Self.GetDefsensitivity();
    const FieldRelativity& around = Agent::bhcharacter;
    float best = -1.0f;
    float low = 10.0f;
    float high = -10.0f;
    const std::vector<float> ways = Directions();
    for (std::size_t k = 0; k < ways.size(); ++k) {
        const float a = ways[k];
        const float ro = around.Get_Relative_Offensive_Sensitivity(a);
        const float rd = around.Get_Relative_Defensive_Sensitivity(a);
        const float p = d.GetDribblePriority(a);
        EXPECT_NEAR(p, (0.7f + 0.3f * ds) * ro + 0.3f * ds * rd, 1e-5f) << a;
        low = std::min(low, p);
        high = std::max(high, p);
        // The six ways from 90 degrees right of the goal's to 60 left of it.
        if (k <= 2 || k >= 9)
            best = std::max(best, ro);
    }
    EXPECT_NEAR(best, 1.0f, 0.01f);
    EXPECT_GT(high - low, 0.05f);
    d.ResetAround();
    d.Run_Default();
    ASSERT_TRUE(d.IsValidDribble());
    EXPECT_FLOAT_EQ(d.GetDribblePriority(d.direction), high);
}

// One enrolment read back from the mediator's queue: type and mapped priority.
struct Enrolled {
    ActionType type;
    float mapped;
};

std::vector<Enrolled> Queue()
{
    std::vector<Enrolled> out;
    const auto& q = Agent::mediator.commands;
    for (int s = 0; s < q.NumDatas(); ++s)
        out.push_back({q.GetData(s).GetActionType(), q.GetData(s).priority});
    return out;
}

int Count(const std::vector<Enrolled>& q, ActionType type, float mapped = -1.0f)
{
    int n = 0;
    for (const Enrolled& e : q)
        n += e.type == type && (mapped < 0.0f || std::fabs(e.mapped - mapped) < 1e-5f);
    return n;
}

// The hold of ball handling, 0.1 in the band 0.2 p + 0.8.
constexpr float kHold = 0.82f;

// Me in the open at the origin with the ball at my feet; the module choices
// are set as a run would leave them.
class DribbleSubmit : public DribbleScene {
protected:
    DribbleSubmit()
    {
        Place({0.0f, 0.0f}, {0.5f, 0.0f});
        wm::tacticmanager.current_action = &action;
        EXPECT_TRUE(bh.CanHandle());
    }
    ~DribbleSubmit() override { wm::tacticmanager.current_action = nullptr; }

    std::vector<Enrolled> Submit()
    {
        Agent::mediator.ResetBuffer();
        bh.Submit();
        return Queue();
    }

    tTacticAction action;
    BallHandle bh;
};

TEST_F(DribbleSubmit, AValidDribbleSuppressesTheHoldAfterEitherBranch)
{
    struct Case {
        const char* name;
        bool pass;
        bool dribble;
        // Commands of the dribble skill expected, and the hold of 0.1.
        bool dribbled;
        int holds;
    };
    const Case cases[] = {
        {"pass at the dribble's priority", true, true, false, 0},
        {"dribble alone", false, true, true, 0},
        {"nothing valid", false, false, false, 1},
        {"pass alone", true, false, false, 1},
    };
    for (const Case& c : cases) {
        bh.ResetModule();
        bh.pass.chosen = c.pass ? 0 : -1;
        bh.pass.priority = 0.5f;
        bh.dribble.valid = c.dribble;
        bh.dribble.direction = 0.0f;
        bh.dribble.priority = 0.5f;
        DecisionLog log(DecisionLog::Channels::All);
        const std::vector<Enrolled> q = Submit();
        EXPECT_EQ(Count(q, AT_HOLD_BALL, kHold), c.holds) << c.name;
        const int steps = Count(q, AT_DRIBBLE) + Count(q, AT_FAST_DRIBBLE);
        EXPECT_EQ(steps > 0, c.dribbled) << c.name;
        EXPECT_EQ(log.Contains("dribble p 0.50"), c.dribbled) << c.name;
        if (c.pass) {
            EXPECT_EQ(Count(q, AT_PASS) + Count(q, AT_WAITING_PASS), 1) << c.name;
        }
    }
}

// The hold keeps the ball away from an opponent near it, which a plain stop
// would not; with nobody near it stops the ball.
TEST_F(DribbleSubmit, TheHoldKeepsTheBallFromANearOpponent)
{
    {
        DecisionLog log(DecisionLog::Channels::All);
        const std::vector<Enrolled> q = Submit();
        EXPECT_EQ(Count(q, AT_HOLD_BALL, kHold), 1);
        EXPECT_TRUE(log.Contains("stopball"));
    }
    Opponent(12, {2.0f, 0.5f});
    DecisionLog log(DecisionLog::Channels::All);
    const std::vector<Enrolled> q = Submit();
    ASSERT_EQ(Count(q, AT_HOLD_BALL, kHold), 1);
    EXPECT_TRUE(log.Contains("Try avoid"));
    EXPECT_FALSE(log.Contains("stopball"));
}

RC_ON_BOTH_SIDES(DribbleScene);

}  // namespace
