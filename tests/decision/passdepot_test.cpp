/*
 * Tests PassDepot, which turns passing routes into candidate passes (PassInfo) and scores them. A
 * route (PassRoute) holds control entries, each naming a considered player by index with the
 * distance where that player's control ends, and speed areas, each owned by my side or the
 * opponents'. Each own area yields candidate speeds from the opponents' peak plus a margin up to
 * its own peak. Routes come either from Hand or from the depot itself through ConsiderExplore and
 * GeneratePassInfo_Default. Before any computation the scene must be placed, then SetArounds,
 * ResetCycle and SetSituation_Default run in that order, as Consider does.
 */
#include "decision/passdepot.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "passscene.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;

// Tolerance for the speeds and shares compared below, which are sums and ratios of floats.
constexpr float kPassdepotEps = 1e-4f;

using passscene::Facing;

// An own-side area for entry `entry` held by player `id`; the cases treat `speed` as the top of
// the area's speed range and `cycles` as the time it holds. The zero arguments are left unset.
T_ContrlSpeedArea Mine(int entry, int id, float speed, float cycles)
{
    T_ContrlSpeedArea a;
    a.SetMyside(entry, id, speed, 0.0f, cycles, 0.0f);
    return a;
}

// An opponent area for entry `entry`; `peak` is the speed below which the opponent takes the ball,
// so own candidates must start above it.
T_ContrlSpeedArea Theirs(int entry, int id, float peak)
{
    T_ContrlSpeedArea a;
    a.SetOppside(entry, id, peak, 0.0f);
    return a;
}

// A route outside the queue: it has no neighbours.
PassRoute Hand(float angle, std::initializer_list<ControlEntry> entries,
               std::initializer_list<T_ContrlSpeedArea> areas)
{
    // Reset sets the angle and clears the route before the given entries and areas are added in
    // order, which is also the speed order the depot reads them in.
    PassRoute r;
    r.Reset(angle);
    for (const ControlEntry& e : entries)
        r.entries.Add(e);
    for (const T_ContrlSpeedArea& a : areas)
        r.areas.Add(a);
    return r;
}

class Candidates : public testsupport::SideScene {
protected:
    // Me at the origin with the ball at my feet.
    void Place()
    {
        sc.Me({{0, 0}});
        sc.Ball({{0.3f, 0}});
        wm::ball.kickable_flag = true;
    }
    void Consider()
    {
        // SetArounds must run first because the considered players and their indices come from it;
        // ResetCycle then clears the previous cycle's store.
        wm::FieldInfo.SetArounds();
        depot.ResetCycle(sc.Now());
        depot.SetSituation_Default();
    }
    // The candidates of one receiver.
    std::vector<PassInfo> Of(int receiver) const
    {
        // Filters by receiver in store order, so a receiver's candidates keep the order in which
        // they were added.
        std::vector<PassInfo> out;
        for (int i = 0; i < depot.NumPassInfos(); ++i)
            if (depot.GetPassInfo(i).receiver == receiver)
                out.push_back(depot.GetPassInfo(i));
        return out;
    }

    Scenario sc;
    PassDepot depot;
};

TEST_P(Candidates, SecurityIsTheOwnShareOfTheWindow)
{
    // Areas cover consecutive speed ranges, each ending at its peak: own 0 .. 0.8, theirs 0.8 ..
    // 1.5, own 1.5 .. 2.5.
    const PassRoute r = Hand(0, {{0, 5}, {1, 10}, {2, 30}},
                             {Mine(0, 3, 0.8f, 4), Theirs(1, 14, 1.5f), Mine(2, 2, 2.5f, 12)});
    struct Case {
        float s, w, share;
    };
    // GetSecurity takes the window s - w .. s + w, cuts it at 0 and returns the own length divided
    // by 2w. For the first case the window is 0.7 .. 1.7, the own parts are 0.1 + 0.2 = 0.3, and
    // 0.3 / 1.0 = 0.3. When w is 0 the share is 0 and no division by zero occurs.
    for (const Case c : {Case{1.2f, 0.5f, 0.3f},   // 0.7 .. 0.8 and 1.5 .. 1.7 of 1.0
                         Case{2.0f, 0.4f, 1.0f},   // inside the second own area
                         Case{1.2f, 0.2f, 0.0f},   // inside the opponent's
                         Case{0.2f, 0.5f, 0.7f},   // cut at 0: 0 .. 0.7 over 2w
                         Case{3.0f, 0.5f, 0.0f},   // beyond every area
                         Case{1.0f, 0.0f, 0.0f}})  // no window
        EXPECT_NEAR(depot.GetSecurity(r, c.s, c.w), c.share, kPassdepotEps) << c.s << " " << c.w;
}

