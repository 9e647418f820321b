// Fills gaps of emscripten's older compiler and C++ library for the WebAssembly build, so that
// the sources stay as they are: std::bit_cast and std::make_unique_for_overwrite (missing from
// its library) and a __builtin_signbit that folds in constant expressions (its compiler cannot
// fold the builtin).
// Included before every C++ source of that build only.
#pragma once

#ifdef __cplusplus
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#ifndef __cpp_lib_smart_ptr_for_overwrite
namespace std {
template <class T>
requires(is_unbounded_array_v<T>) unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}
template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() {
  return unique_ptr<T>(new T);
}
}  // namespace std
#endif

namespace flight_wasm {
// The sign bit of a floating-point value, also in a constant expression: the top bit of its
// representation (the highest byte lies last on WebAssembly, which is little-endian).
template <class T>
constexpr bool SignBit(T value) noexcept {
  if constexpr (sizeof(T) == 4) {
    return (__builtin_bit_cast(std::uint32_t, static_cast<float>(value)) >> 31) != 0;
  } else if constexpr (sizeof(T) == 8) {
    return (__builtin_bit_cast(std::uint64_t, static_cast<double>(value)) >> 63) != 0;
  } else {
    struct Halves {
      std::uint64_t Low, High;
    };
    static_assert(sizeof(T) == sizeof(Halves));
    return (__builtin_bit_cast(Halves, value).High >> 63) != 0;
  }
}
}  // namespace flight_wasm
#define __builtin_signbit(x) (::flight_wasm::SignBit(x))
#endif
