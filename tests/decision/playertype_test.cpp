/*
 * Tests the role-type library: it loads a file of nineteen records, appends a fixed goalie, looks
 * types up by index or exact name, fills in the grid borders, and turns a ball and base position
 * into a strategic position. The fixture writes file text into a temporary directory and passes
 * that path to SetPlayerTypes. Type then fetches entries by index for the checks. RoleTypeRecord
 * and RoleTypeFile build the text. Many checks compare floats exactly, so they also fix the
 * rounding of each rule.
 */
#include "decision/playertype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/clientparam.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/formationfiles.h"

namespace {

using testsupport::Constant;
using testsupport::DecisionLog;
using testsupport::GridPoint;
using testsupport::RoleTypeFile;
using testsupport::RoleTypeRecord;
using testsupport::TempDir;
using V = TVector<float>;

class PlayerTypeLibraryTest : public ::testing::Test {
protected:
    // Reads the records (filled up to 19) into the library.
    void Load(const std::vector<RoleTypeRecord>& records) { LoadText(RoleTypeFile(records)); }
    // Writes the text to the file "roletypes" and loads it. The library reads the file by path, so
    // the file must exist when SetPlayerTypes runs.
    void LoadText(const std::string& text)
    {
        library.SetPlayerTypes(dir.write("roletypes", text).c_str());
    }
    // EXPECT_NE records a failure but carries on, so a missing entry returns a shared
    // default-constructed type instead of dereferencing null. The later checks then run and report
    // against zero values.
    const tPlayerType& Type(int index)
    {
        const tPlayerType* type = library.Get(index);
        EXPECT_NE(type, nullptr) << index;
        static const tPlayerType none;
        return type != nullptr ? *type : none;
    }

    // Members are destroyed in reverse order, so this directory outlives the library.
    TempDir dir;
    tPlayerTypeLibrary library;
};

TEST_F(PlayerTypeLibraryTest, HoldsTheFilesNineteenTypesAndTheGoalie)
{
    // Constant gives every grid point the same value; the first point is the grid value and the
    // second is the reference position.
    RoleTypeRecord first = Constant("DL", {-30, -20}, {-36.5f, -20.25f});
    first.tail[0] = 2.5f;
    first.tail[1] = -1.0f;
    // Only two records are given; RoleTypeFile pads the rest with records named "fillerN".
    Load({first, Constant("MC", {0, 0})});

    // 19 records from the file plus the goalie.
    EXPECT_EQ(library.Count(), 20);
    for (int k = 0; k < 19; ++k) {
        EXPECT_EQ(Type(k).index, k);
    }
    EXPECT_EQ(Type(0).name, "DL");
    EXPECT_EQ(Type(0).reference, V(-36.5f, -20.25f));
    EXPECT_EQ(Type(0).tail[0], 2.5f);
    EXPECT_EQ(Type(0).tail[1], -1.0f);
    EXPECT_EQ(Type(18).name, "filler18");

    // The goalie always sits at index 19 with tail 0 and 1, whatever the file holds.
    const tPlayerType& goalie = Type(19);
    EXPECT_EQ(goalie.name, "GK");
    EXPECT_EQ(goalie.index, 19);
    EXPECT_EQ(goalie.tail[0], 0.0f);
    EXPECT_EQ(goalie.tail[1], 1.0f);
    // A name lookup returns the stored entry itself, not a copy.
    EXPECT_EQ(library.playertypename("GK"), &goalie);
    // The goalie's point stays at the origin for the centre, both corners and a point beyond the
    // touchline, in attack and in defence.
    for (const V ball : {V(0, 0), V(-52, -40), V(30, 17), V(52.5f, 34)}) {
        for (const SBP_TYPE kind : {SBP_OFFENSIVE, SBP_DEFENSIVE}) {
            EXPECT_EQ(goalie.GetStrategicPosition(ball, V(0, 0), kind), V(0, 0));
        }
    }

    EXPECT_EQ(library.Get(20), nullptr);
    EXPECT_EQ(library.Get(-1), nullptr);
    library.Reset();
    EXPECT_EQ(library.Count(), 0);
}

TEST_F(PlayerTypeLibraryTest, AMissingFileLeavesItEmptyWithOneLogLine)
{
    // Loading first shows that a failed read clears an earlier load, rather than only leaving a
    // new library empty.
    Load({Constant("MC", {0, 0})});
    ASSERT_EQ(library.Count(), 20);

    DecisionLog log;
    const std::string path = dir.file("no such file");
    library.SetPlayerTypes(path.c_str());
    EXPECT_EQ(library.Count(), 0);
    EXPECT_EQ(library.playertypename("GK"), nullptr);
    EXPECT_EQ(library.playertypename("MC"), nullptr);
    // A single line is logged, naming the path.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"role-type file " + path +
                                                    " cannot be read, no role types"});
}

