#include "app/lesson/LessonPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "model/FlightFormulas.h"
#include "model/LessonTable.h"
#include "platform/numbers/NumberText.h"
#include "plot/FlightSamples.h"
#include "plot/PlotGeometry.h"

namespace {

constexpr qreal PointsPerInch = 72;
constexpr qreal MillimetresPerInch = 25.4;

// Sizes on the page, from the device's resolution.
struct PageUnits {
  qreal Dpi;  // [px/in]
  qreal Mm(qreal millimetres) const { return millimetres * Dpi / MillimetresPerInch; }
  qreal Pt(qreal points) const { return points * Dpi / PointsPerInch; }
};

// The page's face: the layout's sans-serif, Arial (its stand-in where it is missing), on every
// platform, so that the page reads the same wherever it is printed.
QFont Face(qreal pixelSize, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, static_cast<int>(std::floor(pixelSize))));
  font.setBold(bold);
  return font;
}

// Writes a text in `box` and notes it for a text layer.
void Write(QPainter& painter, const QRectF& box, Qt::Alignment align, const QString& text,
           const QFont& font, const QColor& colour, std::vector<PageText>* texts) {
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, align | Qt::AlignVCenter, text);
  if (texts != nullptr) {
    const QFontMetricsF metrics(font, painter.device());
    const qreal width = metrics.horizontalAdvance(text);
    qreal left = box.left();
    if (align & Qt::AlignRight) {
      left = box.right() - width;
    } else if (align & Qt::AlignHCenter) {
      left = box.center().x() - width / 2;
    }
    const QRectF at = painter.transform().mapRect(
        QRectF(left, box.center().y() - metrics.height() / 2, width, metrics.height()));
    texts->push_back({at, text, font.pixelSize() * painter.transform().m22(), font.bold(), colour});
  }
}

// Which columns hold numbers and are aligned to the right: all but the colour's name.
bool IsNumberColumn(std::size_t column) {
  return column != 1;
}

// How the table lies: its face, the columns' widths, and the rows split into blocks side by
// side (each under its own header) where that gives a larger face than one long column.
struct TableLayout {
  qreal PixelSize = 1;            // [px]
  qreal LineHeight = 0;           // [px]
  qreal Swatch = 0;               // [px] the colour square's side, before the number
  std::array<qreal, 7> Widths{};  // [px] the swatch's room included in the first
  qreal ColumnGap = 0;            // [px]
  qreal BlockWidth = 0;           // [px]
  qreal BlockGap = 0;             // [px]
  int Blocks = 1;
  int RowsPerBlock = 0;
};

TableLayout MeasureTable(const QPaintDevice& device, const LessonPage& page, qreal pixelSize) {
  TableLayout layout;
  layout.PixelSize = pixelSize;
  const QFontMetricsF metrics(Face(pixelSize, false), &device);
  const QFontMetricsF bold(Face(pixelSize, true), &device);
  layout.LineHeight = metrics.lineSpacing() * 1.25;
  layout.Swatch = metrics.ascent();
  layout.ColumnGap = metrics.horizontalAdvance(QStringLiteral("  "));
  for (std::size_t c = 0; c < page.Header.size(); ++c) {
    layout.Widths[c] = bold.horizontalAdvance(page.Header[c]);
  }
  for (const auto& row : page.Rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      const qreal swatch = c == 0 ? layout.Swatch + metrics.horizontalAdvance(u' ') : 0;
      layout.Widths[c] = std::max(layout.Widths[c], swatch + metrics.horizontalAdvance(row[c]));
    }
  }
  layout.BlockGap = 3 * layout.ColumnGap;
  for (const qreal width : layout.Widths) {
    layout.BlockWidth += width + layout.ColumnGap;
  }
  layout.BlockWidth -= layout.ColumnGap;
  return layout;
}

