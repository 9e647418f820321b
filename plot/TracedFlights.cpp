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

// What a flight traced by proven skips is counted as, in samples of the shared table, for each
// pixel its path crosses: a few evaluations and a proof each.
constexpr double SkipCostPerPixel = 20;

// Keeps the dots of DotRule's samples that show, and where the flight ends.
struct DotKeeper {
  DotRule rule;
  const PenStamp& shape;
  [[gnu::always_inline]] bool Ends(std::int64_t column, std::int64_t row, std::int32_t*& put) {
    const DotRule::Verdict verdict = rule.Of(column, row);
    if (verdict == DotRule::Verdict::Dot && shape.Touches(column, row)) {
      // A dot that shows lies at most the pen's reach off the surface: both fit into 32 bits.
      put[0] = static_cast<std::int32_t>(column);
      put[1] = static_cast<std::int32_t>(row);
      put += 2;
    }
    return verdict == DotRule::Verdict::End;
  }
};

}  // namespace

int TracingSetup::ResolvedThreads() const {
  if (Threads >= 1) {
    return Threads;
  }
  return std::max(1, QThread::idealThreadCount());
}

// One flight's samples through DotRule: the dots that show, in order, and where it ends; from
// the shared table and beyond it with the flight's own chain. `buffer` holds two integers for
// every sample of the table. The table's loop calls no function: x87 registers do not survive a
// call, and one anywhere in it would send the flight's invariants through memory on every
// sample.
template <Truncation How>
static void TraceEverySample(const TracedFlight& flight, const SampleTimes& table,
                             const PenStamp& shape, std::int32_t* buffer,
                             TracedFlights::FlightDots& out) {
  DotKeeper keep{DotRule(shape, flight.ColumnsNeverDecrease()), shape};
  const std::size_t inTable = table.CountUpTo(flight.FlightTime());
  const double* times = table.Times();
  const Extended* falls = table.Falls();
  std::int32_t* put = buffer;
  for (std::size_t i = 0; i < inTable; ++i) {
    std::int64_t column, row;
    flight.SampleAt<How>(times, falls, i, column, row);
    if (keep.Ends(column, row, put)) {
      out.Ended = true;
      break;
    }
  }
  out.Dots.assign(buffer, put);
  if (!out.Ended && !(flight.FlightTime() < table.TimeAfter())) {
    // Beyond the table, as long as the flight lasts: its own chain.
    TracedFlight rest = flight;
    rest.ContinueAt(table.Size(), table.TimeAfter());
    FlightSample sample{};
    std::int32_t dot[2];
    while (!out.Ended && rest.Next<How>(sample)) {
      put = dot;
      out.Ended = keep.Ends(sample.Column, sample.Row, put);
      out.Dots.insert(out.Dots.end(), dot, put);
    }
  }
  out.Any = keep.rule.Any();
  out.LastColumn = keep.rule.LastColumn();
  out.LastRow = keep.rule.LastRow();
}

// One flight by proven skips: each run of samples on one pixel is a sample that is no repeat of
// the one before.
static void TraceBySkips(const TracedFlight& flight, const PenStamp& shape,
                         std::vector<PixelRun>& runs, TracedFlights::FlightDots& out) {
  const SkippingTracer skips(flight.Velocity(), flight.ScaleX(), flight.ScaleY(),
                             flight.FlightTime());
  skips.RunsInto(runs, shape.FirstColumnPastRight());
  DotKeeper keep{DotRule(shape, flight.ColumnsNeverDecrease()), shape};
  out.Dots.resize(2 * runs.size());
  std::int32_t* put = out.Dots.data();
  for (std::size_t i = 0; i < runs.size() && !out.Ended; ++i) {
    out.Ended = keep.Ends(runs[i].Column, runs[i].Row, put);
  }
  out.Dots.resize(static_cast<std::size_t>(put - out.Dots.data()));
  out.Any = keep.rule.Any();
  out.LastColumn = keep.rule.LastColumn();
  out.LastRow = keep.rule.LastRow();
}

