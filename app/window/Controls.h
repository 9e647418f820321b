// The two kinds of control of the window that Qt has no widget for: the image that shows the
// plot, and the panel (a filled rectangle with a raised one-pixel bevel and a centred caption).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "app/window/AnimationKeeper.h"
#include "plot/PlotImage.h"

// Paints the plot image's surface unscaled at its top-left corner, or nothing while the image is
// empty, so that the window's background shows through. Repaints at once when the image asks.
class ImageControl : public QWidget {
 public:
  explicit ImageControl(QWidget* parent);

  PlotImage Picture;
  AnimationKeeper Animation{*this, Picture};

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A fixed caption: takes neither focus nor input.
class PanelControl : public QWidget {
 public:
  PanelControl(QWidget* parent, const QString& caption, const QColor& background);

  QString Caption() const { return caption_; }
  QColor Background() const { return background_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QColor background_;
};
