// The commands and the predicted effects of own commands: rates, records,
// sums and the dash limits, on scenes from the scenario builder; the
// commands' texts through the real socket to the fake server on loopback.
#include "serverlink/command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/clientparam.h"
#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "serverlink/client.h"
#include "serverlink/netif.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/diagnostics.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "worldmodel/worldmodel.h"

using testsupport::Diagnostics;
using testsupport::Scenario;

namespace {

// The ball at a direction relative to my body (facing 0) and a distance.
void BallAt(Scenario& sc, float dir, float dist)
{
    sc.Ball({Polar2Vector(dist, dir)});
}

}  // namespace

TEST(Effects, KickRateByTheBallsPlace)
{
    Scenario sc(100);
    const ServerParam& sp = ServerParam::instance();
    const MySelf& me = wm::Self;
    const float kprate = static_cast<float>(sp.kprate);
    const float touch = me.player_size + static_cast<float>(sp.bsize);
    BallAt(sc, 0.0f, touch);
    EXPECT_NEAR(Skill::action.Kickrate(), kprate * me.effort, 1e-6);
    BallAt(sc, 180.0f, touch + me.kickable_margin);
    EXPECT_NEAR(Skill::action.Kickrate(), 0.5f * kprate * me.effort, 1e-6);
    // The computed form measures the distance over the kickable area.
    EXPECT_NEAR(Skill::action.CalcKickRate(0.0f, touch + me.kickable_area),
                0.75f * kprate * me.effort, 1e-6);
    EXPECT_NEAR(Skill::action.CalcKickRate(-90.0f, touch), 0.875f * kprate * me.effort, 1e-6);
}

TEST(Effects, RatesFromMyType)
{
    Scenario sc(100);
    sc.Me({{0, 0}, {0.5f, 0}});
    const MySelf& me = wm::Self;
    const Actions& a = Skill::action;
    EXPECT_FLOAT_EQ(a.Dashrate(), me.dash_power_rate * me.effort);
    EXPECT_FLOAT_EQ(a.Turnrate(), 1.0f / (1.0f + me.inertia_moment * 0.5f));
    EXPECT_FLOAT_EQ(a.Max_TurnAng(), a.Turnrate() * 180.0f);
    EXPECT_FLOAT_EQ(a.Max_KickEffect(), 0.0f);  // the ball is not kickable
    EXPECT_FLOAT_EQ(a.Max_DashEffect(), a.Dashrate() * 100.0f);
}

TEST(Effects, RecordsOfTheCommandsSent)
{
    Scenario sc(100);
    sc.Me({{0, 0}, {}, 90});
    Actions& a = Skill::action;
    a.RecordDash(-50.0f);
    EXPECT_FLOAT_EQ(a.UsedPower(100), 100.0f);
    EXPECT_NEAR(a.DashEffect(100).y, -50.0f * a.Dashrate(), 1e-5);
    a.RecordDash(40.0f);
    EXPECT_FLOAT_EQ(a.UsedPower(100), 40.0f);
    a.RecordTurn(30.0f);
    EXPECT_FLOAT_EQ(a.TurnEffect(100), 30.0f * a.Turnrate());
    a.RecordTurnNeck(-20.0f);
    EXPECT_FLOAT_EQ(a.TurnNeckEffect(100), -20.0f);
    sc.Ball({{0, 0.5f}});
    a.RecordKick(100.0f, -90.0f);  // to my right: along +x
    EXPECT_NEAR(a.KickEffect(100).x, 100.0f * a.Kickrate(), 1e-4);
    EXPECT_NEAR(a.KickEffect(100).y, 0.0f, 1e-4);
    a.ResetKickEffect(100);
    EXPECT_FLOAT_EQ(a.KickEffect(100).mod(), 0.0f);
    // Nothing recorded, or too long ago: zero.
    EXPECT_FLOAT_EQ(a.UsedPower(99), 0.0f);
    sc.UsedPower(30.0f, 49);
    EXPECT_FLOAT_EQ(a.UsedPower(49), 30.0f);
    sc.UsedPower(30.0f, 99);  // the slot of 49 now answers for 99
    EXPECT_FLOAT_EQ(a.UsedPower(49), 0.0f);
}

TEST(Effects, DashLimitsFromTheStamina)
{
    struct Case {
        float stamina;
        float forward;
        float backward;
    } cases[] = {{2000, 100, -100}, {1250, 49, -24}, {1100, 0, 0}};
    for (const Case& c : cases) {
        Scenario sc(100);
        ServerParam::instance().effort_dthr = 0.3;
        ServerParam::instance().stamina_max = 4000;
        testsupport::SelfState me;
        me.stamina = c.stamina;
        sc.Me(me);
        sc.KickEffect({1, 1}).TurnEffect(5.0f).UsedPower(7.0f);
        Skill::action.PreProcess();
        EXPECT_FLOAT_EQ(Skill::action.MaxDashPower(), c.forward) << c.stamina;
        EXPECT_FLOAT_EQ(Skill::action.MinDashPower(), c.backward) << c.stamina;
        // The new cycle's effects open at zero; the used power stays.
        EXPECT_FLOAT_EQ(Skill::action.KickEffect(100).mod(), 0.0f);
        EXPECT_FLOAT_EQ(Skill::action.TurnEffect(100), 0.0f);
        EXPECT_FLOAT_EQ(Skill::action.UsedPower(100), 7.0f);
    }
}

TEST(Effects, SumsOverTheCycles)
{
    Scenario sc(100);
    Actions& a = Skill::action;
    sc.KickEffect({1, 0}, 100).KickEffect({0, 2}, 101);
    const TVector<float> one = a.SummarizeKickeffectPos(100, 101, 0.94f);
    EXPECT_NEAR(one.x, 1.0f, 1e-5);
    const TVector<float> two = a.SummarizeKickeffectPos(100, 102, 0.94f);
    EXPECT_NEAR(two.x, 1.94f, 1e-5);
    EXPECT_NEAR(two.y, 2.0f, 1e-5);
    // A decay of 1 keeps every kick whole: no division by zero.
    const TVector<float> kept = a.SummarizeKickeffectPos(100, 102, 1.0f);
    EXPECT_NEAR(kept.x, 2.0f, 1e-5);
    const TVector<float> v = a.SummarizeKickeffectVel({0, 0}, 100, 102, 0.5f, 1.5f);
    // (1, 0) x 0.5, then (0.5, 2) cut to length 1.5, then x 0.5.
    const float cut = 1.5f / std::sqrt(0.25f + 4.0f);
    EXPECT_NEAR(v.x, 0.5f * cut * 0.5f, 1e-5);
    EXPECT_NEAR(v.y, 2.0f * cut * 0.5f, 1e-5);
    sc.TurnEffect(170.0f, 100).TurnEffect(30.0f, 101);
    EXPECT_NEAR(a.SummarizeTurneffect(100, 102), -160.0f, 1e-4);
    EXPECT_FLOAT_EQ(a.SummarizeTurneffect(102, 100), 0.0f);
    // 51 cycles back reads zero.
    EXPECT_FLOAT_EQ(a.SummarizeKickeffectPos(49, 50, 0.94f).mod(), 0.0f);
}

