// The see and fullstate texts through the perception's own entry, on scenes
// of the scenario builder.
#include "serverlink/parsevisual.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "serverlink/perceptron.h"
#include "support/diagnostics.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::Diagnostics;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;

namespace {

// Returns a reference to the static Perceptron::sensory, so every test parses into and queries the
// one shared object. Each test therefore gives its sights their own cycle numbers, which keeps one
// case's per-cycle results apart from the next.
Sensory& SParsevisual()
{
    return Perceptron::sensory;
}

// The message in a heap buffer of exactly its size, so that a read past its
// end shows under the address sanitizer.
void ParseParsevisual(const std::string& msg)
{
    // The buffer is one byte longer than the text so that the terminating zero is copied too.
    // Parse then stops at that zero, and the sanitizer reports any read beyond it.
    std::unique_ptr<char[]> buf(new char[msg.size() + 1]);
    std::memcpy(buf.get(), msg.c_str(), msg.size() + 1);
    SParsevisual().Parse(buf.get());
}

// Before each test the fixture names my team "Mine", so players sent with that name count as mates
// and any other name counts as the opponents'. TearDown clears the name so that no later test
// inherits it.
class SeeText : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::snprintf(Perceptron::MyTeamName, sizeof(Perceptron::MyTeamName), "%s", "Mine");
        // The length is kept apart from the text and must match its 4 characters.
        Perceptron::MyTeamNameLen = 4;
    }
    void TearDown() override
    {
        Perceptron::MyTeamName[0] = '\0';
        Perceptron::MyTeamNameLen = 0;
    }
    // The diagnostics expected in EveryDiagnostic print "player 3, time 12" even for sights of
    // cycle 21 and later. That prefix comes from this scene, not from the parsed cycle.
    Scenario sc{12};
};

}  // namespace

// Each name in the table maps to its marker index, 0 to 54. Every name is parsed alone at 12.5 and
// -7, so it must be the only marker seen, the closest one, and stored at its own index in
// PitchInfo.
TEST_F(SeeText, EveryFlagGoalAndLineByItsName)
{
    struct Name {
        const char* text;
        int number;
    };
    const Name markers[] = {
        {"g l", 0},       {"g r", 1},       {"f c", 2},       {"f c t", 3},     {"f c b", 4},
        {"f l t", 5},     {"f l b", 6},     {"f r t", 7},     {"f r b", 8},     {"f p l t", 9},
        {"f p l c", 10},  {"f p l b", 11},  {"f p r t", 12},  {"f p r c", 13},  {"f p r b", 14},
        {"f g l t", 15},  {"f g l b", 16},  {"f g r t", 17},  {"f g r b", 18},  {"f t l 50", 19},
        {"f t l 40", 20}, {"f t l 30", 21}, {"f t l 20", 22}, {"f t l 10", 23}, {"f t 0", 24},
        {"f t r 10", 25}, {"f t r 20", 26}, {"f t r 30", 27}, {"f t r 40", 28}, {"f t r 50", 29},
        {"f b l 50", 30}, {"f b l 40", 31}, {"f b l 30", 32}, {"f b l 20", 33}, {"f b l 10", 34},
        {"f b 0", 35},    {"f b r 10", 36}, {"f b r 20", 37}, {"f b r 30", 38}, {"f b r 40", 39},
        {"f b r 50", 40}, {"f l t 30", 41}, {"f l t 20", 42}, {"f l t 10", 43}, {"f l 0", 44},
        {"f l b 10", 45}, {"f l b 20", 46}, {"f l b 30", 47}, {"f r t 30", 48}, {"f r t 20", 49},
        {"f r t 10", 50}, {"f r 0", 51},    {"f r b 10", 52}, {"f r b 20", 53}, {"f r b 30", 54},
    };
    // The cycle is raised before each parse, so the 55 markers use cycles 21 to 75 and the four
    // lines use 76 to 79. No two sights share a table slot.
    int cycle = 20;
    for (const Name& m : markers) {
        ++cycle;
        const std::string diag = Diagnostics([&] {
            ParseParsevisual("(see " + std::to_string(cycle) + " ((" + m.text + ") 12.5 -7))");
        });
        EXPECT_EQ(diag, "") << m.text;
        ASSERT_EQ(SParsevisual().NumMarkersSeen(cycle), 1) << m.text;
        EXPECT_EQ(SParsevisual().MarkerSeen(0, cycle), m.number) << m.text;
        EXPECT_EQ(SParsevisual().GetClosestMarker(cycle), m.number) << m.text;
        EXPECT_FLOAT_EQ(wm::PitchInfo.markers[m.number].seen_distance(cycle), 12.5f) << m.text;
        EXPECT_FLOAT_EQ(wm::PitchInfo.markers[m.number].seen_rel_angle(cycle), -7.0f) << m.text;
    }
    // Lines carry only a direction here: the 40 is checked as the relative angle. A line must
    // never be counted among the markers.
    const Name lines[] = {{"l l", 0}, {"l r", 1}, {"l t", 2}, {"l b", 3}};
    for (const Name& l : lines) {
        ++cycle;
        ParseParsevisual("(see " + std::to_string(cycle) + " ((" + l.text + ") 30 40))");
        ASSERT_EQ(SParsevisual().NumLinesSeen(cycle), 1) << l.text;
        EXPECT_EQ(SParsevisual().LineSeen(0, cycle), l.number) << l.text;
        EXPECT_FLOAT_EQ(wm::PitchInfo.lines[l.number].seen_rel_angle(cycle), 40.0f) << l.text;
        EXPECT_EQ(SParsevisual().NumMarkersSeen(cycle), 0);
    }
}

