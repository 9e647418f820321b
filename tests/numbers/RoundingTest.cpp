// Roundings of the number layer: to an integer with halves to even, truncation, and rounding
// to a decimal digit through a stored power of ten.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "platform/numbers/FloatError.h"
#include "platform/numbers/NumberText.h"
#include "platform/numbers/Rounding.h"

namespace {

struct Integral {
  const char* name;
  Extended x;
  Extended halfEven;
  Extended truncated;
};

// Rows print as their names, which keeps test names stable and readable.
void PrintTo(const Integral& row, std::ostream* os) {
  *os << row.name;
}

class ToInteger : public testing::TestWithParam<Integral> {};

TEST_P(ToInteger, RoundsAndTruncates) {
  const Integral& row = GetParam();
  EXPECT_EQ(RoundHalfEven(row.x), row.halfEven);
  EXPECT_EQ(Trunc(row.x), row.truncated);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, ToInteger,
    testing::Values(Integral{"HalfToEvenDown", 2.5L, 2, 2}, Integral{"HalfToEvenUp", 3.5L, 4, 3},
                    Integral{"NegativeHalf", -2.5L, -2, -2},
                    Integral{"NegativeHalfUp", -3.5L, -4, -3}, Integral{"HalfToZero", 0.5L, 0, 0},
                    Integral{"BelowHalf", 2.499L, 2, 2}, Integral{"AboveHalf", 2.501L, 3, 2},
                    Integral{"NegativeCut", -2.7L, -3, -2},
                    // Just below one half in Extended, not a tie.
                    Integral{"JustBelowHalf", 0.5L - 0x1p-65L, 0, 0},
                    // 2^63 + 1/2 is not representable; large values are already whole.
                    Integral{"LargeWhole", 0x1p70L, 0x1p70L, 0x1p70L}),
    [](const testing::TestParamInfo<Integral>& info) { return std::string(info.param.name); });

TEST(Rounding, ToInt64WithinRange) {
  EXPECT_EQ(RoundToInt64(2.5L), 2);
  EXPECT_EQ(RoundToInt64(-3.5L), -4);
  EXPECT_EQ(RoundToInt64(-0x1p63L), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(RoundToInt64(0x1p63L - 1), std::numeric_limits<std::int64_t>::max());
}

TEST(Rounding, ToInt64OutOfRangeIsInvalid) {
  for (const Extended x : std::initializer_list<Extended>{
           0x1p63L, -0x1p63L - 1, 1e30L, std::numeric_limits<Extended>::quiet_NaN(),
           std::numeric_limits<Extended>::infinity()}) {
    try {
      RoundToInt64(x);
      ADD_FAILURE() << "no error for " << static_cast<double>(x);
    } catch (const FloatError& e) {
      EXPECT_EQ(e.Kind(), FloatErrorKind::InvalidOperation);
    }
  }
}

struct ToDigitRow {
  const char* name;
  double v;
  int digit;
  double rounded;
};

void PrintTo(const ToDigitRow& row, std::ostream* os) {
  *os << row.name;
}

class ToDigit : public testing::TestWithParam<ToDigitRow> {};

TEST_P(ToDigit, RoundsThroughTheStoredFactor) {
  const ToDigitRow& row = GetParam();
  EXPECT_EQ(RoundToDigit(row.v, row.digit), row.rounded);
}

// The stored factor 0.1 lies above one tenth, so 0.75 / 0.1 is just below 7.5 and 0.25 / 0.1
// just below 2.5: both round down, where exact arithmetic would give a tie. 7 × the stored tenth
// is then stored as the double just above 0.7, which writes as 0,7.
INSTANTIATE_TEST_SUITE_P(
    Rounding, ToDigit,
    testing::Values(ToDigitRow{"SevenAndAHalfTenths", 0.75, -1, 0.7000000000000001},
                    ToDigitRow{"TwoAndAHalfTenths", 0.25, -1, 0.2},
                    ToDigitRow{"NegativeTenths", -0.75, -1, -0.7000000000000001},
                    ToDigitRow{"ThreeDecimalsRange", 10.204081632653061, -3, 10.204},
                    ToDigitRow{"ThreeDecimalsHeight", 2.551020408163265, -3, 2.551},
                    // The quotient 1000.49999… is below the half, even though 1.0005 looks
                    // like one.
                    ToDigitRow{"ThreeDecimalsNotATie", 1.0005, -3, 1},
                    // Digit 0 and positive digits: exact ties go to the even neighbour.
                    ToDigitRow{"UnitsHalfToEven", 2.5, 0, 2},
                    ToDigitRow{"HundredsHalfToEvenDown", 1250, 2, 1200},
                    ToDigitRow{"HundredsHalfToEvenUp", 1350, 2, 1400}),
    [](const testing::TestParamInfo<ToDigitRow>& info) { return std::string(info.param.name); });

TEST(Rounding, ToDigitWritesAsTheRoundedDecimal) {
  EXPECT_EQ(WriteNumber(RoundToDigit(0.75, -1), u','), u"0,7");
  EXPECT_EQ(WriteNumber(RoundToDigit(10.204081632653061, -3), u','), u"10,204");
}

}  // namespace