TEST(Effects, CatchOnlyAfterTheBan)
{
    Scenario sc(100);
    ASSERT_EQ(ServerParam::instance().cban_cycle, 5);
    Actions& a = Skill::action;
    EXPECT_TRUE(a.cancatch(100));
    sc.Cycle(95);
    a.RecordCatch();
    sc.Cycle(100);
    EXPECT_FALSE(a.cancatch(100));
    EXPECT_TRUE(a.cancatch(101));
    sc.PlayMode(8);
    EXPECT_FALSE(a.cancatch(101));
}

TEST(Effects, TimeShiftMovesEveryRecord)
{
    Scenario sc(100);
    sc.KickEffect({1, 0}).UsedPower(50.0f);
    Skill::action.RecordCatch();
    Skill::action.TimeShift();
    EXPECT_FLOAT_EQ(Skill::action.KickEffect(99).x, 1.0f);
    EXPECT_FLOAT_EQ(Skill::action.UsedPower(99), 50.0f);
    EXPECT_FLOAT_EQ(Skill::action.UsedPower(100), 0.0f);
    EXPECT_EQ(Skill::action.last_catch_time, 99);
}

// ---- commands on the wire -----------------------------------------------

namespace {

using namespace std::chrono_literals;
using testsupport::SelfState;

std::string ZCommand(const std::string& text)
{
    return text + std::string(1, '\0');
}

// The player's socket on loopback with the fake server on the other end;
// a scene at cycle 100, play on, me a goalie with full stamina.
class Wire : public ::testing::Test {
protected:
    void SetUp() override
    {
        sock_.reset(Network::init_connection("127.0.0.1", server_.port()));
        ASSERT_TRUE(sock_);
        saved_sock_ = Network::sock;
        Network::sock = sock_.get();
        std::snprintf(Perceptron::MyTeamName, sizeof(Perceptron::MyTeamName), "%s", "Mine");
        Perceptron::MyTeamNameLen = 4;
        ClientParam::goalie = true;
        Skill::action.PreProcess();
        // No attention in force.
        wm::Self.attention_target = -1;
    }
    void TearDown() override
    {
        Network::sock = saved_sock_;
        Perceptron::MyTeamName[0] = '\0';
        Perceptron::MyTeamNameLen = 0;
        ClientParam::goalie = false;
    }
    // The next datagram, "" when none comes.
    std::string Next()
    {
        auto d = server_.receive(50ms);
        return d ? d->bytes : std::string();
    }
    // The datagrams sent so far are dropped; the sense_body of the cycle after t comes
    // after_us later on the clock and is folded with the counts r. The count's report.
    std::string FoldNextCycle(FakeClock& clock, int& t, const SenseBodyInfo& r, long after_us)
    {
        while (!Next().empty()) {
        }
        clock.AdvanceUs(after_us);
        World::stopwatch.Setcachetime();
        World::stopwatch.IdentifyCachetime(0, ++t);
        sc.Cycle(t).SenseBody(r);
        const std::string diag = Diagnostics([&] { a.ActionsInvalidation(); });
        a.PreProcess();
        return diag;
    }
    // Whether a dash, a turn, a kick, a catch, a move and a tackle are all held back.
    bool EveryBodyCommandHeldBack()
    {
        return !a.dash(50) && !a.turn(30) && !a.kick(50, 0) && !a.seize(0) && !a.move(1, 1) &&
               !a.Tackle(50);
    }

    Scenario sc{100, 'l', 3, true};
    testsupport::FakeServer server_;
    std::unique_ptr<Socket> sock_;
    Socket* saved_sock_ = nullptr;
    Actions& a = Skill::action;
};

}  // namespace

TEST_F(Wire, EveryCommandLimitedWithTwoDecimals)
{
    Perceptron::TakeTheirTeamName("Opp", 3);
    struct Case {
        std::function<void()> send;
        std::string text;
    } cases[] = {
        {[&] { a.kick(150, 190); }, "(kick 100.00 -170.00)"},
        {[&] { a.kick(-5, 30); }, "(kick 0.00 30.00)"},
        {[&] { a.turn(200); }, "(turn 180.00)"},
        {[&] { a.turn(-200); }, "(turn -180.00)"},
        {[&] { a.turn(12.345f); }, "(turn 12.35)"},
        {[&] { a.dash(100); }, "(dash 100.00)"},
        {[&] { a.turn_neck(200); }, "(turn_neck 180.00)"},
        {[&] { a.turn_neck(-95.5f); }, "(turn_neck -95.50)"},
        {[&] { a.seize(-190); }, "(catch 170.00)"},
        {[&] { a.move(-10, 5.5f); }, "(move -10.00 5.50)"},
        {[&] { a.move(TVector<float>(-52.5f, 0)); }, "(move -52.50 0.00)"},
        {[&] { a.Tackle(150); }, "(tackle 150.00)"},
        {[&] { a.say("abc"); }, "(say abc)"},
        {[&] { a.Attentionto(15); }, "(attentionto Opp 4)"},
        {[&] { a.Attentionto(3); }, "(attentionto Mine 3)"},
        {[&] { a.Attentionto(0); }, "(attentionto off)"},
        {[&] { a.Attentionto(23); }, "(attentionto off)"},
        {[&] {
             Command c;
             c.kick(50, 10);
             a.execute(c);
         },
         "(kick 50.00 10.00)"},
    };
    for (const Case& c : cases) {
        testsupport::FreeCycleSlots();
        c.send();
        EXPECT_EQ(Next(), ZCommand(c.text)) << c.text;
    }
    // The counts of what was sent.
    EXPECT_EQ(a.sent[Actions::K_kick], 3);
    EXPECT_EQ(a.sent[Actions::K_turn], 3);
    EXPECT_EQ(a.sent[Actions::K_say], 1);
    EXPECT_EQ(a.last_catch_time, 100);
}

TEST_F(Wire, DashWithinWhatTheStaminaAllows)
{
    // 41 over the effort threshold: 40 forward, (41 - 2) / 2 = 19.5 back.
    const ServerParam& sp = ServerParam::instance();
    SelfState me;
    me.stamina = static_cast<float>(sp.effort_dthr * sp.stamina_max) + 41.0f;
    sc.Me(me);
    a.PreProcess();
    a.dash(100);
    EXPECT_EQ(Next(), ZCommand("(dash 40.00)"));
    EXPECT_FLOAT_EQ(a.UsedPower(100), 40.0f);
    testsupport::FreeCycleSlots();
    a.dash(-100);
    EXPECT_EQ(Next(), ZCommand("(dash -19.50)"));
    EXPECT_FLOAT_EQ(a.UsedPower(100), 39.0f);
}

TEST_F(Wire, AttentionToTheTargetInForceOrAnUnknownNameSendsNothing)
{
    wm::Self.attention_target = 15;
    Perceptron::TakeTheirTeamName("Opp", 3);
    a.Attentionto(15);
    EXPECT_EQ(Next(), "");
    wm::Self.attention_target = -1;
    Perceptron::TheirTeamNameLen = 0;
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    a.Attentionto(15);
    EXPECT_EQ(Next(), "");
    EXPECT_TRUE(log.Contains("attentionto 15: the opponents' name is not known"));
    EXPECT_EQ(a.RingIndex(), 0);
    a.Attentionto(0);
    EXPECT_EQ(Next(), ZCommand("(attentionto off)"));
}

