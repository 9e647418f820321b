// Pixel helpers shared by the plot tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>

#include <QImage>
#include <QRect>

#include "model/FlightFormulas.h"
#include "platform/numbers/FloatError.h"
#include "plot/PlotImage.h"

inline Rgb PixelAt(const PlotImage& image, int x, int y) {
  const QRgb p = image.Surface().pixel(x, y);
  return Rgb{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
             static_cast<std::uint8_t>(qBlue(p))};
}

inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Grey{128, 128, 128};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Blue{0, 0, 255};

inline bool IsSet(const PlotImage& image, int x, int y) {
  return !(PixelAt(image, x, y) == White);
}

// Visits every pixel of the surface.
inline void ForEachPixel(const std::function<void(int, int)>& visit) {
  for (int y = 0; y < PlotImage::Height; ++y) {
    for (int x = 0; x < PlotImage::Width; ++x) {
      visit(x, y);
    }
  }
}

// The pixels of the whole surface that are not white.
inline int CountSet(const PlotImage& image) {
  int count = 0;
  ForEachPixel([&](int x, int y) { count += IsSet(image, x, y) ? 1 : 0; });
  return count;
}

// The dot that a 5 px pen leaves for a line from a point to itself: a 5 × 5 square without its
// corners, centred on the point.
inline bool InDot(std::int64_t dx, std::int64_t dy) {
  return std::llabs(dx) <= 2 && std::llabs(dy) <= 2 &&
         !(std::llabs(dx) == 2 && std::llabs(dy) == 2);
}

// Whether two surfaces agree on every pixel of `area`.
inline bool SameArea(const QImage& a, const QImage& b, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return false;
      }
    }
  }
  return true;
}

// An angle in degrees as Calculate stores it [rad].
inline double Radians(double degrees) {
  return StoreDouble(DegreesToRadians(degrees));
}

struct Scales {
  double x, y;  // [px/m]
};

// A flight's own scale factors, as Calculate stores them.
inline Scales OwnScalesOf(double speed, double angle) {
  return {ScaleFactor(RangePixels, StoreDouble(FlightRange(speed, angle))),
          ScaleFactor(HeightPixels, StoreDouble(FlightHeight(speed, angle)))};
}

inline Scales OwnScales(double speed, double degrees) {
  return OwnScalesOf(speed, Radians(degrees));
}
