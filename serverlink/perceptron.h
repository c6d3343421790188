// The perception part's class of static members.
#pragma once

#include <atomic>

#include "serverlink/auditorysystem.h"
#include "serverlink/sensory.h"
#include "serverlink/visualsystem.h"

class Perceptron {
public:
    Perceptron() = delete;

    static constexpr int kTeamNameSize = 30;

    // The own team name (at most 29 characters) and its length.
    static char MyTeamName[kTeamNameSize];
    static int MyTeamNameLen;
    // The opponents' team name, as the first player seen with another name
    // gives it; empty (length 0) until then. The length is written last, so
    // a reader that sees a length sees the whole name.
    static char TheirTeamName[kTeamNameSize];
    static std::atomic<int> TheirTeamNameLen;

    // Takes the n characters at name as the opponents' team name while none
    // is known: only 1 to 29 letters, digits, '-' or '_' (the name goes into
    // commands). False when refused or already known.
    static bool TakeTheirTeamName(const char* name, int n);

    // The three perception objects, constructed in this order.
    static Sensory sensory;
    static VisualSystem visualsystem;
    static AuditoryProcessV8 auditorysystem;

    // The shift of a repeated cycle.
    static void TimeShift();
};
