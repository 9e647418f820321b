// Reading the number-text form: which texts are numbers, and the extended value they give.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "platform/numbers/NumberText.h"

namespace {

struct Accepted {
  const char* name;
  std::u16string_view text;
  char16_t separator;
  Extended value;
};

// Rows print as their names, which keeps test names stable and readable.
void PrintTo(const Accepted& row, std::ostream* os) {
  *os << row.name;
}

class ReadAccepted : public testing::TestWithParam<Accepted> {};

TEST_P(ReadAccepted, GivesTheNearestExtended) {
  const Accepted& row = GetParam();
  EXPECT_EQ(ReadNumber(row.text, row.separator), row.value);
}

INSTANTIATE_TEST_SUITE_P(
    NumberRead, ReadAccepted,
    testing::Values(
        Accepted{"LeadingSpace", u" 5", u',', 5}, Accepted{"TrailingSpace", u"5 ", u',', 5},
        Accepted{"SpacesAround", u"   -2,5e1  ", u',', -25}, Accepted{"Plus", u"+5", u',', 5},
        Accepted{"Minus", u"-5", u',', -5}, Accepted{"LeadingZeros", u"007", u',', 7},
        Accepted{"CommaFirst", u",5", u',', 0.5L}, Accepted{"CommaLast", u"5,", u',', 5},
        Accepted{"CommaAlone", u",", u',', 0}, Accepted{"DotFirst", u".5", u'.', 0.5L},
        Accepted{"DotLast", u"5.", u'.', 5}, Accepted{"DotAlone", u".", u'.', 0},
        Accepted{"DotFraction", u"10.204", u'.', 10.204L}, Accepted{"SmallE", u"1e5", u',', 1e5L},
        Accepted{"CapitalENegative", u"1E-5", u',', 1e-5L},
        Accepted{"ExponentPlus", u"1e+5", u'.', 1e5L},
        Accepted{"ExponentAfterSeparator", u"5,e1", u',', 50},
        // Built in extended precision: the nearest Extended to one tenth, not the double.
        Accepted{"TenthIsExtended", u"0,1", u',', 0.1L},
        // Outside the double range but inside the extended one.
        Accepted{"BeyondDoubleRange", u"1e400", u'.', 1e400L},
        Accepted{"BelowDoubleRange", u"1e-400", u'.', 1e-400L},
        // The largest Extended, and a text just below the point where rounding reaches infinity.
        Accepted{"LargestExtended", u"1.18973149535723176502e4932", u'.',
                 std::numeric_limits<Extended>::max()},
        // The smallest subnormal; anything below half of it rounds to zero without an error.
        Accepted{"SmallestSubnormal", u"3.6451995318824746025e-4951", u'.',
                 std::numeric_limits<Extended>::denorm_min()},
        Accepted{"UnderflowToZero", u"1e-5000", u'.', 0},
        Accepted{"HugeNegativeExponent", u"1e-99999999999999999999", u'.', 0},
        Accepted{"ZeroWithHugeExponent", u"0e99999999999999999999", u'.', 0},
        // Leading zeros and the exponent cancel: 0.000001e6 is 1.
        Accepted{"ExponentShiftsFraction", u"0.000001e6", u'.', 1}),
    [](const testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

struct Rejected {
  const char* name;
  std::u16string_view text;
  char16_t separator;
};

void PrintTo(const Rejected& row, std::ostream* os) {
  *os << row.name;
}

class ReadRejected : public testing::TestWithParam<Rejected> {};

TEST_P(ReadRejected, RaisesConvertError) {
  const Rejected& row = GetParam();
  EXPECT_THROW(ReadNumber(row.text, row.separator), ConvertError);
}

INSTANTIATE_TEST_SUITE_P(
    NumberRead, ReadRejected,
    testing::Values(Rejected{"Empty", u"", u','}, Rejected{"OnlySpace", u" ", u','},
                    Rejected{"OnlySign", u"-", u','}, Rejected{"ThousandsSpace", u"1 000", u','},
                    Rejected{"LeadingTab", u"\t5", u','}, Rejected{"TrailingTab", u"5\t", u','},
                    Rejected{"SpaceAfterSign", u"+ 5", u','}, Rejected{"TwoSigns", u"+-5", u','},
                    Rejected{"SignAfterNumber", u"5-", u','}, Rejected{"TwoCommas", u"5,5,5", u','},
                    Rejected{"DotWhenComma", u"5.5", u','}, Rejected{"CommaWhenDot", u"5,5", u'.'},
                    Rejected{"ThousandsComma", u"1,000.5", u'.'},
                    Rejected{"ExponentWithoutDigits", u"1e", u','},
                    Rejected{"ExponentSignWithoutDigits", u"1e+", u','},
                    Rejected{"ExponentWithoutMantissa", u"e5", u','},
                    Rejected{"SeparatorInExponent", u"1e1,5", u','},
                    Rejected{"SpaceBeforeExponent", u"1 e5", u','},
                    Rejected{"HexNumber", u"0x10", u'.'}, Rejected{"Infinity", u"inf", u'.'},
                    Rejected{"NotANumber", u"nan", u'.'},
                    Rejected{"FullwidthDigit", u"\uFF15", u'.'},
                    Rejected{"NoBreakSpace", u"\u00A05", u'.'},
                    Rejected{"BeyondExtendedRange", u"1e5000", u'.'},
                    // Just above the point where rounding to Extended reaches infinity.
                    Rejected{"RoundsToInfinity", u"1.18973149535723176508e4932", u'.'},
                    Rejected{"HugeExponent", u"1e99999999999999999999", u'.'},
                    Rejected{"NegativeBeyondRange", u"-1e5000", u'.'}),
    [](const testing::TestParamInfo<Rejected>& info) { return std::string(info.param.name); });

// Digit strings longer than any buffer or int: their value still comes out right.
TEST(NumberRead, LongDigitStrings) {
  const std::u16string thirds = u"0." + std::u16string(20000, u'3');
  EXPECT_EQ(ReadNumber(thirds, u'.'), 1.0L / 3);

  const std::u16string tinyFraction = u"0." + std::u16string(100000, u'0') + u"1";
  EXPECT_EQ(ReadNumber(tinyFraction, u'.'), 0);

  // 10^4932 fits, 10^5000 does not, however the digits are split between mantissa and exponent.
  EXPECT_EQ(ReadNumber(u"1" + std::u16string(4932, u'0'), u'.'), 1e4932L);
  EXPECT_THROW(ReadNumber(u"1" + std::u16string(5000, u'0'), u'.'), ConvertError);
  EXPECT_EQ(ReadNumber(u"1" + std::u16string(10000, u'0') + u"e-10000", u'.'), 1);
}

TEST(NumberRead, NegativeZeroKeepsItsSign) {
  EXPECT_TRUE(SignBit(ReadNumber(u"-0", u'.')));
  EXPECT_TRUE(SignBit(ReadNumber(u"-1e-5000", u'.')));
}

TEST(NumberRead, DefaultSeparatorIsTheProgramWideOne) {
  const char16_t saved = DecimalSeparator;
  DecimalSeparator = u',';
  EXPECT_EQ(ReadNumber(u"2,5"), 2.5L);
  EXPECT_THROW(ReadNumber(u"2.5"), ConvertError);
  DecimalSeparator = saved;
}

// The GUI toolkit sets the C library's locale from the environment; a reader that leaned on
// strtold would then expect the locale's comma. Runs only where such a locale is installed.
TEST(NumberRead, IgnoresTheProcessLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* commaLocale = nullptr;
  for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.utf8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
      commaLocale = name;
      break;
    }
  }
  if (commaLocale == nullptr) {
    std::setlocale(LC_ALL, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  EXPECT_EQ(ReadNumber(u"2.5", u'.'), 2.5L);
  EXPECT_EQ(ReadNumber(u"2,5", u','), 2.5L);
  EXPECT_EQ(WriteNumber(2.5L, u'.'), u"2.5");
  EXPECT_EQ(WriteNumber(2.5L, u','), u"2,5");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
