// How long a full redraw of the plot takes, as the browsing commands do it (clear, axes, scale
// labels, grid, every stored flight at the selected flight's scale), for histories from one
// flight to the full worst case, against the floor: the sampling arithmetic of the worst case
// alone, with no drawing. After the usual table it prints a summary with the time per redraw and
// the worst case's ratio to the floor as its last line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "model/FlightFormulas.h"
#include "platform/FloatError.h"
#include "plot/Drawing.h"
#include "plot/FlightSamples.h"
#include "plot/PlotImage.h"

namespace {

struct StoredFlight {
  double Speed;           // [m/s]
  double Angle;           // [rad]
  double ScaleX, ScaleY;  // [px/m] its own scale factors
  const char* Color;
};

struct History {
  std::vector<StoredFlight> Flights;
  int Selected = 0;  // whose scale factors every flight is drawn at
};

const char* const Colors[] = {"Красный",   "Синий",     "Зеленый",       "Фиолетовый",
                              "Оливковый", "Бирюзовый", "Каштановый",    "Темно-синий",
                              "Салатовый", "Черный",    "Зелено-голубой"};

// A flight as Calculate stores it from a speed [m/s] and an angle [°].
StoredFlight Store(double speed, double degrees, int index) {
  const double angle = StoreDouble(DegreesToRadians(degrees));
  return {speed, angle, ScaleFactor(RangePixels, StoreDouble(FlightRange(speed, angle))),
          ScaleFactor(HeightPixels, StoreDouble(FlightHeight(speed, angle))), Colors[index % 11]};
}

// The index of the flight with the greatest range: the maximum-range command's selection.
int GreatestRange(const std::vector<StoredFlight>& flights) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(flights.size()); ++i) {
    if (FlightRange(flights[i].Speed, flights[i].Angle) >
        FlightRange(flights[best].Speed, flights[best].Angle)) {
      best = i;
    }
  }
  return best;
}

// `count` flights spread over 5 … 60 m/s and 15° … 75°, as a class tries them out, selected by
// the greatest range so that every flight's columns lie on the surface.
History Typical(int count) {
  History h;
  for (int i = 0; i < count; ++i) {
    const double speed = 5 + 55 * std::fmod(i * 0.618034, 1.0);
    const double degrees = 15 + 60 * std::fmod(i * 0.381966 + 0.5, 1.0);
    h.Flights.push_back(Store(speed, degrees, i));
  }
  h.Selected = GreatestRange(h.Flights);
  return h;
}

// 101 flights of 7899 m/s at 89.9°, about 161,000 samples each, at their own scale.
History WorstCase() {
  History h;
  for (int i = 0; i < 101; ++i) {
    h.Flights.push_back(Store(7899, 89.9, i));
  }
  return h;
}

// A tiny flight of 1e-3 m/s selected, and 100 others from 5 m/s to 7899 m/s at 10° … 89.9°:
// almost every sample falls off the surface.
History MixedAtATinyScale() {
  History h;
  h.Flights.push_back(Store(1e-3, 45, 0));
  for (int i = 1; i < 101; ++i) {
    const double speed = 5 * std::pow(7899.0 / 5, std::fmod(i * 0.618034, 1.0));
    const double degrees = 10 + 79.9 * std::fmod(i * 0.381966, 1.0);
    h.Flights.push_back(Store(speed, degrees, i));
  }
  return h;
}

// The number of samples one redraw of the history traces.
std::int64_t SampleCount(const History& h) {
  std::int64_t count = 0;
  const StoredFlight& s = h.Flights[h.Selected];
  for (const StoredFlight& f : h.Flights) {
    TracedFlight flight(f.Speed, f.Angle, s.ScaleX, s.ScaleY);
    FlightSample sample{};
    while (flight.Next(sample)) {
      ++count;
    }
  }
  return count;
}

// A full redraw as Previous and the maximum commands do it, with the grid on.
void Redraw(PlotImage& image, const History& h) {
  const StoredFlight& s = h.Flights[h.Selected];
  image.Clear();
  DrawAxes(image);
  DrawScaleLabels(image, s.ScaleX, s.ScaleY);
  DrawExtraMarkup(image);
  for (const StoredFlight& f : h.Flights) {
    SelectPenColor(image, f.Color);
    DrawFlight(image, 0, f.Speed, f.Angle, s.ScaleX, s.ScaleY);
  }
}

void SetSampleCounters(benchmark::State& state, std::int64_t samples) {
  state.counters["samples"] = static_cast<double>(samples);
  state.SetItemsProcessed(samples * static_cast<std::int64_t>(state.iterations()));
}

void RedrawCase(benchmark::State& state, const History& h) {
  const std::int64_t samples = SampleCount(h);
  PlotImage image;
  for (auto _ : state) {
    Redraw(image, h);
    benchmark::DoNotOptimize(image.Surface().constBits());
    benchmark::ClobberMemory();
  }
  SetSampleCounters(state, samples);
}

