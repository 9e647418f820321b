// Keeps the window alive while a flight is traced in motion: the trace (TraceFlights,
// plot/FlightTracing.h) waits between two samples through the plot image's pacer, which idles
// through this. The window goes on answering the desktop, every mouse, keyboard, wheel and touch
// event that arrives meanwhile is dropped (not kept for later), and a request to close the window
// cuts the animation short; the window then closes once the command has ended. Only the
// animation's own repaints reach the screen meanwhile: each puts the plot alone (where no
// control lies over it) on the screen, and every other painting of the window (the result
// fields the command has already written, a part of the window uncovered on the desktop) is
// held back until the command has ended, when the whole window is painted once. The wait between
// two repaints sleeps in steps of a millisecond rather than keeping a core busy, which spares a
// laptop's battery; the pace is the same.
// Esc is the one input a trace answers: it finishes the trace at once, so that the rest of the
// flight is drawn without waiting or repainting and the command ends as if it had run its time.
#pragma once

#include <QObject>

#include <cstdint>

#include "platform/clock/TickCounter.h"

class PlotImage;
class QWidget;

class AnimationKeeper : public QObject {
 public:
  // Installs itself as the image's pacer and repaint hook; `control` is the widget that shows
  // the image.
  AnimationKeeper(QWidget& control, PlotImage& image);

  // The counter the pace is read from: a steady clock, unless a test gives its own.
  void SetTickSource(TickCounter* ticks);
  // True once the window was asked to close during the running command's animation.
  bool CutShort() const { return closeRequested_; }
  // True once Esc was pressed during the running command's animation.
  bool Hurried() const { return clock_.Hurried; }
  // Ends the running command's animation: drops the input still queued, then closes the window
  // if that was asked for. Does nothing after a command that did not animate.
  void Finish();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The source's readings, or, once hurried, readings 50 ms apart each, so that no wait is left.
  class PaceClock : public TickCounter {
   public:
    std::uint32_t GetTickCount() override;
    TickCounter* Source = nullptr;
    std::uint32_t Ahead = 0;  // [ms] added to the source's readings since the hurry began
    bool Hurried = false;
  };

  bool Idle();
  // Puts the plot, as far as no control covers it, on the screen at once and nothing else.
  void ShowPlotAlone();
  // True for an event that would paint a part of the window other than the plot's repaints.
  bool IsPainting(QObject* watched, QEvent* event) const;

  QWidget& control_;
  SteadyTickCounter steady_;
  PaceClock clock_;
  bool dropping_ = false;        // inside Idle or Finish: input is being dropped
  bool animated_ = false;        // the running command has idled at least once
  bool finishing_ = false;       // inside Finish: the trace is over, Esc is just a key
  bool closeRequested_ = false;  // a close request arrived while dropping
  bool paintHeld_ = false;       // a painting of the window was held back during the animation
};
