/*
 * Defines Perceptron's shared statics and the one-time taking of the opponents' team name. The
 * name is checked character by character before it is copied, and only then is its length
 * published.
 */
#include "serverlink/perceptron.h"

#include <cstring>

char Perceptron::MyTeamName[Perceptron::kTeamNameSize] = "";
int Perceptron::MyTeamNameLen = 0;
char Perceptron::TheirTeamName[Perceptron::kTeamNameSize] = "";
std::atomic<int> Perceptron::TheirTeamNameLen{0};

Sensory Perceptron::sensory;
VisualSystem Perceptron::visualsystem;
AuditoryProcessV8 Perceptron::auditorysystem;

void Perceptron::TimeShift()
{
    sensory.TimeShift();
    auditorysystem.TimeShift();
}

namespace {

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

bool Perceptron::TakeTheirTeamName(const char* name, int n)
{
    // A name once taken is kept, so every later offer is refused.
    if (TheirTeamNameLen.load(std::memory_order_acquire) > 0)
        return false;
    if (name == nullptr || n < 1 || n >= kTeamNameSize)
        return false;
    for (int i = 0; i < n; ++i)
        if (!IsNameCharacter(name[i]))
            return false;
    // The characters and the closing zero are written before the release store. A reader that
    // acquires a nonzero length therefore finds the whole name in place.
    std::memcpy(TheirTeamName, name, static_cast<std::size_t>(n));
    TheirTeamName[n] = '\0';
    TheirTeamNameLen.store(n, std::memory_order_release);
    return true;
}