// The largest face up to 10 pt at which the table fits in width × height, over one to four
// blocks: the header, its rule and each block's share of the rows.
TableLayout LayOutTable(const QPaintDevice& device, const PageUnits& units, const LessonPage& page,
                        qreal width, qreal height) {
  const int flights = static_cast<int>(page.Rows.size());
  const qreal largest = units.Pt(10);
  TableLayout best = MeasureTable(device, page, 1);
  best.RowsPerBlock = flights;
  for (int blocks = 1; blocks <= std::min(4, std::max(1, flights)); ++blocks) {
    const int perBlock = (flights + blocks - 1) / blocks;
    auto fits = [&](const TableLayout& layout) {
      return layout.LineHeight * (perBlock + 1) <= height &&
             blocks * layout.BlockWidth + (blocks - 1) * layout.BlockGap <= width;
    };
    // From the size measured once at the largest face, scaled to fit, then made smaller.
    const TableLayout reference = MeasureTable(device, page, largest);
    const qreal byHeight = height / (reference.LineHeight * (perBlock + 1));
    const qreal byWidth =
        width / (blocks * reference.BlockWidth + (blocks - 1) * reference.BlockGap);
    qreal size = std::floor(largest * std::min<qreal>({1.0, byHeight, byWidth}));
    TableLayout layout = MeasureTable(device, page, size);
    while (size > 1 && !fits(layout)) {
      layout = MeasureTable(device, page, --size);
    }
    if (layout.PixelSize > best.PixelSize) {
      best = layout;
      best.Blocks = blocks;
      best.RowsPerBlock = perBlock;
    }
  }
  return best;
}

void PaintTable(QPainter& painter, const QRectF& area, const LessonPage& page,
                const TableLayout& layout, std::vector<PageText>* texts) {
  const QFont face = Face(layout.PixelSize, false), bold = Face(layout.PixelSize, true);
  const qreal line = layout.LineHeight;
  const qreal rule = std::max<qreal>(1, layout.PixelSize / 14);
  auto paintRow = [&](const std::array<QString, 7>& cells, bool header, const QColor& swatch,
                      qreal left, qreal top) {
    qreal x = left;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      QRectF box(x, top, layout.Widths[c], line);
      if (!header && c == 0) {
        // The flight's colour beside its number, framed so that white and light colours show.
        const QRectF square(x, top + (line - layout.Swatch) / 2, layout.Swatch, layout.Swatch);
        painter.fillRect(square, swatch);
        painter.setPen(QPen(Qt::black, rule));
        painter.drawRect(square);
      }
      const Qt::Alignment align = !header && IsNumberColumn(c) ? Qt::AlignRight : Qt::AlignLeft;
      Write(painter, box, align, cells[c], header ? bold : face, Qt::black, texts);
      x += layout.Widths[c] + layout.ColumnGap;
    }
  };
  for (int block = 0; block < layout.Blocks; ++block) {
    const qreal left = area.left() + block * (layout.BlockWidth + layout.BlockGap);
    qreal top = area.top();
    paintRow(page.Header, true, {}, left, top);
    top += line;
    painter.setPen(QPen(Qt::black, rule));
    painter.drawLine(QPointF(left, top), QPointF(left + layout.BlockWidth, top));
    const std::size_t first = static_cast<std::size_t>(block) * layout.RowsPerBlock;
    const std::size_t end =
        std::min(page.Rows.size(), first + static_cast<std::size_t>(layout.RowsPerBlock));
    for (std::size_t r = first; r < end; ++r) {
      paintRow(page.Rows[r], false, page.Swatches[r], left, top);
      top += line;
    }
  }
}

// The centre of a flight's last dot that lies within `plot`, at t = 0, 0.01, … as the dots are
// traced; the origin where none does.
QPointF LastDotOnPlot(const FlightRow& flight, const FlightRow& scales, const QRectF& plot) {
  const double flightTime = static_cast<double>(FlightTime(flight.Speed, flight.Angle));  // [s]
  const FlightVelocity velocity = LaunchVelocity(flight.Speed, flight.Angle);
  QPointF last = PlotPoint(scales, 0, 0);
  double time = 0;  // [s]
  for (std::size_t index = 0; time <= flightTime; time = NextSampleTime(time, index++)) {
    const FlightPoint p = PositionAt(velocity, Extended(time));
    const QPointF centre = PlotPoint(scales, p.X, p.Y);
    if (!(centre.x() <= plot.right())) {
      break;  // the columns never decrease
    }
    if (plot.contains(centre)) {
      last = centre;
    }
  }
  return last;
}

