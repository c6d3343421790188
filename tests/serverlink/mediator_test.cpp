// The mediator: the priority bands and the command queue, the view range,
// the sector search against a brute-force reference, and what it carries
// out, read from the real socket by the fake server on loopback.
#include "serverlink/mediator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/clock.h"
#include "foundation/smp_func.h"
#include "foundation/stopwatch.h"
#include "serverlink/client.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/player/serverlink.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::DecisionLog;
using testsupport::Scenario;

namespace {

constexpr float kEps = 1e-4f;

Command Dash(float power)
{
    Command c;
    c.dash(power);
    return c;
}

Command Turn(float moment)
{
    Command c;
    c.turn(moment);
    return c;
}

Command Stay(float dir)
{
    Command c;
    c.stay(dir);
    return c;
}

std::string ZMediator(const std::string& text)
{
    return text + std::string(1, '\0');
}

std::string Fmt(const char* format, float v)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), format, v);
    return buf;
}

}  // namespace

TEST(MediatorBands, ActionTypesMapToTheirBands)
{
    Scenario sc;
    struct Case {
        int type;
        float p;
        float mapped;
    } cases[] = {
        {0, 1.0f, 1.0f},  {1, 1.0f, 0.8f},  {1, 2.0f, 1.2f},  {5, 0.5f, 0.6f},
        {9, 1.0f, 0.8f},  {10, 1.0f, 1.0f}, {11, 0.5f, 0.9f}, {15, 1.0f, 1.0f},
        {19, 0.0f, 0.8f}, {20, 1.0f, 0.8f}, {21, 0.7f, 0.7f}, {22, 1.0f, 0.4f},
        {23, 5.0f, 5.0f}, {24, 0.3f, 0.3f}, {99, 0.3f, 0.3f}, {-1, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mediator::priority_mapping(static_cast<ActionType>(c.type), c.p), c.mapped,
                    kEps)
            << "type " << c.type;
        // The caller's record carries the mapped value.
        PrioredCommand pc(Dash(10), static_cast<ActionType>(c.type), c.p);
        Agent::mediator.ResetBuffer();
        ASSERT_TRUE(Agent::mediator.enroll(pc));
        EXPECT_NEAR(pc.priority, c.mapped, kEps);
    }
}

TEST(MediatorBands, TheBestOfTheQueueAndTheFirstOfEquals)
{
    Scenario sc;
    Mediator& m = Agent::mediator;
    PrioredCommand best;
    m.Getbestaction(best);
    EXPECT_EQ(best.GetCMDType(), CMD_none);
    EXPECT_EQ(best.actiontype, AT_NONE);
    EXPECT_EQ(best.priority, 0.0f);

    // A tackle at 1 (0.8) loses to a pass at 1 (1.0).
    m.enroll(Dash(20), AT_TACKLE, 1.0f);
    m.enroll(Dash(30), AT_PASS, 1.0f);
    m.Getbestaction(best);
    EXPECT_EQ(best.actiontype, AT_PASS);
    EXPECT_FLOAT_EQ(best.GetPower(), 30.0f);

    // A dribble at 0.001 (0.8002) beats an interception at 1 (0.8).
    m.ResetBuffer();
    m.enroll(Dash(40), AT_INTERCEPTION, 1.0f);
    m.enroll(Dash(50), AT_DRIBBLE, 0.001f);
    m.Getbestaction(best);
    EXPECT_EQ(best.actiontype, AT_DRIBBLE);

    // Equal mapped priorities: the first enrolled, whatever the band.
    m.ResetBuffer();
    m.enroll(Dash(1), AT_OTHER, 0.8f);
    m.enroll(Dash(2), AT_INTERCEPTION, 1.0f);
    m.enroll(Dash(3), AT_POSITION_DEFENSE, 1.0f);
    m.Getbestaction(best);
    EXPECT_FLOAT_EQ(best.GetPower(), 1.0f);
    EXPECT_EQ(m.NumCommands(), 3);
    // The queue is emptied for the next cycle.
    m.ResetBuffer();
    EXPECT_EQ(m.NumCommands(), 0);
    m.Getbestaction(best);
    EXPECT_EQ(best.GetCMDType(), CMD_none);
}

