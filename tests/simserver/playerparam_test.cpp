/*
 * Tests the player parameter set: its default values and registration maps, the text its writer
 * produces, how command-line options and -pfile files combine, and how parenthesised parameter
 * messages are parsed. FreshPlayerParam is a local subclass that exposes the protected int and
 * double maps and wraps getOptions and writeConfig, so each test builds its own object instead of
 * touching the process-wide instance. Option tests pair a TempDir for files with CapturedReports,
 * which collects what the code prints to standard output and error, and compare those texts
 * exactly.
 */
#include "paramsupport.h"

#include "simserver/playerparam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using paramtest::CapturedReports;
using paramtest::CommandLine;
using paramtest::TempDir;

// Lifts the protected maps into public view and adds two helpers; every test starts from a
// default-constructed object, so values begin at the table defaults.
class FreshPlayerParam : public PlayerParam {
public:
    using PlayerParam::double_map;
    using PlayerParam::int_map;

    // Turns the words into argc and argv through CommandLine and runs the full option pass, so
    // -pfile reading, file creation and error reports all happen as they do from a real command
    // line.
    void read(std::initializer_list<std::string> words)
    {
        const CommandLine line(words);
        getOptions(line.argc(), line.argv());
    }
    // Returns exactly what writeConfig puts in a file, so a created file can be compared with it
    // byte for byte.
    std::string written()
    {
        std::ostringstream out;
        writeConfig(out);
        return out.str();
    }
};

TEST(PlayerParamDefaults, ValuesOfTheTable)
{
    FreshPlayerParam param;
    EXPECT_EQ(param.playerTypes(), 7);
    EXPECT_EQ(param.subsMax(), 3);
    EXPECT_EQ(param.ptMax(), 3);
    EXPECT_DOUBLE_EQ(param.playerSpeedMaxDeltaMin(), 0);
    EXPECT_DOUBLE_EQ(param.playerDecayDeltaMax(), 0.2);
    EXPECT_DOUBLE_EQ(param.inertiaMomentDeltaFactor(), 25);
    EXPECT_DOUBLE_EQ(param.playerSizeDeltaFactor(), -100);
    EXPECT_DOUBLE_EQ(param.kickableMarginDeltaMax(), 0.2);
    EXPECT_DOUBLE_EQ(param.kickRandDeltaFactor(), 0.5);
    EXPECT_DOUBLE_EQ(param.extraStaminaDeltaMax(), 100);
    EXPECT_DOUBLE_EQ(param.effortMaxDeltaFactor(), -0.002);
    EXPECT_DOUBLE_EQ(param.effortMinDeltaFactor(), -0.002);
    EXPECT_DOUBLE_EQ(param.newDashPowerRateDeltaMax(), 0.002);
    EXPECT_DOUBLE_EQ(param.newStaminaIncMaxDeltaFactor(), -10000);
    EXPECT_EQ(param.randomSeed(), -1);
    // 23 registered names in all, 4 of them ints, so 19 are doubles; the M_version checks read the
    // version each entry was registered with.
    EXPECT_EQ(param.int_map.size() + param.double_map.size(), 23u);
    EXPECT_EQ(param.int_map.size(), 4u);
    EXPECT_EQ(param.int_map.at("random_seed").M_version, 8u);
    EXPECT_EQ(param.double_map.at("new_dash_power_rate_delta_min").M_version, 8u);
    EXPECT_EQ(param.double_map.at("kick_rand_delta_factor").M_version, 7u);
    EXPECT_STREQ(PlayerParam::PLAYER_CONF, "~/.simserver-player.conf");
    // instance() hands back the same object on each call, separate from the FreshPlayerParam
    // objects built in these tests.
    EXPECT_EQ(&PlayerParam::instance(), &PlayerParam::instance());
}

TEST(PlayerParamWriter, HeaderGroupsAndTheTwoUnwrittenParameters)
{
    FreshPlayerParam param;
    const std::string text = param.written();
    // rfind with a start of 0 can only match at position 0, so this checks that the text begins
    // with the header and the first two groups.
    EXPECT_EQ(text.rfind("# Configurations for simserver players\n"
                         "# Lines that start '#' are comment lines.\n"
                         "\n"
                         "# number of player types including default player type\n"
                         "player_types: 7\n"
                         "\n"
                         "# number of substitutions allowed during game\n"
                         "subs_max: 3\n"
                         "\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\n# additional deltas for adjusting dash_power_rate (traded with "
                        "new_stamina_inc_max)\n"
                        "new_dash_power_rate_delta_min: 0\n"
                        "new_dash_power_rate_delta_max: 0.002\n"
                        "\n"
                        "# amount new_dash_power_rate_delta is multiplied by for stamina_inc_max\n"
                        "new_stamina_inc_max_delta_factor: -10000\n\n"),
              std::string::npos)
        << text;
    // pt_max and random_seed are registered but not written, which is why 21 key lines are counted
    // below against 23 registered names.
    EXPECT_EQ(text.find("pt_max"), std::string::npos);
    EXPECT_EQ(text.find("random_seed"), std::string::npos);
    const std::string tail =
        "# amount delta is multiplied by for effort_min\neffort_min_delta_factor: -0.002\n\n";
    // The text ends with the effort_min group followed by its blank line.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    int keys = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Key lines are the non-empty lines that do not start with '#'.
        if (!line.empty() && line[0] != '#') {
            ++keys;
        }
    }
    EXPECT_EQ(keys, 21);
}

