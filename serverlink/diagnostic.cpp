/*
 * Formats a printf-style message, prefixes it with the team name, the player's uniform number and
 * the current cycle, and passes the finished line and its length to WriteDiagnostic.
 */
#include "serverlink/diagnostic.h"

#include <cstdarg>
#include <cstdio>

#include "decision/agent.h"
#include "foundation/utils.h"
#include "serverlink/perceptron.h"
#include "worldmodel/worldmodel.h"

void my_error(const char* format, ...)
{
    char message[1000];
    va_list args;
    va_start(args, format);
    const int formatted = std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // A failed format leaves an empty message instead of undefined bytes.
    if (formatted < 0) {
        message[0] = '\0';
    }
    char line[sizeof(message) + Perceptron::kTeamNameSize + 64];
    int length =
        std::snprintf(line, sizeof(line), "%s (player %d, time %d): %s\n", Perceptron::MyTeamName,
                      Agent::MyNumber, wm::situation.CurrentTime, message);
    if (length < 0) {
        return;
    }
    // snprintf returns the length it would have written, so a cut line is clamped to what the
    // buffer holds, minus the terminator.
    if (length >= static_cast<int>(sizeof(line))) {
        length = static_cast<int>(sizeof(line)) - 1;
    }
    WriteDiagnostic(line, static_cast<std::size_t>(length));
}
