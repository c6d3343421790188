// The world update through the perception's own entry, on scenes put
// together with the scenario builder and records stored through the setters
// the parsers use.
#include <gtest/gtest.h>

#include <cstdlib>

#include "decision/agent.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::PlayerState;
using testsupport::Scenario;

namespace {

void ExpectNear(const TVector<float>& got, const TVector<float>& expected)
{
    EXPECT_NEAR(got.x, expected.x, 1e-4);
    EXPECT_NEAR(got.y, expected.y, 1e-4);
}

}  // namespace

TEST(WorldUpdate, FoldsTheSightsAndEndsTheCycle)
{
    Scenario sc(100);
    sc.Me({{-10, 5}, {}, 30});
    sc.Sight(true, 100);
    Player& opp = wm::TheirTeam[2];
    Player& mate = wm::MyTeam[6];
    opp.set_polar(20.0f, 10.0f, 100);
    opp.set_chinfo(0.0f, 0.0f, 100);
    opp.set_fcinfo(10.0f, 10.0f, 100);
    mate.set_polar(-20.0f, 5.0f, 100);
    Perceptron::sensory.Update();

    ExpectNear(opp.pos, TVector<float>(-10, 5) + Polar2Vector(10, 50));
    ExpectNear(mate.pos, TVector<float>(-10, 5) + Polar2Vector(5, 10));
    EXPECT_TRUE(opp.IsValidObject());
    EXPECT_TRUE(opp.pos_valid());
    EXPECT_TRUE(opp.IsLastSeen());
    EXPECT_NEAR(opp.Bodyfacing(100), 40.0f, 1e-4);
    // The opponent moves along with me: its velocity is mine, zero.
    ExpectNear(opp.vel, TVector<float>(0, 0));
    EXPECT_FALSE(opp.IsSeen());
    EXPECT_EQ(opp.pending_sights.Num_datas(), 0);
    EXPECT_NEAR(opp.distance, 10.0f, 1e-4);
    // Nobody else was seen: the others stay as they were.
    EXPECT_FALSE(wm::MyTeam[1].IsValidObject());
    EXPECT_FALSE(Perceptron::sensory.SeenSinceUpdate());
    EXPECT_EQ(wm::situation.LastSightTime, 100);
}

TEST(WorldUpdate, UnseenPlayersAreEstimatedAndForgotten)
{
    Scenario sc(100);
    PlayerState s;
    s.pos = TVector<float>(20, 0);
    s.vel = TVector<float>(0.5f, 0);
    sc.Player(14, s);
    s.pos = TVector<float>(-20, 0);
    sc.Player(5, s);
    sc.NextCycle().Me({}).Sight(true, 101);
    Perceptron::sensory.Update();
    const Player& ahead = wm::TheirTeam[2];
    const Player& behind = wm::MyTeam[4];
    // In my view and not seen: no longer where it can be, so not valid;
    // behind me: estimated and still valid.
    EXPECT_FALSE(ahead.IsValidObject());
    EXPECT_FALSE(behind.Isforgot());
    EXPECT_NEAR(behind.pos.x, -20.0f + 0.5f * behind.decay / behind.decay, 1e-4);
    EXPECT_NEAR(behind.pos_conf, 0.95f, 1e-6);
    EXPECT_TRUE(behind.IsValidObject());
}

TEST(WorldUpdate, ASeeMatchesOneSightingWithoutNumberAndListsAnother)
{
    Scenario sc(100);
    sc.Me({{0, 0}, {}, 0});
    PlayerState opp({20, 0});
    opp.seen = false;
    opp.last_seen = 99;
    opp.active_radius = 5.0f;
    sc.Player(14, opp);
    Perceptron::sensory.SetSightState(99, 98, false, false);
    Perceptron::sensory.Parse("(see 100 ((p \"Opp\") 20.1 0) ((p \"Opp\") 30 90))");
    Perceptron::sensory.Update();

    const Player& matched = wm::TheirTeam[2];
    EXPECT_EQ(matched.Last_seen_time(), 100);
    ExpectNear(matched.pos, TVector<float>(20.1f, 0));
    ASSERT_EQ(wm::UnknownTheirPlayerList.NumUnknownPlayers(), 1);
    EXPECT_NEAR(wm::UnknownTheirPlayerList.GetPlayer(0).pos.x, 0.0f, 1e-3);
    EXPECT_NEAR(wm::UnknownTheirPlayerList.GetPlayer(0).pos.y, 30.0f, 1e-3);
    EXPECT_EQ(Perceptron::sensory.LastUnkProcessedCycle, 100);
}

TEST(WorldUpdate, ForgetAllKeepsOnlyMe)
{
    Scenario sc(100);
    for (int id : {1, 2, 4, 12, 20})
        sc.Player(id, {{5, 5}});
    sc.Unknown(wm::UnknownMyPlayerList, {{10, 0}});
    sc.Unknown(wm::UnknownTheirPlayerList, {{10, 3}});
    sc.Unknown(wm::TeamlessPlayerList, {{10, 6}});
    wm::MyTeam[2].valid = true;  // the team-mate object of my own number
    Perceptron::sensory.ForgetAll(false);
    for (int i = 0; i < wm::kTeamSize; ++i) {
        EXPECT_EQ(wm::MyTeam[i].IsValidObject(), i == 2) << i;
        EXPECT_FALSE(wm::TheirTeam[i].IsValidObject()) << i;
        EXPECT_FLOAT_EQ(wm::TheirTeam[i].pos_conf, 0.0f);
    }
    EXPECT_TRUE(wm::Self.IsValidObject());
    EXPECT_EQ(wm::UnknownMyPlayerList.NumUnknownPlayers(), 0);
    EXPECT_EQ(wm::UnknownTheirPlayerList.NumUnknownPlayers(), 0);
    EXPECT_EQ(wm::TeamlessPlayerList.NumUnknownPlayers(), 0);
    EXPECT_EQ(&wm::GetPlayer(23), &wm::NULLPLAYER);
}

