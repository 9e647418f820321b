// The samples of one traced flight: the times t = 0, 0.01, 0.02, … summed in doubles up to the
// last that does not exceed the stored flight time, and the pixel of each in the plot frame.
// Draws nothing; TraceFlights (FlightTracing.h) puts the dots.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "model/FlightFormulas.h"
#include "model/PlotFrame.h"
#include "platform/numbers/Extended.h"

struct FlightSample {
  double Time;          // [s] as summed in doubles
  std::int64_t Column;  // [px] OriginColumn + trunc(x × ScaleX)
  std::int64_t Row;     // [px] OriginRow − trunc(y × ScaleY)
};

// The sampling step [s]. Like the other constants of the formulas it is an extended-precision
// value: the sum t + 0.01 is formed in extended precision and only then stored as a double.
inline constexpr Extended SampleStep = 0xa.3d70a3d70a3d70ap-10L;  // 0.01, the nearest Extended

// The samples' times as summed in doubles, t + 0.01 with the double nearest 0.01, equal those of
// the chain above, double(t + 0.01L), for the first AgreeingSamples samples (the plot tests go
// through all of them). Such an addition takes a third of the time of the extended one and its
// store, and the chain of additions is what limits how fast a flight can be traced. Where the
// doubles are themselves evaluated in extended precision, only the extended chain is used.
inline constexpr std::size_t AgreeingSamples = std::size_t{1} << 18;
inline constexpr bool DoubleChainAgrees = FLT_EVAL_METHOD == 0;

// The time of sample `index` + 1 from that of sample `index` [s].
inline double NextSampleTime(double time, std::size_t index) {
  if (DoubleChainAgrees && index < AgreeingSamples) {
    return time + 0.01;
  }
  // A plain store: the times stay below the largest double, so the sum rounds to a finite
  // double and the overflow check of StoreDouble can never fire here.
  return static_cast<double>(time + SampleStep);
}

#if !FLIGHT_EXTENDED_IS_SOFT
// p rounded to an integer in the x87 unit's rounding mode, for |p| < 2^63. A plain conversion
// switches the unit's rounding mode to truncation and back around every conversion; those
// switches are slow, and in some placements of the code they made a sample cost ten times more.
inline std::int64_t RoundedInX87(Extended p) {
  std::int64_t rounded;
  asm("fistpll %0" : "=m"(rounded) : "t"(p) : "st");
  return rounded;
}
#endif

// trunc(p) as an integer, held at ±2^62 so that adding the frame's offsets cannot overflow.
inline std::int64_t TruncatedPixels(Extended p) {
  constexpr Extended Limit = 0x1p62L;
  if (!(p < Limit)) {  // also NaN: put it far away rather than anywhere near the surface
    return std::int64_t{1} << 62;
  }
  if (p <= -Limit) {
    return -(std::int64_t{1} << 62);
  }
#if FLIGHT_EXTENDED_IS_SOFT
  // The soft type's conversion cuts toward zero in integers, with no mode to switch.
  return static_cast<std::int64_t>(p);
#else
  // Within ±2^62 the rounded integer r is exact in extended precision and lies within 1 of p, on
  // either side whatever the rounding mode; one step toward zero where it lies beyond p gives
  // trunc(p).
  const std::int64_t r = RoundedInX87(p);
  const Extended back = static_cast<Extended>(r);
  // Without branches: which way the rounding went is as good as random from sample to sample.
  const bool beyondUp = (p >= 0) & (back > p);
  const bool beyondDown = (p < 0) & (back < p);
  return r - std::int64_t{beyondUp} + std::int64_t{beyondDown};
#endif
}

// How a product is cut to whole pixels: by rounding and a correction (TruncatedPixels, on every
// processor); or by the x87 unit's truncating store, fisttp, which processors with SSE3 have
// (nearly every x86-64 one), with the holding at ±2^62 (TruncatedPixelsByStore); or by that
// store alone, for a flight whose products are known to stay far inside ±2^62
// (TracedFlight::ProductsStayNear). The store costs one instruction where the rounding costs
// five, and the holding as much again as the store: the two cuts are most of a sample's cost.
enum class Truncation { Rounding, TruncatingStore, StoreAlone };

