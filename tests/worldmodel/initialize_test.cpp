// InitializeObjs with the role types, the formation and the weight nets read
// from files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/clientparam.h"
#include "foundation/utils.h"
#include "support/fakeserver.h"
#include "support/formationfiles.h"
#include "support/netfiles.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::Scenario;

// The fixture points the six path parameters at files it writes into dir and sends diagnostics to
// a temporary file. Each test can then call Scenario::ResetWorld and read both the world and what
// initialisation printed.
class InitializeFromFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current paths are copied out before Set overwrites the same char buffers, so
        // TearDown can put them back for later tests.
        Save(ClientParam::playertype_file, saved_[0]);
        Save(ClientParam::formation_file, saved_[1]);
        Save(ClientParam::FM_defense_weightfile, saved_[2]);
        Save(ClientParam::FM_offense_weightfile, saved_[3]);
        Save(ClientParam::Off_sen_weightfile, saved_[4]);
        Save(ClientParam::DF_Sensitivity_weightfile, saved_[5]);
        diagnostics_ = std::tmpfile();
        ASSERT_NE(diagnostics_, nullptr);
        // previous_ is kept so that TearDown can restore the old stream before closing
        // diagnostics_. In the reverse order, a closed FILE would still be the diagnostic stream.
        previous_ = SetDiagnosticStream(diagnostics_);

        testsupport::RoleTypeRecord back{"DL", {-30.0f, 10.0f}};
        testsupport::RoleTypeRecord forward{"SC", {20.0f, 0.0f}};
        Set(ClientParam::playertype_file,
            dir.write("roletypes", testsupport::RoleTypeFile({back, forward})));
        testsupport::FormationFile file;
        // There are ten slots: the first four get DL and the remaining six get SC. The test reads
        // DL at MyTeam[1], SC at MyTeam[9] and GK at MyTeam[0].
        for (int s = 0; s < 10; ++s)
            file.slots[s].type = s < 4 ? "DL" : "SC";
        Set(ClientParam::formation_file, dir.write("formation", file.Text()));
        const std::string four = testsupport::PassThroughNetText(4, 2);
        const std::string two = testsupport::LinearNetText({{1, 0}});
        // The net texts are crossed. The formation nets accept the four-wide pass-through text and
        // the sensitivity nets accept the single-row linear one, so fmdef and offsen fail while
        // fmoff and dfsen load.
        Set(ClientParam::FM_defense_weightfile, dir.write("fmdef", two));  // wrong shape
        Set(ClientParam::FM_offense_weightfile, dir.write("fmoff", four));
        Set(ClientParam::Off_sen_weightfile, dir.write("offsen", four));  // wrong shape
        Set(ClientParam::DF_Sensitivity_weightfile, dir.write("dfsen", two));
    }

    void TearDown() override
    {
        SetDiagnosticStream(previous_);
        std::fclose(diagnostics_);
        Set(ClientParam::playertype_file, saved_[0]);
        Set(ClientParam::formation_file, saved_[1]);
        Set(ClientParam::FM_defense_weightfile, saved_[2]);
        Set(ClientParam::FM_offense_weightfile, saved_[3]);
        Set(ClientParam::Off_sen_weightfile, saved_[4]);
        Set(ClientParam::DF_Sensitivity_weightfile, saved_[5]);
        Scenario::ResetWorld();
    }

    static void Save(const char* from, std::string& to) { to = from; }
    // snprintf cuts a path longer than kPathSize - 1 characters and writes the terminating NUL
    // within kPathSize bytes.
    static void Set(char* to, const std::string& from)
    {
        std::snprintf(to, ClientParam::kPathSize, "%s", from.c_str());
    }

    // Flushes first so buffered output reaches the file, rewinds to read from the start, and
    // appends 256-byte chunks until fread returns 0 at end of file.
    std::string Diagnostics()
    {
        std::fflush(diagnostics_);
        std::rewind(diagnostics_);
        std::string text;
        char chunk[256];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof(chunk), diagnostics_)) > 0)
            text.append(chunk, n);
        return text;
    }

    testsupport::TempDir dir;
    std::string saved_[6];
    std::FILE* diagnostics_ = nullptr;
    std::FILE* previous_ = nullptr;
};

TEST_F(InitializeFromFiles, RolesNetsAndGoalies)
{
    Scenario::ResetWorld('l', 3);
    EXPECT_EQ(wm::MyTeam[1].role_name, "DL");
    EXPECT_EQ(wm::MyTeam[9].role_name, "SC");
    EXPECT_EQ(wm::MyTeam[0].role_name, "GK");
    EXPECT_EQ(wm::Self.role_name, "DL");
    EXPECT_TRUE(wm::MyTeam[0].is_goalie);
    EXPECT_FALSE(wm::MyTeam[1].is_goalie);

    const std::string text = Diagnostics();
    // The two loaders print different words: "weight file" for the formation nets and "weightfile"
    // for the sensitivity nets. A failing load prints its path with "failed", and the test expects
    // no line at all naming a path that loaded.
    EXPECT_NE(text.find("load weight file " + dir.file("fmdef") + " failed"), std::string::npos);
    EXPECT_EQ(text.find("load weight file " + dir.file("fmoff")), std::string::npos);
    EXPECT_NE(text.find("load weightfile " + dir.file("offsen") + " failed"), std::string::npos);
    EXPECT_EQ(text.find("load weightfile " + dir.file("dfsen")), std::string::npos);
    EXPECT_TRUE(wm::formation.offense_net.IsLoaded());
    EXPECT_FALSE(wm::formation.defense_net.IsLoaded());
    EXPECT_FALSE(wm::FieldInfo.off_sensitivity_net.IsLoaded());
    EXPECT_TRUE(wm::FieldInfo.df_sensitivity_net.IsLoaded());
}

TEST_F(InitializeFromFiles, MissingFormationLeavesEveryRoleBlank)
{
    // Points the formation path at a name that was never written. Loading fails, and all eleven
    // role names, including the goalie's at index 0, stay " ".
    Set(ClientParam::formation_file, dir.file("none"));
    Scenario::ResetWorld('l', 3);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(wm::MyTeam[i].role_name, " ") << i;
}

}  // namespace
