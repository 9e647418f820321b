// The checked operations of the number layer: which operands raise which error kind, and the
// messages the error report shows.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "platform/numbers/FloatError.h"

namespace {

constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
// The largest and the smallest normal Extended (long double's limits are another format's on
// some targets).
constexpr Extended kMax = std::numeric_limits<Extended>::max();
constexpr Extended kMin = std::numeric_limits<Extended>::min();

std::optional<FloatErrorKind> KindRaisedBy(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const FloatError& e) {
    return e.Kind();
  }
  return std::nullopt;
}

TEST(FloatError, Messages) {
  EXPECT_STREQ(FloatError(FloatErrorKind::InvalidOperation).what(),
               "Invalid floating point operation");
  EXPECT_STREQ(FloatError(FloatErrorKind::DivisionByZero).what(),
               "Floating point division by zero");
  EXPECT_STREQ(FloatError(FloatErrorKind::Overflow).what(), "Floating point overflow");
}

struct Operands {
  const char* name;
  Extended a;
  Extended b;
  std::optional<FloatErrorKind> kind;  // nullopt: no error
};

// Rows print as their names, which keeps test names stable and readable.
void PrintTo(const Operands& row, std::ostream* os) {
  *os << row.name;
}

class Div : public testing::TestWithParam<Operands> {};

TEST_P(Div, RaisesTheKind) {
  const Operands& row = GetParam();
  EXPECT_EQ(KindRaisedBy([&] { CheckedDiv(row.a, row.b); }), row.kind);
}

INSTANTIATE_TEST_SUITE_P(
    FloatError, Div,
    testing::Values(Operands{"Ordinary", 1, 3, std::nullopt},
                    Operands{"ByZero", 1, 0, FloatErrorKind::DivisionByZero},
                    Operands{"NegativeByZero", -1, 0, FloatErrorKind::DivisionByZero},
                    Operands{"ZeroByZero", 0, 0, FloatErrorKind::InvalidOperation},
                    Operands{"NaNOperand", kNaN, 1, FloatErrorKind::InvalidOperation},
                    Operands{"InfinityByInfinity", kInf, kInf, FloatErrorKind::InvalidOperation},
                    Operands{"Overflow", kMax, 0.5L, FloatErrorKind::Overflow},
                    // Underflow is silent: the result is zero or subnormal.
                    Operands{"Underflow", kMin, 1e30L, std::nullopt},
                    // Beyond double but inside extended: no error yet.
                    Operands{"BeyondDouble", 1e308L, 1e-10L, std::nullopt}),
    [](const testing::TestParamInfo<Operands>& info) { return std::string(info.param.name); });

class Mul : public testing::TestWithParam<Operands> {};

TEST_P(Mul, RaisesTheKind) {
  const Operands& row = GetParam();
  EXPECT_EQ(KindRaisedBy([&] { CheckedMul(row.a, row.b); }), row.kind);
}

INSTANTIATE_TEST_SUITE_P(
    FloatError, Mul,
    testing::Values(Operands{"Ordinary", 2, 3, std::nullopt},
                    Operands{"NaNOperand", 1, kNaN, FloatErrorKind::InvalidOperation},
                    Operands{"ZeroTimesInfinity", 0, kInf, FloatErrorKind::InvalidOperation},
                    Operands{"InfinityTimesZero", kInf, 0, FloatErrorKind::InvalidOperation},
                    Operands{"Overflow", kMax, 2, FloatErrorKind::Overflow},
                    Operands{"NegativeOverflow", -kMax, 2, FloatErrorKind::Overflow},
                    Operands{"Underflow", kMin, kMin, std::nullopt}),
    [](const testing::TestParamInfo<Operands>& info) { return std::string(info.param.name); });

TEST(FloatError, CheckedResultsAreTheExtendedOnes) {
  EXPECT_EQ(CheckedDiv(1, 3), 1.0L / 3);
  EXPECT_EQ(CheckedMul(1e300L, 1e300L), 1e600L);
}

// A store rounds to the nearest double; only a value that rounds to infinity is an error.
TEST(FloatError, StoreDouble) {
  EXPECT_EQ(StoreDouble(0.1L), 0.1);
  EXPECT_EQ(StoreDouble(DBL_MAX), DBL_MAX);
  EXPECT_EQ(KindRaisedBy([] { StoreDouble(1e309L); }), FloatErrorKind::Overflow);
  EXPECT_EQ(KindRaisedBy([] { StoreDouble(-1e309L); }), FloatErrorKind::Overflow);
  EXPECT_EQ(KindRaisedBy([] { StoreDouble(kNaN); }), FloatErrorKind::InvalidOperation);

  // Half a last place above DBL_MAX is the tie, which rounds to infinity; just below it rounds
  // back to DBL_MAX.
  const Extended tie = static_cast<Extended>(DBL_MAX) + std::ldexp(1.0L, 970);
  EXPECT_EQ(KindRaisedBy([&] { StoreDouble(tie); }), FloatErrorKind::Overflow);
  EXPECT_EQ(StoreDouble(NextAfter(tie, 0)), DBL_MAX);

  // Too small for a double: zero or subnormal, silently.
  const double tiny = StoreDouble(1e-400L);
  EXPECT_EQ(tiny, 0.0);
  EXPECT_EQ(StoreDouble(1e-310L), 1e-310);
}

}  // namespace
