/*
 * Tests ParamReader's three input paths on a small subclass that registers one parameter of each
 * kind: parameter files read by readParams, command lines read by readOptions, and server message
 * bodies read by ParseOptions. Each test checks the members' values afterwards and the exact
 * notices and reports, which CapturedReports collects into strings. The tests therefore pin the
 * message wording, the line numbers given for files, and whether a bad item stops the reading or
 * is skipped. The file tests run in a TempDir and cover creating a missing file from writeConfig,
 * refusing an unreadable file or a dangling link, and keeping old values when a value is rejected.
 */
#include "paramsupport.h"

#include "simserver/paramreader.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using paramtest::CapturedReports;
using paramtest::CommandLine;
using paramtest::TempDir;

// A small set with one parameter of every kind, its readers made reachable.
class SampleSet : public ParamReader {
public:
    // Registers each member under its name through group; the tests treat coach as a bare flag and
    // verbose as an on/off value. step must be above zero, and ball_decay is reported against the
    // range (0, 1]: 0 is refused and 1 accepted.
    SampleSet()
    {
        add2Maps("port", group(&port, 8));
        add2Maps("step", group(&step, 7));
        add2Maps("ball_decay", group(&ball_decay, 7));
        add2Maps("name", group(&name, 9));
        add2Maps("coach", group(&coach, 7), false);
        add2Maps("verbose", group(&verbose, 8), true);
        requirePositive("step");
        requireRange("ball_decay", {0.0, 1.0, true, false});
    }
    using ParamReader::readOptions;
    using ParamReader::readParams;

    // Reads the command line through readOptions.
    void getOptions(const int& argc, const char* const* argv) override { readOptions(argc, argv); }
    // Writes only port and name; this is the text a missing parameter file is created with.
    void writeConfig(std::ostream& out) override
    {
        out << "# sample\nport: " << port << "\nname: \"" << name << "\"\n";
    }

    int port = 6000;
    int step = 100;
    double ball_decay = 0.94;
    std::string name = "simserver";
    bool coach = false;
    bool verbose = false;
};

TEST(ParamReaderRegistration, SecondRegistrationOfANameReplacesTheFirst)
{
    SampleSet set;
    int other = 1;
    // Registering port again points the name at other, so the server body writes other and the
    // member keeps its default.
    set.add2Maps("port", ParamReader::group(&other, 9));
    set.ParseOptions("(port 42)");
    EXPECT_EQ(other, 42);
    EXPECT_EQ(set.port, 6000);
}

// ---- parameter files ----

class ParamFileTest : public ::testing::Test {
protected:
    // Writes the text as params.conf, reads it into set and returns the path, which starts every
    // file report.
    std::string readFile(const std::string& text)
    {
        const std::string path = dir.write("params.conf", text);
        set.readParams(path);
        return path;
    }

    // Members are built in this order and destroyed in reverse, so the set goes first, the report
    // streams are reset next and the folder is removed last.
    TempDir dir;
    CapturedReports reports;
    SampleSet set;
};

TEST_F(ParamFileTest, ReadsEveryKindWithEitherColonForm)
{
    // A blank before the colon is accepted, the double blank in the quoted name is read as one,
    // and a flag name on its own sets the flag true.
    readFile("# comment\n"
             "port: 6001\n"
             "ball_decay : 0.5\n"
             "verbose: on\n"
             "name: \"two  words\"\n"
             "coach\n");
    EXPECT_EQ(set.port, 6001);
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.5);
    EXPECT_TRUE(set.verbose);
    EXPECT_EQ(set.name, "two words");
    EXPECT_TRUE(set.coach);
    EXPECT_EQ(reports.err(), "");
    EXPECT_EQ(reports.out(), "");
}

TEST_F(ParamFileTest, MissingColonIsReportedWithTheLineAndLeavesTheValue)
{
    const std::string path =
        readFile("# first comment\n# second comment\nport 6001\nball_decay: 0.5\n");
    EXPECT_EQ(set.port, 6000);
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.5);
    EXPECT_EQ(reports.err(), path + ": 3: Expecting colon after parameter name, not `6001'\n");
}

TEST_F(ParamFileTest, ColonGluedToTheValueIsReported)
{
    // The colon must stand apart from the value; here ":6001" is taken as the word after the name
    // and refused.
    const std::string path = readFile("port :6001\n");
    EXPECT_EQ(set.port, 6000);
    EXPECT_EQ(reports.err(), path + ": 1: Expecting colon after parameter name, not `:6001'\n");
}

