// The team's own data files under data/: the option file, the default
// formation and the role types, and the generator of the role-type file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "decision/formationset.h"
#include "decision/playertype.h"
#include "foundation/clientparam.h"
#include "foundation/paramreaderutil.h"
#include "foundation/utils.h"
#include "serverlink/options.h"
#include "support/decisionlog.h"
#include "support/fakeserver.h"
#include "support/formationfiles.h"
#include "support/player/optionsnapshot.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

const std::string kRoot = RC_SOURCE_DIR;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The world model's role-letter tests on a role name (a letter counts
// anywhere in the name).
struct Letters {
    std::string name;
    bool Has(char c) const { return name.find(c) != std::string::npos; }
    bool IsMid() const { return Has('C'); }
    bool IsLeft() const { return Has('L'); }
    bool IsRight() const { return Has('R'); }
    bool IsBack() const { return Has('D') || Has('W'); }
    bool IsMidFielder() const { return Has('M') || name.find("WG") != std::string::npos; }
    bool IsForward() const
    {
        const std::size_t first = name.find_first_of("SC");
        return Has('F') || (first != std::string::npos && first + 1 < name.size());
    }
};

// Loads data/player.conf's files into the world model's formation and
// library, as the player does from the repository's root.
class ShippedData : public ::testing::Test {
protected:
    void SetUp() override
    {
        diagnostics_ = std::tmpfile();
        ASSERT_NE(diagnostics_, nullptr);
        previous_ = SetDiagnosticStream(diagnostics_);

        testsupport::DecisionLog log;
        OurParamReader reader;
        for (const option_t* row = option_table; row->name[0] != '\0'; ++row) {
            reader.AddItem(*row);
        }
        reader.GetOptions((kRoot + "/data/player.conf").c_str());
        wm::playertypelib.SetPlayerTypes((kRoot + "/" + ClientParam::playertype_file).c_str());
        wm::formationset.SetFormation((kRoot + "/" + ClientParam::formation_file).c_str());
        log_lines_ = log.Lines();
    }

    void TearDown() override
    {
        SetDiagnosticStream(previous_);
        std::fclose(diagnostics_);
    }

    std::string Diagnostics()
    {
        std::fflush(diagnostics_);
        std::rewind(diagnostics_);
        std::string text;
        char chunk[256];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof(chunk), diagnostics_)) > 0) {
            text.append(chunk, n);
        }
        return text;
    }

    std::vector<std::string> log_lines_;

private:
    // The options data/player.conf sets go back after each test.
    testsupport::OptionSnapshot options_;
    std::FILE* diagnostics_ = nullptr;
    std::FILE* previous_ = nullptr;
};

