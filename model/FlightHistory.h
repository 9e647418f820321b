// The history of calculated flights: a fixed table of MaxFlights rows with their colour names,
// the number of stored flights and the selected one. One program-wide instance, History, lives
// for the whole run; tests reset it by assigning a fresh FlightHistory. Keeps no GUI state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/numbers/Extended.h"

inline constexpr int MaxFlights = 101;

struct FlightRow {
  double Speed = 0.0;   // [m/s]  initial speed V
  double Angle = 0.0;   // [rad]  launch angle α
  double ScaleX = 0.0;  // [px/m] RangePixels / range
  double ScaleY = 0.0;  // [px/m] HeightPixels / height
};

struct FlightHistory {
  std::array<FlightRow, MaxFlights> FlightTable{};
  std::array<std::string, MaxFlights> FlightColors{};  // UTF-8 colour names
  std::int32_t FlightCount = 0;                        // stored flights, 0 … MaxFlights
  std::int32_t CurrentFlight = 0;                      // the selected flight; 0 when none is stored
};

extern FlightHistory History;

// Storing a new flight into row FlightCount, step by step, so that a fault leaves what was
// written before it. None of them changes FlightCount; CommitFlight does.

// Writes Speed (the number read, stored as a double) and Angle ((d × π) / 180, stored).
// Raises FloatError(Overflow) when either is too large for a double, having written nothing.
void StoreFlightInput(FlightHistory& history, Extended SpeedRead, Extended DegreesRead);
// L = FlightRange stored as a double; writes ScaleX = RangePixels / L; returns L [m].
double StoreFlightRange(FlightHistory& history);
// H = FlightHeight stored as a double; writes ScaleY = HeightPixels / H; returns H [m].
double StoreFlightHeight(FlightHistory& history);
// Makes row FlightCount a stored flight and the selected one. Requires FlightCount < MaxFlights.
void CommitFlight(FlightHistory& history);

// What the fields show for a stored flight, computed again from Speed and Angle.
struct ShownFlight {
  double Range;          // [m] display-rounded
  double Height;         // [m] display-rounded
  double Speed;          // [m/s] as stored
  std::int64_t Degrees;  // [°] whole degrees, halves to even
};
ShownFlight ShowStoredFlight(const FlightHistory& history, int index);

// The flight with the greatest value (FlightRange or FlightHeight): the best value so far starts
// as flight 0's, stored as a double; a later flight whose unrounded value is strictly greater
// takes over and its value, stored, becomes the best. Requires FlightCount ≥ 1.
using FlightValue = Extended (*)(double Speed, double Angle);
int SelectByMaximum(const FlightHistory& history, FlightValue value);
