#include "plot/TracedFlights.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <QThread>

#include "plot/PlotImage.h"
#include "plot/SkippingTrace.h"

namespace {

constexpr std::size_t Unbounded = std::numeric_limits<std::size_t>::max();
constexpr std::size_t BySkips = Unbounded - 1;

// What a flight traced by proven skips is counted as, in samples of the shared table, for each
// pixel its path crosses: a few evaluations and a proof each.
constexpr double SkipCostPerPixel = 20;

// One run of one flight: samples First … Last − 1 of the shared table, or, for the rest of a
// flight beyond the table, every sample from First on with the flight's own chain
// (Last = Unbounded), or the whole flight by proven skips (Last = BySkips).
struct Work {
  std::size_t Flight, Run;
  std::size_t First, Last;
};

}  // namespace

int TracingSetup::ResolvedThreads() const {
  if (Threads >= 1) {
    return Threads;
  }
  return std::max(1, QThread::idealThreadCount());
}

// The samples of one run through DotRule: the dots that show, in order, and where the run ends.
// `buffer` holds two integers for every sample of a run. The loop calls no function: x87
// registers do not survive a call, and one anywhere in it would send the flight's invariants
// through memory on every sample.
template <Truncation How>
static void TraceRun(const TracedFlight& flight, const SampleTimes& table, const Work& work,
                     const PenStamp& shape, std::int32_t* buffer, std::vector<PixelRun>& runs,
                     auto& out) {
  DotRule rule(shape, flight.ColumnsNeverDecrease());
  if (work.Last == BySkips) {
    // The runs of samples on one pixel, each a sample that is no repeat of the one before.
    const SkippingTracer skips(flight.Velocity(), flight.ScaleX(), flight.ScaleY(),
                               flight.FlightTime());
    skips.RunsInto(runs, shape.FirstColumnPastRight());
    out.Dots.reserve(2 * runs.size());
    for (const PixelRun& run : runs) {
      if (rule.Of(run.Column, run.Row) == DotRule::Verdict::End) {
        out.Ended = true;
        break;
      }
      if (shape.Touches(run.Column, run.Row)) {
        out.Dots.push_back(static_cast<std::int32_t>(run.Column));
        out.Dots.push_back(static_cast<std::int32_t>(run.Row));
      }
    }
    out.Any = rule.Any();
    out.LastColumn = rule.LastColumn();
    out.LastRow = rule.LastRow();
    return;
  }
  std::int32_t* put = buffer;
  const auto keep = [&](std::int64_t column, std::int64_t row) {
    // A dot that shows lies at most the pen's reach off the surface: both fit into 32 bits.
    put[0] = static_cast<std::int32_t>(column);
    put[1] = static_cast<std::int32_t>(row);
    put += 2;
  };
  if (work.Last != Unbounded) {
    const double* times = table.Times();
    const Extended* falls = table.Falls();
    for (std::size_t i = work.First; i < work.Last; ++i) {
      std::int64_t column, row;
      flight.SampleAt<How>(times, falls, i, column, row);
      const DotRule::Verdict verdict = rule.Of(column, row);
      if (verdict == DotRule::Verdict::Repeat) {
        continue;
      }
      if (verdict == DotRule::Verdict::End) {
        out.Ended = true;
        break;
      }
      if (shape.Touches(column, row)) {
        keep(column, row);
      }
    }
    out.Dots.assign(buffer, put);
  } else {
    // Beyond the table, as long as the flight lasts: its own chain, and dots kept as they come.
    TracedFlight rest = flight;
    rest.ContinueAt(work.First, table.TimeAfter());
    FlightSample sample{};
    while (rest.Next<How>(sample)) {
      const DotRule::Verdict verdict = rule.Of(sample.Column, sample.Row);
      if (verdict == DotRule::Verdict::Repeat) {
        continue;
      }
      if (verdict == DotRule::Verdict::End) {
        out.Ended = true;
        break;
      }
      if (shape.Touches(sample.Column, sample.Row)) {
        out.Dots.push_back(static_cast<std::int32_t>(sample.Column));
        out.Dots.push_back(static_cast<std::int32_t>(sample.Row));
      }
    }
  }
  out.Any = rule.Any();
  out.LastColumn = rule.LastColumn();
  out.LastRow = rule.LastRow();
}

