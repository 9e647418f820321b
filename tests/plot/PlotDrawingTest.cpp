// The axes, the scale labels, the grid and the pen colours, on the real surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "PlotTestSupport.h"
#include "model/FlightFormulas.h"
#include "platform/numbers/FloatError.h"
#include "platform/numbers/NumberText.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"
#include "plot/ScaleLabels.h"

namespace {

std::string Utf8(const std::u16string& text) {
  return QString::fromStdU16String(text).toStdString();
}

// The box that TextOut paints for `text` at (x, y).
QRect TextBox(int x, int y, const std::string& text) {
  return QRect(x, y, PlotImage::TextWidth(text), 13);
}

// A surface holding only `text` written at (x, y), to compare a box with.
QImage TextAlone(int x, int y, const std::string& text) {
  PlotImage reference;
  reference.TextOut(x, y, text);
  return reference.Surface();
}

// Whether (x, y) lies within `width` / 2 of the segment from (x0, y0) to (x1, y1).
bool NearSegment(int x, int y, double x0, double y0, double x1, double y1, double width) {
  const double ex = x1 - x0, ey = y1 - y0, length2 = ex * ex + ey * ey;
  const double t =
      length2 > 0 ? std::clamp(((x - x0) * ex + (y - y0) * ey) / length2, 0.0, 1.0) : 0;
  return std::hypot(x - x0 - t * ex, y - y0 - t * ey) <= width / 2;
}

class PlotDrawing : public testing::Test {
 protected:
  void SetUp() override { DecimalSeparator = u'.'; }
  void TearDown() override { DecimalSeparator = saved_; }
  PlotImage image;

 private:
  char16_t saved_ = DecimalSeparator;
};

// ---- Axes --------------------------------------------------------------------------------------

TEST_F(PlotDrawing, AxesHaveArrowheadsAndTitleBoxes) {
  DrawAxes(image);
  EXPECT_EQ(image.PenColor(), Black);
  EXPECT_EQ(image.PenWidth(), 3);

  // The vertical axis from row 420 up to row 10, three columns wide.
  for (int y = 10; y <= 420; ++y) {
    for (int x = 9; x <= 11; ++x) {
      ASSERT_EQ(PixelAt(image, x, y), Black) << x << "," << y;
    }
  }
  // The horizontal axis from column 10 to column 790, three rows wide.
  for (int x = 10; x <= 790; ++x) {
    for (int y = 419; y <= 421; ++y) {
      ASSERT_EQ(PixelAt(image, x, y), Black) << x << "," << y;
    }
  }
  EXPECT_EQ(PixelAt(image, 8, 200), White);
  EXPECT_EQ(PixelAt(image, 12, 200), White);
  EXPECT_EQ(PixelAt(image, 400, 418), White);
  EXPECT_EQ(PixelAt(image, 400, 422), White);

  // The arrowheads: strokes from the tip (10, 10) to (5, 20) and (15, 20), and from the tip
  // (790, 420) to (780, 415) and (780, 425).
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 20},
                                                             {7, 15},
                                                             {8, 15},
                                                             {15, 20},
                                                             {12, 15},
                                                             {13, 15},
                                                             {780, 415},
                                                             {785, 417},
                                                             {785, 422},
                                                             {780, 424}}) {
    EXPECT_EQ(PixelAt(image, x, y), Black) << x << "," << y;
  }

  // The titles paint their white boxes over what lies beneath: the box of "x, м" covers the
  // end of the lower arrowhead stroke, which shows just above the box.
  const QRect xTitle = TextBox(770, 425, "x, м");
  const QRect yTitle = TextBox(20, 10, "y, м");
  EXPECT_TRUE(SameArea(image.Surface(), TextAlone(770, 425, "x, м"), xTitle));
  EXPECT_TRUE(SameArea(image.Surface(), TextAlone(20, 10, "y, м"), yTitle));
  EXPECT_TRUE(xTitle.contains(780, 425));

  // Nothing but the axes, the four strokes and the two boxes.
  ForEachPixel([&](int x, int y) {
    const bool drawn =
        NearSegment(x, y, 10, 420, 10, 10, 3) || NearSegment(x, y, 10, 10, 5, 20, 3) ||
        NearSegment(x, y, 10, 10, 15, 20, 3) || NearSegment(x, y, 10, 420, 790, 420, 3) ||
        NearSegment(x, y, 790, 420, 780, 415, 3) || NearSegment(x, y, 790, 420, 780, 425, 3) ||
        xTitle.contains(x, y) || yTitle.contains(x, y);
    const Rgb p = PixelAt(image, x, y);
    ASSERT_TRUE(p == White || p == Black) << x << "," << y;
    if (!drawn) {
      ASSERT_EQ(p, White) << x << "," << y;
    }
  });
}

