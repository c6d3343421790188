/*
 * Tests OurParamReader, which fills int, float, string and on/off targets from a command line and
 * from option files using rows added with AddItem. The fixture adds rows pointing at its own
 * fields and redirects diagnostics into a temporary file, restoring the previous stream in its
 * destructor, so Reported returns what was said. Read puts a program name in front as argv[0]
 * before calling GetOptions, so tests list only the options. The cases fix how each kind is
 * converted, what a missing or bad value does, and where command line and file rules differ.
 */
#include "foundation/paramreaderutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/utils.h"
#include "support/fakeserver.h"
#include "support/casename.h"

namespace {

// A small option table of every kind, over the fixture's own targets.
class OptionReaderTest : public ::testing::Test {
protected:
    OptionReaderTest()
    {
        // String rows carry their buffer size; the others pass 0.
        reader.AddItem({"port", &port, kOptionInt, 0});
        reader.AddItem({"speed", &speed, kOptionFloat, 0});
        reader.AddItem({"host", host, kOptionString, sizeof(host)});
        reader.AddItem({"path", path, kOptionString, sizeof(path)});
        reader.AddItem({"goalie", &goalie, kOptionOnOff, 0});
        reader.AddItem({"log", &log, kOptionOnOff, 0});
        reader.AddItem({"port", &second_port, kOptionInt, 0});  // never found: the first row wins
        report = std::tmpfile();
        previous = SetDiagnosticStream(report);
    }

    ~OptionReaderTest() override
    {
        SetDiagnosticStream(previous);
        std::fclose(report);
    }

    void Read(std::vector<std::string> words)
    {
        // The program name takes argv[0], so the options start at the second word, as on a real
        // command line.
        words.insert(words.begin(), "player");
        std::vector<const char*> argv;
        for (const std::string& w : words) {
            // The pointers stay valid while words lives, which covers the GetOptions call.
            argv.push_back(w.c_str());
        }
        reader.GetOptions(static_cast<int>(argv.size()), argv.data());
    }

    std::string Reported() const
    {
        std::string text;
        // Reads from the start everything written to the report file so far.
        std::rewind(report);
        char chunk[256];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof(chunk), report)) > 0) {
            text.append(chunk, n);
        }
        return text;
    }

    OurParamReader reader;
    int port = 6000;
    int second_port = 1;
    float speed = 1.5f;
    char host[20] = "localhost";
    char path[200] = "";
    bool goalie = false;
    bool log = false;
    std::FILE* report = nullptr;
    std::FILE* previous = nullptr;
    testsupport::TempDir dir;
};

TEST_F(OptionReaderTest, CommandLineValuesByKind)
{
    // A bare "-log" with no value turns log on.
    Read({"-port", "6001", "-speed", "2.25", "-host", "10.0.0.1", "-log"});
    EXPECT_EQ(port, 6001);
    EXPECT_EQ(second_port, 1);
    EXPECT_FLOAT_EQ(speed, 2.25f);
    EXPECT_STREQ(host, "10.0.0.1");
    EXPECT_TRUE(log);
    EXPECT_EQ(Reported(), "");
}

struct OnOffCase {
    std::vector<std::string> words;
    bool goalie;
    int port;
};

class OnOffCommandLineTest : public OptionReaderTest,
                             public ::testing::WithParamInterface<OnOffCase> {};

TEST_P(OnOffCommandLineTest, OnlyTheWordOnCounts)
{
    // Starting from the opposite value proves the reader wrote goalie in every case.
    goalie = !GetParam().goalie;
    Read(GetParam().words);
    EXPECT_EQ(goalie, GetParam().goalie);
    EXPECT_EQ(port, GetParam().port);
}

