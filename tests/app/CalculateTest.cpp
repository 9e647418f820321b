// The Calculate command: accepted flights, rejected input with its three messages, faults after
// the checks, the full history, and the animation that keeps the window alive.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/window/Controls.h"
#include "model/FlightHistory.h"
#include "platform/numbers/NumberText.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"
#include "tests/support/WindowFixture.h"

namespace {

const QString OutOfRange = QStringLiteral(
    "Неверные значения скорости v и угла а! V - величина положительная а - угол первой "
    "четверти: 0<a<90");
const QString TooFast = QStringLiteral(
    "7900 м/сек - это первая космическая скорость для предметов на Земле! При бо'льшей "
    "скорости он покинет нашу планету.");
const QString NotANumber = QStringLiteral("Неправильный ввод данных");

constexpr ButtonStates AtStart{true, false, false, false, false, false, false, false, true};
// After a flight is stored: Clear, the two maximum commands and markup on join in.
constexpr ButtonStates AfterFirstFlight{true, true, false, false, true, true, true, false, true};
constexpr ButtonStates AfterSecondFlight{true, true, true, false, true, true, true, false, true};

}  // namespace

TEST_F(WindowTest, FirstPressStoresTheStartValuesAndAnimatesThem) {
  Calculate("10", "45", Turquoise, true);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(form->Edit4->text(), "10.204");
  EXPECT_EQ(form->Edit3->text(), "2.551");
  EXPECT_EQ(History.FlightCount, 1);
  EXPECT_EQ(History.CurrentFlight, 0);
  EXPECT_EQ(History.FlightColors[0], Turquoise);
  EXPECT_EQ(Buttons(), AfterFirstFlight);
  // 145 dots, each waiting until the counter has moved on 50 ms: two readings of 25 ms apiece
  // after the sample's own one.
  EXPECT_EQ(ticks.Reads, 145 * 3);
  EXPECT_EQ(Plot(), Redrawn(0, 1, false));
}

TEST_F(WindowTest, SecondPressRescalesToTheNewFlightAndEachKeepsItsColour) {
  Calculate("10", "45", Turquoise);
  Calculate("20", "30", Red);
  EXPECT_EQ(form->Edit4->text(), "35.348");
  EXPECT_EQ(form->Edit3->text(), "5.102");
  EXPECT_EQ(History.FlightCount, 2);
  EXPECT_EQ(History.CurrentFlight, 1);
  EXPECT_EQ(History.FlightColors[0], Turquoise);
  EXPECT_EQ(History.FlightColors[1], Red);
  EXPECT_EQ(Buttons(), AfterSecondFlight);
  EXPECT_EQ(ticks.Reads, 0) << "nothing is animated with the box unticked";
  // Labels at flight 1's scales, then flight 0 in aqua and flight 1 in red above them.
  EXPECT_EQ(Plot(), Redrawn(1, 2, false));
  EXPECT_EQ(Plot().pixelColor(10, 420), QColor(255, 0, 0)) << "the newest dot lies on top";
}

TEST_F(WindowTest, OnlyTheNewestFlightIsAnimated) {
  Calculate("10", "45");
  Calculate("20", "30", Red, true);
  // Flight 1 (20 m/s at 30°) flies 2.04 s: 205 dots, three readings each.
  EXPECT_EQ(ticks.Reads, 205 * 3);
}

TEST_F(WindowTest, CalculateAfterBrowsingSelectsTheNewFlight) {
  Calculate("10", "45");
  Calculate("10", "80");
  Press(form->Button6);  // maximum range selects flight 0
  ASSERT_EQ(History.CurrentFlight, 0);
  Calculate("25", "60", Red);
  EXPECT_EQ(History.CurrentFlight, 2);
  EXPECT_EQ(Plot(), Redrawn(2, 3, false));
}

TEST_F(WindowTest, CalculateWithTheGridOnDrawsItUnderTheTrajectories) {
  Calculate("10", "45");
  Press(form->Button7);
  Calculate("20", "30", Red);
  EXPECT_EQ(Plot(), Redrawn(1, 2, true));
  EXPECT_TRUE(form->Button7->isEnabled());
  EXPECT_TRUE(form->Button8->isEnabled());
}

