// The player's data set under data/ as a whole: the option file, the default
// formation and the role types, and how they fit each other. Their readers
// detect few faults of their own, so these checks are what shows the files
// whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "support/player/optionsnapshot.h"
#include "worldmodel/player.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

const std::string kPlayerfilesRoot = RC_SOURCE_DIR;

std::string ReadFilePlayerfiles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        reader.GetOptions((kPlayerfilesRoot + "/data/player.conf").c_str());
        wm::playertypelib.SetPlayerTypes(
            (kPlayerfilesRoot + "/" + ClientParam::playertype_file).c_str());
        wm::formationset.SetFormation(
            (kPlayerfilesRoot + "/" + ClientParam::formation_file).c_str());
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

// Every option line as the option reader takes it: at most 99 characters
// (it reads lines in pieces of that size), the name in the first column and
// in the player's table (the reader passes over unknown names in silence),
// and no option set twice. The set names every character value, the role map
// and the goalie's number.
TEST_F(ShippedData, EveryOptionLineIsReadWholeAndKnown)
{
    std::istringstream conf(ReadFilePlayerfiles(kPlayerfilesRoot + "/data/player.conf"));
    std::string line;
    std::vector<std::string> names;
    while (std::getline(conf, line)) {
        EXPECT_LE(line.size(), 99u) << line;
        if (line.empty() || line[0] == '#')
            continue;
        EXPECT_NE(line[0], ' ') << line;
        EXPECT_NE(line[0], '\t') << line;
        const std::string name = line.substr(0, line.find_first_of(" \t:"));
        bool known = false;
        for (const option_t* row = option_table; row->name[0] != '\0'; ++row)
            known = known || name == row->name;
        EXPECT_TRUE(known) << name;
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name << " set twice";
        names.push_back(name);
    }
    std::vector<std::string> wanted = {"rolemap", "goalie_number"};
    for (int n = 1; n <= 11; ++n) {
        for (const char* value : {"attackness", "leftness", "aggressiveness", "creativeness"})
            wanted.push_back("player_" + std::to_string(n) + "_" + value);
    }
    EXPECT_EQ(wanted.size(), 46u);
    for (const std::string& name : wanted)
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
}

TEST_F(ShippedData, TheFormationAndRoleTypesLoadWithoutADiagnostic)
{
    EXPECT_STREQ(ClientParam::formation_file, "data/formation_442");
    EXPECT_STREQ(ClientParam::playertype_file, "data/roletypes");
    EXPECT_TRUE(log_lines_.empty()) << log_lines_.front();
    EXPECT_EQ(Diagnostics(), "");

    EXPECT_EQ(wm::playertypelib.Count(), 20);
    for (int k = 0; k < 20; ++k) {
        ASSERT_NE(wm::playertypelib.Get(k), nullptr);
        EXPECT_FALSE(wm::playertypelib.Get(k)->name.empty()) << k;
    }
    // Every slot's role name is one of the role-type file's.
    EXPECT_EQ(wm::formationset.Name(), "442");
    for (int n = 1; n <= 11; ++n)
        EXPECT_NE(wm::formationset.GetPlayerType(n), nullptr) << n;
}

// The role map as the player reads it: one-to-one between the eleven uniform
// numbers and the eleven slots, with the goalie's number in slot 1.
TEST_F(ShippedData, TheRoleMapIsOneToOneWithTheGoalieInSlotOne)
{
    wm::InitRolemap(FieldParam::FP_rolemap);
    std::vector<int> numbers;
    for (int n = 1; n <= 11; ++n) {
        const int slot = wm::rolemap.Getinside(n);
        EXPECT_TRUE(slot >= 1 && slot <= 11) << n;
        EXPECT_EQ(wm::rolemap.Getassign(slot), n) << n;
        numbers.push_back(wm::rolemap.Getassign(n));
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(wm::rolemap.Getinside(FieldParam::FP_goalie_number), 1);
    wm::rolemap.Setmap({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

TEST_F(ShippedData, EveryCharacterValueLiesInZeroToOne)
{
    for (int n = 1; n <= 11; ++n) {
        for (const float v : {FieldParam::Getattackness(n), FieldParam::Getleftness(n),
                              FieldParam::Getaggressiveness(n), FieldParam::Getcreativeness(n)}) {
            EXPECT_GE(v, 0.0f) << n;
            EXPECT_LE(v, 1.0f) << n;
        }
    }
}

// Each slot's role letters, as the world model tests them, fit where the
// slot stands with the ball at the centre spot: every field slot is exactly
// one of back, midfielder and forward, the backs behind the midfielders and
// those behind the forwards; left roles at y < 0, right ones at y > 0.
TEST_F(ShippedData, EverySlotGetsARoleTypeWhoseLettersFitItsPlace)
{
    Role role[12];
    V at[12];
    for (int n = 2; n <= 11; ++n) {
        const tPlayerType* type = wm::formationset.GetPlayerType(n);
        ASSERT_NE(type, nullptr) << n;
        role[n].SetRole(n, type->name.c_str());
        at[n] = wm::formationset.GetStrategicPosition(SBP_DEFENSIVE, V(0, 0), n);
        SCOPED_TRACE("slot " + std::to_string(n) + " " + type->name + " at " +
                     std::to_string(at[n].x) + "," + std::to_string(at[n].y));
        EXPECT_TRUE(role[n].IsRoleKnown());
        EXPECT_EQ(role[n].IsBack() + role[n].IsMidFielder() + role[n].IsForward(), 1);
        EXPECT_FALSE(role[n].IsLeft() && role[n].IsRight());
        if (role[n].IsLeft()) {
            EXPECT_LT(at[n].y, 0.0f);
        }
        if (role[n].IsRight()) {
            EXPECT_GT(at[n].y, 0.0f);
        }
    }
    // 0 back, 1 midfielder, 2 forward.
    auto line = [&](int n) { return role[n].IsBack() ? 0 : role[n].IsMidFielder() ? 1 : 2; };
    int count[3] = {0, 0, 0};
    for (int n = 2; n <= 11; ++n) {
        ++count[line(n)];
        for (int m = 2; m <= 11; ++m) {
            if (line(n) < line(m)) {
                EXPECT_LT(at[n].x, at[m].x) << n << " behind " << m;
            }
        }
    }
    EXPECT_EQ(count[0], 4);
    EXPECT_EQ(count[1], 4);
    EXPECT_EQ(count[2], 2);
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

}  // namespace