TEST(MediatorBands, TheTwentyFirstCommandAndTheFiftyFirstRequestAreRefused)
{
    Scenario sc;
    DecisionLog log(DecisionLog::Channels::All);
    Mediator& m = Agent::mediator;
    for (int i = 0; i < Mediator::kCommands; ++i)
        ASSERT_TRUE(m.enroll(Dash(static_cast<float>(i)), AT_OTHER, 0.01f * i));
    // Better than all, but no room: refused and reported; the queue intact.
    EXPECT_FALSE(m.enroll(Dash(99), AT_OTHER, 5.0f));
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_EQ(m.NumCommands(), Mediator::kCommands);
    PrioredCommand best;
    m.Getbestaction(best);
    EXPECT_FLOAT_EQ(best.GetPower(), 19.0f);

    for (int i = 0; i < Mediator::kRequests; ++i)
        ASSERT_TRUE(m.enroll(1.0f, static_cast<float>(i)));
    EXPECT_FALSE(m.enroll(1.0f, 100.0f));
    EXPECT_EQ(m.NumRequests(), Mediator::kRequests);
    // Requests go into the visual band: 0.4 p, in ascending direction.
    float last = -1000.0f;
    for (int s = m.requests.ActualHead(); s >= 0 && s < Mediator::kRequests;
         s = m.requests.Next(s)) {
        EXPECT_FLOAT_EQ(m.requests.GetData(s).priority, 0.4f);
        EXPECT_GE(m.requests.GetData(s).left, last);
        last = m.requests.GetData(s).left;
    }
}

TEST(MediatorHelpers, AnglesAndRootSumSquares)
{
    EXPECT_NEAR(MidAngle(170.0f, -170.0f), -180.0f, kEps);
    EXPECT_NEAR(MidAngle(-10.0f, 30.0f), 10.0f, kEps);
    // From a toward larger angles: the long way round.
    EXPECT_NEAR(MidAngle(30.0f, -10.0f), -170.0f, kEps);
    EXPECT_NEAR(priority_sum(3.0f, 4.0f), 5.0f, kEps);
    EXPECT_NEAR(priority_sub(5.0f, 4.0f), 3.0f, kEps);
    EXPECT_EQ(priority_sub(4.0f, 5.0f), 0.0f);
    VisualRequest r(1.0f, 190.0f);
    EXPECT_NEAR(r.left, -170.0f, kEps);
    r.width = VW_Narrow;
    EXPECT_NEAR(r.RequestedPriority(), 1.1f, kEps);
    r.width = VW_Normal;
    EXPECT_NEAR(r.RequestedPriority(), 1.0f, kEps);
}

// ---- view range -------------------------------------------------------------

TEST(MediatorViewRange, FromTheBestCommandAndTheWidth)
{
    Scenario sc;
    Mediator& m = Agent::mediator;
    sc.Me({{0, 0}, {}, 0.0f});
    ASSERT_EQ(ServerParam::instance().maxn, 90.0);
    m.enroll(Dash(50), AT_OTHER, 1.0f);
    m.SetViewRange();
    EXPECT_NEAR(m.ViewAngle(), 45.0f, kEps);
    EXPECT_NEAR(m.RangeLeft(), -135.0f, kEps);
    EXPECT_NEAR(m.RangeWidth(), 270.0f, kEps);

    // The edges, with and without a shrink.
    struct Edge {
        float dir, shrink;
        bool valid;
    } edges[] = {
        {-135.0f, 0, true},      {134.9f, 0, true},     {135.0f, 0, false},
        {-135.1f, 0, false},     {180.0f, 0, false},    {-112.5f, 22.5f, true},
        {-113.0f, 22.5f, false}, {112.4f, 22.5f, true}, {112.5f, 22.5f, false},
    };
    for (const Edge& e : edges)
        EXPECT_EQ(m.ValidRequestAng(e.dir, e.shrink), e.valid) << e.dir << " " << e.shrink;

    // A best turn shifts the range by the turn's effect.
    sc.Me({{0, 0}, {0.5f, 0}, 0.0f});
    m.ResetBuffer();
    m.enroll(Turn(40), AT_OTHER, 1.0f);
    m.SetViewRange();
    const float shift = Skill::action.Turnrate() * 40.0f;
    ASSERT_LT(shift, 20.0f);
    EXPECT_NEAR(m.RangeLeft(), shift - 135.0f, kEps);
    EXPECT_NEAR(m.RangeWidth(), 270.0f, kEps);

    // None or a stay: the body may turn, so both ends widen by the largest turn.
    sc.Me({{0, 0}, {1.0f, 0}, 0.0f});
    const float turn = Skill::action.Max_TurnAng();
    ASSERT_NEAR(turn, 30.0f, 0.01f);
    for (bool with_stay : {false, true}) {
        m.ResetBuffer();
        if (with_stay)
            m.enroll(Stay(10), AT_OTHER, 1.0f);
        m.SetViewRange();
        EXPECT_NEAR(m.RangeLeft(), -135.0f - turn, kEps);
        EXPECT_NEAR(m.RangeWidth(), 270.0f + 2 * turn, kEps);
    }
}

