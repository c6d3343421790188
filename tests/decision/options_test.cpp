// The player's start-up configuration. GetOptions writes process-wide
// statics, so each case runs it in a child process and reads back a snapshot.
#include "serverlink/options.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "foundation/scheme.h"
#include "foundation/clientparam.h"
#include "foundation/utils.h"
#include "serverlink/diagnostic.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "support/fakeserver.h"
#include "worldmodel/worldmodel.h"
#include "support/casename.h"

namespace {

using Snapshot = std::map<std::string, std::string>;

// Rewinds first, so it reads the whole file even after writes left the position at the end; it
// reads 512-byte chunks until fread returns 0.
std::string ReadAll(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char chunk[512];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        text.append(chunk, n);
    }
    return text;
}

// Renders the values GetOptions sets as one key=value line each; RunGetOptions splits every line
// at its first '=' to rebuild the map.
std::string Describe()
{
    std::ostringstream out;
    out << "Number=" << ClientParam::Number << "\n"
        << "goalie=" << ClientParam::goalie << "\n"
        << "port=" << ClientParam::port << "\n"
        << "server_port=" << ServerParam::instance().portnum << "\n"
        << "host=" << ClientParam::host << "\n"
        << "team=" << Perceptron::MyTeamName << "\n"
        << "team_len=" << Perceptron::MyTeamNameLen << "\n"
        << "logfile=" << ClientParam::logfile << "\n"
        << "recfile=" << ClientParam::recfile << "\n"
        << "matfile=" << ClientParam::matfile << "\n"
        << "musefile=" << ClientParam::musefile << "\n"
        << "turnball=" << ClientParam::turnball_radius_threshold << "\n"
        << "safecatch=" << ClientParam::safecatch_width << "\n"
        << "division=" << ClientParam::division << "\n"
        << "attack3=" << FieldParam::Getattackness(3) << "\n"
        << "goalie_number=" << FieldParam::FP_goalie_number << "\n";
    out << "inside=";
    // Lists Getinside for numbers 1 .. 11, separated by commas, with a newline only after the
    // 11th; the identity map prints "1,2,3,4,5,6,7,8,9,10,11".
    for (int n = 1; n <= 11; ++n) {
        out << wm::rolemap.Getinside(n) << (n < 11 ? "," : "\n");
    }
    return out.str();
}

