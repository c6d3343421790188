// The team communication schedule on scenes of the scenario builder: what is said and to
// whom the player listens, read as the bytes the fake server receives on loopback.
#include "serverlink/auditorysystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "decision/agent.h"
#include "serverlink/audiodatamap.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "support/saysize.h"
#include "support/teamsay.h"
#include "worldmodel/worldmodel.h"

using namespace std::chrono_literals;
using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::SaySize;
using testsupport::Scenario;

namespace {

std::string Z(const std::string& text)
{
    return text + std::string(1, '\0');
}

PlayerState At(const TVector<float>& p, float radius = 0.0f)
{
    PlayerState s(p);
    s.active_radius = radius;
    return s;
}

// My socket on loopback with the fake server on the other end; number 3 on the left.
// In an even cycle the message speaks of the opponents in plain items, in an odd one of
// the team-mates.
class Schedule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link_.connected());
        std::snprintf(Perceptron::MyTeamName, sizeof(Perceptron::MyTeamName), "%s", "Mine");
        Perceptron::MyTeamNameLen = 4;
        link_.BeginCycle();
        sc.Me({{0, 0}});
        // Every opponent's formation point is where the ball is.
        for (int slot = 0; slot < 11; ++slot)
            wm::oppformation.InitFormation(slot, testsupport::PassThroughNetText(2, 2).c_str());
    }
    void TearDown() override
    {
        Perceptron::MyTeamName[0] = '\0';
        Perceptron::MyTeamNameLen = 0;
    }

    // The next datagram, "" when none comes.
    std::string Next() { return link_.Next(50ms); }
    // The text of the next say command; "" when the next datagram is none.
    std::string NextSay()
    {
        const std::string d = Next();
        const std::string head = "(say ";
        if (d.compare(0, head.size(), head) != 0 || d.size() < head.size() + 2)
            return "";
        return d.substr(head.size(), d.size() - head.size() - 2);
    }
    // The next attention command, skipping a say; "" when none comes.
    std::string NextAttention()
    {
        for (std::string d = Next(); !d.empty(); d = Next())
            if (d.rfind("(attentionto ", 0) == 0)
                return d;
        return "";
    }
    static int RangeOf(const std::string& text)
    {
        return text.empty() ? -1 : AudioDatamap::map_from_printablechar(text[0]) & 3;
    }

    // A ball whose kick by another player was found this cycle, so that it is said.
    void KickedBall(const TVector<float>& p)
    {
        ObjectState ball(p, {1.0f, 0.5f});
        ball.active_radius = 0.5f;
        sc.Ball(ball);
        wm::ball.kick_found = true;
    }

    Scenario sc{100, 'l', 3};
    testsupport::ServerLink link_;
    AuditoryProcessV8& audio = Perceptron::auditorysystem;
};

TEST_F(Schedule, NothingWhileTheClockStandsStill)
{
    KickedBall({18, 4});
    sc.Player(15, At({20, 5}));
    wm::Self.attention_target = 5;
    wm::situation.ClockStopped = true;
    audio.CommunicationV8();
    EXPECT_EQ(Next(), "");
}

TEST_F(Schedule, ABallItemAndOnePlayerInTenCharacters)
{
    // 60 bits: 2 + 34 for the ball leave 24, one player item of 16 at widths 5 and 5
    // and 8 more: twice the count, so widths 6 and 6 when it lies near its formation
    // point (the ball's position here), else 6 and 5.
    const struct {
        TVector<float> player;
        int range;
    } cases[] = {{{20, 5}, 3}, {{47, 5}, 3}, {{48, 5}, 1}, {{20, -26}, 1}, {{20, -25}, 3}};
    sc.Me({{30, 0}});
    for (const auto& c : cases) {
        KickedBall({18, 4});
        sc.Player(15, At(c.player, 1.0f));
        sc.Player(16, At({10, 10}, 3.0f));
        // A cycle of its own: one say a cycle.
        link_.BeginCycle();
        audio.CommunicationV8();
        const std::string text = NextSay();
        EXPECT_EQ(RangeOf(text), c.range) << c.player.x << " " << c.player.y;
        EXPECT_EQ(text.size(), 9u);  // 2 + 34 + 18 or 17 bits
        EXPECT_EQ(audio.BroadcastList().Num_datas(), 2);
    }
}

