#include "plot/Raster.h"

#include <algorithm>
#include <utility>

#include "platform/numbers/Extended.h"

namespace {

// Exact integer arithmetic for line stepping: coordinate differences and their products with
// step counts do not fit into 64 bits.
__extension__ using Wide = __int128;

// Coordinates are held within ±2^61 px before a line is stepped, which keeps every product of
// the stepping below 2^125. Such a point is as invisible as any farther one.
constexpr std::int64_t CoordinateLimit = std::int64_t{1} << 61;

std::int64_t HeldCoordinate(std::int64_t c) {
  return std::clamp(c, -CoordinateLimit, CoordinateLimit);
}

// ⌈v⌉ and ⌊v⌋ through Trunc, which either Extended type has.
Extended Ceil(Extended v) {
  const Extended t = Trunc(v);
  return t < v ? t + 1 : t;
}
Extended Floor(Extended v) {
  const Extended t = Trunc(v);
  return t > v ? t - 1 : t;
}

// The surface a line is drawn on and the colour it sets; pixels off the surface are skipped.
class Pixels {
 public:
  Pixels(QImage& surface, QRgb colour)
      : surface_(surface), colour_(colour), width_(surface.width()), height_(surface.height()) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  void Set(std::int64_t x, std::int64_t y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
      return;
    }
    auto* row = reinterpret_cast<QRgb*>(surface_.scanLine(static_cast<int>(y)));
    row[x] = colour_;
  }

 private:
  QImage& surface_;
  QRgb colour_;
  int width_, height_;
};

void StepThinLine(const Pixels& pixels, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                  std::int64_t y1) {
  const int width = pixels.Width(), height = pixels.Height();
  const Wide dx = Wide(x1) - x0;
  const Wide dy = Wide(y1) - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const Wide major0 = xMajor ? x0 : y0;
  const Wide minor0 = xMajor ? y0 : x0;
  const Wide majorDelta = xMajor ? dx : dy;
  const Wide minorDelta = xMajor ? dy : dx;
  const Wide majorSteps = majorDelta < 0 ? -majorDelta : majorDelta;
  const Wide minorSteps = minorDelta < 0 ? -minorDelta : minorDelta;
  const int majorSign = majorDelta < 0 ? -1 : 1;
  const int minorSign = minorDelta < 0 ? -1 : 1;
  const Wide majorSize = xMajor ? width : height;
  if (majorSteps == 0) {
    return;  // start and end coincide: the end is not covered, so nothing is
  }
  // Steps i = 0 … majorSteps − 1 with 0 ≤ major0 + majorSign × i < majorSize.
  Wide first = majorSign > 0 ? -major0 : major0 - (majorSize - 1);
  Wide last = majorSign > 0 ? majorSize - 1 - major0 : major0;
  first = std::max<Wide>(first, 0);
  last = std::min<Wide>(last, majorSteps - 1);
  // The same steps in the integer type given: 64 bits where every intermediate fits, as for
  // any line within reach of the surface, and 128 bits otherwise.
  const auto step = [&](auto zero) {
    using I = decltype(zero);
    for (I i = I(first); i <= I(last); ++i) {
      const I offset = (2 * i * I(minorSteps) + I(majorSteps)) / (2 * I(majorSteps));
      const I major = I(major0) + majorSign * i;
      const I minor = I(minor0) + minorSign * offset;
      if (minor < 0 || minor >= (xMajor ? height : width)) {
        continue;
      }
      if (xMajor) {
        pixels.Set(static_cast<std::int64_t>(major), static_cast<std::int64_t>(minor));
      } else {
        pixels.Set(static_cast<std::int64_t>(minor), static_cast<std::int64_t>(major));
      }
    }
  };
  // The largest magnitudes: the numerator at the last step, the denominator, and the major
  // and minor coordinates (at most a start plus the steps).
  constexpr Wide Fits = Wide(1) << 61;
  const auto magnitude = [](Wide v) { return v < 0 ? -v : v; };
  if (first > last) {
    return;
  }
  if (2 * last * minorSteps + majorSteps < Fits && 2 * majorSteps < Fits &&
      magnitude(major0) + last < Fits && magnitude(minor0) + minorSteps < Fits) {
    step(std::int64_t{0});
  } else {
    step(Wide{0});
  }
}

using L = Extended;
struct WidePen {
  L radius;  // [px] half the width
  L centre;  // [px] where a pixel's centre lies within the pixel: 0.5 for an even width
};
struct Segment {
  L ax, ay, bx, by;  // [px]
};
struct Box {
  int left, right, top, bottom;  // [px] inclusive
};

