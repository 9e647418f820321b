// Writing the number-text form: 15 significant digits, halves away from zero on the exact
// binary value, fixed or scientific by the rounded magnitude.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "platform/numbers/NumberText.h"

namespace {

struct Written {
  const char* name;
  Extended value;
  char16_t separator;
  std::u16string_view text;
};

// Rows print as their names, which keeps test names stable and readable.
void PrintTo(const Written& row, std::ostream* os) {
  *os << row.name;
}

class Write : public testing::TestWithParam<Written> {};

TEST_P(Write, GivesTheText) {
  const Written& row = GetParam();
  EXPECT_EQ(WriteNumber(row.value, row.separator), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    NumberWrite, Write,
    testing::Values(
        Written{"Zero", 0, u',', u"0"}, Written{"NegativeZero", -0.0L, u',', u"0"},
        Written{"Integer", 100, u',', u"100"}, Written{"Negative", -2.5L, u',', u"-2,5"},
        Written{"Comma", 10.204, u',', u"10,204"}, Written{"Dot", 10.204, u'.', u"10.204"},
        Written{"DoubleTenth", 0.1, u',', u"0,1"}, Written{"ExtendedTenth", 0.1L, u',', u"0,1"},
        Written{"Third", 1.0L / 3, u',', u"0,333333333333333"},
        // Fixed from 0.0001 …
        Written{"FixedLowest", 0.0001, u',', u"0,0001"},
        Written{"BelowFixed", 9.99999999999999e-5, u',', u"9,99999999999999E-5"},
        // … decided after rounding: 16 nines round up to 0.0001.
        Written{"RoundsUpIntoFixed", 0.00009999999999999999L, u',', u"0,0001"},
        // … up to but not including 10^15.
        Written{"FixedHighest", 999999999999999, u',', u"999999999999999"},
        Written{"TenToFifteen", 1e15, u',', u"1E15"},
        Written{"RoundsUpOutOfFixed", 999999999999999.9, u',', u"1E15"},
        // An exact binary half at the 16th digit goes away from zero (half-even would give
        // ...344), for negative values too.
        Written{"HalfAwayFromZero", 123456789012344.5, u',', u"123456789012345"},
        Written{"NegativeHalfAwayFromZero", -123456789012344.5, u',', u"-123456789012345"},
        // The double nearest to 1.000000000000695 lies below the half (…6949996…): printing
        // 17 or 18 digits first would round it to …695 and then wrongly up.
        Written{"JustBelowHalf", 1.000000000000695, u',', u"1,00000000000069"},
        Written{"TenToMinusFive", 1e-5, u',', u"1E-5"},
        Written{"ScientificFraction", 2.5e20, u',', u"2,5E20"},
        Written{"ScientificDot", 2.5e20, u'.', u"2.5E20"},
        Written{"NegativeExponent", 1.23e-7, u',', u"1,23E-7"},
        Written{"NegativeScientific", -1e300, u',', u"-1E300"},
        Written{"ScientificRounded", 12345678901234567890.0L, u',', u"1,23456789012346E19"},
        // Far outside the double range: the exact expansion has thousands of digits.
        Written{"LargeExtended", 1e4000L, u',', u"1E4000"},
        Written{"SmallestSubnormal", std::numeric_limits<Extended>::denorm_min(), u',',
                u"3,64519953188247E-4951"},
        // Never produced by the program, but must not crash.
        Written{"Infinity", std::numeric_limits<Extended>::infinity(), u',', u"INF"},
        Written{"NegativeInfinity", -std::numeric_limits<Extended>::infinity(), u',', u"-INF"},
        Written{"NaN", std::numeric_limits<Extended>::quiet_NaN(), u',', u"NAN"}),
    [](const testing::TestParamInfo<Written>& info) { return std::string(info.param.name); });

// What is written reads back as the same 15-digit value.
TEST(NumberWrite, ReadsBack) {
  for (const Extended value : {10.204L, -2.551L, 1e-5L, 2.5e20L, 0.0001L, 123456789012345.0L}) {
    EXPECT_EQ(ReadNumber(WriteNumber(value, u','), u','), value) << static_cast<double>(value);
  }
}

}  // namespace
