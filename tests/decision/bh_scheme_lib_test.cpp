/*
 * Tests the pass evaluator's standing filter schemes and the goal-mouth conditions on scenes built
 * with Scenario. StandingFilters registers three schemes into one BH_Eva_Pass, and each Update
 * rebuilds its filter list from the schemes that apply to the current play mode, ball and
 * opponents. The tests check which filters that list holds, then call single filters directly on
 * PassInfo candidates. A filter's verdict shows both in its return value and in the candidate's
 * security.
 */
#include "decision/bh_scheme_lib.h"

#include <gtest/gtest.h>

#include "decision/agent.h"
#include "decision/passinfo.h"
#include "simserver/serverparam.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;

// Accepts every candidate, so in the count test only the number of collected schemes matters.
bool KeepAll(PassInfo*)
{
    return true;
}

// The pass module's standing schemes, in the order the decision root
// registers them.
struct StandingFilters {
    StandingFilters()
    {
        eva.schemes.AddGoing(ES_Bhpass_Ghosts::Generate());
        eva.schemes.AddGoing(BH_SetPlay_ForbidKick::Generate());
        eva.schemes.AddGoing(BH_SetPlay_PassClose::Generate());
    }
    // Compares function pointers, so it tells whether the last Update collected a scheme's filter,
    // wherever it sits in the list.
    bool Holds(PassFilter f) const
    {
        for (int i = 0; i < eva.filters.Num_datas(); ++i)
            if (eva.filters.Data(i) == f)
                return true;
        return false;
    }
    BH_Eva_Pass eva;
};

// Both security fields start at composite, so a rejecting filter shows when security drops to 0
// while a kept candidate keeps its value.
PassInfo Candidate(const TVector<float>& point, float cycles, float composite = 0.9f)
{
    PassInfo c(2, point.Angle(), cycles, point, 2.0f);
    c.security = composite;
    c.security_composite = composite;
    return c;
}

class Filters : public testsupport::SideScene {
protected:
    void SetUp() override
    {
        sc.Me({{0, 0}});
        sc.Ball({{0.5f, 0}});
    }
    // Opponent 14 at p, his position no longer valid: a ghost near me.
    void Ghost(const TVector<float>& p)
    {
        sc.Player(14, {p});
        // Confidence is lowered before SetArounds and Update_dirdanger rebuild the tables; the
        // reverse order would not list him among the unseen opponents.
        wm::TheirTeam[2].pos_conf = 0.5f;
        wm::FieldInfo.SetArounds();
        wm::FieldInfo.Update_dirdanger(sc.Now());
    }
    // An own restart `since` cycles ago with the ball at my feet.
    void OwnFreeKick(int since)
    {
        // Play mode 10 with SetPlayState 0 and a mode change moved back by `since` cycles;
        // ForbidPass compares that age with drop_time.
        sc.PlayMode(10);
        wm::situation.SetPlayState = 0;
        wm::situation.LastModeChange = sc.Now() - since;
        wm::ball.kickable_flag = true;
    }
    void Danger(double net_output)
    {
        // Zero weights leave only the output value, so the defensive sensitivity is the same at
        // every point of the pitch.
        ASSERT_TRUE(wm::FieldInfo.RestoreDefensiveNet(
            dir.write("def", testsupport::LinearNetText({{0.0, 0.0}}, {net_output})).c_str()));
    }

    Scenario sc;
    testsupport::TempDir dir;
    StandingFilters standing;
};

TEST_P(Filters, PlayOnWithoutGhostsHasNoFilter)
{
    wm::FieldInfo.SetArounds();
    wm::FieldInfo.Update_dirdanger(sc.Now());
    wm::ball.kickable_flag = true;
    testsupport::DecisionLog log;
    standing.eva.Update(sc.Now());
    // With play on, the ball kickable and no ghost, none of the three schemes applies.
    EXPECT_EQ(standing.eva.filters.Num_datas(), 0);
    EXPECT_FALSE(log.Contains("BHEva ghosts"));
}

