// The hear messages through the perception's own dispatch: referee calls, team-mates'
// say texts and the own coach's messages, on scenes of the scenario builder.
#include "serverlink/parsesound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "serverlink/audiodatamap.h"
#include "serverlink/perceptron.h"
#include "support/decisionlog.h"
#include "support/diagnostics.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::DecisionLog;
using testsupport::Diagnostics;
using testsupport::Scenario;

namespace {

// Marks a call that queues no play mode.
constexpr int kNone = -1;

// What hearing one text did: the diagnostics, and the play mode it queued (kNone when
// none was queued).
struct Heard {
    std::string diagnostics;
    int mode;
};

// LastModeChange is set to -1 first so that only a change made by this text counts: it counts only
// when UpdateMode sets it to the current time.
Heard HearAt(const std::string& msg)
{
    Heard h;
    Situation& s = wm::situation;
    s.LastModeChange = -1;
    h.diagnostics = Diagnostics([&] { Perceptron::sensory.Parse(msg.c_str()); });
    s.UpdateMode();
    h.mode = s.LastModeChange == s.CurrentTime ? s.PlayMode : kNone;
    return h;
}

// A call heard during play on.
Heard Referee(const std::string& call)
{
    // Resets the mode before each call so that a mode queued by the previous case does not carry
    // into the next.
    wm::situation.PlayMode = 17;
    return HearAt("(hear 100 referee " + call + ")");
}

// The same call maps to different modes by the side played: kick_off_l is 2 when playing left and
// 3 when playing right.
TEST(RefereeCalls, PlayModesBySideLetter)
{
    const struct {
        char side;
        const char* call;
        int mode;
    } cases[] = {
        {'l', "kick_off_l", 2},
        {'r', "kick_off_l", 3},
        {'l', "indirect_free_kick_l", 27},
        {'l', "indirect_free_kick_r", 28},
        {'r', "penalty_ready_l", 32},
        {'r', "penalty_miss_r", 35},
        {'l', "penalty_setup_l", 29},
        {'l', "penalty_taken_r", 34},
        {'l', "penalty_score_l", 37},
        {'l', "back_pass_l", 26},
        {'l', "back_pass_x", 25},
        {'l', "corner_kick_l", 6},
        {'l', "catch_fault_r", 23},
        {'l', "free_kick_l", 10},
        {'r', "free_kick_fault_r", 22},
        {'l', "goal_kick_r", 9},
        {'l', "goalie_catch_ball_l", 12},
        {'l', "kick_in_r", 5},
        {'l', "offside_r", 15},
        {'l', "drop_ball", 14},
        {'l', "play_on", 17},
        {'l', "before_kick_off", 1},
        {'l', "time_up", 19},
        {'l', "time_over", kNone},
        {'l', "foul_l", kNone},
        {'l', "penalty_onfield_l", kNone},
        {'l', "penalty_", kNone},
        {'l', "pause", kNone},
    };
    // One Scenario serves every case for a side, so the cases run in order on shared state.
    for (char side : {'l', 'r'}) {
        Scenario sc(100, side, 3);
        for (const auto& c : cases) {
            if (c.side != side)
                continue;
            const Heard h = Referee(c.call);
            EXPECT_EQ(h.mode, c.mode) << c.side << " " << c.call;
            // The match's end is said, in one line of its own; no other call is.
            if (c.mode == 19) {
                // Only time_up writes a diagnostic: one line with kTimeUpHeard after "): ".
                EXPECT_NE(h.diagnostics.find(std::string("): ") + kTimeUpHeard), std::string::npos)
                    << h.diagnostics;
                EXPECT_EQ(std::count(h.diagnostics.begin(), h.diagnostics.end(), '\n'), 1)
                    << h.diagnostics;
            } else
                EXPECT_EQ(h.diagnostics, "") << c.call;
        }
    }
}

TEST(RefereeCalls, GoalsHalfTimeAndExtraTimeSetTheKickOff)
{
    {
        Scenario sc(100, 'r', 3);
        // Playing right, goal_r is our goal: our score rises and KickOffMode becomes 1, while
        // goal_l raises theirs and sets it to 0.
        EXPECT_EQ(Referee("goal_r_2").mode, 1);
        EXPECT_EQ(wm::situation.OurScore, 1);
        EXPECT_EQ(wm::situation.TheirScore, 0);
        EXPECT_EQ(wm::situation.KickOffMode, 1);
        EXPECT_EQ(Referee("goal_l_1").mode, 1);
        EXPECT_EQ(wm::situation.TheirScore, 1);
        EXPECT_EQ(wm::situation.KickOffMode, 0);
    }
    const struct {
        char side;
        const char* call;
        int mode;
        int kick_off;
    } cases[] = {{'l', "half_time", 18, 1},
                 {'r', "half_time", 18, 0},
                 {'l', "time_extended", 20, 0},
                 {'r', "time_extended", 20, 1}};
    for (const auto& c : cases) {
        Scenario sc(100, c.side, 3);
        // 7 is neither expected value, so the checks show KickOffMode was written.
        wm::situation.KickOffMode = 7;
        EXPECT_EQ(Referee(c.call).mode, c.mode) << c.call;
        EXPECT_EQ(wm::situation.KickOffMode, c.kick_off) << c.side << " " << c.call;
    }
}

TEST(RefereeCalls, UnknownAndShortCallsReportTheirRowAndChangeNothing)
{
    Scenario sc(100, 'l', 3);
    const struct {
        const char* msg;
        const char* diagnostic;
    } cases[] = {
        {"(hear 100 referee yellow_card_l_5)", "Referee msg ????"},
        {"(hear 100 referee indirect)", "Referee msg ????"},
        {"(hear 100 referee c)", "referee c..?"},
        {"(hear 100 referee go)", "referee g..?"},
        {"(hear 100 referee goal_x_1)", "referee g..?"},
        {"(hear 100 referee kick_off_x)", "kick_off_?"},
        {"(hear 100 referee kick_off)", "kick_off_?"},
        {"(hear 100 referee k)", "referee k..?"},
        {"(hear 100 referee corner_kick_)", "corner_kick_?"},
        {"(hear 100 referee goalie_catch_ball)", "goalie_catch_ball_?"},
        {"(hear 100 referee foul_x)", "referee f..?"},
        {"(hear 100 referee t)", "referee t..?"},
        {"(hear 100 referee Kick_off_l)", "Referee sounds should start with lower case letters!"},
        {"(hear 100 referee", "Referee msg ????"},
        {"(hear 100 online_coach_xyz (freeform \"a\"))", "online_coach_?"},
        {"(hear 100 online_coach_", "online_coach_?"},
    };
    // Every case shares one Scenario, so the score sum of 0 also shows that no earlier malformed
    // call scored.
    for (const auto& c : cases) {
        const Heard h = HearAt(c.msg);
        EXPECT_NE(h.diagnostics.find(c.diagnostic), std::string::npos)
            << c.msg << " reported " << h.diagnostics;
        EXPECT_EQ(h.mode, kNone) << c.msg;
        EXPECT_EQ(wm::situation.OurScore + wm::situation.TheirScore, 0) << c.msg;
    }
}

// ---- team-mates ----------------------------------------------------------------

// A say text of one plain player item, said in cycle 99 by number 7 (same parity:
// plain tags are team-mates).
std::string OnePlayerText()
{
    // The text comes from the same encoder team-mates say with, so the test checks the round trip
    // and not a hand-made string.
    CBitAuditory speaker;
    speaker.SetSaySide(true);
    speaker.InitSay(0);
    EXPECT_TRUE(speaker.SayPlayerItem(speaker.SayBuffer(), 5, {-10, 4}, 0.5f));
    return speaker.SayBuffer().TransferToChar();
}

TEST(TeammateSay, ATeammatesTextReachesTheDecoder)
{
    Scenario sc(100, 'l', 3);
    // Number 5 is known near (-11, 4), close to the (-10, 4) encoded in the text, so the heard
    // position can be checked within 1.5.
    sc.Player(5, {{-11, 4}});
    Sensory& s = Perceptron::sensory;
    const std::string text = OnePlayerText();
    EXPECT_EQ(HearAt("(hear 100 -30 our 7 \"" + text + "\")").diagnostics, "");
    EXPECT_TRUE(s.heard_teammate);
    EXPECT_TRUE(s.LastMsgIsNonemptySound());
    EXPECT_EQ(s.heard_speaker, 7);
    // Heard in cycle 100, the text is filed under cycle 99.
    EXPECT_EQ(Perceptron::auditorysystem.GetSpeaker(99), 7);
    EXPECT_EQ(Perceptron::auditorysystem.HeardItems(), "5 ");
    // MyTeam is indexed from zero, so index 4 holds number 5.
    ASSERT_TRUE(wm::MyTeam[4].heard_pos_pending);
    EXPECT_EQ(wm::MyTeam[4].heard_pos.time, 99);
    EXPECT_NEAR(wm::MyTeam[4].heard_pos.data.x, -10.0f, 1.5f);

    // Without a text: the speaker is kept, the flag stays down.
    HearAt("(hear 100 -30 our 9)");
    EXPECT_FALSE(s.heard_teammate);
    EXPECT_FALSE(s.LastMsgIsNonemptySound());
    EXPECT_EQ(s.heard_speaker, 9);
    // A hear without text updates heard_speaker, while the auditory record of cycle 99 keeps 7.
    EXPECT_EQ(Perceptron::auditorysystem.GetSpeaker(99), 7);
}

TEST(TeammateSay, OpponentsMyselfAndOddNumbersAreIgnored)
{
    const std::string text = OnePlayerText();
    for (const std::string& msg : std::vector<std::string>{
             "(hear 100 -30 opp)",
             "(hear 100 -30 opp \"" + text + "\")",
             "(hear 100 self \"" + text + "\")",
             "(hear 100 -30 our 3 \"" + text + "\")",
             "(hear 100 -30 our 12 \"" + text + "\")",
             "(hear 100 -30 our 0 \"" + text + "\")",
             "(hear 100 -30 our \"" + text + "1\")",
             "(hear 100 -30 ou",
             "(hear 100 -30",
         }) {
        // A fresh Scenario per message, so nothing from an earlier message can satisfy the checks.
        Scenario sc(100, 'l', 3);
        EXPECT_EQ(HearAt(msg).diagnostics, "") << msg;
        EXPECT_FALSE(Perceptron::sensory.heard_teammate) << msg;
        EXPECT_EQ(Perceptron::sensory.heard_speaker, 0) << msg;
        EXPECT_EQ(Perceptron::auditorysystem.GetSpeaker(99), 0) << msg;
        EXPECT_FALSE(wm::MyTeam[4].heard_pos_pending) << msg;
    }
}

TEST(TeammateSay, TheNextUpdateLogsTheSpeaker)
{
    Scenario sc(20, 'l', 3);
    sc.Me({{0, 0}});
    DecisionLog log(DecisionLog::Channels::All);
    Perceptron::sensory.Parse("(hear 20 45 our 7 \"0\")");
    Perceptron::sensory.Update();
    // The speaker is logged with the cycle before the hear, 19; the next cycle's update logs no
    // speaker, so each hear is logged once.
    EXPECT_EQ(log.Count("speaker7 time19"), 1);
    sc.NextCycle();
    Perceptron::sensory.Update();
    EXPECT_EQ(log.Count("speaker"), 0);
}

// ---- the own coach -------------------------------------------------------------

std::string Coach(int cycle, const std::string& message, char side = 'l')
{
    return "(hear " + std::to_string(cycle) + " online_coach_" +
           (side == 'l' ? "left " : "right ") + message + ")";
}

// One coordinate of a position announcement: tenths towards zero plus 2048, low six
// bits first.
std::string Coordinate(float v)
{
    // For -34.0: trunc(-340.0) + 2048 = 1708, giving 1708 % 64 = 44 and 1708 / 64 = 26; adding
    // 2048 keeps n non-negative for any value above -204.8.
    const int n = static_cast<int>(std::trunc(v * 10.0f)) + 2048;
    return {AudioDatamap::map_into_printablechar(n % 64),
            AudioDatamap::map_into_printablechar(n / 64)};
}

struct Announcement {
    TVector<float> mine[11];
    TVector<float> theirs[11];
    TVector<float> ball;

