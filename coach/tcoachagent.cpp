#include "coach/tcoachagent.h"
