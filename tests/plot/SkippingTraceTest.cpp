// The tracing by proven skips against the tracing of every sample: for every flight, the same
// runs of samples on one pixel, each starting at the same sample, to the last sample or to the
// first run past the right edge. The fixed tables hold the flights where a wrong proof would
// show (the worst case, flights at the largest and smallest scales, products that reach the
// holding limit); the random flights, seeded and reproducible, are many more. RANDOM_FLIGHTS
// sets how many this build traces (fewer under sanitizers and emulation).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "model/FlightFormulas.h"
#include "platform/numbers/FloatError.h"
#include "plot/FlightSamples.h"
#include "plot/SkippingTrace.h"
#include "tests/support/PlainTracing.h"

namespace {

constexpr std::int64_t NoStop = std::numeric_limits<std::int64_t>::max();
// The first column from which a 5 px dot shows nothing, where the tracing of a flight ends.
constexpr std::int64_t PastRight = 802;

// The runs of a sequence of samples: a new run wherever the pixel differs from the sample
// before.
template <typename Sampler>
std::vector<PixelRun> RunsOf(Sampler& sampler) {
  std::vector<PixelRun> runs;
  FlightSample sample{};
  for (std::size_t i = 0; sampler.Next(sample); ++i) {
    if (runs.empty() || runs.back().Column != sample.Column || runs.back().Row != sample.Row) {
      runs.push_back({i, sample.Column, sample.Row});
    }
  }
  return runs;
}

// The runs up to and including the first at a column ≥ stop.
std::vector<PixelRun> StoppedAt(std::vector<PixelRun> runs, std::int64_t stop) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].Column >= stop) {
      runs.resize(i + 1);
      break;
    }
  }
  return runs;
}

// Where two run lists part, or "" where they agree.
std::string Parting(const std::vector<PixelRun>& actual, const std::vector<PixelRun>& expected) {
  for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    if (i >= actual.size() || i >= expected.size() || !(actual[i] == expected[i])) {
      std::ostringstream out;
      const auto show = [&](const std::vector<PixelRun>& runs) {
        if (i >= runs.size()) {
          out << "none";
        } else {
          out << "sample " << runs[i].First << " at (" << runs[i].Column << ", " << runs[i].Row
              << ")";
        }
      };
      out << "run " << i << " of " << expected.size() << ": ";
      show(actual);
      out << " instead of ";
      show(expected);
      return out.str();
    }
  }
  return "";
}

struct FlightCase {
  const char* name;
  double speed, angle;    // [m/s], [rad]
  double scaleX, scaleY;  // [px/m]
  friend void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }
};

FlightCase At(const char* name, double speed, double degrees, Scales s) {
  return {name, speed, Radians(degrees), s.x, s.y};
}

// ---- The clock -------------------------------------------------------------------------------

// Every sample's time is the chain's own, t + 0.01 in extended precision stored as a double,
// and the counts of times up to a limit are those of counting along the chain, at the times
// themselves, just beside them and between them.
TEST(SampleClock, GivesTheChainsTimesAndCounts) {
  const SampleClock& clock = SampleClock::Shared();
  std::vector<double> chain(SampleClock::Samples + 1);
  double time = 0;
  for (std::size_t i = 0; i <= SampleClock::Samples; ++i) {
    chain[i] = time;
    time = StoreDouble(time + SampleStep);
  }
  for (std::size_t i = 0; i < SampleClock::Samples; ++i) {
    if (clock.TimeOf(i) != chain[i]) {
      FAIL() << "sample " << i << ": " << clock.TimeOf(i) << " instead of " << chain[i];
    }
  }
  EXPECT_LT(clock.Stretches(), 100u) << "the closed form should need few stretches";

  const double inf = std::numeric_limits<double>::infinity();
  struct Limit {
    double limit;
    std::size_t upTo, below;
  };
  std::vector<Limit> limits = {
      {-1, 0, 0},
      {std::nan(""), 0, 0},
      {0, 1, 0},
      {0.005, 1, 1},
      {chain.back(), SampleClock::Samples + 1, SampleClock::Samples},
      {inf, SampleClock::Samples + 1, SampleClock::Samples},
  };
  for (const std::size_t i :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{100}, std::size_t{144},
        std::size_t{6400}, std::size_t{161204}, SampleClock::Samples - 1}) {
    limits.push_back({chain[i], i + 1, i});
    limits.push_back({std::nextafter(chain[i], 0.0), i, i});
    limits.push_back({std::nextafter(chain[i], inf), i + 1, i + 1});
    limits.push_back({(chain[i] + chain[i + 1]) / 2, i + 1, i + 1});
  }
  for (const Limit& l : limits) {
    EXPECT_EQ(clock.CountUpTo(l.limit), l.upTo) << "up to " << l.limit;
    EXPECT_EQ(clock.CountBelow(l.limit), l.below) << "below " << l.limit;
  }
}

