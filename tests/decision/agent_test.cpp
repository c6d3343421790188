#include "decision/agent.h"

#include <gtest/gtest.h>

#include "foundation/clientparam.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;

TEST(AgentBehave, JudgesFieldSituationAndGameState)
{
    Scenario sc;
    sc.Me({{0, 0}});
    sc.Ball({{10, 0}});
    sc.Player(14, {{10.5f, 0}});
    wm::TheirTeam[2].controls_ball = true;
    sc.PlayMode(17);
    EXPECT_EQ(Agent::behave(), 1);
    EXPECT_EQ(wm::FieldInfo.Num_TheirVisiblePlayers(), 1);
    EXPECT_EQ(wm::situation.BallController, 14);
    EXPECT_EQ(wm::situation.CurState().kind, 1);
    EXPECT_EQ(wm::situation.GameState, 1);
}

TEST(AgentBehave, OfflineClientWaitsForItsStartCycle)
{
    Scenario sc(50);
    sc.PlayMode(1);
    const bool offline = ClientParam::do_offclient;
    const int start = ClientParam::off_client_start_cycle;
    ClientParam::do_offclient = true;
    ClientParam::off_client_start_cycle = 60;
    sc.Player(5, {{10, 0}});
    EXPECT_EQ(Agent::behave(), 0);
    EXPECT_EQ(wm::FieldInfo.Num_MyVisiblePlayers(), 1);
    EXPECT_EQ(wm::situation.GameState, 4);
    sc.Cycle(60);
    EXPECT_EQ(Agent::behave(), 1);
    EXPECT_EQ(wm::situation.GameState, 0);
    ClientParam::do_offclient = offline;
    ClientParam::off_client_start_cycle = start;
}

}  // namespace
