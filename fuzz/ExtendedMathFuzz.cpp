// Fuzz target of the extended-precision functions. The first byte picks what the rest is: the
// bits of a double angle (its magnitude, and twice it, as the formulas take them), the raw bits
// of any Extended, or an exponent of ten. Properties: SinExt, CosExt and Pow10Ext give, bit for
// bit, MPFR's value at a 64-bit significand rounded to nearest with ties to even (within the
// exponent range and subnormals of Extended), and NaN for ∞, NaN and the x87's invalid
// encodings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "platform/numbers/Extended.h"
#include "platform/numbers/ExtendedMath.h"
#include "tests/numbers/MpfrReference.h"

namespace {

bool IsFinite(const ExtendedFields& p) {
  // The exponent of ∞ and NaN, and the unnormals (integer bit clear above exponent 0), which
  // the x87 treats as invalid.
  return p.Exponent != ExtendedExponentLimit &&
         (p.Exponent == 0 || (p.Significand & ExtendedIntegerBit) != 0);
}

void CheckSineAndCosine(Extended x) {
  const ExtendedFields parts = DecomposeFields(x);
  const Extended sine = SinExt(x);
  const Extended cosine = CosExt(x);
  if (!IsFinite(parts)) {
    if (!IsNan(sine) || !IsNan(cosine)) {
      FuzzFail("sine and cosine of ∞, NaN or an invalid encoding are NaN",
               Shown(x) + " gave " + Shown(sine) + " and " + Shown(cosine));
    }
    return;
  }
  const Extended sineReference = ReferenceOf(mpfr_sin, x);
  if (!SameBits(sine, sineReference)) {
    FuzzFail("SinExt is correctly rounded",
             "sin " + Shown(x) + " = " + Shown(sine) + ", not " + Shown(sineReference));
  }
  const Extended cosineReference = ReferenceOf(mpfr_cos, x);
  if (!SameBits(cosine, cosineReference)) {
    FuzzFail("CosExt is correctly rounded",
             "cos " + Shown(x) + " = " + Shown(cosine) + ", not " + Shown(cosineReference));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool rangeSet = (UseExtendedRange(), true);
  (void)rangeSet;
  if (size == 0) {
    return 0;
  }
  const std::uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) {
    // A double angle and twice it (exact in Extended).
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, size < 8 ? size : 8);
    double angle;
    std::memcpy(&angle, &bits, 8);
    angle = std::fabs(angle);
    if (std::isfinite(angle)) {
      CheckSineAndCosine(angle);
      CheckSineAndCosine(2 * Extended(angle));
    }
  } else if (mode == 1) {
    // Any ten bytes as an Extended: significand, then sign and exponent.
    ExtendedFields parts;
    std::uint16_t top = 0;
    std::memcpy(&parts.Significand, data, size < 8 ? size : 8);
    if (size > 8) {
      std::memcpy(&top, data + 8, size < 10 ? size - 8 : 2);
    }
    parts.Negative = (top & 0x8000) != 0;
    parts.Exponent = top & ExtendedExponentLimit;
    CheckSineAndCosine(ComposeFields(parts));
  } else {
    // 10^n for n up to a little beyond the extended range.
    std::uint16_t n = 0;
    std::memcpy(&n, data, size < 2 ? size : 2);
    const int exponent = n % 5000;
    const Extended power = Pow10Ext(exponent);
    const Extended reference = ReferencePow10(exponent);
    if (!SameBits(power, reference)) {
      FuzzFail("Pow10Ext is correctly rounded", "10^" + std::to_string(exponent) + " = " +
                                                    Shown(power) + ", not " + Shown(reference));
    }
  }
  return 0;
}
