// The five drawing procedures of the plot. Each takes the plot image first, keeps no state and
// changes nothing but the image's pixels and its pen. Scales are in [px/m]; speed in [m/s];
// angles in [rad]. Colour names are UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

class PlotImage;

// The axes with arrowheads and the titles "x, м" and "y, м". Leaves the pen black, 3 px.
void DrawAxes(PlotImage& image);

// Nine ticks on the horizontal axis and seven on the vertical one, with their metre labels for
// the given scales. Raises FloatError(DivisionByZero) for a zero scale, keeping what was drawn
// before. Leaves the pen black, 3 px.
void DrawScaleLabels(PlotImage& image, double ScaleX, double ScaleY);

// The grey grid (the extra markup). Leaves the pen grey, 1 px.
void DrawExtraMarkup(PlotImage& image);

// Sets the pen colour for one of the twelve colour names (matched whole, exactly, with case);
// any other name leaves the pen as it is.
void SelectPenColor(PlotImage& image, std::string_view ColorName);

// Traces one flight as dots 5 px across, one every 0.01 s of flight time, at the given scales.
// With Animate = 1 each dot waits 50 counted milliseconds and a repaint. Leaves the pen 5 px.
// Otherwise the dots are stamped at once, leaving out those that cannot change a pixel, and the
// flight ends early once its dots have passed the right edge for good; the current point is
// then left on the first sample past that edge instead of the last sample.
void DrawFlight(PlotImage& image, std::int32_t Animate, double Speed, double Angle, double ScaleX,
                double ScaleY);
