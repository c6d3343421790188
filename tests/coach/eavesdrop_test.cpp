/*
 * Checks that, with eavesdrop on, the coach decodes the bit-coded says of its own players. A
 * CBitAuditory acting as speaker builds each message, and the text is replayed to the coach inside
 * a hear line. The coach's decoder keeps the items it heard, a count of messages, and the speaker,
 * cycle and text of the last message. Each say is credited to the cycle before the cycle it was
 * heard in. With eavesdrop off, a message is still counted but its items are not decoded.
 */
#include <gtest/gtest.h>

#include <string>

#include "coach/ocparam.h"
#include "receptiontest.h"
#include "serverlink/bitaudio.h"
#include "support/saysize.h"
#include "support/teamsay.h"

using testsupport::SaySize;

namespace {

class Eavesdrop : public receptiontest::Fixture {
protected:
    static std::string Hear(int cycle, int unum, const std::string& text)
    {
        // Team A is the left team in the team_names line, and the coach is on the left, so the
        // speaker is one of its own players.
        return "(hear " + std::to_string(cycle) + " (p \"A\" " + std::to_string(unum) + ") \"" +
               text + "\")";
    }
};

TEST_F(Eavesdrop, TheCoachDecodesThePlayersItems)
{
    SaySize size(20);
    CoachParam::instance().eavesdrop = true;
    // Said in cycle 29 by number 7: plain tags are team-mates, extended items opponents.
    rcc::alang::CBitAuditory speaker;
    speaker.SetSaySide(true);
    speaker.InitSay(0);
    CParseBit& say = speaker.SayBuffer();
    // The message holds a ball item, players 4 and 18, and a ctrl item, in that order.
    ASSERT_TRUE(speaker.SayBallItem(say, {10, -3}, 0.5f, 1, {0.8f, 0.2f}, 7));
    ASSERT_TRUE(speaker.SayPlayerItem(say, 4, {-20, 8}, 2.0f));
    ASSERT_TRUE(speaker.SayPlayerItem(say, 18, {30, 15}, 0.0f));
    ASSERT_TRUE(speaker.SayCtrlItem(say, {11, -2}));
    const std::string text = say.TransferToChar();
    ASSERT_EQ(text.size(), 14u);  // 2 + 34 + 14 + 20 + 14 bits

    Replay({"(init l ok)", "(ok team_names (team l A) (team r B))", Hear(30, 7, text)});
    const rcc::alang::CBitAuditory& decoder = agent.Decoder();
    // Player 18 is heard as "extend", not by its number.
    EXPECT_EQ(decoder.HeardItems(), "ball 4 extend ctrl ");
    EXPECT_EQ(decoder.Messages(), 1);
    EXPECT_EQ(decoder.LastSpeaker(), 7);
    EXPECT_EQ(decoder.LastCycle(), 30);
    EXPECT_EQ(decoder.LastText(), text);
    // Heard in cycle 30, so the say is credited to cycle 29.
    EXPECT_EQ(decoder.GetSpeaker(29), 7);
    // Nothing to rebuild against and not in play on: the values are taken and dropped.
    EXPECT_EQ(decoder.Stats().t_heard_myplayers, 1);
    EXPECT_EQ(decoder.Stats().t_heard_theirplayers, 1);
    EXPECT_EQ(decoder.Stats().abort_theirplayers, 0);

    // Said in cycle 30: the same item now names an opponent.
    Replay({Hear(31, 7, text)});
    EXPECT_EQ(decoder.HeardItems(), "ball 15 extend ctrl ");

    CoachParam::instance().eavesdrop = false;
    // The message is counted but not decoded, so the heard items are still those of the cycle-31
    // message.
    Replay({Hear(32, 7, "0")});
    EXPECT_EQ(decoder.Messages(), 2);
    EXPECT_EQ(decoder.HeardItems(), "ball 15 extend ctrl ");
}

TEST_F(Eavesdrop, ThePlayersMessageGivesTheSameItems)
{
    using testsupport::PlayersSay;
    SaySize size(PlayersSay::kSaySize);
    CoachParam::instance().eavesdrop = true;
    Replay({"(init l ok)", "(ok team_names (team l A) (team r B))",
            Hear(PlayersSay::kHeardCycle, PlayersSay::kSpeaker, PlayersSay::kText)});
    const rcc::alang::CBitAuditory& decoder = agent.Decoder();
    // The players' fixed message has to decode to the same items the fixture lists.
    EXPECT_EQ(decoder.HeardItems(), PlayersSay::kItems);
    EXPECT_EQ(decoder.LastText(), PlayersSay::kText);
    EXPECT_EQ(decoder.GetSpeaker(PlayersSay::kHeardCycle - 1), PlayersSay::kSpeaker);
}

TEST_F(Eavesdrop, ALongTextIsDecodedOnlyUpToTheCapacity)
{
    SaySize size(4000);  // 4,096 bits at most
    CoachParam::instance().eavesdrop = true;
    rcc::alang::CBitAuditory speaker;
    speaker.InitSay(0);
    int items = 0;
    // SayCtrlItem returns false once the buffer has no room left for another item.
    while (speaker.SayCtrlItem(speaker.SayBuffer(), {1, 1}))
        ++items;
    // After the 2 leading bits, 14 bits per item: (4096 - 2) / 14 = 292.
    ASSERT_EQ(items, (4096 - 2) / 14);
    std::string text = speaker.SayBuffer().TransferToChar();
    // The 'z' padding goes past the capacity; LastText still keeps all 5000 characters.
    text.resize(5000, 'z');

    Replay({"(init l ok)", "(ok team_names (team l A) (team r B))", Hear(12, 3, text)});
    const rcc::alang::CBitAuditory& decoder = agent.Decoder();
    std::string expected;
    for (int i = 0; i < items; ++i)
        expected += "ctrl ";
    // The last bits open a ball item that the capacity cuts short.
    EXPECT_EQ(decoder.HeardItems(), expected);
    // The ball item that was cut short is not counted.
    EXPECT_EQ(decoder.Stats().t_heard_ball, 0);
    EXPECT_EQ(decoder.LastText(), text);
}

}  // namespace
