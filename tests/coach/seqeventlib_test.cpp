#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "coach/matchlog.h"
#include "coach/seqevent.h"
#include "coach/seqeventlib.h"
#include "receptiontest.h"
#include "support/gamelogwriter.h"

using rcc::recg::_BE_event;
using rcc::recg::BE_manager;
using rcc::recg::BE_rec_dribble;
using rcc::recg::BE_rec_pass;
using rcc::recg::BE_recognise;
using receptiontest::B;
using receptiontest::P;
using receptiontest::Sight;
using receptiontest::StartUp;

namespace {

// The ball under the server's motion: a kick adds to its velocity, each step moves it by
// its velocity and then decays that by 0.94.
struct Ball {
    float x = 0.5f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;

    std::string Text() const { return B(x, y, vx, vy); }
    void Step(float kick_x = 0.0f, float kick_y = 0.0f)
    {
        vx += kick_x;
        vy += kick_y;
        x += vx;
        y += vy;
        vx *= 0.94f;
        vy *= 0.94f;
    }
};

// What an event says, with its cycles as positions in the history.
struct Seen {
    int kind;
    int player;
    int other;
    std::size_t start;
    std::size_t end;

    bool operator==(const Seen& o) const
    {
        return std::tie(kind, player, other, start, end) ==
               std::tie(o.kind, o.player, o.other, o.start, o.end);
    }
    bool operator<(const Seen& o) const
    {
        return std::tie(start, kind, player, other, end) <
               std::tie(o.start, o.kind, o.player, o.other, o.end);
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "{kind " << s.kind << ", player " << s.player << ", other " << s.other << ", "
               << s.start << " to " << s.end << "}";
}

Seen Describe(const _BE_event& e)
{
    int other = -1;
    if (e.kind == _BE_event::Pass)
        other = static_cast<const BE_rec_pass::_BE_pass&>(e).receiver;
    if (e.kind == _BE_event::FailDribble)
        other = static_cast<const BE_rec_dribble::_BE_faildribble&>(e).opponent;
    return {e.kind, e.player, other, e.start.Index(), e.end.Index()};
}

class Recognition : public receptiontest::Fixture {
protected:
    // Registers the recognisers as the coach does: the dribbles first, then the passes.
    void Register(bool dribble, bool pass)
    {
        if (dribble)
            dribbles = manager.RegisterRecognise(std::make_unique<BE_rec_dribble>());
        if (pass)
            passes = manager.RegisterRecognise(std::make_unique<BE_rec_pass>());
    }

    // Hands the cycles stored in the last batch to the manager, in order.
    void ProcessNewCycles()
    {
        for (auto it = WorldModel::pre_inf + 1; it.Index() <= WorldModel::cur_inf.Index(); ++it)
            manager.Process(it);
    }

    // Replays the lines with the recognisers run on every new cycle; gives the state of
    // the first registered recogniser after every cycle (position 0 for the start-up).
    std::vector<int> Run(const std::vector<std::string>& lines)
    {
        // Each run starts a history of its own, with idle recognisers.
        receptiontest::ResetHistory();
        if (dribbles != nullptr)
            dribbles->Reset();
        if (passes != nullptr)
            passes->Reset();
        std::vector<int> states(1, 0);
        BE_recognise* const first = dribbles != nullptr ? dribbles : passes;
        Replay(lines, [&] {
            for (auto it = WorldModel::pre_inf + 1; it.Index() <= WorldModel::cur_inf.Index();
                 ++it) {
                manager.Process(it);
                states.push_back(first->GetState());
            }
        });
        return states;
    }

    std::vector<Seen> Events() const
    {
        std::vector<Seen> seen;
        for (const auto& e : manager.Events())
            seen.push_back(Describe(*e));
        return seen;
    }