// On the command line only a bare flag or "on" turns the flag on; "1" and "yes" turn it off, and a
// following option word is not taken as the value, so "-port 7" is still read.
INSTANTIATE_TEST_SUITE_P(Words, OnOffCommandLineTest,
                         ::testing::Values(OnOffCase{{"-goalie"}, true, 6000},
                                           OnOffCase{{"-goalie", "on"}, true, 6000},
                                           OnOffCase{{"-goalie", "off"}, false, 6000},
                                           OnOffCase{{"-goalie", "1"}, false, 6000},
                                           OnOffCase{{"-goalie", "yes"}, false, 6000},
                                           OnOffCase{{"-goalie", "-port", "7"}, true, 7}),
                         [](const ::testing::TestParamInfo<OnOffCase>& info) {
                             // The case name is the words joined by spaces, passed to CaseName
                             // with the index.
                             std::string words;
                             for (const std::string& w : info.param.words)
                                 words += w + " ";
                             return testsupport::CaseName(info.index, words);
                         });

TEST_F(OptionReaderTest, WordsThatNameNoOptionAreSkippedOneByOne)
{
    // "-sfile" names no option, so its value is looked at as a word: "xport"
    // loses its first character and names port.
    Read({"-sfile", "xport", "6100", "6001", "--", "-unknown"});
    // 6001, "--" and "-unknown" name nothing, so port keeps 6100.
    EXPECT_EQ(port, 6100);
}

TEST_F(OptionReaderTest, NumbersThatDoNotConvert)
{
    // On the command line an unconvertible number sets 0, and an overflowing one saturates at the
    // int maximum.
    Read({"-port", "abc", "-speed", "x"});
    EXPECT_EQ(port, 0);
    EXPECT_FLOAT_EQ(speed, 0.0f);
    Read({"-port", "99999999999999"});
    EXPECT_EQ(port, 2147483647);
}

TEST_F(OptionReaderTest, AValueOptionAsTheLastWordChangesNothing)
{
    // A value option as the last word has no value, so port and host keep their defaults.
    Read({"-port"});
    Read({"-host"});
    EXPECT_EQ(port, 6000);
    EXPECT_STREQ(host, "localhost");
}

TEST_F(OptionReaderTest, OverLongValuesAreReportedAndSkipped)
{
    // host holds 20 bytes, so 20 characters leave no room for the terminator: the value is
    // reported and skipped, and -port is still read; 19 characters fit.
    Read({"-host", std::string(20, 'h'), "-port", "6002"});
    EXPECT_STREQ(host, "localhost");
    EXPECT_EQ(port, 6002);
    EXPECT_NE(Reported().find("option host"), std::string::npos);
    Read({"-host", std::string(19, 'h')});
    EXPECT_EQ(std::string(host), std::string(19, 'h'));
}

TEST_F(OptionReaderTest, FilesAreReadFirstAndTheCommandLineWins)
{
    const std::string file = dir.write("opts", "port: 6001\nhost 1.2.3.4\nspeed 3\n");
    // -speed comes before -file yet wins, because files are read first; the file also shows
    // "port:" with a colon is accepted.
    Read({"-speed", "4", "-file", file});
    EXPECT_EQ(port, 6001);
    EXPECT_STREQ(host, "1.2.3.4");
    EXPECT_FLOAT_EQ(speed, 4.0f);
}

TEST_F(OptionReaderTest, MissingFilesAndATrailingFileWordChangeNothing)
{
    // A missing option file is named once; the trailing word names nothing.
    Read({"-file", dir.file("none"), "-file"});
    EXPECT_EQ(port, 6000);
    EXPECT_EQ(Reported(), "option file " + dir.file("none") +
                              " cannot be read: its options keep their defaults\n");
}

