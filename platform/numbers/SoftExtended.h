// The x87 80-bit extended format done in integers, for targets without an x87 unit: a 64-bit
// significand with an explicit integer bit, a 15-bit exponent biased by 16383, subnormals, and
// rounding to nearest with ties to even. + − × ÷, the comparisons and the conversions from and
// to double and 64-bit integers give the x87 unit's bits (with the unit's usual 64-bit
// precision). There are no rounding modes and no status flags: the checked operations find
// faults from operands and results (FloatError.h). Pseudo-denormals, unnormals and the other
// encodings the x87 unit itself never produces are not supported as operands.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/numbers/ExtendedFormat.h"

namespace soft_extended {

// Rounds the 64-bit m right by `shift` ≥ 1 places, to nearest with ties to even.
constexpr std::uint64_t ShiftRightRounded(std::uint64_t m, int shift) {
  if (shift > 64) {
    return 0;  // below a quarter of the last place
  }
  const std::uint64_t kept = shift == 64 ? 0 : m >> shift;
  const std::uint64_t lost = shift == 64 ? m : m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return kept + ((lost > half || (lost == half && (kept & 1) != 0)) ? 1 : 0);
}

}  // namespace soft_extended

class SoftExtended {
 public:
  constexpr SoftExtended() = default;

  constexpr SoftExtended(double value) : SoftExtended(FromDouble(value)) {}  // NOLINT: implicit
  constexpr SoftExtended(long double value) : SoftExtended(FromLongDouble(value)) {}
  template <typename Integer>
  requires std::is_integral_v<Integer>
  constexpr SoftExtended(Integer value) {  // NOLINT: implicit, exact for every 64-bit integer
    const bool negative = value < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (negative) {
      magnitude = ~magnitude + 1;
    }
    if (magnitude == 0) {
      return;
    }
    const int zeros = std::countl_zero(magnitude);
    significand_ = magnitude << zeros;
    signExponent_ =
        static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (ExtendedBias + 63 - zeros));
  }

  static constexpr SoftExtended FromEncoding(ExtendedEncoding e) {
    SoftExtended x;
    x.significand_ = e.significand;
    x.signExponent_ = e.signExponent;
    return x;
  }
  constexpr ExtendedEncoding ToEncoding() const { return {significand_, signExponent_}; }

  constexpr bool IsNan() const { return Biased() == ExtendedExponentLimit && Fraction() != 0; }
  constexpr bool IsInf() const { return Biased() == ExtendedExponentLimit && Fraction() == 0; }
  constexpr bool IsFinite() const { return Biased() != ExtendedExponentLimit; }
  constexpr bool IsZero() const { return significand_ == 0 && Biased() == 0; }
  constexpr bool SignBit() const { return (signExponent_ & 0x8000) != 0; }
  constexpr SoftExtended Abs() const {
    return FromEncoding({significand_, static_cast<std::uint16_t>(signExponent_ & 0x7fff)});
  }

  // Cut toward zero to an integer, as an extended value (NaN and infinities stay).
  constexpr SoftExtended Trunc() const {
    const unsigned biased = Biased();
    if (biased >= ExtendedBias + 63) {
      if (IsNan()) {
        return FromEncoding({significand_ | ExtendedQuietBit, signExponent_});
      }
      return *this;  // already whole, or an infinity
    }
    if (biased < ExtendedBias) {
      return FromEncoding({0, static_cast<std::uint16_t>(signExponent_ & 0x8000)});
    }
    const int fractionBits = ExtendedUnitOffset - static_cast<int>(biased);  // 1 … 63
    return FromEncoding({significand_ & ~((std::uint64_t{1} << fractionBits) - 1), signExponent_});
  }
  // For a whole number: whether it is even.
  constexpr bool IsEvenWhole() const {
    const int unit = ExtendedUnitOffset - static_cast<int>(Biased());
    if (IsZero() || unit < 0) {
      return true;
    }
    return unit > 63 || ((significand_ >> unit) & 1) == 0;
  }

  // Rounded to the nearest double, ties to even, as an x87 store does.
  constexpr explicit operator double() const {
    const std::uint64_t sign = std::uint64_t{SignBit()} << 63;
    const unsigned biased = Biased();
    if (biased == ExtendedExponentLimit) {
      // The fraction's top 52 bits; a NaN is stored quiet.
      const std::uint64_t payload = (significand_ << 1) >> 12;
      const std::uint64_t quiet = IsNan() ? std::uint64_t{1} << 51 : 0;
      return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52) | payload | quiet);
    }
    if (significand_ == 0) {
      return std::bit_cast<double>(sign);
    }
    const int zeros = std::countl_zero(significand_);
    const std::uint64_t m = significand_ << zeros;
    // m × 2^(e − 63) with m in [2^63, 2^64): the double exponent field is e + 1023.
    const int e = static_cast<int>(biased == 0 ? 1 : biased) - ExtendedBias - zeros;
    if (e >= 1024) {
      return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
    }
    if (e >= -1022) {
      // Adding the 53-bit rounded significand to the field carries into the exponent (and up to
      // infinity) by itself.
      const std::uint64_t rounded = (m >> 11) + (((m & 0x7ff) + 0x3ff + ((m >> 11) & 1)) >> 11);
      return std::bit_cast<double>(sign + ((static_cast<std::uint64_t>(e + 1022)) << 52) + rounded);
    }
    // Subnormal double: multiples of 2^−1074; one rounded up to 2^52 is the smallest normal.
    return std::bit_cast<double>(sign | soft_extended::ShiftRightRounded(m, 11 + (-1022 - e)));
  }
  // Cut toward zero, as the x87 unit converts with truncation: NaN and values beyond the
  // int64_t range give the unit's "integer indefinite", the smallest int64_t.
  constexpr explicit operator std::int64_t() const {
    constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
    const unsigned biased = Biased();
    if (biased == ExtendedExponentLimit) {
      return kIndefinite;
    }
    if (biased < ExtendedBias) {
      return 0;
    }
    const int shift = ExtendedUnitOffset - static_cast<int>(biased);
    if (shift <= 0) {
      return kIndefinite;  // at least 2^63 in magnitude; −2^63 itself is the indefinite value
    }
    const std::uint64_t magnitude = significand_ >> shift;
    return SignBit() ? static_cast<std::int64_t>(~magnitude + 1)
                     : (magnitude >> 63 != 0 ? kIndefinite : static_cast<std::int64_t>(magnitude));
  }
  constexpr explicit operator int() const {
    return static_cast<int>(static_cast<std::int64_t>(*this));
  }
  // Exact where long double holds the x87 format (or more).
  explicit operator long double() const;

  constexpr SoftExtended operator-() const {
    return FromEncoding({significand_, static_cast<std::uint16_t>(signExponent_ ^ 0x8000)});
  }
  constexpr SoftExtended operator+() const { return *this; }

  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) {
    if (a.Biased() == ExtendedExponentLimit || b.Biased() == ExtendedExponentLimit) {
      return AddSpecial(a, b);
    }
    return AddFinite(a, b);
  }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
    if (a.Biased() == ExtendedExponentLimit || b.Biased() == ExtendedExponentLimit) {
      if (b.IsNan()) {
        return AddSpecial(a, b);  // the NaN keeps its sign
      }
      return AddSpecial(a, -b);
    }
    return AddFinite(a, -b);
  }
  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
    const unsigned ea = a.Biased();
    const unsigned eb = b.Biased();
    const auto sign = static_cast<std::uint16_t>((a.signExponent_ ^ b.signExponent_) & 0x8000);
    if (ea - 1 < ExtendedExponentLimit - 1 && eb - 1 < ExtendedExponentLimit - 1) {
      // Both normal: the product of the significands lies in [2^126, 2^128).
      extended_format::U128 p = extended_format::U128{a.significand_} * b.significand_;
      const int top = static_cast<int>(p >> 127);
      p <<= 1 - top;
      const int biased = static_cast<int>(ea + eb) - ExtendedBias + top;
      if (biased >= 1 && biased < static_cast<int>(ExtendedExponentLimit)) {
        // Rounded as in RoundToEncoding; a carry out of 128 bits takes the slow way.
        const extended_format::U128 rounded =
            p + ((extended_format::U128{1} << 63) - 1 + (static_cast<std::uint64_t>(p >> 64) & 1));
        if (rounded >= p) {
          return FromEncoding({static_cast<std::uint64_t>(rounded >> 64),
                               static_cast<std::uint16_t>(sign | biased)});
        }
      }
      return FromEncoding(extended_format::RoundToEncoding(
          sign != 0, static_cast<std::int64_t>(ea + eb) - 2 * ExtendedUnitOffset,
          extended_format::U128{a.significand_} * b.significand_, false));
    }
    return MulSpecial(a, b);
  }
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) {
    // A normal value divided by a power of two with a normal quotient: only the exponent moves.
    const int biased = static_cast<int>(a.Biased()) - static_cast<int>(b.Biased()) + ExtendedBias;
    if (b.significand_ == ExtendedIntegerBit && b.Biased() - 1 < ExtendedExponentLimit - 1 &&
        a.Biased() - 1 < ExtendedExponentLimit - 1 && biased >= 1 &&
        biased < static_cast<int>(ExtendedExponentLimit)) {
      return FromEncoding(
          {a.significand_,
           static_cast<std::uint16_t>(((a.signExponent_ ^ b.signExponent_) & 0x8000) | biased)});
    }
    return Divide(a, b);
  }
  constexpr SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  constexpr SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  constexpr SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  constexpr SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  // NaNs are unordered: every comparison with one is false but ≠.
  friend constexpr bool operator==(SoftExtended a, SoftExtended b) {
    return !(a.IsNan() || b.IsNan()) && OrderKey(a) == OrderKey(b);
  }
  friend constexpr bool operator<(SoftExtended a, SoftExtended b) {
    return !(a.IsNan() || b.IsNan()) && OrderKey(a) < OrderKey(b);
  }
  friend constexpr bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
  friend constexpr bool operator<=(SoftExtended a, SoftExtended b) {
    return !(a.IsNan() || b.IsNan()) && OrderKey(a) <= OrderKey(b);
  }
  friend constexpr bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }

 private:
  constexpr unsigned Biased() const { return signExponent_ & 0x7fffu; }
  constexpr std::uint64_t Fraction() const { return significand_ & ~ExtendedIntegerBit; }

  // A signed integer in the order of the values (NaNs aside), equal for +0 and −0: the magnitude
  // of a canonical encoding grows with its exponent and significand taken together.
  __extension__ typedef __int128 I128;
  static constexpr I128 OrderKey(SoftExtended x) {
    const auto magnitude =
        static_cast<I128>((extended_format::U128{x.Biased()} << 64) | x.significand_);
    return x.SignBit() ? -magnitude : magnitude;
  }

  static constexpr bool MagnitudeLess(SoftExtended a, SoftExtended b) {
    return a.Biased() < b.Biased() || (a.Biased() == b.Biased() && a.significand_ < b.significand_);
  }

  static constexpr SoftExtended FromDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
    const auto field = static_cast<unsigned>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7ff) {
      // An infinity, or a NaN made quiet as the x87 unit loads it.
      const std::uint64_t quiet = fraction != 0 ? ExtendedQuietBit : 0;
      return FromEncoding({ExtendedIntegerBit | quiet | (fraction << 11),
                           static_cast<std::uint16_t>(sign | ExtendedExponentLimit)});
    }
    if (field == 0) {
      if (fraction == 0) {
        return FromEncoding({0, sign});
      }
      const int zeros = std::countl_zero(fraction);
      return FromEncoding({fraction << zeros, static_cast<std::uint16_t>(sign | (15372 - zeros))});
    }
    return FromEncoding({ExtendedIntegerBit | (fraction << 11),
                         static_cast<std::uint16_t>(sign | (field + 15360))});
  }

  static constexpr SoftExtended FromLongDouble(long double value);

  // Both finite.
  static constexpr SoftExtended AddFinite(SoftExtended a, SoftExtended b) {
    if (MagnitudeLess(a, b)) {
      const SoftExtended t = a;
      a = b;
      b = t;
    }
    // Now |a| ≥ |b|.
    if (b.significand_ == 0) {
      if (a.significand_ == 0) {  // −0 only for −0 + −0
        return FromEncoding({0, static_cast<std::uint16_t>(a.signExponent_ & b.signExponent_)});
      }
      return a;
    }
    const int ea = a.Biased() == 0 ? 1 : static_cast<int>(a.Biased());
    const int eb = b.Biased() == 0 ? 1 : static_cast<int>(b.Biased());
    const int d = ea - eb;
    // 63 zero bits below each significand: b moved down by up to 63 places loses nothing, and
    // anything lost beyond is kept as a sticky lowest bit, far below the rounding position.
    const extended_format::U128 wide = extended_format::U128{a.significand_} << 63;
    extended_format::U128 other = 0;
    if (d <= 63) {
      other = extended_format::U128{b.significand_} << (63 - d);
    } else if (d >= 127) {
      other = 1;
    } else {
      const int shift = d - 63;  // 1 … 63 places below b's last bit, the lost ones kept sticky
      other = extended_format::U128{b.significand_ >> shift} |
              extended_format::U128{(b.significand_ << (64 - shift)) != 0};
    }
    const bool negative = a.SignBit();
    extended_format::U128 sum = 0;
    if (a.SignBit() == b.SignBit()) {
      sum = wide + other;
    } else {
      sum = wide - other;
      if (sum == 0) {
        return SoftExtended();  // exact cancellation gives +0 when rounding to nearest
      }
    }
    return FromEncoding(extended_format::RoundToEncoding(
        negative, std::int64_t{ea} - ExtendedUnitOffset - 63, sum, false));
  }

  // One operand at least is an infinity or a NaN.
  static constexpr SoftExtended AddSpecial(SoftExtended a, SoftExtended b) {
    if (a.IsNan() || b.IsNan()) {
      return PropagateNan(a, b);
    }
    if (a.IsInf() && b.IsInf() && a.SignBit() != b.SignBit()) {
      return FromEncoding(ExtendedDefaultNaN);
    }
    return a.IsInf() ? a : b;
  }

  static constexpr SoftExtended MulSpecial(SoftExtended a, SoftExtended b) {
    if (a.IsNan() || b.IsNan()) {
      return PropagateNan(a, b);
    }
    const auto sign = static_cast<std::uint16_t>((a.signExponent_ ^ b.signExponent_) & 0x8000);
    if (a.IsInf() || b.IsInf()) {
      if (a.IsZero() || b.IsZero()) {
        return FromEncoding(ExtendedDefaultNaN);
      }
      return FromEncoding(
          {ExtendedIntegerBit, static_cast<std::uint16_t>(sign | ExtendedExponentLimit)});
    }
    if (a.IsZero() || b.IsZero()) {
      return FromEncoding({0, sign});
    }
    // A subnormal operand: normalized, the product is exact in 128 bits.
    const auto [ma, qa] = Normalized(a);
    const auto [mb, qb] = Normalized(b);
    return FromEncoding(extended_format::RoundToEncoding(sign != 0, std::int64_t{qa} + qb,
                                                         extended_format::U128{ma} * mb, false));
  }

  struct Unpacked {
    std::uint64_t significand;  // the integer bit set
    int exponent;               // of its last place
  };
  // A finite non-zero value as significand × 2^exponent.
  static constexpr Unpacked Normalized(SoftExtended x) {
    const int zeros = std::countl_zero(x.significand_);
    const int biased = x.Biased() == 0 ? 1 : static_cast<int>(x.Biased());
    return {x.significand_ << zeros, biased - ExtendedUnitOffset - zeros};
  }

  static constexpr SoftExtended Divide(SoftExtended a, SoftExtended b) {
    const auto sign = static_cast<std::uint16_t>((a.signExponent_ ^ b.signExponent_) & 0x8000);
    if (!a.IsFinite() || !b.IsFinite() || a.IsZero() || b.IsZero()) {
      if (a.IsNan() || b.IsNan()) {
        return PropagateNan(a, b);
      }
      if ((a.IsInf() && b.IsInf()) || (a.IsZero() && b.IsZero())) {
        return FromEncoding(ExtendedDefaultNaN);
      }
      if (a.IsInf() || b.IsZero()) {
        return FromEncoding(
            {ExtendedIntegerBit, static_cast<std::uint16_t>(sign | ExtendedExponentLimit)});
      }
      return FromEncoding({0, sign});  // 0 / x or x / ∞
    }
    const auto [ma, qa] = Normalized(a);
    const auto [mb, qb] = Normalized(b);
    if (mb == ExtendedIntegerBit) {
      // A power of two: the quotient is exact, only its exponent (and perhaps subnormal
      // rounding) changes.
      return FromEncoding(extended_format::RoundToEncoding(sign != 0, std::int64_t{qa} - qb - 63,
                                                           extended_format::U128{ma}, false));
    }
    // ma × 2^64 / mb lies in (2^63, 2^65); 64 more quotient bits give a round bit and more.
    const extended_format::U128 numerator = extended_format::U128{ma} << 64;
    const extended_format::U128 high = numerator / mb;
    const extended_format::U128 remainder = numerator % mb;
    const extended_format::U128 lowNumerator = remainder << 64;
    const auto low = static_cast<std::uint64_t>(lowNumerator / mb);
    const bool sticky = (low & 3) != 0 || lowNumerator % mb != 0;
    const extended_format::U128 sig = (high << 62) | (low >> 2);
    return FromEncoding(
        extended_format::RoundToEncoding(sign != 0, std::int64_t{qa} - qb - 64 - 62, sig, sticky));
  }

  // The x87 unit's answer for NaN operands: the NaN operand made quiet; of two, a quiet one
  // before a signalling one, else the one with the larger significand.
  static constexpr SoftExtended PropagateNan(SoftExtended a, SoftExtended b) {
    SoftExtended pick = a;
    if (!a.IsNan()) {
      pick = b;
    } else if (b.IsNan()) {
      const bool quietA = (a.significand_ & ExtendedQuietBit) != 0;
      const bool quietB = (b.significand_ & ExtendedQuietBit) != 0;
      if (quietA != quietB) {
        pick = quietB ? b : a;
      } else if (b.significand_ > a.significand_ ||
                 (b.significand_ == a.significand_ && !b.SignBit())) {
        pick = b;
      }
    }
    pick.significand_ |= ExtendedQuietBit;
    return pick;
  }

  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