    BE_manager manager;
    BE_recognise* dribbles = nullptr;
    BE_recognise* passes = nullptr;
};

// A pass along the x axis: the passer (number 1 of his team) stands at 0 with the ball
// at his feet in cycles 1 and 2 and kicks it in cycle 2; the others stand where they are
// put. between goes after the sight of the given cycle.
std::vector<std::string> PassScene(const std::vector<std::string>& others,
                                   const std::string& passer = "A", float kick = 2.0f,
                                   int cycles = 8, const std::string& between = "",
                                   int between_after = 0, bool second_kicker = false)
{
    std::vector<std::string> lines = StartUp('l');
    Ball ball;
    for (int t = 1; t <= cycles; ++t) {
        std::vector<std::string> objects = {ball.Text(), P(passer, 1, 0, 0)};
        if (second_kicker)
            objects.push_back(P(passer, 2, 0.5f, 0.6f));
        objects.insert(objects.end(), others.begin(), others.end());
        lines.push_back(Sight(t, objects));
        if (t == between_after)
            lines.push_back(between);
        ball.Step(t == 2 ? kick : 0.0f);
    }
    return lines;
}

TEST_F(Recognition, APassToATeamMateStartsWhereTheBallLeftThePasser)
{
    Register(false, true);
    const struct {
        const char* name;
        float kick;
        float receiver_x;
        Seen pass;
    } cases[] = {
        // Gone at once: the pass starts in the cycle of the kick.
        {"a hard pass", 2.0f, 8.2f, {5, 0, 8, 2, 6}},
        // Still at the passer's feet in cycle 3 (0.9 m): it starts there.
        {"a soft pass", 0.4f, 2.9f, {5, 0, 8, 3, 6}},
    };
    for (const auto& c : cases) {
        receptiontest::ResetHistory();
        const std::size_t before = manager.Events().size();
        Run(PassScene({P("A", 9, c.receiver_x, 0)}, "A", c.kick));
        ASSERT_EQ(manager.Events().size(), before + 1) << c.name;
        EXPECT_EQ(Describe(*manager.Events().back()), c.pass) << c.name;
        ASSERT_EQ(manager.PassCount(), before + 1) << c.name;
        EXPECT_EQ(Describe(*manager.Passes().back()), c.pass) << c.name;
    }
}

TEST_F(Recognition, PassesThatDoNotReachATeamMate)
{
    Register(false, true);
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"an opponent receives", PassScene({P("B", 9, 8.2f, 0)})},
        {"two kick at once", PassScene({P("A", 9, 8.2f, 0)}, "A", 2.0f, 8, "", 0, true)},
        {"a new segment on the way",
         PassScene({P("A", 9, 8.2f, 0)}, "A", 2.0f, 8, "(hear 4 referee free_kick_l)", 4)},
    };
    for (const auto& c : cases) {
        receptiontest::ResetHistory();
        const std::vector<int> states = Run(c.lines);
        EXPECT_TRUE(manager.Events().empty()) << c.name;
        EXPECT_EQ(states.back(), 0) << c.name;
    }
    // Two kickers: the recogniser is idle from the cycle after the kick on.
    receptiontest::ResetHistory();
    const std::vector<int> states = Run(PassScene({P("A", 9, 8.2f, 0)}, "A", 2.0f, 8, "", 0, true));
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[3], 0);
    EXPECT_EQ(MatchInf::matchlog.history[2].kickers.size(), 2u);
}

// A one-touch pass: left 1 kicks the ball in cycle 2 to left 9, who has it in his kick
// area in cycle 3 (0.4 m away) and kicks it on in that cycle, across the field.
std::vector<std::string> OneTouchScene()
{
    std::vector<std::string> lines = StartUp('l');
    Ball ball;
    for (int t = 1; t <= 8; ++t) {
        lines.push_back(Sight(t, {ball.Text(), P("A", 1, 0, 0), P("A", 9, 2.9f, 0)}));
        ball.Step(t == 2 ? 2.0f : 0.0f, t == 3 ? 1.5f : 0.0f);
    }
    return lines;
}

TEST_F(Recognition, APassKickedOnByItsReceiverInTheFirstCycleIsRecorded)
{
    Register(false, true);
    Run(OneTouchScene());
    ASSERT_EQ(MatchInf::matchlog.history[3].kickers.size(), 1u);
    EXPECT_EQ(MatchInf::matchlog.history[3].kickers.front(), 8);
    ASSERT_EQ(manager.PassCount(), 1u);
    EXPECT_EQ(Describe(*manager.Passes().back()), (Seen{5, 0, 8, 2, 3}));
    // The receiver's own kick starts a pass of his, which nobody receives.
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(Recognition, TheRightTeamsPassHasTheRightTeamsIds)
{
    Register(true, true);
    Run(PassScene({P("B", 9, 8.2f, 0)}, "B"));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], (Seen{5, 11, 19, 2, 6}));
}

