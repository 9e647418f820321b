// MPFR as the reference of the number layer: of the extended-precision functions and of
// reading a decimal, at a 64-bit significand rounded to nearest with ties to even, within the
// exponent range and with the subnormals of Extended. Values cross over as (sign, exponent,
// significand), so no Extended arithmetic is involved.
#pragma once

#include <mpfr.h>

#include <climits>
#include <cstdint>
#include <string>

#include "platform/numbers/Extended.h"

static_assert(sizeof(unsigned long) * CHAR_BIT == 64, "a significand passes as unsigned long");

// MPFR's exponent range of Extended: 2^−16445 = 0.1 × 2^−16444 is the smallest subnormal, and
// every finite value lies below 2^16384.
inline void UseExtendedRange() {
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
}

// x exactly (m needs 64 bits of precision or more); x finite.
inline void SetExtended(mpfr_t m, Extended x) {
  const ExtendedFields p = DecomposeFields(x);
  const int exponent = static_cast<int>(p.Exponent == 0 ? 1 : p.Exponent) - ExtendedBias - 63;
  mpfr_set_ui_2exp(m, p.Significand, exponent, MPFR_RNDN);
  if (p.Negative) {
    mpfr_neg(m, m, MPFR_RNDN);
  }
}

// m, already rounded to 64 bits and subnormalized, as an Extended; finite or infinite.
inline Extended GetExtended(const mpfr_t m) {
  ExtendedFields p;
  p.Negative = mpfr_signbit(m) != 0;
  if (mpfr_inf_p(m)) {
    p.Exponent = ExtendedExponentLimit;
    p.Significand = ExtendedIntegerBit;
    return ComposeFields(p);
  }
  if (mpfr_zero_p(m)) {
    return ComposeFields(p);
  }
  mpfr_t scaled;
  mpfr_init2(scaled, 64);
  // m = 0.1… × 2^e, so its leading bit has the weight 2^(e−1).
  const long biased = mpfr_get_exp(m) - 1 + ExtendedBias;
  const long scale = biased >= 1 ? 64 - mpfr_get_exp(m) : ExtendedBias + 62;
  mpfr_abs(scaled, m, MPFR_RNDN);
  mpfr_mul_2si(scaled, scaled, scale, MPFR_RNDN);
  p.Significand = mpfr_get_ui(scaled, MPFR_RNDN);
  p.Exponent = biased >= 1 ? static_cast<std::uint32_t>(biased) : 0;
  mpfr_clear(scaled);
  return ComposeFields(p);
}

// f(x) correctly rounded to Extended, for an MPFR function f such as mpfr_sin; x finite.
template <typename Function>
Extended ReferenceOf(Function f, Extended x) {
  mpfr_t in;
  mpfr_t out;
  mpfr_init2(in, 64);
  mpfr_init2(out, 64);
  SetExtended(in, x);
  const int ternary = f(out, in, MPFR_RNDN);
  mpfr_subnormalize(out, ternary, MPFR_RNDN);
  const Extended result = GetExtended(out);
  mpfr_clear(in);
  mpfr_clear(out);
  return result;
}

// 10^n correctly rounded to Extended (+∞ beyond its range), n ≥ 0.
inline Extended ReferencePow10(int n) {
  mpfr_t out;
  mpfr_init2(out, 64);
  const int ternary = mpfr_ui_pow_ui(out, 10, static_cast<unsigned long>(n), MPFR_RNDN);
  mpfr_check_range(out, ternary, MPFR_RNDN);
  const Extended result = GetExtended(out);
  mpfr_clear(out);
  return result;
}

// The nearest Extended (ties to even) to the decimal (−1)^negative × digits × 10^exponent10,
// digits being ASCII decimal digits (none reads as 0): +∞ or −∞ where the nearest lies beyond the
// extended range, a zero of the sign below it. Needs UseExtendedRange.
inline Extended ReferenceDecimal(bool negative, const std::string& digits,
                                 std::int64_t exponent10) {
  const std::string text = (negative ? "-" : "") + (digits.empty() ? std::string("0") : digits) +
                           "e" + std::to_string(exponent10);
  mpfr_t out;
  mpfr_init2(out, 64);
  const int ternary = mpfr_strtofr(out, text.c_str(), nullptr, 10, MPFR_RNDN);
  mpfr_subnormalize(out, ternary, MPFR_RNDN);
  const Extended result = GetExtended(out);
  mpfr_clear(out);
  return result;
}

// Whether two Extended values have the same bits (NaNs aside), as parts.
inline bool SameBits(Extended a, Extended b) {
  const ExtendedFields pa = DecomposeFields(a);
  const ExtendedFields pb = DecomposeFields(b);
  return pa.Negative == pb.Negative && pa.Exponent == pb.Exponent &&
         pa.Significand == pb.Significand;
}