// Two lines arrive in one sight, but only the last one (l t, index 2) is recorded, and l r is not
// seen at all. f c and f c t are both at 10, and the closest is f c (2), because a later marker at
// an equal distance does not replace the earlier one.
TEST_F(SeeText, OnlyTheLastLineAndTheFirstOfEqualNearestMarkers)
{
    ParseParsevisual(
        "(see 12 ((f c) 10 0) ((f c t) 10 5) ((f l t) 20 1) ((l r) 30 40) ((l t) 20 -3))");
    EXPECT_EQ(SParsevisual().NumLinesSeen(12), 1);
    EXPECT_EQ(SParsevisual().LineSeen(0, 12), 2);
    EXPECT_FALSE(wm::PitchInfo.lines[1].IsSeen(12));
    EXPECT_EQ(SParsevisual().NumMarkersSeen(12), 3);
    EXPECT_EQ(SParsevisual().GetClosestMarker(12), 2);
}

// A see without any objects still marks the cycle as received. With no marker seen, the closest
// marker reads 55, one past the last marker index.
TEST_F(SeeText, AnEmptySightIsStillASight)
{
    ParseParsevisual("(see 12)");
    EXPECT_TRUE(SParsevisual().SightReceived(12));
    EXPECT_EQ(SParsevisual().NumMarkersSeen(12), 0);
    EXPECT_EQ(SParsevisual().NumLinesSeen(12), 0);
    EXPECT_EQ(SParsevisual().GetClosestMarker(12), 55);
}

TEST_F(SeeText, GoalAndFlagWithoutTheirNames)
{
    // At x 0 the goal is theirs, below it my own.
    sc.Me(SelfState({0, 5}));
    ParseParsevisual("(see 12 ((G) 50 0))");
    EXPECT_EQ(SParsevisual().MarkerSeen(0, 12), SParsevisual().TheirGoalMarker);
    sc.Me(SelfState({-0.5f, 5}));
    ParseParsevisual("(see 13 ((G) 50 0))");
    EXPECT_EQ(SParsevisual().MarkerSeen(0, 13), SParsevisual().MyGoalMarker);

    // The flag is the previous sight's nearest marker (f c at the centre)
    // when I stand at most 1.0 from it.
    struct Case {
        float x;
        int count;
    } cases[] = {{1.0f, 1}, {1.01f, 0}};
    int cycle = 20;
    for (const Case& c : cases) {
        sc.Me(SelfState({c.x, 0}));
        ParseParsevisual("(see " + std::to_string(++cycle) + " ((f c) 5 0) ((f c t) 30 0))");
        const std::string diag = Diagnostics(
            [&] { ParseParsevisual("(see " + std::to_string(++cycle) + " ((F) 3 0))"); });
        EXPECT_EQ(diag, "");
        ASSERT_EQ(SParsevisual().NumMarkersSeen(cycle), c.count) << c.x;
        if (c.count == 1) {
            EXPECT_EQ(SParsevisual().MarkerSeen(0, cycle), 2);
        }
    }
}

