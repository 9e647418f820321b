// The point readout over the plot: the metres under the pointer at the scale the plot was last
// drawn at, in both decimal separators, and nothing where no scale or no quadrant is shown. The
// expected metres are worked out by hand from the plot frame (origin at column 10, row 420; the
// selected flight's range spans 760 px and its height 400 px), never by the readout's code.
#include <QAccessible>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <string>

#include "app/window/Controls.h"
#include "platform/numbers/NumberText.h"
#include "tests/support/WindowFixture.h"

namespace {

class PointReadoutTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Qt shows tooltips only over the active window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override {
    QToolTip::hideText();
    WindowTest::TearDown();
  }

  // Rests the pointer on the plot pixel `at` until Qt asks for the tooltip (or moves it there
  // when the readout is already shown, which it then follows at once). It comes from the pixel
  // beside: Qt drops a move to where the pointer already is, also one left by an earlier test.
  void Hover(QPoint at) {
    QTest::mouseMove(form->Image1, at + QPoint(1, 0));
    QTest::mouseMove(form->Image1, at);
  }

  // Asks the plot for its tooltip at `at` at once, as Qt does once the pointer has rested there.
  void AskForTooltip(QPoint at) {
    QHelpEvent ask(QEvent::ToolTip, at, form->Image1->mapToGlobal(at));
    QCoreApplication::sendEvent(form->Image1, &ask);
  }

  // A press as a screen reader makes it: the pointer stays where it is.
  static void PressAccessibly(QPushButton* button) {
    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
  }

  static QString Shown() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }
  // What the readout shows once it reads `expected` (empty: once it has gone), or after 5 s.
  static std::string ShownSoon(const std::string& expected) {
    static_cast<void>(QTest::qWaitFor([&] { return Shown().toStdString() == expected; }, 5000));
    return Shown().toStdString();
  }
};

struct ReadoutCase {
  const char* Name;
  QPoint Pixel;      // on the plot image
  const char* Text;  // with "." as separator
};

// 10 m/s at 45°: range L = 10² / 9.8 = 10.2041 m, height H = L / 4 = 2.5510 m, so
// ScaleX = 760 / L = 74.48 px/m and ScaleY = 400 / H = 156.8 px/m. A pixel k columns right of
// the origin reads k / ScaleX, one k rows above it k / ScaleY, rounded to three decimals.
const ReadoutCase StartFlight[] = {
    // Beside the origin, clear of the first two dots (at (10, 420) and (15, 409)): 4 / 74.48 =
    // 0.0537 m and 4 / 156.8 = 0.0255 m, decimals filled up to three.
    {"beside the origin", {14, 416}, "x = 0.054 м; y = 0.026 м"},
    // The first ticks: 90 / 74.48 = 1.20838 m, 50 / 156.8 = 0.31888 m.
    {"first ticks", {100, 370}, "x = 1.208 м; y = 0.319 м"},
    // The landing column and the top row: the range and the height, 10.204 m and 2.551 m.
    {"range and height", {770, 20}, "x = 10.204 м; y = 2.551 м"},
    // On the trajectory's dots the readout is the sample's, from the physics: the first dot at
    // t = 0, both velocity components 10 cos 45° = 7.0711 m/s; the top dot at (389, 21), t =
    // 0.72 s, x = 7.0711 · 0.72 = 5.0912 m, y = 5.0912 − 9.8 · 0.72² / 2 = 2.5510 m, vy =
    // 7.0711 − 9.8 · 0.72 = 0.0151 m/s.
    {"first dot",
     {10, 420},
     "Полёт 1: t = 0.00 с; x = 0.000 м; y = 0.000 м; vx = 7.071 м/с; vy = 7.071 м/с"},
    {"top dot",
     {389, 21},
     "Полёт 1: t = 0.72 с; x = 5.091 м; y = 2.551 м; vx = 7.071 м/с; vy = 0.015 м/с"},
};

std::string WithSeparator(const char* text, char16_t separator) {
  return QString::fromUtf8(text).replace(u'.', QChar(separator)).toStdString();
}

}  // namespace

TEST_F(PointReadoutTest, TellsTheMetresUnderThePointerInEitherSeparator) {
  Calculate("10", "45");
  for (const char16_t separator : {u'.', u','}) {
    DecimalSeparator = separator;
    for (const ReadoutCase& c : StartFlight) {
      const std::string expected = WithSeparator(c.Text, separator);
      Hover(c.Pixel);
      EXPECT_EQ(ShownSoon(expected), expected) << c.Name;
    }
  }
  // The readout is a window of its own: the plot keeps every pixel.
  DecimalSeparator = u'.';
  EXPECT_EQ(Plot(), Redrawn(0, 1, false));
}