namespace {

// How the server already has this cycle's body command, so that the mediator can
// send none: a late turn of the last cycle (of 20 degrees), a tackle's freeze, or a
// direct command (a move) sent before the mediation.
enum class Taken { LateTurn, Frozen, DirectMove };

const char* TakenName(Taken t)
{
    return t == Taken::LateTurn ? "late turn" : t == Taken::Frozen ? "frozen" : "direct move";
}

constexpr float kLateTurn = 20.0f;

void TakeTheBody(Taken t)
{
    switch (t) {
    case Taken::LateTurn:
        testsupport::LateTurn(kLateTurn);
        break;
    case Taken::Frozen:
        wm::Self.tackling = true;
        break;
    case Taken::DirectMove:
        Skill::action.move(-10, 0);
        break;
    }
}

}  // namespace

// With the body's command taken, the body turns by that command alone (20 for
// the late turn) and the range is what the neck alone reaches from there,
// whatever was enrolled.
TEST(MediatorViewRange, WithTheBodysCommandTakenTheNeckAloneReaches)
{
    for (Taken t : {Taken::LateTurn, Taken::Frozen, Taken::DirectMove}) {
        for (bool with_turn : {false, true}) {
            SCOPED_TRACE(testing::Message() << TakenName(t) << (with_turn ? ", a turn" : ""));
            Scenario sc;
            testsupport::ServerLink link;
            Mediator& m = Agent::mediator;
            sc.Me({{0, 0}, {}, 0.0f});
            link.BeginCycle();
            TakeTheBody(t);
            if (with_turn)
                m.enroll(Turn(40), AT_OTHER, 1.0f);
            m.SetViewRange();
            const float body = t == Taken::LateTurn ? kLateTurn : 0.0f;
            EXPECT_NEAR(m.RangeLeft(), body - 135.0f, kEps);
            EXPECT_NEAR(m.RangeWidth(), 270.0f, kEps);
            wm::Self.tackling = false;
        }
    }
}

TEST(MediatorViewRange, AForcedWidthUsesTheWidthLastRequestedUntilTheNextSight)
{
    Scenario sc;
    Mediator& m = Agent::mediator;
    m.enroll(Dash(50), AT_OTHER, 1.0f);
    m.SetViewWidth(VW_Wide);
    EXPECT_TRUE(m.IsViewWidthSet());
    Perceptron::sensory.LastRequestedWidth = VW_Narrow;
    wm::Self.NextSightCycle = sc.Now() + 1;
    m.SetViewRange();
    EXPECT_NEAR(m.ViewAngle(), 22.5f, kEps);
    wm::Self.NextSightCycle = sc.Now();
    m.SetViewRange();
    EXPECT_NEAR(m.ViewAngle(), 90.0f, kEps);
    EXPECT_NEAR(m.RangeWidth(), 360.0f, kEps);
    // A width forced in an earlier cycle holds no more.
    sc.NextCycle();
    EXPECT_FALSE(m.IsViewWidthSet());
    m.SetViewRange();
    EXPECT_NEAR(m.ViewAngle(), 45.0f, kEps);
}

// ---- the sector search ----------------------------------------------------

namespace {

// A dash keeps the body; the range runs from -135 over 270 degrees.
class Sectors : public ::testing::Test {
protected:
    void SetUp() override
    {
        sc.Me({{0, 0}, {}, 0.0f});
        m.enroll(Dash(50), AT_OTHER, 1.0f);
        m.SetViewRange();
    }
    // The best sector's middle.
    float Middle(int sector) const { return m.Sector(sector).RequestedAngle_(); }