TEST_F(OptionReaderTest, OptionFileLines)
{
    // The comment, blank and CRLF lines are skipped, the indented speed line leaves speed at 1.5,
    // "yes" and "1" turn options on, quotes are stripped from host, and the unknown name is
    // ignored.
    const std::string file = dir.write("opts", "# port 1\n"
                                               "\n"
                                               "\r\n"
                                               "  speed 9\n"
                                               "port:6001\n"
                                               "goalie yes\n"
                                               "log 1\n"
                                               "host \"a.b\"\n"
                                               "unknown 5\n");
    reader.GetOptions(file.c_str());
    EXPECT_EQ(port, 6001);
    EXPECT_FLOAT_EQ(speed, 1.5f);
    EXPECT_TRUE(goalie);
    EXPECT_TRUE(log);
    EXPECT_STREQ(host, "a.b");
}

struct FileOnOffCase {
    const char* line;
    bool value;
};

class OnOffFileTest : public OptionReaderTest,
                      public ::testing::WithParamInterface<FileOnOffCase> {};

TEST_P(OnOffFileTest, BeginningWithOneOnOrYes)
{
    goalie = !GetParam().value;
    reader.ParseItem(GetParam().line);
    EXPECT_EQ(goalie, GetParam().value) << GetParam().line;
}

// In files, values beginning with 1, on or yes turn the flag on; off, 0, true and a missing value
// set it off.
INSTANTIATE_TEST_SUITE_P(
    Lines, OnOffFileTest,
    ::testing::Values(FileOnOffCase{"goalie 1", true}, FileOnOffCase{"goalie yes", true},
                      FileOnOffCase{"goalie on", true}, FileOnOffCase{"goalie off", false},
                      FileOnOffCase{"goalie 0", false}, FileOnOffCase{"goalie", false},
                      FileOnOffCase{"goalie true", false}),
    [](const ::testing::TestParamInfo<FileOnOffCase>& info) {
        return testsupport::CaseName(info.index, info.param.line);
    });

TEST_F(OptionReaderTest, FileNumbersThatDoNotConvertKeepTheValue)
{
    // In files, unlike the command line, an unconvertible, missing or overflowing number leaves
    // the target unchanged.
    reader.ParseItem("port x");
    reader.ParseItem("speed");
    reader.ParseItem("port 99999999999999");
    EXPECT_EQ(port, 6000);
    EXPECT_FLOAT_EQ(speed, 1.5f);
}

TEST_F(OptionReaderTest, LongLinesAreReadWhole)
{
    const std::string long_path = std::string(150, 'p');
    // A comment longer than any fixed piece must not turn its tail into an option.
    const std::string file =
        dir.write("opts", "#" + std::string(98, 'c') + "port 7001\npath " + long_path + "\n");
    reader.GetOptions(file.c_str());
    EXPECT_EQ(port, 6000);
    EXPECT_EQ(std::string(path), long_path);

    // A 300-character host is reported and skipped, and reading continues with the next line.
    const std::string too_long =
        dir.write("opts2", "host " + std::string(300, 'h') + "\nport 6003\n");
    reader.GetOptions(too_long.c_str());
    EXPECT_STREQ(host, "localhost");
    EXPECT_EQ(port, 6003);
    EXPECT_NE(Reported().find("option host"), std::string::npos);
}

TEST(ReadStringTest, StopsAtTheWordsEnd)
{
    char out[8];
    // Leading space, tab and quote are skipped and the word stops at ')', so 3 characters are
    // returned and the cursor stops on ')'.
    const char* text = " \t\"abc)def";
    const char* cursor = text;
    EXPECT_EQ(OurParamReader::ReadString(&cursor, out, sizeof(out)), 3u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(*cursor, ')');

    cursor = "abcdefghijk rest";
    // The full word length 11 is returned though only 7 characters and the terminator fit, and the
    // cursor moves past the whole word.
    EXPECT_EQ(OurParamReader::ReadString(&cursor, out, sizeof(out)), 11u);
    EXPECT_STREQ(out, "abcdefg");
    EXPECT_EQ(*cursor, ' ');

    cursor = "   ";
    // Whitespace only gives 0, an empty output and a cursor at the string's end.
    EXPECT_EQ(OurParamReader::ReadString(&cursor, out, sizeof(out)), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(*cursor, '\0');
}

}  // namespace
