#pragma once

#include "coach/tcoachagent.h"

// The coach object: online coach or trainer. For now it coaches and trains nothing.
class CTrainer : public TCoachAgent {
public:
    CTrainer() = default;
    ~CTrainer() override = default;

    void DoCoaching() override;
};
