// Every option of the player's table as it is at construction, given back
// at destruction: for tests that read the team's option file.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class OptionSnapshot {
public:
    OptionSnapshot();
    ~OptionSnapshot();
    OptionSnapshot(const OptionSnapshot&) = delete;
    OptionSnapshot& operator=(const OptionSnapshot&) = delete;

private:
    struct Saved {
        void* target;
        std::string bytes;
    };
    std::vector<Saved> saved_;
};

}  // namespace testsupport
