// The flight formulas and the history's store, show and select paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "platform/numbers/ExtendedMath.h"
#include "platform/numbers/FloatError.h"
#include "platform/numbers/NumberText.h"

namespace {

// Stores one flight as the window does, through every step, and commits it.
void StoreFlight(FlightHistory& history, Extended speed, Extended degrees) {
  StoreFlightInput(history, speed, degrees);
  StoreFlightRange(history);
  StoreFlightHeight(history);
  CommitFlight(history);
}

struct KnownFlight {
  const char* name;
  double speed;        // [m/s]
  double degrees;      // [°] as typed
  const char* range;   // [m] as shown
  const char* height;  // [m] as shown
  int degreesBack;     // [°] as shown back
};
void PrintTo(const KnownFlight& f, std::ostream* os) {
  *os << f.name;
}

std::string Shown(double value) {
  const std::u16string text = WriteNumber(value, u'.');
  return std::string(text.begin(), text.end());
}

class KnownFlights : public testing::TestWithParam<KnownFlight> {};

// Each row is a flight whose shown values are known. The display rounding multiplies by the
// stored 0.001, which lies above one thousandth, so the rounded value is compared as text.
TEST_P(KnownFlights, StoresAndShowsTheKnownValues) {
  const KnownFlight& f = GetParam();
  FlightHistory history;
  StoreFlightInput(history, f.speed, f.degrees);
  const double range = StoreFlightRange(history);
  const double height = StoreFlightHeight(history);
  CommitFlight(history);

  EXPECT_EQ(Shown(DisplayRound(range)), f.range);
  EXPECT_EQ(Shown(DisplayRound(height)), f.height);
  const ShownFlight shown = ShowStoredFlight(history, 0);
  EXPECT_EQ(shown.Range, DisplayRound(range));
  EXPECT_EQ(shown.Height, DisplayRound(height));
  EXPECT_EQ(shown.Speed, f.speed);
  EXPECT_EQ(shown.Degrees, f.degreesBack);
}

INSTANTIATE_TEST_SUITE_P(
    Model, KnownFlights,
    testing::Values(KnownFlight{"Start10At45", 10, 45, "10.204", "2.551", 45},
                    KnownFlight{"Steep10At80", 10, 80, "3.49", "4.948", 80},
                    KnownFlight{"Flat10At0_5", 10, 0.5, "0.178", "0", 0},  // 0.49999… back
                    KnownFlight{"Mid25At60", 25, 60, "55.231", "23.916", 60},
                    KnownFlight{"Fastest7899At89_9", 7899, 89.9, "22224.123", "3183367.905", 90},
                    // 30.5° stored as radians comes back as 30.4999999999999974.
                    KnownFlight{"HalfDegreeGoesDown", 10, 30.5, "8.925", "1.314", 30},
                    KnownFlight{"FractionRoundsUp", 10, 30.7, "8.959", "1.33", 31}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlightFormulas, StartFlightExactValues) {
  const double angle = static_cast<double>(DegreesToRadians(45));
  const double range = StoreDouble(FlightRange(10, angle));
  const double height = StoreDouble(FlightHeight(10, angle));
  EXPECT_EQ(range, 10.204081632653061);
  EXPECT_EQ(height, 2.5510204081632653);
  EXPECT_EQ(ScaleFactor(RangePixels, range), 74.480000000000004);
  EXPECT_EQ(ScaleFactor(HeightPixels, height), 156.80000000000001);
  EXPECT_NEAR(static_cast<double>(FlightTime(10, angle)), 1.443, 5e-4);
}

TEST(FlightFormulas, PositionStartsAtOriginAndPeaksAtHalfTime) {
  const double angle = static_cast<double>(DegreesToRadians(45));
  const FlightPoint start = FlightPosition(10, angle, 0);
  EXPECT_EQ(start.X, 0);
  EXPECT_EQ(start.Y, 0);
  const double half = static_cast<double>(FlightTime(10, angle) / 2);
  const FlightPoint top = FlightPosition(10, angle, half);
  EXPECT_NEAR(static_cast<double>(top.Y), 2.5510204081632653, 1e-12);
  EXPECT_NEAR(static_cast<double>(top.X), 10.204081632653061 / 2, 1e-12);
}

// The position's bits are those of the order written beside FlightPosition, worked out here
// step by step, and its parts give the very same bits: the velocity worked out once for a
// flight and the fall once for a time, as the plot's tracing does. The cases span the window's
// speeds, angles and times; a regrouped product or sum moves the last bit in some of them.
TEST(FlightFormulas, PositionFollowsItsWrittenOrderAlsoFromItsParts) {
  struct Case {
    double speed, degrees, time;  // [m/s], [°], [s]
  };
  const Case cases[] = {{10, 45, 0.73},        {10, 45, 1.44},    {4.9, 30, 0.01},
                        {7899, 89.9, 1612.34}, {7899, 0.1, 2.81}, {300, 60, 52.99},
                        {1e-3, 0.01, 3e-7},    {25, 60, 3.3},     {60, 75, 11.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " m/s, " << c.degrees << "°, " << c.time << " s");
    const double angle = StoreDouble(DegreesToRadians(c.degrees));
    const Extended v = c.speed;
    const Extended a = angle;
    const Extended t = c.time;
    const Extended cosV = CosExt(a) * v;
    const Extended x = cosV * t;
    const Extended sinV = SinExt(a) * v;
    const Extended gt = G * t;
    const Extended fall = (gt * t) / 2;
    const Extended y = (sinV * t) - fall;
    const FlightPoint p = FlightPosition(c.speed, angle, c.time);
    EXPECT_TRUE(p.X == x);
    EXPECT_TRUE(p.Y == y);
    const FlightVelocity u = LaunchVelocity(c.speed, angle);
    EXPECT_TRUE(u.Along == cosV);
    EXPECT_TRUE(u.Up == sinV);
    EXPECT_TRUE(FallAt(t) == fall);
    const FlightPoint q = PositionAt(u, t, FallAt(t));
    EXPECT_TRUE(q.X == x);
    EXPECT_TRUE(q.Y == y);
  }
}

struct Fault {
  const char* name;
  double speed;
  double degrees;
  bool inRange;  // the fault comes in the range step, else in the height step
  FloatErrorKind kind;
};
void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

class StoreFaults : public testing::TestWithParam<Fault> {};

// A fault after the input checks leaves what was written before it and stores no flight.
TEST_P(StoreFaults, RaiseAtTheirStepAndKeepWhatWasWritten) {
  const Fault& f = GetParam();
  FlightHistory history;
  StoreFlight(history, 10, 45);
  history.FlightTable[1].ScaleX = -1;  // a marker that a step must overwrite or keep
  history.FlightTable[1].ScaleY = -1;

  StoreFlightInput(history, f.speed, f.degrees);
  EXPECT_EQ(history.FlightTable[1].Speed, f.speed);
  try {
    StoreFlightRange(history);
    ASSERT_FALSE(f.inRange) << "the range step should have raised";
    StoreFlightHeight(history);
    FAIL() << "the height step should have raised";
  } catch (const FloatError& e) {
    EXPECT_EQ(e.Kind(), f.kind);
  }
  EXPECT_EQ(history.FlightTable[1].ScaleX == -1, f.inRange);
  EXPECT_EQ(history.FlightTable[1].ScaleY, -1);
  EXPECT_EQ(history.FlightCount, 1);
  EXPECT_EQ(history.CurrentFlight, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Model, StoreFaults,
    testing::Values(
        // The range 1e-400 m is zero as a double: the scale divides by zero.
        Fault{"RangeZero", 1e-200, 45, true, FloatErrorKind::DivisionByZero},
        Fault{"RangeZeroAt1e170", 1e-170, 45, true, FloatErrorKind::DivisionByZero},
        // The range 1e-307 m is a double, but 760 / range is not.
        Fault{"ScaleXTooLarge", 1e-153, 45, true, FloatErrorKind::Overflow},
        // The range of 1e-160° is fine; the height is subnormal and 400 / height too large.
        Fault{"ScaleYTooLarge", 10, 1e-160, false, FloatErrorKind::Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlightHistory, InputTooLargeForADoubleRaisesOverflowAndWritesNothing) {
  FlightHistory history;
  history.FlightTable[0].Speed = 3;
  EXPECT_THROW(StoreFlightInput(history, 1e400L, 45), FloatError);
  EXPECT_THROW(StoreFlightInput(history, 10, 1e400L), FloatError);
  EXPECT_EQ(history.FlightTable[0].Speed, 3);
  EXPECT_EQ(history.FlightTable[0].Angle, 0);
}

TEST(FlightHistory, FillsTheLastRowAndClearedHistoryReusesRowZero) {
  FlightHistory history;
  for (int i = 0; i < MaxFlights; ++i) {
    StoreFlight(history, 1 + i, 45);
  }
  EXPECT_EQ(history.FlightCount, MaxFlights);
  EXPECT_EQ(history.CurrentFlight, MaxFlights - 1);
  EXPECT_EQ(history.FlightTable[100].Speed, 101);

  history.FlightCount = 0;  // what Clear does
  history.CurrentFlight = 0;
  StoreFlight(history, 20, 30);
  EXPECT_EQ(history.FlightCount, 1);
  EXPECT_EQ(history.FlightTable[0].Speed, 20);
  EXPECT_EQ(history.FlightTable[1].Speed, 2);  // later rows keep what they held
}

struct Selection {
  const char* name;
  FlightValue value;
  int speed;    // [m/s] of two identical flights after a smaller one
  int degrees;  // [°]
  int selected;
};
void PrintTo(const Selection& s, std::ostream* os) {
  *os << s.name;
}

class SelectTwins : public testing::TestWithParam<Selection> {};

// Two identical flights share the greatest value. The later one takes over only when storing
// the common value as a double made it smaller, since it is compared unrounded.
TEST_P(SelectTwins, LaterTwinWinsOnlyWhenRoundingLoweredTheValue) {
  const Selection& s = GetParam();
  FlightHistory history;
  StoreFlight(history, 0.01, 45);  // far below the twins
  StoreFlight(history, s.speed, s.degrees);
  StoreFlight(history, s.speed, s.degrees);

  const FlightRow& twin = history.FlightTable[1];
  const Extended exact = s.value(twin.Speed, twin.Angle);
  const bool lowered = StoreDouble(exact) < exact;
  ASSERT_EQ(lowered, s.selected == 2) << "the row's premise about the rounding no longer holds";
  EXPECT_EQ(SelectByMaximum(history, s.value), s.selected);
}

INSTANTIATE_TEST_SUITE_P(Model, SelectTwins,
                         testing::Values(Selection{"RangeRoundedDown", FlightRange, 1, 4, 2},
                                         Selection{"RangeRoundedUp", FlightRange, 1, 2, 1},
                                         Selection{"HeightRoundedDown", FlightHeight, 1, 4, 2},
                                         Selection{"HeightRoundedUp", FlightHeight, 1, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlightHistory, SelectByMaximumPicksTheEarliestGreatest) {
  FlightHistory history;
  StoreFlight(history, 10, 45);
  StoreFlight(history, 10, 80);
  StoreFlight(history, 5, 45);
  EXPECT_EQ(SelectByMaximum(history, FlightRange), 0);
  EXPECT_EQ(SelectByMaximum(history, FlightHeight), 1);
  history.FlightCount = 1;
  EXPECT_EQ(SelectByMaximum(history, FlightHeight), 0);
}

TEST(FlightHistory, ProgramWideInstanceStartsEmpty) {
  History = FlightHistory{};
  EXPECT_EQ(History.FlightCount, 0);
  EXPECT_EQ(History.CurrentFlight, 0);
  EXPECT_EQ(History.FlightTable[100].ScaleY, 0.0);
  EXPECT_TRUE(History.FlightColors[100].empty());
}

}  // namespace