TEST_F(Wire, InvalidCommandsAndTheFieldPlayersCatch)
{
    // Before kick-off a catch is not made: its slot empty, nothing sent.
    a.move(-10, 0);
    ASSERT_EQ(Next(), ZCommand("(move -10.00 0.00)"));
    // Each as in a cycle of its own.
    for (int i = 0; i < Actions::kRing - 1; ++i) {
        testsupport::FreeCycleSlots();
        a.say("x");
    }
    for (int i = 0; i < Actions::kRing - 1; ++i)
        Next();
    ASSERT_EQ(a.RingIndex(), 0);
    ASSERT_EQ(a.Slot(0).GetCMDType(), CMD_move);
    sc.PlayMode(1);
    std::string diag = Diagnostics([&] { a.seize(0); });
    EXPECT_EQ(diag, "Mine (player 3, time 100): Is this command valid? CMD_type : 0\n");
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(a.RingIndex(), 0);
    EXPECT_EQ(a.Slot(0).GetCMDType(), CMD_none);

    // A command made in another cycle is not sent.
    Command old;
    old.dash(50);
    sc.Cycle(101);
    a.ring[0] = old;
    diag = Diagnostics([&] { a.send_action(); });
    EXPECT_EQ(diag, "Mine (player 3, time 101): Is this command valid? CMD_type : 1\n");
    EXPECT_EQ(Next(), "");
    // A move made at cycle -1 stays valid.
    old.move(1, 2);
    old.cycle = -1;
    EXPECT_TRUE(old.valid(101));
    old.Reset();
    EXPECT_FALSE(old.valid(-1));

    // A field player's catch is reported and goes out.
    sc.PlayMode(17);
    ClientParam::goalie = false;
    diag = Diagnostics([&] { a.seize(45); });
    EXPECT_EQ(diag, "Mine (player 3, time 101): Only goalies can catch\n");
    EXPECT_EQ(Next(), ZCommand("(catch 45.00)"));
    // Kinds never sent leave the ring as it is.
    a.ring[a.RingIndex()].stay(30);
    a.send_action();
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(a.RingIndex(), 1);
}

TEST_F(Wire, RingOfFiftyAndTheLastFiveCommands)
{
    // Each command as in a cycle of its own.
    for (int i = 0; i < Actions::kRing + 1; ++i) {
        testsupport::FreeCycleSlots();
        a.turn(static_cast<float>(i));
        EXPECT_EQ(Next(), ZCommand("(turn " + std::to_string(i) + ".00)")) << i;
    }
    EXPECT_EQ(a.RingIndex(), 1);
    EXPECT_FLOAT_EQ(a.Slot(0).GetAngle(), 50.0f);
    EXPECT_FLOAT_EQ(a.Slot(49).GetAngle(), 49.0f);
    EXPECT_EQ(Actions::CmdIndex(-1), 49);
    EXPECT_EQ(Actions::CmdIndex(50), 0);

    // Across the wrap: slots 46 to 49 and 0 are the last five.
    sc.Cycle(101);
    for (int i = 0; i < 47; ++i) {
        testsupport::FreeCycleSlots();
        a.say("x");
    }
    a.kick(10, 0);  // slot 48
    testsupport::FreeCycleSlots();
    a.dash(10);  // slot 49
    testsupport::FreeCycleSlots();
    a.Tackle(10);  // slot 0
    EXPECT_EQ(a.RingIndex(), 1);
    EXPECT_TRUE(a.Commanded(CMD_kick, 101));
    EXPECT_TRUE(a.Commanded(CMD_dash, 101));
    EXPECT_TRUE(a.Commanded(CMD_tackle, 101));
    EXPECT_TRUE(a.Commanded(CMD_say, 101));
    EXPECT_FALSE(a.Commanded(CMD_turn, 101));
    EXPECT_FALSE(a.Commanded(CMD_kick, 100));
    for (int i = 0; i < 3; ++i) {
        testsupport::FreeCycleSlots();
        a.say("y");
    }
    // The kick in slot 48 is now six back.
    EXPECT_FALSE(a.Commanded(CMD_kick, 101));
}

TEST_F(Wire, CommandsTheServerDidNotCarryOut)
{
    SenseBodyInfo r;
    r.dash_count = 1;
    r.turn_count = 1;
    // The check compares the counts, however many commands of a kind went out
    // in the cycle.
    a.dash(50);
    testsupport::FreeCycleSlots();
    a.dash(60);
    testsupport::FreeCycleSlots();
    a.turn(10);
    ASSERT_GT(a.UsedPower(100), 0.0f);
    sc.Cycle(101).SenseBody(r);
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    const std::string diag = Diagnostics([&] { a.ActionsInvalidation(); });
    EXPECT_EQ(diag, "Mine (player 3, time 101): Miss 1 dashes\n");
    EXPECT_TRUE(log.Contains("1 dashs"));
    EXPECT_FALSE(a.Valid(CMD_dash));
    EXPECT_TRUE(a.Valid(CMD_turn));
    EXPECT_FALSE(a.Valid(CMD_kick));
    EXPECT_FALSE(a.Valid(CMD_catch));
    EXPECT_EQ(a.DashEffect(100).mod(), 0.0f);
    EXPECT_TRUE(a.dash_effect.IsDataKnown(100));
    EXPECT_EQ(a.UsedPower(100), 0.0f);
    EXPECT_NE(a.TurnEffect(100), 0.0f);
    // The counts follow the server's.
    EXPECT_EQ(a.sent[Actions::K_dash], 1);
    EXPECT_EQ(a.sent[Actions::K_turn], 1);
}

// A cycle's only body command and only turn_neck that the next sense_body has not
// counted reached the server late: it carries them out in this cycle, so they stand as
// this cycle's commands of their kinds. The world model takes their effects here, and
// the player sends no second one of those kinds, which the server would refuse.
TEST_F(Wire, ALateCommandStandsAsTheNextCyclesCommandOfItsKind)
{
    // The say, counted, went out before the others.
    a.say("x");
    a.dash(50);
    a.turn_neck(20);
    ASSERT_EQ(Next(), ZCommand("(say x)"));
    ASSERT_EQ(Next(), ZCommand("(dash 50.00)"));
    ASSERT_EQ(Next(), ZCommand("(turn_neck 20.00)"));
    const TVector<float> dash = a.DashEffect(100);
    ASSERT_GT(dash.mod(), 0.0f);
    SenseBodyInfo r;
    r.say_count = 1;
    sc.Cycle(101).SenseBody(r);
    const std::string diag = Diagnostics([&] { a.ActionsInvalidation(); });
    EXPECT_EQ(diag, "Mine (player 3, time 101): Miss 1 dashes\n"
                    "Mine (player 3, time 101): Miss 1 turn_necks\n");
    a.PreProcess();
    // Not carried out in its own cycle, but in this one.
    EXPECT_EQ(a.DashEffect(100).mod(), 0.0f);
    EXPECT_FLOAT_EQ(a.DashEffect(101).x, dash.x);
    EXPECT_FLOAT_EQ(a.UsedPower(101), 50.0f);
    EXPECT_FLOAT_EQ(a.TurnNeckEffect(101), 20.0f);
    // No second body command or turn_neck; a say and an attention go out.
    a.turn(30);
    a.kick(50, 0);
    a.turn_neck(10);
    a.say("y");
    a.Attentionto(5);
    EXPECT_EQ(Next(), ZCommand("(say y)"));
    EXPECT_EQ(Next(), ZCommand("(attentionto Mine 5)"));
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(a.TurnEffect(101), 0.0f);
    // Counted at the end of the cycle: nothing is missed then, and the next cycle's
    // commands go out again.
    r.dash_count = 1;
    r.turn_neck_count = 1;
    r.say_count = 2;
    sc.Cycle(102).SenseBody(r);
    EXPECT_EQ(Diagnostics([&] { a.ActionsInvalidation(); }), "");
    a.PreProcess();
    a.turn(30);
    EXPECT_EQ(Next(), ZCommand("(turn 30.00)"));
}

