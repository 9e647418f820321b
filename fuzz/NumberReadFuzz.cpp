// Fuzz target of the number-text reader. The first byte picks the separator, the others become
// characters. Properties: ReadNumber never crashes or hangs and throws nothing but ConvertError;
// it accepts exactly the texts that a table-driven automaton of the grammar accepts, except
// those whose value is beyond the extended range; and an accepted text gives, bit for bit, the
// nearest Extended with the text's sign, as MPFR reads the text's digits and exponent.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/numbers/NumberText.h"
#include "tests/numbers/MpfrReference.h"

namespace {

// Bytes 0x00–0x7F stand for themselves. Bytes 0x80–0xDF cycle through the characters of the
// grammar, so that mutations produce numbers often. Bytes 0xE0–0xFF are characters a careless
// reader might take for blanks, signs, digits, exponents or separators: other spaces and digits,
// look-alikes, the grammar's characters with a high byte added (caught only if a reader cuts
// char16_t down to char) and lone surrogates.
constexpr std::u16string_view kGrammarCharacters = u" +-0123456789eE.,";
constexpr std::array<char16_t, 32> kStrangeCharacters = {
    // tab, no-break space, figure space, ideographic space
    0x0009, 0x00A0, 0x2007, 0x3000,
    // Arabic-Indic zero and five, extended Arabic-Indic five, full-width zero and five
    0x0660, 0x0665, 0x06F5, 0xFF10, 0xFF15,
    // minus sign, full-width plus, small hyphen-minus
    0x2212, 0xFF0B, 0xFE63,
    // Arabic decimal and thousands separators, Cyrillic е and Е, middle dot, one-dot leader,
    // full-width comma and full stop
    0x066B, 0x066C, 0x0435, 0x0415, 0x00B7, 0x2024, 0xFF0C, 0xFF0E,
    // ' ', '+', '-', '0', '5', 'E', 'e', ',', '.' plus 0x100
    0x0120, 0x012B, 0x012D, 0x0130, 0x0135, 0x0145, 0x0165, 0x012C, 0x012E,
    // lone surrogates, a non-character
    0xD800, 0xDC00, 0xFFFF};

std::u16string DecodeText(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b < 0x80) {
      text += static_cast<char16_t>(b);
    } else if (b < 0xE0) {
      text += kGrammarCharacters[(b - 0x80) % kGrammarCharacters.size()];
    } else {
      text += kStrangeCharacters[b - 0xE0];
    }
  }
  return text;
}

// The grammar as a transition table over character classes. The automaton also collects the
// parts of the number as it goes.
enum Class { kSpace, kSign, kDigit, kSeparator, kExponentMark, kOther, kClassCount };
enum State {
  kLead,        // spaces before the number
  kSigned,      // after the sign
  kInteger,     // in the integer digits
  kFraction,    // after the separator, in the fraction digits
  kMark,        // after E or e
  kMarkSigned,  // after the exponent's sign
  kExponent,    // in the exponent digits
  kTrail,       // spaces after the number
  kStateCount,
  kDead = -1
};
constexpr bool kAccepting[kStateCount] = {false, false, true, true, false, false, true, true};
// clang-format off
constexpr int kNext[kStateCount][kClassCount] = {
  //          space   sign         digit      separator  E/e    other
  /*Lead*/   {kLead,  kSigned,     kInteger,  kFraction, kDead, kDead},
  /*Signed*/ {kDead,  kDead,       kInteger,  kFraction, kDead, kDead},
  /*Int*/    {kTrail, kDead,       kInteger,  kFraction, kMark, kDead},
  /*Frac*/   {kTrail, kDead,       kFraction, kDead,     kMark, kDead},
  /*Mark*/   {kDead,  kMarkSigned, kExponent, kDead,     kDead, kDead},
  /*MarkSg*/ {kDead,  kDead,       kExponent, kDead,     kDead, kDead},
  /*Exp*/    {kTrail, kDead,       kExponent, kDead,     kDead, kDead},
  /*Trail*/  {kTrail, kDead,       kDead,     kDead,     kDead, kDead},
};
// clang-format on

Class ClassOf(char16_t c, char16_t separator) {
  if (c == separator) {
    return kSeparator;
  }
  switch (c) {
    case u' ':
      return kSpace;
    case u'+':
    case u'-':
      return kSign;
    case u'E':
    case u'e':
      return kExponentMark;
    default:
      return (c >= u'0' && c <= u'9') ? kDigit : kOther;
  }
}

struct Parts {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  bool negativeExponent = false;
  std::int64_t exponent = 0;  // saturated far beyond anything that matters
};

bool MatchGrammar(std::u16string_view text, char16_t separator, Parts& parts) {
  constexpr std::int64_t kSaturation = 1'000'000'000'000'000;
  int state = kLead;
  for (char16_t c : text) {
    const int next = kNext[state][ClassOf(c, separator)];
    if (next == kDead) {
      return false;
    }
    const auto ascii = static_cast<char>(c);
    if (next == kSigned) {
      parts.negative = c == u'-';
    } else if (next == kMarkSigned) {
      parts.negativeExponent = c == u'-';
    } else if (next == kInteger) {
      parts.integerDigits += ascii;
    } else if (next == kFraction && state == kFraction) {
      parts.fractionDigits += ascii;
    } else if (next == kExponent) {
      parts.exponent = std::min(parts.exponent * 10 + (c - u'0'), kSaturation);
    }
    state = next;
  }
  return kAccepting[state];
}

std::string Context(std::u16string_view text, char16_t separator) {
  return "separator '" + std::string(1, static_cast<char>(separator)) + "', text " + Quoted(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool rangeSet = (UseExtendedRange(), true);
  (void)rangeSet;
  if (size == 0) {
    return 0;
  }
  const char16_t separator = SeparatorOf(data[0]);
  const std::u16string text = DecodeText(data + 1, size - 1);

  bool accepted = true;
  Extended value = 0;
  try {
    value = ReadNumber(text, separator);
  } catch (const ConvertError&) {
    accepted = false;
  }

  Parts parts;
  if (!MatchGrammar(text, separator, parts)) {
    if (accepted) {
      FuzzFail("a text outside the grammar is rejected",
               Context(text, separator) + " read as " + Shown(value));
    }
    return 0;
  }
  const std::int64_t exponent10 = (parts.negativeExponent ? -parts.exponent : parts.exponent) -
                                  static_cast<std::int64_t>(parts.fractionDigits.size());
  const Extended nearest =
      ReferenceDecimal(parts.negative, parts.integerDigits + parts.fractionDigits, exponent10);
  if (IsInf(nearest)) {
    if (accepted) {
      FuzzFail("a value beyond the extended range is rejected",
               Context(text, separator) + " read as " + Shown(value));
    }
    return 0;
  }
  if (!accepted) {
    FuzzFail("a text of the grammar within the extended range is accepted",
             Context(text, separator) + " raised ConvertError");
  }
  // All bits, the sign included: a zero keeps the text's sign too ("-0" and "-1e-5000" give −0).
  if (!SameBits(value, nearest)) {
    // The neighbours help to see which way the reader was off.
    FuzzFail("the value is the nearest Extended, with the text's sign",
             Context(text, separator) + " read as " + Shown(value) + ", nearest " + Shown(nearest) +
                 "; neighbours " + Shown(NextAfter(value, -INFINITY)) + " and " +
                 Shown(NextAfter(value, INFINITY)));
  }
  return 0;
}
