// The traced flights: their samples, their dots on the real surface, and the animation driven
// by a counter of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "model/FlightFormulas.h"
#include "platform/clock/TickCounter.h"
#include "platform/numbers/FloatError.h"
#include "plot/Drawing.h"
#include "plot/FlightSamples.h"
#include "plot/PlotImage.h"
#include "tests/support/PlainTracing.h"

namespace {

struct Flight {
  double speed;   // [m/s]
  double angle;   // [rad], stored
  double scaleX;  // [px/m] at its own scale
  double scaleY;  // [px/m]
};

// A flight as the model stores it, with its own scale factors.
Flight StoredFlight(double speed, double degrees) {
  const double angle = StoreDouble(DegreesToRadians(degrees));
  return {speed, angle, ScaleFactor(RangePixels, StoreDouble(FlightRange(speed, angle))),
          ScaleFactor(HeightPixels, StoreDouble(FlightHeight(speed, angle)))};
}

std::vector<FlightSample> Samples(const Flight& f, double scaleX, double scaleY) {
  std::vector<FlightSample> samples;
  FlightSampler sampler(f.speed, f.angle, scaleX, scaleY);
  FlightSample s{};
  while (sampler.Next(s)) {
    samples.push_back(s);
  }
  return samples;
}

std::vector<FlightSample> Samples(const Flight& f) {
  return Samples(f, f.scaleX, f.scaleY);
}

// ---- Samples ---------------------------------------------------------------------------------

struct SampleFacts {
  const char* name;
  double speed, degrees;
  std::size_t count;  // samples, t = 0 … (count − 1) × 0.01
  std::int64_t lastColumn, lastRow;
  // Tests are listed by the row's name.
  friend void PrintTo(const SampleFacts& c, std::ostream* os) { *os << c.name; }
};

class FlightSamplesOf : public testing::TestWithParam<SampleFacts> {};

// A dot every 0.01 s, summed in doubles, up to the last sum that does not exceed the flight
// time; the first at the origin (10, 420).
TEST_P(FlightSamplesOf, KnownFlight) {
  const SampleFacts& f = GetParam();
  const std::vector<FlightSample> samples = Samples(StoredFlight(f.speed, f.degrees));
  ASSERT_EQ(samples.size(), f.count);
  EXPECT_EQ(samples.front().Time, 0);
  EXPECT_EQ(samples.front().Column, 10);
  EXPECT_EQ(samples.front().Row, 420);
  EXPECT_NEAR(samples.back().Time, (f.count - 1) * 0.01, 1e-12);
  EXPECT_EQ(samples.back().Column, f.lastColumn);
  EXPECT_EQ(samples.back().Row, f.lastRow);
  // The landing point (770, 420) never gets a dot: the summed times lie just above the exact
  // multiples of 0.01 s.
  for (const FlightSample& s : samples) {
    EXPECT_FALSE(s.Column == 770 && s.Row == 420) << "at t = " << s.Time;
  }
}

INSTANTIATE_TEST_SUITE_P(Plot, FlightSamplesOf,
                         testing::Values(SampleFacts{"Speed10At45", 10, 45, 145, 768, 417},
                                         // A flight time of exactly 0.5 s: no dot at 0.5 s.
                                         SampleFacts{"Speed4p9At30", 4.9, 30, 50, 754, 389}),
                         [](const auto& info) { return std::string(info.param.name); });

// At t = 0.72 s the height is 399.998 px, cut to 399: row 21, not 20.
TEST(FlightSamples, TopOfTheStartFlightIsCutTowardZero) {
  const std::vector<FlightSample> samples = Samples(StoredFlight(10, 45));
  ASSERT_GT(samples.size(), 72u);
  EXPECT_NEAR(samples[72].Time, 0.72, 1e-12);
  EXPECT_EQ(samples[72].Column, 389);
  EXPECT_EQ(samples[72].Row, 21);
}

// Products far beyond the surface are held far away, never wrapped or undefined.
TEST(FlightSamples, HugeProductsStayFarAway) {
  EXPECT_EQ(PlotColumn(1e300L, 1e300), 10 + (std::int64_t{1} << 62));
  EXPECT_EQ(PlotColumn(-1e300L, 1e300), 10 - (std::int64_t{1} << 62));
  EXPECT_EQ(PlotRow(1e300L, 1e300), 420 - (std::int64_t{1} << 62));
  EXPECT_EQ(PlotRow(std::nanl(""), 1), 420 - (std::int64_t{1} << 62));
  EXPECT_EQ(PlotColumn(2.9L, 1), 12);  // cut toward zero…
  EXPECT_EQ(PlotColumn(-2.9L, 1), 8);  // …on both sides
  EXPECT_EQ(PlotRow(399.998L, 1), 21);
}

// ---- Dots on the surface ---------------------------------------------------------------------

// Every coloured pixel lies in the dot of some sample, and every visible pixel of every dot
// is coloured: the flight leaves its dots and nothing else.
void ExpectExactlyTheDots(const PlotImage& image, const std::vector<FlightSample>& samples,
                          Rgb color) {
  std::vector<std::vector<bool>> inDots(PlotImage::Height,
                                        std::vector<bool>(PlotImage::Width, false));
  for (const FlightSample& s : samples) {
    for (std::int64_t dy = -2; dy <= 2; ++dy) {
      for (std::int64_t dx = -2; dx <= 2; ++dx) {
        const std::int64_t x = s.Column + dx, y = s.Row + dy;
        if (InDot(dx, dy) && x >= 0 && x < PlotImage::Width && y >= 0 && y < PlotImage::Height) {
          inDots[y][x] = true;
        }
      }
    }
  }
  ForEachPixel([&](int x, int y) {
    ASSERT_EQ(PixelAt(image, x, y), inDots[y][x] ? color : White) << x << "," << y;
  });
}

TEST(FlightDrawing, StartFlightLeavesItsDots) {
  const Flight f = StoredFlight(10, 45);
  PlotImage image;
  SelectPenColor(image, "Красный");
  DrawFlight(image, 0, f.speed, f.angle, f.scaleX, f.scaleY);
  ExpectExactlyTheDots(image, Samples(f), Red);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 420}, {389, 21}, {768, 417}}) {
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        if (InDot(dx, dy)) {
          EXPECT_EQ(PixelAt(image, x + dx, y + dy), Red) << "dot at " << x << "," << y;
        }
      }
    }
  }
}

