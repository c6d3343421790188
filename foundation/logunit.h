// A buffered text log with 64 numbered on/off channels, optional channel
// labels, a line prefix with the player and the cycle, and a cycle window
// outside which nothing is written.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

class LogInfo {
public:
    static constexpr int kChannels = 64;
    static constexpr int kMessageSize = 16392;
    static constexpr int kPrefixSize = 100;
    static constexpr int kBufferSize = 40980;
    static constexpr int kBlockLimit = 40880;
    static constexpr int kLabelSize = 16;
    static constexpr int kFileNameSize = 100;

    // How a line begins: "(p%d,t%d)[%s]" in the player, "(t%d)[%s]" in the
    // coach; the label part only for a labelled channel.
    enum class Prefix { PlayerAndCycle, CycleOnly };

    explicit LogInfo(int flush_lines);
    virtual ~LogInfo();
    LogInfo(const LogInfo&) = delete;
    LogInfo& operator=(const LogInfo&) = delete;

    // Opens the file for writing (truncated) unless one is already open. A name
    // of 100 characters or more is refused and leaves the log closed.
    void AssociateFile(const char* name);
    bool IsOpen() const { return open_.load(std::memory_order_acquire); }
    // Writes out what is buffered and closes the file; a later AssociateFile opens another.
    void CloseFile();

    static bool IsValidChannel(int channel) { return channel >= 0 && channel < kChannels; }
    // A label longer than 15 characters keeps its first 15.
    void SetLabel(int channel, const char* label);
    void SetLogOn(int channel);
    bool IsChannelOn(int channel) const;

    void SetID(int id) { id_.store(id, std::memory_order_relaxed); }
    void SetTime(int time) { time_.store(time, std::memory_order_relaxed); }
    void PauseLog(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
    int GetID() const { return id_.load(std::memory_order_relaxed); }
    int GetTime() const { return time_.load(std::memory_order_relaxed); }

    void SetPrefixStyle(Prefix style);

    // Every log serialises its writes with its own mutex; this call is kept for
    // the callers that ask for one explicitly.
    void Init_Mutex_Guard() {}

    virtual bool CanLog(int channel) const;

    // Writes one printf-formatted line on a channel when CanLog(channel). A
    // message longer than 16,391 characters is cut there.
    void LogAction(int channel, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void LogAction(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Writes out what is buffered and flushes the file.
    void Flush();

protected:
    // Appends one line for a channel; called with the mutex held.
    virtual void LogCore(int channel, const char* message);

    // Writes the buffer to the file and empties it; flushes when asked.
    void WriteOut(bool flush);
    // Appends bytes to the buffer (the caller has made room).
    void Append(const char* text, int length);
    // Counts a line and flushes the file after flush_lines lines.
    void CountLine();

    bool HasFile() const { return file_ != nullptr; }
    int Buffered() const { return buffered_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void FormatAndLog(int channel, const char* format, va_list args);

    std::atomic<bool> on_[kChannels];
    char message_[kMessageSize];
    char prefix_[kPrefixSize];
    char buffer_[kBufferSize];
    int buffered_ = 0;
    char labels_[kChannels][kLabelSize];
    char filename_[kFileNameSize];
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::atomic<bool> open_{false};
    int lines_ = 0;
    const int flush_lines_;
    const int start_cycle_ = 0;
    const int end_cycle_ = 6000;
    std::atomic<int> id_{-1};
    std::atomic<int> time_{0};
    std::atomic<bool> paused_{false};
    std::atomic<Prefix> style_{Prefix::PlayerAndCycle};
    mutable std::mutex mutex_;
};

// A log whose lines carry the message only, without a prefix.
class LogData : public LogInfo {
public:
    using LogInfo::LogInfo;

protected:
    void LogCore(int channel, const char* message) override;
};
