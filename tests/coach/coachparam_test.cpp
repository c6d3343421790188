/*
 * Checks the coach's parameter set: its defaults, then option files and command-line options read
 * through getOptions. The tests expect option files named by -file to be read in order and the
 * command line after them, so later values win. On/off keys take only on/off words, and a file
 * named by -file that does not exist gets created. TestParam sends ParamReader's reports into its
 * own string streams so each test can read them, and puts the report streams back when it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "coach/ocparam.h"
#include "support/fakeserver.h"

namespace {

// A fresh set of the coach's keys for each test, reports captured.
class TestParam : public CoachParam {
public:
    // Reports go to out and err while this object lives, so a test can check that err stayed empty
    // or names a key.
    TestParam() { ParamReader::setReportStreams(&out, &err); }
    ~TestParam() override { ParamReader::setReportStreams(nullptr, nullptr); }

    void Read(const std::vector<std::string>& args)
    {
        // A program name comes first, as in main's argv, and the given arguments follow it.
        std::vector<const char*> argv = {"coach"};
        // The pointers come from args, which outlives the getOptions call below, so they stay
        // valid for it.
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        getOptions(static_cast<int>(argv.size()), argv.data());
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST(CoachParam, Defaults)
{
    TestParam p;
    EXPECT_EQ(p.act_file_name, "coach.act");
    EXPECT_EQ(p.mat_file_name, "coach.mat");
    EXPECT_EQ(p.log_file_name, "coach.log");
    EXPECT_DOUBLE_EQ(p.CoachVersion, 7.0);
    EXPECT_EQ(p.team_name, "Coach");
    EXPECT_EQ(p.host, "");
    EXPECT_EQ(p.port, 6002);
    EXPECT_FALSE(p.init_change_player_type);
    EXPECT_TRUE(p.eavesdrop);
    EXPECT_FALSE(p.init_team_graphic);
    EXPECT_FALSE(p.training);
    EXPECT_EQ(p.do_offclient, 2);
    EXPECT_FALSE(p.do_act_log);
    EXPECT_FALSE(p.do_mat_log);
}

TEST(CoachParam, FilesInOrderThenTheCommandLine)
{
    testsupport::TempDir dir;
    const std::string first = dir.write("a.conf", "# mine\n"
                                                  "team_name : First\n"
                                                  "port : 7000\n"
                                                  "training : on\n"
                                                  "CoachVersion : 9.5\n"
                                                  "host : \"some host\"\n");
    const std::string second = dir.write("b.conf", "team_name : Second\ndo_act_log : true\n");
    TestParam p;
    // -port 7100 overrides the first file's 7000 and -do_mat_log is set only here. The unknown
    // key, its value and the stray word must leave err empty.
    p.Read({"-file", first, "-file", second, "-port", "7100", "-do_mat_log", "on", "-unknown", "3",
            "stray"});
    EXPECT_EQ(p.team_name, "Second");
    EXPECT_EQ(p.port, 7100);
    EXPECT_TRUE(p.training);
    EXPECT_DOUBLE_EQ(p.CoachVersion, 9.5);
    // The quotes are removed and the inner space is kept.
    EXPECT_EQ(p.host, "some host");
    EXPECT_TRUE(p.do_act_log);
    EXPECT_TRUE(p.do_mat_log);
    EXPECT_EQ(p.err.str(), "");
}

TEST(CoachParam, OnOffKeysTakeOnlyOnOffWords)
{
    {
        TestParam p;
        // 0 is not taken as an on/off word, so eavesdrop keeps its default of true. The report
        // names both the key and the rejected word in `' quotes.
        p.Read({"-eavesdrop", "0"});
        EXPECT_TRUE(p.eavesdrop);
        EXPECT_NE(p.err.str().find("eavesdrop"), std::string::npos) << p.err.str();
        EXPECT_NE(p.err.str().find("`0'"), std::string::npos) << p.err.str();
    }
    {
        TestParam p;
        // off and true are on/off words and are accepted; do_offclient is a number and takes 7 as
        // given.
        p.Read({"-eavesdrop", "off", "-init_team_graphic", "true", "-do_offclient", "7"});
        EXPECT_FALSE(p.eavesdrop);
        EXPECT_TRUE(p.init_team_graphic);
        EXPECT_EQ(p.do_offclient, 7);
        EXPECT_EQ(p.err.str(), "");
    }
}

TEST(CoachParam, MissingFileIsCreatedWithTwoCommentLines)
{
    testsupport::TempDir dir;
    TestParam p;
    // The last -file has no name after it; the test checks only that the options before it still
    // hold.
    p.Read({"-file", dir.file("n.conf"), "-team_name", "Cmd", "-file"});
    EXPECT_EQ(dir.read("n.conf"), "# Configurations for coach\n# to do\n");
    EXPECT_EQ(p.out.str(), "created config file, " + dir.file("n.conf") + "\n");
    EXPECT_EQ(p.team_name, "Cmd");
    // The new file holds only comment lines, so port keeps its default.
    EXPECT_EQ(p.port, 6002);
}

}  // namespace
