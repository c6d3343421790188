#include "serverlink/sensory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "serverlink/netif.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/fakeserver.h"
#include "worldmodel/worldmodel.h"

using namespace std::chrono_literals;

TEST(Dispatch, MessageHeadGivesItsKind)
{
    struct Case {
        const char* msg;
        MessageKind kind;
    } cases[] = {
        {"(see 12 ((b) 10 0))", MK_See},
        {"(sense_body 12 (view_mode high normal))", MK_SenseBody},
        {"(hear 12 referee play_on)", MK_Hear},
        {"(server_param (goal_width 14.02))", MK_ServerParam},
        {"(score 100 1 0)", MK_Score},
        {"(player_param (player_types 7))", MK_PlayerParam},
        {"(player_type (id 0))", MK_PlayerType},
        {"(fullstate 12 (pmode play_on))", MK_Fullstate},
        {"(change_player_type 3 2)", MK_ChangePlayerType},
        {"(init l 3 before_kick_off)", MK_Other},
        {"(ok clang (ver 7 8))", MK_Other},
        {"(error unknown_command)", MK_Other},
        {"(pla", MK_Other},
        {"(pla)", MK_Other},
        {"", MK_Other},
        {"(s", MK_Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sensory::Classify(c.msg), c.kind) << c.msg;
    EXPECT_EQ(Sensory::Classify(nullptr), MK_Other);
}

TEST(Dispatch, ScoreAndInitRepliesChangeNothing)
{
    Sensory s;
    s.Parse("(score 100 1 0)");
    EXPECT_EQ(s.LastMsgKind(), MK_Score);
    EXPECT_EQ(s.CurrentCycle(), -1);
    s.Parse("(init l 3 before_kick_off)");
    EXPECT_EQ(s.LastMsgKind(), MK_Other);
    EXPECT_EQ(s.CurrentCycle(), -1);
}

namespace {

class InitReply : public ::testing::Test {
protected:
    // No role number yet, whatever an earlier test left.
    void SetUp() override
    {
        ClientParam::Number = -1;
        Agent::MyNumber = -1;
    }
    void TearDown() override
    {
        ClientParam::IP_reconnect = -1;
        ClientParam::goalie = false;
        ClientParam::Number = -1;
        Agent::MyNumber = -1;
    }
    Sensory s;
};

}  // namespace

TEST_F(InitReply, InitGivesSideNumberAndFirstPlayMode)
{
    ASSERT_TRUE(s.Parse_initialize_message("(init r 7 before_kick_off)"));
    EXPECT_EQ(Agent::MyNumber, 7);
    EXPECT_EQ(wm::situation.MySide, 'r');
    EXPECT_EQ(wm::situation.TheirSide, 'l');
    EXPECT_EQ(s.MyGoalMarker, 1);
    EXPECT_EQ(s.TheirGoalMarker, 0);
    EXPECT_EQ(ClientParam::Number, 7);  // from the identity role map
    ASSERT_TRUE(s.Parse_initialize_message("(init l 2 play_on)"));
    EXPECT_EQ(wm::situation.MySide, 'l');
    EXPECT_EQ(s.MyGoalMarker, 0);
}

TEST_F(InitReply, ReconnectTakesTheNumberFromTheOption)
{
    ClientParam::IP_reconnect = 5;
    ASSERT_TRUE(s.Parse_initialize_message("(reconnect l play_on)"));
    EXPECT_EQ(Agent::MyNumber, 5);
}

TEST_F(InitReply, OtherRepliesAndBadNumbersAreRefused)
{
    for (const char* reply :
         {"(error no_more_team_or_player_or_goalie)", "(init l 0 before_kick_off)",
          "(init l 12 before_kick_off)", "(init l -3 play_on)", "(init x 3 play_on)", "(init l",
          "(ok clang (ver 7 8))", ""}) {
        EXPECT_FALSE(s.Parse_initialize_message(reply)) << reply;
    }
    ClientParam::IP_reconnect = 14;
    EXPECT_FALSE(s.Parse_initialize_message("(reconnect l play_on)"));
}

TEST_F(InitReply, LongPlayModeWordIsReadWithinBounds)
{
    const std::string reply = "(init l 3 b" + std::string(5000, 'x') + ")";
    EXPECT_TRUE(s.Parse_initialize_message(reply.c_str()));
    EXPECT_EQ(Agent::MyNumber, 3);
}

namespace {

const char* kFullSense =
    "(sense_body 41 (view_mode low wide) (stamina 3500.5 0.8) (speed 0.45 -30)"
    " (head_angle 20) (kick 3) (dash 17) (turn 9) (say 2) (turn_neck 6) (catch 1) (move 1)"
    " (change_view 4) (arm (movable 2) (expires 5) (target 10.5 -3.25) (count 1))"
    " (focus (target r 7) (count 3)) (tackle (expires 4) (count 8)))";

}  // namespace

TEST(SenseBody, EveryFieldLandsInTheRecord)
{
    wm::situation.MySide = 'l';
    Sensory s;
    s.Parse(kFullSense);
    ASSERT_TRUE(s.SensedInfKnown(41));
    const SenseBodyInfo& r = s.GetSenseBodyInfo(41);
    EXPECT_EQ(r.cycle, 41);
    EXPECT_FLOAT_EQ(r.stamina, 3500.5f);
    EXPECT_FLOAT_EQ(r.effort, 0.8f);
    EXPECT_FLOAT_EQ(r.speed, 0.45f);
    EXPECT_FLOAT_EQ(r.speed_dir, -30);
    EXPECT_FLOAT_EQ(r.head_angle, 20);
    EXPECT_EQ(r.view_width, VW_Wide);
    EXPECT_EQ(r.view_quality, VQ_Low);
    EXPECT_EQ(r.kick_count, 3);
    EXPECT_EQ(r.dash_count, 17);
    EXPECT_EQ(r.turn_count, 9);
    EXPECT_EQ(r.say_count, 2);
    EXPECT_EQ(r.turn_neck_count, 6);
    EXPECT_EQ(r.catch_count, 1);
    EXPECT_EQ(r.move_count, 1);
    EXPECT_EQ(r.arm_movable, 2);
    EXPECT_EQ(r.arm_expires, 5);
    EXPECT_FLOAT_EQ(r.arm_target.x, 10.5f);
    EXPECT_FLOAT_EQ(r.arm_target.y, -3.25f);
    EXPECT_EQ(r.arm_count, 1);
    EXPECT_EQ(r.focus_target, 18);  // the other side's number 7
    EXPECT_EQ(r.focus_count, 3);
    EXPECT_EQ(r.tackle_expires, 4);
    EXPECT_EQ(r.tackle_count, 8);
    EXPECT_EQ(s.ViewWidth, VW_Wide);
    EXPECT_EQ(s.ViewQuality, VQ_Low);
    EXPECT_EQ(s.CurrentCycle(), 41);
    EXPECT_TRUE(s.LastMsgIsSense());

    s.Parse("(sense_body 42 (view_mode high normal) (focus (target none) (count 0)))");
    EXPECT_EQ(s.GetSenseBodyInfo(42).focus_target, -1);
    // Without the fields, no count of catches and moves (not none carried out);
    // nor with a count no server makes.
    EXPECT_FALSE(s.GetSenseBodyInfo(42).catch_count);
    EXPECT_FALSE(s.GetSenseBodyInfo(42).move_count);
    s.Parse("(sense_body 43 (view_mode high narrow) (focus (target l 7) (count 0)))");
    EXPECT_EQ(s.GetSenseBodyInfo(43).focus_target, 7);
    // The record before the latest is still there.
    EXPECT_TRUE(s.SensedInfKnown(42));
    EXPECT_FALSE(s.SensedInfKnown(41));
    s.Parse("(sense_body 44 (view_mode high normal) (catch -1) (move 0))");
    EXPECT_FALSE(s.GetSenseBodyInfo(44).catch_count);
    EXPECT_EQ(s.GetSenseBodyInfo(44).move_count, 0);
}

TEST(SenseBody, ViewModeLetters)
{
    struct Case {
        const char* mode;
        VIEWQUALITY quality;
        VIEWWIDTH width;
    } cases[] = {
        {"high narrow", VQ_High, VW_Narrow},
        {"high normal", VQ_High, VW_Normal},
        {"high wide", VQ_High, VW_Wide},
        {"low narrow", VQ_Low, VW_Narrow},
        {"low normal", VQ_Low, VW_Normal},
        {"low wide", VQ_Low, VW_Wide},
        // Unknown words keep the mode in force (here low wide).
        {"medium xyz", VQ_Low, VW_Wide},
    };
    Sensory s;
    int t = 10;
    for (const Case& c : cases) {
        const std::string msg = "(sense_body " + std::to_string(t) + " (view_mode " + c.mode + "))";
        s.Parse(msg.c_str());
        EXPECT_EQ(s.GetSenseBodyInfo(t).view_quality, c.quality) << c.mode;
        EXPECT_EQ(s.GetSenseBodyInfo(t).view_width, c.width) << c.mode;
        ++t;
    }
}

TEST(SenseBody, DuplicateWithTheClockRunningIsNotStored)
{
    Sensory s;
    s.Parse("(sense_body 50 (view_mode high normal) (stamina 4000 1) (dash 5))");
    wm::situation.ClockStopped = false;
    s.SetMySensedInfo(VW_Wide, VQ_Low, 100, 0.5f, 1, 1, 1, 9, 9, 9, 9, 9, 50);
    const SenseBodyInfo& r = s.GetSenseBodyInfo(50);
    EXPECT_FLOAT_EQ(r.stamina, 4000);
    EXPECT_EQ(r.dash_count, 5);
    EXPECT_EQ(r.view_width, VW_Normal);
}

TEST(SenseBody, RepeatedTimeStopsTheClockAndShiftsOnce)
{
    FakeClock clock;
    ScopedClock use(clock);
    Sensory& s = Perceptron::sensory;
    s.Initialize();
    World::stopwatch.Setcachetime();
    s.Parse("(sense_body 300 (view_mode high normal) (stamina 4000 1))");
    const timeval first = World::stopwatch.GetRawData_Channel(0, 300);
    s.Parse("(see 300 ((b) 10 0))");
    ASSERT_EQ(s.LastSightTime(), 300);
    ASSERT_FALSE(wm::situation.ClockStopped);

    clock.AdvanceMs(100);
    World::stopwatch.Setcachetime();
    s.Parse("(sense_body 300 (view_mode high normal) (stamina 3000 1))");
    EXPECT_TRUE(wm::situation.ClockStopped);
    EXPECT_EQ(s.CurrentCycle(), 300);
    // Stored as a new record; every time moved back one step, once.
    EXPECT_FLOAT_EQ(s.GetSenseBodyInfo(300).stamina, 3000);
    EXPECT_TRUE(s.SensedInfKnown(299));
    EXPECT_EQ(s.LastSightTime(), 299);
    const timeval moved = World::stopwatch.GetRawData_Channel(0, 299);
    EXPECT_EQ(moved.tv_sec, first.tv_sec);
    EXPECT_EQ(moved.tv_usec, first.tv_usec);

    s.Parse("(sense_body 301 (view_mode high normal) (stamina 2000 1))");
    EXPECT_FALSE(wm::situation.ClockStopped);
    EXPECT_EQ(s.LastSightTime(), 299);
}

// While the clock stands still, each repeated sense_body is a step of its own:
// it is stored as the latest record, and the one before answers for the step
// before (as the freeze check of the commands reads it), under a standing
// clock and after it.
TEST(SenseBody, UnderAStandingClockTheRecordBeforeIsTheStepBefore)
{
    FakeClock clock;
    ScopedClock use(clock);
    Sensory& s = Perceptron::sensory;
    s.Initialize();
    const struct {
        int cycle;
        float stamina;
        int tackle_expires;
    } steps[] = {{400, 4000, 3}, {400, 3500, 2}, {400, 3000, 1}, {401, 2500, 0}, {402, 2000, 0}};
    const SenseBodyInfo* before = nullptr;
    float before_stamina = 0;
    int before_expires = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.stamina));
        clock.AdvanceMs(100);
        World::stopwatch.Setcachetime();
        const std::string text =
            "(sense_body " + std::to_string(step.cycle) + " (view_mode high normal) (stamina " +
            std::to_string(static_cast<int>(step.stamina)) + " 1) (tackle (expires " +
            std::to_string(step.tackle_expires) + ") (count 1)))";
        s.Parse(text.c_str());
        // The step now: the standing clock's repeated cycle, or the next one.
        const int now = wm::situation.CurrentTime;
        ASSERT_TRUE(s.SensedInfKnown(now));
        EXPECT_FLOAT_EQ(s.GetSenseBodyInfo(now).stamina, step.stamina);
        EXPECT_EQ(s.GetSenseBodyInfo(now).cycle, now);
        if (before != nullptr) {
            ASSERT_TRUE(s.SensedInfKnown(now - 1));
            const SenseBodyInfo& r = s.GetSenseBodyInfo(now - 1);
            EXPECT_FLOAT_EQ(r.stamina, before_stamina);
            EXPECT_EQ(r.tackle_expires, before_expires);
            EXPECT_EQ(r.cycle, now - 1);
        }
        before = &s.GetSenseBodyInfo(now);
        before_stamina = step.stamina;
        before_expires = step.tackle_expires;
    }
}

