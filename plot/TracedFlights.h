// The parts of TraceFlights (FlightTracing.h): flights traced apart from the image and stamped
// afterwards, the dots that a flight without animation leaves, worked out from one table of
// sample times that all flights share, on several threads at once, and then stamped one flight
// after the other in index order, so that where flights overlap the later one lies on top as
// when they are drawn one by one. Tracing touches no image; stamping happens on the caller's
// thread only. Only TraceFlights, the tests and the benchmarks use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plot/FlightSamples.h"
#include "plot/PenStamp.h"

class PlotImage;

// DrawFlight's rule for which samples of a flight without animation get a dot, sample after
// sample: none for a sample on the same pixel as the one before (same pen, nothing drawn in
// between); and once the columns can only grow and one has passed the right edge by more than
// the dot reaches, no later dot can show, so the flight ends there. Whether a dot shows at all
// is the stamp's business (PenStamp::Touches).
class DotRule {
 public:
  enum class Verdict { Repeat, Dot, End };

  DotRule(const PenStamp& shape, bool endPastRight)
      : pastRight_(shape.FirstColumnPastRight()), endPastRight_(endPastRight) {}

  [[gnu::always_inline]] Verdict Of(std::int64_t column, std::int64_t row) {
    if (column == lastColumn_ && row == lastRow_) {
      return Verdict::Repeat;
    }
    lastColumn_ = column;
    lastRow_ = row;
    return endPastRight_ && column >= pastRight_ ? Verdict::End : Verdict::Dot;
  }

  // Whether any sample came by, and the last one that was not a repeat: where DrawFlight leaves
  // the current point (on the last sample, or on the one past the right edge that ended it).
  bool Any() const { return lastColumn_ != None; }
  std::int64_t LastColumn() const { return lastColumn_; }
  std::int64_t LastRow() const { return lastRow_; }

 private:
  static constexpr std::int64_t None = INT64_MIN;  // no column is this
  std::int64_t lastColumn_ = None, lastRow_ = None;
  std::int64_t pastRight_;
  bool endPastRight_;
};

// The pen width of every trajectory [px].
inline constexpr int FlightPenWidth = 5;

// How a tracing shares out its work. The defaults suit the program; the tests shorten the runs
// and start every thread for a few samples, so that small flights cross run boundaries and
// meet other threads too.
struct TracingSetup {
  // Threads at most: 1 for the caller's alone, 0 for as many as the process can run at once.
  int Threads = 0;
  // Samples a run holds at most: 8192 take 192 KiB of the table, which stays in a core's cache
  // while the run is traced.
  std::size_t RunLength = 8192;
  // Below this many samples for each thread, starting one more costs more than it saves (a
  // thread starts in some tens of microseconds; 65,536 samples take about 0.2 ms).
  std::size_t SamplesPerThread = std::size_t{1} << 16;

  int ResolvedThreads() const;  // the number Threads stands for, at least 1
};

// The dots of many flights, all at the same scales, traced on construction; Stamp then draws
// them. Each flight is cut into runs of samples; the runs of all flights are shared out among
// the threads, and each run's dots are kept until its flight is stamped. Where all flights
// together have fewer samples than a run (or than two threads' worth), nothing is traced
// beforehand and Stamp draws each flight's dots as they come, with no table and no buffers.
class TracedFlights {
 public:
  // Traces every flight but the one at `skipped` (−1: none), with dots of `shape`, the stamp of
  // a FlightPenWidth pen (only its reach counts). Uses fewer threads than allowed where the
  // work is too small to be worth starting them.
  TracedFlights(const std::vector<TracedFlight>& flights, int skipped, const PenStamp& shape,
                const TracingSetup& setup);

  // Draws flight i's dots as DrawFlight(image, 0, …) does, with the image's pen colour: sets
  // the pen width to FlightPenWidth and leaves the current point where DrawFlight leaves it.
  void Stamp(PlotImage& image, std::size_t i) const;

  // The threads the tracing used (for the tests and benchmarks).
  int ThreadsUsed() const { return threadsUsed_; }
  // The samples in the shared table.
  std::size_t TableSize() const { return tableSize_; }

 private:
  struct RunDots {
    std::vector<std::int32_t> Dots;  // column, row, column, row, … of the dots that show
    bool Any = false;                // any sample at all (LastColumn, LastRow valid)
    bool Ended = false;              // ended past the right edge, on LastColumn, LastRow
    std::int64_t LastColumn = 0, LastRow = 0;
  };
  std::vector<std::vector<RunDots>> runs_;  // per flight, in sample order
  std::vector<TracedFlight> atOnce_;        // the flights, where they are stamped as they come
  int threadsUsed_ = 1;
  std::size_t tableSize_ = 0;
};