// Exact for a long double in the x87 format; for a wider one (binary128), its nearest value.
// Also usable in constant expressions, where it works on the value by exact scaling.
constexpr SoftExtended SoftExtended::FromLongDouble(long double value) {
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    if (!std::is_constant_evaluated()) {
      // The same layout: the bits themselves.
      const auto bytes = std::bit_cast<std::array<unsigned char, sizeof(long double)>>(value);
      std::uint64_t significand = 0;
      for (int i = 7; i >= 0; --i) {
        significand = (significand << 8) | bytes[static_cast<std::size_t>(i)];
      }
      return FromEncoding(
          {significand, static_cast<std::uint16_t>(bytes[8] | (unsigned{bytes[9]} << 8))});
    }
  }
  if (value != value) {
    return FromEncoding(ExtendedDefaultNaN);
  }
  const bool negative = __builtin_signbit(value);
  long double magnitude = negative ? -value : value;
  if (magnitude == 0) {
    return FromEncoding({0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)});
  }
  if (magnitude > std::numeric_limits<long double>::max()) {
    return FromEncoding(
        {ExtendedIntegerBit, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | 0x7fff)});
  }
  // Scale by powers of two (exact) into [2^63, 2^64).
  std::int64_t exponent = 0;
  constexpr long double kTwo64 = 18446744073709551616.0L;
  constexpr long double kTwo63 = 9223372036854775808.0L;
  while (magnitude >= kTwo64 * kTwo64) {
    magnitude /= kTwo64;
    exponent += 64;
  }
  while (magnitude < 1) {
    magnitude *= kTwo64;
    exponent -= 64;
  }
  while (magnitude >= kTwo64) {
    magnitude /= 2;
    exponent += 1;
  }
  while (magnitude < kTwo63) {
    magnitude *= 2;
    exponent -= 1;
  }
  const auto high = static_cast<std::uint64_t>(magnitude);
  const long double rest = (magnitude - static_cast<long double>(high)) * kTwo64;  // exact
  const auto low = static_cast<std::uint64_t>(rest);
  const bool sticky = rest != static_cast<long double>(low);
  return FromEncoding(extended_format::RoundToEncoding(
      negative, exponent - 64, (extended_format::U128{high} << 64) | low, sticky));
}

