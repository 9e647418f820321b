// The window under a finger in the browser: what a tablet or a phone asks of it beyond the
// mouse's clicks, which a tap already gives (Qt turns an unused touch into a click).
//
// A tap on a field focuses it as Tab does, its text selected, so that what is typed replaces
// it; an editable field also gets the page's typing input laid over it and focused (web/page.js),
// which opens the on-screen keyboard, and what that keyboard or an input method commits comes
// back here whole, as the field's input method text. (Qt's own input method for the web is left
// out, QT_IM_MODULE below: it focuses an input far off the page, which scrolls the field out of
// view, and keeps only the last letter of a word committed at once.)
//
// A touch and hold on the plot opens the lesson's menu, as a right-click does.
#include <QApplication>
#include <QBasicTimer>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QScreen>
#include <QString>
#include <QTimerEvent>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/bind.h>

#include <string>

#include "app/window/CommandGuard.h"

EM_JS(void, FlightTypingShow, (int left, int top, int width, int height), {
  if (window.flightTyping) {
    window.flightTyping.show(left, top, width, height);
  }
});

EM_JS(void, FlightTypingHide, (), {
  if (window.flightTyping) {
    window.flightTyping.hide();
  }
});

namespace {

// Before the application object: Qt's web platform creates its input method at start.
const bool kNoQtInputMethod = qputenv("QT_IM_MODULE", "none");

constexpr int kHoldMs = 600;    // [ms] a touch held this long on the plot opens the menu
constexpr int kHoldSlack = 12;  // [px] the finger may move this far and still be holding

bool ByTouch(const QEvent* event) {
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  return mouse->pointingDevice() != nullptr &&
         mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
}

class TouchInput final : public QObject {
 public:
  TouchInput() {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (typingInto_ != nullptr && now != typingInto_) {
        typingInto_ = nullptr;
        FlightTypingHide();
      }
    });
  }

  // Text committed by the on-screen keyboard or an input method, or the composition so far.
  void Commit(const QString& text) {
    if (typingInto_ == nullptr || !typingInto_->hasFocus()) {
      return;
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(typingInto_, &event);
  }

  void Compose(const QString& text) {
    if (typingInto_ == nullptr || !typingInto_->hasFocus()) {
      return;
    }
    QInputMethodEvent event(text, {});
    QCoreApplication::sendEvent(typingInto_, &event);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (!ByTouch(event) || !watched->isWidgetType()) {
          return false;
        }
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
          Tapped(field);
          swallowing_ = true;
          return true;
        }
        if (watched->objectName() == QStringLiteral("Image1") && !hold_.isActive()) {
          holdOn_ = static_cast<QWidget*>(watched);
          holdAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
          hold_.start(kHoldMs, this);
        }
        return false;
      case QEvent::MouseMove:
        if (!ByTouch(event)) {
          return false;
        }
        if (hold_.isActive() && watched == holdOn_ &&
            (static_cast<QMouseEvent*>(event)->position().toPoint() - holdAt_).manhattanLength() >
                kHoldSlack) {
          hold_.stop();
        }
        return swallowing_;
      case QEvent::MouseButtonRelease:
        if (!ByTouch(event)) {
          return false;
        }
        hold_.stop();
        if (swallowing_) {
          swallowing_ = false;
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != hold_.timerId()) {
      QObject::timerEvent(event);
      return;
    }
    hold_.stop();
    if (holdOn_ == nullptr || CommandRunning()) {
      return;
    }
    QContextMenuEvent menu(QContextMenuEvent::Mouse, holdAt_, holdOn_->mapToGlobal(holdAt_));
    QCoreApplication::sendEvent(holdOn_, &menu);
  }

 private:
  // Focuses the field as Tab does (QLineEdit selects its text for that reason) and, where it
  // takes typing, lays the page's typing input over it.
  void Tapped(QLineEdit* field) {
    field->setFocus(Qt::TabFocusReason);
    if (!field->hasFocus()) {
      return;
    }
    field->selectAll();
    if (field->isReadOnly()) {
      return;
    }
    typingInto_ = field;
    const QScreen* screen = field->screen();
    const QPoint at = field->mapToGlobal(QPoint(0, 0)) -
                      (screen != nullptr ? screen->geometry().topLeft() : QPoint());
    FlightTypingShow(at.x(), at.y(), field->width(), field->height());
  }

  QPointer<QLineEdit> typingInto_;
  QPointer<QWidget> holdOn_;
  QPoint holdAt_;
  QBasicTimer hold_;
  bool swallowing_ = false;
};

TouchInput* touchInput = nullptr;

void TypingCommit(const std::string& utf8) {
  if (touchInput != nullptr && !utf8.empty()) {
    touchInput->Commit(QString::fromStdString(utf8));
  }
}

void TypingPreedit(const std::string& utf8) {
  if (touchInput != nullptr) {
    touchInput->Compose(QString::fromStdString(utf8));
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(flight_web_touch) {
  emscripten::function("flightTypingCommit", &TypingCommit);
  emscripten::function("flightTypingPreedit", &TypingPreedit);
}

// Makes the window answer touch as above; called once by the web start (web/WebStart.cpp), as
// the application object comes up.
void UseTouchInput() {
  (void)kNoQtInputMethod;
  touchInput = new TouchInput;
  qApp->installEventFilter(touchInput);
}