// Whether this processor has the truncating store and Extended is the x87 unit's own type.
bool HasTruncatingStore();

// trunc(p) by the truncating store, which cuts toward zero in any rounding mode. Only for
// |p| < 2^62, where it equals TruncatedPixels; requires HasTruncatingStore().
inline std::int64_t TruncatedByStore(Extended p) {
#if !FLIGHT_EXTENDED_IS_SOFT
  std::int64_t cut;
  asm("fisttpll %0" : "=m"(cut) : "t"(p) : "st");
  return cut;
#else
  return TruncatedPixels(p);
#endif
}

// trunc(p) held at ±2^62, exactly as TruncatedPixels, with the truncating store: it gives the
// integer indefinite, INT64_MIN, for NaN and |p| ≥ 2^63, which TruncatedPixels then sorts out.
// Requires HasTruncatingStore() and the unit's invalid-operation exception masked, as it always
// is here (faults are found by looking at operands, see FloatError.h).
inline std::int64_t TruncatedPixelsByStore(Extended p) {
  const std::int64_t cut = TruncatedByStore(p);
  constexpr std::int64_t Held = std::int64_t{1} << 62;
  if (cut == std::numeric_limits<std::int64_t>::min()) [[unlikely]] {
    return TruncatedPixels(p);
  }
  return cut > Held ? Held : cut < -Held ? -Held : cut;
}

template <Truncation How>
inline std::int64_t Truncated(Extended p) {
  if constexpr (How == Truncation::StoreAlone) {
    return TruncatedByStore(p);
  } else if constexpr (How == Truncation::TruncatingStore) {
    return TruncatedPixelsByStore(p);
  } else {
    return TruncatedPixels(p);
  }
}

// The pixel column and row of a point x, y [m] in the plot frame: OriginColumn + trunc(x ×
// ScaleX) and OriginRow − trunc(y × ScaleY), products in extended precision. Products beyond ±2^62
// px (or NaN) are held at ±2^62 px: far off the surface, and safe to add to.
template <Truncation How = Truncation::Rounding>
inline std::int64_t PlotColumn(Extended x, double ScaleX) {
  return PlotFrame::OriginColumn + Truncated<How>(x * ScaleX);
}
template <Truncation How = Truncation::Rounding>
inline std::int64_t PlotRow(Extended y, double ScaleY) {
  return PlotFrame::OriginRow - Truncated<How>(y * ScaleY);
}

// What every flight of one redraw shares: the sample times t_i and the term of FlightPosition's
// y that does not depend on the flight, FallAt(t_i) [m] in extended precision, for the samples
// up to a given time. Computed once for all flights; 24 bytes a
// sample, 3.9 MB for the longest flight the window admits (161,225 samples).
class SampleTimes {
 public:
  // The most samples a table holds (6.3 MB); a flight beyond goes on with its own chain.
  static constexpr std::size_t MaxSamples = AgreeingSamples;

  // Samples 0, 1, … for every time up to Longest [s], but at most MaxSamples; none for a
  // negative or NaN Longest.
  explicit SampleTimes(double Longest);

  std::size_t Size() const { return size_; }
  const double* Times() const { return times_.get(); }    // [s]
  const Extended* Falls() const { return falls_.get(); }  // [m]
  // The time of the first sample beyond the table [s].
  double TimeAfter() const { return timeAfter_; }
  // How many of the table's samples have a time ≤ FlightTime.
  std::size_t CountUpTo(double FlightTime) const;

 private:
  std::size_t size_ = 0;
  std::unique_ptr<double[]> times_;
  std::unique_ptr<Extended[]> falls_;
  double timeAfter_ = 0;
};