// A datagram that the network delivered twice arrives within a few
// milliseconds of the first; the server repeats a text only while its clock
// stands still, once a step. The second copy is dropped: no new decision, no
// standstill.
TEST(Duplicate, SameTextWithinATenthOfAStepIsDroppedLaterIsAStandstill)
{
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        long after_ms;
        bool taken;  // the second is taken as a message of its kind
        bool stopped;
    } cases[] = {
        {"sense_body again at once", "(sense_body 40 (view_mode high normal) (stamina 4000 1))",
         "(sense_body 40 (view_mode high normal) (stamina 4000 1))", 2, false, false},
        {"sense_body again 9 ms later", "(sense_body 40 (view_mode high normal) (stamina 4000 1))",
         "(sense_body 40 (view_mode high normal) (stamina 4000 1))", 9, false, false},
        {"sense_body again 40 ms later", "(sense_body 40 (view_mode high normal) (stamina 4000 1))",
         "(sense_body 40 (view_mode high normal) (stamina 4000 1))", 40, true, true},
        {"sense_body again a step later",
         "(sense_body 40 (view_mode high normal) (stamina 4000 1))",
         "(sense_body 40 (view_mode high normal) (stamina 4000 1))", 100, true, true},
        {"another sense_body of the same time at once",
         "(sense_body 40 (view_mode high normal) (stamina 4000 1))",
         "(sense_body 40 (view_mode high normal) (stamina 3990 1))", 2, true, true},
        {"see again at once", "(see 40 ((b) 10 0))", "(see 40 ((b) 10 0))", 2, false, false},
        {"hear again at once", "(hear 40 referee play_on)", "(hear 40 referee play_on)", 2, false,
         false},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        ScopedClock use(clock);
        ServerParam::instance().sim_st = 100;
        Sensory& s = Perceptron::sensory;
        s.Initialize();
        s.SetCurrentCycle(38);
        wm::situation.ClockStopped = false;
        World::stopwatch.Setcachetime();
        s.Parse("(sense_body 39 (view_mode high normal) (stamina 4000 1))");
        clock.AdvanceMs(100);
        World::stopwatch.Setcachetime();
        s.Parse(c.first);
        const MessageKind kind = s.LastMsgKind();
        ASSERT_NE(kind, MK_Other) << c.what;
        clock.AdvanceMs(c.after_ms);
        World::stopwatch.Setcachetime();
        s.Parse(c.second);
        EXPECT_EQ(s.LastMsgKind(), c.taken ? kind : MK_Other) << c.what;
        EXPECT_EQ(wm::situation.ClockStopped, c.stopped) << c.what;
    }
    wm::situation.ClockStopped = false;
}

