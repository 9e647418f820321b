// SinExt, CosExt and Pow10Ext against MPFR, bit for bit: the arguments whose exact results lie
// nearest a rounding boundary, random angles of the program's domain and twice them, every
// binary exponent of Extended, and every power of ten in its range. Also the layout pair
// DecomposeFields/ComposeFields that the functions see Extended through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "platform/numbers/Extended.h"
#include "platform/numbers/ExtendedMath.h"
#include "tests/numbers/MpfrReference.h"

namespace {

class ExtendedMath : public testing::Test {
 protected:
  static void SetUpTestSuite() { UseExtendedRange(); }
};

// Prints both values in hexadecimal for a failure message.
std::string Hex(Extended x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%La", static_cast<long double>(x));
  return buffer;
}

// Compares SinExt and CosExt of x with MPFR; the counts of the differences go to `wrong`.
void CheckBoth(Extended x, int& wrong) {
  const Extended sine = SinExt(x);
  const Extended sineReference = ReferenceOf(mpfr_sin, x);
  if (!SameBits(sine, sineReference) && wrong++ < 10) {
    ADD_FAILURE() << "sin " << Hex(x) << " = " << Hex(sine) << ", not " << Hex(sineReference);
  }
  const Extended cosine = CosExt(x);
  const Extended cosineReference = ReferenceOf(mpfr_cos, x);
  if (!SameBits(cosine, cosineReference) && wrong++ < 10) {
    ADD_FAILURE() << "cos " << Hex(x) << " = " << Hex(cosine) << ", not " << Hex(cosineReference);
  }
}

// ---- The hard cases ----

struct HardCase {
  const char* name;
  Extended x;
};

void PrintTo(const HardCase& row, std::ostream* os) {
  *os << row.name;
}

class HardCases : public testing::TestWithParam<HardCase> {
 protected:
  static void SetUpTestSuite() { UseExtendedRange(); }
};

TEST_P(HardCases, SineAndCosineAreTheNearestExtended) {
  int wrong = 0;
  CheckBoth(GetParam().x, wrong);
  EXPECT_EQ(wrong, 0);
}

// Arguments whose sine or cosine lies nearest a midpoint between neighbouring Extended values,
// where a result that is not correctly rounded shows first. The distance to the midpoint, in
// units of the result's last place, is given as a power of two. They were found with MPFR at
// 320 bits: (a) among 2.85 · 10^8 random doubles in (0, π), (b) among the doubles next to
// 2^−32 · √(2j + 1) for j < 2,000,000, whose cosine 1 − x²/2 + … lies next to the midpoint
// 1 − (j + 1/2) · 2^−64, and (c) among the doubles next to ∛(6 (j + 1/2) u), whose sine
// x − x³/6 + … lies next to the midpoint x − (j + 1/2) u, u the last place of x, and (d) the
// same for Extended arguments rounded from 2^−32 · √(2j + 1) (j < 10^6) and ∛(6 (j + 1/2) u)
// (binades 2^−32 … 2^−24, j < 300,000), and their neighbours. Those nearer than about 2^−59 need
// more than 128 fraction bits to decide.
const HardCase kHardCases[] = {
    // (a) random doubles, the nearest three of each function: 2^−28.4 … 2^−26.1.
    {"RandomSineNearest", 0x1.6b1841f4dbea9p+1},
    {"RandomSineSecond", 0x1.28287900f6a4ap+1},
    {"RandomSineBelowOne", 0x1.be3094ca39149p-3},
    {"RandomCosineNearest", 0x1.c900351704d59p-2},
    {"RandomCosineSecond", 0x1.170ca75b08366p+0},
    {"RandomCosineThird", 0x1.361ed6e41a44p+0},
    // (b) cos x just above 1 − (j + 1/2) · 2^−64; x = 2^−32 needs 133 bits to decide.
    {"CosineOfTwoToMinus32", 0x1p-32},              // 2^−68.6
    {"CosineOfThreeTimesTwoToMinus32", 0x1.8p-31},  // 2^−62.3
    {"CosineOfFiveTimesTwoToMinus32", 0x1.4p-30},   // 2^−59.3
    {"CosineOfSevenTimesTwoToMinus32", 0x1.cp-30},  // 2^−57.4
    // (c) sin x next to x − (j + 1/2) u.
    {"SineThreeTimesTwoToMinus31", 0x1.8p-30},        // 2^−61.0
    {"SineNearTwoToMinus31", 0x1.250bfe1b082f5p-31},  // 2^−57.0
    {"SineNearTwoToMinus32", 0x1.d12ed0af1a27fp-32},  // 2^−56.7
    {"SineNearTwoToMinus27", 0x1.a2627d5ec8e28p-27},  // 2^−55.0
    {"SineNearTwoToMinus25", 0x1.7de426e2c921ap-25},  // 2^−54.5
    // (d) Extended arguments.
    {"ExtendedSineNearTwoToMinus32", 0xe.89768578d13f79fp-35L},  // 2^−66.4
    {"ExtendedCosineNearRoot21", 0x9.2a475c8a8f4299ap-33L},      // 2^−65.6
    {"ExtendedSineNearTwoToMinus31", 0x9.285ff0d8417a7cep-34L},  // 2^−65.1
    {"ExtendedCosineNearRoot5", 0x8.f1bbcdcbfa53e0bp-34L},       // 2^−64.3
};

INSTANTIATE_TEST_SUITE_P(ExtendedMath, HardCases, testing::ValuesIn(kHardCases),
                         [](const testing::TestParamInfo<HardCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Special arguments ----

TEST_F(ExtendedMath, ZerosInfinitiesAndNaN) {
  EXPECT_TRUE(SameBits(SinExt(0.0L), 0.0L));
  EXPECT_TRUE(SameBits(SinExt(-0.0L), -0.0L));
  EXPECT_TRUE(SameBits(CosExt(0.0L), 1.0L));
  EXPECT_TRUE(SameBits(CosExt(-0.0L), 1.0L));
  const Extended infinity = std::numeric_limits<Extended>::infinity();
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  for (const Extended x : {infinity, -infinity, nan, -nan}) {
    EXPECT_TRUE(IsNan(SinExt(x))) << Hex(x);
    EXPECT_TRUE(IsNan(CosExt(x))) << Hex(x);
  }
}

// Tiny angles: sin x rounds to x and cos x to 1 (or 1 − 2^−64 from about 2^−32 up); the
// largest values, and the values next to π/2 and π, where the reduction cancels most.
TEST_F(ExtendedMath, EdgesOfTheRange) {
  const Extended denormMin = std::numeric_limits<Extended>::denorm_min();
  const Extended edges[] = {denormMin,
                            -denormMin,
                            3 * denormMin,
                            std::numeric_limits<Extended>::min(),
                            std::numeric_limits<Extended>::min() - denormMin,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            0x1p-33L,
                            0x1p-32L,
                            0x1.0000000000000002p-32L,
                            std::numeric_limits<Extended>::max(),
                            -std::numeric_limits<Extended>::max(),
                            std::numeric_limits<double>::max(),
                            Pi / 2,
                            Pi,
                            1.5707963267948966,  // π/2 as a double
                            3.141592653589793,   // π as a double
                            std::nextafter(1.5707963267948966, 0.0),
                            std::nextafter(3.141592653589793, 0.0),
                            0.5L,
                            std::nextafter(0.5L, 0.0L)};
  int wrong = 0;
  for (const Extended x : edges) {
    CheckBoth(x, wrong);
  }
  EXPECT_EQ(wrong, 0);
}

// ---- Random arguments ----

// Angles as the program stores them: doubles in (0, π/2), three in four uniform and one in four
// with a uniform binary exponent down to the smallest subnormal; each angle and twice it, the
// argument of the range's sin 2α.
TEST_F(ExtendedMath, RandomAnglesAndTwiceThem) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> uniform(0, 1.5707963267948966);
  std::uniform_int_distribution<int> exponent(-1074, 0);
  int wrong = 0;
  for (int i = 0; i < 200000; ++i) {
    double angle = uniform(random);
    if (i % 4 == 3) {
      angle = std::ldexp(angle, exponent(random));
    }
    if (angle <= 0) {
      continue;
    }
    CheckBoth(angle, wrong);
    CheckBoth(2 * Extended(angle), wrong);
  }
  EXPECT_EQ(wrong, 0);
}

// Every binary exponent of Extended with a random significand and sign, so that every word of
// the table of 2/π is used for some argument; the program's own never exceeds π.
TEST_F(ExtendedMath, EveryBinaryExponent) {
  std::mt19937_64 random(4932);
  int wrong = 0;
  for (std::uint32_t biased = 0; biased < ExtendedExponentLimit; ++biased) {
    ExtendedFields parts;
    parts.Negative = (random() & 1) != 0;
    parts.Exponent = biased;
    parts.Significand = random() | ExtendedIntegerBit;
    if (biased == 0) {
      parts.Significand >>= 1 + random() % 63;  // a subnormal
    }
    CheckBoth(ComposeFields(parts), wrong);
  }
  EXPECT_EQ(wrong, 0);
}

// ---- Powers of ten ----

// Every n for which 10^n is finite, which covers every digit the scale labels round to (at most
// the 324 decimals of the smallest double step); 10^0 … 10^27 are exact, the rest rounded.
TEST_F(ExtendedMath, EveryPowerOfTen) {
  int wrong = 0;
  for (int n = 0; n <= 4932; ++n) {
    const Extended power = Pow10Ext(n);
    const Extended reference = ReferencePow10(n);
    if (!SameBits(power, reference) && wrong++ < 10) {
      ADD_FAILURE() << "10^" << n << " = " << Hex(power) << ", not " << Hex(reference);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(SameBits(Pow10Ext(27), 1e27L));
  EXPECT_TRUE(IsFinite(Pow10Ext(4932)));
  for (const int n : {4933, 5000, std::numeric_limits<int>::max()}) {
    EXPECT_TRUE(SameBits(Pow10Ext(n), std::numeric_limits<Extended>::infinity())) << n;
  }
}

// ---- The layout ----

struct Layout {
  const char* name;
  Extended x;
  ExtendedFields parts;
};

void PrintTo(const Layout& row, std::ostream* os) {
  *os << row.name;
}

class Layouts : public testing::TestWithParam<Layout> {};

TEST_P(Layouts, DecomposeAndComposeAreInverse) {
  const Layout& row = GetParam();
  const ExtendedFields parts = DecomposeFields(row.x);
  EXPECT_EQ(parts.Negative, row.parts.Negative);
  EXPECT_EQ(parts.Exponent, row.parts.Exponent);
  EXPECT_EQ(parts.Significand, row.parts.Significand);
  EXPECT_TRUE(SameBits(ComposeFields(row.parts), row.x));
}

INSTANTIATE_TEST_SUITE_P(
    ExtendedMath, Layouts,
    testing::Values(
        Layout{"One", 1.0L, {false, 16383, ExtendedIntegerBit}},
        Layout{"MinusThree", -3.0L, {true, 16384, 0xc000000000000000}},
        Layout{"NegativeZero", -0.0L, {true, 0, 0}},
        Layout{"SmallestSubnormal", std::numeric_limits<Extended>::denorm_min(), {false, 0, 1}},
        Layout{
            "SmallestNormal", std::numeric_limits<Extended>::min(), {false, 1, ExtendedIntegerBit}},
        Layout{"Largest", std::numeric_limits<Extended>::max(), {false, 0x7ffe, ~std::uint64_t{0}}},
        Layout{"Infinity",
               std::numeric_limits<Extended>::infinity(),
               {false, 0x7fff, ExtendedIntegerBit}}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
