// The visual control and its looking behaviours on scenes from the scenario
// builder: the view width rules, the trusted ball path, the field scan, the
// look requests each behaviour raises, and the view change sent at once on
// the real socket to the fake server.
#include "serverlink/visualsystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/smp_func.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/netfiles.h"
#include "support/player/serverlink.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::DecisionLog;
using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

namespace {

constexpr float kVisualsystemEps = 1e-3f;

struct Look {
    float priority;
    float dir;
};

// The look requests enrolled so far, in ascending direction, with the
// priority as enrolled (before the visual band).
std::vector<Look> Requests()
{
    std::vector<Look> out;
    const Mediator& m = Agent::mediator;
    for (int s = m.requests.ActualHead(); s >= 0 && s < Mediator::kRequests; s = m.requests.Next(s))
        out.push_back({m.requests.GetData(s).priority / 0.4f, m.requests.GetData(s).left});
    return out;
}

bool HasRequest(float dir, float priority)
{
    for (const Look& l : Requests())
        if (std::fabs(NormalizeAngle(l.dir - dir, -180.0f)) < 0.01f &&
            std::fabs(l.priority - priority) < kVisualsystemEps)
            return true;
    return false;
}

void SetAllDirConf(float c)
{
    for (float& d : wm::FieldInfo.dir_conf)
        d = c;
}

// Me at the centre facing 0, standing; no command enrolled, so the view
// can reach every direction.
class Visual : public ::testing::Test {
protected:
    void SetUp() override
    {
        sc.Me({{0, 0}, {}, 0.0f});
        vs.GetActionInf();
        m.SetViewRange();
    }

    Scenario sc;
    VisualSystem& vs = Perceptron::visualsystem;
    Mediator& m = Agent::mediator;
};

}  // namespace

// ---- view width --------------------------------------------------------------

TEST_F(Visual, TheWidthByTheBallsDistance)
{
    struct Case {
        float dist;
        bool forced;
        VIEWWIDTH width;
    } cases[] = {
        {50.5f, true, VW_Wide},
        {50.0f, true, VW_Normal},
        {30.5f, true, VW_Normal},
        {30.0f, false, VW_Normal},
        {10.0f, false, VW_Normal},
        // Next cycle within the visible distance of where I will be.
        {2.0f, true, VW_Narrow},
    };
    for (const Case& c : cases) {
        sc.NextCycle();
        sc.Me({{0, 0}, {}, 0.0f});
        sc.Ball({{c.dist, 0}});
        vs.GetActionInf();
        vs.DoViewModeDecision(false);
        EXPECT_EQ(m.IsViewWidthSet(), c.forced) << c.dist;
        if (c.forced) {
            EXPECT_EQ(m.forced_width.data, c.width) << c.dist;
        }
    }
    // The goalie in his own goal kick always wants wide.
    sc.NextCycle();
    sc.Ball({{5, 0}});
    wm::Self.is_goalie = true;
    wm::situation.GoalieKick = true;
    vs.DoViewModeDecision(true);
    EXPECT_TRUE(m.IsViewWidthSet());
    EXPECT_EQ(m.forced_width.data, VW_Wide);
}

TEST_F(Visual, TheBallFeltWithoutLooking)
{
    struct Case {
        const char* what;
        TVector<float> ball;
        float conf;
        bool kickable;
        int valid_time;
        bool felt;
    } cases[] = {
        {"not valid", {0.5f, 0}, 0.5f, true, 5, false},
        {"too far", {6.1f, 0}, 1.0f, false, 5, false},
        {"kickable", {0.5f, 0}, 1.0f, true, 0, true},
        {"near, trusted", {1.0f, 0}, 1.0f, false, 3, true},
        {"near, not trusted", {1.0f, 0}, 1.0f, false, 0, false},
        {"beyond the visible distance", {5.5f, 0}, 1.0f, false, 3, false},
    };
    for (const Case& c : cases) {
        ObjectState ball(c.ball);
        ball.pos_conf = c.conf;
        sc.Ball(ball);
        wm::ball.kickable_flag = c.kickable;
        vs.valid_time = c.valid_time;
        EXPECT_EQ(vs.Isballbyfeel(), c.felt) << c.what;
    }
}

