#include "platform/numbers/NumberText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

char16_t DecimalSeparator = u'.';

namespace {

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// An unsigned integer of any size with the few operations the exact conversions need: the
// value of a decimal text and the decimal digits of an Extended are found in whole numbers, the
// same on every machine and with no C library conversion in between.
class BigUnsigned {
 public:
  BigUnsigned() = default;
  explicit BigUnsigned(std::uint64_t value) {
    for (; value != 0; value >>= 32) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
    }
  }

  // From ASCII digits.
  static BigUnsigned FromDecimal(std::string_view digits) {
    BigUnsigned result;
    for (std::size_t i = 0; i < digits.size(); i += 9) {
      const std::string_view chunk = digits.substr(i, 9);
      std::uint32_t scale = 1;
      std::uint32_t value = 0;
      for (char c : chunk) {
        scale *= 10;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
      }
      result.MulAdd(scale, value);
    }
    return result;
  }

  bool IsZero() const { return limbs_.empty(); }
  std::int64_t BitLength() const {
    return limbs_.empty()
               ? 0
               : static_cast<std::int64_t>(32 * limbs_.size()) - std::countl_zero(limbs_.back());
  }

  // this × factor + addend.
  void MulAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    Trim();
  }
  void MulPow5(std::int64_t exponent) {
    constexpr std::uint32_t kPow5_13 = 1220703125;  // 5^13, the largest power of 5 in a limb
    for (; exponent >= 13; exponent -= 13) {
      MulAdd(kPow5_13, 0);
    }
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) {
      rest *= 5;
    }
    MulAdd(rest, 0);
  }
  void ShiftLeft(std::int64_t bits) {
    if (limbs_.empty() || bits == 0) {
      return;
    }
    const auto part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) {
        limbs_.push_back(carry);
      }
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
  }
  void ShiftRightOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
      limbs_[i] = (limbs_[i] >> 1) | (next << 31);
    }
    Trim();
  }
  // this − b, for b ≤ this.
  void Subtract(const BigUnsigned& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t t = std::int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
      borrow = t < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    Trim();
  }
  friend bool operator>=(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
      return a.limbs_.size() > b.limbs_.size();
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) {
        return a.limbs_[i] > b.limbs_[i];
      }
    }
    return true;
  }
  // Divides by 10^9 and returns the remainder.
  std::uint32_t DivideByBillion() {
    constexpr std::uint64_t kBillion = 1'000'000'000;
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t t = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(t / kBillion);
      remainder = t % kBillion;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }
  // The decimal digits, without leading zeros ("" for zero).
  std::string Decimal() const {
    BigUnsigned rest = *this;
    std::string reversed;
    while (!rest.IsZero()) {
      std::uint32_t chunk = rest.DivideByBillion();
      for (int k = 0; k < 9; ++k) {
        reversed += static_cast<char>('0' + chunk % 10);
        chunk /= 10;
      }
    }
    reversed.erase(reversed.find_last_not_of('0') + 1);
    return {reversed.rbegin(), reversed.rend()};
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
      limbs_.pop_back();
    }
  }
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

// Significant digits beyond this many only tell whether anything follows: every midpoint
// between two neighbouring Extended values has fewer significant digits (at most about 11,520,
// the smallest subnormal's half having 11,496), so a text cut here with a non-zero digit put in
// place of the rest lies on the same side of every midpoint as the full text.
constexpr std::size_t kSignificantLimit = 12000;

