/*
 * Checks the team message codec in both directions: a speaker writes items into a say buffer, and
 * a hearer decodes the text back through its hooks. Recorder stands in for a player: the test
 * fills in its estimates, formation points, play-on flag and kickable area beforehand, and its
 * overridden hooks append each decoded result to `heard` in call order. SayTeamcodec builds one
 * say text from item writers, and ProcessMsg on a fresh Recorder reads it back. The checks cover
 * bit counts, the six-bit characters, error bounds, cycle parity for plain and extended tags,
 * truncated or overfull messages, the hearer's statistics and log, and the speaker record.
 */
#include "serverlink/teamcodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/logunit.h"
#include "serverlink/audiodatamap.h"
#include "support/fakeserver.h"
#include "support/saysize.h"
#include "support/teamsay.h"

using testsupport::SaySize;

namespace {

// One result of decoding as the hooks received it.
struct HeardTeamcodec {
    // A hook name. Ids are only meaningful for "player" and "controller", so Trace prints them
    // only for those two.
    std::string what;  // "ball", "vel", "player", "pass", "controller"
    int id;
    TVector<float> value;
    float delta;
    int time;
};

// A codec whose picture of the world is set by the test and whose hooks record.
class Recorder : public TeamCodec {
public:
    std::vector<HeardTeamcodec> heard;
    // Positions and errors that Reference hands to the codec. An id missing from the map means no
    // estimate, so Reference returns false.
    std::map<int, std::pair<TVector<float>, float>> estimates;  // id 0: the ball
    std::map<int, TVector<float>> formation;
    bool play_on = false;
    bool forgotten = false;
    float kickable = 0.0f;
    LogInfo* log = nullptr;

    // The hooks called, in order, each with the id it named: "pass controller0 ball vel".
    std::string Trace() const
    {
        std::string trace;
        for (const HeardTeamcodec& h : heard) {
            trace += (trace.empty() ? "" : " ") + h.what;
            if (h.what == "controller" || h.what == "player")
                trace += std::to_string(h.id);
        }
        return trace;
    }

    // All recorded results of one hook, in the order they were heard. An empty vector means that
    // hook never fired.
    std::vector<HeardTeamcodec> Of(const std::string& what) const
    {
        std::vector<HeardTeamcodec> found;
        for (const HeardTeamcodec& h : heard) {
            if (h.what == what)
                found.push_back(h);
        }
        return found;
    }

protected:
    // The ball hooks record id 0, which matches the ball's key in `estimates`. Each hook copies
    // the position, its error and the cycle from the timed data.
    void HearBallPos(const TimedData<NoiseVector>& p) override { Add("ball", 0, p); }
    void HearBallVel(const TimedData<NoiseVector>& v) override { Add("vel", 0, v); }
    void HearPlayerPos(const TimedData<NoiseVector>& p, int id) override { Add("player", id, p); }
    // A pass records its cycle as `time`. A controller records only its id, with zeroed position,
    // error and time.
    void HearPass(int cycle) override { heard.push_back({"pass", 0, {}, 0, cycle}); }
    void HearBallController(int id) override { heard.push_back({"controller", id, {}, 0, 0}); }

