// The fields of an Extended as the functions of ExtendedMath compute on them: its sign, its 15-bit
// biased exponent and its 64-bit significand with the integer bit explicit, as the x87 80-bit
// format holds them. They are read and written through the type's encoding (EncodingOf and
// FromEncoding in Extended.h), so they are the same for either Extended type.
#pragma once

#include <cstdint>

#include "platform/numbers/Extended.h"

struct ExtendedFields {
  bool Negative = false;
  // Biased by ExtendedBias: 0 for zero and subnormals, ExtendedExponentLimit for ∞ and NaN.
  std::uint32_t Exponent = 0;
  // Bit 63 is the integer bit: set for every finite nonzero value but the subnormals.
  std::uint64_t Significand = 0;
};

// A finite value is (−1)^Negative × Significand × 2^(max(Exponent, 1) − ExtendedBias − 63).
inline constexpr int ExtendedBias = 16383;
inline constexpr std::uint32_t ExtendedExponentLimit = 0x7fff;
inline constexpr std::uint64_t ExtendedIntegerBit = std::uint64_t{1} << 63;

inline ExtendedFields DecomposeFields(Extended x) {
  const soft_extended::Encoding e = EncodingOf(x);
  ExtendedFields parts;
  parts.Significand = e.significand;
  parts.Negative = (e.signExponent & 0x8000) != 0;
  parts.Exponent = e.signExponent & ExtendedExponentLimit;
  return parts;
}

inline Extended ComposeFields(ExtendedFields parts) {
  const auto top = static_cast<std::uint16_t>((parts.Exponent & ExtendedExponentLimit) |
                                              (parts.Negative ? 0x8000u : 0u));
  return FromEncoding({parts.Significand, top});
}
