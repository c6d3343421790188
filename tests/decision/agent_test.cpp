#include "decision/agent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/clientparam.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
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

// What the play of one cycle left behind: which of the play's steps ran, by
// the lines they write on the decision log or, for the kick-off, its roles.
struct Played {
    bool kickoff = false;
    bool handle = false;
    bool intercept = false;
    bool position = false;
    bool defense = false;
    bool own_setplay = false;
    bool goalie = false;
    bool goalie_defense = false;
    bool goalie_setplay = false;
    bool disabled = false;
    bool tactics = false;

    bool operator==(const Played& o) const
    {
        return kickoff == o.kickoff && handle == o.handle && intercept == o.intercept &&
               position == o.position && defense == o.defense && own_setplay == o.own_setplay &&
               goalie == o.goalie && goalie_defense == o.goalie_defense &&
               goalie_setplay == o.goalie_setplay && disabled == o.disabled && tactics == o.tactics;
    }
};

std::ostream& operator<<(std::ostream& out, const Played& p)
{
    const std::pair<bool, const char*> steps[] = {{p.kickoff, "kickoff"},
                                                  {p.handle, "handle"},
                                                  {p.intercept, "intercept"},
                                                  {p.position, "position"},
                                                  {p.defense, "defense"},
                                                  {p.own_setplay, "own_setplay"},
                                                  {p.goalie, "goalie"},
                                                  {p.goalie_defense, "goalie_defense"},
                                                  {p.goalie_setplay, "goalie_setplay"},
                                                  {p.disabled, "disabled"},
                                                  {p.tactics, "tactics"}};
    out << "{";
    for (const auto& [on, name] : steps) {
        if (on)
            out << " " << name;
    }
    return out << " }";
}

enum class Ball { Far, Kickable };

struct DispatchCase {
    const char* what;
    bool goalie;
    int mode;
    int state;  // the game state the mode gives
    Ball ball;
    int slot;  // my role's slot number
    bool disabled;
    Played played;
};

Played Flags(std::initializer_list<bool Played::*> on)
{
    Played p;
    for (bool Played::*flag : on)
        p.*flag = true;
    return p;
}

// Runs one cycle of the case and reports what played.
Played RunCycle(const DispatchCase& c)
{
    Scenario sc(100, 'l', 3, c.goalie);
    sc.Me({{-10, 0}});
    sc.Ball(c.ball == Ball::Kickable ? testsupport::ObjectState({-9.5f, 0})
                                     : testsupport::ObjectState({20, 10}));
    wm::ball.kickable_flag = c.ball == Ball::Kickable;
    wm::situation.GameState = 1;
    sc.PlayMode(c.mode);
    // As the change to this mode left it.
    wm::situation.ChangeSetPlay(0);
    wm::Self.role_number = c.slot;
    wm::Self.tackling = c.disabled;
    wm::Self.tackle_cycles_left = c.disabled ? 5 : 0;
    wm::tacticmanager.current_action = nullptr;

    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_EQ(Agent::behave(), 1);
    EXPECT_EQ(wm::situation.GameState, c.state);

    Played p;
    p.kickoff = Agent::setplay.beforekickoff.count == 11;
    p.tactics = wm::tacticmanager.current_action != nullptr;
    for (const std::string& line : log.Lines()) {
        auto has = [&line](const char* text) { return line.find(text) != std::string::npos; };
        p.handle = p.handle || has("ball handling (enroll)");
        p.intercept = p.intercept || has("My Cycles");
        p.position = p.position || has("positioning: not built");
        p.defense = p.defense || has("positioning in their set play");
        p.own_setplay = p.own_setplay || has("own set play: not built");
        p.goalie = p.goalie || has("goalie in play");
        p.goalie_defense = p.goalie_defense || has("goalie defence");
        p.goalie_setplay = p.goalie_setplay || has("goalie set play");
        p.disabled = p.disabled || has("I'm disabled now");
    }
    return p;
}

TEST(AgentBehave, DispatchesByGameStateAndKindOfPlayer)
{
    using P = Played;
    const std::vector<DispatchCase> cases = {
        // A field player: the tactics every cycle, then the play of the state.
        {"field, before kick-off", false, 1, 0, Ball::Far, 3, false,
         Flags({&P::tactics, &P::kickoff})},
        // Nobody else in sight: the interception goes for the ball at rest.
        {"field, play on without the ball", false, 17, 1, Ball::Far, 3, false,
         Flags({&P::tactics, &P::intercept})},
        {"field, play on with the ball", false, 17, 1, Ball::Kickable, 3, false,
         Flags({&P::tactics, &P::handle})},
        {"field, their set play", false, 3, 2, Ball::Far, 3, false,
         Flags({&P::tactics, &P::defense})},
        {"field, own set play", false, 2, 3, Ball::Far, 3, false,
         Flags({&P::tactics, &P::own_setplay})},
        {"field, no state", false, 0, 4, Ball::Far, 3, false, Flags({&P::tactics})},
        // Without a role slot nothing plays in play on, but in the other states.
        {"field, slot 0, play on", false, 17, 1, Ball::Kickable, 0, false, Flags({&P::tactics})},
        {"field, slot 12, play on", false, 17, 1, Ball::Far, 12, false, Flags({&P::tactics})},
        {"field, slot 0, their set play", false, 3, 2, Ball::Far, 0, false,
         Flags({&P::tactics, &P::defense})},
        {"field, slot 0, before kick-off", false, 1, 0, Ball::Far, 0, false,
         Flags({&P::tactics, &P::kickoff})},
        // Disabled after a tackle: only the line, in play on.
        {"field, disabled, play on", false, 17, 1, Ball::Kickable, 3, true,
         Flags({&P::tactics, &P::disabled})},
        {"field, disabled, own set play", false, 2, 3, Ball::Far, 3, true,
         Flags({&P::tactics, &P::own_setplay})},
        // The goalie: never the tactics.
        {"goalie, before kick-off", true, 1, 0, Ball::Far, 1, false, Flags({&P::kickoff})},
        {"goalie, play on", true, 17, 1, Ball::Far, 1, false, Flags({&P::goalie})},
        {"goalie, play on with the ball", true, 17, 1, Ball::Kickable, 1, false,
         Flags({&P::goalie})},
        {"goalie, their set play", true, 3, 2, Ball::Far, 1, false, Flags({&P::goalie_defense})},
        {"goalie, own set play", true, 2, 3, Ball::Far, 1, false, Flags({&P::goalie_setplay})},
        {"goalie, no state", true, 0, 4, Ball::Far, 1, false, Flags({})},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunCycle(c), c.played);
    }
}

