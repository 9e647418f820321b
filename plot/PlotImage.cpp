#include "plot/PlotImage.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <thread>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "platform/clock/TickCounter.h"
#include "platform/numbers/Extended.h"
#include "plot/PenStamp.h"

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

// The wide lines and the pen's dot are computed in Extended, so that they cover the same pixels
// on every target. ⌈v⌉ and ⌊v⌋ through Trunc, which either Extended type has.
Extended Ceil(Extended v) {
  const Extended t = Trunc(v);
  return t < v ? t + 1 : t;
}
Extended Floor(Extended v) {
  const Extended t = Trunc(v);
  return t > v ? t - 1 : t;
}

constexpr int LineHeight = 13;  // [px] one line of text

// The label font: "MS Sans Serif" at 11 px where it exists, otherwise a regular sans-serif of
// the same pixel size, chosen once. Unsmoothed, so that text adds no colours of its own.
const QFont& TextFont() {
  static const QFont font = [] {
    const QStringList families = QFontDatabase::families();
    QString family = QStringLiteral("MS Sans Serif");
    if (!families.contains(family)) {
      family = QStringLiteral("DejaVu Sans");
    }
    QFont f(family);
    f.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    f.setPixelSize(11);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    return f;
  }();
  return font;
}

bool IdleOneMillisecond() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

}  // namespace

struct PlotImage::State {
  QImage surface;  // null while the image is empty
  Rgb pen;
  int penWidth = 1;
  std::int64_t currentX = 0;
  std::int64_t currentY = 0;
  std::function<void()> repaint;
  SteadyTickCounter steadyTicks;
  AnimationPacer pacer;
  PenStamp stamp;      // the spans of the dot of a pen `stampWidth` px wide
  int stampWidth = 0;  // 0: no spans computed yet

  // The first drawing access after a clearing: a white surface, a black pen 1 px wide.
  void EnsureSurface() {
    if (!surface.isNull()) {
      return;
    }
    surface = QImage(Width, Height, QImage::Format_RGB32);
    surface.fill(QColor(255, 255, 255));
    pen = Rgb{};
    penWidth = 1;
    currentX = 0;
    currentY = 0;
  }

  void SetPixel(std::int64_t x, std::int64_t y) {
    if (x < 0 || x >= Width || y < 0 || y >= Height) {
      return;
    }
    auto* row = reinterpret_cast<QRgb*>(surface.scanLine(static_cast<int>(y)));
    row[x] = qRgb(pen.R, pen.G, pen.B);
  }

  // The spans of the dot of the current pen (see ShapeOfPen), computed again only when the width
  // differs from the last one.
  const PenStamp& StampSpans() {
    if (stampWidth != penWidth) {
      stamp = PlotImage::ShapeOfPen(penWidth);
      stampWidth = penWidth;
    }
    return stamp;
  }

  // A 1 px line from (x0, y0) up to, but not including, (x1, y1): one pixel per step along the
  // major axis, the minor coordinate rounded to the nearest pixel (halves away from the start).
  // Only the steps whose major coordinate lies on the surface are visited.
  void ThinLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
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
    const Wide majorSize = xMajor ? Width : Height;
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
        if (minor < 0 || minor >= (xMajor ? Height : Width)) {
          continue;
        }
        if (xMajor) {
          SetPixel(static_cast<std::int64_t>(major), static_cast<std::int64_t>(minor));
        } else {
          SetPixel(static_cast<std::int64_t>(minor), static_cast<std::int64_t>(major));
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

  // A line `width` px wide: every pixel whose centre lies within width / 2 of the segment, so a
  // band centred on it with a round end at both end points, and a disc for a single point. For
  // an even width the pixel centres sit half a pixel off the integer grid, so that the band is
  // exactly `width` pixels across. The segment is first cut to a margin around the surface.
  void WideLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width) {
    const WidePen pen{L(width) / 2, width % 2 == 0 ? L(0.5) : L(0)};
    Segment segment{L(x0), L(y0), L(x1), L(y1)};
    if (!CutToSurface(segment, pen)) {
      return;
    }
    CoverWithinRadius(segment, pen, ReachableBox(segment, pen));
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
  static bool CutToSurface(Segment& segment, const WidePen& pen) {
    const L margin = pen.radius + 2;
    const L lo[2] = {-margin, -margin};
    const L hi[2] = {Width - 1 + margin, Height - 1 + margin};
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
  static Box ReachableBox(const Segment& segment, const WidePen& pen) {
    const auto clampTo = [](L v, int size) {
      return static_cast<int>(std::clamp<L>(v, 0, size - 1));
    };
    constexpr L Slack = L(1) / 1024;
    const L r = pen.radius, c = pen.centre;
    const L left = std::min(segment.ax, segment.bx), right = std::max(segment.ax, segment.bx);
    const L top = std::min(segment.ay, segment.by), bottom = std::max(segment.ay, segment.by);
    return {
        clampTo(Ceil(left - r - c - Slack), Width), clampTo(Floor(right + r - c + Slack), Width),
        clampTo(Ceil(top - r - c - Slack), Height), clampTo(Floor(bottom + r - c + Slack), Height)};
  }

  // Sets every pixel of the box whose centre lies within the radius of the segment.
  void CoverWithinRadius(const Segment& segment, const WidePen& pen, const Box& box) {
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
          SetPixel(x, y);
        }
      }
    }
  }
};

PlotImage::PlotImage() : d_(std::make_unique<State>()) {
  d_->pacer = {&d_->steadyTicks, IdleOneMillisecond};
}

PlotImage::~PlotImage() = default;

bool PlotImage::IsEmpty() const {
  return d_->surface.isNull();
}

