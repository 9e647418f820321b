// Where the drawing puts things on the plot image: its size, the axes and their arrowheads, the
// axis titles, the ticks, the labels' spans and the grid. Each number is written here once;
// the origin and the spans of the flight, which the formulas use as well, are in
// model/PlotFrame.h. Pixel columns grow to the right, rows downwards.
#pragma once

namespace PlotGeometry {

inline constexpr int Width = 800;   // [px] of the plot image
inline constexpr int Height = 450;  // [px] of the plot image

// The axes run from the origin (column 10, row 420) to their arrow tips; each arrowhead's two
// strokes go back ArrowLength pixels along the axis and ArrowHalfWidth pixels to either side
// of it.
inline constexpr int AxisTopRow = 10;        // [px] tip of the vertical axis
inline constexpr int AxisRightColumn = 790;  // [px] tip of the horizontal axis
inline constexpr int ArrowLength = 10;       // [px]
inline constexpr int ArrowHalfWidth = 5;     // [px]

// The axis titles' top-left corners: "x, м" below the horizontal arrow, "y, м" right of the
// vertical one.
inline constexpr int XTitleColumn = 770;  // [px]
inline constexpr int XTitleRow = 425;     // [px]
inline constexpr int YTitleColumn = 20;   // [px]
inline constexpr int YTitleRow = 10;      // [px]

// Tick marks stand every TickPitchX pixels along the horizontal axis, ticks 0 … HorizontalTicks
// from the origin, and every TickPitchY pixels up the vertical axis, ticks 1 … VerticalTicks.
inline constexpr int TickPitchX = 90;      // [px]
inline constexpr int TickPitchY = 50;      // [px]
inline constexpr int HorizontalTicks = 8;  // the last tick, at column 10 + 8 × 90 = 730
inline constexpr int VerticalTicks = 7;    // the last tick, at row 420 − 7 × 50 = 70
inline constexpr int TickHalfLength = 5;   // [px] a tick reaches this far to each side of its axis

// The labels divide TickPitch × 8 pixels into 8 steps on either axis: the tick label's step is
// LabelSpan / (8 × Scale) [m]. Vertically that is the height span; horizontally 720 px, less
// than the 760 px of the range.
inline constexpr int LabelSteps = 8;
inline constexpr int HorizontalLabelSpan = LabelSteps * TickPitchX;  // [px] 720
inline constexpr int VerticalLabelSpan = LabelSteps * TickPitchY;    // [px] 400

// The grid: GridLines grey lines each way on the tick pitches 1 … 8, from the ticks' far ends
// to the axes' tips (the eighth horizontal line, at row 20, has no labelled tick below it).
inline constexpr int GridLines = 8;

}  // namespace PlotGeometry
