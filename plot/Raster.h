// The plot's two line rules, drawn onto an RGB32 surface of any size in one colour: the 1 px
// line stepped pixel by pixel, and the wide line as every pixel within half the width of the
// segment. Each cuts itself to the surface; coordinates of any size are safe. They keep no pen
// and no current point: those are the plot image's (PlotImage::LineTo chooses the rule).
#pragma once

#include <cstdint>

#include <QImage>

namespace Raster {

// A 1 px line from (x0, y0) up to, but not including, (x1, y1): one pixel per step along the
// major axis, the minor coordinate rounded to the nearest pixel (halves away from the start).
// Only the steps whose major coordinate lies on the surface are visited. A line from a point to
// itself covers nothing.
void ThinLine(QImage& surface, QRgb colour, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1);

// A line `width` px wide: every pixel whose centre lies within width / 2 of the segment, so a
// band centred on it with a round end at both end points, and a disc for a single point. For
// an even width the pixel centres sit half a pixel off the integer grid, so that the band is
// exactly `width` pixels across. Computed in Extended, so that it covers the same pixels on
// every target.
void WideLine(QImage& surface, QRgb colour, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, int width);

}  // namespace Raster
