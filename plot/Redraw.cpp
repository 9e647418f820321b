#include "plot/Redraw.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/FlightHistory.h"
#include "platform/numbers/NumberText.h"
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
  DrawLayers(image, history, layers, LayersInOrder(layers.Order));
}

void DrawLayers(PlotImage& image, const FlightHistory& history, const PlotLayers& layers,
                std::span<const Layer> part) {
  const FlightRow& scales = history.FlightTable[layers.ScaleRow];
  for (const Layer layer : part) {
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
  // What lies below the flights (the white surface, the axes and the layers before the flights)
  // depends on nothing but those layers, the scale factors, the grid's flag and the labels'
  // decimal separator: a redraw with the same ones paints it again pixel for pixel and leaves
  // the same pen and current point. The last one of each order is kept per thread and copied in
  // instead, as most commands redraw at the scale of the one before (Previous and Next, whose
  // orders differ, in turn); kept only once drawn whole, so a redraw that fails on its way
  // leaves the image as it always did.
  struct Background {
    LayerOrder order{};
    std::uint64_t scaleX = 0, scaleY = 0;
    bool gridOn = false;
    char16_t separator = 0;
    PlotImage picture;
  };
  thread_local Background keptOfOrder[4];  // one for each order, by its number
  Background& kept = keptOfOrder[static_cast<std::size_t>(layers.Order) % std::size(keptOfOrder)];
  const FlightRow& scales = history.FlightTable[layers.ScaleRow];
  const std::span<const Layer> order = LayersInOrder(layers.Order);
  std::size_t first = 0;  // the flights' place in the order (its length where it has none)
  while (first < order.size() && order[first] != Layer::Flights) {
    ++first;
  }
  const std::span<const Layer> below = order.first(first);
  const std::uint64_t scaleX = std::bit_cast<std::uint64_t>(scales.ScaleX);
  const std::uint64_t scaleY = std::bit_cast<std::uint64_t>(scales.ScaleY);
  if (!kept.picture.IsEmpty() && kept.order == layers.Order && kept.scaleX == scaleX &&
      kept.scaleY == scaleY && kept.gridOn == layers.GridOn && kept.separator == DecimalSeparator) {
    image.CopyPicture(kept.picture);
  } else {
    image.Clear();
    DrawAxes(image);
    DrawLayers(image, history, layers, below);
    kept.picture.CopyPicture(image);
    kept.order = layers.Order;
    kept.scaleX = scaleX;
    kept.scaleY = scaleY;
    kept.gridOn = layers.GridOn;
    kept.separator = DecimalSeparator;
  }
  DrawLayers(image, history, layers, order.subspan(first));
}