TEST_F(ParamFileTest, UnknownNameIsReportedAndReadingGoesOn)
{
    const std::string path = readFile("foo: 1\nport: 7\n");
    EXPECT_EQ(reports.err(), path + ": 1: Unrecognized parameter in file `foo'\n");
    EXPECT_EQ(set.port, 7);
}

TEST_F(ParamFileTest, FlagNameSetsTrueWhateverFollows)
{
    // Anything after a flag name, even off, is ignored and the flag is set.
    readFile("coach off\nport: 9\n");
    EXPECT_TRUE(set.coach);
    EXPECT_EQ(set.port, 9);
    EXPECT_EQ(reports.err(), "");
}

TEST_F(ParamFileTest, BadValuesAreReportedAndLeaveTheOldValue)
{
    // Each refusal names its line and keeps the earlier value: a non-number, an on/off word
    // outside the four, a real with a leading letter, step at or below zero, and an int beyond
    // int's range.
    const std::string path = readFile("port: abc\n"
                                      "verbose: maybe\n"
                                      "ball_decay: x1\n"
                                      "step: 0\n"
                                      "step: -5\n"
                                      "port: 99999999999\n");
    EXPECT_EQ(set.port, 6000);
    EXPECT_FALSE(set.verbose);
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.94);
    EXPECT_EQ(set.step, 100);
    EXPECT_EQ(reports.err(), path + ": 1: Error converting value `abc'\n" + path +
                                 ": 2: Expecting `on', `off', `true' or `false', not `maybe'\n" +
                                 path + ": 3: Error converting value `x1'\n" + path +
                                 ": 4: Expecting a positive value, not `0'\n" + path +
                                 ": 5: Expecting a positive value, not `-5'\n" + path +
                                 ": 6: Error converting value `99999999999'\n");
}

TEST_F(ParamFileTest, RealOutsideItsRangeIsReportedAndLeavesTheOldValue)
{
    // 0, 1.5 and -0.25 fall outside (0, 1]; the reading carries on past each one, so port becomes
    // 7.
    const std::string path = readFile("ball_decay: 0\n"
                                      "ball_decay: 1.5\n"
                                      "port: 7\n"
                                      "ball_decay: -0.25\n");
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.94);
    EXPECT_EQ(set.port, 7);
    EXPECT_EQ(reports.err(), path + ": 1: Expecting a value in (0, 1], not `0'\n" + path +
                                 ": 2: Expecting a value in (0, 1], not `1.5'\n" + path +
                                 ": 4: Expecting a value in (0, 1], not `-0.25'\n");
    // 1 is the inclusive upper end, so it is taken.
    readFile("ball_decay: 1\n");
    EXPECT_DOUBLE_EQ(set.ball_decay, 1.0);
}

TEST_F(ParamFileTest, QuotedStrings)
{
    struct Case {
        const char* line;
        const char* expected;
    };
    // An unclosed quote keeps the text after it, and a lone quote gives an empty name.
    const Case cases[] = {
        {"name: \"\"\n", ""},       {"name: \"a  b\"\n", "a b"},
        {"name: plain\n", "plain"}, {"name: \"unclosed text", "unclosed text"},
        {"name: \"", ""},
    };
    for (const Case& c : cases) {
        // Reset before each case, so each case shows its own result.
        set.name = "old";
        readFile(c.line);
        EXPECT_EQ(set.name, c.expected) << c.line;
    }
}

TEST_F(ParamFileTest, BlankOnlyLineIsNotAComment)
{
    // A line of blanks raises no report and does not stop the next line.
    readFile("   \nport: 5\n");
    EXPECT_EQ(set.port, 5);
    EXPECT_EQ(reports.err(), "");
}

TEST_F(ParamFileTest, MissingFileIsCreatedFromTheCurrentValuesAndNotRead)
{
    // The file is written from the current values, so 1234 appears in it.
    set.port = 1234;
    const std::string path = dir.file("new.conf");
    set.readParams(path);
    EXPECT_EQ(reports.out(), "created config file, " + path + "\n");
    EXPECT_EQ(TempDir::read(path), "# sample\nport: 1234\nname: \"simserver\"\n");
    // Nothing is read back after the file is created.
    EXPECT_EQ(set.port, 1234);
}