// Runs GetOptions on "player" and the given words in a child process.
Snapshot RunGetOptions(const std::vector<std::string>& words)
{
    int fds[2];
    // On pipe failure the case fails and returns an empty snapshot, so every later lookup yields
    // "".
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    // Flushes all stdio streams so no pending output is copied into the child and written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // The child alone runs GetOptions, so its writes to the statics die with it and each case
    // starts from the parent's values at fork time.
    if (pid == 0) {
        close(fds[0]);
        // Diagnostics go to a temporary file so that their text can be returned under the "report"
        // key.
        std::FILE* diagnostics = std::tmpfile();
        SetDiagnosticStream(diagnostics);
        std::vector<std::string> all = {"player"};
        all.insert(all.end(), words.begin(), words.end());
        // The c_str pointers stay valid while `all` lives, which covers the GetOptions call; the
        // trailing null ends argv as main expects.
        std::vector<const char*> argv;
        for (const std::string& w : all) {
            argv.push_back(w.c_str());
        }
        argv.push_back(nullptr);
        GetOptions(static_cast<int>(all.size()), argv.data());
        std::string text = Describe();
        std::string reported = ReadAll(diagnostics);
        // Newlines become '|' so a report of several messages stays on the single "report=" line;
        // no messages gives "report=".
        for (char& c : reported) {
            if (c == '\n') {
                c = '|';
            }
        }
        text += "report=" + reported + "\n";
        std::size_t done = 0;
        // write may return fewer bytes than asked, so the loop continues from `done`, and it stops
        // on an error or a zero return.
        while (done < text.size()) {
            const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        close(fds[1]);
        // _exit ends the child without running atexit handlers or flushing stdio, so the child
        // does not go on into gtest's remaining work.
        _exit(0);
    }
    // The parent must close its write end, or read would never see end of file once the child
    // closes its own.
    close(fds[1]);
    std::string text;
    char chunk[512];
    ssize_t n;
    // The parent drains the pipe before waitpid, so a child blocked on a full pipe can still
    // finish and exit.
    while ((n = read(fds[0], chunk, sizeof(chunk))) > 0) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Catches a child that crashed or exited with a nonzero code inside GetOptions.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Snapshot snapshot;
    std::istringstream in(text);
    std::string line;
    // Lines without '=' are skipped, and a repeated key keeps its last value.
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            snapshot[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return snapshot;
}

TEST(GetOptionsTest, NoOptionsGiveTheDefaults)
{
    Snapshot s = RunGetOptions({});
    EXPECT_EQ(s["Number"], "-1");
    EXPECT_EQ(s["goalie"], "0");
    EXPECT_EQ(s["port"], "6000");
    EXPECT_EQ(s["host"], "localhost");
    // With no team name, the log names are the directory, then "_log_", then the number, which
    // here is -1.
    EXPECT_EQ(s["logfile"], "logfiles/_log_-1");
    EXPECT_EQ(s["recfile"], "logfiles/_rec_-1");
    EXPECT_EQ(s["matfile"], "logfiles/_mat_-1");
    EXPECT_EQ(s["musefile"], "pasmuse_-1");
    EXPECT_FLOAT_EQ(std::stof(s["turnball"]), 0.505f);
    EXPECT_NEAR(std::stof(s["safecatch"]), 1.4756f, 1e-4);
    EXPECT_EQ(s["division"], "7.5");
    EXPECT_EQ(s["inside"], "1,2,3,4,5,6,7,8,9,10,11");
    EXPECT_EQ(s["report"], "");
}

struct OptionCase {
    const char* what;
    std::vector<std::string> words;
    // The option file text; the case passes it with "-file".
    const char* file;  // option-file text passed by "-file", or null
    // Only the keys listed here are checked; all other values are not compared.
    Snapshot expected;
};

class GetOptionsCaseTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(GetOptionsCaseTest, Settles)
{
    const OptionCase& c = GetParam();
    testsupport::TempDir dir;
    std::vector<std::string> words = c.words;
    if (c.file != nullptr) {
        words.push_back("-file");
        // "-file" is appended after the case's own words, yet "command line wins over the file"
        // shows that the earlier -port still prevails.
        words.push_back(dir.write("options", c.file));
    }
    Snapshot s = RunGetOptions(words);
    for (const auto& [key, value] : c.expected) {
        EXPECT_EQ(s[key], value) << c.what << ": " << key;
    }
}

// Notable rules: "goalie yes" counts only in a file; -reconnect beats -FNum; -off_client_num
// counts only with -do_offclient; a file port sets only the player port while -port also sets the
// server's; an indented file line is ignored; a slash is added to the log directory.
INSTANTIATE_TEST_SUITE_P(
    Table, GetOptionsCaseTest,
    ::testing::Values(
        OptionCase{
            "goalie as the last word", {"-FNum", "3", "-goalie"}, nullptr, {{"goalie", "1"}}},
        OptionCase{"goalie off", {"-goalie", "off"}, nullptr, {{"goalie", "0"}}},
        OptionCase{
            "goalie yes counts only in a file", {"-goalie", "yes"}, nullptr, {{"goalie", "0"}}},
        OptionCase{"file line goalie yes", {}, "goalie yes\n", {{"goalie", "1"}}},
        OptionCase{"role number of the goalie",
                   {"-FNum", "5", "-goalie_number", "5"},
                   nullptr,
                   {{"goalie", "1"}, {"Number", "5"}}},
        OptionCase{"reconnect wins over FNum",
                   {"-reconnect", "7", "-FNum", "3"},
                   nullptr,
                   {{"Number", "7"}, {"goalie", "0"}}},
        OptionCase{"offline number",
                   {"-do_offclient", "-off_client_num", "4", "-FNum", "2"},
                   nullptr,
                   {{"Number", "4"}}},
        OptionCase{"offline number only offline",
                   {"-off_client_num", "4", "-FNum", "2"},
                   nullptr,
                   {{"Number", "2"}}},
        OptionCase{"file port with a colon",
                   {},
                   "port:6001\n",
                   {{"port", "6001"}, {"server_port", "6000"}}},
        OptionCase{"indented file line sets nothing", {}, "  port 6001\n", {{"port", "6000"}}},
        OptionCase{"command-line port is also the server's",
                   {"-port", "6001"},
                   nullptr,
                   {{"port", "6001"}, {"server_port", "6001"}}},
        OptionCase{"command line wins over the file",
                   {"-port", "6005"},
                   "port 6001\n",
                   {{"port", "6005"}}},
        OptionCase{"log names",
                   {"-log_dir", "d/", "-team_name", "T", "-FNum", "2", "-do_offclient", "on"},
                   nullptr,
                   {{"matfile", "d/T_mat_2"},
                    {"logfile", "d/T_off_log_2"},
                    {"recfile", "d/T_off_rec_2"},
                    {"musefile", "pasmuse_2"},
                    {"team_len", "1"}}},
        OptionCase{"a slash is added",
                   {"-log_dir", "logs", "-team_name", "Team"},
                   nullptr,
                   {{"logfile", "logs/Team_log_-1"}, {"team_len", "4"}}},
        OptionCase{
            "character values", {"-player_3_attackness", "0.25"}, nullptr, {{"attack3", "0.25"}}},
        OptionCase{
            "role map", {"-rolemap", "3_1"}, nullptr, {{"inside", "3,1,2,4,5,6,7,8,9,10,11"}}},
        OptionCase{"role map from a file",
                   {},
                   "rolemap 2_1_3\n",
                   {{"inside", "2,1,3,4,5,6,7,8,9,10,11"}}}),
    [](const ::testing::TestParamInfo<OptionCase>& info) {
        return testsupport::CaseName(info.index, info.param.what);
    });

TEST(GetOptionsTest, OverLongValuesAreReportedAndSkipped)
{
    Snapshot s = RunGetOptions(
        {"-team_name", std::string(30, 't'), "-host", std::string(20, 'h'), "-port", "6009"});
    EXPECT_EQ(s["team"], "");
    EXPECT_EQ(s["host"], "localhost");
    EXPECT_EQ(s["port"], "6009");
    EXPECT_NE(s["report"].find("option team_name"), std::string::npos) << s["report"];
    EXPECT_NE(s["report"].find("option host"), std::string::npos) << s["report"];

    // 29 characters fit, so the team-name limit lies between 29 and 30, and team_len follows the
    // stored length.
    Snapshot fits = RunGetOptions({"-team_name", std::string(29, 't')});
    EXPECT_EQ(fits["team"], std::string(29, 't'));
    EXPECT_EQ(fits["team_len"], "29");
}

TEST(GetOptionsTest, LogNamesThatDoNotFitAreReportedAndLeftEmpty)
{
    // A 90-character directory makes all three log names too long, so they are left empty; the
    // muse name does not use the directory and keeps its default.
    Snapshot s = RunGetOptions({"-log_dir", std::string(90, 'd'), "-team_name", "Team"});
    EXPECT_EQ(s["logfile"], "");
    EXPECT_EQ(s["recfile"], "");
    EXPECT_EQ(s["matfile"], "");
    EXPECT_EQ(s["musefile"], "pasmuse_-1");
    EXPECT_NE(s["report"].find("decision log file name"), std::string::npos) << s["report"];
}

TEST(GetOptionsTest, DerivedValuesFollowTheServerParametersGiven)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("server.conf", "player_size : 0.4\n");
    // A player_size of 0.4 in the server file and a catchable area of 3.0 move turnball from the
    // default 0.505 to 0.605 and safecatch from 1.4756 to 2.6791. Both are therefore derived after
    // the server parameters are read.
    Snapshot s = RunGetOptions({"-sfile", file, "-catchable_area_l", "3.0"});
    EXPECT_FLOAT_EQ(std::stof(s["turnball"]), 0.605f);
    EXPECT_NEAR(std::stof(s["safecatch"]), 2.6791f, 1e-4);
}

TEST(GetOptionsTest, BadRoleMapsAreReportedAndKeepTheIdentity)
{
    for (const char* text :
         {"1_2_3_4_5_6_7_8_9_10_11_1", "12", "0_1", "2_2", "1_2_3_4_5_6_7_8_9_10_11_12"}) {
        Snapshot s = RunGetOptions({"-rolemap", text});
        EXPECT_EQ(s["inside"], "1,2,3,4,5,6,7,8,9,10,11") << text;
        EXPECT_NE(s["report"].find("role map"), std::string::npos) << text;
    }
}

TEST(InitRolemapTest, ReadsNumbersJoinedByUnderscores)
{
    struct Case {
        const char* text;
        std::vector<int> inside;
    };
    const std::vector<int> identity = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Listed numbers take the front places in order and the rest follow in ascending order, so
    // "3_1" gives 3,1,2,4... A leading underscore is skipped; "1__2", "a1" and "" keep the
    // identity.
    for (const Case& c : {Case{"3_1", {3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
                          Case{"_7", {7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}}, Case{"1__2", identity},
                          Case{"a1", identity}, Case{"", identity},
                          Case{"11_10_9_8_7_6_5_4_3_2_1", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}}) {
        // Each case starts from a default map, so a previous case's mapping cannot carry over.
        wm::rolemap = TRoleMap();
        wm::InitRolemap(c.text);
        for (int n = 1; n <= 11; ++n) {
            EXPECT_EQ(wm::rolemap.Getinside(n), c.inside[n - 1]) << c.text << " number " << n;
            // Getassign must invert Getinside for every number.
            EXPECT_EQ(wm::rolemap.Getassign(wm::rolemap.Getinside(n)), n) << c.text;
        }
    }
    // This test runs in the test process itself, so the map is reset afterwards for the tests that
    // follow.
    wm::InitRolemap(nullptr);
    wm::rolemap = TRoleMap();
}

TEST(SituationCycleTest, SchemesReadTheSituationsCycle)
{
    wm::situation.CurrentTime = 321;
    EXPECT_EQ(Scheme::CurrentCycle(), 321);
    EXPECT_EQ(wm::situation.LastCycle(), 320);
    // The shared time is restored to -1 so that later tests don't see cycle 321.
    wm::situation.CurrentTime = -1;
}

TEST(MyErrorTest, WritesTheTeamNumberAndCycle)
{
    std::FILE* out = std::tmpfile();
    std::FILE* previous = SetDiagnosticStream(out);
    std::snprintf(Perceptron::MyTeamName, sizeof(Perceptron::MyTeamName), "%s", "T");
    Agent::MyNumber = 4;
    wm::situation.CurrentTime = 17;
    // Each message is prefixed with the team, player number and cycle. The second call passes
    // "%d%n" as an argument, so it is printed as plain text, and the 2000-character message is cut
    // to 999 characters.
    my_error("hi");
    my_error("%s", "%d%n");
    my_error("%s", std::string(2000, 'x').c_str());
    SetDiagnosticStream(previous);
    const std::string text = ReadAll(out);
    std::fclose(out);
    // The statics are restored by hand because this test runs without a child process.
    Perceptron::MyTeamName[0] = '\0';
    Agent::MyNumber = -1;
    wm::situation.CurrentTime = -1;
    EXPECT_EQ(text,
              "T (player 4, time 17): hi\nT (player 4, time 17): %d%n\nT (player 4, time 17): " +
                  std::string(999, 'x') + "\n");
}

}  // namespace
