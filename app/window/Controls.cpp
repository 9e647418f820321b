/*
 * Paints two passive controls that refuse the focus; each paint event draws afresh from the
 * members, with nothing cached between events.
 */
#include "app/window/Controls.h"

#include <QPainter>

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (Picture.IsEmpty()) {
    return;
  }
  QPainter painter(this);
  painter.drawImage(0, 0, Picture.Surface());
}

PanelControl::PanelControl(QWidget* parent, const QString& caption, const QColor& background)
    : QWidget(parent), caption_(caption), background_(background) {
  setFocusPolicy(Qt::NoFocus);
  // Qt then skips erasing the background, so paintEvent must cover every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PanelControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, background_);
  // The raised bevel: light along the top and left edge, shadow along the bottom and right.
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(area.topLeft(), area.topRight());
  painter.drawLine(area.topLeft(), area.bottomLeft());
  // Drawn after the light lines: the shared top-right and bottom-left corner pixels end up dark.
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(area.bottomLeft(), area.bottomRight());
  painter.drawLine(area.topRight(), area.bottomRight());
  painter.setPen(palette().color(QPalette::WindowText));
  // Inset by one pixel on each side to keep the caption inside the bevel.
  painter.drawText(area.adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextSingleLine, caption_);
}