// The nearest Extended to ±0.<digits> × 10^point, the digits without leading zeros and not
// all zero, |point| within kExponentLimit.
Extended NearestExtended(bool negative, std::string digits, std::int64_t point) {
  if (digits.size() > kSignificantLimit) {
    const bool more = digits.find_first_not_of('0', kSignificantLimit) != std::string::npos;
    digits.resize(kSignificantLimit);
    if (more) {
      digits += '1';
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  // The value is D × 10^p = D × 5^p × 2^p with the integer D of the digits.
  const std::int64_t p = point - static_cast<std::int64_t>(digits.size());
  BigUnsigned numerator = BigUnsigned::FromDecimal(digits);
  BigUnsigned denominator(1);
  if (p >= 0) {
    numerator.MulPow5(p);
  } else {
    denominator.MulPow5(-p);
  }
  std::int64_t exponent = p;
  // Scaled so that the quotient has 66 or 67 bits: numerator / denominator in [2^65, 2^67).
  const std::int64_t shift = numerator.BitLength() - denominator.BitLength() - 66;
  if (shift < 0) {
    numerator.ShiftLeft(-shift);
  } else {
    denominator.ShiftLeft(shift);
  }
  exponent += shift;
  // Long division, one quotient bit at a time.
  denominator.ShiftLeft(66);
  extended_format::U128 quotient = 0;
  for (int bit = 66; bit >= 0; --bit) {
    quotient <<= 1;
    if (numerator >= denominator) {
      numerator.Subtract(denominator);
      quotient |= 1;
    }
    denominator.ShiftRightOne();
  }
  return RoundedExtended(negative, exponent, quotient, !numerator.IsZero());
}

// Beyond these decimal exponents a value is far outside the extended range
// (about 3.6E-4951 … 1.19E4932), so nothing finer than the side is needed.
constexpr std::int64_t kExponentLimit = 5000;
// Larger exponent digit strings are clamped, which keeps every sum below in range.
constexpr std::int64_t kExponentClamp = 1'000'000'000'000;

[[noreturn]] void Reject() {
  throw ConvertError("not a number");
}

}  // namespace

namespace {

// A text that the grammar accepted: the value is ±0.<Digits> × 10^Point, the digits being the
// significant ones as ASCII, without leading zeros.
struct DecimalText {
  bool Negative = false;
  std::string Digits;
  std::int64_t Point = 0;
};

// Reads the grammar's parts of `text` in turn from position `at`; each rejects the text where it
// cannot go on.
class NumberScanner {
 public:
  NumberScanner(std::u16string_view text, char16_t separator)
      : text_(text), separator_(separator) {}

  void SkipSpaces() {
    while (More() && text_[at_] == u' ') {
      ++at_;
    }
  }

  void ReadSign(DecimalText& number) {
    if (More() && (text_[at_] == u'+' || text_[at_] == u'-')) {
      number.Negative = text_[at_] == u'-';
      ++at_;
    }
  }

  // Digits, optionally the separator and more digits; a digit or the separator must be there.
  void ReadMantissa(DecimalText& number) {
    bool haveMantissa = false;
    for (; More() && IsDigit(text_[at_]); ++at_) {
      haveMantissa = true;
      if (number.Digits.empty() && text_[at_] == u'0') {
        continue;
      }
      number.Digits += static_cast<char>(text_[at_]);
      ++number.Point;
    }
    if (More() && text_[at_] == separator_) {
      haveMantissa = true;
      for (++at_; More() && IsDigit(text_[at_]); ++at_) {
        if (number.Digits.empty() && text_[at_] == u'0') {
          --number.Point;
          continue;
        }
        number.Digits += static_cast<char>(text_[at_]);
      }
    }
    if (!haveMantissa) {
      Reject();
    }
  }

  // An optional E or e, an optional sign and digits.
  void ReadExponent(DecimalText& number) {
    if (!More() || (text_[at_] != u'E' && text_[at_] != u'e')) {
      return;
    }
    ++at_;
    bool negativeExponent = false;
    if (More() && (text_[at_] == u'+' || text_[at_] == u'-')) {
      negativeExponent = text_[at_] == u'-';
      ++at_;
    }
    if (!More() || !IsDigit(text_[at_])) {
      Reject();
    }
    std::int64_t exponent = 0;
    for (; More() && IsDigit(text_[at_]); ++at_) {
      exponent = std::min(exponent * 10 + (text_[at_] - u'0'), kExponentClamp);
    }
    number.Point += negativeExponent ? -exponent : exponent;
  }

  void ExpectEnd() const {
    if (More()) {
      Reject();
    }
  }

 private:
  bool More() const { return at_ < text_.size(); }

  std::u16string_view text_;
  char16_t separator_;
  std::size_t at_ = 0;
};

// The accepted text's value rounded once to Extended; beyond the extended range is rejected,
// below it is subnormal or zero, which is no error.
Extended ValueOf(DecimalText number) {
  const Extended zero = number.Negative ? -Extended(0) : Extended(0);
  if (number.Digits.find_first_not_of('0') == std::string::npos || number.Point < -kExponentLimit) {
    return zero;  // zero, or so small that it rounds to zero
  }
  if (number.Point > kExponentLimit) {
    Reject();  // beyond the extended range
  }
  const Extended value = NearestExtended(number.Negative, std::move(number.Digits), number.Point);
  if (IsInf(value)) {
    Reject();  // beyond the extended range
  }
  return value;
}

}  // namespace

Extended ReadNumber(std::u16string_view text, char16_t separator) {
  // Left to right: spaces, a sign, the mantissa, the exponent, spaces and the end.
  NumberScanner scanner(text, separator);
  DecimalText number;
  scanner.SkipSpaces();
  scanner.ReadSign(number);
  scanner.ReadMantissa(number);
  scanner.ReadExponent(number);
  scanner.SkipSpaces();
  scanner.ExpectEnd();
  return ValueOf(std::move(number));
}

namespace {

// The exact decimal expansion of a finite non-zero |x| as ASCII digits, with the position of
// the decimal point: |x| = 0.<digits> × 10^point, the first digit non-zero.
struct Expansion {
  std::string digits;
  int point = 0;
};

Expansion ExactExpansion(Extended x) {
  // |x| = m × 2^e with the integers of its parts: for e ≥ 0 an integer, else m × 5^−e / 10^−e.
  const ExtendedFields fields = DecomposeFields(x);
  const int zeros = std::countr_zero(fields.Significand);
  const std::int64_t e = std::int64_t{std::max(fields.Exponent, 1u)} - ExtendedUnitOffset + zeros;
  BigUnsigned n(fields.Significand >> zeros);
  std::int64_t fractionDigits = 0;
  if (e >= 0) {
    n.ShiftLeft(e);
  } else {
    n.MulPow5(-e);
    fractionDigits = -e;
  }
  Expansion result;
  result.digits = n.Decimal();
  result.point = static_cast<int>(static_cast<std::int64_t>(result.digits.size()) - fractionDigits);
  return result;
}

}  // namespace

std::u16string WriteNumber(Extended value, char16_t separator) {
  if (IsNan(value)) {
    return u"NAN";
  }
  if (IsInf(value)) {
    return value < 0 ? u"-INF" : u"INF";
  }
  if (value == 0) {
    return u"0";
  }

  constexpr std::size_t kSignificant = 15;
  Expansion exact = ExactExpansion(value);
  // 15 significant digits; the expansion is exact, so a 16th digit of 5 or more means the rest is
  // at least half a unit and the magnitude is rounded up (halves away from zero).
  std::string digits = exact.digits.substr(0, kSignificant);
  int exponent = exact.point - 1;  // of the first digit: d.ddd × 10^exponent
  if (exact.digits.size() > kSignificant && exact.digits[kSignificant] >= '5') {
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') {
      digits[--k] = '0';
    }
    if (k == 0) {
      digits.insert(digits.begin(), '1');
      ++exponent;
    } else {
      ++digits[k - 1];
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);

  std::u16string out;
  if (value < 0) {
    out += u'-';
  }
  const auto append = [&out](std::string_view ascii) {
    for (char c : ascii) {
      out += static_cast<char16_t>(c);
    }
  };
  const int count = static_cast<int>(digits.size());
  if (exponent >= -4 && exponent < 15) {
    // Fixed: the rounded magnitude lies in [0.0001, 10^15).
    if (exponent < 0) {
      out += u'0';
      out += separator;
      out.append(static_cast<std::size_t>(-exponent - 1), u'0');
      append(digits);
    } else {
      const int integerDigits = exponent + 1;
      append(std::string_view(digits).substr(
          0, static_cast<std::size_t>(std::min(count, integerDigits))));
      out.append(static_cast<std::size_t>(std::max(0, integerDigits - count)), u'0');
      if (count > integerDigits) {
        out += separator;
        append(std::string_view(digits).substr(static_cast<std::size_t>(integerDigits)));
      }
    }
  } else {
    append(std::string_view(digits).substr(0, 1));
    if (count > 1) {
      out += separator;
      append(std::string_view(digits).substr(1));
    }
    out += u'E';
    append(std::to_string(exponent));
  }
  return out;
}