// StampFlightAtOnce for one way of cutting. The loop calls no function (PenStamp::At is
// inlined). The flight is the loop's own copy, so that its time can stay in a register.
template <Truncation How>
static void StampAtOnce(PlotImage& image, TracedFlight flight) {
  const PenStamp dot = image.StampOfPen();
  DotRule rule(dot, flight.ColumnsNeverDecrease());
  FlightSample sample{};
  while (flight.Next<How>(sample)) {
    const DotRule::Verdict verdict = rule.Of(sample.Column, sample.Row);
    if (verdict == DotRule::Verdict::Repeat) {
      continue;
    }
    if (verdict == DotRule::Verdict::End) {
      break;
    }
    dot.At(sample.Column, sample.Row);
  }
  // Where the plain tracing leaves the current point: on the last sample, unless the flight
  // ended early, when it is the first sample past the right edge.
  if (rule.Any()) {
    image.MoveTo(rule.LastColumn(), rule.LastRow());
  }
}

// A flight without animation, set up: sets the pen width to FlightPenWidth and stamps the dots
// of DotRule in the pen's colour, one after the other, as they come.
static void StampFlightAtOnce(PlotImage& image, const TracedFlight& flight) {
  image.SetPenWidth(FlightPenWidth);
  switch (flight.FastestTruncation()) {
    case Truncation::StoreAlone:
      StampAtOnce<Truncation::StoreAlone>(image, flight);
      return;
    case Truncation::TruncatingStore:
      StampAtOnce<Truncation::TruncatingStore>(image, flight);
      return;
    case Truncation::Rounding:
      StampAtOnce<Truncation::Rounding>(image, flight);
      return;
  }
}

