#include "platform/shell/WindowPlacement.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <string>

#if defined(_WIN32)
#include <process.h>
#elif !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace {

void Apply(QWidget& window, const QRect& outer, const QMargins& margins) {
  window.resize(outer.size().shrunkBy(margins));  // the client area
  // A shown window is placed by its frame's corner: the window system then keeps the client area
  // inside the frame where it is. Before, the widget's own position stands for the frame's, as
  // far as the window system has told the frame.
  QWindow* handle = window.windowHandle();
  if (handle != nullptr && handle->isVisible()) {
    handle->setFramePosition(outer.topLeft());
  } else {
    window.move(outer.topLeft());
  }
}

// Watches the window until the window system has told its frame margins, then places it once
// more with them, and keeps out of the way afterwards.
class FrameWatcher : public QObject {
 public:
  FrameWatcher(QWidget& window, std::function<QRect(const QMargins&)> outerFor)
      : QObject(&window), window_(window), outerFor_(std::move(outerFor)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Where the client area keeps its place as the frame is put around it (a window placed
    // after it was created), nothing moves; the first paint or activation after the framing
    // tells then.
    if (watched == &window_ &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize ||
         type == QEvent::Paint || type == QEvent::WindowActivate)) {
      const QWindow* handle = window_.windowHandle();
      const QMargins margins = handle != nullptr ? handle->frameMargins() : QMargins();
      if (!margins.isNull()) {
        window_.removeEventFilter(this);
        Apply(window_, outerFor_(margins), margins);
        deleteLater();
      }
    }
    return false;
  }

 private:
  QWidget& window_;
  std::function<QRect(const QMargins&)> outerFor_;
};

}  // namespace

void PlaceByFrame(QWidget& window, std::function<QRect(const QMargins&)> outerFor) {
  const QWindow* handle = window.windowHandle();
  const QMargins known = handle != nullptr ? handle->frameMargins() : QMargins();
  Apply(window, outerFor(known), known);
  if (known.isNull()) {
    new FrameWatcher(window, std::move(outerFor));
  }
}

QRect FittedOuterGeometry(const QRect& wanted, const QRect& available) {
  // In 64 bits: an absurd scale factor (QT_SCALE_FACTOR near 0) makes the available area's
  // edges the ends of the int range, where the arithmetic would overflow.
  const qint64 left = available.left(), top = available.top();
  const qint64 right = available.right(), bottom = available.bottom();
  const qint64 width = wanted.size().width(), height = wanted.size().height();
  if (width > right - left + 1 || height > bottom - top + 1) {
    return {available.topLeft(), wanted.size()};
  }
  // Left and up just enough for the right and bottom edges; never past the left and top ones.
  const qint64 x = std::max(left, std::min<qint64>(wanted.left(), right + 1 - width));
  const qint64 y = std::max(top, std::min<qint64>(wanted.top(), bottom + 1 - height));
  return {QPoint(static_cast<int>(x), static_cast<int>(y)), wanted.size()};
}

bool UsableScaleFactor(const QByteArray& value) {
  bool number = false;
  const double factor = value.trimmed().toDouble(&number);
  return number && std::isfinite(factor) && factor > 0;
}

void DropUnusableScaleFactor() {
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") &&
      !UsableScaleFactor(qgetenv("QT_SCALE_FACTOR"))) {
    qunsetenv("QT_SCALE_FACTOR");
  }
}

namespace {

// Before main, and so before Qt reads it as the application object is made.
const bool ScaleFactorChecked = (DropUnusableScaleFactor(), true);

}  // namespace

namespace {

// Set for the run started again at a smaller factor, so that it is started again only once.
constexpr char Refitted[] = "FLIGHT_SCALE_FACTOR_FITTED";

// Where QT_SCALE_FACTOR makes the window larger than the screen's available area (3 on
// 1024 x 768 would put all but a corner of it off the screen), starts the program again at the
// largest factor, in thousandths, at which it fits. Qt takes the factor only as it makes the
// application object, so that is the only way to change it. Returns where it does not.
void StartAgainAtAFittingScale(const QRect& outer, const QRect& available) {
#ifdef __EMSCRIPTEN__
  // The page's program cannot start itself again (nor does a browser set the variable).
  (void)outer;
  (void)available;
  return;
#else
  if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR") || qEnvironmentVariableIsSet(Refitted)) {
    return;
  }
  const double factor = qgetenv("QT_SCALE_FACTOR").trimmed().toDouble();
  const double fits = std::min(double(available.width()) / std::max(1, outer.width()),
                               double(available.height()) / std::max(1, outer.height()));
  const double fitting = std::floor(factor * fits * 1000) / 1000;
  if (!(fitting > 0 && fitting < factor)) {
    return;
  }
  qputenv("QT_SCALE_FACTOR", QByteArray::number(fitting, 'f', 3));
  qputenv(Refitted, "1");
#if defined(_WIN32)
  const std::wstring program = QCoreApplication::applicationFilePath().toStdWString();
  const wchar_t* const arguments[] = {program.c_str(), nullptr};
  _wexecv(program.c_str(), arguments);
#else
  const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
  char* const arguments[] = {const_cast<char*>(program.constData()), nullptr};
  execv(program.constData(), arguments);
#endif
  // Not started again: on at this factor, with the window at the screen's top-left corner.
  qunsetenv(Refitted);
#endif
}

}  // namespace

void PlaceOuterGeometry(QWidget& window, const QRect& outer) {
  const QScreen* screen = QGuiApplication::screenAt(outer.topLeft());
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen != nullptr) {
    StartAgainAtAFittingScale(outer, screen->availableGeometry());
  }
  const QRect fitted =
      screen != nullptr ? FittedOuterGeometry(outer, screen->availableGeometry()) : outer;
  PlaceByFrame(window, [fitted](const QMargins&) { return fitted; });
}