// A body command of a cycle that a tackle froze and a command that is still missing a
// cycle later are not late ones.
TEST_F(Wire, OnlyALoneCommandOfAFreeBodyComesLate)
{
    const auto next_cycle_sends = [&](int t, const SenseBodyInfo& r) {
        sc.Cycle(t).SenseBody(r);
        Diagnostics([&] { a.ActionsInvalidation(); });
        a.PreProcess();
        while (!Next().empty()) {
        }
        a.turn(10);
        return Next() == ZCommand("(turn 10.00)");
    };
    // The last cycle of a freeze: its sense_body tells of one cycle still to expire,
    // the next one of none. The server refused its turn; that turn is not late.
    SenseBodyInfo frozen;
    frozen.tackle_expires = 1;
    sc.SenseBody(frozen);
    a.turn(10);
    SenseBodyInfo r;
    EXPECT_TRUE(next_cycle_sends(101, r));
    // The turn of 101 is missing at 102 (late), and still at 103: then it was lost,
    // and the turn of 103 goes out.
    EXPECT_FALSE(next_cycle_sends(102, r));
    EXPECT_TRUE(next_cycle_sends(103, r));
    EXPECT_EQ(a.sent[Actions::K_turn], 1);
    // A sense_body that tells of a freeze: the last cycle was frozen (or had the
    // tackle), so its missing turn was refused.
    SenseBodyInfo tackled;
    tackled.tackle_expires = 10;
    EXPECT_TRUE(next_cycle_sends(104, tackled));
}

// Whether the last cycle's lone command that the sense_body has not counted came late or
// was lost tells, where commands are being lost, when it went out: less than the late
// window before that sense_body arrived, or after it, it may have come late and stands as
// this cycle's command of its slot, its effect taken here; earlier it was lost, and this
// cycle's command goes out. Where none is lost, every one came late; so did a whole
// decision whose commands are all missing, however early it went out. A next sense_body
// that came later than its step began reaches the window as much further back, up to a
// quarter step (5 ms at the step of 20 ms here). The steps of a standing clock are judged
// alike.
TEST_F(Wire, ALoneCommandSentLongBeforeTheNextSenseBodyWasLostNotLate)
{
    FakeClock clock;
    ScopedClock use(clock);
    Stopwatch& sw = World::stopwatch;
    ASSERT_FLOAT_EQ(Actions::kLateWindowMs, 4.0f);
    ServerParam& sp = ServerParam::instance();
    const int step_before = sp.sim_st;
    sp.sim_st = 20;
    const struct {
        const char* what;
        long sent_before_us;  // the next sense_body's arrival; below 0 after it
        bool standing;        // the clock stands still in the next step
        bool losing;          // a command was lost in the last cycles
        bool whole;           // a turn, a turn_neck and a say went out, or the turn alone
        bool late;
        float arrival_late_ms = 0.0f;  // the next sense_body came so long after its step began
    } cases[] = {
        {"in the last millisecond of the cycle", 1000, false, true, false, true},
        {"just inside the window", 3500, false, true, false, true},
        {"after the next sense_body came: the decision overran", -2000, false, true, false, true},
        {"just outside the window", 4500, false, true, false, false},
        {"outside it, the next sense_body held up on its way", 6500, false, true, false, true,
         3.0f},
        {"further out than it was held up", 7500, false, true, false, false, 3.0f},
        {"outside it, the next sense_body held up more than a quarter step", 8500, false, true,
         false, true, 8.0f},
        {"further out than a quarter step", 9500, false, true, false, false, 8.0f},
        {"soon after the cycle's own sense_body", 18000, false, true, false, false},
        {"soon after it, where none is lost", 18000, false, false, false, true},
        {"soon after it, the whole decision missing", 18000, false, true, true, true},
        {"in the last millisecond of a standing clock's step", 1000, true, true, false, true},
        {"early in a standing clock's step", 18000, true, true, false, false},
        {"early in a standing clock's step, where none is lost", 18000, true, false, false, true},
        {"early in a standing clock's step, the whole decision missing", 18000, true, true, true,
         true},
    };
    SenseBodyInfo r;
    int t = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int next = c.standing ? t : t + 1;
        const auto send = [&] {
            ASSERT_TRUE(a.turn(30));
            if (c.whole) {
                ASSERT_TRUE(a.turn_neck(20));
                ASSERT_TRUE(a.say("x"));
            }
            while (!Next().empty()) {
            }
        };
        // The next sense_body arrives; a standing clock's times answer for the step before.
        const auto arrive = [&] {
            if (c.standing)
                sw.TimeShift();
            sw.Setcachetime();
            sw.IdentifyCachetime(0, next);
        };
        if (c.sent_before_us < 0) {
            arrive();
            clock.AdvanceUs(-c.sent_before_us);
            send();
        } else {
            send();
            clock.AdvanceUs(c.sent_before_us);
            arrive();
        }
        const float turned = a.TurnEffect(t);
        ASSERT_GT(turned, 0.0f);
        // Nothing of them counted.
        if (c.standing) {
            wm::situation.ClockStopped = true;
            a.TimeShift();
        } else {
            sc.Cycle(next);
        }
        a.loss_seen = c.losing ? next - 1 : -1;
        a.arrival_late_ms = c.arrival_late_ms;
        sc.SenseBody(r);
        Diagnostics([&] { a.ActionsInvalidation(); });
        a.PreProcess();
        a.arrival_late_ms = 0.0f;
        EXPECT_FLOAT_EQ(a.TurnEffect(next), c.late ? turned : 0.0f);
        EXPECT_FLOAT_EQ(a.TurnNeckEffect(next), c.late && c.whole ? 20.0f : 0.0f);
        EXPECT_EQ(a.turn(10), !c.late);
        EXPECT_EQ(a.turn_neck(5), !(c.late && c.whole));
        EXPECT_EQ(a.say("y"), !(c.late && c.whole));
        if (!c.late) {
            EXPECT_EQ(Next(), ZCommand("(turn 10.00)"));
        }
        if (!(c.late && c.whole)) {
            EXPECT_EQ(Next(), ZCommand("(turn_neck 5.00)"));
            EXPECT_EQ(Next(), ZCommand("(say y)"));
        }
        EXPECT_EQ(Next(), "");
        // The server carried out one of each in the next step, the late ones or the new:
        // a step later nothing is missing.
        ++r.turn_count;
        ++r.turn_neck_count;
        ++r.say_count;
        wm::situation.ClockStopped = false;
        t = next + 1;
        sc.Cycle(t).SenseBody(r);
        EXPECT_EQ(Diagnostics([&] { a.ActionsInvalidation(); }), "");
        a.PreProcess();
        clock.AdvanceMs(20);
    }
    sp.sim_st = step_before;
}