TEST(PlayerParamOptions, MissingPfileIsCreatedAndNotRead)
{
    TempDir dir;
    CapturedReports reports;
    FreshPlayerParam param;
    const std::string path = dir.file("player.conf");
    // The file does not exist, so it is written from the current values and not read; the object
    // keeps its defaults and the file equals written().
    param.read({"-pfile", path});
    EXPECT_EQ(reports.out(), "created config file, " + path + "\n");
    EXPECT_EQ(param.playerTypes(), 7);
    EXPECT_EQ(TempDir::read(path), param.written());
}

TEST(PlayerParamOptions, WithoutPfileTheDefaultFileInTheHomeDirectoryIsUsed)
{
    TempDir home;
    const std::string old_home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    const std::string old_user = std::getenv("USER") != nullptr ? std::getenv("USER") : "";
    // file("") gives the temp directory's own path for HOME. USER is set too, because without a
    // user name in the environment the '~' in the default path stays unexpanded.
    setenv("HOME", home.file("").c_str(), 1);
    setenv("USER", "someone", 1);
    home.write(".simserver-player.conf", "pt_max: 5\n");
    CapturedReports reports;
    FreshPlayerParam param;
    // No -pfile is given, so the default file under HOME supplies pt_max 5 while the command line
    // supplies player_types.
    param.read({"-player_types", "6"});
    // Restored straight after the read so later tests see the caller's environment.
    setenv("HOME", old_home.c_str(), 1);
    setenv("USER", old_user.c_str(), 1);
    EXPECT_EQ(param.ptMax(), 5);
    EXPECT_EQ(param.playerTypes(), 6);
    EXPECT_EQ(reports.err(), "");
}

TEST(PlayerParamOptions, FilesThenTheCommandLine)
{
    TempDir dir;
    CapturedReports reports;
    FreshPlayerParam param;
    const std::string path = dir.write("player.conf", "player_types: 5\nsubs_max: 4\n");
    // -subs_max comes before -pfile yet still beats the file's 4: the file is applied first and
    // command-line values after it, whatever their order on the line.
    param.read({"-subs_max", "2", "-pfile", path, "-kick_rand_delta_factor", "0.25"});
    EXPECT_EQ(param.playerTypes(), 5);
    EXPECT_EQ(param.subsMax(), 2);
    EXPECT_DOUBLE_EQ(param.kickRandDeltaFactor(), 0.25);
    EXPECT_EQ(reports.err(), "");
}

TEST(PlayerParamOptions, WrittenFileReadsBack)
{
    TempDir dir;
    CapturedReports reports;
    FreshPlayerParam source;
    const std::string path = dir.write("player.conf", source.written());
    FreshPlayerParam changed;
    // Values set by a message first are all overwritten by the defaults file read afterwards.
    changed.ParseOptions(
        "(player_types 3)(subs_max 9)(player_decay_delta_max 0.7)(effort_min_delta_factor 1)");
    changed.read({"-pfile", path});
    EXPECT_EQ(changed.playerTypes(), 7);
    EXPECT_EQ(changed.subsMax(), 3);
    EXPECT_DOUBLE_EQ(changed.playerDecayDeltaMax(), 0.2);
    EXPECT_DOUBLE_EQ(changed.effortMinDeltaFactor(), -0.002);
    EXPECT_EQ(reports.err(), "");
}

TEST(PlayerParamOptions, NoPlayerTypeEndsTheProgram)
{
    TempDir dir;
    const std::string path = dir.write("player.conf", "player_types: 0\n");
    // Death test: the block runs in a child process, which must exit with status 1 and print the
    // message to standard error.
    EXPECT_EXIT(
        {
            FreshPlayerParam param;
            param.read({"-pfile", path});
        },
        ::testing::ExitedWithCode(1), "Error: must have at least one player type\n");
}

TEST(PlayerParamMessages, PlayerParamBody)
{
    CapturedReports reports;
    FreshPlayerParam param;
    // The unknown foo is reported but parsing goes on; pt_max and random_seed, though not written
    // to a file, can be set from a message.
    param.ParseOptions("(player_types 18)(foo 1)(pt_max 1)(random_seed 42)");
    EXPECT_EQ(param.playerTypes(), 18);
    EXPECT_EQ(param.ptMax(), 1);
    EXPECT_EQ(param.randomSeed(), 42);
    EXPECT_EQ(reports.err(), "Unrecognized parameter on parse options: foo\n");
}

TEST(PlayerParamMessages, LaterServersParametersArePassedOverSilently)
{
    CapturedReports reports;
    FreshPlayerParam param;
    // Names that belong to later servers' parameter sets are skipped without a report, and the
    // known ones around them still apply.
    param.ParseOptions("(allow_mult_default_type 0)(kick_power_rate_delta_max 0)(pt_max 1)"
                       "(foul_detect_probability_delta_factor 0)(player_types 18)");
    EXPECT_EQ(param.playerTypes(), 18);
    EXPECT_EQ(param.ptMax(), 1);
    EXPECT_EQ(reports.err(), "");
}

TEST(PlayerParamMessages, TypeCodeStrideCarriesEveryAnnouncedType)
{
    const struct {
        int types;
        int stride;
    } cases[] = {{1, 8}, {7, 8}, {8, 8}, {9, 9}, {18, 18}};
    for (const auto& c : cases) {
        FreshPlayerParam param;
        param.ParseOptions(("(player_types " + std::to_string(c.types) + ")").c_str());
        EXPECT_EQ(param.typeCodeStride(), c.stride) << c.types;
    }
}

}  // namespace
