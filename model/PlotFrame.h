// The plot's frame as the formulas see it: where the origin lies on the plot image and how many
// pixels the selected flight's range and height span. The scale factors and the pixel places of
// a flight take their numbers from here; where the axes, ticks and grid stand is the drawing's
// business (plot/PlotGeometry.h). Pixel columns grow to the right, rows downwards.
#pragma once

namespace PlotFrame {

// The origin, the launch point: a point x metres along and y metres up lies at column
// OriginColumn + trunc(x × ScaleX) and row OriginRow − trunc(y × ScaleY).
inline constexpr int OriginColumn = 10;  // [px]
inline constexpr int OriginRow = 420;    // [px]

// The selected flight's range spans RangeSpan pixels and its maximum height HeightSpan pixels:
// ScaleX = RangeSpan / range, ScaleY = HeightSpan / height [px/m].
inline constexpr int RangeSpan = 760;   // [px]
inline constexpr int HeightSpan = 400;  // [px]

}  // namespace PlotFrame
