// Previous, Next and the two maximum commands: the selection, the fields, the buttons and the
// order of the plot's layers.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/window/Controls.h"
#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "platform/numbers/FloatError.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"
#include "tests/support/WindowFixture.h"

namespace {

// One press and what the window shows after it.
struct Step {
  const char* Name;
  QPushButton* TForm1::*Button;
  int Selected;
  const char* Speed;
  const char* Angle;
  const char* Height;
  const char* Range;
  bool PreviousEnabled;
  bool NextEnabled;
};

// Next draws the labels last, over the trajectories and the grid.
QImage LabelsLast(int selected, int count, bool grid) {
  return Drawing([&](PlotImage& image) {
    const FlightRow& scales = History.FlightTable[selected];
    DrawAxes(image);
    if (grid) {
      DrawExtraMarkup(image);
    }
    DrawStoredFlights(image, count, scales);
    DrawScaleLabels(image, scales.ScaleX, scales.ScaleY);
  });
}

class BrowsingTest : public WindowTest {
 protected:
  void Walk(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.Name);
      Press(form.get()->*step.Button);
      EXPECT_EQ(History.CurrentFlight, step.Selected);
      EXPECT_EQ(form->Edit1->text(), step.Speed);
      EXPECT_EQ(form->Edit2->text(), step.Angle);
      EXPECT_EQ(form->Edit3->text(), step.Height);
      EXPECT_EQ(form->Edit4->text(), step.Range);
      EXPECT_EQ(form->Button3->isEnabled(), step.PreviousEnabled);
      EXPECT_EQ(form->Button4->isEnabled(), step.NextEnabled);
      const bool next = step.Button == &TForm1::Button4;
      EXPECT_EQ(Plot(), next ? LabelsLast(step.Selected, History.FlightCount, ExtraMarkupOn)
                             : Redrawn(step.Selected, History.FlightCount, ExtraMarkupOn));
    }
  }
};

}  // namespace

TEST_F(BrowsingTest, TwoFlightsByMaximumRangeThenMaximumHeight) {
  Calculate("10", "45");
  Calculate("10", "80");
  ASSERT_EQ(History.CurrentFlight, 1);
  ASSERT_TRUE(form->Button3->isEnabled());
  ASSERT_FALSE(form->Button4->isEnabled());
  Walk({
      {"MaximumRange", &TForm1::Button6, 0, "10", "45", "2.551", "10.204", true, false},
      {"MaximumHeight", &TForm1::Button5, 1, "10", "80", "4.948", "3.49", true, false},
  });
}

TEST_F(BrowsingTest, ThreeFlightsWalkedBackAndForth) {
  Calculate("10", "45");
  Calculate("20", "30");
  Calculate("25", "60");
  Walk({
      {"Previous", &TForm1::Button3, 1, "20", "30", "5.102", "35.348", true, true},
      {"PreviousAgain", &TForm1::Button3, 0, "10", "45", "2.551", "10.204", false, true},
      {"Next", &TForm1::Button4, 1, "20", "30", "5.102", "35.348", true, true},
      {"NextAgain", &TForm1::Button4, 2, "25", "60", "23.916", "55.231", true, false},
  });
}

TEST_F(BrowsingTest, OneFlightIsSelectedByBothMaximumCommands) {
  Calculate("10", "45");
  Walk({
      {"MaximumHeight", &TForm1::Button5, 0, "10", "45", "2.551", "10.204", false, false},
      {"MaximumRange", &TForm1::Button6, 0, "10", "45", "2.551", "10.204", false, false},
  });
}

TEST_F(BrowsingTest, TheGridIsDrawnWhenItIsOn) {
  Calculate("10", "45");
  Calculate("20", "30");
  Press(form->Button7);
  Walk({
      {"Previous", &TForm1::Button3, 0, "10", "45", "2.551", "10.204", false, true},
      {"Next", &TForm1::Button4, 1, "20", "30", "5.102", "35.348", true, false},
      {"MaximumHeight", &TForm1::Button5, 1, "20", "30", "5.102", "35.348", true, false},
  });
}

TEST_F(BrowsingTest, LabelsLieOverTheDotsAfterNextOnlyAndNothingIsAnimated) {
  // The steep flight's dots cross the labels of the vertical axis at either flight's scales.
  Calculate("10", "45");
  Calculate("10", "80");
  form->CheckBox1->setChecked(true);
  Press(form->Button3);
  const QImage dotsOnTop = Redrawn(0, 2, false);
  ASSERT_NE(dotsOnTop, LabelsLast(0, 2, false)) << "the layers must overlap somewhere";
  EXPECT_EQ(Plot(), dotsOnTop);
  Press(form->Button4);
  const QImage labelsOnTop = LabelsLast(1, 2, false);
  ASSERT_NE(labelsOnTop, Redrawn(1, 2, false));
  EXPECT_EQ(Plot(), labelsOnTop);
  Press(form->Button6);
  EXPECT_EQ(Plot(), Redrawn(0, 2, false));
  EXPECT_EQ(ticks.Reads, 0);
}

