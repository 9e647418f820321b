// The samples of one traced flight: the times t = 0, 0.01, 0.02, … summed in doubles up to the
// last that does not exceed the stored flight time, and the pixel of each in the plot frame.
// Draws nothing; DrawFlight puts a dot on each sample.
#pragma once

#include <cstdint>

struct FlightSample {
  double Time;          // [s] as summed in doubles
  std::int64_t Column;  // [px] 10 + trunc(x × ScaleX)
  std::int64_t Row;     // [px] 420 − trunc(y × ScaleY)
};

// Steps through the samples of a flight at the given scales, one per call of Next.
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

// The pixel column and row of a point x, y [m] in the plot frame: 10 + trunc(x × ScaleX) and
// 420 − trunc(y × ScaleY), products in extended precision. Products beyond ±2^62 px (or NaN)
// are held at ±2^62 px: far off the surface, and safe to add to.
std::int64_t PlotColumn(long double x, double ScaleX);
std::int64_t PlotRow(long double y, double ScaleY);
