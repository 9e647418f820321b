// The metre labels of the ticks, as numbers and as text, for scales whose labels are known.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include <QString>

#include "model/FlightFormulas.h"
#include "platform/numbers/FloatError.h"
#include "platform/numbers/NumberText.h"
#include "plot/ScaleLabels.h"

namespace {

std::string Utf8(const std::u16string& text) {
  return QString::fromStdU16String(text).toStdString();
}

// The labels are written with the program-wide separator; these tests fix it to ".".
class ScaleLabelTest : public testing::Test {
 protected:
  void SetUp() override { DecimalSeparator = u'.'; }
  void TearDown() override { DecimalSeparator = saved_; }

 private:
  char16_t saved_ = DecimalSeparator;
};

struct AxisCase {
  const char* name;
  double scale;                    // [px/m]
  std::vector<double> values;      // [m] from the origin (or the lowest tick) on
  std::vector<std::string> texts;  // as written with "."
  // Tests are listed by the row's name.
  friend void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }
};

class HorizontalLabels : public ScaleLabelTest, public testing::WithParamInterface<AxisCase> {};
class VerticalLabels : public ScaleLabelTest, public testing::WithParamInterface<AxisCase> {};

TEST_P(HorizontalLabels, GiveTheKnownValuesAndTexts) {
  const AxisCase& c = GetParam();
  ASSERT_EQ(c.values.size(), 9u);
  ASSERT_EQ(c.texts.size(), 9u);
  for (int i = 0; i <= 8; ++i) {
    const ScaleLabel label = HorizontalTickLabel(c.scale, i);
    EXPECT_DOUBLE_EQ(label.Value, c.values[i]) << "tick " << i;
    EXPECT_EQ(Utf8(label.Text), c.texts[i]) << "tick " << i;
  }
}

TEST_P(VerticalLabels, GiveTheKnownValuesAndTexts) {
  const AxisCase& c = GetParam();
  ASSERT_EQ(c.values.size(), 7u);
  ASSERT_EQ(c.texts.size(), 7u);
  for (int i = 1; i <= 7; ++i) {
    const ScaleLabel label = VerticalTickLabel(c.scale, i);
    EXPECT_DOUBLE_EQ(label.Value, c.values[i - 1]) << "tick " << i;
    EXPECT_EQ(Utf8(label.Text), c.texts[i - 1]) << "tick " << i;
  }
}

// The window's start values, 10 m/s at 45°, with the scales computed as the model stores them.
double StartAngle() {
  return StoreDouble(DegreesToRadians(45));
}
double StartScaleX() {
  return ScaleFactor(RangePixels, StoreDouble(FlightRange(10, StartAngle())));
}
double StartScaleY() {
  return ScaleFactor(HeightPixels, StoreDouble(FlightHeight(10, StartAngle())));
}

