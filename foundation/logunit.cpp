/*
 * Implements the buffered log. CanLog first reads the open flag, channel switches, pause flag and
 * cycle without the mutex. Then, under the mutex, the message is formatted into message_ and
 * LogCore prefixes it and appends it to buffer_, writing the buffer out when the next line would
 * pass kBlockLimit. The buffers and the file are touched only with the mutex held. LogData
 * replaces only LogCore, dropping the prefix.
 */
#include "foundation/logunit.h"

#include <cstdarg>
#include <cstring>

// Each channel switch is stored false, so every channel starts off.
LogInfo::LogInfo(int flush_lines) : flush_lines_(flush_lines)
{
    for (auto& on : on_) {
        on.store(false, std::memory_order_relaxed);
    }
    message_[0] = '\0';
    prefix_[0] = '\0';
    for (auto& label : labels_) {
        label[0] = '\0';
    }
    filename_[0] = '\0';
}

// Writes out the rest of the buffer; closing the file through FileCloser then flushes it.
LogInfo::~LogInfo()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (file_) {
        WriteOut(false);
    }
    file_.reset();
}

void LogInfo::AssociateFile(const char* name)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // A failed fopen leaves file_ null, so a later call may try another name.
    if (file_ || name == nullptr) {
        return;
    }
    const std::size_t length = std::strlen(name);
    if (length >= sizeof(filename_)) {
        return;
    }
    std::memcpy(filename_, name, length + 1);
    file_.reset(std::fopen(filename_, "w"));
    // IsOpen reads this without the mutex, so CanLog can drop lines before locking.
    open_.store(file_ != nullptr, std::memory_order_release);
}

void LogInfo::CloseFile()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (file_) {
        WriteOut(true);
    }
    file_.reset();
    open_.store(false, std::memory_order_release);
}

void LogInfo::SetLabel(int channel, const char* label)
{
    if (!IsValidChannel(channel) || label == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(mutex_);
    std::snprintf(labels_[channel], kLabelSize, "%s", label);
}

void LogInfo::SetLogOn(int channel)
{
    if (IsValidChannel(channel)) {
        on_[channel].store(true, std::memory_order_relaxed);
    }
}

bool LogInfo::IsChannelOn(int channel) const
{
    return IsValidChannel(channel) && on_[channel].load(std::memory_order_relaxed);
}

void LogInfo::SetPrefixStyle(Prefix style)
{
    style_.store(style, std::memory_order_relaxed);
}

bool LogInfo::CanLog(int channel) const
{
    if (!IsOpen() || !IsChannelOn(channel) || paused_.load(std::memory_order_relaxed)) {
        return false;
    }
    const int time = GetTime();
    // The window is half-open: with 0 and 6000, cycles 0 through 5999 are written and cycle 6000
    // is not.
    return start_cycle_ <= time && time < end_cycle_;
}

void LogInfo::LogAction(int channel, const char* format, ...)
{
    if (!CanLog(channel)) {
        return;
    }
    va_list args;
    va_start(args, format);
    FormatAndLog(channel, format, args);
    va_end(args);
}

// Writes on channel 0, which must be switched on like any other.
void LogInfo::LogAction(const char* format, ...)
{
    if (!CanLog(0)) {
        return;
    }
    va_list args;
    va_start(args, format);
    FormatAndLog(0, format, args);
    va_end(args);
}

void LogInfo::FormatAndLog(int channel, const char* format, va_list args)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (format == nullptr) {
        return;
    }
    // Cuts the text at kMessageSize - 1 characters and always terminates it.
    std::vsnprintf(message_, sizeof(message_), format, args);
    LogCore(channel, message_);
}

void LogInfo::Flush()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (file_) {
        WriteOut(true);
    }
}

void LogInfo::LogCore(int channel, const char* message)
{
    // The file is checked again under the mutex, because CloseFile may have run after CanLog
    // passed.
    if (!file_ || !IsValidChannel(channel)) {
        return;
    }
    const int time = GetTime();
    const bool cycle_only = style_.load(std::memory_order_relaxed) == Prefix::CycleOnly;
    int prefix_length;
    if (labels_[channel][0] != '\0') {
        prefix_length = cycle_only ? std::snprintf(prefix_, sizeof(prefix_), "(t%d)[%s]", time,
                                                   labels_[channel])
                                   : std::snprintf(prefix_, sizeof(prefix_), "(p%d,t%d)[%s]",
                                                   GetID(), time, labels_[channel]);
    } else {
        prefix_length = cycle_only
                            ? std::snprintf(prefix_, sizeof(prefix_), "(t%d)", time)
                            : std::snprintf(prefix_, sizeof(prefix_), "(p%d,t%d)", GetID(), time);
    }
    const int message_length = static_cast<int>(std::strlen(message));
    // With 40,000 bytes buffered, a 12-byte prefix and a 900-byte message, 40,913 > 40,880, so the
    // buffer goes to the file first. The largest line, under 100 prefix bytes plus 16,391 message
    // bytes, always fits an empty 40,980-byte buffer.
    if (prefix_length + buffered_ + message_length + 1 > kBlockLimit && buffered_ > 0) {
        WriteOut(true);
    }
    Append(prefix_, prefix_length);
    Append(message, message_length);
    Append("\n", 1);
    CountLine();
}

void LogInfo::WriteOut(bool flush)
{
    if (buffered_ > 0) {
        std::fwrite(buffer_, 1, static_cast<std::size_t>(buffered_), file_.get());
        buffered_ = 0;
    }
    if (flush) {
        std::fflush(file_.get());
    }
}

void LogInfo::Append(const char* text, int length)
{
    // A prefix and a message always fit an emptied buffer; the guard only keeps
    // a mistaken caller inside it.
    const int room = kBufferSize - buffered_;
    const int n = length < room ? length : room;
    std::memcpy(buffer_ + buffered_, text, static_cast<std::size_t>(n));
    buffered_ += n;
}

void LogInfo::CountLine()
{
    ++lines_;
    // lines_ counts since the last flush made here; WriteOut does not reset it.
    if (lines_ >= flush_lines_) {
        std::fflush(file_.get());
        lines_ = 0;
    }
}

void LogData::LogCore(int channel, const char* message)
{
    if (!HasFile() || !IsValidChannel(channel)) {
        return;
    }
    const int message_length = static_cast<int>(std::strlen(message));
    // Here the buffer is written out without fflush, leaving flushing to CountLine and Flush.
    if (Buffered() + message_length + 1 > kBlockLimit) {
        WriteOut(false);
    }
    Append(message, message_length);
    Append("\n", 1);
    CountLine();
}