inline SoftExtended::operator long double() const {
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    long double result = 0;
    unsigned char bytes[sizeof(long double)] = {};
    static_assert(sizeof(long double) >= 10);
    __builtin_memcpy(bytes, &significand_, 8);
    __builtin_memcpy(bytes + 8, &signExponent_, 2);
    __builtin_memcpy(&result, bytes, sizeof result);
    return result;
  } else {
    const long double sign = SignBit() ? -1.0L : 1.0L;
    if (IsNan()) {
      return sign * std::numeric_limits<long double>::quiet_NaN();
    }
    if (IsInf()) {
      return sign * std::numeric_limits<long double>::infinity();
    }
    const int biased = Biased() == 0 ? 1 : static_cast<int>(Biased());
    return sign *
           __builtin_ldexpl(static_cast<long double>(significand_), biased - ExtendedUnitOffset);
  }
}

template <>
class std::numeric_limits<SoftExtended> {
 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr bool is_iec559 = true;
  static constexpr bool is_bounded = true;
  static constexpr bool is_modulo = false;
  static constexpr std::float_round_style round_style = std::round_to_nearest;
  static constexpr int digits = 64;
  static constexpr int digits10 = 18;
  static constexpr int max_digits10 = 21;
  static constexpr int radix = 2;
  static constexpr int min_exponent = -16381;
  static constexpr int min_exponent10 = -4931;
  static constexpr int max_exponent = 16384;
  static constexpr int max_exponent10 = 4932;