TEST_F(Schedule, RoomForPlayersDecidesTheWidths)
{
    const struct {
        int size;
        float off;  // how far the last player stands from its formation point
        int range;
        std::size_t length;  // the last two players are said at accuracy 1
    } cases[] = {{16, 0, 3, 15}, {16, 22, 1, 14}, {10, 0, 3, 10}};
    sc.Me({{20, 0}});
    for (const auto& c : cases) {
        const SaySize size(c.size);
        sc.Ball({{0, 0}});
        for (int k = 0; k < 5; ++k)
            sc.Player(12 + k, At({2.0f * k + (k == 4 ? c.off : 0.0f), -3.0f}, 0.5f * k));
        // A cycle of its own: one say a cycle.
        link_.BeginCycle();
        audio.CommunicationV8();
        const std::string text = NextSay();
        EXPECT_EQ(RangeOf(text), c.range) << c.size << " " << c.off;
        EXPECT_EQ(text.size(), c.length) << c.size << " " << c.off;
    }
}

TEST_F(Schedule, TheSentTextDecodesBackToTheWorldItCameFrom)
{
    const SaySize size(testsupport::PlayersSay::kSaySize);
    KickedBall({18, 4});
    wm::situation.BallController = 14;
    const TVector<float> where[] = {{20, 5}, {25, -10}, {5, 12}};
    for (int k = 0; k < 3; ++k)
        sc.Player(12 + k, At(where[k], 1.0f));
    audio.CommunicationV8();
    const std::string text = NextSay();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text, testsupport::PlayersSay::kText);

    // A team-mate who knows little: only the ball roughly, and nothing of the players.
    Scenario hearer(101, 'l', 5);
    const SaySize again(16);
    ObjectState ball({16, 2});
    ball.active_radius = 3.0f;
    hearer.Ball(ball);
    for (int slot = 0; slot < 11; ++slot)
        wm::oppformation.InitFormation(slot, testsupport::PassThroughNetText(2, 2).c_str());
    Perceptron::auditorysystem.ProcessMsg(text.c_str(), 3, 101);
    EXPECT_EQ(Perceptron::auditorysystem.HeardItems(), testsupport::PlayersSay::kItems);
    ASSERT_TRUE(wm::ball.heard_pos_pending);
    EXPECT_LE(wm::ball.heard_pos.data.dist({18, 4}), wm::ball.heard_pos.data.delta);
    EXPECT_TRUE(wm::GetPlayer(14).heard_control.data);
    for (int k = 0; k < 3; ++k) {
        const Player& p = wm::GetPlayer(12 + k);
        ASSERT_TRUE(p.heard_pos_pending) << k;
        EXPECT_LE(p.heard_pos.data.dist(where[k]), p.heard_pos.data.delta) << k;
    }
}

TEST_F(Schedule, TeammatesFartherThanThirtyAreNotSaid)
{
    sc.Cycle(101);
    sc.Me({{0, 0}});
    sc.Ball({{0, 0}});
    sc.Player(5, At({30, 0}, 1.0f));
    sc.Player(6, At({0, -31}, 0.0f));
    sc.Player(7, At({-10, 0}, 8.0f));
    audio.CommunicationV8();
    const Index<int, 11>& list = audio.BroadcastList();
    ASSERT_EQ(list.Num_datas(), 2);
    EXPECT_EQ(list.Data(0), 3);  // myself first
    EXPECT_EQ(list.Data(1), 5);
    // Player 7's error is beyond what a message carries.
    EXPECT_FALSE(NextSay().empty());
}

