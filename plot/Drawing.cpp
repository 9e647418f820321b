/*
 * Draws the parts of the plot through PlotImage's pen and current point: axes, labelled ticks,
 * grid and a single flight. The first three set pen colour and width before drawing, so they do
 * not depend on what ran earlier. DrawFlight uses the pen colour it finds, so SelectPenColor has
 * to come before it. Rows grow downwards, so a height is subtracted from OriginRow.
 */
#include "plot/Drawing.h"

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include <QString>

#include "model/PlotFrame.h"
#include "plot/FlightTracing.h"
#include "plot/PenColors.h"
#include "plot/PlotGeometry.h"
#include "plot/PlotImage.h"
#include "plot/ScaleLabels.h"

namespace {

constexpr Rgb Black{0, 0, 0};
constexpr Rgb Grey{128, 128, 128};

void Line(PlotImage& image, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  image.MoveTo(x0, y0);
  image.LineTo(x1, y1);
}

void WriteLabel(PlotImage& image, std::int64_t x, std::int64_t y, const ScaleLabel& label) {
  image.TextOut(x, y, QString::fromStdU16String(label.Text).toStdString());
}

}  // namespace

void DrawAxes(PlotImage& image) {
  using namespace PlotFrame;
  using namespace PlotGeometry;
  image.SetPenColor(Black);
  image.SetPenWidth(3);
  // The vertical axis and the left stroke of its arrowhead, then the right stroke.
  image.MoveTo(OriginColumn, OriginRow);
  image.LineTo(OriginColumn, AxisTopRow);
  // Goes on from the axis tip, where the last LineTo left the current point; the other stroke has
  // to move back there first.
  image.LineTo(OriginColumn - ArrowHalfWidth, AxisTopRow + ArrowLength);
  Line(image, OriginColumn, AxisTopRow, OriginColumn + ArrowHalfWidth, AxisTopRow + ArrowLength);
  // The horizontal axis and the upper stroke of its arrowhead, then the lower stroke.
  image.MoveTo(OriginColumn, OriginRow);
  image.LineTo(AxisRightColumn, OriginRow);
  image.LineTo(AxisRightColumn - ArrowLength, OriginRow - ArrowHalfWidth);
  Line(image, AxisRightColumn, OriginRow, AxisRightColumn - ArrowLength,
       OriginRow + ArrowHalfWidth);
  image.TextOut(XTitleColumn, XTitleRow, "x, м");
  image.TextOut(YTitleColumn, YTitleRow, "y, м");
}

void DrawScaleLabels(PlotImage& image, double ScaleX, double ScaleY) {
  using namespace PlotFrame;
  using namespace PlotGeometry;
  image.SetPenColor(Black);
  image.SetPenWidth(3);
  // Every tick pitch along the horizontal axis, from the origin; the label hangs below the tick.
  for (int i = 0; i <= HorizontalTicks; ++i) {
    const int x = OriginColumn + TickPitchX * i;
    Line(image, x, OriginRow - TickHalfLength, x, OriginRow + TickHalfLength);
    // The tick is drawn before its label is worked out, so an error raised by the label leaves
    // this tick in the image.
    WriteLabel(image, x, OriginRow + TickHalfLength, HorizontalTickLabel(ScaleX, i));
  }
  // Every tick pitch up the vertical axis, above the origin; the label starts right of the axis.
  for (int i = 1; i <= VerticalTicks; ++i) {
    // Starts at 1 because the horizontal loop has already marked and labelled the origin.
    const int y = OriginRow - TickPitchY * i;
    Line(image, OriginColumn + TickHalfLength, y, OriginColumn - TickHalfLength, y);
    WriteLabel(image, OriginColumn + TickHalfLength, y, VerticalTickLabel(ScaleY, i));
  }
}

void DrawExtraMarkup(PlotImage& image) {
  using namespace PlotFrame;
  using namespace PlotGeometry;
  image.SetPenColor(Grey);
  image.SetPenWidth(1);
  for (int i = 1; i <= GridLines; ++i) {
    const int x = OriginColumn + TickPitchX * i;
    // Starts at the tick's upper end rather than on the axis, so the grey does not run over the
    // black tick.
    Line(image, x, OriginRow - TickHalfLength, x, AxisTopRow);
  }
  for (int i = 1; i <= GridLines; ++i) {
    const int y = OriginRow - TickPitchY * i;
    Line(image, OriginColumn + TickHalfLength, y, AxisRightColumn, y);
  }
}

void SelectPenColor(PlotImage& image, std::string_view ColorName) {
  for (const PenColorEntry& entry : PenColors) {
    // Offered is not looked at: a name the colour list leaves out still selects its pen.
    if (entry.Name == ColorName) {
      image.SetPenColor(entry.Color);
      return;
    }
  }
}

void DrawFlight(PlotImage& image, std::int32_t Animate, double Speed, double Angle, double ScaleX,
                double ScaleY) {
  const FlightRow flight{.Speed = Speed, .Angle = Angle};
  // The span refers to the local row, which outlives the call. Animate = 1 makes index 0, the only
  // flight, the animated one; any other value, 2 for instance, gives -1 and plain stamping.
  TraceFlights(image, {.Flights = std::span(&flight, 1),
                       .ScaleX = ScaleX,
                       .ScaleY = ScaleY,
                       .Animated = Animate == 1 ? 0 : -1,
                       .Setup = {.Threads = 1}});
}