    Scenario sc;
    Mediator& m = Agent::mediator;
};

// The largest root-sum-square of the requests in any arc of width w that
// begins or ends at a request.
float BruteForceBest(const std::vector<std::pair<float, float>>& req, float w)
{
    float best = 0.0f;
    for (const auto& anchor : req) {
        float forward = 0.0f;
        float backward = 0.0f;
        for (const auto& r : req) {
            if (NormalizeAngle(r.second - anchor.second, 0.0f) <= w)
                forward += r.first * r.first;
            if (NormalizeAngle(anchor.second - r.second, 0.0f) <= w)
                backward += r.first * r.first;
        }
        best = std::max(best, std::sqrt(std::max(forward, backward)));
    }
    return best;
}

}  // namespace

TEST_F(Sectors, AcrossTheSeamOneNormalWindowWithItsMiddleAt180)
{
    m.enroll(1.0f, 170.0f);
    m.enroll(1.0f, -170.0f);
    m.SetViewWidth(VW_Normal);
    const int best = m.SetVisualRequests();
    ASSERT_GE(best, 0);
    EXPECT_NEAR(m.Sector(best).priority, std::sqrt(2.0f) * 0.4f, kEps);
    EXPECT_NEAR(m.Sector(best).left, 170.0f, kEps);
    EXPECT_NEAR(m.Sector(best).right, -170.0f, kEps);
    EXPECT_NEAR(Middle(best), -180.0f, kEps);
}

TEST_F(Sectors, TheBestWindowMatchesABruteForceSearch)
{
    std::srand(7);
    for (int round = 0; round < 40; ++round) {
        m.ResetBuffer();
        m.enroll(Dash(50), AT_OTHER, 1.0f);
        std::vector<std::pair<float, float>> req;
        const int n = 1 + round % 50;
        for (int i = 0; i < n; ++i) {
            const float p = 0.05f + static_cast<float>(std::rand() % 100) / 50.0f;
            const float dir = static_cast<float>(std::rand() % 3600) / 10.0f - 180.0f;
            m.enroll(p, dir);
            req.emplace_back(0.4f * p, NormalizeAngle(dir, -180.0f));
        }
        for (VIEWWIDTH w : {VW_Normal, VW_Wide}) {
            VisualRequest out[Mediator::kSectors];
            int count = 0;
            const int best = m.SetVisualRequests(out, count, w, Mediator::kSectors);
            ASSERT_GE(best, 0);
            ASSERT_LE(count, Mediator::kSectors);
            const float expected = BruteForceBest(req, MySelf::MyViewWidth(w));
            // Unless the sectors ran out first.
            if (count < Mediator::kSectors) {
                EXPECT_NEAR(out[best].priority, expected, 1e-3f) << "round " << round;
            }
            EXPECT_LE(out[best].priority, expected + 1e-3f);
        }
    }
}

TEST_F(Sectors, FiftyRequestsNeverFillMoreThanFiftySectors)
{
    for (int i = 0; i < Mediator::kRequests; ++i)
        m.enroll(1.0f + 0.01f * i, -180.0f + 7.2f * i);
    // Room for more than the sectors: the sentinels behind them stay as set.
    VisualRequest out[Mediator::kSectors + 10];
    for (VisualRequest& r : out)
        r.priority = -7.0f;
    int count = 0;
    m.SetVisualRequests(out, count, VW_Narrow, 1000);
    EXPECT_LE(count, Mediator::kSectors);
    m.SetVisualRequests(out, count, VW_Normal, 1000);
    EXPECT_EQ(count, Mediator::kSectors);
    for (int i = Mediator::kSectors; i < Mediator::kSectors + 10; ++i)
        EXPECT_EQ(out[i].priority, -7.0f);
    // A negative count searches nothing.
    int negative = -1;
    EXPECT_EQ(m.SetVisualRequests(out, negative, VW_Normal, 50), -1);
    // The full choice: both widths in the 50 sectors.
    m.SetVisualRequests();
    EXPECT_LE(m.NumSectors(), Mediator::kSectors);
}