// A flight drawn at the scale of a far smaller one runs off the surface to the right and
// above; only its dots that fall on the surface show.
TEST(FlightDrawing, FlightAtASmallerFlightsScaleRunsOffTheSurface) {
  const Flight small = StoredFlight(10, 45);
  const Flight large = StoredFlight(25, 60);
  PlotImage image;
  SelectPenColor(image, "Синий");
  DrawFlight(image, 0, large.speed, large.angle, small.scaleX, small.scaleY);
  const std::vector<FlightSample> samples = Samples(large, small.scaleX, small.scaleY);
  int off = 0;
  for (const FlightSample& s : samples) {
    off += s.Column > 801 || s.Row < -2 ? 1 : 0;
  }
  EXPECT_GT(off, static_cast<int>(samples.size()) / 2);
  ExpectExactlyTheDots(image, samples, Blue);
}

// Scales so large that every product leaves the surface: only the dot at the origin shows.
TEST(FlightDrawing, HugeScalesLeaveOnlyTheOrigin) {
  const Flight f = StoredFlight(10, 45);
  PlotImage image;
  DrawFlight(image, 0, f.speed, f.angle, 1e300, 1e300);
  ExpectExactlyTheDots(image, {FlightSample{0, 10, 420}}, Black);
}

// A zero scale puts every dot on the axis line of that direction.
TEST(FlightDrawing, ZeroScalePutsTheDotsOnTheAxisLine) {
  const Flight f = StoredFlight(10, 45);
  PlotImage image;
  DrawFlight(image, 0, f.speed, f.angle, f.scaleX, 0);
  for (int x = 0; x < 800; ++x) {
    for (const int y : {417, 423}) {
      EXPECT_EQ(PixelAt(image, x, y), White) << x << "," << y;
    }
  }
  EXPECT_EQ(PixelAt(image, 768, 420), Black);
}

// ---- Animation -------------------------------------------------------------------------------

class Animation : public testing::Test {
 protected:
  void SetUp() override {
    // What each reading returns, noted just before the counter moves on to it.
    ticks.OnRead = [this](long) { readings.push_back(ticks.Now + ticks.Step); };
    image.SetAnimationPacer({&ticks, [this] {
                               ++idles;
                               return stopAtIdle == 0 || idles < stopAtIdle;
                             }});
    SelectPenColor(image, "Красный");
  }
  void Draw(std::int32_t animate) {
    DrawFlight(image, animate, flight.speed, flight.angle, flight.scaleX, flight.scaleY);
  }

