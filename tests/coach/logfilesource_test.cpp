/*
 * Tests that replaying a binary game log through LogFileSource yields the coach's text messages,
 * batch by batch. The LogReplay fixture writes bytes from a GameLogWriter into a temporary file
 * and points CoachParam's log file name at it. It then opens a LogFileSource and drains it;
 * Messages also checks that each batch holds one message and that the replay ends with an empty
 * batch. The cases cover team records and side choice, show conversion and direction rounding,
 * play mode and message records, player type and parameter records, unknown kinds, truncation,
 * oversized messages, header versions and opening rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "coach/logfilesource.h"
#include "coachtest.h"
#include "support/fakeserver.h"
#include "support/gamelogwriter.h"

using coachtest::Batch;
using testsupport::GameLogWriter;
using testsupport::LogPlayerType;
using testsupport::LogShow;
using testsupport::ToFixed;

namespace {

// Suffix test. The size check comes first so compare never gets a start position past the end;
// "abc" with tail "bc" compares from position 1 over 2 characters.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class LogReplay : public ::testing::Test {
protected:
    coachtest::KeepCoachParam keep;
    testsupport::TempDir dir;

    // Every batch of a replay of the given log bytes.
    std::vector<Batch> Batches(const std::string& bytes)
    {
        // The name must be set before Initialize, which opens whatever file the parameter names at
        // that moment.
        CoachParam::instance().log_file_name = dir.write("game.log", bytes);
        LogFileSource source;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only return from void
        // functions and this one returns the batches.
        EXPECT_TRUE(source.Initialize());
        return coachtest::DrainBatches(source);
    }

    // The messages of a replay in order; each batch must hold one, the last none.
    std::vector<std::string> Messages(const GameLogWriter& log)
    {
        const std::vector<Batch> batches = Batches(log.bytes());
        std::vector<std::string> messages;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            // Only the final batch may be empty. With no batches at all the loop does nothing and
            // the result is empty, which the header-only case relies on.
            if (i + 1 == batches.size()) {
                EXPECT_TRUE(batches[i].empty()) << "the replay ends with an empty batch";
            } else {
                EXPECT_EQ(batches[i].size(), 1u) << "batch " << i;
                messages.insert(messages.end(), batches[i].begin(), batches[i].end());
            }
        }
        return messages;
    }

    // Expected see_global text for a show whose values are all zero. Indices 0–10 carry the left
    // name and 11–21 the right, with unum i % 11 + 1, so i = 0 and i = 11 are each number 1 with "
    // goalie". Each player has six zeros, and a space goes between players but not after the 22nd.
    static std::string ZeroShow(const std::string& left, const std::string& right, int time)
    {
        std::string text = "(see_global " + std::to_string(time) +
                           " ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0) ";
        for (int i = 0; i < 22; ++i) {
            const int unum = i % 11 + 1;
            text += "((p \"" + (i < 11 ? left : right) + "\" " + std::to_string(unum) +
                    (unum == 1 ? " goalie" : "") + ") 0 0 0 0 0 0)";
            if (i < 21)
                text += " ";
        }
        return text + ")";
    }
};

// Without a team record both names are empty and the show is the only message.
TEST_F(LogReplay, ZeroShowWithoutTeamRecordNamesNobody)
{
    GameLogWriter log;
    log.header().show(LogShow{});
    const std::vector<std::string> expected = {ZeroShow("", "", 0)};
    EXPECT_EQ(Messages(log), expected);
}

TEST_F(LogReplay, TeamRecordGivesTeamNamesAndTheInitReplyOfTheOwnSide)
{
    // The own side is the one whose name equals team_name, or the right side when neither does,
    // with a console note. "Coachx" shows that a name starting with the own name is still not a
    // match.
    const struct {
        std::string left, right, own, init, console;
    } cases[] = {
        {"Coach", "Other", "Coach", "(init l ok)", ""},
        {"Other", "Coach", "Coach", "(init r ok)", ""},
        {"Alpha", "Beta", "Coach", "(init r ok)",
         "Coach (-team_name) is neither of the game log's teams, Alpha (left) and Beta (right): "
         "the coach takes the right side, Beta's\n"},
        {"Coachx", "Beta", "Coach", "(init r ok)",
         "Coach (-team_name) is neither of the game log's teams, Coachx (left) and Beta "
         "(right): the coach takes the right side, Beta's\n"},
    };
    for (const auto& c : cases) {
        // A fresh capture per case, so each comparison sees only that case's console output.
        coachtest::CapturedConsole console;
        CoachParam::instance().team_name = c.own;
        GameLogWriter log;
        log.header().teams(c.left, c.right).show(LogShow{});
        // Three messages in order: the team names, the init reply of the chosen side, then the
        // show.
        const std::vector<std::string> expected = {"(ok team_names (team l " + c.left +
                                                       ") (team r " + c.right + "))",
                                                   c.init, ZeroShow(c.left, c.right, 0)};
        EXPECT_EQ(Messages(log), expected) << c.left << " / " << c.right;
        EXPECT_EQ(console.text(), c.console) << c.left << " / " << c.right;
    }
}

// A match's log records the teams as they join: the first record names one team, the
// next both, and more may follow. The side is said once, at the first record of two.
TEST_F(LogReplay, ASideNotNamedIsSaidOnceAtTheFirstRecordOfTwoTeams)
{
    coachtest::CapturedConsole console;
    CoachParam::instance().team_name = "MyTeam";
    GameLogWriter log;
    log.header().teams("A", "").show(LogShow{});
    const std::vector<Batch> first = Batches(log.bytes());
    EXPECT_EQ(console.text(), "");
    // The log now holds teams(A, ""), a show, teams(A, B), a show, and teams(A, B) again; the
    // second two-team record must not repeat the note.
    log.teams("A", "B").show(LogShow{}).teams("A", "B");
    const std::vector<Batch> all = Batches(log.bytes());
    EXPECT_EQ(console.text(), "MyTeam (-team_name) is neither of the game log's teams, A (left) "
                              "and B (right): the coach takes the right side, B's\n");
    // The replay itself is as silent as before: the same messages, the reply of the right side.
    std::vector<std::string> messages;
    for (const Batch& b : all)
        messages.insert(messages.end(), b.begin(), b.end());
    // One reply per team record, including the one-team record: MyTeam matches neither A nor the
    // empty name, so each reply is for the right side.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "(init r ok)"), 3);
    EXPECT_GT(all.size(), first.size());
}

TEST_F(LogReplay, SixteenCharacterNamesAreReadWhole)
{
    // Team names take 16 bytes in the log; a name that fills them all has no terminator, and the
    // reader must stop at 16 rather than run on.
    const std::string left = "ABCDEFGHIJKLMNOP";    // 16, no terminator in the log
    const std::string right = "abcdefghijklmnopq";  // the log keeps 16 of it
    CoachParam::instance().team_name = left;
    GameLogWriter log;
    log.header().teams(left, right);
    const std::vector<std::string> expected = {
        "(ok team_names (team l ABCDEFGHIJKLMNOP) (team r abcdefghijklmnop))", "(init l ok)"};
    EXPECT_EQ(Messages(log), expected);
}

// Show values are fixed point in units of 1/65536, e.g. vx = 1 gives 1.52588e-05 and 6554 gives
// 0.100006. Directions are radians in the same units, printed as rounded degrees.
TEST_F(LogReplay, ShowValuesAnglesAndTackleFlags)
{
    LogShow show;
    show.time = 42;
    show.ball[0] = ToFixed(-52.5);
    show.ball[1] = ToFixed(0.25);
    show.ball[2] = 6554;  // 0.100006...
    show.ball[3] = ToFixed(-1.0 / 3.0);
    show.player[0].x = ToFixed(12345.678);
    show.player[0].y = ToFixed(-3);
    show.player[0].vx = 1;         // 1.52588e-05
    show.player[0].body = 205887;  // pi as the log stores it
    show.player[0].neck = -572;    // -0.50007 degrees
    // Modes 0x1000 and 0x2000 each print the trailing "t", while 0x0001 prints nothing.
    show.player[0].mode = 0x1000;
    show.player[1].mode = 0x2000;
    show.player[2].mode = 0x0001;
    show.player[11].body = -205887;
    show.player[11].neck = 571;  // 0.4992 degrees
    CoachParam::instance().team_name = "L";
    GameLogWriter log;
    log.header().teams("L", "R").show(show);
    const std::vector<std::string> messages = Messages(log);
    ASSERT_EQ(messages.size(), 3u);
    const std::string& text = messages[2];
    // rfind with position 0 only matches at the start, so this is a prefix check. 12345.678 prints
    // as 12345.7 at six significant digits, and -1/3 stored in fixed point prints as -0.333328.
    EXPECT_EQ(text.rfind("(see_global 42 ((g l) -52.5 0) ((g r) 52.5 0) "
                         "((b) -52.5 0.25 0.100006 -0.333328) "
                         "((p \"L\" 1 goalie) 12345.7 -3 1.52588e-05 0 180 -1 t) "
                         "((p \"L\" 2) 0 0 0 0 0 0 t) ((p \"L\" 3) 0 0 0 0 0 0) ",
                         0),
              0u)
        << text;
    // Index 11 is right player 1, the goalie: body -205887 gives -180 and neck 571 (0.4992
    // degrees) rounds to 0.
    EXPECT_NE(text.find(" ((p \"R\" 1 goalie) 0 0 0 0 -180 0) ((p \"R\" 2) "), std::string::npos)
        << text;
    EXPECT_TRUE(EndsWith(text, " ((p \"R\" 11) 0 0 0 0 0 0))")) << text;
}

TEST(LogFileSourceDirections, RoundHalfAwayFromZero)
{
    const struct {
        std::int32_t fixed;
        int degrees;
    } cases[] = {{0, 0},    {205887, 180}, {-205887, -180}, {102944, 90},  {-572, -1},
                 {-571, 0}, {572, 1},      {571, 0},        {411774, 360}, {1144, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(LogFileSource::DirectionDegrees(c.fixed), c.degrees) << c.fixed;
    }
}

TEST_F(LogReplay, PlayModeRecordsAreRefereeMessagesOfTheLatestCycle)
{
    LogShow late;
    late.time = 7;
    LogShow early;
    early.time = 3;
    GameLogWriter log;
    // Mode 0 equals the mode at start, so it gives nothing. Each later change is a hear message
    // stamped with time 7, even after the show of time 3, so the stamp is not taken from the most
    // recent show. Modes -1 and 40 give nothing, and returning from 37 to 0 is a change whose name
    // is empty; these messages keep a trailing newline.
    log.header()
        .playmode(0)  // the mode at start: nothing
        .playmode(1)
        .show(late)
        .show(early)
        .playmode(3)
        .playmode(3)   // unchanged: nothing, and no request used
        .playmode(40)  // not a mode: nothing
        .playmode(-1)
        .playmode(37)
        .playmode(0);
    const std::vector<std::string> messages = Messages(log);
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[0], "(hear 0 referee before_kick_off)\n");
    EXPECT_EQ(messages[3], "(hear 7 referee play_on)\n");
    EXPECT_EQ(messages[4], "(hear 7 referee cacth_fault_r)\n");
    EXPECT_EQ(messages[5], "(hear 7 referee )\n");
    EXPECT_STREQ(LogFileSource::PlayModeName(21), "first_half_over");
    EXPECT_STREQ(LogFileSource::PlayModeName(39), "indirect_free_kick_r");
    EXPECT_EQ(LogFileSource::PlayModeName(40), nullptr);
}

TEST_F(LogReplay, MessageRecordsByTheirSecondCharacter)
{
    LogShow show;
    show.time = 12;
    GameLogWriter log;
    // Message records are dispatched on the character after the opening parenthesis. Text after an
    // embedded NUL is ignored, and a player record cut short yields empty name, number and text
    // fields.
    log.header()
        .message("(referee kick_off_l)")  // before any show: cycle 0
        .show(show)
        .message("(referee goal_l_1)")
        .message("((player Team 5) hello)")
        .message("((player Team 1) say 1)")
        .message("(coach_msg first second third)")
        .message("(online_coach_left (freeform \"x\"))")  // nothing
        .message("x")                                     // too short: nothing
        .message(std::string("(referee play_on)\0garbage", 25))
        .message("((player")  // cut short
        .message("(c");
    const std::vector<std::string> expected = {
        "(hear 0 referee kick_off_l)",
        ZeroShow("", "", 12),
        "(hear 12 referee goal_l_1)",
        "(hear 12 (p \"Team\" 5) \"hello\")",
        "(hear 12 (p \"Team\" 1) \"say 1\" goalie)",
        "(coach_msg second)",
        "(hear 12 referee play_on)",
        "(hear 12 (p \"\"  \"\")",
        "(c )",
    };
    EXPECT_EQ(Messages(log), expected);
}

TEST_F(LogReplay, PlayerTypeAndParameterRecords)
{
    LogPlayerType type;
    type.id = 3;
    // ToFixed rounds, so 0.3 becomes 19661/65536 and prints as 0.300003; the other values are
    // exact in fixed point.
    const double values[11] = {1.25, 45, 0.5, 5, 0.0078125, 0.3, 0.75, 0.125, 100, 1, 0.5};
    for (int i = 0; i < 11; ++i)
        type.value[i] = ToFixed(values[i]);
    GameLogWriter log;
    log.header().playertype(type).serverparams().playerparams();
    const std::vector<std::string> messages = Messages(log);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "(player_type (id 3) (player_speed_max 1.25) (stamina_inc_max 45) "
                           "(player_decay 0.5) (inertia_moment 5) (dash_power_rate 0.0078125) "
                           "(player_size 0.300003) (kickable_margin 0.75) (kick_rand 0.125) "
                           "(extra_stamina 100) (effort_max 1) (effort_min 0.5))");

    const std::string& server = messages[1];
    EXPECT_EQ(server.rfind("(server_param (catch_ban_cycle 5)(clang_advice_win 1)", 0), 0u);
    EXPECT_TRUE(EndsWith(
        server, "(visible_distance 3)(wind_ang 0)(wind_dir 0)(wind_force 0)(wind_rand 0))"));
    for (const char* item :
         {"(game_log_dir \"./\")(game_log_fixed_name \"simserver\")"
          "(landmark_file \"~/.simserver-landmark.xml\")(log_date_format \"Ym34799400HM-\")"
          "(text_log_dir \"./\")(text_log_fixed_name \"simserver\")(coach 0)",
          "(simulator_step 100)", "(half_time 3000)", "(say_coach_cnt_max 128)", "(minmoment -180)",
          "(goal_width 14.02)", "(verbose 0)(audio_cut_dist 50)"}) {
        EXPECT_NE(server.find(item), std::string::npos) << item;
    }
    std::size_t items = 0;
    for (char c : server)
        items += c == '(';
    // One '(' opens server_param and one opens each of its 137 items; no value holds a
    // parenthesis.
    EXPECT_EQ(items, 1u + 137u);

    EXPECT_EQ(messages[2], "(player_param (player_types 7)(pt_max 3)(random_seed -1)(subs_max 3)"
                           "(dash_power_rate_delta_max 0)(dash_power_rate_delta_min 0)"
                           "(effort_max_delta_factor -0.002)(effort_min_delta_factor -0.002)"
                           "(extra_stamina_delta_max 100)(extra_stamina_delta_min 0)"
                           "(inertia_moment_delta_factor 25)(kick_rand_delta_factor 0.5)"
                           "(kickable_margin_delta_max 0.2)(kickable_margin_delta_min 0)"
                           "(new_dash_power_rate_delta_max 0.002)(new_dash_power_rate_delta_min 0)"
                           "(new_stamina_inc_max_delta_factor -10000)(player_decay_delta_max 0.2)"
                           "(player_decay_delta_min 0)(player_size_delta_factor -100)"
                           "(player_speed_max_delta_max 0)(player_speed_max_delta_min 0)"
                           "(stamina_inc_max_delta_factor 0))");
}

TEST_F(LogReplay, EmptyKindsAreSkippedAndAnUnknownKindEndsTheReplay)
{
    GameLogWriter log;
    // The three empty kinds are skipped and play mode 2 still arrives; kind 10 is unknown and
    // stops the replay, so play mode 3 is never read.
    log.header()
        .kind(GameLogWriter::NoInfo)
        .kind(GameLogWriter::Draw)
        .kind(GameLogWriter::Blank)
        .playmode(2)
        .kind(10)
        .playmode(3);
    const std::vector<std::string> expected = {"(hear 0 referee time_over)\n"};
    EXPECT_EQ(Messages(log), expected);
}

TEST_F(LogReplay, TruncatedRecordsEndTheReplayCleanly)
{
    GameLogWriter whole;
    whole.header().playmode(1).show(LogShow{}).message("(referee play_on)").teams("A", "B");
    const std::string& bytes = whole.bytes();
    // Cut inside the show body, inside the message text, inside the team record
    // and inside a record kind.
    const std::size_t show_at = 4 + 3;
    // The show record starts after the 4-byte header and the 3-byte play mode record; the message
    // record starts after the show's 2 kind bytes and its body.
    const std::size_t message_at = show_at + 2 + GameLogWriter::ShowBodySize;
    const struct {
        std::size_t length;
        std::size_t messages;
    } cases[] = {
        {show_at + 2 + 100, 1},
        {message_at + 2 + 4 + 5, 2},
        {bytes.size() - 1, 3},
        {show_at + 1, 1},
    };
    for (const auto& c : cases) {
        GameLogWriter cut;
        cut.raw(bytes.substr(0, c.length));
        EXPECT_EQ(Messages(cut).size(), c.messages) << "cut at " << c.length;
    }
}

TEST_F(LogReplay, OversizedMessageIsDroppedAndTheReplayGoesOn)
{
    GameLogWriter log;
    // The 9000-character message is dropped as a whole, and the next record is still read at cycle
    // 0.
    log.header().message("(referee " + std::string(9000, 'x') + ")").playmode(3);
    const std::vector<std::string> expected = {"(hear 0 referee play_on)\n"};
    EXPECT_EQ(Messages(log), expected);
}

TEST(LogFileHeader, VersionOfTheHeaderBytes)
{
    const struct {
        const char* header;
        int version;
    } cases[] = {
        {"ULG\x03", 3}, {"ULG\x02", 2}, {"ULG4", 4}, {"ULG5", 5}, {"ulg3", -1}, {"(sho", -1},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.header);
        EXPECT_EQ(LogFileSource::HeaderVersion(bytes), c.version) << c.header;
    }
}

TEST_F(LogReplay, OnlyAVersionThreeLogIsOpened)
{
    coachtest::CapturedConsole console;
    for (const char* header : {"ULG5\n", "ULG4\n"}) {
        CoachParam::instance().log_file_name = dir.write("text.rcg", header);
        LogFileSource source;
        EXPECT_FALSE(source.Initialize()) << header;
        // After a refused open, LoopGetData reports -1 rather than reading.
        EXPECT_EQ(source.LoopGetData(), -1) << header;  // nothing left open
    }
    GameLogWriter log;
    log.header().playmode(3);
    CoachParam::instance().log_file_name = dir.write("three.rcg", log.bytes());
    LogFileSource source;
    EXPECT_TRUE(source.Initialize());
}

TEST_F(LogReplay, AFileWithoutItsWholeHeaderIsNoGameLog)
{
    const struct {
        std::string bytes;
        const char* said;
    } cases[] = {
        {"", "it is empty"},
        {"UL", "it ends after 2 bytes"},
        {"ULG", "it ends after 3 bytes"},
    };
    for (const auto& c : cases) {
        coachtest::CapturedConsole console;
        CoachParam::instance().log_file_name = dir.write("short.log", c.bytes);
        LogFileSource source;
        // The console note must name both the file and how far it got: 0, 2 or 3 of the 4 header
        // bytes.
        ASSERT_FALSE(source.Initialize()) << c.said;
        EXPECT_EQ(source.LoopGetData(), -1) << c.said;  // nothing left open
        const std::string said = console.text();
        EXPECT_NE(said.find(CoachParam::instance().log_file_name), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    // The header alone is a match in which nothing happened.
    GameLogWriter header_only;
    header_only.header();
    EXPECT_TRUE(Messages(header_only).empty());
}

TEST_F(LogReplay, OpeningRules)
{
    LogFileSource source;
    CoachParam::instance().log_file_name = dir.file("missing.log");
    EXPECT_FALSE(source.Initialize());
    EXPECT_EQ(source.LoopGetData(), -1);
    CoachParam::instance().log_file_name = dir.write("g.log", "ULG\x03");
    EXPECT_TRUE(source.Initialize());
    // A second Initialize on a source that is already open fails.
    EXPECT_FALSE(source.Initialize());
    EXPECT_EQ(source.GetSourceType(), MatchSource::LogFileType);
}

}  // namespace
