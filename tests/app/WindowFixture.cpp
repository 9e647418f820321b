/*
 * Builds a fresh window for each test, drives it through its own widgets, and draws the reference
 * images its plot is compared with. The references read the program-wide History at the moment of
 * the call, so they follow whatever the window has stored by then.
 */
#include "WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/Controls.h"
#include "model/FlightHistory.h"
#include "platform/numbers/NumberText.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"

void WindowTest::SetUp() {
  ResetProgramState();
  DecimalSeparator = u'.';
  SetMessagePresenter(&boxes);
  form = std::make_unique<TForm1>();
  form->Image1->Animation.SetTickSource(&ticks);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void WindowTest::TearDown() {
  // The window must go before the fixture's own destruction, which would destroy ticks and boxes
  // ahead of form and leave the window pointing at a dead tick source.
  form.reset();
  SetMessagePresenter(nullptr);
}

void WindowTest::Calculate(const QString& speed, const QString& angle, const QString& colour,
                           bool animate) {
  form->Edit1->setText(speed);
  form->Edit2->setText(angle);
  // An unknown colour gives index -1, which leaves the box with no selection.
  form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(colour));
  form->CheckBox1->setChecked(animate);
  Press(form->Button1);
}

void WindowTest::Press(QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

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

QImage Drawing(const std::function<void(PlotImage&)>& draw) {
  PlotImage image;
  draw(image);
  // A deep copy, since image and its pixels end with this call.
  return image.Surface().copy();
}

void DrawStoredFlights(PlotImage& image, int count, const FlightRow& scales) {
  for (int i = 0; i < count; ++i) {
    const FlightRow& flight = History.FlightTable[i];
    SelectPenColor(image, History.FlightColors[i]);
    DrawFlight(image, 0, flight.Speed, flight.Angle, scales.ScaleX, scales.ScaleY);
  }
}

// selected chooses only the scales: Redrawn(0, 2, false) draws flights 0 and 1, both at flight 0's
// scales.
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