// ---- Scale labels ----------------------------------------------------------------------------

TEST_F(PlotDrawing, TicksAndLabelBoxesSitWhereTheyBelong) {
  DrawScaleLabels(image, 90, 400);
  EXPECT_EQ(image.PenColor(), Black);
  EXPECT_EQ(image.PenWidth(), 3);
  const QImage& surface = image.Surface();

  std::vector<QRect> boxes;
  for (int i = 0; i <= 8; ++i) {
    const int x = 10 + 90 * i;
    const std::string text = Utf8(HorizontalTickLabel(90, i).Text);
    // The tick from row 415 to row 425, its lower end under the label's box.
    for (int y = 415; y <= 424; ++y) {
      EXPECT_EQ(PixelAt(image, x - 1, y), Black) << "tick " << i << " row " << y;
      EXPECT_EQ(PixelAt(image, x + 1, y), Black) << "tick " << i << " row " << y;
    }
    EXPECT_EQ(PixelAt(image, x - 1, 425), Black);  // left of the box
    EXPECT_EQ(PixelAt(image, x, 413), White);
    // The label hangs below the tick, its box's left edge at the tick's column.
    const QRect box = TextBox(x, 425, text);
    EXPECT_TRUE(SameArea(surface, TextAlone(x, 425, text), box)) << "label " << text;
    boxes.push_back(box);
  }
  for (int i = 1; i <= 7; ++i) {
    const int y = 420 - 50 * i;
    const std::string text = Utf8(VerticalTickLabel(400, i).Text);
    for (int x = 5; x <= 14; ++x) {
      EXPECT_EQ(PixelAt(image, x, y - 1), Black) << "tick " << i << " column " << x;
      EXPECT_EQ(PixelAt(image, x, y), Black) << "tick " << i << " column " << x;
    }
    EXPECT_EQ(PixelAt(image, 15, y - 1), Black);  // above the box
    EXPECT_EQ(PixelAt(image, 3, y), White);
    // The label starts right of the axis, the top of its box at the tick's row.
    const QRect box = TextBox(15, y, text);
    EXPECT_TRUE(SameArea(surface, TextAlone(15, y, text), box)) << "label " << text;
    boxes.push_back(box);
  }

  // Nothing else: no tick at the origin's row or at row 20.
  ForEachPixel([&](int x, int y) {
    bool drawn = false;
    for (int i = 0; i <= 8; ++i) {
      drawn = drawn || NearSegment(x, y, 10 + 90 * i, 415, 10 + 90 * i, 425, 3);
    }
    for (int i = 1; i <= 7; ++i) {
      drawn = drawn || NearSegment(x, y, 15, 420 - 50 * i, 5, 420 - 50 * i, 3);
    }
    for (const QRect& box : boxes) {
      drawn = drawn || box.contains(x, y);
    }
    if (!drawn) {
      ASSERT_EQ(PixelAt(image, x, y), White) << x << "," << y;
    }
  });
}