// With no argument, SetPlayerTypes reads the path held in ClientParam::playertype_file.
TEST_F(PlayerTypeLibraryTest, ReadsTheFileTheOptionNames)
{
    const std::string path = dir.write("types", RoleTypeFile({Constant("SC", {1, 2})}));
    char saved[ClientParam::kPathSize];
    std::memcpy(saved, ClientParam::playertype_file, sizeof(saved));
    // The path and its terminating null must fit in the fixed-size buffer.
    ASSERT_LT(path.size(), sizeof(ClientParam::playertype_file));
    std::memcpy(ClientParam::playertype_file, path.c_str(), path.size() + 1);
    library.SetPlayerTypes();
    // The global is restored before any ASSERT can return early, so later tests see the original
    // path.
    std::memcpy(ClientParam::playertype_file, saved, sizeof(saved));

    ASSERT_NE(library.playertypename("SC"), nullptr);
    EXPECT_EQ(library.playertypename("SC")->index, 0);
}

// Names are compared byte for byte: case, leading and trailing spaces and prefixes all count. Of
// the two "MC" records (2 and 3) the lookup gives 2. The empty name matches record 4.
TEST_F(PlayerTypeLibraryTest, NamesMatchExactlyAndTheFirstWins)
{
    Load({Constant("MC ", {0, 0}), Constant("mc", {0, 0}), Constant("MC", {0, 0}),
          Constant("MC", {0, 0}), Constant("", {0, 0})});

    const struct {
        const char* name;
        int index;  // -1: none
    } cases[] = {{"MC", 2},   {"MC ", 0}, {"mc", 1},  {"M", -1},  {" MC", -1},
                 {"MCX", -1}, {"", 4},    {"GK", 19}, {"gk", -1}, {"GK ", -1}};
    for (const auto& c : cases) {
        const tPlayerType* type = library.playertypename(c.name);
        if (c.index < 0) {
            EXPECT_EQ(type, nullptr) << '"' << c.name << '"';
        } else {
            ASSERT_NE(type, nullptr) << '"' << c.name << '"';
            EXPECT_EQ(type->index, c.index) << '"' << c.name << '"';
        }
    }
    // A null name finds nothing and must not be dereferenced.
    EXPECT_EQ(library.playertypename(nullptr), nullptr);
}

TEST_F(PlayerTypeLibraryTest, ANameOverTheLimitMatchesNothingAndIsLogged)
{
    const std::string long_name(300, 'D');
    DecisionLog log;
    // 255 characters is the longest name that can match. The 300-character record is logged with
    // its index 0 when it loads.
    Load({Constant(long_name, {0, 0}), Constant(std::string(255, 'D'), {0, 0})});
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"role type 0: name of 300 characters matches nothing"});

    EXPECT_EQ(library.playertypename(long_name.c_str()), nullptr);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"role type name of 300 characters matches nothing"});
    // The longest name allowed still matches, and the long one stays unmatched.
    ASSERT_NE(library.playertypename(std::string(255, 'D').c_str()), nullptr);
    EXPECT_EQ(library.playertypename(std::string(255, 'D').c_str())->index, 1);
    // A 256-character name matches neither record, so the long record was not stored cut down to
    // the limit.
    EXPECT_EQ(library.playertypename(long_name.substr(0, 256).c_str()), nullptr);
    // The records after it were read in step.
    EXPECT_EQ(Type(2).name, "filler2");
}

