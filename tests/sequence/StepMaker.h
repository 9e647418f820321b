// Makes a seeded, reproducible command sequence as a student might produce it: numbers in many
// spellings with the current decimal separator, bad texts, the other separator, tiny and huge
// values, values that pass the checks and then fault, colour picks, and clicks on the buttons a
// user can reach, in any order. Every sequence fills the history beyond 101 flights at least
// once and clears it now and then. Only a few short flights are animated. Between these
// `stepCount` steps come the lesson's commands (about one in 25 more), which change nothing.
#pragma once

#include <cstdint>

#include "Steps.h"

Sequence MakeSequence(std::uint64_t seed, int stepCount);