TEST_F(Visual, WithinACycleTheLastWidthSetWins)
{
    // The body decision forces narrow; the ball at 40 makes it normal.
    sc.Ball({{40, 0}});
    m.SetViewWidth(VW_Narrow);
    vs.DoVisualDecision();
    EXPECT_EQ(m.forced_width.data, VW_Normal);
    // A running scan scheme has the last word: wide.
    sc.NextCycle();
    m.ResetBuffer();
    sc.Me({{0, 0}, {}, 0.0f});
    sc.Ball({{40, 0}});
    vs.AddGoing(VS_Scan_Field::Generate());
    vs.DoVisualDecision();
    EXPECT_TRUE(m.IsViewWidthSet());
    EXPECT_EQ(m.forced_width.data, VW_Wide);
}

namespace {

// The player's socket on loopback with the fake server on the other end.
class VisualWire : public Visual {
protected:
    void SetUp() override
    {
        Visual::SetUp();
        ASSERT_TRUE(link_.connected());
    }
    std::string Next() { return link_.Next(std::chrono::milliseconds(50)); }

    testsupport::ServerLink link_;
};

}  // namespace

TEST_F(VisualWire, ABallFeltAsksForNarrowAtOnceWhenTheNextSightIsFar)
{
    sc.Ball({{0.5f, 0}});
    wm::ball.kickable_flag = true;
    wm::Self.NextSightCycle = sc.Now() + 1;
    vs.DoViewModeDecision(true);
    EXPECT_EQ(m.forced_width.data, VW_Narrow);
    EXPECT_EQ(Next(), "");
    wm::Self.NextSightCycle = sc.Now() + 2;
    vs.DoViewModeDecision(true);
    EXPECT_EQ(m.forced_width.data, VW_Narrow);
    EXPECT_EQ(Next(), std::string("(change_view narrow high)") + '\0');
    EXPECT_EQ(Perceptron::sensory.LastRequestedWidth, VW_Narrow);
}

// ---- the trusted ball path -------------------------------------------------

TEST_F(Visual, TheTrustedPathCountsDownWithoutSight)
{
    SetAllDirConf(1.0f);
    ObjectState ball({10, 0});
    ball.seen = false;
    ball.last_seen = sc.Now() - 1;
    sc.Ball(ball);
    // Opponent 3 reaches the ball in 5 cycles; nobody is seen again.
    wm::situation.BallController = -1;
    wm::situation.MostPromisingController = 14;
    wm::situation.MostPromisingCycles = 5.0f;
    vs.it_player = 14;
    vs.it_cycles = 5;
    vs.valid_time = 5;
    const int expected[] = {4, 3, 2, 1, 0, -1, -2};
    for (int e : expected) {
        sc.NextCycle();
        vs.Updatebvalidt();
        EXPECT_EQ(vs.valid_time, e);
    }
    // While the clock stands still it goes no lower than 0.
    wm::situation.ClockStopped = true;
    vs.Updatebvalidt();
    EXPECT_EQ(vs.valid_time, 0);
    vs.Updatebvalidt();
    EXPECT_EQ(vs.valid_time, 0);
    // Seen again without a velocity: 0.
    wm::situation.ClockStopped = false;
    wm::ball.updated_pos = true;
    wm::ball.pos_update_time = sc.Now();
    vs.Updatebvalidt();
    EXPECT_EQ(vs.valid_time, 0);
}

TEST_F(Visual, APlayerWhoCouldKickTheBallEndsTheTrust)
{
    DecisionLog log(DecisionLog::Channels::All);
    SetAllDirConf(1.0f);
    sc.Ball({{10, 0}, {1, 0}});
    // Seen with its velocity: the path holds for the 10 cycles checked.
    vs.Updatebvalidt();
    EXPECT_EQ(vs.valid_time, VisualSystem::kMaxBallValidCycles);
    // An opponent half a metre from it.
    sc.Player(16, PlayerState({10.5f, 0}));
    wm::FieldInfo.SetArounds();
    vs.Updatebvalidt();
    EXPECT_EQ(vs.valid_time, 0);
    EXPECT_TRUE(log.Contains("modify valid t"));
}