// Each flight's number beside its curve, in its colour and outlined in black so that it reads
// in black and white: above its apex where there is room, else beside the apex or its landing
// point, else as near to them as no other number lies, with a thin line back to the point. In
// the plot's units (the image's pixels).
void PaintFlightNumbers(QPainter& painter, const LessonPage& page, std::vector<PageText>* texts) {
  if (page.Plot.What != ShownPlot::Shows::Flights) {
    return;
  }
  const FlightRow& scales = page.Flights.FlightTable[page.Plot.Layers.ScaleRow];
  const QFont font = Face(14, true);  // [px of the plot] a little above its labels' 11
  const QFontMetricsF metrics(font);
  const QRectF plot(1, 1, PlotGeometry::Width - 2, PlotGeometry::Height - 2);
  // The tick labels and the axis titles are kept clear (their widths as the longest label's).
  std::vector<QRectF> taken = {QRectF(770, 425, 30, 13), QRectF(20, 10, 30, 13)};
  for (int i = 0; i <= PlotGeometry::HorizontalTicks; ++i) {
    taken.emplace_back(10 + PlotGeometry::TickPitchX * i, 425, 34, 13);
  }
  for (int i = 1; i <= PlotGeometry::VerticalTicks; ++i) {
    taken.emplace_back(15, 420 - PlotGeometry::TickPitchY * i, 34, 13);
  }
  auto isFree = [&](const QRectF& box) {
    if (!plot.contains(box)) {
      return false;
    }
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& other) {
      return other.adjusted(-1.5, -1.5, 1.5, 1.5).intersects(box);
    });
  };
  // The flights the table lists (a redraw cut short by an error may show one more, unstored).
  const int flights = std::min(page.Plot.Layers.Flights, static_cast<int>(page.Swatches.size()));
  for (int i = 0; i < flights; ++i) {
    const FlightRow& flight = page.Flights.FlightTable[i];
    const QString number = QString::number(i + 1);
    const QSizeF size(metrics.horizontalAdvance(number) + 2, metrics.height());
    const Extended range = FlightRange(flight.Speed, flight.Angle);
    const Extended height = FlightHeight(flight.Speed, flight.Angle);
    QPointF apex = PlotPoint(scales, range / 2, height);
    QPointF landing = PlotPoint(scales, range, 0);
    if (!plot.contains(apex) || !plot.contains(landing)) {
      // A flight drawn at a smaller flight's scales leaves the plot: its number goes where its
      // last dot on the plot is, for the point of the two that lies off it.
      const QPointF exit = LastDotOnPlot(flight, scales, plot);
      apex = plot.contains(apex) ? apex : exit;
      landing = plot.contains(landing) ? landing : exit;
    }
    // The first places tried: above the apex, right and left of it, above the landing point.
    const std::array<QRectF, 5> first = {
        QRectF(QPointF(apex.x() - size.width() / 2, apex.y() - 4 - size.height()), size),
        QRectF(QPointF(apex.x() + 4, apex.y() - size.height() / 2), size),
        QRectF(QPointF(apex.x() - 4 - size.width(), apex.y() - size.height() / 2), size),
        QRectF(QPointF(landing.x() - size.width() / 2, landing.y() - 6 - size.height()), size),
        QRectF(QPointF(landing.x() + 4, landing.y() - 6 - size.height()), size)};
    QRectF box;
    QPointF anchor = apex;
    bool leader = false;
    for (std::size_t k = 0; k < first.size() && box.isNull(); ++k) {
      if (isFree(first[k])) {
        box = first[k];
        anchor = k < 3 ? apex : landing;
      }
    }
    // Rings round the apex and the landing point, ever wider, until a free place is found.
    for (qreal radius = 8; box.isNull() && radius < 900; radius += 4) {
      const int steps = std::max(8, static_cast<int>(radius));
      for (const QPointF& from : {apex, landing}) {
        for (int s = 0; s < steps && box.isNull(); ++s) {
          const qreal angle = -M_PI / 2 + 2 * M_PI * s / steps;
          const QPointF centre = from + QPointF(std::cos(angle), std::sin(angle)) * radius;
          const QRectF tried(centre - QPointF(size.width() / 2, size.height() / 2), size);
          if (isFree(tried)) {
            box = tried;
            anchor = from;
            leader = true;
          }
        }
        if (!box.isNull()) {
          break;
        }
      }
    }
    if (box.isNull()) {
      continue;  // no room anywhere on the plot; the table still names the flight
    }
    taken.push_back(box);
    const QColor colour = page.Swatches[static_cast<std::size_t>(i)];
    if (leader) {
      painter.setPen(QPen(colour, 0.8));
      const QPointF toward(std::clamp(anchor.x(), box.left(), box.right()),
                           std::clamp(anchor.y(), box.top(), box.bottom()));
      painter.drawLine(anchor, toward);
    }
    painter.fillRect(box, QColor(255, 255, 255, 220));
    Write(painter, box, Qt::AlignHCenter, number, font, colour, texts);
    QPainterPath outline;
    outline.addText(QPointF(box.center().x() - metrics.horizontalAdvance(number) / 2,
                            box.center().y() - metrics.height() / 2 + metrics.ascent()),
                    font, number);
    painter.strokePath(outline, QPen(Qt::black, 0.45));
  }
}

}  // namespace