// A decision that overran the next cycle, whose fold was skipped, sent its turn after
// the sense_body of the cycle after that came: the turn stands as that cycle's.
TEST_F(Wire, TheTurnOfADecisionThatOverranTwoCyclesIsLate)
{
    FakeClock clock;
    ScopedClock use(clock);
    Stopwatch& sw = World::stopwatch;
    sw.Setcachetime();
    sw.IdentifyCachetime(0, 102);
    clock.AdvanceMs(1);
    EXPECT_TRUE(a.turn(30));
    sc.Cycle(102).SenseBody(SenseBodyInfo{});
    Diagnostics([&] { a.ActionsInvalidation(); });
    a.PreProcess();
    EXPECT_FALSE(a.turn(10));
    EXPECT_EQ(Next(), ZCommand("(turn 30.00)"));
    EXPECT_EQ(Next(), "");
}

// Behind the server by cycles, I fold the sense_bodies of 101 and 102, both come before
// my turn went out: the server took the turn in its cycle 103 at the earliest, so it
// stands for both cycles, and is no lost one when 102 has not counted it.
TEST_F(Wire, ATurnSentAfterTwoSenseBodiesCameStandsForBoth)
{
    FakeClock clock;
    ScopedClock use(clock);
    Stopwatch& sw = World::stopwatch;
    for (int t : {101, 102}) {
        sw.Setcachetime();
        sw.IdentifyCachetime(0, t);
        clock.AdvanceMs(1);
    }
    EXPECT_TRUE(a.turn(30));
    SenseBodyInfo r;
    for (int t : {101, 102}) {
        sc.Cycle(t).SenseBody(r);
        EXPECT_EQ(Diagnostics([&] { a.ActionsInvalidation(); }),
                  "Mine (player 3, time " + std::to_string(t) + "): Miss 1 turns\n")
            << t;
        a.PreProcess();
        EXPECT_FALSE(a.turn(10)) << t;
    }
    EXPECT_EQ(a.loss_seen, -1);
}

// Commands keep their order on the way: a missing one sent before a command that came
// in time was lost, however near the cycle's end it went out. That, and a late one still
// missing a cycle later, tell that commands are being lost: for the next 100 cycles a
// missing one sent early is lost. Where none was lost, it came late.
TEST_F(Wire, ACommandSentBeforeOneThatCameInTimeWasLost)
{
    FakeClock clock;
    ScopedClock use(clock);
    SenseBodyInfo r;
    int t = 100;
    // Cycle t sends a turn (and, when given, a turn_neck after it) so long before the
    // next sense_body; the server counts the turn_neck only, and the turn when told.
    // Whether cycle t + 1 sends its turn.
    const auto next_cycle = [&](long after_us) { FoldNextCycle(clock, t, r, after_us); };
    const auto next_turn_goes_out = [&](long before_us, bool neck, bool turn_counted) {
        EXPECT_TRUE(a.turn(30));
        if (neck) {
            EXPECT_TRUE(a.turn_neck(20));
        }
        r.turn_neck_count += neck ? 1 : 0;
        r.turn_count += turn_counted ? 1 : 0;
        next_cycle(before_us);
        const bool out = a.turn(10);
        // The server carried out the late turn or the new one.
        if (!turn_counted)
            ++r.turn_count;
        next_cycle(20000);
        return out;
    };
    // None lost yet: a missing turn sent early came late.
    EXPECT_FALSE(next_turn_goes_out(18000, false, false));
    // The turn_neck sent after the turn came in time: the turn, however late it went
    // out, was lost.
    EXPECT_TRUE(next_turn_goes_out(1000, true, false));
    // From now on a missing turn sent early was lost, one sent late came late.
    EXPECT_TRUE(next_turn_goes_out(18000, false, false));
    EXPECT_FALSE(next_turn_goes_out(1000, false, false));
    // A hundred cycles on with none lost, every missing one came late again.
    t += Actions::kLossMemory;
    sc.Cycle(t);
    EXPECT_FALSE(next_turn_goes_out(18000, false, false));
    // A turn taken as late (sent in the cycle's last millisecond) that is still missing
    // a cycle later was lost: a missing turn sent early is lost again.
    EXPECT_TRUE(a.turn(30));
    next_cycle(1000);
    EXPECT_FALSE(a.turn(10));
    next_cycle(20000);
    EXPECT_TRUE(next_turn_goes_out(18000, false, false));
}

// Where commands are being lost, a decision whose turn was counted while the turn_neck and
// the say sent after it are missing came late from the turn on: the server's step fell
// between them, and the two stand as this cycle's, and so does the attention sent after
// them, which no count shows. One missing alone was lost, and so was a turn sent before
// those that were counted.
TEST_F(Wire, TheMissingTailOfADecisionCameLateTogether)
{
    FakeClock clock;
    ScopedClock use(clock);
    const struct {
        const char* what;
        bool turn, neck, say;  // counted
        bool late_turn, late_rest;
    } cases[] = {
        {"the turn counted, the turn_neck and the say after it missing", true, false, false, false,
         true},
        {"the turn and the turn_neck counted, the say alone missing", true, true, false, false,
         false},
        {"the turn_neck and the say counted, the turn before them missing", false, true, true,
         false, false},
    };
    SenseBodyInfo r;
    int t = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        a.loss_seen = t;
        ASSERT_TRUE(a.turn(30));
        ASSERT_TRUE(a.turn_neck(20));
        ASSERT_TRUE(a.say("x"));
        ASSERT_TRUE(a.Attentionto(3));
        r.turn_count += c.turn ? 1 : 0;
        r.turn_neck_count += c.neck ? 1 : 0;
        r.say_count += c.say ? 1 : 0;
        // Long before the next sense_body: only the decision's own evidence tells.
        FoldNextCycle(clock, t, r, 15000);
        const bool late_neck = !c.neck && c.late_rest, late_say = !c.say && c.late_rest;
        EXPECT_EQ(a.turn(10), !c.late_turn);
        EXPECT_EQ(a.turn_neck(5), !late_neck);
        EXPECT_EQ(a.say("y"), !late_say);
        EXPECT_EQ(a.Attentionto(3), !(c.late_turn || c.late_rest));
        // The server carried out one of each in this cycle, late or new.
        ++r.turn_count;
        ++r.turn_neck_count;
        ++r.say_count;
        EXPECT_EQ(FoldNextCycle(clock, t, r, 15000), "");
    }
}

