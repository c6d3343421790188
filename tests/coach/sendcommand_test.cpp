/*
 * Checks what CSendCommand writes and when it lets the coach speak. The Commands fixture sends a
 * table of commands, each with its exact expected text, through different sources set in
 * WorldModel::matchsrc. A fake server checks the bytes on the wire, a keeping source checks what
 * was handed on, and a file source checks that the console and the command log still record
 * everything. The Pacing fixture stores cycles in MatchInf::matchlog, points WorldModel::cur_inf
 * at the newest one, and checks Can_sayfreeform and Can_sayclang against say_cnt_max and
 * clang_win_size. Both fixtures reset the history and clear matchsrc on entry and exit, so no
 * global state carries over between tests.
 */
#include "coach/sendcommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "coach/filesource.h"
#include "coach/global.h"
#include "coach/matchlog.h"
#include "coach/netsource.h"
#include "coachtest.h"
#include "receptiontest.h"
#include "simserver/clangdefmsg.h"
#include "simserver/clangfreeformmsg.h"
#include "simserver/serverparam.h"
#include "support/fakeserver.h"

using namespace std::chrono_literals;

namespace {

// Pairs a call on CSendCommand with the text the call must produce, so every test can drive the
// same table.
struct Command {
    std::function<void(CSendCommand&)> send;
    std::string text;
};

// Every command but the start-up ones, with its exact text.
std::vector<Command> CommandTable()
{
    // A null or empty team name drops the name from change_player_type. ChangeMode 0 and 14 give
    // the same text. Numbers print with two decimals, so 0.125 becomes 0.12. A ball move gets 0.00
    // inserted as its third value.
    return {
        {[](CSendCommand& c) { c.AskTeamNames(); }, "(team_names)"},
        {[](CSendCommand& c) { c.SetEye(true); }, "(eye on)"},
        {[](CSendCommand& c) { c.SetEye(false); }, "(eye off)"},
        {[](CSendCommand& c) { c.SetEar(true); }, "(ear on)"},
        {[](CSendCommand& c) { c.SetEar(false); }, "(ear off)"},
        {[](CSendCommand& c) { c.ChangePlayerType("Alpha", 3, 5); },
         "(change_player_type Alpha 3 5)"},
        {[](CSendCommand& c) { c.ChangePlayerType(nullptr, 11, 0); }, "(change_player_type 11 0)"},
        {[](CSendCommand& c) { c.ChangePlayerType("", 2, 6); }, "(change_player_type 2 6)"},
        {[](CSendCommand& c) { c.SendTeamGraphic(31, 7, "\"8 8 1 1\" \"a\tc None\" "); },
         "(team_graphic (31 7 \"8 8 1 1\" \"a\tc None\" ))"},
        {[](CSendCommand& c) { c.MoveBall(1, 2, 0.5, -0.5); },
         "(move (ball) 1.00 2.00 0.00 0.50 -0.50)"},
        {[](CSendCommand& c) { c.MovePlayer("Alpha", 7, -10.5, 3.25, 90, 0.125, -0.2); },
         "(move (player Alpha 7) -10.50 3.25 90.00 0.12 -0.20)"},
        {[](CSendCommand& c) { c.ChangeMode(0); }, "(change_mode play_on)"},
        {[](CSendCommand& c) { c.ChangeMode(14); }, "(change_mode play_on)"},
        {[](CSendCommand& c) { c.Recover(); }, "(recover)"},
    };
}

class Commands : public ::testing::Test {
protected:
    Commands() { receptiontest::ResetHistory(); }
    ~Commands() override
    {
        // The source the test pointed at is a local of the test body and is already gone, so the
        // pointer is cleared before any later use.
        WorldModel::matchsrc = nullptr;
        receptiontest::ResetHistory();
    }

    // Sends the whole table and a say; the console shows every command but the say, the
    // log of commands holds all of them.
    void SendAllAndCheckOutputs()
    {
        std::string console_expected;
        std::vector<std::string> log_expected;
        for (const Command& c : CommandTable()) {
            c.send(commands);
            // Every command expects one console line and one log entry, both tagged t0, because
            // the reset history holds no cycle.
            console_expected += "t0\tSend:" + c.text + "\n";
            log_expected.push_back("(t0)" + c.text);
        }
        // The say goes only into the log's expectations: the console never shows it.
        commands.Say(ruda::clang::FreeformMsg("hello"));
        log_expected.push_back("(t0)(say (freeform \"hello\"))");
        EXPECT_EQ(console.text(), console_expected);
        EXPECT_EQ(log.Lines(), log_expected);
    }

    coachtest::KeepCoachParam keep;
    coachtest::CapturedConsole console;
    coachtest::CommandLog log;
    CSendCommand commands;
};

TEST_F(Commands, ReachTheServerWithTheirTerminatingZero)
{
    testsupport::FakeServer server;
    NetSource source;
    ASSERT_TRUE(source.network().init_connection("127.0.0.1", server.port()));
    WorldModel::matchsrc = &source;
    for (const Command& c : CommandTable()) {
        c.send(commands);
        // Waits up to a second for each message; if none arrives, the failure names the command.
        const auto got = server.receive(1000ms);
        ASSERT_TRUE(got) << c.text;
        // Each message arrives with exactly one terminating zero byte after its text.
        EXPECT_EQ(got->bytes, c.text + std::string(1, '\0'));
    }
    commands.Say(ruda::clang::FreeformMsg("a0"));
    const auto said = server.receive(1000ms);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->bytes, std::string("(say (freeform \"a0\"))") + std::string(1, '\0'));
    source.network().close_connection();
}

