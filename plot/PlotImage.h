// The plot image: either empty (nothing painted, the window's background shows) or drawn, an
// 800 × 450 RGB32 surface with a pen and a current point. The first drawing access after a
// clearing creates a white surface with a solid black pen 1 px wide. Lines and text follow the
// plot's own rules (see LineTo and TextOut), not Qt's defaults. It knows nothing of flights.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <QImage>

#include "plot/PlotGeometry.h"

class PenStamp;
class TickCounter;

struct Rgb {
  std::uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What an animation waits with: the tick counter it reads, and the pause between two readings.
// Idle sleeps briefly (1 ms or less) and lets the window stay alive; it returns false when the
// animation must be cut short (the program is closing).
struct AnimationPacer {
  TickCounter* Ticks = nullptr;
  std::function<bool()> Idle;
};

class PlotImage {
 public:
  static constexpr int Width = PlotGeometry::Width;    // [px]
  static constexpr int Height = PlotGeometry::Height;  // [px]

  PlotImage();
  ~PlotImage();
  PlotImage(const PlotImage&) = delete;
  PlotImage& operator=(const PlotImage&) = delete;

  bool IsEmpty() const;
  // Discards the surface with its pen and current point; the image becomes empty.
  void Clear();

  void SetPenColor(Rgb color);
  void SetPenWidth(int width);  // [px]
  // The pen as the next line would use it (black, 1 px on an empty image).
  Rgb PenColor() const;
  int PenWidth() const;

  // Coordinates of any size are safe: what lies outside 0…799 × 0…449 is cut off.
  void MoveTo(std::int64_t x, std::int64_t y);
  // 1 px pen: covers the start point up to, but not including, the end point. Wider pen: a band
  // of the pen's width centred on the segment with a round end at both end points; a line from
  // a point to itself leaves a filled disc as wide as the pen, centred on the point.
  void LineTo(std::int64_t x, std::int64_t y);
  // The same as MoveTo(x, y) followed by LineTo(x, y), pixel for pixel, with (x, y) as the
  // current point afterwards; pens up to PenStamp::MaxWidth are stamped from a table.
  void Dot(std::int64_t x, std::int64_t y);
  // The dot of the current pen on this surface, for stamping many dots quickly. Requires a pen
  // of at most PenStamp::MaxWidth; valid until the image is cleared or its pen changes.
  PenStamp StampOfPen();
  // Fills a box of the text's width by one line height (13 px) with white, its top-left corner
  // at (x, y), then draws the text (UTF-8) in black, without smoothing.
  void TextOut(std::int64_t x, std::int64_t y, std::string_view text);
  // The width of TextOut's box for a text [px]: the text's advance in the label font.
  static int TextWidth(std::string_view text);

  // Shows the surface on the screen at once, through the hook the window installs.
  void Repaint();
  void SetRepaintHook(std::function<void()> hook);

  // The pacing of a flight traced in motion (TraceFlights, FlightTracing.h). Defaults to a steady
  // clock and a 1 ms sleep.
  void SetAnimationPacer(AnimationPacer pacer);
  const AnimationPacer& Pacer() const;

  // The surface; a null QImage while the image is empty.
  const QImage& Surface() const;
  // Shows what `other` shows, with its pen and current point: a copy of its pixels, into this
  // image's own surface where it has one of its own (no allocation). Keeps its hook and pacer.
  void CopyPicture(const PlotImage& other);

 private:
  struct State;
  std::unique_ptr<State> d_;
};