  static constexpr SoftExtended min() noexcept {
    return SoftExtended::FromEncoding({ExtendedIntegerBit, 1});
  }
  static constexpr SoftExtended max() noexcept {
    return SoftExtended::FromEncoding({~std::uint64_t{0}, 0x7ffe});
  }
  static constexpr SoftExtended lowest() noexcept {
    return SoftExtended::FromEncoding({~std::uint64_t{0}, 0xfffe});
  }
  static constexpr SoftExtended epsilon() noexcept {
    return SoftExtended::FromEncoding({ExtendedIntegerBit, ExtendedBias - 63});
  }
  static constexpr SoftExtended round_error() noexcept { return SoftExtended(0.5); }
  static constexpr SoftExtended infinity() noexcept {
    return SoftExtended::FromEncoding({ExtendedIntegerBit, 0x7fff});
  }
  static constexpr SoftExtended quiet_NaN() noexcept {
    return SoftExtended::FromEncoding({ExtendedIntegerBit | ExtendedQuietBit, 0x7fff});
  }
  static constexpr SoftExtended signaling_NaN() noexcept {
    return SoftExtended::FromEncoding({ExtendedIntegerBit | 1, 0x7fff});
  }
  static constexpr SoftExtended denorm_min() noexcept { return SoftExtended::FromEncoding({1, 0}); }
};
