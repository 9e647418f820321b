#include "app/window/AnimationKeeper.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <thread>

#include "plot/PlotImage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint32_t AnimationKeeper::PaceClock::GetTickCount() {
  if (Hurried) {
    Ahead += 50;  // [ms] one whole wait per reading
  }
  return Source->GetTickCount() + Ahead;
}

AnimationKeeper::AnimationKeeper(QWidget& control, PlotImage& image) : control_(control) {
  clock_.Source = &steady_;
  image.SetAnimationPacer({&clock_, [this] { return Idle(); }});
  // Once hurried, the rest of the flight reaches the screen with the command's own repaint.
  image.SetRepaintHook([this] {
    if (!clock_.Hurried) {
      ShowPlotAlone();
    }
  });
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installEventFilter(this);
  }
}

void AnimationKeeper::ShowPlotAlone() {
  QWidget* window = control_.window();
  QBackingStore* store = window->backingStore();
  QWindow* handle = window->windowHandle();
  if (store != nullptr && handle != nullptr && handle->isExposed() && control_.isVisible()) {
    // The plot's area in the window, less every visible control stacked above it (the help
    // memo, when shown).
    const QPoint origin = control_.mapTo(window, QPoint(0, 0));
    QRegion shown(QRect(origin, control_.size()));
    bool above = false;
    for (QObject* child : control_.parentWidget()->children()) {
      auto* sibling = qobject_cast<QWidget*>(child);
      above = above || sibling == &control_;
      if (above && sibling != nullptr && sibling != &control_ && sibling->isVisible() &&
          !sibling->isWindow()) {
        shown -= QRect(sibling->mapTo(window, QPoint(0, 0)), sibling->size());
      }
    }
    if (!shown.isEmpty()) {
      store->beginPaint(shown);
      control_.render(store->paintDevice(), origin, shown.translated(-origin),
                      QWidget::RenderFlags());
      store->endPaint();
      store->flush(shown, handle);
    }
    return;
  }
  control_.repaint();  // a window not on the screen yet
}

bool AnimationKeeper::IsPainting(QObject* watched, QEvent* event) const {
  const QWidget* window = control_.window();
  switch (event->type()) {
    case QEvent::UpdateRequest:  // the window's own painting of what is due
      return watched == window;
    case QEvent::Expose:  // a part of the window uncovered on the desktop
      return watched == window->windowHandle();
    default:
      return false;
  }
}

void AnimationKeeper::SetTickSource(TickCounter* ticks) {
  clock_.Source = ticks != nullptr ? ticks : &steady_;
}

bool AnimationKeeper::Idle() {
  animated_ = true;
  if (clock_.Hurried) {
    return true;  // nothing more is waited for or handled until the command has ended
  }
  dropping_ = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  dropping_ = false;
  if (closeRequested_) {
    return false;
  }
  if (!clock_.Hurried) {
#ifdef __EMSCRIPTEN__
    // In a browser page the wait hands the page back to the browser (asyncify), which then
    // shows the repaints; a sleep of the thread would stop them. The browser hands over input
    // at once, during the wait, so it is dropped (and Esc heard) there too.
    dropping_ = true;
    emscripten_sleep(1);
    dropping_ = false;
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
  }
  return true;
}

void AnimationKeeper::Finish() {
  if (!animated_) {
    return;
  }
  // Input that arrived after the last wait is still queued; drop it too, so that nothing the
  // user did during the animation reaches the window afterwards.
  dropping_ = finishing_ = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  dropping_ = finishing_ = false;
  animated_ = false;
  clock_.Hurried = false;
  clock_.Ahead = 0;
  if (paintHeld_) {
    // What was held back is painted now, all of the window at once, once the command has
    // returned to the event loop. The request held back left Qt waiting for its answer, so a
    // new one is posted.
    paintHeld_ = false;
    QWidget* window = control_.window();
    window->update();
    QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  }
  if (closeRequested_) {
    closeRequested_ = false;
    control_.window()->close();
  }
}

bool AnimationKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (!dropping_) {
    return false;
  }
  if (event->type() == QEvent::Close && watched == control_.window()) {
    closeRequested_ = true;
    event->ignore();  // the window closes after the command, not in its middle
    return true;
  }
  if (animated_ && IsPainting(watched, event)) {
    paintHeld_ = true;
    return true;
  }
  if (event->type() == QEvent::KeyPress && animated_ && !finishing_ &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    clock_.Hurried = true;  // dropped like any key, but the trace finishes at once
  }
  return IsUserInput(event->type());
}