void Case1OneStartFlight(benchmark::State& state) {
  History h;
  h.Flights.push_back(Store(10, 45, 0));
  RedrawCase(state, h);
}

void Case2TenTypical(benchmark::State& state) {
  RedrawCase(state, Typical(10));
}

void Case3HundredOneTypical(benchmark::State& state) {
  RedrawCase(state, Typical(101));
}

void Case4WorstCase(benchmark::State& state) {
  RedrawCase(state, WorstCase());
}

void Case5MixedAtATinyScale(benchmark::State& state) {
  RedrawCase(state, MixedAtATinyScale());
}

// The floor: the samples of case 4 computed and truncated to their pixels, nothing drawn.
void Case6Floor(benchmark::State& state) {
  const History h = WorstCase();
  const StoredFlight& s = h.Flights[h.Selected];
  for (auto _ : state) {
    for (const StoredFlight& f : h.Flights) {
      TracedFlight flight(f.Speed, f.Angle, s.ScaleX, s.ScaleY);
      FlightSample sample{};
      while (flight.Next(sample)) {
        benchmark::DoNotOptimize(sample.Column);
        benchmark::DoNotOptimize(sample.Row);
      }
    }
  }
  SetSampleCounters(state, SampleCount(h));
}

// The plain tracing of one worst-case flight, for scale: every sample through FlightPosition
// and a general wide line per dot, as before the fast tracing.
void PlainTracingOfOneWorstCaseFlight(benchmark::State& state) {
  const StoredFlight f = Store(7899, 89.9, 0);
  PlotImage image;
  for (auto _ : state) {
    image.Clear();
    FlightSampler sampler(f.Speed, f.Angle, f.ScaleX, f.ScaleY);
    image.SetPenWidth(5);
    FlightSample sample{};
    while (sampler.Next(sample)) {
      image.MoveTo(sample.Column, sample.Row);
      image.LineTo(sample.Column, sample.Row);
    }
  }
  History h;
  h.Flights.push_back(f);
  SetSampleCounters(state, SampleCount(h));
}

// What a repaint of the animation copies: the whole 800 × 450 surface, drawn unscaled by a
// painter onto the window's backing store, here an image of the usual backing-store format.
void PlotRepaintToImage(benchmark::State& state) {
  PlotImage image;
  Redraw(image, Typical(101));
  QImage target(PlotImage::Width, PlotImage::Height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.drawImage(0, 0, image.Surface());
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}

BENCHMARK(Case1OneStartFlight)->Unit(benchmark::kMillisecond);
BENCHMARK(Case2TenTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(Case3HundredOneTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(Case4WorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(Case5MixedAtATinyScale)->Unit(benchmark::kMillisecond);
BENCHMARK(Case6Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTracingOfOneWorstCaseFlight)->Unit(benchmark::kMillisecond);
BENCHMARK(PlotRepaintToImage)->Unit(benchmark::kMillisecond);

// Keeps the CPU time per iteration [ms] of each benchmark's median (or its only run) for the
// summary, and prints the usual table meanwhile.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string name = run.run_name.function_name;
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) {
        const double ms = run.GetAdjustedCPUTime() *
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
    std::printf("\n%-44s %12s %12s %10s\n", "redraw (CPU time, median)", "ms/redraw", "samples",
                "ns/sample");
    const struct {
      const char* name;
      const char* label;
    } rows[] = {
        {"Case1OneStartFlight", "1 one flight, 10 m/s at 45 deg"},
        {"Case2TenTypical", "2 ten typical flights"},
        {"Case3HundredOneTypical", "3 101 typical flights"},
        {"Case4WorstCase", "4 101 flights of 7899 m/s at 89.9 deg"},
        {"Case5MixedAtATinyScale", "5 101 mixed flights at a tiny one's scale"},
        {"Case6Floor", "6 floor: case 4's samples, no drawing"},
        {"PlainTracingOfOneWorstCaseFlight", "  plain tracing, one worst-case flight"},
        {"PlotRepaintToImage", "  repaint: surface onto the backing store"},
    };
    for (const auto& row : rows) {
      const auto time = times_.find(row.name);
      if (time == times_.end()) {
        continue;
      }
      const auto samples = samples_.find(row.name);
      if (samples != samples_.end() && samples->second > 0) {
        std::printf("%-44s %12.3f %12.0f %10.2f\n", row.label, time->second, samples->second,
                    time->second * 1e6 / samples->second);
      } else {
        std::printf("%-44s %12.3f %12s %10s\n", row.label, time->second, "", "");
      }
    }
    const auto worst = times_.find("Case4WorstCase");
    const auto floor = times_.find("Case6Floor");
    if (worst != times_.end() && floor != times_.end() && floor->second > 0) {
      std::printf("worst-case redraw / floor: %.2f\n", worst->second / floor->second);
    }
  }

 private:
  std::map<std::string, double> times_;    // [ms] CPU time per iteration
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
