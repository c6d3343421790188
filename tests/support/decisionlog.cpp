/*
 * Binds the team's log objects (Log::rec, or Log::recmsg for messages) to a file in one temporary
 * folder shared by the whole test program, and lets each DecisionLog read only what was appended
 * after it was made. The constructor binds the file on first use, switches channels on and stores
 * the file's present length in seen_. Each Lines or Count call rereads the whole file, keeps the
 * part after seen_ and moves seen_ to the new end. Lines that start with "(p" lose that prefix and
 * any "[label]" right after it, and the label is what Lines(label) filters on.
 */
#include "support/decisionlog.h"

#include <memory>
#include <sstream>
#include <stdexcept>

#include "foundation/log.h"
#include "support/fakeserver.h"

namespace testsupport {

namespace {

// The folder holding the log; it lives as long as the test program.
const TempDir& LogFolder()
{
    // The TempDir is made on the first call only, so the folder appears once a log is bound; the
    // static pointer destroys it, files included, when the program exits.
    static const auto folder = std::make_unique<TempDir>();
    return *folder;
}

LogInfo& LogOf(DecisionLog::Of of)
{
    // Messages selects Log::recmsg; every other value selects Log::rec.
    return of == DecisionLog::Of::Messages ? Log::recmsg : Log::rec;
}

const char* FileOf(DecisionLog::Of of)
{
    // Each log gets a file of its own, so decision lines and message lines never mix in one read.
    return of == DecisionLog::Of::Messages ? "message_log" : "decision_log";
}

std::string LogText(DecisionLog::Of of)
{
    // The log is flushed before the file is read, so that the read covers what the log has written
    // so far.
    LogOf(of).Flush();
    return LogFolder().read(FileOf(of));
}

}  // namespace

DecisionLog::DecisionLog(Channels channels, Of of) : of_(of)
{
    LogInfo& log = LogOf(of);
    // The file is bound only when the log is not open yet, so later DecisionLogs reuse the binding
    // and the file made by the first one.
    if (!log.IsOpen()) {
        log.AssociateFile(LogFolder().file(FileOf(of)).c_str());
        // Binding can fail, and the log is checked again afterwards so that a test stops here
        // rather than reading an empty file.
        if (!log.IsOpen()) {
            throw std::runtime_error("decision log: cannot open it in a temporary folder");
        }
    }
    // Channel 0 is switched on every time and All adds channels 1 to kChannels - 1; nothing here
    // switches a channel off, so channels switched on by an earlier DecisionLog stay on.
    log.SetLogOn(0);
    if (channels == Channels::All) {
        for (int c = 1; c < LogInfo::kChannels; ++c)
            log.SetLogOn(c);
    }
    // The mark is the file's length now, so lines written by earlier tests or earlier DecisionLogs
    // are not returned.
    seen_ = LogText(of).size();
}

std::vector<std::string> DecisionLog::Lines()
{
    return Read(nullptr);
}

std::vector<std::string> DecisionLog::Lines(const std::string& label)
{
    return Read(&label);
}

std::vector<std::string> DecisionLog::Read(const std::string* label)
{
    const std::string text = LogText(of_);
    // The mark is clamped to the text's length so that substr never throws when the file is
    // shorter than the mark; the result is then empty.
    std::istringstream in(text.substr(seen_ < text.size() ? seen_ : text.size()));
    seen_ = text.size();
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t start = 0;
        std::string found;
        // For "(p3,t57)[pass] kick": ')' is at 7, so start is 8; '[' is there and ']' is at 13, so
        // found is "pass" and the kept text is " kick", with its leading space. Lines without the
        // "(p" prefix are kept whole and keep found empty.
        if (line.compare(0, 2, "(p") == 0) {
            start = line.find(')');
            start = start == std::string::npos ? 0 : start + 1;
            if (start < line.size() && line[start] == '[') {
                const std::size_t close = line.find(']', start);
                if (close != std::string::npos) {
                    found = line.substr(start + 1, close - start - 1);
                    start = close + 1;
                }
            }
        }
        // A null label keeps every line; an empty label keeps only lines without a "[label]",
        // because their found stays empty.
        if (!label || found == *label)
            lines.push_back(line.substr(start));
    }
    return lines;
}

// Counts lines, not occurrences: a line holding text twice counts once, and an empty text matches
// every line.
int CountLines(const std::vector<std::string>& lines, const std::string& text)
{
    int n = 0;
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            ++n;
    }
    return n;
}

int DecisionLog::Count(const std::string& text)
{
    // Count reads through Lines, so it moves the mark; a Lines call after it returns only lines
    // written in between.
    return CountLines(Lines(), text);
}

}  // namespace testsupport
