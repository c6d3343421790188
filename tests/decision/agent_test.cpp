#include "decision/agent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "decision/bh_scheme_lib.h"
#include "decision/sim_ballhandle.h"
#include "foundation/clientparam.h"
#include "serverlink/client.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/diagnostics.h"
#include "support/fakeserver.h"
#include "support/player/optionsnapshot.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::DecisionLog;
using testsupport::Scenario;

class AgentBehave : public testsupport::SideScene {};

TEST_P(AgentBehave, JudgesFieldSituationAndGameState)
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

// The ball far and seen, far and uncertain (interception declines), or at
// my foot.
enum class Ball { Far, Unsure, Kickable };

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
    Scenario sc(100, testsupport::kTestSide, 3, c.goalie);
    sc.Me({{-10, 0}});
    testsupport::ObjectState ball(c.ball == Ball::Kickable ? TVector<float>(-9.5f, 0)
                                                           : TVector<float>(20, 10));
    if (c.ball == Ball::Unsure)
        ball.pos_conf = 0.5f;
    sc.Ball(ball);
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
    // The defensive run without the attack-or-defence choice of positioning.
    bool defense_run = false;
    p.kickoff = Agent::setplay.beforekickoff.count == 11;
    p.tactics = wm::tacticmanager.current_action != nullptr;
    // The interception enrolls its first command; nothing else of the play
    // enrolls under its type.
    PrioredCommand best;
    Agent::mediator.Getbestaction(best);
    p.intercept = best.GetActionType() == AT_INTERCEPTION;
    for (const std::string& line : log.Lines()) {
        auto has = [&line](const char* text) { return line.find(text) != std::string::npos; };
        p.handle = p.handle || has("controlball since");
        p.position = p.position || has("positioning: attack") || has("positioning: defence");
        defense_run = defense_run || has("DF point(");
        p.own_setplay = p.own_setplay || has("(SP) Counter");
        p.goalie = p.goalie || has("Ball far away");
        p.goalie_defense = p.goalie_defense || has("target -42.5,0.0");
        p.disabled = p.disabled || has("I'm disabled now");
    }
    // A player who does not execute the own set play takes his position as
    // part of it.
    if (p.own_setplay)
        p.position = false;
    p.defense = defense_run && !p.position && !p.own_setplay;
    // The goalie's set play without a catch holds the set play (state 2)
    // and walks to the guard point as his defence does.
    p.goalie_setplay = c.goalie && wm::situation.IsSetPlayState(2);
    if (p.goalie || p.goalie_setplay)
        p.goalie_defense = false;
    if (c.goalie && c.state == 1 && best.GetCMDType() == CMD_kick)
        p.goalie = true;
    return p;
}

TEST_P(AgentBehave, DispatchesByGameStateAndKindOfPlayer)
{
    using P = Played;
    const std::vector<DispatchCase> cases = {
        // A field player: the tactics every cycle, then the play of the state.
        {"field, before kick-off", false, 1, 0, Ball::Far, 3, false,
         Flags({&P::tactics, &P::kickoff})},
        // Without the ball: interception, and positioning only when it declines.
        {"field, play on without the ball", false, 17, 1, Ball::Far, 3, false,
         Flags({&P::tactics, &P::intercept})},
        {"field, play on, ball uncertain", false, 17, 1, Ball::Unsure, 3, false,
         Flags({&P::tactics, &P::position})},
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

TEST_P(AgentBehave, ADisabledPlayerEnrollsNothingWhileVisionAndMediationRun)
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
        EXPECT_EQ(line.find("controlball since"), std::string::npos) << line;
    }
    EXPECT_EQ(disabled, 1);
    PrioredCommand best;
    Agent::mediator.Getbestaction(best);
    EXPECT_NE(best.GetActionType(), AT_INTERCEPTION);
    // The visual decision and the mediation still ran and set the view range.
    EXPECT_GT(Agent::mediator.RangeWidth(), 0.0f);
}

