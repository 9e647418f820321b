#include "platform/numbers/FloatError.h"

#include <cfloat>

const char* FloatErrorMessage(FloatErrorKind kind) {
  switch (kind) {
    case FloatErrorKind::InvalidOperation:
      return "Invalid floating point operation";
    case FloatErrorKind::DivisionByZero:
      return "Floating point division by zero";
    case FloatErrorKind::Overflow:
      return "Floating point overflow";
  }
  return "Invalid floating point operation";
}

// The faults are found by looking at operands and results rather than at the floating-point
// status flags: the compiler may move arithmetic across reads of those flags.

Extended CheckedDiv(Extended a, Extended b) {
  if (IsNan(a) || IsNan(b) || (a == 0 && b == 0) || (IsInf(a) && IsInf(b))) {
    throw FloatError(FloatErrorKind::InvalidOperation);
  }
  if (b == 0) {
    throw FloatError(FloatErrorKind::DivisionByZero);
  }
  const Extended q = a / b;
  if (IsInf(q) && !IsInf(a)) {
    throw FloatError(FloatErrorKind::Overflow);
  }
  return q;
}

Extended CheckedMul(Extended a, Extended b) {
  if (IsNan(a) || IsNan(b) || (a == 0 && IsInf(b)) || (IsInf(a) && b == 0)) {
    throw FloatError(FloatErrorKind::InvalidOperation);
  }
  const Extended p = a * b;
  if (IsInf(p) && !IsInf(a) && !IsInf(b)) {
    throw FloatError(FloatErrorKind::Overflow);
  }
  return p;
}

double StoreDouble(Extended x) {
  if (IsNan(x)) {
    throw FloatError(FloatErrorKind::InvalidOperation);
  }
  // DBL_MAX plus half its last place: from here on a store rounds to infinity (at the tie
  // itself as well, since DBL_MAX has an odd significand). Exact in Extended.
  constexpr Extended kOverflowFrom = 0x1.fffffffffffff8p1023L;
  static_assert(kOverflowFrom > DBL_MAX);
  if (Abs(x) >= kOverflowFrom) {
    throw FloatError(FloatErrorKind::Overflow);
  }
  return static_cast<double>(x);
}