// Six numbers and a t give distance, angle, the two changes, and the facing pair (40, 50) with its
// time. An even count carries no pointing value, so the arm reads -500. Player 7 lands at index 6
// in TheirTeam. The name "Opp" is learned from this sight, with its length 3.
TEST_F(SeeText, AnOpponentGoalieWithEveryValue)
{
    ParseParsevisual("(see 12 ((p \"Opp\" 7 goalie) 20 30 1 2 40 50 t))");
    const Player& opp = wm::TheirTeam[6];
    EXPECT_FLOAT_EQ(opp.seen_distance(12), 20.0f);
    EXPECT_FLOAT_EQ(opp.seen_rel_angle(12), 30.0f);
    EXPECT_FLOAT_EQ(opp.seen_distCh(12), 1.0f);
    EXPECT_FLOAT_EQ(opp.seen_dirCh(12), 2.0f);
    ASSERT_EQ(opp.seen_facing.time, 12);
    EXPECT_FLOAT_EQ(opp.seen_facing.data.x, 40.0f);
    EXPECT_FLOAT_EQ(opp.seen_facing.data.y, 50.0f);
    EXPECT_FLOAT_EQ(opp.arm_history.Data(12), -500.0f);
    EXPECT_TRUE(opp.tackle_flag_history.Data(12));
    EXPECT_TRUE(opp.is_goalie);
    EXPECT_EQ(wm::FieldInfo.their_goalie, 7);
    EXPECT_STREQ(Perceptron::TheirTeamName, "Opp");
    EXPECT_EQ(Perceptron::TheirTeamNameLen.load(), 3);

    // Without the goalie tag the player loses is_goalie, and without t its tackle flag is cleared.
    // The recorded goalie number stays 7.
    ParseParsevisual("(see 13 ((p \"Opp\" 7) 21 30 1 2 40 50))");
    EXPECT_FALSE(opp.is_goalie);
    EXPECT_FALSE(opp.tackle_flag_history.Data(13));
    EXPECT_EQ(wm::FieldInfo.their_goalie, 7);

    // My own goalie is recognised the same way.
    ParseParsevisual("(see 14 ((p \"Mine\" 1 goalie) 5 3 0 0 0 0))");
    EXPECT_TRUE(wm::MyTeam[0].is_goalie);
    EXPECT_EQ(wm::FieldInfo.my_goalie, 1);
    // Seeing my own team's name does not change the learned opponent name.
    EXPECT_EQ(Perceptron::TheirTeamNameLen.load(), 3);
}

// The count of numbers decides whether a pointing value is present. One number is a direction
// only. With 2, 4 or 6 numbers the arm reads -500. With 3, 5 or 7 the last number is the pointing
// direction: for example, "20 30 1 2 -66" gives -66. A trailing t sets the tackle flag whatever
// the count.
TEST_F(SeeText, PointingAndTackleByTheCountOfNumbers)
{
    struct Case {
        const char* values;
        float pointing;
        bool tackle;
        // A negative distance marks the cases whose distance is not checked.
        float distance;  // -1: direction only
    } cases[] = {
        {"30", -500, false, -1},
        {"30 t", -500, true, -1},
        {"20 30", -500, false, 20},
        {"20 30 t", -500, true, 20},
        {"20 30 77", 77, false, 20},
        {"20 30 77 t", 77, true, 20},
        {"20 30 1 2", -500, false, 20},
        {"20 30 1 2 t", -500, true, 20},
        {"20 30 1 2 -66", -66, false, 20},
        {"20 30 1 2 -66 t", -66, true, 20},
        {"20 30 1 2 3 4", -500, false, 20},
        {"20 30 1 2 3 4 t", -500, true, 20},
        {"20 30 1 2 3 4 55", 55, false, 20},
        {"20 30 1 2 3 4 55 t", 55, true, 20},
    };
    int cycle = 20;
    for (const Case& c : cases) {
        ++cycle;
        ParseParsevisual("(see " + std::to_string(cycle) + " ((p \"Opp\" 4) " + c.values + "))");
        // Uniform number 4 is stored at index 3.
        const Player& opp = wm::TheirTeam[3];
        ASSERT_TRUE(opp.IsSeen(cycle)) << c.values;
        EXPECT_FLOAT_EQ(opp.seen_rel_angle(cycle), 30.0f) << c.values;
        if (c.distance > 0) {
            EXPECT_FLOAT_EQ(opp.seen_distance(cycle), c.distance) << c.values;
        }
        EXPECT_FLOAT_EQ(opp.arm_history.Data(cycle), c.pointing) << c.values;
        EXPECT_EQ(opp.tackle_flag_history.Data(cycle), c.tackle) << c.values;
    }
}

