/*
 * Evaluates the flight formulas by widening each double argument to Extended before the first
 * operation, so no product such as v * v is rounded to double on the way. FlightPosition and
 * FlightVelocityAt both start from LaunchVelocity and therefore share its products bit for bit.
 */
#include "model/FlightFormulas.h"

#include "platform/numbers/ExtendedMath.h"
#include "platform/numbers/FloatError.h"
#include "platform/numbers/Rounding.h"

Extended FlightRange(double Speed, double Angle) {
  const Extended v = Speed;
  const Extended a = Angle;
  return (SinExt(2 * a) * (v * v)) / G;
}

Extended FlightHeight(double Speed, double Angle) {
  const Extended v = Speed;
  const Extended s = SinExt(Extended(Angle));
  return (s * (s * (v * v))) / (2 * G);
}

Extended FlightTime(double Speed, double Angle) {
  const Extended v = Speed;
  return (SinExt(Extended(Angle)) * (2 * v)) / G;
}

FlightPoint FlightPosition(double Speed, double Angle, double Time) {
  return PositionAt(LaunchVelocity(Speed, Angle), Extended(Time));
}

FlightSpeed FlightVelocityAt(double Speed, double Angle, double Time) {
  const FlightVelocity launch = LaunchVelocity(Speed, Angle);
  return {launch.Along, launch.Up - G * Extended(Time)};
}

FlightVelocity LaunchVelocity(double Speed, double Angle) {
  const Extended v = Speed;
  const Extended a = Angle;
  return {CosExt(a) * v, SinExt(a) * v};
}

Extended DegreesToRadians(Extended Degrees) {
  return (Degrees * Pi) / 180;
}

std::int64_t RadiansToWholeDegrees(double Angle) {
  // A stored angle is a rounded double, so 45° may come back a hair below 45; rounding restores it
  // where truncation would give 44.
  return RoundToInt64((Extended(Angle) * 180) / Pi);
}

double ScaleFactor(Extended Pixels, double Length) {
  return StoreDouble(CheckedDiv(Pixels, Length));
}

double DisplayRound(double Metres) {
  // The digit is a power of ten: -3 keeps thousandths, so 10.20408 becomes 10.204.
  return RoundToDigit(Metres, -3);
}