LessonPage ComposeLessonPage(const FlightHistory& history, const ShownPlot& plot,
                             const QString& date, char16_t separator) {
  LessonPage page;
  page.Title = QStringLiteral("Полёт тела под углом к горизонту");
  page.Conditions = QStringLiteral("g = %1 м/с², без сопротивления воздуха")
                        .arg(QString::fromStdU16String(WriteNumber(Extended(9.8), separator)));
  page.Date = date;
  for (std::size_t c = 0; c < LessonTableHeader.size(); ++c) {
    page.Header[c] = QString::fromUtf8(LessonTableHeader[c].data(),
                                       static_cast<qsizetype>(LessonTableHeader[c].size()));
  }
  int index = 0;
  for (const LessonRow& row : LessonTableRows(history, separator)) {
    std::array<QString, 7> cells;
    const auto fields = row.Fields();
    for (std::size_t c = 0; c < fields.size(); ++c) {
      cells[c] = QString::fromStdString(fields[c]);
    }
    page.Rows.push_back(cells);
    page.Swatches.push_back(FlightPaintColour(history, plot, index++));
  }
  page.Flights = history;
  page.Plot = plot;
  return page;
}

void PaintLessonPage(QPainter& painter, const QRectF& area, const LessonPage& page,
                     std::vector<PageText>* texts) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const PageUnits units{static_cast<qreal>(painter.device()->logicalDpiY())};
  qreal top = area.top();

  // The title, and under it the conditions with the date at the right.
  const QFont title = Face(units.Pt(16), true), normal = Face(units.Pt(11), false);
  const qreal titleLine = QFontMetricsF(title, painter.device()).lineSpacing();
  const qreal line = QFontMetricsF(normal, painter.device()).lineSpacing();
  Write(painter, QRectF(area.left(), top, area.width(), titleLine), Qt::AlignLeft, page.Title,
        title, Qt::black, texts);
  top += titleLine;
  Write(painter, QRectF(area.left(), top, area.width(), line), Qt::AlignLeft, page.Conditions,
        normal, Qt::black, texts);
  Write(painter, QRectF(area.left(), top, area.width(), line), Qt::AlignRight, page.Date, normal,
        Qt::black, texts);
  top += line + units.Mm(3);

  // The plot across the width, at most half the page's height, in its proportions; its frame,
  // drawn on its edge, lies wholly within the area (a device may cut at the area's edge).
  const qreal frame = std::max<qreal>(1, units.Mm(0.3));  // [px] the frame's line
  const qreal width = std::min(area.width() - frame,
                               area.height() / 2 * PlotGeometry::Width / PlotGeometry::Height);
  const QRectF plotArea(area.left() + frame / 2, top + frame / 2, width,
                        width * PlotGeometry::Height / PlotGeometry::Width);
  painter.save();
  painter.translate(plotArea.topLeft());
  painter.scale(plotArea.width() / PlotGeometry::Width, plotArea.height() / PlotGeometry::Height);
  PaintPlot(painter, page.Flights, page.Plot);
  painter.setClipRect(QRectF(0, 0, PlotGeometry::Width, PlotGeometry::Height));
  PaintFlightNumbers(painter, page, texts);
  painter.restore();
  painter.setPen(QPen(Qt::black, frame));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plotArea);
  top = plotArea.bottom() + units.Mm(1);

  // What the numbers are, for a reader without colour.
  const QFont note = Face(units.Pt(8), false);
  const qreal noteLine = QFontMetricsF(note, painter.device()).lineSpacing();
  Write(painter, QRectF(area.left(), top, area.width(), noteLine), Qt::AlignLeft,
        QStringLiteral("Числа у траекторий — номера полётов в таблице."), note, Qt::black, texts);
  top += noteLine + units.Mm(3);

  const QRectF tableArea(area.left(), top, area.width(), area.bottom() - top);
  const TableLayout layout =
      LayOutTable(*painter.device(), units, page, tableArea.width(), tableArea.height());
  PaintTable(painter, tableArea, page, layout, texts);
  painter.restore();
}
