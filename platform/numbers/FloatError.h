// Floating-point faults: one error type with a kind, and the checked operations that raise it.
// Underflow, denormal operands and inexact results are not faults and raise nothing.
#pragma once

#include <exception>

#include "platform/numbers/Extended.h"

enum class FloatErrorKind { InvalidOperation, DivisionByZero, Overflow };

// The exact message of each kind: "Invalid floating point operation",
// "Floating point division by zero", "Floating point overflow".
const char* FloatErrorMessage(FloatErrorKind kind);

class FloatError : public std::exception {
 public:
  explicit FloatError(FloatErrorKind kind) : kind_(kind) {}
  FloatErrorKind Kind() const { return kind_; }
  const char* what() const noexcept override { return FloatErrorMessage(kind_); }

 private:
  FloatErrorKind kind_;
};

// a / b in extended precision. Raises DivisionByZero for x / 0 with x ≠ 0, InvalidOperation
// for 0 / 0 or a NaN operand, Overflow when the quotient exceeds the extended range.
Extended CheckedDiv(Extended a, Extended b);

// a × b in extended precision. Raises InvalidOperation for a NaN operand or 0 × ∞, Overflow
// when the product exceeds the extended range.
Extended CheckedMul(Extended a, Extended b);

// Rounds an extended value to the nearest double (ties to even), as a store does. Raises
// Overflow when the value is too large for a double, InvalidOperation for NaN. Values too small
// for a double become subnormal or zero silently.
double StoreDouble(Extended x);
