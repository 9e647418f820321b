// Fuzz target of the number-text writer. The first byte picks the separator, the second how the
// value is built from the rest: raw bits of a double or an Extended, a decimal nudged by a few
// units in the last place, an exact tie at the fifteenth digit, or a neighbour of a power of ten
// or of a rounding boundary. Properties: WriteNumber gives exactly the text that the format
// rules give for the value rounded to 15 significant digits with halves away from zero (computed
// here from the C library's exact decimal expansion), and ReadNumber reads that text back as the
// nearest Extended to the rounded decimal, as MPFR reads it.
#include <locale.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/numbers/NumberText.h"
#include "tests/numbers/MpfrReference.h"

namespace {

constexpr int kSignificant = 15;

locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Reads the payload from the front; missing bytes read as zero.
class Payload {
 public:
  Payload(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint64_t Bits(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      value |= std::uint64_t{Byte()} << (8 * i);
    }
    return value;
  }
  int Signed8() { return static_cast<std::int8_t>(Byte()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The values are held in long double, which holds every Extended exactly; the steps and the
// roundings are those of Extended (or double), whatever format long double has.
long double Nudge(long double value, int steps, bool extended) {
  const Extended up = INFINITY;
  for (; steps > 0; --steps) {
    value = extended ? static_cast<long double>(NextAfter(Extended(value), up))
                     : std::nextafter(static_cast<double>(value), INFINITY);
  }
  for (; steps < 0; ++steps) {
    value = extended ? static_cast<long double>(NextAfter(Extended(value), -up))
                     : std::nextafter(static_cast<double>(value), -INFINITY);
  }
  return value;
}

// Near the text's value: a starting point to nudge, so a second rounding where long double is
// wider than Extended does no harm.
long double FromDecimal(const std::string& text, bool extended) {
  return extended ? static_cast<long double>(Extended(strtold_l(text.c_str(), nullptr, CLocale())))
                  : strtod_l(text.c_str(), nullptr, CLocale());
}

// Builds the value; false when the bytes give no finite one.
bool BuildValue(const std::uint8_t* data, std::size_t size, long double& value) {
  if (size < 2) {
    return false;
  }
  const std::uint8_t mode = data[1];
  // Bit 7 of the mode asks for an Extended instead of a double where that makes a difference.
  const bool extended = (mode & 0x80) != 0;
  Payload in(data + 2, size - 2);
  switch (mode % 5) {
    case 0: {  // a double's bits
      const std::uint64_t bits = in.Bits(8);
      double d = 0;
      std::memcpy(&d, &bits, sizeof d);
      value = d;
      break;
    }
    case 1: {  // an Extended's bits, made canonical: the integer bit set exactly for normals
      std::uint64_t significand = in.Bits(8);
      const auto top = static_cast<unsigned>(in.Bits(2));
      if ((top & 0x7fff) != 0) {
        significand |= std::uint64_t{1} << 63;
      } else {
        significand &= ~(std::uint64_t{1} << 63);
      }
      value =
          static_cast<long double>(FromEncoding({significand, static_cast<std::uint16_t>(top)}));
      break;
    }
    case 2: {  // a decimal of up to 20 digits, nudged by a few units in the last place
      const int count = 1 + in.Byte() % 20;
      std::string text = (in.Byte() & 1) != 0 ? "-" : "";
      for (int i = 0; i < count; ++i) {
        text += static_cast<char>('0' + in.Byte() % 10);
        if (i == 0) {
          text += '.';
        }
      }
      text += "e" + std::to_string(in.Signed8());
      value = Nudge(FromDecimal(text, extended), in.Signed8() % 4, extended);
      break;
    }
    case 3: {  // t × 2^−k with t × 5^k of exactly 16 digits, the last one 5: a tie at the 15th
      const int k = in.Byte() % 23;
      const std::uint64_t limit =
          extended ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << 53);
      std::uint64_t pow5 = 1;
      for (int i = 0; i < k; ++i) {
        pow5 *= 5;
      }
      // t ∈ [ceil(10^15 / 5^k), 10^16 / 5^k), below the significand limit.
      const std::uint64_t low = (1'000'000'000'000'000 + pow5 - 1) / pow5;
      const std::uint64_t high = std::min((10'000'000'000'000'000 - 1) / pow5 + 1, limit);
      if (low >= high) {
        return false;
      }
      std::uint64_t t = low + in.Bits(8) % (high - low);
      if (k == 0) {
        t = t - t % 10 + 5;  // an integer tie ends in 5
        if (t >= high) {
          return false;
        }
      } else if (t % 2 == 0) {
        t = t + 1 < high ? t + 1 : t - 1;  // odd, so that t × 5^k ends in 5
        if (t < low) {
          return false;
        }
      }
      value = std::ldexp(static_cast<long double>(t), -k);
      if ((in.Byte() & 1) != 0) {
        value = -value;
      }
      break;
    }
    default: {  // near a power of ten or a boundary of the 15-digit rounding
      static constexpr const char* kBases[] = {"1", "9.999999999999995", "9.99999999999999",
                                               "1.000000000000005", "5"};
      const char* base = kBases[in.Byte() % std::size(kBases)];
      const int range = extended ? 9900 : 650;
      const int exponent = static_cast<int>(in.Bits(2) % range) - range / 2;
      const std::string text =
          std::string((in.Byte() & 1) != 0 ? "-" : "") + base + "e" + std::to_string(exponent);
      value = Nudge(FromDecimal(text, extended), in.Signed8() % 5, extended);
      break;
    }
  }
  return std::isfinite(value);
}

// The magnitude rounded to 15 significant digits, halves away from zero: the digits without
// trailing zeros and the decimal exponent of the first one.
struct Rounded {
  std::string digits;
  int exponent = 0;
};

// Splits "d.ddde±x" as printed by %e into its digits and exponent.
Rounded SplitScientific(const char* printed) {
  Rounded result;
  const char* p = printed;
  for (; *p != 'e'; ++p) {
    if (*p != '.') {
      result.digits += *p;
    }
  }
  result.exponent = std::atoi(p + 1);
  return result;
}

Rounded RoundTo15(long double magnitude) {
  // The first 41 digits decide unless the tail after the 15th reads exactly 5000…0, where the
  // printed digits may themselves have been rounded up into the tie: then the exact expansion,
  // which for an Extended has at most about 11,500 significant digits, decides.
  char shortForm[64];
  std::snprintf(shortForm, sizeof shortForm, "%.40Le", magnitude);
  Rounded expansion = SplitScientific(shortForm);
  const std::string_view tail = std::string_view(expansion.digits).substr(kSignificant);
  if (tail.find_first_not_of('0', 1) == std::string_view::npos && tail[0] == '5') {
    static std::vector<char> longForm(12100);
    std::snprintf(longForm.data(), longForm.size(), "%.12000Le", magnitude);
    expansion = SplitScientific(longForm.data());
  }
  Rounded result{expansion.digits.substr(0, kSignificant), expansion.exponent};
  // The expansion is exact or decided by its 16th digit, so 5 or more there means at least half
  // a unit of the 15th digit: round up.
  if (expansion.digits[kSignificant] >= '5') {
    int k = kSignificant - 1;
    while (k >= 0 && result.digits[static_cast<std::size_t>(k)] == '9') {
      result.digits[static_cast<std::size_t>(k--)] = '0';
    }
    if (k < 0) {
      result.digits = "1" + result.digits.substr(1);
      ++result.exponent;
    } else {
      ++result.digits[static_cast<std::size_t>(k)];
    }
  }
  result.digits.erase(result.digits.find_last_not_of('0') + 1);
  return result;
}

// The text the format rules give: fixed for a rounded magnitude in [0.0001, 10^15), otherwise
// scientific with a bare "E", "-" for negative exponents and no leading zeros.
std::u16string Format(bool negative, const Rounded& r, char16_t separator) {
  std::string ascii = negative ? "-" : "";
  const auto count = static_cast<int>(r.digits.size());
  std::string fraction;
  if (r.exponent >= -4 && r.exponent <= 14) {
    if (r.exponent < 0) {
      ascii += "0";
      fraction = std::string(static_cast<std::size_t>(-r.exponent - 1), '0') + r.digits;
    } else {
      std::string integer = r.digits.substr(0, static_cast<std::size_t>(r.exponent + 1));
      integer.resize(static_cast<std::size_t>(r.exponent + 1), '0');
      ascii += integer;
      if (count > r.exponent + 1) {
        fraction = r.digits.substr(static_cast<std::size_t>(r.exponent + 1));
      }
    }
  } else {
    ascii += r.digits[0];
    fraction = r.digits.substr(1);
  }
  std::u16string text(ascii.begin(), ascii.end());
  if (!fraction.empty()) {
    text += separator;
    text.append(fraction.begin(), fraction.end());
  }
  if (r.exponent < -4 || r.exponent > 14) {
    const std::string exponent = "E" + std::to_string(r.exponent);
    text.append(exponent.begin(), exponent.end());
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool cLocaleSet = uselocale(CLocale()) != static_cast<locale_t>(nullptr);
  static const bool rangeSet = (UseExtendedRange(), true);
  (void)cLocaleSet;
  (void)rangeSet;
  long double value = 0;
  if (!BuildValue(data, size, value)) {
    return 0;
  }
  const char16_t separator = SeparatorOf(data[0]);
  const std::u16string written = WriteNumber(value, separator);
  const std::string context = "value " + Describe(value) + ", separator '" +
                              std::string(1, static_cast<char>(separator)) + "'";

  if (value == 0) {
    if (written != u"0") {
      FuzzFail("zero is written \"0\"", context + ", written " + Quoted(written));
    }
    return 0;
  }
  const Rounded rounded = RoundTo15(std::fabs(value));
  const std::u16string expected = Format(std::signbit(value), rounded, separator);
  if (written != expected) {
    FuzzFail("the text follows the 15-digit rounding and the format rules",
             context + ", written " + Quoted(written) + ", expected " + Quoted(expected));
  }

  Extended readBack = 0;
  try {
    readBack = ReadNumber(written, separator);
  } catch (const ConvertError&) {
    FuzzFail("the written text reads back", context + ", written " + Quoted(written));
  }
  const Extended nearest =
      ReferenceDecimal(std::signbit(value), rounded.digits,
                       rounded.exponent - static_cast<int>(rounded.digits.size()) + 1);
  if (!SameBits(readBack, nearest)) {
    FuzzFail("the written text reads back as the nearest Extended to the rounded value",
             context + ", written " + Quoted(written) + ", read back " + Shown(readBack) +
                 ", nearest " + Shown(nearest));
  }
  return 0;
}