TEST_F(PlayerTypeLibraryTest, LinesOfAnyLengthAreReadInStep)
{
    // Comments of 100,000 characters after the reference and as the line
    // before each grid.
    std::string text = RoleTypeFile({Constant("AMC", {3, 4}, {1, 2})});
    const std::string comment(100000, 'x');
    for (const char* line : {" reference position", "attack: ball x", "defence: ball x"}) {
        // The next search starts past the marker, inside the run of x's just inserted, so each
        // marker is lengthened only once.
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + comment.size())) {
            text.insert(at + std::strlen(line), comment);
        }
    }
    LoadText(text);

    EXPECT_EQ(Type(0).name, "AMC");
    EXPECT_EQ(Type(0).reference, V(1, 2));
    // Inner grid cells hold the record's constant point even after the long lines.
    EXPECT_EQ(Type(0).offensive[5][4], V(3, 4));
    EXPECT_EQ(Type(0).defensive[9][7], V(3, 4));
    // The last filler record shows the reader stayed aligned through every record.
    EXPECT_EQ(Type(18).name, "filler18");
}

TEST_F(PlayerTypeLibraryTest, AShortFileLeavesTheRestZero)
{
    // The file stops mid-record: the first grid point is complete, but the second has only its x.
    LoadText("SC\n1 2 reference position\nattack\n0 0 5 6\n0 0 7");
    EXPECT_EQ(library.Count(), 20);
    EXPECT_EQ(Type(0).name, "SC");
    EXPECT_EQ(Type(0).reference, V(1, 2));
    EXPECT_EQ(Type(0).offensive[1][1], V(5, 6));
    EXPECT_EQ(Type(0).offensive[1][2], V(7, 0));  // its y never came
    EXPECT_EQ(Type(0).tail[1], 0.0f);
    // The records that never came are zero with empty names, not fillers.
    for (int k = 1; k < 19; ++k) {
        EXPECT_EQ(Type(k).name, "");
        EXPECT_EQ(Type(k).reference, V(0, 0));
        EXPECT_EQ(Type(k).defensive[5][4], V(0, 0));
    }
    // The goalie is still appended after a short file.
    EXPECT_EQ(Type(19).name, "GK");
}

// The border rows and columns come from the inner points.
TEST_F(PlayerTypeLibraryTest, CompletesTheGridBorders)
{
    // x and y grow with the square of the ball's coordinates, so every
    // continuation rule shows in the numbers.
    auto grid = [](int kind, float bx, float by) {
        // Kind 1 is shifted by 1 in x so the defensive table differs from the offensive one. The
        // bx/10 term makes y change between rows, so extrapolating y across rows gives distinct
        // values.
        return GridPoint{bx * bx / 100 + (kind == 1 ? 1.0f : 0.0f), by * by / 100 + bx / 10};
    };
    RoleTypeRecord runs_on{"SL", {}, grid};
    RoleTypeRecord forward{"FR", {}, grid};
    RoleTypeRecord other{"MSL", {}, grid};
    Load({runs_on, forward, other});

    for (int k = 0; k < 3; ++k) {
        const tPlayerType& type = Type(k);
        for (int kind = 0; kind < 2; ++kind) {
            const auto& g = kind == 0 ? type.offensive : type.defensive;
            for (int r = 1; r <= 9; ++r) {
                // Columns 0 and 8 copy their inner neighbours 1 and 7.
                EXPECT_EQ(g[r][0], g[r][1]) << k << kind << r;
                EXPECT_EQ(g[r][8], g[r][7]) << k << kind << r;
            }
            for (int c = 0; c <= 8; ++c) {
                EXPECT_EQ(g[0][c].x, g[1][c].x);
                EXPECT_EQ(g[0][c].y, 2 * g[1][c].y - g[2][c].y);
                // For y, rows 0 and 10 continue the line through the two nearest inner rows.
                EXPECT_EQ(g[10][c].y, 2 * g[9][c].y - g[8][c].y);
                float x10 = g[9][c].x;
                if (kind == 0) {
                    // Offensive x in row 10 continues linearly for records 0 and 1 (SL, FR) and
                    // takes (5 g9 - 2 g8) / 3 for MSL. Defensive x copies row 9.
                    x10 = k < 2 ? 2 * g[9][c].x - g[8][c].x : (5 * g[9][c].x - 2 * g[8][c].x) / 3;
                }
                EXPECT_EQ(g[10][c].x, x10) << k << kind << c;
            }
        }
    }
    // The corners take the columns just filled: row 0 of column 0 from column 1.
    EXPECT_EQ(Type(0).offensive[0][0], Type(0).offensive[0][1]);
    // Numbers: at ball x 44 and 36 the offensive x is 19.36 and 12.96.
    EXPECT_FLOAT_EQ(Type(0).offensive[10][4].x, 2 * 19.36f - 12.96f);
    // MSL gives (96.8 - 25.92) / 3 = 23.627, below the linear 25.76 that SL gets. Defensive x
    // copies row 9 plus the shift: 20.36.
    EXPECT_FLOAT_EQ(Type(2).offensive[10][4].x, (5 * 19.36f - 2 * 12.96f) / 3);
    EXPECT_FLOAT_EQ(Type(2).defensive[10][4].x, 19.36f + 1);
}

