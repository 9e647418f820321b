// The real window on the offscreen platform: how long one repaint of the plot takes, how long a
// browsing command takes with a full worst-case history, and the animation of the start flight
// (10 m/s at 45°) with the real clock: its wall time against the ideal 145 × 50 ms = 7.25 s, the
// processor time the process used meanwhile, and the time of each of its repaints.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "OneCore.h"
#include "app/window/Controls.h"
#include "app/window/body.h"
#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "platform/numbers/FloatError.h"
#include "platform/shell/Application.h"
#include "platform/shell/MessageBox.h"
#include "plot/PlotImage.h"
#include "tests/support/FreshWindow.h"
#include "tests/support/RecordingPresenter.h"

namespace {

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A shown window over a fresh history, as at start-up, on the real clock and with the regional
// decimal separator.
struct Window {
  static TForm1& Shown(const std::unique_ptr<TForm1>& form) {
    if (form == nullptr) {
      std::fprintf(stderr, "the window was not exposed\n");
      std::abort();
    }
    return *form;
  }

  // Stores a flight as Calculate does, without drawing.
  void Store(double speed, double degrees, const char* color) {
    FlightRow& row = History.FlightTable[History.FlightCount];
    History.FlightColors[History.FlightCount] = color;
    row.Speed = speed;
    row.Angle = StoreDouble(DegreesToRadians(degrees));
    StoreFlightRange(History);
    StoreFlightHeight(History);
    CommitFlight(History);
  }

  RecordingPresenter boxes;  // no box may wait for a click here
  PresenterScope presenter{&boxes};
  std::unique_ptr<TForm1> window = ShowFreshWindow(DecimalSeparator);
  TForm1& form = Shown(window);
};

// One repaint of the plot as the animation asks for it: the window paints the whole 800 × 450
// surface of a full history onto its backing store at once.
void WindowPlotRepaint(benchmark::State& state) {
  Window w;
  for (int i = 0; i < 101; ++i) {
    w.Store(5 + 55 * std::fmod(i * 0.618034, 1.0), 15 + 60 * std::fmod(i * 0.381966 + 0.5, 1.0),
            "Синий");
  }
  w.form.Button6Click(nullptr);  // maximum range: a full redraw
  for (auto _ : state) {
    w.form.Image1->Picture.Repaint();
  }
}

enum class Command { Previous, Next, MaximumHeight, MaximumRange };
enum class Cores { One, All };
// The handler alone, or the handler and then the whole window painted at once onto its backing
// store (the page paints what changed in its next frame; a handler alone paints nothing, and the
// offscreen platform's update request waits for a timer).
enum class Paint { HandlerOnly, Repainted };

// A browsing command with 101 worst-case flights stored (7899 m/s at 89.9°, each at its own
// scale): the whole command, redraw and fields, as the user waits for it, from the 51st flight
// selected. On one core the benchmark's thread, which is the window's, is pinned to one
// processor, so that a redraw can use no other.
void WindowBrowseWorstCase(benchmark::State& state, Command command, Cores cores,
                           Paint paint = Paint::HandlerOnly) {
  Window w;
  for (int i = 0; i < MaxFlights; ++i) {
    w.Store(7899, 89.9, "Красный");
  }
  std::optional<PinnedToOneCore> pin;
  if (cores == Cores::One) {
    pin.emplace();
    if (!pin->Pinned()) {
      state.SkipWithError("could not pin the thread to one processor");
    }
  }
  for (auto _ : state) {
    History.CurrentFlight = 50;
    switch (command) {
      case Command::Previous:
        w.form.Button3Click(nullptr);
        break;
      case Command::Next:
        w.form.Button4Click(nullptr);
        break;
      case Command::MaximumHeight:
        w.form.Button5Click(nullptr);
        break;
      case Command::MaximumRange:
        w.form.Button6Click(nullptr);
        break;
    }
    if (paint == Paint::Repainted) {
      w.form.repaint();
    }
  }
}

// Calculate with the animation on, for the window's start values 10 m/s at 45°, on the real
// clock. Reported: the wall time and its deviation from 7.25 s, the process's processor time as
// a share of one core, and the repaints' count, mean and largest time.
void WindowAnimationOfTheStartFlight(benchmark::State& state) {
  constexpr double Ideal = 145 * 0.050;  // [s]
  Window w;
  w.form.Edit1->setText(QStringLiteral("10"));
  w.form.Edit2->setText(QStringLiteral("45"));
  w.form.CheckBox1->setChecked(true);
  PlotImage& plot = w.form.Image1->Picture;
  int repaints = 0;
  double repaintSeconds = 0, slowestRepaint = 0;
  // The window's own repaint, timed.
  plot.SetRepaintHook([&] {
    const double start = WallSeconds();
    w.form.Image1->repaint();
    const double took = WallSeconds() - start;
    ++repaints;
    repaintSeconds += took;
    slowestRepaint = std::max(slowestRepaint, took);
  });
  double wall = 0, processor = 0;
  for (auto _ : state) {
    History = FlightHistory{};
    const double wallStart = WallSeconds();
    const double processorStart = ProcessSeconds();
    w.form.Button1Click(nullptr);
    processor = ProcessSeconds() - processorStart;
    wall = WallSeconds() - wallStart;
    state.SetIterationTime(wall);
  }
  state.counters["wall_s"] = wall;
  state.counters["deviation_pct"] = (wall - Ideal) / Ideal * 100;
  state.counters["cpu_s"] = processor;
  state.counters["cpu_pct_of_core"] = processor / wall * 100;
  state.counters["repaints"] = repaints;
  state.counters["repaint_mean_ms"] = repaints > 0 ? repaintSeconds / repaints * 1e3 : 0;
  state.counters["repaint_max_ms"] = slowestRepaint * 1e3;
  if (!w.boxes.Shown.empty() || History.FlightCount != 1) {
    state.SkipWithError("Calculate did not store the flight");
  }
}

BENCHMARK(WindowPlotRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WindowBrowseWorstCase, PreviousOneCore, Command::Previous, Cores::One)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, PreviousOneCoreRepainted, Command::Previous, Cores::One,
                  Paint::Repainted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, NextOneCoreRepainted, Command::Next, Cores::One,
                  Paint::Repainted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, PreviousAllCores, Command::Previous, Cores::All)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, NextOneCore, Command::Next, Cores::One)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, NextAllCores, Command::Next, Cores::All)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, MaximumHeightOneCore, Command::MaximumHeight, Cores::One)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, MaximumHeightAllCores, Command::MaximumHeight, Cores::All)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, MaximumRangeOneCore, Command::MaximumRange, Cores::One)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WindowBrowseWorstCase, MaximumRangeAllCores, Command::MaximumRange, Cores::All)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(WindowAnimationOfTheStartFlight)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  }
  Application application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
