// Differential fuzz target of the tracing by proven skips: one flight the window can store, at
// its own scale, at another such flight's, or at scales grown or shrunk by a power of two (up to
// far past the holding of products at ±2^62 px), traced by skips with predicted and with halved
// stretches, with bounded and with exact pixels, whole and up to the right edge, against the
// tracing of every sample. The runs of
// samples on one pixel must be the same, each from the same sample.
//
// Input: a control byte, then two speeds and two angles as 16-bit fractions (or raw doubles,
// by the control byte), and a signed byte of powers of two for each scale.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "model/FlightFormulas.h"
#include "platform/numbers/FloatError.h"
#include "plot/FlightSamples.h"
#include "plot/SkippingTrace.h"

namespace {

// A speed the window admits [m/s]: log-uniform from 1e-3 to 7899 by a 16-bit fraction, or a
// raw double where the control bit says so (rejected outside 0 … 7900).
bool Speed(FuzzBytes& in, bool raw, double& speed) {
  if (raw) {
    speed = in.Raw();
    return speed > 0 && speed < 7900;
  }
  speed = 1e-3 * std::pow(7899 / 1e-3, static_cast<double>(in.Take(2)) / 65535);
  return true;
}

// An angle the window admits [rad]: 0.01° … 89.99° by a 16-bit fraction, or a raw double.
bool Angle(FuzzBytes& in, bool raw, double& angle) {
  if (raw) {
    angle = in.Raw();
    return angle > 0 && angle < 1.5707963267948966;
  }
  const double degrees = 0.01 + 89.98 * static_cast<double>(in.Take(2)) / 65535;
  angle = StoreDouble(DegreesToRadians(degrees));
  return true;
}

std::vector<PixelRun> EverySample(double speed, double angle, double scaleX, double scaleY) {
  TracedFlight flight(speed, angle, scaleX, scaleY);
  std::vector<PixelRun> runs;
  FlightSample sample{};
  for (std::size_t i = 0; flight.Next(sample); ++i) {
    if (runs.empty() || runs.back().Column != sample.Column || runs.back().Row != sample.Row) {
      runs.push_back({i, sample.Column, sample.Row});
    }
  }
  return runs;
}

std::string Runs(const std::vector<PixelRun>& runs) {
  std::ostringstream out;
  out << runs.size() << " runs";
  for (std::size_t i = 0; i < runs.size() && i < 12; ++i) {
    out << "; " << runs[i].First << ": " << runs[i].Column << ", " << runs[i].Row;
  }
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  const std::uint8_t control = static_cast<std::uint8_t>(in.Take(1));
  double speed, angle, otherSpeed, otherAngle;
  if (!Speed(in, control & 1, speed) || !Angle(in, control & 2, angle) ||
      !Speed(in, control & 4, otherSpeed) || !Angle(in, control & 8, otherAngle)) {
    return 0;
  }
  const auto shiftX = static_cast<std::int8_t>(in.Take(1));
  const auto shiftY = static_cast<std::int8_t>(in.Take(1));
  double scaleX, scaleY;
  try {
    // Bit 4: at the other flight's scale, else at its own.
    const bool other = (control & 16) != 0;
    const double v = other ? otherSpeed : speed, a = other ? otherAngle : angle;
    scaleX = ScaleFactor(RangePixels, StoreDouble(FlightRange(v, a)));
    scaleY = ScaleFactor(HeightPixels, StoreDouble(FlightHeight(v, a)));
  } catch (const FloatError&) {
    return 0;  // a flight the window would not store
  }
  // Bit 5: scales grown or shrunk by powers of two, up to 2^±127.
  if ((control & 32) != 0) {
    scaleX = std::ldexp(scaleX, shiftX);
    scaleY = std::ldexp(scaleY, shiftY);
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY)) {
      return 0;
    }
  }

  const std::vector<PixelRun> expected = EverySample(speed, angle, scaleX, scaleY);
  constexpr std::int64_t NoStop = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t PastRight = 802;
  std::vector<PixelRun> stopped = expected;
  for (std::size_t i = 0; i < stopped.size(); ++i) {
    if (stopped[i].Column >= PastRight) {
      stopped.resize(i + 1);
      break;
    }
  }
  const SkippingTracer tracer(speed, angle, scaleX, scaleY);
  if (!tracer.CanSkip()) {
    FuzzFail("a flight the window stores can be skipped", "");
  }
  for (const StretchChoice choice : {StretchChoice::Predicted, StretchChoice::Halved}) {
    for (const Pixels pixels : {Pixels::Bounded, Pixels::Exact}) {
      const std::vector<PixelRun> whole = tracer.Runs(NoStop, nullptr, choice, pixels);
      const std::vector<PixelRun> edge = tracer.Runs(PastRight, nullptr, choice, pixels);
      if (!(whole == expected) || !(edge == stopped)) {
        std::ostringstream details;
        details << std::hexfloat << "speed " << speed << " m/s, angle " << angle << " rad, scales "
                << scaleX << ", " << scaleY
                << (choice == StretchChoice::Halved ? ", halved" : ", predicted")
                << (pixels == Pixels::Exact ? ", exact pixels" : "")
                << "\nskipping: " << Runs(whole == expected ? edge : whole)
                << "\nevery sample: " << Runs(whole == expected ? stopped : expected);
        FuzzFail("the runs of every sample", details.str());
      }
    }
  }
  return 0;
}
