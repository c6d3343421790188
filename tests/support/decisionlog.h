// The player's decision log (Log::rec) bound to a file in a temporary folder,
// so a test can read the lines that the code under test wrote. The log opens
// once per test program; each DecisionLog reads what came after its creation.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class DecisionLog {
public:
    // Binds the log on first use, switches channel 0 on and marks the present end.
    DecisionLog();

    // The lines written since the mark (or the last call), without the
    // "(p%d,t%d)" prefix and its optional "[label]".
    std::vector<std::string> Lines();

private:
    std::size_t seen_ = 0;
};

}  // namespace testsupport
