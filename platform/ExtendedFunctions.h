// Sine, cosine and the powers of ten in extended precision, for either Extended type. For now
// they are the C library's long double functions: with the soft type on x86-64 the argument and
// result pass through the x87 long double, which holds them exactly, so both types give the same
// bits. Targets without the x87 format need functions of their own here.
#pragma once

#include <cmath>

#include "platform/Extended.h"

#if FLIGHT_EXTENDED_IS_SOFT && LDBL_MANT_DIG != 64
#error "sine, cosine and powers of ten for Extended need the x87 long double on this target"
#endif

inline Extended SinExtended(Extended x) {
  return std::sin(static_cast<long double>(x));
}
inline Extended CosExtended(Extended x) {
  return std::cos(static_cast<long double>(x));
}
// 10^n.
inline Extended PowerOfTen(int n) {
  return std::pow(10.0L, static_cast<long double>(n));
}