// Players with a team but no number go to the unknown opponents or mates by their team name, and p
// or P without a team go to unk_teamless. Entries with a single number are not kept in any list.
// That is why "Opp" yields one entry and the teamless list holds two.
TEST_F(SeeText, PlayersWithoutANumberOrATeam)
{
    ParseParsevisual("(see 12 ((p \"Opp\") 30 10 45 t) ((p \"Mine\") 25 -10) ((p) 30 5) ((P) 40 6) "
                     "((p \"Opp\") 10) ((p) 12))");
    ASSERT_TRUE(SParsevisual().unk_opps.IsDataKnown(12));
    const VisualUnkPlayers& opps = SParsevisual().unk_opps.Data(12);
    ASSERT_EQ(opps.Num_datas(), 1);
    EXPECT_FLOAT_EQ(opps.Data(0).seen_distance(), 30.0f);
    EXPECT_FLOAT_EQ(opps.Data(0).seen_rel_angle(), 10.0f);
    EXPECT_FLOAT_EQ(opps.Data(0).pointing, 45.0f);
    EXPECT_TRUE(opps.Data(0).tackling);
    // The arm and tackle data count as known only when the sight carried a pointing value or t.
    // The bare "(p) 30 5" leaves it unknown.
    EXPECT_TRUE(opps.Data(0).arm_tackle_known);
    EXPECT_EQ(opps.Data(0).cycle, 12);
    ASSERT_EQ(SParsevisual().unk_mates.Data(12).Num_datas(), 1);
    EXPECT_FLOAT_EQ(SParsevisual().unk_mates.Data(12).Data(0).seen_distance(), 25.0f);
    const VisualUnkPlayers& teamless = SParsevisual().unk_teamless.Data(12);
    ASSERT_EQ(teamless.Num_datas(), 2);
    EXPECT_FALSE(teamless.Data(0).arm_tackle_known);
    EXPECT_FLOAT_EQ(teamless.Data(1).seen_distance(), 40.0f);

    // A twelfth opponent in one sight is not kept; the next sight starts empty.
    std::string many = "(see 13";
    for (int i = 0; i < 12; ++i)
        many += " ((p \"Opp\") 30 " + std::to_string(i) + ")";
    ParseParsevisual(many + ")");
    EXPECT_EQ(SParsevisual().unk_opps.Data(13).Num_datas(), 11);
    EXPECT_EQ(SParsevisual().unk_opps.Data(13).Data(10).seen_rel_angle(), 10.0f);
    // A sight with no unnamed players leaves the lists of its cycle empty rather than carrying
    // over the previous ones.
    ParseParsevisual("(see 14 ((b) 3 4))");
    EXPECT_EQ(SParsevisual().unk_opps.Data(14).Num_datas(), 0);
    EXPECT_EQ(SParsevisual().unk_teamless.Data(14).Num_datas(), 0);
}

// Four numbers give a moving ball with its changes. B with two numbers gives a ball without
// motion. A single number gives a seen ball with a direction only.
TEST_F(SeeText, TheBallInItsThreeForms)
{
    ParseParsevisual("(see 12 ((b) 10 20 0.5 -1))");
    EXPECT_FLOAT_EQ(wm::ball.seen_distance(12), 10.0f);
    EXPECT_TRUE(wm::ball.IsSeenMoving(12));
    EXPECT_FLOAT_EQ(wm::ball.seen_distCh(12), 0.5f);
    EXPECT_FLOAT_EQ(wm::ball.seen_dirCh(12), -1.0f);
    ParseParsevisual("(see 13 ((B) 3 4))");
    EXPECT_FLOAT_EQ(wm::ball.seen_distance(13), 3.0f);
    EXPECT_FALSE(wm::ball.IsSeenMoving(13));
    ParseParsevisual("(see 14 ((b) -25))");
    EXPECT_TRUE(wm::ball.IsSeen(14));
    EXPECT_FLOAT_EQ(wm::ball.seen_rel_angle(14), -25.0f);
}

