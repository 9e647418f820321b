#include "ExactDecimal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

BigUnsigned::BigUnsigned(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

BigUnsigned BigUnsigned::FromDecimal(std::string_view digits) {
  BigUnsigned result;
  // Nine digits at a time: 10^9 still fits into a limb.
  for (std::size_t i = 0; i < digits.size(); i += 9) {
    const std::string_view chunk = digits.substr(i, 9);
    std::uint32_t scale = 1;
    std::uint32_t value = 0;
    for (char c : chunk) {
      scale *= 10;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    result.MulSmall(scale);
    result.AddSmall(value);
  }
  return result;
}

void BigUnsigned::MulSmall(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  Trim();
}

void BigUnsigned::AddSmall(std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; carry != 0; ++i) {
    if (i == limbs_.size()) {
      limbs_.push_back(0);
    }
    const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
}

void BigUnsigned::MulPow5(std::uint64_t exponent) {
  constexpr std::uint32_t kPow5_13 = 1220703125;  // 5^13, the largest power of 5 in a limb
  for (; exponent >= 13; exponent -= 13) {
    MulSmall(kPow5_13);
  }
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent) {
    rest *= 5;
  }
  MulSmall(rest);
}

void BigUnsigned::ShiftLeft(std::uint64_t bits) {
  if (limbs_.empty()) {
    return;
  }
  const std::size_t whole = bits / 32;
  const unsigned part = bits % 32;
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
  limbs_.insert(limbs_.begin(), whole, 0);
}

BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b) {
  BigUnsigned result;
  if (a.limbs_.empty() || b.limbs_.empty()) {
    return result;
  }
  result.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      const std::uint64_t t =
          std::uint64_t{a.limbs_[i]} * b.limbs_[j] + result.limbs_[i + j] + carry;
      result.limbs_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    result.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  result.Trim();
  return result;
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.limbs_.size() != b.limbs_.size()) {
    return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  }
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) {
      return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
  }
  return 0;
}

void BigUnsigned::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) {
    limbs_.pop_back();
  }
}

namespace {

// log10 bounds of the extended range: the largest Extended is about 1.19E4932 and half the
// smallest subnormal about 1.82E-4951, so anything from 10^4933 up overflows and anything below
// 10^-4952 rounds to zero.
constexpr std::int64_t kOverflowDecade = 4933;
constexpr std::int64_t kZeroDecade = -4952;

// The x87 encoding: a 64-bit significand with an explicit integer bit, then 15 exponent bits
// biased by 16383 and the sign. A value is significand × 2^(biased − 16446), the exponent of
// subnormals (biased 0) being that of biased 1.
struct ExtendedBits {
  std::uint64_t significand;
  unsigned biased;
};

// Where long double is the x87 format its bytes are read as they are, so that an unnormal or a
// pseudo-denormal shows as one. Where it is a wider format (binary128 on arm64), which holds
// every x87 value exactly, the value is split with frexp; one that the x87 format cannot hold
// comes back as an unnormal, which no conversion gives.
ExtendedBits Decompose(long double r) {
  ExtendedBits bits{};
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &r, sizeof bytes);
    std::memcpy(&bits.significand, bytes, 8);
    bits.biased = (bytes[8] | (unsigned{bytes[9]} << 8)) & 0x7fff;
  } else if (r != 0) {
    int e = 0;
    std::frexp(r, &e);  // r = f × 2^e with f in [1/2, 1)
    const int biased = e + 16382;
    const long double scaled = biased >= 1 ? std::ldexp(r, 64 - e) : std::ldexp(r, 16445);
    bits.biased = biased >= 1 ? static_cast<unsigned>(biased) : 0;
    bits.significand = static_cast<std::uint64_t>(scaled);
    if (static_cast<long double>(bits.significand) != scaled) {
      return {0, 1};
    }
  }
  return bits;
}

BigUnsigned TwiceOnePlus(std::uint64_t m, bool minus) {
  BigUnsigned value(m);
  value.ShiftLeft(1);
  if (minus) {
    // 2m − 1 = 2(m − 1) + 1, with m ≥ 1.
    value = BigUnsigned(m - 1);
    value.ShiftLeft(1);
  }
  value.AddSmall(1);
  return value;
}

}  // namespace

