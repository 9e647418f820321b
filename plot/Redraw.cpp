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
  if (layers.GridOn) {
    DrawExtraMarkup(image);
  }
}

// Every flight in index order, each in its own colour, all at the same scale factors, the
// animated one in motion where its turn comes.
void DrawFlights(PlotImage& image, const FlightHistory& history, const PlotLayers& layers,
                 const FlightRow& scales) {
  if (layers.Flights <= 0) {
    return;
  }
  const FlightsToTrace flights{
      .Flights = std::span(history.FlightTable).first(static_cast<std::size_t>(layers.Flights)),
      .ScaleX = scales.ScaleX,
      .ScaleY = scales.ScaleY,
      .Animated = layers.Animated,
      .Setup = {.Threads = layers.Threads}};
  TraceFlights(image, flights,
               [&](std::size_t i) { SelectPenColor(image, history.FlightColors[i]); });
}

}  // namespace

std::span<const Layer> LayersInOrder(LayerOrder order) {
  static constexpr Layer LabelsGridFlights[] = {Layer::Labels, Layer::Grid, Layer::Flights};
  static constexpr Layer GridFlightsLabels[] = {Layer::Grid, Layer::Flights, Layer::Labels};
  static constexpr Layer LabelsFlightsGrid[] = {Layer::Labels, Layer::Flights, Layer::Grid};
  static constexpr Layer LabelsFlights[] = {Layer::Labels, Layer::Flights};
  switch (order) {
    case LayerOrder::LabelsGridFlights:
      return LabelsGridFlights;
    case LayerOrder::GridFlightsLabels:
      return GridFlightsLabels;
    case LayerOrder::LabelsFlightsGrid:
      return LabelsFlightsGrid;
    case LayerOrder::LabelsFlights:
      return LabelsFlights;
  }
  return {};
}

void DrawLayers(PlotImage& image, const FlightHistory& history, const PlotLayers& layers) {
  const FlightRow& scales = history.FlightTable[layers.ScaleRow];
  for (const Layer layer : LayersInOrder(layers.Order)) {
    switch (layer) {
      case Layer::Labels:
        DrawLabels(image, scales);
        break;
      case Layer::Grid:
        DrawGrid(image, layers);
        break;
      case Layer::Flights:
        DrawFlights(image, history, layers, scales);
        break;
    }
  }
}

void RedrawPlot(PlotImage& image, const FlightHistory& history, const PlotLayers& layers) {
  image.Clear();
  DrawAxes(image);
  DrawLayers(image, history, layers);
}
