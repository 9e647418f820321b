// The window tests' fixture: a fresh main window over an empty history for every test
// (FreshWindow.h), with the full stop or the comma as the decimal separator. Message boxes go to
// a recorder instead of the screen, and the animation runs on a fake tick counter, so that no
// test waits for real time; a screen reader's presses land without waiting for Qt's timer
// (LandAcceptedPresses). Reference drawings come from the plot library itself.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window/body.h"
#include "model/FlightHistory.h"
#include "platform/clock/TickCounter.h"
#include "tests/support/RecordingPresenter.h"

class PlotImage;
class QWidget;

// The enabled state of Button1 … Button9.
using ButtonStates = std::array<bool, 9>;

class WindowTest : public testing::Test {
 protected:
  explicit WindowTest(char16_t separator = u'.') : separator_(separator) {}
  void SetUp() override;
  void TearDown() override;

  // Types the speed and the angle, picks the colour, sets the animation box and presses
  // "Рассчитать!".
  void Calculate(const QString& speed, const QString& angle,
                 const QString& colour = QStringLiteral("Бирюзовый"), bool animate = false);
  // Presses a button as the user would (only an enabled button reacts).
  static void Press(QPushButton* button);

  ButtonStates Buttons() const;
  const QImage& Plot() const;
  bool PlotIsEmpty() const;

  // Lets every press that a screen reader made and the window accepted land now
  // (LandAcceptedPresses, below); fails the test where one does not.
  void LetPressesLand();

  std::unique_ptr<TForm1> form;
  RecordingPresenter boxes;
  SteppingTickCounter ticks{25};  // 25 ms a reading: an animation waits two readings a dot

 private:
  char16_t separator_;
};

// A press through the accessibility interface (a screen reader's "press") shows the button down
// and clicks it when the button's own timer fires, 100 ms later; a press the window refused
// leaves the button up. This lets every accepted press in `window` land now, without the wait:
// each button that is down is handed the timer event it waits for, the one its timer would
// bring, so that it clicks the way it always does (pressed, released, clicked); then the events
// the clicks caused are processed. Returns whether every button is up again.
bool LandAcceptedPresses(QWidget& window);

// Everything of the window and the history that a command can change.
struct WindowState {
  FlightHistory History;
  QString Fields[4];
  ButtonStates Buttons{};
  QString HelpCaption;
  bool HelpShown = false;
  bool Ticked = false;
  int Colour = 0;
  bool ListOpen = false;
  int MemoScroll = 0;
  bool Markup = false;
  QImage Plot;
};
WindowState StateOf(const TForm1& form);
// Compares bit for bit where it matters: the stored doubles of every row.
void ExpectSame(const WindowState& expected, const WindowState& shown, const std::string& when);

// What the plot library draws on a fresh image.
QImage Drawing(const std::function<void(PlotImage&)>& draw);
// Flights 0 … count − 1 in their colours at the given row's scales, none animated.
void DrawStoredFlights(PlotImage& image, int count, const FlightRow& scales);
// Axes, labels at one flight's scales, then the given flights in their colours at those scales.
QImage Redrawn(int selected, int count, bool grid);

// Colour names as the window holds them.
inline const char* const Turquoise = "Бирюзовый";
inline const char* const Red = "Красный";