// Each malformed object prints exactly one diagnostic line with this fixed prefix.
TEST_F(SeeText, EveryDiagnostic)
{
    struct Case {
        const char* objects;
        const char* message;
    } cases[] = {
        {"((b) 10)", "View quality 1 correct?"},
        {"((f c) 10 0 1 2 3 4)", "Only players should have facedir"},
        {"((p \"Opp\" 3) 10 0 1 2 3 4 5 6)", "Should be done with object info here"},
        {"((g x) 10 0)", "goal ?"},
        {"((l x) 10 0)", "line ?"},
        {"((q) 10 0)", "unknown object"},
        {"((f r b 9) 10 0)", "flag r b ?"},
        {"((f r t x) 10 0)", "flag r t ?"},
        {"((f r x) 10 0)", "flag r ?"},
        {"((f l b 9) 10 0)", "flag l b ?"},
        {"((f l t 9) 10 0)", "flag l t ?"},
        {"((f l x) 10 0)", "flag l ?"},
        {"((f t l 9) 10 0)", "flag t l ?"},
        {"((f t r 9) 10 0)", "flag t r ?"},
        {"((f t 9) 10 0)", "flag t ?"},
        {"((f b l 9) 10 0)", "flag b l ?"},
        {"((f b r 9) 10 0)", "flag b r ?"},
        {"((f b 9) 10 0)", "flag b ?"},
        {"((f c x) 10 0)", "flag c ?"},
        {"((f p r x) 10 0)", "flag p r ?"},
        {"((f p l x) 10 0)", "flag p l ?"},
        {"((f p x) 10 0)", "flag p ?"},
        {"((f g l x) 10 0)", "flag g l ?"},
        {"((f g r x) 10 0)", "flag g r ?"},
        {"((f g x) 10 0)", "flag g ?"},
        {"((f x) 10 0)", "flag ?"},
        {"((f l) 10 0)", "flag l ?"},
        {"((p) 10 0 1 2)", "Shouldn't know dirChng when the player's far"},
        {"((p \"Opp\") 10 0 1 2)", "Shouldn't know dirChng when the team member's far"},
        {"((p \"Opp\" 3) 10 0)", "Should know dirChng when know number"},
        {"((p \"Opp\" 0) 10 0 1 2)", "uniform number 0 off the team: player dropped"},
        {"((p \"Opp\" 12) 10 0 1 2)", "uniform number 12 off the team: player dropped"},
    };
    int cycle = 20;
    for (const Case& c : cases) {
        const std::string see = "(see " + std::to_string(++cycle) + " " + c.objects + ")";
        const std::string diag = Diagnostics([&] { ParseParsevisual(see); });
        EXPECT_EQ(diag, std::string("Mine (player 3, time 12): ") + c.message + "\n") << see;
        // A name that fits no table records nothing.
        if (std::strstr(c.message, "?") != nullptr && c.message[0] != 'V') {
            EXPECT_EQ(SParsevisual().NumMarkersSeen(cycle) + SParsevisual().NumLinesSeen(cycle), 0)
                << see;
        }
    }
    // The kind of an unknown object does not carry over from the one before.
    ParseParsevisual("(see 60 ((f c) 10 0) ((q) 10 0))");
    EXPECT_EQ(SParsevisual().NumMarkersSeen(60), 1);
}