TEST(AgentBehave, ADisabledPlayerEnrollsNothingWhileVisionAndMediationRun)
{
    Scenario sc;
    sc.Me({{-10, 0}});
    sc.Ball({{-9.5f, 0}});
    wm::ball.kickable_flag = true;
    sc.PlayMode(17);
    wm::situation.GameState = 1;
    wm::Self.tackling = true;
    wm::Self.tackle_cycles_left = 5;
    Agent::mediator.range_width = -1.0f;
    DecisionLog log(DecisionLog::Channels::All);
    EXPECT_EQ(Agent::behave(), 1);
    const std::vector<std::string> lines = log.Lines();
    int disabled = 0;
    for (const std::string& line : lines) {
        disabled += line.find("I'm disabled now") != std::string::npos;
        // Nothing of the play ran.
        EXPECT_EQ(line.find("ball handling"), std::string::npos) << line;
        EXPECT_EQ(line.find("My Cycles"), std::string::npos) << line;
    }
    EXPECT_EQ(disabled, 1);
    // The visual decision and the mediation still ran and set the view range.
    EXPECT_GT(Agent::mediator.RangeWidth(), 0.0f);
}

TEST(AgentBehave, OfflineClientWaitsForItsStartCycleAndSendsNothing)
{
    Scenario sc(50);
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    sc.Me({{-40, 10}});
    sc.PlayMode(1);
    wm::situation.ChangeSetPlay(0);
    const bool offline = ClientParam::do_offclient;
    const int start = ClientParam::off_client_start_cycle;
    ClientParam::do_offclient = true;
    ClientParam::off_client_start_cycle = 100;
    sc.Player(5, {{10, 0}});
    wm::tacticmanager.current_action = nullptr;
    for (int call = 0; call < 12; ++call)
        EXPECT_EQ(Agent::behave(), 0);
    EXPECT_EQ(wm::FieldInfo.Num_MyVisiblePlayers(), 1);
    EXPECT_EQ(wm::tacticmanager.current_action, nullptr);
    EXPECT_EQ(Agent::setplay.beforekickoff.count, 0);
    EXPECT_EQ(link.Next(std::chrono::milliseconds(100)), "");
    sc.Cycle(99);
    EXPECT_EQ(Agent::behave(), 0);
    sc.Cycle(100);
    EXPECT_EQ(Agent::behave(), 1);
    EXPECT_EQ(wm::situation.GameState, 0);
    EXPECT_EQ(Agent::setplay.beforekickoff.count, 11);
    ClientParam::do_offclient = offline;
    ClientParam::off_client_start_cycle = start;
}

TEST(AgentTimeShift, CountedAndCarriedOutBeforeTheNextDecision)
{
    Scenario sc;
    sc.PlayMode(0);
    Agent::mediator.pass_out.time = 50;
    Agent::TimeShift();
    Agent::TimeShift();
    EXPECT_EQ(Agent::PendingTimeShifts(), 2);
    EXPECT_EQ(Agent::mediator.pass_out.time, 50);
    Agent::behave();
    EXPECT_EQ(Agent::PendingTimeShifts(), 0);
    EXPECT_EQ(Agent::mediator.pass_out.time, 48);
    Agent::behave();
    EXPECT_EQ(Agent::mediator.pass_out.time, 48);
}

// The receive thread shifts while the control thread decides: every shift
// is carried out exactly once, and each before the first decision that
// starts after it.
TEST(AgentTimeShift, FromASecondThreadDuringDecisions)
{
    Scenario sc;
    sc.PlayMode(0);
    constexpr int kShifts = 300;
    constexpr int kStart = 100000;
    Agent::mediator.pass_out.time = kStart;
    std::atomic<int> done{0};
    std::atomic<bool> go{false};
    std::thread receiver([&] {
        while (!go.load())
            std::this_thread::yield();
        for (int k = 0; k < kShifts; ++k) {
            Agent::TimeShift();
            done.fetch_add(1);
            if (k % 8 == 0)
                std::this_thread::yield();
        }
    });
    go.store(true);
    int decisions = 0;
    while (done.load() < kShifts || decisions < 5) {
        const int asked = done.load();
        Agent::behave();
        ++decisions;
        ASSERT_GE(kStart - Agent::mediator.pass_out.time, asked);
        ASSERT_LE(kStart - Agent::mediator.pass_out.time, kShifts);
    }
    receiver.join();
    Agent::behave();
    EXPECT_EQ(kStart - Agent::mediator.pass_out.time, kShifts);
    EXPECT_EQ(Agent::PendingTimeShifts(), 0);
}

}  // namespace
