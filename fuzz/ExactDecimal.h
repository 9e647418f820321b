// Exact comparison of a decimal number with the values of Extended, for checking the number-text
// reader without trusting any floating-point conversion: the decimal is kept as an integer times
// a power of ten and every comparison is done on whole numbers. Magnitudes only; no signs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// An unsigned integer of any size, with just the operations the comparison needs.
class BigUnsigned {
 public:
  BigUnsigned() = default;
  explicit BigUnsigned(std::uint64_t value);
  // From ASCII decimal digits (no sign, no separator).
  static BigUnsigned FromDecimal(std::string_view digits);

  void MulSmall(std::uint32_t factor);
  void AddSmall(std::uint32_t addend);
  void MulPow5(std::uint64_t exponent);
  void ShiftLeft(std::uint64_t bits);
  friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b);
  // −1, 0 or 1 as a is less than, equal to or greater than b.
  friend int Compare(const BigUnsigned& a, const BigUnsigned& b);

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

// The magnitude digits × 10^exponent10, and where the nearest Extended of it lies.
class ExactDecimal {
 public:
  // `digits` may be empty or have leading and trailing zeros.
  ExactDecimal(std::string_view digits, std::int64_t exponent10);

  // The nearest Extended (ties to even) is beyond the extended range: the magnitude is at least
  // the midpoint between the largest Extended and 2^16384.
  bool Overflows() const;
  // Whether r, a finite non-negative Extended, is the nearest Extended to the magnitude, ties
  // going to the even significand. False for non-canonical encodings.
  bool IsNearest(long double r) const;

 private:
  enum class Kind {
    Zero,   // all digits zero
    Tiny,   // certainly below half the smallest subnormal: rounds to zero
    Huge,   // certainly beyond the extended range
    Exact,  // decided by exact comparison
  };
  // Sign of (this magnitude − m × 2^exponent2).
  int CompareWith(const BigUnsigned& m, std::int64_t exponent2) const;

  Kind kind_ = Kind::Zero;
  // The magnitude is scaled_ × 2^exponent2_ divided by pow5_ when pow5OnBinary_ (negative
  // decimal exponents), else scaled_ × 2^exponent2_ itself.
  BigUnsigned scaled_;
  std::int64_t exponent2_ = 0;
  BigUnsigned pow5_;
  bool pow5OnBinary_ = false;
};