TEST_P(Candidates, StoresDropWhatDoesNotFit)
{
    Place();
    Consider();
    // The same candidate is added each time; the store does not check for duplicates and returns
    // each new index.
    PassInfo c(2, 0, 3, {5, 0}, 1.0f);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(depot.AddPassInfo(c), i);
    // At 500 entries the store is full and the 501st add returns -1 without growing the store.
    EXPECT_EQ(depot.AddPassInfo(c), -1);
    EXPECT_EQ(depot.NumPassInfos(), 500);
    EXPECT_EQ(depot.RecentPassInfos().Num_datas(), 500);
    PassRoute r;
    // A route holds at most 40 candidate indices, so the 41st, index 40, is dropped and index 39
    // stays last.
    for (int i = 0; i < 41; ++i)
        r.AddPassInfo(i);
    EXPECT_EQ(r.passinfos.Num_datas(), 40);
    EXPECT_EQ(r.passinfos.Data(39), 39);
    // A later cycle empties both the store and the recent list.
    depot.ResetCycle(sc.Now() + 1);
    EXPECT_EQ(depot.NumPassInfos(), 0);
    EXPECT_EQ(depot.RecentPassInfos().Num_datas(), 0);
}

TEST_P(Candidates, WindowBelowTheBoundGivesNone)
{
    Place();
    sc.Player(14, {{10.3f, 4}});
    sc.Player(2, Facing({15.3f, 0}, 180.0f));
    Consider();
    // Entry 2 in the hand-built route must point at team-mate 2 in the considered list, or the
    // areas would refer to the wrong player.
    ASSERT_EQ(depot.IndexOf(2), 2);
    // The opponent passes only from 2.0 on: lo + 0.2 = 2.2 is above 2.1.
    PassRoute none = Hand(0, {{0, 5}, {1, 10}, {2, 30}},
                          {Mine(0, 3, 0.5f, 4), Theirs(1, 14, 2.0f), Mine(2, 2, 2.1f, 10)});
    // The lower bound is the opponent peak 2.0 plus 0.2, which is 2.2, above the own peak 2.1, so
    // no candidate exists. The route is still marked computed.
    depot.CalPassInfos(none);
    EXPECT_EQ(depot.NumPassInfos(), 0);
    EXPECT_TRUE(none.computed);
    PassRoute some = Hand(0, {{0, 5}, {1, 10}, {2, 30}},
                          {Mine(0, 3, 0.5f, 4), Theirs(1, 14, 2.0f), Mine(2, 2, 2.6f, 10)});
    depot.CalPassInfos(some);
    ASSERT_GT(depot.NumPassInfos(), 0);
    EXPECT_EQ(some.passinfos.Num_datas(), depot.NumPassInfos());
    // With the own peak at 2.6 the speeds run from 2.2 to 2.6, and each candidate records the
    // lower bound 2.2 as least_speed.
    for (const PassInfo& c : Of(2)) {
        EXPECT_GE(c.speed, 2.2f);
        EXPECT_LE(c.speed, 2.6f + kPassdepotEps);
        EXPECT_FLOAT_EQ(c.least_speed, 2.2f);
    }
    // Once computed, a route is left alone.
    const int held = depot.NumPassInfos();
    // The computed flag stops a second call from adding the same candidates again.
    depot.CalPassInfos(some);
    EXPECT_EQ(depot.NumPassInfos(), held);
}

