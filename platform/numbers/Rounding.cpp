#include "platform/numbers/Rounding.h"

#include "platform/numbers/ExtendedMath.h"
#include "platform/numbers/FloatError.h"

// Decided on the exact remainder rather than with nearbyint, so the result does not depend on
// the current rounding mode.
Extended RoundHalfEven(Extended x) {
  if (!IsFinite(x)) {
    return x;
  }
  const Extended whole = Trunc(x);
  const Extended rest = Abs(x - whole);  // exact: a fraction part is always representable
  if (rest < 0.5L) {
    return whole;
  }
  const Extended away = whole + (x < 0 ? -1 : 1);
  if (rest > 0.5L) {
    return away;
  }
  return IsEvenWhole(whole) ? whole : away;
}

std::int64_t RoundToInt64(Extended x) {
  const Extended r = RoundHalfEven(x);  // NaN stays NaN and fails both comparisons
  constexpr Extended kTwoTo63 = 0x1p63L;
  if (!(r >= -kTwoTo63 && r < kTwoTo63)) {
    throw FloatError(FloatErrorKind::InvalidOperation);
  }
  return static_cast<std::int64_t>(r);
}

double RoundToDigit(double v, int digit) {
  // Step 1: f = 10^digit, stored; for a negative digit as 1 / 10^-digit.
  const Extended power = Pow10Ext(digit < 0 ? -digit : digit);
  const double f = StoreDouble(digit < 0 ? CheckedDiv(1, power) : power);
  // Step 2: q = v / f in extended precision, to an integer with halves to even, not stored.
  const Extended q = RoundHalfEven(CheckedDiv(v, f));
  // Step 3: q × f, stored.
  return StoreDouble(CheckedMul(q, f));
}