class RoleTypePositionTest : public PlayerTypeLibraryTest {};

TEST_F(RoleTypePositionTest, InterpolatesTheGridBilinearly)
{
    // A grid linear in the ball inside the lattice: interpolation reproduces it.
    RoleTypeRecord linear{"SC", {-5, 3}, [](int kind, float bx, float by) {
                              return GridPoint{0.5f * bx - 10 * kind, 0.25f * by + 0.1f * bx};
                          }};
    Load({linear});
    const tPlayerType& type = Type(0);
    for (const V ball : {V(-40, -25), V(-3.5f, 1.25f), V(0, 0), V(17, -8), V(40, 29.5f)}) {
        for (int kind = 0; kind < 2; ++kind) {
            // The base equals the reference, so no offset is added and only the interpolation
            // shows.
            const V p = type.GetStrategicPosition(ball, V(-5, 3), static_cast<SBP_TYPE>(kind));
            EXPECT_NEAR(p.x, 0.5f * ball.x - 10 * kind, 1e-4) << ball.x << "," << ball.y;
            EXPECT_NEAR(p.y, 0.25f * ball.y + 0.1f * ball.x, 1e-4) << ball.x << "," << ball.y;
        }
    }
}

TEST_F(RoleTypePositionTest, ABallOnALatticeLineTakesTheCellToItsRight)
{
    // Row 4 (ball x -12) is huge, row 5 (ball x 0) small: in float, the cell
    // to the left would give g4 + (g5 - g4) * 1 = 0, the right one g5 exactly.
    // Likewise column 3 (ball y -9) against column 4 (ball y 0).
    RoleTypeRecord steep{"MC", {}, [](int, float bx, float by) {
                             return GridPoint{bx == -12 ? 1e8f : (bx == 0 ? 1.0f : 3.0f),
                                              by == -9 ? 1e8f : (by == 0 ? 1.0f : 3.0f)};
                         }};
    Load({steep});
    // Ball (0, 0) lies on both row 5 and column 4. Exact ones show the cells on the far side of
    // each line were used.
    const V p = Type(0).GetStrategicPosition(V(0, 0), V(0, 0), SBP_OFFENSIVE);
    EXPECT_EQ(p, V(1, 1));
}