TEST_F(Sectors, NarrowFilteringDropsWhatTheNarrowedRangeMisses)
{
    // 120 lies in the range but outside it narrowed by 22.5 at both ends.
    m.enroll(1.0f, 120.0f);
    const int best = m.SetVisualRequests();
    ASSERT_GE(best, 0);
    EXPECT_EQ(Perceptron::sensory.DesiredWidth(), VW_Normal);
    EXPECT_EQ(m.Sector(best).width, VW_Normal);
    EXPECT_NEAR(Middle(best), 120.0f, kEps);

    // A weaker request inside: the narrow sector holds it alone, and wins
    // only when its weighted sum beats the normal sector.
    m.ResetBuffer();
    m.enroll(Dash(50), AT_OTHER, 1.0f);
    m.enroll(1.0f, 120.0f);
    m.enroll(0.9f, 0.0f);
    m.SetVisualRequests();
    EXPECT_EQ(m.Sector(0).width, VW_Narrow);
    EXPECT_NEAR(m.Sector(0).RequestedAngle_(), 0.0f, kEps);
    EXPECT_EQ(Perceptron::sensory.DesiredWidth(), VW_Narrow);  // 0.9 x 1.21 > 1.0
    m.ResetBuffer();
    m.enroll(Dash(50), AT_OTHER, 1.0f);
    m.enroll(1.0f, 120.0f);
    m.enroll(0.8f, 0.0f);
    m.SetVisualRequests();
    EXPECT_EQ(Perceptron::sensory.DesiredWidth(), VW_Normal);  // 0.8 x 1.21 < 1.0

    // Equal weighted priorities: normal.
    VisualRequest narrow(1.0f, 0.0f);
    narrow.width = VW_Narrow;
    VisualRequest normal(1.1f, 0.0f);
    normal.width = VW_Normal;
    ASSERT_EQ(narrow.RequestedPriority(), normal.RequestedPriority());
    EXPECT_EQ(Mediator::PreferredWidth(narrow, normal), VW_Normal);
    normal.priority = 1.0999f;
    EXPECT_EQ(Mediator::PreferredWidth(narrow, normal), VW_Narrow);
}

TEST_F(Sectors, TheSectorOfTheWidthLastRequestedIsReturned)
{
    m.enroll(1.0f, 0.0f);
    m.enroll(1.0f, 40.0f);
    Perceptron::sensory.LastRequestedWidth = VW_Narrow;
    int best = m.SetVisualRequests();
    EXPECT_EQ(best, 0);
    EXPECT_EQ(m.Sector(best).width, VW_Narrow);
    m.ResetBuffer();
    m.enroll(Dash(50), AT_OTHER, 1.0f);
    m.enroll(1.0f, 0.0f);
    m.enroll(1.0f, 40.0f);
    Perceptron::sensory.LastRequestedWidth = VW_Normal;
    best = m.SetVisualRequests();
    EXPECT_EQ(m.Sector(best).width, VW_Normal);
    EXPECT_NEAR(m.Sector(best).priority, std::sqrt(2.0f) * 0.4f, kEps);
    EXPECT_NEAR(Middle(best), 20.0f, kEps);
}

TEST_F(Sectors, AForcedWidthRunsOneSearchAndIsDesired)
{
    // 60 apart: two windows for narrow, one for wide.
    m.enroll(1.0f, 0.0f);
    m.enroll(1.0f, 60.0f);
    m.SetViewWidth(VW_Wide);
    Perceptron::sensory.LastRequestedWidth = VW_Narrow;
    wm::Self.NextSightCycle = sc.Now() + 2;
    int best = m.SetVisualRequests();
    ASSERT_GE(best, 0);
    EXPECT_EQ(m.NumSectors(), 2);
    EXPECT_EQ(m.Sector(best).width, VW_Narrow);
    // One request, counted 1.1 times in a narrow search.
    EXPECT_NEAR(m.Sector(best).priority, 0.44f, kEps);
    EXPECT_EQ(Perceptron::sensory.DesiredWidth(), VW_Wide);

    // The next sight is due: the forced width itself.
    m.ResetBuffer();
    m.enroll(Dash(50), AT_OTHER, 1.0f);
    m.enroll(1.0f, 0.0f);
    m.enroll(1.0f, 60.0f);
    wm::Self.NextSightCycle = sc.Now();
    best = m.SetVisualRequests();
    ASSERT_GE(best, 0);
    EXPECT_EQ(m.Sector(best).width, VW_Wide);
    EXPECT_NEAR(m.Sector(best).priority, std::sqrt(2.0f) * 0.4f, kEps);
    EXPECT_NEAR(Middle(best), 30.0f, kEps);
    EXPECT_EQ(Perceptron::sensory.DesiredWidth(), VW_Wide);
}

