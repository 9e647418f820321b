/*
 * Works out a round pen's dot once, as row spans and their bounding offsets, so that stamping
 * needs no distance tests.
 */
#include "plot/PenStamp.h"

#include <algorithm>

#include "platform/numbers/Extended.h"

// A disc is convex, so each row is one span.
PenStamp::PenStamp(int width) {
  assert(width <= MaxWidth);
  using L = Extended;
  if (width <= 1) {
    return;  // a 1 px line from a point to itself covers nothing
  }
  const L radius = L(width) / 2;
  const L centre = width % 2 == 0 ? L(0.5) : L(0);
  const L radiusSquared = radius * radius;
  const int reach = width / 2 + 1;
  for (int dy = -reach; dy <= reach; ++dy) {
    int left = reach + 1, right = -reach - 1;
    for (int dx = -reach; dx <= reach; ++dx) {
      const L px = dx + centre, py = dy + centre;
      // For width 5 the limit is 6.25: in row -2, dx = 1 gives 5 and is in, dx = 2 gives 8 and is
      // out, so the span is -1 to 1.
      if (px * px + py * py <= radiusSquared) {
        left = std::min(left, dx);
        right = std::max(right, dx);
      }
    }
    if (left > right) {
      // Only rows above or below the disc are empty, so the stored spans have no gaps and At can
      // take span i as row top_ + i.
      continue;
    }
    if (rows_ == 0) {
      top_ = dy;
      left_ = left;
      right_ = right;
    }
    bottom_ = dy;
    left_ = std::min(left_, left);
    right_ = std::max(right_, right);
    spans_[rows_++] = {left, right};
  }
  const Span fivePixels[] = {{-1, 1}, {-2, 2}, {-2, 2}, {-2, 2}, {-1, 1}};
  fivePixelDisc_ = rows_ == 5 && top_ == -2;
  for (int i = 0; fivePixelDisc_ && i < 5; ++i) {
    fivePixelDisc_ = spans_[i].Left == fivePixels[i].Left && spans_[i].Right == fivePixels[i].Right;
  }
}
