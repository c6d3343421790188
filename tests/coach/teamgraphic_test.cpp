/*
 * Checks the team graphic data from four sides: the colour table text split into its quoted
 * strings, the picture rows checked against that table's pixel characters, 8 by 8 tiles cut from
 * the picture, and the committed data source compared with what its generating tool prints. The
 * Strings helper serves the first three tests, and the last runs the tool as a child process in a
 * temporary folder.
 */
#include "coach/teamgraphic.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fakeserver.h"

using namespace std::chrono_literals;
namespace tg = rc::teamgraphic;

namespace {

// The quoted strings of an XPM text, each followed by one blank; what lies between
// them goes to gaps.
std::vector<std::string> Strings(const std::string& text, std::vector<std::string>* gaps = nullptr)
{
    std::vector<std::string> strings;
    std::size_t at = 0;
    std::string gap;
    while (at < text.size()) {
        if (text[at] != '"') {
            gap += text[at++];
            continue;
        }
        // An opening quote with no closing quote ends the scan: the unterminated tail is dropped,
        // and the text gathered before it is pushed as the last gap.
        const std::size_t end = text.find('"', at + 1);
        if (end == std::string::npos)
            break;
        // Each string gets the gap before it, and the text after the last string is pushed at the
        // end, so gaps always holds one more entry than strings.
        if (gaps != nullptr)
            gaps->push_back(gap);
        gap.clear();
        strings.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    if (gaps != nullptr)
        gaps->push_back(gap);
    return strings;
}

TEST(TeamGraphic, ColourTableHasThirtyTwoColoursWithOneNone)
{
    std::vector<std::string> gaps;
    const std::vector<std::string> strings = Strings(tg::colors, &gaps);
    // One header string plus one string per colour.
    ASSERT_EQ(strings.size(), 33u);
    // In XPM order these are width, height, colour count and characters per pixel, which is why
    // each colour line's pixel is the single character s[0].
    EXPECT_EQ(strings[0], "8 8 32 1");
    int nones = 0;
    std::set<char> pixels;
    for (std::size_t i = 1; i < strings.size(); ++i) {
        const std::string& s = strings[i];
        ASSERT_GE(s.size(), 4u) << s;
        // A colour line is the pixel, a tab and "c ", so the colour itself starts at index 4.
        EXPECT_EQ(s.substr(1, 3), "\tc ") << s;
        // A quote or backslash as a pixel would end or escape the C string literal that holds the
        // table.
        EXPECT_NE(s[0], '"');
        EXPECT_NE(s[0], '\\');
        EXPECT_TRUE(pixels.insert(s[0]).second) << "pixel used twice: " << s;
        const std::string colour = s.substr(4);
        if (colour == "None") {
            ++nones;
            continue;
        }
        ASSERT_EQ(colour.size(), 7u) << s;
        EXPECT_EQ(colour[0], '#');
        for (std::size_t k = 1; k < 7; ++k)
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(colour[k]))) << s;
    }
    EXPECT_EQ(nones, 1);
    // Each string is followed by one blank; two tabs and two blanks close the table.
    EXPECT_EQ(gaps.front(), "");
    for (std::size_t i = 1; i + 1 < gaps.size(); ++i)
        EXPECT_EQ(gaps[i], " ");
    EXPECT_EQ(gaps.back(), " \t\t  ");
}

TEST(TeamGraphic, PictureUsesOnlyItsColours)
{
    std::set<char> pixels;
    const std::vector<std::string> strings = Strings(tg::colors);
    for (std::size_t i = 1; i < strings.size(); ++i)
        pixels.insert(strings[i][0]);
    std::set<char> used;
    for (int y = 0; y < tg::height; ++y) {
        // Rows must be exactly width characters long, which also keeps the x loop within each row.
        ASSERT_EQ(std::strlen(tg::graphic[y]), static_cast<std::size_t>(tg::width)) << y;
        for (int x = 0; x < tg::width; ++x) {
            EXPECT_EQ(pixels.count(tg::graphic[y][x]), 1u) << x << " " << y;
            used.insert(tg::graphic[y][x]);
        }
    }
    // More than two distinct pixels rules out a blank or two-tone picture.
    EXPECT_GT(used.size(), 2u);
}

TEST(TeamGraphic, TileIsTheColourTableAndEightRowsOfItsPixels)
{
    const std::string colors = tg::colors;
    // (0, 0) and (31, 7) are the first and last tiles, so the picture holds 32 by 8 tiles.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {31, 7}, {5, 3}, {17, 0}}) {
        const std::string tile = tg::Tile(x, y);
        // 548 is the colour table plus eight rows of 11 characters each (quote, 8 pixels, quote,
        // blank), so the table is 460 characters long.
        ASSERT_EQ(tile.size(), 548u) << x << " " << y;
        EXPECT_EQ(tile.substr(0, colors.size()), colors);
        std::string rows;
        for (int r = 0; r < 8; ++r)
            rows += "\"" + std::string(tg::graphic[8 * y + r] + 8 * x, 8) + "\" ";
        EXPECT_EQ(tile.substr(colors.size()), rows) << x << " " << y;
    }
    // Coordinates outside the tile grid give an empty string rather than a partial tile.
    EXPECT_EQ(tg::Tile(32, 0), "");
    EXPECT_EQ(tg::Tile(0, 8), "");
    EXPECT_EQ(tg::Tile(-1, 0), "");
}

TEST(TeamGraphic, CommittedPictureIsWhatItsToolWrites)
{
    testsupport::TempDir dir;
    // The tool runs with no arguments, and its standard output must equal the committed file byte
    // for byte; the file is read in binary so that line endings are compared untranslated.
    testsupport::ChildProcess tool(RC_TEAMGRAPHIC_PROGRAM, {}, dir.path());
    ASSERT_EQ(tool.wait_exit(10000ms), 0);
    std::ifstream committed(RC_SOURCE_DIR "/coach/teamgraphicdata.cpp", std::ios::binary);
    ASSERT_TRUE(committed.good());
    std::ostringstream text;
    text << committed.rdbuf();
    EXPECT_EQ(tool.out(), text.str());
}

}  // namespace