// A dribble along the x axis by left 1, who kicks the ball in cycle 2 from 0.5 m ahead,
// then runs after it: seen with it in cycles 4 and 5, left behind in cycle 6, when the
// ball (2.33 m) comes into the kick area of whoever stands at 3.1.
std::vector<std::string> DribbleScene(const std::vector<std::string>& others,
                                      const std::string& between = "", int between_after = 0,
                                      int cycles = 8)
{
    std::vector<std::string> lines = StartUp('l');
    const float xs[] = {0, 0, 0, 0, 0.6f, 1.0f, 1.1f, 1.1f, 1.1f};
    const float vs[] = {0, 0, 0, 0, 0.24f, 0.16f, 0.04f, 0, 0};
    Ball ball;
    for (int t = 1; t <= cycles; ++t) {
        std::vector<std::string> objects = {ball.Text(), P("A", 1, xs[t], 0, vs[t], 0)};
        objects.insert(objects.end(), others.begin(), others.end());
        lines.push_back(Sight(t, objects));
        if (t == between_after)
            lines.push_back(between);
        ball.Step(t == 2 ? 0.5f : 0.0f);
    }
    return lines;
}

TEST_F(Recognition, KickingAndStandingOnTheBallKeepsTheDribbleWaiting)
{
    Register(true, false);
    // Left 1 kicks the ball 0.2 m on in cycle 2 and stays beside it, standing or as good
    // as standing (at most 0.3 times his decay of 0.4), or moving.
    const struct {
        float speed;
        int state;
    } cases[] = {{0.0f, 1}, {0.11f, 1}, {0.13f, 2}};
    for (const auto& c : cases) {
        receptiontest::ResetHistory();
        std::vector<std::string> lines = StartUp('l');
        Ball ball;
        for (int t = 1; t <= 5; ++t) {
            lines.push_back(Sight(t, {ball.Text(), P("A", 1, 0, 0, t > 2 ? c.speed : 0, 0)}));
            ball.Step(t == 2 ? 0.2f : 0.0f);
        }
        const std::vector<int> states = Run(lines);
        EXPECT_EQ(states, (std::vector<int>{0, 0, 0, 1, c.state, c.state})) << c.speed;
        EXPECT_TRUE(manager.Events().empty()) << c.speed;
    }
}

TEST_F(Recognition, ADribbleInterceptedBeforeTheDribblerHasTheBallAgainGivesNothing)
{
    Register(true, false);
    // A long kick (0.9) that the dribbler never catches up with; right 5 stops it.
    std::vector<std::string> lines = StartUp('l');
    Ball ball;
    const float xs[] = {0, 0, 0, 0, 0.5f, 0.7f, 0.7f};
    for (int t = 1; t <= 6; ++t) {
        lines.push_back(
            Sight(t, {ball.Text(), P("A", 1, xs[t], 0, t == 4 ? 0.2f : 0, 0), P("B", 5, 4, 0)}));
        ball.Step(t == 2 ? 0.9f : 0.0f);
    }
    const std::vector<int> states = Run(lines);
    EXPECT_EQ(states, (std::vector<int>{0, 0, 0, 1, 2, 0, 0}));
    EXPECT_TRUE(manager.Events().empty());
}

