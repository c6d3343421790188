#include "skills/dribble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/clientparam.h"
#include "clang/tactic.h"
#include "clang/tacticaction.h"
#include "decision/agent.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"
#include "simserver/serverparam.h"
#include "skills/longdribble.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/expectvector.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/field.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::ExpectNear;
using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

constexpr float kDribbleEps = 1e-3f;

// How many of the lines contain text.
int CountIn(const std::vector<std::string>& lines, const std::string& text)
{
    return testsupport::CountLines(lines, text);
}

// I stand at the origin facing 0, at rest, with the default type; every
// decision-log channel is read.
class DribbleTest : public testsupport::SideScene {
protected:
    DribbleTest()
    {
        sc.Me({{0, 0}}).Sight(true, sc.Now());
        wm::Self.ChangeType(0);
        wm::Self.SetRole(wm::Self.role_number, "CM");
    }

    void Me(TVector<float> pos, float body = 0.0f, TVector<float> vel = {})
    {
        sc.Me({pos, vel, body}).Sight(true, sc.Now());
    }

    void BallAt(TVector<float> pos, TVector<float> vel = {}, bool kickable = true)
    {
        sc.Ball(ObjectState(pos, vel));
        wm::ball.kickable_flag = kickable;
    }

    // An opponent (id 12 to 22) placed, seen now, and the tables rebuilt.
    Player& Opponent(int id, TVector<float> pos, bool goalie = false, bool seen = true)
    {
        PlayerState s(pos);
        s.goalie = goalie;
        s.seen = seen;
        s.last_seen = seen ? sc.Now() : sc.Now() - 3;
        sc.Player(id, s);
        wm::FieldInfo.SetArounds();
        return wm::TheirPlayer(id);
    }

    Scenario sc;
    Dribble dribble;
    DribbleAccount account;
    Command cmd;
};

// ---- step helpers -----------------------------------------------------------

TEST_P(DribbleTest, DribbleRadiusByBallAngle)
{
    ASSERT_FLOAT_EQ(ClientParam::reliable_kickarea, 1.0f);
    const struct {
        float angle;
        float radius;
    } cases[] = {{0, 0.9f}, {90, 0.6f}, {-90, 0.6f}, {45, 0.8485f}, {180, 0.9f}};
    for (const auto& c : cases)
        EXPECT_NEAR(dribble.GetDribbleRadius(c.angle), c.radius, kDribbleEps) << c.angle;
}

TEST_P(DribbleTest, TryInterceptCountsCyclesUntilTheBallIsNearTheLine)
{
    const struct {
        TVector<float> ball;
        TVector<float> vel;
        int cycles;
    } cases[] = {
        // Already in reach and 0.1 off the line.
        {{0.5f, 0.1f}, {}, 0},
        // 0.75 across: within 0.8 of a still ball...
        {{0.5f, 0.75f}, {}, 0},
        // ...but not of one rolling across at 0.6 (0.8 - 0.06), and a
        // cycle later it is out of reach.
        {{0.5f, 0.75f}, {0, 0.6f}, -1},
        // Out of reach now, in reach after one dash.
        {{1.3f, 0.0f}, {}, 1},
        // Two dashes are not tried with m = 1.
        {{2.5f, 0.0f}, {}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dribble.TryIntercept(0.0f, c.ball, c.vel, {0, 0}, {0, 0}, 1.0f, 1), c.cycles)
            << c.ball.x << "," << c.ball.y;
    }
}

TEST_P(DribbleTest, CollisionAvoidMovesOnlyTargetsThatHitMe)
{
    DecisionLog log(DecisionLog::Channels::All);
    TVector<float> far(ClientParam::turnball_radius_threshold + 0.01f, 0.0f);
    dribble.CollisionAvoid(far);
    ExpectNear(far, {ClientParam::turnball_radius_threshold + 0.01f, 0.0f});
    EXPECT_TRUE(log.Lines().empty());

    // At rest: the line across my velocity runs through me along y; the
    // nearer of its points desired_kickarea away.
    TVector<float> near(0.1f, 0.2f);
    dribble.CollisionAvoid(near);
    ExpectNear(near, {0.0f, ClientParam::desired_kickarea});
    EXPECT_TRUE(log.Contains("collision avoidence applied"));
}

