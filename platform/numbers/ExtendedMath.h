// Sine, cosine and powers of ten in Extended, each the exact value rounded to nearest with ties
// to even (correctly rounded), so the same on every machine and C library. Computed on integers
// only, through DecomposeFields/ComposeFields; no Extended arithmetic inside. Raises nothing.
#pragma once

#include "platform/numbers/Extended.h"

// sin x for every finite x [rad]; ±0 stays ±0, ∞ and NaN give NaN.
Extended SinExt(Extended x);

// cos x for every finite x [rad]; ∞ and NaN give NaN.
Extended CosExt(Extended x);

// 10^n for n ≥ 0; +∞ beyond the extended range (n > 4932).
Extended Pow10Ext(int n);
