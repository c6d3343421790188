/*
 * Tests the LogInfo and LogData file loggers and the three shared Log logs by writing into a
 * temporary folder and comparing the files byte for byte. Each test opens a logger on a file
 * through the fixture's Open, turns channels on, sets player id and time, writes lines, then calls
 * Flush before reading, because lines wait in a buffer until then or until a block limit is
 * passed. The expectations fix the "(p<id>,t<time>)[label]" prefix, the cycle window, channel and
 * label limits, the buffering thresholds and that concurrent writers produce whole lines. The
 * folder tests close the shared logs in SetUp and TearDown because those logs outlive each test.
 */
#include "foundation/log.h"
#include "foundation/logunit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/clientparam.h"
#include "support/diagnostics.h"
#include "support/fakeserver.h"

namespace {

// Returns the size in bytes, or -1 when stat fails, so a test can tell a file that was never made
// from an empty one.
long FileSize(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

class LogFileTest : public ::testing::Test {
protected:
    // Opens the log on a file inside the fixture's temporary folder and returns its full path;
    // most tests read back the default log.txt.
    std::string Open(LogInfo& log, const std::string& name = "log.txt")
    {
        const std::string path = dir.file(name);
        log.AssociateFile(path.c_str());
        return path;
    }

    testsupport::TempDir dir;
};

TEST_F(LogFileTest, PrefixCarriesPlayerCycleAndLabel)
{
    LogInfo log(10);
    Open(log);
    log.SetLabel(5, "Positioning");
    log.SetLogOn(5);
    log.SetLogOn(0);
    log.SetID(3);
    log.SetTime(12);
    // Channel 5 lines carry the bracketed label; the channel-less call below is written because
    // channel 0 is on, and gets no brackets since channel 0 has no label.
    log.LogAction(5, "msg");
    log.LogAction("msg");
    log.LogAction(0, "%d-%s", 7, "x");
    log.Flush();
    // Trace: SetID(3) and SetTime(12) give "(p3,t12)", channel 5 adds "[Positioning]", and the
    // arguments 7 and "x" fill "%d-%s" as "7-x".
    EXPECT_EQ(dir.read("log.txt"), "(p3,t12)[Positioning]msg\n(p3,t12)msg\n(p3,t12)7-x\n");
}

TEST_F(LogFileTest, CoachPrefixAndBareLines)
{
    LogInfo coach(10);
    Open(coach, "coach.act");
    // CycleOnly drops the player part, so the prefix is just "(t40)".
    coach.SetPrefixStyle(LogInfo::Prefix::CycleOnly);
    coach.SetLabel(1, "Tactic");
    coach.SetLogOn(0);
    coach.SetLogOn(1);
    coach.SetTime(40);
    coach.LogAction("BallMoved");
    coach.LogAction(1, "go");

    // LogData writes each message bare: no prefix and no label, even though channel 0 is labelled
    // Init.
    LogData bare(10);
    Open(bare, "coach.mat");
    bare.SetLabel(0, "Init");
    bare.SetLogOn(0);
    bare.LogAction("(see 1 ((b) 1 2))");
    coach.Flush();
    bare.Flush();
    EXPECT_EQ(dir.read("coach.act"), "(t40)BallMoved\n(t40)[Tactic]go\n");
    EXPECT_EQ(dir.read("coach.mat"), "(see 1 ((b) 1 2))\n");
}

TEST_F(LogFileTest, WritesOnlyInsideTheCycleWindow)
{
    LogInfo log(10);
    Open(log);
    log.SetLogOn(0);
    // Times -1, 6000 and 7000 are dropped while 0 and 5999 are written; the id shows as p-1
    // because SetID is never called.
    for (int t : {-1, 0, 5999, 6000, 7000}) {
        log.SetTime(t);
        log.LogAction("t%d", t);
    }
    log.Flush();
    EXPECT_EQ(dir.read("log.txt"), "(p-1,t0)t0\n(p-1,t5999)t5999\n");
}

TEST_F(LogFileTest, OffPausedInvalidOrClosedWritesNothing)
{
    LogInfo closed(10);
    closed.SetLogOn(0);
    // With no file associated, CanLog is false even for a channel that is on, and the write below
    // goes nowhere.
    EXPECT_FALSE(closed.CanLog(0));
    closed.LogAction("nothing");

    LogInfo log(10);
    Open(log);
    log.SetLogOn(1);
    // Channels 64 and -1 are out of range, so turning them on or labelling them changes nothing
    // and writes on them are dropped.
    log.SetLogOn(64);
    log.SetLogOn(-1);
    log.SetLabel(64, "bad");
    EXPECT_FALSE(log.IsChannelOn(64));
    EXPECT_FALSE(log.CanLog(-1));
    log.LogAction(2, "channel off");
    log.LogAction(64, "invalid");
    log.LogAction(-1, "invalid");
    // While paused even an enabled channel writes nothing; after resuming, only "on" reaches the
    // file.
    log.PauseLog(true);
    log.LogAction(1, "paused");
    log.PauseLog(false);
    log.LogAction(1, "on");
    log.Flush();
    EXPECT_EQ(dir.read("log.txt"), "(p-1,t0)on\n");
}

TEST_F(LogFileTest, LabelsKeepFifteenCharacters)
{
    LogInfo log(10);
    Open(log);
    // A 15-character label is kept whole; the 20-character one is cut to its first 15.
    log.SetLabel(1, "ABCDEFGHIJKLMNO");
    log.SetLabel(2, "ABCDEFGHIJKLMNOPQRST");
    log.SetLogOn(1);
    log.SetLogOn(2);
    log.LogAction(1, "a");
    log.LogAction(2, "b");
    log.Flush();
    EXPECT_EQ(dir.read("log.txt"), "(p-1,t0)[ABCDEFGHIJKLMNO]a\n(p-1,t0)[ABCDEFGHIJKLMNO]b\n");
}

TEST_F(LogFileTest, SecondFileKeepsTheFirstAndLongNamesAreRefused)
{
    LogInfo log(10);
    Open(log, "first.txt");
    // A second AssociateFile on an open log keeps the first file and never creates the second,
    // which FileSize reports as -1.
    Open(log, "second.txt");
    log.SetLogOn(0);
    log.LogAction("x");
    log.Flush();
    EXPECT_EQ(dir.read("first.txt"), "(p-1,t0)x\n");
    EXPECT_EQ(FileSize(dir.file("second.txt")), -1);

    LogInfo refused(10);
    // A name of 120 characters is refused, so the log stays closed.
    const std::string long_name = dir.path() + "/" + std::string(120, 'n');
    refused.AssociateFile(long_name.c_str());
    EXPECT_FALSE(refused.IsOpen());
}

TEST_F(LogFileTest, LineThatWouldPassTheBlockLimitWritesTheBufferFirst)
{
    LogInfo log(1000000);
    const std::string path = Open(log);
    log.SetLogOn(0);
    const std::string payload(1000, 'x');
    // Each of these lines is 1009 bytes, so the 40 lines make 40,360 bytes, still under the block
    // limit and not yet in the file.
    const long line = 8 + 1000 + 1;  // "(p-1,t0)" + message + newline
    for (int i = 0; i < 40; ++i) {
        log.LogAction("%s", payload.c_str());
    }
    EXPECT_EQ(FileSize(path), 0);
    // 8 + 40 lines + m + 1 reaches 40,880 exactly: still buffered.
    const int exact = 40880 - 8 - 40 * static_cast<int>(line) - 1;
    log.LogAction("%s", std::string(exact, 'y').c_str());
    EXPECT_EQ(FileSize(path), 0);
    // The 10-byte "z" line would pass 40,880, so the full buffer is written out first and "z"
    // stays buffered until Flush, giving 40,890.
    log.LogAction("z");
    EXPECT_EQ(FileSize(path), 40880);
    log.Flush();
    EXPECT_EQ(FileSize(path), 40880 + 10);
}

TEST_F(LogFileTest, BareLogWritesOutBeforeTheLimit)
{
    LogData log(1000000);
    const std::string path = Open(log);
    log.SetLogOn(0);
    // Each bare line is 999 characters plus a newline, so 40 lines make 40,000 bytes.
    const std::string payload(999, 'x');
    for (int i = 0; i < 40; ++i) {
        log.LogAction("%s", payload.c_str());
    }
    EXPECT_EQ(FileSize(path), 0);
    // 40,000 + 881 passes the limit: the block goes to the file, unflushed.
    log.LogAction("%s", std::string(880, 'y').c_str());
    // Only that some bytes reached the file is checked here; the exact total of 40,881 is checked
    // after Flush.
    EXPECT_GT(FileSize(path), 0);
    log.Flush();
    EXPECT_EQ(FileSize(path), 40000 + 881);
}

TEST_F(LogFileTest, LongMessagesAreCutAndTextIsNeverAFormat)
{
    LogInfo log(10);
    Open(log);
    log.SetLogOn(0);
    log.LogAction("%s", std::string(20000, 'q').c_str());
    log.LogAction("%s", "%n%s%x");
    log.Flush();
    const std::string text = dir.read("log.txt");
    // The 20,000-character message is cut to kMessageSize - 1 characters, and the "%n%s%x"
    // argument comes out literally.
    EXPECT_EQ(text,
              "(p-1,t0)" + std::string(LogInfo::kMessageSize - 1, 'q') + "\n(p-1,t0)%n%s%x\n");
}

TEST_F(LogFileTest, DestructorWritesOutTheBuffer)
{
    {
        LogInfo log(1000000);
        Open(log);
        log.SetLogOn(0);
        log.LogAction("kept");
    }
    // Leaving the scope destroys the log, which writes out the buffered line without an explicit
    // Flush.
    EXPECT_EQ(dir.read("log.txt"), "(p-1,t0)kept\n");
}

// Two threads writing lines of a known form; every line must come out whole.
void WriteConcurrently(LogInfo& log, int channel)
{
    // Every body is 44 characters: the writer letter, a space, a five-digit count, a space and the
    // 36-character alphabet.
    auto writer = [&log, channel](char who) {
        for (int i = 0; i < 10000; ++i) {
            log.LogAction(channel, "%c %05d %s", who, i, "0123456789abcdefghijklmnopqrstuvwxyz");
        }
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    a.join();
    b.join();
    // Flush only after both joins, so every line from both writers is in the file before it is
    // read.
    log.Flush();
}

// Each line must be the prefix plus a 44-character body, and each writer's counts must run 0 to
// 9999 in order, so a torn or interleaved line fails.
void ExpectWholeLines(const std::string& text, const std::string& prefix)
{
    std::istringstream in(text);
    std::string line;
    int next[2] = {0, 0};
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        ASSERT_EQ(line.size(), prefix.size() + 44) << line;
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        const std::string body = line.substr(prefix.size());
        ASSERT_TRUE(body[0] == 'A' || body[0] == 'B') << line;
        const int who = body[0] - 'A';
        ASSERT_EQ(std::stoi(body.substr(2, 5)), next[who]) << line;
        ASSERT_EQ(body.substr(8), "0123456789abcdefghijklmnopqrstuvwxyz");
        ++next[who];
    }
    EXPECT_EQ(count, 20000);
    EXPECT_EQ(next[0], 10000);
    EXPECT_EQ(next[1], 10000);
}

TEST_F(LogFileTest, TwoThreadsWriteWholeLines)
{
    // Channel 3 with label Exec on LogInfo, and channel 0 on LogData whose lines have no prefix,
    // go through the same concurrent check.
    LogInfo log(Log::kFlushLines);
    Open(log, "info.txt");
    log.SetLabel(3, "Exec");
    log.SetLogOn(3);
    WriteConcurrently(log, 3);
    ExpectWholeLines(dir.read("info.txt"), "(p-1,t0)[Exec]");

    LogData data(Log::kFlushLines);
    Open(data, "data.txt");
    data.SetLogOn(0);
    WriteConcurrently(data, 0);
    ExpectWholeLines(dir.read("data.txt"), "");
}

// The player's three logs, opened as the options ask, all safe from two threads.
TEST_F(LogFileTest, InitLogOpensTheThreeLogsWithTheirLabels)
{
    // Bounded by the array sizes, the three option names point into the temporary folder before
    // InitLog reads them.
    std::snprintf(ClientParam::logfile, sizeof(ClientParam::logfile), "%s",
                  dir.file("T_log_2").c_str());
    std::snprintf(ClientParam::recfile, sizeof(ClientParam::recfile), "%s",
                  dir.file("T_rec_2").c_str());
    std::snprintf(ClientParam::matfile, sizeof(ClientParam::matfile), "%s",
                  dir.file("T_mat_2").c_str());
    ClientParam::do_log = true;
    ClientParam::do_rec = true;
    ClientParam::do_mat = true;
    ClientParam::do_offclient = false;
    Log::InitLog();

    EXPECT_TRUE(Log::rec.IsOpen());
    EXPECT_TRUE(Log::recmsg.IsOpen());
    EXPECT_TRUE(Log::logmat.IsOpen());
    for (int ch = 0; ch < LogInfo::kChannels; ++ch) {
        EXPECT_FALSE(Log::rec.IsChannelOn(ch)) << ch;
        EXPECT_FALSE(Log::recmsg.IsChannelOn(ch)) << ch;
        // After InitLog only logmat has channels on, and only channels 0 to 5; rec and recmsg
        // start with every channel off.
        EXPECT_EQ(Log::logmat.IsChannelOn(ch), ch <= 5) << ch;
    }
    // The main log file is created empty when opened.
    EXPECT_EQ(FileSize(dir.file("T_log_2")), 0);

    Log::rec.SetLogOn(37);
    Log::rec.SetLogOn(25);
    Log::rec.LogAction(37, "a");
    Log::rec.LogAction(25, "b");
    Log::recmsg.SetLogOn(13);
    Log::recmsg.LogAction(13, "c");
    Log::logmat.LogAction(5, "d");
    Log::Flush();
    // Channel 37 of rec carries "TEAM FORMATION", channel 25 has no label, recmsg channel 13 is
    // "Hear" and logmat channel 5 is "Watch".
    EXPECT_EQ(dir.read("T_log_2"), "(p-1,t0)[TEAM FORMATION]a\n(p-1,t0)b\n");
    EXPECT_EQ(dir.read("T_rec_2"), "(p-1,t0)[Hear]c\n");
    EXPECT_EQ(dir.read("T_mat_2"), "(p-1,t0)[Watch]d\n");

    // An empty label on channel 38 gives rec lines just the "(p-1,t0)" prefix.
    Log::rec.SetLabel(38, "");
    Log::rec.SetLogOn(38);
    Log::recmsg.SetLogOn(0);
    // This thread writes to all three shared logs while the main thread writes the same logs with
    // uppercase words.
    std::thread others([] {
        for (int i = 0; i < 10000; ++i) {
            Log::rec.LogAction(38, "rec %05d", i);
            Log::recmsg.LogAction("msg %05d", i);
            Log::logmat.LogAction(1, "mat %05d", i);
        }
    });
    for (int i = 0; i < 10000; ++i) {
        Log::rec.LogAction(38, "REC %05d", i);
        Log::recmsg.LogAction("MSG %05d", i);
        Log::logmat.LogAction(1, "MAT %05d", i);
    }
    others.join();
    Log::Flush();
    struct Expected {
        const char* file;
        std::string prefix;
        std::string lower;
        std::string upper;
        // T_log_2 already holds "a" and "b", the other two files one line each.
        int skip;  // lines written before the threads started
    };
    for (const Expected& e : {Expected{"T_log_2", "(p-1,t0)", "rec", "REC", 2},
                              Expected{"T_rec_2", "(p-1,t0)", "msg", "MSG", 1},
                              Expected{"T_mat_2", "(p-1,t0)[Info]", "mat", "MAT", 1}}) {
        std::istringstream in(dir.read(e.file));
        std::string line;
        for (int i = 0; i < e.skip; ++i) {
            std::getline(in, line);
        }
        int lines = 0;
        while (std::getline(in, line)) {
            ++lines;
            // "rec 00000" and the like are 9 characters, so each line is the prefix plus 9; logmat
            // channel 1 adds "[Info]".
            ASSERT_EQ(line.size(), e.prefix.size() + 9) << e.file << ": " << line;
            ASSERT_EQ(line.compare(0, e.prefix.size(), e.prefix), 0) << line;
            const std::string word = line.substr(e.prefix.size(), 3);
            ASSERT_TRUE(word == e.lower || word == e.upper) << line;
        }
        EXPECT_EQ(lines, 20000) << e.file;
    }
}

// The player's logs with the folder they are named into: made when missing,
// and when it cannot be made, one diagnostic and every log closed.
class LogFolderTest : public LogFileTest {
protected:
    // Closes the shared logs left open by earlier tests and sets all three log options on before
    // each folder test.
    void SetUp() override
    {
        CloseAll();
        ClientParam::do_log = true;
        ClientParam::do_rec = true;
        ClientParam::do_mat = true;
        ClientParam::do_offclient = false;
    }

    void TearDown() override { CloseAll(); }

    static void CloseAll()
    {
        Log::rec.CloseFile();
        Log::recmsg.CloseFile();
        Log::logmat.CloseFile();
    }

    // Names the three logs "<folder>/T_log_2" and so on, opens them and
    // returns what was reported meanwhile.
    static std::string InitLogIn(const std::string& folder)
    {
        std::snprintf(ClientParam::logfile, sizeof(ClientParam::logfile), "%s/T_log_2",
                      folder.c_str());
        std::snprintf(ClientParam::recfile, sizeof(ClientParam::recfile), "%s/T_rec_2",
                      folder.c_str());
        std::snprintf(ClientParam::matfile, sizeof(ClientParam::matfile), "%s/T_mat_2",
                      folder.c_str());
        // Returns the diagnostics InitLog printed, so a test can check what was reported and how
        // often.
        return testsupport::Diagnostics([] { Log::InitLog(); });
    }
};

TEST_F(LogFolderTest, AMissingFolderIsMadeWithTheLogsInside)
{
    // The nested folder logs/game does not exist yet; InitLog makes it, opens all three logs and
    // reports nothing.
    EXPECT_EQ(InitLogIn(dir.file("logs/game")), "");
    EXPECT_TRUE(Log::rec.IsOpen());
    EXPECT_TRUE(Log::recmsg.IsOpen());
    EXPECT_TRUE(Log::logmat.IsOpen());
    Log::logmat.LogAction(0, "x");
    Log::Flush();
    EXPECT_EQ(dir.read("logs/game/T_mat_2"), "(p-1,t0)[Init]x\n");
    EXPECT_EQ(FileSize(dir.file("logs/game/T_log_2")), 0);
}

TEST_F(LogFolderTest, AFolderThatCannotBeMadeIsReportedOnceAndTheLogsStayClosed)
{
    // A regular file named logs blocks both "logs" and "logs/deeper" from being made as folders.
    dir.write("logs", "a file where the folder would be");
    for (const std::string& folder : {dir.file("logs"), dir.file("logs/deeper")}) {
        CloseAll();
        const std::string said = InitLogIn(folder);
        EXPECT_FALSE(Log::rec.IsOpen()) << folder;
        EXPECT_FALSE(Log::recmsg.IsOpen()) << folder;
        EXPECT_FALSE(Log::logmat.IsOpen()) << folder;
        // Writing to a closed log is ignored.
        Log::logmat.LogAction(0, "nowhere to go");
        const std::string line = "cannot make the log folder " + folder;
        // The report must begin with this line and contain it only once, and it must end with a
        // newline.
        EXPECT_EQ(said.find(line), 0u) << said;
        EXPECT_EQ(said.find(line, 1), std::string::npos) << "once: " << said;
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), '\n') << said;
    }
    // The blocking file keeps its contents.
    EXPECT_EQ(dir.read("logs"), "a file where the folder would be");
}

}  // namespace
