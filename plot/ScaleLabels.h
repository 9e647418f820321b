// The metre labels of the tick marks: the value a tick shows and its text. Draws nothing;
// DrawScaleLabels writes these texts beside its ticks.
#pragma once

#include <string>

struct ScaleLabel {
  double Value;         // [m] rounded to the label's decimals
  std::u16string Text;  // in the number-text form, with DecimalSeparator
};

// The decimals for a tick step d [m]: 1 when d ≥ 1, otherwise the number of times d must be
// multiplied by 10 (each product stored as a double) to reach 1. Never below 1.
int LabelDecimals(double Step);

// The label of a tick at v [m] on an axis whose tick step is d [m].
ScaleLabel MakeScaleLabel(double Step, double Value);

// The label of horizontal tick i (0…8, at column 10 + 90 i): step 720 / (8 × ScaleX), value
// (i × 720) / (8 × ScaleX), each quotient in extended precision and stored. Raises
// FloatError(DivisionByZero) for ScaleX = 0.
ScaleLabel HorizontalTickLabel(double ScaleX, int i);

// The label of vertical tick i (1…7, at row 420 − 50 i): step 400 / (8 × ScaleY), value
// (i × 400) / (8 × ScaleY). Raises FloatError(DivisionByZero) for ScaleY = 0.
ScaleLabel VerticalTickLabel(double ScaleY, int i);
