#include "plot/ScaleLabels.h"

#include "platform/numbers/Extended.h"
#include "platform/numbers/FloatError.h"
#include "platform/numbers/NumberText.h"
#include "platform/numbers/Rounding.h"
#include "plot/PlotGeometry.h"

namespace {

// The step and the value of a tick whose axis divides `pixels` [px] into 8 steps at `scale`
// [px/m]: pixels / (8 × scale) and (i × pixels) / (8 × scale). The step is divided first, so a
// zero scale fails there.
ScaleLabel TickLabel(Extended pixels, double scale, int i) {
  const Extended eightScales = PlotGeometry::LabelSteps * Extended(scale);
  const double step = StoreDouble(CheckedDiv(pixels, eightScales));
  const double value = StoreDouble(CheckedDiv(i * pixels, eightScales));
  return MakeScaleLabel(step, value);
}

}  // namespace

int LabelDecimals(double Step) {
  if (Step >= 1) {
    return 1;
  }
  // Only a positive step ever reaches 1; a zero or negative one (from an infinite or negative
  // scale, which no flight has) would loop forever, so it keeps the one decimal.
  if (!(Step > 0)) {
    return 1;
  }
  int decimals = 0;
  while (Step < 1) {
    Step = StoreDouble(Step * Extended(10));
    ++decimals;
  }
  return decimals;
}

ScaleLabel MakeScaleLabel(double Step, double Value) {
  const double rounded = RoundToDigit(Value, -LabelDecimals(Step));
  return {rounded, WriteNumber(rounded)};
}

ScaleLabel HorizontalTickLabel(double ScaleX, int i) {
  return TickLabel(PlotGeometry::HorizontalLabelSpan, ScaleX, i);
}

ScaleLabel VerticalTickLabel(double ScaleY, int i) {
  return TickLabel(PlotGeometry::VerticalLabelSpan, ScaleY, i);
}
