#pragma once

#include <string>

// Expands a leading "~" or "~user" of a path into that user's home
// directory. Paths without a leading "~" come back unchanged, and so does a
// path whose user or home directory cannot be found.
std::string tildeExpand(const std::string& path);

// Least common multiple of two non-zero numbers (of their magnitudes). A zero
// argument gives 0; a multiple beyond the int range gives INT_MAX.
int lcm(int a, int b);

// Seeds the standard pseudo-random generator from the microseconds of the
// time of day and returns the seed, which is also kept for later queries.
int randomize();

// The seed given by the last call of randomize(), 0 before the first.
int randomSeed();
