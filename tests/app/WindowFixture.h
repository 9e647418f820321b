// A fresh main window over an empty history for every test. Message boxes go to a recorder
// instead of the screen, and the animation runs on a fake tick counter, so that no test waits
// for real time. Reference drawings come from the plot library itself.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/body.h"
#include "platform/clock/TickCounter.h"
#include "platform/shell/MessageBox.h"

class PlotImage;
struct FlightRow;

struct ShownBox {
  enum Kind { Message, ErrorReport };
  Kind Type;
  QString Caption;
  QString Text;
};

// Notes every box; WhileShown, if set, runs while a box is open, as the user's doing meanwhile.
class RecordingPresenter : public MessagePresenter {
 public:
  void PresentMessage(const QString& caption, const QString& text) override {
    Shown.push_back({ShownBox::Message, caption, text});
    if (WhileShown) {
      WhileShown();
    }
  }
  void PresentErrorReport(const QString& caption, const QString& text) override {
    Shown.push_back({ShownBox::ErrorReport, caption, text});
    if (WhileShown) {
      WhileShown();
    }
  }
  std::vector<ShownBox> Shown;
  std::function<void()> WhileShown;
};

// Advances by Step on every reading and tells OnRead the number of the reading.
class FakeTicks : public TickCounter {
 public:
  std::uint32_t GetTickCount() override {
    ++Reads;
    if (OnRead) {
      OnRead(Reads);
    }
    Now += Step;
    return Now;
  }
  std::uint32_t Now = 0;
  std::uint32_t Step = 25;
  int Reads = 0;
  std::function<void(int)> OnRead;
};

// The enabled state of Button1 … Button9.
using ButtonStates = std::array<bool, 9>;

class WindowTest : public testing::Test {
 protected:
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

  std::unique_ptr<TForm1> form;
  RecordingPresenter boxes;
  FakeTicks ticks;
};

// What the plot library draws on a fresh image.
QImage Drawing(const std::function<void(PlotImage&)>& draw);
// Flights 0 … count − 1 in their colours at the given row's scales, none animated.
void DrawStoredFlights(PlotImage& image, int count, const FlightRow& scales);
// Axes, labels at one flight's scales, then the given flights in their colours at those scales.
QImage Redrawn(int selected, int count, bool grid);

// Colour names as the window holds them.
inline const char* const Turquoise = "Бирюзовый";
inline const char* const Red = "Красный";
