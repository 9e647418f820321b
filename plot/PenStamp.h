// The dot that a line from a point to itself leaves with a given pen, as one pixel span per row
// around the point, stamped straight into the plot surface's scanlines: the same pixels as the
// wide line's rule, without its per-pixel geometry. A stamp bound to a surface refers to its
// pixels directly and stamps the one colour it was bound with; it moves no current point.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include <QImage>

#include "plot/PlotGeometry.h"

class PenStamp {
 public:
  static constexpr int MaxWidth = 32;  // [px]

  // No dot at all, bound to no surface: what a pen of 1 px or less leaves.
  PenStamp() = default;
  // The shape of the dot of a pen `width` px wide (at most MaxWidth), bound to no surface: the
  // offsets (dx, dy) whose pixel centre lies within width / 2 of the point, tested exactly as
  // the wide line tests them (for an even width the centres sit half a pixel off the grid).
  explicit PenStamp(int width);

  // The same dot bound to an 800 × 450 RGB32 surface, stamping `colour`. Takes the surface's
  // bits, which detaches it from any copy, so the stamp writes into this surface only.
  PenStamp On(QImage& surface, QRgb colour) const {
    assert(surface.width() == PlotGeometry::Width && surface.height() == PlotGeometry::Height);
    PenStamp bound = *this;
    bound.bits_ = reinterpret_cast<QRgb*>(surface.bits());
    bound.stride_ = surface.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    bound.colour_ = colour;
    return bound;
  }

  // Whether any pixel of the dot at (x, y) lies on the surface.
  bool Touches(std::int64_t x, std::int64_t y) const {
    // Compared this way round so that no coordinate, however large, overflows.
    return rows_ > 0 && x >= -right_ && x < PlotGeometry::Width - left_ && y >= -bottom_ &&
           y < PlotGeometry::Height - top_;
  }

  // The first column from which on a dot has no pixel on the surface [px].
  std::int64_t FirstColumnPastRight() const { return PlotGeometry::Width - left_; }

  // Sets the visible pixels of the dot at (x, y) to the pen colour. Always inlined, so that
  // the loop that stamps a traced flight's dots (TracedFlights::Stamp) stays free of calls.
  [[gnu::always_inline]] void At(std::int64_t x, std::int64_t y) const {
    if (!Touches(x, y)) {
      return;
    }
    // On the surface or at most MaxWidth beside it: the coordinates fit into int.
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    if (cx + left_ >= 0 && cx + right_ < PlotGeometry::Width && cy + top_ >= 0 &&
        cy + bottom_ < PlotGeometry::Height) {
      // Wholly on the surface, as most dots are: no clipping.
      QRgb* line = bits_ + static_cast<std::ptrdiff_t>(cy + top_) * stride_ + cx;
      if (fivePixelDisc_) {
        // The 5 px pen of the flights, written out: rows of 3, 5, 5, 5 and 3 pixels.
        line[-1] = line[0] = line[1] = colour_;
        line += stride_;
        line[-2] = line[-1] = line[0] = line[1] = line[2] = colour_;
        line += stride_;
        line[-2] = line[-1] = line[0] = line[1] = line[2] = colour_;
        line += stride_;
        line[-2] = line[-1] = line[0] = line[1] = line[2] = colour_;
        line += stride_;
        line[-1] = line[0] = line[1] = colour_;
        return;
      }
      for (int i = 0; i < rows_; ++i, line += stride_) {
        for (int column = spans_[i].Left; column <= spans_[i].Right; ++column) {
          line[column] = colour_;
        }
      }
      return;
    }
    for (int i = 0; i < rows_; ++i) {
      const int row = cy + top_ + i;
      if (row < 0 || row >= PlotGeometry::Height) {
        continue;
      }
      const int from = cx + spans_[i].Left < 0 ? 0 : cx + spans_[i].Left;
      const int to = cx + spans_[i].Right >= PlotGeometry::Width ? PlotGeometry::Width - 1
                                                                 : cx + spans_[i].Right;
      QRgb* line = bits_ + static_cast<std::ptrdiff_t>(row) * stride_;
      for (int column = from; column <= to; ++column) {
        line[column] = colour_;
      }
    }
  }

 private:
  struct Span {
    int Left, Right;  // [px] offsets of the first and last pixel of a row from the point
  };
  QRgb* bits_ = nullptr;
  std::ptrdiff_t stride_ = 0;  // [pixels] from one scanline to the next
  QRgb colour_ = 0;
  int rows_ = 0;  // 0 for a pen of 1 px or less, whose line from a point to itself covers nothing
  int top_ = 0, bottom_ = 0;  // [px] row offsets of the first and last span
  int left_ = 0, right_ = 0;  // [px] the smallest Left and the largest Right
  Span spans_[MaxWidth + 1] = {};
  bool fivePixelDisc_ = false;  // the spans are those of a 5 px pen, written out in At
};