// A tick across the horizontal axis with the label of tick i for ScaleX = 90.
void DrawHorizontalTick(PlotImage& image, int i, bool withLabel) {
  const int x = 10 + 90 * i;
  image.MoveTo(x, 415);
  image.LineTo(x, 425);
  if (withLabel) {
    image.TextOut(x, 425, Utf8(HorizontalTickLabel(90, i).Text));
  }
}

// A zero ScaleX fails at the first label: only the tick at column 10 is drawn.
TEST_F(PlotDrawing, ZeroScaleXStopsAfterTheFirstTick) {
  try {
    DrawScaleLabels(image, 0, 400);
    FAIL() << "no error";
  } catch (const FloatError& e) {
    EXPECT_EQ(e.Kind(), FloatErrorKind::DivisionByZero);
  }
  PlotImage expected;
  expected.SetPenWidth(3);
  DrawHorizontalTick(expected, 0, false);
  EXPECT_EQ(image.Surface(), expected.Surface());
}

// A zero ScaleY alone fails at the first vertical label: the nine horizontal ticks with their
// labels and the tick at row 370 are drawn.
TEST_F(PlotDrawing, ZeroScaleYStopsAfterTheFirstVerticalTick) {
  EXPECT_THROW(DrawScaleLabels(image, 90, 0), FloatError);
  PlotImage expected;
  expected.SetPenWidth(3);
  for (int i = 0; i <= 8; ++i) {
    DrawHorizontalTick(expected, i, true);
  }
  expected.MoveTo(15, 370);
  expected.LineTo(5, 370);
  EXPECT_EQ(image.Surface(), expected.Surface());
}

// ---- Grid ------------------------------------------------------------------------------------

TEST_F(PlotDrawing, GridCoversItsExactExtentsAndNoAxis) {
  DrawExtraMarkup(image);
  EXPECT_EQ(image.PenColor(), Grey);
  EXPECT_EQ(image.PenWidth(), 1);
  ForEachPixel([&](int x, int y) {
    const bool vertical = x >= 100 && x <= 730 && (x - 10) % 90 == 0 && y >= 11 && y <= 415;
    const bool horizontal = y >= 20 && y <= 370 && (420 - y) % 50 == 0 && x >= 15 && x <= 789;
    ASSERT_EQ(PixelAt(image, x, y), vertical || horizontal ? Grey : White) << x << "," << y;
  });
}

// ---- Pen colours -----------------------------------------------------------------------------

struct ColorCase {
  const char* name;
  const char* colorName;
  Rgb color;
  // Tests are listed by the row's name.
  friend void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }
};

class PenColorByName : public testing::TestWithParam<ColorCase> {};

TEST_P(PenColorByName, SetsTheColourAndKeepsTheWidth) {
  PlotImage image;
  image.SetPenColor({1, 2, 3});
  image.SetPenWidth(7);
  SelectPenColor(image, GetParam().colorName);
  EXPECT_EQ(image.PenColor(), GetParam().color);
  EXPECT_EQ(image.PenWidth(), 7);
}

constexpr Rgb Unchanged{1, 2, 3};