// A server slowed down by slow_down_factor 2 runs and announces a step of 200 ms (the
// parameter set scales simulator_step by the factor, the server's message carries the
// scaled one): the network's copy is told from a standing clock's repeat by a tenth of
// that step, not of twice it.
TEST(Duplicate, ASlowedDownServersStepIsTheSimulatorStepItAnnounces)
{
    ServerParam& sp = ServerParam::instance();
    const int step_before = sp.sim_st;
    const int factor_before = sp.slow_down_factor;
    const int send_before = sp.send_st;
    const int sense_before = sp.sb_step;
    const struct {
        long after_ms;
        bool taken;
    } cases[] = {{15, false}, {30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after_ms);
        FakeClock clock;
        ScopedClock use(clock);
        Sensory& s = Perceptron::sensory;
        s.Initialize();
        s.Parse("(server_param (simulator_step 200)(slow_down_factor 2)(send_step 300)"
                "(sense_body_step 200))");
        ASSERT_EQ(sp.sim_st, 200);
        ASSERT_EQ(sp.slow_down_factor, 2);
        s.SetCurrentCycle(38);
        wm::situation.ClockStopped = false;
        World::stopwatch.Setcachetime();
        s.Parse("(sense_body 39 (view_mode high normal) (stamina 4000 1))");
        clock.AdvanceMs(c.after_ms);
        World::stopwatch.Setcachetime();
        s.Parse("(sense_body 39 (view_mode high normal) (stamina 4000 1))");
        EXPECT_EQ(s.LastMsgKind(), c.taken ? MK_SenseBody : MK_Other);
        EXPECT_EQ(wm::situation.ClockStopped, c.taken);
    }
    wm::situation.ClockStopped = false;
    sp.sim_st = step_before;
    sp.slow_down_factor = factor_before;
    sp.send_st = send_before;
    sp.sb_step = sense_before;
}

