// The number-text form: the one way numbers are read from and written to text. Independent of
// the C library's locale; the decimal separator is always given explicitly or taken from
// DecimalSeparator, which the window sets from the user's regional settings.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/numbers/Extended.h"

// The program-wide decimal separator: the first character of the user's regional decimal
// separator, "." when the settings give none. Set by the window at start and on every change.
extern char16_t DecimalSeparator;

// Raised for every text that is not a number in the number-text form.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a number. Accepted exactly: any spaces; an optional "+" or "-"; a mantissa of digits,
// optionally followed by the separator and more digits, with at least a digit or the separator
// present (the separator alone reads as 0); an optional exponent of "E" or "e", an optional
// sign and digits; any spaces; the end. The value is the nearest Extended; a value beyond the
// extended range raises ConvertError, one below it reads as 0 (or a subnormal).
Extended ReadNumber(std::u16string_view text, char16_t separator);
inline Extended ReadNumber(std::u16string_view text) {
  return ReadNumber(text, DecimalSeparator);
}

// Writes a number: rounded to 15 significant digits with halves away from zero (on the exact
// value), trailing zeros dropped; fixed notation for magnitudes from 0.0001 up to but not
// including 10^15, otherwise scientific ("1E-5", "2,5E20"); "0" for zero (also −0); "-" only
// for negative values.
std::u16string WriteNumber(Extended value, char16_t separator);
inline std::u16string WriteNumber(Extended value) {
  return WriteNumber(value, DecimalSeparator);
}