TEST(WorldUpdate, ForgetRequestIsCarriedOutByTheUpdate)
{
    Scenario sc(100);
    sc.Player(14, {{5, 5}});
    Perceptron::sensory.RequestForget();
    Perceptron::sensory.Update();
    EXPECT_FALSE(wm::TheirTeam[2].IsValidObject());
    EXPECT_FALSE(Perceptron::sensory.ForgetRequested());
}

// Me at (-10, 5) of the own frame facing the opponents' goal, the ball at
// (0, 5), as the server's sight has them: on the right the server's frame
// (the left team's) has me at (10, -5) facing 180, and the markers at their
// places of that frame, which the own pitch turns.
class WorldUpdateOnASide : public testsupport::SideScene {
protected:
    static bool Right() { return side() == testsupport::Side::Right; }
    static TVector<float> ToServer(const TVector<float>& p) { return Right() ? -p : p; }
    static float ToServer(float a) { return Right() ? NormalizeAngle(a + 180.0f, -180.0f) : a; }
};

TEST_P(WorldUpdateOnASide, LocalisesMeAndPlacesTheBallRelativeToMe)
{
    const TVector<float> truth(-10, 5);
    Scenario sc(99);
    sc.Me({truth + TVector<float>(0.3f, -0.2f)}).Cycle(100);
    wm::Self.last_seen_time = 98;
    SenseBodyInfo body;
    body.stamina = 7000.0f;
    body.effort = 1.0f;
    body.view_width = VW_Normal;
    sc.SenseBody(body);
    // A see of 100, stored as the sight parser stores it: (f c), (f p r c),
    // (f l t) and (f l b) at their places in the server's frame.
    Sensory& sensory = Perceptron::sensory;
    sensory.SetSightState(100, 99, true, false);
    sensory.BeginSight(100);
    const double land = ServerParam::instance().land_qstep;
    const struct {
        MarkerType m;
        TVector<float> at;
    } markers[] = {{2, {0, 0}}, {13, {36, 0}}, {5, {-52.5f, -34}}, {6, {-52.5f, 34}}};
    for (const auto& k : markers) {
        const auto s = testsupport::Synthesise(ToServer(truth), ToServer(0.0f), k.at, land);
        sensory.SeeMarker(k.m, s.distance, s.direction, 100);
        if (k.m == 2)
            sensory.closest_marker.Setdata(k.m, 100);
    }
    const auto b =
        testsupport::Synthesise(ToServer(truth), ToServer(0.0f), ToServer(TVector<float>(0, 5)),
                                ServerParam::instance().dist_qstep);
    wm::ball.set_polar(b.direction, b.distance, 100);
    std::srand(11);
    sensory.Update();

    const MySelf& me = wm::Self;
    EXPECT_LT((me.pos - truth).mod(), 0.5f);
    EXPECT_EQ(me.Last_seen_time(), 100);
    EXPECT_NEAR(me.headfacing, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(me.stamina, 7000.0f);
    const Ball& ball = wm::ball;
    ExpectNear(ball.pos, me.pos + Polar2Vector(b.distance, b.direction + me.headfacing));
    EXPECT_LT((ball.pos - TVector<float>(0, 5)).mod(), 0.6f);
    EXPECT_TRUE(ball.IsLastSeen());
    EXPECT_NEAR(ball.distance, b.distance, 1e-3);
    EXPECT_TRUE(ball.pos_valid());
    EXPECT_FALSE(ball.kickable());
}

RC_ON_BOTH_SIDES(WorldUpdateOnASide);

namespace {

// Both tests leave a changed world behind; whichever runs second finds the
// world as construction and InitializeObjs left it.
void ExpectPristineThenDirty()
{
    Scenario sc(200, 'r', 7, true);
    EXPECT_EQ(Agent::MyNumber, 7);
    EXPECT_TRUE(wm::Self.is_goalie);
    EXPECT_EQ(wm::UnknownTheirPlayerList.NumUnknownPlayers(), 0);
    EXPECT_FALSE(wm::TheirTeam[0].IsValidObject());
    EXPECT_FALSE(wm::ball.IsValidObject());
    EXPECT_EQ(wm::ball.last_seen_time, -1);
    EXPECT_FALSE(Perceptron::sensory.SeenSinceUpdate());
    EXPECT_EQ(wm::situation.CurrentTime, 200);
    EXPECT_EQ(wm::situation.PlayMode, 17);
    EXPECT_FLOAT_EQ(wm::PitchInfo.markers[0].pos.x, 52.5f);

    sc.Ball({{1, 1}, {1, 0}}).Player(12, {{3, 3}}).Sight(true, 200);
    sc.Unknown(wm::UnknownTheirPlayerList, {{10, 0}});
    wm::TheirTeam[0].set_polar(0.0f, 5.0f, 200);
    ASSERT_TRUE(wm::ball.IsValidObject());
    EXPECT_FLOAT_EQ(wm::ball.Pos(200).x, 1.0f);
    EXPECT_FLOAT_EQ(wm::ball.Vel(200).x, 1.0f);
    EXPECT_TRUE(wm::ball.IsLastSeen());
    EXPECT_NEAR(wm::GetPlayer(12).distance, 4.2426f, 1e-3);
}

}  // namespace

TEST(ScenarioBuilder, LeavesNothingBehindFirst)
{
    ExpectPristineThenDirty();
}

TEST(ScenarioBuilder, LeavesNothingBehindSecond)
{
    ExpectPristineThenDirty();
}
