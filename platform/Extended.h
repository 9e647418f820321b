// The extended-precision type in which all intermediate arithmetic is done: the 80-bit x87
// format with a 64-bit significand, rounding to nearest with ties to even. Values are rounded
// to double only where they are stored (see StoreDouble in FloatError.h).
#pragma once

#include <limits>

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 80-bit format (64-bit significand)");

// π to the full precision of Extended.
inline constexpr Extended Pi = 3.141592653589793238462643383279502884L;
