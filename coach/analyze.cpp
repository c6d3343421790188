#include "coach/analyze.h"

void CAnalyze::UpdateUnion() {}
