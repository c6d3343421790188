/*
 * Tests the coach's reception. It first checks the ParseString scanners that read words, quoted
 * names and numbers from a message and advance its cursor. It then checks whole server messages
 * through what they leave in the stored history, the WorldModel globals, the player types, the
 * console and the hooks. Replay writes each line to a message file with a newline appended, so
 * console lines from replayed messages end in one, while those from ParseUpdate do not. Stored
 * counts the cycles after the null cycle at the front of the history, so At(1) is the first real
 * one.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <vector>

#include "coach/recievecommand.h"
#include "receptiontest.h"
#include "simserver/serverparam.h"

using receptiontest::B;
using receptiontest::P;
using receptiontest::ResetHistory;
using receptiontest::Sight;
using receptiontest::StartUp;

namespace {

// ---- scanners -----------------------------------------------------------

TEST(ParseString, WordsStopAtTheirEndAndConsumeIt)
{
    // A word starts after any brackets, blanks and quotes and ends at a blank, quote or bracket,
    // and that terminator is consumed too, as the rest after b and after see_global shows. With no
    // word, found is false and word is emptied; a newline ends the search once it is consumed.
    const struct {
        const char* text;
        bool found;
        const char* word;
        const char* rest;
    } cases[] = {
        {"(see_global 12 ((b)", true, "see_global", "12 ((b)"},
        {"  \"team A\"", true, "team", "A\""},
        {"word", true, "word", ""},
        {"((b) 1", true, "b", " 1"},
        {"\n(next", false, "", "(next"},
        {"\r", false, "", ""},
        {" )) ", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        std::string word = "old";
        EXPECT_EQ(ParseString::get_string(&cursor, word), c.found) << c.text;
        EXPECT_EQ(word, c.word) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}

TEST(ParseString, QuotedNamesMayBeEmpty)
{
    // A leading quote takes everything up to the closing quote, spaces included, and leaves the
    // cursor just past it. Empty quotes give an empty name, and an unterminated quote runs to the
    // end. An unquoted name ends like a word and consumes its blank.
    const struct {
        const char* text;
        const char* name;
        const char* rest;
    } cases[] = {
        {" \"\" 1 goalie)", "", " 1 goalie)"},
        {"\"My Team\" 3)", "My Team", " 3)"},
        {" Plain 3)", "Plain", "3)"},
        {"\"unterminated", "unterminated", ""},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        std::string name;
        EXPECT_TRUE(ParseString::get_name(&cursor, name)) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}

TEST(ParseString, IntegersSkipToTheirDigitsAndStopAfterThem)
{
    // get_int skips to the first digit or minus and stops right after the digits. Text with no
    // digits gives 0 and runs to the end, and a minus followed by a blank gives 0 and stops at the
    // blank. A value too large for int saturates at 2147483647.
    const struct {
        const char* text;
        int value;
        const char* rest;
    } cases[] = {
        {"(id 12)", 12, ")"}, {" -7 x", -7, " x"}, {"abc", 0, ""},
        {"", 0, ""},          {"- 5", 0, " 5"},    {"99999999999999999999 1", 2147483647, " 1"},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(ParseString::get_int(&cursor), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}

TEST(ParseString, FloatsStopOnTheirTerminatorAndExponentsReadAsZero)
{
    // get_float reads up to its terminator and leaves that terminator in place. A minus anywhere
    // in the digits negates the whole value, and an exponent gives 0 while its characters are
    // consumed. Text with no number gives 0 and runs to the end.
    const struct {
        const char* text;
        float value;
        const char* rest;
    } cases[] = {
        {" 12.5)", 12.5f, ")"}, {"-0.25 1", -0.25f, " 1"},
        {".5,", 0.5f, ","},     {"1-2 ", -12.0f, " "},  // a minus anywhere makes it negative
        {"1e-05)", 0.0f, ")"},  {"3.0\n", 3.0f, "\n"},
        {"(x", 0.0f, ""},       {"7", 7.0f, ""},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        EXPECT_FLOAT_EQ(ParseString::get_float(&cursor), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
        // The copy form gives the same value and leaves the pointer alone.
        const char* text = c.text;
        EXPECT_FLOAT_EQ(ParseString::get_float(text), c.value) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST(ParseString, DoublesKeepTheirPrecisionAndReadExponents)
{
    // Unlike get_float, get_double reads exponents and keeps double precision. Once the numbers
    // run out, the fourth call gives 0.
    const char* cursor = "(player_decay 0.123456789)(x 2.5e-3)(y -1e2)";
    EXPECT_NEAR(ParseString::get_double(&cursor), 0.123456789, 1e-15);
    EXPECT_NEAR(ParseString::get_double(&cursor), 0.0025, 1e-15);
    EXPECT_DOUBLE_EQ(ParseString::get_double(&cursor), -100.0);
    EXPECT_DOUBLE_EQ(ParseString::get_double(&cursor), 0.0);
}

TEST(ParseString, NumbersBeyondTheirTypeSaturateAndNeverBecomeNanOrInfinity)
{
    // 400 nines exceed both float and double. A double saturates at its largest finite value with
    // its sign kept. An underflow such as 1e-400 gives 0, and a zero mantissa stays 0 whatever its
    // exponent.
    const std::string digits(400, '9');
    const struct {
        std::string text;
        double value;
    } doubles[] = {
        {"0e400", 0.0},
        {"0.0e999", 0.0},
        {"1e400", std::numeric_limits<double>::max()},
        {"-1e400", -std::numeric_limits<double>::max()},
        {"1e-400", 0.0},
        {digits, std::numeric_limits<double>::max()},
        {digits + "e400", std::numeric_limits<double>::max()},
    };
    for (const auto& c : doubles) {
        const char* cursor = c.text.c_str();
        EXPECT_EQ(ParseString::get_double(&cursor), c.value) << c.text;
    }
    const char* cursor = digits.c_str();
    EXPECT_EQ(ParseString::get_float(&cursor), std::numeric_limits<float>::max());
    const std::string negative = "-" + digits;
    EXPECT_EQ(ParseString::get_float(negative.c_str()), -std::numeric_limits<float>::max());
}

// ---- messages -----------------------------------------------------------

class Reception : public receptiontest::Fixture {};

TEST_F(Reception, CycleNumbersOutsideTheMatchDropTheirMessage)
{
    // Hear, see_global and check_ball messages are each sent with cycles outside the accepted
    // range. None of them may store a cycle, change the play mode or move the field's cycle.
    // 10000000 is accepted, while 10000001 is not.
    std::vector<std::string> lines = StartUp('l');
    lines.push_back(Sight(5, {B(0, 0), P("A", 1, 0, 0)}));
    for (const char* cycle : {"2147483647", "-2147483648", "-1", "10000001"}) {
        lines.push_back(std::string("(hear ") + cycle + " referee play_on)");
        lines.push_back(std::string("(see_global ") + cycle + " ((b) 0 0 0 0))");
        lines.push_back(std::string("(ok check_ball ") + cycle + " in_field)");
    }
    // Both ends of the accepted range at once would overflow a difference of cycles.
    lines.push_back(Sight(10000000, {B(0, 0), P("A", 1, 0, 0)}));
    Replay(lines);
    ASSERT_EQ(Stored(), 2u);
    EXPECT_EQ(At(1).cycle, 5);
    EXPECT_EQ(At(2).cycle, 10000000);
    EXPECT_EQ(agent.LastMsgCycle(), 10000000);
    EXPECT_EQ(agent.PlayMode(), 0);
    EXPECT_EQ(WorldModel::Field.cycle, 10000000);
}

TEST_F(Reception, InitReplySetsTheSide)
{
    // The side is 0 on the left and 1 on the right, and Sidepos is the matching sign, 1 or -1.
    Replay({"(init r ok)"});
    EXPECT_EQ(WorldModel::iMySide, 1);
    EXPECT_FLOAT_EQ(WorldModel::Sidepos, -1.0f);
    Replay({"(init l ok)"});
    EXPECT_EQ(WorldModel::iMySide, 0);
    EXPECT_FLOAT_EQ(WorldModel::Sidepos, 1.0f);
    // The trainer's plain reply leaves the side alone.
    Replay({"(init r ok)", "(init ok)"});
    EXPECT_EQ(WorldModel::iMySide, 1);
}

TEST_F(Reception, SightAfterTeamNamesFilesPlayersByTeamWithGoalieTackleAndPointing)
{
    // Team A is the left team 0 and B the right team 1, and a player lands at index unum minus 1.
    // The goalie's trailing t marks a tackle, and the seventh number after right 7's name is his
    // pointing direction.
    Replay({"(ok team_names (team l A) (team r B))",
            "(see_global 5 ((g l) -52.5 0) ((g r) 52.5 0) ((b) 1.5 -2 0.25 0) "
            "((p \"A\" 1 goalie) 0 0 0 0 0 0 t) ((p \"B\" 7) -3 4 0.1 -0.2 90 -45 30))"});
    EXPECT_EQ(MatchInf::m_pTeamNameL, "A");
    EXPECT_EQ(MatchInf::m_pTeamNameR, "B");
    ASSERT_EQ(Stored(), 1u);
    const MatchInf::CycleInf& c = Newest();
    EXPECT_EQ(c.cycle, 5);
    EXPECT_FLOAT_EQ(c.ball.pos.x, 1.5f);
    EXPECT_FLOAT_EQ(c.ball.pos.y, -2.0f);
    EXPECT_FLOAT_EQ(c.ball.vel.x, 0.25f);

    const MatchInf::Player& goalie = c.teams[0].players[0];
    EXPECT_TRUE(goalie.IsNormal());
    EXPECT_TRUE(goalie.tackle);
    EXPECT_EQ(c.teams[0].goalie, 0);
    EXPECT_EQ(c.teams[0].npresent, 1);

    const MatchInf::Player& seven = c.teams[1].players[6];
    EXPECT_TRUE(seven.IsNormal());
    EXPECT_FALSE(seven.tackle);
    EXPECT_FLOAT_EQ(seven.pos.x, -3.0f);
    EXPECT_FLOAT_EQ(seven.vel.y, -0.2f);
    EXPECT_DOUBLE_EQ(seven.bodydir, 90.0);
    EXPECT_DOUBLE_EQ(seven.neckdir, -45.0);
    EXPECT_DOUBLE_EQ(seven.pointdir, 30.0);
    EXPECT_EQ(c.teams[1].goalie, -1);
    EXPECT_EQ(c.npresent, 2);
}

TEST_F(Reception, BeforeTheNamesEveryPlayerIsFiledRightAndTheLaterOfTwoWins)
{
    // Without team names, every player goes to the right team whatever his name. Right 4 from B
    // therefore overwrites left 4 from A at index 3, and the nameless 5 is filed too.
    Replay({Sight(1, {P("A", 4, 1, 1), P("B", 4, 9, 9), P("", 5, 2, 2)})});
    const MatchInf::CycleInf& c = Newest();
    EXPECT_EQ(c.teams[0].npresent, 0);
    EXPECT_EQ(c.teams[1].npresent, 2);
    EXPECT_FLOAT_EQ(c.teams[1].players[3].pos.x, 9.0f);
    EXPECT_TRUE(c.teams[1].players[4].IsNormal());
}

TEST_F(Reception, EmptyQuotedTeamNameIsNotTakenForTheNumber)
{
    // As a game log replays players before its team record: nothing between the quotes.
    Replay({"(ok team_names (team l A) (team r B))",
            "(see_global 3 ((b) 0 0 0 0) ((p \"\" 1 goalie) "
            "10 20 0 0 0 0) ((p \"\" 2) 30 40 0 0 0 0))"});
    const MatchInf::CycleInf& c = Newest();
    EXPECT_EQ(c.teams[1].npresent, 2);
    EXPECT_FLOAT_EQ(c.teams[1].players[0].pos.x, 10.0f);
    EXPECT_EQ(c.teams[1].goalie, 0);
    EXPECT_FLOAT_EQ(c.teams[1].players[1].pos.y, 40.0f);
}

TEST_F(Reception, UniformNumbersOutsideTheTeamAreSkipped)
{
    // Numbers 0, 12, -3 and 99999999 fall outside 1 to 11 and are skipped, so only left 11 is
    // filed. The goalie mark rode on the skipped 0, so the goalie stays at -1.
    Replay({"(ok team_names (team l A) (team r B))",
            Sight(2, {B(0, 0), P("A", 0, 1, 1, 0, 0, 0, 0, "", true), P("A", 12, 2, 2),
                      P("B", -3, 3, 3), P("B", 99999999, 4, 4), P("A", 11, 5, 5)})});
    ASSERT_EQ(Stored(), 1u);
    const MatchInf::CycleInf& c = Newest();
    EXPECT_EQ(c.npresent, 1);
    EXPECT_TRUE(c.teams[0].players[10].IsNormal());
    EXPECT_FLOAT_EQ(c.teams[0].players[10].pos.x, 5.0f);
    EXPECT_EQ(c.teams[0].goalie, -1);
}

TEST_F(Reception, MessageCutShortStoresWhatItHas)
{
    // A cut-off sight still stores a cycle. The ball keeps the two numbers it got, a player cut
    // inside his name is not filed, and a bare see_global stores cycle 0.
    Replay({"(see_global 9 ((b) 1 2", "(see_global 10 ((p \"A", "(see_global"});
    ASSERT_EQ(Stored(), 3u);
    EXPECT_FLOAT_EQ(At(1).ball.pos.y, 2.0f);
    EXPECT_EQ(At(2).npresent, 0);
    EXPECT_EQ(At(3).cycle, 0);
}

TEST_F(Reception, RefereeCallsBecomePlayModesOnlyWhenTheCoachKnowsThem)
{
    // goal_l_1 is not a call the coach knows, so the mode stays 0 and the next sight starts no
    // segment.
    Replay({"(hear 9 referee goal_l_1)"});
    EXPECT_EQ(agent.PlayMode(), 0);
    Replay({Sight(9, {B(0, 0)})});
    EXPECT_FALSE(Newest().newsegment);

    Replay({"(hear 10 referee kick_off_r)"});
    EXPECT_EQ(agent.PlayMode(), 5);
    EXPECT_EQ(agent.LastModeChange(), 10);
    // The first sight after a mode change starts a new segment and carries the mode, and the sight
    // after it does not. The field's mode is counted from the coach's side, unlike
    // agent.PlayMode().
    Replay({Sight(10, {B(0, 0)}), Sight(11, {B(0, 0)})});
    EXPECT_TRUE(At(2).newsegment);
    EXPECT_EQ(At(2).playmode, 5);
    EXPECT_FALSE(At(3).newsegment);
    EXPECT_EQ(WorldModel::Field.playmode, 2);  // the opponents' kick-off, seen from the left

    // Pauses, fouls and unknown words leave the mode alone.
    Replay({"(hear 12 referee foul_charge_l)", "(hear 12 referee pause)",
            "(hear 12 referee nonsense)", "(hear 12 referee)"});
    EXPECT_EQ(agent.PlayMode(), 5);
    Replay({"(hear 13 referee play_on)"});
    // play_on sets a new mode, unlike the calls just before it.
    EXPECT_EQ(agent.PlayMode(), 3);
}

TEST_F(Reception, AcknowledgedOwnTypeChangeAppliesFromTheNextCycle)
{
    // The acknowledgement comes after cycle 1, so cycle 1 keeps type 0 and cycles 2 and 3 carry
    // type 2. Right 3, with the same number, is untouched.
    std::vector<std::string> lines = StartUp('l');
    lines.push_back(Sight(1, {B(0, 0), P("A", 3, 10, 10), P("B", 3, -10, -10)}));
    lines.push_back("(ok change_player_type 3 2)");
    // Player 3 runs freely into the next cycle, so the type evidence is taken there.
    lines.push_back(Sight(2, {B(0, 0), P("A", 3, 10.5f, 10, 0.3f, 0), P("B", 3, -10, -10)}));
    lines.push_back(Sight(3, {B(0, 0), P("A", 3, 10.8f, 10, 0.18f, 0), P("B", 3, -10, -10)}));
    Replay(lines);
    ASSERT_EQ(Stored(), 3u);
    EXPECT_EQ(At(1).teams[0].players[2].type, 0);
    EXPECT_EQ(At(2).teams[0].players[2].type, 2);
    EXPECT_EQ(At(3).teams[0].players[2].type, 2);
    EXPECT_EQ(At(2).teams[1].players[2].type, 0);

    // On the right the own team is team 1; an unknown type or number is not taken.
    ResetHistory();
    lines = StartUp('r');
    // With the coach on the right, player 5 of team 1 takes type 1. Type 3 is outside the three
    // types, 12 is no player, and a change without a type is not taken either.
    lines.push_back("(ok change_player_type 5 1)");
    lines.push_back("(ok change_player_type 6 3)");
    lines.push_back("(ok change_player_type 12 1)");
    lines.push_back("(ok change_player_type 7)");
    lines.push_back(Sight(1, {P("A", 5, 0, 0), P("B", 5, 1, 1), P("B", 6, 2, 2), P("B", 7, 3, 3)}));
    Replay(lines);
    EXPECT_EQ(Newest().teams[1].players[4].type, 1);
    EXPECT_EQ(Newest().teams[0].players[4].type, 0);
    EXPECT_EQ(Newest().teams[1].players[5].type, 0);
    EXPECT_EQ(Newest().teams[1].players[6].type, 0);
}

TEST_F(Reception, TypeChangeNoticeWithATypeIsTheOwnSideAndTouchesNoOpponent)
{
    // A notice with only a number reaches OnHearPlayerTypeChanged. A notice that also has a type
    // calls no hook.
    Replay({"(change_player_type 4)", "(change_player_type 3 2)", "(change_player_type 11)"});
    EXPECT_EQ(agent.changed, (std::vector<int>{4, 11}));
}

TEST_F(Reception, ParametersAndTypesAreTakenAndTheLastTypeEndsTheStartUp)
{
    // A player_type that comes before player_param finds no table and is dropped, and OnInitOk
    // does not fire.
    Replay({"(player_type (id 0)(player_speed_max 1.2))"});  // before the table exists
    EXPECT_TRUE(MatchInf::playertypes.empty());
    EXPECT_EQ(agent.init_ok, 0);

    Replay(
        {"(player_param (player_types 3)(pt_max 2))", receptiontest::PlayerType(0, 0.4),
         // A fast type that its dash cannot keep at its top speed: 100 * 0.006 / (1 - 0.5) = 1.2.
         receptiontest::PlayerType(1, 0.5, 0.7, 1.5), receptiontest::PlayerType(5, 0.9),
         receptiontest::PlayerType(-1, 0.9)});
    // Ids 5 and -1 fall outside the three types and are dropped. Both asked top speeds are more
    // than the dash can hold, so each is stored at that limit rather than as asked.
    ASSERT_EQ(MatchInf::playertypes.size(), 3u);
    EXPECT_EQ(PlayerParam::instance().ptMax(), 2);
    EXPECT_EQ(agent.init_ok, 0);
    const MatchInf::player_type& fast = MatchInf::playertypes[1];
    EXPECT_DOUBLE_EQ(fast.player_decay, 0.5);
    EXPECT_NEAR(fast.player_speed_max, 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(fast.stamina_inc_max, 45.0);
    EXPECT_DOUBLE_EQ(fast.inertia_moment, 5.0);
    EXPECT_DOUBLE_EQ(fast.dash_power_rate, 0.006);
    EXPECT_DOUBLE_EQ(fast.player_size, 0.3);
    EXPECT_DOUBLE_EQ(fast.kickable_margin, 0.7);
    EXPECT_DOUBLE_EQ(fast.effort_max, 1.0);
    EXPECT_DOUBLE_EQ(fast.effort_min, 0.6);
    EXPECT_NEAR(MatchInf::playertypes[0].player_speed_max, 1.0, 1e-12);  // 100 * 0.006 / (1 - 0.4)

    // Type 2 is the last of the three announced, and only its arrival fires OnInitOk.
    Replay({receptiontest::PlayerType(2, 0.6)});
    EXPECT_EQ(agent.init_ok, 1);
}

TEST_F(Reception, ServerParametersReachTheCoachsParameterSet)
{
    ServerParam& sp = ServerParam::instance();
    // The parameter set is a process-wide singleton, so the ball decay is put back by hand.
    const double saved = sp.bdecay;
    Replay({"(server_param (ball_decay 0.5)(simulator_step 100))"});
    EXPECT_DOUBLE_EQ(sp.bdecay, 0.5);
    sp.bdecay = saved;
}

TEST_F(Reception, BallCheckRepliesSetTheFieldFlags)
{
    // Either goal counts as both a goal and out of the field. An unknown word counts as out but
    // not as a goal. The field's cycle follows the newest reply.
    const struct {
        const char* reply;
        bool goal;
        bool out;
    } cases[] = {
        {"(ok check_ball 120 goal_l)", true, true},
        {"(ok check_ball 121 in_field)", false, false},
        {"(ok check_ball 122 goal_r)", true, true},
        {"(ok check_ball 123 out_of_field)", false, true},
        {"(ok check_ball 124 somewhere)", false, true},
    };
    for (const auto& c : cases) {
        agent.ParseUpdate(c.reply);
        EXPECT_EQ(WorldModel::Field.goal, c.goal) << c.reply;
        EXPECT_EQ(WorldModel::Field.outoffield, c.out) << c.reply;
    }
    EXPECT_EQ(WorldModel::Field.cycle, 124);
}

TEST_F(Reception, UnknownMessagesShowTheUnresolvedLine)
{
    // An unknown message word shows the rest of the line after the next word, behind a padded
    // unresolved tag. The replayed line keeps its newline.
    Replay({"(foo bar)"});
    ASSERT_EQ(Console::Count(), 1);
    EXPECT_STREQ(Console::Line(0), "unresolved      bar)\n");

    Console::Clear();
    agent.ParseUpdate("(error unknown command)");
    agent.ParseUpdate("(ok what now)");
    agent.ParseUpdate("(foo)");  // nothing after the word: nothing shown
    agent.ParseUpdate("");
    // Console::Line(0) holds the newest entry, so the ok reply's remainder comes before the
    // error's.
    ASSERT_EQ(Console::Count(), 2);
    EXPECT_STREQ(Console::Line(1), "unresolved      unknown command)");
    EXPECT_STREQ(Console::Line(0), "unresolved      now)");

    Console::Clear();
    // Replies and notices taken without action show nothing and store no cycle.
    for (const char* accepted : {"(ok eye on)", "(ok ear on)", "(ok say)", "(ok change_mode)",
                                 "(ok clang)", "(ok team_graphic 1 2)", "(clang (ver 7 8))"}) {
        agent.ParseUpdate(accepted);
    }
    EXPECT_EQ(Console::Count(), 0);
    EXPECT_EQ(Stored(), 0u);
}

TEST_F(Reception, LookReplyStoresACycle)
{
    // A look reply carries its cycle and objects as a sight does and is stored the same way.
    Replay({"(ok look 44 ((g l) -52.5 0) ((b) 3 4 0 0))"});
    ASSERT_EQ(Stored(), 1u);
    EXPECT_EQ(Newest().cycle, 44);
    EXPECT_FLOAT_EQ(Newest().ball.pos.y, 4.0f);
}

TEST_F(Reception, OwnPlayersSayMessagesAreDecodedOnlyWithEavesdropping)
{
    // With eavesdropping on, only say messages from the own team with a valid number are decoded,
    // and the quoted text may hold brackets. Messages from the other team, an unknown team, number
    // 12 and the online coach are passed over.
    CoachParam::instance().eavesdrop = true;
    Replay({"(init l ok)", "(ok team_names (team l A) (team r B))",
            "(hear 30 (p \"A\" 7) \"abc(def\")", "(hear 31 (p \"B\" 2) \"xyz\")",
            "(hear 31 (p \"C\" 2) \"xyz\")", "(hear 31 (p \"A\" 12) \"xyz\")",
            "(hear 32 online_coach_left \"hello\")"});
    const rcc::alang::CBitAuditory& decoder = agent.Decoder();
    EXPECT_EQ(decoder.Messages(), 1);
    EXPECT_EQ(decoder.LastSpeaker(), 7);
    EXPECT_EQ(decoder.LastCycle(), 30);
    EXPECT_EQ(decoder.LastText(), "abc(def");

    // After init r, team B is the own team, so its player's message is decoded.
    Replay({"(init r ok)", "(hear 33 (p \"B\" 4) \"q\")"});
    EXPECT_EQ(decoder.Messages(), 2);
    EXPECT_EQ(decoder.LastSpeaker(), 4);

    // With eavesdropping off, even an own player's message is not decoded.
    CoachParam::instance().eavesdrop = false;
    Replay({"(hear 34 (p \"B\" 5) \"q\")"});
    EXPECT_EQ(decoder.Messages(), 2);
}

}  // namespace
