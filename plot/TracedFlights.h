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

// How a tracing shares out its work. The defaults suit the program; the tests start every
// thread for a few samples, so that small flights meet other threads too.
struct TracingSetup {
  // Threads at most: 1 for the caller's alone, 0 for as many as the process can run at once.
  int Threads = 0;
  // Below this many samples for each thread, starting one more costs more than it saves (a
  // thread starts in some tens of microseconds; 65,536 samples take about 0.2 ms).
  std::size_t SamplesPerThread = std::size_t{1} << 16;

  int ResolvedThreads() const;  // the number Threads stands for, at least 1
};

// The dots of many flights, all at the same scales, traced on construction; Stamp then draws
// them. The flights are shared out among the threads, one flight at a time, and each flight's
// dots are kept until it is stamped.
class TracedFlights {
 public:
  // Traces every flight but those marked in `leftOut`, with dots of `shape`, the stamp of a
  // FlightPenWidth pen (only its reach counts). Uses fewer threads than allowed where the work
  // is too small to be worth starting them.
  TracedFlights(const std::vector<TracedFlight>& flights, const std::vector<char>& leftOut,
                const PenStamp& shape, const TracingSetup& setup);

  // Draws flight i's dots as DrawFlight(image, 0, …) does, with the image's pen colour: sets
  // the pen width to FlightPenWidth and leaves the current point where DrawFlight leaves it.
  void Stamp(PlotImage& image, std::size_t i) const;

  // The threads the tracing used (for the tests and benchmarks).
  int ThreadsUsed() const { return threadsUsed_; }
  // The samples in the shared table.
  std::size_t TableSize() const { return tableSize_; }

  struct FlightDots {
    std::vector<std::int32_t> Dots;  // column, row, column, row, … of the dots that show
    bool Any = false;                // any sample at all (LastColumn, LastRow valid)
    bool Ended = false;              // ended past the right edge, on LastColumn, LastRow
    std::int64_t LastColumn = 0, LastRow = 0;
  };

 private:
  std::vector<FlightDots> dots_;  // per flight
  int threadsUsed_ = 1;
  std::size_t tableSize_ = 0;
};
