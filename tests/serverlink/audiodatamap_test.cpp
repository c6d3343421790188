/*
 * Tests AudioDatamap's table of 72 printable characters: each value from 0 to 71 maps to a
 * distinct character and back, values outside the table give '_' and other characters give 72, all
 * of them pass the coach language parser inside a freeform string, and pairs of characters decode
 * to coordinates.
 */
#include "serverlink/audiodatamap.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "simserver/clangfreeformmsg.h"
#include "simserver/clangmsgbuilder.h"
#include "simserver/coach_lang_par.h"

namespace {

// All 72 characters in value order, one character for each value.
std::string Table()
{
    std::string all;
    for (int v = 0; v < AudioDatamap::TableSize; ++v)
        all += AudioDatamap::map_into_printablechar(v);
    return all;
}

TEST(AudioDatamap, SeventyTwoCharactersInTheirOrder)
{
    EXPECT_EQ(Table(), "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ().+-*/?<>");
    const std::string all = Table();
    EXPECT_EQ(std::set<char>(all.begin(), all.end()).size(), 72u);
    for (const int outside : {-1, 72, 100, -2048}) {
        EXPECT_EQ(AudioDatamap::map_into_printablechar(outside), '_') << outside;
    }
}

TEST(AudioDatamap, InverseGivesEveryValueBackAnd72ForOtherCharacters)
{
    for (int v = 0; v < AudioDatamap::TableSize; ++v) {
        EXPECT_EQ(AudioDatamap::map_from_printablechar(AudioDatamap::map_into_printablechar(v)), v);
    }
    for (const char other : {'_', ' ', '"', '\0', '\n', '#', ',', '\x7f', '\xe9'}) {
        EXPECT_EQ(AudioDatamap::map_from_printablechar(other), 72) << int(other);
    }
}

TEST(AudioDatamap, EveryCharacterPassesTheScannerInsideAString)
{
    const std::string text = "(freeform \"" + Table() + "\")";
    ruda::clang::MsgBuilder builder;
    ruda::clang::Parser parser(builder);
    // A 0 from parse means the text was accepted, and printing the message must give back the same
    // text, so no character was dropped or changed.
    ASSERT_EQ(parser.parse(text.c_str()), 0);
    ruda::clang::Msg::ConstTypeExtractor kind;
    builder.getMsg()->accept(kind);
    ASSERT_TRUE(kind.isTypeOf<const ruda::clang::FreeformMsg*>());
    std::ostringstream printed;
    printed << *builder.getMsg();
    EXPECT_EQ(printed.str(), text);
}

TEST(AudioDatamap, TwoCharactersDecodeToACoordinate)
{
    struct Case {
        int code;
        float coordinate;
    } cases[] = {{2048, 0.0f},   {1523, -52.5f}, {2388, 34.0f}, {2171, 12.3f},
                 {1925, -12.3f}, {0, -204.8f},   {4095, 204.7f}};
    for (const Case& c : cases) {
        // The first character carries code % 64 and the second code / 64; for 2388 these are 20
        // and 37, and the decode (2388 - 2048) / 10 gives 34.0.
        const char text[3] = {AudioDatamap::map_into_printablechar(c.code % 64),
                              AudioDatamap::map_into_printablechar(c.code / 64), '\0'};
        // When the second character is a NUL, which maps to 72, the high part of the decode is 72.
        EXPECT_FLOAT_EQ(AudioDatamap::DualByteDemap(text), c.coordinate) << c.code;
    }
    // A text cut after its first character is not read past its end.
    EXPECT_FLOAT_EQ(AudioDatamap::DualByteDemap("5"), (64 * 72 + 5 - 2048) / 10.0f);
}

}  // namespace
