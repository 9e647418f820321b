#include "plot/PaintedPlot.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>

#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "model/PlotFrame.h"
#include "plot/FlightSamples.h"
#include "plot/PenColors.h"
#include "plot/PlotGeometry.h"
#include "plot/ScaleLabels.h"

namespace {

const QColor Black(0, 0, 0);
const QColor Grey(128, 128, 128);

constexpr qreal LineHeight = 13;  // [px] the text box's height, as the image's
constexpr qreal DotWidth = 5;     // [px] a sample's dot, as the image's pen
// A dot whose centre lies closer than this to the last one painted of its flight adds nothing
// a reader can see (its disc is all but covered); a flight of thousands of samples on a few
// hundred pixels keeps the page's size in bounds.
constexpr qreal DotSpacing = 0.5;  // [px]

// The centre of pixel (column, row).
QPointF Centre(int column, int row) {
  return {column + 0.5, row + 0.5};
}

// A line of the image's pen: 1 px lines flat-ended between the pixels' centres, wider ones with
// round ends, as the image's rules draw them.
void Line(QPainter& painter, const QColor& colour, int width, int x0, int y0, int x1, int y1) {
  QPen pen(colour, width, Qt::SolidLine, width > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.drawLine(Centre(x0, y0), Centre(x1, y1));
}

// The label face at the image's 11 px, the same family as the image's.
QFont LabelFont() {
  QString family = QStringLiteral("MS Sans Serif");
  if (!QFontDatabase::families().contains(family)) {
    family = QStringLiteral("DejaVu Sans");
  }
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  font.setWeight(QFont::Normal);
  return font;
}

// The image's text out: a white box one line high, the text's width, then the text in black.
void TextOut(QPainter& painter, qreal x, qreal y, const QString& text) {
  const QFont font = LabelFont();
  const QFontMetricsF metrics(font);
  painter.fillRect(QRectF(x, y, metrics.horizontalAdvance(text), LineHeight), Qt::white);
  painter.setFont(font);
  painter.setPen(Black);
  painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

void PaintAxes(QPainter& painter) {
  using namespace PlotFrame;
  using namespace PlotGeometry;
  Line(painter, Black, 3, OriginColumn, OriginRow, OriginColumn, AxisTopRow);
  Line(painter, Black, 3, OriginColumn, AxisTopRow, OriginColumn - ArrowHalfWidth,
       AxisTopRow + ArrowLength);
  Line(painter, Black, 3, OriginColumn, AxisTopRow, OriginColumn + ArrowHalfWidth,
       AxisTopRow + ArrowLength);
  Line(painter, Black, 3, OriginColumn, OriginRow, AxisRightColumn, OriginRow);
  Line(painter, Black, 3, AxisRightColumn, OriginRow, AxisRightColumn - ArrowLength,
       OriginRow - ArrowHalfWidth);
  Line(painter, Black, 3, AxisRightColumn, OriginRow, AxisRightColumn - ArrowLength,
       OriginRow + ArrowHalfWidth);
  TextOut(painter, XTitleColumn, XTitleRow, QStringLiteral("x, м"));
  TextOut(painter, YTitleColumn, YTitleRow, QStringLiteral("y, м"));
}

void PaintLabels(QPainter& painter, const FlightRow& scales) {
  using namespace PlotFrame;
  using namespace PlotGeometry;
  for (int i = 0; i <= HorizontalTicks; ++i) {
    const int x = OriginColumn + TickPitchX * i;
    Line(painter, Black, 3, x, OriginRow - TickHalfLength, x, OriginRow + TickHalfLength);
    TextOut(painter, x, OriginRow + TickHalfLength,
            QString::fromStdU16String(HorizontalTickLabel(scales.ScaleX, i).Text));
  }
  for (int i = 1; i <= VerticalTicks; ++i) {
    const int y = OriginRow - TickPitchY * i;
    Line(painter, Black, 3, OriginColumn + TickHalfLength, y, OriginColumn - TickHalfLength, y);
    TextOut(painter, OriginColumn + TickHalfLength, y,
            QString::fromStdU16String(VerticalTickLabel(scales.ScaleY, i).Text));
  }
}

// The grid's 1 px lines cover their start pixel up to, not including, their end pixel.
void PaintGrid(QPainter& painter, const PlotLayers& layers) {
  using namespace PlotFrame;
  using namespace PlotGeometry;
  if (!layers.GridOn) {
    return;
  }
  for (int i = 1; i <= GridLines; ++i) {
    const int x = OriginColumn + TickPitchX * i;
    Line(painter, Grey, 1, x, OriginRow - TickHalfLength, x, AxisTopRow);
  }
  for (int i = 1; i <= GridLines; ++i) {
    const int y = OriginRow - TickPitchY * i;
    Line(painter, Grey, 1, OriginColumn + TickHalfLength, y, AxisRightColumn, y);
  }
}

// One flight's dots, at t = 0, 0.01, … up to its stored flight time, each where the model puts
// it at the selected flight's scales.
void PaintFlight(QPainter& painter, const FlightRow& flight, const FlightRow& scales,
                 const QColor& colour) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  const double flightTime = static_cast<double>(FlightTime(flight.Speed, flight.Angle));  // [s]
  const FlightVelocity velocity = LaunchVelocity(flight.Speed, flight.Angle);
  constexpr qreal Reach = DotWidth;  // [px] beyond the image, a dot can no longer show
  QPointF last(-1e9, -1e9);
  double time = 0;  // [s]
  for (std::size_t index = 0; time <= flightTime; time = NextSampleTime(time, index++)) {
    const FlightPoint p = PositionAt(velocity, Extended(time));
    const QPointF centre = PlotPoint(scales, p.X, p.Y);
    if (!std::isfinite(centre.x()) || centre.x() > PlotGeometry::Width + Reach) {
      break;  // the columns never decrease: every later dot lies further right
    }
    if (centre.y() < -Reach || centre.y() > PlotGeometry::Height + Reach ||
        std::hypot(centre.x() - last.x(), centre.y() - last.y()) < DotSpacing) {
      continue;
    }
    painter.drawEllipse(centre, DotWidth / 2, DotWidth / 2);
    last = centre;
  }
}

void PaintFlights(QPainter& painter, const FlightHistory& history, const ShownPlot& shown,
                  const FlightRow& scales) {
  for (int i = 0; i < shown.Layers.Flights; ++i) {
    PaintFlight(painter, history.FlightTable[i], scales, FlightPaintColour(history, shown, i));
  }
}

}  // namespace

QPointF PlotPoint(const FlightRow& scales, Extended x, Extended y) {
  const Extended column = Extended(PlotFrame::OriginColumn) + Extended(0.5) + x * scales.ScaleX;
  const Extended row = Extended(PlotFrame::OriginRow) + Extended(0.5) - y * scales.ScaleY;
  return {static_cast<double>(column), static_cast<double>(row)};
}

QColor FlightPaintColour(const FlightHistory& history, const ShownPlot& shown, int flight) {
  for (int i = flight; i >= 0; --i) {
    for (const PenColorEntry& entry : PenColors) {
      if (entry.Name == history.FlightColors[i]) {
        return QColor(entry.Color.R, entry.Color.G, entry.Color.B);
      }
    }
  }
  // No flight up to this one named a colour: the pen as the layer before the flights left it
  // (the axes and the labels black, the grid grey where it is drawn).
  bool gridBefore = false;
  for (const Layer layer : LayersInOrder(shown.Layers.Order)) {
    if (layer == Layer::Flights) {
      break;
    }
    gridBefore = layer == Layer::Grid && shown.Layers.GridOn;
  }
  return gridBefore ? Grey : Black;
}

void PaintPlot(QPainter& painter, const FlightHistory& history, const ShownPlot& shown) {
  painter.save();
  const QRectF whole(0, 0, PlotGeometry::Width, PlotGeometry::Height);
  painter.setClipRect(whole, Qt::IntersectClip);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.fillRect(whole, Qt::white);
  if (shown.What != ShownPlot::Shows::Nothing) {
    PaintAxes(painter);
  }
  if (shown.What == ShownPlot::Shows::Flights) {
    const FlightRow& scales = history.FlightTable[shown.Layers.ScaleRow];
    for (const Layer layer : LayersInOrder(shown.Layers.Order)) {
      switch (layer) {
        case Layer::Labels:
          PaintLabels(painter, scales);
          break;
        case Layer::Grid:
          PaintGrid(painter, shown.Layers);
          break;
        case Layer::Flights:
          PaintFlights(painter, history, shown, scales);
          break;
      }
    }
  }
  painter.restore();
}
