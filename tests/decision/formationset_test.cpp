/*
 * Tests TRoleMap, which keeps two tables between shirt numbers 1 to 11 and formation slots, and
 * tFormation, which reads a formation file and answers each number's role type, activity, pass
 * recommendation and strategic position. It gets those answers by first turning the number into a
 * slot through the map it was built with. Role types come from a file written to a temporary
 * folder and loaded into wm::playertypelib, so the formation tests depend on that library state
 * set up by the fixture. Failures show up as DecisionLog lines and default answers, which the
 * tests check.
 */
#include "decision/formationset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/formationfiles.h"
#include "worldmodel/worldmodel.h"

namespace {

// Both directions of the map agree for every number and slot.
void ExpectConsistent(const TRoleMap& map)
{
    // Getinside gives a number's slot and Getassign gives a slot's number, so for the map to stay
    // a one-to-one pairing each must undo the other.
    for (int n = 1; n <= 11; ++n) {
        const int slot = map.Getinside(n);
        ASSERT_TRUE(map.IsvalidSFnum(slot)) << n;
        EXPECT_EQ(map.Getassign(slot), n) << n;
    }
}

// inside lists the expected slots of numbers 1 to 11 in order, so it must hold 11 entries; both
// directions are then checked.
void ExpectInside(const TRoleMap& map, const std::vector<int>& inside)
{
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(map.Getinside(n), inside[n - 1]) << "number " << n;
    }
    ExpectConsistent(map);
}