TEST_F(Sectors, NoRequestOrNoPositivePriorityChoosesNoSector)
{
    EXPECT_EQ(m.SetVisualRequests(), -1);
    m.enroll(0.0f, 10.0f);
    EXPECT_EQ(m.SetVisualRequests(), -1);
}

// ---- carrying it out on the wire -------------------------------------------

namespace {

// The player's socket on loopback with the fake server on the other end; me
// at the centre facing 0 with the head 30 to the left, standing still.
class Mediation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link_.connected());
        sc.Me({{0, 0}, {}, 0.0f, 30.0f});
        Skill::action.PreProcess();
    }

    // The next datagram, "" when none comes.
    std::string Next() { return link_.Next(std::chrono::milliseconds(50)); }
    // Requests enrolled after the range is set, then the mediation.
    // Each in a command cycle of its own; whether the decision was in time.
    bool Mediate(std::initializer_list<std::pair<float, float>> requests)
    {
        link_.BeginCycle();
        m.SetViewRange();
        for (const auto& r : requests)
            m.enroll(r.first, r.second);
        return m.mediation();
    }

    Scenario sc;
    testsupport::ServerLink link_;
    Mediator& m = Agent::mediator;
};

}  // namespace

TEST_F(Mediation, TheCommandThenTheNeckTowardTheSector)
{
    m.enroll(Dash(50), AT_OTHER, 1.0f);
    Mediate({{1.0f, 60.0f}});
    EXPECT_EQ(Next(), ZMediator("(dash 50.00)"));
    // The head 30 left of the body turns to 60: 30 more.
    EXPECT_EQ(Next(), ZMediator("(turn_neck 30.00)"));
    EXPECT_EQ(Next(), "");

    // A turn: the neck is turned for the body after it.
    m.ResetBuffer();
    m.enroll(Turn(20), AT_OTHER, 1.0f);
    Mediate({{1.0f, 60.0f}});
    EXPECT_EQ(Next(), ZMediator("(turn 20.00)"));
    EXPECT_EQ(Next(), ZMediator("(turn_neck 10.00)"));

    // No sector: the command alone.
    m.ResetBuffer();
    m.enroll(Dash(40), AT_OTHER, 1.0f);
    Mediate({});
    EXPECT_EQ(Next(), ZMediator("(dash 40.00)"));
    EXPECT_EQ(Next(), "");
}

