// Keeps the window alive while DrawFlight traces a trajectory in motion. The plot image's pacer
// idles through it: the window goes on painting and answering the desktop, every mouse, keyboard,
// wheel and touch event that arrives meanwhile is dropped (not kept for later), and a request to
// close the window cuts the animation short; the window then closes once the command has ended.
#pragma once

#include <QObject>

#include "platform/TickCounter.h"

class PlotImage;
class QWidget;

class AnimationKeeper : public QObject {
 public:
  // Installs itself as the image's pacer; `control` is the widget that shows the image.
  AnimationKeeper(QWidget& control, PlotImage& image);

  // True once the window was asked to close during the running command's animation.
  bool CutShort() const { return closeRequested_; }
  // Ends the running command's animation: drops the input still queued, then closes the window
  // if that was asked for. Does nothing after a command that did not animate.
  void Finish();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Idle();

  QWidget& control_;
  SteadyTickCounter ticks_;
  bool dropping_ = false;        // inside Idle or Finish: input is being dropped
  bool animated_ = false;        // the running command has idled at least once
  bool closeRequested_ = false;  // a close request arrived while dropping
};
