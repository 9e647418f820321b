// The point readout: while the pointer rests on the plot, a tooltip tells where it points in
// metres at the scale the plot was last drawn at (ShownScale), e.g. «x = 12,345 м; y = 3,210 м»
// with the regional decimal separator and three decimals. It shows nothing over an empty plot or
// the bare axes, outside the quadrant of the axes (left of the vertical axis, below the
// horizontal one), while a command runs, and once the pointer has left the plot. It changes
// nothing of the window: no state, no pixel of the plot; the tooltip is a window of its own.
#pragma once

#include "plot/Redraw.h"

class ImageControl;

// The scale factors [px/m] the plot was last drawn at, those of its labels and trajectories, and
// the redraw's layers (which flights, in which order, the grid); Shown is false while the plot
// shows no scale (empty, or the bare axes of a refused Calculate). The printed page paints the
// plot from it.
// Program-wide beside the window's flags (body.cpp): the commands note it as they draw, and only
// the readout reads it.
struct PlotScale {
  bool Shown = false;
  double ScaleX = 0.0;  // [px/m]
  double ScaleY = 0.0;  // [px/m]
  PlotLayers Layers{};
};
extern PlotScale ShownScale;

// Starts the readout on the window's plot. Called once, at the end of the window's constructor;
// takes the plot alone, so that this unit and the window's do not include each other.
void AttachPointReadout(ImageControl& plot);