// ---- Fixed flights ---------------------------------------------------------------------------

// The minute flight of the benchmark's fifth case and 100 mixed ones at its scale.
std::vector<FlightCase> MixedAtAMinuteScale() {
  const Scales tiny = OwnScales(1e-3, 45);
  std::vector<FlightCase> cases = {At("Minute", 1e-3, 45, tiny)};
  for (int i = 1; i < 101; ++i) {
    cases.push_back(At("MixedAtTheMinuteScale",
                       5 * std::pow(7899.0 / 5, std::fmod(i * 0.618034, 1.0)),
                       10 + 79.9 * std::fmod(i * 0.381966, 1.0), tiny));
  }
  return cases;
}

std::vector<FlightCase> FixedCases() {
  const Scales worst = OwnScales(7899, 89.9);
  const Scales widest = OwnScales(7899, 45);     // the smallest scales the window can store
  const Scales largest = OwnScales(1e-152, 45);  // near the largest (760 / range < 2^1024)
  const Scales minute = OwnScales(1e-3, 0.01);   // steep flights' heights pass 2^62 px
  const Scales start = OwnScales(10, 45);
  // Scales at which the start flight's highest products lie just below, at and above 2^62 px.
  const double height = StoreDouble(FlightHeight(10, Radians(45)));
  const double range = StoreDouble(FlightRange(10, Radians(45)));
  const auto atTheLimit = [&](double share) {
    return Scales{0x1p62 * share / range, 0x1p62 * share / height};
  };
  std::vector<FlightCase> cases = {
      At("WorstCase", 7899, 89.9, worst),
      At("StartFlight", 10, 45, start),
      At("HundredAtThirty", 100, 30, OwnScales(100, 30)),
      At("FourPointNine", 4.9, 30, OwnScales(4.9, 30)),
      At("SteepAtWidestScale", 7899, 89.9, widest),
      At("WidestAtItsScale", 7899, 45, widest),
      At("SlowAtWidestScale", 1, 60, widest),
      At("FlatAtWidestScale", 7899, 0.1, widest),
      At("StartAtWorstScale", 10, 45, worst),
      At("FastLowAtWorstScale", 7899, 5, worst),
      At("MostMinuteAtItsScale", 1e-152, 45, largest),
      At("StartAtLargestScale", 10, 45, largest),
      At("WorstAtMinuteScale", 7899, 89.9, minute),
      At("SlowSteepAtMinuteScale", 2e-3, 89, minute),
      At("StartAtMinuteScale", 10, 45, minute),
      At("HeightJustBelowTheLimit", 10, 45, atTheLimit(1 - 0x1p-20)),
      At("HeightJustAboveTheLimit", 10, 45, atTheLimit(1 + 0x1p-20)),
      At("HeightWellAboveTheLimit", 10, 45, atTheLimit(3)),
      At("SteepAcrossTheLimit", 7899, 89.9, {worst.x, 0x1p62 * 1.5 / 3183367.905}),
      At("ZeroScales", 7899, 89.9, {0, 0}),
      // Heights past the range of doubles, where the formula in doubles gives no number.
      At("HeightsPastTheDoublesRange", 7899, 89.9, {worst.x, 1e305}),
      At("FlatteningToARow", 7899, 89.9, {worst.x, 1e-9}),
      At("OneColumn", 100, 60, {0, OwnScales(100, 60).y}),
      At("OneColumnAcrossTheLimit", 10, 45, {0, atTheLimit(1.5).y}),
  };
  for (const FlightCase& c : MixedAtAMinuteScale()) {
    cases.push_back(c);
  }
  return cases;
}

