// The one way the plot traces flights: the flights layer of every redraw, with or without a
// flight in motion, and DrawFlight for a single flight, all go through TraceFlights. How the
// dots are worked out (TracedFlights.h, FlightSamples.h) stays behind it.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "model/FlightHistory.h"
#include "plot/TracedFlights.h"

class PlotImage;

// What TraceFlights draws: the flights at one pair of scale factors (of each row only Speed and
// Angle are read), flight Animated in motion (−1: none), the others shared out as Setup says.
struct FlightsToTrace {
  std::span<const FlightRow> Flights;
  double ScaleX = 0;  // [px/m]
  double ScaleY = 0;  // [px/m]
  int Animated = -1;
  TracingSetup Setup;
};

// Draws the flights in index order, each with a FlightPenWidth pen in the image's pen colour:
// pixel for pixel and with the current point where drawing them one after the other with
// DrawFlight leaves them. onTurn(i), if set, is called when flight i's turn comes, before its
// dots (the redraw selects the flight's colour there). The animated flight waits 50 counted
// milliseconds on the image's pacer before every sample, repaints and then gets its dot; when
// the pacer asks to stop, the flight ends there and the others are still drawn. The others are
// traced together before the first is drawn, on up to Setup's threads, and stamped in their
// turn; one that a later flight of the same speed and angle covers (not the animated one) is
// neither traced nor stamped, since nothing of it would show. A flight that cannot be set up (its
// flight time too large for a double) ends the layer where its turn comes: the flights before it
// drawn, onTurn called for it, its FloatError raised.
void TraceFlights(PlotImage& image, const FlightsToTrace& flights,
                  const std::function<void(std::size_t)>& onTurn = {});
