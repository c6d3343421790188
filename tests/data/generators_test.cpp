// Every generated file under data/ is what its committed generator makes:
// each generator, run again into a temporary folder, reproduces its files
// byte for byte, to the precision they are printed with.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fakeserver.h"

using namespace std::chrono_literals;

namespace {

const std::string kRoot = RC_SOURCE_DIR;
// Where a generator's arguments name the output folder, or a file in it.
const std::string kOut = "OUT";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Generator {
    const char* name;
    std::string program;
    std::vector<std::string> args;  // kOut stands for the output folder
    std::vector<std::string> files;
    const char* command;  // how the committed files were made, from the root
};

void PrintTo(const Generator& g, std::ostream* os)
{
    *os << g.name;
}

class Generators : public ::testing::TestWithParam<Generator> {};

TEST_P(Generators, ReproduceTheCommittedFiles)
{
    const Generator& g = GetParam();
    testsupport::TempDir dir;
    std::vector<std::string> args;
    for (const std::string& a : g.args)
        args.push_back(a.rfind(kOut, 0) == 0 ? dir.path() + a.substr(kOut.size()) : a);
    testsupport::ChildProcess tool(g.program, args);
    ASSERT_EQ(tool.wait_exit(200000ms), 0) << tool.err();
    for (const std::string& name : g.files) {
        const std::string made = dir.read(name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == ReadFile(kRoot + "/data/" + name))
            << "data/" << name << " differs from its generator's output; run " << g.command;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Data, Generators,
    ::testing::Values(Generator{"makenets",
                                RC_MAKENETS_PROGRAM,
                                {kRoot, kOut},
                                {"FMDefenseweight", "FMOffenseweight", "OffSenweight",
                                 "DF_Senweight", "CBweight"},
                                "build/release/makenets . data"},
                      Generator{"dfnets",
                                RC_DFNETS_PROGRAM,
                                {kOut},
                                {"Mark_weight", "Block_weight", "fmpriority"},
                                "build/release/dfnets data"},
                      Generator{"kicktables",
                                RC_KICKTABLES_PROGRAM,
                                {kOut},
                                {"kick_oa_a", "kick_oa_b", "kick_oa_c", "kick_oa_d"},
                                "build/release/kicktables data"},
                      Generator{"roletypes",
                                "/usr/bin/env",
                                {"python3", kRoot + "/data/make_roletypes.py", kOut + "/roletypes"},
                                {"roletypes"},
                                "python3 data/make_roletypes.py data/roletypes"}),
    [](const ::testing::TestParamInfo<Generator>& info) { return std::string(info.param.name); });

}  // namespace
