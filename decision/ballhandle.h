// Ball handling.
#pragma once

// The direction halfway between a and b on the shorter way round, in
// [-180, 180); a tie between both ways goes to the second candidate, m + 180.
float MidAngle2(float a, float b);