// Along the path of 20 m/s at 30°, the second of two flights: L = 400 sin 60° / 9.8 =
// 35.348 m and H = 100 / 19.6 = 5.102 m give ScaleX = 760 / L = 21.5005 px/m and ScaleY =
// 400 / H = 78.4 px/m; vx = 20 cos 30° = 17.3205 m/s throughout, vy = 10 − 9.8 t. The dot at
// t = 0.4 s: x = 6.9282 m (column 10 + trunc(148.96) = 158), y = 4 − 0.784 = 3.216 m (row
// 420 − trunc(252.13) = 168), vy = 6.08 m/s. At t = 1 s: x = 17.3205 m (column 382), y = 5.1 m
// (row 21), vy = 0.2 m/s. At t = 2 s: x = 34.6410 m (column 754), y = 0.4 m (row 389), vy =
// −9.6 m/s. Each read on its dot and a pixel beside it; the next dots lie 3.7 px right and
// 4 px up or down, farther away.
TEST_F(PointReadoutTest, ReadsTheTimePlaceAndSpeedOfTheDotsAlongThePath) {
  Calculate("10", "45");
  Calculate("20", "30");
  const ReadoutCase dots[] = {
      {"at 0.4 s",
       {158, 168},
       "Полёт 2: t = 0.40 с; x = 6.928 м; y = 3.216 м; vx = 17.321 м/с; vy = 6.080 м/с"},
      {"at 1 s",
       {382, 21},
       "Полёт 2: t = 1.00 с; x = 17.321 м; y = 5.100 м; vx = 17.321 м/с; vy = 0.200 м/с"},
      {"at 2 s",
       {754, 389},
       "Полёт 2: t = 2.00 с; x = 34.641 м; y = 0.400 м; vx = 17.321 м/с; vy = -9.600 м/с"},
  };
  for (const char16_t separator : {u'.', u','}) {
    DecimalSeparator = separator;
    for (const ReadoutCase& c : dots) {
      const std::string expected = WithSeparator(c.Text, separator);
      for (const QPoint offset : {QPoint(0, 0), QPoint(1, 1)}) {
        Hover(c.Pixel + offset);
        EXPECT_EQ(ShownSoon(expected), expected) << c.Name << " + " << offset.x();
      }
    }
  }
  // Off the path, the place again: 90 px right and 50 up of the origin at this scale.
  DecimalSeparator = u'.';
  Hover({100, 370});
  EXPECT_EQ(ShownSoon("x = 4.186 м; y = 0.638 м"), "x = 4.186 м; y = 0.638 м");
}

TEST_F(PointReadoutTest, FollowsTheScaleThePlotWasLastDrawnAt) {
  const QPoint rangeAndHeight{770, 20};
  Calculate("10", "45");
  // 20 m/s at 30°: L = 20² · sin 60° / 9.8 = 35.3479 m, H = 20² · sin² 30° / 19.6 = 5.1020 m.
  Calculate("20", "30");
  Hover(rangeAndHeight);
  EXPECT_EQ(ShownSoon("x = 35.348 м; y = 5.102 м"), "x = 35.348 м; y = 5.102 м");
  // Previous, pressed by a screen reader under the resting pointer, draws at the first flight's
  // scales again; the readout shown follows the redraw. (A key or a click hides any tooltip.)
  PressAccessibly(form->Button3);
  EXPECT_EQ(ShownSoon("x = 10.204 м; y = 2.551 м"), "x = 10.204 м; y = 2.551 м");
  // Markup on with nothing stored after Clear draws at row 0's scales, the first flight's.
  Press(form->Button7);
  Press(form->Button2);
  ASSERT_TRUE(PlotIsEmpty());
  AskForTooltip(rangeAndHeight);
  EXPECT_EQ(ShownSoon(""), "");
  Press(form->Button8);
  AskForTooltip(rangeAndHeight);
  EXPECT_EQ(ShownSoon("x = 10.204 м; y = 2.551 м"), "x = 10.204 м; y = 2.551 м");
  // A refused Calculate leaves the bare axes, which show no scale.
  Calculate("0", "45");
  AskForTooltip(rangeAndHeight);
  EXPECT_EQ(ShownSoon(""), "");
}

TEST_F(PointReadoutTest, ShowsNothingOnAnEmptyPlot) {
  Hover({400, 200});
  AskForTooltip({400, 200});
  EXPECT_EQ(Shown().toStdString(), "");
  EXPECT_TRUE(PlotIsEmpty());
}

TEST_F(PointReadoutTest, ShowsNothingOutsideTheQuadrantOrOffThePlot) {
  Calculate("10", "45");
  Hover({400, 200});
  EXPECT_TRUE(QTest::qWaitFor([] { return !Shown().isEmpty(); }, 5000));
  // Left of the vertical axis and below the horizontal one: only labels lie there.
  Hover({9, 200});
  EXPECT_EQ(ShownSoon(""), "");
  AskForTooltip({400, 421});
  EXPECT_EQ(ShownSoon(""), "");
  // Back on the plot, then off it onto the window beside it.
  Hover({400, 200});
  EXPECT_TRUE(QTest::qWaitFor([] { return !Shown().isEmpty(); }, 5000));
  QTest::mouseMove(form.get(), {900, 300});
  EXPECT_EQ(ShownSoon(""), "");
}

TEST_F(PointReadoutTest, GoesWhenTheHelpCoversThePlot) {
  Calculate("10", "45");
  Hover({400, 200});
  EXPECT_TRUE(QTest::qWaitFor([] { return !Shown().isEmpty(); }, 5000));
  PressAccessibly(form->Button9);
  EXPECT_EQ(ShownSoon(""), "");
  EXPECT_TRUE(form->Memo1->isVisible());
}

TEST_F(PointReadoutTest, ShowsNothingWhileACommandRuns) {
  Calculate("10", "45");
  // Midway through the trace of a second flight the labels already stand at its scales, but the
  // command has not ended: the plot is asked for its tooltip there and gives none.
  std::string duringTrace = "not asked";
  ticks.OnRead = [&](long read) {
    if (read == 20) {
      AskForTooltip({400, 200});
      duringTrace = Shown().toStdString();
    }
  };
  Calculate("20", "30", QStringLiteral("Красный"), true);
  ticks.OnRead = nullptr;
  EXPECT_EQ(duringTrace, "");
  AskForTooltip({770, 20});
  EXPECT_EQ(ShownSoon("x = 35.348 м; y = 5.102 м"), "x = 35.348 м; y = 5.102 м");
}