  const Flight flight = StoredFlight(10, 45);
  const std::vector<FlightSample> samples = Samples(flight);
  // 7 ms a reading, the first at 0xFFFFFFF0: the counter wraps around during the first wait.
  SteppingTickCounter ticks{7, 0xFFFFFFF0u - 7};
  std::vector<std::uint32_t> readings;
  int idles = 0;
  int stopAtIdle = 0;  // the Idle call that asks to stop; 0: never
  PlotImage image;
};

// 145 waits of at least 50 counted ms each, measured from the reading taken for the sample,
// and a repaint after each wait that shows the earlier dots but not yet the current one.
TEST_F(Animation, WaitsFiftyCountedMillisecondsAndRepaintsBeforeEachDot) {
  PlotImage shown;  // what the screen should show at each repaint: the dots drawn so far
  shown.SetPenColor(Red);
  shown.SetPenWidth(5);
  std::size_t repaints = 0;
  std::size_t firstReading = 0;  // index of the current sample's own reading
  bool wrapped = false;
  image.SetRepaintHook([&] {
    ASSERT_LT(repaints, samples.size());
    const std::vector<std::uint32_t>& r = readings;
    ASSERT_GE(r.size(), firstReading + 2);
    const std::uint32_t start = r[firstReading];
    // At least 50 ms, and no reading more than needed.
    EXPECT_GE(static_cast<std::int32_t>(r.back() - start), 50);
    EXPECT_LT(static_cast<std::int32_t>(r[r.size() - 2] - start), 50);
    wrapped = wrapped || r.back() < start;
    EXPECT_EQ(image.Surface(), shown.Surface()) << "repaint " << repaints;
    const FlightSample& current = samples[repaints];
    EXPECT_EQ(PixelAt(image, static_cast<int>(current.Column), static_cast<int>(current.Row)),
              White)
        << "dot " << repaints << " already drawn";
    shown.MoveTo(current.Column, current.Row);
    shown.LineTo(current.Column, current.Row);
    ++repaints;
    firstReading = r.size();
  });
  Draw(1);
  EXPECT_EQ(repaints, 145u);
  EXPECT_TRUE(wrapped);
  // 8 readings of 7 ms reach 56 ms; each wait also takes the sample's own reading.
  EXPECT_EQ(readings.size(), 145u * 9);
  EXPECT_EQ(idles, 145 * 8);
  EXPECT_EQ(image.Surface(), shown.Surface());
}

// When Idle asks to stop, the flight ends at once: no further repaint, no further dot.
TEST_F(Animation, IdleReturningFalseCutsTheFlightShort) {
  stopAtIdle = 20;  // during the third wait: two dots are drawn
  int repaints = 0;
  image.SetRepaintHook([&] { ++repaints; });
  Draw(1);
  EXPECT_EQ(idles, 20);
  EXPECT_EQ(repaints, 2);
  ExpectExactlyTheDots(image, {samples[0], samples[1]}, Red);
}

// Without a pacer of its own the image paces with the steady clock and a sleep that never
// asks to stop; a pacer with missing parts gets those parts.
TEST(AnimationPacing, DefaultsToTheSteadyClock) {
  PlotImage image;
  EXPECT_NE(dynamic_cast<SteadyTickCounter*>(image.Pacer().Ticks), nullptr);
  ASSERT_TRUE(image.Pacer().Idle);
  EXPECT_TRUE(image.Pacer().Idle());
  SteppingTickCounter ticks(1);
  image.SetAnimationPacer({&ticks, nullptr});
  EXPECT_EQ(image.Pacer().Ticks, &ticks);
  ASSERT_TRUE(image.Pacer().Idle);
  image.SetAnimationPacer({nullptr, [] { return false; }});
  EXPECT_NE(dynamic_cast<SteadyTickCounter*>(image.Pacer().Ticks), nullptr);
  EXPECT_FALSE(image.Pacer().Idle());
}

class NoAnimation : public Animation, public testing::WithParamInterface<std::int32_t> {};

// Only Animate = 1 animates: any other value draws every dot without reading the counter,
// waiting or repainting.
TEST_P(NoAnimation, NeverReadsTheCounterNorRepaints) {
  int repaints = 0;
  image.SetRepaintHook([&] { ++repaints; });
  Draw(GetParam());
  EXPECT_TRUE(readings.empty());
  EXPECT_EQ(idles, 0);
  EXPECT_EQ(repaints, 0);
  ExpectExactlyTheDots(image, samples, Red);
}

INSTANTIATE_TEST_SUITE_P(Plot, NoAnimation, testing::Values(0, 2, -1), [](const auto& info) {
  return info.param < 0 ? "Minus" + std::to_string(-info.param)
                        : "Animate" + std::to_string(info.param);
});

}  // namespace