// The samples of one flight at the given scales, one per call of Next: the times 0, 0.01, …
// up to the stored flight time, summed as NextSampleTime sums them, and each sample's position
// as FlightPosition gives it, bit for bit, with what does not change between samples computed
// once (LaunchVelocity, held in extended precision) and the rest by PositionAt. Inline, for the
// tracing's loops. Also the set-up of a flight traced from a shared SampleTimes table
// (SampleAt).
class TracedFlight {
 public:
  TracedFlight(double Speed, double Angle, double ScaleX, double ScaleY);

  template <Truncation How = Truncation::Rounding>
  bool Next(FlightSample& sample) {
    if (!(time_ <= flightTime_)) {
      return false;
    }
    const FlightPoint p = PositionAt(velocity_, Extended(time_));
    sample = {time_, PlotColumn<How>(p.X, scaleX_), PlotRow<How>(p.Y, scaleY_)};
    time_ = NextSampleTime(time_, index_++);
    return true;
  }

  // Goes on from sample `index`, whose time is `time` [s]: for the rest of a flight beyond a
  // table of shared times.
  void ContinueAt(std::size_t index, double time) {
    index_ = index;
    time_ = time;
  }

  // The column and row of sample i from a table of shared times: the same values as Next gives
  // for that sample.
  template <Truncation How>
  [[gnu::always_inline]] void SampleAt(const double* times, const Extended* falls, std::size_t i,
                                       std::int64_t& column, std::int64_t& row) const {
    const FlightPoint p = PositionAt(velocity_, Extended(times[i]), falls[i]);
    column = PlotColumn<How>(p.X, scaleX_);
    row = PlotRow<How>(p.Y, scaleY_);
  }

  double FlightTime() const { return flightTime_; }             // [s] T, stored
  const FlightVelocity& Velocity() const { return velocity_; }  // [m/s]
  double ScaleX() const { return scaleX_; }                     // [px/m]
  double ScaleY() const { return scaleY_; }                     // [px/m]

  // True when every sample's products x × ScaleX and y × ScaleY are finite and lie within
  // ±2^60 px, so that the truncating store alone cuts them exactly: |x| ≤ |cos α × V| × T and
  // |y| ≤ |sin α × V| × T + g T² / 2 for 0 ≤ t ≤ T, and the few roundings on the way stay far
  // inside the factor of four to the holding limit. So it is for every flight at the scale of
  // any but the most minute ones (a flight of 1e-3 m/s at 0.01° has a scale of 2.6e17 px/m,
  // at which a fast flight's heights pass 2^62 px).
  bool ProductsStayNear() const { return productsStayNear_; }

  // The fastest way of cutting this flight's products that this processor offers.
  Truncation FastestTruncation() const {
    return !HasTruncatingStore() ? Truncation::Rounding
           : productsStayNear_   ? Truncation::StoreAlone
                                 : Truncation::TruncatingStore;
  }

  // True when no sample's column is smaller than the one before: x(t) = (cos α × V) × t with
  // cos α × V ≥ 0 and t ≥ 0 growing, times a finite ScaleX ≥ 0. Each rounding, the truncation
  // and the holding at 2^62 keep that order, and no product can overflow or become NaN: the
  // largest is below 2^1024 × 2^1024 × 2^1024, far inside the extended range.
  bool ColumnsNeverDecrease() const { return columnsNeverDecrease_; }

  // A time [s] from which on, when the columns never decrease, every column is at least
  // `column`, or +∞ where none can be told (or the columns never get there); a little later than
  // the exact one, never earlier. For sizing a table: nothing depends on its exactness.
  double TimeToReach(std::int64_t column) const;

 private:
  FlightVelocity velocity_;  // [m/s] cos α × V and sin α × V
  double scaleX_;            // [px/m]
  double scaleY_;            // [px/m]
  double flightTime_;        // [s] T, stored
  double time_ = 0;          // [s] t of the next sample
  std::size_t index_ = 0;    // the next sample's number
  bool columnsNeverDecrease_;
  bool productsStayNear_;
};
