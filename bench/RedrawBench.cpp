// How long a full redraw of the plot takes through the one redraw routine (clear, axes, scale
// labels, grid, every stored flight at the selected flight's scale, as the maximum commands do
// it), for histories from one flight to the full worst case, on one core (the one-thread
// setting, pinned to one processor) and on all cores, against the floor: the sampling
// arithmetic of the worst case alone, with no drawing. Wall-clock times, since the work of
// several threads is what counts. After the usual table it prints a summary that ends with the
// two worst cases' times, the floor and their ratios to it on one core and on all.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>

#include "OneCore.h"
#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "platform/numbers/Extended.h"
#include "platform/numbers/ExtendedMath.h"
#include "platform/numbers/FloatError.h"
#include "plot/FlightSamples.h"
#include "plot/PenStamp.h"
#include "plot/PlotImage.h"
#include "plot/Redraw.h"
#include "plot/SkippingTrace.h"
#include "plot/TracedFlights.h"
#include "tests/support/PlainTracing.h"

namespace {

const char* const Colors[] = {"Красный",   "Синий",     "Зеленый",       "Фиолетовый",
                              "Оливковый", "Бирюзовый", "Каштановый",    "Темно-синий",
                              "Салатовый", "Черный",    "Зелено-голубой"};

// Stores a flight from a speed [m/s] and an angle [°] as Calculate does.
void Store(FlightHistory& h, double speed, double degrees) {
  h.FlightColors[h.FlightCount] = Colors[h.FlightCount % 11];
  StoreFlightInput(h, speed, degrees);
  StoreFlightRange(h);
  StoreFlightHeight(h);
  CommitFlight(h);
}

// `count` flights spread over 5 … 60 m/s and 15° … 75°, as a class tries them out, selected by
// the greatest range (the maximum-range command) so that every flight's columns lie on the
// surface.
FlightHistory Typical(int count) {
  FlightHistory h;
  for (int i = 0; i < count; ++i) {
    Store(h, 5 + 55 * std::fmod(i * 0.618034, 1.0), 15 + 60 * std::fmod(i * 0.381966 + 0.5, 1.0));
  }
  h.CurrentFlight = SelectByMaximum(h, FlightRange);
  return h;
}

// `count` flights of `speed` [m/s] at 89.9°, each at its own scale: 101 of 7899 m/s, about
// 161,000 samples each, are the worst case.
FlightHistory Steep(int count, double speed) {
  FlightHistory h;
  for (int i = 0; i < count; ++i) {
    Store(h, speed, 89.9);
  }
  return h;
}

// The window's start values, 10 m/s at 45°: 145 samples.
FlightHistory OneStartFlight() {
  FlightHistory h;
  Store(h, 10, 45);
  return h;
}

FlightHistory WorstCase() {
  return Steep(MaxFlights, 7899);
}

// The worst case with no flight like another: 101 flights of 7899, 7898.5, … 7849 m/s at 89.9°,
// all at the fastest one's scale, so that none covers another and each is traced.
FlightHistory DistinctWorstCase() {
  FlightHistory h;
  for (int i = 0; i < MaxFlights; ++i) {
    Store(h, 7899 - 0.5 * i, 89.9);
  }
  h.CurrentFlight = 0;
  return h;
}

// A tiny flight of 1e-3 m/s selected, and 100 others from 5 m/s to 7899 m/s at 10° … 89.9°:
// almost every sample falls off the surface.
FlightHistory MixedAtATinyScale() {
  FlightHistory h;
  Store(h, 1e-3, 45);
  for (int i = 1; i < MaxFlights; ++i) {
    Store(h, 5 * std::pow(7899.0 / 5, std::fmod(i * 0.618034, 1.0)),
          10 + 79.9 * std::fmod(i * 0.381966, 1.0));
  }
  h.CurrentFlight = 0;
  return h;
}

// The number of samples one redraw of the history traces.
std::int64_t SampleCount(const FlightHistory& h) {
  std::int64_t count = 0;
  const FlightRow& s = h.FlightTable[h.CurrentFlight];
  for (int i = 0; i < h.FlightCount; ++i) {
    TracedFlight flight(h.FlightTable[i].Speed, h.FlightTable[i].Angle, s.ScaleX, s.ScaleY);
    FlightSample sample{};
    while (flight.Next(sample)) {
      ++count;
    }
  }
  return count;
}

void SetSampleCounters(benchmark::State& state, std::int64_t samples) {
  state.counters["samples"] = static_cast<double>(samples);
  state.SetItemsProcessed(samples * static_cast<std::int64_t>(state.iterations()));
}

enum class Cores { One, All };

// A full redraw as the maximum commands do it, with the grid on, on one core or on all.
void RedrawCase(benchmark::State& state, const FlightHistory& h, Cores cores) {
  const std::int64_t samples = SampleCount(h);
  PlotLayers layers;
  layers.Order = LayerOrder::LabelsGridFlights;
  layers.Flights = h.FlightCount;
  layers.ScaleRow = h.CurrentFlight;
  layers.GridOn = true;
  layers.Threads = cores == Cores::One ? 1 : 0;
  PlotImage image;
  const auto run = [&] {
    for (auto _ : state) {
      RedrawPlot(image, h, layers);
      benchmark::DoNotOptimize(image.Surface().constBits());
      benchmark::ClobberMemory();
    }
  };
  if (cores == Cores::One) {
    const PinnedToOneCore pin;
    if (!pin.Pinned()) {
      state.SkipWithError("could not pin the thread to one processor");
    }
    run();
  } else {
    run();
  }
  SetSampleCounters(state, samples);
}

#define REDRAW_CASE(Name, history)                                        \
  void Name##OneCore(benchmark::State& state) {                           \
    static const FlightHistory h = history;                               \
    RedrawCase(state, h, Cores::One);                                     \
  }                                                                       \
  void Name##AllCores(benchmark::State& state) {                          \
    static const FlightHistory h = history;                               \
    RedrawCase(state, h, Cores::All);                                     \
  }                                                                       \
  BENCHMARK(Name##OneCore)->Unit(benchmark::kMillisecond)->UseRealTime(); \
  BENCHMARK(Name##AllCores)->Unit(benchmark::kMillisecond)->UseRealTime()

REDRAW_CASE(Case1OneStartFlight, OneStartFlight());
REDRAW_CASE(Case2TenTypical, Typical(10));
REDRAW_CASE(Case3HundredOneTypical, Typical(MaxFlights));
REDRAW_CASE(Case4WorstCase, WorstCase());
REDRAW_CASE(Case5MixedAtATinyScale, MixedAtATinyScale());
REDRAW_CASE(Case7DistinctWorstCase, DistinctWorstCase());

// The floor: for every sample of the worst case exactly the extended-precision x and y of the
// flight formula, from a double time advanced by double addition, the two scalings and the
// truncations to pixels, folded into a checksum that is kept. Per flight only the formula's
// invariants cos α × V and sin α × V and the flight time. Nothing of the program's own sampler
// is used, so it measures the arithmetic and not the program. On the same pinned processor as
// the one-core redraws.
void Case6Floor(benchmark::State& state) {
  static const FlightHistory h = WorstCase();
  const FlightRow& selected = h.FlightTable[h.CurrentFlight];
  const double scaleX = selected.ScaleX, scaleY = selected.ScaleY;
  const PinnedToOneCore pin;
  for (auto _ : state) {
    std::int64_t checksum = 0;
    for (int f = 0; f < h.FlightCount; ++f) {
      const Extended v = h.FlightTable[f].Speed;
      const Extended a = h.FlightTable[f].Angle;
      const Extended along = CosExt(a) * v, up = SinExt(a) * v;
      const double flightTime = static_cast<double>((SinExt(a) * (2 * v)) / G);
      std::int64_t sum = 0;
      for (double t = 0; t <= flightTime; t = t + 0.01) {
        const Extended x = along * t;
        const Extended y = up * t - ((G * t) * t) / 2;
        const std::int64_t column = 10 + static_cast<std::int64_t>(x * scaleX);
        const std::int64_t row = 420 - static_cast<std::int64_t>(y * scaleY);
        sum += column ^ row;
      }
      checksum += sum;
    }
    benchmark::DoNotOptimize(checksum);
  }
  SetSampleCounters(state, SampleCount(h));
}
BENCHMARK(Case6Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

// How the cost grows: with the number of worst-case flights, and with the flight time of 101
// flights at 89.9° (T = 2 V sin α / g, so V = T g / (2 sin α)), on one core and on all.
void GrowthWithFlights(benchmark::State& state) {
  const FlightHistory h = Steep(static_cast<int>(state.range(0)), 7899);
  RedrawCase(state, h, state.range(1) == 1 ? Cores::One : Cores::All);
}
BENCHMARK(GrowthWithFlights)
    ->ArgsProduct({{1, 10, 50}, {1, 0}})
    ->ArgNames({"flights", "one_core"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void GrowthWithFlightTime(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  const double speed = seconds * 9.8 / (2 * std::sin(89.9 * 3.14159265358979323846 / 180));
  const FlightHistory h = Steep(MaxFlights, speed);
  RedrawCase(state, h, state.range(1) == 1 ? Cores::One : Cores::All);
}
BENCHMARK(GrowthWithFlightTime)
    ->ArgsProduct({{1, 10, 100, 1000}, {1, 0}})
    ->ArgNames({"seconds", "one_core"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The plain tracing of one worst-case flight, for scale: every sample through FlightPosition
// and a general wide line per dot, as before the fast tracing.
void PlainTracingOfOneWorstCaseFlight(benchmark::State& state) {
  const FlightHistory h = Steep(1, 7899);
  const FlightRow& f = h.FlightTable[0];
  PlotImage image;
  for (auto _ : state) {
    image.Clear();
    DrawFlightPlain(image, f.Speed, f.Angle, f.ScaleX, f.ScaleY);
  }
  SetSampleCounters(state, SampleCount(h));
}
BENCHMARK(PlainTracingOfOneWorstCaseFlight)->Unit(benchmark::kMillisecond)->UseRealTime();

// One worst-case flight without drawing: every sample as the fast tracing computes it, and the
// runs of samples on one pixel by proven skips; on the pinned processor.
void EverySampleOfOneWorstCaseFlight(benchmark::State& state) {
  const FlightHistory h = Steep(1, 7899);
  const FlightRow& f = h.FlightTable[0];
  const PinnedToOneCore pin;
  for (auto _ : state) {
    TracedFlight flight(f.Speed, f.Angle, f.ScaleX, f.ScaleY);
    FlightSample sample{};
    std::int64_t sum = 0;
    while (flight.Next(sample)) {
      sum += sample.Column ^ sample.Row;
    }
    benchmark::DoNotOptimize(sum);
  }
  SetSampleCounters(state, SampleCount(h));
}
BENCHMARK(EverySampleOfOneWorstCaseFlight)->Unit(benchmark::kMillisecond)->UseRealTime();

void SkipsOfOneWorstCaseFlight(benchmark::State& state) {
  const FlightHistory h = Steep(1, 7899);
  const FlightRow& f = h.FlightTable[0];
  const PinnedToOneCore pin;
  SkippingCounts counts;
  for (auto _ : state) {
    const SkippingTracer flight(f.Speed, f.Angle, f.ScaleX, f.ScaleY);
    const std::vector<PixelRun> runs = flight.Runs(PlotImage::Width + 2, &counts);
    benchmark::DoNotOptimize(runs.data());
  }
  state.counters["evaluations"] = static_cast<double>(counts.Evaluations);
  SetSampleCounters(state, SampleCount(h));
}
BENCHMARK(SkipsOfOneWorstCaseFlight)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a repaint of the animation copies: the whole 800 × 450 surface, drawn unscaled by a
// painter onto the window's backing store, here an image of the usual backing-store format.
void PlotRepaintToImage(benchmark::State& state) {
  PlotImage image;
  const FlightHistory h = Typical(MaxFlights);
  RedrawPlot(image, h, {.Flights = h.FlightCount, .ScaleRow = h.CurrentFlight, .GridOn = true});
  QImage target(PlotImage::Width, PlotImage::Height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.drawImage(0, 0, image.Surface());
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(PlotRepaintToImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the wall time per iteration [ms] of each benchmark's median (or its only run) for the
// summary, and prints the usual table meanwhile.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // The function and its arguments, without the time type and the repetitions.
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) {
        const double ms = run.GetAdjustedRealTime() *
                          benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                          benchmark::GetTimeUnitMultiplier(run.time_unit);
        times_[name] = ms;
        if (median) {
          medians_[name] = true;
        }
        const auto samples = run.counters.find("samples");
        if (samples != run.counters.end()) {
          samples_[name] = samples->second.value;
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() const {
    std::printf("\n%-46s %12s %12s %12s %10s\n", "redraw (wall time, median)", "one core ms",
                "all cores ms", "samples", "ns/sample");
    const struct {
      const char* name;
      const char* label;
    } cases[] = {
        {"Case1OneStartFlight", "1 one flight, 10 m/s at 45 deg"},
        {"Case2TenTypical", "2 ten typical flights"},
        {"Case3HundredOneTypical", "3 101 typical flights"},
        {"Case4WorstCase", "4 101 flights of 7899 m/s at 89.9 deg"},
        {"Case5MixedAtATinyScale", "5 101 mixed flights at a tiny one's scale"},
        {"Case7DistinctWorstCase", "7 101 steep flights of 7849 ... 7899 m/s"},
    };
    for (const auto& row : cases) {
      const std::string name = row.name;
      PrintRow(row.label, Find(name + "OneCore"), Find(name + "AllCores"),
               Samples(name + "OneCore"));
    }
    PrintRow("6 floor: case 4's arithmetic, no drawing", Find("Case6Floor"), -1,
             Samples("Case6Floor"));
    for (const char* flights : {"1", "10", "50"}) {
      const std::string prefix = std::string("GrowthWithFlights/flights:") + flights;
      PrintRow(("  " + std::string(flights) + " worst-case flights").c_str(),
               Find(prefix + "/one_core:1"), Find(prefix + "/one_core:0"),
               Samples(prefix + "/one_core:1"));
    }
    for (const char* seconds : {"1", "10", "100", "1000"}) {
      const std::string prefix = std::string("GrowthWithFlightTime/seconds:") + seconds;
      PrintRow(("  101 flights of " + std::string(seconds) + " s at 89.9 deg").c_str(),
               Find(prefix + "/one_core:1"), Find(prefix + "/one_core:0"),
               Samples(prefix + "/one_core:1"));
    }
    PrintRow("  plain tracing, one worst-case flight", Find("PlainTracingOfOneWorstCaseFlight"), -1,
             Samples("PlainTracingOfOneWorstCaseFlight"));
    PrintRow("  every sample, one worst-case flight, no dots",
             Find("EverySampleOfOneWorstCaseFlight"), -1,
             Samples("EverySampleOfOneWorstCaseFlight"));
    PrintRow("  proven skips, one worst-case flight, no dots", Find("SkipsOfOneWorstCaseFlight"),
             -1, Samples("SkipsOfOneWorstCaseFlight"));
    PrintRow("  repaint: surface onto the backing store", Find("PlotRepaintToImage"), -1, -1);

    const FlightHistory worst = WorstCase();
    std::vector<TracedFlight> flights;
    for (int i = 0; i < worst.FlightCount; ++i) {
      flights.emplace_back(worst.FlightTable[i].Speed, worst.FlightTable[i].Angle,
                           worst.FlightTable[0].ScaleX, worst.FlightTable[0].ScaleY);
    }
    const TracedFlights traced(flights, std::vector<char>(flights.size()), PenStamp(FlightPenWidth),
                               {});
    const double tableBytes =
        static_cast<double>(traced.TableSize()) * (sizeof(double) + sizeof(Extended));
    std::printf("shared table of the worst case: %zu samples, %.2f MB; all cores: %d threads\n",
                traced.TableSize(), tableBytes / 1e6, TracingSetup{}.ResolvedThreads());

    // How many samples of a flight at its own scale lie on how many pixels.
    std::printf("distinct pixels of a flight at its own scale:");
    for (const auto& [speed, degrees] : {std::pair{10.0, 45.0}, {100.0, 30.0}, {7899.0, 89.9}}) {
      FlightHistory own;
      Store(own, speed, degrees);
      const FlightRow& f = own.FlightTable[0];
      SkippingCounts counts;
      const SkippingTracer flight(f.Speed, f.Angle, f.ScaleX, f.ScaleY);
      std::set<std::pair<std::int64_t, std::int64_t>> pixels;
      for (const PixelRun& run : flight.Runs(std::numeric_limits<std::int64_t>::max(), &counts)) {
        pixels.insert({run.Column, run.Row});
      }
      std::printf(" %g m/s at %g deg %zu of %zu samples (%zu computed);", speed, degrees,
                  pixels.size(), counts.Samples, counts.Evaluations);
    }
    std::printf("\n");

    // The worst cases' times, for the figures that scripts/bench sets against the x87 unit's
    // floor from other runs (the soft type's, two processors').
    for (const auto& [name, label] : {std::pair{"Case4WorstCase", "worst-case redraw"},
                                      {"Case7DistinctWorstCase", "distinct worst case"}}) {
      for (const auto& [cores, words] :
           {std::pair{"OneCore", "one core"}, {"AllCores", "all cores"}}) {
        const double ms = Find(std::string(name) + cores);
        if (ms > 0) {
          std::printf("%s, %s: %.3f ms\n", label, words, ms);
        }
      }
    }
    const double floor = Find("Case6Floor");
    const double one = Find("Case4WorstCaseOneCore");
    const double all = Find("Case4WorstCaseAllCores");
    const double distinctOne = Find("Case7DistinctWorstCaseOneCore");
    const double distinctAll = Find("Case7DistinctWorstCaseAllCores");
    if (floor > 0 && one > 0 && all > 0) {
      std::printf("floor: %.1f ms per worst-case redraw\n", floor);
      std::printf("worst-case redraw, one core / floor: %.3f\n", one / floor);
      std::printf("worst-case redraw, all cores / floor: %.3f\n", all / floor);
    }
    if (floor > 0 && distinctOne > 0 && distinctAll > 0) {
      std::printf("distinct worst case, one core / floor: %.3f\n", distinctOne / floor);
      std::printf("distinct worst case, all cores / floor: %.3f\n", distinctAll / floor);
    }
  }

 private:
  double Find(const std::string& name) const {
    const auto time = times_.find(name);
    return time == times_.end() ? -1 : time->second;
  }
  double Samples(const std::string& name) const {
    const auto samples = samples_.find(name);
    return samples == samples_.end() ? -1 : samples->second;
  }
  // A number with `decimals` decimals, or nothing where there is none (below 0).
  static std::string Number(double v, int decimals) {
    if (v < 0) {
      return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
  }
  static void PrintRow(const char* label, double one, double all, double samples) {
    std::printf("%-46s %12s %12s %12s %10s\n", label, Number(one, 3).c_str(),
                Number(all, 3).c_str(), Number(samples, 0).c_str(),
                Number(one > 0 && samples > 0 ? one * 1e6 / samples : -1, 2).c_str());
  }

  std::map<std::string, double> times_;    // [ms] wall time per iteration
  std::map<std::string, double> samples_;  // samples per redraw
  std::map<std::string, bool> medians_;    // names whose median has been seen
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication application(argc, argv);  // the label font needs it
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