    std::string Text(int code) const
    {
        // One cycle-code character, then 8 characters for each of the 11 index pairs and 4 for the
        // ball: 93 in all.
        std::string text(1, AudioDatamap::map_into_printablechar(code));
        for (int k = 0; k < 11; ++k) {
            text += Coordinate(mine[k].x) + Coordinate(mine[k].y);
            text += Coordinate(theirs[k].x) + Coordinate(theirs[k].y);
        }
        return text + Coordinate(ball.x) + Coordinate(ball.y);
    }
};

Announcement Spread()
{
    Announcement a;
    for (int k = 0; k < 11; ++k) {
        // Own x runs -40, -37, -34, ..., so index 2, number 3 (the Scenario's own number), is at
        // -34; opponent index 10 is at 40 - 30 = 10.
        a.mine[k] = {-40.0f + 3.0f * static_cast<float>(k), 10.0f};
        // -12.39 truncates to -123 tenths, so it is read back as -12.3.
        a.theirs[k] = {40.0f - 3.0f * static_cast<float>(k), -12.39f};
    }
    a.ball = {12.39f, -12.39f};
    return a;
}

std::string Freeform(const std::string& text)
{
    return "(freeform \"" + text + "\")";
}

TEST(CoachAnnouncement, PositionsOfTheCycleOrTheOneBefore)
{
    const Announcement a = Spread();
    for (int hear : {130, 131}) {
        Scenario sc(hear, 'l', 3);
        // Mode 2 rather than play on, since an announcement during play on is refused.
        sc.PlayMode(2);
        // 130 % 64 = 2 names cycle 130, heard either in that cycle or the one after.
        HearAt(Coach(hear, Freeform("a" + a.Text(130 % 64))));
        EXPECT_TRUE(Perceptron::auditorysystem.IsCoachAnnouceAll(130)) << hear;
        EXPECT_FALSE(Perceptron::auditorysystem.IsCoachAnnouceAll(hear == 130 ? 129 : 131));
        EXPECT_TRUE(Perceptron::sensory.ForgetRequested());
        // My own entry goes to me.
        ASSERT_TRUE(wm::Self.heard_pos_pending);
        EXPECT_NEAR(wm::Self.heard_pos.data.x, -34.0f, 1e-4f);
        for (int k = 0; k < 11; ++k) {
            // Index 2 is this player, checked through wm::Self above.
            if (k == 2)
                continue;
            const Player& mate = wm::MyTeam[k];
            ASSERT_TRUE(mate.heard_pos_pending) << k;
            EXPECT_EQ(mate.heard_pos.time, 130);
            EXPECT_FLOAT_EQ(mate.heard_pos.data.delta, 0.0f);
            EXPECT_NEAR(mate.heard_pos.data.x, a.mine[k].x, 1e-4f);
        }
        const Player& opp = wm::TheirTeam[10];
        ASSERT_TRUE(opp.heard_pos_pending);
        EXPECT_NEAR(opp.heard_pos.data.x, 10.0f, 1e-4f);
        EXPECT_NEAR(opp.heard_pos.data.y, -12.3f, 1e-4f);
        ASSERT_TRUE(wm::ball.heard_pos_pending);
        EXPECT_NEAR(wm::ball.heard_pos.data.x, 12.3f, 1e-4f);
        EXPECT_NEAR(wm::ball.heard_pos.data.y, -12.3f, 1e-4f);
        ASSERT_TRUE(wm::ball.heard_vel_pending);
        EXPECT_EQ(wm::ball.heard_vel.time, 130);
        // The announcement also sets a ball velocity of zero, timed at 130.
        EXPECT_FLOAT_EQ(wm::ball.heard_vel.data.mod(), 0.0f);
    }
}

TEST(CoachAnnouncement, TheBallTakesTheAnnouncedPosition)
{
    Scenario sc(130, 'l', 3);
    sc.PlayMode(2);
    testsupport::ObjectState ball({12, -12});
    ball.seen = false;
    ball.last_seen = 125;
    sc.Ball(ball);
    // A heard position alone does not beat a confident estimate that stands still.
    const TimedData<NoiseVector> heard(NoiseVector({12.3f, -12.3f}, 0.0f), 130);
    wm::ball.Parse_HearPos(heard);
    wm::ball.Parse_HearVel(TimedData<NoiseVector>(NoiseVector({0, 0}, 0.0f), 130));
    EXPECT_FALSE(wm::ball.Isupdate_heard());
    // The same position from the coach's announcement updates the ball where the heard position
    // alone did not.
    HearAt(Coach(130, Freeform("a" + Spread().Text(130 % 64))));
    EXPECT_TRUE(wm::ball.Isupdate_heard());
}

TEST(CoachAnnouncement, RefusedWholeOrInPart)
{
    const Announcement a = Spread();
    const std::string good = a.Text(130 % 64);
    const struct {
        const char* what;
        int cycle;
        int mode;
        std::string text;
        bool logged;
    } refused[] = {
        {"wrong cycle code", 132, 2, good, true},
        {"play on", 130, 17, good, false},
        {"92 characters", 130, 2, good.substr(0, 92), true},
        {"empty", 130, 2, "", true},
    };
    for (const auto& c : refused) {
        Scenario sc(c.cycle, 'l', 3);
        sc.PlayMode(c.mode);
        // A fresh log per case, so each count covers one hear only.
        DecisionLog log(DecisionLog::Channels::All, DecisionLog::Of::Messages);
        HearAt(Coach(c.cycle, Freeform("a" + c.text)));
        EXPECT_EQ(log.Count("error parsing coach info"), c.logged ? 1 : 0) << c.what;
        EXPECT_FALSE(Perceptron::auditorysystem.IsCoachAnnouceAll(130)) << c.what;
        EXPECT_FALSE(Perceptron::sensory.ForgetRequested()) << c.what;
        EXPECT_FALSE(wm::MyTeam[0].heard_pos_pending) << c.what;
        EXPECT_FALSE(wm::ball.heard_pos_pending) << c.what;
    }

    // An opponent off the pitch and a ball 200 from the centre are left out; the rest is
    // taken.
    Announcement off = a;
    off.theirs[4] = {60.0f, 0.0f};
    // 200 still fits in the two characters: 2000 + 2048 = 4048, below 64 x 64 = 4096.
    off.ball = {200.0f, 0.0f};
    Scenario sc(130, 'l', 3);
    sc.PlayMode(2);
    HearAt(Coach(130, Freeform("a" + off.Text(130 % 64))));
    EXPECT_TRUE(Perceptron::auditorysystem.IsCoachAnnouceAll(130));
    EXPECT_TRUE(Perceptron::sensory.ForgetRequested());
    EXPECT_FALSE(wm::TheirTeam[4].heard_pos_pending);
    EXPECT_TRUE(wm::TheirTeam[5].heard_pos_pending);
    EXPECT_FALSE(wm::ball.heard_pos_pending);
    // The ball's velocity is left out together with its position.
    EXPECT_FALSE(wm::ball.heard_vel_pending);
}

TEST(CoachMessages, TypesAndFormationNets)
{
    Scenario sc(100, 'l', 3);
    const float old_speed = wm::playertypes[5].kickable_margin;
    // A marked margin for type 5, to show which players take that type; restored after the check.
    wm::playertypes[5].kickable_margin = 0.777f;
    DecisionLog log(DecisionLog::Channels::All);

    HearAt(Coach(100, "(define (definea \"O\" (htype 93)))"));
    EXPECT_FLOAT_EQ(wm::GetPlayer(12).kickable_margin, 0.777f);
    // The opponent that GetPlayer(12) returns takes type 5, and one log line names it.
    EXPECT_EQ(log.Count("(c)opp 12 type 5"), 1);

    // The own players' types and codes outside the table change nobody.
    HearAt(Coach(100, "(define (definea \"I\" (htype 13)) (definea \"O\" (htype 181)) "
                      "(definea \"O\" (htype 95)) (definea \"X\" (htype 101)))"));
    EXPECT_NE(wm::GetPlayer(2).kickable_margin, 0.777f);
    EXPECT_NE(wm::GetPlayer(13).kickable_margin, 0.777f);
    const std::vector<std::string> lines = log.Lines();
    int dropped = 0;
    for (const std::string& l : lines)
        dropped += l.find("dropped") != std::string::npos;
    // Two of the four definitions log a drop.
    EXPECT_EQ(dropped, 2);
    wm::playertypes[5].kickable_margin = old_speed;

    // Opponent number 4's net: an identity of the ball's position.
    TVector<float> point;
    // No net is held for slot 15 before the message.
    EXPECT_FALSE(wm::oppformation.GetGeneralPoint({12, -8}, 15, point));
    HearAt(Coach(100, "(define (definea \"Formation-3\" \"" +
                          testsupport::PassThroughNetText(2, 2) + "\"))"));
    ASSERT_TRUE(wm::oppformation.GetGeneralPoint({12, -8}, 15, point));
    EXPECT_NEAR(point.x, 12.0f, 1e-4f);
    EXPECT_NEAR(point.y, -8.0f, 1e-4f);
    // A net that does not restore, a slot outside 0 to 10 and another action kind.
    HearAt(Coach(100, "(define (definea \"Formation-4\" \"3_x_\") (definea \"Formation-11\" \"" +
                          testsupport::PassThroughNetText(2, 2) +
                          "\") (definea \"Formation-5\" (htype 3)))"));
    // Formation-4 and Formation-5 would fill slots 16 and 17, by the same offset as Formation-3 to
    // 15, but the broken net and the htype action install neither.
    EXPECT_FALSE(wm::oppformation.GetGeneralPoint({12, -8}, 16, point));
    EXPECT_FALSE(wm::oppformation.GetGeneralPoint({12, -8}, 17, point));
}

TEST(CoachMessages, TheOtherCoachAndUnreadableMessagesChangeNothing)
{
    Scenario sc(100, 'l', 3);
    sc.PlayMode(2);
    const Announcement a = Spread();
    DecisionLog log(DecisionLog::Channels::All);
    // The right coach is heard while playing left: no diagnostic, no position, no type.
    EXPECT_EQ(HearAt(Coach(100, Freeform("a" + a.Text(100 % 64)), 'r')).diagnostics, "");
    HearAt(Coach(100, "(define (definea \"O\" (htype 93)))", 'r'));
    EXPECT_FALSE(Perceptron::auditorysystem.IsCoachAnnouceAll(100));
    EXPECT_FALSE(wm::MyTeam[0].heard_pos_pending);
    EXPECT_EQ(log.Count("(c)opp"), 0);

    HearAt(Coach(100, "(define (definea \"O\" (htype 93))"));
    HearAt(Coach(100, "(freeform \"a\" \"b\")"));
    HearAt(Coach(100, std::string(9000, '(')));
    // The unclosed define, the freeform with two texts and the 9000 open brackets are each logged
    // once with that wording.
    EXPECT_EQ(log.Count("unresolved coach soud"), 3);
    EXPECT_EQ(log.Count("(c)opp"), 0);
    // A freeform text that is no announcement.
    HearAt(Coach(100, Freeform("hello")));
    // A freeform whose text is no announcement requests no forget.
    EXPECT_FALSE(Perceptron::sensory.ForgetRequested());
}

}  // namespace
