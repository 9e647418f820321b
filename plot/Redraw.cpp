#include "plot/Redraw.h"

#include "model/FlightHistory.h"
#include "plot/Drawing.h"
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

// Every flight in index order, each in its own colour, all at the same scale factors; the
// animated one is traced in motion where its turn comes.
void DrawFlights(PlotImage& image, const FlightHistory& history, const PlotLayers& layers,
                 const FlightRow& scales) {
  for (int i = 0; i < layers.Flights; ++i) {
    const FlightRow& flight = history.FlightTable[i];
    SelectPenColor(image, history.FlightColors[i]);
    DrawFlight(image, i == layers.Animated ? 1 : 0, flight.Speed, flight.Angle, scales.ScaleX,
               scales.ScaleY);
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
