// The player's diagnostic line on the diagnostic stream (standard output):
// "<team> (player <uniform number>, time <cycle>): <message>".
#pragma once

// The message is formatted printf-style and cut at 999 characters.
void my_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