ExactDecimal::ExactDecimal(std::string_view digits, std::int64_t exponent10) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) {
    kind_ = Kind::Zero;
    return;
  }
  const std::size_t last = digits.find_last_not_of('0');
  exponent10 += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last + 1 - first);
  const auto count = static_cast<std::int64_t>(digits.size());
  // The magnitude lies in [10^(exponent10 + count − 1), 10^(exponent10 + count)).
  if (exponent10 + count - 1 >= kOverflowDecade) {
    kind_ = Kind::Huge;
    return;
  }
  if (exponent10 + count <= kZeroDecade) {
    kind_ = Kind::Tiny;
    return;
  }
  kind_ = Kind::Exact;
  // digits × 10^e = digits × 5^e × 2^e; a negative e moves 5^−e to the other side.
  scaled_ = BigUnsigned::FromDecimal(digits);
  exponent2_ = exponent10;
  if (exponent10 >= 0) {
    scaled_.MulPow5(static_cast<std::uint64_t>(exponent10));
  } else {
    pow5_ = BigUnsigned(1);
    pow5_.MulPow5(static_cast<std::uint64_t>(-exponent10));
    pow5OnBinary_ = true;
  }
}

int ExactDecimal::CompareWith(const BigUnsigned& m, std::int64_t exponent2) const {
  BigUnsigned left = scaled_;
  BigUnsigned right = pow5OnBinary_ ? m * pow5_ : m;
  if (exponent2_ > exponent2) {
    left.ShiftLeft(static_cast<std::uint64_t>(exponent2_ - exponent2));
  } else {
    right.ShiftLeft(static_cast<std::uint64_t>(exponent2 - exponent2_));
  }
  return Compare(left, right);
}

bool ExactDecimal::Overflows() const {
  switch (kind_) {
    case Kind::Zero:
    case Kind::Tiny:
      return false;
    case Kind::Huge:
      return true;
    case Kind::Exact:
      break;
  }
  // The midpoint between the largest Extended, (2^64 − 1) × 2^16320, and 2^16384 is
  // (2^65 − 1) × 2^16319; it rounds to the even neighbour, 2^16384, which is beyond the range.
  return CompareWith(TwiceOnePlus(std::numeric_limits<std::uint64_t>::max(), false), 16319) >= 0;
}

bool ExactDecimal::IsNearest(long double r) const {
  if (!std::isfinite(r) || std::signbit(r)) {
    return false;
  }
  const ExtendedBits bits = Decompose(r);
  const bool integerBit = (bits.significand >> 63) != 0;
  if (integerBit != (bits.biased != 0)) {
    return false;  // pseudo-denormal or unnormal: never a result of a conversion
  }
  switch (kind_) {
    case Kind::Zero:
    case Kind::Tiny:
      return r == 0;
    case Kind::Huge:
      return false;
    case Kind::Exact:
      break;
  }
  const std::uint64_t m = bits.significand;
  const std::int64_t e = std::int64_t{std::max(bits.biased, 1u)} - 16446;
  const bool even = (m & 1) == 0;
  // Upper neighbour (m + 1) × 2^e, so the upper midpoint is (2m + 1) × 2^(e − 1).
  const int above = CompareWith(TwiceOnePlus(m, false), e - 1);
  if (above > 0 || (above == 0 && !even)) {
    return false;
  }
  if (m == 0) {
    return true;  // zero has no lower neighbour among magnitudes
  }
  int below = 0;
  if (m == (std::uint64_t{1} << 63) && bits.biased > 1) {
    // A power of two: the values below are spaced half as wide, so the lower midpoint is
    // (2^64 − 1/2) × 2^(e − 1) = (2^65 − 1) × 2^(e − 2).
    below = CompareWith(TwiceOnePlus(std::numeric_limits<std::uint64_t>::max(), false), e - 2);
  } else {
    below = CompareWith(TwiceOnePlus(m, true), e - 1);
  }
  return below > 0 || (below == 0 && even);
}
