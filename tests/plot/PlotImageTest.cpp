// The plot image: its empty and drawn states, and its line and text rules on the real surface;
// the line rules alone on a surface of 9 × 7 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PlotTestSupport.h"
#include "platform/numbers/Extended.h"
#include "plot/PlotImage.h"
#include "plot/Raster.h"

namespace {

// ---- Empty and drawn ----------------------------------------------------------------------

struct FirstAccess {
  const char* name;
  std::function<void(PlotImage&)> access;
  // Tests are listed by the row's name.
  friend void PrintTo(const FirstAccess& c, std::ostream* os) { *os << c.name; }
};

class FirstDrawingAccess : public testing::TestWithParam<FirstAccess> {};

// Any pen setting or drawing operation on an empty image creates the 800 × 450 white surface.
TEST_P(FirstDrawingAccess, CreatesAWhiteSurface) {
  PlotImage image;
  ASSERT_TRUE(image.IsEmpty());
  ASSERT_TRUE(image.Surface().isNull());
  GetParam().access(image);
  ASSERT_FALSE(image.IsEmpty());
  const QImage& surface = image.Surface();
  EXPECT_EQ(surface.width(), 800);
  EXPECT_EQ(surface.height(), 450);
  EXPECT_EQ(surface.format(), QImage::Format_RGB32);
  // Away from (400, 300), where the operations below may draw, every pixel is white.
  int stray = 0;
  ForEachPixel([&](int x, int y) {
    if ((std::abs(x - 400) > 60 || std::abs(y - 300) > 20) && IsSet(image, x, y)) {
      ++stray;
    }
  });
  EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, FirstDrawingAccess,
    testing::Values(FirstAccess{"SetPenColor", [](PlotImage& i) { i.SetPenColor(Red); }},
                    FirstAccess{"SetPenWidth", [](PlotImage& i) { i.SetPenWidth(5); }},
                    FirstAccess{"MoveTo", [](PlotImage& i) { i.MoveTo(400, 300); }},
                    FirstAccess{"LineTo", [](PlotImage& i) { i.LineTo(0, 0); }},
                    FirstAccess{"TextOut", [](PlotImage& i) { i.TextOut(400, 300, "x, м"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlotImage, ClearDiscardsTheSurfaceAndItsPen) {
  PlotImage image;
  image.SetPenColor(Red);
  image.SetPenWidth(5);
  image.MoveTo(100, 100);
  image.LineTo(200, 100);
  image.Clear();
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_TRUE(image.Surface().isNull());
  EXPECT_EQ(image.PenColor(), Black);
  EXPECT_EQ(image.PenWidth(), 1);

  // The next access starts over: white, and a black pen 1 px wide.
  image.MoveTo(300, 300);
  EXPECT_EQ(CountSet(image), 0);
  EXPECT_EQ(image.PenColor(), Black);
  EXPECT_EQ(image.PenWidth(), 1);
  image.LineTo(310, 300);
  EXPECT_EQ(CountSet(image), 10);
  EXPECT_EQ(PixelAt(image, 300, 300), Black);
}

TEST(PlotImage, RepaintCallsTheHookAndDrawsNothing) {
  PlotImage image;
  int repaints = 0;
  image.SetRepaintHook([&] { ++repaints; });
  image.Repaint();
  EXPECT_EQ(repaints, 1);
  EXPECT_TRUE(image.IsEmpty());
  image.MoveTo(0, 0);
  image.Repaint();
  EXPECT_EQ(repaints, 2);
  EXPECT_EQ(CountSet(image), 0);
}

// ---- 1 px lines ------------------------------------------------------------------------------

struct ThinLineCase {
  const char* name;
  int dx, dy;  // from the start (400, 200) to the end
  // Tests are listed by the row's name.
  friend void PrintTo(const ThinLineCase& c, std::ostream* os) { *os << c.name; }
};

class ThinLine : public testing::TestWithParam<ThinLineCase> {};

// A 1 px line covers its start point and not its end point, one pixel per step along its
// longer side, each within half a pixel of the ideal segment.
TEST_P(ThinLine, CoversTheStartButNotTheEnd) {
  const ThinLineCase& c = GetParam();
  const int x0 = 400, y0 = 200, x1 = x0 + c.dx, y1 = y0 + c.dy;
  PlotImage image;
  image.MoveTo(x0, y0);
  image.LineTo(x1, y1);
  EXPECT_EQ(PixelAt(image, x0, y0), Black);
  EXPECT_EQ(PixelAt(image, x1, y1), White);
  EXPECT_EQ(CountSet(image), std::max(std::abs(c.dx), std::abs(c.dy)));
  const double length = std::hypot(c.dx, c.dy);
  ForEachPixel([&](int x, int y) {
    if (IsSet(image, x, y)) {
      // Distance along the minor axis is at most 0.5; across the line, at most 0.5 too.
      const double across = std::abs((x - x0) * c.dy - (y - y0) * c.dx) / length;
      EXPECT_LE(across, 0.5 + 1e-9) << x << "," << y;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Plot, ThinLine,
    testing::Values(ThinLineCase{"Right", 10, 0}, ThinLineCase{"Left", -10, 0},
                    ThinLineCase{"Down", 0, 10}, ThinLineCase{"Up", 0, -10},
                    ThinLineCase{"DownRight", 10, 10}, ThinLineCase{"UpLeft", -10, -10},
                    ThinLineCase{"DownLeft", -10, 10}, ThinLineCase{"UpRight", 10, -10},
                    ThinLineCase{"ShallowRightUp", 17, -5}, ThinLineCase{"SteepLeftDown", -4, 13}),
    [](const auto& info) { return std::string(info.param.name); });

// In a polyline each joint is covered by the line that starts there.
TEST(PlotImage, PolylineCoversItsJointsOnce) {
  PlotImage image;
  image.MoveTo(100, 100);
  image.LineTo(110, 100);
  image.LineTo(110, 110);
  EXPECT_EQ(PixelAt(image, 110, 100), Black);
  EXPECT_EQ(PixelAt(image, 110, 110), White);
  EXPECT_EQ(CountSet(image), 20);
}

TEST(PlotImage, ThinLineFromAPointToItselfDrawsNothing) {
  PlotImage image;
  image.MoveTo(100, 100);
  image.LineTo(100, 100);
  EXPECT_EQ(CountSet(image), 0);
}

// ---- Wide lines and dots ---------------------------------------------------------------------

// Every pixel within width / 2 − 0.5 of the segment is set and none beyond width / 2: a band
// centred on the segment, with round ends, alike on both sides.
void ExpectBand(const PlotImage& image, double x0, double y0, double x1, double y1, int width) {
  const double ex = x1 - x0, ey = y1 - y0, length2 = ex * ex + ey * ey;
  ForEachPixel([&](int x, int y) {
    const double t = std::clamp(((x - x0) * ex + (y - y0) * ey) / length2, 0.0, 1.0);
    const double distance = std::hypot(x - x0 - t * ex, y - y0 - t * ey);
    if (distance <= width / 2.0 - 0.5) {
      ASSERT_TRUE(IsSet(image, x, y)) << x << "," << y;
    } else if (distance > width / 2.0) {
      ASSERT_FALSE(IsSet(image, x, y)) << x << "," << y;
    }
  });
}

// The dot of a 5 px pen is pinned: a 5 × 5 square without its corners, centred on the point,
// and nothing around it.
TEST(PlotImage, DotOfAFivePixelPenIsAPinnedDisc) {
  PlotImage image;
  image.SetPenWidth(5);
  image.MoveTo(400, 200);
  image.LineTo(400, 200);
  const char* const pattern[] = {
      ".......",  //
      "..###..",  //
      ".#####.",  //
      ".#####.",  // the point itself is the centre of this row
      ".#####.",  //
      "..###..",  //
      ".......",  //
  };
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 7; ++column) {
      EXPECT_EQ(IsSet(image, 397 + column, 197 + row), pattern[row][column] == '#')
          << "at " << 397 + column << "," << 197 + row;
    }
  }
  EXPECT_EQ(CountSet(image), 21);
}

TEST(PlotImage, DotOfAThreePixelPenIsAFullSquare) {
  PlotImage image;
  image.SetPenWidth(3);
  image.MoveTo(50, 60);
  image.LineTo(50, 60);
  EXPECT_EQ(CountSet(image), 9);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      EXPECT_TRUE(IsSet(image, 50 + dx, 60 + dy));
    }
  }
}

// A dot on the corner of the surface keeps its visible quarter.
TEST(PlotImage, DotOnTheCornerIsCutOff) {
  PlotImage image;
  image.SetPenWidth(5);
  image.MoveTo(0, 0);
  image.LineTo(0, 0);
  EXPECT_EQ(CountSet(image), 8);  // offsets 0…2 × 0…2 without the corner (2, 2)
}

// A 3 px line along a row is three rows thick, covers both end points and gets a round end
// one pixel beyond each.
TEST(PlotImage, WideHorizontalLineIsACentredBandWithRoundEnds) {
  PlotImage image;
  image.SetPenWidth(3);
  image.MoveTo(100, 100);
  image.LineTo(200, 100);
  ForEachPixel([&](int x, int y) {
    const bool expected = x >= 99 && x <= 201 && y >= 99 && y <= 101;
    ASSERT_EQ(IsSet(image, x, y), expected) << x << "," << y;
  });
}

// A wide slanted line covers every pixel within width / 2 − 0.5 of the segment and none
// beyond width / 2, on both sides alike.
TEST(PlotImage, WideSlantedLineIsABandCentredOnTheSegment) {
  const int x0 = 300, y0 = 300, x1 = 370, y1 = 260;
  PlotImage image;
  image.SetPenWidth(5);
  image.MoveTo(x0, y0);
  image.LineTo(x1, y1);
  ExpectBand(image, x0, y0, x1, y1, 5);
  EXPECT_TRUE(IsSet(image, x0, y0));
  EXPECT_TRUE(IsSet(image, x1, y1));
}

// ---- Wide lines against their rule, pixel for pixel ------------------------------------------

// The wide-line rule evaluated for every pixel near a segment, in the very arithmetic of the
// plot image: a pixel is covered when its centre lies within width / 2 of the segment. Only for
// segments whose ends lie close enough to the surface that nothing is cut off first.
void WideLineByRule(QImage& expected, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                    std::int64_t y1, int width, Rgb color) {
  using L = Extended;
  expected.fill(QColor(255, 255, 255));
  const L radius = L(width) / 2;
  const L centre = width % 2 == 0 ? L(0.5) : L(0);
  const L ax = L(x0), ay = L(y0), bx = L(x1), by = L(y1);
  const L ex = bx - ax, ey = by - ay;
  const L lengthSquared = ex * ex + ey * ey;
  const L radiusSquared = radius * radius;
  // Well beyond any pixel the rule can cover.
  const int reach = width / 2 + 3;
  for (std::int64_t y = std::min(y0, y1) - reach; y <= std::max(y0, y1) + reach; ++y) {
    for (std::int64_t x = std::min(x0, x1) - reach; x <= std::max(x0, x1) + reach; ++x) {
      if (x < 0 || x >= PlotImage::Width || y < 0 || y >= PlotImage::Height) {
        continue;
      }
      const L px = x + centre - ax, py = y + centre - ay;
      L t = lengthSquared > 0 ? (px * ex + py * ey) / lengthSquared : 0;
      t = std::clamp<L>(t, 0, 1);
      const L qx = px - t * ex, qy = py - t * ey;
      if (qx * qx + qy * qy <= radiusSquared) {
        expected.setPixel(static_cast<int>(x), static_cast<int>(y),
                          qRgb(color.R, color.G, color.B));
      }
    }
  }
}

// Every wide line leaves exactly the pixels of the rule, however the line is stepped: the
// plot's own strokes, and short lines of every width at every edge and corner, in all
// directions. Stands for every shortcut the line may take past pixels it cannot cover.
TEST(WideLine, CoversExactlyThePixelsOfItsRule) {
  struct Segment {
    std::int64_t x0, y0, x1, y1;
    int width;
  };
  std::vector<Segment> segments = {
      {10, 420, 10, 10, 3},    {10, 10, 5, 20, 3},      {10, 10, 15, 20, 3},
      {10, 420, 790, 420, 3},  {790, 420, 780, 415, 3}, {790, 420, 780, 425, 3},
      {100, 415, 100, 425, 3}, {15, 370, 5, 370, 3},    {389, 21, 389, 21, 5},
      {0, 0, 799, 449, 2},     {799, 0, 0, 449, 7},     {400, 225, 400, 225, 12}};
  std::uint64_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::int64_t>((seed >> 33) % static_cast<std::uint64_t>(range));
  };
  const std::int64_t corners[][2] = {{0, 0},   {799, 0},   {0, 449}, {799, 449},
                                     {400, 0}, {400, 449}, {0, 225}, {799, 225}};
  for (int width = 2; width <= 9; ++width) {
    for (const auto& corner : corners) {
      for (int i = 0; i < 6; ++i) {
        const std::int64_t x0 = std::clamp<std::int64_t>(corner[0] - 3 + next(8), -3, 802);
        const std::int64_t y0 = std::clamp<std::int64_t>(corner[1] - 3 + next(8), -3, 452);
        const std::int64_t x1 = std::clamp<std::int64_t>(x0 - 12 + next(25), -3, 802);
        const std::int64_t y1 = std::clamp<std::int64_t>(y0 - 12 + next(25), -3, 452);
        segments.push_back({x0, y0, x1, y1, width});
      }
    }
  }
  PlotImage image;
  QImage expected(PlotImage::Width, PlotImage::Height, QImage::Format_RGB32);
  for (const Segment& s : segments) {
    image.Clear();
    image.SetPenColor(Red);
    image.SetPenWidth(s.width);
    image.MoveTo(s.x0, s.y0);
    image.LineTo(s.x1, s.y1);
    WideLineByRule(expected, s.x0, s.y0, s.x1, s.y1, s.width, Red);
    // Both hold whole pixels written by qRgb or a white fill: their bytes can be compared.
    ASSERT_EQ(std::memcmp(image.Surface().constBits(), expected.constBits(),
                          static_cast<std::size_t>(expected.sizeInBytes())),
              0)
        << "width " << s.width << " from " << s.x0 << "," << s.y0 << " to " << s.x1 << "," << s.y1;
  }
}

// ---- Coordinates far off the surface ---------------------------------------------------------

constexpr std::int64_t Trillion = 1'000'000'000'000;
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Wrap32 = std::int64_t{1} << 32;  // lands on 0 if cut to 32 bits

struct FarLine {
  const char* name;
  std::int64_t x0, y0, x1, y1;
  // Tests are listed by the row's name.
  friend void PrintTo(const FarLine& c, std::ostream* os) { *os << c.name; }
};

class FarOffLine : public testing::TestWithParam<std::tuple<FarLine, int>> {};

// Lines whose points lie far away draw nothing: nothing wraps into view, nothing overflows.
TEST_P(FarOffLine, DrawsNothing) {
  const auto& [line, width] = GetParam();
  PlotImage image;
  image.SetPenWidth(width);
  image.MoveTo(line.x0, line.y0);
  image.LineTo(line.x1, line.y1);
  image.TextOut(line.x1, line.y1, "x, м");
  EXPECT_EQ(CountSet(image), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, FarOffLine,
    testing::Combine(
        testing::Values(FarLine{"DotATrillionRight", Trillion, 200, Trillion, 200},
                        FarLine{"DotATrillionUp", 400, -Trillion, 400, -Trillion},
                        FarLine{"DotWrappingTo400x200", Wrap32 + 400, Wrap32 + 200, Wrap32 + 400,
                                Wrap32 + 200},
                        FarLine{"DotBelowWrapping", 400, -Wrap32 + 200, 400, -Wrap32 + 200},
                        FarLine{"DotAtInt64Max", Max64, Max64, Max64, Max64},
                        FarLine{"DotAtInt64Min", Min64, Min64, Min64, Min64},
                        FarLine{"RowWrappingIntoView", Wrap32 + 100, 200, Wrap32 + 700, 200},
                        FarLine{"AcrossAboveTheSurface", -Trillion, -5, Trillion, -5},
                        FarLine{"Int64ExtremesRightOfTheSurface", Max64, Min64, Max64, Max64},
                        FarLine{"BetweenExtremeCorners", Min64, Max64, Max64, Max64}),
        testing::Values(1, 5)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "Width" +
             std::to_string(std::get<1>(info.param));
    });

// A line from a visible point to a trillion pixels away shows its visible part, in place.
TEST(PlotImage, LineTowardsATrillionShowsItsVisiblePart) {
  PlotImage image;
  image.MoveTo(400, 200);
  image.LineTo(400 + Trillion, 200 + Trillion);
  ForEachPixel([&](int x, int y) {
    ASSERT_EQ(IsSet(image, x, y), x - 400 == y - 200 && x >= 400) << x << "," << y;
  });

  PlotImage wide;
  wide.SetPenWidth(5);
  wide.MoveTo(400, 200);
  wide.LineTo(400 + Trillion, 200 + Trillion);
  ExpectBand(wide, 400, 200, 400 + Trillion, 200 + Trillion, 5);
}

// Towards a point beyond the held limit of 2^61 px the stepping needs more than 64 bits; the
// visible part still lies on the exact slope, here 1 / 2, halves rounded away from the start.
TEST(PlotImage, LineTowardsTheHeldLimitStepsExactly) {
  constexpr std::int64_t Far = std::int64_t{1} << 61;
  PlotImage image;
  image.MoveTo(0, 0);
  image.LineTo(Far, Far / 2);
  ForEachPixel(
      [&](int x, int y) { ASSERT_EQ(IsSet(image, x, y), y == (x + 1) / 2) << x << "," << y; });
}

// ---- The line rules on a small surface -------------------------------------------------------

constexpr int SmallWidth = 9, SmallHeight = 7;  // [px]
constexpr std::int64_t Huge = std::int64_t{1} << 62;

struct SmallRasterCase {
  const char* name;
  std::function<void(QImage&, QRgb)> draw;
  // Row by row, '#' where the ink must be and '.' where the surface must stay white.
  const char* picture[SmallHeight];
  // Tests are listed by the row's name.
  friend void PrintTo(const SmallRasterCase& c, std::ostream* os) { *os << c.name; }
};

class SmallRaster : public testing::TestWithParam<SmallRasterCase> {};

// The rules take the surface's own size: on a surface of 9 × 7 every pixel is the ink or white
// as worked out by hand for each line, the border included.
TEST_P(SmallRaster, SetsExactlyThePixelsOfItsPicture) {
  const SmallRasterCase& c = GetParam();
  const QRgb ink = qRgb(10, 20, 30), white = qRgb(255, 255, 255);
  QImage surface(SmallWidth, SmallHeight, QImage::Format_RGB32);
  surface.fill(white);
  c.draw(surface, ink);
  for (int y = 0; y < SmallHeight; ++y) {
    for (int x = 0; x < SmallWidth; ++x) {
      EXPECT_EQ(surface.pixel(x, y), c.picture[y][x] == '#' ? ink : white) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plot, SmallRaster,
    testing::Values(
        // The start is covered, the end (6, 3) is not.
        SmallRasterCase{"ThinAlongARow",
                        [](QImage& s, QRgb ink) { Raster::ThinLine(s, ink, 1, 3, 6, 3); },
                        {
                            ".........",  //
                            ".........",  //
                            ".........",  //
                            ".#####...",  //
                            ".........",  //
                            ".........",  //
                            ".........",  //
                        }},
        // Slope 1/2: y = 1 + i/2 for x = 1 + i; the halves 1.5, 2.5 and 3.5 go down, away from
        // the start.
        SmallRasterCase{"ThinDownRight",
                        [](QImage& s, QRgb ink) { Raster::ThinLine(s, ink, 1, 1, 7, 4); },
                        {
                            ".........",  //
                            ".#.......",  //
                            "..##.....",  //
                            "....##...",  //
                            "......#..",  //
                            ".........",  //
                            ".........",  //
                        }},
        // The same segment from the other end: y = 4 − i/2, the halves now go up, away from
        // (7, 4), and (1, 1) is the uncovered end.
        SmallRasterCase{"ThinUpLeft",
                        [](QImage& s, QRgb ink) { Raster::ThinLine(s, ink, 7, 4, 1, 1); },
                        {
                            ".........",  //
                            "..#......",  //
                            "...##....",  //
                            ".....##..",  //
                            ".......#.",  //
                            ".........",  //
                            ".........",  //
                        }},
        // Steep: x = 2 + i/3 for y = i, rounded to 2, 2, 3, 3, 3, 4.
        SmallRasterCase{"ThinSteep",
                        [](QImage& s, QRgb ink) { Raster::ThinLine(s, ink, 2, 0, 4, 6); },
                        {
                            "..#......",  //
                            "..#......",  //
                            "...#.....",  //
                            "...#.....",  //
                            "...#.....",  //
                            "....#....",  //
                            ".........",  //
                        }},
        // Lines running beyond the surface keep their visible parts: a whole row and a whole
        // column, and the diagonal between corners far beyond the 2^61 px to which coordinates
        // are held.
        SmallRasterCase{"ThinAcrossTheSurface",
                        [](QImage& s, QRgb ink) {
                          Raster::ThinLine(s, ink, -5, 2, 20, 2);
                          Raster::ThinLine(s, ink, 4, -3, 4, 100);
                          Raster::ThinLine(s, ink, -Huge, -Huge, Huge, Huge);
                        },
                        {
                            "#...#....",  //
                            ".#..#....",  //
                            "#########",  //
                            "...##....",  //
                            "....#....",  //
                            "....##...",  //
                            "....#.#..",  //
                        }},
        // Radius 1.5 around (2…6, 3): rows 2…4 from column 1 to 7; the caps' corners (1, 2)
        // and (7, 4) lie √2 away, (0, 3) and all of rows 1 and 5 at least 2.
        SmallRasterCase{"WideBandWithRoundEnds",
                        [](QImage& s, QRgb ink) { Raster::WideLine(s, ink, 2, 3, 6, 3, 3); },
                        {
                            ".........",  //
                            ".........",  //
                            ".#######.",  //
                            ".#######.",  //
                            ".#######.",  //
                            ".........",  //
                            ".........",  //
                        }},
        // Even widths: pixel centres at (x + 0.5, y + 0.5). Radius 1 around (3, 3) takes the
        // four centres √0.5 away; radius 2 around (7, 3) takes those within 1.5 along one axis
        // and 0.5 along the other, √2.5 away, but not the corners, √4.5 away.
        SmallRasterCase{"WideDotsOfEvenPens",
                        [](QImage& s, QRgb ink) {
                          Raster::WideLine(s, ink, 3, 3, 3, 3, 2);
                          Raster::WideLine(s, ink, 7, 3, 7, 3, 4);
                        },
                        {
                            ".........",  //
                            "......##.",  //
                            "..##.####",  //
                            "..##.####",  //
                            "......##.",  //
                            ".........",  //
                            ".........",  //
                        }},
        // Cut to the surface: a 3 px band along row 3 between points a million and 2^62 px
        // away, a 5 px line two rows above the surface whose radius 2.5 reaches row 0 only,
        // and two lines wholly beside the surface that leave nothing.
        SmallRasterCase{"WideAcrossTheSurface",
                        [](QImage& s, QRgb ink) {
                          Raster::WideLine(s, ink, -1'000'000, 3, Huge, 3, 3);
                          Raster::WideLine(s, ink, -Huge, -2, 1'000'000, -2, 5);
                          Raster::WideLine(s, ink, -10, -10, -5, -10, 5);
                          Raster::WideLine(s, ink, 20, 3, 30, 3, 3);
                        },
                        {
                            "#########",  //
                            ".........",  //
                            "#########",  //
                            "#########",  //
                            "#########",  //
                            ".........",  //
                            ".........",  //
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Text ------------------------------------------------------------------------------------

// Text out paints a white box of the text's width by 13 px over what lies beneath, then the
// characters in black, unsmoothed; nothing outside the box changes.
TEST(PlotImage, TextOutPaintsAWhiteBoxWithBlackText) {
  PlotImage image;
  image.SetPenColor(Grey);
  image.SetPenWidth(61);
  image.MoveTo(100, 100);
  image.LineTo(300, 100);  // rows 70…130 grey under the box
  const std::string text = "y, м 0.25";
  const int width = PlotImage::TextWidth(text);
  ASSERT_GT(width, 20);
  image.TextOut(150, 95, text);
  const QRect box(150, 95, width, 13);
  int black = 0;
  for (int y = 90; y < 115; ++y) {
    for (int x = 145; x < 150 + width + 5; ++x) {
      const Rgb p = PixelAt(image, x, y);
      if (box.contains(x, y)) {
        EXPECT_TRUE(p == White || p == Black) << x << "," << y;
        black += p == Black ? 1 : 0;
      } else {
        EXPECT_EQ(p, Grey) << x << "," << y;
      }
    }
  }
  EXPECT_GT(black, 30);
  // The pen is not touched by text.
  EXPECT_EQ(image.PenColor(), Grey);
  EXPECT_EQ(image.PenWidth(), 61);
}

TEST(PlotImage, TextOutIsCutAtTheSurfaceEdge) {
  PlotImage image;
  const std::string text = "600000";
  const int width = PlotImage::TextWidth(text);
  image.TextOut(800 - width / 2, 445, text);
  image.TextOut(-width / 2, -6, text);
  ForEachPixel([&](int x, int y) {
    const bool inBoxes = (x >= 800 - width / 2 && y >= 445) || (x < width - width / 2 && y < 7);
    if (!inBoxes) {
      ASSERT_FALSE(IsSet(image, x, y)) << x << "," << y;
    }
  });
  EXPECT_GT(CountSet(image), 0);
}

}  // namespace
