// The x87 80-bit extended format as integers, for either Extended type: its constants, its
// memory layout, its fields and the one rounding of an exact integer value into it. No
// floating-point type here; Extended.h builds the type on it, SoftExtended.h the arithmetic.
#pragma once

#include <bit>
#include <cstdint>

// A finite value is (−1)^sign × significand × 2^(max(biased, 1) − ExtendedUnitOffset), the
// biased exponent being 0 for zero and the subnormals, ExtendedExponentLimit for ∞ and NaN.
inline constexpr int ExtendedBias = 16383;
inline constexpr std::uint32_t ExtendedExponentLimit = 0x7fff;
inline constexpr int ExtendedUnitOffset = ExtendedBias + 63;  // the exponent of the last place
// Bit 63 of the significand is the integer bit: set for every finite nonzero value but the
// subnormals. Bit 62 tells a quiet NaN from a signalling one.
inline constexpr std::uint64_t ExtendedIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t ExtendedQuietBit = std::uint64_t{1} << 62;

// The memory layout: the significand, then the sign (bit 15) and the biased exponent.
struct ExtendedEncoding {
  std::uint64_t significand;
  std::uint16_t signExponent;
};

// The x87 unit's "real indefinite", the NaN of an invalid operation.
inline constexpr ExtendedEncoding ExtendedDefaultNaN{ExtendedIntegerBit | ExtendedQuietBit, 0xffff};

// The same bits with the sign apart, as the functions of ExtendedMath compute on them.
struct ExtendedFields {
  bool Negative = false;
  std::uint32_t Exponent = 0;  // biased
  std::uint64_t Significand = 0;
};

namespace extended_format {

__extension__ typedef unsigned __int128 U128;

constexpr int CountLeadingZeros(U128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// The nearest encoding (ties to even) to (−1)^negative × (sig + ε) × 2^exponent, where ε is
// some amount in (0, 1) when `sticky`, else 0; sig must not be 0 when `sticky`. Beyond the
// range it is an infinity, below it a subnormal or zero, as the x87 unit rounds.
constexpr ExtendedEncoding RoundToEncoding(bool negative, std::int64_t exponent, U128 sig,
                                           bool sticky) {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (sig == 0) {
    return {0, sign};
  }
  const int zeros = CountLeadingZeros(sig);
  sig <<= zeros;  // now in [2^127, 2^128): its upper half is the significand before rounding
  std::int64_t biased = exponent - zeros + 64 + ExtendedUnitOffset;
  if (biased >= 1 && biased < std::int64_t{ExtendedExponentLimit}) {
    // A normal result, rounded without branches: adding just under half a last place, plus one
    // for an odd significand, carries into the upper half exactly when rounding goes up. The
    // sticky part only matters at an exact half, so it can sit in the lowest bit.
    sig |= U128{sticky};
    const U128 rounded = sig + ((U128{1} << 63) - 1 + (static_cast<std::uint64_t>(sig >> 64) & 1));
    if (rounded >= sig) {
      return {static_cast<std::uint64_t>(rounded >> 64), static_cast<std::uint16_t>(sign | biased)};
    }
    // Carried out of 128 bits: the significand became 2^64.
    if (++biased >= std::int64_t{ExtendedExponentLimit}) {
      return {ExtendedIntegerBit, static_cast<std::uint16_t>(sign | ExtendedExponentLimit)};
    }
    return {ExtendedIntegerBit, static_cast<std::uint16_t>(sign | biased)};
  }
  if (biased >= std::int64_t{ExtendedExponentLimit}) {
    return {ExtendedIntegerBit, static_cast<std::uint16_t>(sign | ExtendedExponentLimit)};
  }
  if (biased <= 0) {
    // Subnormal: the significand moves right until the exponent is that of biased 1.
    const std::int64_t shift = 1 - biased;
    if (shift >= 128) {
      sticky = true;
      sig = 0;
    } else {
      sticky = sticky || (sig << (128 - shift)) != 0;
      sig >>= shift;
    }
    biased = 0;
  }
  auto significand = static_cast<std::uint64_t>(sig >> 64);
  const auto rest = static_cast<std::uint64_t>(sig);
  const bool half = (rest >> 63) != 0;
  const bool beyondHalf = (rest << 1) != 0 || sticky;
  if (half && (beyondHalf || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of 64 bits
      significand = ExtendedIntegerBit;
      if (++biased >= std::int64_t{ExtendedExponentLimit}) {
        return {ExtendedIntegerBit, static_cast<std::uint16_t>(sign | ExtendedExponentLimit)};
      }
    } else if (biased == 0 && (significand & ExtendedIntegerBit) != 0) {
      biased = 1;  // a subnormal rounded up to the smallest normal value
    }
  }
  return {significand, static_cast<std::uint16_t>(sign | biased)};
}

}  // namespace extended_format
