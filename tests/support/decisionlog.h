// The player's decision log (Log::rec) bound to a file in a temporary folder,
// so a test can read the lines that the code under test wrote. The log opens
// once per test program; each DecisionLog reads what came after its creation.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// How many of lines contain text.
int CountLines(const std::vector<std::string>& lines, const std::string& text);

class DecisionLog {
public:
    enum class Channels { Zero, All };
    // The decision log, or the message log (Log::recmsg) in a file of its own.
    enum class Of { Decisions, Messages };

    // Binds the log on first use, switches channel 0 (or every channel) on
    // and marks the present end.
    explicit DecisionLog(Channels channels = Channels::Zero, Of of = Of::Decisions);

    // The lines written since the mark (or the last call), without the
    // "(p%d,t%d)" prefix and its optional "[label]".
    std::vector<std::string> Lines();
    // The same, of the one channel labelled label (LogInfo::SetLabel) only.
    std::vector<std::string> Lines(const std::string& label);
    // How many of those lines contain text, and whether one does; the mark
    // moves on as with Lines.
    int Count(const std::string& text);
    bool Contains(const std::string& text) { return Count(text) > 0; }

private:
    // Every line when label is null, else those of the labelled channel.
    std::vector<std::string> Read(const std::string* label);

    Of of_;
    std::size_t seen_ = 0;
};

}  // namespace testsupport
