#include "plot/Redraw.h"

#include <cstddef>
#include <exception>
#include <vector>

#include "model/FlightHistory.h"
#include "platform/numbers/FloatError.h"
#include "plot/Drawing.h"
#include "plot/FlightSamples.h"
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

// Every flight in index order, each in its own colour, all at the same scale factors, with the
// pixels of DrawFlight for each; the animated one is traced in motion where its turn comes. The
// others are traced first, on several threads from one shared table of sample times, then
// stamped one after the other. A flight whose set-up fails (its flight time too large for a
// double) ends the layer as DrawFlight would: the flights before it drawn, its colour selected.
void DrawFlights(PlotImage& image, const FlightHistory& history, const PlotLayers& layers,
                 const FlightRow& scales) {
  if (layers.Flights <= 0) {
    return;
  }
  std::vector<TracedFlight> flights;
  flights.reserve(static_cast<std::size_t>(layers.Flights));
  std::exception_ptr failure;
  for (int i = 0; i < layers.Flights; ++i) {
    const FlightRow& flight = history.FlightTable[i];
    try {
      flights.emplace_back(flight.Speed, flight.Angle, scales.ScaleX, scales.ScaleY);
    } catch (const FloatError&) {
      failure = std::current_exception();
      break;
    }
  }
  const TracedFlights traced(flights, layers.Animated, PlotImage::ShapeOfPen(FlightPenWidth),
                             TracingSetup{.Threads = layers.Threads});
  for (std::size_t i = 0; i < flights.size(); ++i) {
    SelectPenColor(image, history.FlightColors[i]);
    if (static_cast<int>(i) == layers.Animated) {
      const FlightRow& flight = history.FlightTable[i];
      DrawFlight(image, 1, flight.Speed, flight.Angle, scales.ScaleX, scales.ScaleY);
    } else {
      traced.Stamp(image, i);
    }
  }
  if (failure) {
    SelectPenColor(image, history.FlightColors[flights.size()]);
    std::rethrow_exception(failure);
  }
}

}  // namespace

void DrawLayers(PlotImage& image, const FlightHistory& history, const PlotLayers& layers) {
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
    case LayerOrder::LabelsFlights:
      DrawLabels(image, scales);
      DrawFlights(image, history, layers, scales);
      return;
  }
}

void RedrawPlot(PlotImage& image, const FlightHistory& history, const PlotLayers& layers) {
  image.Clear();
  DrawAxes(image);
  DrawLayers(image, history, layers);
}