// The sense_body counts the attentiontos: one of the last cycle that the count has not
// taken reached the server after its step (the decision's other commands in time), or
// was lost, and stands for this cycle, whose own would be refused as a second one. A
// cycle later it holds nothing back, counted by then or lost; without counts to compare,
// nothing tells.
TEST_F(Wire, AnAttentionTheNextCountLeftOutStandsForTheCycleAfter)
{
    FakeClock clock;
    ScopedClock use(clock);
    const std::optional<int> none;
    const struct {
        const char* what;
        std::optional<int> before, after;  // the counts of the two sense_bodies
        bool held;                         // the next cycle's attention
    } cases[] = {
        {"counted", 5, 6, false},
        {"not counted", 5, 5, true},
        {"no count before", none, 5, false},
        {"no count after", 5, none, false},
    };
    SenseBodyInfo r;
    int t = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r.focus_count = c.before;
        FoldNextCycle(clock, t, r, 20000);
        ASSERT_TRUE(a.turn(30));
        ASSERT_TRUE(a.say("x"));
        ASSERT_TRUE(a.Attentionto(3));
        ++r.turn_count;
        ++r.say_count;
        r.focus_count = c.after;
        // Sent long before the next sense_body; the turn and the say were counted.
        EXPECT_EQ(FoldNextCycle(clock, t, r, 15000), "");
        EXPECT_EQ(a.Attentionto(4), !c.held);
        EXPECT_TRUE(a.turn(10));
        EXPECT_TRUE(a.say("y"));
        ++r.turn_count;
        ++r.say_count;
        // The server carried out the late one or the new one.
        if (r.focus_count)
            ++*r.focus_count;
        // A cycle later either way the attention goes out.
        EXPECT_EQ(FoldNextCycle(clock, t, r, 15000), "");
        EXPECT_TRUE(a.Attentionto(5));
        EXPECT_TRUE(a.turn(10));
        ++r.turn_count;
        EXPECT_EQ(FoldNextCycle(clock, t, r, 15000), "");
    }
}

// The late commands tell how early a decision must send: how long before the next
// sense_body each went out, the second latest of the last ones (a lone one may have
// been a lost command taken for late), with a millisecond to spare. One sent after
// that sense_body came (an overtaken decision) or half a step or more before it (more
// likely lost) tells nothing; after a while without late ones nothing is left.
TEST_F(Wire, TheLateCommandsTellHowEarlyADecisionMustSend)
{
    FakeClock clock;
    ScopedClock use(clock);
    a.late_sends = LateSends{};
    a.loss_seen = -1;
    const long half_step_us = ServerParam::instance().sim_st * 500L;
    SenseBodyInfo r;
    int t = 100;
    // Cycle t sends a turn so long before the next sense_body (below 0: after it), which
    // counts nothing; the server carries it out late, and counts it a cycle later. The
    // margin learnt by then.
    const auto late_turn = [&](long before_us) {
        if (before_us < 0) {
            World::stopwatch.Setcachetime();
            World::stopwatch.IdentifyCachetime(0, ++t);
            clock.AdvanceUs(-before_us);
            EXPECT_TRUE(a.turn(30));
            while (!Next().empty()) {
            }
            sc.Cycle(t).SenseBody(r);
            Diagnostics([&] { a.ActionsInvalidation(); });
            a.PreProcess();
        } else {
            EXPECT_TRUE(a.turn(30));
            FoldNextCycle(clock, t, r, before_us);
        }
        EXPECT_FALSE(a.turn(10)) << "taken for late";
        ++r.turn_count;
        FoldNextCycle(clock, t, r, 20000);
        return a.late_sends.Margin(t);
    };
    EXPECT_FLOAT_EQ(late_turn(2000), 0.0f) << "a lone one";
    EXPECT_FLOAT_EQ(late_turn(-2000), 0.0f) << "after the sense_body";
    EXPECT_FLOAT_EQ(late_turn(half_step_us), 0.0f) << "half a step before";
    EXPECT_FLOAT_EQ(late_turn(6000), 3.0f);
    EXPECT_FLOAT_EQ(late_turn(4000), 5.0f);
    EXPECT_FLOAT_EQ(late_turn(1000), 5.0f);
    EXPECT_FLOAT_EQ(a.late_sends.Margin(t + LateSends::kMemory), 0.0f);
}

// The sense_body counts catches and moves too, but only those the server carried out:
// it refuses a catch in its ban, outside the area or outside play on, a move outside
// the modes that allow it, for reasons I cannot always tell. So a missing one came late
// (and stands as this cycle's body command) only when it went out late enough to; an
// earlier one was refused, is no lost one, and this cycle's body command goes out. A
// sense_body without the counts judges none.
TEST_F(Wire, AMissingCatchOrMoveCameLateOnlyWhenItWentOutLateEnough)
{
    FakeClock clock;
    ScopedClock use(clock);
    const struct {
        const char* what;
        CMDType kind;
        long sent_before_us;  // the next sense_body's arrival
        bool counts;          // the sense_bodies tell the counts
        bool late;
    } cases[] = {
        {"a catch in the last millisecond", CMD_catch, 1000, true, true},
        {"a catch soon after the cycle's sense_body", CMD_catch, 18000, true, false},
        {"a move in the last millisecond", CMD_move, 1000, true, true},
        {"a move soon after the cycle's sense_body", CMD_move, 18000, true, false},
        {"a catch the sense_body tells no count of", CMD_catch, 1000, false, false},
    };
    SenseBodyInfo r;
    r.catch_count = r.move_count = 0;
    int t = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r.catch_count = c.counts ? std::optional<int>(r.catch_count.value_or(0)) : std::nullopt;
        r.move_count = c.counts ? std::optional<int>(r.move_count.value_or(0)) : std::nullopt;
        const int ban = a.last_catch_time;
        ASSERT_TRUE(c.kind == CMD_catch ? a.seize(0) : a.move(-10, 0));
        FoldNextCycle(clock, t, r, c.sent_before_us);
        EXPECT_EQ(a.BodyTaken(), c.late);
        // The server's catch ban starts only with a catch it counts: a late one
        // in this cycle; one not counted leaves the ban as it was before it, but
        // where no count tells, the ban runs from the send.
        if (c.kind == CMD_catch) {
            EXPECT_EQ(a.last_catch_time, c.late ? t : c.counts ? ban : t - 1);
        }
        EXPECT_EQ(a.turn(10), !c.late);
        // The server carried out the late one in this cycle, or this cycle's turn.
        if (c.late)
            ++*(c.kind == CMD_catch ? r.catch_count : r.move_count);
        else
            ++r.turn_count;
        EXPECT_EQ(FoldNextCycle(clock, t, r, 20000), "");
        EXPECT_EQ(a.loss_seen, -1);
        EXPECT_FALSE(a.BodyTaken());
        clock.AdvanceMs(20);
    }
}

