// Differential fuzz target of the soft extended type: every operation the program uses, on
// operands built from the input, against the x87 unit's long double, bit for bit (NaNs
// included). Operands are raw canonical encodings, edge values and their neighbours, doubles,
// short significands (so that products and quotients meet exact halves) and values a few
// exponents from the other operand (so that sums cancel or meet halves). x86-64 only.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "FuzzSupport.h"
#include "platform/numbers/SoftExtended.h"
#include "tests/support/SoftExtendedCheck.h"

namespace {

// The integer bit set exactly where the x87 unit sets it: for every biased exponent but 0.
ExtendedEncoding Canonical(ExtendedEncoding e) {
  if ((e.signExponent & 0x7fff) == 0) {
    e.significand &= ~ExtendedIntegerBit;
  } else {
    e.significand |= ExtendedIntegerBit;
  }
  return e;
}

constexpr ExtendedEncoding kEdges[] = {
    {0, 0},                              // +0
    {1, 0},                              // smallest subnormal
    {0x7fffffffffffffff, 0},             // largest subnormal
    {ExtendedIntegerBit, 1},             // smallest normal
    {ExtendedIntegerBit, 16383},         // 1
    {0xc000000000000000, 16383},         // 1.5
    {0xffffffffffffffff, 16382},         // just below 1
    {ExtendedIntegerBit, 16383 + 62},    // 2^62
    {ExtendedIntegerBit, 16383 + 63},    // 2^63
    {0xffffffffffffffff, 16383 + 62},    // just below 2^63
    {0xffffffffffffffff, 0x7ffe},        // the largest value
    {ExtendedIntegerBit, 0x7ffe},        // 2^16383
    {0xfffffffffffff800, 16383 + 1023},  // DBL_MAX
    {0xfffffffffffffc00, 16383 + 1023},  // DBL_MAX + half its last place
    {ExtendedIntegerBit, 16383 - 1022},  // DBL_MIN
    {ExtendedIntegerBit, 16383 - 1074},  // the smallest double subnormal
    {0xc000000000000000, 16383 - 1075},  // ¾ of it
    {ExtendedIntegerBit, 0x7fff},        // ∞
    {0xc000000000000000, 0x7fff},        // a quiet NaN
    {0x8000000000000001, 0x7fff},        // a signalling NaN
    {0xa3d70a3d70a3d70a, 16383 - 7},     // 0.01
    {0x9ccccccccccccccd, 16383 + 3},     // 9.8
    {0xc90fdaa22168c235, 16383 + 1},     // π
};
constexpr int kEdgeCount = sizeof kEdges / sizeof kEdges[0];

// Steps the encoding `steps` places up or down in magnitude, staying canonical and finite.
ExtendedEncoding Nudged(ExtendedEncoding e, int steps) {
  if ((e.signExponent & 0x7fff) == 0x7fff) {
    return e;
  }
  const std::uint16_t sign = e.signExponent & 0x8000;
  // The finite magnitudes in order are the integers (biased − 1) × 2^63 + significand for normal
  // values and the significand for subnormals; that order is what a step follows.
  const unsigned biased = e.signExponent & 0x7fffu;
  extended_format::U128 ordinal = biased == 0 ? e.significand
                                              : (extended_format::U128{biased - 1} << 63) +
                                                    (e.significand & ~ExtendedIntegerBit) +
                                                    ExtendedIntegerBit;
  const extended_format::U128 last = (extended_format::U128{0x7ffe - 1} << 63) + ~std::uint64_t{0};
  if (steps < 0) {
    ordinal = ordinal < static_cast<unsigned>(-steps) ? 0 : ordinal - static_cast<unsigned>(-steps);
  } else {
    ordinal = ordinal + static_cast<unsigned>(steps) > last
                  ? last
                  : ordinal + static_cast<unsigned>(steps);
  }
  if (ordinal < ExtendedIntegerBit) {
    return {static_cast<std::uint64_t>(ordinal), sign};
  }
  const auto high = static_cast<unsigned>((ordinal - ExtendedIntegerBit) >> 63);
  const auto low = static_cast<std::uint64_t>(ordinal) & ~ExtendedIntegerBit;
  return {low | ExtendedIntegerBit, static_cast<std::uint16_t>(sign | (high + 1))};
}

ExtendedEncoding Operand(FuzzBytes& in, ExtendedEncoding other) {
  const auto kind = static_cast<unsigned>(in.Take(1));
  const auto sign = static_cast<std::uint16_t>((kind & 0x80) << 8);
  ExtendedEncoding e{};
  switch (kind % 7) {
    case 0:  // raw bits
      e.significand = in.Take(8);
      e.signExponent = static_cast<std::uint16_t>(in.Take(2));
      return Canonical(e);
    case 1:  // an edge value
      e = kEdges[in.Take(1) % kEdgeCount];
      break;
    case 2: {  // an edge value's neighbours
      e = kEdges[in.Take(1) % kEdgeCount];
      e = Nudged(e, static_cast<int>(in.Take(1) % 9) - 4);
      break;
    }
    case 3:  // a double
      return X87Encoding(static_cast<long double>(in.Raw()));
    case 4: {  // a short significand: few bits set from the top, near 1 or anywhere
      const int bits = 1 + static_cast<int>(in.Take(1) % 40);
      const std::uint64_t top = in.Take(5) | 1;
      const std::uint64_t significand = (top << (64 - bits)) | ExtendedIntegerBit;
      const auto exponentByte = static_cast<int>(in.Take(1));
      const int biased = (exponentByte & 0x80) != 0 ? static_cast<int>(in.Take(2) % 0x7fff)
                                                    : 16383 + (exponentByte & 0x7f) - 64;
      e = Canonical({significand, static_cast<std::uint16_t>(biased)});
      break;
    }
    case 5: {  // a few exponents from the other operand, any significand
      const int delta = static_cast<int>(in.Take(1) % 141) - 70;
      const int biased = std::max(0, std::min(0x7ffe, (other.signExponent & 0x7fff) + delta));
      e = Canonical({in.Take(8), static_cast<std::uint16_t>(biased)});
      break;
    }
    default: {  // the other operand's significand with a few low bits changed
      const int delta = static_cast<int>(in.Take(1) % 131) - 65;
      const int biased = std::max(0, std::min(0x7ffe, (other.signExponent & 0x7fff) + delta));
      e = Canonical({other.significand ^ in.Take(2), static_cast<std::uint16_t>(biased)});
      break;
    }
  }
  e.signExponent = static_cast<std::uint16_t>(e.signExponent | sign);
  return e;
}

void Check(const char* operation, ExtendedEncoding a, ExtendedEncoding b, ExtendedEncoding expected,
           ExtendedEncoding actual) {
  if (!SameEncoding(expected, actual)) {
    FuzzFail(operation, HexOf(a) + " and " + HexOf(b) + ": x87 " + HexOf(expected) + ", soft " +
                            HexOf(actual));
  }
}

void CheckBool(const char* operation, ExtendedEncoding a, ExtendedEncoding b, bool expected,
               bool actual) {
  if (expected != actual) {
    FuzzFail(operation, HexOf(a) + " and " + HexOf(b) + ": x87 " + std::to_string(expected) +
                            ", soft " + std::to_string(actual));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  const ExtendedEncoding a = Operand(in, {ExtendedIntegerBit, 16383});
  const ExtendedEncoding b = Operand(in, a);
  const std::uint64_t integerBits = in.Take(8);

  const long double ha = X87Value(a);
  const long double hb = X87Value(b);
  const SoftExtended sa = SoftExtended::FromEncoding(a);
  const SoftExtended sb = SoftExtended::FromEncoding(b);

  Check("a + b", a, b, X87Encoding(ha + hb), (sa + sb).ToEncoding());
  Check("a - b", a, b, X87Encoding(ha - hb), (sa - sb).ToEncoding());
  Check("a * b", a, b, X87Encoding(ha * hb), (sa * sb).ToEncoding());
  Check("a / b", a, b, X87Encoding(ha / hb), (sa / sb).ToEncoding());
  Check("-a", a, b, X87Encoding(-ha), (-sa).ToEncoding());
  CheckBool("a == b", a, b, ha == hb, sa == sb);
  CheckBool("a != b", a, b, ha != hb, sa != sb);
  CheckBool("a < b", a, b, ha < hb, sa < sb);
  CheckBool("a <= b", a, b, ha <= hb, sa <= sb);
  CheckBool("a > b", a, b, ha > hb, sa > sb);
  CheckBool("a >= b", a, b, ha >= hb, sa >= sb);

  // Conversions: to double (a store), from double, to and from 64-bit integers.
  const double da = static_cast<double>(ha);
  const double ds = static_cast<double>(sa);
  if (std::memcmp(&da, &ds, sizeof da) != 0) {
    Check("(double)a", a, a, X87Encoding(da), X87Encoding(ds));
  }
  double d = 0;
  std::memcpy(&d, &integerBits, sizeof d);
  Check("from double", a, b, X87Encoding(static_cast<long double>(d)),
        SoftExtended(d).ToEncoding());
  const auto n = static_cast<std::int64_t>(integerBits);
  Check("from int64", a, b, X87Encoding(static_cast<long double>(n)), SoftExtended(n).ToEncoding());
  Check("from int", a, b, X87Encoding(static_cast<long double>(static_cast<int>(n))),
        SoftExtended(static_cast<int>(n)).ToEncoding());
  if (ha > -0x1p63L - 1 && ha < 0x1p63L) {  // where the conversion is defined
    const auto expected = static_cast<std::int64_t>(ha);
    const auto actual = static_cast<std::int64_t>(sa);
    if (expected != actual) {
      FuzzFail("(int64_t)a",
               HexOf(a) + ": x87 " + std::to_string(expected) + ", soft " + std::to_string(actual));
    }
  }

  // The rounding steps: truncation, the magnitude, the parity of a whole number.
  Check("trunc(a)", a, a, X87Encoding(std::trunc(ha)), sa.Trunc().ToEncoding());
  Check("fabs(a)", a, a, X87Encoding(std::fabs(ha)), sa.Abs().ToEncoding());
  CheckBool("isnan(a)", a, a, std::isnan(ha), sa.IsNan());
  CheckBool("isinf(a)", a, a, std::isinf(ha), sa.IsInf());
  CheckBool("isfinite(a)", a, a, std::isfinite(ha), sa.IsFinite());
  CheckBool("signbit(a)", a, a, std::signbit(ha), sa.SignBit());
  if (std::isfinite(ha)) {
    const long double whole = std::trunc(ha);
    CheckBool("whole a is even", a, a, std::fmod(whole, 2.0L) == 0,
              SoftExtended::FromEncoding(X87Encoding(whole)).IsEvenWhole());
  }
  return 0;
}
