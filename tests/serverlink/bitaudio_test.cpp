// The player's team-message codec on the world model: a scene of the scenario builder
// says its items, another scene hears them into the hearing records of the ball and the
// players.
#include "serverlink/bitaudio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "serverlink/audiodatamap.h"
#include "serverlink/perceptron.h"
#include "support/decisionlog.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "support/saysize.h"
#include "support/teamsay.h"
#include "worldmodel/worldmodel.h"

using testsupport::DecisionLog;
using testsupport::PlayerState;
using testsupport::SaySize;
using testsupport::Scenario;

namespace {

using Item = std::function<bool(CBitAuditory&, CParseBit&)>;

// The say text of the items, composed from the world model as it stands.
std::string Say(int range, const std::vector<Item>& items, int x_bits = 5, int y_bits = 5)
{
    // A fresh speaker on each call, whose side comes from the player's number and the current
    // cycle, so Say must run while a scene sets both.
    CBitAuditory speaker;
    speaker.SetSaySide(AudioDatamap::SideSpeak(Agent::MyNumber, wm::situation.CurrentTime));
    // The bit widths of the coordinates in player items; the formation test widens them for the
    // higher ranges.
    speaker.SetSayWidths(x_bits, y_bits);
    return testsupport::ComposeSay(speaker, range, items);
}

Item BallItem()
{
    return [](CBitAuditory& c, CParseBit& b) { return c.SayBall(b); };
}
Item CtrlItem()
{
    return [](CBitAuditory& c, CParseBit& b) { return c.SayCtrl(b); };
}
Item PassItem()
{
    return [](CBitAuditory& c, CParseBit& b) { return c.SayPass(b); };
}
// The id is captured by value, so each item says the player it was made for.
Item PlayerItem(int id)
{
    return [id](CBitAuditory& c, CParseBit& b) { return c.SayPlayer(b, id); };
}

// The radius is the uncertainty the codec sees; the log in WhatIsKnownTooBadlyIsNotSaid reports
// 15.5 as the delta.
PlayerState AtBitaudio(const TVector<float>& p, float radius)
{
    PlayerState s(p);
    s.active_radius = radius;
    return s;
}

// A heard record carries the cycle the item was said in, not the cycle it was heard in, and the
// true position must lie within the record's delta.
void ExpectHeard(const MobileObject& o, const TVector<float>& truth, int cycle, const char* what)
{
    ASSERT_TRUE(o.heard_pos_pending) << what;
    EXPECT_EQ(o.heard_pos.time, cycle) << what;
    EXPECT_LE(o.heard_pos.data.dist(truth), o.heard_pos.data.delta) << what;
}

TEST(PlayersCodec, ItemsOfTheSpeakersWorldComeBackIntoTheHearersRecords)
{
    // Number 7 says in an odd and in an even cycle: plain tags name team-mates, then
    // opponents; the other side goes into extended items.
    const struct {
        int cycle;
        int plain;     // said in a plain item
        int extended;  // said in an extended item
        const char* items;
    } parities[] = {{99, 4, 18, "ball 4 extend 3 ctrl "},
                    {100, 15, 5, "ball 15 extend extend ctrl "}};
    for (const auto& c : parities) {
        std::string text;
        {
            // The speaker's scene exists only in this block, so it goes out of scope before the
            // hearer's scene is built; only the text crosses over.
            Scenario speaker(c.cycle, 'l', 7);
            const SaySize size(20);  // after the scene, which sets the defaults
            speaker.Me({{11, -2}});
            testsupport::ObjectState ball({10, -3}, {0.8f, 0.2f});
            ball.active_radius = 0.5f;
            speaker.Ball(ball);
            // The speaker controls the ball, so the closing control item names number 7.
            wm::situation.BallController = 7;
            speaker.Player(c.plain, AtBitaudio({-20, 8}, 2.0f));
            speaker.Player(c.extended, AtBitaudio({30, 15}, 0.0f));
            speaker.Player(3, AtBitaudio({-5, 5}, 0.0f));
            text = Say(0, {BallItem(), PlayerItem(c.plain), PlayerItem(c.extended), PlayerItem(3),
                           CtrlItem()});
        }
        // Heard one cycle later by number 3, whose view of the ball and the players differs
        // slightly from the speaker's.
        Scenario hearer(c.cycle + 1, 'l', 3);
        const SaySize size(20);
        hearer.Me({{-5, 4}});
        testsupport::ObjectState ball({11, -2});
        ball.active_radius = 2.0f;
        hearer.Ball(ball);
        hearer.Player(c.plain, AtBitaudio({-19, 8}, 1.0f));
        hearer.Player(c.extended, AtBitaudio({29, 14}, 1.0f));
        hearer.Player(7, AtBitaudio({12, -1}, 1.0f));
        Perceptron::auditorysystem.ProcessMsg(text.c_str(), 7, c.cycle + 1);

        EXPECT_EQ(Perceptron::auditorysystem.HeardItems(), c.items);
        ExpectHeard(wm::ball, {10, -3}, c.cycle, "ball");
        EXPECT_FLOAT_EQ(wm::ball.heard_pos.data.delta, 1.5f);
        // The control item came last: the ball stands at the speaker's feet.
        ASSERT_TRUE(wm::ball.heard_vel_pending);
        EXPECT_FLOAT_EQ(wm::ball.heard_vel.data.mod(), 0.0f);
        EXPECT_EQ(wm::ball.heard_passing.time, c.cycle);
        ExpectHeard(wm::GetPlayer(c.plain), {-20, 8}, c.cycle, "plain");
        EXPECT_FLOAT_EQ(wm::GetPlayer(c.plain).heard_pos.data.delta, 4.0f);
        ExpectHeard(wm::GetPlayer(c.extended), {30, 15}, c.cycle, "extended");
        // The speaker is heard where it stood in its own scene, (11, -2), not where the hearer
        // placed it.
        ExpectHeard(wm::GetPlayer(7), {11, -2}, c.cycle, "speaker");
        // I know where I am.
        EXPECT_FALSE(wm::Self.heard_pos_pending);
        // The control item sets a control record for every player but the hearer: true for the
        // speaker 7, false for the rest, each one stamped with the speaking cycle.
        for (int id = 1; id <= 22; ++id) {
            if (id == 3)
                continue;
            const Player& p = wm::GetPlayer(id);
            EXPECT_EQ(p.heard_control.time, c.cycle) << id;
            EXPECT_EQ(p.heard_control.data, id == 7) << id;
        }
    }
}

TEST(PlayersCodec, APassCarriesTheKickSentThisCycle)
{
    std::string text;
    {
        Scenario speaker(99, 'l', 7);
        speaker.Me({{10, 0}});
        speaker.Ball({{10.5f, 0}, {0.2f, 0}});
        speaker.KickEffect({1.5f, 0.5f});
        text = Say(0, {PassItem()});
    }
    Scenario hearer(100, 'l', 3);
    testsupport::ObjectState ball({12, 1});
    ball.active_radius = 3.0f;
    hearer.Ball(ball);
    Perceptron::auditorysystem.ProcessMsg(text.c_str(), 7, 100);
    EXPECT_EQ(Perceptron::auditorysystem.HeardItems(), "pass ");
    ExpectHeard(wm::ball, {10.5f, 0}, 99, "ball");
    ASSERT_TRUE(wm::ball.heard_vel_pending);
    // The heard velocity is the ball's (0.2, 0) plus the kick effect (1.5, 0.5), that is (1.7,
    // 0.5), within 0.2.
    EXPECT_NEAR(wm::ball.heard_vel.data.dist({1.7f, 0.5f}), 0.0f, 0.2f);
    EXPECT_EQ(wm::ball.heard_passing.time, 99);
}

TEST(PlayersCodec, WhatIsKnownTooBadlyIsNotSaid)
{
    Scenario sc(99, 'l', 7);
    sc.Me({{0, 0}});
    CBitAuditory speaker;
    CParseBit stream;
    // A ball last observed four cycles ago.
    sc.Ball({{1, 1}});
    // In cycle 99 a ball last updated in cycle 95 is too old to be said, while one updated in 96
    // is said.
    wm::ball.pos_update_time = 95;
    EXPECT_FALSE(speaker.SayBall(stream));
    wm::ball.pos_update_time = 96;
    EXPECT_TRUE(speaker.SayBall(stream));
    const unsigned bits = stream.GetTotalBits();
    // The accepted ball item takes 34 bits, and the refused player items below must leave this
    // count unchanged.
    EXPECT_EQ(bits, 34u);

    DecisionLog log;
    sc.Player(4, AtBitaudio({-20, 8}, 15.5f));
    // An uncertainty of 15.5 is too large for a player item; the refusal is logged with the
    // confidence, the position and the delta.
    EXPECT_FALSE(speaker.SayPlayer(stream, 4));
    EXPECT_EQ(log.Count("fail to say 4, conf1.00, pos(-20.00, 8.00), delta15.5"), 1);
    // Ids 0 and 23 lie outside 1 to 22 and are refused.
    EXPECT_FALSE(speaker.SayPlayer(stream, 0));
    EXPECT_FALSE(speaker.SayPlayer(stream, 23));
    EXPECT_EQ(stream.GetTotalBits(), bits);
}

TEST(PlayersCodec, UnknownPlayersAreRebuiltFromTheFormationInPlayOn)
{
    // Number 7 in cycle 100: plain tags name opponents. Opponent 4 (id 15) at (20, 5).
    std::string said[4];
    {
        Scenario speaker(100, 'l', 7);
        speaker.Player(15, AtBitaudio({20, 5}, 0.0f));
        for (int range = 0; range < 4; ++range) {
            // Range 0 uses widths 5 and 5, ranges 1 and 2 use 6 and 5, and range 3 uses 6 and 6.
            const int x_bits = range == 0 ? 5 : 6;
            const int y_bits = range == 3 ? 6 : 5;
            said[range] = Say(range, {PlayerItem(15)}, x_bits, y_bits);
        }
    }
    const TVector<float> truth(20, 5);
    const struct {
        int range;
        int mode;
        bool net;
        bool heard;
        bool aborted;
    } cases[] = {
        {2, 17, true, true, false},  {3, 17, true, true, false}, {1, 17, true, false, true},
        {2, 17, false, false, true}, {0, 17, true, false, true}, {0, 2, false, true, false},
    };
    // In mode 17, ranges 2 and 3 are heard when the opponents' formation is set and aborted
    // without it, and ranges 0 and 1 are aborted; in mode 2, range 0 is heard with no formation
    // set.
    for (const auto& c : cases) {
        Scenario hearer(101, 'l', 3);
        hearer.PlayMode(c.mode);
        hearer.Ball({{18, 4}});
        if (c.net) {
            // Only slot 3 gets a formation, the slot this test pairs with opponent 4, id 15.
            ASSERT_TRUE(
                wm::oppformation.InitFormation(3, testsupport::PassThroughNetText(2, 2).c_str()));
        }
        // The log collects the messages, so an abort shows up as one line naming id 15.
        DecisionLog log(DecisionLog::Channels::All, DecisionLog::Of::Messages);
        Perceptron::auditorysystem.ProcessMsg(said[c.range].c_str(), 7, 101);
        const Player& opp = wm::GetPlayer(15);
        EXPECT_EQ(opp.heard_pos_pending, c.heard) << c.range << " " << c.mode;
        EXPECT_EQ(log.Count("abort hear 15"), c.aborted ? 1 : 0) << c.range << " " << c.mode;
        if (!c.heard)
            continue;
        if (c.mode == 17) {
            EXPECT_LE(opp.heard_pos.data.dist(truth), opp.heard_pos.data.delta) << c.range;
            // An opponent heard in mode 17 counts as one fix of their players.
            EXPECT_EQ(Perceptron::auditorysystem.Stats().t_fix_theirplayers, 1);
        } else {
            // Outside play on the fields are read against (0, 0).
            EXPECT_FLOAT_EQ(opp.heard_pos.data.x,
                            AudioDatamap::c2f_x(AudioDatamap::f2c_x(20, 0, 5), 0, 5, 0));
            // y takes the same path: it is coded and decoded against 0, so the heard value is 5
            // rounded to what the code holds.
            EXPECT_FLOAT_EQ(opp.heard_pos.data.y,
                            AudioDatamap::c2f_y(AudioDatamap::f2c_y(5, 0, 5), 0, 5, 0));
        }
    }
}

}  // namespace