void PlotImage::Clear() {
  d_->surface = QImage();
  d_->pen = Rgb{};
  d_->penWidth = 1;
  d_->currentX = 0;
  d_->currentY = 0;
}

void PlotImage::SetPenColor(Rgb color) {
  d_->EnsureSurface();
  d_->pen = color;
}

void PlotImage::SetPenWidth(int width) {
  d_->EnsureSurface();
  d_->penWidth = width;
}

Rgb PlotImage::PenColor() const {
  return IsEmpty() ? Rgb{} : d_->pen;
}

int PlotImage::PenWidth() const {
  return IsEmpty() ? 1 : d_->penWidth;
}

void PlotImage::MoveTo(std::int64_t x, std::int64_t y) {
  d_->EnsureSurface();
  d_->currentX = x;
  d_->currentY = y;
}

void PlotImage::LineTo(std::int64_t x, std::int64_t y) {
  d_->EnsureSurface();
  const std::int64_t x0 = HeldCoordinate(d_->currentX), y0 = HeldCoordinate(d_->currentY);
  const std::int64_t x1 = HeldCoordinate(x), y1 = HeldCoordinate(y);
  if (d_->penWidth > 1) {
    d_->WideLine(x0, y0, x1, y1, d_->penWidth);
  } else {
    d_->ThinLine(x0, y0, x1, y1);
  }
  d_->currentX = x;
  d_->currentY = y;
}

void PlotImage::Dot(std::int64_t x, std::int64_t y) {
  d_->EnsureSurface();
  if (d_->penWidth > PenStamp::MaxWidth) {
    MoveTo(x, y);
    LineTo(x, y);
    return;
  }
  StampOfPen().At(x, y);
  d_->currentX = x;
  d_->currentY = y;
}

// The offsets (dx, dy) whose pixel centre lies within width / 2 of the point, tested exactly as
// WideLine tests them. A disc is convex, so each row is one span.
PenStamp PlotImage::ShapeOfPen(int width) {
  assert(width <= PenStamp::MaxWidth);
  using L = Extended;
  PenStamp stamp;
  if (width <= 1) {
    return stamp;  // a 1 px line from a point to itself covers nothing
  }
  const L radius = L(width) / 2;
  const L centre = width % 2 == 0 ? L(0.5) : L(0);
  const L radiusSquared = radius * radius;
  const int reach = width / 2 + 1;
  for (int dy = -reach; dy <= reach; ++dy) {
    int left = reach + 1, right = -reach - 1;
    for (int dx = -reach; dx <= reach; ++dx) {
      const L px = dx + centre, py = dy + centre;
      if (px * px + py * py <= radiusSquared) {
        left = std::min(left, dx);
        right = std::max(right, dx);
      }
    }
    if (left > right) {
      continue;
    }
    if (stamp.rows_ == 0) {
      stamp.top_ = dy;
      stamp.left_ = left;
      stamp.right_ = right;
    }
    stamp.bottom_ = dy;
    stamp.left_ = std::min(stamp.left_, left);
    stamp.right_ = std::max(stamp.right_, right);
    stamp.spans_[stamp.rows_++] = {left, right};
  }
  const PenStamp::Span fivePixels[] = {{-1, 1}, {-2, 2}, {-2, 2}, {-2, 2}, {-1, 1}};
  stamp.fivePixelDisc_ = stamp.rows_ == 5 && stamp.top_ == -2;
  for (int i = 0; stamp.fivePixelDisc_ && i < 5; ++i) {
    stamp.fivePixelDisc_ =
        stamp.spans_[i].Left == fivePixels[i].Left && stamp.spans_[i].Right == fivePixels[i].Right;
  }
  return stamp;
}

PenStamp PlotImage::StampOfPen() {
  d_->EnsureSurface();
  assert(d_->penWidth <= PenStamp::MaxWidth);
  PenStamp stamp = d_->StampSpans();
  // bits() detaches the surface from any copy, so the stamp writes into this image only.
  stamp.bits_ = reinterpret_cast<QRgb*>(d_->surface.bits());
  stamp.stride_ = d_->surface.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  stamp.colour_ = qRgb(d_->pen.R, d_->pen.G, d_->pen.B);
  return stamp;
}

void PlotImage::TextOut(std::int64_t x, std::int64_t y, std::string_view text) {
  d_->EnsureSurface();
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFont& font = TextFont();
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(s);
  // Nothing of a box wholly off the surface is visible; the rest fits into int.
  if (width <= 0 || x >= Width || y >= Height || x <= -width || y <= -LineHeight) {
    return;
  }
  const QRect box(static_cast<int>(x), static_cast<int>(y), width, LineHeight);
  QPainter painter(&d_->surface);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.fillRect(box, QColor(255, 255, 255));
  painter.setClipRect(box);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 0));
  painter.drawText(box.left(), box.top() + metrics.ascent(), s);
}

int PlotImage::TextWidth(std::string_view text) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return QFontMetrics(TextFont()).horizontalAdvance(s);
}

void PlotImage::Repaint() {
  if (d_->repaint) {
    d_->repaint();
  }
}

void PlotImage::SetRepaintHook(std::function<void()> hook) {
  d_->repaint = std::move(hook);
}

void PlotImage::SetAnimationPacer(AnimationPacer pacer) {
  if (pacer.Ticks == nullptr) {
    pacer.Ticks = &d_->steadyTicks;
  }
  if (!pacer.Idle) {
    pacer.Idle = IdleOneMillisecond;
  }
  d_->pacer = std::move(pacer);
}

const AnimationPacer& PlotImage::Pacer() const {
  return d_->pacer;
}

const QImage& PlotImage::Surface() const {
  return d_->surface;
}
