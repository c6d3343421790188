// The diagnostic stream bound to a temporary file while a test runs, so that
// the test can read the lines the code under test reported.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

class DiagnosticCapture {
public:
    DiagnosticCapture();
    // The stream in use before goes back.
    ~DiagnosticCapture();
    DiagnosticCapture(const DiagnosticCapture&) = delete;
    DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

    // Everything reported since the capture began.
    std::string Text() const;

private:
    std::FILE* file_ = nullptr;
    std::FILE* before_ = nullptr;
};

// What f reports.
template <class F>
std::string Diagnostics(F f)
{
    DiagnosticCapture capture;
    f();
    return capture.Text();
}

}  // namespace testsupport
