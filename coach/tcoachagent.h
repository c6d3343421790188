#pragma once

#include "coach/analyze.h"

// The online coach's decisions, taken once per batch. For now it decides nothing.
class TCoachAgent : public CAnalyze {
public:
    TCoachAgent() = default;
    ~TCoachAgent() override = default;

    virtual void DoCoaching() {}
};