TEST(Sight, OlderSeeUpdatesTimesButIsNotTaken)
{
    Sensory s;
    s.Parse("(see 20 ((b) 10 0))");
    EXPECT_TRUE(s.SeenSinceUpdate());
    s.Reset();
    s.Parse("(see 18 ((b) 10 0))");
    EXPECT_EQ(s.LastSightTime(), 18);
    EXPECT_EQ(s.PrevSightTime(), 20);
    EXPECT_FALSE(s.SeenSinceUpdate());
}

TEST(Sight, ThirdSeeClearsThePerUpdateFlags)
{
    Sensory s;
    s.Parse("(see 20 ((b) 10 0))");
    s.Parse("(see 21 ((b) 10 0))");
    EXPECT_TRUE(s.SecondSeenSinceUpdate());
    s.RequestForget();
    s.Parse("(see 22 ((b) 10 0))");
    EXPECT_FALSE(s.ForgetRequested());
    EXPECT_TRUE(s.SeenSinceUpdate());
    EXPECT_FALSE(s.SecondSeenSinceUpdate());
}

TEST(CycleNumbers, OutsideTheMatchRangeDropTheMessage)
{
    const int saved_step = ServerParam::instance().sim_st;
    ServerParam::instance().sim_st = 100;
    const std::string bad[] = {"2147483647", "-2147483648", "-1", "10000001", "99999999999"};
    for (const std::string& t : bad) {
        Sensory s;
        s.Parse("(sense_body 40 (view_mode high normal))");
        s.Parse("(see 40 ((b) 10 0))");
        s.Parse("(hear 40 referee play_on)");
        for (const char* head : {"(sense_body ", "(see ", "(hear ", "(fullstate "}) {
            const std::string msg = head + t + " ((b) 10 0))";
            s.Parse(msg.c_str());
            EXPECT_EQ(s.LastMsgKind(), MK_Other) << msg;
            EXPECT_EQ(s.CurrentCycle(), 40) << msg;
            EXPECT_EQ(s.LastSightTime(), 40) << msg;
            EXPECT_EQ(s.LastHearTime(), 40) << msg;
        }
        // The next sight is still predicted from a sound cycle.
        s.Parse("(see 41 ((b) 10 0))");
        EXPECT_EQ(s.LastSightTime(), 41);
    }
    ServerParam::instance().sim_st = saved_step;
}