    // Hands back the stored position and error. A test can therefore make an estimate good or poor
    // just by the error it stores.
    bool Reference(int id, TVector<float>& pos, float& delta) const override
    {
        const auto it = estimates.find(id);
        if (it == estimates.end())
            return false;
        pos = it->second.first;
        delta = it->second.second;
        return true;
    }
    bool FormationReference(int id, TVector<float>& point) const override
    {
        const auto it = formation.find(id);
        if (it == formation.end())
            return false;
        point = it->second;
        return true;
    }
    bool IsPlayOn() const override { return play_on; }
    bool IsBallForgotten() const override { return forgotten; }
    float KickableArea(int) const override { return kickable; }
    LogInfo* MessageLog() const override { return log; }

private:
    void Add(const char* what, int id, const TimedData<NoiseVector>& d)
    {
        heard.push_back({what, id, d.data, d.data.delta, d.time});
    }
};

using Writer = std::function<bool(TeamCodec&, CParseBit&)>;

// The say text of one message of the given range type, side and player widths.
std::string SayTeamcodec(int range, bool side, const std::vector<Writer>& items, int x_bits = 5,
                         int y_bits = 5)
{
    // The writing Recorder only needs its side and widths set. Its hooks and maps are never
    // consulted while composing.
    Recorder speaker;
    speaker.SetSaySide(side);
    speaker.SetSayWidths(x_bits, y_bits);
    return testsupport::ComposeSay<TeamCodec>(speaker, range, items);
}

// The writers capture their arguments by value, so a case table can keep them and call them later
// on any codec and buffer.
Writer PlayerWriter(int id, TVector<float> pos, float delta)
{
    return [=](TeamCodec& c, CParseBit& b) { return c.SayPlayerItem(b, id, pos, delta); };
}

Writer BallWriter(TVector<float> pos, float delta, int delay, TVector<float> vel, int controller)
{
    return [=](TeamCodec& c, CParseBit& b) {
        return c.SayBallItem(b, pos, delta, delay, vel, controller);
    };
}

Writer Ctrl(TVector<float> pos)
{
    return [=](TeamCodec& c, CParseBit& b) { return c.SayCtrlItem(b, pos); };
}

// Maps each printable character back to its six-bit value, so a test can check the exact bits that
// were sent.
std::vector<int> SixBitValues(const std::string& text)
{
    std::vector<int> values;
    for (char c : text)
        values.push_back(AudioDatamap::map_from_printablechar(c));
    return values;
}

// Passes when the decoded point lies within the error that the hearer reported for it.
void ExpectWithin(const HeardTeamcodec& h, const TVector<float>& truth, const char* what)
{
    EXPECT_LE(h.value.dist(truth), h.delta) << what << " at " << h.value.x << " " << h.value.y;
}

class TeamCodecTest : public ::testing::Test {
protected:
    // Every test starts with a say size of 10. Tests that declare `SaySize wide(20)` use the
    // larger size while that object lives.
    SaySize size{10};
};

TEST_F(TeamCodecTest, APlayerItemInSixBitCharacters)
{
    // Range 0, tag 5, accuracy 0, x 20 (field 24), y 0 (field 0).
    const std::string text = SayTeamcodec(0, true, {PlayerWriter(5, {20, 0}, 0.0f)});
    // Two range bits plus a 16-bit player item give 18 bits, exactly three characters.
    EXPECT_EQ(SixBitValues(text), (std::vector<int>{20, 32, 1}));
}

TEST_F(TeamCodecTest, BallPassAndControlItemsComeBackWithinTheirErrors)
{
    const TVector<float> at(20.3f, -7.1f);
    const TVector<float> vel(1.2f, 0.5f);

    Recorder speaker;
    CParseBit item;
    ASSERT_TRUE(speaker.SayBallItem(item, at, 1.0f, 2, vel, 7));
    // A ball item takes 34 bits. Messages later in this file use that figure when they work out
    // lengths and capacity.
    EXPECT_EQ(item.GetTotalBits(), 34u);

    Recorder hearer;
    hearer.estimates[0] = {{18, -5}, 3.0f};
    // Speaker 7 is heard in cycle 41, so every item belongs to the say cycle 40.
    hearer.ProcessMsg(SayTeamcodec(0, true, {BallWriter(at, 1.0f, 2, vel, 7)}).c_str(), 7, 41);
    EXPECT_EQ(hearer.HeardItems(), "ball ");
    ASSERT_EQ(hearer.Trace(), "ball vel controller7");
    EXPECT_EQ(hearer.heard[0].time, 40);
    // An accuracy of 0 decodes to an error of 1.5, whatever finer error the speaker had.
    EXPECT_FLOAT_EQ(hearer.heard[0].delta, 1.5f);
    ExpectWithin(hearer.heard[0], at, "ball");
    EXPECT_FLOAT_EQ(hearer.heard[1].delta, 2.0f);  // the delay
    EXPECT_LE(hearer.heard[1].value.dist(vel), 0.25f);

    Recorder pass;
    pass.estimates[0] = {{22, -9}, 15.0f};
    // A pass item carries the ball's position and velocity. The hearer's estimate here has an
    // error of 15, which is still enough to place the ball.
    pass.ProcessMsg(SayTeamcodec(0, true, {[&](TeamCodec& c, CParseBit& b) {
                                     return c.SayPassItem(b, at, vel);
                                 }})
                        .c_str(),
                    7, 41);
    EXPECT_EQ(pass.HeardItems(), "pass ");
    // A pass reports the pass, then controller 0, and only after that the ball and its velocity.
    ASSERT_EQ(pass.Trace(), "pass controller0 ball vel");
    EXPECT_EQ(pass.heard[0].time, 40);
    EXPECT_FLOAT_EQ(pass.heard[2].delta, 1.5f);
    ExpectWithin(pass.heard[2], at, "pass");
    // The velocity that comes with a pass has an error of 0, while the ball item's velocity
    // carried its delay of 2.
    EXPECT_FLOAT_EQ(pass.heard[3].delta, 0.0f);
    EXPECT_LE(pass.heard[3].value.dist(vel), 0.25f);

    Recorder ctrl;
    ctrl.estimates[7] = {{11, 2}, 2.0f};
    ctrl.kickable = 1.085f;
    ctrl.ProcessMsg(SayTeamcodec(0, true, {Ctrl({10, 3})}).c_str(), 7, 41);
    EXPECT_EQ(ctrl.HeardItems(), "ctrl ");
    // A control item places the speaker at the said point as player 7. It then puts the ball there
    // too, with no speed.
    ASSERT_EQ(ctrl.Trace(), "pass controller7 player7 ball vel");
    ExpectWithin(ctrl.heard[2], {10, 3}, "ctrl");
    EXPECT_FLOAT_EQ(ctrl.heard[2].delta, 1.5f);
    // The ball's error is the speaker's error of 1.5 widened by the kickable area: 1.5 + 1.085.
    EXPECT_FLOAT_EQ(ctrl.heard[3].delta, 1.5f + 1.085f);
    EXPECT_FLOAT_EQ(ctrl.heard[4].value.mod(), 0.0f);

    // A speaker the hearer does not know: only the pass and the controller.
    Recorder unknown;
    unknown.ProcessMsg(SayTeamcodec(0, true, {Ctrl({10, 3})}).c_str(), 7, 41);
    EXPECT_EQ(unknown.Trace(), "pass controller7");
}

TEST_F(TeamCodecTest, PlayersComeBackAtBothParitiesPlainAndExtended)
{
    SaySize wide(20);
    const struct {
        int id;
        int heard_cycle;  // speaker 7; said one cycle earlier
        int range;
        int x_bits;
        int y_bits;
        const char* items;
    } cases[] = {
        {4, 32, 0, 5, 5, "4 "},  // said in 31: plain tags are team-mates
        {15, 32, 0, 5, 5, "extend "},
        {15, 31, 0, 5, 5, "15 "},  // said in 30: plain tags are
                                   // opponents
        {4, 31, 0, 5, 5, "extend "},
        {4, 32, 3, 6, 6, "4 "},
        {15, 32, 3, 6, 6, "extend "},
        {15, 31, 1, 6, 5, "15 "},
        {4, 31, 2, 6, 5, "extend "},
    };
    const TVector<float> at(-31.4f, 17.2f);
    for (const auto& c : cases) {
        for (float delta : {0.4f, 5.0f}) {
            // Which players get plain tags depends on the speaker and the say cycle. The speaker
            // therefore computes the side for heard_cycle - 1, the cycle in which the hearer dates
            // the item.
            const bool side = AudioDatamap::SideSpeak(7, c.heard_cycle - 1);
            const std::string text =
                SayTeamcodec(c.range, side, {PlayerWriter(c.id, at, delta)}, c.x_bits, c.y_bits);
            Recorder hearer;
            hearer.estimates[c.id] = {{-29.0f, 15.5f}, 4.0f};
            // HeardItems lists a player with a plain tag by its number, and one outside the plain
            // group as "extend". In both cases the player hook gets the real id.
            hearer.ProcessMsg(text.c_str(), 7, c.heard_cycle);
            EXPECT_EQ(hearer.HeardItems(), c.items) << c.id << " " << c.heard_cycle;
            ASSERT_EQ(hearer.heard.size(), 1u) << c.id << " " << c.heard_cycle;
            EXPECT_EQ(hearer.heard[0].id, c.id);
            EXPECT_EQ(hearer.heard[0].time, c.heard_cycle - 1);
            // Accuracy 0 gives 1.5; accuracy 2 would give 9, and a player's error is capped.
            EXPECT_FLOAT_EQ(hearer.heard[0].delta, delta < 1 ? 1.5f : 6.0f);
            ExpectWithin(hearer.heard[0], at, c.items);
        }
    }
}

TEST_F(TeamCodecTest, WhatCannotBeSaidWritesNothing)
{
    const TVector<float> at(1, 1);
    const struct {
        const char* what;
        Writer writer;
    } cases[] = {
        {"ball seen four cycles ago", BallWriter(at, 0.0f, 4, {}, 0)},
        {"ball with a negative delay", BallWriter(at, 0.0f, -1, {}, 0)},
        {"ball at accuracy 4", BallWriter(at, 15.5f, 0, {}, 0)},
        {"player at accuracy 4", PlayerWriter(3, at, 15.5f)},
        {"no player", PlayerWriter(0, at, 0.0f)},
        {"player without a number", PlayerWriter(23, at, 0.0f)},
    };
    for (const auto& c : cases) {
        Recorder speaker;
        CParseBit buffer;
        // The buffer starts with 2 bits already in it. A writer that refuses must leave it at
        // exactly 2 bits, with no part of its item written.
        ASSERT_TRUE(buffer.AddValue(3, 2));
        EXPECT_FALSE(c.writer(speaker, buffer)) << c.what;
        EXPECT_EQ(buffer.GetTotalBits(), 2u) << c.what;
    }
    // Accuracy 3 is still said; the ball keeps its whole error of 19.
    Recorder hearer;
    hearer.estimates[0] = {{0, 0}, 10.0f};
    // Accuracy 3 comes from an error of 15. Speaker 2 is heard in cycle 11, and the ball estimate
    // has an error of 10.
    hearer.ProcessMsg(SayTeamcodec(0, true, {BallWriter({3, 4}, 15.0f, 3, {}, 25)}).c_str(), 2, 11);
    ASSERT_EQ(hearer.Of("ball").size(), 1u);
    // The decoded ball's error is 19, not limited by the estimate's error of 10.
    EXPECT_FLOAT_EQ(hearer.Of("ball")[0].delta, 19.0f);
    EXPECT_EQ(hearer.Of("controller")[0].id, 0);  // 25 names nobody
}

TEST_F(TeamCodecTest, AnItemThatWouldPassTheCapacityIsLeftOutWhole)
{
    Recorder speaker;
    speaker.SetSaySide(true);
    speaker.InitSay(0);
    CParseBit& say = speaker.SayBuffer();
    // The ball takes 34 bits and the player 16, so with the 2 range bits the buffer holds 52 bits.
    ASSERT_TRUE(speaker.SayBallItem(say, {5, 5}, 0.0f, 0, {1, 0}, 0));
    ASSERT_TRUE(speaker.SayPlayerItem(say, 4, {-5, 5}, 0.0f));
    EXPECT_EQ(say.GetTotalBits(), 52u);
    // Neither a 16-bit player item nor a 14-bit control item fits in what remains of the fixture's
    // say size. Each returns false and writes nothing.
    EXPECT_FALSE(speaker.SayPlayerItem(say, 6, {-5, 5}, 0.0f));
    EXPECT_FALSE(speaker.SayCtrlItem(say, {-5, 5}));
    EXPECT_EQ(say.GetTotalBits(), 52u);
    const std::string text = say.TransferToChar();
    // The 52 bits are rounded up to 9 six-bit characters, which is 54 bits.
    EXPECT_EQ(text.size(), 9u);

    Recorder hearer;
    hearer.estimates[0] = {{5, 5}, 1.0f};
    hearer.estimates[4] = {{-5, 5}, 1.0f};
    // The hearer's estimates for the ball and player 4 sit on the said points, so both items
    // decode.
    hearer.ProcessMsg(text.c_str(), 1, 2);  // said in 1 by 1: team-mates plain
    EXPECT_EQ(hearer.HeardItems(), "ball 4 ");
}

TEST_F(TeamCodecTest, AnExtendedItemAfterTheBallUsesTheRangeWidths)
{
    SaySize wide(20);
    const TVector<float> opp(40.0f, -25.0f);
    const TVector<float> mate(-40.0f, 25.0f);
    const std::string text =
        SayTeamcodec(3, true,
                     {BallWriter({1, 2}, 0.0f, 0, {}, 0), PlayerWriter(20, opp, 0.0f),
                      PlayerWriter(3, mate, 0.0f)},
                     6, 6);
    Recorder hearer;
    hearer.estimates[0] = {{0, 0}, 1.0f};
    hearer.estimates[20] = {{20.0f, -5.0f}, 1.0f};
    hearer.estimates[3] = {{-20.0f, 5.0f}, 1.0f};
    hearer.ProcessMsg(text.c_str(), 7, 8);
    // Opponent 20 needs the extended tag. Even so, the hearer must read its coordinates with range
    // 3's 6-bit widths to stay aligned for player 3 that follows.
    EXPECT_EQ(hearer.HeardItems(), "ball extend 3 ");
    const std::vector<HeardTeamcodec> players = hearer.Of("player");
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].id, 20);
    ExpectWithin(players[0], opp, "opponent");
    EXPECT_EQ(players[1].id, 3);
    ExpectWithin(players[1], mate, "team-mate");
}