// Truncated, overlong and malformed sights must parse without reading outside the heap buffer. A
// fresh scene for each text keeps a name or player learned in one case out of the next.
TEST_F(SeeText, HostileTextsStayInsideTheirBuffers)
{
    const std::string opp40 = "(see 12 ((p \"" + std::string(40, 'A') + "\" 3) 10 0 0 0 0 0))";
    std::string flags300 = "(see 13";
    for (int i = 0; i < 300; ++i)
        flags300 += " ((f c) 10 0)";
    flags300 += ")";
    const std::string cases[] = {
        "(see 12 ((f c) 10",
        "(see 12 ((f c",
        "(see 12 ((p \"Op",
        "(see 12 ((p \"Opp\" 3",
        "(see 12 ((p \"Opp\" 3) 1 2 3",
        "(see 12 ((b) 10 0 t",
        "(see 12 ((f r b 1",
        "(see 12 ((g",
        "(see 12 ((l",
        opp40,
        "(see 12 ((p \"Opp Team\" 3) 10 0 0 0 0 0))",
        "(see 12 ((p \"O)p\" 3) 10 0 0 0 0 0))",
        "(see 12 ((p \"Opp\" 0) 10 0 0 0 0 0))",
        "(see 12 ((p \"Opp\" 12) 10 0 0 0 0 0))",
        "(see 12 ((p \"Opp\" 99) 10 0 0 0 0 0))",
        "(see 12 ((p \"Opp\" 99999999999999) 10 0 0 0 0 0))",
        "(see 12 ())",
        "(see 12 () ((b) 10 0))",
        "(see 12 (",
        "(see",
        "(see 12 ((b)))",
        "(see 12 ((b) x y))",
        flags300,
    };
    for (const std::string& msg : cases) {
        Scenario fresh(12);
        Diagnostics([&] { ParseParsevisual(msg); });
        // Only a recorded player of a well-formed name teaches the name.
        if (msg.find("\"Opp\" 3)") == std::string::npos) {
            EXPECT_EQ(Perceptron::TheirTeamNameLen.load(), 0) << msg;
            EXPECT_STREQ(Perceptron::TheirTeamName, "") << msg;
        }
        // However many flags arrive, cycle 13 holds at most 56 markers.
        EXPECT_LE(SParsevisual().NumMarkersSeen(13), 56);
        // Numbers off the team drop the player.
        if (msg.find("\"Opp\" 0)") != std::string::npos ||
            msg.find("\"Opp\" 1") != std::string::npos ||
            msg.find("\"Opp\" 9") != std::string::npos) {
            for (const Player& opp : wm::TheirTeam)
                EXPECT_FALSE(opp.IsSeen(12)) << msg;
        }
    }
    // After the loop the fixture's own scene is active again. Parsing 300 flags there fills
    // exactly the 56 places.
    Diagnostics([&] { ParseParsevisual(flags300); });
    EXPECT_EQ(SParsevisual().NumMarkersSeen(13), 56);

    // Unnamed flags beyond the capacity too, and more lines than a sight holds.
    sc.Me(SelfState({0, 0}));
    ParseParsevisual("(see 14 ((f c) 3 0))");
    std::string unnamed = "(see 15";
    for (int i = 0; i < 300; ++i)
        unnamed += " ((F) 10 0)";
    ParseParsevisual(unnamed + ")");
    EXPECT_EQ(SParsevisual().NumMarkersSeen(15), 56);
    // SeeLine is called directly ten times, cycling through line indices 0 to 3. The count of
    // lines stops at 5.
    for (int l = 0; l < 10; ++l)
        SParsevisual().SeeLine(l % 4, 10.0f, 0.0f, 15);
    EXPECT_EQ(SParsevisual().NumLinesSeen(15), 5);
}