TEST_F(ShippedData, TheOptionFileFormationAndRoleTypesLoadWithoutADiagnostic)
{
    EXPECT_STREQ(ClientParam::formation_file, "data/formation_442");
    EXPECT_STREQ(ClientParam::playertype_file, "data/roletypes");
    EXPECT_TRUE(log_lines_.empty()) << log_lines_.front();
    EXPECT_EQ(Diagnostics(), "");

    // Every line of the option file names an option of the player's table.
    std::istringstream conf(ReadFile(kRoot + "/data/player.conf"));
    std::string line;
    while (std::getline(conf, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string name = line.substr(0, line.find_first_of(" \t:"));
        bool known = false;
        for (const option_t* row = option_table; row->name[0] != '\0'; ++row) {
            known = known || name == row->name;
        }
        EXPECT_TRUE(known) << name;
    }

    EXPECT_EQ(wm::playertypelib.Count(), 20);
    for (int k = 0; k < 20; ++k) {
        ASSERT_NE(wm::playertypelib.Get(k), nullptr);
        EXPECT_FALSE(wm::playertypelib.Get(k)->name.empty()) << k;
    }
    EXPECT_EQ(wm::formationset.Name(), "442");
    for (int n = 1; n <= 11; ++n) {
        EXPECT_NE(wm::formationset.GetPlayerType(n), nullptr) << n;
    }
}

// Each slot's role letters fit where it stands at kick-off: the line by x
// (back, midfielder, forward) and the side by y (left is negative y).
TEST_F(ShippedData, EverySlotGetsARoleTypeWhoseLettersFitItsPlace)
{
    for (int n = 2; n <= 11; ++n) {
        const tPlayerType* type = wm::formationset.GetPlayerType(n);
        ASSERT_NE(type, nullptr) << n;
        const Letters role{type->name};
        const V at = wm::formationset.GetStrategicPosition(SBP_DEFENSIVE, V(0, 0), n);
        SCOPED_TRACE("slot " + std::to_string(n) + " " + role.name + " at " + std::to_string(at.x) +
                     "," + std::to_string(at.y));
        ASSERT_FALSE(role.name.empty());
        EXPECT_NE(role.name[0], ' ');
        if (at.x < -22) {
            EXPECT_TRUE(role.IsBack());
            EXPECT_FALSE(role.IsForward());
            EXPECT_FALSE(role.IsMidFielder());
        } else if (at.x < -8) {
            EXPECT_TRUE(role.IsMidFielder());
            EXPECT_FALSE(role.IsForward());
            EXPECT_FALSE(role.IsBack());
        } else {
            EXPECT_TRUE(role.IsForward());
            EXPECT_FALSE(role.IsBack());
            EXPECT_FALSE(role.IsMidFielder());
        }
        if (at.y < -10) {
            EXPECT_TRUE(role.IsLeft());
            EXPECT_FALSE(role.IsRight());
            EXPECT_FALSE(role.IsMid());
        } else if (at.y > 10) {
            EXPECT_TRUE(role.IsRight());
            EXPECT_FALSE(role.IsLeft());
            EXPECT_FALSE(role.IsMid());
        } else {
            EXPECT_TRUE(role.IsMid());
            EXPECT_FALSE(at.y < 0 && role.IsRight());
            EXPECT_FALSE(at.y > 0 && role.IsLeft());
        }
    }
}

// On a 5 m grid of ball positions over the pitch and past its lines, every
// point lies strictly inside the pitch (so the data itself stays on it, not
// only the formation's limit).
TEST_F(ShippedData, EveryPointLiesOnThePitch)
{
    int points = 0;
    for (float bx = -55; bx <= 55; bx += 5) {
        for (float by = -35; by <= 35; by += 5) {
            for (const SBP_TYPE kind : {SBP_OFFENSIVE, SBP_DEFENSIVE}) {
                for (int n = 1; n <= 11; ++n) {
                    const V p = wm::formationset.GetStrategicPosition(kind, V(bx, by), n);
                    EXPECT_TRUE(std::fabs(p.x) < 52.5f && std::fabs(p.y) < 34.0f)
                        << n << " kind " << kind << " ball " << bx << "," << by << ": " << p.x
                        << "," << p.y;
                    ++points;
                }
            }
        }
    }
    EXPECT_EQ(points, 23 * 15 * 2 * 11);
}

TEST_F(ShippedData, KickOffPointsLieInTheOwnHalf)
{
    for (int n = 1; n <= 11; ++n) {
        const V p = wm::formationset.GetStrategicPosition(SBP_DEFENSIVE, V(0, 0), n);
        EXPECT_LT(p.x, 0.0f) << n;
    }
}

TEST(ShippedRoleTypes, TheCommittedFileIsTheGeneratorsOutput)
{
    testsupport::TempDir dir;
    const std::string out = dir.file("roletypes");
    const std::string command = "python3 '" + kRoot + "/data/make_roletypes.py' '" + out + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string made = ReadFile(out);
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(made == ReadFile(kRoot + "/data/roletypes"))
        << "data/roletypes differs from its generator's output; run "
           "python3 data/make_roletypes.py data/roletypes";
}

}  // namespace
