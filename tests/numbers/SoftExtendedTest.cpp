// The soft extended type against the x87 unit on a table of edge cases: every operation, bit for
// bit. The unit's results are computed at run time from operands it cannot see at compile time,
// so they are the hardware's and not the compiler's. Built only where long double is the x87
// format.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "platform/numbers/SoftExtended.h"
#include "tests/support/SoftExtendedCheck.h"

namespace {

// Hidden from the optimizer, so that the x87 unit itself computes.
long double Runtime(long double x) {
  volatile long double hidden = x;
  return hidden;
}

// The same encoding: compared as text, so a failure shows both.
#define EXPECT_SAME_BITS(soft, hardware) \
  EXPECT_EQ(HexOf((soft).ToEncoding()), HexOf(X87Encoding(hardware)))

constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kMax = LDBL_MAX;
constexpr long double kMinNormal = LDBL_MIN;
constexpr long double kMinSubnormal = std::numeric_limits<long double>::denorm_min();
constexpr long double kOneUlp = 0x1p-63L;  // the last place of 1

struct Pair {
  const char* name;
  long double a;
  long double b;
};

void PrintTo(const Pair& row, std::ostream* os) {
  *os << row.name;
}

class Arithmetic : public testing::TestWithParam<Pair> {};

TEST_P(Arithmetic, GivesTheUnitsBits) {
  const long double a = Runtime(GetParam().a);
  const long double b = Runtime(GetParam().b);
  const SoftExtended sa = a;
  const SoftExtended sb = b;
  EXPECT_SAME_BITS(sa + sb, a + b);
  EXPECT_SAME_BITS(sa - sb, a - b);
  EXPECT_SAME_BITS(sa * sb, a * b);
  EXPECT_SAME_BITS(sa / sb, a / b);
  EXPECT_SAME_BITS(sb / sa, b / a);
  EXPECT_EQ(sa == sb, a == b);
  EXPECT_EQ(sa != sb, a != b);
  EXPECT_EQ(sa < sb, a < b);
  EXPECT_EQ(sa <= sb, a <= b);
  EXPECT_EQ(sa > sb, a > b);
  EXPECT_EQ(sa >= sb, a >= b);
}

INSTANTIATE_TEST_SUITE_P(
    SoftExtended, Arithmetic,
    testing::Values(Pair{"Ones", 1, 1}, Pair{"ZeroSigns", 0.0L, -0.0L},
                    Pair{"NegativeZeros", -0.0L, -0.0L}, Pair{"Cancellation", 1.5L, 1.5L},
                    // Ties: 1 + half a last place goes to even (down), 1 + 3/2 last places up.
                    Pair{"AddTieDown", 1, kOneUlp / 2}, Pair{"AddTieUp", 1 + kOneUlp, kOneUlp / 2},
                    Pair{"AddJustAboveTie", 1, kOneUlp / 2 + kOneUlp* kOneUlp},
                    Pair{"SubtractBorrow", 1, kOneUlp / 4}, Pair{"FarApart", 1, 0x1p-200L},
                    Pair{"MultiplyTie", 1 + kOneUlp, 0.5L + 0x1p-2L + 0x1p-64L},
                    Pair{"MultiplyCarryToPower", 1 - kOneUlp / 2, 1 + kOneUlp}, Pair{"Third", 1, 3},
                    Pair{"Tenth", 1, 10}, Pair{"GravityStep", 9.8L, 0.01L},
                    Pair{"Largest", kMax, kMax}, Pair{"LargestAndOne", kMax, 1},
                    Pair{"OverflowByHalf", kMax, 1 + kOneUlp}, Pair{"LargestAndTwo", kMax, 2},
                    Pair{"SmallestNormal", kMinNormal, kMinNormal},
                    Pair{"SubnormalProduct", kMinNormal, 0.75L},
                    Pair{"SubnormalTie", kMinNormal, 0x1p-64L},
                    Pair{"SubnormalTieUp", kMinNormal * 3, 0x1p-65L},
                    Pair{"Subnormals", kMinSubnormal, kMinSubnormal * 3},
                    Pair{"SubnormalToNormal", kMinNormal - kMinSubnormal, kMinSubnormal},
                    Pair{"UnderflowToZero", kMinSubnormal, 0.5L},
                    Pair{"BelowHalfSubnormal", kMinSubnormal, 0.25L}, Pair{"DivideByZero", 1, 0.0L},
                    Pair{"ZeroByZero", 0.0L, -0.0L}, Pair{"Infinities", kInf, -kInf},
                    Pair{"InfinityAndZero", kInf, 0.0L}, Pair{"InfinityAndOne", -kInf, 1},
                    Pair{"NaNAndOne", kNaN, 1}, Pair{"NaNs", kNaN, -kNaN},
                    Pair{"DoubleMaxTie", 0x1.fffffffffffff8p1023L, 1},
                    Pair{"PowerOfTwoDivisor", 3, 0x1p-70L}, Pair{"NegativeMixed", -2.5L, 0x1p62L}),
    [](const testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

struct Single {
  const char* name;
  long double x;
};

void PrintTo(const Single& row, std::ostream* os) {
  *os << row.name;
}

class Conversion : public testing::TestWithParam<Single> {};

// To double as a store rounds; back from that double; truncation to an integer where defined;
// the rounding steps' truncation and parity.
TEST_P(Conversion, GivesTheUnitsBits) {
  const long double x = Runtime(GetParam().x);
  const SoftExtended s = x;
  const double hardware = static_cast<double>(x);
  const double soft = static_cast<double>(s);
  EXPECT_EQ(std::memcmp(&hardware, &soft, sizeof soft), 0) << hardware << " and " << soft;
  EXPECT_SAME_BITS(SoftExtended(hardware), static_cast<long double>(hardware));
  if (x > -0x1p63L - 1 && x < 0x1p63L) {
    EXPECT_EQ(static_cast<std::int64_t>(s), static_cast<std::int64_t>(x));
  }
  EXPECT_SAME_BITS(s.Trunc(), std::trunc(x));
  EXPECT_SAME_BITS(s.Abs(), std::fabs(x));
  EXPECT_SAME_BITS(-s, -x);
  EXPECT_EQ(s.IsNan(), std::isnan(x));
  EXPECT_EQ(s.IsInf(), std::isinf(x));
  EXPECT_EQ(s.SignBit(), std::signbit(x));
  if (std::isfinite(x)) {
    EXPECT_EQ(SoftExtended(std::trunc(x)).IsEvenWhole(), std::fmod(std::trunc(x), 2.0L) == 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SoftExtended, Conversion,
    testing::Values(
        Single{"Zero", 0.0L}, Single{"NegativeZero", -0.0L}, Single{"One", 1},
        Single{"Tenth", 0.1L}, Single{"HalfToEven", 2.5L}, Single{"NegativeCut", -2.7L},
        Single{"JustBelowOne", 1 - kOneUlp / 2}, Single{"Odd", 12345},
        Single{"LargeWhole", 0x1p70L}, Single{"OddAtTwoTo63", 0x1p63L - 1},
        Single{"BelowMinusTwoTo63", -0x1p63L - 1}, Single{"MinusTwoTo63", -0x1p63L},
        // Double rounding boundaries: a tie to even below and above DBL_MAX's tie, and beyond.
        Single{"DoubleTieDown", 1 + 0x1p-53L}, Single{"DoubleTieUp", 1 + 0x1p-52L + 0x1p-53L},
        Single{"DoubleAboveTie", 1 + 0x1p-53L + 0x1p-63L},
        Single{"DoubleMaxTie", 0x1.fffffffffffff8p1023L},
        Single{"BelowDoubleMaxTie", 0x1.fffffffffffff7fffp1023L}, Single{"BeyondDouble", 1e400L},
        Single{"DoubleSubnormal", 0x1.8p-1070L}, Single{"DoubleSubnormalTie", 0x1p-1075L},
        Single{"DoubleSubnormalAboveTie", 0x1.0000001p-1075L},
        Single{"DoubleSubnormalToNormal", 0x1.fffffffffffffp-1023L}, Single{"BelowDouble", 1e-400L},
        Single{"Largest", kMax}, Single{"SmallestNormal", kMinNormal},
        Single{"SmallestSubnormal", kMinSubnormal}, Single{"Infinity", -kInf}, Single{"NaN", kNaN}),
    [](const testing::TestParamInfo<Single>& info) { return std::string(info.param.name); });

// Integers convert exactly, also at the ends of the 64-bit range.
TEST(SoftExtended, FromIntegers) {
  for (const std::int64_t n :
       {std::int64_t{0}, std::int64_t{-1}, std::int64_t{420},
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    EXPECT_SAME_BITS(SoftExtended(n),
                     static_cast<long double>(Runtime(static_cast<long double>(n))));
  }
  EXPECT_SAME_BITS(SoftExtended(std::numeric_limits<std::uint64_t>::max()), 0x1p64L - 1);
}

// Constants of the program are converted at compile time by exact scaling, not by copying bits;
// they must come out as the unit's own values.
TEST(SoftExtended, ConstantsConvertExactly) {
  constexpr SoftExtended gravity = 9.8L, step = 0.01L, pi = 3.141592653589793238462643383279502884L;
  constexpr SoftExtended largest = LDBL_MAX, smallest = kMinSubnormal, negativeZero = -0.0L;
  constexpr SoftExtended subnormal = 0x1.23456789abcdefp-16400L;
  EXPECT_SAME_BITS(gravity, Runtime(9.8L));
  EXPECT_SAME_BITS(step, Runtime(0.01L));
  EXPECT_SAME_BITS(pi, Runtime(3.141592653589793238462643383279502884L));
  EXPECT_SAME_BITS(largest, Runtime(LDBL_MAX));
  EXPECT_SAME_BITS(smallest, Runtime(kMinSubnormal));
  EXPECT_SAME_BITS(negativeZero, Runtime(-0.0L));
  EXPECT_SAME_BITS(subnormal, Runtime(0x1.23456789abcdefp-16400L));
  EXPECT_EQ(static_cast<long double>(pi), 3.141592653589793238462643383279502884L);
}

}  // namespace
