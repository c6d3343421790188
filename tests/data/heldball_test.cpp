// Play with the team's shipped data (data/player.conf read from the
// repository's root, as the player reads it): a striker with the ball lying
// still at his feet 10 m in front of the goal, the goalie 5 m ahead of him
// and the two centre backs level with him 4 m away, as in a match. Nobody of
// the other team comes for a ball held there (the backs' formation points
// outweigh blocking a holder who stands goal-side of them, and the goalie
// keeps to his line while the striker is a cycle from the ball), so the
// holder must do something with it himself: he shoots at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "decision/agent.h"
#include "foundation/paramreaderutil.h"
#include "serverlink/mediator.h"
#include "serverlink/options.h"
#include "support/diagnostics.h"
#include "support/player/optionsnapshot.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

const std::string kHeldBallRoot = RC_SOURCE_DIR;

struct Placed {
    int id;  // 1 to 11 team-mates, 12 to 22 opponents (their number + 11)
    V pos;
    float body;
};

// The match's positions in my own frame (I am number 11 at (43.32, -0.17)).
const Placed kHeldBallScene[] = {
    {1, {-44.89f, -1.02f}, 1},   {2, {-4.13f, -20.08f}, 0},  {3, {-6.16f, -6.39f}, 0},
    {4, {-6.82f, 6.2f}, 0},      {5, {-4.44f, 19.94f}, 0},   {6, {10.3f, -22.74f}, 0},
    {7, {7.73f, -9.09f}, 0},     {8, {7.71f, 8.11f}, 0},     {9, {9.5f, 22.13f}, 0},
    {10, {35.66f, 1.92f}, 48},   {12, {48.0f, -0.19f}, -94}, {13, {41.2f, 11.53f}, 168},
    {14, {41.81f, 3.8f}, 70},    {15, {41.79f, -4.45f}, -101}, {16, {40.98f, -12.17f}, 113},
    {17, {31.47f, 23.13f}, 116}, {18, {33.09f, 8.24f}, 106}, {19, {33.01f, -8.27f}, -123},
    {20, {31.25f, -23.03f}, 127}, {21, {-2.68f, 6.39f}, -177}, {22, {1.64f, 0.06f}, 142},
};

class HeldBallScene : public testsupport::SideScene {
protected:
    void SetUp() override
    {
        options_ = std::make_unique<testsupport::OptionSnapshot>();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        cwd_ = cwd;
        ASSERT_EQ(chdir(kHeldBallRoot.c_str()), 0);
        OurParamReader reader;
        for (const option_t* row = option_table; row->name[0] != '\0'; ++row)
            reader.AddItem(*row);
        reader.GetOptions("data/player.conf");
        testsupport::Diagnostics([this] {
            scenario_ = std::make_unique<testsupport::Scenario>(807, testsupport::kTestSide, 11);
            Agent::Initialize();
        });
    }

    void TearDown() override
    {
        EXPECT_EQ(chdir(cwd_.c_str()), 0);
        options_.reset();
        // The world set up afresh with the options given back; its weight files are not
        // found from here, which is no concern of this test.
        testsupport::Diagnostics([this] { scenario_.reset(); });
    }

    testsupport::Scenario& Scene() { return *scenario_; }

private:
    std::unique_ptr<testsupport::OptionSnapshot> options_;
    std::string cwd_;
    std::unique_ptr<testsupport::Scenario> scenario_;
};

TEST_P(HeldBallScene, TheStrikerHoldingTheBallStillBeforeTheGoalShoots)
{
    testsupport::Scenario& sc = Scene();
    sc.Me({{43.32f, -0.17f}, {}, -5.0f});
    sc.Ball({{42.54f, -0.03f}});
    for (const Placed& p : kHeldBallScene) {
        testsupport::PlayerState s(p.pos);
        s.body = p.body;
        s.goalie = p.id == 1 || p.id == 12;
        sc.Player(p.id, s);
    }
    wm::ball.kickable_flag = true;
    sc.Sight(true, sc.Now());

    EXPECT_EQ(Agent::behave(), 1);
    EXPECT_EQ(wm::situation.BallController, 11);
    PrioredCommand best;
    Agent::mediator.Getbestaction(best);
    EXPECT_EQ(best.GetActionType(), AT_SHOOT);
    EXPECT_EQ(best.GetCMDType(), CMD_kick);
}

RC_ON_BOTH_SIDES(HeldBallScene);

}  // namespace