namespace {

struct Rejection {
  const char* Name;
  const char* Speed;
  const char* Angle;
  const QString* Message;
};
// Names the row in test listings, where the default would print its raw bytes.
void PrintTo(const Rejection& row, std::ostream* os) {
  *os << row.Name;
}

const Rejection Rejections[] = {
    {"ZeroSpeed", "0", "45", &OutOfRange},
    {"NegativeSpeed", "-5", "45", &OutOfRange},
    {"ZeroAngle", "10", "0", &OutOfRange},
    {"NegativeAngle", "10", "-30", &OutOfRange},
    {"RightAngle", "10", "90", &OutOfRange},
    {"ObtuseAngle", "10", "120", &OutOfRange},
    // The angle is checked before the speed's upper limit.
    {"TooFastAtObtuseAngle", "8000", "95", &OutOfRange},
    {"FirstCosmicSpeed", "7900", "45", &TooFast},
    {"EmptySpeed", "", "45", &NotANumber},
    {"LettersForSpeed", "abc", "45", &NotANumber},
    {"LettersForAngle", "10", "abc", &NotANumber},
    {"CommaWithFullStopSeparator", "10,5", "45", &NotANumber},
    // Beyond a double: too large is invalid input, too small becomes 0.
    {"SpeedTooLargeForADouble", "1e400", "45", &NotANumber},
    {"SpeedTooSmallForADouble", "1e-400", "45", &OutOfRange},
    {"AngleTooLargeForADouble", "10", "1e400", &NotANumber},
};

class RejectionTest : public WindowTest, public testing::WithParamInterface<Rejection> {};

}  // namespace

TEST_P(RejectionTest, ShowsItsMessageAndLeavesOnlyTheAxes) {
  const Rejection& row = GetParam();
  Calculate("10", "45");
  const FlightHistory before = History;
  const ButtonStates buttonsBefore = Buttons();

  Calculate(row.Speed, row.Angle, Red, true);

  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Type, ShownBox::Message);
  EXPECT_EQ(boxes.Shown[0].Text, *row.Message);
  EXPECT_EQ(Plot(), Drawing(DrawAxes));
  // Only the colour slot of the next flight is written; the rest stays as it was.
  EXPECT_EQ(History.FlightColors[1], Red);
  EXPECT_EQ(History.FlightCount, before.FlightCount);
  EXPECT_EQ(History.CurrentFlight, before.CurrentFlight);
  EXPECT_EQ(History.FlightTable[1].Speed, before.FlightTable[1].Speed);
  EXPECT_EQ(History.FlightTable[1].Angle, before.FlightTable[1].Angle);
  EXPECT_EQ(form->Edit1->text(), row.Speed);
  EXPECT_EQ(form->Edit2->text(), row.Angle);
  EXPECT_EQ(form->Edit3->text(), "2.551");
  EXPECT_EQ(form->Edit4->text(), "10.204");
  EXPECT_EQ(Buttons(), buttonsBefore);
  EXPECT_EQ(ticks.Reads, 0);
}

INSTANTIATE_TEST_SUITE_P(Calculate, RejectionTest, testing::ValuesIn(Rejections),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowTest, ValuesJustInsideTheLimitsPass) {
  Calculate("7899.99", "89.99");
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(History.FlightCount, 1);
}

TEST_F(WindowTest, TheUsersDecimalSeparatorIsTheOneRead) {
  DecimalSeparator = u',';
  Calculate("7899,99", "89,99");
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(History.FlightCount, 1);
  Calculate("10.5", "45");
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, NotANumber);
}

TEST_F(WindowTest, ARejectedPressLeavesTheHistoryForTheNextOne) {
  Calculate("10", "45");
  Calculate("abc", "45");
  Calculate("20", "30", Red);
  EXPECT_EQ(History.FlightCount, 2);
  EXPECT_EQ(Plot(), Redrawn(1, 2, false));
}

TEST_F(WindowTest, RangeTooSmallForADoubleGoesToTheErrorReport) {
  Calculate("1e-170", "45", Red);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Type, ShownBox::ErrorReport);
  EXPECT_EQ(boxes.Shown[0].Text, "Floating point division by zero.");
  EXPECT_EQ(History.FlightCount, 0);
  EXPECT_EQ(History.FlightColors[0], Red);
  EXPECT_EQ(History.FlightTable[0].Speed, 1e-170);
  EXPECT_EQ(form->Edit4->text(), "0");
  EXPECT_EQ(Buttons(), AtStart);
  EXPECT_EQ(Plot(), Drawing(DrawAxes));

  // The program goes on, and the next flight overwrites the partly written row.
  Calculate("10", "45");
  EXPECT_EQ(History.FlightCount, 1);
  EXPECT_EQ(History.FlightTable[0].Speed, 10.0);
  EXPECT_EQ(form->Edit4->text(), "10.204");
}

