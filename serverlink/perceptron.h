// The perception part's class of static members.
#pragma once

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

    // The three perception objects, constructed in this order.
    static Sensory sensory;
    static VisualSystem visualsystem;
    static AuditoryProcessV8 auditorysystem;

    // The shift of a repeated cycle.
    static void TimeShift();
};