TEST(CycleNumbers, TheHighestAcceptedCycleStepsWithoutOverflow)
{
    const int saved_step = ServerParam::instance().sim_st;
    ServerParam::instance().sim_st = 100;
    Sensory s;
    s.Parse("(sense_body 10000000 (view_mode high normal))");
    s.Parse("(see 10000000 ((b) 10 0))");
    EXPECT_EQ(s.CurrentCycle(), 10000000);
    EXPECT_EQ(s.LastSightTime(), 10000000);
    // A jump of millions of sight cycles folds in only what the histories hold.
    s.Update_others(10000000);
    EXPECT_EQ(s.LastUnkProcessedCycle, 10000000);
    ServerParam::instance().sim_st = saved_step;
}

namespace {

// The view-mode decision on a see, with the server's sockets on loopback and
// the stopwatch on a fake clock.
class ViewChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        sock_.reset(Network::init_connection("127.0.0.1", server_.port()));
        ASSERT_TRUE(sock_);
        saved_sock_ = Network::sock;
        Network::sock = sock_.get();
        wm::situation.ClockStopped = false;
    }
    void TearDown() override { Network::sock = saved_sock_; }

    // A message taken now, as the receive thread takes one: stamped, then parsed.
    void Arrive(const std::string& text)
    {
        World::stopwatch.Setcachetime();
        s_.Parse(text.c_str());
    }
    static std::string SenseBody(int t, const char* in_force)
    {
        return "(sense_body " + std::to_string(t) + " (view_mode high " + in_force + "))";
    }
    static std::string See(int t, int ball = 10)
    {
        return "(see " + std::to_string(t) + " ((b) " + std::to_string(ball) + " 0))";
    }

    // A sense_body with the width in force, then a see elapsed ms later;
    // returns the view change sent, or "" when none was.
    std::string SeeAfter(VIEWWIDTH desired, VIEWQUALITY desired_quality, const char* in_force,
                         long elapsed)
    {
        static int cycle = 1000;
        ++cycle;
        // Each case on its own: no view change of a case before is pending.
        s_.Initialize();
        s_.SetDesireView(desired, desired_quality);
        Arrive(SenseBody(cycle, in_force));
        clock_.AdvanceMs(elapsed);
        Arrive(See(cycle));
        clock_.AdvanceMs(100 - elapsed);
        auto d = server_.receive(100ms);
        return d ? d->bytes : std::string();
    }

    FakeClock clock_;
    ScopedClock use_{clock_};
    testsupport::FakeServer server_;
    std::unique_ptr<Socket> sock_;
    Socket* saved_sock_ = nullptr;
    Sensory s_;
};