TEST_P(Candidates, NarrowWindowTriesItsMiddle)
{
    Place();
    sc.Player(14, {{-9.7f, 4}});
    sc.Player(2, Facing({-14.7f, 0}, 0.0f));
    Consider();
    ASSERT_EQ(depot.IndexOf(2), 2);
    // Window 1.2 .. 1.25 on a route backwards (no run-ahead candidates).
    PassRoute r = Hand(-180, {{0, 5}, {1, 10}, {2, 30}},
                       {Mine(0, 3, 0.5f, 4), Theirs(1, 14, 1.0f), Mine(2, 2, 2.0f, 10)});
    r.areas.Data(2).peak_speed = 1.25f;
    // The window 1.2 .. 1.25, that is peak 1.0 plus 0.2 up to the overridden 1.25, is too narrow
    // for steps, so exactly one candidate is made at its middle, 1.225.
    depot.CalPassInfos(r);
    ASSERT_EQ(depot.NumPassInfos(), 1);
    const PassInfo& c = depot.GetPassInfo(0);
    EXPECT_NEAR(c.speed, 1.225f, kPassdepotEps);
    EXPECT_FLOAT_EQ(c.least_speed, 1.2f);
    EXPECT_FLOAT_EQ(c.greatest_speed, 1.25f);
    EXPECT_EQ(c.receiver, 2);
    EXPECT_FLOAT_EQ(c.angle, -180.0f);
    // A finite arrival time shows that the receiver reaches the ball on this route.
    EXPECT_LT(c.cycles, 1000.0f);
}

// The candidates on a route at `angle` to a team-mate 15 along it.
int CandidatesAlong(Scenario& sc, PassDepot& depot, float angle, std::vector<PassInfo>& out)
{
    // Resets the whole world so that a previous call's players don't remain; the team-mate is
    // placed 15 from the ball along the angle and faces back toward it.
    Scenario::ResetWorld();
    sc.Me({{0, 0}});
    sc.Ball({{0.3f, 0}});
    sc.Player(2, Facing(TVector<float>(0.3f, 0) + Polar2Vector(15, angle), angle + 180));
    wm::FieldInfo.SetArounds();
    depot.ResetCycle(sc.Now());
    depot.SetSituation_Default();
    PassRoute r = Hand(angle, {{0, 4}, {1, 25}}, {Mine(0, 3, 0.5f, 4), Mine(1, 2, 2.8f, 14)});
    depot.CalPassInfos(r);
    out.clear();
    for (int i = 0; i < depot.NumPassInfos(); ++i)
        out.push_back(depot.GetPassInfo(i));
    return depot.NumPassInfos();
}

TEST_P(Candidates, NoRunAheadBackwards)
{
    std::vector<PassInfo> forward;
    std::vector<PassInfo> backward;
    CandidatesAlong(sc, depot, 89.0f, forward);
    // The two angles are one degree apart but sit on either side of the forward limit, so only the
    // forward route gets run-ahead candidates on top of the speed steps.
    CandidatesAlong(sc, depot, 90.0f, backward);
    ASSERT_FALSE(backward.empty());
    EXPECT_GT(forward.size(), backward.size());
    // Backwards only the speed steps: 0.6, 1.0, ... from my area's peak 0.5.
    for (std::size_t i = 0; i < backward.size(); ++i)
        EXPECT_NEAR(backward[i].speed, 0.6f + 0.4f * i, kPassdepotEps) << i;
}

TEST_P(Candidates, OwnGoalieGetsNoneButTakesHisSpeeds)
{
    Place();
    sc.Player(2, Facing({10.3f, 0.5f}, 180.0f));
    sc.Player(4, Facing({20.3f, 0}, 180.0f));
    const auto run = [&](int goalie) {
        wm::FieldInfo.SetArounds();
        wm::FieldInfo.my_goalie = goalie;
        depot.ResetCycle(sc.Now());
        depot.SetSituation_Default();
        // Forbidding the section from 1 to -1 leaves only the route at 0 open for ConsiderExplore.
        depot.ForbidSection(1.0f, -1.0f);  // one route only
        EXPECT_TRUE(depot.ConsiderExplore(0.0f, 5.0f));
        depot.CalcRecentPassInfos();
    };
    run(-1);
    ASSERT_EQ(depot.Routes().NumDatas(), 1);
    const PassRoute& r = depot.Routes().GetData(0);
    ASSERT_EQ(r.areas.Num_datas(), 3);
    ASSERT_TRUE(r.areas.Data(1).IsMyside() && r.areas.Data(2).IsMyside());
    EXPECT_FALSE(Of(2).empty());
    // Candidates for player 4 with no goalie set, kept as the reference for the run with player 2
    // as goalie.
    const std::vector<PassInfo> mate = Of(4);

    run(2);
    // The goalie is never a receiver, but his area still shapes the speed ranges of the players
    // behind him on the route.
    EXPECT_TRUE(Of(2).empty());
    // His area raised hp as far as it would have had he been a field
    // player: the candidates of the one behind him stay the same.
    const std::vector<PassInfo> behind = Of(4);
    ASSERT_EQ(behind.size(), mate.size());
    for (std::size_t i = 0; i < mate.size(); ++i)
        EXPECT_FLOAT_EQ(behind[i].speed, mate[i].speed) << i;
    // His speeds reach above the window of the one behind: every candidate
    // lies within half a step of its top.
    ASSERT_FALSE(behind.empty());
    for (const PassInfo& c : behind)
        EXPECT_GE(c.speed, c.greatest_speed - 0.2f - kPassdepotEps);
}

