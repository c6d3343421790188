/*
 * Keeps the diagnostic stream in an atomic pointer, with null standing for standard output, so
 * threads can redirect and write without a lock. Each write is one fwrite followed by fflush.
 */
#include "foundation/utils.h"

#include <atomic>
#include <cstdarg>

namespace {

std::atomic<std::FILE*> diagnostic_stream{nullptr};

}  // namespace

std::FILE* DiagnosticStream()
{
    std::FILE* stream = diagnostic_stream.load(std::memory_order_acquire);
    return stream != nullptr ? stream : stdout;
}

std::FILE* SetDiagnosticStream(std::FILE* stream)
{
    std::FILE* previous = diagnostic_stream.exchange(stream, std::memory_order_acq_rel);
    return previous != nullptr ? previous : stdout;
}

void WriteDiagnostic(const char* text, std::size_t length)
{
    std::FILE* stream = DiagnosticStream();
    std::fwrite(text, 1, length, stream);
    std::fflush(stream);
}

void ReportDiagnostic(const char* format, ...)
{
    char line[1001];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof(line) - 1, format, args);
    va_end(args);
    if (length < 0) {
        return;
    }
    // vsnprintf returns the untruncated length. With 1000 usable bytes, at most 999 characters are
    // stored, so a longer line is cut to 999 and its newline overwrites the zero at index 999.
    if (length > static_cast<int>(sizeof(line)) - 2) {
        length = static_cast<int>(sizeof(line)) - 2;
    }
    line[length] = '\n';
    WriteDiagnostic(line, static_cast<std::size_t>(length) + 1);
}