class SkippingTrace : public testing::TestWithParam<FlightCase> {};

// The runs equal those of FlightPosition at every sample, over the whole flight and up to the
// right edge, with the stretches chosen from the predicted crossings and by halving alone (where
// the proof meets stretches across the apex, ends in one row with others between, and the
// like), and with each pixel from the bounded formula in doubles or from the extended one.
TEST_P(SkippingTrace, GivesTheRunsOfEverySample) {
  const FlightCase& c = GetParam();
  FlightSampler sampler(c.speed, c.angle, c.scaleX, c.scaleY);
  const std::vector<PixelRun> expected = RunsOf(sampler);
  const SkippingTracer tracer(c.speed, c.angle, c.scaleX, c.scaleY);
  EXPECT_TRUE(tracer.CanSkip());
  for (const StretchChoice choice : {StretchChoice::Predicted, StretchChoice::Halved}) {
    for (const Pixels pixels : {Pixels::Bounded, Pixels::Exact}) {
      const std::string how =
          std::string(choice == StretchChoice::Halved ? "halved" : "predicted") +
          (pixels == Pixels::Exact ? ", exact pixels" : "");
      EXPECT_EQ(Parting(tracer.Runs(NoStop, nullptr, choice, pixels), expected), "") << how;
      EXPECT_EQ(
          Parting(tracer.Runs(PastRight, nullptr, choice, pixels), StoppedAt(expected, PastRight)),
          "")
          << how;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plot, SkippingTrace, testing::ValuesIn(FixedCases()),
                         [](const testing::TestParamInfo<FlightCase>& info) {
                           return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

// The worst case is where skipping pays: its 161,204 samples lie on 1,517 pixels, and far fewer
// than a tenth of the samples are computed. A flight with a pixel for nearly every sample is
// left to the every-sample tracing.
TEST(SkippingTrace, SkipsWhereSamplesCrowdOnPixels) {
  const Scales worst = OwnScales(7899, 89.9);
  const SkippingTracer steep(7899, Radians(89.9), worst.x, worst.y);
  SkippingCounts counts;
  const std::vector<PixelRun> runs = steep.Runs(NoStop, &counts);
  EXPECT_EQ(counts.Samples, 161204u);
  EXPECT_LT(counts.Evaluations, counts.Samples / 10);
  EXPECT_TRUE(steep.WorthSkipping(PastRight));

  struct Flight {
    double speed, degrees;
  };
  for (const Flight f : {Flight{10, 45}, Flight{100, 30}, Flight{4.9, 30}}) {
    const Scales own = OwnScales(f.speed, f.degrees);
    EXPECT_FALSE(SkippingTracer(f.speed, Radians(f.degrees), own.x, own.y).WorthSkipping(PastRight))
        << f.speed << " m/s at " << f.degrees << " deg";
  }
}

// Scales at which one sample's x × ScaleX or y × ScaleY lands within a few units in the last
// place of a whole pixel: there the formula in doubles cannot tell the pixel, and the extended
// one must.
TEST(SkippingTrace, PixelsNextToAWholePixelComeFromTheExtendedFormula) {
  struct Flight {
    double speed, degrees;
  };
  for (const Flight f : {Flight{10, 45}, Flight{100, 30}}) {
    const double angle = Radians(f.degrees);
    const Scales own = OwnScalesOf(f.speed, angle);
    double time = 0;
    for (std::size_t i = 0; i <= 100; ++i) {
      if (i == 1 || i == 37 || i == 100) {
        const FlightPoint p = FlightPosition(f.speed, angle, time);
        for (const int pixels : {300, 501}) {
          for (const bool across : {true, false}) {
            double scale = static_cast<double>(Extended(pixels) / (across ? p.X : p.Y));
            for (int k = 0; k < 4; ++k) {
              scale = std::nextafter(scale, 0.0);
            }
            for (int k = 0; k < 9; ++k, scale = std::nextafter(scale, 1e300)) {
              const Scales s = across ? Scales{scale, own.y} : Scales{own.x, scale};
              FlightSampler sampler(f.speed, angle, s.x, s.y);
              const SkippingTracer tracer(f.speed, angle, s.x, s.y);
              EXPECT_EQ(Parting(tracer.Runs(), RunsOf(sampler)), "")
                  << f.speed << " m/s, sample " << i << " near " << pixels << " px "
                  << (across ? "across" : "up") << ", step " << k;
            }
          }
        }
      }
      time = StoreDouble(time + SampleStep);
    }
  }
}

// Without the order of the columns (a flight thrown backwards, a negative or infinite scale)
// nothing is skipped, and the runs are still every sample's.
TEST(SkippingTrace, WithoutTheProofsVisitsEverySample) {
  const Scales start = OwnScales(10, 45);
  const double inf = std::numeric_limits<double>::infinity();
  for (const FlightCase& c :
       {At("Backwards", 10, 135, start), At("NegativeX", 10, 45, {-start.x, start.y}),
        At("NegativeY", 10, 45, {start.x, -start.y}), At("InfiniteY", 10, 45, {start.x, inf})}) {
    FlightSampler sampler(c.speed, c.angle, c.scaleX, c.scaleY);
    const SkippingTracer tracer(c.speed, c.angle, c.scaleX, c.scaleY);
    EXPECT_FALSE(tracer.CanSkip()) << c.name;
    EXPECT_EQ(Parting(tracer.Runs(), RunsOf(sampler)), "") << c.name;
  }
}

// ---- Random flights --------------------------------------------------------------------------

int RandomFlights() {
  const char* value = std::getenv("RANDOM_FLIGHTS");
  return value != nullptr && *value != '\0' ? std::atoi(value) : 5000;
}

constexpr int Shards = 10;

class RandomFlightsShard : public testing::TestWithParam<int> {};

// Seeded random flights: speeds uniform and log-uniform from 0.001 to 7899 m/s, angles from
// 0.1° to 89.9°, each at its own scale or at another random flight's, against the every-sample
// tracing (whose samples the hoisted-sampler tests check against FlightPosition). A failure
// names the seed and the flight.
TEST_P(RandomFlightsShard, GiveTheRunsOfEverySample) {
  const int shard = GetParam();
  const int count = (RandomFlights() + Shards - 1) / Shards;
  std::mt19937_64 random(0x5eed0000u + static_cast<unsigned>(shard));
  std::uniform_real_distribution<double> unit(0, 1);
  const auto speed = [&] {
    return unit(random) < 0.5 ? 0.001 + (7899 - 0.001) * unit(random)
                              : 0.001 * std::pow(7899 / 0.001, unit(random));
  };
  const auto degrees = [&] { return 0.1 + 89.8 * unit(random); };
  for (int n = 0; n < count; ++n) {
    const double v = speed(), a = Radians(degrees());
    Scales scales = OwnScalesOf(v, a);
    if (unit(random) < 0.5) {
      scales = OwnScalesOf(speed(), Radians(degrees()));
    }
    TracedFlight every(v, a, scales.x, scales.y);
    const std::vector<PixelRun> expected = RunsOf(every);
    const SkippingTracer tracer(v, a, scales.x, scales.y);
    // Every other flight with its stretches halved alone, and every other pair with exact
    // pixels.
    const StretchChoice choice = n % 2 == 0 ? StretchChoice::Predicted : StretchChoice::Halved;
    const Pixels pixels = n % 4 < 2 ? Pixels::Bounded : Pixels::Exact;
    const std::string whole = Parting(tracer.Runs(NoStop, nullptr, choice, pixels), expected);
    const std::string stopped =
        Parting(tracer.Runs(PastRight, nullptr, choice, pixels), StoppedAt(expected, PastRight));
    if (!whole.empty() || !stopped.empty()) {
      FAIL() << "shard " << shard << ", flight " << n << ": " << std::hexfloat << v << " m/s at "
             << a << " rad, scales " << scales.x << ", " << scales.y
             << (choice == StretchChoice::Halved ? ", halved" : "")
             << (pixels == Pixels::Exact ? ", exact pixels: " : ": ")
             << (whole.empty() ? "up to the right edge, " + stopped : whole);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plot, RandomFlightsShard, testing::Range(0, Shards));

}  // namespace
