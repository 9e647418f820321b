// A flight's samples traced without visiting every one: a stretch of samples is passed over only
// where a proof shows that all of them lie on one pixel, and wherever no proof is had the
// samples are computed one by one. The result is the very sequence of pixel runs that visiting
// every sample gives. Draws nothing; the caller turns the runs into dots.
//
// What the proof rests on, for a flight with cos α × V ≥ 0 and finite scales ScaleX, ScaleY ≥ 0:
// - Columns. x × ScaleX = ((cos α × V) × t) × ScaleX is a chain of roundings of products of
//   non-negative factors and the growing sample time, and the truncation held at ±2^62 is a
//   non-decreasing function: so the column never decreases from sample to sample, and two
//   samples in one column bound every sample between them to that column.
// - Rows. The true height in pixels h(t) = ScaleY × (B t − G t² / 2), with B = sin α × V and G
//   the extended values the formula uses, is concave in t: over a stretch of times its minimum
//   lies at an end, and its maximum at an end or, where the apex t = B / G may lie inside, at
//   most ScaleY × G / 2 × (t_b − t_a)² above an end.
// - Bounds. The pixel is cut from the extended x × ScaleX and y × ScaleY, which lie within four
//   roundings of 2^-64 of their terms' sizes (ScaleY × (|B| t + G t²)) of the true values: no
//   product of the flight's doubles comes anywhere near the extended type's underflow. The
//   tracer works with the same formula in doubles, whose constants and steps round by 2^-53
//   each: about five such roundings of the terms' sizes in all, and 2^-1074 px for each step
//   that underflows. Its bound, 2^-48 of the terms' sizes plus 2^-1000 px, lies far above both
//   and the roundings of the bound's own sums. Where a sample's bounds cut to one pixel, that is
//   its pixel; elsewhere (a sample within the bound of a whole pixel) the extended formula
//   gives it. Over a stretch the bound is taken twice, once for each end.
// - The truncation held at ±2^62 is non-decreasing, so where the lowest and the highest value a
//   sample or a stretch can take cut to the same row (or column), every value between does.
// Both hold alike for the x87 unit and for the soft type, which give the same bits for every
// operation.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/FlightFormulas.h"
#include "platform/numbers/Extended.h"
#include "plot/FlightSamples.h"

// Consecutive samples on one pixel: the first of them, and the pixel.
struct PixelRun {
  std::size_t First;    // the index of the run's first sample
  std::int64_t Column;  // [px]
  std::int64_t Row;     // [px]
  friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

// The sample times t_0 = 0, t_i+1 = NextSampleTime(t_i, i), for any i without the chain: within
// one binary exponent adding 0.01 to a double adds the same amount every time, so the times
// fall into a few dozen stretches of equal steps, each time an exact double of the form
// start + k × step. The stretches are found once, by walking the chain.
class SampleClock {
 public:
  // How many samples it knows: a flight of the longest flight time the window admits
  // (161,225 samples) lies well inside.
  static constexpr std::size_t Samples = std::size_t{1} << 18;

  static const SampleClock& Shared();

  // t_i [s], for i < Samples.
  double TimeOf(std::size_t i) const;
  // How many samples have a time ≤ limit, or Samples + 1 where sample Samples has one too (the
  // clock cannot tell how many).
  std::size_t CountUpTo(double limit) const;
  // How many samples have a time < limit, at most Samples.
  std::size_t CountBelow(double limit) const;

  // The stretches of equal steps (for the tests).
  std::size_t Stretches() const { return stretches_.size(); }

 private:
  friend class SkippingTracer;  // for the inlined lookups below
  SampleClock();
  // Samples First, First + 1, … at the times (Base + k × StepUnits) × Unit, k = 0, 1, …, with
  // Base = Start / Unit: sample i's at (Offset + i × StepUnits) × Unit, a sum below 2^63.
  struct Stretch {
    std::size_t First;        // its first sample
    std::size_t Length;       // its samples, up to the next stretch's first
    double Start;             // [s] that sample's time
    double Unit;              // [s] a power of two
    std::uint64_t StepUnits;  // the step / Unit
    std::uint64_t Offset;     // Base − First × StepUnits, modulo 2^64
    std::uint64_t Reach;      // k below this keeps Base + k × StepUnits far inside 64 bits
  };
  // The stretch that holds sample i.
  const Stretch& Holding(std::size_t i) const;
  // Sample i's time, with `near` one of the stretches, moved to the one that holds sample i
  // where it does not: the samples the tracer asks for lie close together, mostly in one.
  double TimeNear(std::size_t i, const Stretch*& near) const;
  // Sample i's time by the form of stretch s.
  static double TimeIn(const Stretch& s, std::size_t i);
  // How many samples have a time ≤ limit (inclusive) or < limit, at most Samples.
  std::size_t Count(double limit, bool inclusive) const;
  std::vector<Stretch> stretches_;
  double timeAfter_ = 0;  // [s] t_Samples
};

// What a tracing cost (for the tests and the benchmarks).
struct SkippingCounts {
  std::size_t Samples = 0;      // of the flight, up to where the tracing stopped
  std::size_t Evaluations = 0;  // samples whose position was computed
};

// A flight shorter than this [s] is traced sample by sample without asking: its at most 1,000
// samples cost less to visit than setting up skips does.
inline constexpr double ShortestSkippedFlight = 10;

// How the tracer picks the stretches it tries to prove: from the predicted crossings of the next
// column and row, or by halving alone, which puts the proof to work on every kind of stretch
// (for the tests).
enum class StretchChoice { Predicted, Halved };
// Where a sample's pixel comes from: the formula in doubles where its bound leaves no doubt,
// else the extended formula; or always the extended formula (for the tests).
enum class Pixels { Bounded, Exact };

// One flight at the given scales, traced by proven skips.
class SkippingTracer {
 public:
  // Sets up as the every-sample tracing does: the flight time T stored as a double (which
  // raises FloatError where it overflows), cos α × V and sin α × V in extended precision.
  SkippingTracer(double Speed, double Angle, double ScaleX, double ScaleY);
  // From what a flight's set-up holds: its launch velocity, the scales [px/m] and the stored
  // flight time [s].
  SkippingTracer(const FlightVelocity& Velocity, double ScaleX, double ScaleY, double FlightTime);

