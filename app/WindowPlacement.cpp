#include "app/WindowPlacement.h"

#include <QEvent>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the window until the window system has told its frame margins, then shrinks the
// client area by them once, and keeps out of the way afterwards.
class FrameFitter : public QObject {
 public:
  FrameFitter(QWidget& window, const QRect& outer)
      : QObject(&window), window_(window), outer_(outer) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == &window_ &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
      const QWindow* handle = window_.windowHandle();
      const QMargins margins = handle != nullptr ? handle->frameMargins() : QMargins();
      if (!margins.isNull()) {
        window_.removeEventFilter(this);
        window_.resize(outer_.size().shrunkBy(margins));
        window_.move(outer_.topLeft());
        deleteLater();
      }
    }
    return false;
  }

 private:
  QWidget& window_;
  QRect outer_;
};

}  // namespace

void PlaceOuterGeometry(QWidget& window, const QRect& outer) {
  // A top-level widget's position is that of its frame; its size is that of its client area.
  window.move(outer.topLeft());
  window.resize(outer.size());
  new FrameFitter(window, outer);
}
