/*
 * Moves a wanted outer rectangle into a screen's available area, keeping its size, and places the
 * window by the result.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "platform/gui/FramePlacement.h"

QRect FittedOuterGeometry(const QRect& wanted, const QRect& available) {
  // One side too long is enough to give up both wanted coordinates.
  if (wanted.width() > available.width() || wanted.height() > available.height()) {
    return {available.topLeft(), wanted.size()};
  }
  // Left and up just enough for the right and bottom edges; never past the left and top ones.
  const int x =
      std::max(available.left(), std::min(wanted.left(), available.right() + 1 - wanted.width()));
  // QRect::bottom() is top + height - 1, hence the + 1: with bottom 1039 and height 600, a top of
  // 500 becomes 440.
  const int y =
      std::max(available.top(), std::min(wanted.top(), available.bottom() + 1 - wanted.height()));
  return {QPoint(x, y), wanted.size()};
}

void PlaceOuterGeometry(QWidget& window, const QRect& outer) {
  const QScreen* screen = QGuiApplication::screenAt(outer.topLeft());
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  const QRect fitted =
      screen != nullptr ? FittedOuterGeometry(outer, screen->availableGeometry()) : outer;
  PlaceByFrame(window, [fitted](const QMargins&) { return fitted; });
}