TEST_F(Recognition, AConfirmedDribbleEndsWhenAnotherPlayerHasTheBall)
{
    Register(true, false);
    const Seen dribble{4, 0, -1, 2, 5};
    const struct {
        const char* name;
        std::vector<std::string> others;
        std::vector<Seen> events;
    } cases[] = {
        {"taken by an opponent", {P("B", 5, 3.1f, 0)}, {dribble, {6, 0, 15, 5, 6}}},
        {"taken by a team-mate", {P("A", 7, 3.1f, 0)}, {dribble}},
        // Left 3 stands nearer the ball than the dribbler, outside its kick area.
        {"taken by an opponent while a team-mate is nearer",
         {P("B", 5, 3.1f, 0), P("A", 3, 2.327f, 1.15f)},
         {dribble}},
    };
    for (const auto& c : cases) {
        receptiontest::ResetHistory();
        const std::size_t before = manager.Events().size();
        const std::vector<int> states = Run(DribbleScene(c.others));
        EXPECT_EQ(states, (std::vector<int>{0, 0, 0, 1, 2, 2, 0, 0, 0})) << c.name;
        const std::vector<Seen> all = Events();
        const std::vector<Seen> added(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(added, c.events) << c.name;
    }
}

TEST_F(Recognition, ANewSegmentSubmitsAConfirmedDribbleAndDropsAnUnconfirmedOne)
{
    Register(true, false);
    // Confirmed in cycles 4 and 5; the referee speaks after cycle 5.
    Run(DribbleScene({}, "(hear 5 referee free_kick_r)", 5, 7));
    EXPECT_EQ(Events(), (std::vector<Seen>{{4, 0, -1, 2, 5}}));
    EXPECT_EQ(dribbles->GetState(), 0);

    // Only just begun (state 1) when the referee speaks after cycle 3.
    receptiontest::ResetHistory();
    const std::size_t before = manager.Events().size();
    Run(DribbleScene({}, "(hear 3 referee free_kick_r)", 3, 7));
    EXPECT_EQ(manager.Events().size(), before);
    EXPECT_EQ(dribbles->GetState(), 0);
    EXPECT_EQ(dribbles->GetPending(), nullptr);
}

TEST_F(Recognition, EventsOfTheRightTeamCarryIdsElevenToTwentyOne)
{
    Register(true, true);
    // The dribble of the opponent taken case, played by the right team on the left half.
    std::vector<std::string> lines = DribbleScene({P("B", 5, 3.1f, 0)});
    for (std::string& l : lines) {
        // Swap the team names in the sights only.
        if (l.rfind("(see_global", 0) != 0)
            continue;
        for (std::size_t at = 0; (at = l.find("(p \"", at)) != std::string::npos; at += 4) {
            char& team = l[at + 4];
            team = team == 'A' ? 'B' : 'A';
        }
    }
    Run(lines);
    const std::vector<Seen> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (Seen{4, 11, -1, 2, 5}));
    EXPECT_EQ(events[1], (Seen{6, 11, 4, 5, 6}));
}

TEST_F(Recognition, EarlyCyclesAndForeignPositionsNeverReachBeforeTheNullCycle)
{
    Register(true, true);
    MatchInf::MatchLog& log = MatchInf::matchlog;
    // A dribbler who controls the ball in the first cycles of the history.
    for (int t = 1; t <= 3; ++t) {
        MatchInf::CycleInf& c = log.AddCycleInf(t);
        c.ball.pos = TVector<float>(0.5f, 0);
        c.GetP(0).SetNormal();
        c.GetP(0).vel = TVector<float>(0.5f, 0);
        c.Update();
    }
    log.history[1].kickers = {0};
    log.history[1].ballkicked = true;
    manager.Process(log.history.begin() + 2);
    ASSERT_EQ(dribbles->GetState(), 1);
    // Handed the first cycle again: two before it is the null cycle.
    manager.Process(log.history.begin() + 1);
    ASSERT_EQ(dribbles->GetState(), 2);
    EXPECT_EQ(dribbles->GetPending()->start.Index(), 0u);
    // The null cycle, the end and another history's cycles are not looked at.
    MatchInf::MatchLog other;
    other.AddCycleInf(1);
    manager.Process(log.history.begin());
    manager.Process(log.history.end());
    manager.Process(other.history.begin() + 1);
    manager.Process(rcc::recg::CycleIt());
    EXPECT_EQ(dribbles->GetState(), 2);
}