TEST_F(WindowTest, HeightTooSmallForADoubleKeepsTheRangeAlreadyShown) {
  Calculate("10", "45");
  // The range of 1e-300° still fits a double; its height does not.
  Calculate("10", "1e-300");
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Floating point division by zero.");
  EXPECT_EQ(History.FlightCount, 1);
  EXPECT_GT(History.FlightTable[1].ScaleX, 0.0);
  EXPECT_EQ(form->Edit4->text(), "0");
  EXPECT_EQ(form->Edit3->text(), "2.551");
  EXPECT_EQ(Buttons(), AfterFirstFlight);
}

TEST_F(WindowTest, AFullHistoryTakesNoMoreFlights) {
  // Slow flights, so that redrawing them all stays quick: 1 m/s, 1.01 m/s, … 2 m/s.
  for (int i = 0; i < MaxFlights; ++i) {
    Calculate(QString::number(1 + i / 100.0), "45");
  }
  ASSERT_TRUE(boxes.Shown.empty());
  ASSERT_EQ(History.FlightCount, MaxFlights);
  const QImage plot = Plot().copy();
  const ButtonStates buttons = Buttons();
  const std::string lastColour = History.FlightColors[MaxFlights - 1];

  Calculate("20", "30", Red);

  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Type, ShownBox::Message);
  EXPECT_EQ(boxes.Shown[0].Text,
            "Достигнуто наибольшее число траекторий: 101. Нажмите «Очистить», чтобы начать "
            "заново.");
  EXPECT_EQ(History.FlightCount, MaxFlights);
  EXPECT_EQ(History.CurrentFlight, MaxFlights - 1);
  EXPECT_EQ(History.FlightColors[MaxFlights - 1], lastColour);
  EXPECT_EQ(Plot(), plot);
  EXPECT_EQ(Buttons(), buttons);
  EXPECT_EQ(form->Edit4->text(), "0.408") << "2 m/s at 45°, the last flight stored";

  // Clear makes room again.
  Press(form->Button2);
  Calculate("20", "30", Red);
  EXPECT_EQ(History.FlightCount, 1);
}

TEST_F(WindowTest, InputDuringAnAnimationIsDroppedNotReplayed) {
  Calculate("10", "45");
  bool handledMeanwhile = false;
  ticks.OnRead = [&](int read) {
    if (read != 30) {
      return;
    }
    // A click on "Очистить", a key for the speed field and a wheel turn over the colour list,
    // as the window system would deliver them; and a timer, which must still run.
    const QPoint centre = form->Button2->rect().center();
    QCoreApplication::postEvent(
        form->Button2,
        new QMouseEvent(QEvent::MouseButtonPress, centre, form->Button2->mapToGlobal(centre),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        form->Button2,
        new QMouseEvent(QEvent::MouseButtonRelease, centre, form->Button2->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(form->Edit1,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
    QCoreApplication::postEvent(
        form->ComboBox1,
        new QWheelEvent(QPointF(5, 5), QPointF(form->ComboBox1->mapToGlobal(QPointF(5, 5))),
                        QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                        false));
    QTimer::singleShot(0, form.get(), [&] { handledMeanwhile = ticks.Reads < 145 * 3; });
  };
  Calculate("20", "30", Red, true);
  QCoreApplication::processEvents();

  EXPECT_TRUE(handledMeanwhile) << "the window kept handling its own events";
  EXPECT_EQ(ticks.Reads, 205 * 3) << "the animation ran to its end";
  EXPECT_EQ(History.FlightCount, 2) << "the click on Clear was dropped";
  EXPECT_TRUE(form->Button2->isEnabled());
  EXPECT_EQ(form->Edit1->text(), "20") << "the key was dropped";
  EXPECT_EQ(form->ComboBox1->currentIndex(), form->ComboBox1->findText(Red));

  // The same input outside an animation does reach the window.
  QTest::keyClick(form->Edit1, Qt::Key_7);
  EXPECT_EQ(form->Edit1->text(), "207");
}

TEST_F(WindowTest, ACloseRequestDuringAnAnimationEndsItAndTheProgram) {
  ticks.OnRead = [&](int read) {
    if (read == 30) {
      // What the window system sends when the user closes the window.
      QCoreApplication::postEvent(form->windowHandle(), new QCloseEvent);
    }
  };
  // Run the message loop as the program does; closing its only window ends it.
  QTimer press;
  press.setSingleShot(true);
  QObject::connect(&press, &QTimer::timeout, [&] { Calculate("10", "45", Turquoise, true); });
  press.start(0);
  bool timedOut = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  watchdog.start(10000);
  QApplication::exec();

  EXPECT_FALSE(timedOut) << "the message loop did not end with the window";
  EXPECT_LT(ticks.Reads, 40) << "the animation stopped at the request";
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(History.FlightCount, 0) << "the command ended with the animation";
  EXPECT_TRUE(boxes.Shown.empty());
}
