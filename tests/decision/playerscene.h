// A fixture for the decision's tests without the ball: me, team-mates and
// opponents placed through the scenario builder, the field summary of the
// cycle, and the mediator's best command.
#pragma once

#include <gtest/gtest.h>

#include "decision/agent.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace testsupport {

class PlayerScene : public SideScene {
protected:
    using V = TVector<float>;

    explicit PlayerScene(int my_number = 3) : sc(100, kTestSide, my_number) {}

    void SetUp() override { Agent::mediator.ResetBuffer(); }
    void TearDown() override
    {
        wm::tacticmanager.current_action = wm::tacticmanager.DefaultAction();
    }

    void Me(V pos, const char* role = "DC", float stamina = 4000.0f, float body = 0.0f)
    {
        SelfState s(pos, {}, body);
        s.stamina = stamina;
        sc.Me(s);
        wm::Self.SetRole(wm::Self.role_number, role);
    }

    void Mate(int n, V pos, const char* role = "DC")
    {
        PlayerState s(pos);
        s.role = role;
        sc.Player(n, s);
    }

    // An opponent with its defensive sensitivity of this cycle.
    void Opponent(int id, V pos, float threat = 0.5f)
    {
        sc.Player(id, PlayerState(pos));
        wm::GetPlayer(id).defsensitivity.Setdata(threat, sc.Now());
    }

    // The ball, the field summary and the game state.
    void Ready(V ball = V(), int game_state = 1)
    {
        sc.Ball({ball});
        wm::FieldInfo.SetArounds();
        wm::situation.GameState = game_state;
    }

    PrioredCommand Best() const
    {
        PrioredCommand pc;
        Agent::mediator.Getbestaction(pc);
        return pc;
    }

    Scenario sc;
};

}  // namespace testsupport