TEST_F(Recognition, StandingOnTheBallIsJudgedByTheDribblersTypeOrTheDefaultPlayer)
{
    Register(true, false);
    const struct {
        int type;
        float speed;
        int state;
    } cases[] = {
        {2, 0.15f, 1},  // decay 0.6: standing up to 0.18
        {0, 0.15f, 2},  // decay 0.4: up to 0.12
        {7, 0.11f, 1},  // no entry: the default player's decay of 0.4
        {7, 0.15f, 2},
    };
    for (const auto& c : cases) {
        receptiontest::ResetHistory();
        dribbles->Reset();
        MatchInf::playertypes.assign(3, MatchInf::player_type());
        for (int i = 0; i < 3; ++i) {
            MatchInf::player_type& type = MatchInf::playertypes[static_cast<std::size_t>(i)];
            type.player_decay = 0.4 + 0.1 * i;
            type.kickable_margin = 0.7;
            type.player_size = 0.3;
        }
        MatchInf::MatchLog& log = MatchInf::matchlog;
        for (int t = 1; t <= 3; ++t) {
            MatchInf::CycleInf& cycle = log.AddCycleInf(t);
            cycle.ball.pos = TVector<float>(0.5f, 0);
            MatchInf::Player& dribbler = cycle.GetP(0);
            dribbler.SetNormal();
            dribbler.type = static_cast<std::int16_t>(c.type);
            dribbler.vel = TVector<float>(t == 3 ? c.speed : 0.0f, 0);
            cycle.Update();
        }
        // Left 1 kicked in the first cycle and stays by the ball.
        log.history[1].kickers = {0};
        log.history[1].ballkicked = true;
        manager.Process(log.history.begin() + 2);
        manager.Process(log.history.begin() + 3);
        EXPECT_EQ(dribbles->GetState(), c.state) << "type " << c.type << ", speed " << c.speed;
    }
}

// Positions of a scripted event in a history whose shows are numbered from 1 without a
// gap: the show's cycle.
Seen Expected(const testsupport::ScriptedEvent& e)
{
    return {e.kind, e.player, e.other, static_cast<std::size_t>(e.start),
            static_cast<std::size_t>(e.end)};
}

TEST_F(Recognition, AScriptedMatchOfSixThousandCyclesFromAGameLog)
{
    Register(true, true);
    testsupport::MatchScript script;
    const testsupport::ScriptedMatch match = testsupport::WriteScriptedMatch(script);
    ASSERT_EQ(match.closecalls, 0);
    CoachParam::instance().team_name = script.left;

    bool reset = false;
    ReplayLog(match.log.bytes(), [&] {
        if (agent.init_ok > 0 && !reset) {
            MatchInf::matchlog.ptdiscriminator.Reset(-1);
            reset = true;
        }
        ProcessNewCycles();
    });
    const MatchInf::MatchLog& log = MatchInf::matchlog;
    ASSERT_EQ(Stored(), static_cast<std::size_t>(script.cycles));

    std::size_t outside = 0;
    for (const auto& e : manager.Events()) {
        if (!log.IsValidInfo(e->start) || !log.IsValidInfo(e->end) ||
            e->start.Index() > e->end.Index())
            ++outside;
    }
    EXPECT_EQ(outside, 0u);

    std::vector<Seen> expected;
    for (const auto& e : match.events)
        expected.push_back(Expected(e));
    std::vector<Seen> seen = Events();
    std::sort(expected.begin(), expected.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);

    // The script has all three kinds, for both teams, and a few referee calls.
    int kinds[7] = {};
    int right = 0;
    for (const Seen& s : expected) {
        ++kinds[s.kind];
        right += s.player >= 11;
    }
    EXPECT_GT(kinds[5], 250);
    EXPECT_GT(kinds[4], 50);
    EXPECT_GT(kinds[6], 10);
    EXPECT_GT(right, 50);
    EXPECT_GE(match.playmode_changes, 6);
    EXPECT_EQ(manager.PassCount(), std::min<std::size_t>(kinds[5], BE_manager::PassStoreSize));

    // Every opponent is filed as the type he plays.
    const MatchInf::CycleInf& last = log.history[log.history.size() - 1];
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(last.GetP(11 + k).type, match.types[11 + k]) << "right " << k + 1;
}

}  // namespace
