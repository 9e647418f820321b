// The physics of a body thrown at an angle to the horizon under g = 9.8 m/s², no air resistance.
// Every formula is evaluated in extended precision in the order written beside it, and returns
// an unrounded Extended: the caller decides whether to store (round) it. Keeps no state.
#pragma once

#include <cstdint>

#include "model/PlotFrame.h"
#include "platform/numbers/Extended.h"

// g = 9.8 [m/s²], written as the nearest Extended in hexadecimal: exact in any long double.
inline constexpr Extended G = 0x9.ccccccccccccccdp0L;
inline constexpr Extended RangePixels = PlotFrame::RangeSpan;    // [px] the range on the plot
inline constexpr Extended HeightPixels = PlotFrame::HeightSpan;  // [px] the height on the plot

// L = V² · sin 2α / g [m], evaluated as (sin(2 × α) × (V × V)) / g.
Extended FlightRange(double Speed, double Angle);
// H = V² · sin²α / (2g) [m], evaluated as (sin α × (sin α × (V × V))) / (2g).
Extended FlightHeight(double Speed, double Angle);
// T = 2 · V · sin α / g [s], evaluated as (sin α × (2 × V)) / g.
Extended FlightTime(double Speed, double Angle);

struct FlightPoint {
  Extended X;  // [m] along the ground
  Extended Y;  // [m] above the launch point
};
// x(t) = V · t · cos α, evaluated as (cos α × V) × t;
// y(t) = V · t · sin α − g · t² / 2, evaluated as ((sin α × V) × t) − ((g × t) × t) / 2.
FlightPoint FlightPosition(double Speed, double Angle, double Time);

// The velocity at time t: vx(t) = V cos α, evaluated as cos α × V, and vy(t) = V sin α − g t,
// evaluated as (sin α × V) − (g × t) [m/s]; at the same time as FlightPosition, the speed the
// body has there. The products are LaunchVelocity's, so a readout of a traced sample gets the
// velocity of the very position the dot stands for.
struct FlightSpeed {
  Extended X;  // [m/s] along the ground
  Extended Y;  // [m/s] upwards; negative once the body falls
};
FlightSpeed FlightVelocityAt(double Speed, double Angle, double Time);

// The position's parts, for whoever evaluates it at many times: FlightPosition is exactly
// PositionAt(LaunchVelocity(Speed, Angle), Time), and a tracing that computes the velocity once
// for a flight, or the fall once for a time shared by many flights, gets the very same bits.
struct FlightVelocity {
  Extended Along;  // [m/s] cos α × V, the first product of x(t)
  Extended Up;     // [m/s] sin α × V, the first product of y(t)
};
FlightVelocity LaunchVelocity(double Speed, double Angle);

// g · t² / 2 [m], evaluated as ((g × t) × t) / 2: how far the body has fallen by time t below
// the straight line it was thrown along. The same for every flight.
[[gnu::always_inline]] inline Extended FallAt(Extended t) {
  return ((G * t) * t) / 2;
}

// x(t) and y(t) from the velocity's parts and the fall at t: (cos α × V) × t and
// ((sin α × V) × t) − fall. Inline, so that a loop over the samples keeps its values in
// registers.
[[gnu::always_inline]] inline FlightPoint PositionAt(const FlightVelocity& v, Extended t,
                                                     Extended fall) {
  return {v.Along * t, v.Up * t - fall};
}
[[gnu::always_inline]] inline FlightPoint PositionAt(const FlightVelocity& v, Extended t) {
  return PositionAt(v, t, FallAt(t));
}

// α = (d × π) / 180 [rad] for d [°], unstored.
Extended DegreesToRadians(Extended Degrees);
// (α × 180) / π rounded to the nearest integer, halves to even [°].
std::int64_t RadiansToWholeDegrees(double Angle);

// A scale factor [px/m]: pixels / length, stored as a double. Raises FloatError: division by
// zero for a zero length, overflow when the factor is too large for a double.
double ScaleFactor(Extended Pixels, double Length);

// Range or height [m] rounded to three decimals, for showing.
double DisplayRound(double Metres);