// The expected values follow sign(o) * sqrt(|o| * d) for each component o of the offset, where d
// is the distance from the grid point to the ball, held between 2 and 10. For example, offset 4
// with d = 4 gives 4, and with d capped at 10 gives sqrt 40 = 6.32. Forward x is halved in defence
// and backward x is quartered in attack.
TEST_F(RoleTypePositionTest, TheBaseOffsetSpreadsWithTheDistanceToTheBall)
{
    const struct {
        GridPoint grid;  // the grid point for every ball position; the ball is at (0, 0)
        V offset;        // base - reference
        SBP_TYPE kind;
        V moved;  // the result minus the grid point
    } cases[] = {
        {{0, 4}, {4, 0}, SBP_OFFENSIVE, {4, 0}},                    // d = 4
        {{0, 20}, {4, 0}, SBP_OFFENSIVE, {6.3245553f, 0}},          // d capped at 10
        {{0, 1}, {4, 0}, SBP_OFFENSIVE, {2.8284271f, 0}},           // d raised to 2
        {{0, 4}, {4, 0}, SBP_DEFENSIVE, {2, 0}},                    // halved for kind 1
        {{0, 20}, {4, 0}, SBP_DEFENSIVE, {3.1622777f, 0}},          // capped, halved
        {{0, 1}, {4, 0}, SBP_DEFENSIVE, {1.4142136f, 0}},           // raised, halved
        {{0, 4}, {-4, 0}, SBP_OFFENSIVE, {-1, 0}},                  // a quarter backward in attack
        {{0, 4}, {-4, 0}, SBP_DEFENSIVE, {-4, 0}},                  // whole backward in defence
        {{0, 4}, {0, -4}, SBP_DEFENSIVE, {0, -4}},                  // y is never scaled
        {{0, 4}, {0, 9}, SBP_OFFENSIVE, {0, 6}},                    //
        {{3, 4}, {0, 0}, SBP_OFFENSIVE, {0, 0}},                    // base at the reference
        {{3, 4}, {1, -1}, SBP_OFFENSIVE, {2.236068f, -2.236068f}},  // d = 5
    };
    for (const auto& c : cases) {
        TempDir fresh;
        // A fresh library per case, since each case needs its own constant grid point.
        tPlayerTypeLibrary one;
        one.SetPlayerTypes(
            fresh.write("t", RoleTypeFile({Constant("SC", c.grid, {-10, 5})})).c_str());
        // The base is set relative to the reference, so the offset is exactly c.offset.
        const V base = V(-10, 5) + c.offset;
        const V p = one.Get(0)->GetStrategicPosition(V(0, 0), base, c.kind);
        EXPECT_NEAR(p.x - c.grid.x, c.moved.x, 1e-5) << c.grid.y << " " << c.offset.x;
        EXPECT_NEAR(p.y - c.grid.y, c.moved.y, 1e-5) << c.grid.y << " " << c.offset.y;
    }
}

TEST_F(RoleTypePositionTest, ABallBeyondTheLatticeExtrapolatesItsEdgeCells)
{
    // Offensive x runs on straight for an 'S' type, so x stays linear past 44;
    // y is copied into the border columns, so it stays flat past 30.
    RoleTypeRecord linear{"SR", {}, [](int, float bx, float by) {
                              return GridPoint{0.5f * bx, 0.25f * by};
                          }};
    Load({linear});
    const tPlayerType& type = Type(0);
    const struct {
        V ball;
        V expected;
    } cases[] = {
        {{52, 0}, {26, 0}},          {{52.5f, 0}, {26.25f, 0}},     {{60, 0}, {30, 0}},
        {{0, 40}, {0, 7.5f}},        {{0, 45}, {0, 7.5f}},          {{52.5f, 34}, {26.25f, 7.5f}},
        {{1000, 1000}, {500, 7.5f}}, {{-52.5f, -34}, {-22, -7.5f}},
    };
    for (const auto& c : cases) {
        const V p = type.GetStrategicPosition(c.ball, V(0, 0), SBP_OFFENSIVE);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.ball.x << "," << c.ball.y;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.ball.x << "," << c.ball.y;
    }
    // Not-a-number balls stay inside the tables (the sanitizers watch).
    const V nan = type.GetStrategicPosition(V(NAN, NAN), V(1, 1), SBP_DEFENSIVE);
    EXPECT_TRUE(std::isnan(nan.x));
}

}  // namespace