auto CaseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Plot, HorizontalLabels,
    testing::Values(
        // A step of exactly 1 m keeps one decimal, which whole numbers do not show.
        AxisCase{"Scale90",
                 90,
                 {0, 1, 2, 3, 4, 5, 6, 7, 8},
                 {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
        AxisCase{"Scale9",
                 9,
                 {0, 10, 20, 30, 40, 50, 60, 70, 80},
                 {"0", "10", "20", "30", "40", "50", "60", "70", "80"}},
        // 0.1 reaches 1 after one multiplication by 10: one decimal.
        AxisCase{"Scale900",
                 900,
                 {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8},
                 {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"}},
        AxisCase{"Scale1800",
                 1800,
                 {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4},
                 {"0", "0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.35", "0.4"}},
        AxisCase{"Scale9000",
                 9000,
                 {0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08},
                 {"0", "0.01", "0.02", "0.03", "0.04", "0.05", "0.06", "0.07", "0.08"}},
        AxisCase{"Scale90000",
                 90000,
                 {0, 0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007, 0.008},
                 {"0", "0.001", "0.002", "0.003", "0.004", "0.005", "0.006", "0.007", "0.008"}},
        AxisCase{
            "Scale100000",
            100000,
            {0, 0.0009, 0.0018, 0.0027, 0.0036, 0.0045, 0.0054, 0.0063, 0.0072},
            {"0", "0.0009", "0.0018", "0.0027", "0.0036", "0.0045", "0.0054", "0.0063", "0.0072"}},
        // A range of about 633 km: a step of 75 km, one decimal that whole metres do not show.
        AxisCase{
            "Scale0p0012",
            0.0012,
            {0, 75000, 150000, 225000, 300000, 375000, 450000, 525000, 600000},
            {"0", "75000", "150000", "225000", "300000", "375000", "450000", "525000", "600000"}},
        // A step of 0.125 gets one decimal; 0.25 and 0.75 round to the even digit below, since
        // 0.1 as a double lies above one tenth.
        AxisCase{"Scale720",
                 720,
                 {0, 0.1, 0.2, 0.4, 0.5, 0.6, 0.7, 0.9, 1},
                 {"0", "0.1", "0.2", "0.4", "0.5", "0.6", "0.7", "0.9", "1"}},
        AxisCase{"StartValues",
                 StartScaleX(),
                 {0, 1.2, 2.4, 3.6, 4.8, 6, 7.3, 8.5, 9.7},
                 {"0", "1.2", "2.4", "3.6", "4.8", "6", "7.3", "8.5", "9.7"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Plot, VerticalLabels,
                         testing::Values(AxisCase{"Scale400",
                                                  400,
                                                  {0.1, 0.2, 0.4, 0.5, 0.6, 0.7, 0.9},
                                                  {"0.1", "0.2", "0.4", "0.5", "0.6", "0.7",
                                                   "0.9"}},
                                         AxisCase{"StartValues",
                                                  StartScaleY(),
                                                  {0.3, 0.6, 1, 1.3, 1.6, 1.9, 2.2},
                                                  {"0.3", "0.6", "1", "1.3", "1.6", "1.9", "2.2"}}),
                         CaseName);

TEST_F(ScaleLabelTest, StartScalesAreTheModelsValues) {
  EXPECT_DOUBLE_EQ(StartScaleX(), 74.48);
  EXPECT_NEAR(StartScaleY(), 156.8, 0.05);
}

struct DecimalsCase {
  const char* name;
  double step;  // [m]
  int decimals;
  // Tests are listed by the row's name.
  friend void PrintTo(const DecimalsCase& c, std::ostream* os) { *os << c.name; }
};

class LabelDecimalsFor : public testing::TestWithParam<DecimalsCase> {};

// One decimal from a step of 0.1 m upward, one more for each further factor of ten below.
TEST_P(LabelDecimalsFor, Step) {
  EXPECT_EQ(LabelDecimals(GetParam().step), GetParam().decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, LabelDecimalsFor,
    testing::Values(DecimalsCase{"Step75000", 75000, 1}, DecimalsCase{"Step1", 1, 1},
                    DecimalsCase{"Step0p125", 0.125, 1}, DecimalsCase{"Step0p1", 0.1, 1},
                    DecimalsCase{"Step0p09999", 0.09999, 2}, DecimalsCase{"Step0p05", 0.05, 2},
                    DecimalsCase{"Step0p01", 0.01, 2}, DecimalsCase{"Step0p001", 0.001, 3},
                    DecimalsCase{"Step0p0009", 0.0009, 4}, DecimalsCase{"Step1em7", 1e-7, 7}),
    CaseName);

// The text follows the program-wide separator.
TEST_F(ScaleLabelTest, TextUsesTheDecimalSeparator) {
  DecimalSeparator = u',';
  EXPECT_EQ(Utf8(HorizontalTickLabel(1800, 3).Text), "0,15");
  EXPECT_EQ(Utf8(VerticalTickLabel(400, 7).Text), "0,9");
}

// A zero scale fails at the step, before any value is formed.
TEST_F(ScaleLabelTest, ZeroScaleIsADivisionByZero) {
  for (int i : {0, 1, 8}) {
    try {
      HorizontalTickLabel(0, i);
      ADD_FAILURE() << "no error for tick " << i;
    } catch (const FloatError& e) {
      EXPECT_EQ(e.Kind(), FloatErrorKind::DivisionByZero);
    }
  }
  EXPECT_THROW(VerticalTickLabel(0, 1), FloatError);
}

}  // namespace
