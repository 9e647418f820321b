#include "plot/FlightTracing.h"

#include <cstdint>
#include <exception>
#include <vector>

#include "platform/clock/TickCounter.h"
#include "platform/numbers/FloatError.h"
#include "plot/FlightSamples.h"
#include "plot/PenStamp.h"
#include "plot/PlotImage.h"

namespace {

// Waits until the tick counter shows 50 ms more than at `start`, as a signed 32-bit difference
// so that the wrap-around of the counter does not matter. Sleeps briefly between readings
// instead of spinning. False when the pacer asks to stop.
bool WaitFiftyTicks(const AnimationPacer& pacer, std::uint32_t start) {
  constexpr std::int32_t Interval = 50;  // [ms] per 0.01 s of flight
  std::uint32_t now = 0;
  do {
    if (!pacer.Idle()) {
      return false;
    }
    now = pacer.Ticks->GetTickCount();
  } while (static_cast<std::int32_t>(now - start) < Interval);
  return true;
}

// A flight in motion: every sample waits, repaints and then gets its dot, even where the dot is
// off the surface or repeats the one before: the pacing counts samples, not visible dots.
void Animate(PlotImage& image, TracedFlight flight) {
  image.SetPenWidth(FlightPenWidth);
  FlightSample sample{};
  while (flight.Next(sample)) {
    const AnimationPacer& pacer = image.Pacer();
    if (!WaitFiftyTicks(pacer, pacer.Ticks->GetTickCount())) {
      return;
    }
    image.Repaint();
    // A line from the sample's pixel to itself: a round dot as wide as the pen.
    image.Dot(sample.Column, sample.Row);
  }
}

}  // namespace

void TraceFlights(PlotImage& image, const FlightsToTrace& flights,
                  const std::function<void(std::size_t)>& onTurn) {
  std::vector<TracedFlight> traced;
  traced.reserve(flights.Flights.size());
  std::exception_ptr failure;
  for (const FlightRow& flight : flights.Flights) {
    try {
      traced.emplace_back(flight.Speed, flight.Angle, flights.ScaleX, flights.ScaleY);
    } catch (const FloatError&) {
      failure = std::current_exception();
      break;
    }
  }
  const TracedFlights dots(traced, flights.Animated, PenStamp(FlightPenWidth), flights.Setup);
  for (std::size_t i = 0; i < traced.size(); ++i) {
    if (onTurn) {
      onTurn(i);
    }
    if (static_cast<int>(i) == flights.Animated) {
      Animate(image, traced[i]);
    } else {
      dots.Stamp(image, i);
    }
  }
  if (failure) {
    if (onTurn) {
      onTurn(traced.size());
    }
    std::rethrow_exception(failure);
  }
}