// A goalie's catch reaches the server late, in the next cycle. Taken as late, it
// stands as that cycle's body command: no turn goes out beside it, and the cycles
// after go on. When it went out too early to be taken as late, the server still
// carried it out and refused that cycle's turn as the second body command: the next
// sense_body counts the catch, so the turn was refused, neither late nor lost, and the
// next turn goes out; no loss is seen, so a missing command is taken as late again.
TEST_F(Wire, ALateCatchARefusedTurnAndTheCyclesAfter)
{
    FakeClock clock;
    ScopedClock use(clock);
    SenseBodyInfo r;
    r.catch_count = r.move_count = 0;
    int t = 100;
    const auto next_cycle = [&](long after_us) { return FoldNextCycle(clock, t, r, after_us); };
    // Taken as late.
    ASSERT_TRUE(a.seize(0));
    EXPECT_NE(next_cycle(1000).find("Miss 1 catches"), std::string::npos);
    // The server's ban after it runs from this cycle.
    EXPECT_EQ(a.last_catch_time, t);
    EXPECT_FALSE(a.turn(10));
    EXPECT_TRUE(a.turn_neck(10));
    ++r.turn_neck_count;
    ++*r.catch_count;
    EXPECT_EQ(next_cycle(20000), "");
    EXPECT_TRUE(a.turn(20));
    ++r.turn_count;
    EXPECT_EQ(next_cycle(20000), "");
    // Too early to be taken as late, and late all the same: taken for refused, it
    // leaves the ban of the catch before, until it is counted.
    const int ban = a.last_catch_time;
    ASSERT_TRUE(a.seize(0));
    next_cycle(6000);
    const int refused_at = t;
    EXPECT_EQ(a.last_catch_time, ban);
    EXPECT_TRUE(a.turn(30));
    ++*r.catch_count;  // the catch in this cycle; the turn refused
    const std::string missed =
        "Mine (player 3, time " + std::to_string(refused_at + 1) + "): Miss 1 turns\n";
    EXPECT_EQ(next_cycle(20000), missed);
    // Counted a cycle later, it started the ban in the cycle the server took it.
    EXPECT_EQ(a.last_catch_time, refused_at);
    EXPECT_EQ(a.TurnEffect(refused_at), 0.0f);
    EXPECT_EQ(a.TurnEffect(t), 0.0f);
    EXPECT_TRUE(a.turn(40));
    ++r.turn_count;
    EXPECT_EQ(next_cycle(20000), "");
    EXPECT_EQ(a.loss_seen, -1);
    // Where none is lost, a missing turn sent early came late.
    EXPECT_TRUE(a.turn(50));
    next_cycle(18000);
    EXPECT_FALSE(a.turn(60));
}

// The server carries out one body command, one turn_neck and one say a cycle and
// refuses the rest: the player sends no second one, and records nothing of it. A new
// cycle, or a repeated cycle number of a standing clock, opens them again.
TEST_F(Wire, OneBodyCommandOneTurnNeckAndOneSayACycle)
{
    Perceptron::TakeTheirTeamName("Opp", 3);
    EXPECT_TRUE(a.dash(50));
    EXPECT_TRUE(a.turn_neck(10));
    EXPECT_TRUE(a.say("x"));
    EXPECT_TRUE(a.BodyTaken());
    EXPECT_TRUE(EveryBodyCommandHeldBack());
    EXPECT_FALSE(a.turn_neck(20));
    EXPECT_FALSE(a.say("y"));
    EXPECT_TRUE(a.Attentionto(15));
    EXPECT_EQ(Next(), ZCommand("(dash 50.00)"));
    EXPECT_EQ(Next(), ZCommand("(turn_neck 10.00)"));
    EXPECT_EQ(Next(), ZCommand("(say x)"));
    EXPECT_EQ(Next(), ZCommand("(attentionto Opp 4)"));
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(a.TurnEffect(100), 0.0f);
    EXPECT_FLOAT_EQ(a.TurnNeckEffect(100), 10.0f);
    EXPECT_EQ(a.KickEffect(100).mod(), 0.0f);
    EXPECT_EQ(a.last_catch_time, -5);
    EXPECT_EQ(a.sent[Actions::K_kick], 0);
    EXPECT_EQ(a.sent[Actions::K_say], 1);
    // The clock stands still: the same cycle number again, a new cycle of the server.
    a.TimeShift();
    EXPECT_FALSE(a.BodyTaken());
    EXPECT_TRUE(a.turn(30));
    EXPECT_EQ(Next(), ZCommand("(turn 30.00)"));
    // The next cycle.
    sc.Cycle(101);
    a.PreProcess();
    EXPECT_TRUE(a.say("z"));
    EXPECT_EQ(Next(), ZCommand("(say z)"));
}

// A decision that the next cycle's sense_body overtook sends no body command, however it
// sends it (the mediation, the direct catch and moves): the server would carry it out in
// that cycle, before that cycle's own.
TEST_F(Wire, AnOvertakenDecisionSendsNoBodyCommand)
{
    OpenControlCycle();
    World::stopwatch.Setcachetime();
    HandleMessage("(sense_body 101 (view_mode high normal))");
    ASSERT_TRUE(CycleOvertaken());
    EXPECT_TRUE(EveryBodyCommandHeldBack());
    EXPECT_EQ(a.last_catch_time, -5);
    EXPECT_EQ(a.sent[Actions::K_move], 0);
    CloseControlCycles();
    Perceptron::sensory.FileReceived();
    EXPECT_EQ(Next(), "");
    EXPECT_TRUE(a.move(1, 1));
    EXPECT_EQ(Next(), ZCommand("(move 1.00 1.00)"));
}

namespace {

// The decision of a cycle that the next cycle's sense_body overtook: read by the
// receive thread already, or still waiting first in the player's socket.
enum class Overtaking { Read, Waiting };

class OvertakenWire : public Wire {
protected:
    void SetUp() override
    {
        Wire::SetUp();
        // The fake server learns the player's port.
        Network::send_message("(init T)", Network::sock);
        ASSERT_FALSE(Next().empty());
        // Commands are being lost: a missing one sent early is judged by its time.
        a.loss_seen = t_ - 1;
    }
    void TearDown() override
    {
        CloseControlCycles();
        Wire::TearDown();
    }
    std::string Sense(int t) const
    {
        return "(sense_body " + std::to_string(t) + " (view_mode high normal))";
    }
    // Opens the control cycle t_ and lets the sense_body of t_ + 1 overtake it.
    void Overtake(Overtaking how)
    {
        OpenControlCycle();
        clock_.AdvanceMs(18);
        if (how == Overtaking::Read) {
            World::stopwatch.Setcachetime();
            HandleMessage(Sense(t_ + 1).c_str());
        } else {
            server_.send(Sense(t_ + 1));
            char head[16];
            for (int i = 0; i < 10000 && sock_->PeekNext(head, sizeof(head)) < 0; ++i)
                std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(CycleOvertaken());
    }
    // The decision ends; a sense_body still waiting is taken 6 ms after what went
    // out, later than the late window, by a receive thread the decision starved.
    // Then the fold of cycle t_ + 1 with the counts r; its report.
    std::string Fold(const SenseBodyInfo& r)
    {
        CloseControlCycles();
        clock_.AdvanceMs(6);
        char head[16];
        if (sock_->PeekNext(head, sizeof(head)) >= 0) {
            EXPECT_EQ(Network::receive_message(StringBuffer::recvbuf, Network::sock), 1);
            World::stopwatch.Setcachetime();
            HandleMessage(StringBuffer::recvbuf);
        }
        Perceptron::sensory.FileReceived();
        sc.Cycle(++t_).SenseBody(r);
        const std::string diag = Diagnostics([&] { a.ActionsInvalidation(); });
        a.PreProcess();
        clock_.AdvanceMs(1);
        return diag;
    }
    // The datagrams the player sent since the last call.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out;
        for (std::string d = Next(); !d.empty(); d = Next())
            out.push_back(d);
        return out;
    }

    FakeClock clock_;
    ScopedClock use_{clock_};
    int t_ = 100;
};

}  // namespace

