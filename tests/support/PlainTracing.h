// The plain tracing of a flight, the reference that the program's tracing is held against in the
// tests and measured against in the benchmarks: every sample's position straight from
// FlightPosition, every time summed and stored on its own, every dot a line from its pixel to
// itself through the general wide line. Slow on purpose: none of the tracing's shortcuts (the
// hoisted products, the shared table of times, the cheaper sums and cuts, the stamped dot, the
// early end) is in it, so that each of them is checked against it.
#pragma once

#include "model/FlightFormulas.h"
#include "platform/numbers/Extended.h"
#include "platform/numbers/FloatError.h"
#include "plot/FlightSamples.h"
#include "plot/PlotImage.h"

// Steps through the samples of a flight at the given scales [px/m], one per call of Next: the
// times 0, 0.01, … as t + 0.01 in extended precision stored as a double, up to the stored
// flight time; each position from FlightPosition, cut to pixels by PlotColumn and PlotRow.
class FlightSampler {
 public:
  FlightSampler(double Speed, double Angle, double ScaleX, double ScaleY)
      : speed_(Speed),
        angle_(Angle),
        scaleX_(ScaleX),
        scaleY_(ScaleY),
        flightTime_(StoreDouble(FlightTime(Speed, Angle))) {}

  // The next sample, or false after the last one.
  bool Next(FlightSample& sample) {
    if (!(time_ <= flightTime_)) {
      return false;
    }
    const FlightPoint p = FlightPosition(speed_, angle_, time_);
    sample = {time_, PlotColumn(p.X, scaleX_), PlotRow(p.Y, scaleY_)};
    time_ = StoreDouble(time_ + SampleStep);
    return true;
  }

 private:
  double speed_;       // [m/s]
  double angle_;       // [rad]
  double scaleX_;      // [px/m]
  double scaleY_;      // [px/m]
  double flightTime_;  // [s] T, stored
  double time_ = 0;    // [s] t of the next sample
};

// A flight without animation traced the plain way with the image's pen colour: a 5 px pen, and
// on every sample a MoveTo and a LineTo to its pixel. Leaves the current point on the last
// sample.
inline void DrawFlightPlain(PlotImage& image, double Speed, double Angle, double ScaleX,
                            double ScaleY) {
  FlightSampler sampler(Speed, Angle, ScaleX, ScaleY);
  image.SetPenWidth(5);
  FlightSample sample{};
  while (sampler.Next(sample)) {
    image.MoveTo(sample.Column, sample.Row);
    image.LineTo(sample.Column, sample.Row);
  }
}