TEST_F(Schedule, TheBallActionCarriedOutOpensTheMessage)
{
    // Cycle 101: plain items name team-mates, myself among them.
    const struct {
        int stamp;  // cycle of the mediator's record
        bool sent_away;
        const char* items;
        int listed;
    } cases[] = {
        {101, false, "ctrl 5 ", 1},   // a dribble: my position is in the control item
        {101, true, "pass 3 5 ", 2},  // a pass
        {100, false, "3 5 ", 2},      // last cycle's action is not told
    };
    for (const auto& c : cases) {
        sc.Cycle(101);
        sc.Me({{0, 0}});
        sc.Ball({{0.5f, 0}, {0.3f, 0}});
        sc.Player(5, At({10, 0}, 1.0f));
        Agent::mediator.announce_pass.Setdata(c.sent_away, c.stamp);
        // A cycle of its own: one say a cycle.
        link_.BeginCycle();
        audio.CommunicationV8();
        EXPECT_EQ(audio.SaidControl(), c.items[0] == 'c') << c.items;
        EXPECT_EQ(audio.BroadcastList().Num_datas(), c.listed) << c.items;
        rcc::alang::CBitAuditory decoder;
        decoder.ProcessMsg(NextSay().c_str(), 3, 102);
        EXPECT_EQ(decoder.HeardItems(), c.items);
    }
}

TEST_F(Schedule, AttentionGoesOffWhenNobodyQualifies)
{
    sc.Ball({{0, 0}});
    wm::Self.attention_target = 5;
    audio.CommunicationV8();
    EXPECT_EQ(NextSay(), "");  // nothing to say: the next datagram is no say
    EXPECT_EQ(link_.server().record().back().bytes, Z("(attentionto off)"));
    wm::Self.attention_target = -1;
    audio.CommunicationV8();
    EXPECT_EQ(Next(), "");
}

TEST_F(Schedule, TheGoalieUnderAttackListensToTheBackOfTheBallsFlank)
{
    // Cycle 100 with number 3: (100 + 3) mod 3 is 1. The ball is theirs, deep in our half.
    wm::Self.is_goalie = true;
    wm::situation.state = FieldState();
    sc.Ball({{-20, 5}});
    const int back = wm::formationset.GetRolemap().Getassign(2) == 3
                         ? wm::formationset.GetRolemap().Getassign(3)
                         : wm::formationset.GetRolemap().Getassign(2);
    ASSERT_GE(back, 1);
    ASSERT_LE(back, 11);
    ASSERT_NE(back, 3);

    // Never seen nor heard of: perhaps not on the pitch, so attention goes off.
    wm::Self.attention_target = 5;
    audio.CommunicationV8();
    EXPECT_EQ(NextAttention(), Z("(attentionto off)"));

    // The next cycle, whose one attention is still to send.
    testsupport::FreeCycleSlots();
    sc.Player(back, At({-15, 10}));
    wm::Self.attention_target = -1;
    audio.CommunicationV8();
    EXPECT_EQ(NextAttention(), Z("(attentionto Mine " + std::to_string(back) + ")"));
    wm::Self.is_goalie = false;
}

TEST_F(Schedule, WithoutTheBallListenToTheTeammateNearestItWithinHearing)
{
    // 0.9 x audio_cut_dist from me at most.
    const float limit = 0.9f * static_cast<float>(ServerParam::instance().audio_dist);
    sc.Ball({{limit + 5, 0}});
    wm::ball.forget();
    sc.Player(5, At({limit + 1, 0}));
    sc.Player(6, At({limit - 1, 3}));
    sc.Player(7, At({0, 10}));
    wm::FieldInfo.SetArounds();
    EXPECT_TRUE(audio.AttentionBall());
    EXPECT_EQ(Next(), Z("(attentionto Mine 6)"));

    sc.Player(6, At({limit + 0.5f, 3}));
    sc.Player(7, At({limit + 3, 30}));
    wm::FieldInfo.SetArounds();
    EXPECT_FALSE(audio.AttentionBall());
    EXPECT_EQ(Next(), "");
}

}  // namespace
