// Helpers shared by the fuzz targets: turning fuzz bytes into a separator, reporting a broken
// property (which aborts, so that libFuzzer keeps the input), and printable forms of values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/numbers/Extended.h"

// The separator chosen by a control byte: ',' when bit 1 is clear, '.' when it is set, so that a
// seed file whose first byte is the separator itself reads as that separator.
inline char16_t SeparatorOf(std::uint8_t control) {
  return (control & 2) != 0 ? u'.' : u',';
}

// Reads a fuzz input from the front, big-endian; past its end every byte reads as 0, so that
// every input, however short, is a whole case.
class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The next `count` bytes (at most 8) as one number.
  std::uint64_t Take(int count) {
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
      v = (v << 8) | (position_ < size_ ? data_[position_++] : 0);
    }
    return v;
  }
  // The next 8 bytes as the bits of a double.
  double Raw() {
    const std::uint64_t bits = Take(8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Prints what broke and aborts.
[[noreturn]] void FuzzFail(const char* property, const std::string& details);

// The text in double quotes, printable ASCII as it stands and every other character as \uXXXX.
std::string Quoted(std::u16string_view text);

// A value with all its digits and in hexadecimal, such as "0.1 (0xc.cc...p-7)".
std::string Describe(long double value);

// The same for an Extended, through long double, which holds every value of either Extended type
// exactly.
inline std::string Shown(Extended x) {
  return Describe(static_cast<long double>(x));
}