// An overtaken decision sends no body command and no neck turn (they would land in
// the next cycle before its own), but its say: the say lands in the next cycle and
// stands as that cycle's own, however the overtaking sense_body was found. The
// fold of that cycle neither misses it nor takes it for lost, and that cycle sends
// its body command and neck turn but no second say; a cycle later the say is
// counted and the next one goes out.
TEST_F(OvertakenWire, ItsSayAndAttentionStandForTheCycleTheyLandIn)
{
    for (Overtaking how : {Overtaking::Read, Overtaking::Waiting}) {
        SCOPED_TRACE(how == Overtaking::Read ? "read" : "waiting");
        SenseBodyInfo r;
        r.say_count = a.sent[Actions::K_say];
        r.turn_count = a.sent[Actions::K_turn];
        r.turn_neck_count = a.sent[Actions::K_neck];
        const int loss = a.loss_seen;
        Overtake(how);
        EXPECT_FALSE(a.turn(30));
        EXPECT_FALSE(a.turn_neck(10));
        EXPECT_TRUE(a.say("x"));
        EXPECT_TRUE(a.Attentionto(3));
        EXPECT_EQ(a.LandingCycle(), t_ + 1);
        EXPECT_EQ(Sent(), (std::vector<std::string>{ZCommand("(say x)"),
                                                    ZCommand("(attentionto Mine 3)")}));
        EXPECT_EQ(Fold(r), "");
        EXPECT_EQ(a.loss_seen, loss);
        // The sense_body of the cycle they land in does not show the attention
        // yet: a second one there the server would refuse.
        EXPECT_FALSE(a.say("y"));
        EXPECT_FALSE(a.Attentionto(3));
        EXPECT_TRUE(a.turn(20));
        EXPECT_TRUE(a.turn_neck(5));
        EXPECT_EQ(Sent(), (std::vector<std::string>{ZCommand("(turn 20.00)"),
                                                    ZCommand("(turn_neck 5.00)")}));
        ++r.say_count;
        ++r.turn_count;
        ++r.turn_neck_count;
        EXPECT_EQ(Fold(r), "");
        EXPECT_TRUE(a.say("z"));
        EXPECT_TRUE(a.Attentionto(0));
        EXPECT_EQ(Sent(),
                  (std::vector<std::string>{ZCommand("(say z)"), ZCommand("(attentionto off)")}));
        ++r.say_count;
        EXPECT_EQ(Fold(r), "");
    }
}

// In a run of overtaken decisions every server cycle still gets one say: each
// lands in the cycle after the one decided and stands there, so the next
// overtaken decision's say is no second one. The first decision in time after
// the run finds its cycle's say there already.
TEST_F(OvertakenWire, ARunOfThemGivesEveryCycleOneSay)
{
    SenseBodyInfo r;
    for (const char* say : {"a", "b", "c"}) {
        SCOPED_TRACE(say);
        Overtake(Overtaking::Read);
        EXPECT_TRUE(a.say(say));
        EXPECT_EQ(Sent(), std::vector<std::string>{ZCommand(std::string("(say ") + say + ")")});
        EXPECT_EQ(Fold(r), "");
        // Carried out in the cycle it landed in, counted by the next sense_body.
        ++r.say_count;
    }
    EXPECT_FALSE(a.say("d"));
    EXPECT_EQ(Fold(r), "");
    EXPECT_TRUE(a.say("e"));
    EXPECT_EQ(Sent(), std::vector<std::string>{ZCommand("(say e)")});
}

// While a tackle freezes me the server neither carries out nor counts my body
// commands: none goes out, the neck and the say do.
TEST_F(Wire, WhileATackleFreezesMeNoBodyCommandGoesOut)
{
    wm::Self.tackling = true;
    EXPECT_TRUE(a.BodyTaken());
    EXPECT_TRUE(EveryBodyCommandHeldBack());
    EXPECT_TRUE(a.turn_neck(20));
    EXPECT_TRUE(a.say("y"));
    EXPECT_EQ(Next(), ZCommand("(turn_neck 20.00)"));
    EXPECT_EQ(Next(), ZCommand("(say y)"));
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(a.UsedPower(100), 0.0f);
    wm::Self.tackling = false;
    EXPECT_TRUE(a.dash(50));
    EXPECT_EQ(Next(), ZCommand("(dash 50.00)"));
}

TEST_F(Wire, WhileTheClockStandsStillOnlySaysAndTacklesAreReported)
{
    // The body commands as in cycles of their own, all counted in one.
    a.dash(50);
    testsupport::FreeCycleSlots();
    a.kick(50, 0);
    testsupport::FreeCycleSlots();
    a.turn(10);
    testsupport::FreeCycleSlots();
    a.turn_neck(10);
    a.say("x");
    a.Tackle(50);
    sc.Cycle(101);
    wm::situation.ClockStopped = true;
    sc.SenseBody(SenseBodyInfo{});
    const std::string diag = Diagnostics([&] { a.ActionsInvalidation(); });
    EXPECT_EQ(diag, "Mine (player 3, time 101): Miss 1 says\n"
                    "Mine (player 3, time 101): Miss 1 tackles\n");
    EXPECT_EQ(a.DashEffect(100).mod(), 0.0f);
    EXPECT_EQ(a.KickEffect(100).mod(), 0.0f);
    EXPECT_EQ(a.TurnEffect(100), 0.0f);
    EXPECT_EQ(a.TurnNeckEffect(100), 0.0f);
    EXPECT_EQ(a.UsedPower(100), 0.0f);
    for (CMDType k : {CMD_dash, CMD_kick, CMD_turn, CMD_turn_neck, CMD_say, CMD_tackle})
        EXPECT_FALSE(a.Valid(k)) << k;
    wm::situation.ClockStopped = false;
}

// Counts at the ends of int in the sense_body: the sent counts follow them without an
// increment or a difference ever leaving int; a count below zero is taken as none.
TEST_F(Wire, CountsAtTheEndsOfIntNeverOverflow)
{
    constexpr int kTop = std::numeric_limits<int>::max();
    constexpr int kBottom = std::numeric_limits<int>::min();
    const struct {
        const char* name;
        int count;
        int sent;  // the sent counts after two cycles
    } cases[] = {{"the top of int", kTop, kTop}, {"the bottom of int", kBottom, 0}};
    int t = 100;
    for (const auto& c : cases) {
        SenseBodyInfo r;
        r.turn_count = r.dash_count = r.kick_count = r.turn_neck_count = r.say_count =
            r.tackle_count = c.count;
        r.catch_count = r.move_count = c.count;
        for (int cycle = 0; cycle < 2; ++cycle) {
            sc.Cycle(++t).SenseBody(r);
            Diagnostics([&] { a.ActionsInvalidation(); });
            a.turn(10);
            a.dash(50);
            a.kick(50, 0);
            a.turn_neck(10);
            a.say("x");
            a.Tackle(50);
        }
        sc.Cycle(++t).SenseBody(r);
        Diagnostics([&] { a.ActionsInvalidation(); });
        for (int k = 0; k < Actions::K_kinds; ++k)
            EXPECT_EQ(a.sent[k], c.sent) << c.name << " kind " << k;
        while (!Next().empty()) {
        }
    }
}
