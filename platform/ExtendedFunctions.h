// Sine, cosine and the powers of ten in extended precision, for either Extended type: the
// correctly rounded functions of our own (ExtendedMath.h), the same bits on every machine.
#pragma once

#include "platform/Extended.h"
#include "platform/ExtendedMath.h"

inline Extended SinExtended(Extended x) {
  return SinExt(x);
}
inline Extended CosExtended(Extended x) {
  return CosExt(x);
}
// 10^n.
inline Extended PowerOfTen(int n) {
  return Pow10Ext(n);
}
