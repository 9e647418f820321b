/*
 * Builds a flight in the row just past the stored ones, then counts it in. StoreFlightInput must
 * come first, because the range and height steps read Speed and Angle back from that row, and
 * CommitFlight comes last. ShowStoredFlight and SelectByMaximum look only below FlightCount, so an
 * uncommitted row stays out of their results and the next attempt reuses it.
 */
#include "model/FlightHistory.h"

#include <cassert>

#include "model/FlightFormulas.h"
#include "platform/numbers/FloatError.h"

FlightHistory History;

namespace {

// A full table has no next row. The assert disappears under NDEBUG, so callers must check for room
// first.
FlightRow& NextRow(FlightHistory& history) {
  assert(history.FlightCount >= 0 && history.FlightCount < MaxFlights);
  return history.FlightTable[history.FlightCount];
}

}  // namespace

void StoreFlightInput(FlightHistory& history, Extended SpeedRead, Extended DegreesRead) {
  const double speed = StoreDouble(SpeedRead);
  const double angle = StoreDouble(DegreesToRadians(DegreesRead));
  FlightRow& row = NextRow(history);
  row.Speed = speed;
  row.Angle = angle;
}

double StoreFlightRange(FlightHistory& history) {
  FlightRow& row = NextRow(history);
  const double range = StoreDouble(FlightRange(row.Speed, row.Angle));
  // Divides by the stored double, not the unrounded range. A zero range, as at speed 0, raises
  // here and leaves the previous ScaleX in the row.
  row.ScaleX = ScaleFactor(RangePixels, range);
  return range;
}

double StoreFlightHeight(FlightHistory& history) {
  FlightRow& row = NextRow(history);
  const double height = StoreDouble(FlightHeight(row.Speed, row.Angle));
  row.ScaleY = ScaleFactor(HeightPixels, height);
  return height;
}

void CommitFlight(FlightHistory& history) {
  assert(history.FlightCount >= 0 && history.FlightCount < MaxFlights);
  history.FlightCount += 1;
  history.CurrentFlight = history.FlightCount - 1;
}

ShownFlight ShowStoredFlight(const FlightHistory& history, int index) {
  assert(index >= 0 && index < history.FlightCount);
  const FlightRow& row = history.FlightTable[index];
  ShownFlight shown{};
  shown.Range = DisplayRound(StoreDouble(FlightRange(row.Speed, row.Angle)));
  shown.Height = DisplayRound(StoreDouble(FlightHeight(row.Speed, row.Angle)));
  shown.Speed = row.Speed;
  shown.Degrees = RadiansToWholeDegrees(row.Angle);
  return shown;
}

int SelectByMaximum(const FlightHistory& history, FlightValue value) {
  assert(history.FlightCount >= 1 && history.FlightCount <= MaxFlights);
  const auto& table = history.FlightTable;
  double best = StoreDouble(value(table[0].Speed, table[0].Angle));
  int selected = 0;
  for (int i = 0; i < history.FlightCount; ++i) {
    const Extended candidate = value(table[i].Speed, table[i].Angle);
    // The candidate is unrounded but best is a double, so of two identical flights the later wins
    // if storing rounded down, otherwise the earlier stays.
    if (candidate > best) {
      selected = i;
      best = StoreDouble(candidate);
    }
  }
  return selected;
}
