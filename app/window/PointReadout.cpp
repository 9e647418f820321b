#include "app/window/PointReadout.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/window/CommandGuard.h"
#include "app/window/Controls.h"
#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "model/PlotFrame.h"
#include "platform/numbers/Extended.h"
#include "platform/numbers/NumberText.h"
#include "platform/numbers/Rounding.h"
#include "plot/FlightSamples.h"
#include "plot/PlotImage.h"

namespace {

// A value rounded to `decimals` decimals, halves to even as the fields round, written in the
// number form with the decimals filled up, so that every readout has the same shape; a value
// that rounds to zero is written 0 (no minus sign before it).
QString Fixed(double value, int decimals) {
  double rounded = RoundToDigit(value, -decimals);
  if (rounded == 0) {
    rounded = 0;  // also −0
  }
  QString text = QString::fromStdU16String(WriteNumber(rounded));
  const qsizetype separator = text.indexOf(QChar(DecimalSeparator));
  if (separator < 0) {
    text += QChar(DecimalSeparator);
  }
  const qsizetype shown = separator < 0 ? 0 : text.size() - separator - 1;
  return text + QString(decimals - shown, u'0');
}

// Metres with three decimals, rounded as the fields round range and height.
QString Metres(double metres) {
  return Fixed(metres, 3);
}

// How far from a dot's centre the pointer still reads that dot [px]: the dot's own 2.5 and a
// little more, so that a pointer beside a dot reads it too.
constexpr int DotReach = 4;

// The dot nearest to the pixel among those of the shown flights, within DotReach: the flight's
// index and the sample's time [s]. Of dots equally near, the one drawn last, which lies on top.
struct NearestDot {
  int Flight = -1;
  double Time = 0;                          // [s]
  int Distance2 = DotReach * DotReach + 1;  // [px²]
};

// A dot of a shown flight on the plot (or within DotReach of its edge): its pixel and its
// sample's time [s]. A run of samples on one pixel is kept as its last, the dot on top.
struct ShownDot {
  int Column;   // [px]
  int Row;      // [px]
  double Time;  // [s]
};

// The shown flights' dots, in the order they are drawn, worked out once for each plot shown and
// kept until the scale or the flights change: a flight can have many thousands of samples, and
// the pointer moves often.
const std::vector<std::vector<ShownDot>>& ShownDots() {
  struct Kept {
    double ScaleX = 0, ScaleY = 0;                   // [px/m]
    std::vector<std::pair<double, double>> Flights;  // each one's speed [m/s] and angle [rad]
    std::vector<std::vector<ShownDot>> Dots;
  };
  static Kept kept;
  std::vector<std::pair<double, double>> flights;
  for (int i = 0; i < std::min(ShownScale.Layers.Flights, History.FlightCount); ++i) {
    flights.emplace_back(History.FlightTable[i].Speed, History.FlightTable[i].Angle);
  }
  if (kept.ScaleX == ShownScale.ScaleX && kept.ScaleY == ShownScale.ScaleY &&
      kept.Flights == flights) {
    return kept.Dots;
  }
  kept = {ShownScale.ScaleX, ShownScale.ScaleY, flights, {}};
  constexpr std::int64_t Right = PlotImage::Width - 1 + DotReach;    // [px]
  constexpr std::int64_t Bottom = PlotImage::Height - 1 + DotReach;  // [px]
  for (const auto& [speed, angle] : flights) {
    std::vector<ShownDot>& dots = kept.Dots.emplace_back();
    TracedFlight flight(speed, angle, ShownScale.ScaleX, ShownScale.ScaleY);
    const bool ordered = flight.ColumnsNeverDecrease();
    FlightSample sample{};
    while (flight.Next(sample)) {
      if (ordered && sample.Column > Right) {
        break;  // every later dot lies further right
      }
      if (sample.Column < -DotReach || sample.Column > Right || sample.Row < -DotReach ||
          sample.Row > Bottom) {
        continue;
      }
      const int column = static_cast<int>(sample.Column), row = static_cast<int>(sample.Row);
      if (!dots.empty() && dots.back().Column == column && dots.back().Row == row) {
        dots.back().Time = sample.Time;
      } else {
        dots.push_back({column, row, sample.Time});
      }
    }
  }
  return kept.Dots;
}

NearestDot FindNearestDot(QPoint pixel) {
  NearestDot nearest;
  const std::vector<std::vector<ShownDot>>& flights = ShownDots();
  for (std::size_t i = 0; i < flights.size(); ++i) {
    for (const ShownDot& dot : flights[i]) {
      const int dx = dot.Column - pixel.x(), dy = dot.Row - pixel.y();
      if (dx < -DotReach || dx > DotReach || dy < -DotReach || dy > DotReach) {
        continue;
      }
      const int distance2 = dx * dx + dy * dy;
      if (distance2 <= nearest.Distance2) {
        nearest = {static_cast<int>(i), dot.Time, distance2};
      }
    }
  }
  return nearest;
}

// A dot's sample as the model has it: the flight's number, the time, where the body is and how
// fast it goes there.
QString DotText(const NearestDot& dot) {
  const FlightRow& row = History.FlightTable[dot.Flight];
  const FlightPoint at = FlightPosition(row.Speed, row.Angle, dot.Time);
  const FlightSpeed speed = FlightVelocityAt(row.Speed, row.Angle, dot.Time);
  return QStringLiteral("Полёт %1: t = %2 с; x = %3 м; y = %4 м; vx = %5 м/с; vy = %6 м/с")
      .arg(QString::number(dot.Flight + 1), Fixed(dot.Time, 2), Metres(static_cast<double>(at.X)),
           Metres(static_cast<double>(at.Y)), Metres(static_cast<double>(speed.X)),
           Metres(static_cast<double>(speed.Y)));
}

// The readout of a plot pixel at the shown scale, or none. On or beside a dot of a shown flight,
// the nearest dot's sample (DotText). Elsewhere the place: the frame puts a point x metres along
// at column OriginColumn + trunc(x × ScaleX), so the pixel k columns right of the origin stands
// for the x from k / ScaleX up to (k + 1) / ScaleX; the readout gives the start, k / ScaleX, so
// that the origin reads 0, the selected flight's landing column (770) its range and its top row
// (20) its height. Rows likewise, upwards from OriginRow. Left of the vertical axis and below
// the horizontal one lies nothing a flight can reach, only the labels: no place there.
std::optional<QString> PointText(QPoint pixel) {
  if (!ShownScale.Shown) {
    return std::nullopt;  // an empty plot, or the bare axes: no scale is shown
  }
  const NearestDot dot = FindNearestDot(pixel);
  if (dot.Flight >= 0) {
    return DotText(dot);
  }
  const int along = pixel.x() - PlotFrame::OriginColumn;  // [px]
  const int up = PlotFrame::OriginRow - pixel.y();        // [px]
  if (along < 0 || up < 0) {
    return std::nullopt;
  }
  const double x = static_cast<double>(Extended(along) / Extended(ShownScale.ScaleX));  // [m]
  const double y = static_cast<double>(Extended(up) / Extended(ShownScale.ScaleY));     // [m]
  return QStringLiteral("x = %1 м; y = %2 м").arg(Metres(x), Metres(y));
}

// Watches the plot for the pointer: shows the readout when Qt asks the plot for its tooltip,
// follows the pointer and every redraw while it is shown, and hides it when the pointer leaves.
// Lets every event through: the plot stays disabled and takes no mouse input.
class PointReadout : public QObject {
 public:
  explicit PointReadout(ImageControl& plot) : QObject(&plot), plot_(plot) {
    plot.setMouseTracking(true);  // so that the moves over the plot reach this filter
    plot.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        pointer_ = help->pos();
        Show();
        return true;  // the plot has no tooltip of its own to show instead
      }
      case QEvent::MouseMove:
        pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (Showing()) {
          Show();
        }
        break;
      case QEvent::Paint:
        // A redraw may have changed the scale under a resting pointer; the readout is brought
        // up to date once the painting is over.
        if (Showing()) {
          QTimer::singleShot(0, this, [this] {
            if (Showing()) {
              Show();
            }
          });
        }
        break;
      case QEvent::Leave:
        Hide();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Show() {
    const std::optional<QString> text =
        CommandRunning() || !plot_.rect().contains(pointer_) ? std::nullopt : PointText(pointer_);
    if (!text) {
      Hide();
      return;
    }
    QToolTip::showText(plot_.mapToGlobal(pointer_), *text, &plot_);
    shown_ = *text;
  }

  void Hide() {
    if (Showing()) {
      QToolTip::hideText();
    }
    shown_.clear();
  }

  // Whether the tooltip on the screen is the readout; Qt hides it of its own accord too (on a
  // click, a key, a change of focus, after a while).
  bool Showing() const {
    return !shown_.isEmpty() && QToolTip::isVisible() && QToolTip::text() == shown_;
  }

  ImageControl& plot_;
  QPoint pointer_;  // [px] the pointer on the plot, as last seen
  QString shown_;   // the readout last shown; empty once hidden
};

}  // namespace

void AttachPointReadout(ImageControl& plot) {
  new PointReadout(plot);  // owned by the plot
}
