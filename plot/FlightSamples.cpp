#include "plot/FlightSamples.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/numbers/ExtendedMath.h"
#include "platform/numbers/FloatError.h"

bool HasTruncatingStore() {
#if !FLIGHT_EXTENDED_IS_SOFT
  static const bool has = __builtin_cpu_supports("sse3");
  return has;
#else
  return false;
#endif
}

SampleTimes::SampleTimes(double Longest) {
  // Counted first, so that the table is allocated once at its size.
  double time = 0;
  while (size_ < MaxSamples && time <= Longest) {
    time = NextSampleTime(time, size_);
    ++size_;
  }
  times_ = std::make_unique_for_overwrite<double[]>(size_);
  falls_ = std::make_unique_for_overwrite<Extended[]>(size_);
  time = 0;
  for (std::size_t i = 0; i < size_; ++i) {
    times_[i] = time;
    falls_[i] = FallAt(Extended(time));
    time = NextSampleTime(time, i);
  }
  timeAfter_ = time;
}

std::size_t SampleTimes::CountUpTo(double FlightTime) const {
  // The times grow strictly: within the table 0.01 is far above half a unit in the last place.
  return static_cast<std::size_t>(std::upper_bound(times_.get(), times_.get() + size_, FlightTime) -
                                  times_.get());
}

TracedFlight::TracedFlight(double Speed, double Angle, double ScaleX, double ScaleY)
    : velocity_(LaunchVelocity(Speed, Angle)),
      scaleX_(ScaleX),
      scaleY_(ScaleY),
      flightTime_(StoreDouble(::FlightTime(Speed, Angle))),
      columnsNeverDecrease_(IsFinite(velocity_.Along) && velocity_.Along >= 0 &&
                            std::isfinite(ScaleX) && ScaleX >= 0) {
  const Extended t = flightTime_;
  const Extended along = Abs(velocity_.Along) * t * Abs(Extended(ScaleX));
  const Extended up = (Abs(velocity_.Up) * t + FallAt(t)) * Abs(Extended(ScaleY));
  constexpr Extended Near = 0x1p60L;
  // Written so that NaN fails.
  productsStayNear_ = t >= 0 && along < Near && up < Near;
}

double TracedFlight::TimeToReach(std::int64_t column) const {
  const Extended perSecond = velocity_.Along * scaleX_;  // [px/s]
  if (!columnsNeverDecrease_ || !(perSecond > 0)) {
    return std::numeric_limits<double>::infinity();
  }
  // x × ScaleX ≥ column − OriginColumn from t = (column − OriginColumn) / (cos α × V × ScaleX)
  // on; a relative margin far above the rounding errors, and one sample more.
  const Extended pixels = std::max<Extended>(Extended(column - PlotFrame::OriginColumn), 0);
  const Extended time = pixels / perSecond * (1 + 0x1p-40L) + SampleStep;
  return time < std::numeric_limits<double>::max() ? static_cast<double>(time)
                                                   : std::numeric_limits<double>::infinity();
}