// Liang–Barsky against the surface grown by the radius and a little more: whatever lies
// beyond cannot reach a visible pixel, and the cut ends' round caps stay off the surface.
// False when nothing of the segment is left.
bool CutToSurface(Segment& segment, const WidePen& pen, int width, int height) {
  const L margin = pen.radius + 2;
  const L lo[2] = {-margin, -margin};
  const L hi[2] = {width - 1 + margin, height - 1 + margin};
  const L start[2] = {segment.ax, segment.ay};
  const L delta[2] = {segment.bx - segment.ax, segment.by - segment.ay};
  L t0 = 0, t1 = 1;
  for (int axis = 0; axis < 2; ++axis) {
    if (delta[axis] == 0) {
      if (start[axis] < lo[axis] || start[axis] > hi[axis]) {
        return false;
      }
      continue;
    }
    L ta = (lo[axis] - start[axis]) / delta[axis];
    L tb = (hi[axis] - start[axis]) / delta[axis];
    if (ta > tb) {
      std::swap(ta, tb);
    }
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) {
      return false;
    }
  }
  if (t1 < 1) {
    segment.bx = segment.ax + t1 * delta[0];
    segment.by = segment.ay + t1 * delta[1];
  }
  if (t0 > 0) {
    segment.ax = start[0] + t0 * delta[0];
    segment.ay = start[1] + t0 * delta[1];
  }
  return true;
}

// Only pixels whose centre lies within the radius of the segment's extent, along x and along
// y, can be covered: a pixel's distance from the segment is at least its distance from that
// extent along either axis. The slack lies far above the rounding error of the test in
// CoverWithinRadius (about 1e-16 px here) and far below a pixel, so every pixel left out would
// fail that test anyway.
Box ReachableBox(const Segment& segment, const WidePen& pen, int width, int height) {
  const auto clampTo = [](L v, int size) {
    return static_cast<int>(std::clamp<L>(v, 0, size - 1));
  };
  constexpr L Slack = L(1) / 1024;
  const L r = pen.radius, c = pen.centre;
  const L left = std::min(segment.ax, segment.bx), right = std::max(segment.ax, segment.bx);
  const L top = std::min(segment.ay, segment.by), bottom = std::max(segment.ay, segment.by);
  return {clampTo(Ceil(left - r - c - Slack), width), clampTo(Floor(right + r - c + Slack), width),
          clampTo(Ceil(top - r - c - Slack), height),
          clampTo(Floor(bottom + r - c + Slack), height)};
}

// Sets every pixel of the box whose centre lies within the radius of the segment.
void CoverWithinRadius(const Pixels& pixels, const Segment& segment, const WidePen& pen,
                       const Box& box) {
  const L ex = segment.bx - segment.ax, ey = segment.by - segment.ay;
  const L lengthSquared = ex * ex + ey * ey;
  const L radiusSquared = pen.radius * pen.radius;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      const L px = x + pen.centre - segment.ax, py = y + pen.centre - segment.ay;
      L t = lengthSquared > 0 ? (px * ex + py * ey) / lengthSquared : 0;
      t = std::clamp<L>(t, 0, 1);
      const L qx = px - t * ex, qy = py - t * ey;
      if (qx * qx + qy * qy <= radiusSquared) {
        pixels.Set(x, y);
      }
    }
  }
}

}  // namespace

namespace Raster {

void ThinLine(QImage& surface, QRgb colour, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1) {
  StepThinLine(Pixels(surface, colour), HeldCoordinate(x0), HeldCoordinate(y0), HeldCoordinate(x1),
               HeldCoordinate(y1));
}

// The segment is first cut to a margin around the surface, then the pixels within reach of
// what is left are tested one by one.
void WideLine(QImage& surface, QRgb colour, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, int width) {
  const Pixels pixels(surface, colour);
  const WidePen pen{L(width) / 2, width % 2 == 0 ? L(0.5) : L(0)};
  Segment segment{L(HeldCoordinate(x0)), L(HeldCoordinate(y0)), L(HeldCoordinate(x1)),
                  L(HeldCoordinate(y1))};
  if (!CutToSurface(segment, pen, pixels.Width(), pixels.Height())) {
    return;
  }
  CoverWithinRadius(pixels, segment, pen,
                    ReachableBox(segment, pen, pixels.Width(), pixels.Height()));
}

}  // namespace Raster