  // Whether the proofs hold for this flight at these scales (non-negative cos α × V, finite
  // non-negative scales, all samples known to the clock). Without them Runs visits every sample.
  bool CanSkip() const { return canSkip_; }

  // Whether skipping pays: proofs hold and the samples that can show at a column below
  // `stopColumn` are many to each pixel. Where they are few, visiting every sample is quicker.
  bool WorthSkipping(std::int64_t stopColumn) const;
  // About how many pixels the path of the samples up to `stopColumn` crosses (its columns and
  // the rows it climbs and falls): the work of a tracing by skips. Not exact.
  double PixelsCrossed(std::int64_t stopColumn) const;

  // The runs of the flight's samples in order, from sample 0 to the last (t ≤ T), or, where
  // the columns never decrease (always so where proofs hold), up to and including the first
  // run at a column ≥ stopColumn. Empty for a flight without samples (T negative or NaN).
  std::vector<PixelRun> Runs(std::int64_t stopColumn = std::numeric_limits<std::int64_t>::max(),
                             SkippingCounts* counts = nullptr,
                             StretchChoice choice = StretchChoice::Predicted,
                             Pixels exactly = Pixels::Bounded) const;
  // The same into `runs`, whose room is kept from one flight to the next.
  void RunsInto(std::vector<PixelRun>& runs,
                std::int64_t stopColumn = std::numeric_limits<std::int64_t>::max(),
                SkippingCounts* counts = nullptr, StretchChoice choice = StretchChoice::Predicted,
                Pixels exactly = Pixels::Bounded) const;

 private:
  struct Sample;
  // Near: every value the tracing forms lies far inside ±2^62 px (near_).
  template <bool Near>
  class Tracing;
  template <bool Near>
  void Trace(std::vector<PixelRun>& runs, std::int64_t stopColumn, SkippingCounts* counts,
             StretchChoice choice, bool exactly) const;
  template <bool Near>
  Sample AtTime(double time, bool exactly) const;
  void Exactly(double time, std::int64_t& column, std::int64_t& row) const;
  std::int64_t Cut(Extended p) const;
  template <bool Near>
  bool ProvenTo(const Sample& a, double tb) const;
  template <bool Near>
  bool RowsProven(double ta, double ha, double tb, double hb) const;
  // The predicted next crossings [s] of the path into another column, at x × ScaleX = Column
  // [px], and into another row, at y × ScaleY = Level [px], upward or downward (Falling); NaN
  // where none can be told.
  struct Crossings {
    double Column = 0, ColumnTime = NAN;
    double Level = 0, RowTime = NAN;
    bool Falling = false;
  };
  double Passes(double level, bool falling) const;
  void Forecast(const Sample& a, Crossings& next) const;
  std::size_t Predicted(const Sample& a, std::size_t index, std::size_t last, Crossings& ahead,
                        const SampleClock::Stretch*& stretch, double& time) const;
  void EverySample(std::vector<PixelRun>& runs, std::int64_t stopColumn,
                   SkippingCounts* counts) const;
  double ShowingTime(std::int64_t stopColumn) const;

  const SampleClock* clock_ = &SampleClock::Shared();
  bool byStore_ = HasTruncatingStore();
  FlightVelocity velocity_;  // [m/s] cos α × V and sin α × V
  double scaleX_, scaleY_;   // [px/m]
  double flightTime_;        // [s] T, stored
  std::size_t samples_ = 0;  // with t ≤ T, where the clock knows them all
  bool columnsNeverDecrease_ = false;
  bool canSkip_ = false;
  bool near_ = false;  // every value of the pixels and proofs far inside ±2^62 px
  // The position in doubles, across_ t [px] and rise_ t − fall_ t² [px], and the bounds on how
  // far it lies from the extended one: acrossBound_ t and riseBound_ t + fallBound_ t² (and a
  // little) [px]. The height rises up to risingUntil_ and falls from fallingFrom_ on [s];
  // between, the apex lies at most curvature_ (t_b − t_a)² [px] above the higher end.
  double acrossBound_ = 0, riseBound_ = 0, fallBound_ = 0;
  double risingUntil_ = 0, fallingFrom_ = 0;
  double curvature_ = 0;
  double acrossPerSecond_ = 0, rise_ = 0, fall_ = 0;
  // For the predictions only: secondsPerColumn_ = 1 / acrossPerSecond_, halfPerFall_ =
  // 1 / (2 fall_), and the apex of rise_ t − fall_ t² at apex_ [s].
  double secondsPerColumn_ = 0, halfPerFall_ = 0, apex_ = 0;
};