TEST_P(Candidates, WithoutNeighboursBothSecurityTermsAreHalf)
{
    Place();
    sc.Player(2, Facing({-14.7f, 0}, 0.0f));
    Consider();
    depot.ForbidSection(-178.0f, 178.0f);  // all but 178 .. -178
    ASSERT_TRUE(depot.ConsiderExplore(180.0f, 5.0f));
    // The route near 180 is stored as -180, so FindRoute looks it up under that angle.
    PassRoute& r = *depot.FindRoute(-180.0f);
    depot.CalcRecentPassInfos();
    // The explorations at -170 and 170 added no route.
    EXPECT_EQ(depot.NumRoutes(), 1);
    ASSERT_GE(r.areas.Num_datas(), 2);
    const T_ContrlSpeedArea& a = r.areas.Data(1);
    const float ed = r.entries.Data(a.index).end;
    ASSERT_GT(depot.NumPassInfos(), 0);
    for (int i = 0; i < depot.NumPassInfos(); ++i) {
        const PassInfo& c = depot.GetPassInfo(i);
        const float d = c.receive_point.dist(depot.BallPos());
        // f1 grows with speed up to 0.4 and with distance up to 3.2; for example speed 0.8 and
        // distance 6.4 both give 1, so f1 = 1.
        const float f1 = std::min({1.0f, c.speed / 0.4f, d / 3.2f});
        // f2 is the margin below the area's peak over 0.5 and the distance left before the entry's
        // end over 4, each capped at 1. Without neighbours both neighbour terms count 0.5, and f2
        // has double weight in the mean of five.
        const float f2 = std::min({1.0f, (a.peak_speed - c.speed) / 0.5f, (ed - d) / 4.0f});
        EXPECT_NEAR(c.security_composite, (0.5f + 0.5f + f1 + 2 * f2) / 5, kPassdepotEps) << i;
    }
}

TEST_P(Candidates, NeighbourRoutesEnterTheSecurity)
{
    Place();
    sc.Player(2, Facing({15.3f, 0}, 180.0f));
    Consider();
    // Generates the whole cycle's routes, including explorations around the team-mate, and
    // computes every route.
    depot.GeneratePassInfo_Default();
    // The nine routes around him and the neighbours explored beside the
    // outer ones, each computed.
    EXPECT_GT(depot.NumRoutes(), 9);
    for (int n = depot.Routes().ActualHead(); n != -1; n = depot.Routes().Next(n))
        EXPECT_TRUE(depot.Routes().GetData(n).computed);
    ASSERT_GT(depot.NumPassInfos(), 0);
    for (int i = 0; i < depot.NumPassInfos(); ++i) {
        const PassInfo& c = depot.GetPassInfo(i);
        EXPECT_EQ(c.receiver, 2);
        EXPECT_GE(c.security_composite, 0.0f);
        EXPECT_LE(c.security_composite, 1.0f + kPassdepotEps);
    }
}

TEST_P(Candidates, BallThatNeverSlowsGivesFiniteSpeeds)
{
    // A decay of 1.0 means the ball never slows, so any formula that divides by one minus the
    // decay or takes its log would diverge. The check is that every area speed and candidate stays
    // finite and no higher than impossible_speed.
    ServerParam::instance().bdecay = 1.0;
    Place();
    sc.Player(2, Facing({15.3f, 0}, 180.0f));
    sc.Player(14, {{8.3f, 5}});
    Consider();
    depot.GeneratePassInfo_Default();
    for (int n = depot.Routes().ActualHead(); n != -1; n = depot.Routes().Next(n)) {
        const PassRoute& r = depot.Routes().GetData(n);
        for (int k = 0; k < r.areas.Num_datas(); ++k) {
            EXPECT_TRUE(std::isfinite(r.areas.Data(k).speed));
            EXPECT_TRUE(std::isfinite(r.areas.Data(k).peak_speed));
        }
    }
    for (int i = 0; i < depot.NumPassInfos(); ++i) {
        const PassInfo& c = depot.GetPassInfo(i);
        EXPECT_TRUE(std::isfinite(c.speed)) << i;
        EXPECT_TRUE(std::isfinite(c.security_composite)) << i;
        EXPECT_LE(c.speed, ClientParam::impossible_speed);
    }
}