TEST_F(TeamCodecTest, AnExtendedItemOfNoPlayerIsSkippedInStep)
{
    SaySize wide(20);
    for (int range : {0, 3}) {
        for (unsigned number : {0u, 12u, 15u}) {
            const int x_bits = range == 3 ? 6 : 5;
            const std::string text =
                SayTeamcodec(range, true,
                             {[&](TeamCodec&, CParseBit& b) {
                                  // A hand-made extended item: tag 15, a 4-bit number that names
                                  // no player, accuracy 0, and both coordinates at their maximum.
                                  // The y field also uses x_bits, which equals y_bits for both
                                  // ranges here.
                                  return b.AddValue(15, 4) && b.AddValue(number, 4) &&
                                         b.AddValue(0, 2) && b.AddValue(63, x_bits) &&
                                         b.AddValue(63, x_bits);
                              },
                              Ctrl({10, 3})});
            Recorder hearer;
            hearer.estimates[9] = {{10, 3}, 0.0f};
            // Speaker 9 is known at (10, 3). So if the control item after the skipped one is read
            // at the right bit, it yields player 9.
            hearer.ProcessMsg(text.c_str(), 9, 10);
            EXPECT_EQ(hearer.HeardItems(), "extend ctrl ") << range << " " << number;
            const std::vector<HeardTeamcodec> players = hearer.Of("player");
            ASSERT_EQ(players.size(), 1u);
            EXPECT_EQ(players[0].id, 9);
            ExpectWithin(players[0], {10, 3}, "speaker");
        }
    }
}

