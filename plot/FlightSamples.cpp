#include "plot/FlightSamples.h"

#include <cmath>

#include "platform/ExtendedMath.h"
#include "platform/FloatError.h"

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

TracedFlight::TracedFlight(double Speed, double Angle, double ScaleX, double ScaleY)
    : alongPerSecond_(CosExt(Extended(Angle)) * Extended(Speed)),
      upPerSecond_(SinExt(Extended(Angle)) * Extended(Speed)),
      scaleX_(ScaleX),
      scaleY_(ScaleY),
      flightTime_(StoreDouble(FlightTime(Speed, Angle))),
      columnsNeverDecrease_(std::isfinite(alongPerSecond_) && alongPerSecond_ >= 0 &&
                            std::isfinite(ScaleX) && ScaleX >= 0) {}