TEST_F(Visual, ThePathCheckStopsAtTheFirstPoorlyKnownEdge)
{
    SetAllDirConf(1.0f);
    sc.Ball({{10, 0}, {1, 0}});
    EXPECT_EQ(vs.DirValidateball(25), VisualSystem::kMaxBallValidCycles);
    EXPECT_FALSE(vs.extend_wanted);
    EXPECT_EQ(vs.DirValidateball(0), 0);
    EXPECT_EQ(vs.DirValidateball(-2), -2);

    // Below -7.5 degrees the directions are poorly known.
    wm::FieldInfo.dir_conf[DirectionDanger::Sector(-8.0f)] = 0.8f;
    TVector<float> path[3];
    wm::ball.PredictPos(path, 3);
    int first_out = 0;
    float edge = 0.0f;
    for (int i = 0; i < 3 && first_out == 0; ++i) {
        const float h = ASin(static_cast<float>(i + 1) / (path[i].mod() + 10.0f));
        if (-h < -7.5f) {
            first_out = i + 1;
            edge = -h;
        }
    }
    ASSERT_EQ(first_out, 3);
    EXPECT_EQ(vs.DirValidateball(10), 3);
    EXPECT_TRUE(vs.extend_wanted);
    EXPECT_NEAR(vs.extend_dir, edge - 10.0f, kVisualsystemEps);
    // The look toward it, unless the next sight covers it.
    m.ResetBuffer();
    m.SetViewRange();
    vs.DoExtendITLook(1.0f);
    EXPECT_TRUE(HasRequest(edge - 10.0f, 0.25f));
    m.ResetBuffer();
    m.SetViewRange();
    vs.sight_coming = true;
    vs.sight_head = -20.0f;
    vs.sight_width = 90.0f;
    vs.DoExtendITLook(1.0f);
    EXPECT_TRUE(Requests().empty());
}

// ---- the field scan ---------------------------------------------------------

namespace {

int ActiveSchemes()
{
    int n = 0;
    VisualSystem& vs = Perceptron::visualsystem;
    vs.Update(wm::situation.CurrentTime);
    vs.active.Rewind();
    while (!vs.active.IsEnd()) {
        vs.active.RetrElement();
        ++n;
    }
    return n;
}

}  // namespace

TEST_F(Visual, PlayStoppingStartsTheScanThatForcesWideAndLooksBehindEachSight)
{
    sc.PlayMode(17);
    wm::situation.PlayMode = 17;
    wm::situation.HearMode(2);  // a kick-in
    wm::situation.UpdateMode();
    ASSERT_EQ(ActiveSchemes(), 1);
    vs.DoVisualDecision();
    EXPECT_TRUE(m.IsViewWidthSet());
    EXPECT_EQ(m.forced_width.data, VW_Wide);
    EXPECT_TRUE(HasRequest(0.0f, 1.0f));

    // A sight at the scheme's end under a head at 30: look at -150 next.
    sc.NextCycle();
    m.ResetBuffer();
    sc.Me({{0, 0}, {}, 0.0f, 30.0f});
    sc.Sight(true, sc.Now());
    vs.DoVisualDecision();
    EXPECT_TRUE(HasRequest(-150.0f, 1.0f));
}

