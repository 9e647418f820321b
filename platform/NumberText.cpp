#include "platform/NumberText.h"

#include <locale.h>
#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

char16_t DecimalSeparator = u'.';

namespace {

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

#ifndef _WIN32
// The "C" locale as an object of its own, for strtold_l: the process locale may have been set
// from the environment and would make strtold expect a comma.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}
#endif

// Beyond these decimal exponents a value is far outside the extended range
// (about 3.6E-4951 … 1.19E4932), so nothing finer than the side is needed.
constexpr std::int64_t kExponentLimit = 5000;
// Larger exponent digit strings are clamped, which keeps every sum below in range.
constexpr std::int64_t kExponentClamp = 1'000'000'000'000;

[[noreturn]] void Reject() {
  throw ConvertError("not a number");
}

}  // namespace

Extended ReadNumber(std::u16string_view text, char16_t separator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const auto skipSpaces = [&] {
    while (i < n && text[i] == u' ') {
      ++i;
    }
  };

  // 1. Spaces.
  skipSpaces();
  // 2. The sign.
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // 3. The mantissa. Its significant digits are kept as ASCII, without leading zeros, and the
  // value is 0.<digits> × 10^point.
  std::string digits;
  std::int64_t point = 0;
  bool haveMantissa = false;
  for (; i < n && IsDigit(text[i]); ++i) {
    haveMantissa = true;
    if (digits.empty() && text[i] == u'0') {
      continue;
    }
    digits += static_cast<char>(text[i]);
    ++point;
  }
  if (i < n && text[i] == separator) {
    haveMantissa = true;
    for (++i; i < n && IsDigit(text[i]); ++i) {
      if (digits.empty() && text[i] == u'0') {
        --point;
        continue;
      }
      digits += static_cast<char>(text[i]);
    }
  }
  if (!haveMantissa) {
    Reject();
  }
  // 4. The exponent.
  if (i < n && (text[i] == u'E' || text[i] == u'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
      negativeExponent = text[i] == u'-';
      ++i;
    }
    if (i >= n || !IsDigit(text[i])) {
      Reject();
    }
    std::int64_t exponent = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - u'0'), kExponentClamp);
    }
    point += negativeExponent ? -exponent : exponent;
  }
  // 5. Spaces and the end.
  skipSpaces();
  if (i != n) {
    Reject();
  }

  const Extended zero = negative ? -0.0L : 0.0L;
  if (digits.empty() || point < -kExponentLimit) {
    return zero;  // zero, or so small that it rounds to zero
  }
  if (point > kExponentLimit) {
    Reject();  // beyond the extended range
  }
  // The normalized text is correctly rounded by the C library, which reads any number of digits.
#ifdef _WIN32
  // MinGW has no strtold_l, and its strtold reads the process locale's decimal point, so that
  // point is written here.
  const std::string normalized = std::string(negative ? "-0" : "0") +
                                 std::localeconv()->decimal_point + digits + "e" +
                                 std::to_string(point);
  const Extended value = std::strtold(normalized.c_str(), nullptr);
#else
  const std::string normalized =
      std::string(negative ? "-0." : "0.") + digits + "e" + std::to_string(point);
  const Extended value = strtold_l(normalized.c_str(), nullptr, CLocale());
#endif
  if (std::isinf(value)) {
    Reject();  // beyond the extended range
  }
  return value;  // below the extended range it is subnormal or zero, which is no error
}

namespace {

// The exact decimal expansion of a finite non-zero |x| as ASCII digits, with the position of
// the decimal point: |x| = 0.<digits> × 10^point, the first digit non-zero.
struct Expansion {
  std::string digits;
  int point = 0;
};

Expansion ExactExpansion(Extended x) {
  // |x| = m × 2^(e - 64) with a 64-bit integer m: it has exactly max(0, 64 - e - tz) binary,
  // and so as many decimal, fraction digits, tz being the trailing zero bits of m.
  int e = 0;
  const Extended fraction = std::frexp(std::fabs(x), &e);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int fractionDigits = std::max(0, 64 - e - std::countr_zero(m));
  // Integer digits: at most 4933 for the largest Extended.
  std::string fixed(4940 + static_cast<std::size_t>(fractionDigits), '\0');
  const auto [end, ec] = std::to_chars(fixed.data(), fixed.data() + fixed.size(), std::fabs(x),
                                       std::chars_format::fixed, fractionDigits);
  fixed.resize(static_cast<std::size_t>(end - fixed.data()));

  Expansion result;
  const std::size_t dot = fixed.find('.');
  const std::size_t integerDigits = dot == std::string::npos ? fixed.size() : dot;
  std::size_t first = 0;
  int zerosBefore = 0;  // zero digits before the first significant one
  for (; first < fixed.size(); ++first) {
    if (fixed[first] == '.') {
      continue;
    }
    if (fixed[first] != '0') {
      break;
    }
    ++zerosBefore;
  }
  result.point = static_cast<int>(integerDigits) - zerosBefore;
  for (std::size_t k = first; k < fixed.size(); ++k) {
    if (fixed[k] != '.') {
      result.digits += fixed[k];
    }
  }
  return result;
}

}  // namespace

std::u16string WriteNumber(Extended value, char16_t separator) {
  if (std::isnan(value)) {
    return u"NAN";
  }
  if (std::isinf(value)) {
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
