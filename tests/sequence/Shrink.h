// Shrinks a failing command sequence by delta debugging: replays subsets of its steps, each on a
// fresh window over an empty history, and keeps a subset whenever it still fails the same
// check, until no single step can be left out.
#pragma once

#include <vector>

#include "SequenceRunner.h"

struct Shrunk {
  Sequence Shortest;
  Failure Failed;        // the failure that the shortest list shows
  int Runs = 0;          // replays it took
  bool Complete = true;  // false when the replays ran out first: a step might still be spare
};

Shrunk Shrink(const Sequence& failing, const Failure& failure,
              PlantedSlip slip = PlantedSlip::None);
