// The samples of one traced flight: the times t = 0, 0.01, 0.02, … summed in doubles up to the
// last that does not exceed the stored flight time, and the pixel of each in the plot frame.
// Draws nothing; DrawFlight puts a dot on each sample.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/FlightFormulas.h"
#include "model/PlotFrame.h"
#include "platform/Extended.h"

struct FlightSample {
  double Time;          // [s] as summed in doubles
  std::int64_t Column;  // [px] OriginColumn + trunc(x × ScaleX)
  std::int64_t Row;     // [px] OriginRow − trunc(y × ScaleY)
};

// The sampling step [s]. Like the other constants of the formulas it is an extended-precision
// value: the sum t + 0.01 is formed in extended precision and only then stored as a double.
inline constexpr Extended SampleStep = 0.01L;

// p rounded to an integer in the x87 unit's rounding mode, for |p| < 2^63. A plain conversion
// switches the unit's rounding mode to truncation and back around every conversion; those
// switches are slow, and in some placements of the code they made a sample cost ten times more.
inline std::int64_t RoundedInX87(Extended p) {
#if defined(__x86_64__) || defined(__i386__)
  std::int64_t rounded;
  asm("fistpll %0" : "=m"(rounded) : "t"(p) : "st");
  return rounded;
#else
  return static_cast<std::int64_t>(std::nearbyint(p));
#endif
}

// trunc(p) as an integer, held at ±2^62 so that adding the frame's offsets cannot overflow.
// Within ±2^62 the rounded integer r is exact in extended precision and lies within 1 of p, on
// either side whatever the rounding mode; one step toward zero where it lies beyond p gives
// trunc(p).
inline std::int64_t TruncatedPixels(Extended p) {
  constexpr Extended Limit = 0x1p62L;
  if (!(p < Limit)) {  // also NaN: put it far away rather than anywhere near the surface
    return std::int64_t{1} << 62;
  }
  if (p <= -Limit) {
    return -(std::int64_t{1} << 62);
  }
  const std::int64_t r = RoundedInX87(p);
  const Extended back = static_cast<Extended>(r);
  // Without branches: which way the rounding went is as good as random from sample to sample.
  const bool beyondUp = (p >= 0) & (back > p);
  const bool beyondDown = (p < 0) & (back < p);
  return r - std::int64_t{beyondUp} + std::int64_t{beyondDown};
}

// The pixel column and row of a point x, y [m] in the plot frame: OriginColumn + trunc(x ×
// ScaleX) and OriginRow − trunc(y × ScaleY), products in extended precision. Products beyond ±2^62
// px (or NaN) are held at ±2^62 px: far off the surface, and safe to add to.
inline std::int64_t PlotColumn(Extended x, double ScaleX) {
  return PlotFrame::OriginColumn + TruncatedPixels(x * ScaleX);
}
inline std::int64_t PlotRow(Extended y, double ScaleY) {
  return PlotFrame::OriginRow - TruncatedPixels(y * ScaleY);
}

// Steps through the samples of a flight at the given scales, one per call of Next, each
// position straight from FlightPosition. The plain reference for TracedFlight.
class FlightSampler {
 public:
  FlightSampler(double Speed, double Angle, double ScaleX, double ScaleY);

  // The next sample, or false after the last one.
  bool Next(FlightSample& sample);

 private:
  double speed_;       // [m/s]
  double angle_;       // [rad]
  double scaleX_;      // [px/m]
  double scaleY_;      // [px/m]
  double flightTime_;  // [s] T, stored
  double time_ = 0;    // [s] t of the next sample
};

// The same samples as FlightSampler, bit for bit, with what does not change between samples
// computed once: cos α × V and sin α × V are the first products of FlightPosition's x and y and
// are held in extended precision, so x = (cos α × V) × t and y = ((sin α × V) × t) −
// ((g × t) × t) / 2 come out as the very same extended values. Inline, for DrawFlight's loop.
class TracedFlight {
 public:
  TracedFlight(double Speed, double Angle, double ScaleX, double ScaleY);

  bool Next(FlightSample& sample) {
    if (!(time_ <= flightTime_)) {
      return false;
    }
    const Extended t = time_;
    const Extended x = alongPerSecond_ * t;
    const Extended y = upPerSecond_ * t - ((G * t) * t) / 2;
    sample = {time_, PlotColumn(x, scaleX_), PlotRow(y, scaleY_)};
    // A plain store: t ≤ T ≤ the largest double, so t + 0.01 rounds to a finite double and the
    // overflow check of StoreDouble can never fire here.
    time_ = static_cast<double>(time_ + SampleStep);
    return true;
  }

  // True when no sample's column is smaller than the one before: x(t) = (cos α × V) × t with
  // cos α × V ≥ 0 and t ≥ 0 growing, times a finite ScaleX ≥ 0. Each rounding, the truncation
  // and the holding at 2^62 keep that order, and no product can overflow or become NaN: the
  // largest is below 2^1024 × 2^1024 × 2^1024, far inside the extended range.
  bool ColumnsNeverDecrease() const { return columnsNeverDecrease_; }

 private:
  Extended alongPerSecond_;  // [m/s] cos α × V
  Extended upPerSecond_;     // [m/s] sin α × V
  double scaleX_;            // [px/m]
  double scaleY_;            // [px/m]
  double flightTime_;        // [s] T, stored
  double time_ = 0;          // [s] t of the next sample
  bool columnsNeverDecrease_;
};