std::string ZSensory(const char* text)
{
    return std::string(text) + std::string(1, '\0');
}

}  // namespace

// Two sees in a cycle (a narrow view at a 100 ms step) must not both ask:
// the server takes the first view change of a cycle and refuses a second.
// The one taken is the view mode the see timing counts with.
TEST_F(ViewChange, AtMostOneACycleAndTheOneTakenIsBelieved)
{
    s_.Initialize();
    s_.SetDesireView(VW_Wide, VQ_High);
    Arrive(SenseBody(2001, "normal"));
    EXPECT_EQ(s_.MySightInterval(), 150);
    clock_.AdvanceMs(10);
    Arrive(See(2001));
    auto first = server_.receive(10s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes, ZSensory("(change_view wide high)"));
    EXPECT_EQ(s_.MySightInterval(), 300);
    EXPECT_EQ(s_.LastRequestedWidth, VW_Wide);
    // A second see of the cycle, and the control thread's own wish: no more.
    clock_.AdvanceMs(40);
    s_.SetDesireView(VW_Normal, VQ_High);
    Arrive(See(2001, 9));
    s_.change_view(VW_Narrow, VQ_High);
    EXPECT_FALSE(server_.receive(200ms));
    EXPECT_EQ(s_.MySightInterval(), 300);
    EXPECT_EQ(s_.LastRequestedWidth, VW_Wide);
    // The next cycle may ask again.
    clock_.AdvanceMs(50);
    Arrive(SenseBody(2002, "wide"));
    clock_.AdvanceMs(10);
    Arrive(See(2002));
    auto second = server_.receive(10s);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes, ZSensory("(change_view normal high)"));
    EXPECT_EQ(s_.MySightInterval(), 150);
}

// A receive thread that fell behind takes a see while the next cycle's sense_body waits
// in the socket: the server has begun that cycle, a view change now would land in it and
// its own see may ask for another. None goes out; the next cycle's see asks.
TEST_F(ViewChange, NoneOnceTheNextCyclesSenseBodyWaits)
{
    // The fake server learns the player's port from a change.
    ASSERT_EQ(SeeAfter(VW_Wide, VQ_High, "normal", 10), ZSensory("(change_view wide high)"));
    s_.SetDesireView(VW_Normal, VQ_High);
    Arrive(SenseBody(3002, "wide"));
    server_.send(SenseBody(3003, "wide"));
    // Bounded: the datagram is on its way through loopback.
    for (int i = 0; i < 1000 && !s_.NextSenseBodyWaits(); ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(s_.NextSenseBodyWaits());
    clock_.AdvanceMs(10);
    Arrive(See(3002));
    EXPECT_FALSE(server_.receive(200ms));
    ASSERT_EQ(Network::receive_message(StringBuffer::recvbuf, Network::sock), 1);
    clock_.AdvanceMs(90);
    Arrive(StringBuffer::recvbuf);
    EXPECT_FALSE(s_.NextSenseBodyWaits());
    clock_.AdvanceMs(10);
    Arrive(See(3003));
    auto second = server_.receive(10s);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes, ZSensory("(change_view normal high)"));
}

