#ifndef COACH_ANALYZE_H
#define COACH_ANALYZE_H

#include "coach/recievecommand.h"

// Moves the current cycle of the match history over each batch.
// For now there is no history to move over.
class CAnalyze : public CRecieveCommand {
public:
    CAnalyze() = default;
    ~CAnalyze() override = default;

    void UpdateUnion();
};

#endif
