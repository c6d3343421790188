// The view modes of the player and its visual control.
#pragma once

enum VIEWWIDTH { VW_Narrow = 0, VW_Normal = 1, VW_Wide = 2 };
enum VIEWQUALITY { VQ_High = 0, VQ_Low = 1 };

// The visual control. Until it is built this holds only the operation the
// world update calls, and that does nothing.
class VisualSystem {
public:
    // The prediction of the next sight (nothing yet).
    void PredictNextSightInf() {}
    // Whether a see was predicted for this cycle (none yet).
    bool PredictedSightNow() const { return false; }
};
