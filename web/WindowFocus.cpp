// Keeps the keyboard with the program in the page. On the desktop the window system gives the
// focus back to the window when a message box, the plot's menu or another window of the program
// closes; in the page nothing does (Qt's web platform leaves no window active), and every key
// would go nowhere until a click. So whenever a window of the program hides and none of its
// windows is active any more, the window that is left on top is made active again, which gives
// the focus back to the control that had it; and where the page's own focus has fallen to the
// page itself (after the browser's print dialog, say), it goes back to the program's canvas.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <emscripten/val.h>

using emscripten::val;

namespace {

bool RestorePending = false;

// The window the keyboard belongs to: an open modal box, else the program's main window.
QWidget* WindowOnTop() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    return modal;
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() == Qt::Window) {
      return window;
    }
  }
  return nullptr;
}

void Restore() {
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr || !active->isVisible()) {
    if (QWidget* window = WindowOnTop()) {
      window->activateWindow();
    }
  }
  val document = val::global("document");
  val focused = document["activeElement"];
  if (focused.isNull() || focused.strictlyEquals(document["body"])) {
    val canvas = document.call<val>("querySelector", std::string("#screen canvas"));
    if (canvas.as<bool>()) {
      canvas.call<void>("focus");
    }
  }
}

void RestoreSoon() {
  if (RestorePending) {
    return;
  }
  RestorePending = true;
  QTimer::singleShot(0, qApp, [] {
    RestorePending = false;
    Restore();
  });
}

class FocusKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Hide || type == QEvent::WindowDeactivate) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      RestoreSoon();
    }
    return false;
  }
};

}  // namespace

// Starts keeping the focus; called as the application object comes up.
void StartKeepingFocus() {
  qApp->installEventFilter(new FocusKeeper(qApp));
}
