// The one place that knows how an Extended is laid out in memory: its sign, its 15-bit biased
// exponent and its 64-bit significand with the integer bit explicit, as the x87 80-bit format
// holds them. Code that computes on the bits of an Extended (ExtendedMath) sees it only through
// Decompose and Compose, so another representation of Extended needs only this pair anew.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/Extended.h"

struct ExtendedParts {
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

// Bytes 0–7 the significand, bytes 8–9 the exponent with the sign in the top bit, little-endian.
inline ExtendedParts Decompose(Extended x) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &x, sizeof x);
  ExtendedParts parts;
  std::memcpy(&parts.Significand, bytes, 8);
  std::uint16_t top;
  std::memcpy(&top, bytes + 8, 2);
  parts.Negative = (top & 0x8000) != 0;
  parts.Exponent = top & ExtendedExponentLimit;
  return parts;
}

inline Extended Compose(ExtendedParts parts) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &parts.Significand, 8);
  const auto top = static_cast<std::uint16_t>((parts.Exponent & ExtendedExponentLimit) |
                                              (parts.Negative ? 0x8000u : 0u));
  std::memcpy(bytes + 8, &top, 2);
  Extended x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}