// A view change sent late in a cycle reaches the server in the next one, after
// that cycle's sense_body was written: the sense_body does not show it, and a
// second change in that cycle would be refused. The player asks again only a
// cycle later, when the change was lost.
TEST_F(ViewChange, AChangeTheNextSenseBodyDoesNotShowIsAskedForACycleLater)
{
    s_.Initialize();
    s_.SetDesireView(VW_Normal, VQ_High);
    const auto cycle = [&](int t, const char* in_force) {
        Arrive(SenseBody(t, in_force));
        clock_.AdvanceMs(10);
        Arrive(See(t));
        clock_.AdvanceMs(90);
    };
    const struct {
        const char* in_force;  // by the cycle's sense_body
        const char* sent;      // on its see; null for nothing
        int interval;          // of the view mode believed after the see
    } cycles[] = {
        {"wide", "(change_view normal high)", 150},
        // Not shown by the next sense_body: believed wide again, no second ask.
        {"wide", nullptr, 300},
        // Still not shown a cycle later: it was lost, and is asked for again.
        {"wide", "(change_view normal high)", 150},
        // Shown: nothing more.
        {"normal", nullptr, 150},
    };
    int t = 3000;
    for (const auto& c : cycles) {
        cycle(++t, c.in_force);
        if (c.sent != nullptr) {
            auto view = server_.receive(10s);
            ASSERT_TRUE(view) << t;
            EXPECT_EQ(view->bytes, ZSensory(c.sent)) << t;
        } else {
            EXPECT_FALSE(server_.receive(200ms)) << t;
        }
        EXPECT_EQ(s_.MySightInterval(), c.interval) << t;
    }
}

TEST_F(ViewChange, WhenANarrowOrNormalViewIsAskedFor)
{
    ServerParam::instance().send_st = 150;
    ServerParam::instance().sb_step = 100;
    struct Case {
        VIEWWIDTH desired;
        VIEWQUALITY quality;
        const char* in_force;
        long elapsed;
        std::string sent;
    } cases[] = {
        // 75 + 30 - 2 = 103 >= 100: narrow fits before the next sense_body.
        {VW_Narrow, VQ_High, "normal", 30, ZSensory("(change_view narrow high)")},
        {VW_Narrow, VQ_High, "wide", 30, ZSensory("(change_view narrow high)")},
        {VW_Narrow, VQ_High, "narrow", 30, ""},
        // 75 + 20 - 2 = 93 < 100: back to normal from narrow or wide.
        {VW_Narrow, VQ_High, "narrow", 20, ZSensory("(change_view normal high)")},
        {VW_Narrow, VQ_High, "wide", 20, ZSensory("(change_view normal high)")},
        {VW_Narrow, VQ_High, "normal", 20, ""},
        // 75 + 27 - 2 = 100: the bound itself fits.
        {VW_Narrow, VQ_High, "normal", 27, ZSensory("(change_view narrow high)")},
        {VW_Normal, VQ_High, "wide", 10, ZSensory("(change_view normal high)")},
        {VW_Normal, VQ_High, "narrow", 10, ZSensory("(change_view normal high)")},
        {VW_Normal, VQ_High, "normal", 10, ""},
        // A difference in quality alone sends nothing.
        {VW_Normal, VQ_Low, "normal", 10, ""},
        {VW_Wide, VQ_High, "normal", 10, ZSensory("(change_view wide high)")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeeAfter(c.desired, c.quality, c.in_force, c.elapsed), c.sent)
            << c.desired << " " << c.in_force << " " << c.elapsed;
    }
    EXPECT_EQ(s_.LastRequestedWidth, VW_Wide);
}
