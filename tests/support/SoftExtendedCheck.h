// What the checks of the soft extended type against the x87 unit share: moving the unit's
// long double to and from the format's encoding byte for byte, and showing an encoding, so that
// a difference reads as bits. Only where long double is the x87 format.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/numbers/ExtendedFormat.h"

static_assert(sizeof(long double) >= 10, "long double holds the 80-bit format");

// The unit's value with these bits.
inline long double X87Value(ExtendedEncoding e) {
  long double x = 0;
  unsigned char bytes[sizeof x] = {};
  std::memcpy(bytes, &e.significand, 8);
  std::memcpy(bytes + 8, &e.signExponent, 2);
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

// The bits of the unit's value.
inline ExtendedEncoding X87Encoding(long double x) {
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  ExtendedEncoding e{};
  std::memcpy(&e.significand, bytes, 8);
  std::memcpy(&e.signExponent, bytes + 8, 2);
  return e;
}

inline bool SameEncoding(ExtendedEncoding a, ExtendedEncoding b) {
  return a.significand == b.significand && a.signExponent == b.signExponent;
}

// Sign and exponent, then the significand, in hexadecimal: "3fff:8000000000000000" for 1.
inline std::string HexOf(ExtendedEncoding e) {
  char text[48];
  std::snprintf(text, sizeof text, "%04x:%016llx", e.signExponent,
                static_cast<unsigned long long>(e.significand));
  return text;
}