TEST_P(DribbleTest, KickAdjustDirectExactlyWithinTheKickRange)
{
    // The ball 0.5 ahead: the target 0.7 ahead asks k = (0.2, 0); the
    // change of velocity is k - Vb.
    BallAt({0.5f, 0});
    const float kmax = Skill::action.Kickrate() * 100.0f;
    const struct {
        float excess;
        const char* line;
    } cases[] = {{-0.01f, "Direct adjust"}, {0.0f, "Direct adjust"}, {0.02f, "Try Adjust"}};
    for (const auto& c : cases) {
        BallAt({0.5f, 0}, {0.2f - kmax - c.excess, 0});
        DecisionLog log(DecisionLog::Channels::All);
        ASSERT_TRUE(dribble.KickAdjust(0.0f, 0.0f, 1.0f, account, cmd)) << c.excess;
        const auto lines = log.Lines();
        const bool direct = std::string(c.line) == "Direct adjust";
        EXPECT_EQ(CountIn(lines, "Direct adjust"), direct ? 1 : 0) << c.excess;
        EXPECT_EQ(CountIn(lines, "Try Adjust"), direct ? 0 : 1) << c.excess;
        EXPECT_EQ(cmd.GetCMDType(), CMD_kick);
        ExpectNear(account.target, account.ballpos);
    }
    // The points a full kick reaches lie 0.7 from me on a line across the
    // ball's path; the one nearer my direction (both within 15 degrees of it).
    BallAt({0.5f, 0}, {0.2f - kmax - 0.02f, 0});
    dribble.KickAdjust(0.0f, 0.0f, 1.0f, account, cmd);
    EXPECT_NEAR(account.ballpos.mod(), ClientParam::desired_kickarea, kDribbleEps);
    EXPECT_NEAR((account.ballpos - (wm::ball.pos + wm::ball.vel)).mod(), kmax, 2e-3f);
}

TEST_P(DribbleTest, KickAdjustFailsWithoutTouchingWhenNoKickPlacesTheBall)
{
    cmd.dash(33.0f);
    account.ballpos = {9, 9};
    // No usable angle.
    BallAt({0.5f, 0});
    EXPECT_FALSE(dribble.KickAdjust(0.0f, 360.0f, 1.0f, account, cmd));
    // The ball far away rolls exactly onto my next position: the kick rate
    // there is too small, and the construction has no direction to work
    // along.
    BallAt({2.7f, 0}, {-2.7f, 0});
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_FALSE(dribble.KickAdjust(0.0f, 0.0f, 1.0f, account, cmd));
    EXPECT_TRUE(log.Contains(" too strong or weak ??"));
    EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
    EXPECT_FLOAT_EQ(cmd.GetPower(), 33.0f);
    ExpectNear(account.ballpos, {9, 9});
}

// ---- the two-step dribble -----------------------------------------------------

