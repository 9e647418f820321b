/*
 * Drives the main window as a user would and turns what it shows into values that tests can
 * compare. Window commands change the global History as well as the widgets, so StateOf gathers
 * both into one snapshot and ExpectSame compares two of them field by field. Reference images are
 * drawn from the same History, so Redrawn has to be called while it holds the flights the picture
 * should show.
 */
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimerEvent>

#include <algorithm>
#include <cstring>

#include "app/window/Controls.h"
#include "model/FlightHistory.h"
#include "platform/numbers/NumberText.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"
#include "tests/support/FreshWindow.h"

void WindowTest::SetUp() {
  SetMessagePresenter(&boxes);
  form = ShowFreshWindow(separator_, &ticks);
  // A fatal failure here makes gtest skip the test body but still run TearDown, where resetting
  // the null form does nothing.
  ASSERT_NE(form, nullptr) << "the window was never shown";
}

void WindowTest::TearDown() {
  // The window goes first, while the tick counter and the recorder it uses still exist. Left to
  // the destructor, members would go in reverse order of declaration, ticks and boxes before form.
  form.reset();
  SetMessagePresenter(nullptr);
}

void WindowTest::Calculate(const QString& speed, const QString& angle, const QString& colour,
                           bool animate) {
  form->Edit1->setText(speed);
  form->Edit2->setText(angle);
  // A name that is not in the list gives index −1, which leaves no colour chosen.
  form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(colour));
  form->CheckBox1->setChecked(animate);
  Press(form->Button1);
}

void WindowTest::Press(QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

void WindowTest::LetPressesLand() {
  EXPECT_TRUE(LandAcceptedPresses(*form)) << "a button stayed down";
}

// An accepted press usually takes two rounds: the first finds the button down and fires its timer,
// the second finds none down and returns true.
bool LandAcceptedPresses(QWidget& window) {
  const QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
  QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
  // A click may start a command whose own presses are accepted in turn; a few rounds see to
  // those too.
  for (int round = 0; round < 4; ++round) {
    bool anyDown = false;
    for (QAbstractButton* button : buttons) {
      if (!button->isDown()) {
        continue;
      }
      anyDown = true;
      // registeredTimers returns a list of its own, so a button may stop its timer while handling
      // the event without disturbing this loop.
      for (const QAbstractEventDispatcher::TimerInfo& timer :
           dispatcher->registeredTimers(button)) {
        QTimerEvent due(timer.timerId);
        QCoreApplication::sendEvent(button, &due);
      }
    }
    QCoreApplication::processEvents();
    if (!anyDown) {
      return true;
    }
  }
  // The fourth round may have landed the last press after noting it as down, so the buttons are
  // looked at once more.
  return std::none_of(buttons.begin(), buttons.end(),
                      [](const QAbstractButton* button) { return button->isDown(); });
}

// Index 0 is Button1 and index 8 is Button9, the same order as in StateOf.
ButtonStates WindowTest::Buttons() const {
  return {form->Button1->isEnabled(), form->Button2->isEnabled(), form->Button3->isEnabled(),
          form->Button4->isEnabled(), form->Button5->isEnabled(), form->Button6->isEnabled(),
          form->Button7->isEnabled(), form->Button8->isEnabled(), form->Button9->isEnabled()};
}

const QImage& WindowTest::Plot() const {
  return form->Image1->Picture.Surface();
}

bool WindowTest::PlotIsEmpty() const {
  return form->Image1->Picture.IsEmpty();
}

// The values must stand in the order of WindowState's fields. The plot is a deep copy, so later
// drawing cannot alter the snapshot; an empty plot becomes a null image, and two null images
// compare equal.
WindowState StateOf(const TForm1& form) {
  return {History,
          {form.Edit1->text(), form.Edit2->text(), form.Edit3->text(), form.Edit4->text()},
          {form.Button1->isEnabled(), form.Button2->isEnabled(), form.Button3->isEnabled(),
           form.Button4->isEnabled(), form.Button5->isEnabled(), form.Button6->isEnabled(),
           form.Button7->isEnabled(), form.Button8->isEnabled(), form.Button9->isEnabled()},
          form.Button9->text(),
          form.Memo1->isVisible(),
          form.CheckBox1->isChecked(),
          form.ComboBox1->currentIndex(),
          form.ComboBox1->view()->isVisible(),
          form.Memo1->verticalScrollBar()->value(),
          ExtraMarkupOn,
          form.Image1->Picture.IsEmpty() ? QImage() : form.Image1->Picture.Surface().copy()};
}

// Compares bit for bit where it matters: the stored doubles of every row.
void ExpectSame(const WindowState& expected, const WindowState& shown, const std::string& when) {
  SCOPED_TRACE(when);
  // Covers the whole table, whatever FlightCount says. Unlike ==, it tells 0.0 from −0.0 and
  // accepts a NaN with the same bits.
  EXPECT_EQ(std::memcmp(expected.History.FlightTable.data(), shown.History.FlightTable.data(),
                        sizeof shown.History.FlightTable),
            0)
      << "the rows differ";
  EXPECT_EQ(expected.History.FlightColors, shown.History.FlightColors);
  EXPECT_EQ(expected.History.FlightCount, shown.History.FlightCount);
  EXPECT_EQ(expected.History.CurrentFlight, shown.History.CurrentFlight);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(expected.Fields[i], shown.Fields[i]) << "Edit" << i + 1;
  }
  EXPECT_EQ(expected.Buttons, shown.Buttons);
  EXPECT_EQ(expected.HelpCaption, shown.HelpCaption);
  EXPECT_EQ(expected.HelpShown, shown.HelpShown);
  EXPECT_EQ(expected.Ticked, shown.Ticked);
  EXPECT_EQ(expected.Colour, shown.Colour);
  EXPECT_EQ(expected.ListOpen, shown.ListOpen);
  EXPECT_EQ(expected.MemoScroll, shown.MemoScroll);
  EXPECT_EQ(expected.Markup, shown.Markup);
  EXPECT_TRUE(expected.Plot == shown.Plot) << "the plot differs";
}

QImage Drawing(const std::function<void(PlotImage&)>& draw) {
  PlotImage image;
  draw(image);
  // The local image ends with this call, so the result gets pixels of its own.
  return image.Surface().copy();
}

// Only the two scales are taken from the given row; speed and angle come from each flight's own.
// Later flights are drawn over earlier ones.
void DrawStoredFlights(PlotImage& image, int count, const FlightRow& scales) {
  for (int i = 0; i < count; ++i) {
    const FlightRow& flight = History.FlightTable[i];
    SelectPenColor(image, History.FlightColors[i]);
    DrawFlight(image, 0, flight.Speed, flight.Angle, scales.ScaleX, scales.ScaleY);
  }
}

// With selected 1 and count 3, rows 0, 1 and 2 are all drawn at row 1's scales. The order of
// drawing matters to a pixel comparison: the flights come last, over the axes, labels and grid.
QImage Redrawn(int selected, int count, bool grid) {
  return Drawing([&](PlotImage& image) {
    const FlightRow& scales = History.FlightTable[selected];
    DrawAxes(image);
    DrawScaleLabels(image, scales.ScaleX, scales.ScaleY);
    if (grid) {
      DrawExtraMarkup(image);
    }
    DrawStoredFlights(image, count, scales);
  });
}
