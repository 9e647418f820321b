#include "plot/FlightTracing.h"

#include <bit>
#include <cstdint>
#include <exception>
#include <set>
#include <utility>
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

// The flights of the first `count` that need no tracing beforehand: the animated one, and every
// one that a later flight covers. A flight's dots depend on nothing but its speed, its angle,
// the scales and the pen width, which every flight of a layer shares; so a later flight of the
// same speed and angle (the same bits) leaves the very same dots, and since a dot replaces the
// pixels beneath it, each pixel of the earlier flight ends in the colour of that later flight
// or of one after it, whatever the earlier one drew. The later flight must be drawn whole: not
// the animated one, which the pacer may end early. Nor does the earlier one leave the current
// point or the pen: the later one sets both again.
std::vector<char> LeftOut(const FlightsToTrace& flights, std::size_t count) {
  std::vector<char> leftOut(count, 0);
  if (flights.Animated >= 0 && static_cast<std::size_t>(flights.Animated) < count) {
    leftOut[static_cast<std::size_t>(flights.Animated)] = 1;
  }
  // The flights drawn whole by their speed's and angle's bits and then their index: in each run
  // of equal bits all but the last are covered.
  std::vector<std::tuple<std::uint64_t, std::uint64_t, std::size_t>> byBits;
  byBits.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (static_cast<int>(i) != flights.Animated) {
      byBits.emplace_back(std::bit_cast<std::uint64_t>(flights.Flights[i].Speed),
                          std::bit_cast<std::uint64_t>(flights.Flights[i].Angle), i);
    }
  }
  std::sort(byBits.begin(), byBits.end());
  for (std::size_t k = 0; k + 1 < byBits.size(); ++k) {
    const auto& [speed, angle, i] = byBits[k];
    if (speed == std::get<0>(byBits[k + 1]) && angle == std::get<1>(byBits[k + 1])) {
      leftOut[i] = 1;
    }
  }
  return leftOut;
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
  const std::vector<char> leftOut = LeftOut(flights, traced.size());
  const TracedFlights dots(traced, leftOut, PenStamp(FlightPenWidth), flights.Setup);
  for (std::size_t i = 0; i < traced.size(); ++i) {
    if (onTurn) {
      onTurn(i);
    }
    if (leftOut[i] && static_cast<int>(i) != flights.Animated) {
      continue;  // covered by a later flight's same dots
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
