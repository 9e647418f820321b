// The extended-precision type in which all intermediate arithmetic is done: the 80-bit x87
// format with a 64-bit significand, rounding to nearest with ties to even. Values are rounded
// to double only where they are stored (see StoreDouble in FloatError.h).
//
// Where long double is that format (x86-64) Extended is long double; elsewhere, or when built
// with FLIGHT_SOFT_EXTENDED, it is SoftExtended, the same format done in integers, with the same
// bits for every result. Code using Extended goes through the functions below rather than
// <cmath>, so it compiles and behaves alike with either type. The soft type's header comes in
// only where it is the type.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/numbers/ExtendedFormat.h"

#if defined(FLIGHT_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
#include "platform/numbers/SoftExtended.h"
#define FLIGHT_EXTENDED_IS_SOFT 1
using Extended = SoftExtended;
#else
#define FLIGHT_EXTENDED_IS_SOFT 0
using Extended = long double;
#endif

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 80-bit format (64-bit significand)");

// π to the full precision of Extended: 3.14159265358979323851…, the nearest value to π.
inline constexpr Extended Pi = 0xc.90fdaa22168c235p-2L;

#if FLIGHT_EXTENDED_IS_SOFT

inline ExtendedEncoding EncodingOf(Extended x) {
  return x.ToEncoding();
}
inline Extended FromEncoding(ExtendedEncoding e) {
  return Extended::FromEncoding(e);
}
inline bool IsNan(Extended x) {
  return x.IsNan();
}
inline bool IsInf(Extended x) {
  return x.IsInf();
}
inline bool IsFinite(Extended x) {
  return x.IsFinite();
}
inline bool SignBit(Extended x) {
  return x.SignBit();
}
inline Extended Abs(Extended x) {
  return x.Abs();
}
inline Extended Trunc(Extended x) {
  return x.Trunc();
}
// For a whole number: whether it is even.
inline bool IsEvenWhole(Extended x) {
  return x.IsEvenWhole();
}

#else

inline ExtendedEncoding EncodingOf(Extended x) {
  ExtendedEncoding e{};
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  std::memcpy(&e.significand, bytes, 8);
  std::memcpy(&e.signExponent, bytes + 8, 2);
  return e;
}
inline Extended FromEncoding(ExtendedEncoding e) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &e.significand, 8);
  std::memcpy(bytes + 8, &e.signExponent, 2);
  Extended x = 0;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}
inline bool IsNan(Extended x) {
  return __builtin_isnan(x);
}
inline bool IsInf(Extended x) {
  return __builtin_isinf(x);
}
inline bool IsFinite(Extended x) {
  return __builtin_isfinite(x);
}
inline bool SignBit(Extended x) {
  return __builtin_signbit(x);
}
inline Extended Abs(Extended x) {
  return __builtin_fabsl(x);
}
inline Extended Trunc(Extended x) {
  return __builtin_truncl(x);
}
inline bool IsEvenWhole(Extended x) {
  return __builtin_fmodl(x, 2.0L) == 0;
}

#endif

// The nearest Extended (ties to even) to (−1)^negative × (significand + ε) × 2^exponent, ε being
// some amount in (0, 1) when `sticky`, else 0 (then the significand must not be 0). Beyond the
// range it is an infinity, below it a subnormal or zero.
inline Extended RoundedExtended(bool negative, std::int64_t exponent,
                                extended_format::U128 significand, bool sticky) {
  return FromEncoding(extended_format::RoundToEncoding(negative, exponent, significand, sticky));
}

// The fields of x, for any x: DecomposeFields and ComposeFields are inverse.
inline ExtendedFields DecomposeFields(Extended x) {
  const ExtendedEncoding e = EncodingOf(x);
  ExtendedFields fields;
  fields.Significand = e.significand;
  fields.Negative = (e.signExponent & 0x8000) != 0;
  fields.Exponent = e.signExponent & ExtendedExponentLimit;
  return fields;
}

inline Extended ComposeFields(ExtendedFields fields) {
  const auto top = static_cast<std::uint16_t>((fields.Exponent & ExtendedExponentLimit) |
                                              (fields.Negative ? 0x8000u : 0u));
  return FromEncoding({fields.Significand, top});
}

// The neighbour of `from` in the direction of `to` (`to` itself when they are equal).
inline Extended NextAfter(Extended from, Extended to) {
  if (IsNan(from) || IsNan(to)) {
    return from + to;
  }
  if (from == to) {
    return to;
  }
  if (from == 0) {
    return FromEncoding({1, static_cast<std::uint16_t>(to < 0 ? 0x8000 : 0)});
  }
  ExtendedEncoding e = EncodingOf(from);
  const bool away = (from < to) == (from > 0);  // the magnitude grows
  const auto sign = static_cast<std::uint16_t>(e.signExponent & 0x8000);
  unsigned biased = e.signExponent & 0x7fffu;
  if (away) {
    if (++e.significand == 0) {
      e.significand = ExtendedIntegerBit;
      ++biased;
    } else if (biased == 0 && e.significand == ExtendedIntegerBit) {
      biased = 1;
    }
  } else if (e.significand == ExtendedIntegerBit && biased > 1) {
    e.significand = ~std::uint64_t{0};
    --biased;
  } else {
    if (--e.significand < ExtendedIntegerBit && biased == 1) {
      biased = 0;
    }
  }
  e.signExponent = static_cast<std::uint16_t>(sign | biased);
  return FromEncoding(e);
}
