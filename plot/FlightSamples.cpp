#include "FlightSamples.h"

#include <cmath>

#include "Extended.h"
#include "FlightFormulas.h"
#include "FloatError.h"

namespace {

// The sampling step [s]. Like the other constants of the formulas it is an extended-precision
// value: the sum t + 0.01 is formed in extended precision and only then stored as a double.
constexpr Extended SampleStep = 0.01L;

// trunc(p) as an integer, held at ±2^62 so that adding the frame's offsets cannot overflow.
std::int64_t TruncatedPixels(Extended p) {
  constexpr Extended Limit = 0x1p62L;
  if (!(p < Limit)) {  // also NaN: put it far away rather than anywhere near the surface
    return std::int64_t{1} << 62;
  }
  if (p <= -Limit) {
    return -(std::int64_t{1} << 62);
  }
  return static_cast<std::int64_t>(std::trunc(p));
}

}  // namespace

std::int64_t PlotColumn(long double x, double ScaleX) {
  return 10 + TruncatedPixels(x * ScaleX);
}

std::int64_t PlotRow(long double y, double ScaleY) {
  return 420 - TruncatedPixels(y * ScaleY);
}

FlightSampler::FlightSampler(double Speed, double Angle, double ScaleX, double ScaleY)
    : speed_(Speed),
      angle_(Angle),
      scaleX_(ScaleX),
      scaleY_(ScaleY),
      flightTime_(StoreDouble(FlightTime(Speed, Angle))) {}

bool FlightSampler::Next(FlightSample& sample) {
  if (!(time_ <= flightTime_)) {
    return false;
  }
  const FlightPoint p = FlightPosition(speed_, angle_, time_);
  sample = {time_, PlotColumn(p.X, scaleX_), PlotRow(p.Y, scaleY_)};
  time_ = StoreDouble(time_ + SampleStep);
  return true;
}