TracedFlights::TracedFlights(const std::vector<TracedFlight>& flights, int skipped,
                             const PenStamp& shape, const TracingSetup& setup) {
  const std::size_t runLength = std::max<std::size_t>(1, setup.RunLength);
  const std::size_t count = flights.size();
  const auto traced = [&](std::size_t f) {
    // A flight has samples when 0 ≤ T (none for a negative or NaN flight time).
    return static_cast<int>(f) != skipped && flights[f].FlightTime() >= 0;
  };

  // Flights with many samples to each pixel are traced by proven skips, each as one piece of
  // work; they need no table.
  std::vector<char> bySkips(count, 0);
  double skipWork = 0;  // [samples]
  for (std::size_t f = 0; f < count; ++f) {
    // Only where the dots can show for long: most flights drawn at a much smaller one's scale
    // pass the right edge within a few samples.
    if (traced(f) && flights[f].FlightTime() >= ShortestSkippedFlight &&
        flights[f].TimeToReach(shape.FirstColumnPastRight()) >= ShortestSkippedFlight) {
      const TracedFlight& flight = flights[f];
      const SkippingTracer skips(flight.Velocity(), flight.ScaleX(), flight.ScaleY(),
                                 flight.FlightTime());
      if (skips.WorthSkipping(shape.FirstColumnPastRight())) {
        bySkips[f] = 1;
        skipWork += SkipCostPerPixel * skips.PixelsCrossed(shape.FirstColumnPastRight());
      }
    }
  }
  const auto bySamples = [&](std::size_t f) { return traced(f) && !bySkips[f]; };

  // One table for all, as long as the longest flight, or as far as its dots can show. About
  // 100 samples a second of that are the work; where all flights together have fewer samples
  // than a run, the table and the buffers would cost more than they save, and the flights are
  // stamped as they come instead.
  double longest = -1;
  double expected = skipWork;
  for (std::size_t f = 0; f < count; ++f) {
    if (bySamples(f)) {
      const TracedFlight& flight = flights[f];
      const double showing =
          std::min(flight.FlightTime(), flight.TimeToReach(shape.FirstColumnPastRight()));
      longest = std::max(longest, showing);
      expected += showing * 100 + 1;
    }
  }
  const std::size_t fewest =
      std::min(runLength, 2 * std::max<std::size_t>(1, setup.SamplesPerThread));
  if (!(expected >= static_cast<double>(fewest))) {
    atOnce_ = flights;
    return;
  }
  runs_.resize(count);
  const SampleTimes table(longest);
  tableSize_ = table.Size();

  // The runs, the first of every flight first, so that the threads trace the same part of the
  // table at the same time.
  std::vector<std::size_t> samples(count, 0);  // in the table
  std::vector<std::size_t> runCount(count, 0);
  std::size_t mostRuns = 0;
  std::vector<Work> work;
  std::size_t totalSamples = static_cast<std::size_t>(skipWork);
  for (std::size_t f = 0; f < count; ++f) {
    if (bySkips[f]) {
      // The skipping flights first: each is one piece, and the longest.
      runs_[f].resize(1);
      work.push_back({f, 0, 0, BySkips});
    }
  }
  for (std::size_t f = 0; f < count; ++f) {
    if (!bySamples(f)) {
      continue;
    }
    samples[f] = table.CountUpTo(flights[f].FlightTime());
    const bool beyond = !(flights[f].FlightTime() < table.TimeAfter());
    runCount[f] = (samples[f] + runLength - 1) / runLength + (beyond ? 1 : 0);
    runs_[f].resize(runCount[f]);
    mostRuns = std::max(mostRuns, runCount[f]);
  }
  for (std::size_t run = 0; run < mostRuns; ++run) {
    for (std::size_t f = 0; f < count; ++f) {
      if (run >= runCount[f]) {
        continue;
      }
      const std::size_t first = run * runLength;
      if (first >= samples[f]) {
        work.push_back({f, run, table.Size(), Unbounded});
        // About 100 samples a second for as far as its dots can show; none where the table
        // already reaches that far and the rest ends at its first sample.
        const TracedFlight& flight = flights[f];
        const double showing =
            std::min(flight.FlightTime(), flight.TimeToReach(shape.FirstColumnPastRight()));
        const double beyond = (showing - table.TimeAfter()) * 100;
        // Held at a quarter of what a size can count, so that the sum cannot wrap, also where a
        // size has 32 bits (the web program).
        constexpr std::size_t Lots = std::numeric_limits<std::size_t>::max() / 4;
        totalSamples += beyond < 1                           ? 1
                        : beyond < static_cast<double>(Lots) ? static_cast<std::size_t>(beyond)
                                                             : Lots;
      } else {
        const std::size_t last = std::min(first + runLength, samples[f]);
        work.push_back({f, run, first, last});
        totalSamples += last - first;
      }
    }
  }

  std::atomic<std::size_t> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  const auto trace = [&] {
    try {
      const auto buffer = std::make_unique_for_overwrite<std::int32_t[]>(2 * runLength);
      std::vector<PixelRun> runs;  // of a flight traced by skips
      for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < work.size();
           i = next.fetch_add(1, std::memory_order_relaxed)) {
        const Work& w = work[i];
        RunDots& out = runs_[w.Flight][w.Run];
        const TracedFlight& flight = flights[w.Flight];
        switch (flight.FastestTruncation()) {
          case Truncation::StoreAlone:
            TraceRun<Truncation::StoreAlone>(flight, table, w, shape, buffer.get(), runs, out);
            break;
          case Truncation::TruncatingStore:
            TraceRun<Truncation::TruncatingStore>(flight, table, w, shape, buffer.get(), runs, out);
            break;
          case Truncation::Rounding:
            TraceRun<Truncation::Rounding>(flight, table, w, shape, buffer.get(), runs, out);
            break;
        }
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) {
        failure = std::current_exception();
      }
      next.store(work.size(), std::memory_order_relaxed);  // the others stop after their run
    }
  };

  const std::size_t worthwhile =
      std::max<std::size_t>(1, totalSamples / std::max<std::size_t>(1, setup.SamplesPerThread));
  const std::size_t wanted =
      std::min({static_cast<std::size_t>(setup.ResolvedThreads()), worthwhile, work.size()});
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(trace);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones there are share the work
    }
  }
  threadsUsed_ = static_cast<int>(helpers.size()) + 1;
  trace();
  for (std::thread& helper : helpers) {
    helper.join();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

void TracedFlights::Stamp(PlotImage& image, std::size_t i) const {
  if (!atOnce_.empty()) {
    StampFlightAtOnce(image, atOnce_[i]);
    return;
  }
  image.SetPenWidth(FlightPenWidth);
  const PenStamp dot = image.StampOfPen();
  const std::vector<RunDots>& runs = runs_[i];
  for (const RunDots& run : runs) {
    for (std::size_t k = 0; k + 1 < run.Dots.size(); k += 2) {
      dot.At(run.Dots[k], run.Dots[k + 1]);
    }
    if (run.Ended) {
      image.MoveTo(run.LastColumn, run.LastRow);
      return;
    }
  }
  // Where the tracing one by one leaves the current point: on the last sample.
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    if (run->Any) {
      image.MoveTo(run->LastColumn, run->LastRow);
      return;
    }
  }
}