TEST_P(DribbleTest, TwoStepWithoutAngleTouchesNothing)
{
    BallAt({0.5f, 0});
    cmd.dash(33.0f);
    account.ballpos = {9, 9};
    account.target = {8, 8};
    EXPECT_FALSE(dribble.TwoStepDribble(0.0f, 360.0f, 1.0f, account, cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
    ExpectNear(account.ballpos, {9, 9});
    ExpectNear(account.target, {8, 8});
    EXPECT_EQ(account.cmd.GetCMDType(), CMD_none);
}

TEST_P(DribbleTest, TwoStepTurnsWhenTheBallStaysInReach)
{
    Me({0, 0}, 90.0f);
    BallAt({0.5f, 0});
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(dribble.TwoStepDribble(0.0f, 11.1f, 1.0f, account, cmd));
    EXPECT_TRUE(log.Contains("Turn"));
    EXPECT_EQ(cmd.GetCMDType(), CMD_turn);
    EXPECT_NEAR(cmd.GetAngle(), -90.0f, kDribbleEps);
    EXPECT_EQ(account.cmd.GetCMDType(), CMD_turn);
    ExpectNear(account.ballpos, {0.5f, 0});
    ExpectNear(account.target, {0.5f, 0});
}

TEST_P(DribbleTest, FacingExactlyFifteenOffIsNoTurn)
{
    Me({0, 0}, 15.0f);
    BallAt({0.5f, 0});
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(dribble.TwoStepDribble(0.0f, 33.3f, 1.0f, account, cmd));
    EXPECT_FALSE(log.Contains("Turn"));
    EXPECT_NE(cmd.GetCMDType(), CMD_turn);
    // 15.01 off is one.
    Me({0, 0}, 15.01f);
    ASSERT_TRUE(dribble.TwoStepDribble(0.0f, 33.3f, 1.0f, account, cmd));
    EXPECT_EQ(cmd.GetCMDType(), CMD_turn);
}

TEST_P(DribbleTest, TwoStepDashesAfterARollingBall)
{
    BallAt({0.7f, 0.05f}, {0.6f, 0});
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(dribble.TwoStepDribble(0.0f, 11.1f, 1.0f, account, cmd));
    EXPECT_TRUE(log.Contains("dash"));
    EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
    EXPECT_FLOAT_EQ(cmd.GetPower(), 100.0f);
    ExpectNear(account.ballpos, {1.3f, 0.05f});
    // Met at once after the dash cycle begins: the ball where it is.
    ExpectNear(account.target, {0.7f, 0.05f});
}

TEST_P(DribbleTest, TwoStepKicksForwardWithoutLengthening)
{
    // The ball beside me at 30 degrees: the first kick already ends more
    // than 0.95 from my next position.
    BallAt({0.5f, 0.3f});
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(dribble.TwoStepDribble(0.0f, 30.0f, 1.0f, account, cmd));
    const auto lines = log.Lines();
    EXPECT_EQ(CountIn(lines, "kick forward cyc 2"), 1);
    EXPECT_EQ(CountIn(lines, "kick forward cyc 3"), 0);
    EXPECT_EQ(CountIn(lines, "Change target for coll"), 0);
    EXPECT_EQ(cmd.GetCMDType(), CMD_kick);
    // Two cycles to T = (0.6, 0) + 0.9 at 30 degrees.
    const TVector<float> t = TVector<float>(0.6f, 0) + Polar2Vector(0.9f, 30.0f);
    const TVector<float> k = (t - TVector<float>(0.5f, 0.3f)) / 1.94f;
    ExpectNear(account.ballpos, TVector<float>(0.5f, 0.3f) + k, 2e-3f);
    ExpectNear(account.target, t);
}

TEST_P(DribbleTest, TurnKickClampsTheBallAngle)
{
    BallAt({0.5f, 0});
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(dribble.TurnKick(0.0f, 120.0f, 1.0f, account, cmd, 1));
    EXPECT_TRUE(log.Contains("Kick before turn"));
    // After the turn and one dash I am at (0.6, 0); the ball at 90 degrees.
    ExpectNear(account.ballpos, {0.55f, 0.3f});
    ExpectNear(account.target, {0.6f, ClientParam::turnball_radius_threshold});
    EXPECT_EQ(cmd.GetCMDType(), CMD_kick);
    // Out of reach: nothing.
    BallAt({0.5f, 0}, {}, false);
    EXPECT_FALSE(dribble.TurnKick(0.0f, 10.0f, 1.0f, account, cmd, 1));
}

// ---- the ball's side --------------------------------------------------------

TEST_P(DribbleTest, WeightByDistance)
{
    const struct {
        float d;
        float w;
    } cases[] = {{0, 1.0f}, {1, 0.98f}, {3, 0.76f}, {5, 0.3f}, {6, 0.0f}, {-20, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Dribble::DRWeightByDistance(c.d), c.w, kDribbleEps) << c.d;
}

TEST_P(DribbleTest, AvoidEnemyAngle)
{
    wm::FieldInfo.SetArounds();
    {
        DecisionLog log(DecisionLog::Channels::All);
        EXPECT_FLOAT_EQ(dribble.AvoidEnemyAngle(), 360.0f);
        EXPECT_TRUE(log.Contains("no visible opp"));
    }
    {
        Opponent(12, {5.1f, 0});
        DecisionLog log(DecisionLog::Channels::All);
        EXPECT_FLOAT_EQ(dribble.AvoidEnemyAngle(), 360.0f);
        EXPECT_TRUE(log.Contains("closest opp 12 5.10"));
    }
    Opponent(12, {2.0f, 0});
    EXPECT_FLOAT_EQ(dribble.AvoidEnemyAngle(), -180.0f);
    // A second one at 90 turns the way out toward -135.
    Opponent(13, {0, 2.0f});
    EXPECT_FLOAT_EQ(dribble.AvoidEnemyAngle(), -135.0f);
}

TEST_P(DribbleTest, BallAngleWithoutOpponents)
{
    wm::FieldInfo.SetArounds();
    // The ball straight ahead: no candidate at +-100 is within 80 degrees
    // of it, and the wide ones tie; the lower wins.
    BallAt({1.0f, 0}, {}, false);
    EXPECT_FLOAT_EQ(dribble.GetBallAngle(0.0f, true), -100.0f);
    // Behind me as well.
    BallAt({-1.0f, 0}, {}, false);
    EXPECT_FLOAT_EQ(dribble.GetBallAngle(0.0f, true), -100.0f);
    // Beside me on the left side: the bonus makes +100 the widest.
    BallAt({0.6f, 1.0f}, {}, false);
    EXPECT_FLOAT_EQ(dribble.GetBallAngle(0.0f, true), 100.0f);
    // Off the pitch, every candidate is worth nothing.
    Me({60.0f, 0});
    BallAt({61.0f, 0}, {}, false);
    EXPECT_FLOAT_EQ(dribble.GetBallAngle(0.0f, true), 360.0f);
    EXPECT_FALSE(dribble.CanDribble(0.0f));
}

// Candidate k of GetBallAngle(0, true) for me at rest at p.
TVector<float> Candidate(const Dribble& d, TVector<float> p, int k)
{
    const float o = (static_cast<float>(k) - 4.5f) * 200.0f / 9.0f;
    return p + TVector<float>(0.6f, 0) + Polar2Vector(d.GetDribbleRadius(o), o);
}

TEST_P(DribbleTest, CoveredCandidateRemovesTheWiderOnesOnItsSide)
{
    const struct {
        float y;        // my y: at an edge only one side's candidates count
        int covered;    // the candidate an opponent covers
        float without;  // the choice without that opponent
        float with;
    } cases[] = {
        // Near y = -34 only the positive side is inside: +33.3 covered
        // takes +55.6 .. +100 along, and +11.1 is left.
        {-33.9f, 6, 100.0f, 11.1111f},
        // Near y = 34, -33.3 covered removes only itself: -100 was chosen
        // before it was examined.
        {33.9f, 3, -100.0f, -100.0f},
        // -100 covered removes only itself.
        {33.9f, 0, -100.0f, -77.7778f},
    };
    for (const auto& c : cases) {
        Scenario::ResetWorld();
        Me({0, c.y});
        wm::Self.ChangeType(0);
        BallAt({1.5f, c.y}, {}, false);
        wm::FieldInfo.SetArounds();
        EXPECT_NEAR(dribble.GetBallAngle(0.0f, true), c.without, kDribbleEps) << c.covered;

        // The opponent beyond the candidate, just within its reach of it
        // and out of reach of the others.
        const float s = wm::Self.GetDefsensitivity();
        const Player& type = wm::TheirPlayer(12);
        const float reach = 0.1f + 0.1f * s + type.player_speed_max + type.kickable_area;
        const TVector<float> q(0.6f, c.y);
        const TVector<float> ck = Candidate(dribble, {0, c.y}, c.covered);
        TVector<float> out = ck - q;
        out.Normalize();
        Opponent(12, ck + out * (reach - 0.03f));
        for (int k = 0; k < 10; ++k) {
            ASSERT_EQ(dribble.Covered(Candidate(dribble, {0, c.y}, k), 12, 0, s), k == c.covered)
                << c.covered << " " << k;
        }
        EXPECT_NEAR(dribble.GetBallAngle(0.0f, true), c.with, kDribbleEps) << c.covered;
    }
}

TEST_P(DribbleTest, CoveredByFieldPlayersAndGoalie)
{
    const float s = wm::Self.GetDefsensitivity();
    // A field player 1 m from the point but not in my latest sight.
    Opponent(12, {3.0f, 0}, false, false);
    EXPECT_FALSE(dribble.Covered({2.0f, 0}, 12, 0, s));
    Opponent(12, {3.0f, 0}, false, true);
    EXPECT_TRUE(dribble.Covered({2.0f, 0}, 12, 0, s));
    // I stand between the point and it: only its kickable area counts.
    EXPECT_FALSE(dribble.Covered({-1.0f, 0}, 12, 0, s));
    // The goalie exactly 5 m away counts, seen or not; 5.01 m does not.
    Opponent(13, {3.0f, 4.0f}, true, false);
    EXPECT_TRUE(dribble.Covered({2.0f, 2.0f}, 13, 0, s));
    Opponent(13, {3.0f, 4.01f}, true, true);
    EXPECT_FALSE(dribble.Covered({3.0f, 3.5f}, 13, 0, s));
}

// ---- avoiding and holding -------------------------------------------------------

TEST_P(DribbleTest, AvoidEnemyWithEveryCandidateExcluded)
{
    wm::FieldInfo.SetArounds();
    const struct {
        TVector<float> ball;
        bool kickable;
    } cases[] = {
        // Not kickable: no change of velocity is within reach.
        {{0.5f, 0}, false},
        // Kickable on paper but 4 m away: every place needs the ball's
        // speed maximum or more.
        {{4.0f, 0}, true},
    };
    for (const auto& c : cases) {
        BallAt(c.ball, {}, c.kickable);
        cmd.dash(33.0f);
        EXPECT_FALSE(dribble.AvoidEnemy(cmd)) << c.ball.x;
        EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
        EXPECT_FLOAT_EQ(cmd.GetPower(), 33.0f);
    }
}

TEST_P(DribbleTest, AvoidEnemyKicksAwayFromTheOpponent)
{
    BallAt({0.5f, 0});
    Opponent(12, {1.8f, 0});
    ASSERT_TRUE(dribble.AvoidEnemy(cmd));
    ASSERT_EQ(cmd.GetCMDType(), CMD_kick);
    const TVector<float> after =
        wm::ball.pos + Polar2Vector(Skill::action.Kickrate() * cmd.GetPower(), cmd.GetAngle());
    // On one of the two rings around me, out of the band where the
    // opponent's reach costs (its kickable area + 0.2 + its error 0.18).
    const float r = after.mod();
    EXPECT_TRUE(std::fabs(r - ClientParam::desired_kickarea) < kDribbleEps ||
                std::fabs(r - (wm::Self.kickable_area - 0.2f)) < kDribbleEps)
        << r;
    EXPECT_GT(after.dist({1.8f, 0}), 1.085f + 0.2f + 0.18f);
}

TEST_P(DribbleTest, DribbleAvoidEnemyBlocksWithADash)
{
    BallAt({0.4f, -0.5f});
    Opponent(12, {0.8f, 2.0f});
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(dribble.DribbleAvoidEnemy(account, cmd));
    EXPECT_TRUE(log.Contains("Avoid by dash"));
    EXPECT_EQ(cmd.GetCMDType(), CMD_dash);
    // To the crossing (0.48, 0) of my body line with the line to the ball.
    EXPECT_NEAR(cmd.GetPower(), 0.48f / Skill::action.Dashrate(), 0.1f);
    ExpectNear(account.ballpos, {0.4f, -0.5f});
    // A back never blocks.
    wm::Self.SetRole(wm::Self.role_number, "CD");
    DecisionLog log2(DecisionLog::Channels::All);
    dribble.DribbleAvoidEnemy(account, cmd);
    EXPECT_FALSE(log2.Contains("Avoid by dash"));
}

TEST_P(DribbleTest, DribbleAvoidEnemyWithTwoNearGoesToTheKick)
{
    BallAt({0.4f, -0.5f});
    Opponent(12, {0.8f, 2.0f});
    Opponent(13, {-2.0f, 0.5f});
    Command alone;
    ASSERT_TRUE(dribble.AvoidEnemy(alone));
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(dribble.DribbleAvoidEnemy(account, cmd));
    EXPECT_FALSE(log.Contains("Avoid by dash"));
    EXPECT_EQ(cmd.GetCMDType(), CMD_kick);
    EXPECT_FLOAT_EQ(cmd.GetPower(), alone.GetPower());
    EXPECT_FLOAT_EQ(cmd.GetAngle(), alone.GetAngle());
    const TVector<float> k =
        Polar2Vector(Skill::action.Kickrate() * cmd.GetPower(), cmd.GetAngle());
    ExpectNear(account.ballpos, wm::ball.pos + k);
    ExpectNear(account.target, account.ballpos);
}

TEST_P(DribbleTest, HoldBallStopsTheBallWithoutNearOpponent)
{
    BallAt({0.9f, 0.3f});
    // Exactly 3.0 from the ball.
    Opponent(12, {0.9f, 3.3f});
    Command stop;
    ASSERT_TRUE(Skill::kick.stopball(stop));
    DecisionLog log(DecisionLog::Channels::All);
    ASSERT_TRUE(dribble.holdball(cmd));
    const auto lines = log.Lines();
    EXPECT_EQ(CountIn(lines, "stopball"), 1);
    EXPECT_EQ(CountIn(lines, "Try avoid"), 0);
    EXPECT_EQ(cmd.GetCMDType(), stop.GetCMDType());
    EXPECT_FLOAT_EQ(cmd.GetPower(), stop.GetPower());
    EXPECT_FLOAT_EQ(cmd.GetAngle(), stop.GetAngle());
    // Nearer: the ball goes to the side away from the opponent.
    Opponent(12, {0.9f, 3.2f});
    DecisionLog log2(DecisionLog::Channels::All);
    dribble.holdball(cmd);
    EXPECT_TRUE(log2.Contains("Try avoid -105.0"));
    // Not kickable: no hold.
    BallAt({0.9f, 0.3f}, {}, false);
    Opponent(12, {0.9f, 9.0f});
    EXPECT_FALSE(dribble.holdball(cmd));
}

// ---- the decision -------------------------------------------------------------

// One enrolment read back from the mediator's queue.
struct Enrolled {
    ActionType type;
    // The priority before the band's mapping (0.2 p + 0.8 for these types).
    float p;
};

// The mediator's queue in the order of enrolment.
std::vector<Enrolled> Queue()
{
    std::vector<Enrolled> out;
    const auto& q = Agent::mediator.commands;
    for (int s = 0; s < q.NumDatas(); ++s) {
        const PrioredCommand& c = q.GetData(s);
        out.push_back({c.GetActionType(), (c.priority - 0.8f) / 0.2f});
    }
    return out;
}

int Count(const std::vector<Enrolled>& q, ActionType type)
{
    int n = 0;
    for (const Enrolled& e : q)
        n += e.type == type;
    return n;
}

// The ball at my feet in the open, a tactic of the kind asked.
class DoDribbleTest : public DribbleTest {
protected:
    DoDribbleTest()
    {
        wm::tacticmanager.current_action = &tactic;
        BallAt({0.5f, 0});
        wm::FieldInfo.SetArounds();
        Agent::mediator.ResetBuffer();
    }

    std::vector<Enrolled> Run(float dir = 0.0f, float p = 0.5f)
    {
        Agent::mediator.ResetBuffer();
        dribble.DoDribble(dir, p);
        return Queue();
    }

    void Stamina(float s) { wm::Self.stamina = s; }

    tTacticAction tactic;
};

TEST_P(DoDribbleTest, LongDribbleNeedsStaminaOutsideTheirArea)
{
    Stamina(8000.0f);
    ASSERT_EQ(Count(Run(), AT_FAST_DRIBBLE), 1);
    Stamina(1799.0f);
    EXPECT_EQ(Count(Run(), AT_FAST_DRIBBLE), 0);
    Stamina(1800.0f);
    EXPECT_EQ(Count(Run(), AT_FAST_DRIBBLE), 1);
}

TEST_P(DoDribbleTest, HoldsByTacticKind)
{
    const struct {
        int kind;
        int holds;
    } cases[] = {{TA_None, 5}, {TA_NoHold, 0}, {TA_Hold, 5}};
    for (const auto& c : cases) {
        tactic.kind = c.kind;
        EXPECT_EQ(Count(Run(), AT_HOLD_BALL), c.holds) << c.kind;
    }
}

TEST_P(DoDribbleTest, AvoidingPlanMadeOnceAndEnrolledInEveryCoveredStep)
{
    // An opponent close beside the ball covers wherever a step puts it.
    Opponent(12, {1.3f, 1.0f});
    DecisionLog log(DecisionLog::Channels::All);
    const auto q = Run();
    const int avoids = Count(q, AT_AVOID_ENEMY);
    EXPECT_EQ(avoids, 5);
    const auto lines = log.Lines();
    EXPECT_EQ(CountIn(lines, "New avoid enemy") + CountIn(lines, "Avoid by dash"), 1);
    EXPECT_EQ(CountIn(lines, "Avoid failed"), 0);
    // Once avoided, no hold without the hold tactic...
    EXPECT_EQ(Count(q, AT_HOLD_BALL), 0);
    // ...and with it a hold in every step.
    tactic.kind = TA_Hold;
    EXPECT_EQ(Count(Run(), AT_HOLD_BALL), 5);
    // With the dribble tactic the avoid's priority grows by 1.2 each time.
    tactic.kind = TA_Dribble;
    tactic.target_point = {-30, 30};
    float expect = 0.5f;
    for (const Enrolled& e : Run()) {
        if (e.type == AT_DRIBBLE)
            expect *= 1.5f;
        if (e.type == AT_AVOID_ENEMY) {
            expect *= 1.2f;
            EXPECT_NEAR(e.p, expect + 0.001f, 2e-3f);
        }
    }
}

TEST_P(DoDribbleTest, DribbleTacticScalesTheSteps)
{
    tactic.kind = TA_Dribble;
    tactic.target_point = {30, 0};
    LongDribble planner;
    const LongDribblePoint best = planner.FindBest();
    ASSERT_TRUE(best.valid);
    ASSERT_TRUE(TacticDirectionHolds(best.target, 3.0f));

    const auto q = Run(0.0f, 0.5f);
    ASSERT_GE(q.size(), 1u);
    EXPECT_EQ(q[0].type, AT_FAST_DRIBBLE);
    EXPECT_NEAR(q[0].p, 1.3f * 0.5f + 0.02f, 2e-3f);
    std::vector<float> steps;
    for (const Enrolled& e : q)
        if (e.type == AT_DRIBBLE)
            steps.push_back(e.p);
    ASSERT_EQ(steps.size(), 5u);
    float expect = 1.3f * 0.5f;
    for (float p : steps) {
        expect *= 1.5f;
        EXPECT_NEAR(p, expect, 2e-3f * expect);
    }
    EXPECT_EQ(Count(q, AT_AVOID_ENEMY), 0);
}

TEST_P(DoDribbleTest, HoldBesideTheGoalieIsEnrolledLow)
{
    // Their goalie 2.99 m ahead of the ball: nearest to it, within 3 m,
    // but not reaching where the steps put the ball.
    BallAt({0.95f, 0});
    Opponent(12, {3.94f, 0}, true);
    Stamina(1000.0f);
    DecisionLog log(DecisionLog::Channels::All);
    const auto q = Run(0.0f, 0.5f);
    int low = 0;
    for (const Enrolled& e : q)
        if (e.type == AT_HOLD_BALL) {
            EXPECT_NEAR(e.p, 0.001f, 1e-3f);
            ++low;
        }
    EXPECT_GT(low, 0);
    EXPECT_EQ(log.Count("hold 0.50"), low);
}

TEST_P(DoDribbleTest, StepOutsideThePitchIsNotEnrolled)
{
    // Turning back along the side line while the ball rolls out over it:
    // every step is the turn, whose ball lies outside next cycle.
    Me({0, 33.5f}, 160.0f);
    BallAt({0.5f, 33.5f}, {0, 0.6f});
    Stamina(1000.0f);
    DecisionLog log(DecisionLog::Channels::All);
    const auto q = Run(0.0f, 0.5f);
    EXPECT_EQ(Count(q, AT_DRIBBLE), 0);
    const auto lines = log.Lines();
    EXPECT_EQ(CountIn(lines, "ball angle"), 0);
    EXPECT_EQ(CountIn(lines, "Turn"), 5);
    EXPECT_EQ(CountIn(lines, "No angle dribbleable"), 0);
}

// The decision's best variant is what the mediator sends.
class DoDribbleOnTheWire : public DoDribbleTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.connected());
        link.BeginCycle();
    }

    testsupport::ServerLink link;
};

TEST_P(DoDribbleOnTheWire, LongDribbleKickGoesOut)
{
    // In the open the long dribble outranks the steps and holds.
    LongDribble planner;
    const LongDribblePoint best = planner.FindBest();
    ASSERT_TRUE(best.valid);
    ASSERT_TRUE(best.kick);
    Run(0.0f, 0.5f);
    PrioredCommand chosen;
    Agent::mediator.Getbestaction(chosen);
    ASSERT_EQ(chosen.GetActionType(), AT_FAST_DRIBBLE);
    Agent::mediator.mediation();
    const std::string sent = link.Next();
    float power = 0.0f;
    float dir = 0.0f;
    ASSERT_EQ(std::sscanf(sent.c_str(), "(kick %f %f)", &power, &dir), 2) << sent;
    EXPECT_NEAR(power, best.kick_accel.mod() / Skill::action.Kickrate(), 0.01f);
    EXPECT_NEAR(dir, best.kick_accel.Angle(), 0.01f);
}

RC_ON_BOTH_SIDES(DribbleTest);
RC_ON_BOTH_SIDES(DoDribbleTest);
RC_ON_BOTH_SIDES(DoDribbleOnTheWire);

}  // namespace
