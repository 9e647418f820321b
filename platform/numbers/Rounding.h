// The roundings of the number layer: to an integer (halves to even) and to a decimal digit in
// three steps. Truncation toward zero is Trunc (Extended.h).
#pragma once

#include <cstdint>

#include "platform/numbers/Extended.h"

// The nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4), as an Extended.
Extended RoundHalfEven(Extended x);

// RoundHalfEven as a 64-bit integer. Raises FloatError(InvalidOperation) when the result does
// not fit into int64_t or x is NaN.
std::int64_t RoundToInt64(Extended x);

// Rounds v to the decimal digit `digit` (−3: three decimals, −1: one decimal):
//   1. f = 10^digit in extended precision, for a negative digit as 1 / 10^−digit, stored as a
//      double (so 0.1 and 0.001 lie slightly above one tenth and one thousandth);
//   2. q = v / f in extended precision, rounded to an integer with halves to even, unstored;
//   3. q × f stored as a double.
// So RoundToDigit(0.75, −1) = 0.7 and RoundToDigit(0.25, −1) = 0.2.
double RoundToDigit(double v, int digit);