// A decision that ends after the next cycle's sense_body came in sends
// nothing: the server would carry its command out in that cycle, in place of
// the fresh decision's. The receive thread may have taken that sense_body, or
// it may wait unread in the socket.
TEST_F(Mediation, NothingGoesOutOnceTheNextCycleBegan)
{
    enum class Next { None, Taken, Waiting };
    FakeClock clock;
    ScopedClock use(clock);
    ServerParam::instance().sim_st = 100;
    // None first: the fake server learns the player's port from its dash.
    for (Next next : {Next::None, Next::Taken, Next::Waiting}) {
        m.ResetBuffer();
        // This cycle's sense_body came in now.
        World::stopwatch.Setcachetime();
        World::stopwatch.IdentifyCachetime(0, Perceptron::sensory.CurrentCycle());
        OpenControlCycle();
        // However long the decision took: only the next cycle's sense_body
        // tells that the cycle is over.
        clock.AdvanceMs(250);
        if (next == Next::Taken) {
            World::stopwatch.Setcachetime();
            HandleMessage("(sense_body 101 (view_mode high normal))");
        } else if (next == Next::Waiting) {
            link_.server().send("(sense_body 101 (view_mode high normal))");
            // Bounded: the datagram is on its way through loopback.
            for (int i = 0; i < 1000 && !CycleOvertaken(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(CycleOvertaken(), next != Next::None);
        m.enroll(Dash(50), AT_OTHER, 1.0f);
        // Too late, the decision's say and attention are dropped with it.
        EXPECT_EQ(Mediate({{1.0f, 60.0f}}), next == Next::None);
        if (next != Next::None) {
            EXPECT_EQ(this->Next(), "");
        } else {
            EXPECT_EQ(this->Next(), ZMediator("(dash 50.00)"));
            EXPECT_EQ(this->Next(), ZMediator("(turn_neck 30.00)"));
        }
        CloseControlCycles();
        EXPECT_FALSE(CycleOvertaken());
    }
}

TEST_F(Mediation, WithoutACommandTheBodyTurnsAndTheNeckFollows)
{
    // Nothing and no sector: nothing at all.
    Mediate({});
    EXPECT_EQ(Next(), "");

    // None, and a stay above 180 (no preferred direction), alike.
    for (bool with_stay : {false, true}) {
        m.ResetBuffer();
        if (with_stay)
            m.enroll(Stay(360), AT_OTHER, 1.0f);
        Mediate({{1.0f, 60.0f}});
        EXPECT_EQ(Next(), ZMediator("(turn 60.00)")) << with_stay;
        // The body at 60 looks at 60: the head 30 back.
        EXPECT_EQ(Next(), ZMediator("(turn_neck -30.00)")) << with_stay;
        EXPECT_EQ(Next(), "");
    }
}

TEST_F(Mediation, AStayTurnsTheBodyWithinItsReachOfTheLook)
{
    struct Case {
        float stay;
        float look;
        float turn;
    } cases[] = {
        // The stay's own direction: t within the neck's reach from it.
        {10.0f, 60.0f, 10.0f},
        // Outside the body directions that see 60: the nearer end of them.
        {-100.0f, 60.0f, -30.0f},
        {170.0f, 60.0f, 150.0f},
    };
    for (const Case& c : cases) {
        m.ResetBuffer();
        m.enroll(Stay(c.stay), AT_OTHER, 1.0f);
        Mediate({{1.0f, c.look}});
        EXPECT_EQ(Next(), ZMediator(Fmt("(turn %.2f)", c.turn))) << c.stay;
        float neck = NormalizeAngle(c.look - c.turn, -180.0f);
        pose_limitation(neck, -90.0f, 90.0f);
        EXPECT_EQ(Next(), ZMediator(Fmt("(turn_neck %.2f)", neck - 30.0f))) << c.stay;
    }
}

TEST_F(Mediation, ASmartStayWithNoReachableBodyDirectionTurnsAsFarAsItCan)
{
    DecisionLog log(DecisionLog::Channels::All);
    // Running: one turn reaches only 30 degrees.
    sc.Me({{0, 0}, {1.0f, 0}, 0.0f, 0.0f});
    const float turn = Skill::action.Max_TurnAng();
    ASSERT_NEAR(turn, 30.0f, 0.01f);
    m.enroll(Stay(0), AT_OTHER, 1.0f);
    Mediate({{1.0f, 150.0f}});
    // 150 at the neck limit of 90 wants the body at 60; the turn reaches 30.
    EXPECT_EQ(Next(), ZMediator(Fmt("(turn %.2f)", turn / Skill::action.Turnrate())));
    EXPECT_EQ(Next(), ZMediator("(turn_neck 90.00)"));
    EXPECT_TRUE(log.Contains("smart stay(dbdfc0, v150, bdfy30)"));
}

TEST_F(Mediation, TheAnnouncementFollowsTheBallActionCarriedOut)
{
    struct Case {
        ActionType type;
        bool pass_out;
        bool changed;
        bool announce;
    } cases[] = {
        {AT_SHOOT, false, true, true},         {AT_CLEAR_BALL, false, true, true},
        {AT_PASS, true, true, true},           {AT_PASS, false, true, false},
        {AT_WAITING_PASS, true, true, false},  {AT_DRIBBLE, false, true, false},
        {AT_FAST_DRIBBLE, false, true, false}, {AT_TURN_BALL, false, true, false},
        {AT_AVOID_ENEMY, false, true, false},  {AT_HOLD_BALL, false, true, false},
        {AT_INTERCEPTION, false, false, true}, {AT_TACKLE, false, false, true},
        {AT_OTHER, false, false, true},        {AT_NONE, false, false, true},
    };
    for (const Case& c : cases) {
        m.ResetBuffer();
        m.announce_pass.Setdata(true, 50);
        m.pass_out.Setdata(c.pass_out, 70);
        m.enroll(Dash(10), c.type, 1.0f);
        Mediate({});
        Next();
        if (c.changed) {
            EXPECT_EQ(m.announce_pass.time, sc.Now()) << c.type;
            EXPECT_EQ(m.announce_pass.data, c.announce) << c.type;
        } else {
            EXPECT_EQ(m.announce_pass.time, 50) << c.type;
            EXPECT_TRUE(m.announce_pass.data) << c.type;
        }
        // A pass carried out stamps the pass flag.
        EXPECT_EQ(m.pass_out.time, c.type == AT_PASS ? sc.Now() : 70) << c.type;
    }
}

// With the body's command of the cycle taken, the chosen pass stays unsent and
// is not announced, no turn for looking goes out either, and the neck is aimed
// from the body direction of the command the server carries out: the head, 30
// left of the body, turns to 60 (the body at 20 after the late turn, else at 0).
TEST_F(Mediation, WithTheBodysCommandTakenOnlyTheNeckGoesOutAndNothingIsAnnounced)
{
    for (Taken t : {Taken::LateTurn, Taken::Frozen, Taken::DirectMove}) {
        for (bool pass : {true, false}) {
            SCOPED_TRACE(testing::Message() << TakenName(t) << (pass ? ", a pass" : ", nothing"));
            m.ResetBuffer();
            m.announce_pass.Setdata(false, 50);
            m.pass_out.Setdata(true, sc.Now());
            link_.BeginCycle();
            TakeTheBody(t);
            if (t == Taken::DirectMove) {
                ASSERT_EQ(Next(), ZMediator("(move -10.00 0.00)"));
            }
            if (pass) {
                Command kick;
                kick.kick(80, 0);
                m.enroll(kick, AT_PASS, 1.0f);
            }
            m.SetViewRange();
            m.enroll(1.0f, 60.0f);
            EXPECT_TRUE(m.mediation());
            const float body = t == Taken::LateTurn ? kLateTurn : 0.0f;
            EXPECT_EQ(Next(), ZMediator(Fmt("(turn_neck %.2f)", 60.0f - body - 30.0f)));
            EXPECT_EQ(Next(), "");
            EXPECT_EQ(m.announce_pass.time, 50);
            EXPECT_EQ(Skill::action.KickEffect(sc.Now()).mod(), 0.0f);
            wm::Self.tackling = false;
        }
    }
}

TEST_F(Mediation, TheBallActionLabelsReadTheBallHandling)
{
    BallHandle& bh = Agent::ballhandle;
    bh.pass.chosen_pass.receiver = 9;
    bh.pass.chosen_pass.speed = 2.5f;
    bh.pass.chosen_pass.angle = -30.0f;
    bh.shoot.chosen_shoot = ShootInfo(2.75f, 12.5f, 0.0f, 0.0f);
    bh.dribble.direction = 45.0f;
    const struct {
        ActionType type;
        const char* label;
    } cases[] = {
        {AT_WAITING_PASS, "(Waiting)Pass to 9(spd 2.50,angle -30.0)"},
        {AT_PASS, "Pass to 9(spd 2.50,angle -30.0)"},
        {AT_SHOOT, "Shoot (spd 2.75 angle 12.50)"},
        {AT_DRIBBLE, "Dribble ang 45.0"},
    };
    for (const auto& c : cases) {
        DecisionLog log(DecisionLog::Channels::All);
        m.ResetBuffer();
        m.enroll(Dash(10), c.type, 1.0f);
        Mediate({});
        Next();
        EXPECT_TRUE(log.Contains(c.label)) << c.label;
    }
    bh.pass.chosen_pass.receiver = -1;
    bh.shoot.chosen_shoot = ShootInfo();
    bh.dribble.direction = 0.0f;
}

TEST(MediatorTimeShift, EveryStampMovesBackOneCycle)
{
    Scenario sc;
    Mediator& m = Agent::mediator;
    m.SetViewWidth(VW_Narrow);
    m.pass_out.Setdata(true, 90);
    m.announce_pass.Setdata(false, 95);
    m.TimeShift();
    EXPECT_EQ(m.forced_width.time, sc.Now() - 1);
    EXPECT_EQ(m.pass_out.time, 89);
    EXPECT_EQ(m.announce_pass.time, 94);
    EXPECT_FALSE(m.IsViewWidthSet());
}
