// The plot painted with a QPainter at any resolution, for a printed page: the same axes, ticks,
// labels, grid and dots as the 800 × 450 image, in the same order of layers, but as shapes and
// text instead of pixels, so that a printer draws them at its own resolution. The painter's
// units are the image's pixels (the caller scales the painter to the page): pixel (c, r) of the
// image is the unit square from (c, r) to (c + 1, r + 1), and where the image rounds a place to
// a pixel, here it stands where the model puts it, unrounded.
#pragma once

#include <QColor>
#include <QPointF>

#include "platform/numbers/Extended.h"
#include "plot/Redraw.h"

struct FlightHistory;
struct FlightRow;
class QPainter;

// What the plot shows: nothing (an empty image), the bare axes, or the axes and the layers.
struct ShownPlot {
  enum class Shows { Nothing, AxesOnly, Flights };
  Shows What = Shows::Nothing;
  PlotLayers Layers{};
};

// The point x metres along and y metres up at the scales of `scales` (ScaleX, ScaleY), in the
// image's units: the centre of the origin's pixel (10.5, 420.5) plus x × ScaleX to the right
// and y × ScaleY up, the products in extended precision as the image's dots take them. The dot
// of a sample stands on the pixel that holds this point.
QPointF PlotPoint(const FlightRow& scales, Extended x, Extended y);

// Paints the plot into the unit rectangle 0 … 800 × 0 … 450 of the painter: a white ground and,
// as `shown` says, the axes and the layers. Clips to that rectangle and leaves the painter as
// it found it. Raises FloatError where the image's drawing would (a zero scale).
void PaintPlot(QPainter& painter, const FlightHistory& history, const ShownPlot& shown);

// The colour a flight's dots are painted in: its colour name's pen colour, or, for a name not
// in the colour table, the colour the pen had before, as the image's drawing leaves it.
QColor FlightPaintColour(const FlightHistory& history, const ShownPlot& shown, int flight);
