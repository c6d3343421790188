// The options of the team's data/player.conf, read from the repository's root
// as the player started by scripts/run reads them. The test's working folder
// and every option as it was are given back when this goes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/paramreaderutil.h"
#include "serverlink/options.h"
#include "support/player/optionsnapshot.h"

namespace testsupport {

class ShippedOptions {
public:
    ShippedOptions()
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)) == nullptr || chdir(RC_SOURCE_DIR) != 0) {
            ADD_FAILURE() << "cannot work from the repository's root " << RC_SOURCE_DIR;
            return;
        }
        cwd_ = cwd;
        OurParamReader reader;
        for (const option_t* row = option_table; row->name[0] != '\0'; ++row)
            reader.AddItem(*row);
        reader.GetOptions("data/player.conf");
    }

    // The folder first, then the options (the snapshot's own destruction).
    ~ShippedOptions()
    {
        if (!cwd_.empty()) {
            EXPECT_EQ(chdir(cwd_.c_str()), 0);
        }
    }

    ShippedOptions(const ShippedOptions&) = delete;
    ShippedOptions& operator=(const ShippedOptions&) = delete;

    bool Loaded() const { return !cwd_.empty(); }

private:
    OptionSnapshot options_;
    std::string cwd_;
};

}  // namespace testsupport
