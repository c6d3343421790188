// The view modes of the player and its visual control.
#pragma once

#include "serverlink/viewmode.h"

// The visual control. Until it is built this holds only the operation the
// world update calls, and that does nothing.
class VisualSystem {
public:
    // The prediction of the next sight (nothing yet).
    void PredictNextSightInf() {}
    // Whether a see was predicted for this cycle (none yet).
    bool PredictedSightNow() const { return false; }
    // The visual decision of the cycle: so far only the reachable view range.
    void DoVisualDecision();
};