// Here my team plays on the right, so the fullstate's l entries are the opponents and every
// position and velocity is mirrored. For example, l 3 at (10, -5) with velocity (1, 2) becomes
// TheirTeam[2] at (-10, 5) with velocity (-1, -2). Its body 30 turns by 180 to -150, while the
// neck 10 stays as it is.
TEST_F(SeeText, FullstateOnTheRightSide)
{
    Scenario right(12, 'r', 3);
    // An unnamed opponent is seen first, so the check at the end can show that a fullstate leaves
    // this list untouched.
    ParseParsevisual("(see 12 ((p \"Opp\") 30 10))");
    ASSERT_EQ(SParsevisual().unk_opps.Data(12).Num_datas(), 1);
    ParseParsevisual(
        "(fullstate 12 (ball 1 2 0.5 0.25) (l 3 10 -5 1 2 30 10 7000 0.9 0.8) "
        "(r 4 -3 4 0 0 -170 0 8000 1 1) (x 5 0 0 0 0 0 0 0 0 0) (l 12 0 0 0 0 0 0 0 0 0) "
        "(l 6 1 2))");
    const Player& opp = wm::TheirTeam[2];
    ASSERT_TRUE(opp.fs_pos.IsDataKnown(12));
    EXPECT_FLOAT_EQ(opp.fs_pos.Data(12).x, -10.0f);
    EXPECT_FLOAT_EQ(opp.fs_pos.Data(12).y, 5.0f);
    EXPECT_FLOAT_EQ(opp.fs_vel.Data(12).x, -1.0f);
    EXPECT_FLOAT_EQ(opp.fs_vel.Data(12).y, -2.0f);
    EXPECT_FLOAT_EQ(opp.fs_body.Data(12), -150.0f);
    EXPECT_FLOAT_EQ(opp.fs_neck.Data(12), 10.0f);
    EXPECT_EQ(opp.fs_stamina.Data(12), 7000);
    // The recovery is the last of the entry's numbers, 0.8.
    EXPECT_FLOAT_EQ(opp.fs_recovery.Data(12), 0.8f);
    const Player& mate = wm::MyTeam[3];
    EXPECT_FLOAT_EQ(mate.fs_pos.Data(12).x, 3.0f);
    // Mate 4's body -170 turned by 180 gives 10.
    EXPECT_FLOAT_EQ(mate.fs_body.Data(12), 10.0f);
    EXPECT_FLOAT_EQ(wm::ball.fs_pos.Data(12).x, -1.0f);
    EXPECT_FLOAT_EQ(wm::ball.fs_vel.Data(12).y, -0.25f);
    // The entry with kind x, the one with number 12, and the l 6 with only two numbers are all
    // skipped, so player 6 has no fullstate position.
    EXPECT_FALSE(wm::TheirTeam[5].fs_pos.IsDataKnown(12));
    // The lists of the see stay as they were.
    EXPECT_EQ(SParsevisual().unk_opps.Data(12).Num_datas(), 1);

    // A fullstate with only the play mode still counts as a sight received, but it records no ball
    // or player state for that cycle.
    ParseParsevisual("(fullstate 13 (pmode play_on))");
    EXPECT_TRUE(SParsevisual().SightReceived(13));
    EXPECT_FALSE(wm::ball.fs_pos.IsDataKnown(13));
    EXPECT_FALSE(opp.fs_pos.IsDataKnown(13));
}

// TimeShift moves every per-cycle table back by one cycle. The data parsed at 12 is read at 11,
// and 12 is no longer received. The cycles stored inside the unnamed player entries, in
// folded_sights and in LastUnkProcessedCycle are each lowered by one as well.
TEST_F(SeeText, TimeShiftMovesEveryPerSightTable)
{
    ParseParsevisual(
        "(see 12 ((f c) 10 0) ((p \"Opp\") 30 10) ((p \"Mine\") 20 0) ((p) 2 0) ((l t) 5 5))");
    SParsevisual().folded_sights.Add(12);
    SParsevisual().LastUnkProcessedCycle = 12;
    SParsevisual().TimeShift();
    EXPECT_EQ(SParsevisual().GetClosestMarker(11), 2);
    EXPECT_EQ(SParsevisual().NumMarkersSeen(11), 1);
    EXPECT_EQ(SParsevisual().MarkerSeen(0, 11), 2);
    EXPECT_EQ(SParsevisual().NumLinesSeen(11), 1);
    EXPECT_EQ(SParsevisual().LineSeen(0, 11), 2);
    EXPECT_TRUE(SParsevisual().SightReceived(11));
    EXPECT_FALSE(SParsevisual().SightReceived(12));
    EXPECT_EQ(SParsevisual().unk_opps.Data(11).Num_datas(), 1);
    EXPECT_EQ(SParsevisual().unk_opps.Data(11).Data(0).cycle, 11);
    EXPECT_EQ(SParsevisual().unk_mates.Data(11).Data(0).cycle, 11);
    EXPECT_EQ(SParsevisual().unk_teamless.Data(11).Data(0).cycle, 11);
    EXPECT_EQ(SParsevisual().folded_sights.Data(0), 11);
    EXPECT_EQ(SParsevisual().LastUnkProcessedCycle, 11);
}
