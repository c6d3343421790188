// The ball-handling modules.
#pragma once

// The unsigned difference of two directions, 0 to 180 degrees.
float AngleDif(float a, float b);