TEST_F(TeamCodecTest, AnItemRunningPastTheEndIsDroppedWhole)
{
    const std::string whole = SayTeamcodec(
        0, true, {Ctrl({10, 3}), BallWriter({1, 2}, 0.0f, 0, {}, 0)});  // 2 + 14 + 34 bits
    // 2 + 14 + 34 = 50 bits, which rounds up to 9 characters.
    ASSERT_EQ(whole.size(), 9u);
    const std::string players =
        SayTeamcodec(0, true, {Ctrl({10, 3}), PlayerWriter(4, {1, 2}, 0.0f)});
    // Cutting this text to 5 characters leaves 30 bits, 2 short of the player item's 32-bit end.
    ASSERT_EQ(players.size(), 6u);  // 2 + 14 + 16 bits
    const struct {
        std::string text;
        const char* items;
    } cases[] = {
        {whole, "ctrl ball "},
        {whole.substr(0, 8), "ctrl "},
        {whole.substr(0, 2), ""},
        {players.substr(0, 5), "ctrl "},  // the y field cut short
        {"", ""},
    };
    for (const auto& c : cases) {
        Recorder hearer;
        hearer.estimates[0] = {{0, 0}, 0.0f};
        hearer.estimates[4] = {{0, 0}, 0.0f};
        hearer.ProcessMsg(c.text.c_str(), 7, 8);
        EXPECT_EQ(hearer.HeardItems(), c.items) << c.text;
        const bool ball = std::string(c.items).find("ball") != std::string::npos;
        // The hearer has no estimate for speaker 7, so a control item gives no player and no
        // velocity. A velocity is heard only when a ball item survives.
        EXPECT_EQ(hearer.Of("vel").size(), ball ? 1u : 0u) << c.text;
        EXPECT_EQ(hearer.Of("player").size(), 0u) << c.text;
    }
    // Tag 0 ends the message; so do fewer than four bits.
    Recorder hearer;
    // A leading tag 0 ends the reading, so the control item written after it is never decoded.
    hearer.ProcessMsg(
        SayTeamcodec(0, true,
                     {[](TeamCodec&, CParseBit& b) { return b.AddValue(0, 4); }, Ctrl({10, 3})})
            .c_str(),
        7, 8);
    EXPECT_EQ(hearer.HeardItems(), "");
}