TEST_F(ParamFileTest, UnreadableFileIsReportedAndNeverTruncated)
{
    // A file its owner may write but not read. The reading runs in a child
    // process, under an unprivileged user when the tests run as root, who
    // would read any file.
    const std::string path = dir.write("locked.conf", "port: 1\n");
    // The folder stays enterable by others, so that the child can reach the file inside it as
    // nobody.
    std::filesystem::permissions(dir.file(""), std::filesystem::perms::owner_all |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_exec);
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        // Under root the file is given to nobody, so the owner-only write right set below applies
        // to the user the child becomes.
        ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    }
    // Only the owner's write right remains: opening the file for reading fails, while opening it
    // for writing would still succeed and truncate it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child gives up root before reading; exit code 3 means it could not.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) {
            _exit(3);
        }
        CapturedReports own;
        SampleSet reader;
        reader.readParams(path);
        const bool reported =
            own.err() == "can't open config file, " + path + "\n" && own.out().empty();
        // _exit skips atexit handlers and static destructors, so the child's end does not run the
        // parent's test teardown; 0 means the exact report came and no creation notice was given.
        _exit(reported ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the report was missing or wrong";
    // Restored so that the parent can read the file and check it still holds its text.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    EXPECT_EQ(TempDir::read(path), "port: 1\n");
}

TEST_F(ParamFileTest, FileThatCannotBeCreatedIsReported)
{
    // The folder does not exist, so creating the file fails too and no creation notice is given.
    const std::string path = dir.file("no/such/folder.conf");
    set.readParams(path);
    EXPECT_EQ(reports.err(), "can't open config file, " + path + "\n");
    EXPECT_EQ(reports.out(), "");
}

// ---- command lines ----

TEST(ParamCommandLine, ReadsEveryKindAndPassesOtherWordsThrough)
{
    CapturedReports reports;
    SampleSet set;
    // -file with its word, loose words, a lone dash and an unknown option all pass without a
    // report; each known option takes the word after it, except the flag -coach.
    const CommandLine line{"-file",    "x.conf", "-port", "6100",    "-coach",
                           "-verbose", "true",   "-name", "abc",     "-ball_decay",
                           "0.25",     "loose",  "-",     "-unknown"};
    set.readOptions(line.argc(), line.argv());
    EXPECT_EQ(set.port, 6100);
    EXPECT_TRUE(set.coach);
    EXPECT_TRUE(set.verbose);
    EXPECT_EQ(set.name, "abc");
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.25);
    EXPECT_EQ(reports.err(), "");
}

TEST(ParamCommandLine, TrailingNameReportsTheMissingValue)
{
    struct Case {
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {"port", "int"}, {"verbose", "on/off"}, {"name", "string"}, {"ball_decay", "real"}};
    for (const Case& c : cases) {
        CapturedReports reports;
        SampleSet set;
        // The option is the last word, so no value follows it; the report names the kind of value
        // expected.
        const CommandLine line{std::string("-") + c.name};
        set.readOptions(line.argc(), line.argv());
        EXPECT_EQ(reports.err(), std::string("Error: Option \"") + c.name + "\" has no " + c.kind +
                                     " value specified\n");
        EXPECT_EQ(set.port, 6000);
    }
}

TEST(ParamCommandLine, RejectedOnOffWordIsExaminedAsAWordOfItsOwn)
{
    CapturedReports reports;
    SampleSet set;
    // maybe is refused and then examined as a word of its own, so the -port 7 after it is still
    // taken.
    const CommandLine line{"-verbose", "maybe", "-port", "7"};
    set.readOptions(line.argc(), line.argv());
    EXPECT_FALSE(set.verbose);
    EXPECT_EQ(set.port, 7);
    EXPECT_NE(
        reports.err().find(": Expecting `on', `off', `true' or `false', not `maybe' for command "
                           "line option `verbose'\n"),
        std::string::npos)
        << reports.err();
}

TEST(ParamCommandLine, UnconvertibleNumbersLeaveTheMemberSilently)
{
    CapturedReports reports;
    SampleSet set;
    // On the command line a bad number leaves the member without any report, unlike in files, and
    // the reading goes on to -coach.
    const CommandLine line{"-port", "abc", "-ball_decay", "none", "-coach"};
    set.readOptions(line.argc(), line.argv());
    EXPECT_EQ(set.port, 6000);
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.94);
    EXPECT_TRUE(set.coach);
    EXPECT_EQ(reports.err(), "");
}