TEST_P(Filters, GhostCrossedOrFasterRejects)
{
    Ghost({10, 0});
    ASSERT_EQ(wm::FieldInfo.unseen_opponents.Num_datas(), 1);
    testsupport::DecisionLog log;
    standing.eva.Update(sc.Now());
    // Only the ghost scheme applies here; the set-play filters also need a restart.
    ASSERT_EQ(standing.eva.filters.Num_datas(), 1);
    EXPECT_TRUE(standing.Holds(&ES_Bhpass_Ghosts::ES_Bhpass_Ghost_Eva));
    EXPECT_TRUE(log.Contains("BHEva ghosts 1"));

    // Beyond the ghost in his direction: the pass crosses his region.
    PassInfo behind = Candidate({20, 0}, 1.0f);
    // The ghost stands at (10, 0), on the straight line to (20, 0), so even a one-cycle pass is
    // rejected.
    EXPECT_FALSE(ES_Bhpass_Ghosts::ES_Bhpass_Ghost_Eva(&behind));
    EXPECT_FLOAT_EQ(behind.security, 0.0f);
    // Off to the side, 22 from him: kept while the receiver needs fewer
    // cycles than that, rejected when the ghost gets there first.
    PassInfo side = Candidate({0, 20}, 5.0f);
    EXPECT_TRUE(ES_Bhpass_Ghosts::ES_Bhpass_Ghost_Eva(&side));
    EXPECT_FLOAT_EQ(side.security, 0.9f);
    // The same point as before, but the receiver needs 30 cycles, more than the 22 the ghost is
    // away, so the pass is rejected.
    PassInfo slow = Candidate({0, 20}, 30.0f);
    EXPECT_FALSE(ES_Bhpass_Ghosts::ES_Bhpass_Ghost_Eva(&slow));
    EXPECT_FLOAT_EQ(slow.security, 0.0f);
    // On the ghost: too close.
    PassInfo on = Candidate({10, 0.5f}, 0.0f);
    EXPECT_FALSE(ES_Bhpass_Ghosts::ES_Bhpass_Ghost_Eva(&on));
}

TEST_P(Filters, SetPlayFiltersOnlyInASetPlayWithTheBall)
{
    wm::FieldInfo.SetArounds();
    wm::ball.kickable_flag = true;
    standing.eva.Update(sc.Now());
    EXPECT_EQ(standing.eva.filters.Num_datas(), 0);

    OwnFreeKick(10);
    wm::ball.kickable_flag = false;
    // A restart without the ball at my feet still gives no filter.
    standing.eva.Update(sc.Now());
    EXPECT_EQ(standing.eva.filters.Num_datas(), 0);

    wm::ball.kickable_flag = true;
    standing.eva.Update(sc.Now());
    // Two filters, the set-play pair; the ghost filter stays out because no ghost is seen.
    EXPECT_EQ(standing.eva.filters.Num_datas(), 2);
    EXPECT_TRUE(standing.Holds(&BH_SetPlay_ForbidKick::ForbidPass));
    EXPECT_TRUE(standing.Holds(&BH_SetPlay_PassClose::CloseToTeammate));
}

TEST_P(Filters, RestartLimitRisesWithEveryDropBallTime)
{
    Danger(0.748);  // defensive sensitivity 0.81 everywhere
    wm::FieldInfo.SetArounds();
    ASSERT_NEAR(wm::FieldInfo.GetDefensiveSensitivity({10, 0}), 0.81f, 1e-5f);
    struct Case {
        int drop_time, since;
        bool kept;
    };
    // With drop_time 200, ages 150 and 199 are rejected and 210 is kept. A drop_time of 0 or -5
    // rejects even at age 210, and 100 keeps it.
    for (const Case c : {Case{200, 150, false}, Case{200, 199, false}, Case{200, 210, true},
                         Case{0, 210, false}, Case{-5, 210, false}, Case{100, 210, true}}) {
        ServerParam::instance().drop_time = c.drop_time;
        OwnFreeKick(c.since);
        PassInfo p = Candidate({10, 0}, 3.0f);
        EXPECT_EQ(BH_SetPlay_ForbidKick::ForbidPass(&p), c.kept) << c.drop_time << " " << c.since;
    }
    // In play on only the security, the obstruction and the goalie's
    // restart count.
    sc.PlayMode(17);
    PassInfo p = Candidate({10, 0}, 3.0f);
    EXPECT_TRUE(BH_SetPlay_ForbidKick::ForbidPass(&p));
    wm::situation.GoalieKick = true;
    EXPECT_TRUE(BH_SetPlay_ForbidKick::ForbidPass(&p));
    // The same pass is rejected at sensitivity 0.875 after being kept at 0.81.
    Danger(0.8);  // 0.875
    EXPECT_FALSE(BH_SetPlay_ForbidKick::ForbidPass(&p));
}