namespace {

struct ShownAngle {
  const char* Name;
  const char* Entered;
  const char* Shown;
};
// Names the row in test listings, where the default would print its raw bytes.
void PrintTo(const ShownAngle& row, std::ostream* os) {
  *os << row.Name;
}

const ShownAngle ShownAngles[] = {
    {"RoundsUp", "30.7", "31"},
    {"HalfDegreeRoundsToEven", "0.5", "0"},
    // Stored in radians, 30.5° comes back as 30.4999999999999974.
    {"JustBelowAHalf", "30.5", "30"},
    {"Whole", "45", "45"},
};

class ShownAngleTest : public WindowTest, public testing::WithParamInterface<ShownAngle> {};

}  // namespace

TEST_P(ShownAngleTest, IsTheStoredAngleInWholeDegrees) {
  Calculate("10", GetParam().Entered);
  Calculate("0.01", "45");  // lower and shorter, so both maximum commands pick the first
  Press(form->Button5);
  EXPECT_EQ(form->Edit2->text(), GetParam().Shown);
  Press(form->Button2);
  Calculate("10", GetParam().Entered);
  Calculate("0.01", "45");
  Press(form->Button3);
  EXPECT_EQ(form->Edit2->text(), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Browsing, ShownAngleTest, testing::ValuesIn(ShownAngles),
                         [](const auto& info) { return std::string(info.param.Name); });

namespace {

// A speed at 45° whose value, rounded to a double, comes out below (or, asked for the opposite,
// not below) the unrounded value.
int SpeedWhoseRounding(FlightValue value, bool lowers) {
  const double angle = StoreDouble(DegreesToRadians(45));
  for (int speed = 1; speed < 1000; ++speed) {
    const Extended exact = value(speed, angle);
    if ((exact > StoreDouble(exact)) == lowers) {
      return speed;
    }
  }
  return 0;
}

struct TwinRow {
  const char* Name;
  FlightValue Value;
  QPushButton* TForm1::*Button;
  bool Lowered;
  int Selected;
};
// Names the row in test listings, where the default would print its raw bytes.
void PrintTo(const TwinRow& row, std::ostream* os) {
  *os << row.Name;
}

const TwinRow Twins[] = {
    // Rounding lowered the best value: the later twin's unrounded value beats it.
    {"HeightRoundedDown", FlightHeight, &TForm1::Button5, true, 1},
    {"HeightNotRoundedDown", FlightHeight, &TForm1::Button5, false, 0},
    {"RangeRoundedDown", FlightRange, &TForm1::Button6, true, 1},
    {"RangeNotRoundedDown", FlightRange, &TForm1::Button6, false, 0},
};

class TwinFlightTest : public WindowTest, public testing::WithParamInterface<TwinRow> {};

}  // namespace

TEST_P(TwinFlightTest, TheMaximumCommandsPickByTheRoundedBestValue) {
  const TwinRow& row = GetParam();
  const int speed = SpeedWhoseRounding(row.Value, row.Lowered);
  ASSERT_GT(speed, 0);
  Calculate(QString::number(speed), "45");
  Calculate(QString::number(speed), "45");
  Press(form->Button3);  // select flight 0 first, so that the command has to choose
  Press(form.get()->*row.Button);
  EXPECT_EQ(History.CurrentFlight, row.Selected) << "speed " << speed;
}

INSTANTIATE_TEST_SUITE_P(Browsing, TwinFlightTest, testing::ValuesIn(Twins),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BrowsingTest, PreviousAndNextNeverLeaveTheStoredFlights) {
  // Called directly, past the disabled buttons: with nothing to step to they do nothing.
  form->Button3Click(form->Button3);
  form->Button4Click(form->Button4);
  EXPECT_EQ(History.CurrentFlight, 0);
  EXPECT_TRUE(PlotIsEmpty());

  Calculate("10", "45");
  Calculate("20", "30");
  const QImage atLast = Plot().copy();
  form->Button4Click(form->Button4);
  EXPECT_EQ(History.CurrentFlight, 1);
  EXPECT_EQ(Plot(), atLast);

  Press(form->Button3);
  const QImage atFirst = Plot().copy();
  form->Button3Click(form->Button3);
  EXPECT_EQ(History.CurrentFlight, 0);
  EXPECT_EQ(Plot(), atFirst);
}
