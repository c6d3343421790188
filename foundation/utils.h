// Where the player's diagnostic lines go: standard output unless a test or
// the program redirects them.
#pragma once

#include <cstdio>

std::FILE* DiagnosticStream();
// Redirects diagnostics; nullptr goes back to standard output. Returns the
// stream used before.
std::FILE* SetDiagnosticStream(std::FILE* stream);

// Writes text (length bytes) to the diagnostic stream with one output call
// and flushes it.
void WriteDiagnostic(const char* text, std::size_t length);

// Formats one line (at most 999 characters, a newline added) and writes it
// to the diagnostic stream.
void ReportDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