TEST(ParamCommandLine, NonPositiveStepIsReported)
{
    CapturedReports reports;
    SampleSet set;
    const CommandLine line{"-step", "0", "-port", "8"};
    set.readOptions(line.argc(), line.argv());
    EXPECT_EQ(set.step, 100);
    EXPECT_EQ(set.port, 8);
    EXPECT_EQ(reports.err(), "Error: Option \"step\" needs a positive int value, not `0'\n");
}

TEST(ParamCommandLine, RealOutsideItsRangeIsReported)
{
    CapturedReports reports;
    SampleSet set;
    const CommandLine line{"-ball_decay", "0", "-port", "8"};
    set.readOptions(line.argc(), line.argv());
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.94);
    EXPECT_EQ(set.port, 8);
    EXPECT_EQ(reports.err(),
              "Error: Option \"ball_decay\" needs a real value in (0, 1], not `0'\n");
}

// ---- server message bodies ----

TEST(ParamServerBody, ItemsBackToBackAreAllRead)
{
    CapturedReports reports;
    SampleSet set;
    // The items must follow each other with no blank between them.
    set.ParseOptions("(port 6001)(ball_decay 0.5)");
    EXPECT_EQ(set.port, 6001);
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.5);
    EXPECT_EQ(reports.err(), "");
}

TEST(ParamServerBody, BlankBetweenItemsEndsTheReading)
{
    CapturedReports reports;
    SampleSet set;
    // The blank after the first item stops the reading, so ball_decay keeps 0.94.
    set.ParseOptions("(port 6001) (ball_decay 0.5)");
    EXPECT_EQ(set.port, 6001);
    EXPECT_DOUBLE_EQ(set.ball_decay, 0.94);
}

TEST(ParamServerBody, UnknownItemIsReportedAndSkipped)
{
    CapturedReports reports;
    SampleSet set;
    set.ParseOptions("(foo 1)(port 7)");
    EXPECT_EQ(reports.err(), "Unrecognized parameter on parse options: foo\n");
    EXPECT_EQ(set.port, 7);
}

TEST(ParamServerBody, RealOutsideItsRangeIsReportedAndTheReadingGoesOn)
{
    struct Case {
        const char* body;
        double decay;  // after the body
        const char* report;
    };
    // 1e-300 is above 0 and so inside (0, 1]; after every case the port item that follows is still
    // read.
    const Case cases[] = {
        {"(ball_decay 0)(port 7)", 0.94, "0"},
        {"(ball_decay -0.5)(port 7)", 0.94, "-0.5"},
        {"(ball_decay 1.01)(port 7)", 0.94, "1.01"},
        {"(ball_decay 1e-300)(port 7)", 1e-300, nullptr},
        {"(ball_decay 1)(port 7)", 1.0, nullptr},
    };
    for (const Case& c : cases) {
        CapturedReports reports;
        SampleSet set;
        set.ParseOptions(c.body);
        EXPECT_DOUBLE_EQ(set.ball_decay, c.decay) << c.body;
        EXPECT_EQ(set.port, 7) << c.body;
        const std::string expected = c.report == nullptr
                                         ? ""
                                         : std::string(": Expecting a value in (0, 1], not `") +
                                               c.report + "' for option `ball_decay'\n";
        const std::string err = reports.err();
        if (c.report == nullptr) {
            EXPECT_EQ(err, "") << c.body;
        } else {
            EXPECT_NE(err.find(expected), std::string::npos) << c.body << ": " << err;
            // A range refusal is not also reported as an unknown name.
            EXPECT_EQ(err.find("Unrecognized"), std::string::npos) << c.body << ": " << err;
        }
    }
}

TEST(ParamServerBody, StringItems)
{
    struct Case {
        const char* body;
        const char* expected;
    };
    // Quoted text, two words with their single blank, empty quotes and a bare word are all
    // accepted.
    const Case cases[] = {
        {"(name \"quoted\")(port 7)", "quoted"},
        {"(name \"two words\")(port 7)", "two words"},
        {"(name \"\")(port 7)", ""},
        {"(name plain)(port 7)", "plain"},
    };
    for (const Case& c : cases) {
        CapturedReports reports;
        SampleSet set;
        set.ParseOptions(c.body);
        EXPECT_EQ(set.name, c.expected) << c.body;
        EXPECT_EQ(set.port, 7) << c.body;
        EXPECT_EQ(reports.err(), "") << c.body;
    }
}

