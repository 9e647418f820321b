// The point readout: while the pointer rests on the plot, a tooltip tells what lies under it at
// the scale the plot was last drawn at (ShownScale). On or beside a dot of a shown flight, that
// dot's sample as the model has it: the flight's number, the time since launch, the place and
// the two components of the velocity («Полёт 2: t = 0,72 с; x = 5,091 м; y = 2,551 м;
// vx = 7,071 м/с; vy = 0,015 м/с»); elsewhere the place under the pointer in metres, e.g.
// «x = 12,345 м; y = 3,210 м». Numbers with the regional decimal separator, the time with two
// decimals and the rest with three. It shows nothing over an empty plot or the bare axes, no
// place outside the quadrant of the axes (left of the vertical axis, below the horizontal one),
// nothing while a command runs, and nothing once the pointer has left the plot. It changes
// nothing of the window: no state, no pixel of the plot; the tooltip is a window of its own.
#pragma once

#include "plot/Redraw.h"

class ImageControl;

// The scale factors [px/m] the plot was last drawn at, those of its labels and trajectories, and
// the redraw's layers (which flights, in which order, the grid); Shown is false while the plot
// shows no scale (empty, or the bare axes of a refused Calculate). The printed page paints the
// plot from it.
// Program-wide beside the window's flags (body.cpp): the commands note it as they draw, and the
// readout and the lesson's printed page read it.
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
