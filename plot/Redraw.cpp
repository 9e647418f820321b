/*
 * Rebuilds the plot image from stored flights by painting layers over one another, so the call
 * order decides what stays visible. One table row supplies the scale factors for both labels and
 * trajectories, which keeps them in agreement.
 */
#include "plot/Redraw.h"

#include <cstddef>
#include <span>

#include "model/FlightHistory.h"
#include "plot/Drawing.h"
#include "plot/FlightTracing.h"
#include "plot/PlotImage.h"

namespace {

void DrawLabels(PlotImage& image, const FlightRow& scales) {
  DrawScaleLabels(image, scales.ScaleX, scales.ScaleY);
}

void DrawGrid(PlotImage& image, const PlotLayers& layers) {
  // With GridOn false the grid's turn passes and the other layers keep their order.
  if (layers.GridOn) {
    DrawExtraMarkup(image);
  }
}

// Every flight in index order, each in its own colour, all at the same scale factors, the
// animated one in motion where its turn comes.
void DrawFlights(PlotImage& image, const FlightHistory& history, const PlotLayers& layers,
                 const FlightRow& scales) {
  // A negative count cast to size_t would become huge (−1 gives the type's maximum) and overrun
  // the table.
  if (layers.Flights <= 0) {
    return;
  }
  const FlightsToTrace flights{
      .Flights = std::span(history.FlightTable).first(static_cast<std::size_t>(layers.Flights)),
      .ScaleX = scales.ScaleX,
      .ScaleY = scales.ScaleY,
      .Animated = layers.Animated,
      .Setup = {.Threads = layers.Threads}};
  // The span starts at row 0, so i indexes FlightColors directly.
  TraceFlights(image, flights,
               [&](std::size_t i) { SelectPenColor(image, history.FlightColors[i]); });
}

}  // namespace

void DrawLayers(PlotImage& image, const FlightHistory& history, const PlotLayers& layers) {
  // The row is read unchecked and must exist even when Flights is 0, because every order draws
  // labels.
  const FlightRow& scales = history.FlightTable[layers.ScaleRow];
  switch (layers.Order) {
    case LayerOrder::LabelsGridFlights:
      DrawLabels(image, scales);
      DrawGrid(image, layers);
      DrawFlights(image, history, layers, scales);
      return;
    case LayerOrder::GridFlightsLabels:
      DrawGrid(image, layers);
      DrawFlights(image, history, layers, scales);
      DrawLabels(image, scales);
      return;
    case LayerOrder::LabelsFlightsGrid:
      DrawLabels(image, scales);
      DrawFlights(image, history, layers, scales);
      DrawGrid(image, layers);
      return;
    // GridOn has no effect here.
    case LayerOrder::LabelsFlights:
      DrawLabels(image, scales);
      DrawFlights(image, history, layers, scales);
      return;
  }
}

void RedrawPlot(PlotImage& image, const FlightHistory& history, const PlotLayers& layers) {
  // Without this, earlier trajectories would remain under the new ones.
  image.Clear();
  DrawAxes(image);
  DrawLayers(image, history, layers);
}