TEST(TRoleMapTest, StartsAsTheIdentity)
{
    TRoleMap map;
    ExpectInside(map, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST(TRoleMapTest, SetmapPlacesTheListThenTheLowestFreeSlots)
{
    TRoleMap map;
    // Entry i of the list is the slot for number i+1, and numbers not listed take the free slots
    // lowest first: {3, 1} puts 1 in slot 3 and 2 in slot 1, and 3 goes to the lowest free slot,
    // 2.
    ASSERT_TRUE(map.Setmap({3, 1}));
    ExpectInside(map, {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(map.Getassign(1), 2);
    EXPECT_EQ(map.Getassign(2), 3);
    EXPECT_EQ(map.Getassign(3), 1);

    ASSERT_TRUE(map.Setmap({1, 3, 2}));
    ExpectInside(map, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(map.Getassign(3), 2);

    // Each Setmap starts again rather than building on the previous map: {2} gives number 1 slot 2
    // and number 2 the free slot 1, and the empty list below gives back the identity.
    ASSERT_TRUE(map.Setmap({2}));
    ExpectInside(map, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});

    ASSERT_TRUE(map.Setmap({}));
    ExpectInside(map, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST(TRoleMapTest, SetmapRefusesListsOutsideItsTables)
{
    // Slots 0, 12 and -1, a repeated slot, and lists longer than 11 are all refused, and the
    // refusal leaves the earlier {2, 1} map whole rather than half applied.
    for (const std::vector<int>& list :
         {std::vector<int>{0}, std::vector<int>{12}, std::vector<int>{-1, 2},
          std::vector<int>{2, 2}, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1},
          std::vector<int>(100, 5)}) {
        TRoleMap map;
        ASSERT_TRUE(map.Setmap({2, 1}));
        EXPECT_FALSE(map.Setmap(list));
        ExpectInside(map, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    }
}

TEST(TRoleMapTest, OutOfRangeQueriesAnswerMinusOne)
{
    const TRoleMap map;
    // Both lookups answer -1 for numbers outside 1 to 11, far-off values included.
    for (int n : {0, 12, -1, -1000, 1000}) {
        EXPECT_EQ(map.Getinside(n), -1) << n;
        EXPECT_EQ(map.Getassign(n), -1) << n;
        EXPECT_FALSE(map.IsvalidSFnum(n));
    }
}

TEST(TRoleMapTest, ForcefixSwapsAndKeepsBothDirections)
{
    TRoleMap map;
    // Forcefix(number, slot) puts the number into the slot and sends the slot's former number to
    // the moved number's old slot, here swapping 5 and 7.
    map.Forcefix(5, 7);
    EXPECT_EQ(map.Getinside(5), 7);
    EXPECT_EQ(map.Getinside(7), 5);
    EXPECT_EQ(map.Getassign(7), 5);
    EXPECT_EQ(map.Getassign(5), 7);
    ExpectConsistent(map);

    ASSERT_TRUE(map.Setmap({3, 1}));
    map.Forcefix(1, 2);  // 1 leaves slot 3 for slot 2, whose number 3 takes slot 3
    ExpectInside(map, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    map.Forcefix(1, 2);  // already there
    ExpectInside(map, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST(TRoleMapTest, ForcefixOutsideTheTablesChangesNothing)
{
    TRoleMap map;
    // A number or slot outside 1 to 11, even 100000, leaves the identity as it was.
    for (auto [number, slot] : {std::pair{0, 3}, std::pair{12, 3}, std::pair{3, 0},
                                std::pair{3, 12}, std::pair{-5, -5}, std::pair{100000, 2}}) {
        map.Forcefix(number, slot);
        ExpectInside(map, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    }
}

}  // namespace

// The formation read from files written into a temporary folder, with the
// role types in the world model's library.
namespace {

using testsupport::Constant;
using testsupport::DecisionLog;
using testsupport::FormationFile;
using testsupport::GridPoint;
using testsupport::RoleTypeFile;
using testsupport::RoleTypeRecord;
using V = TVector<float>;

class FormationTest : public ::testing::Test {
protected:
    // The fixture writes six role types into the world model's library, then fills a formation
    // file in memory whose ten slots belong to numbers 2 to 11; number 1 is not among them. Tests
    // change the file before calling Read.
    FormationTest()
    {
        // Type "AT<n>" stands at grid point n below for every ball position;
        // "MOVE" follows the ball with an attacking and a defending grid.
        const GridPoint at[] = {{-50, 10}, {-50, 25}, {50, 5}, {50, 12}, {10, 10}};
        std::vector<RoleTypeRecord> records;
        for (int k = 0; k < 5; ++k) {
            records.push_back(Constant("AT" + std::to_string(k), at[k]));
        }
        // At ball (20, 8), kind 0 gives (10, 4) and kind 1 gives (0, 4), which the last test
        // expects for the offensive and defensive positions.
        RoleTypeRecord move{"MOVE", {-10, 0}, [](int kind, float bx, float by) {
                                return GridPoint{bx / 2 - 10 * kind, by / 2};
                            }};
        records.push_back(move);
        wm::playertypelib.SetPlayerTypes(dir.write("roletypes", RoleTypeFile(records)).c_str());

        // Header ints 1 to 3 are read as run_offset_mode, intercept_threshold and pass_value_form,
        // as the first formation test shows.
        file.header_real[0] = 1.5f;
        file.header_real[1] = -2.25f;
        file.header_int[0] = 7;
        file.header_int[1] = 2;
        file.header_int[2] = 1;
        file.header_int[3] = 2;
        for (int s = 0; s < 10; ++s) {
            testsupport::FormationSlot& slot = file.slots[s];
            slot.type = "MOVE";
            // Slot 0's base equals MOVE's reference (-10, 0), so it carries no offset; slot s lies
            // s metres further along both axes.
            slot.base = {-10.0f + s, static_cast<float>(s)};
            slot.long_dribble = s % 2;
            for (int k = 0; k < 4; ++k) {
                slot.kept[k] = 10 * s + k;
            }
            slot.attackness = 0.1f * s;
            slot.defendness = 1.3f - 0.1f * s;
            for (int r = 0; r < 10; ++r) {
                // Row s and column r are for numbers s+2 and r+2, so the recommendation from
                // number n to number r comes out as 100n + r, for example 405 from 4 to 5.
                file.pass[s][r] = 100 * (s + 2) + r + 2;
            }
        }
    }

    // Reads the file as it stands into the formation.
    void Read() { formation.SetFormation(dir.write("formation", file.Text()).c_str()); }

    testsupport::TempDir dir;
    FormationFile file;
    TRoleMap map;
    // Members are built in declaration order, so map exists before formation binds to it; later
    // changes to map change formation's answers.
    tFormation formation{map};
};

TEST_F(FormationTest, ReadsTheHeaderSlotsAndPassMatrix)
{
    DecisionLog log;
    Read();
    // An empty log shows the whole file was read without complaint.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(formation.Name(), "test formation");
    EXPECT_EQ(formation.header_real1, 1.5f);
    EXPECT_EQ(formation.header_real2, -2.25f);
    EXPECT_EQ(formation.header_int1, 7);
    EXPECT_EQ(formation.run_offset_mode, 2);
    EXPECT_EQ(formation.intercept_threshold, 1);
    EXPECT_EQ(formation.pass_value_form, 2);
    // formation holds the very map it was given, which is why Setmap on the fixture's map
    // redirects its queries.
    EXPECT_EQ(&formation.GetRolemap(), &map);

    const tPlayerType* move = wm::playertypelib.playertypename("MOVE");
    ASSERT_NE(move, nullptr);
    // Number 1 gets the library's "GK" type even though the file has no slot for it.
    EXPECT_EQ(formation.GetPlayerType(1), wm::playertypelib.playertypename("GK"));
    for (int n = 2; n <= 11; ++n) {
        const int s = n - 2;
        EXPECT_EQ(formation.GetPlayerType(n), move) << n;
        const tActivity* a = formation.GetActivity(n);
        EXPECT_EQ(a->long_dribble, s % 2);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(a->kept[k], 10 * s + k);
        }
        EXPECT_FLOAT_EQ(a->attackness, 0.1f * s);
        // Raw, as the file says: the world model limits the player's own values.
        EXPECT_FLOAT_EQ(a->defendness, 1.3f - 0.1f * s);
        for (int r = 2; r <= 11; ++r) {
            EXPECT_EQ(formation.GetPassRecommend(n, r), 100 * n + r);
        }
    }
    // Row and column 1 are never read; numbers without a slot give 0.
    for (int n = 0; n <= 12; ++n) {
        EXPECT_EQ(formation.GetPassRecommend(1, n), 0);
        EXPECT_EQ(formation.GetPassRecommend(n, 1), 0);
        EXPECT_EQ(formation.GetPassRecommend(n, 0), 0);
        EXPECT_EQ(formation.GetPassRecommend(12, n), 0);
    }
}

TEST_F(FormationTest, QueriesGoThroughTheRoleMap)
{
    file.slots[1].type = "AT4";  // slot 3
    file.slots[1].base = {0, 0};
    Read();
    // Number 2 now answers with file slot index 1's data (type AT4, kept[0] of 10), and its pass
    // recommendation to 3 is the entry stored from slot 3 to slot 2, 302.
    ASSERT_TRUE(map.Setmap({1, 3, 2}));  // number 2 fills slot 3, number 3 slot 2
    EXPECT_EQ(formation.GetPlayerType(2), wm::playertypelib.playertypename("AT4"));
    EXPECT_EQ(formation.GetPlayerType(3), wm::playertypelib.playertypename("MOVE"));
    EXPECT_EQ(formation.GetActivity(2)->kept[0], 10);
    EXPECT_EQ(formation.GetPassRecommend(2, 3), 100 * 3 + 2);
    EXPECT_EQ(formation.GetStrategicPosition(SBP_OFFENSIVE, V(0, 0), 2), V(10, 10));
}

TEST_F(FormationTest, TheGoaliesSlotStandsBeforeItsGoal)
{
    Read();
    for (const V ball : {V(0, 0), V(-52.5f, 34), V(40, -20)}) {
        for (const SBP_TYPE kind : {SBP_OFFENSIVE, SBP_DEFENSIVE}) {
            // Number 1 stands at (-50, 0) for every ball and both kinds, whatever the file holds.
            EXPECT_EQ(formation.GetStrategicPosition(kind, ball, 1), V(-50, 0));
        }
    }
}

TEST_F(FormationTest, NumbersWithoutASlotAreLoggedAndStandAtTheCentre)
{
    Read();
    for (const int number : {0, 12}) {
        DecisionLog log;
        // The "fno -1" line carries Getinside's -1 for these numbers; the activity is a zeroed
        // record rather than null.
        EXPECT_EQ(formation.GetStrategicPosition(SBP_DEFENSIVE, V(20, 5), number), V(0, 0));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Error:fno -1"});
        EXPECT_EQ(formation.GetPlayerType(number), nullptr);
        const tActivity* a = formation.GetActivity(number);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->long_dribble, 0);
        EXPECT_EQ(a->run_offset, 0);
        EXPECT_EQ(a->attackness, 0.0f);
        EXPECT_EQ(a->defendness, 0.0f);
    }
}

TEST_F(FormationTest, PointsStayOnThePitchAndOutOfTheGoalAreasDepth)
{
    const struct {
        const char* type;
        V expected;
    } cases[] = {
        {"AT0", {-47, 10}},  // (-50, 10)
        {"AT1", {-50, 25}},  // (-50, 25) stays
        {"AT2", {47, 5}},    // (50, 5)
        {"AT3", {50, 12}},   // (50, 12) stays
    };
    for (int k = 0; k < 4; ++k) {
        file.slots[k].type = cases[k].type;
        file.slots[k].base = {0, 0};  // the types' reference: no offset
    }
    // Far outside: limited to the pitch first.
    file.slots[4].type = "unknown";
    file.slots[4].base = {-80, 50};
    file.slots[5].type = "unknown";
    // (80, -3) is first cut to x 52.5 and then, with y near 0, pulled to 47 like AT2's point;
    // (-80, 50) becomes the corner (-52.5, 34).
    file.slots[5].base = {80, -3};
    Read();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(formation.GetStrategicPosition(SBP_OFFENSIVE, V(0, 0), k + 2), cases[k].expected)
            << cases[k].type;
    }
    EXPECT_EQ(formation.GetStrategicPosition(SBP_OFFENSIVE, V(0, 0), 6), V(-52.5f, 34));
    EXPECT_EQ(formation.GetStrategicPosition(SBP_OFFENSIVE, V(0, 0), 7), V(47, -3));
}

TEST_F(FormationTest, ASlotWithoutARoleTypeStandsAtItsBasePosition)
{
    // Names must match exactly, so "MOVE " finds no type, yet only the 256-character name below is
    // logged; a short unmatched name passes without a log line.
    file.slots[0].type = "MOVE ";  // a trailing blank is another name
    file.slots[0].base = {-50, 3};
    file.slots[0].run_offset = 1;
    file.slots[1].type = std::string(256, 'M');
    file.slots[1].base = {12, -7};
    DecisionLog log;
    Read();
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"role type name of 256 characters matches nothing"});
    EXPECT_EQ(formation.GetPlayerType(2), nullptr);
    EXPECT_EQ(formation.GetPlayerType(3), nullptr);
    // Slot index 2 is untouched and still reads as MOVE.
    EXPECT_EQ(formation.GetPlayerType(4), wm::playertypelib.playertypename("MOVE"));
    for (const V ball : {V(0, 0), V(-49, 3), V(30, -20)}) {
        // No run offset: the base limited as every point is.
        EXPECT_EQ(formation.GetStrategicPosition(SBP_DEFENSIVE, ball, 2), V(-47, 3));
        EXPECT_EQ(formation.GetStrategicPosition(SBP_OFFENSIVE, ball, 3), V(12, -7));
    }
}

TEST_F(FormationTest, TheRunOffsetKeepsAwayFromOrStepsTowardTheBall)
{
    // "AT4" stands at (10, 10); the ball at (10, 13), (10, 10.5) or on it.
    const struct {
        int mode;
        int header;  // header int 2
        V ball;
        V expected;
    } cases[] = {
        {0, 1, {10, 13}, {10, 10}}, {1, 0, {10, 13}, {10, 9}},
        {3, 1, {10, 13}, {10, 9}},  {2, 0, {10, 13}, {10, 11}},
        {3, 2, {10, 13}, {10, 11}}, {2, 0, {10, 10.5f}, {10, 10.5f}},  // never past the ball
        {3, 0, {10, 13}, {10, 10}}, {3, 3, {10, 13}, {10, 10}},
        {7, 1, {10, 13}, {10, 10}}, {1, 0, {10, 10}, {10, 10}},  // on the ball: stays
        {2, 0, {10, 10}, {10, 10}}, {1, 0, {13, 14}, {9.4f, 9.2f}},
    };
    // Modes 1 and 2 move the point 1 m away from or toward the ball; mode 3 follows the header's
    // run_offset_mode, acting as mode 1 or 2 for a header of 1 or 2 and not at all for 0 or 3;
    // modes 0 and 7 do nothing. Each case rereads the file because the settings live in it.
    for (const auto& c : cases) {
        file.slots[0].type = "AT4";
        file.slots[0].base = {0, 0};
        file.slots[0].run_offset = c.mode;
        file.header_int[1] = c.header;
        Read();
        // For ball (13, 14) the unit vector from (10, 10) is (0.6, 0.8), so a step away gives
        // (9.4, 9.2); with the ball 0.5 m away, mode 2 stops on the ball.
        const V p = formation.GetStrategicPosition(SBP_OFFENSIVE, c.ball, 2);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5) << c.mode << " " << c.header;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5) << c.mode << " " << c.header;
    }
}

TEST_F(FormationTest, AMissingFileIsLoggedAndChangesNothing)
{
    const std::string path = dir.file("no formation");
    DecisionLog log;
    formation.SetFormation(path.c_str());
    // The missing path is logged in full and every answer keeps its default: no type even for
    // number 1, zero activity and recommendation, and (0, 0).
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"wrong formation file " + path});
    for (int n = 2; n <= 11; ++n) {
        EXPECT_EQ(formation.GetPlayerType(n), nullptr);
        EXPECT_EQ(formation.GetActivity(n)->attackness, 0.0f);
        EXPECT_EQ(formation.GetPassRecommend(n, 2), 0);
        EXPECT_EQ(formation.GetStrategicPosition(SBP_OFFENSIVE, V(30, 30), n), V(0, 0));
    }
    EXPECT_EQ(formation.GetPlayerType(1), nullptr);

    // A formation read before stays as it was.
    Read();
    formation.SetFormation(path.c_str());
    // After a good read, a missing file changes nothing: 405 is still the entry from 4 to 5.
    EXPECT_EQ(formation.GetPassRecommend(4, 5), 405);
    EXPECT_EQ(formation.header_int1, 7);
}

TEST_F(FormationTest, LinesOfAnyLengthAreReadInStep)
{
    const std::string comment(100000, '#');
    file.name = std::string(300, 'N');
    std::string text = file.Text();
    // Every occurrence of each label gets 100000 '#' appended; the search resumes inside the
    // inserted run, so the same place is not padded twice.
    for (const char* line : {" header real 1", "slot 5", " base y", " defendness", "end of slot"}) {
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + comment.size())) {
            text.insert(at + std::strlen(line), comment);
        }
    }
    DecisionLog log;
    formation.SetFormation(dir.write("formation", text).c_str());
    // A name over 255 characters is cut and logged once, while the padded lines give no log and
    // the values after them still land in the right fields.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"formation name of 300 characters cut to 255"});
    EXPECT_EQ(formation.Name(), std::string(255, 'N'));
    EXPECT_EQ(formation.header_real2, -2.25f);
    EXPECT_EQ(formation.GetPlayerType(11), wm::playertypelib.playertypename("MOVE"));
    // Number 11 is slot index 9, whose defendness was 1.3 - 0.9.
    EXPECT_FLOAT_EQ(formation.GetActivity(11)->defendness, 1.3f - 0.9f);
    EXPECT_EQ(formation.GetPassRecommend(11, 11), 1111);
}