TEST_F(Commands, NetworkSourceLogsAndShowsAllButTheSay)
{
    coachtest::KeepingSource source;
    WorldModel::matchsrc = &source;
    SendAllAndCheckOutputs();
    // One entry per table command plus the say, with the say last.
    ASSERT_EQ(source.sent.size(), CommandTable().size() + 1);
    EXPECT_EQ(source.sent.back(), "(say (freeform \"hello\"))");
}

TEST_F(Commands, MessageFileSourceDropsThemButTheyAreLoggedAndShown)
{
    FileSource source;
    WorldModel::matchsrc = &source;
    // The file source sends nothing, yet the console and the log expectations are the same as for
    // the network source.
    SendAllAndCheckOutputs();
}

TEST_F(Commands, ASayThatDoesNotFitIsNotSent)
{
    coachtest::KeepingSource source;
    WorldModel::matchsrc = &source;
    // A freeform body of CommandSize characters cannot fit once it is wrapped in say, so nothing
    // is sent. The next say still goes out, so the refusal blocks nothing later.
    commands.Say(ruda::clang::FreeformMsg(std::string(CSendCommand::CommandSize, 'x')));
    EXPECT_TRUE(source.sent.empty());
    commands.Say(ruda::clang::FreeformMsg("after"));
    ASSERT_EQ(source.sent.size(), 1u);
    EXPECT_EQ(source.sent[0], "(say (freeform \"after\"))");
}

// The pacing reads the current cycle of the history.
class Pacing : public ::testing::Test {
protected:
    Pacing()
    {
        receptiontest::ResetHistory();
        WorldModel::matchsrc = &source;
    }
    ~Pacing() override
    {
        WorldModel::matchsrc = nullptr;
        receptiontest::ResetHistory();
    }

    // Stores a cycle in the given server play mode and makes it current.
    static void At(int cycle, int playmode)
    {
        MatchInf::matchlog.AddCycleInf(cycle).playmode = playmode;
        // Makes the newly stored cycle, the last one in the history, the current one.
        WorldModel::cur_inf = MatchInf::matchlog.history.end() - 1;
    }

    static constexpr int PlayOn = 3;
    static constexpr int BeforeKickOff = 1;

    coachtest::KeepingSource source;
    coachtest::CapturedConsole console;
    CSendCommand commands;
    ruda::clang::FreeformMsg freeform{"x"};
    ruda::clang::DefineMsg clang;
};

TEST_F(Pacing, BeforeTheFirstStoredCycleBothAnswerTrue)
{
    // With no stored cycle both checks pass, and a clang say leaves Clanginf at cycle 0 and play
    // mode 0.
    EXPECT_TRUE(commands.Can_sayfreeform());
    EXPECT_TRUE(commands.Can_sayclang());
    commands.Say(clang);
    EXPECT_TRUE(commands.Can_sayclang());
    EXPECT_EQ(commands.Clanginf().cycle, 0);
    EXPECT_EQ(commands.Clanginf().playmode, 0);
}

TEST_F(Pacing, FreeformOnlyOutsidePlayOnAndAtMostTheServersCount)
{
    // The loop below relies on the default count of 128.
    ASSERT_EQ(ServerParam::instance().say_cnt_max, 128);
    At(10, PlayOn);
    EXPECT_FALSE(commands.Can_sayfreeform());
    At(11, BeforeKickOff);
    for (int i = 0; i < 128; ++i) {
        ASSERT_TRUE(commands.Can_sayfreeform()) << i;
        commands.Say(freeform);
    }
    EXPECT_FALSE(commands.Can_sayfreeform());
    // Even 4989 cycles later the count stays at 128, so the freeform limit does not reset with
    // time.
    At(5000, BeforeKickOff);
    EXPECT_FALSE(commands.Can_sayfreeform());
    EXPECT_EQ(commands.Freeforminf().count, 128);
    EXPECT_EQ(commands.Allsayinf().count, 128);
    EXPECT_EQ(commands.Clanginf().count, 0);
    // Freeform messages leave the clang window alone.
    At(5001, PlayOn);
    EXPECT_TRUE(commands.Can_sayclang());
}

TEST_F(Pacing, ClangInPlayOnWaitsForMoreThanTheWindow)
{
    // A clang say at 1000 blocks clang in play on through 1300, because 300 is not more than the
    // window. It is allowed at 1300 outside play on and again at 1301 in play on.
    ASSERT_EQ(ServerParam::instance().clang_win_size, 300);
    At(1000, PlayOn);
    EXPECT_TRUE(commands.Can_sayclang());
    commands.Say(clang);
    EXPECT_EQ(commands.Clanginf().cycle, 1000);
    EXPECT_EQ(commands.Clanginf().playmode, PlayOn);
    EXPECT_EQ(commands.Clanginf().inf, WorldModel::cur_inf);
    EXPECT_FALSE(commands.Can_sayclang());
    At(1300, PlayOn);
    EXPECT_FALSE(commands.Can_sayclang());
    At(1300, BeforeKickOff);
    EXPECT_TRUE(commands.Can_sayclang());
    At(1301, PlayOn);
    EXPECT_TRUE(commands.Can_sayclang());
    EXPECT_EQ(commands.Allsayinf().count, 1);
    EXPECT_EQ(commands.Freeforminf().count, 0);
}

TEST_F(Pacing, ReplaySourcesCountToo)
{
    // Says count even when the source is a replay, and even with no source at all: one clang and
    // one freeform make Allsayinf 2.
    FileSource replay;
    WorldModel::matchsrc = &replay;
    At(1000, PlayOn);
    commands.Say(clang);
    EXPECT_FALSE(commands.Can_sayclang());
    WorldModel::matchsrc = nullptr;
    At(1001, BeforeKickOff);
    commands.Say(freeform);
    EXPECT_EQ(commands.Freeforminf().count, 1);
    EXPECT_EQ(commands.Allsayinf().count, 2);
}

}  // namespace