INSTANTIATE_TEST_SUITE_P(
    Plot, PenColorByName,
    testing::Values(
        ColorCase{"Aqua", "Бирюзовый", {0, 255, 255}}, ColorCase{"Black", "Черный", {0, 0, 0}},
        ColorCase{"Blue", "Синий", {0, 0, 255}},
        ColorCase{"Fuchsia", "Ярко-розовый", {255, 0, 255}},
        ColorCase{"Green", "Зеленый", {0, 128, 0}}, ColorCase{"Lime", "Салатовый", {0, 255, 0}},
        ColorCase{"Maroon", "Каштановый", {128, 0, 0}},
        ColorCase{"Teal", "Зелено-голубой", {0, 128, 128}},
        ColorCase{"Red", "Красный", {255, 0, 0}}, ColorCase{"Olive", "Оливковый", {128, 128, 0}},
        ColorCase{"Navy", "Темно-синий", {0, 0, 128}},
        ColorCase{"Purple", "Фиолетовый", {128, 0, 128}},
        // Matched whole, exactly and with case; anything else changes nothing.
        ColorCase{"LowerCase", "синий", Unchanged}, ColorCase{"UpperCase", "СИНИЙ", Unchanged},
        ColorCase{"WrongCaseInside", "Ярко-Розовый", Unchanged},
        ColorCase{"TrailingSpace", "Синий ", Unchanged}, ColorCase{"Prefix", "Сини", Unchanged},
        ColorCase{"WithYo", "Чёрный", Unchanged}, ColorCase{"English", "Blue", Unchanged},
        ColorCase{"Empty", "", Unchanged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlotDrawingColors, UnknownNameLeavesAnEmptyImageEmpty) {
  PlotImage image;
  SelectPenColor(image, "Белый");
  EXPECT_TRUE(image.IsEmpty());
}

// ---- Pen after each procedure ----------------------------------------------------------------

struct PenCase {
  const char* name;
  std::function<void(PlotImage&)> draw;
  Rgb color;
  int width;
  // Tests are listed by the row's name.
  friend void PrintTo(const PenCase& c, std::ostream* os) { *os << c.name; }
};

class PenAfter : public testing::TestWithParam<PenCase> {};

// Each procedure starts from a red pen 7 px wide and leaves the pen its table says.
TEST_P(PenAfter, Procedure) {
  PlotImage image;
  image.SetPenColor(Red);
  image.SetPenWidth(7);
  GetParam().draw(image);
  EXPECT_EQ(image.PenColor(), GetParam().color);
  EXPECT_EQ(image.PenWidth(), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, PenAfter,
    testing::Values(
        PenCase{"DrawAxes", DrawAxes, Black, 3},
        PenCase{"DrawScaleLabels", [](PlotImage& i) { DrawScaleLabels(i, 90, 400); }, Black, 3},
        PenCase{"DrawExtraMarkup", DrawExtraMarkup, Grey, 1},
        PenCase{"SelectPenColorKnown", [](PlotImage& i) { SelectPenColor(i, "Синий"); }, Blue, 7},
        PenCase{"SelectPenColorUnknown", [](PlotImage& i) { SelectPenColor(i, "Голубой"); }, Red,
                7},
        PenCase{"DrawFlight", [](PlotImage& i) { DrawFlight(i, 0, 10, 0.785, 74.48, 156.8); }, Red,
                5}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A full redraw ---------------------------------------------------------------------------

// Axes, labels, grid and two flights hold only the colours they draw: no smoothed text, no
// blended edges. Set FLIGHT_PLOT_DUMP to a file name to keep the surface as a PNG.
TEST_F(PlotDrawing, FullRedrawHoldsOnlyItsOwnColours) {
  const double angle = StoreDouble(DegreesToRadians(45));
  const double scaleX = ScaleFactor(RangePixels, StoreDouble(FlightRange(10, angle)));
  const double scaleY = ScaleFactor(HeightPixels, StoreDouble(FlightHeight(10, angle)));
  DrawAxes(image);
  DrawScaleLabels(image, scaleX, scaleY);
  DrawExtraMarkup(image);
  SelectPenColor(image, "Красный");
  DrawFlight(image, 0, 10, angle, scaleX, scaleY);
  SelectPenColor(image, "Синий");
  DrawFlight(image, 0, 8, StoreDouble(DegreesToRadians(60)), scaleX, scaleY);

  std::set<QRgb> colours;
  ForEachPixel([&](int x, int y) { colours.insert(image.Surface().pixel(x, y)); });
  const std::set<QRgb> expected{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128),
                                qRgb(255, 0, 0), qRgb(0, 0, 255)};
  EXPECT_EQ(colours, expected);

  if (const char* dump = std::getenv("FLIGHT_PLOT_DUMP")) {
    EXPECT_TRUE(image.Surface().save(QString::fromLocal8Bit(dump), "PNG"));
  }
}

}  // namespace