TEST_P(Candidates, KickThroughThePlanner)
{
    Place();
    wm::FieldInfo.SetArounds();
    // The receiver is 2, the kick angle 10 and the speed 1.5, which are the values oakick gets
    // directly below.
    const PassInfo c(2, 10.0f, 5.0f, {15, 2}, 1.5f);
    Command cmd;
    cmd.dash(50.0f);
    // The dash already in cmd must be replaced: type, power and angle must all equal those of the
    // direct kick, and the return code must match oakick's.
    const int code = depot.pass(c, cmd);
    Command direct;
    EXPECT_EQ(code, Skill::kick.oakick(1.5f, 10.0f, direct, KK_EXACT_SPEED));
    EXPECT_EQ(cmd.GetCMDType(), direct.GetCMDType());
    EXPECT_FLOAT_EQ(cmd.GetPower(), direct.GetPower());
    EXPECT_FLOAT_EQ(cmd.GetAngle(), direct.GetAngle());
}

TEST_P(Candidates, SelfEnrollingKickIsAPass)
{
    Place();
    wm::FieldInfo.SetArounds();
    testsupport::DecisionLog log;
    const PassInfo c(2, 10.0f, 5.0f, {15, 2}, 1.5f);
    Command direct;
    // Without a command argument, pass enrols the kick with the mediator itself as a single
    // AT_PASS command with priority 1.0, and logs it.
    EXPECT_EQ(depot.pass(c), Skill::kick.oakick(1.5f, 10.0f, direct, KK_EXACT_SPEED));
    EXPECT_TRUE(log.Contains("actype 11 p 1.00"));
    ASSERT_EQ(Agent::mediator.NumCommands(), 1);
    PrioredCommand best;
    Agent::mediator.Getbestaction(best);
    EXPECT_EQ(best.GetActionType(), AT_PASS);
    EXPECT_FLOAT_EQ(best.priority, 1.0f);
    EXPECT_EQ(best.GetCMDType(), direct.GetCMDType());
}

TEST_P(Candidates, RouteLogLines)
{
    Place();
    sc.Player(2, Facing({15.3f, 0}, 180.0f));
    Consider();
    for (float a : {0.0f, 90.0f, 180.0f})
        ASSERT_TRUE(depot.ConsiderExplore(a, 5.0f));
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    // No route lies at 45, so only the header line is logged; "datas 3" is the number of routes
    // explored above.
    depot.LogPass(45.0f);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Entered ag 45.00 datas 3"});

    depot.LogPass(0.0f);
    const PassRoute& r = *depot.FindRoute(0.0f);
    // For a route that exists, the header is followed by the route line, one line per control
    // entry (player id and end distance) and one line per speed area.
    std::vector<std::string> expected = {"Entered ag 0.00 datas 3", "proute 0.00"};
    char line[128];
    for (int k = 0; k < r.entries.Num_datas(); ++k) {
        std::snprintf(line, sizeof line, "c%d, d%.2f",
                      depot.GetConsidered(r.entries.Data(k).index).id, r.entries.Data(k).end);
        expected.push_back(line);
    }
    for (int k = 0; k < r.areas.Num_datas(); ++k) {
        const T_ContrlSpeedArea& a = r.areas.Data(k);
        std::snprintf(line, sizeof line, "Side%d,Sidx%d,p%d,minp%.2f,maxp%.2f", a.side, a.index,
                      a.id, a.bound, a.peak_speed);
        expected.push_back(line);
    }
    const std::vector<std::string> lines = log.Lines();
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
    // The first entry belongs to player 3 and ends at 7.5.
    EXPECT_EQ(expected[2], "c3, d7.50");
    // Then the two neighbours in the ring: 90 above, -180 below.
    int routes = 0;
    for (const std::string& l : lines)
        if (l.rfind("proute ", 0) == 0)
            ++routes;
    // After the route itself, its two neighbours in the angle ring are logged, which gives three
    // route lines in all.
    EXPECT_EQ(routes, 3);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "proute 90.00"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "proute -180.00"), lines.end());
}

// Candidates is a parameterised fixture, so its TEST_P cases only run through this instantiation.
RC_ON_BOTH_SIDES(Candidates);

}  // namespace
