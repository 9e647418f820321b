// The dot that a line from a point to itself leaves with a given pen, as one pixel span per row
// around the point, stamped straight into the surface's scanlines: the same pixels as the wide
// line's rule, without its per-pixel geometry. It refers to the surface directly, so it is valid
// only until the image is cleared or its pen changes. It does not move the current point.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QImage>

#include "plot/PlotImage.h"

class PenStamp {
 public:
  static constexpr int MaxWidth = 32;  // [px]

  // Whether any pixel of the dot at (x, y) lies on the surface.
  bool Touches(std::int64_t x, std::int64_t y) const {
    // Compared this way round so that no coordinate, however large, overflows.
    return rows_ > 0 && x >= -right_ && x < PlotImage::Width - left_ && y >= -bottom_ &&
           y < PlotImage::Height - top_;
  }

  // The first column from which on a dot has no pixel on the surface [px].
  std::int64_t FirstColumnPastRight() const { return PlotImage::Width - left_; }

  // Sets the visible pixels of the dot at (x, y) to the pen colour. Always inlined, so that
  // DrawFlight's sample loop stays free of calls.
  [[gnu::always_inline]] void At(std::int64_t x, std::int64_t y) const {
    if (!Touches(x, y)) {
      return;
    }
    // On the surface or at most MaxWidth beside it: the coordinates fit into int.
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    if (cx + left_ >= 0 && cx + right_ < PlotImage::Width && cy + top_ >= 0 &&
        cy + bottom_ < PlotImage::Height) {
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
      if (row < 0 || row >= PlotImage::Height) {
        continue;
      }
      const int from = cx + spans_[i].Left < 0 ? 0 : cx + spans_[i].Left;
      const int to =
          cx + spans_[i].Right >= PlotImage::Width ? PlotImage::Width - 1 : cx + spans_[i].Right;
      QRgb* line = bits_ + static_cast<std::ptrdiff_t>(row) * stride_;
      for (int column = from; column <= to; ++column) {
        line[column] = colour_;
      }
    }
  }

 private:
  friend class PlotImage;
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
