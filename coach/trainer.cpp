#include "coach/trainer.h"

void CTrainer::DoCoaching() {}