TEST_F(Visual, TheScanIsOverAfterSevenMovingCyclesOrWithNearlyEverybodySeen)
{
    const int start = sc.Now();
    vs.AddGoing(VS_Scan_Field::Generate());
    for (int t = start + 1; t <= start + 7; ++t) {
        sc.Cycle(t);
        EXPECT_EQ(ActiveSchemes(), 1) << t;
    }
    sc.Cycle(start + 8);
    EXPECT_EQ(ActiveSchemes(), 0);

    // A standing clock moves the start back: those cycles do not count.
    sc.Cycle(start + 20);
    auto scheme = VS_Scan_Field::Generate();
    VisualScheme* s = scheme.get();
    vs.AddGoing(std::move(scheme));
    wm::situation.ClockStopped = true;
    VS_Scan_Field::Step(s);
    VS_Scan_Field::Step(s);
    EXPECT_EQ(s->start, start + 18);
    wm::situation.ClockStopped = false;
    EXPECT_FALSE(VS_Scan_Field::IsOver(*s));

    // Ten team-mates and eleven opponents in sight end it.
    for (int n = 1; n <= 11; ++n) {
        if (n != Agent::MyNumber)
            sc.Player(n, PlayerState({-10.0f, static_cast<float>(n)}));
        sc.Player(n + 11, PlayerState({10.0f, static_cast<float>(n)}));
    }
    wm::FieldInfo.SetArounds();
    ASSERT_EQ(wm::FieldInfo.Num_MyVisiblePlayers(), 10);
    EXPECT_TRUE(VS_Scan_Field::IsOver(*s));
    EXPECT_EQ(ActiveSchemes(), 0);
}

// ---- the looking behaviours ----------------------------------------------

