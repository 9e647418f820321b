// The fast tracing of flights against the plain one, sample by sample and whole image by whole
// image: the hoisted sampler, the stamped dot, and every shortcut of DrawFlight must leave
// exactly the pixels that a MoveTo and LineTo on every sample leave.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "model/FlightFormulas.h"
#include "platform/FloatError.h"
#include "plot/Drawing.h"
#include "plot/FlightSamples.h"
#include "plot/PenStamp.h"
#include "plot/PlotImage.h"

namespace {

// The plain tracing: every sample through FlightPosition, every dot a line from its pixel to
// itself through the general wide line.
void DrawFlightPlain(PlotImage& image, double speed, double angle, double scaleX, double scaleY) {
  FlightSampler sampler(speed, angle, scaleX, scaleY);
  image.SetPenWidth(5);
  FlightSample sample{};
  while (sampler.Next(sample)) {
    image.MoveTo(sample.Column, sample.Row);
    image.LineTo(sample.Column, sample.Row);
  }
}

double Radians(double degrees) {
  return StoreDouble(DegreesToRadians(degrees));
}

struct Scales {
  double x, y;  // [px/m]
};

// A flight's own scale factors, as Calculate stores them.
Scales OwnScalesOf(double speed, double angle) {
  return {ScaleFactor(RangePixels, StoreDouble(FlightRange(speed, angle))),
          ScaleFactor(HeightPixels, StoreDouble(FlightHeight(speed, angle)))};
}

Scales OwnScales(double speed, double degrees) {
  return OwnScalesOf(speed, Radians(degrees));
}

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

// The truncation to whole pixels agrees with std::trunc on every value near an integer, on halves
// of both parities, on both sides of zero and up to the held limit, in every rounding mode of
// the unit (its rounding step must not depend on the mode), and on every product of the worst
// case's samples.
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

// A full redraw as the commands do it, with the given way of tracing a flight.
template <typename Trace>
void Redraw(PlotImage& image, const HistoryCase& c, Trace trace) {
  image.Clear();
  DrawAxes(image);
  const auto labels = [&] { DrawScaleLabels(image, c.scales.x, c.scales.y); };
  const auto flights = [&] {
    for (const TracedFlightRow& f : c.flights) {
      SelectPenColor(image, f.color);
      trace(image, f.speed, f.angle, c.scales.x, c.scales.y);
    }
  };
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

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Plot, WholeRedraw,
    testing::Values(
        // The benchmark's cases, smaller where the plain tracing would take too long.
        HistoryCase{"OneStartFlight",
                    {Row(10, 45, "Красный")},
                    OwnScales(10, 45),
                    Layers::LabelsGridFlights},
        HistoryCase{"TenTypical", TypicalFlights(10), OwnScales(60, 45), Layers::LabelsGridFlights},
        HistoryCase{"ThirtyTypicalAtTheLastOnesScale", TypicalFlights(30),
                    OwnScalesOf(TypicalFlights(30).back().speed, TypicalFlights(30).back().angle),
                    Layers::GridFlightsLabels},
        HistoryCase{
            "WorstCaseFlights",
            {Row(7899, 89.9, "Синий"), Row(7899, 89.9, "Красный"), Row(5000, 80, "Зеленый")},
            OwnScales(7899, 89.9),
            Layers::LabelsFlightsGrid},
        HistoryCase{
            "MixedAtATinyFlightsScale",
            {Row(1e-3, 45, "Красный"), Row(10, 30, "Синий"), Row(60, 75, "Зеленый"),
             Row(300, 60, "Оливковый"), Row(7899, 89.9, "Черный"), Row(2e-3, 10, "Фиолетовый")},
            OwnScales(1e-3, 45),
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
        HistoryCase{
            "HugeScaleXOnly", {Row(25, 60, "Синий")}, Scales{1e300, 5}, Layers::FlightsOnly},
        HistoryCase{"InfiniteAndNaNScales",
                    {Row(25, 60, "Синий"), Row(10, 45, "Красный")},
                    Scales{Inf, NaN},
                    Layers::FlightsOnly},
        HistoryCase{"NaNScaleX", {Row(25, 60, "Синий")}, Scales{NaN, 5}, Layers::FlightsOnly},
        // Tiny flights: one dot, or a few on the same pixel.
        HistoryCase{"TinyFlights",
                    {Row(1e-200, 45, "Синий"), Row(1e-3, 45, "Красный"), Row(0.1, 0.5, "Зеленый")},
                    OwnScales(10, 45),
                    Layers::LabelsGridFlights}),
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

}  // namespace