TEST(ParamServerBody, BoolItemsTakeOneOrZero)
{
    CapturedReports reports;
    SampleSet set;
    // Server bodies write booleans as 1 or 0, not the on/off words that files use.
    set.ParseOptions("(coach 1)(verbose 1)");
    EXPECT_TRUE(set.coach);
    EXPECT_TRUE(set.verbose);
    set.ParseOptions("(coach 0)(verbose 0)");
    EXPECT_FALSE(set.coach);
    EXPECT_FALSE(set.verbose);
    EXPECT_EQ(reports.err(), "");

    // 2 and 3 are refused and reported twice, once for the value and once as unrecognized; the
    // members stay false and port is still read.
    set.ParseOptions("(coach 2)(verbose 3)(port 5)");
    EXPECT_FALSE(set.coach);
    EXPECT_FALSE(set.verbose);
    EXPECT_EQ(set.port, 5);
    const std::string err = reports.err();
    // The expected texts are matched exactly as the reader writes them.
    EXPECT_NE(err.find(": Expecting '1', '0' 2' for option `coach'\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Unrecognized parameter on parse options: coach\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find(": Expecting '1', '0'3' for option `verbose'\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Unrecognized parameter on parse options: verbose\n"), std::string::npos)
        << err;
}

// An item that does not close sets nothing: its value may be cut short
// ("0." of "0.5"), and the reading ends there.
TEST(ParamServerBody, MalformedItemsEndTheReadingWithoutHarm)
{
    struct Case {
        std::string body;
        const char* report;
    };
    // The cases are words that are not numbers, extra words inside an item, items that stop before
    // their value or closing parenthesis, and an empty name.
    const Case cases[] = {
        {"(port abc)(ball_decay 0.5)", "wrong format in parse string port\n"},
        {"(port 7 8)(ball_decay 0.5)", "wrong format in parse string port\n"},
        {"(ball_decay", "wrong format in parse string ball_decay\n"},
        {"(port", "wrong format in parse string port\n"},
        {"(", "Unrecognized parameter on parse options: \n"},
        {"(ball_decay 0.\x06", "wrong format in parse string ball_decay\n"},
        {"(ball_decay 0.5", "wrong format in parse string ball_decay\n"},
        {"(ball_decay 0.5 (port 7)", "wrong format in parse string ball_decay\n"},
        {"(port 7", "wrong format in parse string port\n"},
        {"(name \"cut", "wrong format in parse string name\n"},
        {"(name plain", "wrong format in parse string name\n"},
        {"(coach 1", "wrong format in parse string coach\n"},
        {"(verbose 1 ", "wrong format in parse string verbose\n"},
        {"(step 50x", "wrong format in parse string step\n"},
    };
    for (const Case& c : cases) {
        CapturedReports reports;
        SampleSet set;
        set.ParseOptions(c.body.c_str());
        EXPECT_DOUBLE_EQ(set.ball_decay, 0.94) << c.body;
        EXPECT_EQ(set.port, 6000) << c.body;
        EXPECT_EQ(set.step, 100) << c.body;
        EXPECT_EQ(set.name, "simserver") << c.body;
        EXPECT_FALSE(set.coach) << c.body;
        EXPECT_FALSE(set.verbose) << c.body;
        // "0." is also refused for its range, and so reported first.
        const std::string err = reports.err();
        const std::string report = c.report;
        // Only the case cut after "0." may have an earlier report ahead of the expected one.
        EXPECT_TRUE(err == report ||
                    (c.body == "(ball_decay 0.\x06" && err.size() > report.size() &&
                     err.compare(err.size() - report.size(), report.size(), report) == 0))
            << c.body << ": " << err;
    }
    SampleSet set;
    // A null body and an empty body both change nothing.
    set.ParseOptions(nullptr);
    set.ParseOptions("");
    EXPECT_EQ(set.port, 6000);
}

}  // namespace

namespace {

TEST_F(ParamFileTest, DanglingLinkIsReportedAndNotFollowed)
{
    const std::string target = dir.file("target.conf");
    const std::string link = dir.file("link.conf");
    // The link points at a file that does not exist.
    std::filesystem::create_symlink(target, link);
    set.readParams(link);
    EXPECT_EQ(reports.err(), "can't open config file, " + link + "\n");
    // Reading did not create the target through the link.
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