TEST_F(FormationTest, AShortFileLeavesTheRestAsItWas)
{
    std::string text = file.Text();
    // The text ends before "slot 4", so numbers 2 and 3 are read and numbers 4 to 11 keep their
    // defaults.
    text.resize(text.find("slot 4"));  // slots 2 and 3 whole
    formation.SetFormation(dir.write("short", text).c_str());
    EXPECT_EQ(formation.GetPlayerType(3), wm::playertypelib.playertypename("MOVE"));
    EXPECT_EQ(formation.GetActivity(3)->kept[3], 13);
    for (int n = 4; n <= 11; ++n) {
        EXPECT_EQ(formation.GetPlayerType(n), nullptr);
        EXPECT_EQ(formation.GetActivity(n)->attackness, 0.0f);
        EXPECT_EQ(formation.GetStrategicPosition(SBP_DEFENSIVE, V(0, 0), n), V(0, 0));
    }
    // The pass entries stay 0 as well.
    EXPECT_EQ(formation.GetPassRecommend(2, 3), 0);
    // Slot 1 still gets the goalie's type.
    EXPECT_EQ(formation.GetPlayerType(1), wm::playertypelib.playertypename("GK"));
}

TEST_F(FormationTest, RoleTypePositionsCarryTheBaseOffset)
{
    // "MOVE" (reference (-10, 0)) at ball (20, 8): attack (10, 4), defence (0, 4).
    // Slot 2's base is (-10, 0): no offset; slot 4's (-8, 2): offsets of 2 at d 10.
    Read();
    EXPECT_EQ(formation.GetStrategicPosition(SBP_OFFENSIVE, V(20, 8), 2), V(10, 4));
    EXPECT_EQ(formation.GetStrategicPosition(SBP_DEFENSIVE, V(20, 8), 2), V(0, 4));
    // Number 4 is slot index 2 with base (-8, 2), an offset of (2, 2) from MOVE's reference, yet
    // the expected point adds √20 rather than 2 to each coordinate of (10, 4).
    const V attack = formation.GetStrategicPosition(SBP_OFFENSIVE, V(20, 8), 4);
    // Header int 2 is 2 but slot modes are 0: no run offset.
    EXPECT_NEAR(attack.x, 10 + std::sqrt(2.0f * 10.0f), 1e-4);
    EXPECT_NEAR(attack.y, 4 + std::sqrt(2.0f * 10.0f), 1e-4);
}

}  // namespace
