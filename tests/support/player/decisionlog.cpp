/*
 * Binds the shared decision log to a temporary file and reads it back from a byte offset: a
 * DecisionLog stores the file size as its mark, and Lines flushes the log and reads only the lines
 * after that mark.
 */
#include "support/player/decisionlog.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/log.h"

namespace testsupport {

namespace {

const std::string& LogFileName()
{
    // The name is made once per process, so every DecisionLog reads the same file.
    static const std::string name = [] {
        char path[] = "/tmp/rcteam-decisionlog-XXXXXX";
        const int fd = mkstemp(path);
        // Only the unique name is kept; the descriptor is closed.
        if (fd >= 0)
            close(fd);
        return std::string(path);
    }();
    return name;
}

long FileSize()
{
    // Flushing first makes the size include lines still buffered.
    Log::rec.Flush();
    std::ifstream in(LogFileName(), std::ios::binary | std::ios::ate);
    // A file that cannot be opened counts as size 0.
    return in ? static_cast<long>(in.tellg()) : 0;
}

}  // namespace

DecisionLog::DecisionLog()
{
    if (!Log::rec.IsOpen())
        Log::rec.AssociateFile(LogFileName().c_str());
    for (int c = 0; c < LogInfo::kChannels; ++c)
        Log::rec.SetLogOn(c);
    Mark();
}

void DecisionLog::Mark()
{
    mark_ = FileSize();
}

std::vector<std::string> DecisionLog::Lines() const
{
    FileSize();  // writes out what is buffered
    std::ifstream in(LogFileName(), std::ios::binary);
    in.seekg(mark_);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // The prefix "(p%d,t%d)" and an optional "[label]".
        std::size_t start = 0;
        // Only a leading parenthesised prefix is cut, up to the first ')': "(p3,t120)dash" gives
        // "dash".
        if (!line.empty() && line[0] == '(') {
            const std::size_t close = line.find(')');
            if (close != std::string::npos)
                start = close + 1;
        }
        lines.push_back(line.substr(start));
    }
    return lines;
}

bool DecisionLog::Contains(const std::string& text) const
{
    return Count(text) > 0;
}

int DecisionLog::Count(const std::string& text) const
{
    int n = 0;
    for (const std::string& line : Lines()) {
        if (line.find(text) != std::string::npos)
            ++n;
    }
    return n;
}

}  // namespace testsupport
