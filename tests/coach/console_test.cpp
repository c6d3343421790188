/*
 * Tests the coach's console and the start-up commands. DisplayMessage formats like printf, writes
 * each line to the console output and keeps the newest hundred lines, with Line(0) the newest.
 * StartupCommands points WorldModel::matchsrc at a KeepingSource, which records what CSendCommand
 * sends. Every command that is sent is also echoed on the console as "t0\tSend:" followed by the
 * command text. KeepCoachParam puts back any keys a test changes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "coach/client.h"
#include "coach/global.h"
#include "coach/matchsource.h"
#include "coach/sendcommand.h"
#include "coachtest.h"

namespace {

using coachtest::CapturedConsole;

TEST(DisplayMessage, ShowsEveryLineAndKeepsTheLastHundred)
{
    CapturedConsole console;
    std::string expected;
    for (int i = 1; i <= 150; ++i) {
        // The "%d" is an argument, not part of the format, so it is printed as it stands.
        DisplayMessage("line %d %s", i, "%d");
        expected += "line " + std::to_string(i) + " %d\n";
    }
    EXPECT_EQ(console.text(), expected);
    EXPECT_EQ(Console::Count(), 100);
    EXPECT_STREQ(Console::Line(0), "line 150 %d");
    EXPECT_STREQ(Console::Line(99), "line 51 %d");
    // An index at or past Count() gives nullptr.
    EXPECT_EQ(Console::Line(100), nullptr);
}

TEST(DisplayMessage, OverlongLineIsCut)
{
    CapturedConsole console;
    DisplayMessage("%s", std::string(10000, 'y').c_str());
    // Both the kept line and the printed one are cut to LineSize - 1 characters.
    EXPECT_EQ(std::string(Console::Line(0)), std::string(Console::LineSize - 1, 'y'));
    EXPECT_EQ(console.text(), std::string(Console::LineSize - 1, 'y') + "\n");
}

class StartupCommands : public ::testing::Test {
protected:
    coachtest::KeepCoachParam keep;
    CapturedConsole console;
    coachtest::KeepingSource source;
    CSendCommand commands;

    void SetUp() override { WorldModel::matchsrc = &source; }
    // The source is a member of the fixture and is destroyed with it, so the global pointer is
    // cleared here.
    void TearDown() override { WorldModel::matchsrc = nullptr; }
};

TEST_F(StartupCommands, OnlineCoachInitCarriesTeamNameAndVersion)
{
    // The first init uses the defaults "Coach" and 7.0. The version is printed with two decimals,
    // so 8.125 shows as 8.12.
    commands.InitCoach();
    CoachParam::instance().team_name = "Alpha";
    CoachParam::instance().CoachVersion = 8.125;
    commands.InitCoach();
    const std::vector<std::string> expected = {"(init Coach(version 7.00))",
                                               "(init Alpha(version 8.12))"};
    EXPECT_EQ(source.sent, expected);
    EXPECT_EQ(console.text(), "connect ok\nt0\tSend:(init Coach(version 7.00))\n"
                              "connect ok\nt0\tSend:(init Alpha(version 8.12))\n");
}

TEST_F(StartupCommands, TrainerInitThenStartAndByeAtTheEnd)
{
    // The trainer's init has no team name and is followed by (start). UninitCoach sends (bye) and
    // prints "disconnected".
    commands.InitTrainer();
    commands.UninitCoach();
    const std::vector<std::string> expected = {"(init (version 7.00))", "(start)", "(bye)"};
    EXPECT_EQ(source.sent, expected);
    EXPECT_EQ(console.text(), "connect ok\nt0\tSend:(init (version 7.00))\nt0\tSend:(start)\n"
                              "t0\tSend:(bye)\ndisconnected\n");
}

TEST_F(StartupCommands, CommandThatDoesNotFitIsNotSent)
{
    // With a team name CommandSize characters long, the init command cannot fit, so nothing is
    // sent.
    CoachParam::instance().team_name = std::string(CSendCommand::CommandSize, 'n');
    commands.InitCoach();
    EXPECT_TRUE(source.sent.empty());
    WorldModel::matchsrc = nullptr;
    commands.SetStart();  // no source chosen: nothing to send to, no harm
    EXPECT_TRUE(source.sent.empty());
}

}  // namespace
