/*
 * Tests the pass module, the dribble rating and the ball handler's command submission, each on a
 * scene laid out by the Scenario builder. PassModule places me at the origin with the ball
 * kickable, clears the mediator and the filter counters, and tests call Ready (or SetArounds)
 * after placing players. This refreshes the field summary and the module's per-cycle state before
 * Characterize, NNResolution, ConsiderRecent or Execute runs. PassSubmit adds a BallHandle whose
 * chosen pass is set by hand, then reads the result from the mediator's best command or from the
 * decision log. The counters and the tactic action pointer are global and shared between tests, so
 * SetUp and TearDown reset them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "clang/tacticaction.h"
#include "decision/agent.h"
#include "decision/ballhandle.h"
#include "decision/bh_scheme_lib.h"
#include "decision/bhmodule.h"
#include "decision/passinfo.h"
#include "decision/sim_ballhandle.h"
#include "passscene.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"
#include "simserver/point.h"
#include "simserver/region.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::Scenario;
using V = TVector<float>;

// Tolerance for the priorities and values that come out of the module's arithmetic.
constexpr float kBhpassEps = 1e-4f;

// Filters that count their calls.
int keep_calls = 0;
int reject_calls = 0;
int late_calls = 0;
// Each filter only counts its calls and gives a fixed answer; the tests tell which filters ran,
// and how often, from these counts. SetUp zeroes all three before every test.
bool Keep(PassInfo*)
{
    ++keep_calls;
    return true;
}
bool Reject(PassInfo*)
{
    ++reject_calls;
    return false;
}
bool Late(PassInfo*)
{
    ++late_calls;
    return true;
}

// Wraps one filter in a scheme with an eternal priority; once Update runs, eva_pass walks the
// filters by that priority, highest first.
std::unique_ptr<EvaluateScheme> FilterScheme(PassFilter f, float priority)
{
    auto s = std::make_unique<EvaluateScheme>();
    s->SetEternal(priority);
    s->filter = f;
    return s;
}

// Me (number 3) at the origin with the ball at my feet, team-mates and
// opponents placed through the scenario builder, and a pass module of the
// test's own.
class PassModule : public testsupport::SideScene {
protected:
    void SetUp() override
    {
        // The ball sits 0.3 ahead of me and is flagged kickable by hand, which the pass and submit
        // tests rely on.
        sc.Me({{0, 0}});
        sc.Ball({{0.3f, 0}});
        wm::ball.kickable_flag = true;
        // Without this, commands left from an earlier test would stay in the buffer and could win
        // Getbestaction.
        Agent::mediator.ResetBuffer();
        keep_calls = reject_calls = late_calls = 0;
    }
    // Several tests point current_action at a local tTacticAction, so the global must not keep
    // that pointer once the local is destroyed.
    void TearDown() override { wm::tacticmanager.current_action = nullptr; }

    // Places team-mate n facing body degrees, with the role text that the pass module reads; the
    // pruning test expects a back ("DC") to have his way scaled by 0.6.
    void Mate(int n, V pos, const char* role = "DC", float body = 0.0f)
    {
        PlayerState s = passscene::Facing(pos, body);
        s.role = role;
        sc.Player(n, s);
    }
    void Opponent(int id, V pos, bool goalie = false)
    {
        PlayerState s(pos);
        s.goalie = goalie;
        sc.Player(id, s);
    }
    // The field summary, the relative values centred on me, a fresh cycle
    // of the pass module.
    void Ready()
    {
        // SetArounds must follow the player placement and come before SetCenter, which reads both
        // sensitivities at my position. ResetAround then drops the module's cycle caches; the
        // property test shows cached records survive until it runs.
        wm::FieldInfo.SetArounds();
        // A fixed goal angle of 0 for all the expectations below.
        wm::ball.their_goal_angle = 0.0f;
        Agent::bhcharacter.SetCenter(wm::Self.pos,
                                     wm::FieldInfo.GetOffensiveSensitivity(wm::Self.pos),
                                     wm::FieldInfo.GetDefensiveSensitivity(wm::Self.pos));
        pass.ResetAround();
    }
    PassInfo Candidate(int n, V point, float security = 1.0f)
    {
        // A pass to n aimed from the ball at point, with 5.0 and 1.5 as its fixed remaining
        // arguments; security_composite is 1 unless the test passes less.
        PassInfo c(n, (point - wm::ball.pos).Angle(), 5.0f, point, 1.5f);
        c.security_composite = security;
        return c;
    }

    Scenario sc;
    std::unique_ptr<BHpass> module = std::make_unique<BHpass>();
    // An alias, so the tests write pass. instead of dereferencing the owned module.
    BHpass& pass = *module;
};

TEST_P(PassModule, ALowOffensiveValueIsPrunedBeforeItsWayIsComputed)
{
    // The offensive value grows with x: relative to me 0.05 a metre ahead,
    // so a receive point 4 behind me has 0.3.
    testsupport::TempDir dir;
    ASSERT_TRUE(wm::FieldInfo.RestoreOffensiveNet(
        dir.write("off", testsupport::LinearNetText({{1.0, 0.0}})).c_str()));
    Mate(5, {-4, 10});
    Ready();
    struct Case {
        float best;
        bool kept;
    };
    // With best_priority 0.4, the offensive value 0.3 falls short: Characterize returns false and
    // leaves way at the sentinel and priority at -1. With 0.25 the candidate is kept and its way
    // is computed.
    for (const Case k : {Case{0.4f, false}, Case{0.25f, true}}) {
        PassInfo c = Candidate(5, {-4, 10});
        // The sentinel -7 shows whether Characterize overwrote the way or returned before
        // computing it.
        c.way = -7.0f;
        pass.best_priority = k.best;
        EXPECT_EQ(pass.Characterize(c), k.kept) << k.best;
        EXPECT_NEAR(c.offensive, 0.3f, kBhpassEps);
        if (k.kept) {
            // Nobody near: the way is wide open, times 0.6 for a back.
            EXPECT_NEAR(c.way, 0.6f, kBhpassEps);
        } else {
            EXPECT_FLOAT_EQ(c.way, -7.0f);
            EXPECT_FLOAT_EQ(c.priority, -1.0f);
        }
    }
}

TEST_P(PassModule, ForwardSpaceAheadOfTheReceiver)
{
    struct Case {
        const char* what;
        V receiver, point, opponent;
        float want;
    };
    const Case cases[] = {
        {"receiver at x 40: always 1", {40, 0}, {41, 0}, {45, 2}, 1.0f},
        {"behind the half-way line: 1", {-5, 0}, {5, 0}, {-3, 1}, 1.0f},
        {"an opponent near him ahead", {10, 0}, {17, 0}, {14, 2}, 0.3f},
        {"the opponent farther than 10", {10, 0}, {17, 0}, {14, 12}, 0.7f},
        {"the opponent behind him", {10, 0}, {17, 0}, {8, 2}, 0.7f},
        {"the point behind the front", {10, 0}, {12, 0}, {14, 2}, 0.0f},
    };
    // The same ids 5 and 14 are moved on each case, so the scene is reused; Ready refreshes the
    // summary and the module's caches for the new layout.
    for (const Case& k : cases) {
        Mate(5, k.receiver);
        Opponent(14, k.opponent);
        Ready();
        PassInfo c = Candidate(5, k.point);
        EXPECT_TRUE(pass.Characterize(c)) << k.what;
        EXPECT_NEAR(c.forward_space, k.want, kBhpassEps) << k.what;
        // Security stays 1 in every case, so only forward_space tells the cases apart.
        EXPECT_FLOAT_EQ(c.security, 1.0f) << k.what;
    }
}

TEST_P(PassModule, TheRunningTacticScalesTheOffensiveValue)
{
    using ruda::clang::PointSimple;
    // This region runs from (8,-2) to (12,2) and holds the receive point (10,0); the second one,
    // at x 20 to 24, does not.
    const ruda::clang::RegRec around(std::make_unique<PointSimple>(8, -2),
                                     std::make_unique<PointSimple>(12, 2));
    const ruda::clang::RegRec elsewhere(std::make_unique<PointSimple>(20, -2),
                                        std::make_unique<PointSimple>(24, 2));
    struct Case {
        int kind, target;
        const ruda::clang::Region* region;
        float want;
    };
    // Without nets every point is worth 0.5.
    const Case cases[] = {
        {TA_PassPlayer, 5, nullptr, 0.75f},   {TA_PassPlayer, 6, nullptr, 0.5f},
        {TA_NoPassPlayer, 5, nullptr, 0.25f}, {TA_NoPassPlayer, 0, nullptr, 0.5f},
        {TA_PassRegion, 0, &around, 0.525f},  {TA_PassRegion, 0, &elsewhere, 0.5f},
        {TA_NoPassRegion, 0, &around, 0.5f},  {TA_None, 5, nullptr, 0.5f},
    };
    Mate(5, {10, 0});
    Ready();
    tTacticAction action;
    // Pointing the running tactic at the local action; TearDown clears the pointer. From the base
    // of 0.5, a pass to player 5 raises the value to 0.75, and forbidding player 5 lowers it to
    // 0.25. A pass region that holds the point gives 0.525. Any other target, the region
    // elsewhere, a no-pass region or TA_None leave 0.5.
    wm::tacticmanager.current_action = &action;
    for (const Case& k : cases) {
        action.kind = k.kind;
        action.target_player = k.target;
        action.target_region = k.region;
        PassInfo c = Candidate(5, {10, 0});
        EXPECT_TRUE(pass.Characterize(c));
        EXPECT_NEAR(c.offensive, k.want, kBhpassEps) << k.kind << " " << k.target;
    }
}

TEST_P(PassModule, PriorityFromSecurityOffensiveValueAndWay)
{
    struct Case {
        const char* what;
        int form;
        V point;
        float security, offensive, way, want;
    };
    // Against the same inputs, form 2 gives 0.125 where form 3 keeps 0.25. With way 0 only a point
    // beyond x 40 earns 0.1 times the offensive value: 0.06 for 0.6 at x 45, against 0 at x 38. A
    // point within 3 of the ball counts half its offensive value: 0.8 becomes 0.4 with security
    // and way at 1.
    const Case cases[] = {
        {"(45, 5) with way 0: 0.1 x o", 0, {45, 5}, 1.0f, 0.6f, 0.0f, 0.06f},
        {"in their box but not beyond 40", 0, {38, 5}, 1.0f, 0.6f, 0.0f, 0.0f},
        {"header int 4 = 1: root", 1, {20, 0}, 0.25f, 1.0f, 0.25f, 0.25f},
        {"header int 4 = 2: square", 2, {20, 0}, 0.5f, 1.0f, 0.25f, 0.125f},
        {"other forms leave it", 3, {20, 0}, 0.5f, 1.0f, 0.25f, 0.25f},
        {"within 3 of the ball: o halved", 0, {2, 1}, 1.0f, 0.8f, 1.0f, 0.4f},
    };
    Ready();
    for (const Case& k : cases) {
        wm::formationset.pass_value_form = k.form;
        PassInfo c = Candidate(5, k.point);
        c.security = k.security;
        c.offensive = k.offensive;
        c.way = k.way;
        // NNResolution is called directly on security, offensive value and way set by hand,
        // without Characterize.
        EXPECT_TRUE(pass.NNResolution(c));
        EXPECT_NEAR(c.priority, k.want, kBhpassEps) << k.what;
    }
}

TEST_P(PassModule, TiesKeepTheEarlierAndNoCandidateIsRatedTwice)
{
    // Two mirror-image candidates rate alike.
    Mate(5, {10, 8});
    Mate(6, {10, -8});
    Mate(7, {12, 0});
    Ready();
    // An always-keeping filter, so keep_calls counts the candidates that were rated; Update turns
    // the schemes into the cycle's filters and must run before candidates are considered.
    pass.eva_pass.schemes.AddGoing(FilterScheme(&Keep, 0.5f));
    pass.eva_pass.Update(sc.Now());

    // Both mirror-image candidates get security 0.5; the one added first, receiver 5, must win the
    // tie.
    pass.AddPassInfo(Candidate(5, {10, 8}, 0.5f));
    pass.AddPassInfo(Candidate(6, {10, -8}, 0.5f));
    pass.ConsiderRecent();
    ASSERT_TRUE(pass.IsValidPass());
    EXPECT_FLOAT_EQ(pass.GetPassInfo(0).priority, pass.GetPassInfo(1).priority);
    EXPECT_EQ(pass.ChosenPass().Receiver(), 5);
    EXPECT_EQ(keep_calls, 2);
    // ConsiderRecent empties the recent list once it has rated what was in it.
    EXPECT_EQ(pass.RecentPassInfos().Num_datas(), 0);

    // Considered once: neither rated again nor chosen again.
    const float best = pass.best_priority;
    // A candidate already considered is refused without running the filter again, so keep_calls
    // stays at 2.
    EXPECT_FALSE(pass.ConsiderPass(pass.GetPassInfo(1)));
    pass.ConsiderRecent();
    EXPECT_EQ(keep_calls, 2);
    EXPECT_FLOAT_EQ(pass.best_priority, best);

    // A strictly better later candidate wins; only it is rated.
    pass.AddPassInfo(Candidate(7, {12, 0}, 1.0f));
    pass.ConsiderRecent();
    EXPECT_EQ(keep_calls, 3);
    EXPECT_EQ(pass.ChosenPass().Receiver(), 7);
    EXPECT_GT(pass.best_priority, best);

    // The other order: the other of the two is the earlier.
    pass.ResetAround();
    EXPECT_FALSE(pass.IsValidPass());
    pass.AddPassInfo(Candidate(6, {10, -8}, 0.5f));
    pass.AddPassInfo(Candidate(5, {10, 8}, 0.5f));
    pass.ConsiderRecent();
    EXPECT_EQ(pass.ChosenPass().Receiver(), 6);
}

TEST_P(PassModule, TheFirstRejectingFilterStopsTheCandidate)
{
    Mate(5, {10, 0});
    Ready();
    // Walked by descending priority: keep, reject, and the last never runs.
    pass.eva_pass.schemes.AddGoing(FilterScheme(&Late, 0.1f));
    pass.eva_pass.schemes.AddGoing(FilterScheme(&Keep, 0.9f));
    pass.eva_pass.schemes.AddGoing(FilterScheme(&Reject, 0.5f));
    pass.eva_pass.Update(sc.Now());
    // Update builds one filter for each of the three schemes, and it has to run before the
    // candidate is added.
    ASSERT_EQ(pass.eva_pass.filters.Num_datas(), 3);

    pass.AddPassInfo(Candidate(5, {10, 0}));
    pass.ConsiderRecent();
    EXPECT_EQ(keep_calls, 1);
    EXPECT_EQ(reject_calls, 1);
    EXPECT_EQ(late_calls, 0);
    // A rejected candidate is still marked considered, so it will not be rated again, yet no valid
    // pass results.
    EXPECT_FALSE(pass.IsValidPass());
    EXPECT_TRUE(pass.GetPassInfo(0).considered);
}

TEST_P(PassModule, TheDefaultSearchChoosesTheFirstBestOfItsCandidates)
{
    Mate(5, {15, 5}, "FC", 180.0f);
    Mate(7, {10, -12}, "DC", 90.0f);
    Mate(9, {25, 0}, "FC", 180.0f);
    Opponent(14, {8, 3});
    Opponent(16, {20, -5});
    Ready();
    // With no task, Execute prepares the cycle once and runs the module's own search over its
    // candidates.
    pass.Execute(nullptr);
    EXPECT_EQ(pass.Preparations(), 1);
    ASSERT_GT(pass.NumPassInfos(), 0);
    ASSERT_TRUE(pass.IsValidPass());
    // Strict > keeps the first index of the highest priority, so a later equal candidate does not
    // replace it, as in the tie rule tested above.
    int first_best = -1;
    for (int i = 0; i < pass.NumPassInfos(); ++i) {
        const PassInfo& c = pass.GetPassInfo(i);
        EXPECT_TRUE(c.considered) << i;
        if (first_best < 0 || c.priority > pass.GetPassInfo(first_best).priority)
            first_best = i;
    }
    const PassInfo& best = pass.GetPassInfo(first_best);
    EXPECT_FLOAT_EQ(pass.best_priority, best.priority);
    // The chosen pass must be that very candidate, down to speed, angle and receive point, not
    // merely one to the same receiver.
    EXPECT_EQ(pass.ChosenPass().Receiver(), best.Receiver());
    EXPECT_FLOAT_EQ(pass.ChosenPass().PassSpeed(), best.PassSpeed());
    EXPECT_FLOAT_EQ(pass.ChosenPass().PassAngle(), best.PassAngle());
    EXPECT_TRUE(pass.ChosenPass().ReceiveBallPoint() == best.ReceiveBallPoint());
}

TEST_P(PassModule, APassTaskForbidsItsSectorAndADisabledModuleDoesNothing)
{
    Mate(5, {0.3f, 15}, "DC", -90.0f);
    Mate(7, {15, 0}, "DC", 180.0f);
    Ready();
    // Disabled, Execute neither prepares the cycle nor builds any routes.
    pass.Enable(false);
    pass.Execute(nullptr);
    EXPECT_EQ(pass.Preparations(), 0);
    EXPECT_EQ(pass.NumRoutes(), 0);

    pass.ResetAround();
    // A pass task covering 60 to 120 degrees: Execute prepares the cycle but searches nothing, and
    // afterwards 90 is forbidden while 0 is not.
    const CS_Pass_Task task(60.0f, 120.0f);
    pass.Execute(&task);
    EXPECT_EQ(pass.Preparations(), 1);
    EXPECT_EQ(pass.NumRoutes(), 0);  // the task runs no search
    EXPECT_TRUE(pass.IsForbidden(90.0f));
    EXPECT_FALSE(pass.IsForbidden(0.0f));

    // A second Execute in the same cycle keeps Preparations at 1 but now searches; every route
    // must avoid the sector the task forbade, so the sector outlives the task's call.
    pass.Execute(nullptr);
    EXPECT_EQ(pass.Preparations(), 1);  // once a cycle
    ASSERT_GT(pass.NumRoutes(), 0);
    const auto& routes = pass.Routes();
    // Routes is a linked store, walked from ActualHead until Next returns -1.
    for (int n = routes.ActualHead(); n != -1; n = routes.Next(n)) {
        const float a = routes.GetData(n).angle;
        EXPECT_FALSE(a > 60.0f && a < 120.0f) << a;
    }
}

TEST_P(PassModule, PlayerPropertiesAreCachedForTheCycleOnly)
{
    Mate(5, {10, 0});
    Opponent(14, {10, 6});
    Opponent(15, {30, 30});
    Ready();
    // Openness: weight 0.5 at 6 over a quarter circle.
    PlayerProperty p = pass.GetPlayerProperty(5);
    EXPECT_TRUE(p.collected);
    // 0.5 of weight over 90 of 360 degrees gives 0.125, with opponent 14 recorded as the one that
    // counts.
    EXPECT_NEAR(p.openness, 0.125f, kBhpassEps);
    EXPECT_FLOAT_EQ(p.opp_distance, 3.0f);
    EXPECT_EQ(p.opponent, 14);

    // After 14 moves to 2 metres and the summary is rerun, the cached record still says 0.125.
    // Only after ResetAround does the new value appear: 0.9 over 135 degrees, with opp_distance 2.
    Opponent(14, {10, 2});
    wm::FieldInfo.SetArounds();
    EXPECT_NEAR(pass.GetPlayerProperty(5).openness, 0.125f, kBhpassEps);
    pass.ResetAround();
    p = pass.GetPlayerProperty(5);
    EXPECT_NEAR(p.openness, 0.9f * 135.0f / 360.0f, kBhpassEps);
    EXPECT_FLOAT_EQ(p.opp_distance, 2.0f);

    // Ids beyond the cache's 45 records are computed each time.
    for (int id : {-1, 45, 50, 77, 200})
        EXPECT_TRUE(pass.GetPlayerProperty(id).collected) << id;
}

class DribbleThreat : public testsupport::SideScene {};

TEST_P(DribbleThreat, TheGoalieThreatensInAWiderConeAndCountsByItsRoot)
{
    Scenario sc;
    sc.Me({{-20, 0}});
    sc.Ball({{-19.7f, 0}});
    auto d = std::make_unique<BHdribble>();
    // Each call reruns SetArounds, so the rating sees the latest placement of opponent 14; the
    // direction is 0 every time.
    auto rate = [&] {
        wm::FieldInfo.SetArounds();
        return d->GetDribblePriority(0.0f);
    };
    // Opponent 14 placed 30 metres away gives the reference rating; each case then reports how
    // much a nearer 14 lowers it.
    sc.Player(14, PlayerState(V(-20, 30)));
    const float free = rate();
    // The reach term is 0.5 in the middle of 2.5 and 12.5 for the goalie (5
    // and 12.5) and 0.10 at 8.75 for a field player (4 and 10); the cone
    // term 0.5 in the middle of 0.9 w and 1.3 w.
    const float field_reach = 0.5f * (1.0f + std::cos(3.14159265f * 4.75f / 6.0f));
    struct Case {
        bool goalie;
        float dist, off, drop;
    };
    // The goalie's drops use the root of his terms (0.5 × sqrt(0.5) straight ahead), while the
    // field player's use their plain product. The 42.9 and 50 degree offsets probe the cones, and
    // the distances 2.9 and 1.9 probe the near rings.
    const Case cases[] = {
        {true, 8.75f, 0.0f, 0.5f * std::sqrt(0.5f)},
        {false, 8.75f, 0.0f, 0.5f * field_reach},
        {true, 8.75f, 42.9f, 0.5f * std::sqrt(0.25f)},  // within 1.3 x 39
        {false, 8.75f, 42.9f, 0.0f},                    // beyond 1.3 x 30
        {true, 2.9f, 50.0f, 0.5f},                      // 78 wide within 3
        {false, 2.9f, 50.0f, 0.0f},                     // 30 wide beyond 2
        {false, 1.9f, 50.0f, 0.5f},                     // 60 wide within 2
        {true, 10.5f, 0.0f, 0.0f},                      // beyond 10 nobody counts
    };
    for (const Case& k : cases) {
        // Polar2Vector from my position (-20,0) puts the opponent dist away at off degrees.
        PlayerState s(Polar2Vector(k.dist, k.off) + V(-20, 0));
        s.goalie = k.goalie;
        sc.Player(14, s);
        EXPECT_NEAR(free - rate(), k.drop, 2e-3f)
            << (k.goalie ? "goalie " : "player ") << k.dist << " " << k.off;
    }
}

class PassSubmit : public PassModule {
protected:
    void SetUp() override
    {
        PassModule::SetUp();
        // The fixture's default-constructed action becomes the running tactic; PassModule's
        // TearDown clears the pointer again.
        wm::tacticmanager.current_action = &action;
        // Every submit test depends on the handler accepting the kickable ball that
        // PassModule::SetUp set up.
        ASSERT_TRUE(bh->CanHandle());
    }
    // The chosen pass to a receiver.
    void Choose(int receiver, V point, float priority)
    {
        bh->pass.chosen = 1;
        bh->pass.chosen_pass =
            PassInfo(receiver, (point - wm::ball.pos).Angle(), 5.0f, point, 1.5f);
        bh->pass.priority = priority;
    }
    int BestType() const
    {
        // The mediator's best command after Submit, reduced to its action type.
        PrioredCommand b;
        Agent::mediator.Getbestaction(b);
        return b.GetActionType();
    }

    tTacticAction action;
    std::unique_ptr<BallHandle> bh = std::make_unique<BallHandle>();
};

TEST_P(PassSubmit, APassAsGoodAsTheDribbleTakesThePassBranch)
{
    Mate(5, {10, 0});
    wm::FieldInfo.SetArounds();
    struct Case {
        float pass;
        bool pass_branch;
    };
    // A pass priority equal to the dribble's 0.5 takes the pass branch, so ties go to passing;
    // 0.49 goes to the dribble and 0.51 to the pass.
    for (const Case k : {Case{0.5f, true}, Case{0.49f, false}, Case{0.51f, true}}) {
        Agent::mediator.ResetBuffer();
        Choose(5, {10, 0}, k.pass);
        bh->dribble.valid = true;
        bh->dribble.priority = 0.5f;
        DecisionLog log(DecisionLog::Channels::All);
        bh->Submit();
        const std::vector<std::string> lines = log.Lines();
        // Each branch is recognised by the log line it writes: "Receiver 5" for the pass, "dribble
        // p 0.50" for the dribble.
        EXPECT_EQ(testsupport::CountLines(lines, "Receiver 5"), k.pass_branch ? 1 : 0) << k.pass;
        EXPECT_EQ(testsupport::CountLines(lines, "dribble p 0.50"), k.pass_branch ? 0 : 1)
            << k.pass;
    }
}

TEST_P(PassSubmit, AnUnsureReceiverIsWaitedForUnlessAnOpponentIsClose)
{
    // The receiver seen 5 cycles ago in a direction of confidence 0.5.
    sc.Player(5, {{10, 0}}, sc.Now() - 5);
    wm::MyTeam[4].last_seen_time = sc.Now() - 5;
    struct Case {
        float opponent;
        int type;
    };
    // An opponent 3.1 behind me lets the handler wait for the unsure receiver; at 2.9 it passes at
    // once, and WaitPassLook follows the same choice.
    for (const Case k : {Case{3.1f, AT_WAITING_PASS}, Case{2.9f, AT_PASS}}) {
        Opponent(14, {-k.opponent, 0});
        wm::FieldInfo.SetArounds();
        // Every direction's confidence is set to 0.5 after SetArounds, so this is the last value
        // written before Submit.
        for (float& c : wm::FieldInfo.dir_conf)
            c = 0.5f;
        Agent::mediator.ResetBuffer();
        // Cleared on each case so both cases start from the same handler state.
        bh->last_action_type = 0;
        Choose(5, {10, 0}, 0.5f);
        bh->Submit();
        EXPECT_EQ(BestType(), k.type) << k.opponent;
        EXPECT_EQ(bh->WaitPassLook(), k.type == AT_WAITING_PASS) << k.opponent;
    }
}

TEST_P(PassSubmit, ThePassFlagIsSetExactlyWhenThePlannerKicksDirectly)
{
    Mate(5, {10, 0});
    wm::FieldInfo.SetArounds();
    action.kind = TA_NoHold;  // pass at once
    struct Case {
        V ball;
        float speed, angle;
    };
    bool direct = false;
    bool planned = false;
    // A kick the ball lies ready for, and two that need the ball moved first.
    for (const Case k : {Case{{0.3f, 0}, 1.0f, 0.0f}, Case{{-0.6f, 0}, 2.7f, 180.0f},
                         Case{{-0.6f, 0}, 2.9f, 120.0f}, Case{{0.3f, 0}, 1.5f, 30.0f}}) {
        sc.Ball({k.ball});
        wm::ball.kickable_flag = true;
        // probe receives the planner's own command for this pass, to compare with what Submit
        // sends; a result of 4 marks the direct kick.
        const PassInfo info(5, k.angle, 5.0f, Polar2Vector(10.0f, k.angle), k.speed);
        Command probe;
        const int result = bh->pass.pass(info, probe);
        direct = direct || result == 4;
        planned = planned || result != 4;

        Agent::mediator.ResetBuffer();
        // The flag is preset to the opposite of the expected value and dated a cycle back, so the
        // checks below prove Submit wrote both the value and the time.
        Agent::mediator.pass_out.Setdata(result != 4, sc.Now() - 1);
        bh->pass.chosen = 1;
        bh->pass.chosen_pass = info;
        bh->pass.priority = 0.6f;
        DecisionLog log(DecisionLog::Channels::All);
        bh->Submit();
        PrioredCommand sent;
        Agent::mediator.Getbestaction(sent);
        EXPECT_EQ(sent.GetActionType(), AT_PASS) << k.speed;
        // The kick is the planned pass at its exact speed.
        EXPECT_EQ(sent.GetCMDType(), probe.GetCMDType()) << k.speed;
        EXPECT_FLOAT_EQ(sent.GetPower(), probe.GetPower()) << k.speed;
        EXPECT_FLOAT_EQ(sent.GetAngle(), probe.GetAngle()) << k.speed;
        EXPECT_EQ(Agent::mediator.pass_out.time, sc.Now());
        EXPECT_EQ(Agent::mediator.pass_out.data, result == 4) << k.speed << " " << k.angle;
        // The route around the pass is logged with the kick.
        EXPECT_TRUE(log.Contains("Entered ag")) << k.speed;
    }
    // Both kinds must have occurred, otherwise the loop would have tested only one branch of the
    // flag.
    EXPECT_TRUE(direct);
    EXPECT_TRUE(planned);
}

TEST_P(PassSubmit, RunHandleFindsTheFreeMateThroughTheCycleFilters)
{
    Mate(5, {15, 0}, "DC", 180.0f);
    Opponent(14, {-0.9f, 0});
    wm::FieldInfo.SetArounds();
    auto all = std::make_unique<ControlScheme>();
    all->SetEternal(0.0f);
    // An eternal control scheme at priority 0 is added before RunHandle; the through-pass test
    // adds the same.
    bh->schemes.AddGoing(std::move(all));

    DecisionLog log;
    // RunHandle(false) chooses and logs the pass but leaves the mediator without commands.
    bh->RunHandle(false);
    ASSERT_TRUE(bh->pass.IsValidPass());
    EXPECT_EQ(bh->pass.ChosenPass().Receiver(), 5);
    EXPECT_GT(bh->pass.priority, 0.0f);
    EXPECT_LE(bh->pass.priority, 0.99f);
    EXPECT_TRUE(log.Contains("Pass to angle"));
    EXPECT_EQ(Agent::mediator.NumCommands(), 0);
    // The holder's centre and danger: the opponent 0.9 behind me closes 150
    // degrees of the openness ring at full weight.
    EXPECT_TRUE(Agent::bhcharacter.Center() == wm::Self.pos);
    // The expected danger comes from the same bhrate::DangerLevel call, with 150/360 of the ring
    // closed, so this pins its inputs rather than the formula.
    const float want = bhrate::DangerLevel(150.0f / 360.0f, Agent::bhcharacter.Cal_DefD_Aroundme());
    EXPECT_NEAR(bh->danger_level, want, kBhpassEps);
    EXPECT_NEAR(Agent::bhcharacter.danger_level, want, kBhpassEps);

    // The cycle's filters come from the evaluation schemes at every run.
    bh->pass.eva_pass.schemes.AddGoing(FilterScheme(&Reject, 0.5f));
    bh->RunHandle(false);
    EXPECT_EQ(bh->pass.eva_pass.filters.Num_datas(), 1);
    EXPECT_GT(reject_calls, 0);
    EXPECT_FALSE(bh->pass.IsValidPass());
}

TEST_P(PassSubmit, AThroughPassToAForwardMarkedCloselyWhenIAmFree)
{
    struct Case {
        const char* what;
        const char* me;
        const char* receiver;
        float marker;
        bool through;
    };
    // Only an MC passer with an FC receiver whose marker stands within 4 (3, not 4.5) logs the
    // through-pass check.
    const Case cases[] = {
        {"a forward marked within 4", "MC", "FC", 3.0f, true},
        {"not within 4", "MC", "FC", 4.5f, false},
        {"I am a back", "DC", "FC", 3.0f, false},
        {"the receiver is no forward", "MC", "MC", 3.0f, false},
    };
    auto all = std::make_unique<ControlScheme>();
    all->SetEternal(0.0f);
    bh->schemes.AddGoing(std::move(all));
    for (const Case& k : cases) {
        // My role changes on each case while my role number stays.
        wm::Self.SetRole(wm::Self.role_number, k.me);
        Mate(5, {15, 0}, k.receiver, 180.0f);
        Opponent(14, {15, k.marker});
        wm::FieldInfo.SetArounds();
        DecisionLog log;
        bh->RunHandle(false);
        ASSERT_TRUE(bh->pass.IsValidPass()) << k.what;
        ASSERT_EQ(bh->pass.ChosenPass().Receiver(), 5) << k.what;
        EXPECT_EQ(log.Contains("Check Through Pass"), k.through) << k.what;
    }
}

// The TEST_P fixtures above run only through these instantiations.
RC_ON_BOTH_SIDES(PassModule);
RC_ON_BOTH_SIDES(PassSubmit);

RC_ON_BOTH_SIDES(DribbleThreat);

}  // namespace