TEST_F(Visual, ALostBallIsLookedForInAConeOrAllAround)
{
    // Lost 10 cycles ago 20 away: r = 15 < 20, a cone of 2 x atan(0.75).
    ObjectState ball({0, 20});
    ball.seen = false;
    ball.last_seen = sc.Now() - 10;
    ball.pos_conf = 0.5f;
    sc.Ball(ball);
    ASSERT_TRUE(vs.FindBall());
    const std::vector<Look> cone = Requests();
    ASSERT_EQ(cone.size(), 3u);
    const float half = 2.0f * ATan(0.75f);
    EXPECT_NEAR(half, 73.74f, 0.01f);
    EXPECT_TRUE(HasRequest(90.0f, 0.7f));
    EXPECT_TRUE(HasRequest(90.0f - half, 0.4f));
    EXPECT_TRUE(HasRequest(90.0f + half, 0.4f));

    // 11 cycles ago: the twelve directions.
    m.ResetBuffer();
    m.SetViewRange();
    ball.last_seen = sc.Now() - 11;
    sc.Ball(ball);
    ASSERT_TRUE(vs.FindBall());
    const std::vector<Look> around = Requests();
    ASSERT_EQ(around.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(HasRequest(30.0f * i, 0.6f)) << i;

    // Lost on my own spot this very cycle: no angle of 0 / 0.
    m.ResetBuffer();
    m.SetViewRange();
    ball = ObjectState({0, 0});
    ball.pos_conf = 0.5f;
    sc.Ball(ball);
    ASSERT_TRUE(vs.FindBall());
    for (const Look& l : Requests()) {
        EXPECT_FALSE(std::isnan(l.dir));
        EXPECT_FALSE(std::isnan(l.priority));
    }
    EXPECT_EQ(Requests().size(), 3u);

    // A ball known: nothing to find.
    m.ResetBuffer();
    sc.Ball({{5, 5}});
    EXPECT_FALSE(vs.FindBall());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(Visual, ATeamMateJustSeenWeighsATenthOfItsConcern)
{
    // The sensitivity nets are not loaded: every sensitivity is 0.5, and
    // the concern 0.6.
    sc.Player(5, PlayerState({10, 0}));
    PlayerState older({0, 10});
    older.seen = false;
    older.last_seen = sc.Now() - 6;
    sc.Player(6, older);
    EXPECT_NEAR(vs.GetOffTmtConcern(wm::MyTeam[4]), 0.6f, kVisualsystemEps);
    EXPECT_NEAR(vs.LookTeammatePriority(wm::MyTeam[4]), 0.06f, kVisualsystemEps);
    EXPECT_NEAR(vs.LookTeammatePriority(wm::MyTeam[5]), 0.6f, kVisualsystemEps);
    // Beyond the passable distance: nothing.
    sc.Player(7, PlayerState({41, 0}));
    EXPECT_EQ(vs.LookTeammatePriority(wm::MyTeam[6]), 0.0f);
    // A forward with a high sensitivity matters fully.
    wm::MyTeam[5].SetRole(6, "CF");
    wm::MyTeam[5].offsensitivity.Setdata(0.9f, sc.Now());
    EXPECT_NEAR(vs.GetOffTmtConcern(wm::MyTeam[5]), 1.0f, kVisualsystemEps);
    // Opponents: a hundredth when just seen.
    sc.Player(15, PlayerState({10, 5}));
    EXPECT_NEAR(vs.LookOppPriority(wm::TheirTeam[3]), 0.006f, kVisualsystemEps);
}

TEST_F(Visual, AWeightOfZeroTurnsTheLooksOff)
{
    DecisionLog log(DecisionLog::Channels::All);
    PlayerState older({10, 0});
    older.seen = false;
    older.last_seen = sc.Now() - 6;
    sc.Player(5, older);
    sc.Player(16, older);
    vs.extend_wanted = true;
    vs.extend_dir = 45.0f;
    for (float w : {0.0f, -1.0f}) {
        vs.DoPassLook(w);
        vs.DoDefendLook(w);
        vs.DoOffsideLook(w);
        vs.DoExtendITLook(w);
        EXPECT_TRUE(Requests().empty()) << w;
        EXPECT_FALSE(log.Contains("concern")) << w;
    }
    // A weight above 0 raises the pass and the extension looks.
    vs.DoPassLook(1.0f);
    EXPECT_FALSE(Requests().empty());
    m.ResetBuffer();
    m.SetViewRange();
    vs.DoExtendITLook(1.0f);
    EXPECT_TRUE(HasRequest(45.0f, 0.25f));
}

TEST_F(Visual, AnOpponentExactlyAtTheDefensiveConcernAreaCounts)
{
    DecisionLog log(DecisionLog::Channels::All);
    PlayerState at({ClientParam::def_concern_area, 0});
    at.seen = false;
    at.last_seen = sc.Now() - 3;
    sc.Player(13, at);
    PlayerState beyond({0, ClientParam::def_concern_area + 0.01f});
    beyond.seen = false;
    beyond.last_seen = sc.Now() - 3;
    sc.Player(14, beyond);
    ASSERT_EQ(wm::TheirTeam[1].distance, ClientParam::def_concern_area);
    vs.DoDefendLook(1.0f);
    EXPECT_EQ(log.Count("13, concern"), 1);
    EXPECT_EQ(log.Count("14, concern"), 0);
}

TEST_F(Visual, APlayerLookFromItsRingSectorOrItsActiveRadius)
{
    DecisionLog log(DecisionLog::Channels::All);
    sc.Player(5, PlayerState({10, 0}));
    Player& mate = wm::MyTeam[4];
    // A narrow known sector: one request at its centre.
    RingSector narrow;
    narrow.Set(50.0f, 1.0f, 30.0f, 0.5f);
    mate.domain.Setdata(narrow, sc.Now());
    vs.Raiseplayer(mate, 1.0f);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_TRUE(HasRequest(30.0f, 1.0f));
    // A wider one: three.
    m.ResetBuffer();
    m.SetViewRange();
    RingSector wide;
    wide.Set(10.0f, 1.0f, 30.0f, 2.0f);
    mate.domain.Setdata(wide, sc.Now());
    vs.Raiseplayer(mate, 1.0f);
    const float half = ATan(0.1f) + 2.0f;
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_TRUE(HasRequest(30.0f, 0.7f));
    EXPECT_TRUE(HasRequest(30.0f - half, 0.4f));
    EXPECT_TRUE(HasRequest(30.0f + half, 0.4f));
    // No sector known: the poorly known directions around it.
    m.ResetBuffer();
    m.SetViewRange();
    mate.domain.Data(sc.Now()).ForceInValid();
    vs.Raiseplayer(mate, 1.0f);
    EXPECT_TRUE(log.Contains("find 5 1.00"));
    EXPECT_FALSE(Requests().empty());
    // An invalid player is skipped.
    m.ResetBuffer();
    vs.Raiseplayer(wm::TheirTeam[8], 1.0f);
    EXPECT_TRUE(log.Contains("invalid player20, aborted"));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(Visual, RequestsOutsideTheReachableRangeAreRejected)
{
    DecisionLog log(DecisionLog::Channels::All);
    Command dash;
    dash.dash(50);
    m.enroll(dash, AT_OTHER, 1.0f);
    m.SetViewRange();
    vs.Raise(VOT_Direction, 170.0f, 1.0f);
    vs.Raise(VOT_Direction, 100.0f, 1.0f);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Rejected A170, P1.000"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "A100, P1.000"), lines.end());
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_TRUE(HasRequest(100.0f, 1.0f));
}

TEST_F(Visual, TheBallLookFollowsItsPathAndTheStaleness)
{
    // Seen now at 10, trusted: toward where it will be, with the staleness
    // of its velocity update.
    sc.Ball({{10, 0}, {1, 0}});
    vs.valid_time = 3;
    vs.AssureBall(0.5f, 5, 0.3f, 0.001f, 0);
    EXPECT_FALSE(Requests().empty());
    // Not trusted: its direction, 15 degrees either side, with v added.
    m.ResetBuffer();
    m.SetViewRange();
    ObjectState ball({0, 10});
    ball.seen = false;
    ball.last_seen = sc.Now() - 5;
    sc.Ball(ball);
    vs.valid_time = 0;
    vs.AssureBall(0.5f, 5, 0.3f, 0.001f, 0);
    const float p = 0.001f + 0.5f * 5.0f / 5.0f + 0.3f;
    EXPECT_TRUE(HasRequest(90.0f, 0.7f * p));
    EXPECT_TRUE(HasRequest(75.0f, 0.4f * p));
    EXPECT_TRUE(HasRequest(105.0f, 0.4f * p));
}

TEST_F(Visual, AShotAboutToGoLooksAtTheirGoalOrTheirGoalie)
{
    DecisionLog log(DecisionLog::Channels::All);
    // Near their goal with the ball at my feet, the shot chosen.
    sc.Me({{40, 0}, {}, 0.0f});
    sc.Ball({{40.5f, 0}});
    wm::ball.kickable_flag = true;
    ASSERT_TRUE(wm::FieldInfo.WithInShootableArea(wm::Self.pos));
    Command kick;
    kick.kick(100, 0);
    m.enroll(kick, AT_SHOOT, 1.0f);
    vs.GetActionInf();
    m.SetViewRange();
    vs.DoPassLook(1.0f);
    EXPECT_TRUE(log.Contains("look at their goal 1.00"));
    // Their goalie known: he is looked at instead.
    m.ResetBuffer();
    m.enroll(kick, AT_SHOOT, 1.0f);
    m.SetViewRange();
    PlayerState goalie({50, 0});
    goalie.seen = false;
    goalie.last_seen = sc.Now() - 3;
    sc.Player(12, goalie);
    wm::FieldInfo.their_goalie = 1;
    vs.DoPassLook(1.0f);
    EXPECT_TRUE(log.Contains("look goalie 3"));
}

namespace {

// The decision's records that vision reads: the assignment acted upon in
// this cycle, the marking net and the ball handling's waiting pass.
class VisualOfTheDecision : public Visual {
protected:
    void TearDown() override
    {
        // A net that answers 0, as an unloaded one does.
        RestoreMark(testsupport::LinearNetText({{0, 0, 0}}));
        BallHandle& bh = Agent::ballhandle;
        bh.has_ball = false;
        bh.last_action_type = AT_NONE;
        bh.pass.chosen_pass.receiver = -1;
        Agent::positioning.history = TimedDataArray<DF_Arrangement, 3>();
    }

    void RestoreMark(const std::string& text)
    {
        ASSERT_TRUE(Agent::positioning.nets.mark.Restore(dir.write("mark", text + "\n").c_str()));
    }

    testsupport::TempDir dir;
};

}  // namespace

TEST_F(VisualOfTheDecision, TheBlockOrMarkLookKeepsTheAssignedOpponentKnown)
{
    // Opponent 4 (player id 15) and one seen without a number (id 48).
    sc.Player(15, PlayerState({10, 10}));
    sc.Ball({{-10, 0}});
    struct Case {
        const char* what;
        int opponent;
        int kind;
        int cycles_ago;
        int number;  // 0: no opponent looked at
    };
    const Case cases[] = {
        {"mark of a numbered opponent", 15, DF_Arrangement::Mark, 0, 4},
        {"block", 15, DF_Arrangement::Block, 0, 4},
        {"unnumbered opponent", 48, DF_Arrangement::Mark, 0, 0},
        {"formation point", DF_Arrangement::kFormationOpponent, DF_Arrangement::FormationPoint, 0,
         0},
        {"last cycle's assignment", 15, DF_Arrangement::Mark, 1, 0},
    };
    for (const Case& c : cases) {
        Agent::positioning.history = TimedDataArray<DF_Arrangement, 3>();
        DF_Arrangement a;
        a.defender = 3;
        a.opponent = c.opponent;
        a.kind = c.kind;
        a.valid = true;
        Agent::positioning.history.Setdata(a, sc.Now() - c.cycles_ago);
        m.ResetBuffer();
        Command dash;
        dash.dash(30);
        m.enroll(dash, c.kind == DF_Arrangement::Block ? AT_POSITION_BLOCK : AT_POSITION_MARK,
                 1.0f);
        DecisionLog log(DecisionLog::Channels::All);
        vs.DoVisualDecision();
        int required = 0;
        for (const std::string& line : log.Lines()) {
            if (line.rfind("requireplayer", 0) == 0) {
                ++required;
                EXPECT_EQ(line.rfind("requireplayer" + std::to_string(c.number) + " ", 0), 0u)
                    << c.what << ": " << line;
            }
        }
        EXPECT_EQ(required, c.number > 0 ? 1 : 0) << c.what;
    }
}

TEST_F(VisualOfTheDecision, TheDefensiveConcernIsTheMarkingNetsPriority)
{
    // Unloaded (answering 0): the priority's own offset, not a stand-in 0.
    sc.Player(16, PlayerState({12, 5}));
    sc.Ball({{-20, 0}});
    Player& opp = wm::TheirTeam[4];
    opp.defsensitivity.Setdata(0.8f, sc.Now());
    EXPECT_NEAR(vs.GetDefOppConcern(opp), -0.125f, kVisualsystemEps);
    // Each input in its place: threat, distance to my defensive point, and
    // distance to me, the latter two scaled as the assignment scales them.
    RestoreMark(testsupport::LinearNetText({{0.5, 0.25, 0.125}}, {0.1}));
    const TVector<float> point =
        wm::formation.GetDefensivePoint(wm::situation.NextControlBallPos());
    const double scale = ClientParam::deviation_max;
    const double net =
        0.1 + 0.5 * 0.8 + 0.25 * opp.pos.dist(point) / scale + 0.125 * opp.distance / scale;
    EXPECT_NEAR(vs.GetDefOppConcern(opp), (net - 0.1) * 1.25, 1e-4);
    EXPECT_NEAR(vs.GetDefOppConcern(opp),
                Agent::positioning.Getmarkpriority(0.8, opp.pos.dist(point), opp.distance), 1e-5);
}

TEST_F(VisualOfTheDecision, AWaitingPassLooksAtItsReceiverAndItsDirection)
{
    DecisionLog log(DecisionLog::Channels::All);
    sc.Player(7, PlayerState({15, 15}));
    BallHandle& bh = Agent::ballhandle;
    bh.pass.chosen_pass.receiver = 7;
    bh.pass.chosen_pass.angle = 40.0f;
    bh.pass.chosen_pass.speed = 2.0f;
    // Not waiting: no receiver look.
    vs.DoPassLook(1.0f);
    EXPECT_FALSE(log.Contains("look at pass receiver"));
    bh.has_ball = true;
    bh.last_action_type = AT_WAITING_PASS;
    m.ResetBuffer();
    m.SetViewRange();
    vs.DoPassLook(1.0f);
    EXPECT_TRUE(log.Contains("look at pass receiver 2.00"));
    EXPECT_TRUE(HasRequest(40.0f, 0.3f));
    EXPECT_FALSE(log.Contains("invalid player"));
}
