// One redraw of the plot from the flight history: the layers above the axes, in the order a
// command draws them. Every command, the screenshot tool and the benchmarks redraw through
// here, so each order is written once. Reads the history; changes only the image.
#pragma once

#include <span>

struct FlightHistory;
class PlotImage;

// The layers above the axes, in the order each command draws them.
enum class LayerOrder {
  LabelsGridFlights,  // Calculate, Previous and the two maximum commands
  GridFlightsLabels,  // Next: the labels last, above the trajectories
  LabelsFlightsGrid,  // markup on: the grid last, above the trajectories
  LabelsFlights,      // markup off: no grid
};

// One layer above the axes.
enum class Layer { Labels, Grid, Flights };

// The layers of an order, in the order they are drawn; the grid's place is there whether or not
// the grid is on. Every drawing of the plot, on the image or painted for the printed page, takes
// its order from here.
std::span<const Layer> LayersInOrder(LayerOrder order);

// What one redraw shows: the stored flights 0 … Flights − 1, each in its own colour, at the
// scale factors of row ScaleRow; the grid where the order has a place for it and GridOn is set
// (markup on sets it, markup off clears it); flight Animated traced in motion (−1: none). The
// flights are traced on up to Threads threads (0: as many as the process can run at once; 1:
// the caller's alone) and stamped in index order: the picture does not depend on the number.
struct PlotLayers {
  LayerOrder Order = LayerOrder::LabelsGridFlights;
  int Flights = 0;
  int ScaleRow = 0;
  bool GridOn = false;
  int Animated = -1;
  int Threads = 0;
};

// Draws the layers on an image that already shows the axes.
void DrawLayers(PlotImage& image, const FlightHistory& history, const PlotLayers& layers);
// Draws the given part of the layers, in its order, on an image that shows what lies below it.
// The same name: the page's build lets a flight in motion wait in the functions of that name.
void DrawLayers(PlotImage& image, const FlightHistory& history, const PlotLayers& layers,
                std::span<const Layer> part);

// A whole redraw: clears the image, draws the axes, then the layers.
void RedrawPlot(PlotImage& image, const FlightHistory& history, const PlotLayers& layers);
