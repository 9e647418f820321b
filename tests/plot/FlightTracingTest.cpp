// The fast tracing of flights against the plain one, sample by sample and whole image by whole
// image: the hoisted sampler, the stamped dot, and every shortcut of DrawFlight must leave
// exactly the pixels that a MoveTo and LineTo on every sample leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "PlotTestSupport.h"
#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "platform/clock/TickCounter.h"
#include "platform/numbers/FloatError.h"
#include "platform/numbers/NumberText.h"
#include "plot/Drawing.h"
#include "plot/FlightSamples.h"
#include "plot/PenStamp.h"
#include "plot/PlotImage.h"
#include "plot/Redraw.h"
#include "plot/TracedFlights.h"
#include "tests/support/PlainTracing.h"

namespace {

// Whether this platform starts threads at all: a single-threaded WebAssembly build cannot, and
// the tracing then does all its work on the caller's thread.
bool ThreadsCanStart() {
  static const bool can = [] {
    try {
      std::thread([] {}).join();
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }();
  return can;
}

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Where two surfaces differ: the count of differing pixels and the first of them.
std::string Difference(const QImage& a, const QImage& b) {
  if (a.isNull() || b.isNull()) {
    return a.isNull() == b.isNull() ? "" : "one surface is empty";
  }
  // Both surfaces hold only pixels written whole by the plot image: bytes can be compared.
  if (a.sizeInBytes() == b.sizeInBytes() &&
      std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) == 0) {
    return "";
  }
  int count = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < PlotImage::Height; ++y) {
    for (int x = 0; x < PlotImage::Width; ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (count++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
  }
  return count == 0 ? ""
                    : std::to_string(count) + " pixels differ, first at " + std::to_string(firstX) +
                          "," + std::to_string(firstY);
}

// ---- Truncation ------------------------------------------------------------------------------

// The truncation to whole pixels, by rounding and by the truncating store, agrees with std::trunc
// on every value near an integer, on halves of both parities, on both sides of zero and up to
// the held limit, in every rounding mode of the unit (its rounding step must not depend on the
// mode), and on every product of the worst case's samples.
TEST(TruncatedPixels, CutsTowardZeroAsTruncDoes) {
  std::vector<Extended> values = {0.0L,           -0.0L,       0.25L,    0.5L,
                                  1.5L,           2.5L,        399.998L, 0x1p61L + 0.5L,
                                  0x1p62L - 0.5L, 0x1p62L - 1, 1e-300L,  123456789.5L};
  for (const Extended n :
       std::initializer_list<Extended>{1.0L, 2.0L, 3.0L, 420.0L, 799.0L, 0x1p53L, 0x1p61L + 1}) {
    for (const Extended v : {n, NextAfter(n, Extended(0)), NextAfter(n, 2 * n), n + 0.5L,
                             NextAfter(n + 0.5L, Extended(0)), NextAfter(n + 0.5L, 2 * n + 1)}) {
      values.push_back(v);
    }
  }
  const std::size_t fixed = values.size();
  for (std::size_t i = 0; i < fixed; ++i) {
    values.push_back(-values[i]);
  }
  const Scales s = OwnScales(7899, 89.9);
  FlightSampler sampler(7899, Radians(89.9), s.x, s.y);
  FlightSample sample{};
  while (sampler.Next(sample)) {
    const FlightPoint p = FlightPosition(7899, Radians(89.9), sample.Time);
    values.push_back(p.X * s.x);
    values.push_back(p.Y * s.y);
  }
  const int previousMode = std::fegetround();
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (const Extended v : values) {
      const auto expected = static_cast<std::int64_t>(std::trunc(static_cast<long double>(v)));
      const std::int64_t actual = TruncatedPixels(v);
      if (actual != expected) {
        std::fesetround(previousMode);
        FAIL() << "trunc of " << static_cast<double>(v) << " in rounding mode " << mode << ": "
               << actual << " instead of " << expected;
      }
      if (HasTruncatingStore() && TruncatedPixelsByStore(v) != expected) {
        std::fesetround(previousMode);
        FAIL() << "trunc of " << static_cast<double>(v) << " by the store in rounding mode " << mode
               << ": " << TruncatedPixelsByStore(v) << " instead of " << expected;
      }
    }
  }
  std::fesetround(previousMode);
}

// ---- Samples ---------------------------------------------------------------------------------

struct SamplerCase {
  const char* name;
  double speed, angle;    // [m/s], [rad]
  double scaleX, scaleY;  // [px/m]
  friend void PrintTo(const SamplerCase& c, std::ostream* os) { *os << c.name; }
};

SamplerCase AtOwnScale(const char* name, double speed, double degrees) {
  const Scales s = OwnScales(speed, degrees);
  return {name, speed, Radians(degrees), s.x, s.y};
}

class HoistedSampler : public testing::TestWithParam<SamplerCase> {};

// The hoisted products and the plain store of t give every sample's time, column and row
// exactly as FlightPosition and StoreDouble do, to the last one.
TEST_P(HoistedSampler, GivesTheSamplesOfFlightPosition) {
  const SamplerCase& c = GetParam();
  FlightSampler plain(c.speed, c.angle, c.scaleX, c.scaleY);
  TracedFlight hoisted(c.speed, c.angle, c.scaleX, c.scaleY);
  FlightSample expected{}, actual{};
  std::size_t count = 0;
  while (plain.Next(expected)) {
    ASSERT_TRUE(hoisted.Next(actual)) << "ends early at sample " << count;
    ASSERT_EQ(actual.Time, expected.Time) << "sample " << count;
    ASSERT_EQ(actual.Column, expected.Column) << "sample " << count;
    ASSERT_EQ(actual.Row, expected.Row) << "sample " << count;
    ++count;
  }
  EXPECT_FALSE(hoisted.Next(actual)) << "goes on after sample " << count;
  EXPECT_GT(count, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, HoistedSampler,
    testing::Values(AtOwnScale("Speed10At45", 10, 45), AtOwnScale("Speed4p9At30", 4.9, 30),
                    // 161,000 samples: every truncation of the worst case.
                    AtOwnScale("Speed7899At89p9", 7899, 89.9),
                    AtOwnScale("Speed7899At0p1", 7899, 0.1), AtOwnScale("Tiny", 1e-3, 45),
                    SamplerCase{"HugeScales", 300, Radians(60), 1e300, 1e300},
                    SamplerCase{"ZeroScales", 300, Radians(60), 0, 0},
                    SamplerCase{"NegativeScales", 300, Radians(60), -0.5, -0.25},
                    SamplerCase{"BackwardAngle", 40, Radians(120), 5, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Each way of cutting that the processor and the flight allow gives the plain samples too.
TEST_P(HoistedSampler, GivesTheSamplesOfFlightPositionWithEachTruncation) {
  const SamplerCase& c = GetParam();
  const auto compare = [&](auto how) {
    constexpr Truncation How = decltype(how)::value;
    FlightSampler plain(c.speed, c.angle, c.scaleX, c.scaleY);
    TracedFlight hoisted(c.speed, c.angle, c.scaleX, c.scaleY);
    FlightSample expected{}, actual{};
    std::size_t count = 0;
    while (plain.Next(expected)) {
      ASSERT_TRUE(hoisted.Next<How>(actual)) << "ends early at sample " << count;
      ASSERT_EQ(actual.Column, expected.Column) << "sample " << count;
      ASSERT_EQ(actual.Row, expected.Row) << "sample " << count;
      ++count;
    }
    EXPECT_FALSE(hoisted.Next<How>(actual));
  };
  if (!HasTruncatingStore()) {
    GTEST_SKIP() << "this processor has no truncating store";
  }
  compare(std::integral_constant<Truncation, Truncation::TruncatingStore>{});
  if (TracedFlight(c.speed, c.angle, c.scaleX, c.scaleY).ProductsStayNear()) {
    compare(std::integral_constant<Truncation, Truncation::StoreAlone>{});
  }
}

// The store alone is used only where no product can come near the holding limit: the fastest
// steep and flat flights the window can hold at the scale of a small flight (1e-3 m/s at 45°),
// but not at the scale of a minute one, where heights pass 2^62 px, nor at scales that make the
// products huge or NaN.
TEST(HoistedSampler, ProductsStayNearOnlyFarInsideTheHoldingLimit) {
  const Scales small = OwnScales(1e-3, 45);
  EXPECT_TRUE(TracedFlight(7899.999, Radians(89.999), small.x, small.y).ProductsStayNear());
  EXPECT_TRUE(TracedFlight(7899.999, Radians(0.01), small.x, small.y).ProductsStayNear());
  EXPECT_TRUE(TracedFlight(10, Radians(45), 74.48, 156.8).ProductsStayNear());
  EXPECT_TRUE(TracedFlight(10, Radians(45), -74.48, -156.8).ProductsStayNear());
  const Scales minute = OwnScales(1e-3, 0.01);
  EXPECT_FALSE(TracedFlight(7899.999, Radians(89.999), minute.x, minute.y).ProductsStayNear());
  EXPECT_FALSE(TracedFlight(300, Radians(60), 1e300, 1e300).ProductsStayNear());
  EXPECT_FALSE(TracedFlight(300, Radians(60), 5, 1e300).ProductsStayNear());
  EXPECT_FALSE(TracedFlight(300, Radians(60), NaN, 5).ProductsStayNear());
  EXPECT_FALSE(TracedFlight(300, Radians(60), Inf, 5).ProductsStayNear());
  // The largest product of the steep flight that passes lies far below the limit; at the
  // minute scale it lies beyond.
  const auto largest = [](const Scales& s) {
    FlightSampler sampler(7899.999, Radians(89.999), s.x, s.y);
    FlightSample sample{};
    Extended most = 0;
    while (sampler.Next(sample)) {
      const FlightPoint p = FlightPosition(7899.999, Radians(89.999), sample.Time);
      most = std::max({most, Abs(p.X * s.x), Abs(p.Y * s.y)});
    }
    return most;
  };
  EXPECT_LT(largest(small), 0x1p60L);
  EXPECT_GT(largest(minute), 0x1p62L);
}

// The early end relies on columns that never decrease; it is offered only where that holds.
TEST(HoistedSampler, ColumnsNeverDecreaseOnlyForwardAtAFiniteNonNegativeScale) {
  const double angle = Radians(45);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(TracedFlight(10, angle, 74.48, 156.8).ColumnsNeverDecrease());
  EXPECT_TRUE(TracedFlight(10, angle, 0, 156.8).ColumnsNeverDecrease());
  EXPECT_TRUE(TracedFlight(10, angle, -0.0, 156.8).ColumnsNeverDecrease());
  EXPECT_TRUE(TracedFlight(10, angle, 1e300, -5).ColumnsNeverDecrease());
  EXPECT_FALSE(TracedFlight(10, angle, -1, 156.8).ColumnsNeverDecrease());
  EXPECT_FALSE(TracedFlight(10, angle, inf, 156.8).ColumnsNeverDecrease());
  EXPECT_FALSE(TracedFlight(10, angle, nan, 156.8).ColumnsNeverDecrease());
  EXPECT_FALSE(TracedFlight(10, Radians(120), 74.48, 156.8).ColumnsNeverDecrease());
  EXPECT_FALSE(TracedFlight(-10, angle, 74.48, 156.8).ColumnsNeverDecrease());
}

// ---- The stamped dot -------------------------------------------------------------------------

// Where a dot of a pen `width` px wide can lie along an axis of `size` pixels: at the middle,
// at each edge just on, partly on and just off the surface, and as far away as can be.
std::vector<std::int64_t> DotPlaces(int width, std::int64_t size) {
  const std::int64_t reach = width / 2 + 1;
  return {std::numeric_limits<std::int64_t>::min(),
          -reach - 1,
          -reach,
          -reach + 1,
          0,
          size / 2,
          size - 1,
          size - 1 + reach - 1,
          size - 1 + reach,
          size - 1 + reach + 1,
          std::numeric_limits<std::int64_t>::max()};
}

// Dot is MoveTo and LineTo to the same point, pixel for pixel and for the current point, for
// every pen width (the stamped ones and the wider ones that fall back to the line) and at every
// edge and corner of the surface, partly on it, just off it and far away.
TEST(StampedDot, EqualsALineFromThePointToItself) {
  PlotImage stamped, plain;
  for (const int width : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 32, 33}) {
    for (const std::int64_t x : DotPlaces(width, PlotImage::Width)) {
      for (const std::int64_t y : DotPlaces(width, PlotImage::Height)) {
        for (PlotImage* image : {&stamped, &plain}) {
          image->Clear();
          image->SetPenColor(Red);
          image->SetPenWidth(width);
        }
        stamped.Dot(x, y);
        plain.MoveTo(x, y);
        plain.LineTo(x, y);
        // A line on from the current point shows that both left it at the same place.
        for (PlotImage* image : {&stamped, &plain}) {
          image->SetPenColor(Blue);
          image->SetPenWidth(1);
          image->LineTo(400, 225);
        }
        ASSERT_EQ(Difference(stamped.Surface(), plain.Surface()), "")
            << "width " << width << " at " << x << "," << y;
      }
    }
  }
}

// A 5 px pen's stamp reaches two pixels on each side: a dot from column 802 on shows nothing.
TEST(StampedDot, FivePixelDotEndsTwoColumnsPastItsPoint) {
  PlotImage image;
  image.SetPenWidth(5);
  const PenStamp stamp = image.StampOfPen();
  EXPECT_EQ(stamp.FirstColumnPastRight(), 802);
  EXPECT_TRUE(stamp.Touches(801, 225));
  EXPECT_FALSE(stamp.Touches(802, 225));
  EXPECT_TRUE(stamp.Touches(-2, 225));
  EXPECT_FALSE(stamp.Touches(-3, 225));
  EXPECT_TRUE(stamp.Touches(400, 451));
  EXPECT_FALSE(stamp.Touches(400, 452));
  EXPECT_FALSE(stamp.Touches(400, -3));
  image.SetPenWidth(1);
  EXPECT_FALSE(image.StampOfPen().Touches(400, 225));
}

// ---- Whole redraws ---------------------------------------------------------------------------

struct TracedFlightRow {
  double speed;  // [m/s]
  double angle;  // [rad]
  const char* color;
};

enum class Layers { LabelsGridFlights, GridFlightsLabels, LabelsFlightsGrid, FlightsOnly };

struct HistoryCase {
  const char* name;
  std::vector<TracedFlightRow> flights;
  Scales scales;  // every flight is drawn at these
  Layers layers;
  friend void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }
};

// A full redraw as the commands do it, with the given way of drawing the flights layer.
template <typename FlightsLayer>
void RedrawLayers(PlotImage& image, const HistoryCase& c, FlightsLayer flights) {
  image.Clear();
  DrawAxes(image);
  const auto labels = [&] { DrawScaleLabels(image, c.scales.x, c.scales.y); };
  switch (c.layers) {
    case Layers::LabelsGridFlights:
      labels();
      DrawExtraMarkup(image);
      flights();
      break;
    case Layers::GridFlightsLabels:
      DrawExtraMarkup(image);
      flights();
      labels();
      break;
    case Layers::LabelsFlightsGrid:
      labels();
      flights();
      DrawExtraMarkup(image);
      break;
    case Layers::FlightsOnly:
      flights();
      break;
  }
}

// A full redraw as the commands do it, with the given way of tracing a flight.
template <typename Trace>
void Redraw(PlotImage& image, const HistoryCase& c, Trace trace) {
  RedrawLayers(image, c, [&] {
    for (const TracedFlightRow& f : c.flights) {
      SelectPenColor(image, f.color);
      trace(image, f.speed, f.angle, c.scales.x, c.scales.y);
    }
  });
}

class WholeRedraw : public testing::TestWithParam<HistoryCase> {};

// Every pixel of the redraw, and the pen it ends with, are those of the plain tracing.
TEST_P(WholeRedraw, EqualsThePlainTracing) {
  const HistoryCase& c = GetParam();
  PlotImage fast, plain;
  Redraw(fast, c, [](PlotImage& image, double speed, double angle, double sx, double sy) {
    DrawFlight(image, 0, speed, angle, sx, sy);
  });
  Redraw(plain, c, DrawFlightPlain);
  EXPECT_EQ(Difference(fast.Surface(), plain.Surface()), "");
  EXPECT_EQ(fast.PenColor(), plain.PenColor());
  EXPECT_EQ(fast.PenWidth(), plain.PenWidth());
}

const char* const Colors[] = {"Красный",   "Синий",     "Зеленый",       "Фиолетовый",
                              "Оливковый", "Бирюзовый", "Каштановый",    "Темно-синий",
                              "Салатовый", "Черный",    "Зелено-голубой"};

// `count` flights spread over 5 … 60 m/s and 15° … 75°, as a class tries them out.
std::vector<TracedFlightRow> TypicalFlights(int count) {
  std::vector<TracedFlightRow> flights;
  for (int i = 0; i < count; ++i) {
    const double speed = 5 + 55 * std::fmod(i * 0.618034, 1.0);
    const double degrees = 15 + 60 * std::fmod(i * 0.381966 + 0.5, 1.0);
    flights.push_back({speed, Radians(degrees), Colors[i % 11]});
  }
  return flights;
}

TracedFlightRow Row(double speed, double degrees, const char* color) {
  return {speed, Radians(degrees), color};
}

// The start flight at its own scale, with a scale factor grown so that its end lands on the
// given column instead of 770: the last dots graze the right edge.
Scales StartFlightEndingAt(double column) {
  const Scales own = OwnScales(10, 45);
  return {own.x * (column - 10) / 760, own.y};
}

// The histories of the whole-redraw tests.
std::vector<HistoryCase> HistoryCases() {
  return {
      // The benchmark's cases, smaller where the plain tracing would take too long.
      HistoryCase{
          "OneStartFlight", {Row(10, 45, "Красный")}, OwnScales(10, 45), Layers::LabelsGridFlights},
      HistoryCase{"TenTypical", TypicalFlights(10), OwnScales(60, 45), Layers::LabelsGridFlights},
      HistoryCase{"ThirtyTypicalAtTheLastOnesScale", TypicalFlights(30),
                  OwnScalesOf(TypicalFlights(30).back().speed, TypicalFlights(30).back().angle),
                  Layers::GridFlightsLabels},
      HistoryCase{"WorstCaseFlights",
                  {Row(7899, 89.9, "Синий"), Row(7899, 89.9, "Красный"), Row(5000, 80, "Зеленый")},
                  OwnScales(7899, 89.9),
                  Layers::LabelsFlightsGrid},
      HistoryCase{
          "MixedAtATinyFlightsScale",
          {Row(1e-3, 45, "Красный"), Row(10, 30, "Синий"), Row(60, 75, "Зеленый"),
           Row(300, 60, "Оливковый"), Row(7899, 89.9, "Черный"), Row(2e-3, 10, "Фиолетовый")},
          OwnScales(1e-3, 45),
          Layers::LabelsGridFlights},
      // Steep flights traced by skips that pass the right edge: each ends on its first sample
      // past it, which is where the current point stays.
      HistoryCase{"SkippedPastTheRightEdge",
                  {Row(7899, 89.9, "Синий"), Row(7899, 89.5, "Красный")},
                  {OwnScales(7899, 89.9).x * 2, OwnScales(7899, 89.9).y},
                  Layers::LabelsGridFlights},
      // At a minute flight's scale the steep flights' heights pass the holding limit.
      HistoryCase{"MixedAtAMinuteFlightsScale",
                  {Row(1e-3, 0.01, "Красный"), Row(7899, 89.9, "Синий"), Row(10, 45, "Зеленый"),
                   Row(2e-3, 0.02, "Черный")},
                  OwnScales(1e-3, 0.01),
                  Layers::LabelsGridFlights},
      // Across every edge of the surface.
      HistoryCase{"AcrossTheTopAndRight",
                  {Row(25, 60, "Синий"), Row(14, 80, "Красный"), Row(30, 20, "Зеленый")},
                  OwnScales(10, 45),
                  Layers::LabelsGridFlights},
      HistoryCase{"AcrossTheLeftBackward",
                  {Row(10, 120, "Красный"), Row(40, 170, "Синий")},
                  OwnScales(10, 45),
                  Layers::FlightsOnly},
      HistoryCase{"AcrossTheLeftAtANegativeScale",
                  {Row(25, 60, "Синий")},
                  Scales{-3, 5},
                  Layers::FlightsOnly},
      HistoryCase{"AcrossTheBottomAtANegativeScale",
                  {Row(25, 60, "Синий"), Row(10, 45, "Красный")},
                  Scales{3, -2},
                  Layers::FlightsOnly},
      HistoryCase{"GrazingTheRightEdgeAt797",
                  {Row(10, 45, "Красный")},
                  StartFlightEndingAt(797),
                  Layers::FlightsOnly},
      HistoryCase{"GrazingTheRightEdgeAt800",
                  {Row(10, 45, "Красный")},
                  StartFlightEndingAt(800),
                  Layers::FlightsOnly},
      HistoryCase{"GrazingTheRightEdgeAt802",
                  {Row(10, 45, "Красный")},
                  StartFlightEndingAt(802.5),
                  Layers::FlightsOnly},
      HistoryCase{"GrazingTheRightEdgeAt806",
                  {Row(10, 45, "Красный")},
                  StartFlightEndingAt(806),
                  Layers::FlightsOnly},
      // A third of a pixel per sample: a dot on every column up to 803 and beyond.
      HistoryCase{"SteepFlightEndingPastTheRightEdge",
                  {Row(100, 88, "Синий")},
                  Scales{OwnScales(100, 88).x * 793 / 760, OwnScales(100, 88).y},
                  Layers::FlightsOnly},
      HistoryCase{"GrazingTheTopEdge",
                  {Row(10, 45, "Красный")},
                  Scales{OwnScales(10, 45).x, OwnScales(10, 45).y * 421 / 400},
                  Layers::FlightsOnly},
      // Odd scales: none, infinitely many and no number of pixels per metre.
      HistoryCase{"ZeroScales",
                  {Row(25, 60, "Синий"), Row(10, 45, "Красный")},
                  Scales{0, 0},
                  Layers::FlightsOnly},
      HistoryCase{"ZeroScaleX", {Row(25, 60, "Синий")}, Scales{0, 5}, Layers::FlightsOnly},
      HistoryCase{
          "NegativeZeroScaleX", {Row(25, 60, "Синий")}, Scales{-0.0, 5}, Layers::FlightsOnly},
      HistoryCase{"ZeroScaleY", {Row(25, 60, "Синий")}, Scales{5, 0}, Layers::FlightsOnly},
      HistoryCase{"HugeScales",
                  {Row(25, 60, "Синий"), Row(7899, 89.9, "Красный")},
                  Scales{1e300, 1e300},
                  Layers::FlightsOnly},
      HistoryCase{"HugeScaleXOnly", {Row(25, 60, "Синий")}, Scales{1e300, 5}, Layers::FlightsOnly},
      HistoryCase{"InfiniteAndNaNScales",
                  {Row(25, 60, "Синий"), Row(10, 45, "Красный")},
                  Scales{Inf, NaN},
                  Layers::FlightsOnly},
      HistoryCase{"NaNScaleX", {Row(25, 60, "Синий")}, Scales{NaN, 5}, Layers::FlightsOnly},
      // Flights drawn again later in another colour: the later one covers the earlier, and
      // what lies between stays beneath it.
      HistoryCase{"CoveredByTheSameFlightLater",
                  {Row(25, 60, "Синий"), Row(10, 45, "Красный"), Row(25, 60, "Зеленый"),
                   Row(25, 60.000001, "Черный"), Row(10, 45, "Оливковый")},
                  OwnScales(25, 60),
                  Layers::LabelsGridFlights},
      HistoryCase{"WorstCaseFlightCoveredTwice",
                  {Row(7899, 89.9, "Синий"), Row(7899, 89.9, "Красный"), Row(7899, 89.8, "Черный"),
                   Row(7899, 89.9, "Синий")},
                  OwnScales(7899, 89.9),
                  Layers::LabelsFlightsGrid},
      // Tiny flights: one dot, or a few on the same pixel.
      HistoryCase{"TinyFlights",
                  {Row(1e-200, 45, "Синий"), Row(1e-3, 45, "Красный"), Row(0.1, 0.5, "Зеленый")},
                  OwnScales(10, 45),
                  Layers::LabelsGridFlights}};
}

INSTANTIATE_TEST_SUITE_P(Plot, WholeRedraw, testing::ValuesIn(HistoryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an early end, DrawFlight leaves the current point on the last sample, as the plain
// tracing does: a line drawn on from there is the same.
TEST(FastTracing, LeavesTheCurrentPointOnTheLastSample) {
  const Scales s = OwnScales(25, 60);
  PlotImage fast, plain;
  DrawFlight(fast, 0, 25, Radians(60), s.x, s.y);
  DrawFlightPlain(plain, 25, Radians(60), s.x, s.y);
  for (PlotImage* image : {&fast, &plain}) {
    image->SetPenWidth(1);
    image->LineTo(400, 10);
  }
  EXPECT_EQ(Difference(fast.Surface(), plain.Surface()), "");
}

// ---- Many flights at once -------------------------------------------------------------------

struct SetupCase {
  const char* name;
  TracingSetup setup;
  bool manyThreads;  // whether a history of more than one flight is shared out among threads
};

// One thread; three or eight, started even for a few samples.
const SetupCase Setups[] = {
    {"OneThread", {.Threads = 1}, false},
    {"EightThreads", {.Threads = 8, .SamplesPerThread = 1}, true},
    {"ThreeThreads", {.Threads = 3, .SamplesPerThread = 1}, true},
};

// The flights layer with every flight traced together and then stamped in index order.
int DrawTogether(PlotImage& image, const HistoryCase& c, const TracingSetup& setup) {
  std::vector<TracedFlight> flights;
  for (const TracedFlightRow& f : c.flights) {
    flights.emplace_back(f.speed, f.angle, c.scales.x, c.scales.y);
  }
  const TracedFlights traced(flights, std::vector<char>(flights.size()), PenStamp(5), setup);
  for (std::size_t i = 0; i < flights.size(); ++i) {
    SelectPenColor(image, c.flights[i].color);
    traced.Stamp(image, i);
  }
  return traced.ThreadsUsed();
}

class TracedTogether : public testing::TestWithParam<std::tuple<HistoryCase, SetupCase>> {};

// Traced on one thread or many, in runs of any length, every pixel and the pen are those of
// the plain tracing, and the current point is where DrawFlight leaves it when the flights are
// drawn one by one (a line drawn on from it is the same).
TEST_P(TracedTogether, EqualsThePlainTracing) {
  const auto& [c, setup] = GetParam();
  PlotImage together, plain, oneByOne;
  int threads = 0;
  RedrawLayers(together, c,
               [&, &c = c, &setup = setup] { threads = DrawTogether(together, c, setup.setup); });
  Redraw(plain, c, DrawFlightPlain);
  Redraw(oneByOne, c, [](PlotImage& image, double speed, double angle, double sx, double sy) {
    DrawFlight(image, 0, speed, angle, sx, sy);
  });
  EXPECT_EQ(Difference(together.Surface(), plain.Surface()), "");
  EXPECT_EQ(together.PenColor(), plain.PenColor());
  EXPECT_EQ(together.PenWidth(), plain.PenWidth());
  for (PlotImage* image : {&together, &oneByOne}) {
    image->SetPenColor(Blue);
    image->SetPenWidth(1);
    image->LineTo(400, 225);
  }
  EXPECT_EQ(Difference(together.Surface(), oneByOne.Surface()), "") << "the current point";
  if (setup.setup.Threads == 1) {
    EXPECT_EQ(threads, 1);
  }
  if (setup.manyThreads && ThreadsCanStart() && c.flights.size() > 1) {
    EXPECT_GT(threads, 1);
  } else if (setup.manyThreads) {
    EXPECT_EQ(threads, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Plot, TracedTogether,
                         testing::Combine(testing::ValuesIn(HistoryCases()),
                                          testing::ValuesIn(Setups)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// A history holding the case's flights, with the case's scales in the row after them (a row
// past the stored flights may hold anything), and the layers that redraw it as the case says;
// the case without labels and grid becomes grid, flights, labels, so that its flights are drawn
// before labels that its odd scales may make fail.
struct RedrawnCase {
  FlightHistory history;
  PlotLayers layers;
  HistoryCase reference;  // the same redraw for the test's own sequence of layers
};

RedrawnCase AsHistory(const HistoryCase& c, int threads) {
  RedrawnCase r{FlightHistory{}, PlotLayers{}, c};
  const int count = static_cast<int>(c.flights.size());
  for (int i = 0; i < count; ++i) {
    r.history.FlightTable[i].Speed = c.flights[i].speed;
    r.history.FlightTable[i].Angle = c.flights[i].angle;
    r.history.FlightColors[i] = c.flights[i].color;
  }
  r.history.FlightTable[count].ScaleX = c.scales.x;
  r.history.FlightTable[count].ScaleY = c.scales.y;
  r.history.FlightCount = count;
  r.layers.Flights = count;
  r.layers.ScaleRow = count;
  r.layers.GridOn = true;
  r.layers.Threads = threads;
  switch (c.layers) {
    case Layers::LabelsGridFlights:
      r.layers.Order = LayerOrder::LabelsGridFlights;
      break;
    case Layers::LabelsFlightsGrid:
      r.layers.Order = LayerOrder::LabelsFlightsGrid;
      break;
    case Layers::GridFlightsLabels:
    case Layers::FlightsOnly:
      r.layers.Order = LayerOrder::GridFlightsLabels;
      r.reference.layers = Layers::GridFlightsLabels;
      break;
  }
  return r;
}

// Runs a redraw; the kind of the error it raised, or none.
template <typename Draw>
std::optional<FloatErrorKind> ErrorOf(Draw draw) {
  try {
    draw();
  } catch (const FloatError& e) {
    return e.Kind();
  }
  return std::nullopt;
}

class RedrawnWithThreads : public testing::TestWithParam<std::tuple<HistoryCase, int>> {};

// The one redraw routine, on one thread, on eight or on as many as there are, leaves the pixels
// and the pen of the plain tracing, and fails where it fails.
TEST_P(RedrawnWithThreads, EqualsThePlainTracing) {
  const auto& [c, threads] = GetParam();
  const RedrawnCase r = AsHistory(c, threads);
  PlotImage redrawn, plain;
  const auto error = ErrorOf([&] { RedrawPlot(redrawn, r.history, r.layers); });
  const auto plainError = ErrorOf([&] { Redraw(plain, r.reference, DrawFlightPlain); });
  EXPECT_EQ(error, plainError);
  EXPECT_EQ(Difference(redrawn.Surface(), plain.Surface()), "");
  EXPECT_EQ(redrawn.PenColor(), plain.PenColor());
  EXPECT_EQ(redrawn.PenWidth(), plain.PenWidth());
}

INSTANTIATE_TEST_SUITE_P(Plot, RedrawnWithThreads,
                         testing::Combine(testing::ValuesIn(HistoryCases()),
                                          testing::Values(1, 8, 0)),
                         [](const auto& info) {
                           const int threads = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  (threads == 0 ? std::string("AllCores")
                                                : std::to_string(threads) + "Threads");
                         });

// A flight whose flight time cannot be stored (a NaN speed) ends the flights layer where its
// turn comes, as drawing one flight after the other does: the flights before it drawn, its
// colour selected, nothing after it, and the error raised.
TEST(RedrawnWithThreads, AFlightThatCannotBeSetUpEndsTheLayerThere) {
  const HistoryCase c{"WithANaNSpeed",
                      {Row(25, 60, "Синий"), Row(7899, 89.9, "Красный"), Row(NaN, 45, "Зеленый"),
                       Row(10, 45, "Черный")},
                      OwnScales(25, 60),
                      Layers::LabelsGridFlights};
  for (const int threads : {1, 8}) {
    const RedrawnCase r = AsHistory(c, threads);
    PlotImage redrawn, plain;
    const auto error = ErrorOf([&] { RedrawPlot(redrawn, r.history, r.layers); });
    const auto plainError = ErrorOf([&] { Redraw(plain, r.reference, DrawFlightPlain); });
    ASSERT_EQ(plainError, FloatErrorKind::InvalidOperation);
    EXPECT_EQ(error, plainError) << threads << " threads";
    EXPECT_EQ(Difference(redrawn.Surface(), plain.Surface()), "") << threads << " threads";
    EXPECT_EQ(redrawn.PenColor(), (Rgb{0, 128, 0})) << threads << " threads";
    EXPECT_EQ(redrawn.PenWidth(), plain.PenWidth()) << threads << " threads";
  }
}

// ---- Redraws one after another -----------------------------------------------------------

// What one redraw leaves does not depend on the redraws before it, although what lies below the
// flights is kept from one to the next: each step of a sequence, redrawn on one of two images in
// turn, against its own layers drawn one by one with the plain tracing. The steps change one
// thing at a time (the flights, each scale factor, the grid flag, the order, the decimal
// separator) and go through a redraw whose labels fail, twice, and back to the first.
TEST(RedrawnOneAfterAnother, EachLeavesWhatItsLayersDrawnAloneLeave) {
  struct Step {
    const char* name;
    std::vector<TracedFlightRow> flights;
    Scales scales;
    LayerOrder order;
    bool gridOn;
    char16_t separator;
  };
  using enum LayerOrder;
  const Scales a = OwnScales(60, 45), b = OwnScales(25, 60), failing{0, 5};
  const std::vector<TracedFlightRow> ten = TypicalFlights(10), three = TypicalFlights(3);
  const Step steps[] = {
      {"First", ten, a, LabelsGridFlights, true, u','},
      {"OtherFlightsAtTheSameScale", three, a, LabelsGridFlights, true, u','},
      {"NoFlights", {}, a, LabelsGridFlights, true, u','},
      {"GridOff", three, a, LabelsGridFlights, false, u','},
      {"GridOnAgain", three, a, LabelsGridFlights, true, u','},
      {"NoPlaceForTheGrid", three, a, LabelsFlights, true, u','},
      {"GridFirstLabelsLast", three, a, GridFlightsLabels, true, u','},
      {"GridLast", three, a, LabelsFlightsGrid, true, u','},
      {"GridBeforeTheFlightsAgain", three, a, LabelsGridFlights, true, u','},
      {"MarkupOff", three, a, LabelsFlights, false, u','},
      {"OtherScaleX", three, {b.x, a.y}, LabelsGridFlights, true, u','},
      {"OtherScaleY", three, b, LabelsGridFlights, true, u','},
      {"PointSeparator", three, b, LabelsGridFlights, true, u'.'},
      {"LabelsFail", three, failing, LabelsGridFlights, true, u'.'},
      {"LabelsFailAgain", three, failing, LabelsGridFlights, true, u'.'},
      {"BackToTheFirst", ten, a, LabelsGridFlights, true, u','},
  };
  const char16_t saved = DecimalSeparator;
  PlotImage images[2];
  int failures = 0;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    DecimalSeparator = s.separator;
    FlightHistory history;
    const int count = static_cast<int>(s.flights.size());
    for (int k = 0; k < count; ++k) {
      history.FlightTable[k] = {.Speed = s.flights[k].speed, .Angle = s.flights[k].angle};
      history.FlightColors[k] = s.flights[k].color;
    }
    history.FlightTable[count].ScaleX = s.scales.x;
    history.FlightTable[count].ScaleY = s.scales.y;
    history.FlightCount = count;
    const PlotLayers layers{
        .Order = s.order, .Flights = count, .ScaleRow = count, .GridOn = s.gridOn, .Threads = 1};
    PlotImage& redrawn = images[i % 2];
    const auto error = ErrorOf([&] { RedrawPlot(redrawn, history, layers); });
    PlotImage alone;
    const auto aloneError = ErrorOf([&] {
      alone.Clear();
      DrawAxes(alone);
      const auto labels = [&] { DrawScaleLabels(alone, s.scales.x, s.scales.y); };
      const auto grid = [&] {
        if (s.gridOn) {
          DrawExtraMarkup(alone);
        }
      };
      const auto flights = [&] {
        for (const TracedFlightRow& f : s.flights) {
          SelectPenColor(alone, f.color);
          DrawFlightPlain(alone, f.speed, f.angle, s.scales.x, s.scales.y);
        }
      };
      switch (s.order) {
        case LabelsGridFlights:
          labels();
          grid();
          flights();
          break;
        case GridFlightsLabels:
          grid();
          flights();
          labels();
          break;
        case LabelsFlightsGrid:
          labels();
          flights();
          grid();
          break;
        case LabelsFlights:
          labels();
          flights();
          break;
      }
    });
    failures += aloneError.has_value();
    EXPECT_EQ(error, aloneError) << s.name;
    EXPECT_EQ(Difference(redrawn.Surface(), alone.Surface()), "") << s.name;
    EXPECT_EQ(redrawn.PenColor(), alone.PenColor()) << s.name;
    EXPECT_EQ(redrawn.PenWidth(), alone.PenWidth()) << s.name;
  }
  DecimalSeparator = saved;
  EXPECT_EQ(failures, 2);  // the two steps whose labels fail do fail
}

// A fingerprint of a surface, to compare what two animations show at each repaint.
std::string Fingerprint(const QImage& surface) {
  return std::string(reinterpret_cast<const char*>(surface.constBits()),
                     static_cast<std::size_t>(surface.sizeInBytes()));
}

// The animated flight keeps its turn among the others traced together: each repaint shows the
// flights before it and its own earlier dots, as when every flight is drawn in turn, and the
// flights after it come on top at the end.
TEST(RedrawnWithThreads, TheAnimatedFlightKeepsItsTurn) {
  const HistoryCase c{"AnimatedInTheMiddle",
                      {Row(25, 60, "Синий"), Row(7899, 89.9, "Красный"), Row(10, 45, "Зеленый"),
                       Row(20, 50, "Черный"), Row(7899, 80, "Оливковый")},
                      OwnScales(25, 60),
                      Layers::LabelsGridFlights};
  constexpr int Animated = 2;
  const auto record = [](PlotImage& image, SteppingTickCounter& ticks,
                         std::vector<std::string>& shown) {
    image.SetAnimationPacer({&ticks, [] { return true; }});
    image.SetRepaintHook([&] { shown.push_back(Fingerprint(image.Surface())); });
  };
  PlotImage plain;
  SteppingTickCounter plainTicks;  // 50 ms a reading: each wait ends at once
  std::vector<std::string> plainShown;
  record(plain, plainTicks, plainShown);
  RedrawLayers(plain, c, [&] {
    for (int i = 0; i < static_cast<int>(c.flights.size()); ++i) {
      const TracedFlightRow& f = c.flights[i];
      SelectPenColor(plain, f.color);
      if (i == Animated) {
        DrawFlight(plain, 1, f.speed, f.angle, c.scales.x, c.scales.y);
      } else {
        DrawFlightPlain(plain, f.speed, f.angle, c.scales.x, c.scales.y);
      }
    }
  });
  ASSERT_EQ(plainShown.size(), 145u);
  for (const int threads : {1, 8}) {
    RedrawnCase r = AsHistory(c, threads);
    r.layers.Animated = Animated;
    PlotImage redrawn;
    SteppingTickCounter ticks;
    std::vector<std::string> shown;
    record(redrawn, ticks, shown);
    RedrawPlot(redrawn, r.history, r.layers);
    ASSERT_EQ(shown.size(), plainShown.size()) << threads << " threads";
    for (std::size_t i = 0; i < shown.size(); ++i) {
      ASSERT_TRUE(shown[i] == plainShown[i]) << "repaint " << i << ", " << threads << " threads";
    }
    EXPECT_EQ(Difference(redrawn.Surface(), plain.Surface()), "") << threads << " threads";
  }
}

// A later flight in motion covers nothing: Esc may end it after a few dots, and the earlier
// flight of the same speed and angle must then show whole beneath it, as when every flight is
// drawn in turn.
TEST(RedrawnWithThreads, AnEndedAnimationCoversNothing) {
  const HistoryCase c{"SameFlightAnimatedLater",
                      {Row(25, 60, "Синий"), Row(10, 45, "Красный"), Row(25, 60, "Зеленый")},
                      OwnScales(25, 60),
                      Layers::LabelsGridFlights};
  constexpr int Animated = 2;
  constexpr int Repaints = 10;  // then the pacer asks to stop
  const auto pace = [](PlotImage& image, SteppingTickCounter& ticks, int& repaints) {
    image.SetAnimationPacer({&ticks, [&repaints] { return repaints < Repaints; }});
    image.SetRepaintHook([&repaints] { ++repaints; });
  };
  PlotImage plain;
  SteppingTickCounter plainTicks;
  int plainRepaints = 0;
  pace(plain, plainTicks, plainRepaints);
  RedrawLayers(plain, c, [&] {
    for (int i = 0; i < static_cast<int>(c.flights.size()); ++i) {
      const TracedFlightRow& f = c.flights[i];
      SelectPenColor(plain, f.color);
      if (i == Animated) {
        DrawFlight(plain, 1, f.speed, f.angle, c.scales.x, c.scales.y);
      } else {
        DrawFlightPlain(plain, f.speed, f.angle, c.scales.x, c.scales.y);
      }
    }
  });
  ASSERT_EQ(plainRepaints, Repaints);
  for (const int threads : {1, 8}) {
    RedrawnCase r = AsHistory(c, threads);
    r.layers.Animated = Animated;
    PlotImage redrawn;
    SteppingTickCounter ticks;
    int repaints = 0;
    pace(redrawn, ticks, repaints);
    RedrawPlot(redrawn, r.history, r.layers);
    EXPECT_EQ(repaints, Repaints) << threads << " threads";
    EXPECT_EQ(Difference(redrawn.Surface(), plain.Surface()), "") << threads << " threads";
  }
}

// Histories where flights come again, in other colours and among others: seeded random draws of
// six flights out of three, at the scale of one of them, redrawn as the commands do, against
// the plain tracing of every flight in turn.
TEST(RedrawnWithThreads, RepeatedFlightsInRandomHistoriesEqualThePlainTracing) {
  std::mt19937 random(31);
  std::uniform_real_distribution<double> speed(1, 60), degrees(5, 85);
  std::uniform_int_distribution<int> pick(0, 2), color(0, 10);
  for (int history = 0; history < 40; ++history) {
    const TracedFlightRow pool[] = {Row(speed(random), degrees(random), ""),
                                    Row(speed(random), degrees(random), ""),
                                    Row(speed(random), degrees(random), "")};
    HistoryCase c{"Random", {}, {}, Layers::LabelsGridFlights};
    for (int i = 0; i < 6; ++i) {
      TracedFlightRow f = pool[pick(random)];
      f.color = Colors[color(random)];
      c.flights.push_back(f);
    }
    const TracedFlightRow& selected = pool[pick(random)];
    c.scales = OwnScalesOf(selected.speed, selected.angle);
    const RedrawnCase r = AsHistory(c, 1);
    PlotImage redrawn, plain;
    RedrawPlot(redrawn, r.history, r.layers);
    Redraw(plain, r.reference, DrawFlightPlain);
    ASSERT_EQ(Difference(redrawn.Surface(), plain.Surface()), "") << "history " << history;
  }
}

// Small redraws stay on the caller's thread; the worst case's flights are shared out among
// the threads allowed.
TEST(TracedTogether, StartsThreadsOnlyForWorkWorthThem) {
  const Scales s = OwnScales(7899, 89.9);
  const std::vector<TracedFlight> one{TracedFlight(10, Radians(45), s.x, s.y)};
  EXPECT_EQ(
      TracedFlights(one, std::vector<char>(one.size()), PenStamp(5), {.Threads = 8}).ThreadsUsed(),
      1);
  // Four worst-case flights with their heights a thousand times as tall: a pixel for nearly
  // every one of their 644,816 samples, all of which are traced: a thread for each.
  const std::vector<TracedFlight> worst(4, TracedFlight(7899, Radians(89.9), s.x, s.y * 1000));
  EXPECT_EQ(TracedFlights(worst, std::vector<char>(worst.size()), PenStamp(5), {.Threads = 8})
                .ThreadsUsed(),
            ThreadsCanStart() ? 4 : 1);
  EXPECT_EQ(TracedFlights(worst, std::vector<char>(worst.size()), PenStamp(5), {.Threads = 1})
                .ThreadsUsed(),
            1);
  // At their own scale they are traced by skips, one piece of work each: no more threads than
  // flights.
  const std::vector<TracedFlight> skipped(4, TracedFlight(7899, Radians(89.9), s.x, s.y));
  const int used =
      TracedFlights(skipped, std::vector<char>(skipped.size()), PenStamp(5), {.Threads = 8})
          .ThreadsUsed();
  EXPECT_GE(used, 1);
  EXPECT_LE(used, 4);
}

// ---- The shared table of sample times -------------------------------------------------------

// The times summed in doubles, t + 0.01, equal those of the extended chain, double(t + 0.01L),
// sample by sample over the whole length a table can have, and so do the times of the
// program's sampling; past that length the program sums in extended precision.
TEST(SampleTimes, DoubleSumsGiveTheExtendedChainsTimesOverTheWholeTable) {
  double extended = 0, summed = 0, program = 0;
  for (std::size_t i = 0; i <= SampleTimes::MaxSamples; ++i) {
    ASSERT_EQ(summed, extended) << "sample " << i;
    ASSERT_EQ(program, extended) << "sample " << i;
    extended = static_cast<double>(extended + 0.01L);
    summed = summed + 0.01;
    program = NextSampleTime(program, i);
  }
  for (std::size_t i = SampleTimes::MaxSamples + 1; i < SampleTimes::MaxSamples + 1000; ++i) {
    EXPECT_EQ(NextSampleTime(extended, i), static_cast<double>(extended + 0.01L));
    extended = static_cast<double>(extended + 0.01L);
  }
}

// Each entry holds the extended chain's time and ((g × t) × t) / 2 in extended precision, and
// the table ends at its most samples, with the time of the next one.
TEST(SampleTimes, HoldsEachSamplesTimeAndFall) {
  const SampleTimes table(std::numeric_limits<double>::infinity());
  ASSERT_EQ(table.Size(), SampleTimes::MaxSamples);
  double t = 0;
  for (std::size_t i = 0; i < table.Size(); ++i) {
    ASSERT_EQ(table.Times()[i], t) << "sample " << i;
    const Extended e = t;
    ASSERT_EQ(table.Falls()[i], ((G * e) * e) / 2) << "sample " << i;
    t = static_cast<double>(t + 0.01L);
  }
  EXPECT_EQ(table.TimeAfter(), t);
}

// A table reaches the last sample whose time does not exceed the time asked for: 145 samples
// for the start flight (t = 0 … 1.44 s), 50 for a flight time of exactly 0.5 s (the summed
// 0.5 lies above it), one for 0 and none for a negative or NaN time.
TEST(SampleTimes, EndsAtTheLastTimeNotAboveTheLongest) {
  EXPECT_EQ(SampleTimes(StoreDouble(FlightTime(10, Radians(45)))).Size(), 145u);
  EXPECT_EQ(SampleTimes(0.5).Size(), 50u);
  EXPECT_EQ(SampleTimes(0).Size(), 1u);
  EXPECT_EQ(SampleTimes(-1).Size(), 0u);
  EXPECT_EQ(SampleTimes(NaN).Size(), 0u);
  const SampleTimes table(2);
  EXPECT_EQ(table.CountUpTo(0.5), 50u);
  EXPECT_EQ(table.CountUpTo(0), 1u);
  EXPECT_EQ(table.CountUpTo(-1), 0u);
  EXPECT_EQ(table.CountUpTo(100), table.Size());
  // Every flight the window admits (below 7900 m/s and 90°) fits into one table.
  EXPECT_LT(SampleTimes(StoreDouble(FlightTime(7900, StoreDouble(Pi / 2)))).Size(),
            SampleTimes::MaxSamples);
}

// The truncating store cuts exactly as TruncatedPixels, also where it gives the integer
// indefinite (NaN, and from 2^63 on) and at the holding limit on both sides.
TEST(TruncatedPixels, TheTruncatingStoreHoldsAsTheRounding) {
  if (!HasTruncatingStore()) {
    GTEST_SKIP() << "this processor has no truncating store";
  }
  const Extended huge[] = {0x1p62L,
                           0x1p62L + 1,
                           0x1p63L - 1,
                           0x1p63L,
                           0x1p64L,
                           1e300L,
                           std::numeric_limits<Extended>::infinity(),
                           std::numeric_limits<Extended>::quiet_NaN()};
  for (const Extended v : huge) {
    for (const Extended p : {v, -v}) {
      const std::int64_t expected = IsNan(p) ? std::int64_t{1} << 62
                                    : p > 0  ? std::int64_t{1} << 62
                                             : -(std::int64_t{1} << 62);
      EXPECT_EQ(TruncatedPixelsByStore(p), expected) << static_cast<double>(p);
    }
  }
}

}  // namespace