TEST_F(TeamCodecTest, PlayersWithoutAnEstimateUseTheFormationInPlayOn)
{
    SaySize wide(20);
    testsupport::TempDir dir;
    // The log is turned on at levels 0 and 13 with its time set to 100, and it is shared by every
    // case. The checks after the loop look for lines from all cases in one file.
    LogInfo log(1);
    log.AssociateFile(dir.file("msg").c_str());
    log.SetLogOn(0);
    log.SetLogOn(13);
    log.SetTime(100);

    const TVector<float> at(12.0f, -20.0f);
    const TVector<float> near(10.0f, -18.0f);
    const struct {
        int range;
        bool play_on;
        bool estimate;  // good enough for the widths
        bool formation;
        bool heard;
        bool fixed;
        bool against_origin;
    } cases[] = {
        {3, true, true, true, true, false, false},    {3, true, false, true, true, true, false},
        {2, true, false, true, true, true, false},    {1, true, false, true, false, false, false},
        {2, true, false, false, false, false, false}, {0, false, false, true, true, false, true},
        {3, false, false, true, true, false, true},
    };
    for (const auto& c : cases) {
        const int x_bits = c.range == 0 ? 5 : 6;
        const int y_bits = c.range == 3 ? 6 : 5;
        const std::string text =
            SayTeamcodec(c.range, false, {PlayerWriter(15, at, 0.0f)}, x_bits, y_bits);
        Recorder hearer;
        hearer.log = &log;
        hearer.play_on = c.play_on;
        // An error of the largest width's limit is not good enough.
        hearer.estimates[15] = {near, c.estimate ? 1.0f : (x_bits == 6 ? 31.0f : 15.0f)};
        if (c.formation)
            hearer.formation[15] = near;
        hearer.ProcessMsg(text.c_str(), 7, 9);  // said in 8 by 7: opponents plain

        const std::string what = std::to_string(c.range) + (c.play_on ? " on" : " off");
        EXPECT_EQ(hearer.HeardItems(), "15 ") << what;
        // Each case is one message with one opponent, so the counts are 0 or 1.
        // `t_fix_theirplayers` counts the formation fallback, and `abort_theirplayers` counts a
        // player that was dropped.
        EXPECT_EQ(hearer.Stats().heard_theirplayers, 1) << what;
        EXPECT_EQ(hearer.Stats().t_fix_theirplayers, c.fixed ? 1 : 0) << what;
        EXPECT_EQ(hearer.Stats().abort_theirplayers, c.heard ? 0 : 1) << what;
        const std::vector<HeardTeamcodec> players = hearer.Of("player");
        ASSERT_EQ(players.size(), c.heard ? 1u : 0u) << what;
        if (!c.heard)
            continue;
        if (c.against_origin) {
            // Outside play-on the hearer decodes against the origin. The expected value is
            // therefore the same encode and decode round trip with reference 0.
            const float x = AudioDatamap::c2f_x(AudioDatamap::f2c_x(at.x, 0, x_bits), 0, x_bits, 0);
            const float y = AudioDatamap::c2f_y(AudioDatamap::f2c_y(at.y, 0, y_bits), 0, y_bits, 0);
            EXPECT_FLOAT_EQ(players[0].value.x, x) << what;
            EXPECT_FLOAT_EQ(players[0].value.y, y) << what;
        } else {
            ExpectWithin(players[0], at, what.c_str());
        }
    }
    log.Flush();
    const std::string written = dir.read("msg");
    EXPECT_NE(written.find("abort hear 15\n"), std::string::npos) << written;
    EXPECT_NE(written.find("15 \n"), std::string::npos) << written;
    // Per message: heard, aborted; then opponents, team-mates, ball, pass and fixes.
    for (const char* counts :
         {"1 0  1 0 1 0 0 0 0 0   0 0 0 0  0 0\n", "1 0  1 0 1 0 0 0 0 0   0 0 0 0  0 1\n",
          "1 1  1 1 1 1 0 0 0 0   0 0 0 0  0 0\n"}) {
        EXPECT_NE(written.find(counts), std::string::npos) << counts;
    }
}

