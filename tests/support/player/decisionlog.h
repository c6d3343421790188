// The player's decision log bound to a temporary file, so that a test can
// read back the lines a piece of code wrote.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class DecisionLog {
public:
    // Binds the decision log to its file (once per process), turns every
    // channel on and marks the end of what is written so far.
    DecisionLog();

    // The lines written since the mark, without the "(p%d,t%d)" prefix.
    std::vector<std::string> Lines() const;
    // Whether some line since the mark contains text.
    bool Contains(const std::string& text) const;
    // How many lines since the mark contain text.
    int Count(const std::string& text) const;
    // Forgets what was written so far.
    void Mark();

private:
    long mark_ = 0;
};

}  // namespace testsupport
