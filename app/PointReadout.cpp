#include "app/PointReadout.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include <optional>

#include "app/CommandGuard.h"
#include "app/Controls.h"
#include "model/FlightFormulas.h"
#include "model/PlotFrame.h"
#include "platform/numbers/Extended.h"
#include "platform/numbers/NumberText.h"

namespace {

// Metres with three decimals, rounded as the fields round range and height and written in the
// number form, the decimals filled up to three so that every readout has the same shape.
QString Metres(double metres) {
  QString text = QString::fromStdU16String(WriteNumber(DisplayRound(metres)));
  const qsizetype separator = text.indexOf(QChar(DecimalSeparator));
  if (separator < 0) {
    text += QChar(DecimalSeparator);
  }
  const qsizetype decimals = separator < 0 ? 0 : text.size() - separator - 1;
  return text + QString(3 - decimals, u'0');
}

// The place of a plot pixel at the shown scale, or none. The frame puts a point x metres along
// at column OriginColumn + trunc(x × ScaleX), so the pixel k columns right of the origin stands
// for the x from k / ScaleX up to (k + 1) / ScaleX; the readout gives the start, k / ScaleX, so
// that the origin reads 0, the selected flight's landing column (770) its range and its top row
// (20) its height. Rows likewise, upwards from OriginRow. Left of the vertical axis and below
// the horizontal one lies nothing a flight can reach, only the labels: no readout there.
std::optional<QString> PointText(QPoint pixel) {
  if (!ShownScale.Shown) {
    return std::nullopt;  // an empty plot, or the bare axes: no scale is shown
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