TEST_F(TeamCodecTest, BallItemsNeedAGoodEnoughEstimate)
{
    const struct {
        bool estimate;
        float delta;
        bool play_on;
        bool forgotten;
        bool heard;
    } cases[] = {
        {true, 15.0f, true, false, true},  {true, 15.5f, true, false, false},
        {false, 0.0f, true, false, false}, {true, 1.0f, false, true, false},
        {true, 1.0f, true, true, true},
    };
    // Both texts come from speaker 7. The ball item is heard in cycle 8 and the pass in cycle 9,
    // one after the other on the same hearer.
    const std::string ball = SayTeamcodec(0, true, {BallWriter({1, 2}, 0.0f, 0, {}, 3)});
    const std::string pass = SayTeamcodec(0, true, {[](TeamCodec& c, CParseBit& b) {
                                              return c.SayPassItem(b, {1, 2}, {1, 1});
                                          }});
    for (const auto& c : cases) {
        Recorder hearer;
        if (c.estimate)
            hearer.estimates[0] = {{0, 0}, c.delta};
        hearer.play_on = c.play_on;
        hearer.forgotten = c.forgotten;
        hearer.ProcessMsg(ball.c_str(), 7, 8);
        hearer.ProcessMsg(pass.c_str(), 7, 9);
        EXPECT_EQ(hearer.Stats().t_heard_ball, 1);
        // A ball item is aborted when there is no estimate, when the error is above 15, or when
        // the ball is forgotten outside play-on. A forgotten ball during play-on is still heard.
        EXPECT_EQ(hearer.Stats().t_abort_ball, c.heard ? 0 : 1) << c.delta;
        EXPECT_EQ(hearer.Stats().t_heard_pass, 1);
        // The pass does not look at a forgotten ball.
        const bool pass_heard = c.estimate && c.delta <= 15.0f;
        EXPECT_EQ(hearer.Stats().t_abort_pass, pass_heard ? 0 : 1) << c.delta;
        EXPECT_EQ(hearer.Of("ball").size(), (c.heard ? 1u : 0u) + (pass_heard ? 1u : 0u));
        // The pass always names the pass and no controller.
        EXPECT_EQ(hearer.Of("pass").size(), 1u);
        // The pass always adds one controller 0. A heard ball item adds its controller 3 on top of
        // that.
        EXPECT_EQ(hearer.Of("controller").size(), c.heard ? 2u : 1u);
    }
}

TEST_F(TeamCodecTest, TheSpeakerIsRecordedForItsSayCycle)
{
    Recorder hearer;
    // An empty message still records speaker 9, filed under the say cycle 30, one before the cycle
    // it was heard in.
    hearer.ProcessMsg("", 9, 31);
    hearer.ProcessMsg(nullptr, 4, 32);
    EXPECT_EQ(hearer.GetSpeaker(30), 9);
    // A null message from speaker 4 leaves cycle 31 at 0, so no speaker is recorded for it.
    EXPECT_EQ(hearer.GetSpeaker(31), 0);
    hearer.TimeShift();
    // TimeShift moves the record back one cycle, so speaker 9 is now found at 29 and 30 is empty.
    EXPECT_EQ(hearer.GetSpeaker(29), 9);
    EXPECT_EQ(hearer.GetSpeaker(30), 0);
}

}  // namespace