// A decision that ends once the next cycle's sense_body waits in the socket
// sends none of its commands (they would be carried out in the next cycle in
// place of its own), but its say and attention as in time: the team-mates
// hear it a cycle late rather than wait in vain. In time, the same scene sends
// its commands too (the attention in force goes off, as nobody qualifies).
TEST_P(AgentBehave, AnOvertakenDecisionSendsItsSayAndAttentionOnly)
{
    Scenario sc;
    testsupport::ServerLink link;
    ASSERT_TRUE(link.connected());
    sc.Me({{-10, 0}});
    sc.Ball({{-5, 0}});
    sc.PlayMode(17);
    // In time first: the fake server learns the player's port from what it sends.
    std::vector<std::string> talk_in_time;
    for (bool overtaken : {false, true}) {
        SCOPED_TRACE(overtaken ? "overtaken" : "in time");
        link.BeginCycle();
        wm::Self.attention_target = 5;
        OpenControlCycle();
        if (overtaken) {
            link.server().send("(sense_body 101 (view_mode high normal))");
            // Bounded: the datagram is on its way through loopback.
            for (int i = 0; i < 1000 && !CycleOvertaken(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(CycleOvertaken());
        }
        EXPECT_EQ(Agent::behave(), 1);
        CloseControlCycles();
        std::vector<std::string> commands, talk;
        for (std::string d = link.Next(); !d.empty(); d = link.Next()) {
            const bool to_mates = d.rfind("(say ", 0) == 0 || d.rfind("(attentionto ", 0) == 0;
            (to_mates ? talk : commands).push_back(d);
        }
        ASSERT_FALSE(talk.empty());
        EXPECT_EQ(talk.back(), std::string("(attentionto off)") + '\0');
        if (overtaken) {
            EXPECT_TRUE(commands.empty()) << commands.front();
            EXPECT_EQ(talk, talk_in_time);
        } else {
            EXPECT_FALSE(commands.empty());
            talk_in_time = talk;
        }
    }
}

TEST_P(AgentBehave, OfflineClientWaitsForItsStartCycleAndSendsNothing)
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

std::string ReadWhole(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string text;
    if (f == nullptr)
        return text;
    char chunk[512];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        text.append(chunk, n);
    std::fclose(f);
    return text;
}

// The kick tables are read into the four planners in order, file a first; a
// missing one says nothing and leaves its planner without weights. The
// control net comes from its weight file. The world's nets come from the
// shipped files so that nothing else speaks.
TEST(AgentInitialize, ReadsTheKickTablesInOrderAndAMissingOneSilently)
{
    Scenario sc;
    testsupport::OptionSnapshot options;
    testsupport::TempDir dir;
    const std::string root = RC_SOURCE_DIR;
    auto set = [](char* option, const std::string& value) {
        ASSERT_LT(value.size(), static_cast<std::size_t>(ClientParam::kPathSize));
        std::snprintf(option, ClientParam::kPathSize, "%s", value.c_str());
    };
    set(ClientParam::FM_defense_weightfile, root + "/data/FMDefenseweight");
    set(ClientParam::FM_offense_weightfile, root + "/data/FMOffenseweight");
    set(ClientParam::Off_sen_weightfile, root + "/data/OffSenweight");
    set(ClientParam::DF_Sensitivity_weightfile, root + "/data/DF_Senweight");
    set(ClientParam::CB_weightfile, root + "/data/CBweight");
    char* kick[4] = {ClientParam::KickOA_weightfile_A, ClientParam::KickOA_weightfile_B,
                     ClientParam::KickOA_weightfile_C, ClientParam::KickOA_weightfile_D};
    for (int i = 0; i < 4; ++i) {
        // Leading numbers 1 to 4 name the file; every weight 0.
        std::string text = std::to_string(i + 1) + " 0\n";
        for (int k = 2; k < MyOA::kNumbers; ++k)
            text += "0 ";
        set(kick[i], i == 2 ? dir.file("missing") : dir.write("kick" + std::to_string(i), text));
    }
    for (int i = 0; i < 4; ++i)
        Skill::kick.planner(i).leading[0] = 0.0f;
    const std::string said = testsupport::Diagnostics([] { Agent::Initialize(); });
    EXPECT_EQ(said, "");
    EXPECT_FLOAT_EQ(Skill::kick.planner(0).leading[0], 1.0f);
    EXPECT_FLOAT_EQ(Skill::kick.planner(1).leading[0], 2.0f);
    EXPECT_FLOAT_EQ(Skill::kick.planner(2).leading[0], 0.0f);
    EXPECT_FLOAT_EQ(Skill::kick.planner(3).leading[0], 4.0f);
    EXPECT_TRUE(wm::formation.defense_net.IsLoaded());
    EXPECT_TRUE(Skill::interception.CB.IsLoaded());

    // A control-net file cut short, and one of another shape: the net stays
    // unloaded, and nothing is said.
    const std::string cb = ReadWhole(root + "/data/CBweight");
    for (const std::string& bad : {cb.substr(0, cb.size() / 2), std::string("3\n4 6 2 \n")}) {
        testsupport::Scenario::ResetWorld();
        set(ClientParam::CB_weightfile, dir.write("cb", bad));
        EXPECT_EQ(testsupport::Diagnostics([] { Agent::Initialize(); }), "");
        EXPECT_FALSE(Skill::interception.CB.IsLoaded());
    }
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

namespace {

class AgentInitializeScheme : public testsupport::SideScene {};

// The standing control schemes: in front of the own goal, passes across the
// goal mouth toward the other side are forbidden, on the left 60 to 120
// degrees, on the right -120 to -60 (both in the middle); never during a
// set play, never outside the area.
TEST_P(AgentInitializeScheme, ForbidsPassesAcrossTheOwnGoalMouth)
{
    Scenario sc;
    Agent::InitializeScheme();
    struct Case {
        float x, y;
        bool set_play;
        bool left, right;
    };
    const Case cases[] = {
        {-40.0f, 0.0f, false, true, true},    {-40.0f, 9.16f, false, true, true},
        {-40.0f, 20.0f, false, false, true},  {-40.0f, -20.0f, false, true, false},
        {-52.5f, -34.0f, false, true, false}, {-36.0f, 34.0f, false, false, true},
        {-35.9f, 0.0f, false, false, false},  {-40.0f, 34.1f, false, false, false},
        {-40.0f, -20.0f, true, false, false},
    };
    for (const Case& c : cases) {
        sc.Me({{c.x, c.y}});
        wm::situation.SetPlayState = c.set_play ? 1 : 4;
        Agent::ballhandle.schemes.Update(sc.Now());
        bool left = false;
        bool right = false;
        int run_all = 0;
        OrderedPointList<Scheme*>& active = Agent::ballhandle.schemes.active;
        for (active.Rewind(); !active.IsEnd();) {
            const auto* s = dynamic_cast<const ControlScheme*>(active.RetrElement());
            ASSERT_NE(s, nullptr);
            if (s->kind == ControlScheme::kRunAll) {
                ++run_all;
                continue;
            }
            ASSERT_EQ(s->kind, ControlScheme::kPassTask);
            const CS_Pass_Task* task = s->PassTask();
            ASSERT_NE(task, nullptr);
            EXPECT_EQ(task->task, CS_Pass_Task::kForbidSection);
            // Before the run-all scheme, so that the sector is in place when
            // the pass search runs.
            EXPECT_EQ(run_all, 0);
            left = left || (task->from == 60.0f && task->to == 120.0f);
            right = right || (task->from == -120.0f && task->to == -60.0f);
        }
        EXPECT_EQ(run_all, 1);
        EXPECT_EQ(left, c.left) << c.x << " " << c.y << " set play " << c.set_play;
        EXPECT_EQ(right, c.right) << c.x << " " << c.y << " set play " << c.set_play;
    }
}

// The pass module's standing filters: the set-play safety and the close pass
// while our set play has the ball at my feet, neither in play on.
TEST_P(AgentInitializeScheme, GivesThePassModuleItsSetPlayFilters)
{
    Scenario sc;
    Agent::InitializeScheme();
    BH_Eva_Pass& eva = Agent::ballhandle.pass.eva_pass;
    const auto listed = [&eva](PassFilter f) {
        for (int i = 0; i < eva.filters.Num_datas(); ++i)
            if (eva.filters.Data(i) == f)
                return true;
        return false;
    };
    for (const bool set_play : {true, false}) {
        sc.Me({{-20.0f, 0.0f}});
        sc.Ball({{-19.6f, 0.0f}});
        wm::ball.kickable_flag = true;
        wm::situation.SetPlayState = set_play ? 1 : 4;
        eva.Update(sc.Now());
        EXPECT_EQ(listed(&BH_SetPlay_ForbidKick::ForbidPass), set_play);
        EXPECT_EQ(listed(&BH_SetPlay_PassClose::CloseToTeammate), set_play);
    }
}

RC_ON_BOTH_SIDES(AgentBehave);

RC_ON_BOTH_SIDES(AgentInitializeScheme);

}  // namespace
