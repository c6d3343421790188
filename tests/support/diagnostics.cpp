/*
 * Redirects the diagnostic stream into an anonymous temporary file for the capture's lifetime and
 * puts the previous stream back in the destructor; Text flushes the file and reads it again from
 * the start on each call.
 */
#include "support/diagnostics.h"

#include "foundation/utils.h"

namespace testsupport {

DiagnosticCapture::DiagnosticCapture() : file_(std::tmpfile())
{
    // When tmpfile fails the stream is left as it was, the destructor does nothing and Text
    // returns an empty string.
    if (file_ != nullptr)
        before_ = SetDiagnosticStream(file_);
}

DiagnosticCapture::~DiagnosticCapture()
{
    if (file_ == nullptr)
        return;
    SetDiagnosticStream(before_);
    std::fclose(file_);
}

std::string DiagnosticCapture::Text() const
{
    std::string text;
    if (file_ == nullptr)
        return text;
    std::fflush(file_);
    // Rewinding makes each call return everything since the capture began, not only what came
    // after the last call.
    std::rewind(file_);
    char chunk[512];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file_)) > 0)
        text.append(chunk, n);
    return text;
}

}  // namespace testsupport