TEST_P(Filters, UnsafeOrObstructedRejected)
{
    Danger(0.1);  // no danger anywhere
    wm::FieldInfo.SetArounds();
    OwnFreeKick(10);
    // Security 0.84 is rejected and 0.85 kept, so the limit lies between the two.
    PassInfo low = Candidate({10, 0}, 3.0f, 0.84f);
    EXPECT_FALSE(BH_SetPlay_ForbidKick::ForbidPass(&low));
    PassInfo safe = Candidate({10, 0}, 3.0f, 0.85f);
    EXPECT_TRUE(BH_SetPlay_ForbidKick::ForbidPass(&safe));

    // Opponents all around the receive point obstruct it as much as any
    // ring can (at most the mean of its scale, about 0.19), which stays
    // below the limit of 0.5.
    for (int k = 0; k < 8; ++k)
        sc.Player(12 + k, {TVector<float>(10, 0) + Polar2Vector(0.5f, 45.0f * k)});
    wm::FieldInfo.SetArounds();
    const float obstruction = Agent::bhcharacter.Cal_DefD_Around({10, 0});
    EXPECT_GT(obstruction, 0.15f);
    EXPECT_LT(obstruction, 0.5f);
    EXPECT_TRUE(BH_SetPlay_ForbidKick::ForbidPass(&safe));
}

TEST_P(Filters, ClosePassKeepsEveryCandidate)
{
    // A negative priority is kept as it is: the close-pass filter keeps the candidate and changes
    // neither field.
    PassInfo c = Candidate({5, 0}, 3.0f, 0.95f);
    c.priority = -1.0f;
    EXPECT_TRUE(BH_SetPlay_PassClose::CloseToTeammate(&c));
    EXPECT_FLOAT_EQ(c.priority, -1.0f);
    EXPECT_FLOAT_EQ(c.security_composite, 0.95f);
}

TEST(EvaluationList, AtMostTenFilters)
{
    Scenario sc;
    BH_Eva_Pass eva;
    // Eleven evaluation schemes with eternal priorities 0.0 up to 1.0.
    for (int i = 0; i < 11; ++i) {
        auto s = std::make_unique<EvaluateScheme>();
        s->SetEternal(0.1f * i);
        s->filter = &KeepAll;
        eva.schemes.AddGoing(std::move(s));
    }
    // A scheme that is not an evaluation scheme gives no filter.
    auto other = std::make_unique<Scheme>();
    other->SetEternal(5.0f);
    eva.schemes.AddGoing(std::move(other));
    eva.Update(sc.Now());
    // The list is capped at ten.
    EXPECT_EQ(eva.filters.Num_datas(), 10);
    eva.Update(sc.Now());
    // A second Update gives ten again, so the list is rebuilt rather than appended to.
    EXPECT_EQ(eva.filters.Num_datas(), 10);
}

class GoalMouth : public testsupport::SideScene {};

TEST_P(GoalMouth, LeftAndRightHalves)
{
    Scenario sc;
    struct Case {
        TVector<float> me;
        bool left, right;
    };
    // The left half takes y up to 9.16 and the right half y from -9.16, so both hold between them.
    // Both span x from -52.5 to -36 inclusive, up to the side lines at ±34.
    for (const Case c : {Case{{-40, 9.16f}, true, true}, Case{{-40, -9.16f}, true, true},
                         Case{{-40, 9.2f}, false, true}, Case{{-40, -9.2f}, true, false},
                         Case{{-52.5f, 34}, false, true}, Case{{-36, -34}, true, false},
                         Case{{-35.9f, 0}, false, false}, Case{{-52.6f, 0}, false, false}}) {
        sc.Me({c.me});
        EXPECT_EQ(BH_Condition::InDangerArea_Left(nullptr), c.left) << c.me.x << "," << c.me.y;
        EXPECT_EQ(BH_Condition::InDangerArea_Right(nullptr), c.right) << c.me.x << "," << c.me.y;
    }
    sc.Me({{-40, 0}});
    // In a set play neither half counts, even at the centre of the goal mouth.
    wm::situation.SetPlayState = 1;
    EXPECT_FALSE(BH_Condition::InDangerArea_Left(nullptr));
    EXPECT_FALSE(BH_Condition::InDangerArea_Right(nullptr));
}

RC_ON_BOTH_SIDES(Filters);

RC_ON_BOTH_SIDES(GoalMouth);

}  // namespace