TracedFlights::TracedFlights(const std::vector<TracedFlight>& flights,
                             const std::vector<char>& leftOut, const PenStamp& shape,
                             const TracingSetup& setup)
    : dots_(flights.size()) {
  const std::size_t count = flights.size();
  // Flights with many samples to each pixel are traced by proven skips and need no table; the
  // others sample by sample from one table for all, as long as the longest, or as far as its
  // dots can show. About 100 samples a second of that are the work.
  std::vector<char> bySkips(count, 0);
  std::vector<std::size_t> work;  // the flights to trace, those by skips (the longest) first
  double longest = -1;            // [s]
  double samples = 0;             // the work, in samples of the table
  for (std::size_t f = 0; f < count; ++f) {
    const TracedFlight& flight = flights[f];
    // A flight has samples when 0 ≤ T (none for a negative or NaN flight time).
    if (leftOut[f] || !(flight.FlightTime() >= 0)) {
      continue;
    }
    const double showing =
        std::min(flight.FlightTime(), flight.TimeToReach(shape.FirstColumnPastRight()));
    // Only where the dots can show for long: most flights drawn at a much smaller one's scale
    // pass the right edge within a few samples.
    if (flight.FlightTime() >= ShortestSkippedFlight && showing >= ShortestSkippedFlight) {
      const SkippingTracer skips(flight.Velocity(), flight.ScaleX(), flight.ScaleY(),
                                 flight.FlightTime());
      if (skips.WorthSkipping(shape.FirstColumnPastRight())) {
        bySkips[f] = 1;
        work.insert(work.begin(), f);
        samples += SkipCostPerPixel * skips.PixelsCrossed(shape.FirstColumnPastRight());
        continue;
      }
    }
    work.push_back(f);
    longest = std::max(longest, showing);
    samples += showing * 100 + 1;
  }
  const SampleTimes table(longest);
  tableSize_ = table.Size();

  std::atomic<std::size_t> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  const auto trace = [&] {
    try {
      std::unique_ptr<std::int32_t[]> buffer;  // for the flights sampled from the table
      std::vector<PixelRun> runs;              // of a flight traced by skips
      for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < work.size();
           i = next.fetch_add(1, std::memory_order_relaxed)) {
        const std::size_t f = work[i];
        const TracedFlight& flight = flights[f];
        FlightDots& out = dots_[f];
        if (bySkips[f]) {
          TraceBySkips(flight, shape, runs, out);
          continue;
        }
        if (!buffer) {
          buffer = std::make_unique_for_overwrite<std::int32_t[]>(2 * table.Size());
        }
        switch (flight.FastestTruncation()) {
          case Truncation::StoreAlone:
            TraceEverySample<Truncation::StoreAlone>(flight, table, shape, buffer.get(), out);
            break;
          case Truncation::TruncatingStore:
            TraceEverySample<Truncation::TruncatingStore>(flight, table, shape, buffer.get(), out);
            break;
          case Truncation::Rounding:
            TraceEverySample<Truncation::Rounding>(flight, table, shape, buffer.get(), out);
            break;
        }
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) {
        failure = std::current_exception();
      }
      next.store(work.size(), std::memory_order_relaxed);  // the others stop after their flight
    }
  };

  // Held at what a size can count, also where a size has 32 bits (the web program).
  const double worthwhile =
      samples / static_cast<double>(std::max<std::size_t>(1, setup.SamplesPerThread));
  const std::size_t wanted = std::min<std::size_t>(
      {static_cast<std::size_t>(setup.ResolvedThreads()), work.size(),
       worthwhile < static_cast<double>(count) ? static_cast<std::size_t>(worthwhile) : count});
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
  image.SetPenWidth(FlightPenWidth);
  const PenStamp dot = image.StampOfPen();
  const FlightDots& flight = dots_[i];
  for (std::size_t k = 0; k + 1 < flight.Dots.size(); k += 2) {
    dot.At(flight.Dots[k], flight.Dots[k + 1]);
  }
  // Where the tracing one by one leaves the current point: on the last sample, or on the one
  // past the right edge that ended it.
  if (flight.Any) {
    image.MoveTo(flight.LastColumn, flight.LastRow);
  }
}
